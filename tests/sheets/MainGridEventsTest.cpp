// The main grid's mouse and key rules: the shared sort toggle, the copy keys, the
// popup per view, the header highlight, the link pointer and the column drag.
#include "CatalogueFacts.h"
#include "RecordingEditingHost.h"
#include "RecordingEditorWindows.h"
#include "SheetsFixture.h"
#include "TestDoubles.h"

#include "sheets/MainGridEvents.h"
#include "stockdata/StockSets.h"
#include "stockdata/ProgramState.h"

#include <QClipboard>
#include <QGuiApplication>

#include <utility>

namespace {

// Each test starts with SortAsc at 0 and a 5-by-6 grid: headings H0 to H5 in row 0, mixed-case
// names in column 1 and "row,col" texts elsewhere; the members are built in declaration order, so
// editing, sets and editors exist before popups takes them, and popups before events.
class MainGridEventsTest : public SheetsTest
{
protected:
    void SetUp() override
    {
        SheetsTest::SetUp();
        SortAsc() = 0;
        // Header row and 4 data rows, 6 columns, one fixed row and column.
        FlexGrid& g = grid();
        g.setRows(5);
        g.setCols(6);
        for (int c = 0; c < 6; ++c)
            g.setTextMatrix(0, c, QStringLiteral("H%1").arg(c));
        // The mixed case shows the sort ignores case: ascending gives alpha, bravo, Charlie, Delta
        // rather than capitals first.
        const QStringList names{"Delta", "alpha", "Charlie", "bravo"};
        for (int r = 1; r < 5; ++r) {
            g.setTextMatrix(r, 1, names[r - 1]);
            for (int c = 2; c < 6; ++c)
                g.setTextMatrix(r, c, QStringLiteral("%1,%2").arg(r).arg(c));
        }
    }

    // Sets the cell the grid reports under the mouse; -1 stands for a point past the last row or
    // column, as the later cases use it.
    void pointAt(int row, int col)
    {
        grid().setMouseRow(row);
        grid().setMouseCol(col);
    }

    // Texts of one column from row 1 down, leaving out the heading row.
    QStringList column(int col)
    {
        QStringList texts;
        for (int r = 1; r < grid().Rows(); ++r)
            texts << grid().TextMatrix(r, col);
        return texts;
    }

