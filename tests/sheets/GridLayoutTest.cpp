// The layout file, column drops and the small routines on the main grid.
#include "SheetsFixture.h"

#include "stockdata/ProgramState.h"
#include "views/ViewContract.h"
#include "views/ViewHost.h"

#include "TestDoubles.h"
#include "platform/AppPath.h"

#include <QClipboard>
#include <QGuiApplication>

#include <cerrno>

namespace {

// The layout file's name inside the application folder; path(kLayoutFile) gives its full location.
const QString kLayoutFile = QStringLiteral("LayOut.dat");

// A grid of 1 fixed row and column with headers H0..H<cols-1> and cells "r,c".
void fillGrid(FlexGrid& g, int rows, int cols)
{
    g.setRows(rows);
    g.setCols(cols);
    for (int c = 0; c < cols; ++c) {
        // Distinct header and cell texts let each test trace where a column moved just by its
        // text.
        g.setTextMatrix(0, c, QStringLiteral("H%1").arg(c));
        for (int r = 1; r < rows; ++r)
            g.setTextMatrix(r, c, QStringLiteral("%1,%2").arg(r).arg(c));
    }
}

// Writes the low byte first, for example 258 becomes the bytes 0x02 then 0x01.
QByteArray le16(int v)
{
    return QByteArray(1, char(v & 0xFF)) + QByteArray(1, char((v >> 8) & 0xFF));
}

// Writes two 16-bit halves, low half first; -2 gives FE FF FF FF, the two's-complement form.
QByteArray le32(qint32 v)
{
    return le16(v & 0xFFFF) + le16((quint32(v) >> 16) & 0xFFFF);
}

// One record: a 16-bit caption length, the caption bytes, a 16-bit flag and two 32-bit positions.
// An empty caption gives 2+0+2+4+4 = 12 bytes, which matches the 12 zero bytes of an empty entry.
QByteArray entryBytes(const QByteArray& caption, int flag, qint32 pos1, qint32 pos2)
{
    return le16(caption.size()) + caption + le16(flag) + le32(pos1) + le32(pos2);
}

}  // namespace

class GridLayout : public SheetsTest
{
protected:
    void SetUp() override
    {
        SheetsTest::SetUp();
        // The layout is the quotes view's; the drops below happen there.
        CurrentView() = QStringLiteral("Current");
    }
};

// ---- LayOut.dat ----------------------------------------------------------------

TEST_F(GridLayout, LayoutFileBytesAndRoundTrip)
{
    // An empty table is 21 entries of 12 zero bytes.
    ASSERT_TRUE(SaveLayout());
    // The table has entries 0 to 20, so an empty table is 252 zero bytes.
    EXPECT_EQ(fileBytes(kLayoutFile), QByteArray(21 * 12, '\0'));

    // Record fields in this order: caption, flag, then the two positions, the same order
    // entryBytes writes them.
    LayOut()[1] = {"Companey", 0, 1, 1};
    LayOut()[2] = {"Volume", 7, 2, -2};
    LayOut()[20] = {"Last Update", 0, 20, 20};
    ASSERT_TRUE(SaveLayout());
    // Entries 3 to 19 stay empty, which puts 17 blank records between Volume and Last Update.
    const QByteArray expected = QByteArray(12, '\0') + entryBytes("Companey", 0, 1, 1) +
                                entryBytes("Volume", 7, 2, -2) + QByteArray(17 * 12, '\0') +
                                entryBytes("Last Update", 0, 20, 20);
    EXPECT_EQ(fileBytes(kLayoutFile), expected);

    const auto saved = LayOut();
    // Filling the table with a stale record before loading proves every entry, the empty ones too,
    // came from the file.
    LayOut().fill(LayoutRec{"stale", 1, 1, 1});
    ASSERT_TRUE(LoadLayout());
    EXPECT_EQ(LayOut(), saved);
}

// With no file present, loading succeeds, clears the table and writes an empty table to disk.
TEST_F(GridLayout, MissingLayoutFileIsCreatedEmpty)
{
    LayOut()[3] = {"stale", 0, 3, 3};
    EXPECT_TRUE(LoadLayout());
    EXPECT_EQ(LayOut(), std::remove_reference_t<decltype(LayOut())>{});
    EXPECT_EQ(fileBytes(kLayoutFile), QByteArray(21 * 12, '\0'));
}

