// A page that stops coming says so: against a site (or a proxy) that answers every
// request badly, a pass keeps every old page, covers each page in the log (its address
// and why, or the line of the requests a failure kept from being sent), ends with one
// box that waits for nobody listing the hosts, and a status that says how many pages
// stayed from before, on both transports.
#include "RetrievalFixture.h"

#include "platform/AppPath.h"
#include "platform/Clock.h"
#include "platform/Codec.h"
#include "platform/Dialogs.h"
#include "platform/SaveTemps.h"
#include "platform/ServerText.h"
#include "retrieval/CacheFiles.h"

#include <QElapsedTimer>
#include <QTimer>

#include <cerrno>
#include <functional>

namespace {

using Server = test::LoopbackHttpServer;

const QStringList kStocks = {QStringLiteral("IBM"), QStringLiteral("MSFT"), QStringLiteral("ORCL")};

class FailedFetchTest : public RetrievalTest
{
protected:
    void SetUp() override
    {
        RetrievalTest::SetUp();
        setStocks(kStocks);
        transports->setWaitLimitMs(1000);
        transports->Inet1.setRequestTimeout(1);
    }
    QString hostPort() const { return QStringLiteral("127.0.0.1:") + QString::number(server->port()); }
    QString origin() const { return QStringLiteral("http://") + hostPort(); }
    QString log() const { return fromCp1252(ReadBytes(AppPath() + QStringLiteral("/ErrorLog.txt"))); }
    QStringList prompts() const
    {
        QStringList out;
        for (const auto& shown : test::dialogs().shown)
            out << shown.prompt;
        return out;
    }
    void freshCase()
    {
        test::dialogs().reset();
        server->clearRecords();
        port.statusTexts.clear();
        RemoveFile(AppPath() + QStringLiteral("/ErrorLog.txt"));
    }
    // The page of a stock on each transport: the options table (the socket) and the
    // annual balance sheet (the fetch control); each asks every stock of the set.
    static QString socketFile(const QString& symbol) { return symbol + QStringLiteral("_op.Sh"); }
    static QString fetchFile(const QString& symbol) { return symbol + QStringLiteral("_ABS.Sh"); }
    QString socketAddress(const QString& symbol) const
    {
        return origin() + QStringLiteral("/QuoteTable.dat?TICKER=") + symbol;
    }
    QString fetchAddress(const QString& symbol) const
    {
        return origin() + QStringLiteral("/cgi-bin/JMFR/FreeReport?ref=DEF&ticker=") + symbol +
               QStringLiteral("&hist=2");
    }
    void fetchBalanceSheets() { downloaders->UpdateAnnualReport(QStringLiteral("ABS"), QStringLiteral(" Balance")); }
};

// The cases a site gives on every path. The box lists the host with why and how many
// pages stayed; the status ends with "Error <why>, from host:port - the pages from
// before stay" unless the case gives it whole. A host that says "not now" (429, 503)
// or sends no page at all (no status line, a head over the cap) is asked once a pass:
// the requests after it are logged in one line.
TEST_F(FailedFetchTest, ASiteThatAnswersBadlyEverywhereIsToldOncePerPassAndEveryPageIsLoggedOnBothTransports)
{
    const QByteArray old = page(3000);
    const QString self = QStringLiteral("http://127.0.0.1:") + QString::number(server->port());
    // When the "not now" replies ask to be asked again.
    const QDateTime now(QDate(2024, 5, 2), QTime(14, 0));
    Clock::setFixed(now);
    const auto after = [](const QDateTime& when) {
        return " (it asked to be asked again after " + when.toLocalTime().toString("yyyy-MM-dd hh:mm:ss") + ')';
    };
    struct Case
    {
        const char* what;
        Server::Route route;
        QString socketWhy;                  // for every page of the socket
        QString fetchWhy;                   // for every page of the fetch control ("" the same)
        QString fetchBox = {};              // the fetch control's status when not of the usual form
        bool fetchWhyNamesTheAddress = {};  // the fetch control's why differs by page: "%1" the address
        bool askedOnce = {};                // the host is not asked again in the pass
    };
    const QString loop = QStringLiteral("The address %1 was redirected more than 5 times, in a loop");
    const QByteArray bigHead = "HTTP/1.1 200 OK\r\nX-Filler: " + QByteArray(70000, 'a') + "\r\n\r\n" + page(3000);
    const Case cases[] = {
        {"not found",
         {Server::Behaviour::Reply, Server::httpReply("<html>gone</html>", 404)},
         R"(The server replied "HTTP/1.0 404 Not Found")",
         {}},
        {"server error",
         {Server::Behaviour::Reply, Server::httpReply("<html>oops</html>", 500)},
         R"(The server replied "HTTP/1.0 500 Internal Server Error")",
         {}},
        {"unavailable",
         {Server::Behaviour::Reply,
          "HTTP/1.1 503 Service Unavailable\r\nRetry-After: 120\r\nContent-Length: 4\r\n\r\nbusy"},
         R"(The server replied "HTTP/1.1 503 Service Unavailable")" + after(now.addSecs(120)),
         {},
         {},
         {},
         true},
        {"unavailable, not saying till when",
         {Server::Behaviour::Reply, "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 4\r\n\r\nbusy"},
         R"(The server replied "HTTP/1.1 503 Service Unavailable")",
         {},
         {},
         {},
         true},
        {"too many requests, for an hour",
         {Server::Behaviour::Reply,
          "HTTP/1.1 429 Too Many Requests\r\nRetry-After: 3600\r\nContent-Length: 4\r\n\r\nslow"},
         R"(The server replied "HTTP/1.1 429 Too Many Requests")" + after(now.addSecs(3600)),
         {},
         {},
         {},
         true},
        {"too many requests, till a date",
         {Server::Behaviour::Reply, "HTTP/1.1 429 Too Many Requests\r\nRetry-After: Fri, 03 May 2024 06:30:00 GMT\r\n"
                                    "Content-Length: 4\r\n\r\nslow"},
         R"(The server replied "HTTP/1.1 429 Too Many Requests")" +
             after(QDateTime(QDate(2024, 5, 3), QTime(6, 30), Qt::UTC)),
         {},
         {},
         {},
         true},
        {"not modified",
         {Server::Behaviour::Reply, "HTTP/1.1 304 Not Modified\r\nConnection: close\r\n\r\n"},
         R"(The server replied "HTTP/1.1 304 Not Modified")",
         {}},
        {"a reason in UTF-8",
         {Server::Behaviour::Reply, "HTTP/1.1 404 Seite nicht gefunden \xe2\x80\x93 gel\xc3\xb6scht\r\n"
                                    "Content-Length: 4\r\n\r\ngone"},
         QString::fromUtf8(R"(The server replied "HTTP/1.1 404 Seite nicht gefunden – gelöscht")"),
         {}},
        // A label breaks the line at a line separator: the box would show a host line
        // the server made up.
        {"a reason that would start a line",
         {Server::Behaviour::Reply, "HTTP/1.1 404 x\xe2\x80\xa8"
                                    "127.0.0.9:80: Connection is refused by the remote host - 12 pages kept "
                                    "from before\r\nContent-Length: 4\r\n\r\ngone"},
         R"(The server replied "HTTP/1.1 404 x 127.0.0.9:80: Connection is refused by the remote host - 12 pages )"
         R"(kept from before")",
         {}},
        {"no content",
         {Server::Behaviour::Reply, "HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n"},
         R"(The reply has no body ("HTTP/1.1 204 No Content"))",
         {}},
        {"an empty 200",
         {Server::Behaviour::Reply, "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"},
         R"(The reply has no body ("HTTP/1.1 200 OK"))",
         {}},
        {"closed without a reply",
         {Server::Behaviour::CloseWithoutReply, {}},
         "The server closed the connection without a reply",
         {}},
        {"not HTTP",
         {Server::Behaviour::Reply, "SSH-2.0-OpenSSH_9.2\r\n\r\n"},
         "The reply is not an HTTP reply",
         {},
         {},
         {},
         true},
        {"a head over the cap",
         {Server::Behaviour::Reply, bigHead},
         "The reply's headers are too large",
         {},
         {},
         {},
         true},
        {"cut short",
         {Server::Behaviour::Reply, "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n" + page(3000)},
         "The reply ended before its Content-Length",
         {}},
        {"a redirect loop",
         {Server::Behaviour::Reply, Server::redirectReply("/loop")},
         "The page has moved to " + self + R"(/loop ("HTTP/1.0 302 Found"))",
         loop,
         "Error " + loop + " - the pages from before stay",
         true},
        {"a redirect to ftp",
         {Server::Behaviour::Reply, Server::redirectReply("ftp://127.0.0.1/page")},
         R"(The page has moved to ftp://127.0.0.1/page ("HTTP/1.0 302 Found"))",
         "The redirect to ftp://127.0.0.1/page is not followed: it is not an http or https address"},
        {"a redirect to a file",
         {Server::Behaviour::Reply, Server::redirectReply("file:///etc/passwd")},
         R"(The page has moved to file:///etc/passwd ("HTTP/1.0 302 Found"))",
         "The redirect to file:///etc/passwd is not followed: it is not an http or https address"},
        {"a redirect to a site not set",
         {Server::Behaviour::Reply, Server::redirectReply("http://quotes.example/page")},
         R"(The page has moved to http://quotes.example/page ("HTTP/1.0 302 Found"))",
         "The redirect to http://quotes.example/page is not followed: its host is the placeholder of a site not set"},
        // An address that makes no name is said as it was sent.
        {"a redirect to an address that is no name",
         {Server::Behaviour::Reply, Server::redirectReply("http://<b>x</b>.example/")},
         R"(The page has moved to http://<b>x</b>.example/ ("HTTP/1.0 302 Found"))",
         "The redirect to http://<b>x</b>.example/ is not followed: it is not an http or https address"},
    };
    const QString kept = QStringLiteral("Pages kept from before: 3 (") + hostPort() + QStringLiteral("); ");
    const QString stay = QStringLiteral(", from ") + hostPort() + QStringLiteral(" - the pages from before stay");
    // The box names the host once: before why, unless why names it.
    const auto line = [&](const QString& why) {
        return (why.contains(hostPort()) ? why : hostPort() + ": " + why) + " - 3 pages kept from before";
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server->setDefaultRoute(c.route);
        for (const QString& symbol : kStocks) {
            writeCache(socketFile(symbol), old);
            writeCache(fetchFile(symbol), old);
        }
        // What the log says of the pages after the first: each why, or one line for
        // the requests not sent.
        const auto skippedLine = [&](const QString& address, const QString& why) {
            return "Description:   Skipped 2 requests (the first: " + address + "): the site " + hostPort() +
                   " failed earlier in this update (" + why + ")\r\n";
        };

        // The socket: one pass.
        freshCase();
        runDownloader("UpdateOptions");
        EXPECT_EQ(server->requests().size(), c.askedOnce ? 1 : 3);
        EXPECT_EQ(prompts(), QStringList{failureBox({line(c.socketWhy)})});
        ASSERT_FALSE(port.statusTexts.isEmpty());
        EXPECT_EQ(port.statusTexts.last(), kept + "Error " + c.socketWhy + stay);
        QString written = log();
        for (const QString& symbol : kStocks)
            EXPECT_EQ(readCache(socketFile(symbol)), old) << qPrintable(symbol);
        // The requests asked are one line, named by the first.
        const auto asked = [&](const QString& first) {
            return c.askedOnce ? first : "3 requests (the first: " + first + ')';
        };
        EXPECT_TRUE(written.contains("Description:   Not kept: " + asked(socketAddress(kStocks[0])) + ": " +
                                     c.socketWhy + "\r\n"))
            << written.toStdString();
        if (c.askedOnce) {
            EXPECT_TRUE(written.contains(skippedLine(socketAddress(kStocks[1]), c.socketWhy))) << written.toStdString();
        }
        EXPECT_EQ(written.count(QStringLiteral("Where: Transports_SocketFetch")), c.askedOnce ? 2 : 1);

        // The fetch control: another pass.
        freshCase();
        fetchBalanceSheets();
        if (c.askedOnce) {
            EXPECT_EQ(server->requests().size(), 1);
        }
        const QString fetchWhy = c.fetchWhy.isEmpty() ? c.socketWhy : c.fetchWhy;
        const QString firstWhy = c.fetchWhyNamesTheAddress ? fetchWhy.arg(fetchAddress(kStocks[0])) : fetchWhy;
        const QString status =
            c.fetchBox.isEmpty() ? "Error " + firstWhy + stay : c.fetchBox.arg(fetchAddress(kStocks[0]));
        EXPECT_EQ(prompts(), QStringList{failureBox({line(firstWhy)})});
        ASSERT_FALSE(port.statusTexts.isEmpty());
        EXPECT_EQ(port.statusTexts.last(), kept + status);
        written = log();
        for (const QString& symbol : kStocks)
            EXPECT_EQ(readCache(fetchFile(symbol)), old) << qPrintable(symbol);
        EXPECT_TRUE(
            written.contains("Description:   Not kept: " + asked(fetchAddress(kStocks[0])) + ": " + firstWhy + "\r\n"))
            << written.toStdString();
        if (c.askedOnce) {
            EXPECT_TRUE(written.contains(skippedLine(fetchAddress(kStocks[1]), fetchWhy))) << written.toStdString();
        }
        EXPECT_EQ(written.count(QStringLiteral("Where: Transports_DownloadFile")), c.askedOnce ? 2 : 1);
    }
}

