// What a grid cell shows of a text too wide for it (ElidedCellText), for any text and
// room, measured with a font of made-up widths (each character as wide as its code
// point modulo 7, plus one): it fits its room; a text that fits shows whole; otherwise
// it is the text's start (blanks taken off its end) with "...", whose last word, when
// it holds a digit, ends where the text's word ends and takes no fraction from after
// it; or "#" marks across the room for a text that begins with a figure; or dots.
//
// Seeds: tests/fixtures/sheets/*

#include "FuzzSupport.h"

#include "platform/CellText.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>

namespace {

int widthOf(const QString& text)
{
    int w = 0;
    for (const QChar c : text)
        w += 1 + c.unicode() % 7;
    return w;
}

bool hasDigit(QStringView word)
{
    return std::any_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); });
}

bool isFraction(QStringView word)
{
    const qsizetype slash = word.indexOf(u'/');
    const auto digits = [](QStringView part) {
        return !part.isEmpty() && std::all_of(part.begin(), part.end(), [](QChar c) { return c.isDigit(); });
    };
    return slash > 0 && digits(word.left(slash)) && digits(word.mid(slash + 1));
}

// The word of text that ends at or covers position end - 1.
QStringView lastWord(const QString& shown)
{
    const qsizetype blank = shown.lastIndexOf(u' ');
    return QStringView(shown).mid(blank + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider p(data, size);
    const int room = p.ConsumeIntegralInRange<int>(-5, 400);
    const QString text = fromCp1252(QByteArray::fromStdString(p.ConsumeRemainingBytesAsString()));
    int measured = 0;
    const QString shown = ElidedCellText(text, room, [&](const QString& t) {
        ++measured;
        return widthOf(t);
    });
    fuzz::check(measured < 200, "a text is measured a bounded number of times");
    if (widthOf(text) <= room) {
        fuzz::check(shown == text, "a text that fits shows whole");
        return 0;
    }
    fuzz::check(widthOf(shown) <= std::max(0, room), "what shows fits its room");
    if (shown.isEmpty())
        return 0;
    const QString trimmed = text.trimmed();
    const qsizetype firstBlank = trimmed.indexOf(u' ');
    const bool startsWithFigure = hasDigit(QStringView(trimmed).left(firstBlank < 0 ? trimmed.size() : firstBlank));
    if (std::all_of(shown.cbegin(), shown.cend(), [](QChar c) { return c == u'#'; }) &&
        !(shown.endsWith(QStringLiteral("...")))) {
        fuzz::check(startsWithFigure, "only a text that begins with a figure shows marks");
        fuzz::check(widthOf(shown + QStringLiteral("#")) > room, "the marks fill the room");
        return 0;
    }
    if (!shown.endsWith(QStringLiteral("..."))) {
        fuzz::check(QStringLiteral("...").startsWith(shown), "otherwise dots");
        fuzz::check(!startsWithFigure, "a text that begins with a figure shows marks, not dots");
        return 0;
    }
    const QString start = shown.chopped(3);
    if (start.isEmpty()) {
        fuzz::check(!startsWithFigure, "a text that begins with a figure shows marks, not dots");
        return 0;
    }
    fuzz::check(text.startsWith(start), "the text's start shows");
    fuzz::check(!start.endsWith(u' '), "no blank before the dots");
    const QStringView word = lastWord(start);
    if (hasDigit(word)) {
        const qsizetype after = start.size();
        fuzz::check(after >= text.size() || text.at(after) == u' ', "a figure shows whole");
        // The word after it, past the blanks, is no fraction of it.
        qsizetype next = after;
        while (next < text.size() && text.at(next) == u' ')
            ++next;
        qsizetype end = next;
        while (end < text.size() && text.at(end) != u' ')
            ++end;
        fuzz::check(next == after || !isFraction(QStringView(text).mid(next, end - next)) || word.isEmpty(),
                    "a whole number shows with its fraction or not at all");
    }
    return 0;
}
