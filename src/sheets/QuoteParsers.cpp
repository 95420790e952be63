#include "sheets/QuoteParsers.h"

#include "core/Misc.h"
#include "pages/JoinedPage.h"
#include "pages/PageCatalogue.h"
#include "pages/PageText.h"
#include "platform/AppPath.h"
#include "platform/Clock.h"
#include "platform/Codec.h"
#include "platform/Runtime.h"
#include "stockdata/ProgramState.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QLoggingCategory>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

Q_LOGGING_CATEGORY(lcQuoteParsers, "tradewright.sheets.quoteparsers")

const QString kQuote = QStringLiteral("\"");

// The first `count` lines of a text file as a line-by-line reader sees them: CR LF,
// LF and a lone CR each end a line; the line breaks themselves are dropped.
QList<QStringView> textLines(QStringView text, int count)
{
    QList<QStringView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size() && lines.size() < count; ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            lines << text.mid(start, i - start);
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (lines.size() < count && start < text.size())
        lines << text.mid(start);
    return lines;
}

// The first `count` comma-separated fields of line (fewer when the line has fewer),
// double quotes removed, trimmed. The rest of the line is not split.
QStringList leadingFields(QStringView line, int count)
{
    QStringList fields;
    qsizetype from = 0;
    while (fields.size() < count) {
        const qsizetype comma = line.indexOf(u',', from);
        QString field = line.mid(from, comma < 0 ? line.size() - from : comma - from).toString();
        fields << rt::Trim(field.remove(kQuote));
        if (comma < 0)
            break;
        from = comma + 1;
    }
    return fields;
}

void storeIfAny(QString& field, const QString& value)
{
    if (!value.isEmpty())
        field = value;
}

// The quote service's "no such quote": a symbol it does not know comes back with
// "N/A" for its date (and a last price of 0.00).
bool isNoQuote(const QStringList& fields)
{
    return (fields.size() >= 2 && NotAvailable(fields.at(1))) || (fields.size() >= 3 && NotAvailable(fields.at(2)));
}

// A price or a change as a number; one written as a fraction is read as Last Sale
// reads it (FormatP): "27 1/2" is 27.5, "+1/4" 0.25. Nothing for a text that is no
// number ("N/A").
std::optional<double> priceValue(const QString& text)
{
    QString number = text;
    if (text.contains(u'/')) {
        // FormatP makes "0" of a text that does not end in a digit, and takes the blank
        // out of "+ 1/4" in its argument: it is given a copy.
        const QChar last = text.back();
        if (last < u'0' || last > u'9')
            return std::nullopt;
        QString copy = text;
        number = FormatP(copy, true);
    }
    if (!rt::IsNumeric(number))
        return std::nullopt;
    const double value = rt::CDbl(number);
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

// The percentage the quote page shows beside the change: the change over the price
// before it (last - change), signed, two decimals, "+1.07%". Prices and changes may be
// written as fractions. Empty when either text is no number or there was no price
// before.
QString percentChange(const QString& change, const QString& last)
{
    try {
        const std::optional<double> delta = priceValue(change);
        const std::optional<double> price = priceValue(last);
        if (!delta || !price)
            return QString();
        const double before = *price - *delta;
        if (before == 0 || !std::isfinite(before))
            return QString();
        const double percent = *delta / before * 100.0;
        if (!std::isfinite(percent))
            return QString();
        const QString digits = rt::Format(std::abs(percent), QStringLiteral("0.00"));
        if (digits == QLatin1String("0.00"))
            return QStringLiteral("0.00%");
        return (percent < 0 ? u'-' : u'+') + digits + u'%';
    } catch (...) {
        return QString();
    }
}

// A volume of plain digits grouped by thousands as the quote page writes it
// ("4567800" -> "4,567,800"); anything else as it stands.
QString groupedVolume(const QString& volume)
{
    if (volume.isEmpty() ||
        !std::all_of(volume.cbegin(), volume.cend(), [](QChar c) { return c.isDigit() && c.unicode() < 128; }))
        return volume;
    QString out;
    const qsizetype n = volume.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += u',';
        out += volume.at(i);
    }
    return out;
}

}  // namespace

bool NotAvailable(const QString& text)
{
    return text == NotAvailableText;
}

QString QuotesCsvPath()
{
    return AppPath() + QStringLiteral("\\Cache\\DataSheet\\quotes_csv.txt");
}

