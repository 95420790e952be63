// The one rule both transports keep for "is this reply a whole page".
#include "UnreadableReplies.h"

#include "platform/HttpReply.h"

#include <QUrl>

#include <gtest/gtest.h>

using Fault = HttpReply::Fault;

// Every case feeds one whole reply to JudgeRaw, which must sort it by status line, headers and
// body alone. A body longer than its Content-Length still counts as whole, and a redirect counts
// as an error status. Header names match in any letter case, and bare line feeds end lines as CRLF
// does.
TEST(HttpReply, RawRepliesAreJudgedByStatusHeadersAndBody)
{
    // The page body is 3000 bytes, so it is whole against "Content-Length: 3000". The same body
    // under a declared 5000 is 2000 bytes short and so Truncated. Under a declared 10 it runs 2990
    // bytes over and still counts as whole.
    const QByteArray body(3000, 'x');
    // The table pairs each raw reply with the one fault it must get. A chunked reply whose first
    // chunk is the zero-size last chunk carries no data, so it is Empty rather than BrokenChunks.
    const struct
    {
        const char* what;
        QByteArray raw;
        Fault fault;
    } cases[] = {
        {"whole, with its length", "HTTP/1.0 200 OK\r\nContent-Length: 3000\r\n\r\n" + body, Fault::None},
        {"whole, ends at the close", "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n" + body, Fault::None},
        {"more than announced", "HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\n" + body, Fault::None},
        {"bare line feeds", "HTTP/1.0 200 OK\ncontent-length: 3000\n\n" + body, Fault::None},
        {"nothing at all", "", Fault::Empty},
        {"headers but no body", "HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n", Fault::Empty},
        {"no status line", "<html>" + body, Fault::NotHttp},
        {"status line cut short", "HTTP/1.0 20", Fault::NotHttp},
        {"headers cut short", "HTTP/1.0 200 OK\r\nContent-Le", Fault::Truncated},
        {"body shorter than announced", "HTTP/1.0 200 OK\r\nContent-Length: 5000\r\n\r\n" + body, Fault::Truncated},
        {"not found", "HTTP/1.0 404 Not Found\r\nContent-Length: 3000\r\n\r\n" + body, Fault::ErrorStatus},
        {"server error", "HTTP/1.1 500 Oops\r\n\r\n" + body, Fault::ErrorStatus},
        {"redirect", "HTTP/1.0 302 Found\r\nLocation: /q\r\n\r\n" + body, Fault::ErrorStatus},
        {"chunks, whole",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6;x=y\r\n world\r\n0\r\n\r\n",
         Fault::None},
        {"chunks, upper-case size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\n\r\nA\r\n0123456789\r\n0\r\n\r\n",
         Fault::None},
        {"chunks, no last chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n",
         Fault::BrokenChunks},
        {"chunks, cut in a chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10\r\nhello",
         Fault::BrokenChunks},
        {"chunks, size not hexadecimal",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nhello\r\n0\r\n\r\n", Fault::BrokenChunks},
        {"chunks, data longer than its size",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nhello\r\n0\r\n\r\n", Fault::BrokenChunks},
        {"chunks, only the last one", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", Fault::Empty},
    };
    for (const auto& c : cases) {
        // The trace puts the case name on any failed expectation, since the loop would otherwise
        // show only the bytes.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(HttpReply::JudgeRaw(c.raw), c.fault);
    }
}

// These cases give Judge its Facts directly, field by field in declaration order, as a fetch done
// by Qt reports them. The third field is the announced length, with -1 when none was sent, and the
// fourth is the bytes received. So 100 announced against 60 received is Truncated. A 302 with no
// bytes gives ErrorStatus, not Empty, so the status fault wins.
TEST(HttpReply, FactsAsTheFetchControlReportsThem)
{
    // Qt has parsed the head and taken any chunk framing off.
    const struct
    {
        const char* what;
        HttpReply::Facts facts;
        Fault fault;
    } cases[] = {
        {"whole", {200, true, 100, 100, false, true}, Fault::None},
        {"no length given", {200, true, -1, 100, false, true}, Fault::None},
        {"short of its length", {200, true, 100, 60, false, true}, Fault::Truncated},
        {"redirect loop", {302, true, 0, 0, false, true}, Fault::ErrorStatus},
        {"not found", {404, true, 100, 100, false, true}, Fault::ErrorStatus},
        {"chunks cut short", {200, true, -1, 60, true, false}, Fault::BrokenChunks},
        {"no body", {200, true, -1, 0, false, true}, Fault::Empty},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(HttpReply::Judge(c.facts), c.fault);
    }
}

// The Reader is fed in slices and hands body bytes to a sink as it goes. Whatever the slicing, the
// fault from its facts and the collected body must match, and JudgeRaw must agree. Body bytes
// handed on before a fault stay handed on: "chunks, bytes after the end" is BrokenChunks yet its
// body is still "abc".
TEST(HttpReply, TheReaderJudgesARawReplyTheSameHoweverItArrives)
{
    // Fed whole, a byte at a time or in odd pieces, a reply comes to the same fault and
    // body; chunk framing is taken strictly.
    const QByteArray chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    const struct
    {
        const char* what;
        QByteArray raw;
        Fault fault;
        // This is the body the sink must have gathered by the end, with chunk framing, extensions
        // and trailers removed. "5;a=b ... 1\nx" yields "hello" then "x".
        QByteArray body;
    } cases[] = {
        {"chunks with extension and trailers", chunked + "5;a=b\r\nhello\r\n1\nx\n0\r\nT: 1\r\n\r\n", Fault::None,
         "hellox"},
        {"length, more than announced", "HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\nabcdef", Fault::None, "abc"},
        {"to the close", "HTTP/1.0 200 OK\r\n\r\nabc", Fault::None, "abc"},
        {"chunks, bytes after the end", chunked + "3\r\nabc\r\n0\r\n\r\nxyz", Fault::BrokenChunks, "abc"},
        {"chunks, cut in the trailers", chunked + "3\r\nabc\r\n0\r\n", Fault::BrokenChunks, "abc"},
        {"chunks, size line over the cap", chunked + QByteArray(HttpReply::Reader::MaxLineBytes + 1, '0') + "3\r\nabc",
         Fault::BrokenChunks, ""},
        {"chunks, sixteen digits", chunked + "1000000000000000\r\nabc", Fault::BrokenChunks, ""},
        {"chunks, no line end after the data", chunked + "3\r\nabcX\r\n0\r\n\r\n", Fault::BrokenChunks, "abc"},
        {"head over the cap",
         "HTTP/1.0 200 OK\r\nX: " + QByteArray(HttpReply::Reader::MaxHeadBytes, 'x') + "\r\n\r\nabc",
         Fault::HeadTooLarge, ""},
        {"status line over the cap", "HTTP/1.0 200 " + QByteArray(HttpReply::Reader::MaxHeadBytes, 'x'),
         Fault::HeadTooLarge, ""},
        {"long text without a status line", QByteArray(HttpReply::Reader::MaxHeadBytes * 2, 'x'), Fault::NotHttp, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Piece 0 means the whole reply in one feed, 1 means a byte at a time, and 7 means slices
        // that cut across line ends and chunk sizes.
        for (const qsizetype piece : {qsizetype(0), qsizetype(1), qsizetype(7)}) {
            HttpReply::Reader reader;
            QByteArray body;
            // The sink appends whatever body bytes the reader passes, and it always answers true.
            const auto sink = [&body](QByteArrayView b) {
                body += b;
                return true;
            };
            // For a 50-byte reply and piece 7, the slices start at 0, 7, …, 49, and qMin trims the
            // last one to a single byte. Piece 0 turns into one step of the full size, so the loop
            // runs once.
            const qsizetype step = piece == 0 ? c.raw.size() : piece;
            for (qsizetype at = 0; at < c.raw.size(); at += step)
                if (!reader.feed(QByteArrayView(c.raw).sliced(at, qMin(step, c.raw.size() - at)), sink))
                    break;
            // The reader's facts are judged even when feed returned false part-way, so a stop on a
            // fault must leave facts that already carry that fault.
            EXPECT_EQ(HttpReply::Judge(reader.facts()), c.fault) << piece;
            EXPECT_EQ(body, c.body) << piece;
        }
        EXPECT_EQ(HttpReply::JudgeRaw(c.raw), c.fault);
    }
}

// Beyond fault and body, these cases check where the final reply starts and ends in the input, and
// the head problem text. Lengths must be one plain decimal number, though equal repeats and
// leading zeros pass. Any coding other than identity is refused, and 1xx interim replies are
// skipped, apart from 101, which counts as an error status.
TEST(HttpReply, LengthsMustBePlainNumbersCompressionIsRefusedAndInterimRepliesPassed)
{
    // Where the reply lies in the bytes (start of its status line, end of the page;
    // of a reply read to its end) and what reached the body, however the bytes
    // arrived. A fault in the head is found before any body byte is handed on.
    const QByteArray ok = "HTTP/1.1 200 OK\r\n";
    // The stub must be 23 bytes, since it is whole under "Content-Length: 23" and under the chunk
    // size 17 hexadecimal.
    const QByteArray stub = test::replyStub();
    const QByteArray cont = "HTTP/1.1 100 Continue\r\n\r\n";
    const QByteArray hints = "HTTP/1.1 103 Early Hints\r\nLink: </a.css>\r\n\r\n";
    struct Case
    {
        const char* what;
        QByteArray raw;
        Fault fault;
        QByteArray body;
        // A start of -1 turns off the start and end checks for that case.
        qint64 start;
        qint64 end;  // -1: the whole input
        QString problem;
    };
    QList<Case> cases;
    for (const test::UnreadableReply& r : test::unreadableReplies())
        cases << Case{r.name, r.raw, r.fault, "", 0, -1, r.why};
    // "interim length is not the reply's" starts at 46: 23 bytes of status line, plus 21 of the
    // interim Content-Length line, plus 2 for the blank line. That bad length belongs to the 100
    // reply and is ignored. "bytes past the length" ends at ok.size() + 22 + 23, which counts the
    // 20-byte length line, the blank line and 23 body bytes. The 3000 repeated interim replies are
    // 75000 bytes of head, which is too large. A bad length on a 404 is still Malformed, while
    // gzip on a 404 yields ErrorStatus, so a length fault outranks the status and the status
    // outranks compression.
    cases << QList<Case>{
        {"length of 19 digits", ok + "Content-Length: 1234567890123456789\r\n\r\n" + stub, Fault::Malformed, "", 0, -1,
         "not one plain number"},
        {"signed length", ok + "Content-Length: +23\r\n\r\n" + stub, Fault::Malformed, "", 0, -1, "(+23)"},
        {"negative length", ok + "Content-Length: -1\r\n\r\n" + stub, Fault::Malformed, "", 0, -1, "(-1)"},
        {"empty length", ok + "Content-Length:\r\n\r\n" + stub, Fault::Malformed, "", 0, -1, "()"},
        {"bad length beside chunks", ok + "Transfer-Encoding: chunked\r\nContent-Length: x\r\n\r\n0\r\n\r\n",
         Fault::Malformed, "", 0, -1, "(x)"},
        {"bad length on an error page", "HTTP/1.1 404 Not Found\r\nContent-Length: 1e5\r\n\r\n" + stub,
         Fault::Malformed, "", 0, -1, "(1e5)"},
        {"two lengths that agree", ok + "Content-Length: 23\r\ncontent-length:  23 \r\n\r\n" + stub, Fault::None, stub,
         0, -1, ""},
        {"length with leading zeros", ok + "Content-Length: 0023\r\n\r\n" + stub, Fault::None, stub, 0, -1, ""},
        {"two codings", ok + "Content-Encoding: identity, deflate\r\nContent-Encoding: br\r\n\r\n" + stub,
         Fault::Encoded, "", 0, -1, "(deflate, br)"},
        {"compressed in transfer", ok + "Transfer-Encoding: gzip, chunked\r\n\r\n17\r\n" + stub + "\r\n0\r\n\r\n",
         Fault::Encoded, "", 0, -1, "(gzip)"},
        {"gzip on an error page", "HTTP/1.1 404 Not Found\r\nContent-Encoding: gzip\r\n\r\n" + stub, Fault::ErrorStatus,
         stub, 0, -1, ""},
        {"identity", ok + "Content-Encoding: identity\r\n\r\n" + stub, Fault::None, stub, 0, -1, ""},
        {"100 Continue first", cont + ok + "Content-Length: 23\r\n\r\n" + stub, Fault::None, stub, cont.size(), -1, ""},
        {"interim replies with headers", cont + hints + ok + "\r\n" + stub, Fault::None, stub,
         cont.size() + hints.size(), -1, ""},
        {"interim length is not the reply's",
         "HTTP/1.1 100 Continue\r\nContent-Length: 1e5\r\n\r\n" + ok + "\r\n" + stub, Fault::None, stub, 46, -1, ""},
        {"only an interim reply", cont, Fault::NotHttp, "", cont.size(), -1, ""},
        {"endless interim replies", cont.repeated(3000), Fault::HeadTooLarge, "", -1, -1, ""},
        {"switching protocols", "HTTP/1.1 101 Switching Protocols\r\n\r\n" + stub, Fault::ErrorStatus, stub, 0, -1, ""},
        {"bytes past the length", ok + "Content-Length: 23\r\n\r\n" + stub + "<script>more</script>", Fault::None, stub,
         0, ok.size() + 22 + 23, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const qsizetype piece : {qsizetype(0), qsizetype(1), qsizetype(7)}) {
            HttpReply::Reader reader;
            QByteArray body;
            const qsizetype step = piece == 0 ? c.raw.size() : piece;
            for (qsizetype at = 0; at < c.raw.size(); at += step)
                if (!reader.feed(QByteArrayView(c.raw).sliced(at, qMin(step, c.raw.size() - at)),
                                 [&body](QByteArrayView b) {
                                     body += b;
                                     return true;
                                 }))
                    break;
            EXPECT_EQ(HttpReply::Judge(reader.facts()), c.fault) << piece;
            EXPECT_EQ(body, c.body) << piece;
            // Positions are only meaningful for a reply the reader did not fail on itself.
            if (c.start >= 0 && reader.failed() == Fault::None) {
                EXPECT_EQ(reader.replyStart(), c.start) << piece;
                EXPECT_EQ(reader.replyEnd(), c.end < 0 ? c.raw.size() : c.end) << piece;
            }
            // An expected problem of "" is contained in any text, so this line checks only cases
            // that name a problem.
            EXPECT_TRUE(reader.headProblem().contains(c.problem)) << reader.headProblem().toStdString();
            // A head problem is reported exactly for Malformed and Encoded replies and stays empty
            // for every other fault.
            EXPECT_EQ(reader.headProblem().isEmpty(), c.fault != Fault::Malformed && c.fault != Fault::Encoded);
        }
        EXPECT_EQ(HttpReply::JudgeRaw(c.raw), c.fault);
    }
}

// A Via header marks the reply as passed on, except where its last, nearest entry names the same
// product as the Server header. That pair reads as the proxy's own page. A Via inside an interim
// reply does not count for the final one. In the status line, control bytes show as '?' and a lone
// CR as a space.
TEST(HttpReply, TheStatusLineIsKeptToShowAndAViaLineMarksAReplyPassedOn)
{
    // A proxy's refusal is told with its status line; one it passes on from the site
    // carries the Via line the proxy adds.
    const struct
    {
        const char* what;
        QByteArray raw;
        const char* statusLine;
        bool relayed;
    } cases[] = {
        {"a proxy's own refusal", "HTTP/1.0 403 Filtered\r\nServer: tinyproxy/1.11.1\r\n\r\nno",
         "HTTP/1.0 403 Filtered", false},
        {"passed on", "HTTP/1.1 403 Forbidden\r\nVia: 1.1 proxy (tinyproxy/1.11.1)\r\n\r\nno", "HTTP/1.1 403 Forbidden",
         true},
        {"a Via line in other letter case", "HTTP/1.1 404 Not Found\r\nVIA: 1.0 cache\r\n\r\n",
         "HTTP/1.1 404 Not Found", true},
        {"a proxy's own page, signed in its Via line",
         "HTTP/1.1 403 Forbidden\r\nServer: squid/5.7\r\nVia: 1.1 host (squid/5.7)\r\n\r\nno", "HTTP/1.1 403 Forbidden",
         false},
        {"the site's page through two proxies, the nearest named last",
         "HTTP/1.1 403 Forbidden\r\nServer: squid/5.7\r\nVia: 1.1 far (squid/5.7), 1.1 near (tinyproxy/1.11.1)\r\n\r\n",
         "HTTP/1.1 403 Forbidden", true},
        {"after an interim reply",
         "HTTP/1.1 100 Continue\r\nVia: 1.1 a\r\n\r\nHTTP/1.1 407 Proxy Authentication Required\r\n\r\n",
         "HTTP/1.1 407 Proxy Authentication Required", false},
        {"control characters and a lone CR", "HTTP/1.1 403 Go\x01 a\rway\r\n\r\n", "HTTP/1.1 403 Go? a way", false},
        {"not HTTP", "SSH-2.0-OpenSSH_9.2\r\n\r\n", "", false},
        // A reason in UTF-8 reads as UTF-8; bytes that are no UTF-8, one a character.
        {"a reason in UTF-8", "HTTP/1.1 503 Dienst nicht verf\xc3\xbcgbar \xe2\x80\x93 sp\xc3\xa4ter\r\n\r\n",
         "HTTP/1.1 503 Dienst nicht verfügbar – später", false},
        {"a reason in a one-byte code page",
         "HTTP/1.1 404 Page \xe9puis\xe9"
         "e\r\n\r\n",
         "HTTP/1.1 404 Page épuisée", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HttpReply::Reader reader;
        reader.feed(c.raw);
        // For input that is not HTTP, the status line comes back empty.
        EXPECT_EQ(reader.statusLine(), QString::fromUtf8(c.statusLine));
        EXPECT_EQ(reader.relayed(), c.relayed);
    }
}

// Retry-After: a delay in seconds from now, or an HTTP date in any of its three forms.
TEST(HttpReply, RetryAfterSaysWhenToAskAgain)
{
    // A fixed now keeps delay results independent of the real clock. The HTTP date given as 16:00
    // GMT is then exactly two hours ahead.
    const QDateTime now(QDate(2024, 5, 2), QTime(14, 0), Qt::UTC);
    const QDateTime at(QDate(1994, 11, 6), QTime(8, 49, 37), Qt::UTC);
    const struct
    {
        const char* value;
        QDateTime when;  // invalid: says nothing
    } cases[] = {
        {"3600", now.addSecs(3600)},
        {" 0 ", now},
        {"Sun, 06 Nov 1994 08:49:37 GMT", at},
        {"Sunday, 06-Nov-94 08:49:37 GMT", at},
        {"Sun Nov  6 08:49:37 1994", at},
        {"Thu, 02 May 2024 16:00:00 GMT", now.addSecs(2 * 3600)},
        {"", {}},
        {"-5", {}},
        {"1e3", {}},
        {"12345678901", {}},  // over three hundred years
        {"tomorrow", {}},
        {"Sun, 06 Nov 1994 08:49:37", {}},  // no zone
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // A value in seconds is added to now. A date in any of the three forms is taken as written
        // but must carry its GMT zone. A signed, exponent, oversized or empty value yields an
        // invalid time.
        const QDateTime when = HttpReply::RetryAfterTime(c.value, now);
        EXPECT_EQ(when.isValid(), c.when.isValid());
        if (c.when.isValid()) {
            // The result is compared in UTC, so the zone the function returns does not matter.
            EXPECT_EQ(when.toUTC(), c.when);
        }
    }
    HttpReply::Reader reader;
    // The header is found under a lower-case name, and retryAfter keeps its text as sent.
    reader.feed("HTTP/1.1 429 Too Many Requests\r\nretry-after: 120\r\nContent-Length: 0\r\n\r\n");
    EXPECT_EQ(reader.retryAfter(), "120");
    // 429 and 503 both ask the client to come back later, while 500 does not.
    EXPECT_TRUE(HttpReply::SaysNotNow(reader.status()));
    EXPECT_TRUE(HttpReply::SaysNotNow(503));
    EXPECT_FALSE(HttpReply::SaysNotNow(500));
}

TEST(HttpReply, WhyARepliesIsNoPageGivesItsStatusLineOrWhatHappened)
{
    const struct
    {
        const char* what;
        QByteArray raw;
        const char* why;
    } cases[] = {
        {"an error status", "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone",
         "The server replied \"HTTP/1.1 404 Not Found\""},
        {"a redirect", "HTTP/1.0 302 Found\r\nLocation: /x\r\n\r\n", "The server replied \"HTTP/1.0 302 Found\""},
        {"no content", "HTTP/1.1 204 No Content\r\n\r\n", "The reply has no body (\"HTTP/1.1 204 No Content\")"},
        {"an empty 200", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", "The reply has no body (\"HTTP/1.1 200 OK\")"},
        {"nothing at all", "", "The server closed the connection without a reply"},
        {"cut short", "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nabc", "The reply ended before its Content-Length"},
        {"not HTTP", "SSH-2.0-OpenSSH_9.2\r\n", "The reply is not an HTTP reply"},
        {"a length that cannot be read", "HTTP/1.1 200 OK\r\nContent-Length: 1e5\r\n\r\nabc",
         "The reply's Content-Length is not one plain number (1e5)"},
        {"a length with a lone CR, kept on one line", "HTTP/1.1 200 OK\r\nContent-Length: 1\r2\r\n\r\nabc",
         "The reply's Content-Length is not one plain number (1 2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HttpReply::Reader reader;
        reader.feed(c.raw);
        // A fault the reader recorded while reading comes first, and only without one are its
        // facts judged. This mirrors how a caller picks the fault it reports.
        const HttpReply::Fault fault =
            reader.failed() != HttpReply::Fault::None ? reader.failed() : HttpReply::Judge(reader.facts());
        // An error status or redirect is told by its status line, and an empty body also quotes
        // it. A bad length quotes the value with a lone CR shown as a space.
        EXPECT_EQ(reader.whyNotPage(fault), QLatin1String(c.why));
    }
}

// A redirect's target asks for the bytes its Location held, and every address is shown
// with its bytes read as a server's reason is: UTF-8 where valid, else Windows-1252.
TEST(HttpReply, AnAddressIsShownAsSentWithItsBytesReadAsAReasonIs)
{
    // Relative Location values resolve against this address, keeping its scheme, host and port.
    const QUrl asked(QStringLiteral("http://127.0.0.1:8080/q?s=ibm"));
    const struct
    {
        const char* what;
        QByteArray location;
        QByteArray sent;  // the target as the next request asks for it
        QString shown;
    } cases[] = {
        {"a Latin-1 byte", "/caf\xe9/k", "http://127.0.0.1:8080/caf%E9/k", QString::fromUtf8("/café/k")},
        {"UTF-8", "/caf\xc3\xa9/k", "http://127.0.0.1:8080/caf%C3%A9/k", QString::fromUtf8("/café/k")},
        {"a Latin-1 byte escaped", "/caf%E9/k", "http://127.0.0.1:8080/caf%E9/k", QString::fromUtf8("/café/k")},
        {"UTF-8 escaped", "/caf%C3%A9/k", "http://127.0.0.1:8080/caf%C3%A9/k", QString::fromUtf8("/café/k")},
        {"in the query, a Windows-1252 byte", "/n?q=\x80x", "http://127.0.0.1:8080/n?q=%80x",
         QString::fromUtf8("/n?q=€x")},
        // Bytes that are no valid UTF-8 as a whole are all read as one-byte characters.
        {"UTF-8 beside a Latin-1 byte", "/\xc3\xa9\xe9", "http://127.0.0.1:8080/%C3%A9%E9", QString::fromUtf8("/Ã©é")},
        // What Qt shows of an ASCII address stays as it was: escapes of delimiters too.
        {"ASCII", "/a%20b/%3Cc%3E?x=%26#f", "http://127.0.0.1:8080/a%20b/%3Cc%3E?x=%26#f", "/a b/%3Cc%3E?x=%26#f"},
        // An escaped line feed stays as Qt shows it; 0x85 is an ellipsis in Windows-1252.
        {"a line feed and an ellipsis", "/a%0Ab%85", "http://127.0.0.1:8080/a%0Ab%85", QString::fromUtf8("/a%0Ab…")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QUrl target = HttpReply::RedirectTarget(asked, c.location);
        // The target is checked in encoded form, so it asks for exactly the bytes Location held. A
        // raw byte such as 0xE9 is percent-escaped as %E9 rather than re-coded as UTF-8.
        EXPECT_EQ(target.toEncoded(), c.sent);
        EXPECT_EQ(HttpReply::ShownAddress(target), "http://127.0.0.1:8080" + c.shown);
        // ShownTarget, given the raw Location, must show the same text ShownAddress finds from the
        // resolved address alone.
        EXPECT_EQ(HttpReply::ShownTarget(target, c.location), "http://127.0.0.1:8080" + c.shown);
    }
    // The host keeps the name Qt shows, a password is never shown.
    EXPECT_EQ(HttpReply::ShownAddress(QUrl(QString::fromUtf8("http://u:pw@b\u00fcrse.de/p%E9"))),
              QString::fromUtf8("http://u@bürse.de/pé"));
    // A non-HTTP address is shown unchanged.
    EXPECT_EQ(HttpReply::ShownAddress(QUrl(QStringLiteral("file:///etc/passwd"))), "file:///etc/passwd");
}
