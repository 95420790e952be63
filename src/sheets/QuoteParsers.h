#pragma once

#include "pages/JoinedPage.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

struct StockRec;
namespace pages {
class PageCatalogue;
}

// The three parsers that turn downloaded quote data into the quote texts of the
// current set (Stocks). Values are stored as the display text cut from the input,
// never converted to numbers. None of them raises: a missing file or a page
// without its markers changes nothing (or only what could be found).
//
// The update run reaches these through its QuoteParsing (shell/RunServiceAdapters);
// nothing below this layer includes this header.

// What the quote service and the quote page write where they have no figure; a row
// without a quote yet keeps it as its LastTradeTime (ParseQuote).
inline const QString NotAvailableText = QStringLiteral("N/A");
bool NotAvailable(const QString& text);

// AppPath\Cache\DataSheet\quotes_csv.txt, the fast price update's download.
QString QuotesCsvPath();
// AppPath\Cache\DataSheet\YahooQuote.Sh, the quote page of one stock, as the
// catalogue's quote page names it.
QString QuotePagePath(const pages::PageCatalogue& catalogue);

// Reads the quotes file into Stocks: line k feeds row k (by position, not by the
// symbol in the line), at most 201 lines, up to the end of the file or the first
// empty line. Fields are comma-separated, double quotes removed, trimmed:
// 2 LastPrice, 3 LastTradeTime (the date), 5 Change (the change in price), 6
// OpenPrice, 7 DayHigh, 8 DayLow, 9 Volume; 1 (symbol) and 4 (time) are not kept.
// The texts read as the quote page gives them: PctChange is worked out from the
// change and the last price (change / (last - change) x 100, "+1.07%"; empty when
// it cannot be), and a volume of bare digits is grouped ("4,567,800"). A field the
// line does not reach (no comma before it) leaves its text as it was; an empty
// field is stored empty. A line the service answered "N/A" (date or last price)
// leaves its row as it was; those rows come back, in row order.
QList<int> LoadQuotesCsv();

// Reads the quote page into Stocks[row] and returns the company name found ("" when
// the page has none, or row is outside 0..200). A page that answers "N/A" for the last
// trade (a halted or unknown symbol) has no quote: the row keeps every figure (and so
// its alert mark), its company name comes back, and quoted, when given, is set false.
// A row without a last price yet takes the page's name (when it has none) and "N/A"
// as its LastTradeTime.
QString ParseQuote(const pages::PageCatalogue& catalogue, int row, bool* quoted = nullptr);
// The same for a quote page already in memory (the bytes just fetched into the file).
QString ParseQuotePage(int row, QByteArrayView page, bool* quoted = nullptr);

// The steps ParseQuotePage and ParseRecentNewsPage are made of (the fuzz targets hold
// the whole-page reading they replaced and compare): the quote page's joined text,
// prepared as far as it is read; its labels read into rec (the company name goes
// back); and the walk of the headlines' list (the text of its table), one line a row
// appended to lines (those already made stay when it fails).
JoinedPage QuotePageText(QByteArrayView page);
QString ReadQuoteFields(JoinedPage& page, StockRec& rec, bool* quoted = nullptr);
void AppendHeadlineLines(const QString& list, QByteArray& lines);

// Cuts the "Recent News" list out of a stock's quote page (pageFile) and appends one
// line per headline to newsFile: a double quote, for every cell a blank and its text
// (the fifth cell's text preceded by " #link#" when it links somewhere), ";" and a
// closing double quote, CR LF. The caller deletes newsFile before the download.
// symbol is the stock the page belongs to; the list file's name already carries it.
void ParseRecentNews(const QString& symbol, const QString& pageFile, const QString& newsFile);
// The same for a page already in memory (the bytes just fetched into the page file).
void ParseRecentNewsPage(const QString& symbol, QByteArrayView page, const QString& newsFile);
