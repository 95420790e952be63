// The two transports and the cache rules, against a server on 127.0.0.1.
#include "RetrievalFixture.h"

#include "CatalogueFacts.h"

#include "platform/AppPath.h"
#include "platform/Codec.h"
#include "platform/Dialogs.h"
#include "platform/HttpReply.h"
#include "retrieval/CacheFiles.h"
#include "stockdata/EntryRules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QTimer>

#include <cerrno>
#include <utility>

namespace {

const QString kOptions = QStringLiteral("/QuoteTable.dat");

// A case of a table starts with no box shown, no request recorded and no error log;
// the log's path.
QString freshCase(test::LoopbackHttpServer& server)
{
    test::dialogs().reset();
    server.clearRecords();
    const QString log = AppPath() + QStringLiteral("/ErrorLog.txt");
    RemoveFile(log);
    return log;
}

}  // namespace

TEST_F(RetrievalTest, SocketRequestIsTheBareHttp10GetAndTheFileHoldsTheReplyPlusCrLf)
{
    const QByteArray reply = rawReply(1500);
    server->setRawReply(kOptions, reply);
    setStocks({QStringLiteral("ibm")});

    runDownloader("UpdateOptions");

    ASSERT_EQ(server->requests().size(), 1);
    const QByteArray expected = "GET http://127.0.0.1:" + QByteArray::number(server->port()) +
                                "/QuoteTable.dat?TICKER=IBM HTTP/1.0\r\n"
                                "Accept: */*\r\n"
                                "Accept: text/html\r\n"
                                "\r\n";
    EXPECT_EQ(server->requests().first(), expected);
    EXPECT_EQ(readCache(QStringLiteral("ibm_op.Sh")), reply + "\r\n");
    EXPECT_FALSE(port.state.SockBusy);
    EXPECT_EQ(transports->Winsock1.State(), Socket::sckClosed);
    EXPECT_EQ(port.title, QStringLiteral("Tradewright 5.0    Getting ibm Call/Put Options"));
}

