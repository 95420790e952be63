// The URL-fetch transport against a server on 127.0.0.1: body only, the state
// events, failures that give an empty result, time-out, cancel, size cap, proxy.
#include "DrivenClock.h"
#include "LoopbackHttpServer.h"
#include "ScriptedLineServer.h"
#include "UnreadableReplies.h"

#include "platform/Socket.h"
#include "platform/UrlFetch.h"

#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using Outcome = UrlFetch::Outcome;

namespace {

// A fetch that goes straight to the loopback server (never through a proxy the
// environment may name).
struct DirectFetch : UrlFetch
{
    QList<int> states;
    explicit DirectFetch(SteadyClock& clock = SteadyClock::machine()) : UrlFetch(nullptr, clock)
    {
        setAccessType(icDirect);
        connect(this, &UrlFetch::StateChanged, [this](int s) { states << s; });
    }
};

}  // namespace

TEST(UrlFetch, GivesTheBodyOnlyAndReportsItsStates)
{
    test::LoopbackHttpServer server;
    server.setReply("/d/quotes.csv", "\"IBM\",84.5\r\n", 200, "text/plain");
    DirectFetch fetch;
    EXPECT_FALSE(fetch.StillExecuting());
    const QByteArray body = fetch.OpenURL(server.url("/d/quotes.csv?s=ibm&f=sl1"));
    EXPECT_EQ(body, QByteArray("\"IBM\",84.5\r\n"));
    EXPECT_EQ(fetch.lastOutcome(), Outcome::Ok);
    EXPECT_EQ(fetch.lastHttpStatus(), 200);
    EXPECT_FALSE(fetch.StillExecuting());
    EXPECT_EQ(server.requestPaths(), QStringList{"/d/quotes.csv?s=ibm&f=sl1"});
    ASSERT_FALSE(fetch.states.isEmpty());
    EXPECT_EQ(fetch.states.first(), UrlFetch::icConnecting);
    EXPECT_EQ(fetch.states.last(), UrlFetch::icResponseCompleted);
    EXPECT_TRUE(fetch.states.contains(UrlFetch::icReceivingResponse));
    EXPECT_FALSE(fetch.states.contains(UrlFetch::icError));
}

