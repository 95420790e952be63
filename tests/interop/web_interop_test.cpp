// The program's web clients against real web servers from Debian's packages (nginx,
// lighttpd and Apache): both transports and the version check with pages that carry a
// length, redirects and error pages on each; with nginx also pages that come chunked
// or end at the close, a forward proxy and a whole update run. Every page must arrive
// byte for byte as the server has it on disk.
#include "FixtureFiles.h"
#include "InteropServer.h"
#include "UpdateRunFixture.h"
#include "WebServers.h"

#include "core/Settings.h"
#include "core/VersionCheck.h"
#include "platform/AppPath.h"
#include "platform/Codec.h"
#include "platform/Sites.h"
#include "retrieval/CacheFiles.h"
#include "shell/MainWindowLoad.h"
#include "stockdata/Stocks.h"

#include <QFile>
#include <QUrl>

#include <optional>
#include <utility>

namespace {

using interop::standardPage;
using interop::standardPages;
using interop::WebServer;
using interop::WebServerKind;

// Two byte strings are the same; on a difference says where, not the megabytes.
testing::AssertionResult sameBytes(const QByteArray& got, const QByteArray& expected)
{
    if (got == expected)
        return testing::AssertionSuccess();
    qsizetype at = 0;
    while (at < got.size() && at < expected.size() && got[at] == expected[at])
        ++at;
    return testing::AssertionFailure() << "got " << got.size() << " bytes, expected " << expected.size()
                                       << "; first difference at byte " << at << ": "
                                       << got.mid(at, 40).toHex(' ').toStdString() << " instead of "
                                       << expected.mid(at, 40).toHex(' ').toStdString();
}

QString address(quint16 port, const QString& path)
{
    return QStringLiteral("http://127.0.0.1:") + QString::number(port) + path;
}

// A fresh program folder and settings, and a web server with every site on its
// origin.
class WebInteropTest : public UpdateRunTest
{
protected:
    void startServer(WebServerKind kind)
    {
        requireServer(kind);
        if (IsSkipped() || HasFatalFailure())
            return;
        web = std::make_unique<WebServer>(kind);
        ASSERT_TRUE(web->start()) << qPrintable(web->error());
        for (Site site : Sites::All())
            Sites::Override(site, QStringLiteral("127.0.0.1"), web->port());
        // Loopback moves ten megabytes in well under a second; these only bound a fault.
        transports->setWaitLimitMs(30000);
        transports->Inet1.setRequestTimeout(30);
    }
    void TearDown() override
    {
        web.reset();
        UpdateRunTest::TearDown();
    }

    static void requireServer(WebServerKind kind)
    {
        switch (kind) {
        case WebServerKind::Nginx: TW_NEED_SERVER("usr/sbin/nginx"); break;
        case WebServerKind::Lighttpd: TW_NEED_SERVER("usr/sbin/lighttpd"); break;
        case WebServerKind::Apache: TW_NEED_SERVER("usr/sbin/apache2"); break;
        }
    }

    // The server's ports that serve the standard pages: the origin, and nginx's
    // streaming proxy.
    struct Port
    {
        const char* name;
        quint16 port;
        bool streamed;  // the page comes without its length
    };
    QList<Port> pagePorts() const
    {
        QList<Port> ports{{"origin", web->port(), false}};
        if (web->chunkedPort() != 0)
            ports.append({"streaming proxy", web->chunkedPort(), true});
        return ports;
    }

    // Fetches path through the fetch control into the cache file name: whether it was
    // written.
    bool fetch(const QString& name, quint16 serverPort, const QString& path)
    {
        // As inside a run: a fetch that ends outside one stops the (idle) run, which
        // sets the stop flag.
        port.state.StopFlag = false;
        transports->DownloadFile(cachePath(name), address(serverPort, path), QStringLiteral("Getting ") + path);
        return transports->lastDownloadWritten();
    }
    Transports::SocketOutcome socketFetch(const QString& name, quint16 serverPort, const QString& path)
    {
        port.state.StopFlag = false;
        return transports->SocketFetch(cachePath(name), SiteEndpoint{QStringLiteral("127.0.0.1"), serverPort}, path,
                                       QStringLiteral("Getting ") + path);
    }

