// The reply rules both transports keep, through the downloaders against misbehaving
// servers on 127.0.0.1: lengths that cannot be read and compressed pages keep the
// old page and are logged and told; the socket's page ends at its length and leaves
// interim replies out; a failing redirect counts against its target; a trickle ends
// by its pace while a steady page is never cut; certificates that do not verify are
// refused and the box says why.
#include "ConnectProxy.h"
#include "RetrievalFixture.h"
#include "TestCertificates.h"
#include "UnreadableReplies.h"

#include "platform/AppPath.h"
#include "platform/Codec.h"
#include "platform/Dialogs.h"
#include "retrieval/CacheFiles.h"

#include <QElapsedTimer>

namespace {

using Server = test::LoopbackHttpServer;
using SocketOutcome = Transports::SocketOutcome;

const QString kSocketPage = QStringLiteral("/QuoteTable.dat");  // the socket path (UpdateOptions)
const QString kFetchPage = QStringLiteral("/t/i/IBM.html");     // the fetch control (UpdateIT)

class ReplyRulesTest : public RetrievalTest
{
protected:
    // origin() is the URL prefix the log lines use. hostPort() is the "host:port" form that boxes
    // and status texts name.
    QString origin() const { return QStringLiteral("http://127.0.0.1:") + QString::number(server->port()); }
    QString hostPort() const { return QStringLiteral("127.0.0.1:") + QString::number(server->port()); }
    // The log is read as cp1252 bytes. clearLog() deletes it so each case counts its own lines
    // from zero.
    QString log() const { return fromCp1252(ReadBytes(AppPath() + QStringLiteral("/ErrorLog.txt"))); }
    void clearLog() const { RemoveFile(AppPath() + QStringLiteral("/ErrorLog.txt")); }
    // Every page of both stocks on both paths is cached as old, and the server answers
    // each of them with raw.
    void serveOnBothPaths(const QByteArray& raw, const QByteArray& old)
    {
        for (const QString& name : QStringList{"IBM_op.Sh", "MSFT_op.Sh", "IBM_it.Sh", "MSFT_it.Sh"})
            writeCache(name, old);
        server->setRawReply(kSocketPage, raw);
        server->setRawReply(QStringLiteral("/t/i/IBM.html"), raw);
        server->setRawReply(QStringLiteral("/t/m/MSFT.html"), raw);
    }
    // This returns the prompt of each dialog shown, in the order shown.
    QStringList prompts() const
    {
        QStringList out;
        for (const auto& shown : test::dialogs().shown)
            out << shown.prompt;
        return out;
    }
};

TEST_F(ReplyRulesTest, LengthsThatCannotBeReadAndCompressedPagesKeepTheOldPageAreLoggedAndToldOnce)
{
    setStocks({QStringLiteral("IBM"), QStringLiteral("MSFT")});
    const QByteArray old = page(3000);
    // Each unreadable-reply case starts from reset dialogs, request records and log, so its counts
    // and boxes are its own.
    for (const test::UnreadableReply& c : test::unreadableReplies()) {
        SCOPED_TRACE(c.name);
        // Compressed replies expect the Encoded outcome on both transports; every other case
        // expects Malformed.
        const bool encoded = c.fault == HttpReply::Fault::Encoded;
        test::dialogs().reset();
        server->clearRecords();
        clearLog();
        serveOnBothPaths(c.raw, old);

        runDownloader("UpdateOptions");  // one pass: both stocks asked, one box
        EXPECT_EQ(transports->lastSocketOutcome(), encoded ? SocketOutcome::Encoded : SocketOutcome::Malformed);
        runDownloader("UpdateIT");  // another pass
        EXPECT_EQ(transports->Inet1.lastOutcome(), encoded ? UrlFetch::Outcome::Encoded : UrlFetch::Outcome::Malformed);

        // 4 requests is 2 stocks times 2 paths: here a bad first reply does not stop the second
        // stock being asked.
        EXPECT_EQ(server->requests().size(), 4);  // every stock was asked on both paths
        for (const QString& name : QStringList{"IBM_op.Sh", "MSFT_op.Sh", "IBM_it.Sh", "MSFT_it.Sh"})
            EXPECT_EQ(readCache(name), old) << name.toStdString();
        // Each pass shows one box naming the host and reason, counting both stocks as "2 pages
        // kept from before". The two passes give two identical boxes.
        const QString box =
            failureBox({hostPort() + QStringLiteral(": ") + c.why + QStringLiteral(" - 2 pages kept from before")});
        EXPECT_EQ(prompts(), QStringList({box, box}));
        // Both stocks' requests of a pass in one line, named by the first.
        const QString written = log();
        for (const QString& path : QStringList{"/QuoteTable.dat?TICKER=IBM", "/t/i/IBM.html"})
            EXPECT_TRUE(written.contains(QStringLiteral("Description:   Not kept: 2 requests (the first: ") + origin() +
                                         path + QStringLiteral("): ") + c.why))
                << path.toStdString() << "\n"
                << written.toStdString();
        // Each transport writes exactly one log entry per pass, although two requests failed in
        // it.
        EXPECT_EQ(written.count(QStringLiteral("Where: Transports_SocketFetch")), 1);
        EXPECT_EQ(written.count(QStringLiteral("Where: Transports_DownloadFile")), 1);
    }
}

TEST_F(ReplyRulesTest, TheSocketPageEndsAtItsLengthAndInterimRepliesAreLeftOutOnBothPaths)
{
    // What the socket writes: the reply from its status line to the end of its
    // Content-Length, then CR LF; the fetch control: the body alone.
    const QByteArray body = page(3000);
    // The head declares Content-Length 3000, matching the 3000-byte body.
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 3000\r\n\r\n";
    // The interim replies are two status-only responses, each ended by an empty line. The socket's
    // cached page must not contain them.
    const QByteArray interim = "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 102 Processing\r\n\r\n";
    // 6 + 2036 + 7 = 2049 bytes arrive after the declared length; neither cache may keep them.
    const QByteArray tail = "<html>" + QByteArray(2036, 'z') + "</html>";  // a page past the page
    const struct
    {
        const char* what;
        // ReplyThenHold keeps the connection open after sending. The only way to end on time is to
        // stop at the declared length.
        Server::Behaviour behaviour;
        QByteArray reply;
    } cases[] = {
        {"bytes past the length, then the close", Server::Behaviour::Reply, head + body + tail},
        {"held open past the length", Server::Behaviour::ReplyThenHold, head + body + tail},
        {"interim replies first", Server::Behaviour::Reply, interim + head + body},
        {"interim replies, held open", Server::Behaviour::ReplyThenHold, interim + head + body},
    };
    // The limits sit well above the 5-second bound checked below. Finishing in time therefore
    // shows that the end was found by length and not by a timeout.
    transports->setWaitLimitMs(10000);
    transports->Inet1.setRequestTimeout(10);
    setStocks({QStringLiteral("IBM")});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both caches are removed first, so their content afterwards can only come from this case.
        RemoveFile(cachePath(QStringLiteral("IBM_op.Sh")));
        RemoveFile(cachePath(QStringLiteral("IBM_it.Sh")));
        Server::Route route;
        route.behaviour = c.behaviour;
        route.reply = c.reply;
        server->setRoute(kSocketPage, route);
        server->setRoute(kFetchPage, route);
        QElapsedTimer clock;
        clock.start();
        runDownloader("UpdateOptions");
        runDownloader("UpdateIT");
        EXPECT_LT(clock.elapsed(), 5000);  // neither waited for a close that never came
        EXPECT_EQ(transports->lastSocketOutcome(), SocketOutcome::Written);
        // The socket keeps the status line and headers, drops the interim replies and trailing
        // bytes, and adds CR LF. The fetch control below keeps the body alone.
        EXPECT_EQ(readCache(QStringLiteral("IBM_op.Sh")), head + body + "\r\n");
        EXPECT_EQ(transports->Inet1.lastOutcome(), UrlFetch::Outcome::Ok);
        EXPECT_EQ(readCache(QStringLiteral("IBM_it.Sh")), body);
        // The socket is closed, and not busy, even when the server held the connection open; the
        // downloader ended it itself.
        EXPECT_EQ(transports->Winsock1.State(), Socket::sckClosed);
        EXPECT_FALSE(port.state.SockBusy);
    }
    EXPECT_TRUE(test::dialogs().shown.isEmpty());
}

