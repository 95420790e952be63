#pragma once

#include "market/MarketPages.h"
#include "pages/PlainTables.h"

#include <QString>

class FlexGrid;

// What the market views of the options summary, funds, broker reports, IPO pages
// and splits calendars share beyond MarketPages: their table cut and link words.
namespace market {

// The cut of the broker-report and splits pages (AddTableRows): the "<td" cells as
// pages::kTdRows reads them, an empty cell taking no column.
inline constexpr pages::TableCut kSkipEmptyCells = [] {
    pages::TableCut cut = pages::kTdRows;
    cut.emptyCells = false;
    return cut;
}();
// Every "&nbsp;", ",", "News", "BrokerReports", "Chart", "Compare" and tab
// removed, in that order (the broker-report and splits pages).
void RemoveLinkWords(QString& text);

// The table number a key names, -1 when the key is no number in 0..count-1.
int TableNumber(const QString& key, int count);

}  // namespace market
