// The quote page parser: the input is a stock's quote page. It never crashes, the
// name it returns is the one it stored, it touches no other row, and it stores what
// the labels read from the page prepared whole store (decoded and joined, then one
// pass per removal and replacement, as the reading it replaced did), whatever the
// length of the pieces it prepares the page in. The page read from the file and the
// page handed over in memory give the same.
//
// Seeds: tests/fixtures/sheets/*.htm tests/fixtures/retrieval/*.html

#include "FuzzCatalogue.h"
#include "FuzzSupport.h"

#include "pages/JoinedPage.h"
#include "pages/PageText.h"
#include "sheets/QuoteParsers.h"
#include "stockdata/ProgramState.h"

#include <optional>

namespace {

// The page as the whole-page reading prepared it before the labels were read: decoded
// and joined, then one pass per removal and replacement. Null when the joined page is
// empty (nothing is read then).
std::optional<QString> wholePageText(const QByteArray& bytes)
{
    QString page = fromCp1252(bytes);
    page.remove(u'\r');
    page.remove(u'\n');
    if (page.isEmpty())
        return std::nullopt;
    page.remove(u'\t');
    page.replace(QStringLiteral("TD"), QStringLiteral("td"));
    page.replace(QStringLiteral("Td"), QStringLiteral("td"));
    page.replace(QStringLiteral("<sup>"), QStringLiteral(" "));
    page.replace(QStringLiteral("</sup>"), QString());
    page.replace(QStringLiteral("<sub>"), QString());
    page.replace(QStringLiteral("</sub>"), QString());
    NormaliseTags(page, true, true, true, true);
    return page;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray page = fuzz::bytes(data, size);
    fuzz::writeFile(QuotePagePath(fuzz::catalogue()), page);
    const int row = static_cast<int>(size % kStockRows);
    Stocks()[row] = StockRec();
    Stocks()[row].Symbol = QStringLiteral("IBM");
    const StockRec untouched = Stocks()[(row + 1) % kStockRows];

    // The labels read from the page prepared whole, on a record of its own.
    StockRec expected = Stocks()[row];
    QString expectedName;
    if (const std::optional<QString> whole = wholePageText(page)) {
        JoinedPage prepared{QStringView(*whole)};
        expectedName = ReadQuoteFields(prepared, expected);
    }

    JoinedPage::setFirstPiece(1 + qsizetype(size % 97));
    const QString name = ParseQuote(fuzz::catalogue(), row);
    fuzz::check(name.isEmpty() || name == Stocks()[row].CompanyName, "the name returned is the name stored");
    fuzz::check(Stocks()[row].Symbol == QLatin1String("IBM"), "the symbol stays");
    fuzz::check(Stocks()[(row + 1) % kStockRows] == untouched, "another row stays as it was");
    fuzz::check(name == expectedName && Stocks()[row] == expected, "the whole-page reading stores the same");

    Stocks()[row] = StockRec();
    Stocks()[row].Symbol = QStringLiteral("IBM");
    JoinedPage::setFirstPiece(0);
    fuzz::check(ParseQuotePage(row, page) == name && Stocks()[row] == expected,
                "the page in memory stores what the file stores");
    fuzz::check(ParseQuote(fuzz::catalogue(), -1).isEmpty() && ParseQuote(fuzz::catalogue(), kStockRows).isEmpty(),
                "a row outside the set gives nothing");
    return 0;
}
