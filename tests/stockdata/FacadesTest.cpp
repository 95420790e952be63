// The stock-data facades without a window: the view host and the zoom windows, and
// the editing windows, which every part that draws into or opens them is handed at
// its making.
#include "CatalogueFacts.h"
#include "RecordingEditorWindows.h"
#include "RecordingReports.h"
#include "TestDoubles.h"

#include "pages/PageCatalogue.h"
#include "platform/FlexGrid.h"
#include "stockdata/DetailCard.h"
#include "stockdata/EditingHost.h"
#include "stockdata/EditorWindows.h"
#include "stockdata/PopupActions.h"
#include "stockdata/ProgramState.h"
#include "stockdata/StockSets.h"
#include "sheets/ViewRunner.h"
#include "sheets/Zoom.h"
#include "views/ViewHost.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <type_traits>

namespace {

int visibleWindows()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        n += w->isVisible() ? 1 : 0;
    return n;
}

class StockFacades : public ::testing::Test
{};

}  // namespace

// A runner cannot be made without the host it draws into, nor zoom windows without
// the reports their Export menu writes through: no start can leave the views drawing
// where nobody looks. Zoom windows without a main window stand alone, over one main
// grid of their own that nobody shows.
TEST_F(StockFacades, ViewsAreHandedTheirHostAndZoomWindowsTheirReports)
{
    static_assert(!std::is_default_constructible_v<ViewRunner>);
    static_assert(!std::is_constructible_v<ViewRunner, const ViewRegistry&>);
    static_assert(std::is_constructible_v<ViewRunner, ViewHost&, const ViewRegistry&>);
    using Catalogue = const pages::PageCatalogue&;
    static_assert(!std::is_constructible_v<ZoomWindows, Catalogue, QWidget*>);
    static_assert(std::is_constructible_v<ZoomWindows, Catalogue, QWidget*, ReportsPort&>);
    static_assert(!std::is_default_constructible_v<Zoom>);

    ResetProgramState();
    test::RecordingReports reports;
    ZoomWindows zooms(test::catalogue(), nullptr, reports);
    FlexGrid* main = zooms.mainGrid();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(zooms.mainGrid(), main);  // one main grid, drawn into again
    FlexGrid* zoom = zooms.newZoomGrid();
    ASSERT_NE(zoom, nullptr);
    EXPECT_NE(zoom, main);
    auto* window = qobject_cast<Zoom*>(zoom->parent());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->parentWidget(), nullptr);
    EXPECT_FALSE(window->isVisible());
    zooms.showZoom(zoom);
    EXPECT_TRUE(window->isVisible());
    window->mnuEx_Click(1);
    EXPECT_EQ(reports.calls, QStringList{"Export 0"});
    delete window;
}

// A part that opens editing windows cannot be made without them: no start can leave
// the popups or the card with nothing to open, and what they open is what they were
// handed.
TEST_F(StockFacades, EditorWindowsAreHandedToEveryPartThatOpensThem)
{
    using Catalogue = const pages::PageCatalogue&;
    static_assert(!std::is_constructible_v<PopupActions, Catalogue, EditingHost&, StockSets&>);
    static_assert(std::is_constructible_v<PopupActions, Catalogue, EditingHost&, StockSets&, EditorWindows&>);
    static_assert(!std::is_invocable_v<decltype(&OpenDetailCard)>);

    ResetProgramState();
    Stocks()[0].Symbol = QStringLiteral("MSFT");
    StockCount() = 1;
    CurrentSymbol() = QStringLiteral("MSFT");
    test::RecordingEditorWindows handed;
    const int before = visibleWindows();
    EXPECT_TRUE(OpenDetailCard(handed));
    EXPECT_EQ(handed.shown, QStringList{QStringLiteral("card")});
    EXPECT_EQ(visibleWindows(), before);
    ResetProgramState();
}
