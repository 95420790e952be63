#include "UrlFetch.h"

#include "HttpReply.h"
#include "ServerText.h"
#include "Sites.h"
#include "Socket.h"

#include <QEventLoop>
#include <QNetworkProxy>
#include <QPointer>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QSslError>
#include <QSslSocket>
#include <QTcpSocket>

namespace {

// The authorities added to the system's (AddTrustedAuthorities).
QList<QSslCertificate>& addedAuthorities()
{
    static QList<QSslCertificate> added;
    return added;
}

// "host:port", "http://host:port/", or the list form "http=host:port https=host:port"
// (the http entry wins). Port 80 when none is given. An empty host when unusable.
std::pair<QString, quint16> parseProxy(const QString& text)
{
    QString t = text.trimmed();
    const QStringList parts = t.split(QRegularExpression(QStringLiteral("[\\s;]+")), Qt::SkipEmptyParts);
    if (parts.size() > 1 || t.contains(QLatin1Char('='))) {
        QString chosen;
        for (const QString& p : parts) {
            const int eq = p.indexOf(QLatin1Char('='));
            if (eq < 0) {
                if (chosen.isEmpty())
                    chosen = p;
            } else if (p.left(eq).compare(QLatin1String("http"), Qt::CaseInsensitive) == 0) {
                chosen = p.mid(eq + 1);
                break;
            }
        }
        t = chosen;
    }
    const auto [host, port] = Sites::SplitHostPort(t, 80);
    return {host, quint16(port)};
}

// The socket error a failed connection amounts to; UnknownSocketError when the
// failure was not for want of the host.
QAbstractSocket::SocketError hostError(int error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
    case QAbstractSocket::ProxyConnectionRefusedError: return QAbstractSocket::ConnectionRefusedError;
    case QAbstractSocket::HostNotFoundError:
    case QAbstractSocket::ProxyNotFoundError: return QAbstractSocket::HostNotFoundError;
    case QAbstractSocket::SocketTimeoutError:
    case QAbstractSocket::ProxyConnectionTimeoutError: return QAbstractSocket::SocketTimeoutError;
    default: return QAbstractSocket::UnknownSocketError;
    }
}

UrlFetch::Outcome outcomeOf(HttpReply::Fault fault)
{
    switch (fault) {
    case HttpReply::Fault::None: return UrlFetch::Outcome::Ok;
    case HttpReply::Fault::Empty: return UrlFetch::Outcome::Empty;
    case HttpReply::Fault::NotHttp: return UrlFetch::Outcome::NotHttp;
    case HttpReply::Fault::Truncated: return UrlFetch::Outcome::Truncated;
    case HttpReply::Fault::BrokenChunks: return UrlFetch::Outcome::BrokenChunks;
    case HttpReply::Fault::ErrorStatus: return UrlFetch::Outcome::ErrorStatus;
    case HttpReply::Fault::HeadTooLarge: return UrlFetch::Outcome::TooLarge;
    case HttpReply::Fault::Malformed: return UrlFetch::Outcome::Malformed;
    case HttpReply::Fault::Encoded: return UrlFetch::Outcome::Encoded;
    }
    return UrlFetch::Outcome::Error;
}

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// A secure page that sends the fetch to one that is not.
bool isDowngrade(const QUrl& from, const QUrl& to)
{
    return from.scheme().toLower() == QLatin1String("https") && to.scheme().toLower() == QLatin1String("http");
}

