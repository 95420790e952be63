#include "services/FtpDownload.h"

#include "core/Misc.h"
#include "core/clsSaveDialog.h"
#include "platform/Dialogs.h"
#include "platform/Runtime.h"
#include "platform/ServerText.h"
#include "platform/Sites.h"
#include "platform/Socket.h"

#include <QHostAddress>
#include <QRegularExpression>

#include <cmath>
#include <limits>

const char* const FtpDownload::ArchiveName = "Trw504U.zip";
const char* const FtpDownload::DoneText =
    "Download complate.\r\nClose Tradewright, unzip Trw504U.zip and run setup.exe";

namespace {

const QString ErrorTitle = QStringLiteral("FTPget");

// Two addresses of one host, whichever form Qt reports them in ("::ffff:127.0.0.1" is
// 127.0.0.1).
bool sameHost(const QString& a, const QString& b)
{
    const QHostAddress first(a);
    return !first.isNull() && first.isEqual(QHostAddress(b), QHostAddress::TolerantConversion);
}

// A refusal of passive mode, after which active mode is tried: a 502 for a command the
// server does not offer, vsftpd's "550 Permission denied." and the like. 421 is the
// server going away.
bool refusesPassive(int code)
{
    return (code >= 400 && code < 600) && code != 421;
}

bool digit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

}  // namespace

FtpDownload::FtpDownload(QObject* parent)
    : QObject(parent), m_control(new Socket(this)), m_listener(new Socket(this)), m_data(new Socket(this))
{
    connect(m_control, &Socket::DataArrival, this, &FtpDownload::Winsock1_DataArrival);
    connect(m_control, &Socket::Closed, this, &FtpDownload::Winsock1_Close);
    connect(m_control, &Socket::Error, this, &FtpDownload::Winsock1_Error);
    connect(m_listener, &Socket::ConnectionRequest, this, &FtpDownload::Winsock2_ConnectionRequest);
    connect(m_listener, &Socket::Error, this, &FtpDownload::Data_Error);
    connect(m_data, &Socket::Connected, this, &FtpDownload::Data_Connect);
    connect(m_data, &Socket::DataArrival, this, &FtpDownload::Data_DataArrival);
    connect(m_data, &Socket::Closed, this, &FtpDownload::Data_Close);
    connect(m_data, &Socket::Error, this, &FtpDownload::Data_Error);
    m_elapsed.start();
    m_clock = [this] { return m_elapsed.elapsed(); };
    m_timer1.setInterval(1000);
    connect(&m_timer1, &QTimer::timeout, this, &FtpDownload::Timer1_Timer);
    m_timer1.start();  // runs from the window's opening
    m_limit.setSingleShot(true);
    connect(&m_limit, &QTimer::timeout, this, [this] {
        serverFail(QStringLiteral("Error! The server did not answer in time; the download was stopped."));
    });
    // A server that sends a byte just before each silence runs out would otherwise
    // keep the download going for ever.
    connect(&m_lowSpeed, &LowSpeedWatch::tooSlow, this,
            [this] { serverFail(QStringLiteral("Error! ") + m_lowSpeed.message()); });
}

FtpDownload::~FtpDownload()
{
    Abort();
}

QString FtpDownload::RateNumber(double value)
{
    QString text = rt::DoubleText(value);
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    else if (text.startsWith(QLatin1String("-0.")))
        text.remove(1, 1);
    return text;
}

qint64 FtpDownload::AnnouncedSize(const QString& reply)
{
    const qsizetype open = reply.indexOf(QLatin1Char('('));
    const QString rest = open < 0 ? reply : reply.mid(open + 1);
    qsizetype i = 0;
    while (i < rest.size() && rest[i] == QLatin1Char(' '))
        ++i;
    qint64 value = 0;
    for (; i < rest.size() && digit(rest[i]); ++i) {
        if (value > (std::numeric_limits<qint64>::max() - 9) / 10)
            return 0;
        value = value * 10 + (rest[i].unicode() - '0');
    }
    return value;
}

bool FtpDownload::SizeAnnounced(const QString& reply)
{
    const qsizetype open = reply.indexOf(QLatin1Char('('));
    if (open < 0)
        return false;
    qsizetype i = open + 1;
    while (i < reply.size() && reply[i] == QLatin1Char(' '))
        ++i;
    return i < reply.size() && digit(reply[i]);
}

