#pragma once

#include "platform/LowSpeed.h"
#include "services/SmtpSender.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QSaveFile>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class Socket;

// The upgrade download: an anonymous, binary file transfer of the upgrade archive from
// the maker's file server (Sites' UpgradeFtp: "host", "host:port", "[IPv6]:port") into
// the file the user picks. The control connection (Winsock1) walks the dialogue one
// reply at a time, each reply read whole (multi-line "150-" ... "150 " included):
//
//   greeting 220 -> USER anonymous -> 331 -> PASS ... -> 230 (or 230 at once: no PASS)
//   -> TYPE I -> 200 -> PASV (EPSV on an IPv6 connection) -> 227/229: the data
//   connection is opened to the server's own address and the announced port
//   -> RETR -> 150/125 -> the data -> 226/250.
//
// Only when the server refuses passive mode (a 4xx or 5xx reply other than 421) does it
// fall back to active mode: PORT (EPRT on IPv6) announces a listener (Winsock2) that the
// system binds to a free port on the control connection's local address; only the
// server's address is let in.
//
// The bytes go into a temporary file beside the chosen one, which replaces the chosen
// file only when the download is done: the server's final reply says so (226 or 250),
// the data connection has closed and every announced byte is in the file, in whichever
// order the last two come. Any other end (an error reply, a short file, more bytes than
// announced, more than maxUnannouncedBytes() without an announced size, the server
// going away, no traffic for timeoutMs, under 1 KB/s over the last 60 s) shows the error
// and drops the temporary file; a file already at the chosen path stays as it was. An
// error of the server or of the connections to it names the server on the box's last
// line ("Server: host:port"), and what the server said is shown on one line.
class FtpDownload : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultTimeoutMs = 60000;
    static constexpr qint64 DefaultMaxUnannouncedBytes = qint64(512) * 1024 * 1024;
    static const char* const ArchiveName;  // "Trw504U.zip"
    static const char* const DoneText;     // the completion message

    // The reply the dialogue waits for: to the greeting, to each command, then the final
    // reply after the data (Transfer), then nothing (Done).
    enum class Step { Greeting, User, Pass, Type, Passive, Active, Retr, Transfer, Done };

    explicit FtpDownload(QObject* parent = nullptr);
    ~FtpDownload() override;

    QString FtpHost;
    int FtpPort = 21;
    QString FtpUser;
    QString FtpPassword;
    QString RemotePath;
    QString ArchivePath;
    Step ReplyStep = Step::Greeting;
    qint64 TotalBytes = 0;  // the size the server announced; 0 when it named none
    qint64 BytesReceived = 0;
    qint64 BytesAtLastTick = 0;

    // What the window shows.
    QString Label1;
    QString Label2;
    QString Label3;
    QString Text1;             // every command sent, each with its CR LF
    bool StartEnabled = true;  // lblNav(0) "Start Download"

    // Start Download: the connection check, the Save-As dialog, then the transfer.
    // false when nothing was started (check declined, site not set or refused, dialog
    // cancelled, file not writable).
    bool StartDownload();
    // The window closes: both connections end at once and a partial file is removed.
    void Abort();
    bool busy() const { return m_busy; }
    // Whether the server announced the file's size (TotalBytes counts only then).
    bool sizeAnnounced() const { return m_sizeAnnounced; }
    // Whether the data came over a connection the program opened (PASV/EPSV) rather
    // than one the server opened (PORT/EPRT).
    bool passive() const { return m_passive; }

    // The rate display, every second while Timer1 runs: Label2 the rate averaged over
    // the last RateTicks ticks since the first byte arrived (so it does not drop to
    // "0 KB/s" between two pieces of a server that sends in bursts), in KB/s to one
    // decimal; Label3 the time left in whole seconds (" Sec left.", at least 1 while
    // bytes are missing), and "Dun" once every byte is in (all announced bytes, or the
    // data connection closed). The time left is the rest at the pace since the first
    // data (the bytes before the start of the latest burst over the time from the first
    // data to that start), less the time since the last data: on a server that sends
    // in bursts it falls a second a second between them as across them. It is not told
    // without an announced size, before a second burst (or a second of data) has shown
    // the pace, and when nothing came for RateTicks seconds.
    void Timer1_Timer();
    static constexpr int RateTicks = 10;
    // A pause between two reads of the data this long starts a new burst.
    static constexpr int BurstGapMs = 250;
    QTimer& Timer1() { return m_timer1; }
    // The clock of the time left, in milliseconds: a monotonic clock from the download's
    // making; a test gives its own and ticks the rate timer itself.
    void setClock(std::function<qint64()> msNow) { m_clock = std::move(msNow); }
    // BytesReceived has grown: the bytes came now. Each read of the data connection
    // says so; the rate timer's tick does for what it finds counted and not said.
    void NoteArrival();

    // The silence limit: no byte on either connection for this long ends the download.
    int timeoutMs() const { return m_timeoutMs; }
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    // The low-speed rule over both connections, from the start of the dialogue.
    LowSpeedLimit lowSpeedLimit() const { return m_lowSpeed.limit(); }
    void setLowSpeedLimit(LowSpeedLimit limit) { m_lowSpeed.setLimit(limit); }
    // The most bytes taken when the server announced no size.
    qint64 maxUnannouncedBytes() const { return m_maxUnannounced; }
    void setMaxUnannouncedBytes(qint64 bytes) { m_maxUnannounced = bytes; }

    Socket& Winsock1() { return *m_control; }
    Socket& Winsock2() { return *m_listener; }

    // A quotient as the rate texts write it: up to 15 significant digits, "." for the
    // point, no zero before it (".5"), no blank in front.
    static QString RateNumber(double value);
    // The number at the start of a "150" reply's text after its first "(" (the whole
    // reply when it has none): leading blanks skipped, digits up to the first other
    // character; 0 when there are none.
    static qint64 AnnouncedSize(const QString& reply);
    // Whether the reply announces a size at all: a digit follows its first "(" (after
    // blanks). Only then is AnnouncedSize the file's size.
    static bool SizeAnnounced(const QString& reply);
    // The reply's code: its first three characters when they are digits followed by
    // the end, a blank or "-"; -1 otherwise.
    static int ReplyCode(const QString& reply);
    // The data port of a passive reply: "227 ... (h1,h2,h3,h4,p1,p2)" (the parentheses
    // may be missing) or "229 ... (|||port|)" with any delimiter; 0 when there is none.
    // The address a 227 names is not used: the data go to the control connection's peer.
    static int PassivePort(const QString& reply);