// Where a redirect may lead: http or https (from https only to https, which
// isDowngrade says apart), and never to a host of the built-in placeholders
// (".example"). Why the redirect to target is not followed; "" when it may be.
QString whyNotFollowed(const QUrl& to)
{
    const QString scheme = to.scheme().toLower();
    if (!to.isValid() || to.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QStringLiteral("it is not an http or https address");
    QString host = to.host().toLower();
    while (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    if (host.endsWith(QLatin1String(".example")) || host == QLatin1String("example"))
        return QStringLiteral("its host is the placeholder of a site not set");
    return QString();
}

// A proxy's own answers that say it could not get the page from the site.
bool isGatewayFailure(int status)
{
    return status == 500 || status == 502 || status == 503 || status == 504;
}

int defaultPort(const QUrl& url)
{
    return url.scheme().toLower() == QLatin1String("https") ? 443 : 80;
}

bool isHttpProxy(const QNetworkProxy& proxy)
{
    return proxy.type() == QNetworkProxy::HttpProxy || proxy.type() == QNetworkProxy::HttpCachingProxy;
}

// "host:port" as a CONNECT line and a Host line name it (an IPv6 address in brackets).
QByteArray authorityOf(const QString& host, int port)
{
    const QByteArray h = QUrl::toAce(host).isEmpty() ? host.toLatin1() : QUrl::toAce(host);
    return (host.contains(u':') ? '[' + h + ']' : h) + ':' + QByteArray::number(port);
}

// The request: an HTTP/1.1 GET of the path and query (of the whole address when it
// goes to a proxy), with Host, Connection: close (one request per connection, so a
// body without a length ends at the close), and the language and agent lines.
// Nothing asks for a compressed body: the body is the page as it is.
QByteArray requestFor(const QUrl& url, bool toProxy)
{
    QUrl authority = url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveFragment);
    if (authority.port() == defaultPort(url))
        authority.setPort(-1);
    QByteArray target = toProxy ? authority.toEncoded()
                                : url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (target.isEmpty())
        target = "/";
    QByteArray request;
    request.reserve(target.size() + 160);
    request += "GET ";
    request += target;
    request += " HTTP/1.1\r\nHost: ";
    request += authority.authority(QUrl::FullyEncoded).toLatin1();
    request += "\r\nConnection: close\r\nAccept-Language: en-US,*\r\nUser-Agent: Mozilla/5.0\r\n\r\n";
    return request;
}

}  // namespace

UrlFetch::UrlFetch(QObject* parent, SteadyClock& clock)
    : QObject(parent), m_timer(clock.makeTimer(this)), m_speed(LowSpeedLimit(), nullptr, clock)
{
    m_timer->setSingleShot(true);
    connect(m_timer, &SteadyTimer::timeout, this, [this] {
        // A proxy that never takes the connection, or never answers the CONNECT, is
        // the one that is silent.
        if (m_running && m_outcome == Outcome::None && !m_proxyHop.isEmpty() && !m_hopConnected) {
            proxyFailed(Socket::sckTimedout, QStringLiteral("The request timed out"));
            return;
        }
        if (m_running && m_outcome == Outcome::None && m_tunnelPending) {
            tunnelNotOpened(QStringLiteral("The request timed out"));
            return;
        }
        if (m_running && m_outcome == Outcome::None && m_tunnelOpen) {
            tunnelFailed(QStringLiteral("stalled: The request timed out"));
            return;
        }
        // A proxy that took the whole address and has not begun to answer is the one
        // that is silent, whatever the site behind it does: the site is not blamed.
        if (m_running && m_outcome == Outcome::None && m_plainToProxy && !m_headSeen) {
            proxyFailed(Socket::sckTimedout, QStringLiteral("The request timed out"), QStringLiteral("did not answer"));
            return;
        }
        if (m_running && m_outcome == Outcome::None)
            m_hostErrorNumber = Socket::sckTimedout;
        finish(Outcome::TimedOut, QStringLiteral("The request timed out"));
    });
    connect(&m_speed, &LowSpeedWatch::tooSlow, this, &UrlFetch::onTooSlow);
}

void UrlFetch::AddTrustedAuthorities(const QList<QSslCertificate>& authorities)
{
    for (const QSslCertificate& c : authorities)
        if (!c.isNull() && !addedAuthorities().contains(c))
            addedAuthorities() << c;
}

void UrlFetch::ForgetAddedAuthorities()
{
    addedAuthorities().clear();
}