    test::RecordingEditingHost editing{grid()};
    StockSets sets;
    test::RecordingEditorWindows editors;
    PopupActions popups{test::catalogue(), editing, sets, editors};
    MainGridEvents events{test::catalogue(), grid(), popups, bar};
};

TEST_F(MainGridEventsTest, DoubleClickSortsOnlyTheListedViewsAndTheOrderIsShared)
{
    grid().setCol(1);
    CurrentView() = QStringLiteral("ABS");
    // ABS is not a sorting view, so neither SortAsc nor the column changes.
    events.FG_DblClick();
    EXPECT_EQ(SortAsc(), 0);
    EXPECT_EQ(column(1), QStringList({"Delta", "alpha", "Charlie", "bravo"}));

    CurrentView() = QStringLiteral("Current");
    events.FG_DblClick();
    EXPECT_EQ(SortAsc(), 1);
    EXPECT_EQ(column(1), QStringList({"alpha", "bravo", "Charlie", "Delta"}));

    // The next sort, in another sorting view (or another grid), goes the other way.
    CurrentView() = QStringLiteral("Put");
    // A second events object on the same grid continues the count from 1 to 2 and sorts
    // descending, so the sort direction is kept in SortAsc rather than in each object.
    MainGridEvents other(test::catalogue(), grid(), popups, bar);
    other.FG_DblClick();
    EXPECT_EQ(SortAsc(), 2);
    EXPECT_EQ(column(1), QStringList({"Delta", "Charlie", "bravo", "alpha"}));

    for (const char* view : {"SUP", "QR", "IT", "BR", "Upgrade", "Downgrade", "Coverage", "Call"})
        EXPECT_TRUE(SortsOnDblClick(test::catalogue(), QLatin1String(view))) << view;
    // The lookup matches case exactly: "current" is refused while "Current" sorts.
    for (const char* view : {"Port", "PortLog", "PortSelected", "", "current"})
        EXPECT_FALSE(SortsOnDblClick(test::catalogue(), QLatin1String(view))) << view;
}

TEST_F(MainGridEventsTest, AHiddenSpacerUnderTheHeaderKeepsItsPlace)
{
    FlexGrid& g = grid();
    g.setRows(1);
    // An empty row kept at height 0 right under the heading; each AddItem after it puts the name
    // in column 1, after the tab.
    g.AddItem(QString());
    g.setRowHeight(1, 0);
    for (const char* name : {"bravo", "Delta", "alpha"})
        g.AddItem(QStringLiteral("\t") + QLatin1String(name));
    g.setRow(3);
    g.setCol(1);
    g.setTopRow(2);
    CurrentView() = QStringLiteral("Current");
    // The first double-click sorts ascending and the second descending; in both the hidden spacer
    // stays at row 1, and the current cell, top row, fixed rows and redraw flag come back as they
    // were.
    for (const auto& [name, expected] :
         {std::pair<const char*, QStringList>{"first double-click", {"", "alpha", "bravo", "Delta"}},
          std::pair<const char*, QStringList>{"second double-click", {"", "Delta", "bravo", "alpha"}}}) {
        SCOPED_TRACE(name);
        events.FG_DblClick();
        EXPECT_EQ(column(1), expected);
        EXPECT_EQ(g.RowHeight(1), 0);
        EXPECT_EQ(g.FixedRows(), 1);
        EXPECT_EQ(g.Row(), 3);
        EXPECT_EQ(g.Col(), 1);
        EXPECT_EQ(g.TopRow(), 2);
        EXPECT_TRUE(g.Redraw());
    }

    // A row under the header that is shown, or holds text, is sorted like the others.
    g.setRowHeight(1, -1);
    events.FG_DblClick();
    EXPECT_EQ(column(1), QStringList({"", "alpha", "bravo", "Delta"}));
    events.FG_DblClick();
    EXPECT_EQ(column(1), QStringList({"Delta", "bravo", "alpha", ""}));
}

TEST_F(MainGridEventsTest, CtrlCCopiesAndCtrlASelectsWhateverElseIsHeld)
{
    struct Case
    {
        int key, shift;
        bool copies, selects;
    };
    // Shift values 2, 3 and 6 all have the 2 bit set and copy; 0 and 1 lack it and do not; key 86
    // copies nothing, and key 65 selects all only with a shift value of 2 here.
    const Case cases[] = {
        {67, 2, true, false},  {67, 3, true, false},  {67, 6, true, false}, {67, 0, false, false},
        {67, 1, false, false}, {86, 2, false, false}, {65, 2, false, true}, {65, 4, false, false},
    };
    for (const Case& c : cases) {
        grid().setRow(2);
        grid().setCol(1);
        // Seeding the clipboard with "before" means only a real copy of the current cell (2,1),
        // "alpha", can match afterwards.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        events.FG_KeyDown(c.key, c.shift);
        EXPECT_EQ(QGuiApplication::clipboard()->text() == QStringLiteral("alpha"), c.copies) << c.key << "/" << c.shift;
        // Select-all puts the current cell at (0,0) and the selection's end at the last row, 4,
        // and last column, 5.
        const bool all = grid().Row() == 0 && grid().Col() == 0 && grid().RowSel() == 4 && grid().ColSel() == 5;
        EXPECT_EQ(all, c.selects) << c.key << "/" << c.shift;
    }
}

TEST_F(MainGridEventsTest, RightButtonAsksForThePopupOfTheViewAndTouchesNothing)
{
    grid().setRows(5);
    grid().setCols(11);
    // Eleven columns so that column 10 exists; a value there marks row 2 as holding a purchase,
    // which enables popup item 6 in the holdings view.
    grid().setTextMatrix(2, 10, QStringLiteral("7"));
    grid().setRow(2);
    pointAt(2, 3);

    CurrentView() = QStringLiteral("Port");
    auto popup = events.FG_MouseDown(2, 0, 600, 30);
    ASSERT_TRUE(popup.has_value());
    EXPECT_TRUE((*popup)[6].visible);
    EXPECT_TRUE((*popup)[6].enabled);
    EXPECT_FALSE((*popup)[7].visible);

    // Row 3 has nothing in column 10, so item 6 is still offered but disabled.
    pointAt(3, 3);  // a row without a purchase
    popup = events.FG_MouseDown(2, 0, 600, 30);
    ASSERT_TRUE(popup.has_value());
    EXPECT_FALSE((*popup)[6].enabled);

    CurrentView() = QStringLiteral("Current");
    EXPECT_TRUE(events.FG_MouseDown(2, 0, 0, 0).has_value());
    CurrentView() = QStringLiteral("PortLog");
    EXPECT_TRUE(events.FG_MouseDown(2, 0, 0, 0).has_value());
    CurrentView() = QStringLiteral("ABS");
    // ABS has no popup, so the right press returns nothing.
    EXPECT_FALSE(events.FG_MouseDown(2, 0, 0, 0).has_value());

    // No header was recoloured, no drag armed, the row under the pointer current.
    EXPECT_EQ(grid().Row(), 3);
    EXPECT_FALSE(events.DragArmed);
    grid().setRow(0);
    grid().setCol(3);
    // Reading the heading cell's colour after the presses shows the right button did not recolour
    // it.
    EXPECT_EQ(grid().CellForeColor(), 0);
}

// A right press that opens a popup makes the cell under the pointer current, as a
// left press would, unless it lies within the selection (kept for Copy); on the
// heading or below the last row it takes no row and leaves the grid as it was.
TEST_F(MainGridEventsTest, ARightPressTakesTheRowUnderThePointer)
{
    // Trace of "beside the last column": the pointer's column is -1, so the row 3 is taken but the
    // column stays at the current 2; on the heading (row 0) or below the last row (-1), nothing is
    // taken and the selection is left as it was.
    struct Cell
    {
        int row, col;
    };
    const struct
    {
        const char* what;
        Cell pointer;
        Cell from, to;             // the selection before: current cell, then RowSel/ColSel
        std::optional<int> taken;  // the row the popup takes
        Cell currentAfter, selectedAfter;
    } cases[] = {
        {"another row", {4, 3}, {2, 1}, {2, 1}, 4, {4, 3}, {4, 3}},
        {"another cell of the current row", {2, 5}, {2, 1}, {2, 1}, 2, {2, 5}, {2, 5}},
        {"within the selection", {2, 2}, {1, 1}, {3, 4}, 2, {1, 1}, {3, 4}},
        {"within a selection made upwards", {2, 2}, {3, 4}, {1, 1}, 2, {3, 4}, {1, 1}},
        {"beside the selection", {2, 5}, {1, 1}, {3, 4}, 2, {2, 5}, {2, 5}},
        {"beside the last column", {3, -1}, {1, 2}, {1, 4}, 3, {3, 2}, {3, 2}},
        {"the heading", {0, 3}, {2, 1}, {3, 2}, std::nullopt, {2, 1}, {3, 2}},
        {"below the last row", {-1, 3}, {2, 1}, {2, 1}, std::nullopt, {2, 1}, {2, 1}},
    };
    CurrentView() = QStringLiteral("Current");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        grid().setRow(c.from.row);
        grid().setCol(c.from.col);
        grid().setRowSel(c.to.row);
        grid().setColSel(c.to.col);
        pointAt(c.pointer.row, c.pointer.col);
        // The returned row is the one the popup acts on, or nullopt when the pointer is on no data
        // row.
        EXPECT_EQ(TakeRowUnderPointer(grid()), c.taken);
        EXPECT_EQ(grid().Row(), c.currentAfter.row);
        EXPECT_EQ(grid().Col(), c.currentAfter.col);
        EXPECT_EQ(grid().RowSel(), c.selectedAfter.row);
        EXPECT_EQ(grid().ColSel(), c.selectedAfter.col);
    }

