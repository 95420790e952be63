// The TCP socket against a server on 127.0.0.1: the order of its events, the bytes
// both ways, the states, a refused connection, and listening for a connection.
#include "LoopbackHttpServer.h"

#include "platform/Socket.h"

#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Everything a socket reports, in order.
struct Recorder
{
    // Signal names in the order the signals arrived: "connect", "data", "close" or "error".
    QStringList events;
    // Every chunk taken out in DataArrival, appended in order, so it can be compared with the
    // whole reply.
    QByteArray data;
    QList<int> errors;
    // State() read inside the Connected, Closed and Error handlers, but not in the data handler.
    // This records which state the socket is in as each of those signals fires.
    QList<int> statesAtEvents;

    explicit Recorder(Socket& s)
    {
        QObject::connect(&s, &Socket::Connected, [this, &s] {
            events << "connect";
            statesAtEvents << s.State();
        });
        QObject::connect(&s, &Socket::DataArrival, [this, &s](qint64 total) {
            events << "data";
            // The total passed with the signal must match BytesReceived() before GetData takes the
            // bytes out.
            EXPECT_EQ(total, s.BytesReceived());
            QByteArray chunk;
            s.GetData(chunk);
            data += chunk;
        });
        QObject::connect(&s, &Socket::Closed, [this, &s] {
            events << "close";
            statesAtEvents << s.State();
        });
        QObject::connect(&s, &Socket::Error, [this, &s](int number, const QString& description) {
            events << "error";
            errors << number;
            statesAtEvents << s.State();
            // Every error must come with a non-empty description.
            EXPECT_FALSE(description.isEmpty());
        });
    }
};

// Byte values 1 to 255. If any conversion touched the reply, a byte in this range would come back
// changed.
QByteArray allBytes()
{
    QByteArray b;
    for (int i = 1; i < 256; ++i)
        b += char(i);
    return b;
}

}  // namespace

TEST(Socket, FetchesAPageWithEventsInOrder)
{
    test::LoopbackHttpServer server;
    const QByteArray reply = "HTTP/1.0 200 OK\r\n\r\n" + allBytes();
    server.setRawReply("/q", reply);

    Socket socket;
    Recorder rec(socket);
    // The request is sent from the Connected handler, the first moment the socket can send.
    QObject::connect(&socket, &Socket::Connected, [&] {
        socket.SendData(QStringLiteral("GET http://quotes.example/q?s=ibm HTTP/1.0\r\nAccept: */*\r\n\r\n"));
    });
    // Connect() with no arguments uses the host and port set through these properties.
    socket.setRemoteHost(server.host());
    socket.setRemotePort(server.port());
    EXPECT_EQ(socket.State(), Socket::sckClosed);
    ASSERT_TRUE(socket.Connect());
    // Connect only starts the attempt, so right after it returns the socket is already out of
    // sckClosed but not yet connected. A second Connect is refused while this attempt is under
    // way.
    EXPECT_NE(socket.State(), Socket::sckClosed);
    EXPECT_FALSE(socket.Connect());  // only a closed socket connects

    // Signals are delivered only while qWaitFor runs the event loop, for at most 5 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rec.events.contains("close"); }, 5000));
    EXPECT_EQ(rec.events.first(), "connect");
    EXPECT_EQ(rec.events.last(), "close");
    EXPECT_EQ(rec.events.count("error"), 0);
    // Connected fires in sckConnected. When the server closes, Closed fires with the socket in
    // sckClosing, and the socket stays in that state until Close() is called, as the following
    // lines check.
    EXPECT_EQ(rec.statesAtEvents, (QList<int>{Socket::sckConnected, Socket::sckClosing}));
    EXPECT_EQ(rec.data, reply);
    EXPECT_EQ(server.lastRequest(), QByteArray("GET http://quotes.example/q?s=ibm HTTP/1.0\r\nAccept: */*\r\n\r\n"));

    EXPECT_EQ(socket.State(), Socket::sckClosing);
    socket.Close();
    EXPECT_EQ(socket.State(), Socket::sckClosed);
}

