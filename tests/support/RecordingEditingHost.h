#pragma once

#include "platform/FlexGrid.h"
#include "stockdata/EditingHost.h"

#include <QStringList>

namespace test {

// The main window as the popup actions and editing windows ask it: records each
// request in `calls`; the strip shows `strip`, the owner is `owner` (none at first).
// The main grid is `main`: a grid of its own unless the test points it at the grid
// its views draw into, as the main window answers its own FG.
class RecordingEditingHost : public EditingHost
{
public:
    RecordingEditingHost() = default;
    explicit RecordingEditingHost(FlexGrid& shown) : main(&shown) {}

    FlexGrid ownGrid;
    FlexGrid* main = &ownGrid;
    QStringList calls;
    QStringList strip{"", "", "", "", "", "", ""};
    QWidget* owner = nullptr;
    int tickerTop = 0;

    QWidget* mainWindowWidget() override { return owner; }
    int newsTickerTop() override { return tickerTop; }
    QStringList stripSymbols() override { return strip; }
    FlexGrid* mainGrid() override { return main; }
    void copyGrid() override { calls << "CopyGridToClipboard"; }
    void selectAllGrid() override { calls << "SelectAllGrid"; }
    void toggleOldStyleBackground() override { calls << "toggleOldStyleBackground"; }
    void redrawQuotes() override { calls << "FG_Current"; }
    void collapseAllNodes() override { calls << "CollapseAllNodes"; }
    void setOneStockOnly(bool on) override { calls << QStringLiteral("setOneStockOnly(%1)").arg(on); }
    void pressUpdateButton() override { calls << "Picture1_Click(0)"; }
};

}  // namespace test
