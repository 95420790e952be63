#pragma once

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
// in the reply of this check. A file left by an earlier check never counts. A reply
// whose status is not 2xx, or a close before any byte, is a failed check: "Error " +
// the status line (or "No reply") is shown instead of "You have the last version.";
// interim replies ("100 Continue") before the reply are passed over. A reply that
// is compressed, binary or not text is a failed check too ("The version could not
// be read from" the host), since the marker cannot be looked for in it. A socket error
// shows "Error " + description + " " + number and ends the wait. The reply is bounded:
// a server silent for timeoutMs (before the connection, or between two pieces), a
// reply trickling under the low-speed rule, or one over MaxReplyBytes ends the check
// with its error box, and nothing is written.
class VersionCheck : public QObject
{
    Q_OBJECT

public:
    enum class Result {
        Declined,   // the connection check said no: nothing happened
        Upgrade,    // the marker is in the reply: the upgrade window comes next
        NoUpgrade,  // "You have the last version." was shown
        Failed,     // a socket error, a silent server, an error reply, no reply or an unset
                    // host: its message was shown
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

    // What makes a reply a failed check: its status line when the status is not 2xx,
    // "No reply" for no byte at all; "" for a 2xx reply or one without a status line.
    static QString ReplyFailure(const QByteArray& reply);
    // Why the version in a reply cannot be read, or "" when it is text to look in: a
    // body sent compressed (a Content-Encoding, or a Transfer-Encoding other than
    // chunked, as HttpReply::Reader judges it; or gzip's own first bytes without
    // either), a Content-Type that is not
    // text/..., or binary bytes (a control character other than TAB, LF, VT, FF, CR
    // and the SUB that ends old text files). A reply without a status line is all
    // body. The words follow "the reply " ("is compressed (gzip)").
    static QString Unreadable(const QByteArray& reply);
    // "The version could not be read from host[:port]: the reply ..." for a reason of
    // Unreadable.
    static QString UnreadableText(const QString& reason);

    int timeoutMs() const { return m_timeoutMs; }
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    LowSpeedLimit lowSpeedLimit() const { return m_speed.limit(); }
    void setLowSpeedLimit(LowSpeedLimit limit) { m_speed.setLimit(limit); }
    Socket& Winsock1() { return *m_socket; }

private:
    void Winsock1_Connect();
    void Winsock1_DataArrival(qint64 bytesTotal);
    void Winsock1_Close();
    void Winsock1_Error(int number, const QString& description);
    // Ends the check as failed with "Error " + text (once).
    void fail(const QString& text);
    void end();

    Socket* m_socket;
    QByteArray m_reply;
    bool m_closed = false;  // the peer closed: the reply is whole
    bool m_failed = false;
    QEventLoop* m_loop = nullptr;
    QTimer* m_silence = nullptr;  // while a check runs
    LowSpeedWatch m_speed;
    int m_timeoutMs = DefaultTimeoutMs;
};