void UrlFetch::onTooSlow()
{
    if (!m_running || m_outcome != Outcome::None)
        return;
    // A proxy that trickles its answer to a CONNECT, or a tunnel that trickles before
    // the secure connection stands over it, is the proxy's to name.
    if (m_tunnelPending) {
        tunnelNotOpened(m_speed.message());
        return;
    }
    if (m_tunnelOpen) {
        tunnelFailed(QStringLiteral("stalled: ") + m_speed.message());
        return;
    }
    // Like a server that falls silent: the host is not worth asking again in this pass.
    m_hostErrorNumber = Socket::sckTimedout;
    finish(Outcome::TooSlow, m_speed.message());
}

UrlFetch::~UrlFetch()
{
    // Deleted from an event handler while OpenURL waits: end the wait; OpenURL
    // notices that its object is gone and returns empty.
    if (m_loop)
        m_loop->quit();
    dropSocket();
}

QNetworkProxy UrlFetch::proxyOf(const QUrl& url) const
{
    switch (m_accessType) {
    case icDirect: break;
    case icNamedProxy: {
        const auto [host, port] = parseProxy(m_proxy);
        if (!host.isEmpty())
            return QNetworkProxy(QNetworkProxy::HttpProxy, host, port);
        break;
    }
    default: {
        const QList<QNetworkProxy> proxies = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url));
        if (!proxies.isEmpty() && proxies.first().type() != QNetworkProxy::DefaultProxy)
            return proxies.first();
        break;
    }
    }
    return QNetworkProxy(QNetworkProxy::NoProxy);
}

QString UrlFetch::proxyFor(const QUrl& url) const
{
    const QNetworkProxy proxy = proxyOf(url);
    return isHttpProxy(proxy) ? proxy.hostName() + u':' + QString::number(proxy.port()) : QString();
}

void UrlFetch::proxyFailed(int number, const QString& description, const QString& what)
{
    m_hostErrorNumber = number;
    m_failedAtProxy = true;
    finish(Outcome::Error, QStringLiteral("The proxy ") + m_proxyHop + u' ' +
                               (what.isEmpty() ? QStringLiteral("cannot be reached") : what) + QStringLiteral(": ") +
                               description);
}

void UrlFetch::tunnelNotOpened(const QString& description)
{
    proxyFailed(Socket::sckTimedout, description, QStringLiteral("did not open the tunnel to ") + siteOf(m_url));
}

void UrlFetch::proxyAnswered(Outcome outcome, const QString& what)
{
    finish(outcome, QStringLiteral("The proxy ") + m_proxyHop + u' ' + what);
}

void UrlFetch::tunnelFailed(const QString& what)
{
    finish(Outcome::ProxyCouldNotReach, QStringLiteral("The tunnel through the proxy ") + m_proxyHop +
                                            QStringLiteral(" to ") + siteOf(m_url) + u' ' + what);
}

QString UrlFetch::siteOf(const QUrl& url)
{
    // A redirect's target may name a host of any length.
    return HttpReply::ShownHostPort(url.host(), url.port(defaultPort(url)));
}

QString UrlFetch::effectiveProxy() const
{
    switch (m_accessType) {
    case icDirect: return QString();
    case icNamedProxy: {
        const auto [host, port] = parseProxy(m_proxy);
        return host.isEmpty() ? QString() : host + QLatin1Char(':') + QString::number(port);
    }
    default: return QStringLiteral("default");
    }
}

void UrlFetch::setRequestTimeout(int seconds)
{
    m_timeoutSeconds = qMax(0, seconds);
    if (m_running)
        armTimer();
}

void UrlFetch::armTimer()
{
    m_timer->stop();
    if (m_timeoutSeconds > 0)
        m_timer->start(m_timeoutSeconds * 1000);
}

void UrlFetch::setState(int state)
{
    if (state == m_lastState)
        return;
    m_lastState = state;
    emit StateChanged(state);
}

