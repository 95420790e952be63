/*
 * Removes the link words and checks table numbers for the market fillers, each a stateless helper.
 */
#include "market/MarketFill.h"

#include "pages/PageText.h"

namespace market {

void RemoveLinkWords(QString& text)
{
    for (const char* word : {"&nbsp;", ",", "News", "BrokerReports", "Chart", "Compare", "\t"})
        ReplaceAll(text, QLatin1String(word), QLatin1String());
}

int TableNumber(const QString& key, int count)
{
    bool ok = false;
    const int n = key.toInt(&ok);
    // With count 3, "2" gives 2, while "3", "-1" or "x" give -1.
    return ok && n >= 0 && n < count ? n : -1;
}

}  // namespace market
