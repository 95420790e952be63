/*
 * Checks and normalises what users type into the editing windows (symbols, dates, numbers and
 * alert prices) and builds the texts of the boxes that refuse bad entries. A typed symbol must
 * pass IsFileSafeSymbol and then a narrower character set. PercentEncode works on the Windows-1252
 * bytes of a value. The alert boxes are checked low first, then high, and a message box is shown
 * for the first unreadable one. The cache helpers all start from one list: the catalogue's
 * per-stock downloads whose file name begins with the symbol placeholder, ordered by firstItem.
 * Page kinds, full paths and deletions are all derived from that list.
 */
#include "stockdata/EntryRules.h"

#include "pages/PageCatalogue.h"
#include "platform/AppPath.h"
#include "platform/Clock.h"
#include "platform/Codec.h"
#include "platform/Dialogs.h"
#include "platform/Runtime.h"
#include "platform/ServerText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>

namespace {

// What may be typed into a symbol.
bool isTypedSymbolChar(QChar c)
{
    // The test is on UTF-16 code units, so accented or other non-ASCII letters are refused.
    const ushort u = c.unicode();
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9'))
        return true;
    return u == '.' || u == '-' || u == '^' || u == '=';
}

}  // namespace

bool IsFileSafeSymbol(const QString& symbol)
{
    if (symbol.isEmpty() || symbol.startsWith(u'.'))
        return false;
    for (QChar c : symbol) {
        // Code units below 32 and 127 (DEL) are the control characters refused here.
        if (c == u'/' || c == u'\\' || c.unicode() < 32 || c.unicode() == 127)
            return false;
    }
    return true;
}

std::optional<QString> NormaliseSymbol(const QString& typed)
{
    // Trimming comes before the safety check, so " .x" becomes ".X" and is still refused for its
    // leading dot, while " brk.b " is stored as "BRK.B".
    const QString symbol = typed.trimmed().toUpper();
    if (!IsFileSafeSymbol(symbol))
        return std::nullopt;
    for (QChar c : symbol)
        if (!isTypedSymbolChar(c))
            return std::nullopt;
    return symbol;
}

QString InvalidSymbolText()
{
    return QStringLiteral("A stock symbol holds only letters, digits and the characters . - ^ =\r\n"
                          "Please try again.");
}

QString InvalidSymbolTitle()
{
    return QStringLiteral("Invalid stock symbol");
}

QString PercentEncodeQuery(const QString& value)
{
    return PercentEncode(value, "");
}

QString PercentEncode(const QString& value, const char* alsoKeep)
{
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    // Windows-1252 gives one byte per character, so "é" becomes the single byte 0xE9 and is
    // written "%E9".
    for (const char byte : toCp1252(value)) {
        const auto b = static_cast<unsigned char>(byte);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' || b == '.' ||
            b == '_' || b == '~' || (b > ' ' && b < 127 && std::strchr(alsoKeep, char(b)))) {
            out += QLatin1Char(char(b));
        } else {
            out += QLatin1Char('%');
            // The high nibble comes first, then the low one: '+' (0x2B) becomes "%2B".
            out += QLatin1Char(hex[b >> 4]);
            out += QLatin1Char(hex[b & 15]);
        }
    }
    return out;
}

QString ShortDateText(const QDate& date)
{
    return date.toString(QStringLiteral("M/d/yyyy"));
}

QString TodayText()
{
    return ShortDateText(Clock::Now().date());
}

bool IsDateText(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // The forms are tried in order and the first one that gives a valid QDate accepts the text.
    // Blanks were trimmed before this.
    static const char* const forms[] = {"M/d/yyyy",   "M/d/yy",      "yyyy-M-d",     "d-MMM-yy",
                                        "d-MMM-yyyy", "MMM d, yyyy", "MMMM d, yyyy", "d MMM yyyy"};
    for (const char* form : forms)
        if (QDate::fromString(t, QString::fromLatin1(form)).isValid())
            return true;
    return false;
}

bool IsNumber(const QString& text)
{
    return rt::IsNumeric(QVariant(text));
}

double NumberOf(const QString& text)
{
    try {
        // IsNumber is asked first, so ordinary text never reaches CDbl and simply reads as 0.
        if (IsNumber(text))
            return rt::CDbl(QVariant(text));
    } catch (const std::exception&) {
        // Too large to be a number: it reads as 0, like any other text.
    }
    return 0;
}

std::optional<float> AlertValue(const QString& text)
{
    if (!IsNumber(text))
        return std::nullopt;
    const double v = NumberOf(text);
    // A text can be numeric and still not fit a float. For example, "1e40" is larger than the
    // float maximum (about 3.4e38), so it gives nullopt, as do infinities.
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
        return std::nullopt;
    return static_cast<float>(v);
}

