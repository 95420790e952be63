// The grid and tree popup actions: buying, selling, editing and deleting
// transactions, removing stocks, emptying a stock's cache, and the menus' states.
#include "CatalogueFacts.h"
#include "EditingFixture.h"
#include "TestViewHost.h"
#include "TestViews.h"

#include "platform/AppPath.h"
#include "stockdata/PopupActions.h"
#include "sheets/ViewEntries.h"
#include "stockdata/PortfolioViews.h"

#include <QDir>

namespace {

// The main grid of the test under way (its views' host's).
FlexGrid* g_main = nullptr;

// g_main is null until SetUp points it at this fixture's grid, so grid() and gridRow() may only be
// called once SetUp has run.
FlexGrid& grid()
{
    return *g_main;
}

// First grid row from 2 on whose column col reads text; -1 when none does.
int gridRow(int col, const QString& text)
{
    // The scan starts at row 2 because the grids these tests draw keep their data from row 2 on;
    // for example, after showQuotes({"MSFT Corp", "IBM Corp"}), gridRow(1, "IBM Corp") returns 3.
    for (int r = 2; r < grid().Rows(); ++r)
        if (grid().TextMatrix(r, col) == text)
            return r;
    return -1;
}

}  // namespace

// The fixture drives one PopupActions over the host, sets and editor windows it uses, with views
// that draw into one shown grid, so each action reads the rows the views just drew.
class PopupTest : public EditingTest
{
protected:
    void SetUp() override
    {
        EditingTest::SetUp();
        // The popups and the views work on one main grid, as in the main window.
        host.main = &shown.main;
        // host.main and g_main must name the same grid as the views' host, or the actions would
        // read rows from a grid the views never drew.
        g_main = &shown.main;
        // The set order IBM, MSFT, AOL gives the stocks indexes 0, 1 and 2, which QuotesRowStock
        // results and setFileSymbols lists are checked against.
        makeSet({"IBM", "MSFT", "AOL"});
        // What the main window does when a stock left the set: the tree is built
        // again, and a shown quotes view drawn again.
        QObject::connect(&sets, &StockSets::stocksChanged, &sets, [this] {
            // The rebuild is recorded in calls, so tests can check both that it ran and what order
            // it ran in.
            calls << "initTree";
            // Only a shown quotes view is redrawn; with PortLog current, deleting from the tree
            // records initTree alone.
            if (CurrentView() == QLatin1String("Current"))
                host.redrawQuotes();
        });
    }

    // An item of the grid popup opened on the grid's current row.
    void mnuEdit_Click(int index) { actions.mnuEdit_Click(index, grid().Row()); }
    // Tree items take no row; tests set CurrentSymbol() first to choose the stock they act on.
    void mnuTree_Click(int index) { actions.mnuTree_Click(index); }

    // Saving and then loading puts the transactions a test placed by index on disk and reads them
    // back as the popups see them. A failed ASSERT here returns only from this helper.
    void savePortfolio()
    {
        ASSERT_TRUE(SavePortfolio());
        ASSERT_TRUE(LoadPortfolio());
    }

    // Reads set 0's file back from disk, so deletions are checked where they are stored rather
    // than in memory.
    QStringList setFileSymbols()
    {
        std::array<StockRec, kStockRows> table;
        readTableFile(SetFilePath(0), table);
        QStringList symbols;
        // Empty symbols mark unused slots of the kStockRows table and are skipped, so the list
        // keeps table order without gaps.
        for (const StockRec& r : table)
            if (!r.Symbol.isEmpty())
                symbols << r.Symbol;
        return symbols;
    }

    // The quotes view as it stands: company names in column 1 from row 2 on.
    void showQuotes(const QStringList& companies)
    {
        // Builds a quotes layout in place of the real view: 21 columns, two rows above the data,
        // and one row per company. For example, {"MSFT Corp", "IBM Corp", "AOL Corp"} puts AOL
        // Corp at row 4.
        FlexGrid& g = grid();
        g.Clear();
        g.setRows(2);
        g.setCols(21);
        g.setTextMatrix(0, 1, "Companey");
        for (const QString& c : companies)
            g.AddItem("\t" + c + "\t20");
        // Makes the quotes view the current one, which the stocksChanged handler checks before
        // redrawing.
        CurrentView() = "Current";
    }

