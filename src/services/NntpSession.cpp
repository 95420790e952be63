#include "services/NntpSession.h"
#include "platform/Runtime.h"

#include "platform/AppPath.h"
#include "platform/Codec.h"
#include "platform/ServerText.h"
#include "platform/Sites.h"
#include "platform/Socket.h"

#include <QStringDecoder>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace {

const QString kWelcome = QStringLiteral("Welcome");
const QString kMode = QStringLiteral("MODE");
const QString kList = QStringLiteral("LIST");
const QString kGroup = QStringLiteral("GROUP");
const QString kStat = QStringLiteral("STAT");
const QString kHead = QStringLiteral("HEAD");
const QString kRestOfHeader = QStringLiteral("GetRestofHeader");
const QString kBody = QStringLiteral("BODY");
const QString kNone = QStringLiteral("None");

// A grid cell or article-list line is shown up to this many characters.
constexpr qsizetype kShownChars = 1000;

bool hasCode(const QByteArray& line, const char* code)
{
    return line.size() >= 3 && line.startsWith(code);
}

bool endsLine(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0);
}

// "64 KB", "8 MB", "1500 bytes".
QString sizeText(qsizetype bytes)
{
    constexpr qsizetype kKiB = 1024, kMiB = 1024 * 1024;
    if (bytes >= kMiB && bytes % kMiB == 0)
        return QString::number(bytes / kMiB) + QStringLiteral(" MB");
    if (bytes >= kKiB && bytes % kKiB == 0)
        return QString::number(bytes / kKiB) + QStringLiteral(" KB");
    return QString::number(bytes) + QStringLiteral(" bytes");
}

// "10 minutes", "1.5 seconds".
QString durationText(int ms)
{
    if (ms >= 60000 && ms % 60000 == 0)
        return QString::number(ms / 60000) + (ms == 60000 ? QStringLiteral(" minute") : QStringLiteral(" minutes"));
    return QString::number(double(ms) / 1000.0) + QStringLiteral(" seconds");
}

// A server's reply line as a status text.
QString replyText(const QByteArray& line)
{
    return ShownServerText(NewsText::Decode(line));
}

// The number after the code of a reply ("223 3001 <id>" -> 3001).
qint64 replyNumber(const QByteArray& line, bool* ok)
{
    const QByteArray rest = line.mid(4);
    const qsizetype blank = rest.indexOf(' ');
    return (blank < 0 ? rest : rest.left(blank)).trimmed().toLongLong(ok);
}

// The value of the header field label ("Subject") in the header lines, empty when
// missing. Labels are compared without regard to case; the value starts after the
// colon and its blanks.
QByteArray field(const QList<QByteArray>& header, const char* label, QByteArray* wholeLine = nullptr,
                 bool* present = nullptr)
{
    const QByteArray prefix = QByteArray(label) + ':';
    for (const QByteArray& line : header)
        if (line.size() >= prefix.size() && qstrnicmp(line.constData(), prefix.constData(), prefix.size()) == 0) {
            if (wholeLine)
                *wholeLine = line;
            if (present)
                *present = true;
            return line.mid(prefix.size()).trimmed();
        }
    if (present)
        *present = false;
    return QByteArray();
}

}  // namespace

NntpSession::NntpSession(QObject* parent) : QObject(parent), m_socket(new Socket(this))
{
    connect(m_socket, &Socket::Connected, this, &NntpSession::Winsock1_Connect);
    connect(m_socket, &Socket::DataArrival, this, &NntpSession::Winsock1_DataArrival);
    connect(m_socket, &Socket::Closed, this, &NntpSession::Winsock1_Close);
    connect(m_socket, &Socket::Error, this, &NntpSession::Winsock1_Error);
    m_silence = new QTimer(this);
    m_silence->setSingleShot(true);
    connect(m_silence, &QTimer::timeout, this, [this] {
        if (!m_awaiting.isEmpty())
            stopCommand(QStringLiteral("The news server sent nothing for ") +
                        QString::number(double(m_silenceMs) / 1000.0) + QStringLiteral(" seconds"));
    });
    // One reply may not take longer than the command limit in all, nor come slower
    // than the low-speed rule allows: a server that trickles a byte now and then never
    // falls silent.
    m_deadline = new QTimer(this);
    m_deadline->setSingleShot(true);
    connect(m_deadline, &QTimer::timeout, this, [this] {
        if (m_awaiting.isEmpty())
            return;
        const QString line = m_awaiting.first().line;
        stopCommand((line.isEmpty() ? QStringLiteral("The news server sent no greeting")
                                    : QStringLiteral("The news server did not finish its answer to ") + line) +
                    QStringLiteral(" within ") + durationText(m_commandLimitMs));
    });
    m_lowSpeed = new LowSpeedWatch(DefaultLowSpeed, this);
    connect(m_lowSpeed, &LowSpeedWatch::tooSlow, this, [this] {
        if (!m_awaiting.isEmpty())
            stopCommand(m_lowSpeed->message());
    });
}