// SendData(QString) writes one byte per character through the one-byte code page: é goes out as
// 0xe9 and € as 0x80. GetData into a QString maps bytes back the same way, so 0x80 reads as € and
// 0x9f as Ÿ.
TEST(Socket, TextGoesOutAndComesBackOneBytePerCharacter)
{
    test::LoopbackHttpServer server;
    server.setRawReply("/t", "caf\xe9 \x80 \x9f");
    Socket socket;
    QString received;
    bool closed = false;
    QObject::connect(&socket, &Socket::Connected,
                     [&] { socket.SendData(QString::fromUtf8("GET /t HTTP/1.0 \u00e9\u20ac\r\n\r\n")); });
    QObject::connect(&socket, &Socket::DataArrival, [&](qint64) {
        QString part;
        socket.GetData(part);
        received += part;
    });
    // Closing from inside the Closed handler takes the socket from sckClosing to sckClosed, which
    // the last check relies on.
    QObject::connect(&socket, &Socket::Closed, [&] {
        closed = true;
        socket.Close();
    });
    ASSERT_TRUE(socket.Connect(server.host(), server.port()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, 5000));
    EXPECT_EQ(server.lastRequest(), QByteArray("GET /t HTTP/1.0 \xe9\x80\r\n\r\n"));
    EXPECT_EQ(received, QString::fromUtf8("caf\u00e9 \u20ac \u0178"));
    EXPECT_EQ(socket.State(), Socket::sckClosed);
}

// The server drops the connection after the request without answering. The socket still reports
// connect and then close, with no data and no error.
TEST(Socket, ServerClosingWithoutReplyStillRaisesClose)
{
    test::LoopbackHttpServer server;
    server.setBehaviour("/x", test::LoopbackHttpServer::Behaviour::CloseWithoutReply);
    Socket socket;
    Recorder rec(socket);
    QObject::connect(&socket, &Socket::Connected, [&] { socket.SendData(QByteArray("GET /x HTTP/1.0\r\n\r\n")); });
    socket.Connect(server.host(), server.port());
    ASSERT_TRUE(QTest::qWaitFor([&] { return rec.events.contains("close"); }, 5000));
    EXPECT_EQ(rec.events, (QStringList{"connect", "close"}));
    EXPECT_TRUE(rec.data.isEmpty());
}

// Nothing listens on this port. Connect still returns true because it only starts the attempt. The
// refusal comes as a single Error, with the state left at sckError and no Closed after it.
TEST(Socket, RefusedConnectionRaisesErrorAndCloseEndsIt)
{
    Socket socket;
    Recorder rec(socket);
    socket.setRemoteHost(QStringLiteral("127.0.0.1"));
    socket.setRemotePort(test::LoopbackHttpServer::unusedPort());
    ASSERT_TRUE(socket.Connect());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rec.errors.isEmpty(); }, 5000));
    EXPECT_EQ(rec.errors, QList<int>{Socket::sckConnectionRefused});
    EXPECT_EQ(socket.State(), Socket::sckError);
    EXPECT_EQ(rec.events, QStringList{"error"});

    // Close after an error goes straight to sckClosed and raises nothing. The 50 ms wait gives any
    // late signal the chance to arrive.
    socket.Close();
    EXPECT_EQ(socket.State(), Socket::sckClosed);
    QTest::qWait(50);
    EXPECT_EQ(rec.events, QStringList{"error"});  // nothing after the close
}

// An empty host and port 0 are both reported through the Error signal, not by a throw or a false
// return. Closing after the error lets the same object Connect again.
TEST(Socket, UnusableAddressIsAnErrorEventNotAnException)
{
    Socket socket;
    Recorder rec(socket);
    ASSERT_TRUE(socket.Connect(QString(), 80));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rec.errors.isEmpty(); }, 5000));
    EXPECT_EQ(socket.State(), Socket::sckError);
    socket.Close();
    ASSERT_TRUE(socket.Connect(QStringLiteral("127.0.0.1"), 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rec.errors.size() == 2; }, 5000));
}