TEST_F(ReplyRulesTest, AFailingRedirectCountsAgainstItsTargetAndTheSiteIsStillAsked)
{
    // IBM's page sends the fetch to a host that refuses; MSFT's page is the site's
    // own; ORCL's page sends it to the refusing host again.
    const quint16 closed = Server::unusedPort();
    const QByteArray away = "http://127.0.0.1:" + QByteArray::number(closed) + "/moved/page.html";
    server->setRawReply(QStringLiteral("/t/i/IBM.html"), Server::redirectReply(away));
    server->setReply(QStringLiteral("/t/m/MSFT.html"), page(3000));
    server->setRawReply(QStringLiteral("/t/o/ORCL.html"), Server::redirectReply(away));
    server->setReply(QStringLiteral("/t/g/GE.html"), page(4000));
    setStocks({QStringLiteral("IBM"), QStringLiteral("MSFT"), QStringLiteral("ORCL"), QStringLiteral("GE")});
    clearLog();

    runDownloader("UpdateIT");

    // All four pages are asked of the site itself. The target's failure does not stop the site
    // being asked.
    EXPECT_EQ(server->requestPaths(),
              QStringList({"/t/i/IBM.html", "/t/m/MSFT.html", "/t/o/ORCL.html", "/t/g/GE.html"}));
    // IBM had no cache before, so its failed redirect leaves no file at all.
    EXPECT_FALSE(FileExists(cachePath(QStringLiteral("IBM_it.Sh"))));
    EXPECT_EQ(readCache(QStringLiteral("MSFT_it.Sh")), page(3000));
    EXPECT_EQ(readCache(QStringLiteral("GE_it.Sh")), page(4000));
    const QString refused = QStringLiteral("127.0.0.1:") + QString::number(closed);
    // The failure is counted against the refused target, naming the site that redirected. "2 pages
    // not fetched" includes ORCL, whose redirect was never dialed.
    EXPECT_EQ(prompts(), QStringList{failureBox({refused +
                                                 QStringLiteral(": Connection is refused by the remote host "
                                                                "(where ") +
                                                 hostPort() + QStringLiteral(" redirected) - 2 pages not fetched")})});
    EXPECT_EQ(port.statusTexts.last(), "Pages not fetched: 2 (" + hostPort() +
                                           "); Error Connection is refused by the remote host (" + refused +
                                           ", where " + hostPort() + " redirected)");
    // The second redirect to the refusing host was not followed.
    const QString written = log();
    // Only ORCL's redirect is skipped, because its target had already failed in this update. So
    // exactly one Skipped line is logged.
    EXPECT_EQ(written.count(QStringLiteral("Description:   Skipped ")), 1);
    EXPECT_TRUE(written.contains(QStringLiteral("Description:   Skipped 1 request (") + QString::fromLatin1(away) +
                                 QStringLiteral("): the site ") + refused +
                                 QStringLiteral(" failed earlier in this update (Connection is refused by "
                                                "the remote host)")))
        << written.toStdString();
}

