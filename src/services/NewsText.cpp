#include "services/NewsText.h"

#include "platform/Allocator.h"
#include "platform/Codec.h"
#include "platform/ServerText.h"

#include <QStringDecoder>

#include <algorithm>
#include <optional>
#include <utility>

namespace NewsText {

namespace {

// UTF-8 read into room taken at once and, where it is large enough, backed by the
// system's 2 MB pages (ReserveLarge): filled page by page, a text of megabytes cost a
// page fault per 4 KB, which on a virtual machine made the first long article the reader
// showed half a second slower than the next.
QString fromUtf8(const QByteArray& bytes)
{
    // As QString::fromUtf8 reads it: a byte-order mark kept as a character.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const qsizetype room = decoder.requiredSpace(bytes.size());
    QString text;
    ReserveLarge(text, room);
    text.resize(room);
    QChar* const start = text.data();
    text.truncate(decoder.appendToBuffer(start, bytes) - start);
    return text;
}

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
    return bytes.isValidUtf8() ? fromUtf8(bytes) : fromCp1252(bytes);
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
        return fromUtf8(bytes);
    QStringDecoder decoder(charset.trimmed().constData());
    return decoder.decode(bytes);
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

int hexDigit(QChar c)
{
    return c.unicode() < 0x80 ? hexValue(char(c.unicode())) : -1;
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

// Control characters but TAB, CR and LF shown as "?".
void readable(QString& text)
{
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control && c != u'\t' && c != u'\r' && c != u'\n')
            c = u'?';
}

// ---- header values with parameters ---------------------------------------------

// A parameter of a header value: its name in lower case and its value, unquoted.
struct Parameter
{
    QByteArray name;
    QByteArray value;
};

// Parameters beyond this many are not read: no real header has them.
constexpr int kMaxParameters = 64;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

QByteArrayView trimmedView(QByteArrayView v)
{
    while (!v.isEmpty() && isBlank(v.front()))
        v = v.sliced(1);
    while (!v.isEmpty() && isBlank(v.back()))
        v.chop(1);
    return v;
}

// A header value ("text/plain; charset="utf-8"; format=flowed") cut at its semicolons
// outside quoted strings: the leading value and the parameters. A quoted value loses
// its quotes and the backslashes of its quoted pairs. One pass over the value.
QList<Parameter> parameters(QByteArrayView value, QByteArrayView* leading = nullptr)
{
    QList<Parameter> list;
    qsizetype i = 0;
    const qsizetype n = value.size();
    while (i < n && value[i] != ';')
        ++i;
    if (leading)
        *leading = trimmedView(value.first(i));
    while (i < n && list.size() < kMaxParameters) {
        ++i;  // the ';'
        const qsizetype nameStart = i;
        while (i < n && value[i] != '=' && value[i] != ';')
            ++i;
        Parameter p;
        p.name = trimmedView(value.sliced(nameStart, i - nameStart)).toByteArray().toLower();
        if (i < n && value[i] == '=') {
            ++i;
            while (i < n && isBlank(value[i]))
                ++i;
            if (i < n && value[i] == '"') {
                for (++i; i < n && value[i] != '"'; ++i) {
                    if (value[i] == '\\' && i + 1 < n)
                        ++i;
                    p.value += value[i];
                }
                p.value = p.value.trimmed();
                while (i < n && value[i] != ';')
                    ++i;
            } else {
                const qsizetype start = i;
                while (i < n && value[i] != ';')
                    ++i;
                p.value = trimmedView(value.sliced(start, i - start)).toByteArray();
            }
        }
        if (!p.name.isEmpty())
            list << std::move(p);
    }
    return list;
}

// The media type of a Content-Type value in lower case; "text/plain" for none or for
// one that is not of the form type/subtype.
QByteArray mediaType(const QByteArray& contentType)
{
    QByteArrayView leading;
    parameters(contentType, &leading);
    const QByteArray type = leading.toByteArray().toLower();
    const qsizetype slash = type.indexOf('/');
    if (slash <= 0 || slash == type.size() - 1)
        return QByteArrayLiteral("text/plain");
    return type;
}

// text with each escape character followed by two hex digits made that byte
// ("%C3%BC", "=C3=BC"), appended to out; any other escape character stays.
void appendUnescaped(QByteArray& out, QByteArrayView text, char escape)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int high = text[i] == escape && i + 2 < text.size() ? hexValue(text[i + 1]) : -1;
        const int low = high >= 0 ? hexValue(text[i + 2]) : -1;
        if (low >= 0) {
            out += char(high * 16 + low);
            i += 2;
        } else {
            out += text[i];
        }
    }
}

