// The holdings, per-symbol and log views drawn from a small portfolio.
#include "CatalogueFacts.h"
#include "RecordingReports.h"
#include "StockDataFixture.h"
#include "TestViews.h"

#include "platform/FlexGrid.h"
#include "platform/FlexGridView.h"
#include "stockdata/Portfolio.h"
#include "sheets/ViewEntries.h"
#include "sheets/Zoom.h"
#include "stockdata/PortfolioViews.h"
#include "views/ViewHost.h"

#include <QApplication>
#include <QFontMetrics>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <string>

namespace {

// Builds a purchase with its commission and current price text given; the date and action are
// fixed and the gain is 0.
PortRec buy(const QString& symbol, std::int16_t shares, float price, float commission, const QString& now,
            std::int16_t lot)
{
    return PortRec{symbol, "1/2/03", price, shares, commission, now, "Buy", 0, lot};
}

// Builds a sale dated 3/4/03 with commission 5 and price text "12", carrying the gain that is
// shown in the log.
PortRec sell(const QString& symbol, std::int16_t shares, float price, std::int16_t lot, double gain)
{
    return PortRec{symbol, "3/4/03", price, shares, 5, "12", "Sell", gain, lot};
}

// Collects the text of every column of one row so a whole row can be compared at once.
QStringList rowTexts(const FlexGrid& g, int row)
{
    QStringList cells;
    for (int c = 0; c < g.Cols(); ++c)
        cells << g.TextMatrix(row, c);
    return cells;
}

}  // namespace

class PortfolioViews : public StockDataTest
{
protected:
    FlexGrid& grid() { return *zooms.mainGrid(); }

    // Writes the portfolio to its file: the views read the file, not memory.
    void store(const std::vector<std::pair<int, PortRec>>& rows)
    {
        Transactions().fill(PortRec());
        for (const auto& [row, rec] : rows)
            Transactions()[row] = rec;
        ASSERT_TRUE(SavePortfolio());
        Transactions().fill(PortRec());
    }

    // The views as the program shows them without a main window: into a main grid
    // nobody sees, and zoom windows of their own.
    test::RecordingReports reports;
    // Members are built in declaration order: reports before zooms, and zooms before views, which
    // each take the one above.
    ZoomWindows zooms{test::catalogue(), nullptr, reports};
    test::ProgramViews views{zooms};
};

// Worked numbers for 100 shares at 10 with commission 15 and price 12: cost 100*10 + 15 = 1015,
// value 100*12 = 1200, gain 185, and % gain 1200*100/1015 - 100 = 18.23. Totals get thousands
// separators and " $", the grand Pr/Loss row does not, and column 10 has zero width.
TEST_F(PortfolioViews, HoldingsRowTotalsAndGrandTotal)
{
    store({{1, buy("IBM", 100, 10, 15, "12", 1)}});
    FG_Portfolio_All(views);
    FlexGrid& g = grid();

    EXPECT_EQ(CurrentView(), "Port");
    EXPECT_EQ(ZoomGrid(), &g);
    // The five rows are the header, the hidden row, the holding, its symbol's total and the grand
    // total.
    ASSERT_EQ(g.Rows(), 5);
    EXPECT_EQ(rowTexts(g, 0), QStringList({"Symbol", "Date", "Qun.", "Cost", "Com.", "Total Cost", "Total Value",
                                           "% Gain", "$ Gain", "Current Price", ""}));
    EXPECT_EQ(g.RowHeight(1), 0);
    EXPECT_EQ(rowTexts(g, 2),
              QStringList({"IBM", "1/2/03", "100", "10", "15.00", "1015", "1200", "18.23", "185", "12", "1"}));
    EXPECT_EQ(rowTexts(g, 3),
              QStringList({"    Total:", "", "100", "", "", "1,015 $", "1,200 $", "18.23", "185 $", "12", ""}));
    EXPECT_EQ(rowTexts(g, 4), QStringList({"Pr/Loss:", "", "", "", "", "", "", "", "185", "", ""}));

    // Only the total row is bold on the TotalRow colour; the holding row above keeps background 0.
    for (int c = 1; c <= 10; ++c) {
        EXPECT_EQ(g.cellFormat(3, c).backColor, PortColors::TotalRow) << c;
        EXPECT_TRUE(g.cellFormat(3, c).bold) << c;
        EXPECT_EQ(g.cellFormat(2, c).backColor, 0) << c;
    }
    for (int c = 1; c <= 9; ++c)
        EXPECT_EQ(g.effectiveAlignment(0, c), FlexGrid::flexAlignCenterCenter) << c;
    const FlexGrid::CellFormat grand = g.cellFormat(4, 8);
    EXPECT_EQ(grand.backColor, PortColors::Green);
    EXPECT_EQ(grand.alignment, FlexGrid::flexAlignCenterCenter);
    EXPECT_TRUE(grand.bold);
    EXPECT_EQ(g.ColWidth(10), 0);
    EXPECT_EQ(g.GridLines(), 0);
    EXPECT_TRUE(g.Redraw());
}