TEST_F(ReplyRulesTest, ATrickleEndsByItsPaceAndASteadyPageIsNeverCutOnBothPaths)
{
    // Silence limits of two seconds, a low-speed rule of 100 bytes a second over two
    // seconds. The steady page (20 KB a second) comes for about three seconds; the
    // trickle sends 10 bytes a second.
    QByteArray steady;
    // Rows are added until the page reaches at least 61440 bytes. Each row carries the size so
    // far, so the rows differ. At 1024 bytes every 50 ms this takes about 3 s, longer than the
    // 2-second silence limit, yet the server is never silent.
    while (steady.size() < 60 * 1024)
        steady += "<tr><td>row " + QByteArray::number(steady.size()) + "</td></tr>\n";
    const QByteArray old = page(3000);
    const struct
    {
        const char* what;
        bool socket;
        int chunkBytes;
        int intervalMs;
        bool written;
    } cases[] = {
        {"socket, trickle", true, 1, 100, false},
        {"fetch control, trickle", false, 1, 100, false},
        {"socket, steady", true, 1024, 50, true},
        {"fetch control, steady", false, 1024, 50, true},
    };
    transports->setWaitLimitMs(2000);
    transports->Inet1.setRequestTimeout(2);
    // These check the default rule of 1024 bytes a second over 60000 ms before it is replaced by
    // 100 over 2000.
    EXPECT_EQ(transports->lowSpeedLimit().bytesPerSecond, 1024);
    EXPECT_EQ(transports->lowSpeedLimit().windowMs, 60000);
    transports->setLowSpeedLimit({100, 2000});
    setStocks({QStringLiteral("IBM")});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::dialogs().reset();
        writeCache(QStringLiteral("IBM_op.Sh"), old);
        writeCache(QStringLiteral("IBM_it.Sh"), old);
        const QByteArray reply = Server::httpReply(steady);
        // Only the path under test is slowed, and only its downloader runs in that case.
        server->setSlow(c.socket ? kSocketPage : kFetchPage, reply, c.chunkBytes, c.intervalMs);
        if (c.socket)
            runDownloader("UpdateOptions");
        else
            runDownloader("UpdateIT");
        const QString file = c.socket ? QStringLiteral("IBM_op.Sh") : QStringLiteral("IBM_it.Sh");
        if (c.written) {
            // A steady page is written in full: the whole reply plus CR LF for the socket, the
            // body alone for the fetch control.
            EXPECT_EQ(readCache(file), c.socket ? reply + "\r\n" : steady);
            EXPECT_TRUE(test::dialogs().shown.isEmpty());
        } else {
            EXPECT_EQ(readCache(file), old);
            if (c.socket)
                EXPECT_EQ(transports->lastSocketOutcome(), SocketOutcome::TooSlow);
            else
                EXPECT_EQ(transports->Inet1.lastOutcome(), UrlFetch::Outcome::TooSlow);
            ASSERT_EQ(test::dialogs().shown.size(), 1);
            // The measured average depends on timing. So only the start of the box (host and
            // reason) and its end (the required rate and the count kept) are compared.
            EXPECT_TRUE(prompts()[0].startsWith(failureBox({hostPort() + ": The transfer was stopped: it averaged "})))
                << prompts()[0].toStdString();
            EXPECT_TRUE(prompts()[0].endsWith(QStringLiteral(" (at least 100 are needed). - 1 page kept from before")))
                << prompts()[0].toStdString();
        }
    }
}