QString QuotePagePath(const pages::PageCatalogue& catalogue)
{
    // The page is asked for in the spelling its catalogue row gives the reader.
    return AppPath() + QStringLiteral("\\Cache\\DataSheet\\") +
           catalogue.kind(pages::PageId::QuotePage).downloads.front().askedFileName;
}

QList<int> LoadQuotesCsv()
{
    QList<int> noQuote;
    try {
        bool ok = false;
        const QByteArray bytes = ReadBytes(QuotesCsvPath(), &ok);
        if (ok) {
            const QString text = fromCp1252(bytes);
            const QList<QStringView> lines = textLines(text, kStockRows);
            // The reply answers the symbols in the order they were asked, which is
            // the order of the set: line k belongs to row k.
            for (int k = 0; k < lines.size(); ++k) {
                const QStringView line = lines.at(k);
                if (line.isEmpty())
                    break;
                // Field n (1-based) is stored only when the line reaches it. The
                // volume, field 9, is the last one used: it runs to the next comma
                // or the end of the line.
                const QStringList fields = leadingFields(line, 9);
                // A symbol the service has no quote for keeps what it showed, as a
                // stock whose quote page could not be fetched does.
                if (isNoQuote(fields)) {
                    noQuote << k;
                    continue;
                }
                auto put = [&](int n, QString& target) {
                    if (n <= fields.size())
                        target = fields.at(n - 1);
                };
                StockRec& rec = Stocks()[k];
                put(2, rec.LastPrice);
                put(3, rec.LastTradeTime);
                // Field 5 is the change in price; the quote page shows the percentage
                // beside it, worked out here from the change and the last price.
                if (5 <= fields.size()) {
                    rec.Change = fields.at(4);
                    rec.PctChange = percentChange(rec.Change, rec.LastPrice);
                }
                put(6, rec.OpenPrice);
                put(7, rec.DayHigh);
                put(8, rec.DayLow);
                // The service sends the volume as bare digits, the quote page grouped.
                if (9 <= fields.size())
                    rec.Volume = groupedVolume(fields.at(8));
            }
        }
    } catch (...) {
        // A quotes file that cannot be used changes nothing more.
        qCWarning(lcQuoteParsers) << "the quotes file was taken only in part";
    }
    QCoreApplication::processEvents();
    return noQuote;
}

QString ParseQuote(const pages::PageCatalogue& catalogue, int row, bool* quoted)
{
    if (quoted)
        *quoted = true;
    if (row < 0 || row >= kStockRows)
        return QString();
    return ParseQuotePage(row, ReadBytes(QuotePagePath(catalogue)), quoted);
}

JoinedPage QuotePageText(QByteArrayView bytes)
{
    // The lines joined, the tabs dropped, "<sup>" a blank, "</sup>", "<sub>" and "</sub>"
    // gone and the table tags evened out. (The page's "TD" and "Td" are made "td" by the
    // tags' step, so they need no step of their own.)
    return JoinedPage(bytes, true,
                      {{"<sup>", " "}, {"</sup>", ""}, {"<sub>", ""}, {"</sub>", ""}, JoinedPage::kNormaliseTags});
}

