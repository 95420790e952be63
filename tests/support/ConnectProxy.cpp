/*
 * Each accepted client socket is owned by the proxy and buffers its bytes until the blank line
 * that ends the request head. A well-formed CONNECT then opens a socket to the asked local port,
 * owned by the client socket. From then on the two sockets copy each other's bytes until either
 * side closes.
 */
#include "ConnectProxy.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

namespace test {

ConnectProxy::ConnectProxy(QObject* parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &ConnectProxy::onNewConnection);
    // Port 0 lets the system choose a free port, which port() then reads back from the server.
    m_server->listen(QHostAddress::LocalHost, 0);
}

ConnectProxy::~ConnectProxy()
{
    // The tunnels' sockets go without a word to each other: a socket being destroyed
    // must not hear from its partner.
    const auto sockets = findChildren<QTcpSocket*>();
    // All signal links are cut before any socket is aborted, so aborting one socket cannot run the
    // other socket's lambdas.
    for (QTcpSocket* s : sockets)
        s->disconnect();
    for (QTcpSocket* s : sockets)
        s->abort();
}

quint16 ConnectProxy::port() const
{
    return m_server->serverPort();
}

void ConnectProxy::onNewConnection()
{
    while (m_server->hasPendingConnections()) {
        QPointer<QTcpSocket> client = m_server->nextPendingConnection();
        client->setParent(this);
        // These are shared pointers so that every lambda below sees the same buffered head and the
        // upstream socket set later.
        auto head = std::make_shared<QByteArray>();
        auto upstream = std::make_shared<QPointer<QTcpSocket>>();
        const auto close = [client, upstream] {
            if (client)
                client->disconnectFromHost();
            if (*upstream)
                (*upstream)->disconnectFromHost();
        };
        // The upstream socket is a child of the client, so this deleteLater also removes the
        // upstream socket.
        connect(client, &QTcpSocket::disconnected, client, [client, upstream] {
            if (*upstream)
                (*upstream)->disconnectFromHost();
            client->deleteLater();
        });
        connect(client, &QTcpSocket::readyRead, this, [this, client, head, upstream, close] {
            // Once the tunnel is open, client bytes go straight upstream with no parsing.
            if (*upstream) {
                (*upstream)->write(client->readAll());
                return;
            }
            *head += client->readAll();
            const qsizetype end = head->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QByteArray line = head->left(head->indexOf("\r\n"));
            requestLines << line;
            const QList<QByteArray> parts = line.split(' ');
            const qsizetype colon = parts.value(1).lastIndexOf(':');
            // The port is whatever follows the last colon of the target, so "localhost:4431" gives
            // 4431. A target with no colon gives 0, which is refused below.
            const int port = colon < 0 ? 0 : parts.value(1).mid(colon + 1).toInt();
            if (parts.value(0) != "CONNECT" || port <= 0 || port > 65535) {
                client->write("HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\n\r\n");
                close();
                return;
            }
            auto* server = new QTcpSocket(client);
            *upstream = server;
            // Bytes the client sent after the head are kept here and written upstream once it
            // connects.
            const QByteArray early = head->mid(end + 4);
            connect(server, &QTcpSocket::connected, client, [client, server, early] {
                client->write("HTTP/1.1 200 Connection established\r\n\r\n");
                if (!early.isEmpty())
                    server->write(early);
            });
            connect(server, &QTcpSocket::readyRead, client, [client, server] { client->write(server->readAll()); });
            connect(server, &QTcpSocket::disconnected, client, [client] { client->disconnectFromHost(); });
            connect(server, &QTcpSocket::errorOccurred, client,
                    [client](QAbstractSocket::SocketError) { client->disconnectFromHost(); });
            server->connectToHost(QHostAddress::LocalHost, quint16(port));
        });
    }
}

}  // namespace test
