#pragma once

#include <QString>

// Where the report and export menus of the main window ("Reports") and of every
// zoom window ("Export") send a chosen item. The report builders and the exports
// install the port; until one is installed a chosen item writes nothing and says
// so in the log (category "tradewright.reports").
enum class ReportWindow { Main, Zoom };

class ReportsPort
{
public:
    virtual ~ReportsPort() = default;
    // Item 0 "HTML": the report of view viewCode ("Current": the prices of the set;
    // a sheet: that page of symbol).
    virtual void HtmlReport(const QString& viewCode, const QString& symbol, ReportWindow from) = 0;
    // Items 1 and up: export slot Index - 1 of the set's quotes (0 tab-delimited
    // text, 1 comma-delimited text, ... 14 the clipboard, 15 XML).
    virtual void Export(int slot) = 0;
};