// Loading keeps the entries read whole before the damage and resets every later one, including
// entry 20. Bytes after the 21st entry are ignored, and loading still reports success.
TEST_F(GridLayout, DamagedLayoutFileReadsAsFarAsItIsWhole)
{
    // An empty entry 0 puts Volume at index 1 and Bid at index 2.
    const QByteArray first = entryBytes("", 0, 0, 0);
    const QByteArray second = entryBytes("Volume", 0, 2, 2);
    struct Case
    {
        const char* name;
        QByteArray file;
        QString caption2;
        QString caption3;
    };
    // A 0xFFFF length with three bytes left, or a single byte where two are needed for the length,
    // counts as a cut entry.
    const Case cases[] = {
        {"cut inside an entry", first + second + entryBytes("Bid", 0, 3, 3).left(9), "Volume", ""},
        {"cut inside a caption", first + second + le16(3) + "Bi", "Volume", ""},
        {"length beyond the end", first + second + le16(0xFFFF) + "Bid", "Volume", ""},
        {"only a length byte", first + second + QByteArray(1, '\x05'), "Volume", ""},
        {"tail behind the table",
         first + second + entryBytes("Bid", 0, 3, 3) + QByteArray(18 * 12, '\0') + QByteArray("junk\xff\xff", 6),
         "Volume", "Bid"},
        {"empty file", QByteArray(), "", ""},
    };
    for (const Case& c : cases) {
        writeFile(kLayoutFile, c.file);
        LayOut().fill(LayoutRec{"stale", 1, 1, 1});
        EXPECT_TRUE(LoadLayout()) << c.name;
        EXPECT_EQ(LayOut()[1].Caption, c.caption2) << c.name;
        EXPECT_EQ(LayOut()[2].Caption, c.caption3) << c.name;
        EXPECT_EQ(LayOut()[20], LayoutRec()) << c.name;
    }
}

// ---- dropping a header ---------------------------------------------------------

TEST_F(GridLayout, DropMovesTheColumnRecordsAndSaves)
{
    // Dragging column 4 onto header column 1 inserts it there and moves columns 1 to 3 one step
    // right; its width of 777 goes with it. Entries 1 to 4 are rewritten with flag 0 and both
    // positions equal to the new index. Entry 0 for the fixed column and entries past the grid
    // stay empty.
    FlexGrid& g = grid();
    fillGrid(g, 3, 5);
    g.setColWidth(4, 777);
    // The bar starts visible so the check below proves the drop hides it.
    bar.Visible = true;
    DragCol() = 4;
    g.setMouseRow(0);
    g.setMouseCol(1);

    // The drop works from DragCol and the grid's mouse cell, so a null source and zero coordinates
    // are enough.
    FG_DragDrop(grid(), bar, nullptr, 0, 0);

    EXPECT_FALSE(bar.Visible);
    EXPECT_EQ(rowTexts(g, 0), QStringList({"H0", "H4", "H1", "H2", "H3"}));
    EXPECT_EQ(rowTexts(g, 2), QStringList({"2,0", "2,4", "2,1", "2,2", "2,3"}));
    EXPECT_EQ(g.ColWidth(1), 777);
    EXPECT_EQ(LayOut()[0], LayoutRec());
    EXPECT_EQ(LayOut()[1], (LayoutRec{"H4", 0, 1, 1}));
    EXPECT_EQ(LayOut()[4], (LayoutRec{"H3", 0, 4, 4}));
    EXPECT_EQ(LayOut()[5], LayoutRec());
    EXPECT_EQ(fileBytes(kLayoutFile), QByteArray(12, '\0') + entryBytes("H4", 0, 1, 1) + entryBytes("H1", 0, 2, 2) +
                                          entryBytes("H2", 0, 3, 3) + entryBytes("H3", 0, 4, 4) +
                                          QByteArray(16 * 12, '\0'));
}

