#pragma once

#include "platform/HttpReply.h"
#include "platform/LowSpeed.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class QEventLoop;
class QTimer;
class Socket;

// "Check for Upgrade": asks the maker's web host (Sites' Maker) for the version file
// "/Trw55.txt" with the socket transport's request, keeps the reply in AppPath &
// "/Trw55.txt" and looks for the marker "New version Available" (exact letter case)
// in the body of this check's reply, its chunks joined (a file left by an earlier
// check never counts). Only a whole 2xx reply with a body of text can say "You have
// the last version."; every other ending is a failed check whose box names the host
// and port:
// - a status other than 2xx: "Error " + its status line, on one line (interim
//   replies such as "100 Continue" before the reply are passed over);
// - no byte, bytes without an HTTP status line (a bare body, another service), an
//   empty body, a reply cut short or in broken form, or one sent compressed, binary
//   or not as text: "The version could not be read from host:port: " + why. The
//   reply is read as it arrives, by the reader the transports share: bytes that
//   cannot begin a status line (a server that greets first, as file, news and mail
//   servers do, or a peer that trickles or pours something else) end the check at
//   once, read as the reply so far, rather than when the peer closes;
// - a socket error ("Error " + description + " " + number), a server silent for
//   timeoutMs (before the connection, or between two pieces), a reply trickling under
//   the low-speed rule or one over MaxReplyBytes: "Error " + what; nothing is written.
// The "Error" boxes end with a line "Server: host:port".
class VersionCheck : public QObject
{
    Q_OBJECT

public:
    enum class Result {
        Declined,   // the connection check said no: nothing happened
        Upgrade,    // the marker is in the reply: the upgrade window comes next
        NoUpgrade,  // "You have the last version." was shown
        Failed,     // a socket error, a silent server, an error reply, a reply that cannot
                    // be read or an unset host: its message was shown
    };

    static constexpr int DefaultTimeoutMs = 30000;
    static constexpr qsizetype MaxReplyBytes = 1024 * 1024;  // the version file is a few lines
    static const char* const Marker;                         // "New version Available"

    explicit VersionCheck(QObject* parent = nullptr);
    ~VersionCheck() override;

    // The whole check; returns when it is over (the event loop runs meanwhile).
    Result Run();

    QString LocalFile() const;       // AppPath & "/Trw55.txt"
    QString RequestAddress() const;  // "http://" + host + "/Trw55.txt"

    // What a whole reply (the peer has closed, or its bytes so far cannot begin a
    // status line) comes to. A Failed reading has either
    // the status line of a reply whose status is not 2xx (errorStatus, on one line)
    // or why the version cannot be read from it (why: "the reply is empty"). A reply
    // without a status line is never the version file: compressed or binary bytes say
    // so, anything else "the reply has no HTTP status line".
    struct Reading
    {
        Result result = Result::NoUpgrade;
        QString errorStatus;
        QString why;
    };
    static Reading ReadReply(const QByteArray& reply);
    // Why the version in a reply cannot be read, or "" when it is text to look in: a
    // body sent compressed (a Content-Encoding, or a Transfer-Encoding other than
    // chunked, as HttpReply::Reader judges it; or gzip's own first bytes without
    // either), a Content-Type that is not
    // text/..., or binary bytes (a control character other than TAB, LF, VT, FF, CR
    // and the SUB that ends old text files). A reply without a status line is all
    // body. The words follow "the reply " ("is compressed (gzip)").
    static QString Unreadable(const QByteArray& reply);
    // "The version could not be read from host:port: " + why + ".".
    static QString UnreadableText(const QString& why);

    int timeoutMs() const { return m_timeoutMs; }
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    LowSpeedLimit lowSpeedLimit() const { return m_speed.limit(); }
    void setLowSpeedLimit(LowSpeedLimit limit) { m_speed.setLimit(limit); }
    Socket& Winsock1() { return *m_socket; }

private:
    void Winsock1_Connect();
    void Winsock1_DataArrival(qint64 bytesTotal);
    void Winsock1_Close();
    // The reply has ended: it is kept as it came and read.
    void replyEnded();
    void Winsock1_Error(int number, const QString& description);
    // Ends the check as failed with "Error " + text (once).
    void fail(const QString& text);
    // "Error " + text and the line that names the server.
    static QString errorText(const QString& text);
    void end();

    Socket* m_socket;
    QByteArray m_reply;
    HttpReply::Reader m_reader;  // the reply as it arrives
    bool m_closed = false;       // the reply has ended: the peer closed, or it is no HTTP reply
    bool m_failed = false;
    QEventLoop* m_loop = nullptr;
    QTimer* m_silence = nullptr;  // while a check runs
    LowSpeedWatch m_speed;
    int m_timeoutMs = DefaultTimeoutMs;
};