NntpSession::~NntpSession() = default;

QString NntpSession::serverHost() const
{
    return Sites::SplitHostPort(NewsServer.trimmed(), DefaultPort).first;
}

void NntpSession::setCommandLimitMs(int ms)
{
    m_commandLimitMs = ms;
}

LowSpeedLimit NntpSession::lowSpeedLimit() const
{
    return m_lowSpeed->limit();
}

void NntpSession::setLowSpeedLimit(LowSpeedLimit limit)
{
    m_lowSpeed->setLimit(limit);
}

bool NntpSession::Connect()
{
    if (NewsConnected || NewsServer.trimmed().isEmpty())
        return false;
    ++m_quitGeneration;
    m_socket->Close();
    const auto [host, port] = Sites::SplitHostPort(NewsServer.trimmed(), DefaultPort);
    m_socket->setRemoteHost(host);
    m_socket->setRemotePort(port);
    awaitGreeting();
    emit statusChanged(QStringLiteral("Connecting to ") + NewsServer);
    return m_socket->Connect();
}

void NntpSession::awaitGreeting()
{
    resetReplies();
    m_awaiting = {Awaited{kWelcome, QString(), 0, false, ++m_serial}};
    watchReplies();
}

void NntpSession::Disconnect()
{
    if (!NewsConnected)
        return;
    // "QUIT" goes out before the socket closes: once it is written, or after two
    // seconds at the most.
    m_socket->SendData(QStringLiteral("QUIT") + rt::CrLf);
    emit commandSent(QStringLiteral("QUIT"));
    const int generation = ++m_quitGeneration;
    const auto closeNow = [this, generation] {
        if (generation == m_quitGeneration && !NewsConnected)
            m_socket->Close();
    };
    QObject::connect(m_socket, &Socket::SendComplete, this, closeNow, Qt::SingleShotConnection);
    QTimer::singleShot(2000, this, closeNow);
    NewsConnected = false;
    const bool wasWalking = m_walking;
    resetReplies();
    emit connectedChanged(false);
    // The walk's "Downloading Header Number" would stay otherwise.
    if (wasWalking)
        emit statusChanged(QStringLiteral("Disconnected From ") + NewsServer);
}

void NntpSession::resetReplies()
{
    m_silence->stop();
    m_deadline->stop();
    m_lowSpeed->stop();
    m_timedSerial = 0;
    m_awaiting.clear();
    m_held.clear();
    m_inBlock = false;
    m_blockIgnored = false;
    NewsBuffer.clear();
    m_header.clear();
    m_headerBytes = 0;
    m_body.clear();
    m_bodyBytes = 0;
    m_bodyStarted = false;
    m_groupCount = 0;
    m_groupBytes = 0;
    m_walking = false;
    m_walkMoved = false;
}

// The command limit runs for the oldest reply awaited, afresh for each; the low-speed
// rule runs while any reply is awaited.
void NntpSession::watchReplies()
{
    if (!NewsConnected || (m_awaiting.isEmpty() && m_held.isEmpty())) {
        m_deadline->stop();
        m_lowSpeed->stop();
        m_timedSerial = 0;
        return;
    }
    const quint64 oldest = m_awaiting.isEmpty() ? 0 : m_awaiting.first().serial;
    if (oldest != m_timedSerial) {
        m_timedSerial = oldest;
        m_deadline->start(m_commandLimitMs);
    }
    if (!m_lowSpeed->isActive())
        m_lowSpeed->start();
}