void UrlFetch::Cancel()
{
    if (m_running)
        finish(Outcome::Cancelled, QStringLiteral("The request was cancelled"));
}

// The socket goes at once from this object's sight; it is deleted when control is
// back in the event loop (it may be inside one of its own signals now).
void UrlFetch::dropSocket()
{
    if (!m_socket)
        return;
    QTcpSocket* socket = std::exchange(m_socket, nullptr);
    socket->disconnect(this);
    socket->setParent(nullptr);
    socket->abort();
    socket->deleteLater();
}

// Ends the running fetch with outcome (the first outcome wins).
void UrlFetch::finish(Outcome outcome, const QString& errorText)
{
    if (!m_running || m_outcome != Outcome::None)
        return;
    m_outcome = outcome;
    m_errorText = errorText;
    m_timer->stop();
    m_speed.stop();
    dropSocket();
    if (m_loop)
        m_loop->quit();
}

void UrlFetch::request(const QUrl& url)
{
    dropSocket();
    m_url = url;
    m_reader = HttpReply::Reader();
    m_headSeen = false;
    m_received = 0;
    m_httpStatus = 0;
    m_fault = HttpReply::Fault::None;
    m_tlsErrors.clear();
    m_chain << url;
    // Each connection's reply is judged by its own pace, from its first byte.
    m_speed.stop();

    const QNetworkProxy proxy = proxyOf(url);
    const bool tls = url.scheme().toLower() == QLatin1String("https");
    QTcpSocket* socket = tls ? new QSslSocket(this) : new QTcpSocket(this);
    m_socket = socket;
    QString host = url.host();
    quint16 port = quint16(url.port(defaultPort(url)));
    // The connection goes to an HTTP proxy itself: plain http asks it for the whole
    // address, https asks it for a tunnel first (onProxyConnected).
    const bool httpProxy = isHttpProxy(proxy);
    m_proxyHop = httpProxy ? proxy.hostName() + u':' + QString::number(proxy.port()) : QString();
    // A proxy of the system's settings may come with a user and password for the tunnel.
    m_proxyAuthorization =
        httpProxy && !proxy.user().isEmpty()
            ? "Proxy-Authorization: Basic " + (proxy.user() + u':' + proxy.password()).toUtf8().toBase64() + "\r\n"
            : QByteArray();
    m_plainToProxy = httpProxy && !tls;
    m_hopConnected = false;
    m_tunnelPending = false;
    m_tunnelOpen = false;
    m_tunnelCounted = 0;
    m_tunnelAnswer.clear();
    if (httpProxy) {
        socket->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        host = proxy.hostName();
        port = proxy.port();
    } else {
        socket->setProxy(proxy);
    }
    m_request = requestFor(url, m_plainToProxy);

    connect(socket, &QAbstractSocket::readyRead, this, &UrlFetch::onData);
    connect(socket, &QAbstractSocket::disconnected, this, &UrlFetch::onClosed);
    connect(socket, &QAbstractSocket::errorOccurred, this,
            [this](QAbstractSocket::SocketError error) { onSocketError(int(error)); });
    if (tls) {
        auto* secure = static_cast<QSslSocket*>(socket);
        // Qt's checks as they stand (the chain to a trusted authority, the dates, the
        // name of the host asked for, also through a proxy's tunnel); only the trust
        // store may hold more than the system's.
        if (!addedAuthorities().isEmpty()) {
            static const QList<QSslCertificate> system = QSslConfiguration::systemCaCertificates();
            QSslConfiguration config = QSslConfiguration::defaultConfiguration();
            config.setCaCertificates(system + addedAuthorities());
            secure->setSslConfiguration(config);
        }
        connect(secure, &QSslSocket::sslErrors, this, [this](const QList<QSslError>& errors) {
            QStringList texts;
            for (const QSslError& e : errors)
                if (!texts.contains(e.errorString()))
                    texts << e.errorString();
            m_tlsErrors = texts.join(QStringLiteral("; "));
        });
        connect(secure, &QSslSocket::encrypted, this, &UrlFetch::onConnected);
        if (httpProxy) {
            // The certificate must name the server, not the proxy the connection goes to.
            secure->setPeerVerifyName(url.host());
            connect(socket, &QAbstractSocket::connected, this, &UrlFetch::onProxyConnected);
            socket->connectToHost(host, port);
        } else {
            secure->connectToHostEncrypted(host, port);
        }
    } else {
        connect(socket, &QAbstractSocket::connected, this, &UrlFetch::onConnected);
        socket->connectToHost(host, port);
    }
}