    // Members are initialised after the base subobject, so the host, sets and windows passed here
    // already exist.
    PopupActions actions{test::catalogue(), host, sets, windows};
    // calls aliases host.calls, so the main-window stubs and the stocksChanged handler append to
    // one list.
    QStringList& calls = host.calls;
    // The views the test shows, and the host they draw into.
    TestViewHost shown;
    test::ProgramViews views{shown};
};

TEST_F(PopupTest, BuyFromTheTreeRecordsAPurchase)
{
    CurrentSymbol() = "MSFT";
    windows.onTransaction = [](TransactionForm& f) {
        f.setText(TransactionForm::txtShares, "10");
        f.setText(TransactionForm::txtComm, "7");
        f.cmdOK_Click();
    };
    // Item 2 buys the current symbol. onTransaction types 10 shares and a commission of 7, then
    // presses OK.
    mnuTree_Click(2);
    ASSERT_EQ(windows.transactions.size(), 1);
    const auto& shown = windows.transactions.front();
    EXPECT_EQ(shown.mode, "NewStock");
    EXPECT_EQ(shown.caption, "Parchase Share");
    EXPECT_EQ(shown.lblDate, "Purchase Date:");
    EXPECT_EQ(shown.lblSymbol, "MSFT");
    EXPECT_EQ(shown.price, "20");
    EXPECT_FALSE(shown.okEnabled);

    // The purchase is stored at index 1 with lot id 1, taking its shares and commission from the
    // form and its price from the form's filled-in 20.
    const PortRec r = portfolioFile()[1];
    EXPECT_EQ(r.Symbol, "MSFT");
    EXPECT_EQ(r.Action, "Buy");
    EXPECT_EQ(r.Shares, 10);
    EXPECT_FLOAT_EQ(r.Price, 20);
    EXPECT_FLOAT_EQ(r.Commission, 7);
    EXPECT_EQ(r.LotId, 1);
}

TEST_F(PopupTest, BuyWithoutAStockSaysSo)
{
    CurrentSymbol().clear();
    // With no current symbol, the buy item shows an information box and opens no form.
    mnuTree_Click(2);
    EXPECT_EQ(shownBoxes(), QStringList{"msg|UnSelected Stock|Select some stock first.."});
    EXPECT_EQ(test::dialogs().shown.front().buttons, Dialogs::vbInformation);
    EXPECT_TRUE(windows.transactions.isEmpty());
}

TEST_F(PopupTest, SellFromTheTreeWithOnePurchaseOpensTheSale)
{
    Transactions()[1] = Buy("IBM", 100, 20, 1);
    Transactions()[40] = Buy("AOL", 5, 9, 40);  // another symbol's purchase beyond TransCount
    savePortfolio();
    CurrentSymbol() = "IBM";
    windows.onTransaction = [](TransactionForm& f) {
        f.setText(TransactionForm::txtShares, "10");
        f.setText(TransactionForm::txtPrice, "25");
        f.setText(TransactionForm::txtComm, "5");
        f.cmdOK_Click();
    };
    // With a single IBM purchase, selling skips the picker and opens the form on lot 1 with its
    // 100 shares.
    mnuTree_Click(3);
    ASSERT_EQ(windows.transactions.size(), 1);
    const auto& shown = windows.transactions.front();
    EXPECT_EQ(shown.caption, "Sell Share");
    EXPECT_EQ(shown.lblDate, "Sell Date:");
    EXPECT_EQ(shown.lblPrice, "Sell Prices:");
    EXPECT_EQ(shown.shares, "100");
    EXPECT_EQ(shown.lblID, "1");
    EXPECT_TRUE(windows.pickers.isEmpty());

    const PortRec sale = portfolioFile()[3];  // TransCount + 1
    EXPECT_EQ(sale.Action, "Sell");
    EXPECT_EQ(sale.Shares, 10);
    EXPECT_EQ(sale.LotId, 1);
    // Gain 45 = 10 × (25 − 20) − 5.
    EXPECT_DOUBLE_EQ(sale.Gain, 45);
}