void NntpSession::stopCommand(const QString& reason)
{
    // What arrived so far stays.
    const QString kind = m_awaiting.isEmpty() ? QString() : m_awaiting.first().kind;
    if (m_inBlock && kind == kHead && !m_blockIgnored)
        headerDone(false);
    else if (m_inBlock && kind == kBody)
        emit bodyChanged(NewsText::Decode(m_body, m_charsets.value(m_awaiting.first().line.mid(5))));
    if (!m_pendingGroups.isEmpty()) {
        QStringList groups;
        groups.swap(m_pendingGroups);
        emit groupsAdded(groups);
    }
    ++m_stops;
    m_socket->Close();
    resetReplies();
    NewsState = kNone;
    const bool wasConnected = NewsConnected;
    NewsConnected = false;
    // The low-speed rule's message is a sentence of its own.
    emit statusChanged(reason + (reason.endsWith(QLatin1Char('.')) ? QStringLiteral(" ") : QStringLiteral(". ")) +
                       QStringLiteral("Disconnected From ") + NewsServer);
    if (wasConnected)
        emit connectedChanged(false);
}

QString NntpSession::CommandLine(const QString& text)
{
    qsizetype cut = text.size();
    for (qsizetype i = 0; i < text.size(); ++i)
        if (endsLine(text[i])) {
            cut = i;
            break;
        }
    return text.left(cut);
}

QString NntpSession::ArticleNumber(const QString& listLine)
{
    const qsizetype blank = listLine.indexOf(QLatin1Char(' '));
    return blank < 0 ? listLine : listLine.left(blank);
}

bool NntpSession::holding() const
{
    return !m_awaiting.isEmpty() && (m_awaiting.first().kind == kWelcome || m_awaiting.first().kind == kMode);
}

bool NntpSession::isReady() const
{
    return NewsConnected && !holding();
}

void NntpSession::send(const QString& command, const QString& newState, int walk, bool reselect)
{
    Awaited awaited{newState, CommandLine(command), walk, reselect, ++m_serial};
    NewsState = newState;
    if (holding())
        m_held << awaited;
    else
        transmit(std::move(awaited));
}

void NntpSession::transmit(Awaited awaited)
{
    m_socket->SendData(awaited.line + rt::CrLf);
    const QString line = awaited.line;
    m_awaiting << std::move(awaited);
    if (!m_silence->isActive())
        m_silence->start(m_silenceMs);
    watchReplies();
    emit commandSent(line);
}

bool NntpSession::List()
{
    if (!NewsConnected)
        return false;
    send(QStringLiteral("LIST"), kList);
    return true;
}

bool NntpSession::Group(const QString& name)
{
    if (!NewsConnected)
        return false;
    // A walk under way is left: its later replies are read and dropped, since the
    // server now walks the new group.
    m_walking = false;
    send(QStringLiteral("GROUP ") + name, kGroup);
    return true;
}

bool NntpSession::Body(const QString& article)
{
    if (!NewsConnected)
        return false;
    // BODY with a number makes that article the server's current one: the walk selects
    // its own again before its next NEXT.
    if (m_walking)
        m_walkMoved = true;
    send(QStringLiteral("BODY ") + article, kBody);
    return true;
}

void NntpSession::Winsock1_Connect()
{
    NewsConnected = true;
    if (!m_awaiting.isEmpty())
        m_silence->start(m_silenceMs);  // the greeting
    watchReplies();
    emit connectedChanged(true);
    emit statusChanged(QStringLiteral("Connected to ") + NewsServer);
}

void NntpSession::Winsock1_DataArrival(qint64)
{
    QByteArray data;
    m_socket->GetData(data);
    m_lowSpeed->received(data.size());
    handleData(data);
    if (m_awaiting.isEmpty())
        m_silence->stop();
    else if (NewsConnected)
        m_silence->start(m_silenceMs);
}

void NntpSession::Winsock1_Close()
{
    m_socket->Close();
    emit statusChanged(QStringLiteral("Disconnected From ") + NewsServer);
    NewsConnected = false;
    resetReplies();
    emit connectedChanged(false);
}