void UrlFetch::onConnected()
{
    if (!m_socket)
        return;
    m_hopConnected = true;
    m_tunnelOpen = false;
    armTimer();  // the silence limit starts again once the connection stands
    // The reply's pace is judged from its first byte, through a tunnel as directly: the
    // watch over the proxy's answer and the handshake ends here, and the server's
    // thinking time is the silence limit's alone.
    m_speed.stop();
    m_socket->write(m_request);
    QPointer<UrlFetch> self(this);
    setState(icConnected);
    if (self)
        setState(icRequesting);
}

void UrlFetch::onProxyConnected()
{
    if (!m_socket)
        return;
    m_hopConnected = true;
    armTimer();
    m_tunnelPending = true;
    const QByteArray target = authorityOf(m_url.host(), m_url.port(defaultPort(m_url)));
    m_socket->write("CONNECT " + target + " HTTP/1.1\r\nHost: " + target + "\r\nUser-Agent: Mozilla/5.0\r\n" +
                    m_proxyAuthorization + "\r\n");
}

// The proxy's answer to the CONNECT, a line at a time: what follows its blank line is
// the server's (the handshake), and stays in the socket.
void UrlFetch::readTunnelAnswer()
{
    QTcpSocket* socket = m_socket;
    const QString tunnel = siteOf(m_url);
    const auto notHttp = [&] {
        proxyAnswered(Outcome::ProxyRefused, QStringLiteral("answered the request for a tunnel to ") + tunnel +
                                                 QStringLiteral(" with something that is not HTTP"));
    };
    while (m_socket == socket && m_tunnelPending && socket->canReadLine()) {
        m_tunnelAnswer += socket->readLine(HttpReply::Reader::MaxHeadBytes);
        if (!QByteArrayView("HTTP/").startsWith(QByteArrayView(m_tunnelAnswer).first(qMin(m_tunnelAnswer.size(), 5))))
            return notHttp();
        if (!m_tunnelAnswer.endsWith("\n\n") && !m_tunnelAnswer.endsWith("\n\r\n"))
            continue;
        HttpReply::Reader answer;
        answer.feed(m_tunnelAnswer);
        m_httpStatus = answer.status();
        if (!answer.headRead()) {
            m_tunnelAnswer.clear();  // an interim answer ("100 Continue"): the real one follows
            continue;
        }
        if (m_httpStatus == 0)
            return notHttp();
        if (m_httpStatus >= 200 && m_httpStatus < 300) {
            m_tunnelPending = false;
            m_tunnelOpen = true;
            m_tunnelAnswer.clear();
            static_cast<QSslSocket*>(socket)->startClientEncryption();
            return;
        }
        // The proxy's answer to a CONNECT is its own: a gateway failure is a site it
        // could not reach, anything else a refusal.
        if (isGatewayFailure(m_httpStatus))
            proxyAnswered(Outcome::ProxyCouldNotReach, QStringLiteral("could not reach ") + tunnel +
                                                           QStringLiteral(": \"") + answer.statusLine() + u'"');
        else
            proxyAnswered(Outcome::ProxyRefused, QStringLiteral("refused a tunnel to ") + tunnel +
                                                     QStringLiteral(": \"") + answer.statusLine() + u'"');
        return;
    }
    if (m_socket == socket && m_tunnelPending &&
        m_tunnelAnswer.size() + socket->bytesAvailable() > HttpReply::Reader::MaxHeadBytes)
        notHttp();
}