TEST_F(PopupTest, SellWithTwoPurchasesGoesThroughThePicker)
{
    Transactions()[1] = Buy("IBM", 100, 20, 1);
    Transactions()[2] = Buy("IBM", 50, 18, 2);
    // The purchase at index 60 is still listed, so the picker shows three IBM lots, each row
    // reading date|shares|price|lot.
    Transactions()[60] = Buy("IBM", 7, 19, 60);
    savePortfolio();
    CurrentSymbol() = "IBM";
    windows.onPicker = [](PurchasePicker& p) {
        p.FG_Click(3);  // the second purchase
        p.cmdOK_Click();
    };
    windows.onTransaction = [](TransactionForm& f) { f.cmdOK_Click(); };
    mnuTree_Click(3);

    ASSERT_EQ(windows.pickers.size(), 1);
    EXPECT_EQ(windows.pickers.front(), (QStringList{"1/2/03|100|20|1", "1/2/03|50|18|2", "1/2/03|7|19|60"}));
    ASSERT_EQ(windows.transactions.size(), 1);
    EXPECT_EQ(windows.transactions.front().caption, "Sell Share");
    EXPECT_EQ(windows.transactions.front().lblID, "2");
    EXPECT_EQ(windows.transactions.front().shares, "50");

    const PortRec sale = portfolioFile()[4];
    EXPECT_EQ(sale.Action, "Sell");
    EXPECT_EQ(sale.Shares, 50);
    EXPECT_EQ(sale.LotId, 2);
    EXPECT_DOUBLE_EQ(sale.Gain, 50 * (20 - 18));

    // Cancel in the picker opens nothing.
    windows.onPicker = nullptr;
    // Without onPicker, the picker closes with no choice: it is recorded, but no form opens.
    mnuTree_Click(3);
    EXPECT_EQ(windows.pickers.size(), 2);
    EXPECT_EQ(windows.transactions.size(), 1);
}

TEST_F(PopupTest, SellShareOnAHoldingFillsTheWindowFromTheRow)
{
    Transactions()[1] = Buy("IBM", 100, 20, 1);
    Transactions()[2] = Sale("IBM", 30, 25, 1);
    Transactions()[1].PriceText = "22";
    savePortfolio();
    FG_Portfolio_All(views);
    // Column 10 of the holdings view holds the lot id; this finds lot 1's row.
    const int row = gridRow(10, "1");
    ASSERT_GE(row, 2);
    grid().setRow(row);
    mnuEdit_Click(6);

    ASSERT_EQ(windows.transactions.size(), 1);
    const auto& shown = windows.transactions.front();
    EXPECT_EQ(shown.caption, "Sell Share");
    EXPECT_EQ(shown.lblSymbol, "IBM");
    EXPECT_EQ(shown.lblName, "IBM Corp");
    EXPECT_EQ(shown.lblCurrent, "22");
    EXPECT_EQ(shown.price, "22");
    EXPECT_EQ(shown.comm, "10.00");
    EXPECT_EQ(shown.date, "1/2/2003");
    // 70 = 100 bought − 30 already sold from lot 1.
    EXPECT_EQ(shown.shares, "70");
    EXPECT_EQ(TransactionId(), 1);

    // The group's total row holds no purchase: nothing opens.
    grid().setRow(row + 1);
    // The row after a group holds its total, with an empty lot column.
    ASSERT_TRUE(grid().TextMatrix(row + 1, 10).isEmpty());
    mnuEdit_Click(6);
    EXPECT_EQ(windows.transactions.size(), 1);
}

