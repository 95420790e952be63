#include "platform/CellText.h"
#include "platform/FlexGrid.h"
#include "platform/FlexGridView.h"
#include "platform/TreeModel.h"
#include "platform/TreeView.h"

#include <QImage>
#include <QPixmap>
#include <QScrollBar>
#include <QHelpEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

QIcon square(const QColor& colour)
{
    QPixmap p(16, 16);
    p.fill(colour);
    return QIcon(p);
}

// Shows view at the size given with grid attached; true once it is on screen.
bool showWithGrid(FlexGridView& view, FlexGrid& grid, int width, int height)
{
    view.resize(width, height);
    view.setGrid(&grid);
    view.show();
    return QTest::qWaitForWindowExposed(&view);
}

}  // namespace

// One window of each kind, filled the way the views fill them, shown offscreen.
TEST(Widgets, GridAndTreeShowTheirModels)
{
    FlexGrid grid;
    FlexGridView view;
    view.resize(600, 300);
    view.setGrid(&grid);
    EXPECT_EQ(grid.Width(), 600 * 15);  // the model follows the widget

    {
        auto lock = grid.updatesLocked();
        grid.setRedraw(false);
        grid.Clear();
        grid.setRows(60);
        grid.setCols(5);
        grid.setRowHeight(0, 480);
        grid.setColWidth(0, 1500);
        grid.setColWidth(2, 0);  // hidden
        for (int r = 0; r < 60; ++r)
            for (int c = 0; c < 5; ++c)
                grid.setTextMatrix(r, c, QString("%1.%2").arg(r).arg(c));
        grid.setRow(1);
        grid.setCol(1);
        grid.setCellBackColor(0x0000FF);  // red, written BGR
        grid.setCellPicture("UP");
        grid.setCellPictureAlignment(4);
        grid.setRedraw(true);
    }
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    EXPECT_EQ(view.columnPixelWidth(0), 100);
    EXPECT_EQ(view.columnPixelWidth(2), 0);
    EXPECT_EQ(view.columnPixelWidth(3), 64);
    EXPECT_EQ(view.rowPixelHeight(0), 32);

    const QImage shot = view.grab().toImage();
    EXPECT_EQ(shot.size(), view.size());
    // Cell (1, 1) starts 100 px right of the viewport and 32 px down: its
    // corner shows the red background.
    const QPoint corner = view.viewport()->mapTo(&view, QPoint(100 + 3, 32 + 2));
    EXPECT_EQ(QColor(shot.pixel(corner)), QColor(255, 0, 0));

    // A left press on a cell makes it current and reports the cell under the pointer.
    QSignalSpy downs(&view, &FlexGridView::MouseDown);
    QSignalSpy clicks(&view, &FlexGridView::Click);
    const QPoint cell34(100 + 64 * 1 + 5, 32 + 16 * 2 + 5);  // column 3 (2 is hidden), row 3
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, cell34);
    EXPECT_EQ(grid.Row(), 3);
    EXPECT_EQ(grid.Col(), 3);
    EXPECT_EQ(grid.MouseRow(), 3);
    EXPECT_EQ(grid.MouseCol(), 3);
    ASSERT_EQ(downs.count(), 1);
    EXPECT_EQ(downs[0][0].toInt(), 1);  // left button
    EXPECT_DOUBLE_EQ(downs[0][2].toDouble(), cell34.x() * 15.0);
    EXPECT_EQ(clicks.count(), 1);
    // A right press leaves the current cell alone.
    QTest::mouseClick(view.viewport(), Qt::RightButton, Qt::NoModifier, QPoint(105, 32 + 5));
    EXPECT_EQ(grid.Row(), 3);

    // A manual drag started from a press reports DragOver while moving and
    // DragDrop where the button comes up.
    QSignalSpy overs(&view, &FlexGridView::DragOver);
    QSignalSpy drops(&view, &FlexGridView::DragDrop);
    QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(105, 5));
    grid.Drag(1);
    QTest::mouseMove(view.viewport(), QPoint(170, 6));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(170, 6));
    EXPECT_GE(overs.count(), 1);
    ASSERT_EQ(drops.count(), 1);
    EXPECT_DOUBLE_EQ(drops[0][1].toDouble(), 170 * 15.0);
    EXPECT_EQ(grid.MouseRow(), 0);
    EXPECT_EQ(grid.MouseCol(), 3);
    EXPECT_FALSE(grid.dragging());

    // TopRow scrolls the body; the fixed row stays where it is.
    grid.setTopRow(10);
    EXPECT_EQ(view.rowAtTwips(40 * 15), 10);
    EXPECT_EQ(view.rowAtTwips(5 * 15), 0);

    TreeModel model;
    TreeView tree;
    tree.setImageList({square(Qt::blue), square(Qt::green)});
    tree.setTreeModel(&model);
    {
        auto lock = model.updatesLocked();
        model.Add(QString(), TreeModel::tvwLast, "All", "Stocks-Group 1", 1);
        model.Add(QString(), TreeModel::tvwLast, "Market", "Market", 2);
        model.Add(QString(), TreeModel::tvwLast, "Trans", "Transections", 2);
        for (int i = 0; i < 3; ++i)
            model.Add("All", TreeModel::tvwChild, QString("ID%1").arg(i), QString("SYM%1").arg(i), 1);
    }
    tree.resize(250, 300);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    ASSERT_EQ(tree.topLevelItemCount(), 3);
    EXPECT_EQ(tree.topLevelItem(0)->text(0), "Stocks-Group 1");
    EXPECT_EQ(tree.topLevelItem(0)->childCount(), 3);
    EXPECT_FALSE(tree.topLevelItem(0)->icon(0).isNull());
    EXPECT_FALSE(tree.grab().isNull());

    // Changes after the batch arrive one by one; expanding reports the key.
    QSignalSpy expands(&tree, &TreeView::Expand);
    model.Node("All")->setExpanded(true);
    EXPECT_TRUE(tree.topLevelItem(0)->isExpanded());
    ASSERT_EQ(expands.count(), 1);
    EXPECT_EQ(expands[0][0].toString(), "All");
    model.Add("Market", TreeModel::tvwChild, "MostActive", "Most Actives", 2);
    EXPECT_EQ(tree.topLevelItem(1)->childCount(), 1);
    model.Remove("ID1");
    EXPECT_EQ(tree.topLevelItem(0)->childCount(), 2);

    // A click on a node reports it and selects it in the model.
    QSignalSpy clicked(&tree, &TreeView::NodeClick);
    const QRect r = tree.visualItemRect(tree.itemOf(model.Node("ID2")));
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked[0][0].toString(), "ID2");
    EXPECT_EQ(model.SelectedItem(), model.Node("ID2"));
    EXPECT_EQ(tree.HitTest(r.center().x() * 15.0, r.center().y() * 15.0), model.Node("ID2"));

    // A rebuild under the lock: the old items go at once (no item outlives its
    // node), the new ones come when the lock is released.
    {
        auto lock = model.updatesLocked();
        model.Clear();
        EXPECT_EQ(tree.topLevelItemCount(), 0);
        model.Add(QString(), TreeModel::tvwLast, "All", "Stocks-Group 2", 1);
        model.Add("All", TreeModel::tvwChild, "ID0", "NEW", 1);
        EXPECT_EQ(tree.topLevelItemCount(), 0);
    }
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_EQ(tree.topLevelItem(0)->child(0)->text(0), "NEW");
}