TEST(Socket, CloseWhileWaitingDropsTheConnectionSilently)
{
    test::LoopbackHttpServer server;
    server.setBehaviour("/slow", test::LoopbackHttpServer::Behaviour::NeverAnswer);
    Socket socket;
    Recorder rec(socket);
    QObject::connect(&socket, &Socket::Connected, [&] { socket.SendData(QByteArray("GET /slow HTTP/1.0\r\n\r\n")); });
    socket.Connect(server.host(), server.port());
    ASSERT_TRUE(server.waitForRequests(1));
    // Closing while the server still holds the request goes to sckClosed at once and raises no
    // Closed signal.
    socket.Close();
    EXPECT_EQ(socket.State(), Socket::sckClosed);
    QTest::qWait(50);
    EXPECT_EQ(rec.events, QStringList{"connect"});

    // The same object connects again afterwards.
    server.setRawReply("/again", "HTTP/1.0 200 OK\r\n\r\nok");
    // The old Connected handler is removed so the reconnect does not send the /slow request again.
    QObject::disconnect(&socket, &Socket::Connected, nullptr, nullptr);
    QObject::connect(&socket, &Socket::Connected, [&] { socket.SendData(QByteArray("GET /again HTTP/1.0\r\n\r\n")); });
    rec.data.clear();
    QObject::connect(&socket, &Socket::DataArrival, [&](qint64) {
        QByteArray b;
        socket.GetData(b);
        rec.data += b;
    });
    // Connect() with no arguments reuses the host and port given to the earlier Connect(host,
    // port).
    ASSERT_TRUE(socket.Connect());
    // The server closes after replying, which leaves the socket in sckClosing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return socket.State() == Socket::sckClosing; }, 5000));
    EXPECT_TRUE(rec.data.endsWith("ok"));
}

TEST(Socket, ListensAndAcceptsAConnectionOnAnotherSocket)
{
    QObject owner;
    // Both sockets belong to owner, which deletes them when the test ends.
    auto* listener = new Socket(&owner);
    auto* data = new Socket(&owner);
    qintptr request = -1;
    // ConnectionRequest passes an id that Accept on any Socket turns into a connection. Here a
    // second Socket takes it while the listener keeps listening.
    QObject::connect(listener, &Socket::ConnectionRequest, [&](qintptr id) { request = id; });
    Recorder rec(*data);

    // Port 0 lets the system pick a free port, and LocalPort() then reports the port it chose.
    listener->setLocalPort(0);
    ASSERT_TRUE(listener->Listen());
    EXPECT_EQ(listener->State(), Socket::sckListening);
    ASSERT_GT(listener->LocalPort(), 0);
    EXPECT_FALSE(listener->LocalIP().isEmpty());

    QTcpSocket peer;
    peer.connectToHost(QStringLiteral("127.0.0.1"), quint16(listener->LocalPort()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return request != -1; }, 5000));
    // Accept takes the socket straight to sckConnected without a connect event; the test's
    // expected event lists leave connect out after an Accept.
    ASSERT_TRUE(data->Accept(request));
    EXPECT_EQ(data->State(), Socket::sckConnected);
    EXPECT_EQ(data->RemoteHostIP(), "127.0.0.1");

    peer.write("archive bytes");
    ASSERT_TRUE(QTest::qWaitFor([&] { return rec.data == "archive bytes"; }, 5000));
    peer.disconnectFromHost();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rec.events.contains("close"); }, 5000));
    data->Close();
    listener->Close();
    EXPECT_EQ(listener->State(), Socket::sckClosed);
}

TEST(Socket, ListenOnAPortInUseReportsAnError)
{
    test::LoopbackHttpServer server;  // holds a port on 127.0.0.1
    Socket socket;
    Recorder rec(socket);
    socket.setLocalPort(server.port());
    // Listening on all addresses collides with the server's port.
    if (socket.Listen()) {
        socket.Close();
        GTEST_SKIP() << "this system lets two sockets share the port";
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rec.errors.isEmpty(); }, 5000));
    EXPECT_EQ(rec.errors.first(), Socket::sckAddressInUse);
}

// A request already announced can still be accepted after the listener's Close, and by the
// listener itself. The data and the peer's close that arrived before Accept are delivered after
// it, data first, with no connect event.
TEST(Socket, AcceptAfterThePeerSentAndClosedStillDeliversBoth)
{
    // The upgrade download's way: the listening socket closes and accepts the request itself.
    Socket listener;
    qintptr request = -1;
    QObject::connect(&listener, &Socket::ConnectionRequest, [&](qintptr id) { request = id; });
    Recorder rec(listener);
    ASSERT_TRUE(listener.Listen());

    QTcpSocket peer;
    peer.connectToHost(QStringLiteral("127.0.0.1"), quint16(listener.LocalPort()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return request != -1; }, 5000));
    peer.write("early");
    peer.disconnectFromHost();
    QTest::qWait(100);  // the data and the close arrive before anyone accepts

    listener.Close();  // stops listening; the request still waits
    EXPECT_EQ(listener.State(), Socket::sckClosed);
    ASSERT_TRUE(listener.Accept(request));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rec.events.contains("close"); }, 5000));
    EXPECT_EQ(rec.data, QByteArray("early"));
    EXPECT_EQ(rec.events, (QStringList{"data", "close"}));
}
