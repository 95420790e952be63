// The transports' reply framing reader (HttpReply::Reader): a reply fed whole and fed
// in pieces (the first byte chooses their size) comes to the same facts, fault and
// body; a chunked body handed on is exactly the chunk data counted; a body with a
// Content-Length is handed on up to that length; JudgeRaw agrees. A head whose length
// cannot be read or whose page comes compressed hands on no body byte and says why;
// the reply found lies inside the bytes and begins with its status line; the status
// line shown (a proxy's refusal is said with it), whether a proxy passed the reply on
// and why the reply is no page come out the same however the reply arrives, the line
// short and printable, the why one printable line. A redirect's target, whatever bytes
// its Location holds, is shown on one short line, the same on every reading.
//
// Seeds: tests/fixtures/platform/replies/*.txt

#include "platform/HttpReply.h"

#include <QUrl>

#include <cstdint>
#include <cstdlib>

namespace {

struct Read
{
    HttpReply::Facts facts;
    HttpReply::Fault fault = HttpReply::Fault::None;
    HttpReply::Fault failed = HttpReply::Fault::None;
    QByteArray body;
    bool complete = false;
    QString problem;
    qint64 start = 0;
    qint64 end = 0;
    QString statusLine;
    bool relayed = false;
    QString why;
    QString target;  // the Location's target as shown
};

Read readIn(QByteArrayView raw, qsizetype piece)
{
    HttpReply::Reader reader;
    Read read;
    const auto sink = [&read](QByteArrayView bytes) {
        read.body += bytes;
        return true;
    };
    for (qsizetype at = 0; at < raw.size(); at += piece)
        if (!reader.feed(raw.sliced(at, qMin(piece, raw.size() - at)), sink))
            break;
    read.facts = reader.facts();
    read.fault = HttpReply::Judge(read.facts);
    read.failed = reader.failed();
    read.complete = reader.complete();
    read.problem = reader.headProblem();
    read.start = reader.replyStart();
    read.end = reader.replyEnd();
    read.statusLine = reader.statusLine();
    read.relayed = reader.relayed();
    read.why = reader.whyNotPage(read.failed != HttpReply::Fault::None ? read.failed : read.fault);
    const QUrl asked(QStringLiteral("http://127.0.0.1:8080/q?s=ibm"));
    read.target = HttpReply::ShownTarget(HttpReply::RedirectTarget(asked, reader.location()), reader.location());
    return read;
}

void check(bool holds)
{
    if (!holds)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const qsizetype piece = 1 + data[0] % 17;
    const QByteArrayView raw(reinterpret_cast<const char*>(data) + 1, qsizetype(size) - 1);
    const Read whole = readIn(raw, qMax<qsizetype>(1, raw.size()));
    const Read pieces = readIn(raw, piece);
    check(whole.fault == pieces.fault && whole.failed == pieces.failed && whole.body == pieces.body &&
          whole.complete == pieces.complete);
    // Bytes that are no reply end the reading where they are seen to be none, which
    // depends on the pieces: both readings have read some, and that is all they say.
    const bool notHttp = whole.failed == HttpReply::Fault::NotHttp;
    check(notHttp ? whole.facts.bodyBytes > 0 && pieces.facts.bodyBytes > 0
                  : whole.facts.bodyBytes == pieces.facts.bodyBytes);
    check(whole.facts.status == pieces.facts.status && whole.facts.chunked == pieces.facts.chunked &&
          whole.facts.chunksWhole == pieces.facts.chunksWhole);
    check(HttpReply::JudgeRaw(raw.toByteArray()) == whole.fault);
    check(whole.problem == pieces.problem);
    check(whole.statusLine == pieces.statusLine && whole.relayed == pieces.relayed);
    check(whole.statusLine.size() <= 123);
    for (const QChar c : whole.statusLine)
        check(c.isPrint());
    check(whole.why == pieces.why);
    check(whole.target == pieces.target);
    check(whole.target.size() <= HttpReply::kShownAddressChars + 3);
    check(!whole.target.contains(u'\n') && !whole.target.contains(u'\r'));
    check(whole.fault == HttpReply::Fault::None || !whole.why.isEmpty());
    for (const QChar c : whole.why)
        check(c.isPrint());
    const bool headFault = whole.fault == HttpReply::Fault::Malformed || whole.fault == HttpReply::Fault::Encoded;
    check(headFault != whole.problem.isEmpty());
    if (headFault)
        check(whole.body.isEmpty());
    if (whole.failed == HttpReply::Fault::None) {
        check(whole.start == pieces.start && whole.end == pieces.end);
        check(0 <= whole.start && whole.start <= whole.end && whole.end <= raw.size());
        if (whole.facts.status != 0)
            check(raw.sliced(whole.start).startsWith("HTTP/"));
    }
    if (whole.facts.status != 0 && whole.facts.headWhole) {
        if (whole.facts.chunked)
            check(whole.body.size() == whole.facts.bodyBytes);
        else if (whole.facts.declaredLength >= 0)
            check(whole.body.size() == qMin(whole.facts.declaredLength, whole.facts.bodyBytes));
        else
            check(whole.body.size() == whole.facts.bodyBytes);
    } else {
        check(whole.body.isEmpty());
    }
    // A chunked body judged whole has come to its end; a failure is never whole.
    if (whole.facts.chunked && whole.fault == HttpReply::Fault::None)
        check(whole.complete);
    if (whole.failed != HttpReply::Fault::None)
        check(whole.fault != HttpReply::Fault::None);
    return 0;
}