int FtpDownload::ReplyCode(const QString& reply)
{
    if (reply.size() < 3 || !digit(reply[0]) || !digit(reply[1]) || !digit(reply[2]))
        return -1;
    if (reply.size() > 3 && reply[3] != QLatin1Char(' ') && reply[3] != QLatin1Char('-'))
        return -1;
    return reply.left(3).toInt();
}

int FtpDownload::PassivePort(const QString& reply)
{
    const int code = ReplyCode(reply);
    if (code == 227) {
        // Six numbers of 0 to 255, the last two the port's high and low byte.
        static const QRegularExpression six(
            QStringLiteral("(?<![0-9])(\\d{1,3}),(\\d{1,3}),(\\d{1,3}),(\\d{1,3}),(\\d{1,3}),(\\d{1,3})(?![0-9])"));
        const QRegularExpressionMatch m = six.match(reply);
        if (!m.hasMatch())
            return 0;
        for (int i = 1; i <= 6; ++i)
            if (m.captured(i).toInt() > 255)
                return 0;
        return m.captured(5).toInt() * 256 + m.captured(6).toInt();
    }
    if (code == 229) {
        // "(|||6446|)": the delimiter three times, the port, the delimiter.
        const qsizetype open = reply.indexOf(QLatin1Char('('));
        if (open < 0 || open + 5 > reply.size())
            return 0;
        const QChar d = reply[open + 1];
        if (d.unicode() < 33 || d.unicode() > 126 || digit(d) || reply[open + 2] != d || reply[open + 3] != d)
            return 0;
        qsizetype i = open + 4;
        int port = 0;
        for (; i < reply.size() && digit(reply[i]) && port <= 65535; ++i)
            port = port * 10 + (reply[i].unicode() - '0');
        if (i == open + 4 || i >= reply.size() || reply[i] != d || port < 1 || port > 65535)
            return 0;
        return port;
    }
    return 0;
}

// The file server from the settings: a refused value is named, and the placeholder is
// never asked (no name lookup, no traffic).
bool FtpDownload::readSetting()
{
    const QString setting = Sites::Setting(Site::UpgradeFtp);
    bool portValid = true;
    const auto [host, port] = Sites::SplitHostPort(setting, Sites::DefaultPort(Site::UpgradeFtp), &portValid);
    if (setting.isEmpty() || Sites::PlaceholderSite(host)) {
        Dialogs::MsgBox(Sites::NotSetText({Site::UpgradeFtp}), Dialogs::vbExclamation, ErrorTitle);
        return false;
    }
    if (!portValid || !Sites::UsableHost(host, true)) {
        Dialogs::MsgBox(Sites::RefusedText(Site::UpgradeFtp), Dialogs::vbCritical, ErrorTitle);
        return false;
    }
    FtpHost = host;
    FtpPort = port;
    return true;
}

bool FtpDownload::StartDownload()
{
    if (m_busy)
        return false;
    if (!AskConnect())
        return false;
    StartEnabled = false;
    FtpUser = QStringLiteral("anonymous");
    FtpPassword = QStringLiteral("z@nowhere.test");
    emit changed();
    if (!readSetting())
        return false;

    clsSaveDialog dialog;
    dialog.setDialogTitle(QStringLiteral("Tradewright Upgrade"));
    dialog.setDefaultFileName(QString::fromLatin1(ArchiveName));
    dialog.setDefaultExtension(QStringLiteral("zip"));
    dialog.AddFilter(QStringLiteral("Zip File"), QStringLiteral("zip"));
    dialog.ShowSave();
    if (dialog.FileName().isEmpty())
        return false;  // "Start Download" stays disabled
    ArchivePath = dialog.PathFile();
    RemotePath = QStringLiteral("/orvane/Trw504U.zip");

    ReplyStep = Step::Greeting;
    TotalBytes = 0;
    BytesReceived = 0;
    BytesAtLastTick = 0;
    m_tickBytes.clear();
    m_firstArrivalMs = m_lastArrivalMs = m_paceAtMs = -1;
    m_paceBytes = m_arrivedBytes = 0;
    m_finalOk = m_dataOpened = m_dataClosed = m_sizeAnnounced = m_passive = false;
    m_reader.clear();

    m_control->Close();
    m_listener->Close();
    m_data->Close();
    // The chosen file is replaced only when the download is done.
    m_file = std::make_unique<QSaveFile>(ArchivePath);
    if (!m_file->open(QIODevice::WriteOnly)) {
        m_file.reset();
        Dialogs::MsgBox(QStringLiteral("Error! ") + ArchivePath + QStringLiteral(" cannot be written."),
                        Dialogs::vbCritical, ErrorTitle);
        return false;
    }
    m_busy = true;
    m_control->Connect(FtpHost, FtpPort);
    m_lowSpeed.start();
    touch();
    return true;
}