// The parameter name of a header value as text: its plain form (encoded words
// decoded, as many writers put them there), or the charset'language'%XX form and its
// numbered pieces (name*, name*0, name*1*, ...), which win when both are given.
QString parameterText(const QByteArray& headerValue, const char* name)
{
    const QByteArray plain(name);
    QString plainValue;
    bool hasPlain = false;
    QList<QPair<int, Parameter>> pieces;  // number -> piece (its name keeps a trailing '*')
    for (const Parameter& p : parameters(headerValue)) {
        if (p.name == plain) {
            if (!hasPlain)
                plainValue = DecodeHeader(p.value);
            hasPlain = true;
            continue;
        }
        if (!p.name.startsWith(plain + '*'))
            continue;
        const QByteArray rest = p.name.mid(plain.size() + 1);  // "", "0", "1*", ...
        if (rest.isEmpty()) {
            pieces.append({0, {QByteArrayLiteral("*"), p.value}});
            continue;
        }
        const bool encoded = rest.endsWith('*');
        bool ok = false;
        const int number = (encoded ? rest.chopped(1) : rest).toInt(&ok);
        if (ok && number >= 0 && number < kMaxParameters)
            pieces.append({number, {encoded ? QByteArrayLiteral("*") : QByteArray(), p.value}});
    }
    if (pieces.isEmpty())
        return plainValue;
    std::stable_sort(pieces.begin(), pieces.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QByteArray charset, bytes;
    int expected = 0;
    for (const auto& [number, piece] : pieces) {
        if (number != expected)
            break;  // a gap or a repeat ends the value
        ++expected;
        QByteArrayView value = piece.value;
        if (piece.name == "*") {
            if (number == 0) {
                // charset'language'text
                const qsizetype first = value.indexOf('\'');
                const qsizetype second = first < 0 ? -1 : value.sliced(first + 1).indexOf('\'');
                if (second >= 0) {
                    charset = value.first(first).toByteArray();
                    value = value.sliced(first + 1 + second + 1);
                }
            }
            appendUnescaped(bytes, value, '%');
        } else {
            bytes += value;
        }
    }
    return decodeAs(bytes, charset);
}

// ---- MIME parts -----------------------------------------------------------------

QByteArray lowerTrimmed(const QByteArray& value)
{
    return value.trimmed().toLower();
}

QByteArray transferDecoded(QByteArrayView content, const QByteArray& transferEncoding)
{
    const QByteArray encoding = lowerTrimmed(transferEncoding);
    if (encoding == "quoted-printable")
        return FromQuotedPrintable(content);
    if (encoding == "base64")
        return FromBase64(content);
    return content.toByteArray();
}

// The header lines of a part (folded lines joined) and where its body starts: after
// the first empty line, or at the first line that is no header field (a part without
// a header, or a writer that left out the empty line).
QList<QByteArray> partHeader(QByteArrayView part, qsizetype* bodyStart)
{
    QList<QByteArray> header;
    qsizetype at = 0;
    while (at < part.size()) {
        const qsizetype lf = part.sliced(at).indexOf('\n');
        const qsizetype end = lf < 0 ? part.size() : at + lf;
        QByteArrayView line = part.sliced(at, end - at);
        if (line.endsWith('\r'))
            line.chop(1);
        const qsizetype next = lf < 0 ? part.size() : end + 1;
        if (line.isEmpty()) {
            *bodyStart = next;
            return header;
        }
        if ((line.front() == ' ' || line.front() == '\t') && !header.isEmpty()) {
            header.last() += line;
        } else {
            const qsizetype colon = line.indexOf(':');
            const bool field = colon > 0 && std::none_of(line.begin(), line.begin() + colon,
                                                         [](char c) { return c <= ' ' || c >= 127; });
            if (!field)
                break;
            header << line.toByteArray();
        }
        at = next;
    }
    *bodyStart = at;
    return header;
}

// Calls visit(part) for each part of a multipart body: the bytes between a delimiter
// line ("--" boundary, blanks after it allowed) and the line break before the next
// one, up to the close delimiter ("--" boundary "--") or the end. The preamble and the
// epilogue are not parts. Returns the number of parts.
template <typename Visit>
qsizetype forEachPart(QByteArrayView body, QByteArrayView boundary, Visit visit)
{
    qsizetype parts = 0;
    qsizetype partStart = -1;  // the part under way, -1 before the first delimiter
    qsizetype at = 0;
    while (at < body.size()) {
        const qsizetype lf = body.sliced(at).indexOf('\n');
        const qsizetype end = lf < 0 ? body.size() : at + lf;
        QByteArrayView line = body.sliced(at, end - at);
        const qsizetype next = lf < 0 ? body.size() : end + 1;
        if (line.size() >= boundary.size() + 2 && line.startsWith("--") && line.sliced(2).startsWith(boundary)) {
            const QByteArrayView rest = trimmedView(line.sliced(2 + boundary.size()));
            const bool close = rest.startsWith("--");
            if (close || rest.isEmpty()) {
                if (partStart >= 0) {
                    qsizetype partEnd = at;
                    if (partEnd > partStart && body[partEnd - 1] == '\n')
                        --partEnd;
                    if (partEnd > partStart && body[partEnd - 1] == '\r')
                        --partEnd;
                    visit(body.sliced(partStart, std::max<qsizetype>(0, partEnd - partStart)));
                    ++parts;
                }
                if (close)
                    return parts;
                partStart = next;
            }
        }
        at = next;
    }
    if (partStart >= 0 && partStart <= body.size()) {
        visit(body.sliced(partStart));  // no close delimiter: the last part runs to the end
        ++parts;
    }
    return parts;
}

// Parts beyond this many are counted, not read.
constexpr int kMaxLeaves = 4 * MaxNamedParts;

// One part that is not itself a multipart, as the article holds it.
struct Leaf
{
    QByteArray type;  // lower case
    Mime mime;
    QByteArray disposition;
    QByteArrayView content;  // still in its transfer encoding
    // The multipart/alternative parts it lies in: (which one, the branch of it).
    QList<QPair<int, int>> alternatives;

    bool attachment() const { return lowerTrimmed(disposition).startsWith("attachment"); }
};

struct Parts
{
    QList<Leaf> leaves;
    qsizetype uncounted = 0;  // parts beyond kMaxLeaves
    int alternativeIds = 0;

    void collect(QByteArrayView body, const Mime& mime, const QByteArray& disposition, int depth,
                 const QList<QPair<int, int>>& alternatives)
    {
        const QByteArray type = mediaType(mime.contentType);
        if (type.startsWith("multipart/") && depth < MaxPartDepth) {
            QByteArray boundary;
            for (const Parameter& p : parameters(mime.contentType))
                if (p.name == "boundary") {
                    boundary = p.value;
                    break;
                }
            if (!boundary.isEmpty()) {
                const bool alternative = type == "multipart/alternative";
                const int id = alternative ? alternativeIds++ : -1;
                int branch = 0;
                const qsizetype found = forEachPart(body, boundary, [&](QByteArrayView part) {
                    if (leaves.size() >= kMaxLeaves) {
                        ++uncounted;
                        return;
                    }
                    qsizetype start = 0;
                    const QList<QByteArray> header = partHeader(part, &start);
                    QList<QPair<int, int>> within = alternatives;
                    if (alternative)
                        within.append({id, branch});
                    ++branch;
                    collect(part.sliced(start), Mime::Of(header), Field(header, "Content-Disposition"), depth + 1,
                            within);
                });
                if (found > 0)
                    return;
            }
            // No boundary, or none of its delimiters: the body is read as text.
            leaves.append({QByteArrayLiteral("text/plain"), mime, disposition, body, alternatives});
            return;
        }
        if (leaves.size() >= kMaxLeaves) {
            ++uncounted;
            return;
        }
        leaves.append({type, mime, disposition, body, alternatives});
    }
};

// Two parts are alternatives of each other when they lie in different branches of
// one multipart/alternative.
bool alternativesOf(const Leaf& a, const Leaf& b)
{
    for (const auto& [id, branch] : a.alternatives)
        for (const auto& [otherId, otherBranch] : b.alternatives)
            if (id == otherId && branch != otherBranch)
                return true;
    return false;
}

// "12,345" for 12345.
QString grouped(qint64 number)
{
    QString digits = QString::number(number);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u',');
    return digits;
}