// Columns fitted to their texts in the font the view draws with.
TEST(Widgets, GridColumnsFitTheirTextsInTheViewsFont)
{
    FlexGrid grid;
    FlexGridView view;
    QFont big = view.font();
    big.setPixelSize(36);
    view.setFont(big);
    view.setGrid(&grid);
    EXPECT_EQ(grid.TextFont(), view.font());
    QFont bigger = big;
    bigger.setPixelSize(48);
    view.setFont(bigger);  // a later font reaches the grid too
    EXPECT_EQ(grid.TextFont(), view.font());

    grid.setCols(4);
    grid.setRows(3);
    const QString wide = QStringLiteral("Wednesday, 12/10/2024");
    for (int c = 0; c < 4; ++c) {
        grid.setTextMatrix(1, c, wide);
        grid.setColWidth(c, 300);
    }
    grid.setTextMatrix(2, 0, wide + wide);
    grid.setRowHeight(2, 0);     // a hidden row counts for nothing
    grid.setColWidth(2, 0);      // a hidden column stays hidden
    grid.setColWidth(3, 30000);  // a column wider than its text keeps its width
    grid.setRow(1);
    grid.setCol(1);
    grid.setCellFontBold(true);

    grid.FitColsToText(0, 3);
    QFont bold = bigger;
    bold.setBold(true);
    const int plain = QFontMetrics(bigger).horizontalAdvance(wide);
    EXPECT_GE(view.columnPixelWidth(0), plain);
    EXPECT_LT(view.columnPixelWidth(0), QFontMetrics(bigger).horizontalAdvance(wide + wide));
    EXPECT_GE(view.columnPixelWidth(1), QFontMetrics(bold).horizontalAdvance(wide));
    EXPECT_EQ(grid.ColWidth(2), 0);
    EXPECT_EQ(grid.ColWidth(3), 30000);
}

// A fit within the columns' width: a column too narrow for its content takes what it
// lacks from the columns wider than theirs, each giving in proportion to its room to
// spare and never more, so the columns keep their total width where they have the room;
// a hidden column stays hidden, and where the room runs short the columns grow by what
// is missing.
TEST(Widgets, AFitWithinTheColumnsTakesTheRoomFromColumnsWithRoomToSpare)
{
    FlexGrid grid;
    FlexGridView view;
    view.setGrid(&grid);
    grid.setCols(5);
    grid.setRows(2);
    const QString title = QStringLiteral("Top 10 Option Percentage Gainers");
    const QStringList texts = {title, QStringLiteral("1"), QStringLiteral("22"), QStringLiteral("x"),
                               QStringLiteral("4,000")};
    for (int c = 0; c < 5; ++c)
        grid.setTextMatrix(1, c, texts[c]);
    std::vector<int> need;
    for (int c = 0; c < 5; ++c)
        need.push_back(grid.ContentWidth(1, c));
    ASSERT_GT(need[0], need[1] + need[2]);

    const auto total = [&grid] {
        int sum = 0;
        for (int c = 0; c < grid.Cols(); ++c)
            sum += grid.ColWidth(c);
        return sum;
    };
    // Room to spare: columns 1 and 2 give 1 : 2 of it; 3 is hidden, 4 fits exactly.
    const int lack = need[0] / 2;
    grid.setColWidth(0, need[0] - lack);
    grid.setColWidth(1, need[1] + lack);
    grid.setColWidth(2, need[2] + 2 * lack);
    grid.setColWidth(3, 0);
    grid.setColWidth(4, need[4]);
    const int before = total();
    grid.FitColsToTextWithin(0, 4);
    EXPECT_EQ(grid.ColWidth(0), need[0]);
    EXPECT_NEAR(grid.ColWidth(1), need[1] + lack - lack / 3, 1);
    EXPECT_NEAR(grid.ColWidth(2), need[2] + 2 * lack - 2 * lack / 3, 1);
    EXPECT_EQ(grid.ColWidth(3), 0);
    EXPECT_EQ(grid.ColWidth(4), need[4]);
    EXPECT_NEAR(total(), before, 2);

    // Too little room: the givers come down to their contents, the rest is added.
    grid.setColWidth(0, need[0] - lack);
    grid.setColWidth(1, need[1] + lack / 4);
    grid.setColWidth(2, need[2]);
    grid.FitColsToTextWithin(0, 4);
    EXPECT_EQ(grid.ColWidth(0), need[0]);
    EXPECT_EQ(grid.ColWidth(1), need[1]);
    EXPECT_EQ(grid.ColWidth(2), need[2]);
}