void FtpDownload::touch()
{
    if (m_busy)
        m_limit.start(m_timeoutMs);
}

void FtpDownload::Winsock1_DataArrival(qint64)
{
    QByteArray bytes;
    m_control->GetData(bytes);
    if (!m_busy)
        return;
    touch();
    m_lowSpeed.received(bytes.size());
    m_reader.feed(bytes);
    while (m_busy && m_reader.hasReply())
        handleReply(m_reader.takeReply());
    if (m_busy && m_reader.tooLong())
        serverFail(QStringLiteral("Error! The server's reply is too long."));
}

void FtpDownload::send(const QString& command, Step awaited)
{
    m_control->SendData(command + rt::CrLf);
    Text1 += command + rt::CrLf;
    ReplyStep = awaited;
    emit changed();
}

bool FtpDownload::ipv6() const
{
    return QHostAddress(m_control->LocalIP()).protocol() == QAbstractSocket::IPv6Protocol;
}

void FtpDownload::handleReply(const QString& reply)
{
    const int code = ReplyCode(reply);
    // Marks such as "120 ready in a few minutes" or "150 here it comes" come before the
    // reply that answers.
    const bool preliminary = code >= 100 && code < 200;
    switch (ReplyStep) {
    case Step::Greeting:
        if (code == 220)
            send(QStringLiteral("USER ") + FtpUser, Step::User);
        else if (!preliminary)
            refuse(reply);
        break;
    case Step::User:
        if (code == 230)  // logged in on the name alone: no password asked
            send(QStringLiteral("TYPE I"), Step::Type);
        else if (code == 331)
            send(QStringLiteral("PASS ") + FtpPassword, Step::Pass);
        else if (!preliminary)
            refuse(reply);
        break;
    case Step::Pass:
        if (code == 230 || code == 202)
            send(QStringLiteral("TYPE I"), Step::Type);
        else if (!preliminary)
            refuse(reply);
        break;
    case Step::Type:
        if (code == 200)
            sendPassive();
        else if (!preliminary)
            refuse(reply);
        break;
    case Step::Passive:
        if (code == 227 || code == 229)
            openPassive(reply);
        else if (refusesPassive(code))
            sendActive();
        else if (!preliminary)
            refuse(reply);
        break;
    case Step::Active:
        if (code == 200)
            send(QStringLiteral("RETR ") + RemotePath, Step::Retr);
        else if (!preliminary)
            refuse(reply);
        break;
    case Step::Retr:
        if (code == 150 || code == 125) {
            transferStarted(reply);
        } else if (code == 226 || code == 250) {
            // Done without a mark first: nothing was announced.
            finalReply();
        } else if (!preliminary) {
            refuse(reply);
        }
        break;
    case Step::Transfer:
        if (code == 226 || code == 250)
            finalReply();
        else if (!preliminary)
            refuse(reply);
        break;
    case Step::Done: break;
    }
}

void FtpDownload::sendPassive()
{
    m_passive = true;
    send(ipv6() ? QStringLiteral("EPSV") : QStringLiteral("PASV"), Step::Passive);
}

void FtpDownload::openPassive(const QString& reply)
{
    if (m_data->State() != Socket::sckClosed)
        return;  // already on its way
    const int port = PassivePort(reply);
    if (port <= 0) {
        refuse(reply);
        return;
    }
    // The data come from the server the control connection reached, whatever address a
    // 227 names: a server behind a NAT often names its inner one, and no other host is
    // ever asked.
    m_data->Connect(m_control->RemoteHostIP(), port);
}

void FtpDownload::Data_Connect()
{
    if (!m_busy || !m_passive || ReplyStep != Step::Passive)
        return;
    m_dataOpened = true;
    touch();
    send(QStringLiteral("RETR ") + RemotePath, Step::Retr);
}

void FtpDownload::sendActive()
{
    m_passive = false;
    m_data->Close();
    m_listener->Close();
    // The listener waits on the address the server reached: the control connection's
    // own. The system picks the port: a free one, never a privileged one.
    QHostAddress local(m_control->LocalIP());
    local.setScopeId(QString());
    m_listener->setLocalHost(m_control->LocalIP());
    m_listener->setLocalPort(0);
    if (!m_listener->Listen() || m_listener->LocalPort() < 1024) {
        fail(QStringLiteral("Error! No port for the data connection could be opened."), ErrorTitle);
        return;
    }
    const int port = m_listener->LocalPort();
    if (ipv6()) {
        send(QStringLiteral("EPRT |2|") + local.toString() + u'|' + QString::number(port) + u'|', Step::Active);
    } else {
        send(QStringLiteral("PORT ") + local.toString().replace(QLatin1Char('.'), QLatin1Char(',')) + u',' +
                 QString::number(port / 256) + u',' + QString::number(port % 256),
             Step::Active);
    }
}