// "[Part: image/png "chart.png", 12,345 bytes]"
QString partLine(const Leaf& leaf)
{
    QString name = parameterText(leaf.disposition, "filename");
    if (name.isEmpty())
        name = parameterText(leaf.mime.contentType, "name");
    name = ShownServerLine(name, 200);
    const qint64 size = transferDecoded(leaf.content, leaf.mime.transferEncoding).size();
    return QStringLiteral("[Part: ") + ShownServerLine(QString::fromLatin1(leaf.type), 100) +
           (name.isEmpty() ? QString() : QStringLiteral(" \"") + name + u'"') + QStringLiteral(", ") + grouped(size) +
           (size == 1 ? QStringLiteral(" byte]") : QStringLiteral(" bytes]"));
}

// The value of the parameter name of a header value, in lower case; empty when missing.
QByteArray parameterValue(const QByteArray& headerValue, const char* name)
{
    for (const Parameter& p : parameters(headerValue))
        if (p.name == name)
            return p.value.toLower();
    return QByteArray();
}

QString leafText(const Leaf& leaf)
{
    const QString text =
        Decode(transferDecoded(leaf.content, leaf.mime.transferEncoding), CharsetOf(leaf.mime.contentType));
    if (leaf.type == "text/html")
        return HtmlText(text);
    // Most current newsreaders post their paragraphs flowed: the sender's line ends are
    // no breaks of the text.
    if (leaf.type == "text/plain" && parameterValue(leaf.mime.contentType, "format") == "flowed")
        return Unflowed(text, parameterValue(leaf.mime.contentType, "delsp") == "yes");
    return text;
}

