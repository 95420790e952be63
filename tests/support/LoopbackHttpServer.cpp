#include "LoopbackHttpServer.h"

#include <QEventLoop>
#include <QPointer>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace test {

// The server is a child of this object, and listen() binds straight away, so port() and url() are
// valid as soon as construction returns.
LoopbackHttpServer::LoopbackHttpServer(QObject* parent) : QObject(parent), m_server(new QTcpServer(this))
{
    listen();
}

LoopbackHttpServer::LoopbackHttpServer(const QSslConfiguration& tls, QObject* parent) : QObject(parent), m_tls(true)
{
    // The QSslServer runs the handshake on each accepted connection with tls before handing the
    // connection over.
    auto* server = new QSslServer(this);
    server->setSslConfiguration(tls);
    // Connections come out of the server once their handshake is done; one that fails
    // is counted (the client refused what it was shown).
    connect(server, &QSslServer::errorOccurred, this,
            [this](QSslSocket*, QAbstractSocket::SocketError) { ++m_failedHandshakes; });
    // m_server has to be set before listen(), which connects its signals and starts listening.
    m_server = server;
    listen();
}

void LoopbackHttpServer::listen()
{
    // Each construction starts the default route as a 404 page; setDefaultRoute replaces it.
    m_default.reply = httpReply("<html><body>Not Found</body></html>", 404);
    connect(m_server, &QTcpServer::newConnection, this, &LoopbackHttpServer::onNewConnection);
    // A TLS connection is pending only once its handshake is done, after newConnection.
    if (m_tls)
        connect(m_server, &QTcpServer::pendingConnectionAvailable, this, &LoopbackHttpServer::onNewConnection);
    // Port 0 lets the system choose a free port, which port() then reads back.
    m_server->listen(QHostAddress::LocalHost, 0);
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // Open sockets are aborted and cut from this object, so none of them signals a server that is
    // being destroyed.
    dropConnections();
}

quint16 LoopbackHttpServer::port() const
{
    return m_server->serverPort();
}

QString LoopbackHttpServer::url(const QString& pathAndQuery) const
{
    return (m_tls ? QStringLiteral("https://127.0.0.1:") : QStringLiteral("http://127.0.0.1:")) +
           QString::number(port()) + pathAndQuery;
}

QByteArray LoopbackHttpServer::httpReply(const QByteArray& body, int status, const QByteArray& contentType,
                                         const QList<QByteArray>& extraHeaders)
{
    // Only these five statuses get their own reason phrase; any other, e.g. 403, gives the line
    // "HTTP/1.0 403 Status".
    QByteArray reason = status == 200   ? "OK"
                        : status == 404 ? "Not Found"
                        : status == 302 ? "Found"
                        : status == 500 ? "Internal Server Error"
                                        : "Status";
    QByteArray raw = "HTTP/1.0 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    raw += "Content-Type: " + contentType + "\r\n";
    // Counts body bytes only, e.g. a 13-byte body gives "Content-Length: 13".
    raw += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    for (const QByteArray& h : extraHeaders)
        raw += h + "\r\n";
    raw += "Connection: close\r\n\r\n";
    return raw + body;
}

QByteArray LoopbackHttpServer::chunkedReply(const QList<QByteArray>& chunks, bool lastChunk)
{
    QByteArray raw = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nTransfer-Encoding: chunked\r\n"
                     "Connection: close\r\n\r\n";
    for (const QByteArray& chunk : chunks)
        raw += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
    if (lastChunk)
        raw += "0\r\n\r\n";
    return raw;
}

QByteArray LoopbackHttpServer::redirectReply(const QByteArray& location)
{
    return httpReply("<html>Moved</html>", 302, "text/html", {"Location: " + location});
}

void LoopbackHttpServer::setReply(const QString& path, const QByteArray& body, int status,
                                  const QByteArray& contentType)
{
    setRawReply(path, httpReply(body, status, contentType));
}

void LoopbackHttpServer::setRawReply(const QString& path, const QByteArray& raw)
{
    // A fresh Route puts behaviour back to Reply and the chunking back to its defaults, so this
    // discards an earlier setBehaviour for the path.
    Route r;
    r.reply = raw;
    m_routes.insert(path, r);
}