TEST_F(ReplyRulesTest, ATrickleOfAByteEveryFewSecondsIsSaidAsUnderOneByteASecondWithItsHost)
{
    // A byte every 2.5 seconds against a rule of 1 byte a second over two seconds: a
    // window never holds two bytes, whatever the timers' slack.
    const QByteArray reply = Server::httpReply(page(100));
    transports->setWaitLimitMs(10000);
    transports->Inet1.setRequestTimeout(10);
    transports->setLowSpeedLimit({1, 2000});
    setStocks({QStringLiteral("IBM")});
    for (const bool socket : {true, false}) {
        SCOPED_TRACE(socket ? "socket" : "fetch control");
        test::dialogs().reset();
        server->setSlow(socket ? kSocketPage : kFetchPage, reply, 1, 2500);
        QElapsedTimer clock;
        clock.start();
        if (socket)
            runDownloader("UpdateOptions");
        else
            runDownloader("UpdateIT");
        EXPECT_LT(clock.elapsed(), 9000);
        // Nothing was cached for IBM in this test, so the box says "not fetched" rather than "kept
        // from before". An average below one byte a second is worded as "under 1 byte".
        EXPECT_EQ(prompts(), QStringList{failureBox({hostPort() + QStringLiteral(": The transfer was stopped: it "
                                                                                 "averaged under 1 byte a second over "
                                                                                 "the last 2 seconds (at least 1 are "
                                                                                 "needed). - 1 page not fetched")})});
        // The slow route is removed, so the next pass starts with no trickle left over.
        server->clearRoutes();
    }
}