// ---- HTML -----------------------------------------------------------------------

struct Entity
{
    const char* name;
    char16_t character;
};

// The entities that plain mail and news writers put in their HTML.
constexpr Entity kEntities[] = {
    {"amp", u'&'},         {"lt", u'<'},          {"gt", u'>'},          {"quot", u'"'},        {"apos", u'\''},
    {"nbsp", u'\u00a0'},   {"copy", u'\u00a9'},   {"reg", u'\u00ae'},    {"trade", u'\u2122'},  {"euro", u'\u20ac'},
    {"pound", u'\u00a3'},  {"yen", u'\u00a5'},    {"cent", u'\u00a2'},   {"sect", u'\u00a7'},   {"deg", u'\u00b0'},
    {"plusmn", u'\u00b1'}, {"middot", u'\u00b7'}, {"times", u'\u00d7'},  {"divide", u'\u00f7'}, {"laquo", u'\u00ab'},
    {"raquo", u'\u00bb'},  {"lsquo", u'\u2018'},  {"rsquo", u'\u2019'},  {"sbquo", u'\u201a'},  {"ldquo", u'\u201c'},
    {"rdquo", u'\u201d'},  {"bdquo", u'\u201e'},  {"ndash", u'\u2013'},  {"mdash", u'\u2014'},  {"hellip", u'\u2026'},
    {"bull", u'\u2022'},   {"auml", u'\u00e4'},   {"ouml", u'\u00f6'},   {"uuml", u'\u00fc'},   {"Auml", u'\u00c4'},
    {"Ouml", u'\u00d6'},   {"Uuml", u'\u00dc'},   {"szlig", u'\u00df'},  {"eacute", u'\u00e9'}, {"egrave", u'\u00e8'},
    {"ecirc", u'\u00ea'},  {"aacute", u'\u00e1'}, {"agrave", u'\u00e0'}, {"acirc", u'\u00e2'},  {"ccedil", u'\u00e7'},
    {"iacute", u'\u00ed'}, {"oacute", u'\u00f3'}, {"uacute", u'\u00fa'}, {"ntilde", u'\u00f1'}, {"Eacute", u'\u00c9'},
    {"aring", u'\u00e5'},  {"oslash", u'\u00f8'}, {"aelig", u'\u00e6'},
};