// A fit to the data: a column too narrow for a figure of its rows widens to it, taking
// the room first from the columns wider than their contents (their headings included);
// then a name takes what room is left to spare, and never more, so names never widen the
// grid. A heading shown whole asks for nothing, a title running on over the empty cells
// beside it neither, a fixed column of pictures gives nothing, a hidden column stays
// hidden; and a figure wider than the whole grid gets the room beside the fixed column
// within the view's edges (frame and scroll bar), no more.
TEST(Widgets, AFitToTheDataShowsEveryFigureAndGivesNamesTheRoomToSpare)
{
    FlexGrid grid;
    grid.setCols(6);
    grid.setRows(4);
    const QStringList headers = {"", "Company Name", "Bid", "Previous Close", "Hidden", "Volume Traded"};
    const QStringList row = {"", "Yardley Pharmaceuticals Incorporated", "118.35 x 100", "9.50", "x", "1,000"};
    for (int c = 0; c < grid.Cols(); ++c) {
        grid.setTextMatrix(0, c, headers[c]);
        grid.setTextMatrix(2, c, row[c]);
        grid.setTextMatrix(3, c, c == 1 ? QStringLiteral("Abc") : row[c]);
    }
    grid.setColAlignment(1, FlexGrid::flexAlignLeftCenter);
    grid.setColAlignment(2, FlexGrid::flexAlignRightCenter);
    grid.setTextMatrix(1, 1, row[1] + QStringLiteral(" and a title longer than any name"));
    for (const int r : {2, 3}) {
        grid.setRow(r);
        grid.setCol(0);
        grid.setCellPicture(FlexGrid::PictureUp);
    }
    const int name = grid.ContentWidth(2, 1), bid = grid.ContentWidth(2, 2);
    const int heading3 = grid.ContentWidth(0, 3), heading5 = grid.ContentWidth(0, 5);
    ASSERT_GT(heading3, grid.ContentWidth(2, 3));
    ASSERT_GT(heading5, grid.ContentWidth(2, 5));
    ASSERT_GT(grid.TextWidth(1, 1), name);
    ASSERT_TRUE(grid.runsOn(1, 1));

    const auto total = [&grid] {
        int sum = 0;
        for (int c = 0; c < grid.Cols(); ++c)
            sum += grid.ColWidth(c);
        return sum;
    };
    struct Case
    {
        const char* what;
        int spare3, spare5;  // beyond the headings of columns 3 and 5
        int widthBesideFixed;
        int bidWidth, nameWidth;  // expected: -1 for the contents
        bool gridGrows;
        int edge = 0;  // of the width, the view's frame and scroll bar
    };
    const int lackBid = bid / 2, lackName = name / 2;
    const Case cases[] = {
        {"room for both", lackBid + lackName, lackBid + lackName, 100000, -1, -1, false},
        {"room for the figure only", lackBid / 2, lackBid, 100000, -1, name - lackName + lackBid / 2, false},
        {"no room at all", 0, 0, 100000, -1, name - lackName, true},
        {"a figure wider than the grid", 0, 0, bid - lackBid / 2, bid - lackBid / 2, name - lackName, true},
        {"a figure wider than the room within the view's edges", 0, 0, bid - lackBid / 2 + bid, bid - lackBid / 2,
         name - lackName, true, bid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grid.setColWidth(0, 300);
        grid.setColWidth(1, name - lackName);
        grid.setColWidth(2, bid - lackBid);
        grid.setColWidth(3, heading3 + c.spare3);
        grid.setColWidth(4, 0);
        grid.setColWidth(5, heading5 + c.spare5);
        grid.setWidth(300 + c.widthBesideFixed);
        grid.setEdgeWidth(c.edge);
        const int before = total();
        EXPECT_FALSE(grid.FiguresFit(2));

        grid.FitColsToData(0, grid.Cols() - 1);
        EXPECT_EQ(grid.ColWidth(2), c.bidWidth < 0 ? bid : c.bidWidth);
        EXPECT_NEAR(grid.ColWidth(1), c.nameWidth < 0 ? name : c.nameWidth, 2);
        EXPECT_GE(grid.ColWidth(3), heading3);
        EXPECT_GE(grid.ColWidth(5), heading5);
        EXPECT_EQ(grid.ColWidth(0), 300);
        EXPECT_EQ(grid.ColWidth(4), 0);
        if (c.gridGrows) {
            EXPECT_GT(total(), before + 2);
        } else {
            EXPECT_NEAR(total(), before, 3);
        }
        EXPECT_TRUE(grid.FiguresFit(2));
    }
}

// In a view, a figure wider than the view gets the room its viewport shows beside the
// fixed column once the scroll bar of many rows stands (the rows a fill adds are laid
// out after its fit): it shows its "#" marks, never a column wider than the viewport
// paged through by pixels.
TEST(Widgets, AFigureWiderThanTheViewGetsTheViewportsRoom)
{
    FlexGrid grid;
    FlexGridView view;
    ASSERT_TRUE(showWithGrid(view, grid, 400, 200));
    grid.setCols(2);
    grid.setRows(60);
    grid.setColWidth(0, 300);
    grid.setColWidth(1, 1500);
    QString figure = QStringLiteral("1");
    while (QFontMetrics(grid.TextFont()).horizontalAdvance(figure) <= view.width())
        figure += QLatin1Char('1');
    for (int r = 1; r < grid.Rows(); ++r)
        grid.setTextMatrix(r, 1, figure);
    grid.FitColsToData(0, 1);
    QCoreApplication::processEvents();
    ASSERT_TRUE(view.verticalScrollBar()->isVisible());
    EXPECT_EQ((grid.ColWidth(0) + grid.ColWidth(1)) / FlexGrid::TwipsPerPixel, view.viewport()->width());
    EXPECT_FALSE(view.horizontalScrollBar()->isVisible());
}

// A fit over a long column (texts repeated plain and bold, with and without a picture,
// more distinct texts than a fit keeps, rows hidden) widens each column to exactly the
// widest content its shown cells have when each is measured on its own.
TEST(Widgets, AFitOverManyRowsGivesTheWidthsOfItsCellsMeasuredOneByOne)
{
    FlexGrid grid;
    FlexGridView view;
    view.setGrid(&grid);
    grid.setCols(3);
    grid.setRows(6000);
    for (int r = 0; r < grid.Rows(); ++r) {
        // Column 0 repeats a few texts, column 1 has a text of its own in every row,
        // column 2 a long text only in rows that are hidden.
        grid.setTextMatrix(r, 0, r % 3 == 0 ? QStringLiteral("Wednesday") : QString::number(r % 7));
        grid.setTextMatrix(r, 1, QStringLiteral("%1 W").arg(r));
        grid.setTextMatrix(r, 2, r % 2 ? QStringLiteral("Wednesday, 12/10/2024") : QStringLiteral("1"));
        if (r % 2)
            grid.setRowHeight(r, 0);
        grid.setRow(r);
        for (int c = 0; c < 3; ++c) {
            grid.setCol(c);
            // The same text bold further down, and a picture beside some.
            if (r > 3000 && r % 3 == 0)
                grid.setCellFontBold(true);
            if (r % 11 == 0)
                grid.setCellPicture(FlexGrid::PictureUp);
        }
    }
    for (int c = 0; c < 3; ++c)
        grid.setColWidth(c, 15);
    std::vector<int> expected(3, 15);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < grid.Rows(); ++r)
            if (grid.RowHeight(r) > 0)
                expected[c] = std::max(expected[c], grid.ContentWidth(r, c));

    grid.FitColsToText(0, 2);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(grid.ColWidth(c), expected[c]) << "column " << c;
}

// A cell's width is the shaper's in every font, whether the fit adds up the advances of
// its characters or shapes it: figures, names with pairs a font may kern or join, texts
// beyond ASCII, several lines; plain and bold; in a larger font, one spaced out, one
// without kerning. Each is asked twice (the second time the font knows its characters).
TEST(Widgets, ACellsWidthIsTheShapersWhetherSummedOrShaped)
{
    QString everyCharacter;
    for (char16_t c = 0x20; c <= 0x7E; ++c)
        everyCharacter += QChar(c);
    QString backwards = everyCharacter;
    std::reverse(backwards.begin(), backwards.end());
    const QStringList texts = {"118.35 x 100",
                               "1,062.30 x 12,500",
                               "+1.5%",
                               "-0.7%",
                               "27 1/2",
                               "4:01pm",
                               "N/A",
                               "12,345,678",
                               "AVATAR Toy WAVE",
                               "office affluent",
                               "Jürgen Müller",
                               "Tools",
                               "12.5\r\nAWAY",
                               "  ",
                               everyCharacter,
                               backwards};
    const QFont base = FlexGrid().TextFont();
    QFont large = base;
    large.setPixelSize(23);
    QFont spaced = base;
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    QFont unkerned = base;
    unkerned.setKerning(false);
    const struct
    {
        const char* what;
        QFont font;
    } fonts[] = {{"the application's", base}, {"large", large}, {"spaced", spaced}, {"unkerned", unkerned}};
    FlexGrid grid;
    grid.setCols(2);
    grid.setRows(int(texts.size()) + 1);
    for (int r = 1; r < grid.Rows(); ++r) {
        grid.setTextMatrix(r, 0, texts[r - 1]);
        grid.setTextMatrix(r, 1, texts[r - 1]);
        grid.setRow(r);
        grid.setCol(1);
        grid.setCellFontBold(true);
    }
    for (const auto& f : fonts) {
        SCOPED_TRACE(f.what);
        grid.setTextFont(f.font);
        for (int col = 0; col < 2; ++col) {
            QFont font = f.font;
            font.setBold(col == 1);
            const QFontMetrics shaper(font);
            for (int round = 0; round < 2; ++round)
                for (int r = 1; r < grid.Rows(); ++r)
                    EXPECT_EQ(grid.TextWidth(r, col), FlexGrid::TextWidthIn(shaper, texts[r - 1]))
                        << texts[r - 1].toStdString() << (col == 1 ? " bold" : "");
        }
    }
}

