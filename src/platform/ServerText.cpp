#include "platform/ServerText.h"

QString ShownServerText(QStringView text, qsizetype maxChars)
{
    QString shown;
    shown.reserve(qMin(text.size(), maxChars) + 3);
    qsizetype i = 0;
    for (; i < text.size() && shown.size() < maxChars; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r')) {
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            shown += QLatin1Char('\n');
        } else if (c == QLatin1Char('\n')) {
            shown += QLatin1Char('\n');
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