// The character of an entity or numeric reference (without '&' and ';'); none when
// it is not one.
std::optional<char32_t> entity(QStringView name)
{
    if (name.startsWith(u'#')) {
        const bool hex = name.size() > 1 && (name[1] == u'x' || name[1] == u'X');
        const QStringView digits = name.sliced(hex ? 2 : 1);
        if (digits.isEmpty() || digits.size() > 8)
            return std::nullopt;
        bool ok = false;
        const uint code = digits.toUInt(&ok, hex ? 16 : 10);
        if (!ok)
            return std::nullopt;
        if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return char32_t(0xFFFD);
        return char32_t(code);
    }
    for (const Entity& e : kEntities)
        if (name == QLatin1String(e.name))
            return char32_t(e.character);
    return std::nullopt;
}

bool tagIs(QStringView name, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
}  // namespace

QByteArray CharsetOf(const QByteArray& contentType)
{
    for (const Parameter& p : parameters(contentType))
        if (p.name == "charset")
            return p.value;
    return QByteArray();
}

QString Decode(const QByteArray& bytes, const QByteArray& charset)
{
    QString text = decodeAs(bytes, charset);
    readable(text);
    return text;
}

QString DecodeHeader(const QByteArray& value, const QByteArray& charset)
{
    return encodedWords(value.isValidUtf8() ? QString::fromUtf8(value) : decodeAs(value, charset));
}

QByteArray Field(const QList<QByteArray>& header, const char* label, QByteArray* wholeLine, bool* present)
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

Mime Mime::Of(const QList<QByteArray>& header)
{
    return {Field(header, "Content-Type"), Field(header, "Content-Transfer-Encoding")};
}

QByteArray FromQuotedPrintable(QByteArrayView encoded)
{
    QByteArray out;
    ReserveLarge(out, encoded.size());
    qsizetype at = 0;
    while (at < encoded.size()) {
        const qsizetype lf = encoded.sliced(at).indexOf('\n');
        const qsizetype end = lf < 0 ? encoded.size() : at + lf;
        QByteArrayView line = encoded.sliced(at, end - at);
        const bool crlf = line.endsWith('\r');
        if (crlf)
            line.chop(1);
        while (!line.isEmpty() && (line.back() == ' ' || line.back() == '\t'))
            line.chop(1);
        const bool soft = line.endsWith('=');
        if (soft)
            line.chop(1);
        appendUnescaped(out, line, '=');
        if (lf >= 0 && !soft)
            out += crlf ? "\r\n" : "\n";
        at = end + 1;
    }
    return out;
}