void UrlFetch::onData()
{
    QTcpSocket* socket = m_socket;
    if (!socket)
        return;
    if (m_tunnelPending) {
        // The proxy's answer is judged by its silence and pace as a reply is, from its
        // first byte on through the handshake over the tunnel.
        const qint64 seen = m_tunnelAnswer.size() + socket->bytesAvailable();
        if (seen > m_tunnelCounted) {
            armTimer();
            if (!m_speed.isActive())
                m_speed.start();
            m_speed.received(seen - m_tunnelCounted);
            m_tunnelCounted = seen;
        }
        readTunnelAnswer();
        if (m_socket == socket && m_tunnelPending)
            m_tunnelCounted = m_tunnelAnswer.size() + socket->bytesAvailable();
        return;
    }
    // Only the body of a reply whose status says a page follows reaches the sink; the
    // status is known before the body. A reply given up in its body (too large, or a
    // page the sink could not keep) was still an answer of the server, even when the
    // head and the body came in one piece, before the head is looked at.
    const HttpReply::Reader::BodySink body = [this](QByteArrayView bytes) {
        m_httpStatus = m_reader.status();
        m_received += bytes.size();
        const qint64 declared = m_reader.declaredLength();
        if (m_received > m_maxReplyBytes || (!m_reader.chunked() && declared > m_maxReplyBytes)) {
            finish(Outcome::TooLarge, QStringLiteral("The reply is too large"));
            return false;
        }
        const int status = m_reader.status();
        if (status >= 200 && status < 300 && m_sink && !(*m_sink)(bytes)) {
            finish(Outcome::Error, QStringLiteral("The page could not be kept"));
            return false;
        }
        return true;
    };
    char buffer[64 * 1024];
    while (m_socket == socket && m_outcome == Outcome::None) {
        const qint64 n = socket->read(buffer, sizeof buffer);
        if (n <= 0)
            break;
        // A piece arrived: the silence limit starts again, and the pace is counted
        // from the reply's first byte.
        armTimer();
        if (!m_speed.isActive())
            m_speed.start();
        m_speed.received(n);
        const bool fine = m_reader.feed(QByteArrayView(buffer, n), body);
        if (m_outcome != Outcome::None)
            return;
        if (!fine) {
            const HttpReply::Fault fault = m_reader.failed();
            if (fault == HttpReply::Fault::NotHttp) {
                judge();  // judged as at the close: a proxy's own answer is told as its own
                return;
            }
            m_fault = fault;
            m_httpStatus = m_reader.status();
            finish(outcomeOf(fault), m_reader.whyNotPage(fault));
            return;
        }
        if (m_reader.headRead() && !m_headSeen) {
            m_headSeen = true;
            onHead();
            if (m_socket != socket)
                return;  // ended, or a redirect asked on a new connection
            QPointer<UrlFetch> self(this);
            setState(icReceivingResponse);
            if (!self || m_socket != socket)
                return;
        }
        if (m_reader.complete()) {
            judge();
            return;
        }
    }
}