// The grand total cell is red on white for a loss, green on black for a gain, and without colours
// at exactly 0. A price of 10.15 gives 100*10.15 = 1015, the cost, so the total is 0.
TEST_F(PortfolioViews, GrandTotalColourFollowsItsSign)
{
    struct Case
    {
        const char* now;
        const char* total;
        int back;
        int fore;
    };
    const Case cases[] = {
        {"8", "-215", PortColors::Red, PortColors::White},
        {"12", "185", PortColors::Green, PortColors::Black},
        {"10.15", "0", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now);
        store({{1, buy("IBM", 100, 10, 15, c.now, 1)}});
        FG_Portfolio_All(views);
        FlexGrid& g = grid();
        const int last = g.Rows() - 1;
        EXPECT_EQ(g.TextMatrix(last, 8), c.total);
        EXPECT_EQ(g.cellFormat(last, 8).backColor, c.back);
        EXPECT_EQ(g.cellFormat(last, 8).foreColor, c.fore);
    }
    // With a loss the % gain is negative too: 800 * 100 / 1015 - 100.
    store({{1, buy("IBM", 100, 10, 15, "8", 1)}});
    FG_Portfolio_All(views);
    EXPECT_EQ(grid().TextMatrix(2, 7), "-21.18");
}

// With a cost of 0 the % gain is shown as "0" rather than divided by zero; value 10*5 = 50 is all
// gain.
TEST_F(PortfolioViews, ZeroCostShowsZeroPercent)
{
    store({{1, buy("GIFT", 10, 0, 0, "5", 1)}});
    FG_Portfolio_All(views);
    EXPECT_EQ(rowTexts(grid(), 2), QStringList({"GIFT", "1/2/03", "10", "0", "0.00", "0", "50", "0", "50", "5", "1"}));
    EXPECT_EQ(grid().TextMatrix(3, 7), "0");
}

// Row 0's lot 1 is sold out by row 4 and is left out. The AOL lot keeps 50 - 20 = 30 shares: cost
// 600, value 660, gain 60. IBM is listed before AOL even though its only holding sits in row 2,
// after AOL's row 1. The sold lot's gain of 285 is not in the grand total.
TEST_F(PortfolioViews, HoldingsGroupBySymbolAndLeaveOutSoldLots)
{
    store({
        {0, buy("IBM", 100, 10, 15, "12", 1)},    // sold out below
        {1, buy("AOL", 50, 20, 0, "22", 1 + 1)},  // partly sold: 30 left
        {2, buy("IBM", 10, 11, 0, "12", 3)},
        {4, sell("IBM", 100, 13, 1, 285)},
        {5, sell("AOL", 20, 21, 2, 15)},
        {70, buy("MSFT", 1, 50, 0, "60", 70)},  // beyond TransCount, still a holding
    });
    FG_Portfolio_All(views);
    FlexGrid& g = grid();
    // The nine rows are the header, the hidden row, then a holding and a total for each of IBM,
    // AOL and MSFT, and the grand total.
    ASSERT_EQ(g.Rows(), 9);
    EXPECT_EQ(rowTexts(g, 2),
              QStringList({"IBM", "1/2/03", "10", "11", "0.00", "110", "120", "9.09", "10", "12", "3"}));
    EXPECT_EQ(g.TextMatrix(3, 0), "    Total:");
    EXPECT_EQ(rowTexts(g, 4), QStringList({"AOL", "1/2/03", "30", "20", "0.00", "600", "660", "10", "60", "22", "2"}));
    EXPECT_EQ(g.TextMatrix(5, 0), "    Total:");
    EXPECT_EQ(g.TextMatrix(6, 0), "MSFT");
    EXPECT_EQ(g.TextMatrix(7, 8), "10 $");
    EXPECT_EQ(rowTexts(g, 8).at(8), "80");  // 10 + 60 + 10
}