TEST_F(GridLayout, ALayoutThatCannotBeWrittenIsToldOnceKeptAndWrittenByTheNextDrop)
{
    FlexGrid& g = grid();
    fillGrid(g, 3, 5);
    g.setMouseRow(0);
    ASSERT_TRUE(SaveLayout());
    const QByteArray before = fileBytes(kLayoutFile);
    test::dialogs().reset();

    // A full disk: two drops, one message naming the file, the order kept in memory.
    SetWriteFailure(path(""), ENOSPC);
    // Dragging 4 to 1 gives H0 H4 H1 H2 H3, and then 3 to 1 gives H0 H2 H4 H1 H3, so entries 1 and
    // 2 become H2 and H4 in memory while the file stays unchanged.
    for (int from : {4, 3}) {
        DragCol() = from;
        g.setMouseCol(1);
        FG_DragDrop(grid(), bar, nullptr, 0, 0);
    }
    // Error code 0 lets writes succeed again.
    SetWriteFailure(path(""), 0);
    ASSERT_EQ(test::dialogs().shown.size(), 1);
    EXPECT_TRUE(test::dialogs().shown[0].prompt.contains(path(kLayoutFile)))
        << test::dialogs().shown[0].prompt.toStdString();
    EXPECT_EQ(fileBytes(kLayoutFile), before);
    EXPECT_EQ(LayOut()[1], (LayoutRec{"H2", 0, 1, 1}));
    EXPECT_EQ(LayOut()[2], (LayoutRec{"H4", 0, 2, 2}));

    // Moving H4 from column 2 to 1 saves the whole table. No second message appears, and reloading
    // reads back exactly what was in memory.
    DragCol() = 2;
    g.setMouseCol(1);
    FG_DragDrop(grid(), bar, nullptr, 0, 0);
    EXPECT_EQ(test::dialogs().shown.size(), 1);
    const auto dropped = LayOut();
    EXPECT_EQ(dropped[1], (LayoutRec{"H4", 0, 1, 1}));
    LayOut().fill(LayoutRec());
    ASSERT_TRUE(LoadLayout());
    EXPECT_EQ(LayOut(), dropped);
    // Clearing the recorded dialogs leaves none for later tests.
    test::dialogs().reset();
}

// Only the exact view "Current" records the layout. The other views, lower-case "current"
// included, still move the column but leave the table and the file alone.
TEST_F(GridLayout, DropInAnotherViewMovesTheColumnButKeepsTheQuotesLayout)
{
    FlexGrid& g = grid();
    fillGrid(g, 3, 5);
    LayOut()[1] = LayoutRec{"Last", 0, 3, 3};
    ASSERT_TRUE(SaveLayout());
    const QByteArray saved = fileBytes(kLayoutFile);
    for (const char* view : {"IT", "Port", "current"}) {
        CurrentView() = QLatin1String(view);
        DragCol() = 4;
        g.setMouseRow(0);
        g.setMouseCol(1);
        FG_DragDrop(grid(), bar, nullptr, 0, 0);
        EXPECT_EQ(g.TextMatrix(0, 1), QStringLiteral("H4")) << view;
        EXPECT_EQ(LayOut()[1], (LayoutRec{"Last", 0, 3, 3})) << view;
        EXPECT_EQ(fileBytes(kLayoutFile), saved) << view;
        fillGrid(g, 3, 5);
    }
}

// The drop replaces the caption and positions of entry 1 but keeps its flag of 9. Entry 7 lies
// past the three-column grid and is left untouched.
TEST_F(GridLayout, DropKeepsFlagsAndEntriesBeyondTheGrid)
{
    FlexGrid& g = grid();
    fillGrid(g, 2, 3);
    LayOut()[1] = {"old", 9, 5, 5};
    LayOut()[7] = {"Volume", 0, 7, 7};
    DragCol() = 2;
    g.setMouseRow(0);
    g.setMouseCol(1);
    FG_DragDrop(grid(), bar, nullptr, 0, 0);
    EXPECT_EQ(LayOut()[1], (LayoutRec{"H2", 9, 1, 1}));
    EXPECT_EQ(LayOut()[7], (LayoutRec{"Volume", 0, 7, 7}));
}