void UrlFetch::onHead()
{
    m_httpStatus = m_reader.status();
    const qint64 declared = m_reader.declaredLength();
    if (!m_reader.chunked() && declared > m_maxReplyBytes) {
        finish(Outcome::TooLarge, QStringLiteral("The reply is too large"));
        return;
    }
    // A proxy's own answer comes without the Via line a proxy adds to what it passes on
    // (or signs that line itself); credentials it wants (407) are always its own.
    if (m_plainToProxy) {
        const bool own = !m_reader.relayed();
        if (m_httpStatus == 407 || (m_httpStatus == 403 && own)) {
            proxyAnswered(Outcome::ProxyRefused, QStringLiteral("refused ") + HttpReply::ShownAddress(m_url) +
                                                     QStringLiteral(": \"") + m_reader.statusLine() + u'"');
            return;
        }
        if (own && isGatewayFailure(m_httpStatus)) {
            proxyAnswered(Outcome::ProxyCouldNotReach, QStringLiteral("could not reach ") + siteOf(m_url) +
                                                           QStringLiteral(": \"") + m_reader.statusLine() + u'"');
            return;
        }
    }
    if (!isRedirect(m_httpStatus) || m_reader.location().isEmpty())
        return;
    const QUrl target = HttpReply::RedirectTarget(m_url, m_reader.location());
    if (m_redirects >= MaxRedirects) {
        const QString first = HttpReply::ShownAddress(m_chain.isEmpty() ? m_url : m_chain.first());
        finish(Outcome::TooManyRedirects, QStringLiteral("The address ") + first +
                                              QStringLiteral(" was redirected more than %1 times").arg(MaxRedirects) +
                                              (m_chain.contains(target) ? QStringLiteral(", in a loop") : QString()));
        return;
    }
    if (isDowngrade(m_url, target)) {
        finish(Outcome::RedirectToHttp, QStringLiteral("The secure page ") + HttpReply::ShownAddress(m_url) +
                                            QStringLiteral(" redirected to ") +
                                            HttpReply::ShownTarget(target, m_reader.location()) +
                                            QStringLiteral(", which is not secure: not followed"));
        return;
    }
    if (const QString why = whyNotFollowed(target); !why.isEmpty()) {
        // Not followed: the redirect is the reply, and no page.
        finish(Outcome::ErrorStatus, QStringLiteral("The redirect to ") +
                                         HttpReply::ShownTarget(target, m_reader.location()) +
                                         QStringLiteral(" is not followed: ") + why);
        return;
    }
    if (m_redirectCheck && !m_redirectCheck(target)) {
        finish(Outcome::Error, QStringLiteral("The redirect to ") +
                                   HttpReply::ShownTarget(target, m_reader.location()) +
                                   QStringLiteral(" was not followed"));
        return;
    }
    ++m_redirects;
    request(target);
}

void UrlFetch::onClosed()
{
    if (!m_socket || m_outcome != Outcome::None)
        return;
    if (m_tunnelOpen) {
        tunnelFailed(QStringLiteral("closed before the secure connection stood"));
        return;
    }
    if (m_tunnelPending) {
        readTunnelAnswer();
        if (m_outcome == Outcome::None && m_tunnelPending)
            proxyAnswered(Outcome::ProxyRefused,
                          QStringLiteral("closed the connection without opening a tunnel to ") + siteOf(m_url));
        return;
    }
    QTcpSocket* socket = m_socket;
    onData();
    if (m_socket == socket && m_outcome == Outcome::None)
        judge();
}

void UrlFetch::onSocketError(int error)
{
    if (!m_socket || m_outcome != Outcome::None)
        return;
    if (error == QAbstractSocket::RemoteHostClosedError) {
        onClosed();
        return;
    }
    if (error == QAbstractSocket::SslHandshakeFailedError || !m_tlsErrors.isEmpty()) {
        // The certificate did not verify (or the handshake failed): refused like a host
        // that is not there, and the user is told why.
        m_hostErrorNumber = Socket::sckUnknownError;
        const QString server = siteOf(m_url);
        finish(Outcome::Insecure, m_tlsErrors.isEmpty() ? QStringLiteral("The secure connection to ") + server +
                                                              QStringLiteral(" failed: ") + m_socket->errorString()
                                                        : QStringLiteral("The certificate of ") + server +
                                                              QStringLiteral(" was refused: ") + m_tlsErrors);
        return;
    }
    if (!m_headSeen) {
        // No reply head came: the connection failed or ended first.
        const QAbstractSocket::SocketError socketError = hostError(error);
        if (socketError != QAbstractSocket::UnknownSocketError) {
            const auto [number, text] = Socket::DescribeError(socketError);
            // Before the connection to a proxy stands, it is the proxy that failed.
            if (!m_proxyHop.isEmpty() && !m_hopConnected) {
                proxyFailed(number, text);
                return;
            }
            m_hostErrorNumber = number;
            finish(Outcome::Error, text);
            return;
        }
        // A proxy that took the whole address and broke the connection before a reply.
        if (m_plainToProxy) {
            proxyAnswered(Outcome::ProxyRefused, QStringLiteral("closed the connection without answering the "
                                                                "request for ") +
                                                     HttpReply::ShownAddress(m_url) + QStringLiteral(" (") +
                                                     m_socket->errorString() + u')');
            return;
        }
    }
    finish(Outcome::Error, m_socket->errorString());
}