TEST_F(ReplyRulesTest, ASecurePageRedirectingToHttpKeepsTheOldPageAndIsToldAndLogged)
{
    TW_NEED_CERTIFICATES();
    const test::TestCertificates& certs = test::testCertificates();
    // The test authority is trusted for these pages, and ForgetAddedAuthorities() removes it at
    // the end so later tests do not inherit it.
    UrlFetch::AddTrustedAuthorities({certs.authority});
    Server tls(certs.good);
    const QString plain = origin() + kFetchPage;
    // The secure server sends the fetch to the same path on the plain server, which would answer
    // with a fresh 5000-byte page.
    tls.setRawReply(kFetchPage, Server::redirectReply(plain.toLatin1()));
    server->setReply(kFetchPage, page(5000));
    writeCache(QStringLiteral("IBM_it.Sh"), page(3000));
    clearLog();
    // Direct access keeps any proxy setting out of this request.
    transports->Inet1.setAccessType(UrlFetch::icDirect);

    transports->DownloadFile(cachePath(QStringLiteral("IBM_it.Sh")), tls.url(kFetchPage), QStringLiteral("T"));

    EXPECT_EQ(readCache(QStringLiteral("IBM_it.Sh")), page(3000));
    // The plain server was never asked, so the redirect was refused before it was dialed.
    EXPECT_TRUE(server->requests().isEmpty());
    const QString why =
        "The secure page " + tls.url(kFetchPage) + " redirected to " + plain + ", which is not secure: not followed";
    EXPECT_EQ(prompts(), QStringList{failureBox({why + " - 1 page kept from before"})});
    EXPECT_TRUE(log().contains("Description:   Not kept: " + tls.url(kFetchPage) + ": " + why)) << log().toStdString();
    EXPECT_EQ(port.statusTexts.last(), "Pages kept from before: 1 (" + tls.url(QString()).mid(8) + "); Error " + why +
                                           " - the pages from before stay");
    UrlFetch::ForgetAddedAuthorities();
}

TEST_F(ReplyRulesTest, CertificatesThatDoNotVerifyKeepTheOldPageAndTheBoxSaysWhy)
{
    TW_NEED_CERTIFICATES();
    const test::TestCertificates& certs = test::testCertificates();
    UrlFetch::AddTrustedAuthorities({certs.authority});
    const QByteArray old = page(3000);
    const QByteArray fresh = page(5000);
    const struct
    {
        const char* what;
        const QSslConfiguration* server;
        bool viaProxy;
        // The reason is matched as a substring without regard to case.
        const char* why;  // "" for a page written
    } cases[] = {
        {"from the added authority", &certs.good, false, ""},
        {"self-signed", &certs.selfSigned, false, "self-signed"},
        {"expired", &certs.expired, false, "expired"},
        {"for another name", &certs.wrongName, false, "host name did not match"},
        {"tunnel, from the added authority", &certs.good, true, ""},
        {"tunnel, for another name", &certs.wrongName, true, "host name did not match"},
    };
    // One tunnelling proxy serves every case. Its address is always set, but it is used only when
    // the access type is icNamedProxy.
    test::ConnectProxy proxy;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::dialogs().reset();
        writeCache(QStringLiteral("IBM_it.Sh"), old);
        Server tls(*c.server);
        tls.setReply(kFetchPage, fresh);
        transports->Inet1.setAccessType(c.viaProxy ? UrlFetch::icNamedProxy : UrlFetch::icDirect);
        transports->Inet1.setProxy(QStringLiteral("127.0.0.1:") + QString::number(proxy.port()));
        transports->DownloadFile(cachePath(QStringLiteral("IBM_it.Sh")), tls.url(kFetchPage), QStringLiteral("T"));
        // An empty reason means the certificate is expected to verify, so the fresh page must be
        // written without a box.
        if (!*c.why) {
            EXPECT_TRUE(transports->lastDownloadWritten());
            EXPECT_EQ(readCache(QStringLiteral("IBM_it.Sh")), fresh);
            EXPECT_TRUE(test::dialogs().shown.isEmpty());
            continue;
        }
        EXPECT_FALSE(transports->lastDownloadWritten());
        EXPECT_EQ(readCache(QStringLiteral("IBM_it.Sh")), old);
        ASSERT_EQ(test::dialogs().shown.size(), 1);
        const QString box = prompts()[0];
        EXPECT_TRUE(box.startsWith(failureBox({QStringLiteral("The certificate of 127.0.0.1:") +
                                               QString::number(tls.port()) + QStringLiteral(" was refused: ")})))
            << box.toStdString();
        EXPECT_TRUE(box.endsWith(QStringLiteral(" - 1 page kept from before"))) << box.toStdString();
        EXPECT_TRUE(box.contains(QLatin1String(c.why), Qt::CaseInsensitive)) << box.toStdString();
        // A refused certificate means no HTTP request ever reached the secure server.
        EXPECT_TRUE(tls.requests().isEmpty());
    }
    UrlFetch::ForgetAddedAuthorities();
}

}  // namespace