TEST_F(PopupTest, EditFromTheLogTakesTheStoredFigures)
{
    // A price of 20.125 shows whether the stored figure, not a rounded one, reaches the gain and
    // the form.
    Transactions()[1] = Buy("IBM", 100, 20.125f, 1);
    Transactions()[2] = Sale("IBM", 10, 25, 1);
    savePortfolio();
    FG_PortfolioLog(views);
    // Column 8 of the log holds the transaction's index; index 2 is the sale.
    const int row = gridRow(8, "2");
    ASSERT_GE(row, 2);
    grid().setRow(row);
    windows.onTransaction = [](TransactionForm& f) {
        f.setText(TransactionForm::txtPrice, "30");
        f.cmdOK_Click();
    };
    // Item 8 edits. On the log it fills the form from the stored sale, and TransRow records which
    // record is being edited.
    mnuEdit_Click(8);

    ASSERT_EQ(windows.transactions.size(), 1);
    const auto& shown = windows.transactions.front();
    EXPECT_EQ(shown.mode, "Edit");
    EXPECT_EQ(shown.caption, "Edit Transection");
    EXPECT_EQ(shown.lblDate, "Buy Date:");
    EXPECT_EQ(shown.lblPrice, "Buy Prices:");
    EXPECT_EQ(shown.lblSymbol, "IBM");
    EXPECT_EQ(shown.lblName, "IBM Corp");
    EXPECT_EQ(shown.lblCurrent, "-");
    EXPECT_EQ(shown.date, "2/3/03");
    EXPECT_EQ(shown.shares, "10");
    EXPECT_EQ(shown.price, "25");
    EXPECT_EQ(shown.comm, "5");
    EXPECT_EQ(TransRow(), 2);

    const auto file = portfolioFile();
    EXPECT_FLOAT_EQ(file[2].Price, 30);
    EXPECT_EQ(file[2].Action, "Sell");
    EXPECT_EQ(file[2].LotId, 1);
    // The gain is recomputed with the new price: 10 × (30 − 20.125) − 5 = 93.75.
    EXPECT_DOUBLE_EQ(file[2].Gain, 10 * (30 - 20.125) - 5);
    // Editing the sale leaves its purchase record as it was.
    EXPECT_EQ(file[1], Transactions()[1]);

    // The holdings view's double click edits the purchase its row stands for.
    FG_Portfolio_All(views);
    // From the holdings view, the same item opens lot 1's purchase and shows the unrounded price.
    grid().setRow(gridRow(10, "1"));
    windows.onTransaction = nullptr;
    mnuEdit_Click(8);
    ASSERT_EQ(windows.transactions.size(), 2);
    EXPECT_EQ(windows.transactions.back().price, "20.125");
    EXPECT_EQ(TransRow(), 1);
}

TEST_F(PopupTest, DeleteTransactionAsksAndEmptiesTheRow)
{
    Transactions()[1] = Buy("IBM", 100, 20, 1);
    Transactions()[2] = Sale("IBM", 10, 25, 1);
    savePortfolio();
    FG_PortfolioLog(views);
    const int row = gridRow(8, "2");
    grid().setRow(row);

    // Queued answers are used in order; No leaves the record in place.
    test::dialogs().msgAnswers << Dialogs::vbNo;
    mnuEdit_Click(9);
    EXPECT_EQ(shownBoxes(),
              QStringList{"msg|Delete Transaction?|Are you sure you want to remove this transaction (IBM-Sell)?"});
    EXPECT_EQ(test::dialogs().shown.front().buttons, Dialogs::vbYesNo + Dialogs::vbQuestion);
    EXPECT_EQ(portfolioFile()[2].Symbol, "IBM");

    test::dialogs().reset();
    test::dialogs().msgAnswers << Dialogs::vbYes;
    mnuEdit_Click(9);
    // Yes empties index 2 to a default record, and TransCount drops to 1.
    EXPECT_EQ(portfolioFile()[2], PortRec());
    EXPECT_EQ(portfolioFile()[1].Symbol, "IBM");
    EXPECT_EQ(TransCount(), 1);
    EXPECT_EQ(gridRow(8, "2"), -1);  // the log is drawn again without it

    // The total row holds no transaction: nothing is asked, nothing changes, and the
    // item says so.
    test::dialogs().reset();
    // The log's last row is its total row.
    grid().setRow(grid().Rows() - 1);
    mnuEdit_Click(9);
    EXPECT_EQ(shownBoxes(), QStringList{"msg|Delete Transection|There is no transaction where you right-clicked. "
                                        "Right-click the row of the transaction you want to remove."});
    EXPECT_EQ(portfolioFile()[1].Symbol, "IBM");
}

