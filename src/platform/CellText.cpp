#include "platform/CellText.h"

#include <QStringView>

#include <algorithm>

namespace {

// A word holding a digit: a figure (a number, a price, a percentage, a date, a time).
bool isFigure(QStringView word)
{
    return std::any_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); });
}

// A fraction written after a whole number ("27 1/2"): digits, one slash, digits.
bool isFraction(QStringView word)
{
    const qsizetype slash = word.indexOf(QLatin1Char('/'));
    const auto digits = [](QStringView part) {
        return !part.isEmpty() && std::all_of(part.begin(), part.end(), [](QChar c) { return c.isDigit(); });
    };
    return slash > 0 && digits(word.left(slash)) && digits(word.mid(slash + 1));
}

// Where a cut of `text` may fall at or before n: not inside a figure (a whole number
// and the fraction after it count as one), so a figure is shown whole or not at all.
qsizetype cutBefore(const QString& text, qsizetype n)
{
    const auto blank = [&](qsizetype i) { return text.at(i) == QLatin1Char(' '); };
    qsizetype figureFrom = -1;  // where the figure of the last word began, -1 after a word without a digit
    for (qsizetype start = 0; start < text.size();) {
        while (start < text.size() && blank(start))
            ++start;
        qsizetype end = start;
        while (end < text.size() && !blank(end))
            ++end;
        if (start == end)
            break;
        const QStringView word = QStringView(text).mid(start, end - start);
        const qsizetype from = figureFrom >= 0 && isFraction(word) ? figureFrom : start;
        const bool figure = from < start || isFigure(word);
        if (figure && n > from && n < end)
            return from;
        if (from >= n)
            break;  // nothing from here on reaches back over the cut
        figureFrom = figure ? from : -1;
        start = end;
    }
    return n;
}

}  // namespace

QString ElidedCellText(const QString& text, int room, const CellTextWidth& width)
{
    if (text.isEmpty())
        return text;
    // Whether it fits, measured in pieces of growing length for a long text: the first
    // piece wider than the room settles it.
    constexpr qsizetype kWholeMeasure = 512;
    for (qsizetype k = std::min(text.size(), kWholeMeasure);; k = std::min(text.size(), 2 * k)) {
        if (width(k == text.size() ? text : text.left(k)) > room)
            break;
        if (k == text.size())
            return text;
    }
    if (room <= 0)
        return QString();
    static const QString dots = QStringLiteral("...");
    const auto fitsWithDots = [&](qsizetype n) {
        QString shown = text.left(n);
        while (!shown.isEmpty() && shown.back() == QLatin1Char(' '))
            shown.chop(1);
        return width(shown + dots) <= room;
    };
    // The longest start of the text that fits before the dots: found by doubling, then
    // halving the step, so a long text is measured only about as far as the room goes.
    qsizetype fits = 0;
    qsizetype over = 1;
    while (over < text.size() && fitsWithDots(over)) {
        fits = over;
        over *= 2;
    }
    over = std::min(over, text.size());
    while (over - fits > 1) {
        const qsizetype mid = fits + (over - fits) / 2;
        (fitsWithDots(mid) ? fits : over) = mid;
    }
    qsizetype cut = cutBefore(text, fits);
    QString shown = text.left(cut);
    while (!shown.isEmpty() && shown.back() == QLatin1Char(' '))
        shown.chop(1);
    if (!shown.isEmpty())
        return shown + dots;
    // Nothing fits before the dots. A text that begins with a figure shows "#" marks
    // across the room, as a spreadsheet does for a number too wide for its column; any
    // other shows as many of the dots as fit.
    if (BeginsWithFigure(text)) {
        const int hash = std::max(1, width(QStringLiteral("#")));
        return QString(room / hash, QLatin1Char('#'));
    }
    for (qsizetype n = dots.size(); n > 0; --n)
        if (width(dots.left(n)) <= room)
            return dots.left(n);
    return QString();
}

bool BeginsWithFigure(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    const qsizetype firstWord = trimmed.indexOf(QLatin1Char(' '));
    return isFigure(trimmed.left(firstWord < 0 ? trimmed.size() : firstWord));
}