void NntpSession::Winsock1_Error(int number, const QString& description)
{
    m_socket->Close();
    const bool wasConnected = NewsConnected;
    NewsConnected = false;
    resetReplies();
    emit statusChanged(QStringLiteral("Error ") + QString::number(number) + u' ' + description);
    if (number == Socket::sckHostNotFound)
        emit hostNotFound();
    if (wasConnected)
        emit connectedChanged(false);
}

void NntpSession::handleData(const QByteArray& data)
{
    const QString tooLong = QStringLiteral("A line from the news server is longer than ") + sizeText(MaxLineBytes);
    const int stops = m_stops;
    qsizetype from = 0;
    while (from < data.size() && stops == m_stops) {
        const qsizetype end = data.indexOf('\n', from);
        // The line's length so far, without a CR that may be the one before its LF.
        const qsizetype stop = end < 0 ? data.size() : end;
        const char last = stop > from ? data[stop - 1] : (NewsBuffer.isEmpty() ? '\0' : NewsBuffer.back());
        const qsizetype length = NewsBuffer.size() + (stop - from) - (last == '\r' ? 1 : 0);
        if (length > MaxLineBytes) {
            stopCommand(tooLong);
            break;
        }
        if (end < 0) {
            NewsBuffer.append(data.constData() + from, data.size() - from);
            break;
        }
        QByteArray line;
        if (NewsBuffer.isEmpty()) {
            line = data.mid(from, end - from);
        } else {
            line.swap(NewsBuffer);
            line.append(data.constData() + from, end - from);
        }
        from = end + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        handleLine(std::move(line));
    }
    if (!m_pendingGroups.isEmpty()) {
        QStringList groups;
        groups.swap(m_pendingGroups);
        emit groupsAdded(groups);
    }
    if (stops == m_stops)
        watchReplies();
}

void NntpSession::handleLine(QByteArray line)
{
    if (m_awaiting.isEmpty())
        return;  // nothing asked: a stray line
    const Awaited awaited = m_awaiting.first();
    const QString& kind = awaited.kind;

    if (m_inBlock) {
        if (line == ".") {
            m_inBlock = false;
            m_awaiting.removeFirst();
            if (kind == kList) {
                if (NewsState == kList)
                    NewsState = kNone;
                if (!m_pendingGroups.isEmpty()) {
                    QStringList groups;
                    groups.swap(m_pendingGroups);
                    emit groupsAdded(groups);
                }
                emit statusChanged(QStringLiteral("List Download"));
                emit beep();
                emit listEnded();
            } else if (kind == kHead) {
                if (m_blockIgnored) {
                    m_blockIgnored = false;
                    m_header.clear();
                    m_headerBytes = 0;
                } else {
                    headerDone();
                }
            } else if (kind == kBody) {
                QByteArray bytes;
                bytes.swap(m_body);
                m_bodyBytes = 0;
                m_bodyStarted = false;
                emit bodyChanged(NewsText::Decode(bytes, m_charsets.value(awaited.line.mid(5))));
            }
            return;
        }
        if (line.startsWith(".."))
            line.remove(0, 1);
        if (kind == kList) {
            const qsizetype blank = line.indexOf(' ');
            const QByteArray name = blank < 0 ? line : line.left(blank);
            if (name.isEmpty())
                return;
            if (m_groupCount >= MaxGroups) {
                stopCommand(QStringLiteral("The group list holds more than ") + QString::number(MaxGroups) +
                            QStringLiteral(" groups"));
                return;
            }
            if (m_groupBytes + name.size() > m_maxGroupListBytes) {
                stopCommand(QStringLiteral("The group list holds more than ") + sizeText(m_maxGroupListBytes) +
                            QStringLiteral(" of names"));
                return;
            }
            ++m_groupCount;
            m_groupBytes += name.size();
            m_pendingGroups << fromCp1252(name);
        } else if (kind == kHead) {
            m_headerBytes += line.size() + 2;
            if (m_headerBytes > MaxHeaderBytes) {
                stopCommand(QStringLiteral("An article header is longer than ") + sizeText(MaxHeaderBytes));
                return;
            }
            if (m_blockIgnored)
                return;
            // A folded header line continues the one before it.
            if (!m_header.isEmpty() && !line.isEmpty() && (line[0] == ' ' || line[0] == '\t'))
                m_header.last() += line;
            else
                m_header << line;
        } else {
            m_bodyBytes += line.size() + 2;
            if (m_bodyBytes > MaxArticleBytes) {
                stopCommand(QStringLiteral("An article is longer than ") + sizeText(MaxArticleBytes));
                return;
            }
            if (m_bodyStarted)
                m_body += "\r\n";
            m_body += line;
            m_bodyStarted = true;
        }
        return;
    }

    // A status line: the start of the oldest awaited reply.
    m_awaiting.removeFirst();
    handleStatus(awaited, line);
}