    // A view without a popup: the right press leaves the grid alone.
    CurrentView() = QStringLiteral("ABS");
    grid().setRow(2);
    pointAt(4, 3);
    // With ABS the press opens no popup, so row 2 stays current even though the pointer is at row
    // 4.
    EXPECT_FALSE(events.FG_MouseDown(2, 0, 0, 0).has_value());
    EXPECT_EQ(grid().Row(), 2);
}

// A popup opened on no row (the heading, below the last row, the quotes of an empty
// set): an item that acts on a row says so, in plain words, and does nothing else.
TEST_F(MainGridEventsTest, APopupOnNoRowSaysSo)
{
    const QString stock = QStringLiteral(
        "There is no stock where you right-clicked. Right-click the row of the stock you want to remove from the set.");
    const QString edit = QStringLiteral("There is no transaction where you right-clicked. Right-click the row of the "
                                        "transaction you want to edit.");
    const QString remove = QStringLiteral("There is no transaction where you right-clicked. Right-click the row of "
                                          "the transaction you want to remove.");
    const QString sell = QStringLiteral(
        "There is no holding where you right-clicked. Right-click the row of the holding you want to sell.");
    // Each case gives a view, the grid's size, where the pointer is, the popup item clicked, and
    // the dialog expected.
    const struct
    {
        const char* what;
        const char* view;
        int rows;  // the grid's rows, the heading's included
        int pointerRow;
        int item;
        QString title, text;
    } cases[] = {
        {"quotes, the heading", "Current", 5, 0, 7, "Delete Share", stock},
        {"quotes, below the last row", "Current", 5, -1, 7, "Delete Share", stock},
        {"quotes of an empty set", "Current", 2, -1, 7, "Delete Share", stock},
        {"log, the heading", "PortLog", 5, 0, 8, "Edit Transection", edit},
        {"log, below the last row", "PortLog", 5, -1, 9, "Delete Transection", remove},
        {"holdings, the heading", "Port", 5, 0, 6, "Sell Share", sell},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared so exactly one dialog, this case's, is expected.
        test::dialogs().reset();
        CurrentView() = QLatin1String(c.view);
        grid().setRows(c.rows);
        grid().setCols(11);
        // Gives the current row a purchase so the test shows the popup ignores it when the pointer
        // is on no row.
        grid().setTextMatrix(c.rows - 1, 10, QStringLiteral("1"));  // a purchase on the current row
        grid().setRow(c.rows - 1);
        pointAt(c.pointerRow, 3);
        const std::optional<GridPopupState> popup = events.FG_MouseDown(2, 0, 0, 0);
        ASSERT_TRUE(popup.has_value());
        events.mnuEdit_Click(c.item);
        ASSERT_EQ(test::dialogs().shown.size(), 1);
        EXPECT_EQ(test::dialogs().shown[0].title, c.title);
        EXPECT_EQ(test::dialogs().shown[0].prompt, c.text);
        // The message box is informational only, and no editor window opens.
        EXPECT_EQ(test::dialogs().shown[0].buttons, Dialogs::vbInformation);
        EXPECT_TRUE(editors.shown.isEmpty());
        EXPECT_EQ(grid().Row(), c.rows - 1);
        // The holdings offer no sale without a holding's row (the current row's purchase
        // is not the popup's).
        if (c.item == 6) {
            EXPECT_FALSE((*popup)[6].enabled);
        }
    }
}