namespace {

bool isBase64(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// Whether the lines of a base64 body are each a whole number of groups of four (as
// every writer breaks them): then a line that lost or gained a character is read on
// its own and costs only itself. A writer that breaks its lines anywhere is read as
// one stream.
bool base64ByLine(QByteArrayView encoded)
{
    qsizetype whole = 0, broken = 0, inLine = 0;
    const auto lineEnd = [&] {
        if (inLine > 0)
            ++(inLine % 4 == 0 ? whole : broken);
        inLine = 0;
    };
    for (const char c : encoded) {
        if (c == '\n')
            lineEnd();
        else if (isBase64(c) || c == '=')
            ++inLine;
    }
    lineEnd();
    return whole >= broken;
}

}  // namespace

QByteArray FromBase64(QByteArrayView encoded)
{
    QByteArray out;
    ReserveLarge(out, encoded.size() / 4 * 3 + 3);
    const bool byLine = base64ByLine(encoded);
    quint32 bits = 0;
    int count = 0;  // bits held
    for (const char c : encoded) {
        int value;
        if (c >= 'A' && c <= 'Z')
            value = c - 'A';
        else if (c >= 'a' && c <= 'z')
            value = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            value = c - '0' + 52;
        else if (c == '+')
            value = 62;
        else if (c == '/')
            value = 63;
        else {
            // Padding ends a group of four: what is left of it is no whole byte; so does
            // the end of a line read on its own. Any other character (garbage) is passed
            // over.
            if (c == '=' || (c == '\n' && byLine))
                bits = count = 0;
            continue;
        }
        bits = (bits << 6) | quint32(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += char((bits >> count) & 0xFF);
            bits &= (1u << count) - 1;
        }
    }
    return out;
}

QString Unflowed(QStringView text, bool delSp)
{
    QString out;
    out.reserve(text.size());
    QString paragraph;
    int paragraphDepth = 0;
    bool open = false;  // the paragraph goes on in the next line
    bool firstLine = true;
    const auto put = [&] {
        if (!firstLine)
            out += QStringLiteral("\r\n");
        firstLine = false;
        if (paragraphDepth > 0) {
            out += QString(paragraphDepth, u'>');
            if (!paragraph.isEmpty())
                out += u' ';
        }
        out += paragraph;
        paragraph.clear();
        open = false;
    };
    for (QStringView line : text.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        int depth = 0;
        while (depth < line.size() && line[depth] == u'>')
            ++depth;
        line = line.sliced(depth);
        // The blank a writer puts before a line that starts with a blank, ">" or "From ".
        if (line.startsWith(u' '))
            line = line.sliced(1);
        // A line of another quote depth starts another paragraph, whatever the line
        // before said; the signature's separator stands alone.
        const bool signature = line == QLatin1String("-- ");
        if (open && (depth != paragraphDepth || signature))
            put();
        paragraphDepth = depth;
        const bool flowed = line.endsWith(u' ') && !signature;
        paragraph += flowed && delSp ? line.chopped(1) : line;
        open = flowed;
        if (!open)
            put();
    }
    if (open)
        put();
    return out;
}

namespace {

// The lines of the text as the box shows them: each line end (LF, CR, CR LF, U+2029)
// one LF, a line longer than MaxBoxLine broken into paragraphs of at most that many
// characters (after its last blank in their second half, else at the limit, never
// inside a surrogate pair). With join, the lines after a short one go into its
// paragraph while it stays within MaxBoxLine, each after a U+2028. One pass: the
// characters are looked at once for line ends and spans copied whole; a break looks
// back over one paragraph at the most.
BoxParagraphs boxParagraphs(QStringView text, bool join)
{
    BoxParagraphs box;
    QString& out = box.text;
    ReserveLarge(out, text.size() + text.size() / MaxBoxLine + 1);
    const qsizetype n = text.size();
    qsizetype paragraph = 0;  // the number of the paragraph being written
    qsizetype open = -1;      // its length while lines may join it, else -1
    bool odd = false;         // the text holds U+FDD0 or U+FDD1
    qsizetype at = 0;
    for (;;) {
        qsizetype end = at;
        bool own = false;  // the line holds a U+2028 of its own
        for (; end < n; ++end) {
            const char16_t c = text[end].unicode();
            if (c > u'\r' && c < 0x2028)
                continue;
            if (c == u'\n' || c == u'\r' || c == 0x2029)
                break;
            if (c == 0x2028)
                own = true;
            else if (c == 0xFDD0 || c == 0xFDD1)
                odd = true;
        }
        const qsizetype length = end - at;
        if (join && open >= 0 && !own && open + 1 + length <= MaxBoxLine) {
            out += QChar::LineSeparator;
            out += text.sliced(at, length);
            open += 1 + length;
            if (box.joined.isEmpty() || box.joined.last() != paragraph)
                box.joined << paragraph;
        } else {
            if (at > 0) {
                out += u'\n';
                ++paragraph;
            }
            qsizetype pos = at;
            qsizetype fresh = at;  // blanks from here on may take a break
            while (end - pos > MaxBoxLine) {
                const qsizetype limit = pos + MaxBoxLine;
                qsizetype cut = MaxBoxLine;
                qsizetype blank = -1;
                for (qsizetype i = limit - 1; i >= fresh && i + 1 - pos >= MaxBoxLine / 2; --i)
                    if (text[i] == u' ' || text[i] == u'\t') {
                        blank = i;
                        break;
                    }
                if (blank >= 0)
                    cut = blank + 1 - pos;
                else if (text[limit - 1].isHighSurrogate() && text[limit].isLowSurrogate())
                    --cut;
                out += text.sliced(pos, cut);
                out += u'\n';
                box.continued << ++paragraph;
                fresh = limit;
                pos += cut;
            }
            out += text.sliced(pos, end - pos);
            open = own ? -1 : end - pos;
        }
        if (end >= n)
            break;
        if (text[end] == u'\r' && end + 1 < n && text[end + 1] == u'\n')
            ++end;
        at = end + 1;
    }
    // Characters the box would take as frames: no text has them.
    if (odd)
        out.replace(QChar(0xFDD0), QChar::ReplacementCharacter).replace(QChar(0xFDD1), QChar::ReplacementCharacter);
    return box;
}

}  // namespace

QString BoxText(QStringView text, QList<qsizetype>* continued)
{
    BoxParagraphs box = boxParagraphs(text, false);
    if (continued)
        *continued = std::move(box.continued);
    return std::move(box.text);
}

BoxParagraphs BoxBlocks(QStringView text)
{
    return boxParagraphs(text, true);
}

QString HtmlText(QStringView html)
{
    QString out;
    out.reserve(html.size() / 2);
    int breaks = 0;           // line ends due before the next text (at most 2: one blank line)
    bool space = false;       // a blank due before the next text
    int pre = 0;              // inside <pre>: white space kept
    bool started = false;     // some text has been written
    bool noMoreTags = false;  // no '>' after some '<': every later '<' is text
    const auto lineEnd = [&](int n) { breaks = std::min(2, std::max(breaks, n)); };
    const auto put = [&](QStringView text) {
        if (started) {
            for (int i = 0; i < breaks; ++i)
                out += QStringLiteral("\r\n");
            if (!breaks && space)
                out += u' ';
        }
        breaks = 0;
        space = false;
        started = true;
        out += text;
    };
    const qsizetype n = html.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = html[i];
        if (c == u'<' && !noMoreTags) {
            if (html.sliced(i).startsWith(u"<!--")) {
                const qsizetype close = html.indexOf(u"-->", i + 4);
                i = close < 0 ? n : close + 3;
                continue;
            }
            const qsizetype close = html.indexOf(u'>', i + 1);
            if (close < 0) {
                noMoreTags = true;
                continue;
            }
            QStringView tag = html.sliced(i + 1, close - i - 1);
            const bool ending = tag.startsWith(u'/');
            if (ending)
                tag = tag.sliced(1);
            qsizetype length = 0;
            while (length < tag.size() && tag[length].isLetterOrNumber())
                ++length;
            const QStringView name = tag.first(length);
            i = close + 1;
            if (!ending && tagIs(name, {"script", "style", "title"})) {
                // Their text is not shown: on to their end tag.
                const qsizetype end = html.indexOf(QStringLiteral("</") + name.toString(), i, Qt::CaseInsensitive);
                const qsizetype endClose = end < 0 ? -1 : html.indexOf(u'>', end);
                i = endClose < 0 ? n : endClose + 1;
                continue;
            }
            if (tagIs(name, {"br"})) {
                if (breaks < 2)
                    ++breaks;
                if (!started)
                    breaks = 0;
                space = false;
            } else if (tagIs(name, {"p", "h1", "h2", "h3", "h4", "h5", "h6", "blockquote", "table", "ul", "ol", "dl",
                                    "hr"})) {
                lineEnd(2);
            } else if (tagIs(name, {"pre"})) {
                lineEnd(2);
                pre = ending ? std::max(0, pre - 1) : pre + 1;
            } else if (tagIs(name, {"div", "tr", "dt", "dd", "section", "article", "header", "footer", "address",
                                    "center", "form", "fieldset", "caption"})) {
                lineEnd(1);
            } else if (tagIs(name, {"li"})) {
                lineEnd(1);
                if (!ending) {
                    put(QStringLiteral("*"));
                    space = true;
                }
            } else if (tagIs(name, {"td", "th"})) {
                space = true;
            }
            continue;
        }
        if (c == u'&') {
            qsizetype end = i + 1;
            while (end < n && end - i <= 10 && (html[end].isLetterOrNumber() || html[end] == u'#'))
                ++end;
            if (end < n && html[end] == u';') {
                if (const auto character = entity(html.sliced(i + 1, end - i - 1))) {
                    char32_t code = *character;
                    if (code < 0x20 || (code >= 0x7F && code < 0xA0))
                        code = (code == u'\t' || code == u'\n' || code == u'\r') ? u' ' : u'?';
                    if (code == u' ' && !pre)
                        space = true;
                    else
                        put(QString::fromUcs4(&code, 1));
                    i = end + 1;
                    continue;
                }
            }
            put(html.sliced(i, 1));
            ++i;
            continue;
        }
        if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f') {
            if (pre && started) {
                if (c == u'\n') {
                    if (breaks < 2)
                        ++breaks;
                    space = false;
                } else if (c != u'\r') {
                    put(html.sliced(i, 1));
                }
            } else if (!breaks) {
                space = true;
            }
            ++i;
            continue;
        }
        // A run of plain characters goes out at once.
        qsizetype end = i + 1;
        while (end < n) {
            const QChar d = html[end];
            if ((d == u'<' && !noMoreTags) || d == u'&' || d == u' ' || d == u'\t' || d == u'\r' || d == u'\n' ||
                d == u'\f')
                break;
            ++end;
        }
        put(html.sliced(i, end - i));
        i = end;
    }
    readable(out);
    return out;
}