void NntpSession::handleStatus(const Awaited& awaited, const QByteArray& line)
{
    const QString& kind = awaited.kind;
    const auto beginBlock = [this, &awaited] {
        m_inBlock = true;
        m_awaiting.prepend(awaited);
    };
    if (kind == kWelcome) {
        // 200 (posting allowed) and 201 (not allowed) welcome; anything else turns the
        // reader away, and the server closes.
        if (hasCode(line, "200") || hasCode(line, "201"))
            transmit(Awaited{kMode, QStringLiteral("MODE READER"), 0, false, ++m_serial});
        else
            stopCommand(replyText(line));
    } else if (kind == kMode) {
        if (hasCode(line, "400")) {
            stopCommand(replyText(line));  // the reader is not served now ("400 load at 31")
            return;
        }
        QList<Awaited> held;
        held.swap(m_held);
        for (Awaited& command : held)
            transmit(std::move(command));
    } else if (kind == kList) {
        if (line.startsWith('2')) {
            m_groupCount = 0;
            m_groupBytes = 0;
            beginBlock();
        } else {
            if (NewsState == kList)
                NewsState = kNone;
            refused(line);
        }
    } else if (kind == kGroup) {
        if (hasCode(line, "211")) {
            const QStringList parts = fromCp1252(line.mid(4)).split(u' ', Qt::SkipEmptyParts);
            GroupCount = parts.value(0);
            GroupFirst = parts.value(1);
            GroupLast = parts.value(2);
        }
        // Only the answer to the last GROUP sent starts a walk: the server is in that
        // group now.
        const bool last =
            std::none_of(m_awaiting.cbegin(), m_awaiting.cend(), [](const Awaited& a) { return a.kind == kGroup; }) &&
            std::none_of(m_held.cbegin(), m_held.cend(), [](const Awaited& a) { return a.kind == kGroup; });
        if (!hasCode(line, "211")) {
            if (last && NewsState == kGroup)
                NewsState = kNone;
            refused(line);
        } else if (last) {
            startWalk();
        }
    } else if (kind == kStat || kind == kHead) {
        handleWalkReply(awaited, line);
        if (kind == kHead && m_inBlock)
            m_awaiting.prepend(awaited);
    } else if (kind == kBody) {
        if (hasCode(line, "222")) {
            m_body.clear();
            m_bodyBytes = 0;
            m_bodyStarted = false;
            beginBlock();
        } else {
            emit bodyChanged(replyText(line));
            if (NewsState == kBody)
                NewsState = kNone;
            refused(line);
        }
    }
    // "QUIT": nothing to do.
}

void NntpSession::refused(const QByteArray& line)
{
    QString text = replyText(line);
    if (hasCode(line, "480"))
        text += QStringLiteral(" (the news server wants a login, and this reader does not log in)");
    emit statusChanged(text);
}

void NntpSession::startWalk()
{
    emit statusChanged(QStringLiteral("Downloading Header Number ") + GroupFirst + QStringLiteral(" to ") + GroupLast);
    emit articlesCleared();
    ++m_walk;
    m_walking = true;
    m_walkMoved = false;
    m_walkAt.clear();
    m_walkListed = 0;
    m_walkTextBytes = 0;
    m_charsets.clear();
    bool countOk = false, firstOk = false, lastOk = false;
    const qint64 count = GroupCount.toLongLong(&countOk);
    m_walkFirst = GroupFirst.toLongLong(&firstOk);
    m_walkLast = GroupLast.toLongLong(&lastOk);
    if (!firstOk || !lastOk) {
        endWalk(QStringLiteral("The news server's numbers of the group are not understood: ") + GroupCount + u' ' +
                GroupFirst + u' ' + GroupLast);
        return;
    }
    // An empty group: a count of 0, or a last number below the first.
    if ((countOk && count == 0) || m_walkLast < m_walkFirst) {
        endWalkListed();
        return;
    }
    send(QStringLiteral("STAT ") + GroupFirst, kStat, m_walk);
}