TEST(UrlFetch, OnlyAWholePageIsASuccess)
{
    // Qt reports some of these as an error together with the status, some not at all;
    // none of them may pass for the page. (A chunked body cut short is a closed
    // connection to Qt, reported or not depending on when the close is seen: the unit
    // rule and the socket path test it.)
    using Server = test::LoopbackHttpServer;
    Server server;  // unknown paths get a 404 page
    const QByteArray body(3000, 'x');
    server.setRawReply("/cut10", "HTTP/1.0 200 OK\r\nContent-Length: 5000\r\n\r\n" + body);
    server.setRawReply("/cut11", "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\nConnection: close\r\n\r\n" + body);
    server.setRawReply("/loop", Server::redirectReply("/loop"));
    server.setRawReply("/chunks-broken", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
                                         "zz\r\n" +
                                             body + "\r\n0\r\n\r\n");
    server.setReply("/gone", body, 500);
    server.setReply("/empty", "");
    server.setRawReply("/chunks", Server::chunkedReply({body, "abc"}));
    server.setRawReply("/moved", Server::redirectReply("/chunks"));
    struct Case
    {
        const char* path;
        Outcome outcome;
        int status;
        QByteArray body;
    };
    const Case cases[] = {
        {"/cut10", Outcome::Truncated, 200, {}},
        {"/cut11", Outcome::Truncated, 200, {}},
        {"/loop", Outcome::TooManyRedirects, 302, {}},
        {"/chunks-broken", Outcome::None, 200, {}},  // Qt reads "zz" as the end: no page either way
        {"/missing", Outcome::ErrorStatus, 404, {}},
        {"/gone", Outcome::ErrorStatus, 500, {}},
        {"/empty", Outcome::Empty, 200, {}},
        {"/chunks", Outcome::Ok, 200, body + "abc"},
        {"/moved", Outcome::Ok, 200, body + "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        DirectFetch fetch;
        EXPECT_EQ(fetch.OpenURL(server.url(c.path)), c.body);
        if (c.outcome == Outcome::None)
            EXPECT_NE(fetch.lastOutcome(), Outcome::Ok);
        else
            EXPECT_EQ(fetch.lastOutcome(), c.outcome);
        EXPECT_EQ(fetch.lastHttpStatus(), c.status);
        EXPECT_EQ(fetch.lastHostErrorNumber(), 0);
        ASSERT_FALSE(fetch.states.isEmpty());
        EXPECT_EQ(fetch.states.last(), c.outcome == Outcome::Ok ? UrlFetch::icResponseCompleted : UrlFetch::icError);
    }
}

TEST(UrlFetch, RedirectsAtMostFiveToHttpOrHttpsAndNeverToAPlaceholderHost)
{
    using Server = test::LoopbackHttpServer;
    Server server;
    server.setReply("/page", "the page");
    // /hopN sends to /hop(N-1), /hop0 to the page: /hopN takes N + 1 redirects.
    for (int n = 0; n <= 6; ++n)
        server.setRawReply("/hop" + QString::number(n),
                           Server::redirectReply(n == 0 ? QByteArray("/page") : "/hop" + QByteArray::number(n - 1)));
    const QByteArray self = "http://127.0.0.1:" + QByteArray::number(server.port());
    server.setRawReply("/absolute", Server::redirectReply(self + "/page"));
    server.setRawReply("/ping", Server::redirectReply("/pong"));
    server.setRawReply("/pong", Server::redirectReply("/ping"));
    server.setRawReply("/to-ftp", Server::redirectReply("ftp://127.0.0.1/page"));
    server.setRawReply("/to-file", Server::redirectReply("file:///etc/passwd"));
    server.setRawReply("/to-unset", Server::redirectReply("http://quotes.example/page"));
    server.setRawReply("/to-unset-dot", Server::redirectReply("http://Charts.Example./page"));
    server.setRawReply("/no-location", "HTTP/1.0 302 Found\r\nContent-Length: 5\r\n\r\nmoved");
    struct Case
    {
        const char* path;
        Outcome outcome;
        int requests;
        const char* why;  // lastErrorText() after the first address; "" not looked at
    };
    const Case cases[] = {
        {"/hop4", Outcome::Ok, 6, ""},                                                 // five redirects
        {"/hop5", Outcome::TooManyRedirects, 6, " was redirected more than 5 times"},  // a sixth is not followed
        {"/absolute", Outcome::Ok, 2, ""},
        {"/ping", Outcome::TooManyRedirects, 6, " was redirected more than 5 times, in a loop"},
        {"/to-ftp", Outcome::ErrorStatus, 1, ""},
        {"/to-file", Outcome::ErrorStatus, 1, ""},
        {"/to-unset", Outcome::ErrorStatus, 1, ""},
        {"/to-unset-dot", Outcome::ErrorStatus, 1, ""},
        {"/no-location", Outcome::ErrorStatus, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        server.clearRecords();
        DirectFetch fetch;
        EXPECT_EQ(fetch.OpenURL(server.url(c.path)), c.outcome == Outcome::Ok ? QByteArray("the page") : QByteArray());
        EXPECT_EQ(fetch.lastOutcome(), c.outcome);
        EXPECT_EQ(fetch.lastHttpStatus(), c.outcome == Outcome::Ok ? 200 : 302);
        EXPECT_EQ(server.requests().size(), c.requests);
        if (*c.why) {
            EXPECT_EQ(fetch.lastErrorText(), "The address " + server.url(c.path) + QLatin1String(c.why));
        }
        EXPECT_EQ(fetch.lastHostErrorNumber(), 0);  // the site answered
    }
}

TEST(UrlFetch, AChunkedBodyIsCheckedChunkByChunk)
{
    // The framing reader takes a size line that is not hexadecimal, a chunk cut short
    // or longer than its size, and bytes after the last chunk as faults, where the
    // page would otherwise end early at a fragment; the sink never gets a page.
    using Server = test::LoopbackHttpServer;
    Server server;
    const QByteArray head = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
    const QByteArray first = "10\r\n0123456789abcdef\r\n";
    server.setRawReply("/bad-size", head + first + "zz\r\nmore\r\n0\r\n\r\n");
    server.setRawReply("/cut", head + first + "20\r\nshort");
    server.setRawReply("/long", head + first + "2\r\nlonger\r\n0\r\n\r\n");
    server.setRawReply("/after", head + first + "0\r\n\r\nextra");
    server.setSlow("/slow", head + first + "5;ext=1\r\nhello\r\n0\r\nX-Trailer: y\r\n\r\n", 3, 5);
    for (const char* path : {"/bad-size", "/cut", "/long", "/after"}) {
        DirectFetch fetch;
        QByteArray taken;
        EXPECT_FALSE(fetch.OpenURLInto(server.url(path), [&](QByteArrayView b) {
            taken += b;
            return true;
        })) << path;
        EXPECT_EQ(fetch.lastOutcome(), Outcome::BrokenChunks) << path;
        EXPECT_EQ(fetch.states.last(), UrlFetch::icError) << path;
    }
    // Framing that arrives a few bytes at a time is read across the pieces.
    DirectFetch fetch;
    EXPECT_EQ(fetch.OpenURL(server.url("/slow")), QByteArray("0123456789abcdefhello"));
    EXPECT_EQ(fetch.lastOutcome(), Outcome::Ok);
}

TEST(UrlFetch, BodyArrivingSlowlyInPiecesArrivesWhole)
{
    test::LoopbackHttpServer server;
    QByteArray page;
    for (int i = 0; i < 40; ++i)
        page += "<tr><td>row " + QByteArray::number(i) + "</td></tr>\n";
    server.setSlow("/slow", test::LoopbackHttpServer::httpReply(page), 200, 5);
    DirectFetch fetch;
    EXPECT_EQ(fetch.OpenURL(server.url("/slow")), page);
}

TEST(UrlFetch, FailuresGiveAnEmptyResult)
{
    test::LoopbackHttpServer server;
    server.setBehaviour("/drop", test::LoopbackHttpServer::Behaviour::CloseWithoutReply);
    struct Case
    {
        QString url;
        Outcome outcome;
    };
    const QList<Case> cases{
        {"http://127.0.0.1:" + QString::number(test::LoopbackHttpServer::unusedPort()) + "/q", Outcome::Error},
        {server.url("/drop"), Outcome::Error},
        {"", Outcome::Error},
        {"javascript:alert(1)", Outcome::Error},
        {"file:///etc/passwd", Outcome::Error},
    };
    for (const Case& c : cases) {
        DirectFetch fetch;
        EXPECT_TRUE(fetch.OpenURL(c.url).isEmpty()) << c.url.toStdString();
        EXPECT_EQ(fetch.lastOutcome(), c.outcome) << c.url.toStdString();
        // Only the closed port is a failure of the host itself.
        EXPECT_EQ(fetch.lastHostErrorNumber(), &c == &cases.first() ? int(Socket::sckConnectionRefused) : 0)
            << c.url.toStdString();
        ASSERT_FALSE(fetch.states.isEmpty());
        EXPECT_EQ(fetch.states.last(), UrlFetch::icError) << c.url.toStdString();
        EXPECT_FALSE(fetch.StillExecuting());
    }
}

TEST(UrlFetch, TimeOutEndsAFetchTheServerNeverAnswers)
{
    test::DrivenClock clock;
    test::LoopbackHttpServer server;
    server.setBehaviour("/hang", test::LoopbackHttpServer::Behaviour::NeverAnswer);
    DirectFetch fetch(clock);
    EXPECT_EQ(fetch.RequestTimeout(), 90);
    fetch.setRequestTimeout(1);
    // The server has the request and stays silent: the fetch goes on until a whole
    // second has passed.
    Outcome before = Outcome::Ok;
    QObject::connect(&server, &test::LoopbackHttpServer::requestReceived, [&] {
        clock.advance(999);
        before = fetch.lastOutcome();
        clock.advance(1);
    });
    EXPECT_TRUE(fetch.OpenURL(server.url("/hang")).isEmpty());
    EXPECT_EQ(before, Outcome::None);
    EXPECT_EQ(fetch.lastOutcome(), Outcome::TimedOut);
    EXPECT_EQ(fetch.lastHostErrorNumber(), int(Socket::sckTimedout));
    EXPECT_EQ(fetch.states.last(), UrlFetch::icError);
}

TEST(UrlFetch, ShorteningTheTimeOutDuringAFetchEndsIt)
{
    // What a stop does: the running fetch had 90 seconds, a minute of them has passed,
    // and the stop sets 1, counted from then.
    test::DrivenClock clock;
    test::LoopbackHttpServer server;
    server.setBehaviour("/hang", test::LoopbackHttpServer::Behaviour::NeverAnswer);
    DirectFetch fetch(clock);
    Outcome before = Outcome::Ok;
    QObject::connect(&server, &test::LoopbackHttpServer::requestReceived, [&] {
        clock.advance(60000);
        fetch.setRequestTimeout(1);
        clock.advance(999);
        before = fetch.lastOutcome();
        clock.advance(1);
    });
    EXPECT_TRUE(fetch.OpenURL(server.url("/hang")).isEmpty());
    EXPECT_EQ(before, Outcome::None);
    EXPECT_EQ(fetch.lastOutcome(), Outcome::TimedOut);
}

TEST(UrlFetch, CancelEndsTheRunningFetchAtOnce)
{
    test::LoopbackHttpServer server;
    server.setBehaviour("/hang", test::LoopbackHttpServer::Behaviour::NeverAnswer);
    DirectFetch fetch;
    bool wasExecuting = false;
    auto c = QObject::connect(&server, &test::LoopbackHttpServer::requestReceived, [&] {
        wasExecuting = fetch.StillExecuting();
        fetch.Cancel();
    });
    EXPECT_TRUE(fetch.OpenURL(server.url("/hang")).isEmpty());
    EXPECT_TRUE(wasExecuting);
    EXPECT_FALSE(fetch.StillExecuting());
    EXPECT_EQ(fetch.lastOutcome(), Outcome::Cancelled);
    EXPECT_FALSE(fetch.states.contains(UrlFetch::icError));  // a cancel is no communication error

    // The object fetches normally afterwards.
    QObject::disconnect(c);
    server.setReply("/ok", "fine");
    EXPECT_EQ(fetch.OpenURL(server.url("/ok")), QByteArray("fine"));
}

TEST(UrlFetch, RepliesOverTheCapAreRefused)
{
    test::LoopbackHttpServer server;
    const QByteArray big(5000, 'x');
    server.setReply("/announced", big);                                   // with Content-Length
    server.setRawReply("/unannounced", "HTTP/1.0 200 OK\r\n\r\n" + big);  // ends at close
    server.setReply("/fits", QByteArray(1000, 'y'));
    EXPECT_EQ(UrlFetch::DefaultMaxReplyBytes, 16 * 1024 * 1024);
    for (const char* path : {"/announced", "/unannounced"}) {
        DirectFetch fetch;
        EXPECT_EQ(fetch.maxReplyBytes(), UrlFetch::DefaultMaxReplyBytes);
        fetch.setMaxReplyBytes(1000);
        EXPECT_TRUE(fetch.OpenURL(server.url(path)).isEmpty()) << path;
        EXPECT_EQ(fetch.lastOutcome(), Outcome::TooLarge) << path;
    }
    DirectFetch fetch;
    fetch.setMaxReplyBytes(1000);
    EXPECT_EQ(fetch.OpenURL(server.url("/fits")).size(), 1000);
}

TEST(UrlFetch, AReplyThatNeverEndsIsGivenUpWhateverItsForm)
{
    // A peer that answers with bytes for as long as they are read (up to 512 MiB, so
    // it stops by itself): no status line, a head that never ends, a body that never
    // ends. Each is given up after a little of it, none read to the peer's limit.
    const QByteArray filler = QByteArray(1000, 'a') + "\r\n";
    const struct
    {
        const char* what;
        QByteArray head;
        QByteArray more;
        Outcome outcome;
    } cases[] = {
        {"no status line", "", "<tr><td>" + filler, Outcome::NotHttp},
        {"headers without end", "HTTP/1.0 200 OK\r\n", "X-A: " + filler, Outcome::TooLarge},
        {"a body without end", "HTTP/1.0 200 OK\r\n\r\n", filler, Outcome::TooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::ScriptedLineServer peer;
        peer.answer = [&](const QString& line) -> test::ScriptedLineServer::Pieces {
            if (line.startsWith("GET "))
                peer.pour(
                    c.head, [&] { return c.more; }, qint64(512) << 20);
            return {};
        };
        DirectFetch fetch;
        fetch.setMaxReplyBytes(1 << 20);
        EXPECT_TRUE(fetch.OpenURL("http://" + peer.address() + "/q").isEmpty());
        EXPECT_EQ(fetch.lastOutcome(), c.outcome);
        EXPECT_LT(peer.poured, qint64(64) << 20);
    }
}

TEST(UrlFetch, NamedProxyReceivesTheAbsoluteAddress)
{
    test::LoopbackHttpServer proxy;
    proxy.setReply("/q", "via proxy");
    UrlFetch fetch;
    fetch.setAccessType(UrlFetch::icNamedProxy);
    fetch.setProxy("127.0.0.1:" + QString::number(proxy.port()));
    EXPECT_EQ(fetch.OpenURL("http://quotes.example/q?s=ibm&d=t"), QByteArray("via proxy"));
    ASSERT_EQ(proxy.requests().size(), 1);
    EXPECT_TRUE(proxy.lastRequest().startsWith("GET http://quotes.example/q?s=ibm&d=t HTTP/1."))
        << proxy.lastRequest().constData();
}

TEST(UrlFetch, AProxysOwnRefusalIsSaidAsTheProxysWithItsStatusLine)
{
    // A proxy says "no" with a 403 or 407 of its own, without the Via line it adds to
    // what it passes on from a site; what a site says through it stays the site's.
    using Server = test::LoopbackHttpServer;
    Server proxy;
    const QString at = "127.0.0.1:" + QString::number(proxy.port());
    const QString address = "http://quotes.example/q?s=ibm";
    struct Case
    {
        const char* what;
        QByteArray reply;
        Outcome outcome;
        const char* statusLine;  // "" when the reply is the site's
    };
    const Case cases[] = {
        {"address filtered",
         "HTTP/1.0 403 Filtered\r\nServer: tinyproxy/1.11.1\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n"
         "<html>The request you made has been filtered</html>",
         Outcome::ProxyRefused, "HTTP/1.0 403 Filtered"},
        {"client not allowed",
         "HTTP/1.0 403 Access denied\r\nServer: tinyproxy/1.11.1\r\nContent-Type: text/html\r\n\r\n"
         "<html>The administrator of this proxy has not configured it to service requests from your host.</html>",
         Outcome::ProxyRefused, "HTTP/1.0 403 Access denied"},
        {"credentials wanted",
         "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"p\"\r\n"
         "Content-Length: 0\r\n\r\n",
         Outcome::ProxyRefused, "HTTP/1.1 407 Proxy Authentication Required"},
        {"its own 403, signed in its Via line",
         "HTTP/1.1 403 Forbidden\r\nServer: squid/5.7\r\nVia: 1.1 cache (squid/5.7)\r\nContent-Length: 2\r\n\r\nno",
         Outcome::ProxyRefused, "HTTP/1.1 403 Forbidden"},
        {"the site's 403, passed on",
         Server::httpReply("<html>no</html>", 403, "text/html", {"Via: 1.1 proxy (tinyproxy/1.11.1)"}),
         Outcome::ErrorStatus, ""},
        {"the site's 404", Server::httpReply("<html>missing</html>", 404), Outcome::ErrorStatus, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        proxy.setDefaultRoute({Server::Behaviour::Reply, c.reply, 16, 50});
        UrlFetch fetch;
        fetch.setAccessType(UrlFetch::icNamedProxy);
        fetch.setProxy(at);
        EXPECT_EQ(fetch.proxyFor(QUrl(address)), at);
        EXPECT_TRUE(fetch.OpenURL(address).isEmpty());
        EXPECT_EQ(fetch.lastOutcome(), c.outcome);
        EXPECT_EQ(fetch.lastProxy(), at);
        EXPECT_FALSE(fetch.lastFailureAtProxy());
        EXPECT_EQ(fetch.lastHostErrorNumber(), 0);
        if (*c.statusLine) {
            EXPECT_EQ(fetch.lastErrorText(),
                      "The proxy " + at + " refused " + address + ": \"" + QLatin1String(c.statusLine) + '"');
        }
    }
}

TEST(UrlFetch, AProxyThatIsDownIsNamedAndNotTheSite)
{
    test::LoopbackHttpServer server;
    server.setReply("/q", "the page");
    const QString down = "127.0.0.1:" + QString::number(test::LoopbackHttpServer::unusedPort());
    for (const QString& address : {server.url("/q"), "https://127.0.0.1:" + QString::number(server.port()) + "/q"}) {
        SCOPED_TRACE(address.toStdString());
        UrlFetch fetch;
        fetch.setAccessType(UrlFetch::icNamedProxy);
        fetch.setProxy(down);
        EXPECT_TRUE(fetch.OpenURL(address).isEmpty());
        EXPECT_EQ(fetch.lastOutcome(), Outcome::Error);
        EXPECT_TRUE(fetch.lastFailureAtProxy());
        EXPECT_EQ(fetch.lastProxy(), down);
        EXPECT_EQ(fetch.lastHostErrorNumber(), int(Socket::sckConnectionRefused));
        EXPECT_EQ(fetch.lastErrorText(),
                  "The proxy " + down + " cannot be reached: Connection is refused by the remote host");
    }
    EXPECT_TRUE(server.requests().isEmpty());

    // Straight to the site, the failure is the site's as before.
    DirectFetch fetch;
    fetch.OpenURL("http://" + down + "/q");
    EXPECT_FALSE(fetch.lastFailureAtProxy());
    EXPECT_TRUE(fetch.lastProxy().isEmpty());
    EXPECT_EQ(fetch.lastHostErrorNumber(), int(Socket::sckConnectionRefused));
}

TEST(UrlFetch, ProxySettingsAsApplied)
{
    struct Case
    {
        int access;
        QString proxy;
        QString effective;
    };
    const QList<Case> cases{
        {UrlFetch::icUseDefault, "proxy.example:3128", "default"},
        {UrlFetch::icDirect, "proxy.example:3128", ""},
        {UrlFetch::icNamedProxy, "proxy.example:3128", "proxy.example:3128"},
        {UrlFetch::icNamedProxy, "http://proxy.example:8080/", "proxy.example:8080"},
        {UrlFetch::icNamedProxy, "proxy.example", "proxy.example:80"},
        {UrlFetch::icNamedProxy, "http=proxy.example:3128 https=other.example:1", "proxy.example:3128"},
        {UrlFetch::icNamedProxy, "", ""},
    };
    for (const Case& c : cases) {
        UrlFetch fetch;
        fetch.setAccessType(c.access);
        fetch.setProxy(c.proxy);
        EXPECT_EQ(fetch.effectiveProxy(), c.effective) << c.proxy.toStdString();
    }
}

TEST(UrlFetch, SecondFetchWhileOneRunsIsRefused)
{
    test::LoopbackHttpServer server;
    server.setSlow("/first", test::LoopbackHttpServer::httpReply("first body"), 4, 20);
    server.setReply("/second", "second body");
    DirectFetch fetch;
    QByteArray inner = "unset";
    Outcome innerOutcome = Outcome::None;
    QObject::connect(&fetch, &UrlFetch::StateChanged, [&](int s) {
        if (s == UrlFetch::icReceivingResponse && inner == "unset") {
            inner = fetch.OpenURL(server.url("/second"));
            innerOutcome = fetch.lastOutcome();
        }
    });
    EXPECT_EQ(fetch.OpenURL(server.url("/first")), QByteArray("first body"));
    EXPECT_TRUE(inner.isEmpty());
    EXPECT_EQ(innerOutcome, Outcome::Busy);
    EXPECT_EQ(fetch.lastOutcome(), Outcome::Ok);
    EXPECT_EQ(server.requestPaths(), QStringList{"/first"});
}

TEST(UrlFetch, DeletedWhileWaitingReturnsEmpty)
{
    test::LoopbackHttpServer server;
    server.setBehaviour("/hang", test::LoopbackHttpServer::Behaviour::NeverAnswer);
    QPointer<UrlFetch> fetch = new UrlFetch;
    fetch->setAccessType(UrlFetch::icDirect);
    QObject::connect(&server, &test::LoopbackHttpServer::requestReceived, [&] { delete fetch.data(); });
    EXPECT_TRUE(fetch->OpenURL(server.url("/hang")).isEmpty());
    EXPECT_TRUE(fetch.isNull());
}

TEST(UrlFetch, LengthsThatCannotBeReadCompressedBodiesAndInterimReplies)
{
    // A length the reader cannot trust gives no page (a close would otherwise pass
    // for its end), nor does a body compressed without being asked for; interim
    // replies before the reply are passed over, and bytes past a length are not the
    // page's.
    using Server = test::LoopbackHttpServer;
    Server server;
    const QByteArray body = "<html>" + QByteArray(3000, 'x') + "</html>";
    const QByteArray stub = test::replyStub();
    const QByteArray ok = "HTTP/1.1 200 OK\r\n";
    struct Case
    {
        const char* what;
        QByteArray reply;
        Outcome outcome;
        QByteArray body;
        QString why;  // in lastErrorText()
    };
    QList<Case> cases;
    for (const test::UnreadableReply& r : test::unreadableReplies())
        cases << Case{
            r.name, r.raw, r.fault == HttpReply::Fault::Encoded ? Outcome::Encoded : Outcome::Malformed, {}, r.why};
    cases << QList<Case>{
        {"compressed in transfer",
         ok + "Transfer-Encoding: gzip, chunked\r\n\r\n17\r\n" + stub + "\r\n0\r\n\r\n",
         Outcome::Encoded,
         {},
         "(gzip)"},
        {"two lengths that agree", ok + "Content-Length: 3013\r\nContent-Length: 3013\r\n\r\n" + body, Outcome::Ok,
         body, ""},
        {"identity encoding", ok + "Content-Encoding: identity\r\n\r\n" + body, Outcome::Ok, body, ""},
        {"100 Continue first", "HTTP/1.1 100 Continue\r\n\r\n" + ok + "Content-Length: 3013\r\n\r\n" + body,
         Outcome::Ok, body, ""},
        {"two interim replies",
         "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </s.css>\r\n\r\n" + ok + "\r\n" + body,
         Outcome::Ok, body, ""},
        {"bytes past the length", ok + "Content-Length: 3013\r\n\r\n" + body + "<script>extra</script>", Outcome::Ok,
         body, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.setRawReply("/page", c.reply);
        DirectFetch fetch;
        bool pieceTaken = false;
        QByteArray taken;
        const bool whole = fetch.OpenURLInto(server.url("/page"), [&](QByteArrayView b) {
            pieceTaken = true;
            taken += b;
            return true;
        });
        EXPECT_EQ(whole, c.outcome == Outcome::Ok);
        EXPECT_EQ(fetch.lastOutcome(), c.outcome);
        EXPECT_EQ(fetch.lastHttpStatus(), 200);
        EXPECT_EQ(fetch.lastHostErrorNumber(), 0);
        if (c.outcome == Outcome::Ok) {
            EXPECT_EQ(taken, c.body);
        } else {
            EXPECT_FALSE(pieceTaken);  // not a byte of it reached the page
            EXPECT_TRUE(fetch.lastErrorText().contains(c.why)) << fetch.lastErrorText().toStdString();
        }
    }
}

TEST(UrlFetch, ASteadyPageOutlivesTheRequestTimeOutAndATrickleEndsByItsPace)
{
    // The request time-out counts silence: a page that keeps coming for longer (20 KB
    // a second for about three seconds) is fetched whole. The low-speed rule (here 100
    // bytes a second over two seconds) ends a page that trickles (10 bytes a second).
    // The server sends its pieces one right after another; the fetch's clock moves on
    // by each piece's pause as it goes out.
    test::DrivenClock clock;
    test::LoopbackHttpServer server;
    QByteArray page;
    while (page.size() < 60 * 1024)
        page += "<tr><td>row " + QByteArray::number(page.size()) + "</td></tr>\n";
    server.setSlow("/steady", test::LoopbackHttpServer::httpReply(page), 1024, 1);  // 50 ms a piece
    server.setSlow("/trickle", test::LoopbackHttpServer::httpReply(page), 1, 1);    // 100 ms a piece
    qint64 pauseMs = 0;
    QObject::connect(&server, &test::LoopbackHttpServer::chunkSent, [&] { clock.advance(pauseMs); });
    {
        pauseMs = 50;
        DirectFetch fetch(clock);
        fetch.setRequestTimeout(2);
        fetch.setLowSpeedLimit({100, 2000});
        const qint64 began = clock.nowMs();
        EXPECT_EQ(fetch.OpenURL(server.url("/steady")), page);
        EXPECT_EQ(fetch.lastOutcome(), Outcome::Ok) << fetch.lastErrorText().toStdString();
        EXPECT_GT(clock.nowMs() - began, 2500);  // longer than the time-out
    }
    {
        pauseMs = 100;
        DirectFetch fetch(clock);
        EXPECT_EQ(fetch.lowSpeedLimit().bytesPerSecond, 1024);
        EXPECT_EQ(fetch.lowSpeedLimit().windowMs, 60000);
        fetch.setLowSpeedLimit({100, 2000});
        EXPECT_TRUE(fetch.OpenURL(server.url("/trickle")).isEmpty());
        EXPECT_EQ(fetch.lastOutcome(), Outcome::TooSlow);
        EXPECT_TRUE(fetch.lastErrorText().startsWith("The transfer was stopped: it averaged "))
            << fetch.lastErrorText().toStdString();
        EXPECT_TRUE(fetch.lastErrorText().endsWith("(at least 100 are needed)."));
        EXPECT_EQ(fetch.lastHostErrorNumber(), int(Socket::sckTimedout));
        EXPECT_EQ(fetch.states.last(), UrlFetch::icError);
    }
}

TEST(UrlFetch, AFailedRedirectNamesItsTargetAndARedirectCanBeRefused)
{
    using Server = test::LoopbackHttpServer;
    Server server;
    const quint16 closed = Server::unusedPort();
    const QString target = "http://127.0.0.1:" + QString::number(closed) + "/page";
    server.setRawReply("/away", Server::redirectReply(target.toLatin1()));
    server.setReply("/page", "the page");
    server.setRawReply("/home", Server::redirectReply("/page"));

    DirectFetch fetch;
    EXPECT_TRUE(fetch.OpenURL(server.url("/away")).isEmpty());
    EXPECT_EQ(fetch.lastHostErrorNumber(), int(Socket::sckConnectionRefused));
    EXPECT_EQ(fetch.lastUrl().toString(), target);
    EXPECT_EQ(fetch.lastRedirectCount(), 1);

    QList<QUrl> asked;
    fetch.setRedirectCheck([&](const QUrl& to) {
        asked << to;
        return to.port() != closed;
    });
    EXPECT_TRUE(fetch.OpenURL(server.url("/away")).isEmpty());
    EXPECT_EQ(fetch.lastOutcome(), Outcome::Error);
    EXPECT_EQ(fetch.lastHostErrorNumber(), 0);  // the refused target was never asked
    EXPECT_EQ(fetch.lastErrorText(), "The redirect to " + target + " was not followed");
    EXPECT_EQ(fetch.OpenURL(server.url("/home")), QByteArray("the page"));
    EXPECT_EQ(asked, (QList<QUrl>{QUrl(target), QUrl(server.url("/page"))}));
}