TEST_F(GridLayout, DropsThatChangeNothing)
{
    struct Case
    {
        const char* name;
        int dragCol, mouseRow, mouseCol, fixedCols;
    };
    // The cases: no drag under way, a drop onto a data row, a drop onto the one fixed column, a
    // drop outside every cell, and a dragged column 9 in a five-column grid.
    const Case cases[] = {
        {"no drag under way", -1, 0, 2, 1},           {"onto a data row", 3, 1, 1, 1},
        {"onto the fixed column", 3, 0, 0, 1},        {"outside the cells", 3, -1, -1, 1},
        {"from a column the grid lacks", 9, 0, 1, 1},
    };
    for (const Case& c : cases) {
        FlexGrid& g = grid();
        g.setFixedCols(1);
        fillGrid(g, 3, 5);
        g.setFixedCols(c.fixedCols);
        // Removing the file first means the fileExists check below proves no save happened.
        QFile::remove(path(kLayoutFile));
        LayOut().fill(LayoutRec());
        bar.Visible = true;
        DragCol() = c.dragCol;
        g.setMouseRow(c.mouseRow);
        g.setMouseCol(c.mouseCol);

        FG_DragDrop(grid(), bar, nullptr, 0, 0);

        EXPECT_FALSE(bar.Visible) << c.name;
        EXPECT_EQ(rowTexts(g, 0), QStringList({"H0", "H1", "H2", "H3", "H4"})) << c.name;
        EXPECT_FALSE(fileExists(kLayoutFile)) << c.name;
        EXPECT_EQ(LayOut(), std::remove_reference_t<decltype(LayOut())>{}) << c.name;
        // The grid redraws again even after a drop that changes nothing.
        EXPECT_TRUE(g.Redraw()) << c.name;
    }
}

// With no fixed column, column 0 is a valid target and the drop saves the layout.
TEST_F(GridLayout, DropOnColumnZeroWithoutFixedColumn)
{
    FlexGrid& g = grid();
    fillGrid(g, 2, 3);
    g.setFixedCols(0);
    DragCol() = 2;
    g.setMouseRow(0);
    g.setMouseCol(0);
    FG_DragDrop(grid(), bar, nullptr, 0, 0);
    EXPECT_EQ(rowTexts(g, 0), QStringList({"H2", "H0", "H1"}));
    EXPECT_TRUE(fileExists(kLayoutFile));
}

TEST_F(GridLayout, DragOverShowsTheBarAtTheColumnUnderThePointer)
{
    FlexGrid& g = grid();
    fillGrid(g, 2, 4);
    for (int c = 0; c < 4; ++c)
        g.setColWidth(c, 500 + 100 * c);
    g.setMouseCol(2);
    // ColPos(2) is 500 + 600 = 1100, and the bar sits 100 further right, at 1200.
    FG_DragOver(g, bar, nullptr, 0, 0, 2);
    EXPECT_TRUE(bar.Visible);
    EXPECT_EQ(bar.Left, g.ColPos(2) + 100);
    EXPECT_EQ(bar.Left, 500 + 600 + 100);
}

// ---- applying the layout -------------------------------------------------------

TEST_F(GridLayout, FixLayOutAppliesRecordedPositionsAndIgnoresTheRest)
{
    // Each entry whose caption matches a header moves that column to its recorded position. H5 to
    // 1 gives H0 H5 H1 H2 H3 H4, then H3 to 2 gives H0 H5 H3 H1 H2 H4. An unmatched caption,
    // position 99 and position 0 are skipped, and a second run leaves this order unchanged.
    FlexGrid& g = grid();
    fillGrid(g, 2, 6);
    LayOut()[1] = {"H5", 0, 1, 1};
    LayOut()[2] = {"H3", 0, 2, 2};
    LayOut()[3] = {"Nowhere", 0, 3, 3};  // matches no header
    LayOut()[4] = {"H1", 0, 99, 99};     // a position the grid does not have
    LayOut()[5] = {"H2", 0, 0, 0};       // the fixed column is never a target
    FixLayOut(g);
    FixLayOut(g);
    EXPECT_EQ(rowTexts(g, 0), QStringList({"H0", "H5", "H3", "H1", "H2", "H4"}));
    EXPECT_TRUE(g.Redraw());
}

// Entry 20 matches H3 but is never searched, so the order stays as it was.
TEST_F(GridLayout, FixLayOutNeverSearchesEntryTwenty)
{
    FlexGrid& g = grid();
    fillGrid(g, 2, 4);
    LayOut()[20] = {"H3", 0, 1, 1};
    FixLayOut(g);
    EXPECT_EQ(rowTexts(g, 0), QStringList({"H0", "H1", "H2", "H3"}));
}