void FtpDownload::transferStarted(const QString& reply)
{
    if (ReplyCode(reply) == 150) {
        // The size is the number after the first "(" of any line of the reply; a reply
        // without one names none.
        m_sizeAnnounced = SizeAnnounced(reply);
        TotalBytes = m_sizeAnnounced ? AnnouncedSize(reply) : 0;
    }
    m_timer1.start();
    ReplyStep = Step::Transfer;
    if (BytesReceived > 0)
        showProgress();  // bytes may have come before this reply
    emit changed();
    tooMany();
}

void FtpDownload::finalReply()
{
    m_finalOk = true;
    ReplyStep = Step::Done;
    tryFinish();
}

void FtpDownload::Winsock1_Close()
{
    if (!m_busy) {
        m_control->Close();
        return;
    }
    // A last reply without its line end still counts.
    m_reader.close();
    while (m_busy && m_reader.hasReply())
        handleReply(m_reader.takeReply());
    if (!m_busy)
        return;
    m_control->Close();
    if (m_finalOk)
        return;  // the data connection may still be delivering; tryFinish decides
    serverFail(QStringLiteral("Error! The server closed the connection before the download ended."));
}

void FtpDownload::Winsock1_Error(int number, const QString& description)
{
    if (!m_busy)
        return;
    serverFail(QStringLiteral("Error Number:") + QString::number(number) + rt::CrLf + QStringLiteral("Description: ") +
               description);
}

void FtpDownload::Winsock2_ConnectionRequest(qintptr requestID)
{
    if (!m_busy || m_passive || m_dataOpened)
        return;
    if (!m_data->Accept(requestID))
        return;
    // Only the server's own address may deliver the file.
    if (!sameHost(m_data->RemoteHostIP(), m_control->RemoteHostIP())) {
        m_data->Close();
        return;
    }
    m_dataOpened = true;
    m_listener->Close();
    touch();
}

void FtpDownload::Data_DataArrival(qint64)
{
    QByteArray bytes;
    m_data->GetData(bytes);
    if (!m_busy || bytes.isEmpty())
        return;
    touch();
    m_lowSpeed.received(bytes.size());
    BytesReceived += bytes.size();
    if (tooMany())
        return;
    NoteArrival();
    if (m_file->write(bytes) != bytes.size()) {
        fail(QStringLiteral("Error! ") + ArchivePath + QStringLiteral(" cannot be written."), ErrorTitle);
        return;
    }
    showProgress();
    emit changed();
}

void FtpDownload::showProgress()
{
    // Without an announced size there is no total to show.
    Label1 = QString::number(BytesReceived);
    if (m_sizeAnnounced)
        Label1 += QStringLiteral(" / ") + QString::number(TotalBytes);
}

void FtpDownload::Data_Close()
{
    m_data->Close();
    if (!m_busy)
        return;
    m_dataClosed = true;
    touch();
    tryFinish();
}

void FtpDownload::Data_Error(int number, const QString& description)
{
    if (!m_busy)
        return;
    serverFail(QStringLiteral("Error Number:") + QString::number(number) + rt::CrLf + QStringLiteral("Description: ") +
                   description,
               QString());
}

void FtpDownload::tryFinish()
{
    if (!m_busy || !m_finalOk || !m_dataClosed)
        return;
    if (m_sizeAnnounced && BytesReceived != TotalBytes) {
        serverFail(QStringLiteral("Error! The file is incomplete: ") + QString::number(BytesReceived) +
                   QStringLiteral(" of ") + QString::number(TotalBytes) + QStringLiteral(" bytes arrived."));
        return;
    }
    if (!m_file->commit()) {
        fail(QStringLiteral("Error! ") + ArchivePath + QStringLiteral(" cannot be written."), ErrorTitle);
        return;
    }
    m_file.reset();
    stop();
    Label3 = QStringLiteral("Dun");
    emit changed();
    Dialogs::MsgBox(QString::fromLatin1(DoneText), Dialogs::vbInformation, QStringLiteral("Done"));
    emit finished(true);
}

void FtpDownload::stop()
{
    m_busy = false;
    m_timer1.stop();
    m_limit.stop();
    m_lowSpeed.stop();
    m_control->Close();
    m_listener->Close();
    m_data->Close();
}