// Only IBM holdings are listed. The 20-share sale reduces the purchase with the same lot from 50
// to 30. The lot 17 purchase is sold out by its two sales, 4 + 6 = 10. Totals: 1015 + 360 = 1375
// cost, 1560 value, and 1560*100/1375 - 100 = 13.45.
TEST_F(PortfolioViews, PortSelectedMatchesSalesByLot)
{
    // The sale closes lot 3. Its stored gain happens to fit the purchase of lot 1
    // too; the lot, not the gain, decides which purchase it reduces.
    store({
        {1, buy("IBM", 100, 10, 15, "12", 11)},
        {3, buy("IBM", 50, 12, 0, "12", 13)},
        {5, sell("IBM", 20, 10, 13, 100)},
        {6, buy("AOL", 5, 1, 0, "2", 6)},
        {7, buy("IBM", 10, 9, 0, "12", 17)},  // sold out in two sales: not a holding
        {8, sell("IBM", 4, 10, 17, 0)},
        {9, sell("IBM", 6, 10, 17, 0)},
    });
    // A stale entry shows that PortSelected resets the symbol list to just the chosen symbol.
    PortSymbols()[0] = "OLD";
    PortSelected(views, "IBM");
    FlexGrid& g = grid();
    EXPECT_EQ(CurrentView(), "PortSelected");
    ASSERT_EQ(g.Rows(), 5);
    EXPECT_EQ(rowTexts(g, 2),
              QStringList({"IBM", "1/2/03", "100", "10", "15.00", "1015", "1200", "18.23", "185", "12", "1"}));
    EXPECT_EQ(rowTexts(g, 3), QStringList({"IBM", "1/2/03", "30", "12", "0.00", "360", "360", "0", "0", "12", "3"}));
    EXPECT_EQ(rowTexts(g, 4),
              QStringList({"    Total:", "", "130", "", "", "1,375 $", "1,560 $", "13.45", "185 $", "12", ""}));
    EXPECT_EQ(g.cellFormat(4, 5).backColor, PortColors::TotalRow);
    EXPECT_EQ(PortSymbols()[0], "IBM");
    EXPECT_EQ(PortSymbols()[1], "");

    // A symbol with no holdings leaves only the header and the hidden row, with no total row.
    PortSelected(views, "NONE");
    EXPECT_EQ(grid().Rows(), 2);
    EXPECT_EQ(grid().TextMatrix(0, 0), "Symbol");
}

// The log lists every filled row, row 99 included, and skips empty ones. Column 7 holds the lot
// and column 8 the row. The gains are shown to two decimals and summed: 45 - 25 = 20.
TEST_F(PortfolioViews, LogShowsSignedGainsAndTheirTotal)
{
    store({
        {1, buy("IBM", 100, 10, 15, "12", 1)},
        {2, sell("IBM", 10, 15, 1, RealisedGain(10, 15, 10, 5))},  // +45
        {4, sell("IBM", 20, 9, 1, RealisedGain(20, 9, 10, 5))},    // -25
        {99, buy("AOL", 1, 1.005f, 1.5f, "1", 99)},
    });
    FG_PortfolioLog(views);
    FlexGrid& g = grid();
    EXPECT_EQ(CurrentView(), "PortLog");
    // The seven rows are the header, the hidden row, the four records and the total.
    ASSERT_EQ(g.Rows(), 7);
    EXPECT_EQ(rowTexts(g, 0), QStringList({"Symbol", "Action", "Date", "Qun.", "Cost", "Com.", "Gain", "", ""}));
    EXPECT_EQ(rowTexts(g, 2), QStringList({"IBM", "Buy", "1/2/03", "100", "10", "15.00", "0.00", "1", "1"}));
    EXPECT_EQ(rowTexts(g, 3), QStringList({"IBM", "Sell", "3/4/03", "10", "15", "5.00", "45.00", "1", "2"}));
    EXPECT_EQ(rowTexts(g, 4), QStringList({"IBM", "Sell", "3/4/03", "20", "9", "5.00", "-25.00", "1", "4"}));
    EXPECT_EQ(rowTexts(g, 5), QStringList({"AOL", "Buy", "1/2/03", "1", "1", "1.50", "0.00", "99", "99"}));
    EXPECT_EQ(rowTexts(g, 6), QStringList({"  =Total", "", "", "", "", "", "20 $", "", ""}));
    for (int c = 1; c <= 6; ++c) {
        EXPECT_EQ(g.cellFormat(6, c).backColor, PortColors::TotalRow) << c;
        EXPECT_TRUE(g.cellFormat(6, c).bold) << c;
    }
    // The colour stops at column 6, so the lot and row columns of the total stay plain.
    EXPECT_EQ(g.cellFormat(6, 7).backColor, 0);
    EXPECT_EQ(g.ColAlignment(5), FlexGrid::flexAlignRightCenter);
    EXPECT_EQ(g.ColAlignment(6), FlexGrid::flexAlignRightCenter);
}

