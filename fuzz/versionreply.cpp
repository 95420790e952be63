// The version check's reading of a reply: whatever arrives, a failed reading names a
// status line or why the version cannot be read, on one line and never both; an
// empty reply is a failure, and so is one without a status line; a reply whose status
// line says 2xx never fails on its status, nor does one after an interim "100
// Continue", which reads as the reply alone. Printable text under a text head reads
// the same sent whole or in chunks split anywhere (the marker split between two
// chunks is found), and offers the upgrade exactly when it holds the marker. The
// reason a reply cannot be read is one line; a reply sent compressed always has one,
// and printable text under a text head never has. Read as it arrives, in pieces, a
// reply whose bytes so far cannot begin a status line ends the check on them: they
// never read as the version, and neither does the whole reply.
//
// Seeds: tests/fixtures/sheets/history/splits.Sh tests/fixtures/reports/op.Sh

#include "core/VersionCheck.h"
#include "platform/HttpReply.h"

#include <cstdint>
#include <cstdlib>

namespace {

bool oneLine(const QString& text)
{
    return !text.contains(u'\r') && !text.contains(u'\n');
}

QByteArray chunk(const QByteArray& part)
{
    return part.isEmpty() ? QByteArray() : QByteArray::number(part.size(), 16) + "\r\n" + part + "\r\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using Result = VersionCheck::Result;
    const QByteArray reply(reinterpret_cast<const char*>(data), qsizetype(size));
    const VersionCheck::Reading reading = VersionCheck::ReadReply(reply);
    if (!oneLine(reading.errorStatus) || !oneLine(reading.why))
        std::abort();
    if ((reading.result == Result::Failed) != (reading.errorStatus.isEmpty() != reading.why.isEmpty()))
        std::abort();
    if (reply.isEmpty() && reading.result != Result::Failed)
        std::abort();
    HttpReply::Reader reader;
    reader.feed(reply);
    if (reader.status() == 0 && reading.result != Result::Failed)
        std::abort();
    if (reply.startsWith("HTTP/1.0 200 ") && !reading.errorStatus.isEmpty())
        std::abort();
    const VersionCheck::Reading afterInterim = VersionCheck::ReadReply("HTTP/1.1 100 Continue\r\n\r\n" + reply);
    if ((reply.startsWith("HTTP/1.0 200 ") || !reading.errorStatus.isEmpty()) &&
        (afterInterim.result != reading.result || afterInterim.errorStatus != reading.errorStatus))
        std::abort();

    HttpReply::Reader arriving;
    const qsizetype piece = 1 + (reply.isEmpty() ? 0 : uchar(reply.back()) % 16);
    for (qsizetype at = 0; at < reply.size(); at += piece) {
        if (!arriving.feed(QByteArrayView(reply).sliced(at, qMin(piece, reply.size() - at))) &&
            arriving.failed() == HttpReply::Fault::NotHttp) {
            if (VersionCheck::ReadReply(reply.left(at + piece)).result != Result::Failed ||
                reading.result != Result::Failed)
                std::abort();
            break;
        }
    }

    const QString unreadable = VersionCheck::Unreadable(reply);
    if (!oneLine(unreadable))
        std::abort();
    if (VersionCheck::Unreadable("HTTP/1.0 200 OK\r\nContent-Encoding: gzip\r\n\r\n" + reply).isEmpty())
        std::abort();
    QByteArray printable = reply;
    for (char& c : printable)
        if (uchar(c) < 0x20 || uchar(c) == 0x7f)
            c = ' ';
    const QByteArray head = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n";
    if (!VersionCheck::Unreadable(head + "\r\n" + printable).isEmpty())
        std::abort();

    if (!printable.isEmpty()) {
        const qsizetype cut = qsizetype(uchar(printable[0])) % (printable.size() + 1);
        const QByteArray chunked = head + "Transfer-Encoding: chunked\r\n\r\n" + chunk(printable.left(cut)) +
                                   chunk(printable.mid(cut)) + "0\r\n\r\n";
        const Result whole = VersionCheck::ReadReply(head + "\r\n" + printable).result;
        const Result inChunks = VersionCheck::ReadReply(chunked).result;
        const Result expected = printable.contains(VersionCheck::Marker) ? Result::Upgrade : Result::NoUpgrade;
        if (whole != expected || inChunks != expected)
            std::abort();
    }
    return 0;
}
