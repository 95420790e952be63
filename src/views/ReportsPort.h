#pragma once

#include <QString>

// Where the report and export menus of the main window ("Reports") and of every
// zoom window ("Export") send a chosen item: the report builders and the exports
// (reports/Reports, made at start by app/Program and handed to the main window,
// which hands it on to its zoom windows).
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
