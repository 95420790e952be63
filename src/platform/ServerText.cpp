#include "platform/ServerText.h"

#include "platform/Codec.h"

#include <QStringDecoder>

namespace {

// The characters that end a line, CR aside (its CR LF is one break): LF, vertical tab,
// form feed, next line (U+0085), and the line and paragraph separators, which a label
// draws as breaks too.
bool breaksALine(QChar c)
{
    switch (c.unicode()) {
    case 0x000A:
    case 0x000B:
    case 0x000C:
    case 0x0085:
    case 0x2028:
    case 0x2029: return true;
    default: return false;
    }
}

// ShownServerText's rule; oneLine turns each run of line breaks into one blank.
QString shown(QStringView text, qsizetype maxChars, bool oneLine)
{
    QString shown;
    shown.reserve(qMin(text.size(), maxChars) + 3);
    const auto lineBreak = [&] {
        if (!oneLine)
            shown += QLatin1Char('\n');
        else if (!shown.isEmpty() && shown.back() != QLatin1Char(' '))
            shown += QLatin1Char(' ');
    };
    qsizetype i = 0;
    for (; i < text.size() && shown.size() < maxChars; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r')) {
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            lineBreak();
        } else if (breaksALine(c)) {
            lineBreak();
        } else if (c == QLatin1Char('\t')) {
            shown += QLatin1Char(' ');
        } else if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            const char32_t code = QChar::surrogateToUcs4(c, text[i + 1]);
            if (QChar::isPrint(code)) {
                shown += c;
                shown += text[i + 1];
            } else {
                shown += QLatin1Char('?');
            }
            ++i;
        } else {
            shown += c.isPrint() ? c : QLatin1Char('?');
        }
    }
    const bool cut = i < text.size();
    while (!shown.isEmpty() && (shown.back() == QLatin1Char(' ') || shown.back() == QLatin1Char('\n')))
        shown.chop(1);
    if (cut)
        shown += QLatin1String("...");
    return shown;
}

}  // namespace

QString ServerTextFromBytes(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return fromCp1252(bytes.toByteArray());  // the one-byte code page the program reads text in
    return text;
}

QString ShownServerText(QStringView text, qsizetype maxChars)
{
    return shown(text, maxChars, false);
}

QString ShownServerLine(QStringView text, qsizetype maxChars)
{
    return shown(text, maxChars, true);
}

QString ServerAddressText(const QString& host, int port)
{
    const QString name = host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    return name + QLatin1Char(':') + QString::number(port);
}

QString ServerNamedLine(const QString& host, int port)
{
    return QStringLiteral("Server: ") + ServerAddressText(host, port);
}