QString ReadQuoteFields(JoinedPage& page, StockRec& stored, bool* quoted)
{
    // The labels are read into a copy: a page that has no quote for the stock leaves
    // its row as it was.
    StockRec rec = stored;
    QString result;
    bool noQuote = false;
    bool tradedToday = false;
    try {
        // Position of the marker found last: the next label is searched from here.
        // A label that is missing stores nothing and leaves it where it was.
        int p = 1;
        const auto find = [&](int from, const char* marker) {
            return from < 1 ? 0 : page.find(from, QLatin1String(marker));
        };
        // One label: its start marker from `from`, its end marker from the start.
        auto span = [&](int from, const char* startMarker, const char* endMarker, int& s, int& e) {
            s = find(from, startMarker);
            if (s == 0)
                return false;
            p = s;
            e = find(s, endMarker);
            if (e == 0)
                return false;
            p = e;
            return true;
        };
        // A cell's text between two positions: trimmed, tags dropped (everything up to
        // the first '>' counts as the tag that holds the label), "&amp;" made "&", trimmed.
        const auto cleaned = [&](int s, int e) { return CleanedCell(rt::TrimView(page.mid(s, e - s))); };
        // The text between a mark and the end marker, trimmed, not cleaned.
        const auto after = [&](int s, int e) { return rt::TrimView(page.mid(s + 1, e - s - 1)).toString(); };
        // A label searched from where the last one was.
        auto cleanedStep = [&](const char* startMarker, const char* endMarker, QString& field) {
            int s = 0, e = 0;
            if (span(p, startMarker, endMarker, s, e))
                storeIfAny(field, cleaned(s, e));
        };
        int s = 0, e = 0;

        // The company name is the first cell after the "Views" links, up to the
        // bracket that holds the symbol. It is stored even when empty.
        const int views = find(1, "Views");
        if (span(views > 0 ? views + 1 : 1, "<td", "(", s, e)) {
            rec.CompanyName = cleaned(s, e);
            result = rec.CompanyName;
        }

        // "Last Trade" shows the time, a middle dot and the price. A halted or unknown
        // symbol's page shows "N/A" there (for either, or alone without the dot): it
        // has no quote, and the stock keeps its figures and its alert mark.
        int dot = 0;
        if (span(p, "Last", "&#183;", s, e)) {
            const QString time = cleaned(s, e);
            noQuote = NotAvailable(time);
            if (!time.isEmpty()) {
                rec.LastTradeTime = time;
                // A trade of the day shows its time alone: the page was fetched just now,
                // so today is the day of that time.
                tradedToday = true;
            }
            dot = e;
        } else if (s > 0) {
            const int cellEnd = find(s, "</td>");
            noQuote = cellEnd > 0 && NotAvailable(cleaned(s, cellEnd));
        }
        if (dot > 0 && span(dot, "&#183;", "</td>", s, e)) {
            const QString price = cleaned(s, e);
            noQuote = noQuote || NotAvailable(price);
            storeIfAny(rec.LastPrice, price);
        }

        // "Change" shows the change in price and the percentage in brackets.
        int bracket = 0;
        if (span(p, "Change", "(", s, e)) {
            storeIfAny(rec.Change, cleaned(s, e));
            bracket = e;
        }
        if (bracket > 0 && span(bracket, "(", ")", s, e))
            storeIfAny(rec.PctChange, after(s, e));

        cleanedStep("Cls", "</td>", rec.PrevClose);
        cleanedStep("Volume", "</td>", rec.Volume);

        // A range reads "low - high" after the page's first label of its name: the low
        // is cleaned, the high only trimmed.
        const auto range = [&](const char* label, QString& low, QString& high) {
            int dash = 0;
            if (span(1, label, "-", s, e)) {
                storeIfAny(low, cleaned(s, e));
                dash = e;
            }
            if (dash > 0 && span(dash, "-", "</td>", s, e))
                storeIfAny(high, after(s, e));
        };
        // The day's range: the first "Range" of the page.
        range("Range", rec.DayLow, rec.DayHigh);

        // Labels whose cell runs to its "</td>", each searched from where the last one was.
        struct Label
        {
            const char* start;
            QString StockRec::*field;
        };
        const auto cells = [&](std::initializer_list<Label> labels) {
            for (const Label& label : labels)
                cleanedStep(label.start, "</td>", rec.*label.field);
        };
        cells({{"Bid", &StockRec::Bid},
               {"Ask", &StockRec::Ask},
               {"Open", &StockRec::OpenPrice},
               {"Vol", &StockRec::AvgVolume},
               {"Div", &StockRec::DivDate}});
        range("week Range", rec.YearLow, rec.YearHigh);
        cells({{"Shr", &StockRec::EPS},
               {"P/E", &StockRec::PERatio},
               {"Cap<br>", &StockRec::MarketCap},
               {"Div/Shr<br>", &StockRec::DivPerShare},
               {"Yield<br>", &StockRec::Yield}});

        // The quote page carries neither; the columns show a dash.
        rec.Exchange = QStringLiteral("-");
        rec.Industry = QStringLiteral("-");
    } catch (...) {
        // Whatever was stored before the failure stays, and the name found goes back.
        qCWarning(lcQuoteParsers) << "the quote page was taken only in part";
    }
    if (quoted)
        *quoted = !noQuote;
    // Without a quote the row stays whole; the grid still finds it by its name. A
    // stock without figures yet (added since its last quote) takes the name its page
    // gives and the page's "N/A" as its last trade.
    if (noQuote) {
        if (stored.LastPrice.isEmpty()) {
            if (stored.CompanyName.isEmpty())
                stored.CompanyName = rec.CompanyName;
            stored.LastTradeTime = NotAvailableText;
        }
        return stored.CompanyName;
    }
    stored = rec;
    if (tradedToday)
        programState().QuoteDays[{CurrentSet(), rec.Symbol}] = Clock::Now().date();
    return result;
}