void NntpSession::handleWalkReply(const Awaited& awaited, const QByteArray& line)
{
    const bool current = m_walking && awaited.walk == m_walk;
    if (!current || awaited.reselect) {
        // A reply of a walk left behind (its header is read and dropped), or to the
        // walk's selecting its own article again, whatever the answer: NEXT goes on.
        if (awaited.kind == kHead && hasCode(line, "221")) {
            m_inBlock = true;
            m_blockIgnored = true;
            m_header.clear();
            m_headerBytes = 0;
        }
        return;
    }
    bool ok = false;
    if (awaited.kind == kStat) {
        const bool next = awaited.line == QLatin1String("NEXT");
        if (hasCode(line, "223")) {
            const qint64 number = replyNumber(line, &ok);
            if (ok && number > m_walkLast) {
                endWalkListed();  // the group ends at its last number, whatever NEXT says
                return;
            }
            if (ok)
                m_walkAt = QString::number(number);
            send(QStringLiteral("HEAD"), kHead, m_walk);
        } else if (!next && (hasCode(line, "423") || hasCode(line, "430"))) {
            // A number the server no longer has (cancelled, expired): NEXT finds the
            // next one it has.
            const qint64 number = awaited.line.mid(5).toLongLong(&ok);
            if (ok && number >= m_walkLast)
                endWalkListed();
            else
                walkOn();
        } else if (next && hasCode(line, "421")) {
            endWalkListed();  // no next article
        } else {
            refused(line);
            endWalk(QString(), false);
        }
        return;
    }
    // HEAD.
    if (hasCode(line, "221")) {
        const qint64 number = replyNumber(line, &ok);
        m_inBlock = true;
        m_header.clear();
        m_headerBytes = 0;
        if (ok && number > m_walkLast) {
            m_blockIgnored = true;
            endWalkListed();
            return;
        }
        const QString text = fromCp1252(line);
        const qsizetype blank = text.indexOf(u' ', 4);
        m_article = (blank < 0 ? text.mid(4) : text.mid(4, blank - 4)).trimmed();
        if (NewsState == kHead)
            NewsState = kRestOfHeader;
    } else if (hasCode(line, "423") || hasCode(line, "430")) {
        walkOn();  // gone since it was selected
    } else {
        refused(line);
        endWalk(QString(), false);
    }
}

void NntpSession::walkOn()
{
    if (m_walkMoved && !m_walkAt.isEmpty())
        send(QStringLiteral("STAT ") + m_walkAt, kStat, m_walk, true);
    m_walkMoved = false;
    send(QStringLiteral("NEXT"), kStat, m_walk);
}

void NntpSession::endWalk(const QString& status, bool show)
{
    m_walking = false;
    m_walkMoved = false;
    if (NewsState == kStat || NewsState == kHead || NewsState == kRestOfHeader)
        NewsState = kNone;
    if (show)
        emit statusChanged(status);
}

void NntpSession::endWalkListed()
{
    endWalk(QStringLiteral("Downloaded Header Number ") + GroupFirst + QStringLiteral(" to ") + GroupLast +
            QStringLiteral(": ") + QString::number(m_walkListed) +
            (m_walkListed == 1 ? QStringLiteral(" article") : QStringLiteral(" articles")));
}