TEST_F(PopupTest, DeleteShareFindsTheStockOfTheClickedRowInASortedGrid)
{
    showQuotes({"MSFT Corp", "IBM Corp", "AOL Corp"});  // sorted by name, descending
    // Rows 2 to 4 hold MSFT, IBM and AOL. The stock is found by the name in its row, not by its
    // position, so AOL leaves the set.
    grid().setRow(4);
    test::dialogs().msgAnswers << Dialogs::vbYes;
    mnuEdit_Click(7);
    EXPECT_EQ(shownBoxes(), QStringList{"msg|Delete share?|Are you sure you want to remove  (AOL Corp)?"});
    EXPECT_EQ(setFileSymbols(), (QStringList{"IBM", "MSFT"}));
    // The quotes view was current, so the handler rebuilt the tree and then redrew the quotes.
    EXPECT_EQ(calls, (QStringList{"initTree", "FG_Current"}));

    // No: nothing changes.
    calls.clear();
    showQuotes({"MSFT Corp", "IBM Corp"});
    grid().setRow(2);
    // With no answer queued, the box answers No, so nothing is removed and stocksChanged does not
    // fire.
    mnuEdit_Click(7);
    EXPECT_EQ(setFileSymbols(), (QStringList{"IBM", "MSFT"}));
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(PopupTest, StocksOfOneNameAreTakenInTheirOrder)
{
    // Two stocks share a company name; rows with that name map to them in set order, 1 and then 2.
    Stocks()[1].CompanyName = "No Current Stock";
    Stocks()[2].CompanyName = "No Current Stock";
    ASSERT_TRUE(SaveStocks());
    showQuotes({"IBM Corp", "No Current Stock", "No Current Stock"});
    EXPECT_EQ(QuotesRowStock(host, 2), 0);
    EXPECT_EQ(QuotesRowStock(host, 3), 1);
    EXPECT_EQ(QuotesRowStock(host, 4), 2);
    // Row 1 lies above the data and maps to no stock.
    EXPECT_EQ(QuotesRowStock(host, 1), std::nullopt);

    // A "Symbol" column, when the view has one, names the stock outright.
    grid().setTextMatrix(0, 20, "Symbol");
    // Column 20, when headed Symbol, takes precedence: row 3 maps to AOL's index even though its
    // name column reads No Current Stock.
    grid().setTextMatrix(3, 20, "AOL");
    EXPECT_EQ(QuotesRowStock(host, 3), 2);
}

TEST_F(PopupTest, DeleteFromTheTreeOnlyForAStockOfTheSet)
{
    CurrentView() = "PortLog";
    CurrentSymbol() = "ORCL";  // a portfolio symbol, not in the set
    // Item 6 deletes; for a symbol outside the set, it shows no box and leaves the set file
    // unchanged.
    mnuTree_Click(6);
    EXPECT_TRUE(test::dialogs().shown.isEmpty());
    EXPECT_EQ(setFileSymbols(), (QStringList{"IBM", "MSFT", "AOL"}));

    CurrentSymbol() = "MSFT";
    test::dialogs().msgAnswers << Dialogs::vbYes;
    mnuTree_Click(6);
    EXPECT_EQ(shownBoxes(), QStringList{"msg|Delete share?|Do you want to remove MSFT Corp (MSFT)?"});
    EXPECT_EQ(setFileSymbols(), (QStringList{"IBM", "AOL"}));
    EXPECT_EQ(StockCount(), 2);
    EXPECT_EQ(calls, QStringList{"initTree"});  // the quotes view is not the one shown
}

TEST_F(PopupTest, EmptyStockCacheDeletesExactlyTheStocksPages)
{
    const QString folder = AppPath() + "/Cache/DataSheet/";
    ASSERT_TRUE(QDir().mkpath(folder));
    // These files must survive: a file with no .Sh suffix, another stock's page, an IBM page
    // outside the thirteen, a symbol that only begins with IBM, and a page with no underscore.
    const QStringList kept{"IBM.txt", "MSFT_op.Sh", "IBM_xx.Sh", "IBMX_op.Sh", "Yahooquote.Sh"};
    // The thirteen pages the per-stock downloaders write for IBM; the options page
    // written under another spelling is still this stock's page.
    const QStringList pages{"IBM_ABS.Sh", "IBM_AIS.Sh", "IBM_ee.Sh",  "IBM_qr.Sh",  "IBM_it.Sh",
                            "ibm_op.sh",  "IBM_sp.Sh",  "IBM_uph.Sh", "IBM_dnh.Sh", "IBM_mr.Sh",
                            "IBM_brp.Sh", "IBM_P.Sh",   "IBM_SI.Sh"};
    for (const QString& name : pages + kept)
        writeFile("Cache/DataSheet/" + name, "page");
    CurrentSymbol() = "IBM";

    mnuTree_Click(7);  // No (the default answer)
    const auto& box = test::dialogs().shown.value(0);
    EXPECT_EQ(box.title, "Clear Cache ?");
    EXPECT_EQ(box.prompt, "Are you sure you want to delete the selected stock data?");
    EXPECT_EQ(box.buttons, Dialogs::vbYesNo + Dialogs::vbExclamation + Dialogs::vbDefaultButton2);
    // 18 files = 13 pages + 5 kept, so answering No removed nothing.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 18);

    test::dialogs().msgAnswers << Dialogs::vbYes;
    mnuTree_Click(7);
    QStringList left = QDir(folder).entryList(QDir::Files);
    left.sort();
    QStringList expected = kept;
    expected.sort();
    // Yes removes exactly the thirteen pages, the lower-case options page included, whatever the
    // order of the listing.
    EXPECT_EQ(left, expected);

    // A symbol that could name a path outside the cache deletes nothing.
    writeFile("x_op.Sh", "keep");
    // Joined into the cache folder, this symbol's options page would resolve to the file written
    // just above, outside the cache.
    CurrentSymbol() = "../../x";
    test::dialogs().msgAnswers << Dialogs::vbYes;
    mnuTree_Click(7);
    EXPECT_EQ(fileBytes("x_op.Sh"), "keep");
}

TEST_F(PopupTest, GridPopupShowsTheItemsOfItsView)
{
    // Visible items as a string of indexes; the disabled ones in brackets.
    auto describe = [](const std::optional<GridPopupState>& s) {
        // No state means the view has no grid popup at all.
        if (!s)
            return QStringLiteral("none");
        QString out;
        // For example, items 0–5 visible with item 6 disabled read as 012345(6).
        for (int i = 0; i < kGridPopupItems; ++i)
            if ((*s)[i].visible)
                out += (*s)[i].enabled ? QString::number(i) : "(" + QString::number(i) + ")";
        return out;
    };
    EXPECT_EQ(describe(GridPopupStates("Current", "")), "012345"
                                                        "7");
    // A non-empty lot id in the current row enables item 6 (sell share); an empty one leaves the
    // item visible but disabled.
    EXPECT_EQ(describe(GridPopupStates("Port", "3")), "0123456");
    EXPECT_EQ(describe(GridPopupStates("Port", "")), "012345(6)");
    // The log view adds items 8 and 9, editing and deleting a transaction.
    EXPECT_EQ(describe(GridPopupStates("PortLog", "")), "012389");
    EXPECT_EQ(describe(GridPopupStates("ABS", "")), "none");
    EXPECT_EQ(mnuEditCaptions()[8], "Edit Transection");
    EXPECT_EQ(mnuTreeCaptions()[7], "Empty S&tock Cache");
}

TEST_F(PopupTest, SellAndSplitAreEnabledOnlyForAHeldSymbol)
{
    // IBM is held through a purchase; MSFT has only a sale, so it counts as not held.
    Transactions()[70] = Buy("IBM", 10, 20, 70);
    Transactions()[71] = Sale("MSFT", 10, 20, 5);
    savePortfolio();
    const struct
    {
        QString symbol;
        bool held;
    } cases[] = {{"IBM", true}, {"MSFT", false}, {"", false}};
    for (const auto& c : cases) {
        CurrentSymbol() = c.symbol;
        // mnuTrees_Click's result agrees with whether items 3 and 4 are enabled, while item 2
        // stays enabled for every case, the empty symbol included.
        EXPECT_EQ(mnuTrees_Click(), c.held) << c.symbol.toStdString();
        const TreePopupState s = TreePopupStates(TreePopupFrom::Tree, true);
        EXPECT_EQ(s[3].enabled, c.held);
        EXPECT_EQ(s[4].enabled, c.held);
        EXPECT_TRUE(s[2].enabled);
    }
    // Opened from the strip, items 0 and 1 are hidden and item 11, properties, is shown.
    const TreePopupState strip = TreePopupStates(TreePopupFrom::Strip, true);
    EXPECT_FALSE(strip[0].visible);
    EXPECT_FALSE(strip[1].visible);
    EXPECT_TRUE(strip[11].visible);
    // With the second argument false, item 0 is shown and item 2 hidden.
    const TreePopupState market = TreePopupStates(TreePopupFrom::Tree, false);
    EXPECT_TRUE(market[0].visible);
    EXPECT_FALSE(market[2].visible);
}

TEST_F(PopupTest, SimpleItemsCallTheMainWindow)
{
    const struct
    {
        bool tree;
        int index;
        QStringList expected;
    } cases[] = {
        {false, 0, {"CopyGridToClipboard"}},
        {false, 2, {"SelectAllGrid"}},
        {false, 4, {"toggleOldStyleBackground", "FG_Current"}},
        {false, 1, {}},
        {false, 10, {}},
        {true, 0, {"CollapseAllNodes"}},
        {true, 4, {}},
        {true, 9, {"setOneStockOnly(1)", "Picture1_Click(0)"}},
        {true, -1, {}},
    };
    // calls is cleared before each case, so the expected list holds only that item's calls; the
    // cases with empty lists record nothing, including index −1.
    for (const auto& c : cases) {
        calls.clear();
        c.tree ? mnuTree_Click(c.index) : mnuEdit_Click(c.index);
        EXPECT_EQ(calls, c.expected) << c.tree << " " << c.index;
    }
}

TEST_F(PopupTest, PropertiesOpensTheCardOfAStockInTheStrip)
{
    // Seven strip slots, of which only the first two are filled.
    host.strip = QStringList{"AOL", "IBM", "", "", "", "", ""};
    CurrentSymbol() = "IBM";
    mnuTree_Click(11);
    ASSERT_EQ(windows.cards.size(), 1u);
    EXPECT_EQ(windows.cards.back()->symbol(), "IBM");

    CurrentSymbol() = "MSFT";  // in the set, not in the strip
    mnuTree_Click(11);
    // No card opens for MSFT, so the count stays at one.
    EXPECT_EQ(windows.cards.size(), 1u);

    CurrentSymbol() = "AOL";
    mnuTree_Click(11);
    ASSERT_EQ(windows.cards.size(), 2u);
    EXPECT_EQ(windows.cards.back()->symbol(), "AOL");
}