namespace {

// Views drawn into a grid shown by a view of its own.
class ShownGridHost : public ViewHost
{
public:
    // The grid is shown by a view of the test's own; the host opens no zoom grids.
    FlexGrid grid;
    FlexGrid* mainGrid() override { return &grid; }
    FlexGrid* newZoomGrid() override { return nullptr; }
    void showZoom(FlexGrid*) override {}
};

}  // namespace

TEST_F(PortfolioViews, ColumnsAreAtLeastAsWideAsTheirTextsInTheFontInUse)
{
    PortRec dated = buy("IBM", 100, 10, 15, "12", 1);
    dated.TransDate = "12/10/2024";
    store({{1, dated}, {2, sell("IBM", 10, 15, 1, RealisedGain(10, 15, 10, 5))}});
    ShownGridHost host;
    test::ProgramViews shownViews{host};
    FlexGridView view;
    view.resize(600, 300);
    view.setGrid(&host.grid);

    struct Case
    {
        const char* view;
        std::function<void()> draw;
        QVector<int> percents;  // the widths the view gives as shares of the grid
    };
    const Case cases[] = {
        {"Port", [&] { FG_Portfolio_All(shownViews); }, {9, 10, 6, 8, 6, 13, 13, 10, 10, 12, 0}},
        {"PortSelected", [&] { PortSelected(shownViews, "IBM"); }, {9, 10, 6, 8, 6, 13, 13, 10, 10, 12, 0}},
        {"PortLog", [&] { FG_PortfolioLog(shownViews); }, {12, 10, 15, 12, 12, 12, 15, 0, 0}},
    };
    // A small font keeps the shares; a large one makes every text wider than its
    // share, whatever the machine's fonts are.
    for (int pixels : {6, 40}) {
        QFont font = view.font();
        font.setPixelSize(pixels);
        view.setFont(font);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.view) + " at " + std::to_string(pixels) + " pixels");
            c.draw();
            const FlexGrid& g = host.grid;
            ASSERT_EQ(g.Cols(), c.percents.size());
            bool widened = false;
            for (int col = 0; col < g.Cols(); ++col) {
                // Share and ColWidth are in twips, the unit the check below reaches by multiplying
                // by TwipsPerPixel, while columnPixelWidth is in pixels. For example, 10 percent
                // of a 9000-wide grid is 900.
                const int share = qRound(c.percents[col] * g.Width() / 100.0);
                // The lot and row columns have a 0 share and must stay hidden at any font size.
                if (share == 0) {
                    EXPECT_EQ(view.columnPixelWidth(col), 0) << col;  // hidden columns stay hidden
                    continue;
                }
                int widest = 0;
                for (int row = 0; row < g.Rows(); ++row) {
                    // Hidden rows are not drawn, so their texts need not fit.
                    if (g.RowHeight(row) == 0)
                        continue;
                    QFont inUse = view.font();
                    // Total rows are bold and so wider, so each cell is measured in its own
                    // weight.
                    inUse.setBold(g.cellFormat(row, col).bold);
                    const int advance = QFontMetrics(inUse).horizontalAdvance(g.TextMatrix(row, col));
                    widest = std::max(widest, advance);
                    EXPECT_GE(view.columnPixelWidth(col), advance)
                        << "row " << row << ", column " << col << ": " << g.TextMatrix(row, col).toStdString();
                }
                // Never narrower than its share, and exactly its share where the texts fit.
                EXPECT_GE(g.ColWidth(col), share) << col;
                // A column must be exactly its share when its widest text, both cell margins and
                // one pixel, converted to twips, fit inside that share.
                if ((widest + 2 * FlexGrid::CellTextMargin + 1) * FlexGrid::TwipsPerPixel <= share) {
                    EXPECT_EQ(g.ColWidth(col), share) << col;
                }
                widened = widened || g.ColWidth(col) > share;
            }
            // At 40 pixels at least one column must have grown past its share.
            if (pixels == 40) {
                EXPECT_TRUE(widened);
            }
        }
    }
    // A date and a long heading of the holdings view fit their columns.
    FG_Portfolio_All(shownViews);
    const QFontMetrics metrics(view.font());
    EXPECT_EQ(host.grid.TextMatrix(2, 1), "12/10/2024");
    EXPECT_GE(view.columnPixelWidth(1), metrics.horizontalAdvance("12/10/2024"));
    EXPECT_EQ(host.grid.TextMatrix(0, 9), "Current Price");
    EXPECT_GE(view.columnPixelWidth(9), metrics.horizontalAdvance("Current Price"));
}