void NntpSession::headerDone(bool walkOn)
{
    const QByteArray charset = NewsText::CharsetOf(field(m_header, "Content-Type"));
    const auto shown = [&charset](const QByteArray& value) {
        return ShownServerText(NewsText::DecodeHeader(value, charset), kShownChars);
    };
    QByteArray subjectLine;
    const QString subject = shown(field(m_header, "Subject", &subjectLine));
    const QString from = shown(field(m_header, "From"));
    const QString date = shown(field(m_header, "Date"));
    // The Lines column stays empty when the server sends no Lines header.
    bool hasLines = false;
    const QByteArray linesValue = field(m_header, "Lines", nullptr, &hasLines);
    bool ok = false;
    const int lines = linesValue.toInt(&ok);
    const int lineCount =
        ok && lines >= std::numeric_limits<qint16>::min() && lines <= std::numeric_limits<qint16>::max() ? lines : 0;
    m_header.clear();
    m_headerBytes = 0;
    const QString listLine = m_article + QStringLiteral(" - ") + shown(subjectLine);
    if (!charset.isEmpty())
        m_charsets.insert(m_article, charset);
    emit articleAdded(listLine);
    emit headerRow({QString(), subject, date, from, hasLines ? QString::number(lineCount) : QString(), m_article});
    if (!walkOn || !m_walking)
        return;
    ++m_walkListed;
    m_walkTextBytes += (listLine.size() + subject.size() + date.size() + from.size() + m_article.size()) * 2;
    if (NewsState == kRestOfHeader)
        NewsState = kStat;
    const qint64 number = m_article.toLongLong(&ok);
    const qint64 numbers = m_walkLast - m_walkFirst + 1;
    if ((ok && number >= m_walkLast) || m_walkListed >= numbers) {
        endWalkListed();
    } else if (m_walkListed >= m_maxGroupArticles || m_walkTextBytes >= MaxWalkTextBytes) {
        endWalk(QStringLiteral("Downloaded Header Number ") + GroupFirst + QStringLiteral(" to ") + GroupLast +
                QStringLiteral(": the first ") + QString::number(m_walkListed) +
                QStringLiteral(" articles (the most a group lists)"));
    } else {
        this->walkOn();
    }
}

