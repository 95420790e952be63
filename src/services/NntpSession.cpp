#include "services/NntpSession.h"
#include "platform/Runtime.h"

#include "platform/Allocator.h"
#include "platform/AppPath.h"
#include "platform/Codec.h"
#include "platform/ServerText.h"
#include "platform/Sites.h"
#include "platform/Socket.h"
#include "services/NewsTurns.h"

#include <QStringDecoder>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

const QString kWelcome = QStringLiteral("Welcome");
const QString kMode = QStringLiteral("MODE");
const QString kList = QStringLiteral("LIST");
const QString kGroup = QStringLiteral("GROUP");
const QString kStat = QStringLiteral("STAT");
const QString kHead = QStringLiteral("HEAD");
const QString kRestOfHeader = QStringLiteral("GetRestofHeader");
const QString kBody = QStringLiteral("BODY");
const QString kOver = QStringLiteral("OVER");
const QString kNone = QStringLiteral("None");

// A grid cell or article-list line is shown up to this many characters.
constexpr qsizetype kShownChars = 1000;
// A group's numbers in a status text (an article number has 19 digits at the most).
constexpr qsizetype kShownNumber = 40;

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

// The Lines cell of a Lines value: a 16-bit number, 0 when it is none.
QString linesCell(const QByteArray& value)
{
    bool ok = false;
    const int count = value.toInt(&ok);
    return QString::number(
        ok && count >= std::numeric_limits<qint16>::min() && count <= std::numeric_limits<qint16>::max() ? count : 0);
}

// A server's reply line as a status text: one line, whatever it holds.
QString replyText(const QByteArray& line)
{
    return ShownServerLine(NewsText::Decode(line));
}

// Room for more bytes of a body: taken by doubling, and, once it runs to megabytes,
// backed by the system's 2 MB pages before the bytes are copied in (filled page by page,
// an article at the cap cost thousands of page faults, each several microseconds on a
// virtual machine).
void makeRoom(QByteArray& bytes, qsizetype more)
{
    if (bytes.capacity() - bytes.size() >= more)
        return;
    QByteArray bigger;
    ReserveLarge(bigger, std::max(bytes.size() * 2, bytes.size() + more));
    bigger.append(bytes);
    bytes.swap(bigger);
}

// The number after the code of a reply ("223 3001 <id>" -> 3001).
qint64 replyNumber(const QByteArray& line, bool* ok)
{
    const QByteArray rest = line.mid(4);
    const qsizetype blank = rest.indexOf(' ');
    return (blank < 0 ? rest : rest.left(blank)).trimmed().toLongLong(ok);
}

}  // namespace

