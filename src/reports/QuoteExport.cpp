#include "reports/QuoteExport.h"

#include "core/ErrorLog.h"
#include "core/Misc.h"
#include "core/clsSaveDialog.h"
#include "platform/AppPath.h"
#include "platform/BusyPointer.h"
#include "platform/Clock.h"
#include "platform/Codec.h"
#include "platform/Dialogs.h"
#include "platform/DoEvents.h"
#include "platform/Runtime.h"
#include "platform/SaveTemps.h"
#include "platform/Sites.h"
#include "reports/Reports.h"
#include "stockdata/ProgramState.h"
#include "stockdata/Stocks.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <exception>
#include <vector>

namespace QuoteExport {

namespace {

Q_LOGGING_CATEGORY(lcExport, "tradewright.reports.export")

const QChar kQ = QLatin1Char('"');

constexpr std::array<SlotInfo, SlotCount> kSlots{{
    {"Tab-Delimited.txt", "txt", "Text File", "txt"},
    {"Comma-Delimited", "txt", "Text File", "txt"},
    {"Quicken pre 5.0", "txt", "Text File", "txt"},
    {"Quicken 5.0 or later", "txt", "Text File", "txt"},
    {"MetaStock", "txt", "Text File", "txt"},
    {"Quote Link", "txt", "Text File", "txt"},
    {"Prodigy Quotetrack", "txt", "Text File", "txt"},
    {"Excel", "txt", "Excel File", "csv"},
    {"", "", "", ""},
    {"", "", "", ""},
    {"", "", "", ""},
    {"", "", "", ""},
    {"", "", "", ""},
    {"", "", "", ""},
    {"", "", "", ""},
    {"Stocks.XML", "xml", "XML File", "xml"},
}};

// The 20 standard columns: the set's fields in the order every text slot writes
// them (the percent change before the change, no last price).
using Field = QString StockRec::*;
constexpr std::array<Field, 20> kStandard{
    &StockRec::Symbol,    &StockRec::CompanyName, &StockRec::Change,   &StockRec::PctChange, &StockRec::Volume,
    &StockRec::DayHigh,   &StockRec::DayLow,      &StockRec::Bid,      &StockRec::Ask,       &StockRec::LastTradeSize,
    &StockRec::OpenPrice, &StockRec::PrevClose,   &StockRec::YearHigh, &StockRec::YearLow,   &StockRec::EPS,
    &StockRec::PERatio,   &StockRec::DivPerShare, &StockRec::Exchange, &StockRec::Industry,  &StockRec::LastTradeTime};

// The XML element of each standard column, in the same order.
constexpr std::array<const char*, 20> kElements{"Symbol",    "Name",     "DChange",  "PChange",  "Volume",
                                                "TodayHigh", "TodayLow", "Bid",      "Ask",      "LTS",
                                                "Opens",     "PreClose", "High52",   "Low52",    "EPS",
                                                "pe",        "DPS",      "Exchange", "industry", "LastUpdate"};

QString price(const QString& text, bool four)
{
    QString copy = text;
    return FormatP(copy, four);
}

// The volume in hundreds as a whole number; throws when the text is no number.
QString hundreds(const QString& volume)
{
    return rt::Format(rt::CDbl(QVariant(volume)) / 100.0, QStringLiteral("#"));
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Digits from at, moving at past them; with grouping a "," between two digits too.
bool skipDigits(QStringView t, qsizetype& at, bool grouping)
{
    const qsizetype start = at;
    while (at < t.size() && (isDigit(t[at]) || (grouping && t[at] == QLatin1Char(',') && at > start &&
                                                at + 1 < t.size() && isDigit(t[at + 1]))))
        ++at;
    return at > start;
}

// "n/d" from at, moving at past it.
bool skipFraction(QStringView t, qsizetype& at)
{
    qsizetype i = at;
    if (!skipDigits(t, i, false) || i >= t.size() || t[i] != QLatin1Char('/'))
        return false;
    ++i;
    if (!skipDigits(t, i, false))
        return false;
    at = i;
    return true;
}

// A number as the quote texts write it after their sign: an optional blank, then
// "1,234.56", ".25", "3/8" or "1 3/8", then an optional "%".
bool isQuoteNumber(QStringView t)
{
    qsizetype i = 0;
    if (i < t.size() && t[i] == QLatin1Char(' '))
        ++i;
    if (!skipFraction(t, i)) {
        const bool whole = skipDigits(t, i, true);
        if (i < t.size() && t[i] == QLatin1Char('.')) {
            ++i;
            if (!skipDigits(t, i, false) && !whole)
                return false;
        } else if (!whole) {
            return false;
        } else if (i < t.size() && t[i] == QLatin1Char(' ')) {
            ++i;
            if (!skipFraction(t, i))
                return false;
        }
    }
    if (i < t.size() && t[i] == QLatin1Char('%'))
        ++i;
    return i == t.size();
}

// What a spreadsheet would run as a formula: "=", "@", TAB or CR first, or a sign
// followed by anything but a number as the quote texts write it (a lone sign, as the
// quote parser stores a missing value, is no formula).
bool looksLikeFormula(const QString& t)
{
    if (t.isEmpty())
        return false;
    const QChar c0 = t[0];
    if (c0 == QLatin1Char('=') || c0 == QLatin1Char('@') || c0 == QLatin1Char('\t') || c0 == QLatin1Char('\r'))
        return true;
    if ((c0 == QLatin1Char('+') || c0 == QLatin1Char('-')) && t.size() > 1)
        return !isQuoteNumber(QStringView(t).mid(1));
    return false;
}

QString quoted(const QString& text)
{
    return kQ + text + kQ;
}

// A price of the slots that write it bare among blanks or commas (3, 4, 5): FormatP
// passes a text through when it ends in a digit, so a value from a page such as
// "=1+1" or "1,=1+1" would stand there as a cell of its own. A price that is no number
// as the quote texts write it is written as FormatP writes any other one ("N/A"): 0.
QString barePrice(const QString& text, bool four)
{
    const QString p = price(text, four);
    QStringView digits(p);
    if (digits.startsWith(QLatin1Char('+')) || digits.startsWith(QLatin1Char('-')))
        digits = digits.mid(1);
    return p.isEmpty() || isQuoteNumber(digits) ? p : QStringLiteral("0");
}

// A text a spreadsheet would run as a formula gets an apostrophe before it, so it
// shows as the text it is.
QString disarmed(const QString& text)
{
    return looksLikeFormula(text) ? QLatin1Char('\'') + text : text;
}

// A field that always stands in double quotes (the two quote-service slots): judged
// whole like every delimited field, its own quotes doubled so it cannot close them.
QString quotedField(const QString& text)
{
    QString out = disarmed(text);
    out.replace(kQ, QStringLiteral("\"\""));
    return quoted(out);
}

QString xmlText(QString text)
{
    // XML 1.0 has no place for the control characters but TAB, LF and CR.
    text.removeIf([](QChar c) {
        return c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r');
    });
    text.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    text.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    text.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return text;
}

QString delimitedRow(const StockRec& r, QChar separator)
{
    QStringList fields;
    for (Field f : kStandard)
        fields << DelimitedField(r.*f, separator);
    return fields.join(separator);
}

QString xmlRecord(const StockRec& r)
{
    const QString pad(16, QLatin1Char(' '));
    QString out = QString(8, QLatin1Char(' ')) + QStringLiteral("<Stock>") + rt::CrLf;
    for (std::size_t k = 0; k < kStandard.size(); ++k) {
        const QLatin1String tag(kElements[k]);
        QString value = r.*kStandard[k];
        // The industry keeps its own rule: "&" becomes " and ", the whole in quotes.
        if (&StockRec::Industry == kStandard[k])
            value = quoted(value.replace(QLatin1Char('&'), QLatin1String(" and ")));
        out += pad + QLatin1Char('<') + tag + QLatin1Char('>') + xmlText(value) + QStringLiteral("</") + tag +
               QLatin1Char('>') + rt::CrLf;
    }
    out += QString(8, QLatin1Char(' ')) + QStringLiteral("</Stock>") + rt::CrLf;
    return out;
}

QString row(int slot, const StockRec& r, const QDate& today, const QDate& quoteDay)
{
    switch (slot) {
    case 0:
    case ClipboardSlot: return delimitedRow(r, QLatin1Char('\t')) + rt::CrLf;
    case 1: return delimitedRow(r, QLatin1Char(',')) + rt::CrLf;
    case 2:
        return quotedField(r.Symbol) + QLatin1Char(',') + quotedField(price(r.LastPrice, true)) + QLatin1Char(',') +
               quotedField(TradeDate(r.LastTradeTime, today, quoteDay)) + rt::CrLf;
    case 3:
        return QStringList{r.Symbol,
                           hundreds(r.Volume),
                           barePrice(r.DayHigh, true),
                           barePrice(r.DayLow, true),
                           barePrice(r.LastPrice, true),
                           barePrice(r.Change, true),
                           TradeDate(r.LastTradeTime, today, quoteDay)}
                   .join(QLatin1Char(' ')) +
               rt::CrLf;
    case 4:
        return QStringList{r.Symbol,
                           QStringLiteral("d"),
                           TradeDate(r.LastTradeTime, today, quoteDay),
                           barePrice(r.OpenPrice, true),
                           barePrice(r.DayHigh, true),
                           barePrice(r.DayLow, true),
                           barePrice(r.LastPrice, true),
                           hundreds(r.Volume),
                           QStringLiteral("0")}
                   .join(QLatin1Char(',')) +
               rt::CrLf;
    case 5: return r.Symbol + QString(8, QLatin1Char(' ')) + barePrice(r.LastPrice, false) + rt::CrLf;
    case 6:
        return quotedField(r.Symbol) + QLatin1Char(',') + quotedField(TradeDate(r.LastTradeTime, today, quoteDay)) +
               QLatin1Char(',') + quotedField(price(r.LastPrice, false)) + rt::CrLf;
    case 7: return delimitedRow(r, QLatin1Char(',')) + QLatin1Char('\r');
    case XmlSlot: return xmlRecord(r);
    default: return QString();
    }
}

// The day each stock of the current set was priced: noted when its quote page was
// read, else the date of the set file, which every price update writes.
std::vector<QDate> quoteDays()
{
    const QDate fileDay = StoredFile(SetFilePath(CurrentSet())).lastModified().date();
    std::vector<QDate> days(Stocks().size(), fileDay);
    const auto& noted = programState().QuoteDays;
    for (std::size_t i = 0; i < days.size(); ++i) {
        const auto at = noted.find({CurrentSet(), Stocks()[i].Symbol});
        if (at != noted.end())
            days[i] = at->second;
    }
    return days;
}

}  // namespace

const SlotInfo& slotInfo(int slot)
{
    static constexpr SlotInfo none{"", "", "", ""};
    return slot >= 0 && slot < SlotCount ? kSlots[std::size_t(slot)] : none;
}

QString TradeDate(const QString& lastTradeTime, const QDate& today, const QDate& quoteDay)
{
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // "Mar 05" (a trade of an earlier day, as the quote page writes it; "Mar 05 4:01PM"
    // too): the month's name with its case, a blank, the day. The year is today's.
    static const QRegularExpression monthDay(QStringLiteral("^([A-Z][a-z]{2}) ([0-9]{1,2})(?: .*)?$"));
    // "3/8/2002": the quote service's date of the last trade, with its own year.
    static const QRegularExpression numeric(QStringLiteral("^([0-9]{1,2})/([0-9]{1,2})/([0-9]{2}|[0-9]{4})$"));
    // "4:01PM", "11:42 am", "16:01:07": a trade of the day the quote was fetched.
    static const QRegularExpression timeOnly(
        QStringLiteral("^([0-9]{1,2}):([0-9]{2})(?::([0-9]{2}))?(?: ?([AaPp][Mm]))?$"));
    const QString text = rt::Trim(lastTradeTime);
    const auto mmddyy = [](int month, int day, int year) {
        return QStringLiteral("%1/%2/%3")
            .arg(month, 2, 10, QLatin1Char('0'))
            .arg(day, 2, 10, QLatin1Char('0'))
            .arg(year % 100, 2, 10, QLatin1Char('0'));
    };
    if (const QRegularExpressionMatch m = monthDay.match(text); m.hasMatch()) {
        const int day = m.captured(2).toInt();
        for (int month = 1; month <= 12; ++month)
            if (m.captured(1) == QLatin1String(kMonths[month - 1]) && day >= 1 && day <= 31)
                return mmddyy(month, day, today.year());
        return QString();
    }
    if (const QRegularExpressionMatch m = numeric.match(text); m.hasMatch()) {
        const int year = m.captured(3).toInt();
        const QDate date(m.captured(3).size() == 2 ? 2000 + year : year, m.captured(1).toInt(), m.captured(2).toInt());
        return date.isValid() ? mmddyy(date.month(), date.day(), date.year()) : QString();
    }
    if (const QRegularExpressionMatch m = timeOnly.match(text); m.hasMatch()) {
        const int hour = m.captured(1).toInt();
        const bool twelveHour = !m.captured(4).isEmpty();
        if ((twelveHour ? hour < 1 || hour > 12 : hour > 23) || m.captured(2).toInt() > 59 ||
            m.captured(3).toInt() > 59)
            return QString();
        const QDate day = quoteDay.isValid() ? quoteDay : today;
        return mmddyy(day.month(), day.day(), day.year());
    }
    return QString();
}

QString DelimitedField(const QString& text, QChar separator)
{
    if (text.contains(separator) || text.contains(kQ) || text.contains(QLatin1Char('\r')) ||
        text.contains(QLatin1Char('\n')))
        return quotedField(text);
    return disarmed(text);
}

std::optional<QString> ExportText(int slot, std::span<const StockRec> records, int count, const QDate& today)
{
    return ExportText(slot, records, count, today, {});
}

std::optional<QString> ExportText(int slot, std::span<const StockRec> records, int count, const QDate& today,
                                  std::span<const QDate> quoteDays)
{
    if (slot < 0 || slot >= SlotCount)
        return QString();
    count = std::clamp(count, 0, int(records.size()));
    QString text;
    if (slot == 5)
        text = today.toString(QStringLiteral("MM/dd/yy")) + rt::CrLf;
    if (slot == XmlSlot)
        text = QStringLiteral("<?xml version=\"1.0\"?>") + rt::CrLf +
               QStringLiteral("<!--  Made By Tradewright 5.01 - ") + Sites::Address(Site::Maker, QString()) +
               QStringLiteral(" -->") + rt::CrLf + QStringLiteral("    <Stocks>") + rt::CrLf;
    try {
        for (int i = 0; i < count; ++i) {
            const StockRec& r = records[std::size_t(i)];
            // Quote Link writes every counted record; the others stop at the first
            // free row.
            if (slot != 5 && r.Symbol.isEmpty())
                break;
            const QDate quoteDay = std::size_t(i) < quoteDays.size() ? quoteDays[std::size_t(i)] : QDate();
            text += row(slot, r, today, quoteDay);
        }
    } catch (const std::exception& e) {
        qCInfo(lcExport) << "slot" << slot << "cannot be written:" << e.what();
        return std::nullopt;
    }
    if (slot == XmlSlot)
        text += QStringLiteral("</Stocks>");
    return text;
}

void Export(int slot)
{
    BusyPointer busy(slot == XmlSlot);
    const std::vector<QDate> days = quoteDays();
    const std::optional<QString> text =
        ExportText(slot, std::span<const StockRec>(Stocks()), StockCount(), Clock::Now().date(), days);
    busy.release();
    if (!text)
        return;
    if (slot == ClipboardSlot) {
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            clipboard->setText(*text);
        return;
    }
    const SlotInfo& info = slotInfo(slot);
    clsSaveDialog dialog;
    if (*info.defaultName) {
        dialog.setDefaultFileName(QLatin1String(info.defaultName));
        dialog.setDefaultExtension(QLatin1String(info.extension));
        dialog.AddFilter(QLatin1String(info.filterDescription), QLatin1String(info.filterExtension));
    }
    dialog.ShowSave();
    if (dialog.FileName().isEmpty())
        return;
    // PathFile is already the whole path of the chosen file.
    const QString target = dialog.PathFile();
    DoEvents();
    RemoveInterruptedExports(target);
    QString why;
    const bool written = ReplaceFile(target, toCp1252(*text), QByteArrayLiteral("\r\n"), true, &why);
    // A journal of saves that had to be replaced on the way is the log's business.
    if (const QString notice = TakeSaveJournalNotice(); !notice.isEmpty())
        LogError(notice, 75, QStringLiteral("Tradewright"), QStringLiteral("Reports_Export"), false);
    if (!written) {
        Reports::SayNotWritten(target, why, QStringLiteral("Export"));
        return;
    }
    DoEvents();
}

int RemoveInterruptedExports(const QString& file)
{
    // Only this file's own temporaries, by the start's rule: another file's (a fetch
    // filling a page while this export waits for the event loop, another export), a
    // link or another user's file of the pattern stay.
    return RemoveSaveTempsOf(file);
}

}  // namespace QuoteExport