void LoopbackHttpServer::setBehaviour(const QString& path, Behaviour behaviour)
{
    // An unknown path gets a default Route (Reply, empty bytes), so setting Reply there sends
    // nothing and then closes; a known path keeps its reply bytes.
    Route r = m_routes.value(path);
    r.behaviour = behaviour;
    m_routes.insert(path, r);
}

void LoopbackHttpServer::setSlow(const QString& path, const QByteArray& raw, int chunkBytes, int intervalMs)
{
    Route r;
    r.behaviour = Behaviour::Slow;
    r.reply = raw;
    // Clamped so that each chunk carries at least one byte and a negative pause becomes 0.
    r.chunkBytes = qMax(1, chunkBytes);
    r.intervalMs = qMax(0, intervalMs);
    m_routes.insert(path, r);
}

void LoopbackHttpServer::setRoute(const QString& path, const Route& route)
{
    m_routes.insert(path, route);
}

void LoopbackHttpServer::setDefaultRoute(const Route& route)
{
    m_default = route;
}

void LoopbackHttpServer::clearRoutes()
{
    m_routes.clear();
}

void LoopbackHttpServer::clearRecords()
{
    // failedHandshakes is left as it is; only requests and the connection count start over.
    m_requests.clear();
    m_connections = 0;
}

QStringList LoopbackHttpServer::requestPaths() const
{
    QStringList paths;
    for (const QByteArray& raw : m_requests) {
        // The target is the second word of the first line, e.g. "GET /q?s=ibm HTTP/1.1" gives
        // "/q?s=ibm"; a shorter line gives an empty string, so the positions still match
        // requests().
        const QList<QByteArray> parts = raw.left(raw.indexOf('\n')).trimmed().split(' ');
        paths << (parts.size() >= 2 ? QString::fromLatin1(parts[1]) : QString());
    }
    return paths;
}

bool LoopbackHttpServer::waitForRequests(int n, int timeoutMs)
{
    // When enough requests have already arrived, it returns without starting the timer or a loop.
    if (m_requests.size() >= n)
        return true;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Each new request checks the total again; the connection is removed before the local loop
    // goes out of scope.
    auto c = connect(this, &LoopbackHttpServer::requestReceived, &loop, [&] {
        if (m_requests.size() >= n)
            loop.quit();
    });
    timer.start(timeoutMs);
    // The nested loop keeps delivering socket events, so requests are read and answered while the
    // caller waits.
    loop.exec();
    disconnect(c);
    return m_requests.size() >= n;
}

void LoopbackHttpServer::dropConnections()
{
    // The keys are copied and the map emptied before any socket is touched, and each socket is cut
    // from this object before abort(), so its disconnected handler does not run.
    const auto sockets = m_pending.keys();
    m_pending.clear();
    for (QTcpSocket* s : sockets) {
        s->disconnect(this);
        s->abort();
        s->deleteLater();
    }
}

quint16 LoopbackHttpServer::unusedPort()
{
    // Binding port 0 and closing again gives a port that the system handed out as free.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

void LoopbackHttpServer::onNewConnection()
{
    // One signal can stand for several connections, so all pending ones are drained; with TLS,
    // newConnection may fire before any connection is ready, and pendingConnectionAvailable then
    // delivers it.
    while (m_server->hasPendingConnections()) {
        QTcpSocket* socket = m_server->nextPendingConnection();
        // Counted before the CloseAtOnce check, so connections that are refused are counted as
        // well.
        ++m_connections;
        // With a CloseAtOnce default the socket is closed before anything is read; it never enters
        // m_pending, and no request is recorded.
        if (m_default.behaviour == Behaviour::CloseAtOnce) {
            socket->disconnectFromHost();
            socket->deleteLater();
            continue;
        }
        m_pending.insert(socket, QByteArray());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        // When the client closes, the socket is forgotten and then freed later rather than at
        // once, because its own signal is still being emitted.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_pending.remove(socket);
            socket->deleteLater();
        });
    }
}

LoopbackHttpServer::Route LoopbackHttpServer::routeFor(const QString& target) const
{
    QString path = target;
    // An absolute address ("http://host/path?query") counts by its path and query.
    const int scheme = path.indexOf(QLatin1String("://"));
    if (scheme >= 0) {
        const int slash = path.indexOf(QLatin1Char('/'), scheme + 3);
        path = slash >= 0 ? path.mid(slash) : QStringLiteral("/");
    }
    // The exact target is tried first, so a route registered with its query wins over the bare
    // path.
    if (m_routes.contains(path))
        return m_routes.value(path);
    const int query = path.indexOf(QLatin1Char('?'));
    if (query >= 0 && m_routes.contains(path.left(query)))
        return m_routes.value(path.left(query));
    return m_default;
}