TEST_F(RetrievalTest, ThresholdsOnBothPaths)
{
    // The socket path counts the CR LF it appends; the fetch path writes the body only.
    struct Case
    {
        const char* what;
        bool socket;
        int bytes;  // raw reply (socket) or body (fetch)
        bool kept;
    };
    const Case cases[] = {
        {"socket file 999", true, 997, false},
        {"socket file 1000", true, 998, true},
        {"fetch body 999", false, 999, false},
        {"fetch body 1000", false, 1000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setStocks({QStringLiteral("IBM")});
        QString file;
        if (c.socket) {
            server->setRawReply(kOptions, rawReply(c.bytes));
            runDownloader("UpdateOptions");
            file = QStringLiteral("IBM_op.Sh");
        } else {
            server->setReply(QStringLiteral("/t/i/IBM.html"), page(c.bytes));
            runDownloader("UpdateIT");
            file = QStringLiteral("IBM_it.Sh");
        }
        EXPECT_EQ(FileExists(cachePath(file)), c.kept);
        if (c.kept) {
            EXPECT_EQ(readCache(file).size(), 1000);
        }
        RemoveFile(cachePath(file));
    }
}

// A disk that refuses a page (full, read-only) leaves the page before it in place on
// both paths, and the pass ends with one status text that says how many pages were
// not saved.
TEST_F(RetrievalTest, PagesTheDiskRefusesKeepTheOldOnesAndTheRunSaysSo)
{
    setStocks({QStringLiteral("IBM")});
    server->setRawReply(kOptions, rawReply(3000));
    server->setReply(QStringLiteral("/t/i/IBM.html"), page(3000));
    writeCache(QStringLiteral("IBM_op.Sh"), page(1500));
    writeCache(QStringLiteral("IBM_it.Sh"), page(1500));
    SetWriteFailure(cachePath(QString()), ENOSPC);
    {
        Transports::PassScope run(*transports);
        runDownloader("UpdateOptions");
        runDownloader("UpdateIT");
        EXPECT_TRUE(port.statusTexts.isEmpty());  // not before the pass ends
    }
    SetWriteFailure(cachePath(QString()), 0);
    EXPECT_EQ(transports->lastSocketOutcome(), Transports::SocketOutcome::WriteFailed);
    EXPECT_EQ(readCache(QStringLiteral("IBM_op.Sh")), page(1500));
    EXPECT_EQ(readCache(QStringLiteral("IBM_it.Sh")), page(1500));
    ASSERT_EQ(port.statusTexts.size(), 1);
    EXPECT_TRUE(port.statusTexts.first().startsWith(QStringLiteral("Pages not saved: 2 (")))
        << qPrintable(port.statusTexts.first());

    // The next pass writes again and says nothing of the last one.
    runDownloader("UpdateIT");
    EXPECT_EQ(readCache(QStringLiteral("IBM_it.Sh")), page(3000));
    EXPECT_EQ(port.statusTexts.size(), 1);
}

// A walk that ends when its site gives no reply goes on when the site answered and
// only the disk refused the page: the later stocks are asked too, and the status puts
// the pages down to the disk, not to the site.
TEST_F(RetrievalTest, AWalkGoesOnWhenOnlyTheDiskRefusedThePage)
{
    setStocks({QStringLiteral("IBM"), QStringLiteral("MSFT")});
    server->setReply(QStringLiteral("/t/i/IBM.html"), page(3000));
    server->setReply(QStringLiteral("/t/m/MSFT.html"), page(3000));
    SetWriteFailure(cachePath(QString()), ENOSPC);
    {
        Transports::PassScope run(*transports);
        runDownloader("UpdateIT");  // the insider trades' walk ends at a stock whose site gave no reply
    }
    SetWriteFailure(cachePath(QString()), 0);
    EXPECT_EQ(server->requests().size(), 2);
    EXPECT_EQ(transports->Inet1.lastHttpStatus(), 200);
    ASSERT_EQ(port.statusTexts.size(), 1);
    EXPECT_TRUE(port.statusTexts.first().startsWith(QStringLiteral("Pages not saved: 2 (")))
        << qPrintable(port.statusTexts.first());
}

TEST_F(RetrievalTest, NameTestComparesTheStoredNameLetterForLetter)
{
    // A small reply under a name that differs only in letter case stays; under the
    // exact name it is deleted. A large one stays either way.
    struct Case
    {
        const char* what;
        const char* existing;  // file on disk before the fetch ("" none)
        int fileBytes;         // size of the written file
        bool kept;
    };
    const Case cases[] = {
        {"exact name, 2400", "", 2400, false},
        {"other case, 2400", "ibm_SP.sh", 2400, true},
        {"exact name, 2500", "", 2500, true},
        {"exact name, 2499", "", 2499, false},
    };
    setStocks({QStringLiteral("IBM")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (*c.existing)
            writeCache(QLatin1String(c.existing), "old");
        server->setRawReply(QStringLiteral("/splits/splits-single-company.asp"), rawReply(c.fileBytes - 2));
        runDownloader("UpdateSplits");
        EXPECT_EQ(FileExists(cachePath(QStringLiteral("IBM_sp.Sh"))), c.kept);
        if (*c.existing && c.kept) {
            EXPECT_EQ(DirEntry(cachePath(QStringLiteral("IBM_sp.Sh"))), QLatin1String(c.existing));
        }
        RemoveFile(cachePath(QStringLiteral("IBM_sp.Sh")));
    }
}

TEST_F(RetrievalTest, StopDuringASocketDownloadClosesWritesNothingAndEndsTheLoop)
{
    writeCache(QStringLiteral("IBM_op.Sh"), page(3000));
    server->setSlow(kOptions, rawReply(4000), 100, 20);
    setStocks({QStringLiteral("IBM"), QStringLiteral("MSFT")});
    QTimer::singleShot(150, [&] {
        // What the Stop button does.
        port.state.StopFlag = true;
        transports->CancelTransports();
    });

    QElapsedTimer clock;
    clock.start();
    runDownloader("UpdateOptions");

    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_EQ(server->requests().size(), 1);  // MSFT is never asked for
    EXPECT_EQ(readCache(QStringLiteral("IBM_op.Sh")), page(3000));
    EXPECT_FALSE(FileExists(cachePath(QStringLiteral("MSFT_op.Sh"))));
    EXPECT_FALSE(port.state.SockBusy);
    EXPECT_EQ(transports->Winsock1.State(), Socket::sckClosed);
    EXPECT_EQ(transports->lastSocketOutcome(), Transports::SocketOutcome::Stopped);
}

TEST_F(RetrievalTest, FailedSocketRequestsWriteNothingAndKeepTheOldPage)
{
    struct Case
    {
        const char* what;
        test::LoopbackHttpServer::Behaviour behaviour;
        QByteArray reply;
        Transports::SocketOutcome outcome;
    };
    const Case cases[] = {
        {"closes without a reply",
         test::LoopbackHttpServer::Behaviour::CloseWithoutReply,
         {},
         Transports::SocketOutcome::Empty},
        {"never answers", test::LoopbackHttpServer::Behaviour::NeverAnswer, {}, Transports::SocketOutcome::TimedOut},
        {"body shorter than announced", test::LoopbackHttpServer::Behaviour::Reply,
         "HTTP/1.0 200 OK\r\nContent-Length: 5000\r\n\r\n" + page(3000), Transports::SocketOutcome::Truncated},
    };
    transports->setWaitLimitMs(300);
    setStocks({QStringLiteral("IBM")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeCache(QStringLiteral("IBM_op.Sh"), page(3000));
        test::LoopbackHttpServer::Route route;
        route.behaviour = c.behaviour;
        route.reply = c.reply;
        server->setRoute(kOptions, route);
        QElapsedTimer clock;
        clock.start();
        runDownloader("UpdateOptions");
        EXPECT_LT(clock.elapsed(), 3000);
        EXPECT_EQ(transports->lastSocketOutcome(), c.outcome);
        EXPECT_EQ(readCache(QStringLiteral("IBM_op.Sh")), page(3000));
        EXPECT_EQ(transports->Winsock1.State(), Socket::sckClosed);
        EXPECT_FALSE(port.state.SockBusy);
    }
}

TEST_F(RetrievalTest, RepliesThatAreNotWholePagesKeepTheOldPageOnBothPaths)
{
    using Server = test::LoopbackHttpServer;
    const QByteArray old = page(3000);
    const QByteArray body = page(4000);
    const QByteArray cutShort = "HTTP/1.0 200 OK\r\nContent-Length: 5000\r\n\r\n" + body;
    const QByteArray brokenChunks =
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\nzz\r\n" + body + "\r\n0\r\n\r\n";
    struct Case
    {
        const char* what;
        QByteArray socketReply;
        QByteArray fetchReply;
        Transports::SocketOutcome socket;
        UrlFetch::Outcome fetch;
    };
    const Case cases[] = {
        {"body shorter than its Content-Length", cutShort, cutShort, Transports::SocketOutcome::Truncated,
         UrlFetch::Outcome::Truncated},
        {"redirect to itself", Server::redirectReply("/QuoteTable.dat?TICKER=IBM"),
         Server::redirectReply("/t/i/IBM.html"), Transports::SocketOutcome::ErrorStatus,
         UrlFetch::Outcome::TooManyRedirects},
        {"chunked body not in chunk form", brokenChunks, brokenChunks, Transports::SocketOutcome::BrokenChunks,
         UrlFetch::Outcome::BrokenChunks},
        {"chunked body cut short",
         Server::chunkedReply({body}, false),
         {},
         Transports::SocketOutcome::BrokenChunks,
         UrlFetch::Outcome::None},
        {"not found", Server::httpReply(body, 404), Server::httpReply(body, 404),
         Transports::SocketOutcome::ErrorStatus, UrlFetch::Outcome::ErrorStatus},
        {"server error", Server::httpReply(body, 500), Server::httpReply(body, 500),
         Transports::SocketOutcome::ErrorStatus, UrlFetch::Outcome::ErrorStatus},
    };
    setStocks({QStringLiteral("IBM")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeCache(QStringLiteral("IBM_op.Sh"), old);
        writeCache(QStringLiteral("IBM_it.Sh"), old);
        server->setRawReply(kOptions, c.socketReply);
        runDownloader("UpdateOptions");
        EXPECT_EQ(transports->lastSocketOutcome(), c.socket);
        EXPECT_EQ(readCache(QStringLiteral("IBM_op.Sh")), old);
        if (c.fetch == UrlFetch::Outcome::None)
            continue;  // a socket case only
        server->setRawReply(QStringLiteral("/t/i/IBM.html"), c.fetchReply);
        runDownloader("UpdateIT");
        EXPECT_EQ(transports->Inet1.lastOutcome(), c.fetch);
        EXPECT_FALSE(transports->lastDownloadWritten());
        EXPECT_EQ(readCache(QStringLiteral("IBM_it.Sh")), old);
    }
    // The server answered every time: no host failed, but every pass (each downloader
    // called on its own) said once why its page stayed; the socket follows no redirect
    // and says where the page went.
    QStringList boxes;
    for (const auto& shown : test::dialogs().shown)
        boxes << shown.prompt;
    EXPECT_EQ(boxes.size(), 2 * int(std::size(cases)) - 1);
    const QString origin = QStringLiteral("http://127.0.0.1:") + QString::number(server->port());
    EXPECT_TRUE(boxes.contains(failureBox({"The address " + origin +
                                           "/t/i/IBM.html was redirected more than 5 times, in a loop - 1 page kept "
                                           "from before"})))
        << boxes.join(u'|').toStdString();
    EXPECT_TRUE(boxes.contains(failureBox({"The page has moved to " + origin +
                                           "/QuoteTable.dat?TICKER=IBM (\"HTTP/1.0 302 Found\") - 1 page kept from "
                                           "before"})))
        << boxes.join(u'|').toStdString();
    // A whole page on each path still replaces the old one.
    server->setRawReply(kOptions, Server::chunkedReply({body}));
    server->setRawReply(QStringLiteral("/t/i/IBM.html"), Server::chunkedReply({body}));
    runDownloader("UpdateOptions");
    runDownloader("UpdateIT");
    EXPECT_EQ(readCache(QStringLiteral("IBM_op.Sh")), Server::chunkedReply({body}) + "\r\n");
    EXPECT_EQ(readCache(QStringLiteral("IBM_it.Sh")), body);
}

TEST_F(RetrievalTest, ChunkedRepliesOutOfFormAndOversizedHeadsKeepTheOldPageByteForByteOnBothPaths)
{
    // Each reply goes to both transports; none may touch the old page. A good first
    // chunk comes before each fault, so a reader that trusts the framing would write
    // a fragment.
    const QByteArray old = page(3000);
    const QByteArray head = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
    const QByteArray first = "10\r\n0123456789abcdef\r\n";
    const struct
    {
        const char* what;
        QByteArray reply;
        Transports::SocketOutcome socket;
        UrlFetch::Outcome fetch;
    } cases[] = {
        {"size line not hexadecimal", head + first + "zz\r\n" + page(500) + "\r\n0\r\n\r\n",
         Transports::SocketOutcome::BrokenChunks, UrlFetch::Outcome::BrokenChunks},
        {"size line empty", head + first + "\r\n0\r\n\r\n", Transports::SocketOutcome::BrokenChunks,
         UrlFetch::Outcome::BrokenChunks},
        {"size past fifteen digits", head + first + "10000000000000000\r\n" + page(500) + "\r\n0\r\n\r\n",
         Transports::SocketOutcome::BrokenChunks, UrlFetch::Outcome::BrokenChunks},
        {"size line without end", head + first + QByteArray(8 * 1024, '1'), Transports::SocketOutcome::BrokenChunks,
         UrlFetch::Outcome::BrokenChunks},
        {"cut inside a chunk", head + first + "400\r\n" + page(500), Transports::SocketOutcome::BrokenChunks,
         UrlFetch::Outcome::BrokenChunks},
        {"cut before the last chunk", head + first, Transports::SocketOutcome::BrokenChunks,
         UrlFetch::Outcome::BrokenChunks},
        {"cut in the trailers", head + first + "0\r\n", Transports::SocketOutcome::BrokenChunks,
         UrlFetch::Outcome::BrokenChunks},
        {"chunk longer than its size", head + first + "8\r\n" + page(500) + "\r\n0\r\n\r\n",
         Transports::SocketOutcome::BrokenChunks, UrlFetch::Outcome::BrokenChunks},
        {"bytes after the last chunk", head + first + "0\r\n\r\n" + page(500), Transports::SocketOutcome::BrokenChunks,
         UrlFetch::Outcome::BrokenChunks},
        {"head over the cap",
         "HTTP/1.1 200 OK\r\nX-Filler: " + QByteArray(HttpReply::Reader::MaxHeadBytes, 'f') +
             "\r\nContent-Length: 500\r\n\r\n" + page(500),
         Transports::SocketOutcome::TooLarge, UrlFetch::Outcome::TooLarge},
        {"head of many lines over the cap",
         "HTTP/1.1 200 OK\r\n" + QByteArray("X-Filler: f\r\n").repeated(6000) + "\r\n" + page(500),
         Transports::SocketOutcome::TooLarge, UrlFetch::Outcome::TooLarge},
    };
    setStocks({QStringLiteral("IBM")});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeCache(QStringLiteral("IBM_op.Sh"), old);
        writeCache(QStringLiteral("IBM_it.Sh"), old);
        server->setRawReply(kOptions, c.reply);
        server->setRawReply(QStringLiteral("/t/i/IBM.html"), c.reply);
        runDownloader("UpdateOptions");
        EXPECT_EQ(transports->lastSocketOutcome(), c.socket);
        EXPECT_EQ(readCache(QStringLiteral("IBM_op.Sh")), old);
        runDownloader("UpdateIT");
        EXPECT_EQ(transports->Inet1.lastOutcome(), c.fetch);
        EXPECT_FALSE(transports->lastDownloadWritten());
        EXPECT_EQ(readCache(QStringLiteral("IBM_it.Sh")), old);
    }
    // Each downloader called on its own (a pass) said once that its page stayed.
    EXPECT_EQ(test::dialogs().shown.size(), qsizetype(2 * std::size(cases)));
    // Trailers after the last chunk are allowed, and a head just under the cap (the
    // pages big enough for the downloaders' size rule).
    const QByteArray trailed = head + "fa0\r\n" + page(4000) + "\r\n0\r\nX-Trailer: 1\r\n\r\n";
    const QByteArray bigHead =
        "HTTP/1.1 200 OK\r\nX-Filler: " + QByteArray(HttpReply::Reader::MaxHeadBytes - 200, 'f') + "\r\n\r\n" +
        page(4000);
    for (const auto& [name, reply] : {std::pair<const char*, QByteArray>{"trailers after the last chunk", trailed},
                                      std::pair<const char*, QByteArray>{"a head just under the cap", bigHead}}) {
        SCOPED_TRACE(name);
        server->setRawReply(kOptions, reply);
        server->setRawReply(QStringLiteral("/t/i/IBM.html"), reply);
        runDownloader("UpdateOptions");
        runDownloader("UpdateIT");
        EXPECT_EQ(readCache(QStringLiteral("IBM_op.Sh")), reply + "\r\n");
        EXPECT_EQ(readCache(QStringLiteral("IBM_it.Sh")), page(4000));
    }
}

TEST_F(RetrievalTest, AFailingHostShowsOneBoxAndItsLaterRequestsAreSkippedAndLogged)
{
    // One downloader called on its own is one pass; three stocks on a host that fails.
    struct Case
    {
        const char* what;
        Site site;
        const char* procedure;
        bool closedPort;     // else the server takes the request and never answers
        const char* why;     // the box says "Error <why> (host:port)"
        const char* target;  // the second stock's request, as logged
        const char* tag;
    };
    const Case cases[] = {
        {"socket, closed port", Site::OptionQuotes, "UpdateOptions", true, "Connection is refused by the remote host",
         "/QuoteTable.dat?TICKER=MSFT", "Transports_SocketFetch"},
        {"fetch control, closed port", Site::Quotes, "UpdateNews", true, "Connection is refused by the remote host",
         "/q?s=MSFT", "Transports_DownloadFile"},
        {"socket, no answer", Site::OptionQuotes, "UpdateOptions", false, "The request timed out",
         "/QuoteTable.dat?TICKER=MSFT", "Transports_SocketFetch"},
        {"fetch control, no answer", Site::Quotes, "UpdateNews", false, "The request timed out", "/q?s=MSFT",
         "Transports_DownloadFile"},
    };
    transports->setWaitLimitMs(300);
    transports->Inet1.setRequestTimeout(1);
    setStocks({QStringLiteral("IBM"), QStringLiteral("MSFT"), QStringLiteral("ORCL")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString log = freshCase(*server);
        const quint16 port = c.closedPort ? test::LoopbackHttpServer::unusedPort() : server->port();
        Sites::Override(c.site, test::LoopbackHttpServer::host(), port);
        server->setDefaultRoute({test::LoopbackHttpServer::Behaviour::NeverAnswer, {}, 16, 50});

        runDownloader(c.procedure);

        // The pass ends with one box that waits for nobody.
        ASSERT_EQ(test::dialogs().shown.size(), 1);
        const QString at = QStringLiteral("127.0.0.1:") + QString::number(port);
        const QString prompt = QStringLiteral("Error ") + QLatin1String(c.why) + QStringLiteral(" (") + at + u')';
        EXPECT_EQ(test::dialogs().shown[0].kind, QStringLiteral("notice"));
        EXPECT_EQ(test::dialogs().shown[0].prompt,
                  failureBox({at + ": " + QLatin1String(c.why) + QStringLiteral(" - 3 pages not fetched")}));
        EXPECT_EQ(test::dialogs().shown[0].buttons, Dialogs::vbOKOnly);
        EXPECT_EQ(test::dialogs().shown[0].title, Dialogs::appTitle());  // no title of its own
        EXPECT_EQ(server->requests().size(), c.closedPort ? 0 : 1);
        // The pass's end leaves the failure in the status panel, and what stayed.
        ASSERT_FALSE(this->port.statusTexts.isEmpty());
        EXPECT_EQ(this->port.statusTexts.last(), QStringLiteral("Pages not fetched: 3 (") + at + "); " + prompt);
        const QString written = fromCp1252(ReadBytes(log));
        EXPECT_EQ(written.count(QStringLiteral("Description:   Skipped ")), 1);
        EXPECT_EQ(written.count(QStringLiteral("Description:   Not fetched: ")), 1);
        const QString origin = QStringLiteral("http://") + at;
        EXPECT_TRUE(written.contains(QStringLiteral("Description:   Skipped 2 requests (the first: ") + origin +
                                     QLatin1String(c.target) + QStringLiteral("): the site ") + at +
                                     QStringLiteral(" failed earlier in this update (") + QLatin1String(c.why) + u')'))
            << written.toStdString();
        EXPECT_EQ(written.count(QStringLiteral("Where: ") + QLatin1String(c.tag)), 2);
        EXPECT_EQ(transports->Winsock1.State(), Socket::sckClosed);

        // The next call is a pass of its own: the host is asked again.
        runDownloader(c.procedure);
        EXPECT_EQ(test::dialogs().shown.size(), 2);
        Sites::Override(c.site, test::LoopbackHttpServer::host(), server->port());
    }
}

TEST_F(RetrievalTest, EveryRefusalIsSaidOnceWithItsAddressAndWhy)
{
    // Three stocks' quote pages (the fetch control), one downloader called on its own:
    // one pass. A proxy of the test's own answers with what the case gives.
    using Server = test::LoopbackHttpServer;
    Server proxy;
    const QString proxyAt = QStringLiteral("127.0.0.1:") + QString::number(proxy.port());
    const QString downAt = QStringLiteral("127.0.0.1:") + QString::number(Server::unusedPort());
    const QString first = QStringLiteral("http://127.0.0.1:") + QString::number(server->port()) + "/q?s=IBM";
    for (int n = 0; n <= 5; ++n)
        server->setRawReply("/hop" + QString::number(n),
                            Server::redirectReply(n == 0 ? QByteArray("/page") : "/hop" + QByteArray::number(n - 1)));
    server->setReply(QStringLiteral("/page"), page(3000));
    const QByteArray filtered = "HTTP/1.0 403 Filtered\r\nServer: tinyproxy/1.11.1\r\nContent-Type: text/html\r\n"
                                "Connection: close\r\n\r\n<html>The request you made has been filtered</html>";
    struct Case
    {
        const char* what;
        QString proxy;     // "" straight to the site
        QByteArray reply;  // the proxy's answer, or the site's quote page
        QString box;       // the failure as the status says it
        QString line;      // the host's line in the box (without its count)
        QString logged;    // the log's line of the first request (of all three, when each was asked)
        QString skipped;   // why the later two were skipped; "" when they were asked
        int siteRequests;
    };
    const QString refusal = "The proxy " + proxyAt + " refused " + first + ": \"HTTP/1.0 403 Filtered\"";
    const QString down = "The proxy " + downAt + " cannot be reached: Connection is refused by the remote host";
    const QString loop = "The address " + first + " was redirected more than 5 times, in a loop";
    const QString chain = "The address " + first + " was redirected more than 5 times";
    const Case cases[] = {
        // A refusal shuts out that one address: the site's other pages are asked.
        {"a proxy's refusal",
         proxyAt,
         filtered,
         "Error " + refusal,
         refusal,
         "Not fetched: 3 requests (the first: " + first + "): " + refusal,
         {},
         0},
        {"a proxy that is down",
         downAt,
         {},
         "Error " + down + " (asked for " + first + ')',
         down + " (asked for " + first + ')',
         "Not fetched: " + first + ": " + down,
         "the proxy " + downAt + " failed earlier in this update (" + down + ')',
         0},
        {"a redirect loop",
         {},
         Server::redirectReply("/q?s=LOOP"),
         "Error " + loop,
         loop,
         "Not kept: 3 requests (the first: " + first + "): " + loop,
         {},
         3 * (UrlFetch::MaxRedirects + 1)},
        {"a chain longer than the limit",
         {},
         Server::redirectReply("/hop5"),
         "Error " + chain,
         chain,
         "Not kept: 3 requests (the first: " + first + "): " + chain,
         {},
         3 * (UrlFetch::MaxRedirects + 1)},
    };
    setStocks({QStringLiteral("IBM"), QStringLiteral("MSFT"), QStringLiteral("ORCL")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString log = freshCase(*server);
        proxy.clearRecords();
        port.statusTexts.clear();
        transports->Inet1.setAccessType(c.proxy.isEmpty() ? UrlFetch::icDirect : UrlFetch::icNamedProxy);
        transports->Inet1.setProxy(c.proxy);
        proxy.setDefaultRoute({Server::Behaviour::Reply, c.reply, 16, 50});
        if (c.proxy.isEmpty())
            server->setRawReply(QStringLiteral("/q"), c.reply);

        QElapsedTimer clock;
        clock.start();
        runDownloader("UpdateNews");
        EXPECT_LT(clock.elapsed(), 5000);  // nothing waited for a limit

        // The news page is every stock's in turn: none of a request that failed is kept.
        EXPECT_EQ(shownPrompts(), QStringList{failureBox({c.line + " - 3 pages not fetched"})});
        ASSERT_FALSE(port.statusTexts.isEmpty());
        // The pass's end says it again, and how many pages stayed.
        // (For the proxy's sake when it refused or is down.)
        const QString whose =
            c.proxy.isEmpty() ? "127.0.0.1:" + QString::number(server->port()) : "the proxy " + c.proxy;
        EXPECT_EQ(port.statusTexts.last(), "Pages not fetched: 3 (" + whose + "); " + c.box);
        EXPECT_EQ(server->requests().size(), c.siteRequests);
        EXPECT_EQ(proxy.requests().size(), c.proxy == proxyAt ? 3 : 0);
        const QString written = fromCp1252(ReadBytes(log));
        EXPECT_TRUE(written.contains("Description:   " + c.logged + "\r\n")) << written.toStdString();
        if (c.skipped.isEmpty()) {
            const QString verb = c.proxy.isEmpty() ? QStringLiteral("Not kept: ") : QStringLiteral("Not fetched: ");
            EXPECT_EQ(written.count("Description:   " + verb), 1) << written.toStdString();
            EXPECT_EQ(written.count(QStringLiteral("Description:   Skipped ")), 0);
        } else {
            EXPECT_EQ(written.count(QStringLiteral("Description:   Skipped ")), 1);
            EXPECT_TRUE(
                written.contains(QStringLiteral("Description:   Skipped 2 requests (the first: http://127.0.0.1:") +
                                 QString::number(server->port()) + "/q?s=MSFT): " + c.skipped))
                << written.toStdString();
        }
        EXPECT_EQ(written.count(QStringLiteral("Where: Transports_DownloadFile")), c.skipped.isEmpty() ? 1 : 2);
    }
}

TEST_F(RetrievalTest, RepliesOverTheCapAreNotKept)
{
    transports->setMaxReplyBytes(10000);
    setStocks({QStringLiteral("IBM")});
    server->setRawReply(kOptions, rawReply(20000));
    server->setReply(QStringLiteral("/t/i/IBM.html"), page(20000));

    runDownloader("UpdateOptions");
    runDownloader("UpdateIT");

    EXPECT_EQ(transports->lastSocketOutcome(), Transports::SocketOutcome::TooLarge);
    EXPECT_FALSE(FileExists(cachePath(QStringLiteral("IBM_op.Sh"))));
    EXPECT_FALSE(FileExists(cachePath(QStringLiteral("IBM_it.Sh"))));
    EXPECT_EQ(server->requests().size(), 2);
}

TEST_F(RetrievalTest, DownloadFileWritesTheBodyExactlyAndLeavesFilesAloneOnStopOrFailure)
{
    const QString target = cachePath(QStringLiteral("Yahooquote.Sh"));
    server->setReply(QStringLiteral("/short"), "new page");

    // A shorter page replaces a longer file whole; the name is found in any letter case.
    writeCache(QStringLiteral("Yahooquote.Sh"), page(5000));
    transports->DownloadFile(target, server->url(QStringLiteral("/short")), QStringLiteral("T1"));
    EXPECT_TRUE(transports->lastDownloadWritten());
    EXPECT_EQ(ReadBytes(cachePath(QStringLiteral("YahooQuote.Sh"))), QByteArray("new page"));
    EXPECT_EQ(port.title, QStringLiteral("T1"));

    // With the stop flag set: the title changes, nothing is fetched.
    port.state.StopFlag = true;
    transports->DownloadFile(cachePath(QStringLiteral("other.Sh")), server->url(QStringLiteral("/short")),
                             QStringLiteral("T2"));
    EXPECT_EQ(port.title, QStringLiteral("T2"));
    EXPECT_FALSE(FileExists(cachePath(QStringLiteral("other.Sh"))));
    EXPECT_EQ(server->requests().size(), 1);
    port.state.StopFlag = false;

    // A failed fetch: the old file stays, a missing one stays missing.
    const QString dead = QStringLiteral("http://127.0.0.1:") + QString::number(test::LoopbackHttpServer::unusedPort());
    transports->DownloadFile(target, dead + QStringLiteral("/short"), QStringLiteral("T3"));
    transports->DownloadFile(cachePath(QStringLiteral("none.Sh")), dead + QStringLiteral("/x"), QStringLiteral("T3"));
    EXPECT_FALSE(transports->lastDownloadWritten());
    EXPECT_EQ(ReadBytes(target), QByteArray("new page"));
    EXPECT_FALSE(FileExists(cachePath(QStringLiteral("none.Sh"))));
}

// The fetch control writes a page into a temporary file as it arrives: while the
// reply comes, that file holds what has come and the page is still the old one; a
// whole reply takes the page's place, a reply cut short leaves nothing behind.
TEST_F(RetrievalTest, TheFetchControlWritesAPageAsItArrivesAndPlacesOnlyAWholeOne)
{
    using Server = test::LoopbackHttpServer;
    const QString folder = QFileInfo(cachePath(QStringLiteral("x"))).absolutePath();
    const auto hiddenFiles = [&] {
        return QDir(folder).entryInfoList(QStringList{QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
    };
    const QByteArray fresh = page(6000);
    const QByteArray cutShort = "HTTP/1.0 200 OK\r\nContent-Length: 9000\r\n\r\n" + fresh;
    for (const bool pageExists : {false, true}) {
        for (const bool whole : {true, false}) {
            SCOPED_TRACE(std::string(pageExists ? "over an old page, " : "a new page, ") +
                         (whole ? "whole" : "cut short"));
            const QString name = QStringLiteral("IBM_it.Sh");
            RemoveFile(cachePath(name));
            for (const QFileInfo& f : hiddenFiles())
                QFile::remove(f.filePath());
            if (pageExists)
                writeCache(name, page(3000));
            Server::Route slow;
            slow.behaviour = Server::Behaviour::Slow;
            slow.reply = whole ? Server::httpReply(fresh) : cutShort;
            slow.chunkBytes = 500;
            slow.intervalMs = 10;
            server->setRoute(QStringLiteral("/slow"), slow);

            int seen = 0;
            QByteArray arrived;
            QByteArray pageMeanwhile;
            const auto watch = QObject::connect(&transports->Inet1, &UrlFetch::StateChanged, [&](int state) {
                if (state != UrlFetch::icReceivingResponse || seen++ > 0)
                    return;
                const QFileInfoList temps = hiddenFiles();
                if (temps.size() == 1)
                    arrived = ReadBytes(temps.first().filePath());
                pageMeanwhile = readCache(name);
            });
            transports->DownloadFile(cachePath(name), server->url(QStringLiteral("/slow")), QStringLiteral("T"));
            QObject::disconnect(watch);

            ASSERT_GT(seen, 0);
            EXPECT_FALSE(arrived.isEmpty());
            EXPECT_LT(arrived.size(), fresh.size());
            EXPECT_TRUE(fresh.startsWith(arrived));
            EXPECT_EQ(pageMeanwhile, pageExists ? page(3000) : QByteArray());
            EXPECT_EQ(transports->lastDownloadWritten(), whole);
            EXPECT_EQ(readCache(name), whole ? fresh : pageExists ? page(3000) : QByteArray());
            EXPECT_EQ(FileExists(cachePath(name)), whole || pageExists);
            // Left behind at most the folder's scratch, which holds the page it replaced.
            for (const QFileInfo& f : hiddenFiles()) {
                EXPECT_TRUE(IsSaveTempName(f.fileName())) << qPrintable(f.fileName());
                EXPECT_TRUE(whole && pageExists) << qPrintable(f.fileName());
            }
        }
    }
}

TEST_F(RetrievalTest, StopDuringAFetchControlDownloadWritesNothing)
{
    writeCache(QStringLiteral("IBM_it.Sh"), page(3000));
    test::LoopbackHttpServer::Route slow;
    slow.behaviour = test::LoopbackHttpServer::Behaviour::Slow;
    slow.reply = test::LoopbackHttpServer::httpReply(page(6000));
    slow.chunkBytes = 200;
    slow.intervalMs = 20;
    server->setRoute(QStringLiteral("/t/i/IBM.html"), slow);
    server->setRoute(QStringLiteral("/t/m/MSFT.html"), slow);
    setStocks({QStringLiteral("IBM"), QStringLiteral("MSFT")});
    QTimer::singleShot(150, [&] {
        port.state.StopFlag = true;
        transports->CancelTransports();
    });

    runDownloader("UpdateIT");

    EXPECT_EQ(server->requests().size(), 1);
    EXPECT_EQ(readCache(QStringLiteral("IBM_it.Sh")), page(3000));  // judged by the rule and kept
    EXPECT_EQ(port.statusTexts, QStringList{QStringLiteral("Please Wait..")});
    EXPECT_EQ(transports->Inet1.RequestTimeout(), 1);
}

TEST_F(RetrievalTest, TheWaitEndsAtItsTimeLimitWithoutSpinning)
{
    server->setBehaviour(kOptions, test::LoopbackHttpServer::Behaviour::NeverAnswer);
    transports->setWaitLimitMs(400);
    QElapsedTimer clock;
    clock.start();
    const auto outcome = transports->SocketFetch(cachePath(QStringLiteral("x_op.Sh")), Site::OptionQuotes,
                                                 QStringLiteral("/QuoteTable.dat?TICKER=X"), QStringLiteral("t"));
    const qint64 elapsed = clock.elapsed();
    EXPECT_EQ(outcome, Transports::SocketOutcome::TimedOut);
    EXPECT_GE(elapsed, 380);
    EXPECT_LT(elapsed, 2000);
    EXPECT_EQ(transports->Winsock1.State(), Socket::sckClosed);
    EXPECT_FALSE(FileExists(cachePath(QStringLiteral("x_op.Sh"))));
}

TEST_F(RetrievalTest, TheProgramsEndEndsASocketWaitAtOnce)
{
    // Quitting while a page waits on the socket: once the program is told to end no
    // event loop runs any more, so the wait gives up (writing nothing) instead of
    // spinning for ever.
    server->setBehaviour(kOptions, test::LoopbackHttpServer::Behaviour::NeverAnswer);
    transports->setWaitLimitMs(10000);
    auto outcome = Transports::SocketOutcome::None;
    QElapsedTimer clock;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(200, [] { QCoreApplication::exit(0); });
        clock.start();
        outcome = transports->SocketFetch(cachePath(QStringLiteral("x_op.Sh")), Site::OptionQuotes,
                                          QStringLiteral("/QuoteTable.dat?TICKER=X"), QStringLiteral("t"));
    });
    QCoreApplication::exec();
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_EQ(outcome, Transports::SocketOutcome::Stopped);
    EXPECT_EQ(transports->Winsock1.State(), Socket::sckClosed);
    EXPECT_FALSE(port.state.SockBusy);
    EXPECT_FALSE(FileExists(cachePath(QStringLiteral("x_op.Sh"))));
}

TEST(CacheFiles, SymbolsReachFileNamesAndAddressesOnlyWhenSafe)
{
    struct Case
    {
        const char* symbol;
        bool fileSafe;
        const char* encoded;
    };
    const Case cases[] = {
        {"IBM", true, "IBM"},          {"BRK.B", true, "BRK.B"},
        {"^DJI", true, "^DJI"},        {"EURUSD=X", true, "EURUSD=X"},
        {"BF-B", true, "BF-B"},        {"A B&C", true, "A%20B%26C"},
        {"x?y#z", true, "x%3Fy%23z"},  {"../etc", false, "..%2Fetc"},
        {"a/b", false, "a%2Fb"},       {"a\\b", false, "a%5Cb"},
        {"..", false, ".."},           {".", false, "."},
        {".IBM", false, ".IBM"},       {"", false, ""},
        {"a\r\nb", false, "a%0D%0Ab"}, {"a\tb", false, "a%09b"},
        {"a\x7f", false, "a%7F"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        EXPECT_EQ(IsFileSafeSymbol(QString::fromLatin1(c.symbol)), c.fileSafe);
        EXPECT_EQ(EncodeQueryValue(QString::fromLatin1(c.symbol)), QLatin1String(c.encoded));
    }
}

TEST(CacheFiles, FoldersAreCreatedBelowTheProgramFolder)
{
    QTemporaryDir home;
    const QString old = AppPath();
    SetAppPath(home.path());
    ASSERT_TRUE(CreateCacheFolders(test::catalogue().rows()));
    for (const char* folder :
         {"Cache/Chart", "Cache/News", "Cache/DataSheet", "Cache/Reports/Annual Balance Sheet",
          "Cache/Reports/Annual Income statement", "Cache/Reports/Options", "Cache/Reports/Insiders Traders",
          "Cache/Reports/Quarterly Reports", "Cache/Reports/Earnings", "Cache/Reports/Consultation",
          "Cache/Reports/Summary", "Cache/Reports/Misc"})
        EXPECT_TRUE(QFileInfo(home.path() + u'/' + QLatin1String(folder)).isDir()) << folder;
    SetAppPath(old);
}

TEST(CacheFoldersTest, TheProgramsListStaysAndANewReportFolderFollowsIt)
{
    const QStringList program = {"/Cache",
                                 "/Cache/Chart",
                                 "/Cache/News",
                                 "/Cache/DataSheet",
                                 "/Cache/Reports",
                                 "/Cache/Reports/Annual Balance Sheet",
                                 "/Cache/Reports/Annual Income statement",
                                 "/Cache/Reports/Options",
                                 "/Cache/Reports/Insiders Traders",
                                 "/Cache/Reports/Quarterly Reports",
                                 "/Cache/Reports/Earnings",
                                 "/Cache/Reports/Consultation",
                                 "/Cache/Reports/Summary",
                                 "/Cache/Reports/Misc"};
    // The program's list, then the report folder of each view of the catalogue that
    // it lacks (a kind added since), once.
    QStringList withReports = program;
    for (const pages::View* view : test::catalogueViews())
        if (const QString folder = QStringLiteral("/Cache/Reports/") + view->reportFolder;
            !view->reportFolder.isEmpty() && !withReports.contains(folder))
            withReports << folder;
    EXPECT_EQ(CacheFolders(test::catalogue().rows()), withReports);

    // A made-up kind whose report goes to a folder of its own, and one that shares one.
    std::vector<pages::PageKind> catalogue = test::catalogue().rows();
    pages::PageKind madeUp{pages::PageId{1000}, pages::Scope::PerStock, {}, {}, {}};
    madeUp.views.resize(2);
    madeUp.views[0].reportFolder = QStringLiteral("Made-up Reports");
    madeUp.views[1].reportFolder = QStringLiteral("Misc");
    catalogue.push_back(madeUp);
    EXPECT_EQ(CacheFolders(catalogue), withReports + QStringList{"/Cache/Reports/Made-up Reports"});
}
