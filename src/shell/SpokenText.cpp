/*
 * Builds the text read aloud for Index 0 to 3: the current stock's headlines, the selected stock's
 * prices, each stock's name with its headlines one line per stock, or every stock's prices; any
 * other Index gives an empty text.
 */
#include "shell/SpokenText.h"

#include "platform/DoEvents.h"
#include "services/SpeechSession.h"
#include "shell/NewsHeadlines.h"
#include "stockdata/ProgramState.h"

namespace {

QString headlines(const QString& symbol)
{
    return SpokenHeadlines(StripHeadlineLinks(LoadNewsHeadlines(symbol)));
}

}  // namespace

QString SpokenText(int Index)
{
    QString text;
    switch (Index) {
    case 0: text = headlines(CurrentSymbol()); break;
    case 1:
        text = SelectedStockPrices();
        DoEvents();
        break;
    case 2: {
        // Clamped so that a StockCount above the table's size, or below zero, never reads a row
        // past Stocks().
        const int count = qBound(0, int(StockCount()), int(Stocks().size()));
        for (int i = 0; i < count; ++i) {
            const StockRec& row = Stocks()[std::size_t(i)];
            text += row.CompanyName + QStringLiteral(" news: ") + headlines(row.Symbol) + QStringLiteral("\r\n");
            DoEvents();
        }
        break;
    }
    case 3:
        text = AllStockPrices();
        DoEvents();
        break;
    default: break;
    }
    return text;
}
