// The fund rankings: the key is the view code, names the page and picks the title.
#include "ProgramKinds.h"
#include "MarketPagesFixture.h"

#include "market/Funds.h"

// Adds nothing to MarketPagesTest. The page files, grids, message checks and ZoomMode handling
// used below all come from that fixture.
class FundsTest : public MarketPagesTest
{};

TEST_F(FundsTest, RowsFromTheFirstDateWithLinksAndSignColours)
{
    // Both passes run the same checks. With ZoomMode set, show returns a grid other than the main
    // one, and in either pass ZoomMode is false again once the view is shown.
    for (const bool zoom : {false, true}) {
        SCOPED_TRACE(zoom ? "zoom" : "main");
        writePage("F_Growth.Sh", page("funds", "F_Growth.Sh"));
        ZoomMode() = zoom;
        FlexGrid& g = show("F_", "F_Growth");
        EXPECT_EQ(&g == &grid(), !zoom);
        EXPECT_FALSE(ZoomMode());
        EXPECT_EQ(CurrentView(), "F_Growth");
        // Five rows: headings in row 0, the title alone in row 1 at twice kStd, then the three
        // funds in rows 2 to 4.
        ASSERT_EQ(g.Rows(), 5);
        EXPECT_EQ(row(g, 0), QStringList({"Symbol", "Company Name", "Last", "Change", "Date"}));
        EXPECT_EQ(g.TextMatrix(1, 1), "Largest Growth Funds");
        EXPECT_TRUE(g.cellFormat(1, 1).bold);
        EXPECT_EQ(g.RowHeight(1), 2 * kStd);
        EXPECT_EQ(row(g, 2), QStringList({"AGROX", "GrowthFund & Co", "55.10", "+0.12", "12/09"}));
        EXPECT_EQ(row(g, 3), QStringList({"FCNTX", "Contra Fund", "-12.00", "-0.05", "12/09"}));
        // Only column 0 of the fund rows links; the title row's column 0 stays plain.
        for (int r = 2; r < 5; ++r)
            EXPECT_TRUE(isLink(g, r, 0)) << r;
        EXPECT_FALSE(isLink(g, 1, 0));
        // Colour follows the column, not the minus sign. The change column is blue for "+0.12",
        // red for "-0.05" and uncoloured for the unchanged row, while "-12.00" in the price column
        // gets no colour.
        EXPECT_EQ(g.cellFormat(2, 3).foreColor, kBlue);
        EXPECT_EQ(g.cellFormat(3, 3).foreColor, kRed);
        EXPECT_EQ(g.cellFormat(4, 3).foreColor, 0);  // unch
        EXPECT_EQ(g.cellFormat(3, 2).foreColor, 0);  // -12.00 is a price
        EXPECT_EQ(widths(g), QList<int>({12, 48, 12, 12, 12}));
        EXPECT_EQ(g.ColAlignment(4), 4);
        EXPECT_EQ(g.TopRow(), 1);
    }
}

TEST_F(FundsTest, MoneyMarketTableStartsAtLast)
{
    // The money-market page has no "Date": only its key finds the table.
    writePage("F_LMM.Sh", page("funds", "F_LMM.Sh"));
    // The growth file holds the money-market page. That page has no table under the growth key, so
    // F_Growth ends in its own title's message.
    writePage("F_Growth.Sh", page("funds", "F_LMM.Sh"));
    FlexGrid& g = show("F_", "F_LMM");
    ASSERT_EQ(g.Rows(), 3);
    EXPECT_EQ(g.TextMatrix(1, 1), "Largest Money Market Funds");
    EXPECT_EQ(g.TextMatrix(2, 0), "SPAXX");
    show("F_", "F_Growth");
    expectMessage("Tradewright do not have Largest Growth Funds informain.");
}

TEST_F(FundsTest, EveryKeyWithoutItsPageShowsItsTitleInTheMessage)
{
    // Each of the twenty-two tree keys is shown with no page written for it, so every pass ends in
    // that key's message.
    const QStringList keys = test::programView("F_")->treeKeys;
    ASSERT_EQ(keys.size(), 22);
    QStringList titles;
    for (const QString& key : keys) {
        SCOPED_TRACE(key.toStdString());
        showPrevious();
        show("F_", key);
        EXPECT_EQ(CurrentView(), key);
        // An empty title would let the message check pass on a bare sentence, so it is ruled out
        // first.
        ASSERT_FALSE(FundTitle(test::catalogue(), key).isEmpty());
        expectMessage("Tradewright do not have " + FundTitle(test::catalogue(), key) + " informain.");
        titles << FundTitle(test::catalogue(), key);
    }
    // removeDuplicates returns how many it removed, so zero means each key has a title of its own.
    EXPECT_EQ(titles.removeDuplicates(), 0);
    EXPECT_EQ(FundTitle(test::catalogue(), "F_T"), "T. Rowe Price Mutual and Money Market Funds");
    // The lookup is case-sensitive: "F_t" is no key and gets an empty title.
    EXPECT_EQ(FundTitle(test::catalogue(), "F_t"), "");
}

TEST_F(FundsTest, EmptyOrAnchorlessPageShowsTheMessageAndNoRowsGiveHeadings)
{
    const QString message = "Tradewright do not have Largest Equity Funds informain.";
    // An empty page, a table without "Date", and "Date" with a row but no "</table>" after it.
    // Each gives the Equity message.
    for (const char* bytes : {"", "<table><tr><td>x</td></tr></table>", "Date <tr><td>x</td></tr>"}) {
        SCOPED_TRACE(bytes);
        showPrevious();
        writePage("F_Equity.Sh", bytes);
        show("F_", "F_Equity");
        expectMessage(message);
    }
    // "Date" and "</table>" with nothing between give no fund rows, yet the grid keeps its
    // headings and title in two rows.
    writePage("F_Equity.Sh", "Date</table>");
    FlexGrid& g = show("F_", "F_Equity");
    ASSERT_EQ(g.Rows(), 2);
    EXPECT_EQ(g.TextMatrix(0, 1), "Company Name");
    EXPECT_EQ(g.TextMatrix(1, 1), "Largest Equity Funds");
}

TEST_F(FundsTest, MessageWhileZoomedGoesToTheMainGrid)
{
    // The message goes to the main grid: no zoom window is shown, and ZoomMode is still cleared.
    ZoomMode() = true;
    show("F_", "F_Vanguard");
    EXPECT_TRUE(host.shown.empty());
    EXPECT_FALSE(ZoomMode());
    expectMessage("Tradewright do not have Vanguard Mutual and Money Market Funds informain.");
}
