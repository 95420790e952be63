// The quotes file of the fast price update: the input is the file. It never
// crashes, and every text it stores is a field as the file gives it (no double
// quote, no blank at either end), or made from one as the quote page writes it: a
// percentage "+1.07%" worked out from the change and the last price (fractions read
// as FormatP reads them), a volume of digits grouped by thousands.
//
// Seeds: tests/fixtures/sheets/*csv*

#include "FuzzSupport.h"

#include "sheets/QuoteParsers.h"
#include "stockdata/ProgramState.h"

#include <QRegularExpression>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QRegularExpression percent(QStringLiteral("^(|0\\.00%|[+-][0-9]+\\.[0-9]{2}%)$"));
    fuzz::writeFile(QuotesCsvPath(), fuzz::bytes(data, size));
    Stocks().fill(StockRec());
    LoadQuotesCsv();
    for (const StockRec& r : Stocks()) {
        for (const QString* f : {&r.LastPrice, &r.LastTradeTime, &r.Change, &r.PctChange, &r.OpenPrice, &r.DayHigh,
                                 &r.DayLow, &r.Volume}) {
            fuzz::check(!f->contains(u'"'), "a stored field holds no double quote");
            fuzz::check(!f->startsWith(u' ') && !f->endsWith(u' '), "a stored field is trimmed");
        }
        fuzz::check(percent.match(r.PctChange).hasMatch(), "the percentage is signed, with two decimals");
        fuzz::check(r.LastPrice != QLatin1String("N/A") && r.LastTradeTime != QLatin1String("N/A"),
                    "a line without a quote leaves its row as it was");
        fuzz::check(!r.Volume.startsWith(u','), "a grouped volume starts with a digit");
        fuzz::check(r.Symbol.isEmpty() && r.CompanyName.isEmpty(), "the symbol and name are not the file's");
    }
    fuzz::trimErrorLog();  // a fraction that is none ("1/0") is logged
    return 0;
}
