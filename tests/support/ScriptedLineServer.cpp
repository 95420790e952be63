/*
 * A line-based TCP server for tests: it records each line it receives, can answer through the
 * answer callback, and sends scripted pieces one at a time, pauseMs apart. Only the newest
 * connection is served, and each new connection resets the buffer, the queue and the endless
 * source, then gets the greeting. Outgoing data goes through push(), which queues pieces and
 * starts sendNext unless a send chain is already running. Once the queue is empty, pourMore keeps
 * an endless reply flowing on each bytesWritten until its byte limit. waitUntil pumps events by
 * hand so tests can block.
 */
#include "ScriptedLineServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

namespace test {

ScriptedLineServer::ScriptedLineServer(QObject* parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &ScriptedLineServer::onNewConnection);
    m_server->listen(QHostAddress::LocalHost, 0);
}

ScriptedLineServer::~ScriptedLineServer() = default;

quint16 ScriptedLineServer::port() const
{
    return m_server->serverPort();
}

// An IPv6 address is bracketed so the port can follow it, e.g. "[::1]:5000"; any other address is
// written as 127.0.0.1.
QString ScriptedLineServer::address() const
{
    const QHostAddress host = m_server->serverAddress();
    if (host.protocol() == QAbstractSocket::IPv6Protocol)
        return QStringLiteral("[%1]:%2").arg(host.toString()).arg(port());
    return QStringLiteral("127.0.0.1:%1").arg(port());
}

bool ScriptedLineServer::listenOn(const QHostAddress& address)
{
    // Closing first lets the server listen again on address, at a new port that the system picks.
    m_server->close();
    return m_server->listen(address, 0);
}

void ScriptedLineServer::onNewConnection()
{
    while (m_server->hasPendingConnections()) {
        QTcpSocket* client = m_server->nextPendingConnection();
        ++connections;
        // m_client always names the newest connection; the state reset below belongs to that
        // connection.
        m_client = client;
        m_buffer.clear();
        m_queue.clear();
        m_more = nullptr;  // an endless reply ends with its connection
        connect(client, &QTcpSocket::readyRead, this, &ScriptedLineServer::onReadyRead);
        connect(client, &QTcpSocket::bytesWritten, this, &ScriptedLineServer::pourMore);
        connect(client, &QTcpSocket::disconnected, this, [this, client] {
            // Only the current client closing stops the endless reply.
            if (m_client == client)
                m_more = nullptr;
        });
        push(greeting);
    }
}

void ScriptedLineServer::onReadyRead()
{
    auto* client = qobject_cast<QTcpSocket*>(sender());
    if (!client)
        return;
    const QByteArray data = client->readAll();
    received += data;
    m_buffer += data;
    qsizetype end;
    while ((end = m_buffer.indexOf('\n')) >= 0) {
        QByteArray line = m_buffer.left(end);
        m_buffer.remove(0, end + 1);
        // CRLF and bare LF give the same line: "HELO\r\n" and "HELO\n" both record "HELO".
        if (line.endsWith('\r'))
            line.chop(1);
        const QString text = QString::fromLatin1(line);
        lines << text;
        // Each whole line is answered as it arrives, and the answer is queued behind whatever is
        // already waiting.
        if (answer)
            push(answer(text));
    }
}

void ScriptedLineServer::push(const Pieces& pieces)
{
    m_queue += pieces;
    // While a send chain is running, new pieces wait in the queue and that chain picks them up.
    if (!m_sending)
        sendNext();
}

void ScriptedLineServer::hangUp()
{
    if (m_client)
        m_client->disconnectFromHost();
}

void ScriptedLineServer::pour(const QByteArray& head, std::function<QByteArray()> more, qint64 limitBytes)
{
    if (!m_client)
        return;
    // The head goes out after what is queued before it; the endless part follows it.
    m_more = std::move(more);
    // poured starts at the size of the head, so the limit counts the head too: with a limit of
    // 1000 and a 100-byte head, the endless part adds about 900 bytes.
    m_pourLimit = limitBytes;
    poured = head.size();
    push({head});
}

void ScriptedLineServer::pourMore()
{
    if (!m_more || !m_client || m_client->state() != QAbstractSocket::ConnectedState)
        return;
    if (m_sending || (sender() && sender() != m_client))
        return;  // the queue first; or an earlier connection's writes
    // At most about 256 KiB are left waiting in the socket; the next bytesWritten comes back for
    // more.
    while (poured < m_pourLimit && m_client->bytesToWrite() < 256 * 1024) {
        const QByteArray piece = m_more();
        // An empty piece ends this round without clearing m_more, so the next bytesWritten asks
        // again.
        if (piece.isEmpty())
            break;
        poured += m_client->write(piece);
    }
    if (poured >= m_pourLimit)
        m_more = nullptr;
}

void ScriptedLineServer::sendNext()
{
    if (m_queue.isEmpty() || !m_client) {
        m_sending = false;
        // An empty queue ends the chain and hands over to pourMore, which is how the head from
        // pour is followed by the endless part.
        pourMore();
        return;
    }
    m_sending = true;
    const QByteArray piece = m_queue.takeFirst();
    // The "<close>" marker hangs up and discards every piece queued after it.
    if (piece == "<close>") {
        m_queue.clear();
        m_sending = false;
        m_client->disconnectFromHost();
        return;
    }
    m_client->write(piece);
    m_client->flush();
    QTimer::singleShot(pauseMs, this, &ScriptedLineServer::sendNext);
}

bool ScriptedLineServer::waitForLines(int n, int timeoutMs)
{
    return waitUntil([this, n] { return lines.size() >= n; }, timeoutMs);
}

bool ScriptedLineServer::waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // Polls done() between short event-processing passes and 1 ms sleeps, so socket and timer
    // signals run while it waits; returns false if the deadline passes first.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

}  // namespace test
