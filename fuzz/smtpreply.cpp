// The mail client's reply reader: see support/ReplyFuzz.h for what is checked. Every
// reply is then made into what a message box shows: printable characters and line
// breaks only (none at all in its one-line form), at most 300 of them and "...",
// whatever the server sent; and the question whether it asks for encryption or a
// login answers without fault.
//
// Seeds: tests/fixtures/services/*.txt

#include "ReplyFuzz.h"

#include "platform/ServerText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QStringList replies = fuzz::checkReplies(data, size, SmtpReplyReader::Rule::Smtp);
    for (const QString& reply : replies) {
        const QString shown = ShownServerText(reply);
        fuzz::check(shown.size() <= 303, "a shown reply is cut at 300 characters");
        for (qsizetype i = 0; i < shown.size(); ++i) {
            const QChar c = shown[i];
            fuzz::check(c == QLatin1Char('\n') || c.isPrint() || c.isSurrogate(),
                        "a shown reply holds no control character");
        }
        const QString line = ShownServerLine(reply);
        fuzz::check(line.size() <= 303, "a reply shown on one line is cut at 300 characters");
        for (const QChar c : line)
            fuzz::check(c.isPrint() || c.isSurrogate(), "a reply shown on one line holds no line break or control");
        SmtpSender::WantsSecureConnection(reply);
    }
    return 0;
}