TEST_F(ReplyRulesTest, RepliesThatAreNoWholePageKeepTheOldPageAreLoggedAndToldOncePerPass)
{
    setStocks({QStringLiteral("IBM"), QStringLiteral("MSFT")});
    const QByteArray old = page(3000);
    struct Case
    {
        const char* name;
        QByteArray raw;
        SocketOutcome socket;
        UrlFetch::Outcome fetch;
        HttpReply::Fault fault;
    };
    // The three cases are a body shorter than its declared 5000 bytes, a chunk announcing 0x1000 =
    // 4096 bytes that then stops, and a reply with no status line.
    const Case cases[] = {
        {"cut short before its length", "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n" + test::replyStub(),
         SocketOutcome::Truncated, UrlFetch::Outcome::Truncated, HttpReply::Fault::Truncated},
        {"chunks cut short", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1000\r\n" + test::replyStub(),
         SocketOutcome::BrokenChunks, UrlFetch::Outcome::BrokenChunks, HttpReply::Fault::BrokenChunks},
        {"no HTTP at all", "<html>no status line</html>\r\n\r\n" + test::replyStub(), SocketOutcome::NotHttp,
         UrlFetch::Outcome::NotHttp, HttpReply::Fault::NotHttp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::dialogs().reset();
        server->clearRecords();
        clearLog();
        serveOnBothPaths(c.raw, old);

        // A reply that is no HTTP at all is the host's last in the pass: the page after it
        // is not asked, and logged in the line of the requests not sent.
        const bool askedOnce = c.fault == HttpReply::Fault::NotHttp;
        runDownloader("UpdateOptions");
        EXPECT_EQ(transports->lastSocketOutcome(), askedOnce ? SocketOutcome::Skipped : c.socket);
        runDownloader("UpdateIT");
        EXPECT_EQ(transports->Inet1.lastOutcome(), c.fetch);
        EXPECT_EQ(server->requests().size(), askedOnce ? 2 : 4);

        for (const QString& name : QStringList{"IBM_op.Sh", "MSFT_op.Sh", "IBM_it.Sh", "MSFT_it.Sh"})
            EXPECT_EQ(readCache(name), old) << name.toStdString();
        // The box and log use the same reason text the code builds for this fault.
        const QString why = HttpReply::FaultText(c.fault, 200);
        // One box for each pass (the socket's, the fetch control's), naming the host.
        const QString box = failureBox({hostPort() + ": " + why + " - 2 pages kept from before"});
        EXPECT_EQ(prompts(), QStringList({box, box}));
        // Both stocks' requests of a pass in one line, named by the first, when both were asked.
        const QString written = log();
        for (const QString& path : QStringList{"/QuoteTable.dat?TICKER=IBM", "/QuoteTable.dat?TICKER=MSFT",
                                               "/t/i/IBM.html", "/t/m/MSFT.html"}) {
            const bool msft = path.contains(QLatin1String("MSFT"));
            if (msft && !askedOnce)
                continue;
            const QString line =
                msft ? "Description:   Skipped 1 request (" + origin() + path + "): the site " + hostPort() +
                           " failed earlier in this update (" + why + ')'
                     : "Description:   Not kept: " + (askedOnce ? QString() : "2 requests (the first: ") + origin() +
                           path + (askedOnce ? ": " : "): ") + why;
            EXPECT_TRUE(written.contains(line)) << path.toStdString() << "\n" << written.toStdString();
        }
    }
}