    std::unique_ptr<WebServer> web;
};

// The tests every server takes.
class EveryWebServer : public WebInteropTest, public testing::WithParamInterface<WebServerKind>
{
protected:
    void SetUp() override
    {
        WebInteropTest::SetUp();
        startServer(GetParam());
    }
};

// The tests of nginx's streaming and forward proxies, and the update run.
class NginxWeb : public WebInteropTest
{
protected:
    void SetUp() override
    {
        WebInteropTest::SetUp();
        startServer(WebServerKind::Nginx);
    }
};

// Every page over both transports from both servers: the fetch control writes the
// body, the socket the whole reply and a CR LF, whose body must be the page.
TEST_P(EveryWebServer, EveryPageArrivesByteForByteOverBothTransports)
{
    for (const Port& server : pagePorts()) {
        for (const interop::WebPage& page : standardPages()) {
            SCOPED_TRACE(server.name + (u' ' + page.path).toStdString());
            const quint16 port = server.port;

            EXPECT_TRUE(fetch(QStringLiteral("fetch.Sh"), port, page.path))
                << qPrintable(transports->Inet1.lastErrorText());
            EXPECT_EQ(transports->Inet1.lastHttpStatus(), 200);
            EXPECT_TRUE(sameBytes(readCache(QStringLiteral("fetch.Sh")), page.bytes));

            EXPECT_EQ(socketFetch(QStringLiteral("socket.Sh"), port, page.path), Transports::SocketOutcome::Written);
            const QByteArray file = readCache(QStringLiteral("socket.Sh"));
            const QByteArray head = interop::headOfSocketFile(file);
            // (lighttpd answers in the request's version.)
            EXPECT_TRUE(head.startsWith("HTTP/1.1 200 OK\r\n") || head.startsWith("HTTP/1.0 200 OK\r\n"))
                << head.toStdString();
            EXPECT_FALSE(head.contains("Content-Encoding")) << head.toStdString();
            // An HTTP/1.0 request is never answered in chunks: the streamed page ends
            // at the close instead.
            EXPECT_FALSE(head.contains("Transfer-Encoding")) << head.toStdString();
            EXPECT_EQ(head.contains("Content-Length: " + QByteArray::number(page.bytes.size())), !server.streamed)
                << head.toStdString();
            EXPECT_TRUE(sameBytes(interop::bodyOfSocketFile(file), page.bytes));
        }
    }
    EXPECT_FALSE(port.state.SockBusy);
    EXPECT_EQ(transports->Winsock1.State(), Socket::sckClosed);
    EXPECT_TRUE(test::dialogs().shown.isEmpty());
}

// What the fetch control reads from the streaming proxy really is chunked, in many
// chunks and with a trailer, as a plain HTTP/1.1 client sees it; the origin gives a
// length.
TEST_F(NginxWeb, TheStreamingProxyAnswersInChunksAndTheOriginWithALength)
{
    const QByteArray origin = interop::rawGet(web->port(), "/mb1.bin");
    EXPECT_TRUE(interop::headOfSocketFile(origin + "\r\n")
                    .contains("Content-Length: " + QByteArray::number(standardPage("/mb1.bin").size())));

    const QByteArray reply = interop::rawGet(web->chunkedPort(), "/mb1.bin");
    const qsizetype headEnd = reply.indexOf("\r\n\r\n");
    ASSERT_GT(headEnd, 0) << reply.left(200).toStdString();
    const QByteArray head = reply.left(headEnd);
    EXPECT_TRUE(head.startsWith("HTTP/1.1 200 OK\r\n")) << head.toStdString();
    EXPECT_TRUE(head.contains("\r\nTransfer-Encoding: chunked")) << head.toStdString();
    EXPECT_FALSE(head.contains("Content-Length")) << head.toStdString();
    QByteArray body;
    QByteArray trailers;
    int chunks = 0;
    ASSERT_TRUE(interop::dechunk(reply.mid(headEnd + 4), &body, &chunks, &trailers));
    EXPECT_GT(chunks, 10);
    EXPECT_EQ(trailers, "X-Served-By: the streaming proxy");
    EXPECT_TRUE(sameBytes(body, standardPage("/mb1.bin")));
}

// The fetch control follows redirects (to a path, along a chain) to the page, and
// gives up on an endless one after its limit.
TEST_P(EveryWebServer, RedirectsLeadTheFetchToThePageAndAnEndlessOneIsGivenUp)
{
    struct Case
    {
        const char* what;
        const char* path;
        const char* page;   // where it leads; "" none
        QStringList asked;  // the paths the server was asked, in order
    };
    const Case cases[] = {
        {"301 to a path", "/moved", "/small.html", {"/moved", "/small.html"}},
        {"302 to the Windows-1252 page", "/found", "/cp1252.html", {"/found", "/cp1252.html"}},
        {"a chain of 302, 301 and 307", "/chain1", "/mb1.bin", {"/chain1", "/chain2", "/chain3", "/mb1.bin"}},
        {"302 to itself", "/loop", "", QStringList(UrlFetch::MaxRedirects + 1, QStringLiteral("/loop"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qsizetype before = web->requests().value_or(QStringList()).size();
        RemoveFile(cachePath(QStringLiteral("moved.Sh")));
        const bool written = fetch(QStringLiteral("moved.Sh"), web->port(), QLatin1String(c.path));
        if (*c.page) {
            EXPECT_TRUE(written) << qPrintable(transports->Inet1.lastErrorText());
            EXPECT_TRUE(sameBytes(readCache(QStringLiteral("moved.Sh")), standardPage(QLatin1String(c.page))));
        } else {
            EXPECT_FALSE(written);
            EXPECT_EQ(transports->Inet1.lastOutcome(), UrlFetch::Outcome::TooManyRedirects);
            EXPECT_FALSE(FileExists(cachePath(QStringLiteral("moved.Sh"))));
        }
        if (const std::optional<QStringList> log = web->requests(QStringLiteral("origin"), before + c.asked.size())) {
            QStringList asked;
            for (const QString& line : log->mid(before))
                asked << line.section(u' ', 1, 1);
            EXPECT_EQ(asked, c.asked) << asked.join(u' ').toStdString();
        }
    }
}

// nginx's redirect to its other server, and one passed on by its streaming proxy.
TEST_F(NginxWeb, RedirectsToTheOtherServerAndThroughTheStreamingProxy)
{
    EXPECT_TRUE(fetch(QStringLiteral("moved.Sh"), web->port(), QStringLiteral("/elsewhere")));
    EXPECT_TRUE(sameBytes(readCache(QStringLiteral("moved.Sh")), standardPage(QStringLiteral("/mb1.bin"))));
    EXPECT_EQ(web->requests(QStringLiteral("chunked"), 1), QStringList({"GET /mb1.bin HTTP/1.1"}));

    EXPECT_TRUE(fetch(QStringLiteral("moved.Sh"), web->chunkedPort(), QStringLiteral("/chain1")));
    EXPECT_TRUE(sameBytes(readCache(QStringLiteral("moved.Sh")), standardPage(QStringLiteral("/mb1.bin"))));
    EXPECT_EQ(web->requests(QStringLiteral("chunked"), 5)->size(), 5);
}

// An error page, and a redirect that the socket does not follow, leave the page
// cached before as it was, and create nothing where there was none; each request (a
// pass of its own) says so once, naming the server.
TEST_P(EveryWebServer, AnErrorPageNeverReplacesACachedPage)
{
    const QByteArray old = "<html>the page of the last good update</html>";
    for (const Port& server : pagePorts()) {
        SCOPED_TRACE(server.name);
        writeCache(QStringLiteral("kept.Sh"), old);
        EXPECT_FALSE(fetch(QStringLiteral("kept.Sh"), server.port, QStringLiteral("/no/such/page.html")));
        EXPECT_EQ(transports->Inet1.lastOutcome(), UrlFetch::Outcome::ErrorStatus);
        EXPECT_EQ(transports->Inet1.lastHttpStatus(), 404);
        EXPECT_EQ(readCache(QStringLiteral("kept.Sh")), old);
        EXPECT_FALSE(fetch(QStringLiteral("none.Sh"), server.port, QStringLiteral("/no/such/page.html")));
        EXPECT_FALSE(FileExists(cachePath(QStringLiteral("none.Sh"))));

        EXPECT_EQ(socketFetch(QStringLiteral("kept.Sh"), server.port, QStringLiteral("/no/such/page.html")),
                  Transports::SocketOutcome::ErrorStatus);
        EXPECT_EQ(readCache(QStringLiteral("kept.Sh")), old);
        EXPECT_EQ(socketFetch(QStringLiteral("kept.Sh"), server.port, QStringLiteral("/moved")),
                  Transports::SocketOutcome::ErrorStatus);
        EXPECT_EQ(readCache(QStringLiteral("kept.Sh")), old);
        EXPECT_EQ(socketFetch(QStringLiteral("none.Sh"), server.port, QStringLiteral("/no/such/page.html")),
                  Transports::SocketOutcome::ErrorStatus);
        EXPECT_FALSE(FileExists(cachePath(QStringLiteral("none.Sh"))));
        QStringList boxes;
        for (const auto& shown : std::exchange(test::dialogs().shown, {}))
            boxes << shown.prompt;
        // A box for each call (a pass of its own), naming the host and what stayed.
        const QString host = QStringLiteral("This host failed in this update:\n127.0.0.1:") +
                             QString::number(server.port) + QStringLiteral(": ");
        const QString kept = QStringLiteral(" - 1 page kept from before");
        ASSERT_EQ(boxes.size(), 5) << boxes.join(u'|').toStdString();
        for (int i : {0, 1, 2, 4}) {
            EXPECT_TRUE(boxes[i].startsWith(host + QStringLiteral("The server replied \"HTTP/1.")) &&
                        boxes[i].endsWith(QStringLiteral(" 404 Not Found\"") +
                                          (i == 1 || i == 4 ? QStringLiteral(" - 1 page not fetched") : kept)))
                << boxes[i].toStdString();
        }
        // The socket says where the page has gone.
        EXPECT_TRUE(
            boxes[3].startsWith(QStringLiteral("This host failed in this update:\nThe page has moved to http")) &&
            boxes[3].contains(QStringLiteral("/small.html (\"HTTP/1.")) && boxes[3].endsWith(kept))
            << boxes[3].toStdString();
    }
}

TEST_P(EveryWebServer, TheVersionCheckReadsTheVersionFile)
{
    struct Case
    {
        const char* what;
        std::optional<QByteArray> file;  // the version file served; nullopt: none
        VersionCheck::Result result;
        const char* box;  // the message shown; "" none; "404": the status line
    };
    const Case cases[] = {
        {"marker", QByteArray("Tradewright 5.5\r\nNew version Available\r\n"), VersionCheck::Result::Upgrade, ""},
        {"marker in other letter case", QByteArray("new version available\r\n"), VersionCheck::Result::NoUpgrade,
         "You have the last version."},
        {"no version file", std::nullopt, VersionCheck::Result::Failed, "404"},
    };
    for (const Port& server : pagePorts()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(server.name + std::string(", ") + c.what);
            test::dialogs().reset();
            if (c.file)
                ASSERT_TRUE(interop::writePage(web->root(), QStringLiteral("/Trw55.txt"), *c.file));
            else
                QFile::remove(web->root() + QStringLiteral("/Trw55.txt"));
            Sites::Override(Site::Maker, QStringLiteral("127.0.0.1"), server.port);

            VersionCheck check;
            EXPECT_EQ(check.Run(), c.result);
            QStringList boxes;
            for (const auto& shown : test::dialogs().shown)
                boxes << shown.prompt;
            if (QByteArray(c.box) == "404") {
                // (lighttpd answers in the request's version.)
                const QString named = QStringLiteral("\r\nServer: 127.0.0.1:%1").arg(server.port);
                EXPECT_TRUE(boxes == QStringList({"Error HTTP/1.1 404 Not Found" + named}) ||
                            boxes == QStringList({"Error HTTP/1.0 404 Not Found" + named}))
                    << boxes.join(u'|').toStdString();
            } else {
                EXPECT_EQ(boxes, *c.box ? QStringList({QLatin1String(c.box)}) : QStringList());
            }
            QFile local(check.LocalFile());
            ASSERT_TRUE(local.open(QIODevice::ReadOnly));
            const QByteArray reply = local.readAll();
            if (c.file) {
                EXPECT_TRUE(sameBytes(reply.mid(reply.indexOf("\r\n\r\n") + 4), *c.file));
            }
            EXPECT_EQ(check.Winsock1().State(), Socket::sckClosed);
        }
    }
}

// The fetch control through nginx as a forward proxy, set as the Options window sets
// it: the proxy is asked for the whole address and the pages arrive whole.
TEST_F(NginxWeb, TheFetchControlGoesThroughAForwardProxy)
{
    Settings::SaveSetting(QString::fromLatin1(Settings::ProxyE), QStringLiteral("1"));
    Settings::SaveSetting(QString::fromLatin1(Settings::Proxy),
                          QStringLiteral("127.0.0.1:") + QString::number(web->proxyPort()));
    MainWindowLoad::applyProxy(transports->Inet1);
    ASSERT_EQ(transports->Inet1.effectiveProxy(), QStringLiteral("127.0.0.1:") + QString::number(web->proxyPort()));

    struct Case
    {
        const char* what;
        bool chunked;
        const char* path;
        const char* page;  // "" none
    };
    const Case cases[] = {
        {"small page", false, "/small.html", "/small.html"},
        {"Windows-1252 page", false, "/cp1252.html", "/cp1252.html"},
        {"10 MB", false, "/mb10.bin", "/mb10.bin"},
        {"chunked 1 MB", true, "/mb1.bin", "/mb1.bin"},
        {"a chain of redirects", false, "/chain1", "/mb1.bin"},
        {"not found", false, "/no/such/page.html", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const quint16 port = c.chunked ? web->chunkedPort() : web->port();
        const QString target = address(port, QLatin1String(c.path));
        const qsizetype before = web->requests(QStringLiteral("proxy"))->size();
        writeCache(QStringLiteral("proxied.Sh"), "old");
        const bool written = fetch(QStringLiteral("proxied.Sh"), port, QLatin1String(c.path));
        EXPECT_EQ(written, *c.page != 0) << qPrintable(transports->Inet1.lastErrorText());
        EXPECT_TRUE(sameBytes(readCache(QStringLiteral("proxied.Sh")),
                              *c.page ? standardPage(QLatin1String(c.page)) : QByteArray("old")));
        const QStringList asked = web->requests(QStringLiteral("proxy"), before + 1)->mid(before);
        ASSERT_FALSE(asked.isEmpty());
        EXPECT_EQ(asked.first(), QStringLiteral("GET ") + target + QStringLiteral(" HTTP/1.1"));
    }
}

// tinyproxy as the forward proxy of the network settings: what it passes on arrives
// (an error page is said as the site's, with the proxy named); what it refuses itself
// (a filtered address, a client it does not serve, a tunnel to a port it does not
// allow) is said once in a box and a log line that name the proxy, the address and
// its status line; a proxy that is down is named as the proxy.
TEST_F(NginxWeb, AForwardProxysRefusalsAreSaidWithTheProxyAndItsStatusLine)
{
    TW_NEED_SERVER("usr/bin/tinyproxy");
    interop::ForwardProxy proxy;
    ASSERT_TRUE(proxy.start()) << qPrintable(proxy.error());
    interop::ForwardProxy strict(QStringLiteral("127.0.0.2"));
    ASSERT_TRUE(strict.start()) << qPrintable(strict.error());
    const QString down = QStringLiteral("127.0.0.1:") + QString::number(interop::freePort());
    const QString page = address(web->port(), QStringLiteral("/small.html"));
    const QString filtered = QStringLiteral("http://localhost:") + QString::number(web->port()) + "/small.html";
    const QString secure = QStringLiteral("https://127.0.0.1:") + QString::number(web->port()) + "/small.html";
    struct Case
    {
        const char* what;
        QString proxy;
        QString address;
        QString why;      // the start of the box after "Error " and of the log line; "" for none
        QString refusal;  // the status line's end: "" for none
        QString logged = QStringLiteral("Not fetched: ");
    };
    const Case cases[] = {
        {"a page it passes on", proxy.address(), page, {}, {}},
        {"an error page it passes on", proxy.address(), address(web->port(), QStringLiteral("/no/such.html")),
         "The server replied \"HTTP/1.", " 404 Not Found\" (through the proxy " + proxy.address() + ')',
         QStringLiteral("Not kept: ")},
        {"a filtered address", proxy.address(), filtered,
         "The proxy " + proxy.address() + " refused " + filtered + ": \"HTTP/1.", " 403 Filtered\""},
        {"a client it does not serve", strict.address(), page,
         "The proxy " + strict.address() + " refused " + page + ": \"HTTP/1.", " 403 Access denied\""},
        {"a tunnel to a port it does not allow", proxy.address(), secure,
         "The proxy " + proxy.address() + " refused a tunnel to 127.0.0.1:" + QString::number(web->port()) +
             ": \"HTTP/1.",
         " 403 Access violation\""},
        {"a proxy that is down",
         down,
         page,
         "The proxy " + down + " cannot be reached: Connection is refused by the remote host",
         {}},
    };
    const QString log = AppPath() + QStringLiteral("/ErrorLog.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::dialogs().reset();
        RemoveFile(log);
        Settings::SaveSetting(QString::fromLatin1(Settings::ProxyE), QStringLiteral("1"));
        Settings::SaveSetting(QString::fromLatin1(Settings::Proxy), c.proxy);
        MainWindowLoad::applyProxy(transports->Inet1);
        writeCache(QStringLiteral("proxied.Sh"), "old");
        port.state.StopFlag = false;
        transports->DownloadFile(cachePath(QStringLiteral("proxied.Sh")), c.address, QStringLiteral("Getting"));
        const bool passed = c.address == page && c.proxy == proxy.address();
        EXPECT_EQ(transports->lastDownloadWritten(), passed) << qPrintable(transports->Inet1.lastErrorText());
        EXPECT_TRUE(sameBytes(readCache(QStringLiteral("proxied.Sh")),
                              passed ? standardPage(QStringLiteral("/small.html")) : QByteArray("old")));
        const QString written = fromCp1252(ReadBytes(log));
        if (c.why.isEmpty()) {
            EXPECT_TRUE(test::dialogs().shown.isEmpty());
            EXPECT_FALSE(written.contains(QStringLiteral("Not fetched"))) << written.toStdString();
            continue;
        }
        // The pass's one box lists the host (or proxy) with why and the page that stayed.
        ASSERT_EQ(test::dialogs().shown.size(), 1);
        const QString box = test::dialogs().shown[0].prompt;
        const QString line = box.section(u'\n', 1);
        const QUrl asked(c.address);
        const QString site = asked.host() + u':' + QString::number(asked.port());
        EXPECT_TRUE(line.startsWith(c.why) || line.startsWith(site + ": " + c.why)) << box.toStdString();
        EXPECT_TRUE(line.endsWith(QStringLiteral(" - 1 page kept from before"))) << box.toStdString();
        EXPECT_TRUE(c.refusal.isEmpty() || box.contains(c.refusal)) << box.toStdString();
        EXPECT_TRUE(box.contains(c.address) || box.contains(site)) << box.toStdString();
        EXPECT_TRUE(written.contains("Description:   " + c.logged + c.address + ": " + c.why)) << written.toStdString();
        EXPECT_TRUE(c.refusal.isEmpty() || written.contains(c.refusal)) << written.toStdString();
        // A page the proxy refused stays for the proxy's sake, one the site refused for the site's.
        const QString whose = c.logged == QLatin1String("Not kept: ") ? site : "the proxy " + c.proxy;
        EXPECT_TRUE(port.statusTexts.last().startsWith("Pages kept from before: 1 (" + whose + "); Error " + c.why) &&
                    port.statusTexts.last().contains(c.refusal))
            << port.statusTexts.last().toStdString();
    }
}

// tinyproxy between an update and its sites: a site that is down is said as the
// proxy's "500 Unable to connect", once, and that site's later pages are not asked
// through it; an address it filters is refused alone, and the site's other pages come
// in the same pass.
TEST_F(NginxWeb, AForwardProxyThatCannotReachASiteOrFiltersOneAddressTellsItOnce)
{
    TW_NEED_SERVER("usr/bin/tinyproxy");
    interop::ForwardProxy proxy(QStringLiteral("127.0.0.1"), {QStringLiteral("/t/m/MSFT\\.html")});
    ASSERT_TRUE(proxy.start()) << qPrintable(proxy.error());
    Settings::SaveSetting(QString::fromLatin1(Settings::ProxyE), QStringLiteral("1"));
    Settings::SaveSetting(QString::fromLatin1(Settings::Proxy), proxy.address());
    MainWindowLoad::applyProxy(transports->Inet1);
    setStocks({QStringLiteral("IBM"), QStringLiteral("MSFT"), QStringLiteral("ORCL")});
    const QString log = AppPath() + QStringLiteral("/ErrorLog.txt");
    // Pages long enough for the insider trades' size rule.
    const QByteArray old = "<html>the page of the last good update" + QByteArray(2000, '.') + "</html>";
    const auto served = [](const char* symbol) {
        return "<html>insider trades of " + QByteArray(symbol) + QByteArray(2000, '.') + "</html>";
    };
    QStringList pages;
    for (const char* symbol : {"IBM", "MSFT", "ORCL"}) {
        const QString path = QStringLiteral("/t/%1/%2.html").arg(QChar(symbol[0]).toLower(), QLatin1String(symbol));
        ASSERT_TRUE(interop::writePage(web->root(), path, served(symbol)));
        writeCache(QLatin1String(symbol) + QStringLiteral("_it.Sh"), old);
        pages << address(web->port(), path);
    }

    // As inside a run: a fetch that ends outside one would stop the (idle) run.
    port.state.StopFlag = false;
    port.state.UpdateRemaining = 1;

    // One address filtered: the others of the site come in the same pass.
    runDownloader("UpdateIT");
    EXPECT_EQ(readCache(QStringLiteral("IBM_it.Sh")), served("IBM"));
    EXPECT_EQ(readCache(QStringLiteral("MSFT_it.Sh")), old);
    EXPECT_EQ(readCache(QStringLiteral("ORCL_it.Sh")), served("ORCL"));
    // The pass's one box, and its status.
    ASSERT_EQ(test::dialogs().shown.size(), 1);
    const QString refused = test::dialogs().shown[0].prompt.section(u'\n', 1);
    EXPECT_TRUE(refused.startsWith("The proxy " + proxy.address() + " refused " + pages[1] + ": \"HTTP/1.") &&
                refused.endsWith(QStringLiteral(" 403 Filtered\" - 1 page kept from before")))
        << refused.toStdString();
    EXPECT_EQ(port.statusTexts.last(), "Pages kept from before: 1 (the proxy " + proxy.address() + "); Error " +
                                           refused.chopped(int(qstrlen(" - 1 page kept from before"))));

    // The site down: the proxy answers 500 for the first page; the others are not asked.
    test::dialogs().reset();
    RemoveFile(log);
    const quint16 downPort = interop::freePort();
    const QString down = QStringLiteral("127.0.0.1:") + QString::number(downPort);
    Sites::Override(Site::ResearchReport, QStringLiteral("127.0.0.1"), downPort);
    downloaders->UpdateAnnualReport(QStringLiteral("ABS"), QStringLiteral(" Balance"));
    ASSERT_EQ(test::dialogs().shown.size(), 1);
    const QString unreached = test::dialogs().shown[0].prompt.section(u'\n', 1);
    const QString first = "http://" + down + "/cgi-bin/JMFR/FreeReport?ref=DEF&ticker=IBM&hist=2";
    EXPECT_TRUE(unreached.startsWith("The proxy " + proxy.address() + " could not reach " + down + ": \"HTTP/1.") &&
                unreached.contains(QStringLiteral(" 500 Unable to connect\"")) &&
                unreached.endsWith(" (asked for " + first + ") - 3 pages not fetched"))
        << unreached.toStdString();
    const QString written = fromCp1252(ReadBytes(log));
    EXPECT_EQ(written.count("Description:   Not fetched: " + first + ": The proxy " + proxy.address() +
                            " could not reach " + down),
              1)
        << written.toStdString();
    // The two pages not asked in one line, naming the site as the proxy reached it.
    EXPECT_EQ(written.count("Description:   Skipped 2 requests (the first: http://" + down + '/'), 1)
        << written.toStdString();
    EXPECT_TRUE(written.contains("): the site " + down + ", reached through the proxy " + proxy.address() +
                                 ", failed earlier in this update (The proxy "))
        << written.toStdString();
    // No balance sheet was there before.
    EXPECT_EQ(port.statusTexts.last(), "Pages not fetched: 3 (" + down + "); Error " +
                                           unreached.chopped(int(qstrlen(" - 3 pages not fetched"))));
}

// A whole update run for a set of two stocks against nginx serving the sites' pages:
// per-stock and market pages over both transports, each cached as served.
TEST_F(NginxWeb, AnUpdateRunCachesThePagesAsServed)
{
    const auto forSymbol = [](const char* fixture, const char* symbol) {
        QByteArray page = test::fixture(QLatin1String(fixture));
        page.replace("{SYM}", symbol);
        page.replace("{sym}", QByteArray(symbol).toLower());
        return page;
    };
    struct Served
    {
        const char* path;  // on the server
        QByteArray bytes;
        const char* cacheFile;
        bool socket;  // fetched over the socket: the file holds the reply
    };
    const Served served[] = {
        {"/t/i/IBM.html", forSymbol("site/insider/_any.htm", "IBM"), "IBM_it.Sh", false},
        {"/t/m/MSFT.html", forSymbol("site/insider/_any.htm", "MSFT"), "MSFT_it.Sh", false},
        {"/options/IBM.txt", forSymbol("site/options/_any_op.txt", "IBM"), "IBM_op.Sh", true},
        {"/options/MSFT.txt", forSymbol("site/options/_any_op.txt", "MSFT"), "MSFT_op.Sh", true},
        {"/dljd/mwwinners.htm", test::fixture(QStringLiteral("site/dljd/mwwinners.htm")), "mwwinners.Sh", false},
        {"/splits/splits-nextweek.asp", test::fixture(QStringLiteral("site/market/splits_week.htm")), "FMS_Next.Sh",
         true},
    };
    for (const Served& s : served) {
        ASSERT_FALSE(s.bytes.isEmpty()) << s.path;
        ASSERT_TRUE(interop::writePage(web->root(), QLatin1String(s.path), s.bytes));
    }
    setStocks({QStringLiteral("IBM"), QStringLiteral("MSFT")});
    tickOnly({7, 8, 16, 85});  // insider trades, options, winners, next week's splits

    run->PressUpdateButton();

    EXPECT_TRUE(frame.isIdle());
    for (const Served& s : served) {
        SCOPED_TRACE(s.cacheFile);
        const QByteArray file = readCache(QLatin1String(s.cacheFile));
        EXPECT_TRUE(sameBytes(s.socket ? interop::bodyOfSocketFile(file) : file, s.bytes));
    }
    EXPECT_TRUE(
        web->requests(QStringLiteral("origin"), std::size(served))
            ->contains(QStringLiteral("GET http://127.0.0.1:%1/QuoteTable.dat?TICKER=MSFT HTTP/1.0").arg(web->port())));
    EXPECT_TRUE(test::dialogs().shown.isEmpty());
    EXPECT_EQ(port.statusTexts.last(), QStringLiteral("Update done: %1 pages fetched").arg(std::size(served)));
}

INSTANTIATE_TEST_SUITE_P(Servers, EveryWebServer,
                         testing::Values(WebServerKind::Nginx, WebServerKind::Lighttpd, WebServerKind::Apache),
                         [](const testing::TestParamInfo<WebServerKind>& info) {
                             return std::string(WebServer::name(info.param));
                         });

}  // namespace
