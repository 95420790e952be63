#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>

class QTcpServer;
class QTcpSocket;

namespace test {

// A proxy on 127.0.0.1 (a free port) that knows one method, CONNECT: it records the
// request line, answers "200 Connection established" and then passes the bytes both
// ways between the client and 127.0.0.1 on the asked port, whatever host name the
// request names (no name is ever looked up). The https fetch through a proxy tunnels
// this way, so the client's certificate checks are the ones that count.
class ConnectProxy : public QObject
{
public:
    explicit ConnectProxy(QObject* parent = nullptr);
    ~ConnectProxy() override;

    quint16 port() const;
    // The request lines received ("CONNECT localhost:4431 HTTP/1.1").
    QList<QByteArray> requestLines;

private:
    void onNewConnection();

    QTcpServer* m_server;
};

}  // namespace test