bool FtpDownload::tooMany()
{
    if (m_sizeAnnounced && BytesReceived > TotalBytes) {
        serverFail(QStringLiteral("Error! The server sent more than the announced ") + QString::number(TotalBytes) +
                   QStringLiteral(" bytes."));
        return true;
    }
    if (!m_sizeAnnounced && BytesReceived > m_maxUnannounced) {
        serverFail(QStringLiteral("Error! The server announced no size and sent more than ") +
                   QString::number(m_maxUnannounced) + QStringLiteral(" bytes."));
        return true;
    }
    return false;
}

void FtpDownload::dropFile()
{
    // The temporary file goes; the chosen file stays as it was.
    if (m_file) {
        m_file->cancelWriting();
        m_file.reset();
    }
}

void FtpDownload::refuse(const QString& reply)
{
    serverFail(QStringLiteral("Error! ") + ShownServerLine(reply));
}

void FtpDownload::serverFail(const QString& message)
{
    serverFail(message, ErrorTitle);
}

void FtpDownload::serverFail(const QString& message, const QString& title)
{
    fail(message + rt::CrLf + ServerNamedLine(FtpHost, FtpPort), title);
}

void FtpDownload::fail(const QString& message, const QString& title)
{
    if (!m_busy)
        return;
    stop();
    dropFile();
    Dialogs::MsgBox(message, Dialogs::vbCritical, title);
    emit finished(false);
}

void FtpDownload::Abort()
{
    if (!m_busy)
        return;
    stop();
    dropFile();
}

bool FtpDownload::allBytesIn() const
{
    return m_dataClosed || (TotalBytes > 0 && BytesReceived >= TotalBytes);
}

void FtpDownload::NoteArrival()
{
    if (BytesReceived == m_arrivedBytes)
        return;
    const qint64 now = m_clock();
    if (m_firstArrivalMs < 0) {
        m_firstArrivalMs = m_paceAtMs = now;
    } else if (now - m_lastArrivalMs >= BurstGapMs || now - m_paceAtMs >= 1000) {
        // A burst begins (or a steady flow has run for another second): what came
        // before it, over the time since the first data, is the pace. Measured from
        // the start of one burst to the start of another, the pieces a burst comes in
        // do not count as bytes that took no time.
        m_paceAtMs = now;
        m_paceBytes = m_arrivedBytes;
    }
    m_lastArrivalMs = now;
    m_arrivedBytes = BytesReceived;
}

void FtpDownload::Timer1_Timer()
{
    // Bytes counted and not said (a test sets them) arrived by now.
    NoteArrival();
    const qint64 now = m_clock();
    const qint64 delta = BytesReceived - BytesAtLastTick;
    BytesAtLastTick = BytesReceived;
    // The ticks before the first byte (the window open, the dialogue under way) are no
    // part of the transfer's rate.
    if (BytesReceived > 0) {
        m_tickBytes.append(delta);
        if (m_tickBytes.size() > RateTicks)
            m_tickBytes.removeFirst();
    }
    qint64 sum = 0;
    for (const qint64 bytes : std::as_const(m_tickBytes))
        sum += bytes;
    const double perSecond = m_tickBytes.isEmpty() ? 0.0 : double(sum) / double(m_tickBytes.size());
    // An average has no use for fifteen digits: one decimal of a KB.
    Label2 = RateNumber(std::round(perSecond / 102.4) / 10.0) + QStringLiteral(" KB/s");

    // The time left: the pace since the first data (a mean over the last ticks would
    // rise and fall with each burst) foretells when the rest will be in, counted from
    // the last data; that end comes a second nearer every second, between the bursts
    // as well.
    const bool paced = m_paceAtMs > m_firstArrivalMs;
    if (allBytesIn()) {
        Label3 = QStringLiteral("Dun");
    } else if (TotalBytes > 0 && paced && now - m_lastArrivalMs < qint64(RateTicks) * 1000) {
        const double bytesPerMs = double(m_paceBytes) / double(m_paceAtMs - m_firstArrivalMs);
        const double leftMs =
            double(qMax<qint64>(0, TotalBytes - BytesReceived)) / bytesPerMs - double(now - m_lastArrivalMs);
        Label3 = QString::number(qMax<qint64>(1, qRound64(leftMs / 1000.0))) + QStringLiteral(" Sec left.");
    } else {
        Label3.clear();  // no size, one piece so far, or a stall: no time left to tell
    }
    emit changed();
}
