#pragma once

#include "views/ReportsPort.h"

#include <QStringList>

namespace test {

// The report menus' port as a recorder: each report or export asked for, in order
// ("HTML <view> <symbol> main|zoom", "Export <slot>").
class RecordingReports : public ReportsPort
{
public:
    QStringList calls;
    void HtmlReport(const QString& viewCode, const QString& symbol, ReportWindow from) override
    {
        calls << QStringLiteral("HTML %1 %2 %3").arg(viewCode, symbol, from == ReportWindow::Main ? "main" : "zoom");
    }
    void Export(int slot) override { calls << QStringLiteral("Export %1").arg(slot); }
};

}  // namespace test