namespace {

// What was typed, as the box quotes it: one line, and cut when it is long.
QString quotedTyped(const QString& typed)
{
    constexpr qsizetype kShownChars = 40;
    QString shown = ShownServerText(typed, kShownChars);
    // Newlines are replaced after the text is shortened, so the quote stays on one line inside the
    // box.
    shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

}  // namespace

QString NotANumberText(const QString& field, const QString& typed)
{
    return field + QStringLiteral(" takes a number, such as 100, 12.5 or 1,250.75; ") + quotedTyped(typed) +
           QStringLiteral(" is not one.\r\n") + NumbersOnlyText();
}

QString NotADateText(const QString& field, const QString& typed)
{
    // The forms IsDateText reads, one example each of the usual ones.
    return field +
           QStringLiteral(" takes a date, such as 1/31/2003, 1/31/03, 2003-1-31, 31-Jan-03 or "
                          "Jan 31, 2003; ") +
           quotedTyped(typed) + QStringLiteral(" is not one.\r\nPlease type a date.");
}

QString NotADateTitle()
{
    return QStringLiteral("Wrong Value");
}

QString AlertFieldName(int index)
{
    return index == 0 ? QStringLiteral("Low Price Alert") : QStringLiteral("High Price Alert");
}

bool TellUnreadableAlertBox(int index, const QString& text)
{
    // An empty box counts as no alert and is never refused.
    if (text.isEmpty() || AlertValue(text))
        return false;
    Dialogs::MsgBox(NotANumberText(AlertFieldName(index), text), Dialogs::vbInformation, NumbersOnlyTitle());
    return true;
}

int TellUnreadableAlert(const QString& low, const QString& high)
{
    // The low box is checked before the high one. When both are unreadable, only the low one is
    // named, and 0 is returned.
    for (int i = 0; i < 2; ++i)
        if (TellUnreadableAlertBox(i, i == 0 ? low : high))
            return i;
    return -1;
}

QString FieldNameOf(const QString& labelCaption)
{
    QString name = labelCaption.trimmed();
    // "Purchase Date :" is trimmed, loses its colon and is trimmed again, giving "Purchase Date".
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return name.trimmed();
}

QString NumbersOnlyText()
{
    return QStringLiteral("Please type numbers.");
}

QString NumbersOnlyTitle()
{
    return QStringLiteral("Numbers only");
}

namespace {

const QString kSymbol = QStringLiteral("{SYM}_");

// The file names of the per-stock downloads that write one file per stock
// ({SYM}_ABS.Sh and so on), in the order of their update boxes.
QStringList perStockFileNames(const pages::PageCatalogue& catalogue)
{
    std::vector<const pages::Download*> rows;
    // Only PerStock kinds are scanned, and only downloads whose names begin with "{SYM}_" are
    // kept.
    for (const pages::PageKind& kind : catalogue)
        for (const pages::Download& d : kind.downloads)
            if (kind.scope == pages::Scope::PerStock && d.fileName.startsWith(kSymbol))
                rows.push_back(&d);
    // stable_sort keeps the catalogue order among downloads that share a firstItem.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const pages::Download* a, const pages::Download* b) { return a->firstItem < b->firstItem; });
    QStringList list;
    for (const pages::Download* d : rows)
        list << d->fileName;
    return list;
}

}  // namespace

QStringList PerStockPageKinds(const pages::PageCatalogue& catalogue)
{
    // Annual balance sheet and income statement, estimates, quarterly filings,
    // insider trades, options, splits, upgrades, downgrades, momentum, broker
    // reports, profile, short interest: the part of the name between "_" and the
    // extension.
    QStringList list;
    for (const QString& name : perStockFileNames(catalogue))
        list << name.mid(kSymbol.size(), name.lastIndexOf(u'.') - kSymbol.size());
    return list;
}

QStringList PerStockCacheFiles(const pages::PageCatalogue& catalogue, const QString& symbol)
{
    QStringList files;
    // The symbol is checked here because it is placed into a file path.
    if (!IsFileSafeSymbol(symbol))
        return files;
    const QString folder = AppPath() + QStringLiteral("/Cache/DataSheet/");
    for (const QString& name : perStockFileNames(catalogue))
        files << folder + QString(name).replace(QLatin1String("{SYM}"), symbol);
    return files;
}

int DeleteStockCache(const pages::PageCatalogue& catalogue, const QString& symbol)
{
    int deleted = 0;
    // Names are matched without regard to case, so one page may have been written
    // under two spellings: remove every one of them.
    for (const QString& file : PerStockCacheFiles(catalogue, symbol))
        for (int spelling = 0; spelling < 4 && FileExists(file) && RemoveFile(file); ++spelling)
            ++deleted;
    return deleted;
}
