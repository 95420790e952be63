// The upgrade download's reply reader (the file server's multi-line rule: "220-"
// opens a reply that only "220 " closes), see support/ReplyFuzz.h, and what the
// download reads from each reply: its code, the size (never negative, counted as
// announced only when a digit follows the first "(") and a passive reply's port
// (a real port or none).
//
// Seeds: tests/fixtures/services/ftp_*.txt

#include "ReplyFuzz.h"

#include "services/FtpDownload.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QStringList replies = fuzz::checkReplies(data, size, SmtpReplyReader::Rule::Ftp);
    for (const QString& reply : replies) {
        fuzz::check(FtpDownload::AnnouncedSize(reply) >= 0, "an announced size is never negative");
        if (FtpDownload::SizeAnnounced(reply)) {
            const QString after = reply.mid(reply.indexOf(u'(') + 1).trimmed();
            fuzz::check(!after.isEmpty() && after[0].isDigit(), "a size counts only when a number follows the '('");
        }
        const int code = FtpDownload::ReplyCode(reply);
        fuzz::check(code == -1 || (code >= 0 && code <= 999 && reply.left(3).toInt() == code),
                    "a reply code is the reply's first three digits");
        const int port = FtpDownload::PassivePort(reply);
        fuzz::check(port >= 0 && port <= 65535, "a passive port is a port or none");
        fuzz::check(port == 0 || code == 227 || code == 229, "only a passive reply names a port");
    }
    return 0;
}