// ---- find, select, copy --------------------------------------------------------

TEST_F(GridLayout, FindGridRowScrollsToTheFirstMatch)
{
    FlexGrid& g = grid();
    fillGrid(g, 30, 3);
    g.setTextMatrix(12, 1, "Nasdaq");
    g.setTextMatrix(20, 1, "Nasdaq");
    g.setTextMatrix(25, 1, "Europe");
    g.setTopRow(5);

    // The top row becomes the first row holding exactly the text. A search with no match leaves
    // the top row where it was.
    FindGridRow(g, "Nasdaq");
    EXPECT_EQ(g.TopRow(), 12);
    FindGridRow(g, "nasdaq");  // exact comparison
    EXPECT_EQ(g.TopRow(), 12);
    FindGridRow(g, "Africa/Middle East");
    EXPECT_EQ(g.TopRow(), 12);
    FindGridRow(g, "Europe");
    EXPECT_EQ(g.TopRow(), 25);
}

TEST_F(GridLayout, SelectAllThenCopyPutsEveryCellOnTheClipboard)
{
    FlexGrid& g = grid();
    fillGrid(g, 3, 3);
    g.setRow(2);
    g.setCol(2);

    // Selecting all moves the cursor to cell 0,0 and stretches the selection to the last row and
    // column.
    SelectAllGrid(g);
    EXPECT_EQ(g.Row(), 0);
    EXPECT_EQ(g.Col(), 0);
    EXPECT_EQ(g.RowSel(), 2);
    EXPECT_EQ(g.ColSel(), 2);

    // Cells are joined by tabs and rows by a lone "\r", with no separator after the last row.
    CopyGridToClipboard(g);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "H0\tH1\tH2\r1,0\t1,1\t1,2\r2,0\t2,1\t2,2");
}

TEST_F(GridLayout, CopyTakesOnlyTheSelection)
{
    FlexGrid& g = grid();
    fillGrid(g, 4, 4);
    // The cursor is below and left of the selection end, yet rows 2 to 3 and columns 2 to 3 are
    // copied, so each pair is taken from its smaller to its larger end.
    g.setRow(3);
    g.setCol(2);
    g.setRowSel(2);
    g.setColSel(3);
    CopyGridToClipboard(g);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "2,2\t2,3\r3,2\t3,3");
}

// ---- the one-cell message ------------------------------------------------------

TEST_F(GridLayout, GridMessageReplacesTheGridByOneCentredCell)
{
    FlexGrid& g = grid();
    fillGrid(g, 6, 5);
    g.setWidth(8000);
    g.setGridLines(1);
    g.setBackColor(0xFFFFFF);
    g.setRow(4);
    g.setCol(3);
    StdRowHeight() = 250;
    ZoomMode() = true;  // a failing zoom redraw still reports in the main grid

    // The grid drops to one row and keeps its five columns. The message goes in cell 0,0, with a
    // row three times the given height (250 to 750), column 0 as wide as the grid, centred text,
    // the window background and no grid lines.
    ShowGridMessage(g, "Tradewright do not have additional information for Acme", StdRowHeight());

    EXPECT_EQ(g.Rows(), 1);
    EXPECT_EQ(g.Cols(), 5);
    EXPECT_EQ(rowTexts(g, 0), QStringList({"Tradewright do not have additional information for Acme", "", "", "", ""}));
    EXPECT_EQ(g.RowHeight(0), 750);
    EXPECT_EQ(g.ColWidth(0), 8000);
    EXPECT_EQ(g.effectiveAlignment(0, 0), FlexGrid::flexAlignCenterCenter);
    EXPECT_EQ(g.BackColor(), FlexGrid::WindowBackground);
    EXPECT_EQ(g.GridLines(), 0);
    EXPECT_TRUE(g.Redraw());
    EXPECT_TRUE(host.zooms.empty());

    // An empty message still leaves a single row, with an empty cell.
    ShowGridMessage(g, "", StdRowHeight());
    EXPECT_EQ(g.TextMatrix(0, 0), "");
    EXPECT_EQ(g.Rows(), 1);
}
