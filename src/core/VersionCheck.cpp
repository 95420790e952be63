#include "core/VersionCheck.h"

#include "core/Misc.h"
#include "platform/AppPath.h"
#include "platform/Codec.h"
#include "platform/Dialogs.h"
#include "platform/HttpReply.h"
#include "platform/ServerText.h"
#include "platform/Sites.h"
#include "platform/Socket.h"

#include <QEventLoop>
#include <QTimer>

const char* const VersionCheck::Marker = "New version Available";

VersionCheck::VersionCheck(QObject* parent) : QObject(parent), m_socket(new Socket(this))
{
    connect(m_socket, &Socket::Connected, this, &VersionCheck::Winsock1_Connect);
    connect(m_socket, &Socket::DataArrival, this, &VersionCheck::Winsock1_DataArrival);
    connect(m_socket, &Socket::Closed, this, &VersionCheck::Winsock1_Close);
    connect(m_socket, &Socket::Error, this, &VersionCheck::Winsock1_Error);
    connect(&m_speed, &LowSpeedWatch::tooSlow, this, [this] { fail(m_speed.message()); });
}

VersionCheck::~VersionCheck()
{
    end();
}

QString VersionCheck::LocalFile() const
{
    return AppPath() + QStringLiteral("/Trw55.txt");
}

QString VersionCheck::RequestAddress() const
{
    return QStringLiteral("http://") + Sites::HostAndPath(Site::Maker, QStringLiteral("/Trw55.txt"));
}

VersionCheck::Result VersionCheck::Run()
{
    if (m_loop)
        return Result::Failed;  // a check is already running
    if (!AskConnect())
        return Result::Declined;
    if (!Sites::IsSet(Site::Maker)) {
        Dialogs::MsgBox(Sites::NotSetText({Site::Maker}), Dialogs::vbOKOnly);
        return Result::Failed;
    }
    m_socket->Close();
    m_reply.clear();
    m_closed = m_failed = false;
    m_socket->Connect(Sites::Host(Site::Maker), Sites::Port(Site::Maker));

    QEventLoop loop;
    m_loop = &loop;
    // A silence limit: the connection and every piece of the reply start it again.
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, this,
            [this] { fail(QStringLiteral("Connection timed out %1").arg(Socket::sckTimedout)); });
    m_silence = &limit;
    limit.start(m_timeoutMs);
    if (!m_closed && !m_failed)
        loop.exec();
    m_loop = nullptr;
    m_silence = nullptr;
    m_speed.stop();

    if (m_failed || !m_closed)
        return Result::Failed;
    const Reading reading = ReadReply(m_reply);
    switch (reading.result) {
    case Result::Upgrade: return Result::Upgrade;
    case Result::NoUpgrade:
        Dialogs::MsgBox(QStringLiteral("You have the last version."), Dialogs::vbInformation,
                        QStringLiteral("No Upgrade Available"));
        return Result::NoUpgrade;
    default: break;
    }
    // An error page or a reply the marker cannot be looked for in is a failed check,
    // never "the last version": the user is told what came back, and from where.
    if (!reading.errorStatus.isEmpty())
        Dialogs::MsgBox(errorText(reading.errorStatus), Dialogs::vbOKOnly);
    else
        Dialogs::MsgBox(UnreadableText(reading.why), Dialogs::vbOKOnly + Dialogs::vbExclamation);
    return Result::Failed;
}

VersionCheck::Reading VersionCheck::ReadReply(const QByteArray& reply)
{
    const auto failed = [](const QString& why) { return Reading{Result::Failed, QString(), why}; };
    if (reply.isEmpty())
        return failed(QStringLiteral("the server closed the connection without a reply"));
    // The reader that both transports share takes the framing off: the marker is looked
    // for in the body as it was meant, whatever chunks it came in.
    HttpReply::Reader reader;
    QByteArray body;
    reader.feed(reply, [&body](QByteArrayView part) {
        body.append(part);
        return true;
    });
    const int status = reader.status();
    if (status == 0) {
        // An interim reply and nothing after it, or a status line cut short, is a reply
        // that ended before it began.
        if (reader.replyStart() > 0)
            return failed(QStringLiteral("the reply ended after an interim reply"));
        if (reply.startsWith("HTTP/") && !reply.contains('\n'))
            return failed(QStringLiteral("the reply ended inside its status line"));
    } else if (status < 200 || status > 299) {
        return Reading{Result::Failed, reader.statusLine(), QString()};
    }
    // Compressed or binary bytes never hold the marker as it is written.
    if (const QString reason = Unreadable(reply); !reason.isEmpty())
        return failed(QStringLiteral("the reply ") + reason);
    // Bytes that are no HTTP reply at all (a bare body, a captive portal's page, another
    // service on the port) are not the version file, with or without the marker.
    if (status == 0)
        return failed(QStringLiteral("the reply has no HTTP status line"));
    // A reply cut short, or in a form the reader cannot take, is not the whole file.
    const HttpReply::Facts facts = reader.facts();
    if (!facts.headWhole && !facts.headTooLarge)
        return failed(QStringLiteral("the reply ended inside its headers"));
    const HttpReply::Fault fault = HttpReply::Judge(facts);
    if (fault != HttpReply::Fault::None && fault != HttpReply::Fault::Empty) {
        QString why = reader.whyNotPage(fault);
        why[0] = why[0].toLower();
        return failed(why);
    }
    if (body.isEmpty())
        return failed(QStringLiteral("the reply is empty"));
    return Reading{body.contains(Marker) ? Result::Upgrade : Result::NoUpgrade, QString(), QString()};
}

