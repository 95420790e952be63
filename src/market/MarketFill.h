#pragma once

#include "market/MarketPages.h"

#include <QString>

class FlexGrid;

// What the market views of the options summary, funds, broker reports, IPO pages
// and splits calendars share beyond MarketPages: joined rows and link words.
namespace market {

// The row's cells joined, each followed by a tab; with skipEmpty an empty cell
// takes no column.
QString JoinedLine(QStringView row, bool skipEmpty);
// Every "&nbsp;", ",", "News", "BrokerReports", "Chart", "Compare" and tab
// removed, in that order (the broker-report and splits pages).
void RemoveLinkWords(QString& text);

// The table number a key names, -1 when the key is no number in 0..count-1.
int TableNumber(const QString& key, int count);

}  // namespace market
