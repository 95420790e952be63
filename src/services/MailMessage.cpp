#include "services/MailMessage.h"

#include <QRandomGenerator>
#include <QStringList>
#include <QUrl>

namespace MailMessage {

namespace {

const char* const kCrLf = "\r\n";
// A line of a message may hold 998 octets before its CR LF; header lines are kept to
// 78 where the text allows it.
constexpr qsizetype kMaxLine = 998;
constexpr qsizetype kFoldAt = 78;
constexpr qsizetype kQpLine = 76;
// "=?UTF-8?Q?" ... "?=": an encoded word may be 75 characters long.
constexpr qsizetype kMaxWord = 75;
const QByteArray kWordOpen = "=?UTF-8?Q?";
const QByteArray kWordClose = "?=";

bool isAscii(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() > 0x7f)
            return false;
    return true;
}

// Printable ASCII and the blank: what a header field may hold as it stands.
bool isPrintableAscii(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

// The characters of an atom besides letters and digits.
bool isAtext(QChar c)
{
    const char16_t u = c.unicode();
    if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9'))
        return true;
    return QLatin1String("!#$%&'*+-/=?^_`{|}~").contains(c);
}

// Letters, digits, "-" and "." only, no empty label: a domain good for a Message-ID.
bool isPlainDomain(const QString& domain)
{
    if (domain.isEmpty() || domain.startsWith(QLatin1Char('.')) || domain.endsWith(QLatin1Char('.')) ||
        domain.contains(QLatin1String("..")))
        return false;
    for (QChar c : domain) {
        const char16_t u = c.unicode();
        if (!((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' || u == '.'))
            return false;
    }
    return true;
}

// Text that a reader would take for an encoded word must be encoded itself.
bool looksEncoded(const QString& text)
{
    return text.contains(QLatin1String("=?"));
}

// One code point of text in the Q encoding of a phrase: letters, digits and
// "!*+-/" as they are, the blank as "_", everything else as "=XX" of its UTF-8 bytes.
QByteArray qEncode(const QString& codePoint)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    for (const char ch : codePoint.toUtf8()) {
        const uchar b = uchar(ch);
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '!' || b == '*' ||
            b == '+' || b == '-' || b == '/')
            out += char(b);
        else if (b == ' ')
            out += '_';
        else
            out += '=' + QByteArray(1, hex[b >> 4]) + QByteArray(1, hex[b & 15]);
    }
    return out;
}

// The text as encoded words, whole code points to a word, the words joined by a
// folding break. The first line starts after the field's name (first characters
// already used), every further one after a blank; none passes 78 characters.
QString encodedWords(const QString& text, qsizetype first)
{
    const qsizetype frame = kWordOpen.size() + kWordClose.size();
    // Room for at least one code point (four UTF-8 bytes as "=XX") in every word.
    const auto roomAfter = [frame](qsizetype used) { return qMax(frame + 12, qMin(kMaxWord, kFoldAt - used)); };
    QStringList words;
    QByteArray word;
    qsizetype room = roomAfter(first);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        const QByteArray piece = qEncode(text.mid(i, length));
        i += length - 1;
        if (!word.isEmpty() && frame + word.size() + piece.size() > room) {
            words << QString::fromLatin1(kWordOpen + word + kWordClose);
            word.clear();
            room = roomAfter(1);
        }
        word += piece;
    }
    if (!word.isEmpty() || words.isEmpty())
        words << QString::fromLatin1(kWordOpen + word + kWordClose);
    return words.join(QLatin1String(kCrLf) + QLatin1Char(' '));
}

// A display name as a phrase: atoms as they stand, else a quoted string, else (text
// beyond ASCII, or a line that would be too long) encoded words.
QString phrase(const QString& name, qsizetype first, qsizetype after)
{
    const bool fits = first + name.size() + 2 + after <= kMaxLine;
    if (!isPrintableAscii(name) || looksEncoded(name) || !fits)
        return encodedWords(name, first);
    const QStringList words = name.split(QLatin1Char(' '));
    bool atoms = true;
    for (const QString& word : words) {
        if (word.isEmpty()) {  // a blank at either end or two in a row
            atoms = false;
            break;
        }
        for (QChar c : word)
            atoms = atoms && isAtext(c);
    }
    if (atoms)
        return name;
    QString quoted = name;
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    quoted.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// The body's lines: CR LF, a lone LF and a lone CR each end one. The line break that
// ends the body ends its last line and opens none: the message's own CR LF before the
// final "." is that break, not one more.
QStringList bodyLines(const QString& body)
{
    QString text = body;
    text.replace(QLatin1String(kCrLf), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

// A control character that may not go as it stands: C0 but TAB (CR and LF end lines),
// and DEL. A server may cut a line at a NUL or drop the character.
bool isRawControl(QChar c)
{
    const char16_t u = c.unicode();
    return (u < 0x20 && u != '\t' && u != '\r' && u != '\n') || u == 0x7f;
}

// The text folded before blanks so that no line of the field passes 78 octets: each
// fold goes before a run of blanks that a word follows, so the lines unfold to the
// text as it was. "" when a word is too long for a line of its own.
QString foldedAtBlanks(const QString& fieldName, const QString& text)
{
    QString out = fieldName;
    qsizetype lineLength = fieldName.size();
    qsizetype i = 0;
    while (i < text.size()) {
        // A piece: its blanks (none before the first word) and its word; blanks at the
        // very end go with the last word, as no line may be blanks alone.
        qsizetype j = i;
        while (j < text.size() && text[j] == QLatin1Char(' '))
            ++j;
        while (j < text.size() && text[j] != QLatin1Char(' '))
            ++j;
        qsizetype k = j;
        while (k < text.size() && text[k] == QLatin1Char(' '))
            ++k;
        if (k == text.size())
            j = k;
        const QStringView piece = QStringView(text).mid(i, j - i);
        if (lineLength + piece.size() > kFoldAt && piece.startsWith(QLatin1Char(' '))) {
            out += QLatin1String(kCrLf);
            lineLength = 0;
        }
        out += piece;
        lineLength += piece.size();
        if (lineLength > kFoldAt)
            return QString();
        i = j;
    }
    return out;
}

}  // namespace

bool WireAddress(const QString& typed, QString& wire)
{
    QString address = typed.trimmed();
    if (address.size() >= 2 && address.startsWith(QLatin1Char('<')) && address.endsWith(QLatin1Char('>')))
        address = address.mid(1, address.size() - 2).trimmed();
    wire = address;
    if (isAscii(address))
        return true;
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    if (at < 0 || !isAscii(address.left(at)))
        return false;
    const QByteArray domain = QUrl::toAce(address.mid(at + 1));
    if (domain.isEmpty())
        return false;
    wire = address.left(at + 1) + QString::fromLatin1(domain);
    return true;
}

QString MailboxField(const QString& fieldName, const QString& name, const QString& wire)
{
    const QString angle = QLatin1Char('<') + wire + QLatin1Char('>');
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || trimmed.compare(wire, Qt::CaseInsensitive) == 0 ||
        trimmed.compare(angle, Qt::CaseInsensitive) == 0)
        return fieldName + angle;
    const QString words = phrase(name, fieldName.size(), angle.size() + 1);
    // After encoded words folded over lines, the address goes on a line of its own
    // when the last one has no room left for it.
    const qsizetype lastBreak = words.lastIndexOf(QLatin1String(kCrLf));
    const qsizetype lastLine = lastBreak < 0 ? fieldName.size() + words.size() : words.size() - lastBreak - 2;
    const bool fold = words.startsWith(QLatin1String("=?")) && lastLine + 1 + angle.size() > kFoldAt;
    return fieldName + words + (fold ? QLatin1String(kCrLf) + QLatin1Char(' ') : QString(QLatin1Char(' '))) + angle;
}

QString UnstructuredField(const QString& fieldName, const QString& text)
{
    if (isPrintableAscii(text) && !looksEncoded(text)) {
        const QString folded = foldedAtBlanks(fieldName, text);
        if (!folded.isEmpty())
            return folded;
    }
    return fieldName + encodedWords(text, fieldName.size());
}

QString NewMessageId(const QDateTime& when, const QString& wireFrom, const QString& fallbackDomain)
{
    const qsizetype at = wireFrom.lastIndexOf(QLatin1Char('@'));
    QString domain = at >= 0 ? wireFrom.mid(at + 1) : QString();
    if (!isPlainDomain(domain))
        domain = fallbackDomain;
    const quint64 random = QRandomGenerator::system()->generate64();
    return QStringLiteral("<%1.%2@%3>")
        .arg(when.toUTC().toString(QStringLiteral("yyyyMMddHHmmss")))
        .arg(random, 16, 16, QLatin1Char('0'))
        .arg(domain.toLower());
}

bool IsPlainBody(const QString& body)
{
    if (!isAscii(body))
        return false;
    for (QChar c : body)
        if (isRawControl(c))
            return false;
    for (const QString& line : bodyLines(body))
        if (line.size() + (line.startsWith(QLatin1Char('.')) ? 1 : 0) > kMaxLine)
            return false;
    return true;
}

QByteArray QuotedPrintable(const QString& body)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    for (const QString& text : bodyLines(body)) {
        const QByteArray line = text.toUtf8();
        QByteArray current;  // the encoded line being filled
        for (qsizetype i = 0; i < line.size(); ++i) {
            const uchar b = uchar(line[i]);
            const bool last = i + 1 == line.size();
            bool literal = (b >= 33 && b <= 126 && b != '=') || ((b == ' ' || b == '\t') && !last);
            // At a line's start "." could end the message at a careless relay, and
            // "From " is changed by mailbox files.
            if (current.isEmpty() && (b == '.' || (b == 'F' && line.mid(i, 5) == "From ")))
                literal = false;
            const QByteArray piece =
                literal ? QByteArray(1, char(b)) : '=' + QByteArray(1, hex[b >> 4]) + QByteArray(1, hex[b & 15]);
            // A soft break ("=" at the end) keeps every encoded line within 76.
            const qsizetype room = last ? kQpLine : kQpLine - 1;
            if (current.size() + piece.size() > room) {
                out += current + "=" + kCrLf;
                current.clear();
                if (b == '.' || (b == 'F' && line.mid(i, 5) == "From ")) {
                    --i;  // encode it again as the first of a line
                    continue;
                }
            }
            current += piece;
        }
        out += current + kCrLf;
    }
    return out;
}

QByteArray Header(const Fields& f)
{
    QString from;
    QString to;
    WireAddress(f.fromAddress, from);
    WireAddress(f.toAddress, to);
    const bool plainBody = IsPlainBody(f.body);
    QStringList lines{
        MailboxField(QStringLiteral("From: "), f.fromName, from),
        QStringLiteral("Date: ") + f.dateLine,
        QStringLiteral("X-Mailer: ") + f.mailer,
        MailboxField(QStringLiteral("To: "), f.toName, to),
        UnstructuredField(QStringLiteral("Subject: "), f.subject),
        QStringLiteral("Message-ID: ") + f.messageId,
    };
    // Encoded words in the header (text that as it stands would be read as one is
    // encoded itself) or a body beyond plain ASCII: the reader is told it is MIME.
    const bool mime = !plainBody || lines.join(QString()).contains(QString::fromLatin1(kWordOpen));
    if (mime) {
        lines << QStringLiteral("MIME-Version: 1.0") << QStringLiteral("Content-Type: text/plain; charset=UTF-8")
              << (plainBody ? QStringLiteral("Content-Transfer-Encoding: 7bit")
                            : QStringLiteral("Content-Transfer-Encoding: quoted-printable"));
    }
    return lines.join(QLatin1String(kCrLf)).toLatin1() + kCrLf;
}

QString StuffedLines(const QString& body)
{
    QStringList lines = bodyLines(body);
    // A line that is only "." would end the message early; the server takes the
    // first "." off every line that starts with one.
    for (QString& line : lines)
        if (line.startsWith(QLatin1Char('.')))
            line.prepend(QLatin1Char('.'));
    return lines.join(QLatin1String(kCrLf)) + QLatin1String(kCrLf);
}

QString WithLineEnd(const QString& text)
{
    if (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        return text;
    return text + QLatin1String(kCrLf);
}

QByteArray Body(const QString& body)
{
    return IsPlainBody(body) ? StuffedLines(body).toLatin1() : QuotedPrintable(body);
}

}  // namespace MailMessage