QString Body(const QByteArray& body, const Mime& mime)
{
    if (!mime.declared())
        return Decode(body);
    Parts parts;
    parts.collect(body, mime, QByteArray(), 0, {});
    const QList<Leaf>& leaves = parts.leaves;
    // The part shown: the first text/plain part not sent as an attachment, else the
    // first text/html one, else either kind as an attachment; a single part of any
    // text kind is shown as it is.
    qsizetype shown = -1;
    const auto first = [&leaves](const char* type, bool attachments) -> qsizetype {
        for (qsizetype i = 0; i < leaves.size(); ++i)
            if (leaves[i].type == type && (attachments || !leaves[i].attachment()))
                return i;
        return -1;
    };
    for (const auto& [type, attachments] : {std::pair{"text/plain", false}, std::pair{"text/html", false},
                                            std::pair{"text/plain", true}, std::pair{"text/html", true}})
        if (shown < 0)
            shown = first(type, attachments);
    if (shown < 0 && leaves.size() == 1 && parts.uncounted == 0 && leaves[0].type.startsWith("text/"))
        shown = 0;

    QString text = shown >= 0 ? leafText(leaves[shown]) : QString();
    QStringList named;
    qsizetype more = parts.uncounted;
    for (qsizetype i = 0; i < leaves.size(); ++i) {
        if (i == shown || (shown >= 0 && alternativesOf(leaves[i], leaves[shown])))
            continue;
        if (named.size() < MaxNamedParts)
            named << partLine(leaves[i]);
        else
            ++more;
    }
    if (more > 0)
        named << QStringLiteral("[... and ") + grouped(more) +
                     (more == 1 ? QStringLiteral(" more part]") : QStringLiteral(" more parts]"));
    if (named.isEmpty())
        return text;
    if (!text.isEmpty())
        text += QStringLiteral("\r\n\r\n");
    return text + named.join(QStringLiteral("\r\n"));
}
}  // namespace NewsText