TEST_F(MainGridEventsTest, APressLeavesOnlyTheHeaderUnderThePointerBlue)
{
    // Each heading cell gets the same colour first, so the test can see which ones the press
    // resets.
    for (int c = 0; c < 6; ++c) {
        grid().setRow(0);
        grid().setCol(c);
        grid().setCellForeColor(0xFF0000);
    }
    grid().setRow(3);
    grid().setCol(2);
    pointAt(3, 4);  // a data row

    // A left press opens no popup but moves the current cell to the pointer's cell (3,4).
    EXPECT_FALSE(events.FG_MouseDown(1, 0, 0, 0).has_value());

    EXPECT_EQ(grid().Row(), 3);
    EXPECT_EQ(grid().Col(), 4);
    EXPECT_FALSE(events.DragArmed);  // not on the header row
    for (int c = 0; c < 6; ++c) {
        grid().setRow(0);
        grid().setCol(c);
        // Only heading column 4, the pointer's column, keeps the colour; the other headings are
        // set to 0.
        EXPECT_EQ(grid().CellForeColor(), c == 4 ? 0xFF0000 : 0) << c;
    }
}

TEST_F(MainGridEventsTest, AColumnDragStartsAfterFiftyTwipsWithTheLeftButtonOnTheHeader)
{
    struct Case
    {
        const char* what;
        const char* view;
        int fixedCols, pressCol, button, dx, dy, moveRow;
        bool armed, drags;
    };
    // The threshold is |dx| + |dy| of at least 50: 30 + 20 = 50 drags while 30 + 19 = 49 does not,
    // and -50 backwards also drags; the fund view does not drag even at 80, and a fixed first
    // column is not armed at all.
    const Case cases[] = {
        {"50 twips", "Current", 1, 2, 1, 30, 20, 0, true, true},
        {"49 twips", "Current", 1, 2, 1, 30, 19, 0, true, false},
        {"backwards", "Port", 1, 2, 1, -50, 0, 0, true, true},
        {"right button", "Current", 1, 2, 2, 50, 0, 0, true, false},
        {"both buttons", "Current", 1, 2, 3, 50, 0, 0, true, false},
        {"off the header", "Current", 1, 2, 1, 50, 0, 1, true, false},
        {"fixed first column", "Current", 1, 0, 1, 50, 0, 0, false, false},
        {"first column not fixed", "Current", 0, 0, 1, 50, 0, 0, true, true},
        {"fund view", "F_Growth", 1, 2, 1, 80, 0, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CurrentView() = QLatin1String(c.view);
        // Ends any drag left by the previous case and resets the bar, so each case starts from
        // nothing.
        grid().endDrag();
        grid().setFixedCols(c.fixedCols);
        bar = test::RecordedSplitBar();
        // 7 is not the column the move lands on, so a started drag must overwrite it with 3.
        DragCol() = 7;
        pointAt(0, c.pressCol);
        // The press coordinates are rounded when stored: 1000.4 to 1000 and 100.6 to 101; the bar
        // is placed 100 past the pressed column's left edge and stays hidden until the drag
        // starts.
        events.FG_MouseDown(1, 0, 1000.4, 100.6);
        EXPECT_EQ(events.DragArmed, c.armed);
        if (c.armed) {
            EXPECT_EQ(events.DragStartX, 1000);
            EXPECT_EQ(events.DragStartY, 101);
            EXPECT_EQ(bar.Left, grid().ColPos(c.pressCol) + 100);
            EXPECT_FALSE(bar.Visible);
        }
        pointAt(c.moveRow, 3);
        // The move has to carry button 1 alone and stay on the heading row; buttons 2 or 3, or row
        // 1, leave the drag armed but not started.
        events.FG_MouseMove(c.button, 0, 1000 + c.dx, 101 + c.dy);
        EXPECT_EQ(grid().dragging(), c.drags);
        if (c.drags) {
            EXPECT_EQ(DragCol(), 3);
        }
        bar.Visible = true;
        // Releasing always disarms and hides the bar, even in cases that never dragged.
        events.FG_MouseUp(1, 0, 0, 0);
        EXPECT_FALSE(events.DragArmed);
        EXPECT_FALSE(bar.Visible);
    }
}

TEST_F(MainGridEventsTest, LinkPointerByViewAndColumn)
{
    struct Case
    {
        const char* view;
        QVector<int> mainCols;  // columns 0..9 with the pointer in the main window
        QVector<int> zoomCols;
    };
    // Columns listed give 99 and all others 0; zoom differs only for FMS1 and FMS2, which have no
    // link when zoomed, and Put and Call, which lose column 5.
    const Case cases[] = {
        {"F_Growth", {0}, {0}},
        {"SUP", {0}, {0}},
        {"FMS1", {0}, {}},
        {"FMS2", {0}, {}},
        {"FMS0", {}, {}},  // the other splits calendars carry no link
        {"FMS3", {}, {}},
        {"BR", {1}, {1}},
        {"Upgrade", {1}, {1}},
        {"Downgrade", {1}, {1}},
        {"QR", {1}, {1}},
        {"IPO_News", {1}, {1}},
        {"IPO_Last", {1, 5, 6, 7, 8, 9}, {1, 5, 6, 7, 8, 9}},
        {"IPO_Gain", {1, 6, 7, 8, 9}, {1, 6, 7, 8, 9}},
        {"Put", {0, 5}, {0}},
        {"sup", {}, {}},
        {"ABS", {}, {}},
        {"IT", {2}, {2}},
        {"US", {2}, {2}},
        {"WINLOS", {1}, {1}},
        {"IPO_Price", {1, 5, 6, 7, 8, 9}, {1, 5, 6, 7, 8, 9}},
        {"Coverage", {1, 4}, {1, 4}},
        {"Call", {0, 5}, {0}},
        {"IPO_Loss", {1, 6, 7, 8, 9}, {1, 6, 7, 8, 9}},
        {"WM", {3, 7, 8, 9}, {3, 7, 8, 9}},
        {"IPO_Reg", {7}, {7}},
        {"IPO_With", {6}, {6}},
        {"Options", {1, 8}, {1, 8}},
        {"Current", {}, {}},
        {"Port", {}, {}},
    };
    for (const Case& c : cases) {
        // Column -1, a point beside the columns, is in no list and so always gives 0.
        for (int col = -1; col < 10; ++col) {
            EXPECT_EQ(LinkPointer(test::catalogue(), QLatin1String(c.view), col), c.mainCols.contains(col) ? 99 : 0)
                << c.view << col;
            EXPECT_EQ(LinkPointer(test::catalogue(), QLatin1String(c.view), col, GridWindow::Zoom),
                      c.zoomCols.contains(col) ? 99 : 0)
                << c.view << col;
        }
    }

    // The pointer follows the column under it as the mouse moves.
    CurrentView() = QStringLiteral("Coverage");
    pointAt(2, 4);
    // A move with no button sets the grid's pointer from the column under it: column 4 of Coverage
    // is a link and column 3 is not.
    events.FG_MouseMove(0, 0, 0, 0);
    EXPECT_EQ(grid().MousePointer(), 99);
    pointAt(2, 3);
    events.FG_MouseMove(0, 0, 0, 0);
    EXPECT_EQ(grid().MousePointer(), 0);
}

TEST_F(MainGridEventsTest, StockRowIsSelectedAndScrolledOnlyWhenOutOfReach)
{
    FlexGrid& g = grid();
    // Two rows, then 30 more from AddItem: "Name i" ends up in column 1 of row i + 2.
    g.setRows(2);
    g.setCols(3);
    for (int i = 0; i < 30; ++i)
        g.AddItem(QStringLiteral("\tName %1\tx").arg(i));
    Stocks()[0].Symbol = QStringLiteral("N5");
    Stocks()[0].CompanyName = QStringLiteral("Name 5");
    Stocks()[1].Symbol = QStringLiteral("N20");
    Stocks()[1].CompanyName = QStringLiteral("Name 20");
    // Only the first two entries are searched; the grid holds names, not symbols, so the row is
    // found through the stock's CompanyName.
    StockCount() = 2;

    CurrentSymbol() = QStringLiteral("N5");  // row 7: within the seven rows from the top row 2
    g.setTopRow(2);
    // Row 7 is within reach of top row 2, so the top row stays; the row is selected with the
    // selection running from column 0 to column 1.
    ASSERT_TRUE(SelectStockRow(g));
    EXPECT_EQ(g.TopRow(), 2);
    EXPECT_EQ(g.Row(), 7);
    EXPECT_EQ(g.RowSel(), 7);
    EXPECT_EQ(g.Col(), 0);
    EXPECT_EQ(g.ColSel(), 1);

    CurrentSymbol() = QStringLiteral("N20");  // row 22: becomes the top row
    ASSERT_TRUE(SelectStockRow(g));
    EXPECT_EQ(g.TopRow(), 22);
    EXPECT_EQ(g.Row(), 22);

    CurrentSymbol() = QStringLiteral("N5");  // above the top row
    ASSERT_TRUE(SelectStockRow(g));
    // A row above the top row becomes the new top row.
    EXPECT_EQ(g.TopRow(), 7);

    CurrentSymbol() = QStringLiteral("XX");
    // XX is not among the stocks, so nothing is selected and row 7 stays current.
    EXPECT_FALSE(SelectStockRow(g));
    EXPECT_EQ(g.Row(), 7);
}

}  // namespace