void LoopbackHttpServer::onReadyRead(QTcpSocket* socket)
{
    // Skips a socket that is no longer tracked, such as one that dropConnections removed.
    if (!m_pending.contains(socket))
        return;
    // This is a reference into the map, so partial data stays there between readyRead calls.
    QByteArray& buffer = m_pending[socket];
    buffer += socket->readAll();
    int end = buffer.indexOf("\r\n\r\n");
    int endLength = 4;
    if (end < 0) {
        // A client that ends its lines with bare LF is accepted too; its header then ends at
        // "\n\n".
        end = buffer.indexOf("\n\n");
        endLength = 2;
    }
    if (end < 0)
        return;
    // A body announced by Content-Length belongs to the request.
    qsizetype bodyLength = 0;
    for (const QByteArray& line : buffer.left(end).split('\n')) {
        const QByteArray l = line.trimmed();
        // The header name is matched without regard to case, and mid(15) skips "content-length:";
        // a value that is missing or not a number leaves 0.
        if (l.toLower().startsWith("content-length:"))
            bodyLength = l.mid(15).trimmed().toLongLong();
    }
    // Waits until the header, the separator and the body are all buffered, e.g. end 40, separator
    // 4 and body 10 need 54 bytes.
    if (buffer.size() < end + endLength + bodyLength)
        return;
    const QByteArray raw = buffer.left(end + endLength + bodyLength);
    buffer.remove(0, raw.size());
    m_requests << raw;

    const QList<QByteArray> parts = raw.left(raw.indexOf('\n')).trimmed().split(' ');
    const Route route = routeFor(parts.size() >= 2 ? QString::fromLatin1(parts[1]) : QString());
    // Stop reading further requests on this connection: one request, one reply.
    socket->disconnect(this, nullptr);
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        m_pending.remove(socket);
        socket->deleteLater();
    });
    // Emitted before the behaviour runs, so a listener sees the request even on routes that never
    // answer.
    emit requestReceived(raw);

    switch (route.behaviour) {
    case Behaviour::Reply: respond(socket, route.reply); break;
    // Unlike respond(), this does not call disconnectFromHost, so the connection stays open after
    // the bytes.
    case Behaviour::ReplyThenHold: socket->write(route.reply); break;
    case Behaviour::CloseWithoutReply:
    // Here the request has already been read, so a path route with CloseAtOnce acts the same as
    // CloseWithoutReply.
    case Behaviour::CloseAtOnce: socket->disconnectFromHost(); break;
    // The socket stays in m_pending until the client closes or dropConnections runs.
    case Behaviour::NeverAnswer: break;
    case Behaviour::Slow: sendSlowly(socket, route); break;
    }
}

void LoopbackHttpServer::respond(QTcpSocket* socket, const QByteArray& raw)
{
    socket->write(raw);
    socket->disconnectFromHost();  // sends what is queued, then closes
}

void LoopbackHttpServer::sendSlowly(QTcpSocket* socket, const Route& route)
{
    // The timer is a child of the socket, so it is deleted along with it.
    auto* timer = new QTimer(socket);
    // The lambda's captures are const, so the running offset lives behind a shared pointer that
    // each tick advances.
    auto offset = std::make_shared<qsizetype>(0);
    QPointer<QTcpSocket> guard(socket);
    // route is captured by value, so later route changes do not touch a reply already under way.
    connect(timer, &QTimer::timeout, socket, [this, guard, timer, offset, route] {
        if (!guard)
            return;
        // For example, a 40-byte reply in 16-byte chunks sends 16, 16, then 8 bytes; on the fourth
        // tick the offset of 48 passes the end and the connection closes.
        if (*offset >= route.reply.size()) {
            timer->stop();
            guard->disconnectFromHost();
            return;
        }
        const QByteArray chunk = route.reply.mid(*offset, route.chunkBytes);
        guard->write(chunk);
        *offset += route.chunkBytes;
        // Reports the bytes actually sent, which is fewer than chunkBytes on the last chunk.
        emit chunkSent(int(chunk.size()));
    });
    timer->start(route.intervalMs);
}

}  // namespace test