// A heading cut beside columns of figures with room to spare takes what it lacks from
// them, as a name does, as far as their room goes; where they have none it stays cut,
// and a column of names keeps its room for names. Figures come first and show whole.
TEST(Widgets, AFitToTheDataGivesHeadingsTheRoomTheFiguresLeave)
{
    FlexGrid grid;
    grid.setCols(6);
    grid.setRows(2);
    const QStringList headers = {"", "Dividend Per Share", "Volume", "Exchange", "Bid", "Industry"};
    for (int c = 0; c < grid.Cols(); ++c)
        grid.setTextMatrix(0, c, headers[c]);
    grid.AddItem(QStringLiteral("\t0.40\t1,000\tNYSE\t118.35 x 100\tTools"));
    const auto widest = [&grid](int c) { return std::max(grid.ContentWidth(0, c), grid.ContentWidth(2, c)); };
    const int dividend = widest(1), volume = widest(2), exchange = widest(3), bid = widest(4), industry = widest(5);
    ASSERT_GT(dividend, grid.ContentWidth(2, 1));
    ASSERT_GT(exchange, grid.ContentWidth(2, 3));
    ASSERT_EQ(bid, grid.ContentWidth(2, 4));
    // Columns 1 and 3 as wide as their figure and name: their headings lack the rest.
    const int dividendShare = grid.ContentWidth(2, 1), exchangeShare = grid.ContentWidth(2, 3);
    const int lack = dividend - dividendShare + exchange - exchangeShare;
    struct Case
    {
        const char* what;
        int spare;      // of the column of figures 2, beyond its contents
        int bidLack;    // what the figure of column 4 lacks
        int nameSpare;  // of the column of names 5, beyond its contents
        bool wholeHeadings;
    };
    const Case cases[] = {
        {"room for both headings", lack, 0, 0, true},
        {"more room than they need", 3 * lack, 0, lack, true},
        {"room for part of them", lack / 2, 0, lack, false},
        {"no room", 0, 0, 0, false},
        {"room beside names only", 0, 0, 2 * lack, false},
        {"room for the figure first", lack, bid / 3, 0, false},
        {"room for the figure and the headings", lack + bid / 3, bid / 3, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grid.setColWidth(0, 300);
        grid.setColWidth(1, dividendShare);
        grid.setColWidth(2, volume + c.spare);
        grid.setColWidth(3, exchangeShare);
        grid.setColWidth(4, bid - c.bidLack);
        grid.setColWidth(5, industry + c.nameSpare);
        int before = 0;
        for (int col = 0; col < grid.Cols(); ++col)
            before += grid.ColWidth(col);
        grid.setWidth(100000);

        grid.FitColsToData(0, grid.Cols() - 1);
        int after = 0;
        for (int col = 0; col < grid.Cols(); ++col)
            after += grid.ColWidth(col);
        EXPECT_EQ(grid.ColWidth(4), bid);  // the figure whole
        EXPECT_GE(grid.ColWidth(2), volume);
        EXPECT_EQ(grid.ColWidth(5), industry + c.nameSpare);
        EXPECT_NEAR(after, before, 2);
        if (c.wholeHeadings) {
            EXPECT_GE(grid.ColWidth(1), dividend);
            EXPECT_GE(grid.ColWidth(3), exchange);
        } else {
            EXPECT_LT(grid.ColWidth(1) + grid.ColWidth(3), dividend + exchange);
        }
        if (c.spare == 0) {
            EXPECT_EQ(grid.ColWidth(1), dividendShare);
            EXPECT_EQ(grid.ColWidth(3), exchangeShare);
        }
    }
}

// A whole grid handed to a shown view takes its sizes in one pass; every view of
// the control (the body and the three frozen bands) has each row's height and
// each column's width, hidden ones (0) included, and rows placed one under another.
TEST(Widgets, GridSizesReachEveryBandInOnePass)
{
    FlexGrid shown;
    FlexGridView view;
    ASSERT_TRUE(showWithGrid(view, shown, 500, 300));

    auto heightOf = [](int r) { return r % 5 == 0 ? 0 : r % 3 == 0 ? 480 : 240; };
    FlexGrid filled;
    filled.setRedraw(false);
    filled.setCols(6);
    filled.setRows(3000);
    filled.setFixedRows(1);
    filled.setFixedCols(1);
    for (int r = 1; r < filled.Rows(); ++r)
        filled.setRowHeight(r, heightOf(r));
    filled.setRowHeight(0, 360);
    filled.setColWidth(2, 0);  // a link column, hidden
    filled.setColWidth(4, 0);
    filled.setColWidth(5, 3000);
    shown.assignFrom(filled);
    // A row added afterwards, one at a time, takes its height too.
    shown.AddItem(QStringLiteral("a\tb"));
    shown.setRowHeight(shown.Rows() - 1, 0);
    QCoreApplication::processEvents();

    QList<QTableView*> views = view.findChildren<QTableView*>();
    views << &view;
    ASSERT_EQ(views.size(), 4);
    for (QTableView* v : views) {
        for (int r = 0; r < shown.Rows(); ++r)
            ASSERT_EQ(v->rowHeight(r), shown.RowHeight(r) / 15) << "row " << r;
        for (int c = 0; c < shown.Cols(); ++c)
            EXPECT_EQ(v->columnWidth(c), shown.ColWidth(c) / 15) << "column " << c;
    }
    EXPECT_EQ(view.rowPixelHeight(5), 0);
    EXPECT_EQ(view.rowPixelHeight(3), 32);
    EXPECT_EQ(view.columnPixelWidth(2), 0);
    int y = 0;
    for (int r = 0; r < shown.Rows(); ++r) {
        ASSERT_EQ(view.rowViewportPosition(r) + view.verticalScrollBar()->value(), y) << "row " << r;
        y += view.rowHeight(r);
    }
    // TopRow scrolls past the hidden rows.
    shown.setTopRow(2000);
    EXPECT_EQ(view.rowAtTwips(24 * 15 + 1), 2000 + (heightOf(2000) == 0 ? 1 : 0));
}

// A grid handed to a shown view has its scroll bars settled at once: the view is
// painted once at its new geometry, not once before and again when a bar comes or goes.
TEST(Widgets, AGridTakesItsScrollBarsBeforeItIsPainted)
{
    FlexGrid shown;
    FlexGridView view;
    ASSERT_TRUE(showWithGrid(view, shown, 400, 300));
    QCoreApplication::processEvents();
    ASSERT_FALSE(view.verticalScrollBar()->isVisible());

    FlexGrid tall;
    tall.setCols(3);
    for (int r = 0; r < 200; ++r)
        tall.AddItem(QStringLiteral("a\tb\tc"));
    shown.assignFrom(tall);
    EXPECT_TRUE(view.verticalScrollBar()->isVisible());
    EXPECT_GT(view.verticalScrollBar()->maximum(), 0);

    shown.assignFrom(FlexGrid());
    EXPECT_FALSE(view.verticalScrollBar()->isVisible());
}

// Each cell is drawn in the painter's state as the cell before it found it: a bold,
// underlined, coloured cell leaves nothing behind for the plain cell after it. A
// text of blanks draws nothing, unless it is underlined.
TEST(Widgets, CellsDrawTheSameWhateverCameBefore)
{
    FlexGrid grid;
    grid.setRows(3);
    grid.setCols(4);
    grid.setFixedRows(0);
    grid.setFixedCols(0);
    for (int c = 0; c < 4; ++c)
        grid.setColWidth(c, 60 * 15);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            grid.setTextMatrix(r, c, QStringLiteral("Ab j"));
    grid.setRow(0);
    grid.setCol(0);
    grid.setCellFontBold(true);
    grid.setCellFontUnderline(true);
    grid.setCellForeColor(0xFF0000);
    grid.setCellTextStyle(FlexGrid::flexTextRaisedLight);
    grid.setTextMatrix(2, 0, QStringLiteral("   "));
    grid.setTextMatrix(2, 1, QStringLiteral("   "));
    grid.setRow(2);
    grid.setCol(0);
    grid.setCellFontUnderline(true);
    grid.setRow(0);
    grid.setCol(3);  // the current cell, out of the way

    FlexGridView view;
    ASSERT_TRUE(showWithGrid(view, grid, 300, 120));
    QCoreApplication::processEvents();
    const QImage shot = view.viewport()->grab().toImage();
    const auto cell = [&](int r, int c) { return shot.copy(view.visualRect(grid.index(r, c))); };

    EXPECT_NE(cell(0, 0), cell(1, 0));  // the formats show
    EXPECT_EQ(cell(0, 1), cell(1, 1));  // and stay in their cell
    EXPECT_EQ(cell(0, 2), cell(1, 2));
    EXPECT_EQ(cell(2, 1), cell(2, 2));  // blanks: as an empty cell
    EXPECT_NE(cell(2, 0), cell(2, 2));  // underlined blanks: a line
}

// A cell's line breaks: the text keeps its CR LF (copy and export give it back),
// the model shows it as LF-separated lines, the view lays one line under the
// other, and the row keeps the height the view gave it.
TEST(Widgets, CellLineBreaksShowAsLines)
{
    FlexGrid grid;
    grid.setRows(3);
    grid.setCols(3);
    const QString profile = QStringLiteral("Makes tools.\r\nSells them.");
    grid.setTextMatrix(1, 1, profile);
    grid.setTextMatrix(2, 1, QStringLiteral("Makes tools.Sells them."));
    EXPECT_EQ(grid.TextMatrix(1, 1), profile);
    grid.setRow(1);
    grid.setCol(1);
    EXPECT_EQ(grid.Clip(), profile);
    EXPECT_EQ(grid.data(grid.index(1, 1)).toString(), QStringLiteral("Makes tools.\nSells them."));
    EXPECT_EQ(grid.RowHeight(1), FlexGrid::DefaultRowHeight);
    EXPECT_EQ(FlexGrid::displayText(QStringLiteral("a\rb\nc\r\n")), QStringLiteral("a\nb\nc\n"));
    EXPECT_EQ(FlexGrid::displayText(QStringLiteral("plain")), QStringLiteral("plain"));

    // The columns fit the widest line, not the lines run together.
    FlexGridView view;
    view.setGrid(&grid);
    grid.setTextMatrix(0, 2, QStringLiteral("Sells them."));
    grid.setTextMatrix(1, 2, QStringLiteral("Sells\r\nthem."));
    grid.setTextMatrix(2, 2, QStringLiteral("Sells them."));
    EXPECT_LT(grid.TextWidth(1, 1), grid.TextWidth(2, 1));
    EXPECT_LT(grid.TextWidth(1, 2), grid.TextWidth(0, 2));

    const QRect cell(10, 20, 200, 100);
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const struct
    {
        const char* name;
        QString text;
        QRect cell;
        Qt::Alignment alignment;
        QList<int> tops;  // one per line
        QStringList lines;
    } cases[] = {
        {"one line fills the cell", QStringLiteral("Makes tools."), cell, left, {20}, {"Makes tools."}},
        {"two lines centred",
         QStringLiteral("Makes tools.\nSells them."),
         cell,
         left,
         {55, 70},
         {"Makes tools.", "Sells them."}},
        {"top", QStringLiteral("a\nb"), cell, Qt::AlignRight | Qt::AlignTop, {20, 35}, {"a", "b"}},
        {"bottom", QStringLiteral("a\nb"), cell, Qt::AlignCenter | Qt::AlignBottom, {90, 105}, {"a", "b"}},
        {"taller than the cell starts at its top",
         QStringLiteral("1\n2\n3"),
         QRect(10, 20, 200, 30),
         left,
         {20, 35, 50},
         {"1", "2", "3"}},
        {"an empty last line counts", QStringLiteral("a\n"), cell, left, {55, 70}, {"a", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto laid = FlexGridView::layoutCellText(c.text, c.cell, c.alignment, 15);
        ASSERT_EQ(laid.size(), c.lines.size());
        for (int i = 0; i < laid.size(); ++i) {
            EXPECT_EQ(laid[i].text, c.lines[i]);
            EXPECT_EQ(laid[i].rect.top(), c.tops[i]);
            EXPECT_EQ(laid[i].rect.left(), c.cell.left());
            EXPECT_EQ(laid[i].rect.width(), c.cell.width());
            if (laid.size() == 1) {
                EXPECT_EQ(laid[i].rect, c.cell);
                EXPECT_EQ(laid[i].alignment, c.alignment);
            } else {
                EXPECT_EQ(laid[i].rect.height(), 15);
                EXPECT_EQ(laid[i].alignment, (c.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
            }
        }
    }
}

// What a cell shows of a text too wide for it: never a cut that makes another figure.
// Measured with a font of fixed width (6 pixels a character), so the rule is what is
// tested, not the machine's fonts.
TEST(Widgets, ACellTooNarrowForItsTextNeverShowsAnotherFigure)
{
    int measured = 0;
    qsizetype longest = 0;
    const CellTextWidth sixEach = [&](const QString& t) {
        ++measured;
        longest = std::max(longest, t.size());
        return int(t.size()) * 6;
    };
    const struct
    {
        const char* name;
        QString text;
        int room;
        QString shown;
    } cases[] = {
        {"fits whole", QStringLiteral("118.35 x 100"), 72, QStringLiteral("118.35 x 100")},
        {"a bid cut after a whole word", QStringLiteral("118.35 x 100"), 66, QStringLiteral("118.35 x...")},
        {"a bid cut after its price", QStringLiteral("118.35 x 100"), 60, QStringLiteral("118.35...")},
        {"a bid whose price does not fit", QStringLiteral("118.35 x 100"), 50, QStringLiteral("########")},
        {"a number", QStringLiteral("5,412,300"), 50, QStringLiteral("########")},
        {"a small number", QStringLiteral("-0.55"), 20, QStringLiteral("###")},
        {"a price with its fraction", QStringLiteral("27 1/2"), 32, QStringLiteral("#####")},
        {"a price and its fraction kept together", QStringLiteral("27 1/2 x 300"), 60, QStringLiteral("27 1/2...")},
        {"a padded number", QStringLiteral("   12.50"), 40, QStringLiteral("######")},
        {"a date cut before its day", QStringLiteral("Dec 26, 2003"), 50, QStringLiteral("Dec...")},
        {"a header", QStringLiteral("Previous Close"), 60, QStringLiteral("Previou...")},
        {"a header cut at a blank", QStringLiteral("Last Trade Size"), 78, QStringLiteral("Last Trade...")},
        {"a header cut in a word", QStringLiteral("Last Trade Size"), 70, QStringLiteral("Last Tra...")},
        {"a name", QStringLiteral("International Business Machines"), 120, QStringLiteral("International Bus...")},
        {"a name in a sliver", QStringLiteral("Acme"), 10, QStringLiteral(".")},
        {"a number in a sliver", QStringLiteral("1,234"), 5, QString()},
        {"no room", QStringLiteral("Acme"), 0, QString()},
        {"nothing", QString(), 10, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString shown = ElidedCellText(c.text, c.room, sixEach);
        EXPECT_EQ(shown, c.shown);
        EXPECT_LE(shown.size() * 6, std::max(0, c.room));
    }

    // A long line is measured only about as far as its room reaches.
    measured = 0;
    longest = 0;
    const QString profile = QStringLiteral("Acme makes widgets and sells them far and wide. ").repeated(2000);
    const QString shown = ElidedCellText(profile, 300, sixEach);
    EXPECT_TRUE(shown.endsWith(QStringLiteral("...")));
    EXPECT_TRUE(profile.startsWith(shown.chopped(3)));
    EXPECT_LE(shown.size() * 6, 300);
    EXPECT_GT(shown.size() * 6, 300 - 7 * 6);  // cut inside a word: little room is lost
    EXPECT_LT(measured, 40);
    EXPECT_LE(longest, 1024);
}

// The view draws a cut text as its elision and tells the whole text as the cell's tool
// tip; a text that fits has none. Columns of a few pixels against texts of a dozen
// characters (and a wide one against one character), whatever the font.
TEST(Widgets, ACellShownCutTellsItsWholeTextAsItsToolTip)
{
    FlexGrid grid;
    grid.setRows(4);
    grid.setCols(5);
    grid.setFixedRows(1);
    grid.setFixedCols(0);
    grid.setColWidth(0, 30 * 15);
    grid.setColWidth(1, 30 * 15);
    grid.setColWidth(2, 300 * 15);
    grid.setColWidth(3, 20 * 15);
    grid.setColWidth(4, 20 * 15);
    grid.setColAlignment(0, FlexGrid::flexAlignRightCenter);
    grid.setColAlignment(1, FlexGrid::flexAlignLeftCenter);
    const QString bid = QStringLiteral("118.35 x 100");
    grid.setTextMatrix(0, 0, QStringLiteral("Previous Close"));
    grid.setTextMatrix(0, 2, QStringLiteral("Bid"));
    grid.setTextMatrix(1, 0, bid);
    grid.setTextMatrix(1, 1, bid);
    grid.setTextMatrix(1, 2, QStringLiteral("1"));
    // A title that runs on over the empty cells right of it, too far for them.
    const QString title = QStringLiteral("Most Active By Volume Traded On The Exchange Today");
    grid.setTextMatrix(2, 3, title);
    grid.setTextMatrix(3, 1, QStringLiteral("Short title"));  // runs on into column 2, fits there

    FlexGridView view;
    ASSERT_TRUE(showWithGrid(view, grid, 500, 150));
    const struct
    {
        const char* name;
        int row, col;
        QString tip;
    } cases[] = {
        {"a number right-aligned", 1, 0, bid},
        {"a number left-aligned", 1, 1, bid},
        {"a header", 0, 0, QStringLiteral("Previous Close")},
        {"a header that fits", 0, 2, QString()},
        {"a number that fits", 1, 2, QString()},
        {"a title running on, cut", 2, 3, title},
        {"the cell it runs on into", 2, 4, title},
        {"a title running on that fits", 3, 1, QString()},
        {"the cell it runs on into, fitting", 3, 2, QString()},
        {"an empty cell", 1, 3, QString()},
        {"outside the grid", 9, 0, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(view.cellToolTip(c.row, c.col), c.tip);
    }
    // The model keeps its texts: the cut is drawing only.
    EXPECT_EQ(grid.TextMatrix(1, 0), bid);

    // Asked by the pointer, as the window system asks.
    const QPoint at = view.visualRect(grid.index(1, 0)).center();
    QHelpEvent help(QEvent::ToolTip, at, view.viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(view.viewport(), &help);
    EXPECT_EQ(QToolTip::text(), bid);
    QToolTip::hideText();
    view.setGrid(nullptr);
}

// The fixed rows scroll with the body: after the user scrolls right in a narrow grid
// and the grid then grows, each header still stands over its own column.
TEST(Widgets, FixedRowsStayOverTheirColumnsWhenAScrolledGridGrows)
{
    FlexGrid grid;
    FlexGridView view;
    view.setGrid(&grid);
    grid.setRows(4);
    grid.setCols(12);
    grid.setFixedRows(1);
    grid.setFixedCols(1);
    for (int c = 0; c < 12; ++c)
        grid.setColWidth(c, 1500);
    view.resize(400, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // The band of fixed rows: as wide as the body's viewport, as high as one row.
    const auto topBand = [&view]() -> QTableView* {
        for (QTableView* band : view.findChildren<QTableView*>(Qt::FindDirectChildrenOnly))
            if (band->width() == view.viewport()->width() && band->height() < view.viewport()->height())
                return band;
        return nullptr;
    };
    const auto check = [&](const std::string& when) {
        SCOPED_TRACE(when);
        QCoreApplication::processEvents();
        QTableView* top = topBand();
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->horizontalScrollBar()->value(), view.horizontalScrollBar()->value());
        for (int c = 1; c < 12; ++c)
            EXPECT_EQ(top->columnViewportPosition(c), view.columnViewportPosition(c)) << "column " << c;
    };
    view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
    check("scrolled to the right");
    for (int width : {900, 1300, 600, 1400}) {
        view.resize(width, 200);
        check("grown to " + std::to_string(width));
    }
}

namespace {

// A grid of rows x cols with a fixed row and column, columns and rows of uneven sizes
// (some hidden), each cell "row.col".
void fillUneven(FlexGrid& grid, int rows, int cols)
{
    grid.setRedraw(false);
    grid.Clear();
    grid.setCols(cols);
    grid.setRows(rows);
    grid.setFixedRows(1);
    grid.setFixedCols(1);
    for (int c = 0; c < cols; ++c)
        grid.setColWidth(c, c % 7 == 3 ? 0 : 900 + (c * 337) % 1400);
    for (int r = 0; r < rows; ++r) {
        grid.setRowHeight(r, r % 9 == 4 ? 0 : 240 + (r * 97) % 300);
        for (int c = 0; c < cols; ++c)
            grid.setTextMatrix(r, c, QStringLiteral("%1.%2").arg(r).arg(c));
    }
    grid.setRedraw(true);
}

// The first row and column under the fixed bands start right at the bands' edges, the
// grid's TopRow and LeftCol name them, and the bands stand over the body's columns,
// hiding what lies under them (the fixed column's cell shows its own face, not the end
// of a column scrolled under it).
void expectWholeFirstCells(FlexGridView& view, const FlexGrid& grid, const std::string& when)
{
    SCOPED_TRACE(when);
    int bandWidth = 0, bandHeight = 0;
    for (int c = 0; c < grid.FixedCols(); ++c)
        bandWidth += view.columnPixelWidth(c);
    for (int r = 0; r < grid.FixedRows(); ++r)
        bandHeight += view.rowPixelHeight(r);
    const int col = view.columnAt(bandWidth), row = view.rowAt(bandHeight);
    ASSERT_GE(col, 0);
    ASSERT_GE(row, 0);
    EXPECT_EQ(view.columnViewportPosition(col), bandWidth) << "column " << col;
    EXPECT_EQ(view.rowViewportPosition(row), bandHeight) << "row " << row;
    EXPECT_EQ(grid.LeftCol(), col);
    EXPECT_EQ(grid.TopRow(), row);
    for (QTableView* band : view.findChildren<QTableView*>(Qt::FindDirectChildrenOnly)) {
        if (band->isVisible() && band->width() == view.viewport()->width()) {
            EXPECT_EQ(band->columnViewportPosition(col), bandWidth);
        }
        if (band->isVisible() && band->height() == view.viewport()->height()) {
            EXPECT_EQ(band->rowViewportPosition(row), bandHeight);
        }
    }
    const QImage shot = view.grab().toImage();
    const QPoint face = view.viewport()->mapTo(&view, QPoint(3, view.rowViewportPosition(row) + 2));
    EXPECT_EQ(QColor(shot.pixel(face)), QGuiApplication::palette().color(QPalette::Button));
}

// One notch of the mouse wheel over the view's cells.
void turnWheel(FlexGridView& view, const QPoint& angle)
{
    const QPointF at(50, 50);
    QWheelEvent wheel(at, view.viewport()->mapToGlobal(at), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view.viewport(), &wheel);
}

}  // namespace

// The grid scrolls by whole columns and rows: however the bars move (a wheel, the arrows,
// a page, a drag to any pixel, a key that brings a cell into view, a new size of the
// window or of a column), the viewport never cuts the first column or row beside the
// fixed bands, so no figure there shows only its end ("18.45" for 118.45). The bars
// reach far enough for the last column and row to show whole.
TEST(Widgets, TheGridScrollsByWholeColumnsAndRows)
{
    FlexGrid grid;
    FlexGridView view;
    ASSERT_TRUE(showWithGrid(view, grid, 420, 260));
    fillUneven(grid, 120, 30);
    QCoreApplication::processEvents();
    expectWholeFirstCells(view, grid, "at the start");

    QScrollBar* across = view.horizontalScrollBar();
    QScrollBar* down = view.verticalScrollBar();
    const struct
    {
        const char* name;
        std::function<void()> move;
    } moves[] = {
        {"an arrow right", [&] { across->triggerAction(QAbstractSlider::SliderSingleStepAdd); }},
        {"a page right", [&] { across->triggerAction(QAbstractSlider::SliderPageStepAdd); }},
        {"a drag to pixel 333", [&] { across->setValue(333); }},
        {"an arrow left", [&] { across->triggerAction(QAbstractSlider::SliderSingleStepSub); }},
        {"an arrow down", [&] { down->triggerAction(QAbstractSlider::SliderSingleStepAdd); }},
        {"a drag to pixel 517", [&] { down->setValue(517); }},
        {"a page up", [&] { down->triggerAction(QAbstractSlider::SliderPageStepSub); }},
        {"the wheel", [&] { turnWheel(view, QPoint(0, -120)); }},
        {"the wheel sideways", [&] { turnWheel(view, QPoint(-120, 0)); }},
        {"the End key", [&] { QTest::keyClick(&view, Qt::Key_End); }},
        {"page down keys",
         [&] {
             for (int i = 0; i < 3; ++i)
                 QTest::keyClick(&view, Qt::Key_PageDown);
         }},
        {"a narrower window", [&] { view.resize(377, 231); }},
        {"a column left of the first one wider", [&] { grid.setColWidth(2, grid.ColWidth(2) + 131); }},
        {"to the end",
         [&] {
             across->setValue(across->maximum());
             down->setValue(down->maximum());
         }},
    };
    int moved = 0;
    for (const auto& m : moves) {
        const int before = across->value() + down->value();
        m.move();
        QCoreApplication::processEvents();
        moved += before != across->value() + down->value();
        expectWholeFirstCells(view, grid, m.name);
    }
    EXPECT_GE(moved, 10);
    // At the end the last column and row show whole.
    EXPECT_LE(view.columnViewportPosition(29) + view.columnPixelWidth(29), view.viewport()->width());
    EXPECT_LE(view.rowViewportPosition(119) + view.rowPixelHeight(119), view.viewport()->height());
}

// A page step of a scroll bar passes nothing over: forward, the first column (row) not
// wholly in view becomes the first beside the fixed band; back, the columns (rows) before
// it come into view, ending with the one that was first, as many as fit. Paged to the
// end and back, every column and row is wholly in view at some step.
TEST(Widgets, APageStepShowsTheFirstColumnNotWhollyInViewNextAndSkipsNone)
{
    FlexGrid grid;
    FlexGridView view;
    ASSERT_TRUE(showWithGrid(view, grid, 420, 260));
    fillUneven(grid, 90, 30);
    QCoreApplication::processEvents();
    for (const Qt::Orientation o : {Qt::Horizontal, Qt::Vertical}) {
        const bool across = o == Qt::Horizontal;
        SCOPED_TRACE(across ? "sideways" : "down");
        QScrollBar* bar = across ? view.horizontalScrollBar() : view.verticalScrollBar();
        const int count = across ? grid.Cols() : grid.Rows();
        const auto pos = [&](int i) { return across ? view.columnViewportPosition(i) : view.rowViewportPosition(i); };
        const auto size = [&](int i) { return across ? view.columnPixelWidth(i) : view.rowPixelHeight(i); };
        const auto first = [&] { return across ? grid.LeftCol() : grid.TopRow(); };
        const int band = size(0);
        const int edge = across ? view.viewport()->width() : view.viewport()->height();
        const auto whole = [&](int i) { return size(i) > 0 && pos(i) >= band && pos(i) + size(i) <= edge; };
        std::vector<bool> seen(count, false);
        const auto see = [&] {
            for (int i = 1; i < count; ++i)
                seen[i] = seen[i] || whole(i);
        };
        const auto expectAllSeen = [&](const char* way) {
            for (int i = 1; i < count; ++i)
                EXPECT_TRUE(size(i) == 0 || seen[i]) << way << ": " << i << " was passed over";
        };

        see();
        for (int step = 0; step < count && bar->value() < bar->maximum(); ++step) {
            int cut = first();
            while (cut < count && (size(cut) == 0 || pos(cut) + size(cut) <= edge))
                ++cut;
            bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
            QCoreApplication::processEvents();
            if (bar->value() < bar->maximum()) {
                EXPECT_EQ(first(), cut) << "step " << step;
            }
            see();
        }
        EXPECT_EQ(bar->value(), bar->maximum());
        expectAllSeen("forward");

        std::fill(seen.begin(), seen.end(), false);
        see();
        for (int step = 0; step < count && bar->value() > 0; ++step) {
            const int was = first();
            bar->triggerAction(QAbstractSlider::SliderPageStepSub);
            QCoreApplication::processEvents();
            EXPECT_TRUE(whole(was)) << "step " << step;
            // The one before the new first would not have fitted beside them.
            int before = first() - 1;
            while (before > 0 && size(before) == 0)
                --before;
            if (before > 0) {
                EXPECT_GT(pos(was) + size(was) - pos(first()) + size(before), edge - band) << "step " << step;
            }
            see();
        }
        EXPECT_EQ(bar->value(), 0);
        expectAllSeen("back");
    }
}

// A view handed over with its TopRow and LeftCol starts there, wherever the user had
// scrolled the grid on screen: on a longer grid, and on one shorter than the place
// scrolled to (the bars cut back for it must not become its TopRow).
TEST(Widgets, AGridHandedOverStartsWhereItsTopRowAndLeftColSay)
{
    FlexGrid shown;
    FlexGridView view;
    ASSERT_TRUE(showWithGrid(view, shown, 420, 260));
    const struct
    {
        int rows, cols, topRow, leftCol;
    } cases[] = {{200, 30, 1, 1}, {25, 12, 1, 1}, {200, 30, 17, 6}, {12, 4, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " rows from row " + std::to_string(c.topRow));
        fillUneven(shown, 200, 30);
        QCoreApplication::processEvents();
        for (int i = 0; i < 6; ++i) {
            view.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
            view.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
        }
        ASSERT_GT(shown.TopRow(), 40);
        FlexGrid filled;
        filled.assignFrom(shown);
        fillUneven(filled, c.rows, c.cols);
        filled.setTopRow(c.topRow);
        filled.setLeftCol(c.leftCol);
        shown.assignFrom(filled);
        QCoreApplication::processEvents();
        EXPECT_EQ(shown.TopRow(), c.topRow);
        EXPECT_EQ(shown.LeftCol(), c.leftCol);
        expectWholeFirstCells(view, shown, "handed over");
    }
}

// A column the viewport's right edge cuts shows its figures as a column as wide as the
// part in view would: whole where that part holds them, else cut as the grid cuts a text
// too long for its cell, never as their first digits ("118" of 118.45).
TEST(Widgets, AColumnCutByTheRightEdgeShowsNoPartOfAFigure)
{
    FlexGrid grid;
    FlexGridView view;
    ASSERT_TRUE(showWithGrid(view, grid, 300, 200));
    grid.setCols(3);
    grid.setRows(3);
    grid.setFixedCols(0);
    grid.setColAlignment(1, FlexGrid::flexAlignRightCenter);
    const QString figure = QStringLiteral("118.45");
    grid.setTextMatrix(1, 1, figure);
    const int textPx = QFontMetrics(view.font()).horizontalAdvance(figure);
    const int room = view.viewport()->width();
    const int left = room - textPx / 2;  // the figure's cell starts at this pixel
    grid.setColWidth(0, left * 15);
    grid.setColWidth(1, (textPx + 40) * 15);
    QCoreApplication::processEvents();
    ASSERT_EQ(view.columnViewportPosition(1), left);
    EXPECT_EQ(view.cellToolTip(1, 1), figure) << "shown cut";
    // Wide enough in view: whole.
    grid.setColWidth(0, (room - textPx - 20) * 15);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.cellToolTip(1, 1), QString());
}

// A scroll bar's thumb dragged slowly, a few pixels at a time, down and back up: the grid
// follows it a whole row at a time, never back against the drag (the mouse, a little
// past the position the bar was snapped to or short of it, does not swing the view
// between two rows), and the first row under the fixed band shows whole throughout.
TEST(Widgets, AGridFollowsAThumbDraggedSlowlyWithoutSwinging)
{
    FlexGrid grid;
    FlexGridView view;
    ASSERT_TRUE(showWithGrid(view, grid, 420, 260));
    fillUneven(grid, 120, 30);
    QCoreApplication::processEvents();
    QScrollBar* down = view.verticalScrollBar();
    const int end = std::min(down->maximum(), 400);
    ASSERT_GT(end, 100);
    down->setSliderDown(true);
    std::vector<int> tops{grid.TopRow()};
    const auto dragTo = [&](int position) {
        down->setSliderPosition(position);
        QCoreApplication::processEvents();
        tops.push_back(grid.TopRow());
        expectWholeFirstCells(view, grid, "dragged to " + std::to_string(position));
    };
    for (int p = 3; p <= end; p += 3)
        dragTo(p);
    const std::size_t turn = tops.size();
    for (int p = end - 3; p >= 0; p -= 3)
        dragTo(p);
    down->setSliderDown(false);
    EXPECT_TRUE(std::is_sorted(tops.begin(), tops.begin() + std::ptrdiff_t(turn)));
    EXPECT_TRUE(std::is_sorted(tops.rbegin(), tops.rend() - std::ptrdiff_t(turn) + 1));
    EXPECT_GT(tops[turn - 1], tops.front() + 5);
    EXPECT_EQ(tops.back(), tops.front());
}