namespace NewsText {

namespace {

// The name the decoders know a charset by, lower case; empty when unknown.
QString knownCharset(const QByteArray& charset)
{
    const QByteArray name = charset.trimmed();
    if (name.isEmpty())
        return QString();
    const QStringDecoder decoder(name.constData());
    const char* known = decoder.isValid() ? decoder.name() : nullptr;
    return known ? QString::fromLatin1(known).toLower() : QString();
}

QString undeclared(const QByteArray& bytes)
{
    return bytes.isValidUtf8() ? QString::fromUtf8(bytes) : fromCp1252(bytes);
}

QString decodeAs(const QByteArray& bytes, const QByteArray& charset)
{
    const QString name = knownCharset(charset);
    // Latin-1 and ASCII labels stand for Windows-1252 in practice (its € and quotes);
    // an ASCII label on 8-bit text says nothing of it.
    if (name.isEmpty() || name == QLatin1String("us-ascii"))
        return undeclared(bytes);
    if (name == QLatin1String("iso-8859-1") || name == QLatin1String("windows-1252"))
        return fromCp1252(bytes);
    if (name == QLatin1String("utf-8"))
        return QString::fromUtf8(bytes);
    QStringDecoder decoder(charset.trimmed().constData());
    return decoder.decode(bytes);
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

// The bytes of an encoded word's text: Q (underscore for a blank, =XX for a byte) or B
// (base64). False when the text is not of its encoding.
bool wordBytes(QChar encoding, QStringView text, QByteArray* bytes)
{
    if (encoding == u'B' || encoding == u'b') {
        auto result = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!result)
            return false;
        *bytes = std::move(*result);
        return true;
    }
    if (encoding != u'Q' && encoding != u'q')
        return false;
    bytes->clear();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const int high = c == u'=' && i + 2 < text.size() ? hexDigit(text[i + 1]) : -1;
        const int low = high >= 0 ? hexDigit(text[i + 2]) : -1;
        if (c == u'_') {
            *bytes += ' ';
        } else if (low >= 0) {
            *bytes += char(high * 16 + low);
            i += 2;
        } else if (c.unicode() < 0x80) {
            *bytes += char(c.unicode());
        } else {
            return false;
        }
    }
    return true;
}

// An encoded word "=?charset?E?text?=" at text[at]: its end, charset and bytes; -1
// when none stands there.
qsizetype encodedWord(const QString& text, qsizetype at, QByteArray* charset, QByteArray* bytes)
{
    if (!QStringView(text).mid(at).startsWith(u"=?"))
        return -1;
    const qsizetype q1 = text.indexOf(u'?', at + 2);
    if (q1 < 0 || q1 == at + 2 || q1 + 2 >= text.size() || text[q1 + 2] != u'?')
        return -1;
    const qsizetype close = text.indexOf(QStringLiteral("?="), q1 + 3);
    if (close < 0)
        return -1;
    const QStringView name = QStringView(text).mid(at + 2, q1 - at - 2);
    const QStringView payload = QStringView(text).mid(q1 + 3, close - q1 - 3);
    for (QChar c : name)
        if (c.isSpace() || c.unicode() >= 0x80)
            return -1;
    for (QChar c : payload)
        if (c.isSpace() || c == u'?')
            return -1;
    if (!wordBytes(text[q1 + 1], payload, bytes))
        return -1;
    // A language after "*" (RFC 2231) is not part of the charset.
    const qsizetype star = name.indexOf(u'*');
    *charset = (star < 0 ? name : name.left(star)).toLatin1();
    return close + 2;
}

QString encodedWords(const QString& text)
{
    QString out;
    QByteArray pendingCharset, pendingBytes;
    bool pending = false;
    const auto flush = [&] {
        if (pending)
            out += decodeAs(pendingBytes, pendingCharset);
        pending = false;
        pendingBytes.clear();
    };
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype start = text.indexOf(QStringLiteral("=?"), at);
        if (start < 0)
            break;
        QByteArray charset, bytes;
        const qsizetype end = encodedWord(text, start, &charset, &bytes);
        const QStringView between = QStringView(text).mid(at, start - at);
        if (end < 0) {
            flush();
            out += between;
            out += QStringLiteral("=?");
            at = start + 2;
            continue;
        }
        // White space between two encoded words goes; a word split inside a character
        // is joined to the one before it.
        if (!(pending && between.trimmed().isEmpty())) {
            flush();
            out += between;
        }
        if (pending && charset.compare(pendingCharset, Qt::CaseInsensitive) != 0)
            flush();
        if (!pending) {
            pendingCharset = charset;
            pending = true;
        }
        pendingBytes += bytes;
        at = end;
    }
    flush();
    out += QStringView(text).mid(at);
    return out;
}

}  // namespace

QByteArray CharsetOf(const QByteArray& contentType)
{
    for (const QByteArray& part : contentType.split(';')) {
        const qsizetype equals = part.indexOf('=');
        if (equals < 0 || part.left(equals).trimmed().toLower() != "charset")
            continue;
        QByteArray value = part.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value.trimmed();
    }
    return QByteArray();
}

QString Decode(const QByteArray& bytes, const QByteArray& charset)
{
    QString text = decodeAs(bytes, charset);
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control && c != u'\t' && c != u'\r' && c != u'\n')
            c = u'?';
    return text;
}

QString DecodeHeader(const QByteArray& value, const QByteArray& charset)
{
    return encodedWords(value.isValidUtf8() ? QString::fromUtf8(value) : decodeAs(value, charset));
}

}  // namespace NewsText

namespace NewsReader {

QString ServerListFile()
{
    return ResolvePath(AppPath() + QStringLiteral("/Server.lst"));
}

QStringList LoadServerList(bool* exists)
{
    const QString path = ServerListFile();
    const bool there = FileExists(path);
    if (exists)
        *exists = there;
    QStringList groups;
    if (!there)
        return groups;
    const QString text = fromCp1252(ReadBytes(path));
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!line.isEmpty())
            groups << line;
    }
    return groups;
}

bool SaveServerList(const QStringList& groups)
{
    QString text;
    for (const QString& g : groups)
        text += NntpSession::CommandLine(g) + rt::CrLf;
    return WriteFileAtomic(ServerListFile(), toCp1252(text));
}

int SplitterTop(int top, int frameHeight)
{
    if (top < 400)
        return 400;
    if (top > frameHeight)
        return frameHeight - 400;
    return top;
}

}  // namespace NewsReader