// The empty holdings view has the header, the hidden row and a Pr/Loss of "0"; the empty log ends
// with a total of "0 $".
TEST_F(PortfolioViews, EmptyPortfolio)
{
    FG_Portfolio_All(views);
    ASSERT_EQ(grid().Rows(), 3);
    EXPECT_EQ(grid().TextMatrix(2, 0), "Pr/Loss:");
    EXPECT_EQ(grid().TextMatrix(2, 8), "0");

    FG_PortfolioLog(views);
    ASSERT_EQ(grid().Rows(), 3);
    EXPECT_EQ(grid().TextMatrix(2, 0), "  =Total");
    EXPECT_EQ(grid().TextMatrix(2, 6), "0 $");
}

TEST_F(PortfolioViews, ZoomModeDrawsIntoANewShownWindow)
{
    store({{1, buy("IBM", 100, 10, 15, "12", 1)}});
    FG_PortfolioLog(views);  // the main grid shows the log
    const int mainRows = grid().Rows();

    // Zoom mode applies to one drawing only and is turned off by it.
    ZoomMode() = true;
    FG_Portfolio_All(views);
    EXPECT_FALSE(ZoomMode());
    EXPECT_EQ(CurrentView(), "Port");
    ASSERT_NE(ZoomGrid(), nullptr);
    ASSERT_NE(ZoomGrid(), &grid());
    EXPECT_EQ(ZoomGrid()->TextMatrix(2, 5), "1015");
    EXPECT_EQ(grid().Rows(), mainRows);
    EXPECT_EQ(grid().TextMatrix(0, 1), "Action");  // the main grid still holds the log

    // The zoom window is on screen and its grid view shows the grid drawn into.
    QWidget* zoom = nullptr;
    // The zoom window is found as the top-level widget whose grid view shows ZoomGrid.
    for (QWidget* w : QApplication::topLevelWidgets())
        for (FlexGridView* view : w->findChildren<FlexGridView*>())
            if (view->grid() == ZoomGrid())
                zoom = w;
    ASSERT_NE(zoom, nullptr);
    EXPECT_TRUE(zoom->isVisible());
    EXPECT_EQ(zoom->objectName(), "Zoom");

    // A second zoom opens another window.
    FlexGrid* first = ZoomGrid();
    ZoomMode() = true;
    FG_PortfolioLog(views);
    EXPECT_NE(ZoomGrid(), first);
    EXPECT_EQ(ZoomGrid()->TextMatrix(2, 0), "IBM");
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "Zoom")
            w->close();
    // Runs any deletions queued by the closes, so the windows are gone before ZoomGrid is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ZoomGrid(), nullptr);  // a closed zoom window leaves no dangling grid behind
}

// Only the price text is given. Redrawing the open holdings shows the new price 13 and the value
// 100*13 = 1300.
TEST_F(PortfolioViews, UpdatePortfolioRowRedrawsTheOpenHoldings)
{
    store({{1, buy("IBM", 100, 10, 15, "12", 1)}});
    FG_Portfolio_All(views);
    UpdatePortfolioRow("", "", 0, 0, "", 0, "13", 0, 0, 1);
    EXPECT_EQ(grid().TextMatrix(2, 9), "13");
    EXPECT_EQ(grid().TextMatrix(2, 6), "1300");
}

// AddPortSymbol fills the first empty entry, here index 1 between A and C. When no entry is empty
// it adds nothing.
TEST(AddPortSymbol, FillsTheFirstFreeEntryAndStopsWhenFull)
{
    PortSymbols().fill(QString());
    PortSymbols()[0] = "A";
    PortSymbols()[2] = "C";
    AddPortSymbol("B");
    EXPECT_EQ(PortSymbols()[1], "B");
    PortSymbols().fill("X");
    AddPortSymbol("Y");
    EXPECT_EQ(std::count(PortSymbols().begin(), PortSymbols().end(), QString("Y")), 0);
    // The list is global and this test has no fixture to reset it, so it is emptied for later
    // tests.
    PortSymbols().fill(QString());
}