NntpSession::NntpSession(QObject* parent, SteadyClock& clock)
    : QObject(parent), m_socket(new Socket(this)), m_reading(new NewsTurns([this] { return readStep(); }, this, clock))
{
    m_reading->paused = [this] { readingPaused(); };
    connect(m_socket, &Socket::Connected, this, &NntpSession::Winsock1_Connect);
    connect(m_socket, &Socket::DataArrival, this, &NntpSession::Winsock1_DataArrival);
    connect(m_socket, &Socket::Closed, this, &NntpSession::Winsock1_Close);
    connect(m_socket, &Socket::Error, this, &NntpSession::Winsock1_Error);
    m_silence = new QTimer(this);
    m_silence->setSingleShot(true);
    connect(m_silence, &QTimer::timeout, this, [this] {
        // Bytes still to read are no silence of the server's.
        if (!m_arrived.isEmpty() && !m_awaiting.isEmpty())
            m_silence->start(m_silenceMs);
        else if (!m_awaiting.isEmpty())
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
    m_overview = Overview::Unknown;  // a new server, or the same one anew
    m_awaiting = {Awaited{kWelcome, QString(), 0, false, ++m_serial}};
    watchReplies();
}

bool NntpSession::connecting() const
{
    const int state = m_socket->State();
    return !NewsConnected && (state == Socket::sckResolvingHost || state == Socket::sckHostResolved ||
                              state == Socket::sckConnecting || state == Socket::sckConnectionPending);
}

void NntpSession::Disconnect()
{
    if (!NewsConnected) {
        if (connecting()) {
            ++m_quitGeneration;
            m_socket->Close();
            resetReplies();
            emit connectedChanged(false);
        }
        return;
    }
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
    m_reading->stop();
    m_arrived.clear();
    m_arrivedAt = 0;
    m_arrivedBytes = 0;
    m_afterReading = nullptr;
    NewsBuffer.clear();
    m_header.clear();
    m_headerBytes = 0;
    m_body.clear();
    m_bodyBytes = 0;
    m_bodyStarted = false;
    m_articleHeader.clear();
    m_articleInHeader = false;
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
        bodyDone(m_awaiting.first());
    passGroups();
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

bool NntpSession::mayAsk(Waiting waiting) const
{
    return NewsConnected || (waiting == Waiting::ForConnection && connecting());
}

bool NntpSession::List(Waiting waiting)
{
    if (!mayAsk(waiting))
        return false;
    send(QStringLiteral("LIST"), kList);
    return true;
}

bool NntpSession::Group(const QString& name, Waiting waiting)
{
    if (!mayAsk(waiting))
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
    // An article listed from the overview: its MIME fields come with it.
    bool ok = false;
    const QString number = CommandLine(article);
    const qint64 n = number.toLongLong(&ok);
    const bool whole = ok && m_overviewUsed && n > m_walkedMax && n <= m_walkLast && !m_mime.contains(number);
    send((whole ? QStringLiteral("ARTICLE ") : QStringLiteral("BODY ")) + article, kBody);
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
    arrive(data);
    if (m_awaiting.isEmpty())
        m_silence->stop();
    else if (NewsConnected)
        m_silence->start(m_silenceMs);
}

void NntpSession::Winsock1_Close()
{
    if (!m_arrived.isEmpty()) {
        m_afterReading = [this] { Winsock1_Close(); };
        return;
    }
    m_socket->Close();
    emit statusChanged(QStringLiteral("Disconnected From ") + NewsServer);
    NewsConnected = false;
    resetReplies();
    emit connectedChanged(false);
}

void NntpSession::Winsock1_Error(int number, const QString& description)
{
    if (!m_arrived.isEmpty()) {
        m_afterReading = [this, number, description] { Winsock1_Error(number, description); };
        return;
    }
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
    if (!data.isEmpty()) {
        m_arrived << data;
        m_arrivedBytes += data.size();
    }
    while (readStep()) {}
}

void NntpSession::arrive(const QByteArray& data)
{
    if (data.isEmpty())
        return;
    m_arrived << data;
    m_arrivedBytes += data.size();
    // A server that sends faster than the turns read does not fill the memory: past a
    // few megabytes unread, each arrival is read as it comes (a piece of the socket's at
    // a time), and the limits of a line, an overview and an article stop the reply in
    // time. (Not within a turn, whose step let the loop run: the turn reads on.)
    constexpr qsizetype kMostUnread = 4 * 1024 * 1024;
    while (!m_reading->inTurn() && m_arrivedBytes - m_arrivedAt > kMostUnread && readStep()) {}
    // Read now, unless a turn of reading is due anyway: two in a row would hold the
    // loop twice as long.
    if (!m_arrived.isEmpty() && !m_reading->pending())
        m_reading->run();
}

bool NntpSession::readStep()
{
    if (readLine())
        return true;
    // All that arrived is read: the groups it named go to the list at once, and what
    // came after it is told.
    passGroups();
    watchReplies();
    if (m_afterReading) {
        const std::function<void()> after = std::exchange(m_afterReading, nullptr);
        after();
    }
    return false;
}

bool NntpSession::readLine()
{
    while (!m_arrived.isEmpty()) {
        const QByteArray data = m_arrived.first();
        const qsizetype from = m_arrivedAt;
        const qsizetype end = data.indexOf('\n', from);
        // The line's length so far, without a CR that may be the one before its LF.
        const qsizetype stop = end < 0 ? data.size() : end;
        const char last = stop > from ? data[stop - 1] : (NewsBuffer.isEmpty() ? '\0' : NewsBuffer.back());
        const qsizetype length = NewsBuffer.size() + (stop - from) - (last == '\r' ? 1 : 0);
        if (length > MaxLineBytes) {
            stopCommand(QStringLiteral("A line from the news server is longer than ") + sizeText(MaxLineBytes));
            return false;
        }
        if (end < 0) {
            NewsBuffer.append(data.constData() + from, data.size() - from);
            m_arrived.removeFirst();
            m_arrivedBytes -= data.size();
            m_arrivedAt = 0;
            continue;
        }
        QByteArray line;
        if (NewsBuffer.isEmpty()) {
            line = data.mid(from, end - from);
        } else {
            line.swap(NewsBuffer);
            line.append(data.constData() + from, end - from);
        }
        m_arrivedAt = end + 1;
        if (m_arrivedAt == data.size()) {
            m_arrived.removeFirst();
            m_arrivedBytes -= data.size();
            m_arrivedAt = 0;
        }
        if (line.endsWith('\r'))
            line.chop(1);
        handleLine(std::move(line));
        return !m_arrived.isEmpty();
    }
    return false;
}

// A turn of reading ended with lines left: the groups listed so far go to the list, and
// the status says how far the walk has come.
void NntpSession::readingPaused()
{
    passGroups();
    if (m_walking)
        emit listingProgress(
            QStringLiteral("Downloading Header Number ") + GroupFirst + QStringLiteral(" to ") + GroupLast +
            QStringLiteral(": ") + QString::number(m_walkListed) +
            (m_walkListed == 1 ? QStringLiteral(" article so far") : QStringLiteral(" articles so far")));
}

void NntpSession::passGroups()
{
    if (m_pendingGroups.isEmpty())
        return;
    QStringList groups;
    groups.swap(m_pendingGroups);
    emit groupsAdded(groups);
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
                passGroups();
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
                bodyDone(awaited);
            } else if (kind == kOver) {
                if (m_blockIgnored)
                    m_blockIgnored = false;
                else if (m_walking && awaited.walk == m_walk && m_overviewNext <= m_walkLast)
                    askOverview();  // the next piece
                else if (m_walking && awaited.walk == m_walk)
                    endWalkListed();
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
        } else if (kind == kOver) {
            // Read or dropped, a piece holds no more lines than its range has numbers,
            // nor more than a group lists.
            if (--m_overviewRoom < 0) {
                if (!m_overviewCapped)
                    stopCommand(
                        QStringLiteral("The news server's overview holds more lines than the group has numbers"));
                else if (m_walkListed >= m_maxGroupArticles)
                    stopCommand(capStatus());
                else
                    stopCommand(QStringLiteral("The news server's overview holds more lines than a group lists"));
                return;
            }
            // A group opened meanwhile: the rest of this one's overview is dropped.
            if (!m_blockIgnored && !(m_walking && awaited.walk == m_walk))
                m_blockIgnored = true;
            if (!m_blockIgnored)
                overviewLine(line);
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
        } else if (m_articleInHeader) {
            // The header of an article asked for with ARTICLE, up to its empty line.
            m_headerBytes += line.size() + 2;
            if (m_headerBytes > MaxHeaderBytes) {
                stopCommand(QStringLiteral("An article header is longer than ") + sizeText(MaxHeaderBytes));
                return;
            }
            if (line.isEmpty())
                m_articleInHeader = false;
            else if (!m_articleHeader.isEmpty() && (line[0] == ' ' || line[0] == '\t'))
                m_articleHeader.last() += line;
            else
                m_articleHeader << line;
        } else {
            m_bodyBytes += line.size() + 2;
            if (m_bodyBytes > MaxArticleBytes) {
                stopCommand(QStringLiteral("An article is longer than ") + sizeText(MaxArticleBytes));
                return;
            }
            makeRoom(m_body, line.size() + 2);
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
            // Shown in the status texts of the walk: cut to a line of their own.
            const QStringList parts = fromCp1252(line.mid(4)).split(u' ', Qt::SkipEmptyParts);
            GroupCount = ShownServerLine(parts.value(0), kShownNumber);
            GroupFirst = ShownServerLine(parts.value(1), kShownNumber);
            GroupLast = ShownServerLine(parts.value(2), kShownNumber);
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
    } else if (kind == kOver) {
        handleOverviewReply(awaited, line);
        if (m_inBlock)
            m_awaiting.prepend(awaited);
    } else if (kind == kBody) {
        const bool whole = awaited.line.startsWith(QLatin1String("ARTICLE "));
        if (hasCode(line, whole ? "220" : "222")) {
            m_body.clear();
            m_bodyBytes = 0;
            m_bodyStarted = false;
            m_articleHeader.clear();
            m_articleInHeader = whole;
            m_headerBytes = 0;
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
    m_mime.clear();
    m_overviewTried = false;
    m_overviewUsed = false;
    m_walkedMax = 0;
    m_walkedNoLines.clear();
    bool countOk = false, firstOk = false, lastOk = false;
    const qint64 count = GroupCount.toLongLong(&countOk);
    m_walkFirst = GroupFirst.toLongLong(&firstOk);
    m_walkLast = GroupLast.toLongLong(&lastOk);
    // Article numbers are positive and far below what the walk's sums could overflow at.
    if (!firstOk || !lastOk || m_walkFirst < 0 || m_walkLast > MaxArticleNumber) {
        endWalk(QStringLiteral("The news server's numbers of the group are not understood: ") + GroupCount + u' ' +
                GroupFirst + u' ' + GroupLast);
        return;
    }
    // An empty group: a count of 0, or a last number below the first.
    if ((countOk && count == 0) || m_walkLast < m_walkFirst) {
        endWalkListed();
        return;
    }
    m_walkedMax = m_walkFirst - 1;
    // A server that has answered with its overview gives the whole group by it.
    if (m_overview == Overview::Over || m_overview == Overview::Xover) {
        m_overviewTried = true;
        m_overviewNext = m_walkFirst;
        askOverview();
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
    if (NewsState == kStat || NewsState == kHead || NewsState == kRestOfHeader || NewsState == kOver)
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
    const NewsText::Mime mime = NewsText::Mime::Of(m_header);
    QByteArray subjectLine;
    const QByteArray subject = NewsText::Field(m_header, "Subject", &subjectLine);
    // The Lines column stays empty when the server sends no Lines header.
    bool hasLines = false;
    const QByteArray lines = NewsText::Field(m_header, "Lines", nullptr, &hasLines);
    const QByteArray from = NewsText::Field(m_header, "From");
    const QByteArray date = NewsText::Field(m_header, "Date");
    m_header.clear();
    m_headerBytes = 0;
    if (mime.declared())
        m_mime.insert(m_article, mime);
    listArticle(m_article, subjectLine, subject, from, date, hasLines, lines, NewsText::CharsetOf(mime.contentType));
    if (!walkOn || !m_walking)
        return;
    if (mime.declared())
        m_walkTextBytes += (mime.contentType.size() + mime.transferEncoding.size()) * 2;
    if (NewsState == kRestOfHeader)
        NewsState = kStat;
    bool ok = false;
    const qint64 number = m_article.toLongLong(&ok);
    if (ok)
        m_walkedMax = std::max(m_walkedMax, number);
    if (!hasLines && m_walkListed < WalkedBeforeOverview)
        m_walkedNoLines << m_article;
    if (!countListed(ok, number))
        return;
    // The first headers one by one; the rest of a bigger group from the overview, when
    // the server has one.
    if (m_walkListed >= WalkedBeforeOverview && !m_overviewTried && m_overview != Overview::None) {
        m_overviewTried = true;
        m_overviewNext = m_walkFirst;  // from the first: the overview counts the lines of those walked too
        askOverview();
    } else {
        this->walkOn();
    }
}

void NntpSession::listArticle(const QString& number, const QByteArray& subjectLine, const QByteArray& subject,
                              const QByteArray& from, const QByteArray& date, bool hasLines, const QByteArray& lines,
                              const QByteArray& charset)
{
    const auto shown = [&charset](const QByteArray& value) {
        return ShownServerLine(NewsText::DecodeHeader(value, charset), kShownChars);
    };
    const QString subjectText = shown(subject), fromText = shown(from), dateText = shown(date);
    const QString listLine = number + QStringLiteral(" - ") + shown(subjectLine);
    emit articleAdded(listLine);
    emit headerRow({QString(), subjectText, dateText, fromText, hasLines ? linesCell(lines) : QString(), number});
    if (m_walking)
        m_walkTextBytes +=
            (listLine.size() + subjectText.size() + dateText.size() + fromText.size() + number.size()) * 2;
}

// Counts an article listed by the walk; false when that ended the walk: at the group's
// last number, after as many articles as it has numbers, or at the most a group lists.
bool NntpSession::countListed(bool numbered, qint64 number)
{
    ++m_walkListed;
    const qint64 numbers = m_walkLast - m_walkFirst + 1;
    if ((numbered && number >= m_walkLast) || m_walkListed >= numbers) {
        endWalkListed();
        return false;
    }
    if (m_walkListed >= m_maxGroupArticles || m_walkTextBytes >= MaxWalkTextBytes) {
        endWalk(capStatus());
        return false;
    }
    return true;
}

QString NntpSession::capStatus() const
{
    return QStringLiteral("Downloaded Header Number ") + GroupFirst + QStringLiteral(" to ") + GroupLast +
           QStringLiteral(": the first ") + QString::number(m_walkListed) +
           QStringLiteral(" articles (the most a group lists)");
}

// Asks for the next piece of the overview: from m_overviewNext, as many numbers as
// hold about OverviewChunkRows articles by the group's count (the whole rest when the
// count says nothing), up to the group's last number.
void NntpSession::askOverview()
{
    bool countOk = false;
    const qint64 count = GroupCount.toLongLong(&countOk);
    const qint64 numbers = m_walkLast - m_walkFirst + 1;
    const qint64 rest = m_walkLast - m_overviewNext + 1;
    qint64 piece = rest;
    if (countOk && count > 0 && numbers > 0) {
        const qint64 perArticle = std::max<qint64>(1, numbers / count);
        if (perArticle <= rest / OverviewChunkRows)
            piece = OverviewChunkRows * perArticle;
    }
    const qint64 first = m_overviewNext;
    const qint64 last = first + piece - 1;
    m_overviewNext = last + 1;
    const QString range = QString::number(first) + u'-' + QString::number(last);
    send((m_overview == Overview::Xover ? QStringLiteral("XOVER ") : QStringLiteral("OVER ")) + range, kOver, m_walk);
}

// The first line of an answer to OVER or XOVER.
void NntpSession::handleOverviewReply(const Awaited& awaited, const QByteArray& line)
{
    const bool current = m_walking && awaited.walk == m_walk;
    const bool xover = awaited.line.startsWith(QLatin1String("XOVER "));
    if (hasCode(line, "224")) {
        m_inBlock = true;
        m_blockIgnored = !current;  // a walk left behind: read and dropped
        // The piece's range, from the command line "OVER first-last".
        const QString range = awaited.line.mid(xover ? 6 : 5);
        const qsizetype dash = range.indexOf(u'-');
        const qint64 first = range.left(dash).toLongLong();
        m_overviewLast = range.mid(dash + 1).toLongLong();
        m_overviewPrev = first - 1;
        // A group may claim any range: however many numbers it has, a piece holds no
        // more lines than the walk may still list, the lines of the articles it walked
        // first (the overview gives them again) and, for the rest of a piece that
        // reaches the walk's cap, as many as a piece is asked for.
        const qint64 numbers = m_overviewLast - first + 1;
        const qint64 rows = qint64(std::max<qsizetype>(0, m_maxGroupArticles - m_walkListed)) + WalkedBeforeOverview +
                            OverviewChunkRows;
        m_overviewCapped = rows < numbers;
        m_overviewRoom = std::min(numbers, rows);
        if (current) {
            if (m_overview == Overview::Unknown)
                m_overview = xover ? Overview::Xover : Overview::Over;
            m_overviewUsed = true;
        }
        return;
    }
    if (!current)
        return;
    if (hasCode(line, "423")) {
        // No article in the piece's range: on to the next one.
        if (m_overviewNext <= m_walkLast)
            askOverview();
        else
            endWalkListed();
        return;
    }
    const bool unknown = hasCode(line, "500") || hasCode(line, "501");
    if (unknown && !xover && m_overview == Overview::Unknown) {
        // An older server may know it as XOVER.
        send(QStringLiteral("XOVER ") + awaited.line.mid(5), kOver, m_walk);
        return;
    }
    if (unknown && m_overview != Overview::Over && m_overview != Overview::Xover)
        m_overview = Overview::None;  // this server has none: its groups are walked
    if (m_overviewUsed) {
        // Refused halfway: as a refused HEAD, the walk ends with the server's reply.
        refused(line);
        endWalk(QString(), false);
        return;
    }
    resumeWalk();
}

// One line of the overview: "number<TAB>subject<TAB>from<TAB>date<TAB>message-id<TAB>
// references<TAB>bytes<TAB>lines...". A line whose number is no number, not above the
// line before it or outside the piece's range is passed over; the piece may not hold
// more lines than its range has numbers.
void NntpSession::overviewLine(const QByteArray& line)
{
    QByteArrayView fields[8];
    qsizetype at = 0;
    for (QByteArrayView& f : fields) {
        if (at > line.size())
            break;  // the fields the line lacks stay empty
        const qsizetype tab = line.indexOf('\t', at);
        const qsizetype end = tab < 0 ? line.size() : tab;
        f = QByteArrayView(line).sliced(at, end - at);
        at = end + 1;
    }
    bool ok = false;
    const qint64 number = fields[0].toByteArray().toLongLong(&ok);
    if (!ok || number <= m_overviewPrev || number > m_overviewLast || number < m_walkFirst)
        return;
    m_overviewPrev = number;
    const QString article = QString::number(number);
    const QByteArray lines = fields[7].trimmed().toByteArray();
    if (number <= m_walkedMax) {
        // Listed by the walk already: only the count of its lines, when its header had none.
        if (!lines.isEmpty() && m_walkedNoLines.contains(article))
            emit linesCounted(article, linesCell(lines));
        return;
    }
    const QByteArray subject = fields[1].trimmed().toByteArray();
    listArticle(article, QByteArrayLiteral("Subject: ") + subject, subject, fields[2].trimmed().toByteArray(),
                fields[3].trimmed().toByteArray(), !lines.isEmpty(), lines, QByteArray());
    if (!countListed(true, number))
        m_blockIgnored = true;  // the rest of the piece is read and dropped
}

// The overview was refused: the walk goes on one article at a time, after the last
// article it listed, or from the group's first when it listed none.
void NntpSession::resumeWalk()
{
    if (m_walkAt.isEmpty() && m_walkListed == 0) {
        send(QStringLiteral("STAT ") + GroupFirst, kStat, m_walk);
    } else {
        walkOn();
    }
}

// The end of a BODY or ARTICLE answer (or as much of it as came): the body shown as
// the article's MIME fields have it, those of the header the walk read or of the
// article's own.
void NntpSession::bodyDone(const Awaited& awaited)
{
    QByteArray bytes;
    bytes.swap(m_body);
    m_bodyBytes = 0;
    m_bodyStarted = false;
    const bool whole = awaited.line.startsWith(QLatin1String("ARTICLE "));
    const NewsText::Mime mime = whole ? NewsText::Mime::Of(m_articleHeader) : m_mime.value(awaited.line.mid(5));
    m_articleHeader.clear();
    m_articleInHeader = false;
    emit bodyChanged(NewsText::Body(bytes, mime));
}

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

namespace {

// Per cent of the room: the first column's; and the part of the rest that Subject keeps
// when the others need more.
constexpr int kFirstShare = 3;
constexpr int kSubjectFloor = 15;

}  // namespace

QList<int> ColumnWidths(int room, const QList<int>& need)
{
    constexpr int kShares[] = {kFirstShare, 58, 15, 15, 8, 0};
    room = std::max(0, room);
    QList<int> widths;
    for (const int share : kShares)
        widths << int(qint64(room) * share / 100);
    const auto needOf = [&need](int col) { return qint64(std::max(0, need.value(col))); };
    if (needOf(1) == 0 && needOf(2) == 0 && needOf(3) == 0 && needOf(4) == 0) {
        widths[1] = room - widths[0] - widths[2] - widths[3] - widths[4];
        return widths;
    }
    const qint64 avail = room - widths[0];
    // A count is the shortest text and the first to read as another when cut, then a date.
    const qint64 subject = std::min(needOf(1), avail * kSubjectFloor / 100);
    const qint64 lines = std::min(needOf(4), avail / 4);
    const qint64 date = std::clamp<qint64>(avail - subject - lines, 0, needOf(2));
    const qint64 from = std::clamp<qint64>(avail - subject - lines - date, 0, needOf(3));
    widths[2] = int(date);
    widths[3] = int(from);
    widths[4] = int(lines);
    widths[1] = int(avail - lines - date - from);
    widths[5] = 0;
    return widths;
}

int RoomFor(int lines, int date, int from)
{
    const auto ceilDiv = [](qint64 a, qint64 b) { return (a + b - 1) / b; };
    const qint64 count = std::max(0, lines);
    const qint64 texts = count + std::max(0, date) + std::max(0, from);
    // The rest beside the first column: the three within what Subject leaves, Lines
    // within its quarter.
    const qint64 avail = std::max(ceilDiv(texts * 100, 100 - kSubjectFloor), 4 * count);
    return int(ceilDiv(avail * 100, 100 - kFirstShare));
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
