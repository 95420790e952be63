// The fetch control over https against TLS servers on 127.0.0.1 with certificates
// made for the test: one from an authority added to the program's trust store is
// fetched byte for byte; a self-signed, an expired and a wrong-name one are refused
// and say why; the same through a proxy's CONNECT tunnel.
#include "ConnectProxy.h"
#include "DrivenClock.h"
#include "LoopbackHttpServer.h"
#include "ScriptedLineServer.h"
#include "TestCertificates.h"

#include "platform/UrlFetch.h"

#include <QNetworkProxy>

#include <gtest/gtest.h>

using Outcome = UrlFetch::Outcome;

namespace {

// A page of every byte value, long enough to span several TLS records.
QByteArray everyByte()
{
    QByteArray page;
    for (int i = 0; i < 70000; ++i)
        page += char((i * 7 + i / 256) & 0xff);
    return page;
}

class UrlFetchTls : public ::testing::Test
{
protected:
    void TearDown() override { UrlFetch::ForgetAddedAuthorities(); }
};

TEST_F(UrlFetchTls, OnlyCertificatesThatVerifyAreFetchedAlsoThroughAProxyTunnel)
{
    TW_NEED_CERTIFICATES();
    const test::TestCertificates& certs = test::testCertificates();
    const QByteArray page = everyByte();
    const struct
    {
        const char* what;
        const QSslConfiguration* server;
        bool trustAuthority;
        bool viaProxy;
        const char* why;  // "" for a page fetched
    } cases[] = {
        {"from the added authority", &certs.good, true, false, ""},
        {"from an authority not trusted", &certs.good, false, false, "The certificate of 127.0.0.1:"},
        {"self-signed", &certs.selfSigned, true, false, "self-signed"},
        {"expired", &certs.expired, true, false, "expired"},
        {"for another name", &certs.wrongName, true, false, "host name did not match"},
        {"tunnel, from the added authority", &certs.good, true, true, ""},
        {"tunnel, self-signed", &certs.selfSigned, true, true, "self-signed"},
        {"tunnel, expired", &certs.expired, true, true, "expired"},
        {"tunnel, for another name", &certs.wrongName, true, true, "host name did not match"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UrlFetch::ForgetAddedAuthorities();
        if (c.trustAuthority)
            UrlFetch::AddTrustedAuthorities({certs.authority});
        test::LoopbackHttpServer server(*c.server);
        server.setReply("/q", page, 200, "application/octet-stream");
        test::ConnectProxy proxy;
        UrlFetch fetch;
        if (c.viaProxy) {
            fetch.setAccessType(UrlFetch::icNamedProxy);
            fetch.setProxy("127.0.0.1:" + QString::number(proxy.port()));
        } else {
            fetch.setAccessType(UrlFetch::icDirect);
        }
        const QByteArray body = fetch.OpenURL(server.url("/q?s=ibm"));
        if (!*c.why) {
            EXPECT_EQ(fetch.lastOutcome(), Outcome::Ok) << fetch.lastErrorText().toStdString();
            EXPECT_TRUE(body == page) << body.size();
            EXPECT_EQ(server.requestPaths(), QStringList{"/q?s=ibm"});
        } else {
            EXPECT_TRUE(body.isEmpty());
            EXPECT_EQ(fetch.lastOutcome(), Outcome::Insecure);
            EXPECT_NE(fetch.lastHostErrorNumber(), 0);
            EXPECT_TRUE(fetch.lastErrorText().startsWith(
                "The certificate of 127.0.0.1:" + QString::number(server.port()) + " was refused: "))
                << fetch.lastErrorText().toStdString();
            EXPECT_TRUE(fetch.lastErrorText().contains(QLatin1String(c.why), Qt::CaseInsensitive))
                << fetch.lastErrorText().toStdString();
            EXPECT_TRUE(server.requests().isEmpty());  // nothing was asked of a server not trusted
        }
        if (c.viaProxy) {
            ASSERT_EQ(proxy.requestLines.size(), 1);
            EXPECT_EQ(proxy.requestLines[0], "CONNECT 127.0.0.1:" + QByteArray::number(server.port()) + " HTTP/1.1");
        } else {
            EXPECT_TRUE(proxy.requestLines.isEmpty());
        }
    }
}

}  // namespace

namespace {

// Asks proxy (answering every connection with route) for the https page of tunnel
// ("127.0.0.1:port"), as fetch does through its named proxy; returns the proxy's
// "host:port".
QString askForATunnel(UrlFetch& fetch, test::LoopbackHttpServer& proxy, const test::LoopbackHttpServer::Route& route,
                      const QString& tunnel, int timeoutSeconds)
{
    proxy.setDefaultRoute(route);
    const QString at = "127.0.0.1:" + QString::number(proxy.port());
    fetch.setAccessType(UrlFetch::icNamedProxy);
    fetch.setProxy(at);
    fetch.setRequestTimeout(timeoutSeconds);
    EXPECT_TRUE(fetch.OpenURL("https://" + tunnel + "/q?s=ibm").isEmpty());
    return at;
}

TEST_F(UrlFetchTls, ATunnelTheProxyDeniesIsSaidWithItsStatusLine)
{
    // No handshake is tried: the proxy's answer to the CONNECT is the outcome.
    using Server = test::LoopbackHttpServer;
    const quint16 site = Server::unusedPort();
    const QString tunnel = "127.0.0.1:" + QString::number(site);
    struct Case
    {
        const char* what;
        Server::Route route;
        const char* why;  // after "The proxy 127.0.0.1:<port> "
        Outcome outcome = Outcome::ProxyRefused;
    };
    const Case cases[] = {
        {"port not allowed",
         {Server::Behaviour::Reply,
          "HTTP/1.1 403 Access violation\r\nServer: tinyproxy/1.11.1\r\nContent-Type: text/html\r\n"
          "Connection: close\r\n\r\n<html>The CONNECT method not allowed with the port you tried to use.</html>"},
         "refused a tunnel to %1: \"HTTP/1.1 403 Access violation\""},
        {"method not allowed",
         {Server::Behaviour::Reply, Server::httpReply("", 405)},
         "refused a tunnel to %1: \"HTTP/1.0 405 Status\""},
        {"closed at once",
         {Server::Behaviour::CloseWithoutReply, {}},
         "closed the connection without opening a tunnel to %1"},
        {"not HTTP",
         {Server::Behaviour::Reply, "SSH-2.0-OpenSSH_9.2\r\n\r\n"},
         "answered the request for a tunnel to %1 with something that is not HTTP"},
        // The site is down: not a rule of the proxy's.
        {"the site down",
         {Server::Behaviour::Reply,
          "HTTP/1.0 500 Unable to connect\r\nServer: tinyproxy/1.11.1\r\nContent-Type: text/html\r\n"
          "Connection: close\r\n\r\n<html>Tinyproxy was unable to connect to the remote web server.</html>"},
         "could not reach %1: \"HTTP/1.0 500 Unable to connect\"",
         Outcome::ProxyCouldNotReach},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Server proxy;
        UrlFetch fetch;
        const QString at = askForATunnel(fetch, proxy, c.route, tunnel, 10);
        EXPECT_EQ(fetch.lastOutcome(), c.outcome);
        EXPECT_EQ(fetch.lastErrorText(), "The proxy " + at + ' ' + QString::fromLatin1(c.why).arg(tunnel));
        EXPECT_EQ(fetch.lastHostErrorNumber(), 0);
        ASSERT_EQ(proxy.requests().size(), 1);
        EXPECT_TRUE(proxy.lastRequest().startsWith("CONNECT " + tunnel.toLatin1() +
                                                   " HTTP/1.1\r\nHost: " + tunnel.toLatin1() + "\r\n"))
            << proxy.lastRequest().constData();
    }
}

// A tunnel is the proxy's until the secure connection stands over it: one it opens and
// then lets close or fall silent names the proxy with the site, and an answer it sends
// a byte at a time is ended by the low-speed rule as the proxy's.
TEST_F(UrlFetchTls, AStalledTunnelNamesTheProxy)
{
    using Server = test::LoopbackHttpServer;
    const quint16 site = Server::unusedPort();
    const QString tunnel = "127.0.0.1:" + QString::number(site);
    const QByteArray opened = "HTTP/1.1 200 Connection established\r\n\r\n";
    struct Case
    {
        const char* what;
        Server::Route route;
        const char* why;  // "%1" the proxy, "%2" the site
        Outcome outcome;
        bool atProxy;  // the proxy failed: nothing more goes through it
        LowSpeedLimit pace = {};
    };
    const Case cases[] = {
        {"opened, then closed",
         {Server::Behaviour::Reply, opened},
         "The tunnel through the proxy %1 to %2 closed before the secure connection stood",
         Outcome::ProxyCouldNotReach,
         false},
        {"opened, then silent",
         {Server::Behaviour::ReplyThenHold, opened},
         "The tunnel through the proxy %1 to %2 stalled: The request timed out",
         Outcome::ProxyCouldNotReach,
         false},
        {"opened a byte at a time",
         {Server::Behaviour::Slow, opened, 1, 400},
         "The proxy %1 did not open the tunnel to %2: The transfer was stopped: it averaged",
         Outcome::Error,
         true,
         {100, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Server proxy;
        UrlFetch fetch;
        fetch.setLowSpeedLimit(c.pace);
        const QString at = askForATunnel(fetch, proxy, c.route, tunnel, 2);
        EXPECT_EQ(fetch.lastOutcome(), c.outcome);
        EXPECT_TRUE(fetch.lastErrorText().startsWith(QString::fromLatin1(c.why).arg(at, tunnel)))
            << fetch.lastErrorText().toStdString();
        EXPECT_EQ(fetch.lastFailureAtProxy(), c.atProxy);
        EXPECT_EQ(fetch.lastProxy(), at);
    }
}

// The reply's pace is judged from its first byte, through a tunnel as directly: the
// proxy's answer and the handshake do not count against it, so a server that thinks
// for longer than the low-speed window (but within the silence limit) is fetched either
// way.
TEST_F(UrlFetchTls, AServerThatThinksIsJudgedByItsReplyAlsoThroughATunnel)
{
    TW_NEED_CERTIFICATES();
    const test::TestCertificates& certs = test::testCertificates();
    UrlFetch::AddTrustedAuthorities({certs.authority});
    for (const bool viaProxy : {false, true}) {
        SCOPED_TRACE(viaProxy ? "through a proxy's tunnel" : "directly");
        test::DrivenClock clock;
        test::LoopbackHttpServer server(certs.good);
        server.setReply("/q", "the quote");
        test::ConnectProxy proxy;
        UrlFetch fetch(nullptr, clock);
        fetch.setAccessType(viaProxy ? UrlFetch::icNamedProxy : UrlFetch::icDirect);
        fetch.setProxy("127.0.0.1:" + QString::number(proxy.port()));
        ASSERT_EQ(fetch.RequestTimeout(), 90);
        ASSERT_EQ(fetch.lowSpeedLimit().windowMs, 60000);
        // The server has the request and thinks for 65 seconds before its reply.
        QObject::connect(&server, &test::LoopbackHttpServer::requestReceived, [&] { clock.advance(65000); });
        EXPECT_EQ(fetch.OpenURL(server.url("/q?s=ibm")), QByteArray("the quote"));
        EXPECT_EQ(fetch.lastOutcome(), Outcome::Ok) << fetch.lastErrorText().toStdString();
        EXPECT_EQ(proxy.requestLines.size(), viaProxy ? 1 : 0);
    }
}

TEST_F(UrlFetchTls, AProxyOfTheSystemsSettingsGetsItsCredentialsOnTheTunnel)
{
    using Server = test::LoopbackHttpServer;
    Server proxy;
    proxy.setDefaultRoute({Server::Behaviour::Reply, Server::httpReply("", 407)});
    // The system's settings, as a factory gives them.
    struct SystemSettings : QNetworkProxyFactory
    {
        QNetworkProxy proxy;
        QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery&) override { return {proxy}; }
    };
    auto* settings = new SystemSettings;
    settings->proxy = QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", proxy.port(), "ann", "pw");
    QNetworkProxyFactory::setApplicationProxyFactory(settings);  // owned by Qt from here
    UrlFetch fetch;                                              // the system's default
    // (Qt asks no proxy for a loopback address: the proxy is asked for the name.)
    fetch.OpenURL("https://quotes.example/q");
    QNetworkProxyFactory::setApplicationProxyFactory(nullptr);
    EXPECT_EQ(fetch.lastOutcome(), Outcome::ProxyRefused) << fetch.lastErrorText().toStdString();
    ASSERT_EQ(proxy.requests().size(), 1);
    EXPECT_TRUE(
        proxy.lastRequest().contains("\r\nProxy-Authorization: Basic " + QByteArray("ann:pw").toBase64() + "\r\n"))
        << proxy.lastRequest().constData();
}

TEST_F(UrlFetchTls, ASecurePageThatRedirectsToHttpIsNotFollowedAndSaysSo)
{
    TW_NEED_CERTIFICATES();
    const test::TestCertificates& certs = test::testCertificates();
    UrlFetch::AddTrustedAuthorities({certs.authority});
    test::LoopbackHttpServer plain;
    plain.setReply("/q", "the page, in the clear");
    test::LoopbackHttpServer secure(certs.good);
    secure.setRawReply("/q", test::LoopbackHttpServer::redirectReply(plain.url("/q").toLatin1()));
    secure.setRawReply("/safe", test::LoopbackHttpServer::redirectReply("/page"));
    secure.setReply("/page", "the secure page");
    UrlFetch fetch;
    fetch.setAccessType(UrlFetch::icDirect);
    EXPECT_TRUE(fetch.OpenURL(secure.url("/q")).isEmpty());
    EXPECT_EQ(fetch.lastOutcome(), Outcome::RedirectToHttp);
    EXPECT_EQ(fetch.lastErrorText(), "The secure page " + secure.url("/q") + " redirected to " + plain.url("/q") +
                                         ", which is not secure: not followed");
    EXPECT_EQ(fetch.lastHostErrorNumber(), 0);
    EXPECT_TRUE(plain.requests().isEmpty());
    // Within https a redirect is followed.
    EXPECT_EQ(fetch.OpenURL(secure.url("/safe")), QByteArray("the secure page"));
}

TEST_F(UrlFetchTls, AServerThatDoesNotSpeakTlsIsRefusedWithTheReason)
{
    // A server that greets in the clear, as some do on the wrong port.
    test::ScriptedLineServer plain;
    plain.greeting = {"HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n"};
    UrlFetch fetch;
    fetch.setAccessType(UrlFetch::icDirect);
    fetch.setRequestTimeout(10);
    const QString address = "https://127.0.0.1:" + QString::number(plain.port()) + "/q";
    EXPECT_TRUE(fetch.OpenURL(address).isEmpty());
    EXPECT_EQ(fetch.lastOutcome(), Outcome::Insecure);
    EXPECT_NE(fetch.lastHostErrorNumber(), 0);
    EXPECT_TRUE(fetch.lastErrorText().startsWith("The secure connection to 127.0.0.1:" + QString::number(plain.port()) +
                                                 " failed: "))
        << fetch.lastErrorText().toStdString();
}

}  // namespace
