// The stock-data facades without a window: the view host the program sets at start
// and what it does when it set none, and the editing windows, which every part that
// opens them is handed at its making.
#include "CriticalLog.h"
#include "RecordingEditorWindows.h"
#include "TestDoubles.h"

#include "platform/FlexGrid.h"
#include "stockdata/DetailCard.h"
#include "stockdata/EditingHost.h"
#include "stockdata/EditorWindows.h"
#include "stockdata/PopupActions.h"
#include "stockdata/ProgramState.h"
#include "stockdata/StockSets.h"
#include "views/ViewHost.h"
#include "sheets/Zoom.h"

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
{
protected:
    void TearDown() override { setDefaultViewHost(&zoomWindows()); }
};

}  // namespace

TEST_F(StockFacades, TheDefaultsAreTheProgramsWindows)
{
    EXPECT_EQ(&viewHost(), &zoomWindows());
}

TEST_F(StockFacades, AViewHostMissingAtStartIsLoggedAndTheViewsDrawUnseen)
{
    setDefaultViewHost(nullptr);
    test::CriticalLog log;
    const int before = visibleWindows();
    FlexGrid* main = viewHost().mainGrid();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(viewHost().mainGrid(), main);  // one main grid, drawn into again
    FlexGrid* zoom = viewHost().newZoomGrid();
    ASSERT_NE(zoom, nullptr);
    EXPECT_NE(zoom, main);
    zoom->setRows(3);  // the view can still fill it
    viewHost().showZoom(zoom);
    EXPECT_EQ(visibleWindows(), before);
    EXPECT_EQ(log.messages.size(), 4);
    for (const QString& m : log.messages)
        EXPECT_TRUE(m.startsWith("tradewright.viewhost: ")) << m.toStdString();
    delete zoom;
}

// A part that opens editing windows cannot be made without them: no start can leave
// the popups or the card with nothing to open, and what they open is what they were
// handed.
TEST_F(StockFacades, EditorWindowsAreHandedToEveryPartThatOpensThem)
{
    static_assert(!std::is_constructible_v<PopupActions, EditingHost&, StockSets&>);
    static_assert(std::is_constructible_v<PopupActions, EditingHost&, StockSets&, EditorWindows&>);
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
