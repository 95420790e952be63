// The market-list dispatch and its menu's check marks, the movers titles, and the two
// movers fillers over pages of our own.
#include "ProgramKinds.h"
#include "MarketViewFixture.h"

#include "market/MarketLists.h"
#include "platform/FlexGridView.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QImage>

#include <map>

namespace {

// The menu's check marks and the views asked for.
class RecordingPort final : public MarketListPort
{
public:
    std::map<int, bool> checked;
    int clears = 0;
    QStringList shown;

    void setMenuChecked(int item, bool on) override
    {
        if (!on)
            ++clears;
        checked[item] = on;
    }
    bool showView(const QString& code, const QString& key) override
    {
        shown << code + QLatin1Char(' ') + key;
        return true;
    }
    int checkedItem() const
    {
        int item = -1;
        for (const auto& [k, on] : checked)
            if (on)
                item = item == -1 ? k : -2;  // -2: more than one
        return item;
    }
};

TEST(ShowMarketList, EachIndexShowsItsListAndChecksOneItemAfterClearingAllSixteen)
{
    struct Case
    {
        int index;
        const char* shown;
        int item;
    };
    const Case cases[] = {
        {1, "SUP ", 1},
        {2, "WINLOS mwwinners.Sh", 2},
        {3, "WINLOS mwlosers.Sh", 3},
        {4, "BR brPG_Q.Sh", 4},
        {5, "BR brPL_Q.Sh", 5},
        {6, "BR brVG_Q.Sh", 6},
        {7, "BR brVL_Q.Sh", 7},
        {8, "BR br52-WPH_Q.Sh", 8},
        {9, "BR br52-WPL_Q.Sh", 9},
        {10, "BR brMAS_Q.Sh", 10},
        {11, "Upgrade ", 11},
        {12, "Downgrade ", 12},
        {13, "Coverage ", 13},
        {14, "BR brPG_N.Sh", 4},
        {15, "BR brPL_N.Sh", 5},
        {16, "BR brVG_N.Sh", 6},
        {17, "BR brVL_N.Sh", 7},
        {18, "BR br52-WPH_N.Sh", 8},
        {19, "BR br52-WPL_N.Sh", 9},
        {20, "BR brMAS_N.Sh", 10},
        {21, "BR brPG_A.Sh", 4},
        {22, "BR brPL_A.Sh", 5},
        {23, "BR brVG_A.Sh", 6},
        {24, "BR brVL_A.Sh", 7},
        {25, "BR br52-WPH_A.Sh", 8},
        {26, "BR br52-WPL_A.Sh", 9},
        {27, "BR brMAS_A.Sh", 10},
        {28, "BR BrLMM_Q.Sh", -1},
        {29, "BR BrLMM_N.Sh", -1},
        {30, "BR BrLMM_A.Sh", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        RecordingPort port;
        // A mark left on the last item from before must go too.
        port.checked[15] = true;
        ShowMarketList(test::catalogue(), c.index, port);
        EXPECT_EQ(port.shown, QStringList{QString::fromLatin1(c.shown)});
        EXPECT_EQ(port.clears, 16);
        EXPECT_EQ(port.checkedItem(), c.item);
        EXPECT_FALSE(port.checked[15]);
    }
    for (int index : {0, 31, -1}) {
        SCOPED_TRACE(testing::Message() << "index " << index);
        RecordingPort port;
        ShowMarketList(test::catalogue(), index, port);
        EXPECT_TRUE(port.shown.isEmpty());
        EXPECT_EQ(port.checkedItem(), -1);
        EXPECT_EQ(port.clears, 16);
    }
}

TEST(BigMoversTitle, NamesAreComparedExactlyAndTheDollarsTradedPagesGoToTheMostActiveFiller)
{
    struct Case
    {
        const char* file;
        const char* title;
        bool mostActive;
    };
    const Case cases[] = {
        {"brPG_Q.Sh", "Largest % Gain in Price (NASDAQ)", false},
        {"br52-WPL_N.Sh", "New 52-Week Price Lows (NYSE)", false},
        {"br52-WPH_A.Sh", "New 52-Week Price High (AMEX)", false},
        {"brMAS_A.Sh", "Most Active Stocks (AMEX)", false},
        {"BrLMM_Q.Sh", "Largest Money Movers  (NASDAQ)", false},
        {"BrLMM_A.Sh", "Largest Money Movers  (AMEX)", false},
        {"BrDT_Q.Sh", "Most Active by Dollars Traded (NASDAQ)", true},
        {"BrDT_N.Sh", "Most Active by Dollars Traded (NYSE)", true},
        {"BrDT_A.Sh", "Most Active by Dollars Traded (AMEX)", true},
        // The downloader's spelling is not in the table, nor is a screener list.
        {"BrPG_Q.Sh", "", false},
        {"brLMM_Q.Sh", "", false},
        {"BrPU_Q.Sh", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const MoversTitle t = BigMoversTitle(test::catalogue(), QString::fromLatin1(c.file));
        EXPECT_EQ(t.title, QString::fromLatin1(c.title));
        EXPECT_EQ(t.mostActive, c.mostActive);
    }
    EXPECT_EQ(MostActiveTreeTitle(test::catalogue(), QStringLiteral("BrPU_N.Sh")),
              QStringLiteral("Most Active By Price Up"));
    EXPECT_EQ(MostActiveTreeTitle(test::catalogue(), QStringLiteral("brPG_Q.Sh")), QString());
}

class MoversTest : public MarketViewTest
{};

TEST_F(MoversTest, ABigMoversPageFillsTheListWithTitleArrowsAndHiddenLastRows)
{
    // The downloader writes "Br"; the list asks for "br".
    writePage(QStringLiteral("BrPG_Q.Sh"), page(QStringLiteral("movers/brPG_Q.Sh")));
    FlexGrid& g = show(QStringLiteral("BR"), QStringLiteral("brPG_Q.Sh"));

    EXPECT_EQ(CurrentView(), QStringLiteral("BR"));
    ASSERT_EQ(g.Rows(), 7);
    ASSERT_EQ(g.Cols(), 8);
    EXPECT_EQ(rowTexts(g, 0), QStringList({"Rank", "Company Name", "Symbol", "% Increase in Price", "Volume",
                                           "Closing Price", "Price Change", "P/E Ratio"}));
    EXPECT_EQ(g.TextMatrix(1, 1), QStringLiteral("Largest % Gain in Price (NASDAQ)"));
    EXPECT_TRUE(g.cellFormat(1, 1).bold);
    EXPECT_EQ(g.cellFormat(1, 1).backColor, 0xFFFFFF);
    // The company cell held a link: the list still shows whole.
    EXPECT_EQ(rowTexts(g, 2), QStringList({"1", "Abc & Sons", "ABC", "12.5%", "1,000", "10.00", "+1.11", "15"}));
    // "&nbsp;" alone is skipped, so the later cells move left; "TH" and "Th" read "td".
    EXPECT_EQ(rowTexts(g, 3), QStringList({"2", "tdermo tdings", "tdT", "9.1%", "20.00", "-0.50", "12", ""}));
    // The spacer row is gone.
    EXPECT_EQ(g.TextMatrix(4, 1), QStringLiteral("Down Co"));
    EXPECT_EQ(g.TextMatrix(5, 1), QStringLiteral("Last Co"));
    EXPECT_EQ(rowTexts(g, 6), QStringList(8, QString()));
    EXPECT_EQ(picture(g, 2), FlexGrid::PictureUp);
    EXPECT_EQ(picture(g, 3), QString());
    EXPECT_EQ(picture(g, 4), FlexGrid::PictureDown);
    EXPECT_EQ(g.cellFormat(2, 0).pictureAlignment, 4);
    const QVector<int> heights = {2 * kBase, 2 * kBase, kBase, FlexGrid::DefaultRowHeight, FlexGrid::DefaultRowHeight,
                                  0,         0};
    for (int r = 0; r < g.Rows(); ++r)
        EXPECT_EQ(g.RowHeight(r), heights[r]) << r;
    EXPECT_EQ(g.ColWidth(1), 2200);
    EXPECT_EQ(g.ColAlignment(3), 7);
    EXPECT_EQ(g.TopRow(), 1);
    EXPECT_EQ(g.BackColor(), 0xFFFFFF);
}

TEST_F(MoversTest, HeadingsFollowTheFileNamesFirstFourCharacters)
{
    struct Case
    {
        const char* file;
        const char* col3;
        const char* col6;
    };
    const Case cases[] = {
        {"brVL_N.Sh", "% Increase in Volume", "Price Change"},
        {"br52-WPH_A.Sh", "Closing price", "52-Week Low"},
        {"brMAS_Q.Sh", "Volume", "Price Change"},
        {"BrLMM_N.Sh", "Total Dollars Traded", "Price Change"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        writePage(QString::fromLatin1(c.file), page(QStringLiteral("movers/brPG_Q.Sh")));
        FlexGrid& g = show(QStringLiteral("BR"), QString::fromLatin1(c.file));
        EXPECT_EQ(g.TextMatrix(0, 3), QString::fromLatin1(c.col3));
        EXPECT_EQ(g.TextMatrix(0, 6), QString::fromLatin1(c.col6));
        EXPECT_EQ(g.TextMatrix(1, 1), BigMoversTitle(test::catalogue(), QString::fromLatin1(c.file)).title);
    }
    // A name the table lacks: no title, no headings.
    writePage(QStringLiteral("brXX_Q.Sh"), page(QStringLiteral("movers/brPG_Q.Sh")));
    FlexGrid& g = show(QStringLiteral("BR"), QStringLiteral("brXX_Q.Sh"));
    EXPECT_EQ(g.Rows(), 7);
    EXPECT_EQ(g.TextMatrix(1, 1), QString());
    EXPECT_EQ(g.TextMatrix(0, 1), QString());
}

TEST_F(MoversTest, AMostActivePageOfTheTreeKeepsEmptyFieldsAndTheTreesTitle)
{
    writePage(QStringLiteral("BrDT_Q.Sh"), page(QStringLiteral("movers/BrDT_Q.Sh")));
    FlexGrid& g = show(QStringLiteral("BR"), QStringLiteral("BrDT_Q.Sh"));

    ASSERT_EQ(g.Rows(), 4);
    ASSERT_EQ(g.Cols(), 9);
    EXPECT_EQ(rowTexts(g, 0), QStringList({"", "Symbol", "Company Name", "Price", "", "Change", "% Change", "Volume",
                                           "Dollars Traded"}));
    EXPECT_EQ(g.TextMatrix(1, 1), QStringLiteral("Most Active By Volume Traded"));
    EXPECT_EQ(rowTexts(g, 2), QStringList({"1", "ABC", "Abc Corp", "10.00", "x", "+0.50", "5%", "1,000", "10,000"}));
    // "&nbsp;" alone keeps its column as an empty field.
    EXPECT_EQ(rowTexts(g, 3), QStringList({"", "DEF", "Def Inc", "5.00", "y", "-0.10", "-2%", "500", "2,500"}));
    EXPECT_EQ(picture(g, 2), FlexGrid::PictureUp);
    EXPECT_EQ(picture(g, 3), FlexGrid::PictureDown);
    EXPECT_EQ(g.ColWidth(4), 0);
    EXPECT_EQ(g.RowHeight(3), FlexGrid::DefaultRowHeight);  // nothing hidden
}

// A company's name in its narrow share (12 % of the grid) takes the room the figures'
// columns beside it have beyond their contents: it shows whole, each column that gave
// keeps its heading (or its share, where that was narrower), and the list is no wider
// than its shares made it, the rank's fit aside.
TEST_F(MoversTest, ANameTakesTheRoomTheFiguresBesideItHaveToSpare)
{
    const QString name = QStringLiteral("Yardley Pharmaceuticals Inc");
    QByteArray bytes = page(QStringLiteral("movers/BrDT_Q.Sh"));
    bytes.replace("Abc Corp", name.toLatin1());
    writePage(QStringLiteral("BrDT_Q.Sh"), bytes);
    FlexGrid& g = show(QStringLiteral("BR"), QStringLiteral("BrDT_Q.Sh"));
    ASSERT_EQ(g.TextMatrix(2, 2), name);

    const int shares[] = {4, 13, 12, 10, 0, 12, 12, 16, 16};
    EXPECT_LE(QFontMetrics(g.TextFont()).horizontalAdvance(name),
              g.ColWidth(2) / FlexGrid::TwipsPerPixel - 2 * FlexGrid::CellTextMargin);
    int total = 0, shared = 0;
    for (int c = 0; c < g.Cols(); ++c) {
        const int share = shares[c] * g.Width() / 100;
        total += g.ColWidth(c);
        shared += c == 0 ? g.ColWidth(0) : share;
        if (c > 2) {
            EXPECT_GE(g.ColWidth(c), std::min(share, g.ContentWidth(0, c))) << c;
        }
    }
    EXPECT_EQ(g.ColWidth(4), 0);
    EXPECT_LE(total, shared + 3);
}

// Each row's rank and its arrow in column 0 get a room of their own: the arrow at the
// cell's left, the rank right of it, the column wide enough for both.
TEST_F(MoversTest, RankAndArrowEachHaveTheirRoomInColumnZero)
{
    writePage(QStringLiteral("BrPG_Q.Sh"), page(QStringLiteral("movers/brPG_Q.Sh")));
    writePage(QStringLiteral("BrDT_Q.Sh"), page(QStringLiteral("movers/BrDT_Q.Sh")));
    for (const char* file : {"brPG_Q.Sh", "BrDT_Q.Sh"}) {
        SCOPED_TRACE(file);
        FlexGrid& g = show(QStringLiteral("BR"), QString::fromLatin1(file));
        int arrows = 0;
        for (int r = 2; r < g.Rows(); ++r) {
            const FlexGrid::CellFormat f = g.cellFormat(r, 0);
            if (f.picture.isEmpty() || g.TextMatrix(r, 0).isEmpty() || g.RowHeight(r) == 0)
                continue;
            ++arrows;
            const QRect cell(0, 0, g.ColWidth(0) / FlexGrid::TwipsPerPixel, g.RowHeight(r) / FlexGrid::TwipsPerPixel);
            const FlexGridView::CellRooms rooms = FlexGridView::cellRooms(cell, true, f.pictureAlignment, true);
            EXPECT_FALSE(rooms.picture.isEmpty()) << r;
            EXPECT_TRUE(cell.contains(rooms.picture)) << r;
            EXPECT_FALSE(rooms.picture.intersects(rooms.text)) << r;
            // The rank's advance (its measured width less the margins and line) fits its room.
            const int advance = g.TextWidth(r, 0) / FlexGrid::TwipsPerPixel - 2 * FlexGrid::CellTextMargin - 1;
            EXPECT_GE(rooms.text.width(), advance) << r;
        }
        EXPECT_GE(arrows, 1);
    }
    // A picture alone keeps its own alignment over the whole cell.
    const QRect cell(0, 0, 30, 20);
    const FlexGridView::CellRooms alone = FlexGridView::cellRooms(cell, true, FlexGrid::flexAlignCenterCenter, false);
    EXPECT_EQ(alone.picture.center().x(), cell.center().x());
    EXPECT_TRUE(FlexGridView::cellRooms(cell, false, 4, true).picture.isEmpty());
}

// A list's title stands alone in its row: it runs on over the empty cells beside it
// instead of being cut at its column's edge. Seen on the screen: the title's dark
// pixels reach into the next column.
TEST_F(MoversTest, TheTitleRunsOnOverTheEmptyCellsBesideIt)
{
    writePage(QStringLiteral("BrDT_Q.Sh"), page(QStringLiteral("movers/BrDT_Q.Sh")));
    FlexGrid& g = show(QStringLiteral("BR"), QStringLiteral("BrDT_Q.Sh"));
    ASSERT_EQ(g.TextMatrix(1, 1), QStringLiteral("Most Active By Volume Traded"));
    for (int c = 2; c < g.Cols(); ++c)
        EXPECT_EQ(FlexGridView::spillingCell(g, 1, c), 1) << c;
    int room = 0;
    for (int c = 1; c < g.Cols(); ++c)
        room += g.ColWidth(c);
    EXPECT_GE(room, g.TextWidth(1, 1));
    // Cells with texts of their own take none; nor does a fixed row.
    EXPECT_EQ(FlexGridView::spillingCell(g, 2, 3), -1);
    EXPECT_EQ(FlexGridView::spillingCell(g, 0, 4), -1);

    FlexGridView view;
    view.resize(g.Width() / FlexGrid::TwipsPerPixel, 200);
    view.setGrid(&g);
    view.show();
    QCoreApplication::processEvents();
    const QImage shot = view.viewport()->grab().toImage();
    const QRect next = view.visualRect(g.index(1, 2)).adjusted(1, 1, -2, -2);
    ASSERT_TRUE(shot.rect().contains(next));
    int dark = 0;
    for (int y = next.top(); y <= next.bottom(); ++y)
        for (int x = next.left(); x <= next.right(); ++x)
            dark += qGray(shot.pixel(x, y)) < 100;
    EXPECT_GT(dark, 0);
    // Nor is the grid line between the title's cell and the next drawn across it.
    const QRect title = view.visualRect(g.index(1, 1));
    const QRgb line = qRgb(0xC0, 0xC0, 0xC0);
    int lined = 0;
    for (int y = title.top(); y < title.bottom(); ++y)
        lined += shot.pixel(title.right(), y) == line;
    EXPECT_EQ(lined, 0);
    view.setGrid(nullptr);
}

TEST_F(MoversTest, ShowBigMoversGivesTheDollarsTradedPagesTheirExchangeTitle)
{
    ViewRow row = *test::programView(QStringLiteral("BR"));
    row.builder = ShowBigMovers;
    writePage(QStringLiteral("BrDT_N.Sh"), page(QStringLiteral("movers/BrDT_Q.Sh")));
    FlexGrid& g = show(row, QStringLiteral("BrDT_N.Sh"));
    EXPECT_EQ(g.Cols(), 9);
    EXPECT_EQ(g.TextMatrix(1, 1), QStringLiteral("Most Active by Dollars Traded (NYSE)"));
    EXPECT_EQ(g.TextMatrix(3, 1), QStringLiteral("DEF"));
}

TEST_F(MoversTest, EachFailureShowsNoDataForTheTitle)
{
    const QByteArray movers = page(QStringLiteral("movers/brPG_Q.Sh"));
    const QByteArray active = page(QStringLiteral("movers/BrDT_Q.Sh"));
    struct Case
    {
        const char* name;
        const char* file;
        QByteArray page;  // empty: no page
        const char* message;
    };
    const Case cases[] = {
        {"no page", "brPL_A.Sh", {}, "No data for: Largest % Loss in Price (AMEX)"},
        {"no start", "brPL_A.Sh", QByteArray(movers).replace("<BR>Ratio", "Ratio"),
         "No data for: Largest % Loss in Price (AMEX)"},
        {"no end", "brPL_A.Sh", QByteArray(movers).replace("Show", "List"),
         "No data for: Largest % Loss in Price (AMEX)"},
        {"cell not closed", "brPL_A.Sh", QByteArray(movers).replace("<TD>15</TD>", "<TD>15"),
         "No data for: Largest % Loss in Price (AMEX)"},
        {"unknown name", "brZZ_Q.Sh", {}, "No data for: "},
        {"most active, no page", "BrPD_A.Sh", {}, "No data for: Most Active By Price Down"},
        {"most active, no end", "BrPD_A.Sh", QByteArray(active).replace("Here", "There"),
         "No data for: Most Active By Price Down"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        removePage(QString::fromLatin1(c.file));
        if (!c.page.isEmpty())
            writePage(QString::fromLatin1(c.file), c.page);
        show(QStringLiteral("BR"), QString::fromLatin1(c.file));
        expectMessage(QString::fromLatin1(c.message));
        EXPECT_EQ(CurrentView(), QStringLiteral("BR"));
    }
    EXPECT_EQ(BigMoversMessage(), QStringLiteral("No Data were found \r\nPlease update again."));
}

}  // namespace