void UrlFetch::judge()
{
    const HttpReply::Facts facts = m_reader.facts();
    m_httpStatus = facts.status;
    const bool noReply = !facts.headTooLarge && facts.status == 0 && facts.bodyBytes == 0;
    const HttpReply::Fault fault = HttpReply::Judge(facts);
    m_fault = fault;
    // What a proxy that took the whole address sends instead of a reply is its own.
    if (m_plainToProxy && (noReply || fault == HttpReply::Fault::NotHttp)) {
        const QString address = HttpReply::ShownAddress(m_url);
        proxyAnswered(Outcome::ProxyRefused,
                      noReply ? QStringLiteral("closed the connection without answering the request for ") + address
                              : QStringLiteral("answered the request for ") + address +
                                    QStringLiteral(" with something that is not HTTP"));
        return;
    }
    if (noReply) {
        finish(Outcome::Error, m_reader.whyNotPage(HttpReply::Fault::Empty));
        return;
    }
    if (fault == HttpReply::Fault::None) {
        finish(Outcome::Ok, QString());
        return;
    }
    QString why = m_reader.whyNotPage(fault);
    // An error page passed on by a proxy is the site's; the proxy is named beside it.
    if (m_plainToProxy && fault == HttpReply::Fault::ErrorStatus)
        why += QStringLiteral(" (through the proxy ") + m_proxyHop + u')';
    finish(outcomeOf(fault), why);
}

QByteArray UrlFetch::OpenURL(const QString& url)
{
    QByteArray body;
    const bool whole = OpenURLInto(url, [&body](QByteArrayView bytes) {
        body.append(bytes);
        return true;
    });
    return whole ? body : QByteArray();
}

bool UrlFetch::OpenURLInto(const QString& url, const BodySink& sink)
{
    if (m_running) {
        // A second fetch from an event handler while one waits: refused, the running one goes on.
        m_refused = true;
        return false;
    }
    m_received = 0;
    m_refused = false;
    m_outcome = Outcome::None;
    m_httpStatus = 0;
    m_fault = HttpReply::Fault::None;
    m_hostErrorNumber = 0;
    m_redirects = 0;
    m_errorText.clear();
    m_lastState = icNone;
    m_failedAtProxy = false;
    m_proxyHop.clear();
    m_chain.clear();

    const QUrl address(url.trimmed(), QUrl::TolerantMode);
    m_url = address;
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || address.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        m_outcome = Outcome::Error;
        m_errorText = QStringLiteral("The address is not valid");
        setState(icError);
        return false;
    }

    m_running = true;
    m_sink = &sink;
    QPointer<UrlFetch> self(this);
    setState(icConnecting);
    if (!self)
        return false;

    request(address);
    armTimer();
    QEventLoop loop;
    m_loop = &loop;
    if (m_outcome == Outcome::None)
        loop.exec();
    if (!self)
        return false;
    m_loop = nullptr;
    m_sink = nullptr;
    m_running = false;
    m_refused = false;
    m_timer->stop();
    m_speed.stop();
    dropSocket();

    switch (m_outcome) {
    case Outcome::Ok: setState(icResponseCompleted); break;
    case Outcome::Cancelled: break;  // the canceller (the Stop button) has already put the window right
    default: setState(icError); break;
    }
    return m_outcome == Outcome::Ok;
}
