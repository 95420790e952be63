#include "HttpReply.h"

#include "ServerText.h"

#include <QLocale>
#include <QUrl>

#include <algorithm>

namespace HttpReply {

namespace {

// One plain decimal number: digits only, at most 18 of them (so any value fits
// qint64); -1 for anything else ("1e5", "+5", "100, 100", "", 23 digits).
qint64 plainLength(const QByteArray& value)
{
    if (value.isEmpty() || value.size() > 18)
        return -1;
    qint64 length = 0;
    for (char c : value) {
        if (c < '0' || c > '9')
            return -1;
        length = length * 10 + (c - '0');
    }
    return length;
}

// A header value's comma-separated words, trimmed and in lower case; empty ones dropped.
QList<QByteArray> words(const QByteArray& value)
{
    QList<QByteArray> out;
    for (const QByteArray& word : value.split(','))
        if (const QByteArray w = word.trimmed().toLower(); !w.isEmpty())
            out << w;
    return out;
}

// What a server sent, short and printable on one line, for the error log and a box
// (a lone CR inside a header value would break the line).
QString shown(const QByteArray& value)
{
    return ShownServerText(ServerTextFromBytes(value), 40).replace(u'\n', u' ');
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int hexValue(char c)
{
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

// "HTTP/1.0 200 OK" -> 200; 0 when the line is not a status line.
int statusOf(const QByteArray& line)
{
    if (!line.startsWith("HTTP/"))
        return 0;
    const qsizetype blank = line.indexOf(' ');
    if (blank < 0 || line.size() < blank + 4)
        return 0;
    int status = 0;
    for (qsizetype i = blank + 1; i < blank + 4; ++i) {
        if (line[i] < '0' || line[i] > '9')
            return 0;
        status = status * 10 + (line[i] - '0');
    }
    if (line.size() > blank + 4 && line[blank + 4] != ' ')
        return 0;
    return status >= 100 ? status : 0;
}

}  // namespace

Fault Judge(const Facts& facts)
{
    if (facts.headTooLarge)
        return Fault::HeadTooLarge;
    if (facts.status == 0)
        return facts.bodyBytes == 0 ? Fault::Empty : Fault::NotHttp;
    if (facts.headFault != Fault::None)
        return facts.headFault;
    if (!facts.headWhole)
        return Fault::Truncated;
    if (facts.status < 200 || facts.status > 299)
        return Fault::ErrorStatus;
    if (facts.chunked) {
        if (!facts.chunksWhole)
            return Fault::BrokenChunks;
    } else if (facts.declaredLength >= 0 && facts.bodyBytes < facts.declaredLength) {
        return Fault::Truncated;
    }
    if (facts.bodyBytes == 0)
        return Fault::Empty;
    return Fault::None;
}

QString FaultText(Fault fault, int status)
{
    switch (fault) {
    case Fault::Empty: return QStringLiteral("The reply has no body");
    case Fault::NotHttp: return QStringLiteral("The reply is not an HTTP reply");
    case Fault::Truncated: return QStringLiteral("The reply ended before its Content-Length");
    case Fault::BrokenChunks: return QStringLiteral("The reply's chunked body is cut short or not in chunk form");
    case Fault::ErrorStatus: return QStringLiteral("The server replied with status ") + QString::number(status);
    case Fault::HeadTooLarge: return QStringLiteral("The reply's headers are too large");
    case Fault::Malformed: return QStringLiteral("The reply's Content-Length cannot be read");
    case Fault::Encoded: return QStringLiteral("The reply's body is compressed, which was not asked for");
    case Fault::None: break;
    }
    return QString();
}

QDateTime RetryAfterTime(QByteArrayView value, const QDateTime& now)
{
    const QByteArray text = value.toByteArray().simplified();
    if (text.isEmpty())
        return {};
    // A delay in seconds: ten digits are over three hundred years.
    if (text.size() <= 10 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return now.addSecs(text.toLongLong());
    // An HTTP date, always in GMT. The day's name before it is not needed.
    QString date = QString::fromLatin1(text);
    const qsizetype comma = date.indexOf(u',');
    if (comma >= 0)
        date = date.mid(comma + 1).trimmed();
    else
        date = date.section(u' ', 1);  // the asctime form: "Sun Nov 6 08:49:37 1994"
    const QLocale c = QLocale::c();
    for (const char* format : {"dd MMM yyyy hh:mm:ss 'GMT'", "dd-MMM-yy hh:mm:ss 'GMT'", "MMM d hh:mm:ss yyyy"}) {
        const QDateTime parsed = c.toDateTime(date, QLatin1String(format));
        if (!parsed.isValid())
            continue;
        QDate day = parsed.date();
        if (day.year() < 1970)  // a two-digit year
            day = day.addYears(100);
        return QDateTime(day, parsed.time(), Qt::UTC);
    }
    return {};
}

QString ShownAddress(const QUrl& url)
{
    if (!url.isValid())
        return QString();
    // "scheme://user@host:port" as Qt shows it; the rest with every byte beyond ASCII
    // left percent-encoded (and all else as Qt shows it), to be read by one rule.
    constexpr auto start = QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment;
    constexpr auto encoded = QUrl::RemovePassword | QUrl::EncodeUnicode;
    QByteArray bytes = url.toString(encoded).mid(url.toString(encoded | start).size()).toLatin1();
    qsizetype out = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '%' && i + 2 < bytes.size() && isHexDigit(bytes[i + 1]) && isHexDigit(bytes[i + 2])) {
            const int byte = hexValue(bytes[i + 1]) * 16 + hexValue(bytes[i + 2]);
            if (byte >= 0x80) {
                bytes[out++] = char(byte);
                i += 2;
                continue;
            }
        }
        bytes[out++] = bytes[i];
    }
    bytes.truncate(out);
    return ShownServerLine(url.toDisplayString(start) + ServerTextFromBytes(bytes), kShownAddressChars);
}

QUrl RedirectTarget(const QUrl& asked, QByteArrayView location)
{
    if (location.isValidUtf8())
        return asked.resolved(QUrl::fromEncoded(location.toByteArray(), QUrl::TolerantMode));
    QByteArray escaped;
    escaped.reserve(location.size() * 3);
    for (const char c : location) {
        if (uchar(c) < 0x80)
            escaped += c;
        else
            escaped += '%' + QByteArray::number(uchar(c), 16).toUpper();
    }
    return asked.resolved(QUrl::fromEncoded(escaped, QUrl::TolerantMode));
}

QString ShownHostPort(const QString& host, int port)
{
    return ShownServerLine(ServerAddressText(host, port), kShownAddressChars);
}

QString ShownTarget(const QUrl& target, QByteArrayView location)
{
    const QString shown = ShownAddress(target);
    return shown.isEmpty() ? ShownServerLine(ServerTextFromBytes(location), kShownAddressChars) : shown;
}

Facts FactsOfRaw(const QByteArray& raw)
{
    Reader reader;
    reader.feed(raw);
    return reader.facts();
}

// ---------------------------------------------------------------------------
// Reader.

bool Reader::fail(Fault fault)
{
    m_fault = fault;
    m_line.clear();
    return false;
}

void Reader::notHttp()
{
    // Nothing after bytes that are no reply can make them a page: the reading ends
    // here, so a peer that goes on sending is not read for ever.
    m_stage = Stage::NotHttp;
    fail(Fault::NotHttp);
}

// Moves bytes up to and including the next line feed into m_line (without the line
// end); true when the line is whole. A line (with what came before it, for the head)
// longer than limit fails the reply.
bool Reader::takeLine(QByteArrayView& bytes, qsizetype limit)
{
    const qsizetype eol = bytes.indexOf('\n');
    const qsizetype take = eol < 0 ? bytes.size() : eol;
    const bool head = m_stage == Stage::StatusLine || m_stage == Stage::Headers;
    if (m_line.size() + take > limit) {
        fail(head ? Fault::HeadTooLarge : Fault::BrokenChunks);
        return false;
    }
    m_line.append(bytes.first(take));
    if (head)
        m_headBytes += eol < 0 ? take : take + 1;
    bytes = bytes.sliced(eol < 0 ? take : take + 1);
    if (eol < 0)
        return false;
    if (m_line.endsWith('\r'))
        m_line.chop(1);
    return true;
}

void Reader::headerLine()
{
    const qsizetype colon = m_line.indexOf(':');
    if (colon <= 0)
        return;
    const QByteArray name = m_line.left(colon).trimmed().toLower();
    const QByteArray value = m_line.mid(colon + 1).trimmed();
    if (name == "content-length") {
        // A length that cannot be read, or two that differ, leaves the body's end
        // unknown: a body cut short by the close would pass for the whole page.
        const qint64 length = plainLength(value);
        if (!m_lengthProblem.isEmpty())
            return;
        if (length < 0)
            m_lengthProblem =
                QStringLiteral("The reply's Content-Length is not one plain number (") + shown(value) + u')';
        else if (m_facts.declaredLength >= 0 && m_facts.declaredLength != length)
            m_lengthProblem = QStringLiteral("The reply has two different Content-Lengths (%1 and %2)")
                                  .arg(m_facts.declaredLength)
                                  .arg(length);
        else
            m_facts.declaredLength = length;
    } else if (name == "transfer-encoding") {
        m_transferCodings += words(value);
    } else if (name == "content-encoding") {
        m_contentCodings += words(value);
    } else if (name == "location") {
        m_location = value;
    } else if (name == "retry-after") {
        m_retryAfter = value;
    } else if (name == "via") {
        // Each proxy on the way appends its entry: the last one is the nearest.
        const QByteArray entry = value.mid(value.lastIndexOf(',') + 1).trimmed().toLower();
        m_via = entry.isEmpty() ? QByteArrayLiteral("via") : entry;
    } else if (name == "server") {
        const QByteArray product = value.toLower();
        qsizetype end = 0;
        while (end < product.size() && product[end] != '/' && product[end] != ' ')
            ++end;
        m_server = product.left(end);
    }
}

void Reader::headEnded(qint64 bodyAt)
{
    const int status = m_facts.status;
    if (status >= 100 && status < 200 && status != 101) {
        // An interim reply ("100 Continue", "103 Early Hints"): the reply proper comes
        // next. The head cap counts on across them, so an endless row of them ends.
        m_facts = Facts();
        m_location.clear();
        m_retryAfter.clear();
        m_statusLine.clear();
        m_via.clear();
        m_server.clear();
        m_transferCodings.clear();
        m_contentCodings.clear();
        m_lengthProblem.clear();
        m_replyStart = bodyAt;
        m_stage = Stage::StatusLine;
        return;
    }
    m_facts.headWhole = true;
    m_bodyStart = bodyAt;
    m_facts.chunked = !m_transferCodings.isEmpty() && m_transferCodings.last() == "chunked";
    if (!m_lengthProblem.isEmpty()) {
        m_headProblem = m_lengthProblem;
        m_facts.headFault = Fault::Malformed;
        fail(Fault::Malformed);
        return;
    }
    // Compressed bytes never pass for a page: nothing asks for them, nothing decodes them.
    QList<QByteArray> codings;
    for (const QByteArray& c : std::as_const(m_contentCodings))
        if (c != "identity" && !codings.contains(c))
            codings << c;
    for (const QByteArray& c : std::as_const(m_transferCodings))
        if (c != "identity" && c != "chunked" && !codings.contains(c))
            codings << c;
    if (status >= 200 && status < 300 && !codings.isEmpty()) {
        m_headProblem = QStringLiteral("The reply's body is compressed (") + shown(codings.join(", ")) +
                        QStringLiteral("), which was not asked for");
        m_facts.headFault = Fault::Encoded;
        fail(Fault::Encoded);
        return;
    }
    m_stage = m_facts.chunked ? Stage::ChunkSize : Stage::Body;
}

void Reader::chunkSizeLine()
{
    QByteArray& line = m_line;
    const qsizetype semicolon = line.indexOf(';');
    if (semicolon >= 0)
        line.truncate(semicolon);
    line = line.trimmed();
    // Fifteen hex digits keep the size inside qint64.
    if (line.isEmpty() || line.size() > 15) {
        fail(Fault::BrokenChunks);
        return;
    }
    for (char c : line)
        if (!isHexDigit(c)) {
            fail(Fault::BrokenChunks);
            return;
        }
    m_chunkLeft = line.toLongLong(nullptr, 16);
    m_stage = m_chunkLeft == 0 ? Stage::Trailers : Stage::ChunkData;
}

bool Reader::feed(QByteArrayView bytes, const BodySink& body)
{
    if (m_fault != Fault::None || m_stopped)
        return false;
    const qint64 base = m_rawBytes;
    const qsizetype total = bytes.size();
    m_rawBytes += total;
    // The raw offset of the next byte to read.
    const auto offset = [&] { return base + (total - bytes.size()); };
    const auto hand = [&](QByteArrayView part) {
        if (part.isEmpty() || !body || body(part))
            return true;
        m_stopped = true;
        return false;
    };
    while (!bytes.isEmpty()) {
        switch (m_stage) {
        case Stage::StatusLine: {
            // What does not begin as a status line is not a reply we can read.
            if (m_line.size() < 5) {
                const QByteArray start =
                    m_line + bytes.first(qMin<qsizetype>(5 - m_line.size(), bytes.size())).toByteArray();
                if (!QByteArrayView("HTTP/").startsWith(start)) {
                    notHttp();
                    break;
                }
            }
            if (!takeLine(bytes, MaxHeadBytes - m_headBytes + m_line.size()))
                break;
            m_facts.status = statusOf(m_line);
            m_statusLine = m_line;
            m_line.clear();
            if (m_facts.status == 0) {
                notHttp();
                break;
            }
            m_facts.headWhole = false;
            m_stage = Stage::Headers;
            break;
        }
        case Stage::Headers:
            if (!takeLine(bytes, MaxHeadBytes - m_headBytes + m_line.size()))
                break;
            if (m_line.isEmpty()) {
                headEnded(offset());
            } else {
                headerLine();
                m_line.clear();
            }
            break;
        case Stage::Body: {
            const qint64 wanted = m_facts.declaredLength < 0
                                      ? bytes.size()
                                      : qBound<qint64>(0, m_facts.declaredLength - m_facts.bodyBytes, bytes.size());
            m_facts.bodyBytes += bytes.size();
            if (!hand(bytes.first(wanted)))
                return false;
            bytes = {};
            break;
        }
        case Stage::ChunkSize:
            if (takeLine(bytes, MaxLineBytes)) {
                chunkSizeLine();
                m_line.clear();
            }
            break;
        case Stage::ChunkData: {
            const qint64 take = qMin<qint64>(m_chunkLeft, bytes.size());
            m_chunkLeft -= take;
            m_facts.bodyBytes += take;
            if (m_chunkLeft == 0)
                m_stage = Stage::ChunkEnd;
            if (!hand(bytes.first(take)))
                return false;
            bytes = bytes.sliced(take);
            break;
        }
        case Stage::ChunkEnd:
            // The data's line end: CR LF, or a lone LF.
            if (bytes.front() == '\r' && !m_sawCr) {
                m_sawCr = true;
            } else if (bytes.front() == '\n') {
                m_sawCr = false;
                m_stage = Stage::ChunkSize;
            } else {
                return fail(Fault::BrokenChunks);
            }
            bytes = bytes.sliced(1);
            break;
        case Stage::Trailers:
            if (takeLine(bytes, MaxLineBytes)) {
                if (m_line.isEmpty())
                    m_stage = Stage::Done;
                m_line.clear();
            }
            break;
        case Stage::Done:
            // Bytes after the end of a chunked body: not in chunk form.
            return fail(Fault::BrokenChunks);
        case Stage::NotHttp: bytes = {}; break;
        }
        if (m_fault != Fault::None)
            return false;
    }
    return true;
}

QString Reader::statusLine() const
{
    // One line, whatever CR it held.
    return ShownServerText(ServerTextFromBytes(m_statusLine), 120).replace(u'\n', u' ');
}

bool Reader::relayed() const
{
    return !m_via.isEmpty() && (m_server.isEmpty() || !m_via.contains(m_server));
}

QString Reader::whyNotPage(Fault fault) const
{
    const int status = m_facts.status;
    switch (fault) {
    case Fault::ErrorStatus: return QStringLiteral("The server replied \"") + statusLine() + u'"';
    case Fault::Empty:
        if (status == 0 || m_stage == Stage::StatusLine)
            return QStringLiteral("The server closed the connection without a reply");
        return FaultText(fault, status) + QStringLiteral(" (\"") + statusLine() + QStringLiteral("\")");
    case Fault::Malformed:
    case Fault::Encoded:
        if (!m_headProblem.isEmpty())
            return m_headProblem;
        break;
    default: break;
    }
    return FaultText(fault, status);
}

qint64 Reader::replyEnd() const
{
    if (m_bodyStart >= 0 && !m_facts.chunked && m_facts.declaredLength >= 0)
        return qMin(m_rawBytes, m_bodyStart + m_facts.declaredLength);
    return m_rawBytes;
}

bool Reader::complete() const
{
    if (m_fault != Fault::None)
        return false;
    if (m_stage == Stage::Done)
        return true;
    return m_stage == Stage::Body && m_facts.declaredLength >= 0 && m_facts.bodyBytes >= m_facts.declaredLength;
}

Facts Reader::facts() const
{
    Facts facts = m_facts;
    if (m_stage == Stage::StatusLine || m_stage == Stage::NotHttp) {
        // Not a reply we can read; a cut-off status line counts the same.
        facts.status = 0;
        facts.bodyBytes = m_rawBytes;
    }
    facts.headTooLarge = m_fault == Fault::HeadTooLarge;
    if (facts.chunked)
        facts.chunksWhole = m_stage == Stage::Done && m_fault == Fault::None;
    return facts;
}

QByteArray SocketRequest(const QByteArray& absoluteAddress)
{
    QByteArray request;
    request.reserve(absoluteAddress.size() + 64);
    request += "GET ";
    request += absoluteAddress;
    request += " HTTP/1.0\r\nAccept: */*\r\nAccept: text/html\r\n\r\n";
    return request;
}

}  // namespace HttpReply