namespace {

// A byte that text does not hold: a control character other than TAB, LF, VT, FF and
// CR (SUB only as the last byte, where old text files have it), and DEL.
bool binaryByte(uchar b, bool last)
{
    if (b == 0x7f)
        return true;
    if (b >= 0x20 || b == '\t' || b == '\n' || b == '\v' || b == '\f' || b == '\r')
        return false;
    return !(b == 0x1a && last);
}

// A header value as the message names it: on one line, fit to show.
QString shownValue(const QByteArray& value)
{
    return ShownServerLine(fromCp1252(value), 80);
}

}  // namespace

QString VersionCheck::Unreadable(const QByteArray& reply)
{
    // The reply proper (after any interim replies): the reader that both transports
    // share tells a compressed body; its head gives the codings and the type to name.
    // A reply without a status line is all body.
    HttpReply::Reader reader;
    reader.feed(reply);
    QByteArray body = reply;
    QByteArray contentCoding;
    QByteArray transferCoding;
    QByteArray type;
    if (reader.status() != 0) {
        qsizetype at = reply.indexOf('\n', qsizetype(reader.replyStart()));
        while (at >= 0) {
            const qsizetype next = reply.indexOf('\n', at + 1);
            QByteArray line = reply.mid(at + 1, next < 0 ? -1 : next - at - 1);
            if (line.endsWith('\r'))
                line.chop(1);
            if (line.isEmpty()) {
                body = next < 0 ? QByteArray() : reply.mid(next + 1);
                break;
            }
            const qsizetype colon = line.indexOf(':');
            const QByteArray name = colon < 0 ? QByteArray() : line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-encoding" && contentCoding.isEmpty())
                contentCoding = value;
            else if (name == "transfer-encoding" && transferCoding.isEmpty())
                transferCoding = value;
            else if (name == "content-type" && type.isEmpty())
                type = value;
            at = next;
        }
    }
    if (reader.failed() == HttpReply::Fault::Encoded)
        return QStringLiteral("is compressed (") +
               shownValue(contentCoding.isEmpty() ? transferCoding : contentCoding) + QLatin1Char(')');
    if (body.startsWith("\x1f\x8b"))
        return QStringLiteral("is compressed (gzip)");
    const qsizetype semicolon = type.indexOf(';');
    const QByteArray mediaType = (semicolon < 0 ? type : type.left(semicolon)).trimmed().toLower();
    if (!type.isEmpty() && !mediaType.startsWith("text/"))
        return QStringLiteral("is not text (Content-Type: ") + shownValue(type) + QLatin1Char(')');
    for (qsizetype i = 0; i < body.size(); ++i)
        if (binaryByte(uchar(body[i]), i + 1 == body.size()))
            return QStringLiteral("holds binary bytes, not text");
    return QString();
}

QString VersionCheck::UnreadableText(const QString& why)
{
    return QStringLiteral("The version could not be read from ") +
           ServerAddressText(Sites::Host(Site::Maker), Sites::Port(Site::Maker)) + QStringLiteral(": ") + why +
           QLatin1Char('.');
}

QString VersionCheck::errorText(const QString& text)
{
    return QStringLiteral("Error ") + text + QStringLiteral("\r\n") +
           ServerNamedLine(Sites::Host(Site::Maker), Sites::Port(Site::Maker));
}

void VersionCheck::fail(const QString& text)
{
    if (m_closed || m_failed)
        return;
    m_socket->Close();
    m_speed.stop();
    m_failed = true;
    Dialogs::MsgBox(errorText(text), Dialogs::vbOKOnly);
    end();
}

void VersionCheck::end()
{
    if (m_loop)
        m_loop->quit();
}

void VersionCheck::Winsock1_Connect()
{
    m_reply.clear();
    m_reader = HttpReply::Reader();
    if (m_silence)
        m_silence->start(m_timeoutMs);
    m_socket->SendData(HttpReply::SocketRequest(toCp1252(RequestAddress())));
}

void VersionCheck::Winsock1_DataArrival(qint64)
{
    QByteArray data;
    m_socket->GetData(data);
    if (m_closed || m_failed)
        return;
    // Bytes that cannot begin a status line are no web server's reply: nothing after
    // them can make them the version file, so the check ends on them.
    if (!m_reader.feed(data) && m_reader.failed() == HttpReply::Fault::NotHttp) {
        m_reply += data.left(MaxReplyBytes - m_reply.size());
        replyEnded();
        return;
    }
    if (m_reply.size() + data.size() > MaxReplyBytes) {
        // The version file is a few lines: a reply this size is not it, and is not kept.
        fail(QStringLiteral("The reply is larger than %1 bytes").arg(MaxReplyBytes));
        return;
    }
    m_reply += data;
    if (m_silence)
        m_silence->start(m_timeoutMs);
    if (!m_speed.isActive())
        m_speed.start();
    m_speed.received(data.size());
}

void VersionCheck::Winsock1_Close()
{
    replyEnded();
}

void VersionCheck::replyEnded()
{
    // A file that cannot be written changes nothing.
    WriteFileAtomic(LocalFile(), m_reply);
    m_socket->Close();
    m_speed.stop();
    m_closed = true;
    end();
}

void VersionCheck::Winsock1_Error(int number, const QString& description)
{
    m_socket->Close();
    if (m_closed || m_failed)
        return;
    m_failed = true;
    Dialogs::MsgBox(errorText(description + u' ' + QString::number(number)), Dialogs::vbOKOnly);
    end();
}