QString ParseQuotePage(int row, QByteArrayView bytes, bool* quoted)
{
    if (quoted)
        *quoted = true;
    if (row < 0 || row >= kStockRows)
        return QString();
    QString result;
    try {
        JoinedPage page = QuotePageText(bytes);
        QCoreApplication::processEvents();
        if (page.isEmpty())
            return QString();
        result = ReadQuoteFields(page, Stocks()[row], quoted);
    } catch (...) {
        qCWarning(lcQuoteParsers) << "the quote page was taken only in part";
    }
    return result;
}

void AppendHeadlineLines(const QString& list, QByteArray& lines)
{
    int rowPos = 1;
    for (int round = 0; round < list.size(); ++round) {
        const int rowStart = rt::InStr(rowPos, list, QStringLiteral("<tr"));
        if (rowStart == 0)
            break;
        const int rowEnd = rt::InStr(rowStart, list, QStringLiteral("</tr>"));
        if (rowEnd == 0)
            return;
        const QString rowText = rt::Mid(list, rowStart, rowEnd - rowStart);
        rowPos = rowEnd;

        QString line;
        int cellPos = 1;
        int counter = 0;
        for (int cellRound = 0; cellRound < rowText.size(); ++cellRound) {
            const int cellStart = rt::InStr(cellPos, rowText, QStringLiteral("<td"));
            if (cellStart == 0)
                break;
            const int cellEnd = rt::InStr(cellStart, rowText, QStringLiteral("</td>"));
            if (cellEnd == 0)
                return;
            QString cell = rt::Mid(rowText, cellStart, cellEnd - cellStart);
            cellPos = cellEnd;
            if (counter == 4) {
                // The fifth cell links to the story.
                const QString link = CleanCell(cell, false, true, true);
                if (!link.isEmpty())
                    line += QStringLiteral(" #") + link + QStringLiteral("#");
            }
            line += QStringLiteral(" ") + rt::Trim(CleanCell(cell, false, true, false));
            ++counter;
        }
        lines += toCp1252(kQuote + line + QStringLiteral(";") + kQuote + QStringLiteral("\r\n"));
    }
}

void ParseRecentNews(const QString& symbol, const QString& pageFile, const QString& newsFile)
{
    ParseRecentNewsPage(symbol, ReadBytes(pageFile), newsFile);
}

void ParseRecentNewsPage(const QString& symbol, QByteArrayView bytes, const QString& newsFile)
{
    Q_UNUSED(symbol);
    // The lines are appended to the list in one write when the parse ends, however it
    // ends: the lines taken so far stay in the list.
    QByteArray lines;
    const auto appendLines = qScopeGuard([&] {
        if (!lines.isEmpty() && !AppendBytes(newsFile, lines))
            qCWarning(lcQuoteParsers) << "the headlines could not be written to" << newsFile;
    });
    try {
        // The page from its first "<html>" up to the next "</html>", "HTML" and "Html"
        // read as "html" there; then without tabs and doubled blanks, the tags evened
        // out, "TH" and "Th" made "td", "&#187;" gone and "headline - <i>source</i>"
        // made two cells. Each is made only as far as the list is looked for.
        JoinedPage joined(bytes, false, {{"HTML", "html"}, {"Html", "html"}});
        QCoreApplication::processEvents();
        const int htmlStart = joined.find(1, QLatin1String("<html>"));
        const int htmlEnd = htmlStart == 0 ? 0 : joined.find(htmlStart, QLatin1String("</html>"));
        if (htmlStart == 0 || htmlEnd == 0)
            return;
        JoinedPage page(joined.mid(htmlStart, htmlEnd - htmlStart), true,
                        {{"  ", ""},
                         JoinedPage::kNormaliseTags,
                         {"TH", "td"},
                         {"Th", "td"},
                         {"&#187;", ""},
                         {" - <i>", "</td><td>"}});

        // The headlines are the table after the one that follows "Recent News".
        const int heading = page.find(1, QLatin1String("Recent News"));
        const int firstTable = page.find(heading + 1, QLatin1String("<table"));
        const int listStart = page.find(firstTable + 1, QLatin1String("<table"));
        const int listEnd = listStart == 0 ? 0 : page.find(listStart, QLatin1String("</table>"));
        if (listStart == 0 || listEnd == 0)
            return;
        const QString list = page.mid(listStart, listEnd - listStart).toString();

        AppendHeadlineLines(list, lines);
    } catch (...) {
        // The lines written so far stay in the list.
        qCWarning(lcQuoteParsers) << "the headlines were taken only in part";
    }
}