signals:
    // Something the window shows changed.
    void changed();
    // The download ended: ok only when the whole file was saved. The window closes.
    void finished(bool ok);

private:
    void Winsock1_DataArrival(qint64 bytesTotal);
    void Winsock1_Close();
    void Winsock1_Error(int number, const QString& description);
    void Winsock2_ConnectionRequest(qintptr requestID);
    void Data_Connect();
    void Data_DataArrival(qint64 bytesTotal);
    void Data_Close();
    void Data_Error(int number, const QString& description);

    bool readSetting();
    void handleReply(const QString& reply);
    void send(const QString& command, Step awaited);
    void sendPassive();
    void openPassive(const QString& reply);
    void sendActive();
    void sendRetr();
    void transferStarted(const QString& reply);
    void finalReply();
    void tryFinish();
    bool ipv6() const;
    void fail(const QString& message, const QString& title);
    // A failure of the server or of the connections to it: the message ends with the
    // line that names the server; titled "FTPget" unless a title is given.
    void serverFail(const QString& message);
    void serverFail(const QString& message, const QString& title);
    void refuse(const QString& reply);
    void stop();
    void touch();
    bool tooMany();
    void dropFile();
    void showProgress();
    bool allBytesIn() const;

    Socket* m_control;
    Socket* m_listener;
    Socket* m_data;
    SmtpReplyReader m_reader{SmtpReplyReader::Rule::Ftp};
    std::unique_ptr<QSaveFile> m_file;
    QTimer m_timer1;
    QTimer m_limit;
    LowSpeedWatch m_lowSpeed;
    int m_timeoutMs = DefaultTimeoutMs;
    qint64 m_maxUnannounced = DefaultMaxUnannouncedBytes;
    bool m_sizeAnnounced = false;
    bool m_busy = false;
    bool m_passive = false;
    bool m_finalOk = false;
    bool m_dataOpened = false;
    bool m_dataClosed = false;
    QList<qint64> m_tickBytes;  // the bytes of each of the last RateTicks ticks since the first byte
    // When data arrived (by m_clock): the first read, the start of the latest burst (a
    // read after a pause of BurstGapMs, or a second after the last such start) with the
    // bytes that came before it, and the last read with BytesReceived after it.
    std::function<qint64()> m_clock;
    QElapsedTimer m_elapsed;
    qint64 m_firstArrivalMs = -1;
    qint64 m_paceAtMs = -1;
    qint64 m_paceBytes = 0;
    qint64 m_lastArrivalMs = -1;
    qint64 m_arrivedBytes = 0;
};
