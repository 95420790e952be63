// The version check's reading of a reply: whatever arrives, the failure text is
// empty, "No reply" or one line of the reply (never a line break), and a reply whose
// status line says 2xx is never a failure, nor is one after an interim "100 Continue".
// The reason a reply cannot be read is one line; a reply sent compressed always has
// one, and printable text under a text head never has.
//
// Seeds: tests/fixtures/sheets/history/splits.Sh tests/fixtures/reports/op.Sh

#include "core/VersionCheck.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray reply(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString failure = VersionCheck::ReplyFailure(reply);
    if (reply.isEmpty() && failure != QLatin1String("No reply"))
        std::abort();
    if (failure.contains(u'\r') || failure.contains(u'\n'))
        std::abort();
    if (!reply.isEmpty() && reply.startsWith("HTTP/1.0 200 ") && !failure.isEmpty())
        std::abort();
    if (!VersionCheck::ReplyFailure("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.0 200 " + reply).isEmpty())
        std::abort();

    const QString unreadable = VersionCheck::Unreadable(reply);
    if (unreadable.contains(u'\r') || unreadable.contains(u'\n'))
        std::abort();
    if (VersionCheck::Unreadable("HTTP/1.0 200 OK\r\nContent-Encoding: gzip\r\n\r\n" + reply).isEmpty())
        std::abort();
    QByteArray printable = reply;
    for (char& c : printable)
        if (uchar(c) < 0x20 || uchar(c) == 0x7f)
            c = ' ';
    if (!VersionCheck::Unreadable("HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n" + printable).isEmpty())
        std::abort();
    return 0;
}