// A host that cannot be reached is told once and every page is logged: the first with
// why, the others in one line for the requests not sent. Only a page that was in the
// cache counts as kept from before; a request that found none is counted apart.
TEST_F(FailedFetchTest, AHostThatCannotBeReachedIsLoggedForEveryPageAndOnlyPagesThereCountAsKept)
{
    const quint16 closed = Server::unusedPort();
    Sites::Override(Site::OptionQuotes, Server::host(), closed);
    const QString at = QStringLiteral("127.0.0.1:") + QString::number(closed);
    const QString why = QStringLiteral("Connection is refused by the remote host");
    const struct
    {
        const char* what;
        QStringList old;  // the stocks with a page from before
        QString counts;   // the status's count
        QString line;     // the box's count
    } cases[] = {
        {"a first update", {}, "Pages not fetched: 3", "3 pages not fetched"},
        {"one page from before",
         {"MSFT"},
         "Pages kept from before: 1, not fetched: 2",
         "1 page kept from before, 2 not fetched"},
        {"every page from before", kStocks, "Pages kept from before: 3", "3 pages kept from before"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshCase();
        for (const QString& symbol : kStocks)
            RemoveFile(cachePath(socketFile(symbol)));
        for (const QString& symbol : c.old)
            writeCache(socketFile(symbol), page(3000));
        runDownloader("UpdateOptions");
        EXPECT_EQ(prompts(), QStringList{failureBox({at + ": " + why + " - " + c.line})});
        const QString written = log();
        EXPECT_TRUE(written.contains("Description:   Not fetched: http://" + at + "/QuoteTable.dat?TICKER=IBM: " + why +
                                     "\r\n"))
            << written.toStdString();
        EXPECT_EQ(written.count(QStringLiteral("Description:   Skipped ")), 1);
        EXPECT_TRUE(written.contains("Description:   Skipped 2 requests (the first: http://" + at +
                                     "/QuoteTable.dat?TICKER=MSFT): the site " + at +
                                     " failed earlier in this update (" + why + ")\r\n"))
            << written.toStdString();
        // Said as it came, and again when the pass ended.
        EXPECT_EQ(port.statusTexts.count("Error " + why + " (" + at + ')'), 1);
        EXPECT_EQ(port.statusTexts.last(), c.counts + " (" + at + "); Error " + why + " (" + at + ')');
    }
}

// A site whose every page redirects to a host of its own that refuses: the site is
// asked for every page, each target is told with the site that sent the fetch there,
// and the pass ends with one box whose list is cut.
TEST_F(FailedFetchTest, ASiteThatFansOutToDeadHostsEndsWithOneBoxThatListsTheFirstOfThem)
{
    const quint16 closed = Server::unusedPort();
    QStringList symbols;
    for (int i = 0; i < 14; ++i) {
        const QString symbol = QStringLiteral("S%1").arg(i);
        symbols << symbol;
        server->setRawReply("/cgi-bin/JMFR/FreeReport?ref=DEF&ticker=" + symbol + "&hist=2",
                            Server::redirectReply("http://127.0.0." + QByteArray::number(i + 2) + ':' +
                                                  QByteArray::number(closed) + "/page"));
    }
    setStocks(symbols);
    freshCase();

    fetchBalanceSheets();

    EXPECT_EQ(server->requests().size(), 14);
    ASSERT_EQ(test::dialogs().shown.size(), 1);
    EXPECT_EQ(test::dialogs().shown[0].kind, QStringLiteral("notice"));
    QStringList lines;
    for (int i = 0; i < 10; ++i)
        lines << QStringLiteral("127.0.0.%1:%2: Connection is refused by the remote host (where %3 redirected) - 1 "
                                "page not fetched")
                     .arg(i + 2)
                     .arg(closed)
                     .arg(hostPort());
    lines << QStringLiteral("and 4 more hosts");
    EXPECT_EQ(prompts(), QStringList{failureBox(lines)});
    EXPECT_EQ(log().count(QStringLiteral("Description:   Not fetched: ")), 14);
    EXPECT_EQ(port.statusTexts.last(),
              "Pages not fetched: 14 (" + hostPort() + "); Error Connection is refused by the remote host (127.0.0.2:" +
                  QString::number(closed) + ", where " + hostPort() + " redirected) (and 13 more)");
}

// An address a server chose (a redirect's target) may be of any length: the box, the
// status and the log say it cut to a line, whoever failed there.
TEST_F(FailedFetchTest, AnAddressAServerChoseIsCutInTheBoxAndTheStatus)
{
    Server far;
    Server proxy;
    const QString farAt = QStringLiteral("127.0.0.1:") + QString::number(far.port());
    const QString proxyAt = QStringLiteral("127.0.0.1:") + QString::number(proxy.port());
    const QString longPath = QStringLiteral("/") + QString(30000, u'a');
    const QByteArray redirect = "HTTP/1.1 302 Found\r\nServer: nginx\r\nVia: 1.1 cache (squid/5.7)\r\nLocation: %1\r\n"
                                "Content-Length: 0\r\n\r\n";
    const QByteArray refusal = "HTTP/1.1 403 Forbidden\r\nServer: squid/5.7\r\nVia: 1.1 cache (squid/5.7)\r\n"
                               "Content-Length: 6\r\n\r\ndenied";
    const struct
    {
        const char* what;
        bool viaProxy;
        QString target;  // where the site sends every page
        QString line;    // the box's ("%1": the target as shown)
        QString status;  // the pass's last status ("%1" the same)
    } cases[] = {
        {"another host does not have it", false, far.url(longPath),
         R"(The server replied "HTTP/1.0 404 Not Found" (at %1) - 3 pages kept from before)",
         "Pages kept from before: 3 (" + hostPort() +
             R"(); Error The server replied "HTTP/1.0 404 Not Found" (at %1), )" + "from " + farAt +
             " - the pages from before stay"},
        {"the proxy refuses it", true, origin() + longPath,
         "The proxy " + proxyAt + R"( refused %1: "HTTP/1.1 403 Forbidden" - 3 pages kept from before)",
         "Pages kept from before: 3 (the proxy " + proxyAt + "); Error The proxy " + proxyAt +
             R"( refused %1: "HTTP/1.1 403 Forbidden")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshCase();
        for (const QString& symbol : kStocks)
            writeCache(fetchFile(symbol), page(3000));
        const QByteArray sent = QByteArray(redirect).replace("%1", c.target.toLatin1());
        server->setRawReply(QStringLiteral("/cgi-bin/JMFR/FreeReport"), sent);
        proxy.setRawReply(QStringLiteral("/cgi-bin/JMFR/FreeReport"), sent);
        proxy.setDefaultRoute({Server::Behaviour::Reply, refusal});
        transports->Inet1.setAccessType(c.viaProxy ? UrlFetch::icNamedProxy : UrlFetch::icDirect);
        transports->Inet1.setProxy(proxyAt);

        fetchBalanceSheets();

        const QString shown = ShownServerLine(c.target, 200);
        ASSERT_TRUE(shown.endsWith(QLatin1String("...")));
        EXPECT_EQ(prompts(), QStringList{failureBox({QString(c.line).replace("%1", shown)})});
        ASSERT_FALSE(port.statusTexts.isEmpty());
        EXPECT_EQ(port.statusTexts.last(), QString(c.status).replace("%1", shown));
        for (const QString& text : port.statusTexts)
            EXPECT_LT(text.size(), 600) << text.left(600).toStdString();
        EXPECT_FALSE(log().contains(longPath.left(300)));
        for (const QString& symbol : kStocks)
            EXPECT_EQ(readCache(fetchFile(symbol)), page(3000)) << qPrintable(symbol);
    }
    transports->Inet1.setAccessType(UrlFetch::icDirect);
}

// What a proxy does itself is said as the proxy's, with the site it was asked for:
// it could not reach the site (the site's later pages are not asked through it), it
// refused an address or gave no reply for it (that address only: the others are
// asked), it does not answer (nothing more goes through it). An error page it passes
// on from the site is the site's, with the proxy named.
TEST_F(FailedFetchTest, AProxysOwnFailuresNameTheProxyWithTheSiteAndShutOutOnlyWhatTheyMust)
{
    Server proxy;
    const QString proxyAt = QStringLiteral("127.0.0.1:") + QString::number(proxy.port());
    transports->Inet1.setAccessType(UrlFetch::icNamedProxy);
    transports->Inet1.setProxy(proxyAt);
    const QByteArray unableToConnect =
        "HTTP/1.0 500 Unable to connect\r\nServer: tinyproxy/1.11.1\r\nContent-Type: text/html\r\n"
        "Connection: close\r\n\r\n<html><h1>Unable to connect</h1><p>Tinyproxy was unable to connect to the remote "
        "web server.</p></html>";
    const QByteArray signedRefusal = "HTTP/1.1 403 Forbidden\r\nServer: squid/5.7\r\nVia: 1.1 cache (squid/5.7)\r\n"
                                     "Content-Length: 6\r\n\r\ndenied";
    const QByteArray passedOn = "HTTP/1.1 403 Forbidden\r\nServer: nginx\r\nVia: 1.1 cache (squid/5.7)\r\n"
                                "Content-Length: 6\r\n\r\ndenied";
    const QString first = fetchAddress(kStocks[0]);
    const QString site = hostPort();
    struct Case
    {
        const char* what;
        Server::Route route;
        QString why;      // the first page's, after "Not fetched: <address>: " ("%1": the page's address)
        QString box;      // "%1": the first page's address
        int proxyAsked;   // requests the proxy received
        bool logsEach;    // each page logged with why (else the later ones as skipped)
        bool sitesFault;  // logged as "Not kept" (the site's page, passed on)
    };
    const Case cases[] = {
        {"500, the site is down",
         {Server::Behaviour::Reply, unableToConnect},
         "The proxy " + proxyAt + " could not reach " + site + R"(: "HTTP/1.0 500 Unable to connect")",
         "Error The proxy " + proxyAt + " could not reach " + site +
             R"(: "HTTP/1.0 500 Unable to connect" (asked for %1))",
         1,
         false,
         false},
        {"502 without a body",
         {Server::Behaviour::Reply, "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n"},
         "The proxy " + proxyAt + " could not reach " + site + R"(: "HTTP/1.1 502 Bad Gateway")",
         "Error The proxy " + proxyAt + " could not reach " + site + R"(: "HTTP/1.1 502 Bad Gateway" (asked for %1))",
         1,
         false,
         false},
        {"504",
         {Server::Behaviour::Reply, "HTTP/1.1 504 Gateway Timeout\r\nContent-Length: 7\r\n\r\ntimeout"},
         "The proxy " + proxyAt + " could not reach " + site + R"(: "HTTP/1.1 504 Gateway Timeout")",
         "Error The proxy " + proxyAt + " could not reach " + site +
             R"(: "HTTP/1.1 504 Gateway Timeout" (asked for %1))",
         1,
         false,
         false},
        {"403 signed in its own Via line",
         {Server::Behaviour::Reply, signedRefusal},
         "The proxy " + proxyAt + R"( refused %1: "HTTP/1.1 403 Forbidden")",
         "Error The proxy " + proxyAt + R"( refused %1: "HTTP/1.1 403 Forbidden")",
         3,
         true,
         false},
        {"407 with a Via line",
         {Server::Behaviour::Reply, "HTTP/1.1 407 Proxy Authentication Required\r\nVia: 1.1 gate\r\n"
                                    "Proxy-Authenticate: Basic realm=\"p\"\r\nContent-Length: 0\r\n\r\n"},
         "The proxy " + proxyAt + R"( refused %1: "HTTP/1.1 407 Proxy Authentication Required")",
         "Error The proxy " + proxyAt + R"( refused %1: "HTTP/1.1 407 Proxy Authentication Required")",
         3,
         true,
         false},
        {"closes at once",
         {Server::Behaviour::CloseWithoutReply, {}},
         "The proxy " + proxyAt + " closed the connection without answering the request for %1",
         "Error The proxy " + proxyAt + " closed the connection without answering the request for %1",
         3,
         true,
         false},
        {"garbage",
         {Server::Behaviour::Reply, "SSH-2.0-OpenSSH_9.2\r\n\r\n"},
         "The proxy " + proxyAt + " answered the request for %1 with something that is not HTTP",
         "Error The proxy " + proxyAt + " answered the request for %1 with something that is not HTTP",
         3,
         true,
         false},
        {"never answers",
         {Server::Behaviour::NeverAnswer, {}},
         "The proxy " + proxyAt + " did not answer: The request timed out",
         "Error The proxy " + proxyAt + " did not answer: The request timed out (asked for %1)",
         1,
         false,
         false},
        {"the site's 403, passed on",
         {Server::Behaviour::Reply, passedOn},
         R"(The server replied "HTTP/1.1 403 Forbidden" (through the proxy )" + proxyAt + ')',
         R"(Error The server replied "HTTP/1.1 403 Forbidden" (through the proxy )" + proxyAt + "), from " + site +
             " - the pages from before stay",
         3,
         true,
         true},
    };
    // The texts with the page's address in place of "%1".
    const auto at = [](QString text, const QString& address) { return text.replace(QStringLiteral("%1"), address); };
    const QByteArray old = page(3000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshCase();
        proxy.clearRecords();
        proxy.setDefaultRoute(c.route);
        for (const QString& symbol : kStocks)
            writeCache(fetchFile(symbol), old);

        QElapsedTimer clock;
        clock.start();
        {
            Transports::PassScope pass(*transports);
            fetchBalanceSheets();
            // A proxy's failure is never the site's: straight to it, the site is asked.
            transports->Inet1.setAccessType(UrlFetch::icDirect);
            server->setReply(QStringLiteral("/direct"), page(2000));
            transports->DownloadFile(cachePath(QStringLiteral("direct.Sh")), origin() + "/direct", "T");
            EXPECT_TRUE(transports->lastDownloadWritten());
            transports->Inet1.setAccessType(UrlFetch::icNamedProxy);
        }
        EXPECT_LT(clock.elapsed(), 5000);

        EXPECT_EQ(proxy.requests().size(), c.proxyAsked);
        EXPECT_EQ(server->requestPaths(), QStringList{"/direct"});
        // The box names the proxy (or the site) once, with the site's pages.
        const QString line =
            (c.sitesFault ? site + ": " + c.why : at(c.box, first).mid(6)) + " - 3 pages kept from before";
        EXPECT_EQ(prompts(), QStringList{failureBox({line})});
        ASSERT_FALSE(port.statusTexts.isEmpty());
        // The pages stay for the proxy's sake, but where it could not reach their site.
        const bool proxys = !c.sitesFault && !c.why.contains(QLatin1String("could not reach"));
        EXPECT_EQ(port.statusTexts.last(),
                  "Pages kept from before: 3 (" + (proxys ? "the proxy " + proxyAt : site) + "); " + at(c.box, first));
        const QString written = log();
        const QString verb = c.sitesFault ? QStringLiteral("Not kept: ") : QStringLiteral("Not fetched: ");
        for (const QString& symbol : kStocks)
            EXPECT_EQ(readCache(fetchFile(symbol)), old) << qPrintable(symbol);
        // The requests asked are one line, named by the first.
        EXPECT_TRUE(written.contains("Description:   " + verb +
                                     (c.logsEach ? "3 requests (the first: " + first + ')' : first) + ": " +
                                     at(c.why, first) + "\r\n"))
            << written.toStdString();
        // The pages not asked for are logged in one line, naming what failed: the site
        // as the proxy reached it, or the proxy.
        if (!c.logsEach) {
            const QString failed =
                proxys ? "the proxy " + proxyAt : "the site " + site + ", reached through the proxy " + proxyAt + ',';
            EXPECT_TRUE(written.contains("Description:   Skipped 2 requests (the first: " + fetchAddress(kStocks[1]) +
                                         "): " + failed + " failed earlier in this update (" + c.why + ")\r\n"))
                << written.toStdString();
        }
        EXPECT_EQ(written.count(QStringLiteral("Where: Transports_DownloadFile")), c.logsEach ? 1 : 2);
    }
}

// The status (whose tooltip shows it whole) and the box say that the pages from before
// stay only where some were there: the same failures against a full cache and an empty
// one, as each comes and when the pass ends.
TEST_F(FailedFetchTest, PagesFromBeforeAreSaidToStayOnlyWhereThereWereSome)
{
    const QString notFound = R"(The server replied "HTTP/1.0 404 Not Found")";
    const QString cut = QStringLiteral("The reply ended before its Content-Length");
    const QString loop = "The address " + fetchAddress(kStocks[0]) + " was redirected more than 5 times, in a loop";
    const struct
    {
        const char* what;
        bool socket;  // the options (the socket), else the balance sheets (the fetch control)
        Server::Route route;
        QString error;  // the status's failure, without its last words ("" the disk refused the pages)
        QString line;   // the box's line, before its count
    } cases[] = {
        {"a 404 host, by the socket",
         true,
         {Server::Behaviour::Reply, Server::httpReply("gone", 404)},
         "Error " + notFound + ", from " + hostPort(),
         hostPort() + ": " + notFound},
        {"a 404 host, by the fetch control",
         false,
         {Server::Behaviour::Reply, Server::httpReply("gone", 404)},
         "Error " + notFound + ", from " + hostPort(),
         hostPort() + ": " + notFound},
        {"a redirect refused",
         false,
         {Server::Behaviour::Reply, Server::redirectReply("/loop")},
         "Error " + loop,
         loop},
        {"a reply refused",
         true,
         {Server::Behaviour::Reply, "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n" + page(3000)},
         "Error " + cut + ", from " + hostPort(),
         hostPort() + ": " + cut},
        {"a disk that refuses pages", false, {Server::Behaviour::Reply, Server::httpReply(page(3000))}, {}, {}},
    };
    const QString stay = QStringLiteral(" - the pages from before stay");
    for (const auto& c : cases) {
        for (const bool cached : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (cached ? ", every page in the cache" : ", an empty cache"));
            freshCase();
            server->setDefaultRoute(c.route);
            for (const QString& symbol : kStocks) {
                const QString file = c.socket ? socketFile(symbol) : fetchFile(symbol);
                RemoveFile(cachePath(file));
                if (cached)
                    writeCache(file, page(1500));
            }
            const bool disk = c.error.isEmpty();
            if (disk)
                SetWriteFailure(cachePath(QString()), ENOSPC);
            if (c.socket)
                runDownloader("UpdateOptions");
            else
                fetchBalanceSheets();
            SetWriteFailure(cachePath(QString()), 0);

            ASSERT_FALSE(port.statusTexts.isEmpty());
            for (const QString& text : port.statusTexts)
                EXPECT_EQ(text.contains(stay), cached) << text.toStdString();
            if (disk) {
                EXPECT_TRUE(prompts().isEmpty());
                EXPECT_EQ(port.statusTexts.size(), 1);
                EXPECT_TRUE(port.statusTexts.last().startsWith(QStringLiteral("Pages not saved: 3 (")));
                EXPECT_TRUE(port.statusTexts.last().endsWith(cached ? ')' + stay : QStringLiteral(")")));
                continue;
            }
            const QString counts =
                cached ? QStringLiteral("Pages kept from before: 3 (") : QStringLiteral("Pages not fetched: 3 (");
            EXPECT_EQ(port.statusTexts.first(), c.error + (cached ? stay : QString()));
            EXPECT_EQ(port.statusTexts.last(), counts + hostPort() + "); " + c.error + (cached ? stay : QString()));
            EXPECT_EQ(prompts(),
                      QStringList{failureBox({c.line + (cached ? QStringLiteral(" - 3 pages kept from before")
                                                               : QStringLiteral(" - 3 pages not fetched"))})});
        }
    }
}

// A redirect's address holds a byte beyond ASCII, as Latin-1 or as UTF-8: the next
// request asks for that byte, and the box, the status and the log all show it as the
// server's reasons are read.
TEST_F(FailedFetchTest, ARedirectsAddressReadsTheSameInTheBoxTheStatusAndTheLog)
{
    Server far;
    const QString farAt = QStringLiteral("127.0.0.1:") + QString::number(far.port());
    const QString target = far.url(QString::fromUtf8("/café"));
    const struct
    {
        const char* what;
        QByteArray location;
        QString asked;  // the path the redirect's target asks for
    } cases[] = {
        {"Latin-1", "/caf\xe9", "/caf%E9"},
        {"UTF-8", "/caf\xc3\xa9", "/caf%C3%A9"},
    };
    // The socket follows no redirect; the fetch control asks the other host, which has
    // no such page.
    const struct
    {
        bool socket;
        QString why;
        QString from;  // the host the status names
    } transportsCases[] = {
        {true, "The page has moved to " + target + R"( ("HTTP/1.0 302 Found"))", hostPort()},
        {false, R"(The server replied "HTTP/1.0 404 Not Found" (at )" + target + ')', farAt},
    };
    for (const auto& c : cases) {
        for (const auto& t : transportsCases) {
            SCOPED_TRACE(std::string(c.what) + (t.socket ? ", by the socket" : ", by the fetch control"));
            freshCase();
            far.clearRecords();
            server->setRawReply(
                t.socket ? QStringLiteral("/QuoteTable.dat") : QStringLiteral("/cgi-bin/JMFR/FreeReport"),
                Server::redirectReply("http://127.0.0.1:" + QByteArray::number(far.port()) + c.location));
            if (t.socket)
                runDownloader("UpdateOptions");
            else
                fetchBalanceSheets();

            EXPECT_EQ(far.requestPaths(), t.socket ? QStringList() : QStringList(3, c.asked));
            const QString line = t.why.contains(t.from) ? t.why : t.from + ": " + t.why;
            EXPECT_EQ(prompts(), QStringList{failureBox({line + " - 3 pages not fetched"})});
            ASSERT_FALSE(port.statusTexts.isEmpty());
            EXPECT_EQ(port.statusTexts.last(),
                      "Pages not fetched: 3 (" + hostPort() + "); Error " + t.why + ", from " + t.from);
            EXPECT_TRUE(log().contains("): " + t.why + "\r\n")) << log().toStdString();
        }
    }
}

// The requests of a pass that meet the same failure of one host are one line of the log
// with their count and the first one's address and why, whatever addresses the why
// names: a pass of many failing pages never writes so much that the log's trim drops
// the pass's own first lines.
TEST_F(FailedFetchTest, ManyPagesThatFailAlikeAreOneLineOfTheLogWithTheirCount)
{
    constexpr int kPages = 60;
    const QByteArray reason = "HTTP/1.0 500 " + QByteArray(10 * 1024, 'x');
    const QString cutReason = ShownServerLine(QString::fromLatin1(reason), 120);
    const QString address = origin() + QStringLiteral("/p/%1");
    const struct
    {
        const char* what;
        std::function<QByteArray(int)> reply;  // page i's
        QStringList lines;                     // the log's descriptions ("%1": a page's address)
    } cases[] = {
        {"a 500 with a 10 KB reason",
         [&](int) { return reason + "\r\nContent-Length: 4\r\n\r\noops"; },
         {QStringLiteral("Not kept: %1 requests (the first: %2): The server replied \"%3\"")
              .arg(QString::number(kPages), address.arg(0), cutReason)}},
        {"every page in a loop of its own",
         [](int i) { return Server::redirectReply("/p/" + QByteArray::number(i)); },
         {QStringLiteral("Not kept: %1 requests (the first: %2): The address %2 was redirected more than 5 times, "
                         "in a loop")
              .arg(QString::number(kPages), address.arg(0))}},
        {"404 and 500 by turns",
         [](int i) { return Server::httpReply("no", i % 2 ? 500 : 404); },
         {QStringLiteral("Not kept: %1 requests (the first: %2): The server replied \"HTTP/1.0 404 Not Found\"")
              .arg(QString::number(kPages / 2), address.arg(0)),
          QStringLiteral("Not kept: %1 requests (the first: %2): The server replied \"HTTP/1.0 500 Internal "
                         "Server Error\"")
              .arg(QString::number(kPages / 2), address.arg(1))}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshCase();
        for (int i = 0; i < kPages; ++i)
            server->setRawReply(QStringLiteral("/p/%1").arg(i), c.reply(i));
        {
            Transports::PassScope pass(*transports);
            for (int i = 0; i < kPages; ++i)
                transports->DownloadFile(cachePath(QStringLiteral("p%1.Sh").arg(i)), address.arg(i), "T");
            EXPECT_FALSE(FileExists(AppPath() + QStringLiteral("/ErrorLog.txt")));  // written when the pass ends
        }
        const QString written = log();
        EXPECT_EQ(written.count(QStringLiteral("Description:   ")), c.lines.size()) << written.toStdString();
        for (const QString& line : c.lines)
            EXPECT_TRUE(written.contains("Description:   " + line + "\r\n")) << written.toStdString();
        EXPECT_EQ(written.count(QStringLiteral("Where: Transports_DownloadFile")), c.lines.size());
        EXPECT_LT(written.size(), 1024 * c.lines.size());
    }
}

// A fetch asked for while another waits on its server (refused, as one page is fetched
// at a time) leaves the waiting one's request as it was: that page's failure still
// counts as kept from before.
TEST_F(FailedFetchTest, AFetchRefusedWhileAnotherWaitsLeavesTheOthersCountAlone)
{
    freshCase();
    server->setRoute(QStringLiteral("/slow"), {Server::Behaviour::Slow, Server::httpReply("gone", 404), 16, 50});
    writeCache(QStringLiteral("slow.Sh"), page(1500));
    bool asked = false;
    QTimer::singleShot(100, [&] {
        asked = true;
        transports->DownloadFile(cachePath(QStringLiteral("other.Sh")), origin() + QStringLiteral("/other"), "T");
    });
    transports->DownloadFile(cachePath(QStringLiteral("slow.Sh")), origin() + QStringLiteral("/slow"), "T");
    ASSERT_TRUE(asked);
    ASSERT_FALSE(port.statusTexts.isEmpty());
    EXPECT_TRUE(port.statusTexts.last().startsWith(QStringLiteral("Pages kept from before: 1, not fetched: 1 (")))
        << port.statusTexts.last().toStdString();
}

}  // namespace
