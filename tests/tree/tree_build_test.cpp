// The navigation tree as initTree builds it: every fixed node with its key,
// parent, text and picture, in order; the stock and portfolio branches from the
// tables in memory; counts and node indices; the build's one redraw.
#include "CatalogueFacts.h"
#include "TreeTestSupport.h"

#include "pages/CatalogueRows.h"
#include "platform/TreeModel.h"
#include "platform/TreeView.h"
#include "tree/NavigationTree.h"
#include "tree/TreeBuild.h"
#include "tree/TreeTables.h"

#include <QSignalSpy>

#include <algorithm>
#include <span>
#include <vector>

using treetest::Row;
using treetest::TreeTest;

namespace {

// Written out from the screens the user knows, independently of the tables in
// src/tree: a change in either shows here.
const QVector<Row> kMarketBranch = {
    {"Cons", "Market", "Financial", 17},
    {"ConQ", "Cons", "NASDAQ", 17},
    {"pg", "ConQ", "Largest % Gain In Price", 3},
    {"pl", "ConQ", "Largest % Loss In Price", 3},
    {"vg", "ConQ", "Largest % Gain In Volume", 3},
    {"vl", "ConQ", "Largest % Loss In Volume", 3},
    {"52h", "ConQ", "52 Weeks Price High", 3},
    {"52l", "ConQ", "52 Weeks Price Low", 3},
    {"mas", "ConQ", "Most Active Stocks", 3},
    {"lmm", "ConQ", "Largest Money Movers", 3},
    {"brdt", "ConQ", "Most Active by Dollars Traded", 3},
    {"brpu_Q", "ConQ", "Most Active by Price Up", 3},
    {"brpd_Q", "ConQ", "Most Active by Price Down", 3},
    {"ConsA", "Cons", "AMEX", 17},
    {"pg_A", "ConsA", "Largest % Gain In Price", 3},
    {"pl_A", "ConsA", "Largest % Loss In Price", 3},
    {"vg_A", "ConsA", "Largest % Gain In Volume", 3},
    {"vl_A", "ConsA", "Largest % Loss In Volume", 3},
    {"52h_A", "ConsA", "52 Weeks Price High", 3},
    {"52l_A", "ConsA", "52 Weeks Price Low", 3},
    {"mas_A", "ConsA", "Most Active Stocks", 3},
    {"lmm_A", "ConsA", "Largest Money Movers ", 3},
    {"brdt_A", "ConsA", "Most Active by Dollars Traded", 3},
    {"brpu_A", "ConsA", "Most Active by Price Up", 3},
    {"brpd_A", "ConsA", "Most Active by Price Down", 3},
    {"ConsN", "Cons", "NYSE", 17},
    {"pg_N", "ConsN", "Largest % Gain In Price", 3},
    {"pl_N", "ConsN", "Largest % Loss In Price", 3},
    {"vg_N", "ConsN", "Largest % Gain In Volume", 3},
    {"vl_N", "ConsN", "Largest % Loss In Volume", 3},
    {"52h_N", "ConsN", "52 Weeks Price High", 3},
    {"52l_N", "ConsN", "52 Weeks Price Low", 3},
    {"mas_N", "ConsN", "Most Active Stocks", 3},
    {"lmm_N", "ConsN", "Largest Money Movers", 3},
    {"brdt_N", "ConsN", "Most Active by Dollars Traded", 3},
    {"brpu_N", "ConsN", "Most Active by Price Up", 3},
    {"brpd_N", "ConsN", "Most Active by Price Down", 3},
    {"sup", "Cons", "25 Earnings Surprises", 3},
    {"win", "Cons", "Percentage Winners", 3},
    {"los", "Cons", "Percentage Losers", 3},
    {"up", "Cons", "Upgrades", 3},
    {"down", "Cons", "Downgrades", 3},
    {"ci", "Cons", "Coverage Initiated", 3},
    {"OptSum", "Market", "Options Market Summary", 7},
    {"OptSum_D", "OptSum", "Top Volume Leaders", 3},
    {"OptSum_G", "OptSum", "Top Percentage Gainers", 3},
    {"OptSum_L", "OptSum", "Top Percentage Losers", 3},
    {"Index", "Market", "Indexes", 7},
    {"US", "Index", "US Market", 7},
    {"US_DJ", "US", "Dow Jones Averages", 3},
    {"US_NY", "US", "New York Stock Exchange", 3},
    {"US_NQ", "US", "Nasdaq", 3},
    {"US_SP", "US", "Standard and Poor's", 3},
    {"US_OTHER", "US", "Other U.S. Indices", 3},
    {"US_TS", "US", "Treasury Securities (yield x10)", 3},
    {"US_COMM", "US", "Commodities", 3},
    {"W_Market", "Index", "World Markets", 7},
    {"mkt_A", "W_Market", "Americas", 3},
    {"mkt_AP", "W_Market", "Asia/Pacific", 3},
    {"mkt_E", "W_Market", "Europe", 3},
    {"mkt_ME", "W_Market", "Africa/Middle East", 3},
    {"ipo", "Market", "IPO", 7},
    {"ipo_last", "ipo", "Latest Data", 3},
    {"ipo_news", "ipo", "News", 3},
    {"ipo_price", "ipo", "Pricing", 3},
    {"ipo_gain", "ipo", "Gainers", 3},
    {"ipo_Loss", "ipo", "Losers", 3},
    {"ipo_reg", "ipo", "Registrations", 3},
    {"ipo_with", "ipo", "Withdrawals", 3},
    {"ipo_MB", "ipo", "IPO Message Boards", 24},
    {"SP", "Market", "Splits", 7},
    {"SP_T", "SP", "Today's Splits", 3},
    {"SP_W", "SP", "This Week", 3},
    {"SP_N", "SP", "Next Week's", 3},
    {"SP_R", "SP", "Recently Announced", 3},
    {"SP_C", "SP", "Top Tech", 3},
    {"M_BRP", "Market", "Broker Reports", 7},
    {"M_BRP_t", "M_BRP", "Today's Broker Reports", 3},
    {"AR", "Market", "Analysts Recommendations", 7},
    {"AR_B", "AR", "Bloomberg Analysts Recommendations", 3},
    {"Funds", "Market", "Funds", 7},
    {"F_Market", "Funds", "Largest Mutual and Money Market Funds", 7},
    {"F_Conv", "F_Market", "Largest Convertible Bond Funds", 3},
    {"F_Growth", "F_Market", "Largest Growth Funds", 3},
    {"F_Equity", "F_Market", "Largest Equity Funds", 3},
    {"F_Yield", "F_Market", "Largest High-Yield Bond Funds", 3},
    {"F_LMM", "F_Market", "Largest Money Market Funds", 3},
    {"F_Inter", "F_Market", "Largest International Funds", 3},
    {"F_Precious", "F_Market", "Largest Precious Metals Funds", 3},
    {"F_Fam", "Funds", "Largest Fund Families", 7},
    {"F_Smith", "F_Fam", "Smith Barney Mutual and Money Market Funds", 3},
    {"F_AIM", "F_Fam", "AIM Mutual and Money Market Funds", 3},
    {"F_Benham", "F_Fam", "Benham Mutual and Money Market Funds", 3},
    {"F_Dean", "F_Fam", "Dean Witter Mutual and Money Market Funds", 3},
    {"F_Franklin", "F_Fam", "Franklin/Templeton Mutual and Money Market Funds", 3},
    {"F_Fidelity", "F_Fam", "Fidelity Mutual and Money Market Funds", 3},
    {"F_Merrill", "F_Fam", "Merrill Lynch Mutual and Money Market Funds", 3},
    {"F_Janus", "F_Fam", "Janus Mutual and Money Funds", 3},
    {"F_Putnam", "F_Fam", "Putnam Mutual and Money Market Funds", 3},
    {"F_Scudder", "F_Fam", "Scudder Mutual and Money Market Funds", 3},
    {"F_Stagecoach", "F_Fam", "Stagecoach Mutual and Money Market Funds", 3},
    {"F_Strong", "F_Fam", "Strong Mutual and Money Market Funds", 3},
    {"F_T", "F_Fam", "T. Rowe Price Mutual and Money Market Funds", 3},
    {"F_Twentieth", "F_Fam", "Twentieth Century Mutual and Money Market Funds", 3},
    {"F_Vanguard", "F_Fam", "Vanguard Mutual and Money Market Funds", 3},
};

// The Radio root's subtree in the order of adding, every node with picture 28. It is compared
// whole with subtreeRows, with no writtenOut filter, so a leaf placed under Radio by any catalogue
// kind shows up as a mismatch here. Its seven direct children (RadioB, RadioA and the five single
// stations) match the Radio count in the folders table below.
const QVector<Row> kRadioBranch = {
    {"RadioB", "Radio", "Bloomberg Radio", 28},
    {"RB_F", "RadioB", "Financial", 28},
    {"RB_B", "RadioB", "Business", 28},
    {"RB_L", "RadioB", "Launch Live", 28},
    {"RB_W", "RadioB", "World and National", 28},
    {"RB_M", "RadioB", "Morning Show", 28},
    {"RadioA", "Radio", "ABS Stock Market Broadcasts", 28},
    {"RI_Reg", "RadioA", "Regular market updates from 8:00 AM - 4:00 PM", 28},
    {"RI_Pa", "RadioA", "Dana Whitfield", 28},
    {"RI_Pb", "RadioA", "The Whitfield Market Minute", 28},
    {"RI_Pc", "RadioA", "Leo Marchetti", 28},
    {"RI_Pd", "RadioA", "Marchetti Macro Report", 28},
    {"RI_LR", "RadioA", "Liberty Research", 28},
    {"RI_SR", "RadioA", "The S Report", 28},
    {"RadioI", "Radio", "InternetNews Radio", 28},
    {"RadioLT", "Radio", "Let's Talk Business Radio", 28},
    {"RadioDR", "Radio", "Daily Rocket", 28},
    {"RadioAV", "Radio", "AV Daily News", 28},
    {"RadioBBC", "Radio", "BBC News", 28},
};

// The TV root's subtree, 13 rows, all with picture 27; like the radio branch it is compared
// unfiltered, and TV's four direct children (TVB, TVF, TVIO, TVBBC) match the folders table.
const QVector<Row> kTVBranch = {
    {"TVB", "TV", "Bloomberg Television", 27},
    {"TVB_F", "TVB", "Financial", 27},
    {"TVB_B", "TVB", "Business", 27},
    {"TVB_L", "TVB", "Launch Live", 27},
    {"TVB_S", "TVB", "Stock Picks", 27},
    {"TVB_T", "TVB", "Tech", 27},
    {"TVF", "TV", "Financial Times", 27},
    {"TVF_U", "TVF", "News update", 27},
    {"TVF_O", "TVF", "Opening business", 27},
    {"TVF_B", "TVF", "Bonds roundup", 27},
    {"TVF_P", "TVF", "Preview", 27},
    {"TVIO", "TV", "Investor OnLine", 27},
    {"TVBBC", "TV", "BBC", 27},
};

// A stock's subtree: code, parent code ("ID" = the stock node), text, picture.
struct StockRow
{
    // Key of the node before the stock's row number is appended: "AR" becomes "AR12" for row 12.
    const char* code;
    // Parent key, also suffixed with the row number, so "ID" becomes the stock node "ID12" and
    // "News" becomes "News12".
    const char* parent;
    // Shown as written; unlike the keys, the text gets no row suffix.
    const char* text;
    // Picture index as the tree stores it; the tests require every node's picture to lie between 1
    // and 29.
    int image;
};
// 78 rows under the stock node; with the stock node itself they make the 79 nodes per stock that
// perStock counts. Order is the order of adding, and the last row here is the last node of each
// stock in the written-out tree.
const StockRow kStockSubtree[] = {
    {"AR", "ID", "Profile", 9},
    {"News", "ID", "News", 4},
    {"RM", "News", "Reuters - MoneyNet", 4},
    {"BL", "News", "Bloomberg", 4},
    {"NA", "News", "News Alert", 4},
    {"Y", "News", "Yahoo News", 4},
    {"M", "News", "Microsoft Investor", 4},
    {"E", "News", "EDGAR Online", 4},
    {"S", "News", "Smart Money Online", 4},
    {"Z", "News", "ZD Net", 4},
    {"Q", "News", TreeTables::QuoteSiteNewsText, 4},
    {"Mn", "News", "Money Central", 4},
    {"Cbs", "News", "CBS MarketWatch", 4},
    {"Qu", "News", TreeTables::FinanceSiteNewsText, 4},
    {"Mr", "News", "MorningStar", 4},
    {"SP", "News", "StockPoint", 4},
    {"MF", "News", "The Montlay Full", 4},
    {"C", "ID", "Charts", 5},
    {"d", "C", "1 Day", 5},
    {"3m", "C", "3 Months", 5},
    {"1y", "C", "1 Year", 5},
    {"2y", "C", "2 Years", 5},
    {"5y", "C", "5 Years", 5},
    {"ma", "C", "Moving Avg.", 5},
    {"sp", "C", "vs SP 500", 5},
    {"G", "ID", "Ratios Graphs", 6},
    {"bookV", "G", "Book Value", 6},
    {"ce", "G", "Common Equity", 6},
    {"Casset", "G", "Current Assets", 6},
    {"Clib", "G", "Current Liabilities", 6},
    {"debt", "G", "Debt/Equity Ratio", 6},
    {"dep", "G", "Depreciation", 6},
    {"div", "G", "Dividends", 6},
    {"divP", "G", "Dividends Payout", 6},
    {"ebit", "G", "EBIT", 6},
    {"eps", "G", "EPS", 6},
    {"longDebt", "G", "Long Term Debt", 6},
    {"IC", "G", "Interest Coverage Ratio", 6},
    {"Nincome", "G", "Net Income", 6},
    {"pe", "G", "P/E Ratio", 6},
    {"PB", "G", "Price/Book Ratio", 6},
    {"PS", "G", "Price/Sales Ratio", 6},
    {"pm", "G", "Profit Margin", 6},
    {"returnEq", "G", "Return on Equity", 6},
    {"returnAs", "G", "Return on Asset", 6},
    {"Revenues", "G", "Revenues", 6},
    {"SO", "G", "Shares Out", 6},
    {"TG", "ID", "Technical Graphs", 26},
    {"ICT", "ID", "Interactive Chart", 29},
    {"ABS", "ID", "Annual Balance Sheet", 3},
    {"AIS", "ID", "Annual Income Statement", 3},
    {"EG", "ID", "Earning Growth", 3},
    {"EH", "ID", "Earning History", 3},
    {"ER", "ID", "Earning Estimates", 3},
    {"EC", "ID", "Consensus EPS Trend", 3},
    {"IT", "ID", "Insider Trade", 3},
    {"QR", "ID", "Quarterly Reports", 3},
    {"SPL", "ID", "Splits History", 3},
    {"UP", "ID", "Upgrades History", 3},
    {"DN", "ID", "Downgrades History", 3},
    {"BR", "ID", "Broker Reports", 3},
    {"NMR", "ID", "Momentum Rating", 3},
    {"Calls", "ID", "Calls", 3},
    {"Puts", "ID", "Puts", 3},
    {"Options", "ID", "Options", 3},
    {"SI", "ID", "Short Interest ", 3},
    {"MB", "ID", "Message Board", 24},
    {"MB_S", "MB", "StockTalk", 24},
    {"MB_Y", "MB", "Yahoo! Message Board", 24},
    {"IG", "ID", "Industry Group", 17},
    {"IG_G", "IG", "Graph", 5},
    {"IG_L", "IG", "List Of Stocks", 16},
    {"IG_S", "IG", "Short Term Technical Breakouts", 16},
    {"IG_I", "IG", "Intermediate Term Technical Breakouts", 16},
    {"IG_LG", "IG", "Long Term Technical Breakouts", 16},
    {"IG_O", "IG", "Over/Under Valuation", 16},
    {"IG_IT", "IG", "Insider Trading", 16},
    {"IG_C", "IG", "Composite Ranks", 16},
};

// The tree as written out above is the program's; a kind added since brings leaves of
// its own, where its catalogue row places them (the placement tests below). So a branch
// is compared without the leaves the literals do not list, and the counts count them:
// 146 fixed nodes and 79 per stock as written out, and those leaves.
QStringList addedLeafKeys(pages::Scope scope, const QStringList& written)
{
    // Keys of the given scope's catalogue leaves that the literals above do not list, in catalogue
    // order and then leaf order. Only leaves whose place is not Apart are collected, because only
    // those are expected among the branch's nodes.
    QStringList keys;
    for (const pages::PageKind& kind : test::catalogue())
        if (kind.scope == scope)
            for (const pages::TreeLeaf& leaf : kind.leaves)
                if (leaf.place.kind != pages::TreePlace::Apart && !written.contains(leaf.key))
                    keys << leaf.key;
    return keys;
}

// Computed once per process from the fixed catalogue; an empty list when the written-out market
// branch already covers every Market-scope leaf.
const QStringList& addedMarketLeaves()
{
    // The lambda gathers the keys of kMarketBranch, so a leaf counts as added only if its key is
    // missing there.
    static const QStringList keys = [] {
        QStringList written;
        for (const Row& r : kMarketBranch)
            written << r.key;
        return addedLeafKeys(pages::Scope::Market, written);
    }();
    return keys;
}

// Same as addedMarketLeaves for the per-stock scope; the keys are bare codes without a row suffix,
// matching the codes in kStockSubtree.
const QStringList& addedStockLeaves()
{
    static const QStringList keys = [] {
        QStringList written;
        for (const StockRow& r : kStockSubtree)
            written << QString::fromLatin1(r.code);
        return addedLeafKeys(pages::Scope::PerStock, written);
    }();
    return keys;
}

// 146 = 5 roots + 105 market nodes + 4 fixed portfolio nodes (PortLog, PortDetail, PortOp,
// PortClear) + 19 radio + 13 TV, plus one node per added market leaf.
int fixedNodes()
{
    return 146 + int(addedMarketLeaves().size());
}

// 79 = the stock node itself plus the 78 rows of kStockSubtree, plus one node per added per-stock
// leaf.
int perStock()
{
    return 79 + int(addedStockLeaves().size());
}

// rows less the nodes of added leaves; row: the stock row their keys end in, if any.
QVector<Row> writtenOut(QVector<Row> rows, const QStringList& added, const QString& row = QString())
{
    // A row is dropped only if its key ends in the row suffix and the rest is an added key. For
    // row "12", "MadeUp12" chops to "MadeUp" and goes if "MadeUp" was added; with the default
    // empty suffix endsWith is always true and chopped(0) keeps the whole key.
    rows.removeIf([&](const Row& r) { return r.key.endsWith(row) && added.contains(r.key.chopped(row.size())); });
    return rows;
}

// Builds the expected rows for stock row n by suffixing both code and parent with n; the stock
// node itself is not among them, matching subtreeRows, which excludes the root.
QVector<Row> expectedStockSubtree(int row)
{
    const QString n = QString::number(row);
    QVector<Row> out;
    for (const StockRow& r : kStockSubtree)
        out << Row{r.code + n, r.parent + n, r.text, r.image};
    return out;
}

// Keys of the node's direct children in their stored order; an empty list when no node has that
// key, so a missing folder compares unequal to any expected non-empty list.
QStringList childKeys(const TreeModel& t, const QString& key)
{
    QStringList out;
    if (const TreeNode* n = t.find(key))
        for (const TreeNode* c : n->childNodes())
            out << c->Key();
    return out;
}

// Same walk as childKeys but collecting the texts, used where keys and texts differ, such as
// stocks sharing a symbol.
QStringList childTexts(const TreeModel& t, const QString& key)
{
    QStringList out;
    if (const TreeNode* n = t.find(key))
        for (const TreeNode* c : n->childNodes())
            out << c->Text();
    return out;
}

// Each test gets its own fixture object and so an empty model; build can be called more than once
// on the same model, which the rebuild tests rely on to replace rather than add nodes.
class TreeBuild : public TreeTest
{
protected:
    TreeModel tree;
    void build(const QString& setName = QStringLiteral("Group 1"))
    {
        // Builds from the shared program tables; the set name ends up in the "All" root's text
        // after "Stocks-".
        BuildNavigationTree(tree, treetest::programTables(), setName);
    }
};

}  // namespace

TEST_F(TreeBuild, RootsInOrderWithTheirTextsAndPictures)
{
    // A set name with a space checks that it is put into the root text unchanged.
    build(QStringLiteral("Tech shares"));
    QVector<Row> roots;
    for (TreeNode* r : tree.roots())
        roots << treetest::rowOf(r);
    const QVector<Row> expected = {
        {"All", "", "Stocks-Tech shares", 14}, {"Market", "", "Market", 8},
        {"Trans", "", "Transections", 13},     {"Radio", "", "Radio", 28},
        {"TV", "", "Television", 27},
    };
    // Exactly five roots in this order; stock nodes are added later but hang under "All", so they
    // do not change the roots.
    EXPECT_EQ(roots, expected);
    // The empty set: "All" stands alone and the fixed part is complete.
    EXPECT_EQ(tree.find("All")->Children(), 0);
    // No stocks and no transactions: the count must be the fixed part alone, both as the tables
    // count it and as the literals here add up.
    EXPECT_EQ(tree.Count(), treetest::programTables().fixedNodes());
    EXPECT_EQ(tree.Count(), fixedNodes());
}

TEST_F(TreeBuild, MarketRadioAndTelevisionBranchesExactlyInOrder)
{
    build();
    // Leaves of kinds added since are filtered out before comparing, so the written-out order of
    // the remaining 105 nodes must still hold around them.
    EXPECT_EQ(writtenOut(treetest::subtreeRows(tree, "Market"), addedMarketLeaves()), kMarketBranch);
    EXPECT_EQ(treetest::subtreeRows(tree, "Radio"), kRadioBranch);
    EXPECT_EQ(treetest::subtreeRows(tree, "TV"), kTVBranch);
    // Guards the literal itself: the 105 used in the index arithmetic below depends on it.
    EXPECT_EQ(kMarketBranch.size(), 105);

    // Children per folder, as the user counts them.
    const std::pair<const char*, int> folders[] = {
        {"Market", 8}, {"Cons", 9},  {"ConQ", 11},    {"ConsA", 11}, {"ConsN", 11}, {"OptSum", 3},
        {"Index", 2},  {"US", 7},    {"W_Market", 4}, {"ipo", 8},    {"SP", 5},     {"M_BRP", 1},
        {"AR", 1},     {"Funds", 2}, {"F_Market", 7}, {"F_Fam", 15}, {"Radio", 7},  {"RadioB", 5},
        {"RadioA", 7}, {"TV", 4},    {"TVB", 5},      {"TVF", 4},
    };
    // For each folder, children coming from added market leaves are subtracted so the count stays
    // the one written here.
    for (const auto& [key, n] : folders) {
        int added = 0;
        for (const TreeNode* child : tree.Node(key)->childNodes())
            added += addedMarketLeaves().contains(child->Key()) ? 1 : 0;
        // The folder key is streamed into the failure message to name the folder that went wrong.
        EXPECT_EQ(tree.Node(key)->Children() - added, n) << key;
    }

    // The branches follow one another without a gap: Market is node 2 and its
    // 105 nodes (and those of kinds added since) are 3 to 107; Trans follows.
    const int market = int(kMarketBranch.size() + addedMarketLeaves().size());
    // Asserted first because the last-node lookup below needs a non-empty subtree.
    ASSERT_EQ(treetest::subtreeRows(tree, "Market").size(), market);
    EXPECT_EQ(tree.Node("Market")->Index(), 2);
    EXPECT_EQ(tree.Node("Cons")->Index(), 3);
    // Indices are dense: with no added leaves the Market subtree ends at node 2 + 105 = 107.
    EXPECT_EQ(tree.Node(treetest::subtreeRows(tree, "Market").back().key)->Index(), 2 + market);
    // Trans is then node 108, the next one, so nothing is added between the branches.
    EXPECT_EQ(tree.Node("Trans")->Index(), 2 + market + 1);
}

TEST_F(TreeBuild, PortfolioBranchOneNodePerDistinctSymbol)
{
    // Rows 0 and 2 share a symbol; a one-letter symbol gets no node; two
    // symbols that differ only in case are two symbols; row 100 is never used.
    setTransactions({{0, "IBM"}, {1, "MSFT"}, {2, "IBM"}, {3, "F"}, {4, "msft"}, {6, "INTC"}, {100, "ORCL"}});
    build();
    // Each symbol node's key uses the transaction row of its first occurrence (TID4 for "msft"),
    // not its position among the symbols; picture 22 throughout.
    const QVector<Row> expected = {
        {"PortLog", "Trans", "Transection Log", 16},
        {"PortDetail", "Trans", "Portfolio Detail", 15},
        {"TID0", "PortDetail", "IBM", 22},
        {"TID1", "PortDetail", "MSFT", 22},
        {"TID4", "PortDetail", "msft", 22},
        {"TID6", "PortDetail", "INTC", 22},
        {"PortOp", "Trans", "Portfolio options", 11},
        {"PortClear", "PortOp", "Clear All", 11},
    };
    EXPECT_EQ(treetest::subtreeRows(tree, "Trans"), expected);
    // Four symbol nodes are added: IBM, MSFT, msft and INTC.
    EXPECT_EQ(tree.Count(), fixedNodes() + 4);
    // The list the portfolio view shares is filled in the same order.
    EXPECT_EQ(PortSymbols()[0], "IBM");
    EXPECT_EQ(PortSymbols()[3], "INTC");
    // An empty slot marks the end of the filled part.
    EXPECT_EQ(PortSymbols()[4], "");
}

TEST_F(TreeBuild, PortfolioSymbolsFromAnEarlierBuildAreForgotten)
{
    // A stale entry placed before any build; the build must overwrite the list rather than add to
    // it.
    PortSymbols()[0] = QStringLiteral("IBM");  // left over from a portfolio view
    setTransactions({{0, "IBM"}});
    build();
    EXPECT_EQ(childKeys(tree, "PortDetail"), QStringList({"TID0"}));
    // Row 0 is emptied and row 5 filled, so the second build must drop TID0 and add TID5.
    setTransactions({{0, ""}, {5, "AAPL"}});
    build();
    EXPECT_EQ(childKeys(tree, "PortDetail"), QStringList({"TID5"}));
    // AAPL comes from row 5 but lands in slot 0, since the list is packed from the start on every
    // build.
    EXPECT_EQ(PortSymbols()[0], "AAPL");
}

TEST_F(TreeBuild, StockSubtreeKeysTextsAndPictures)
{
    // Row 12 with StockCount 12: the row equal to the count is still visited.
    setStocks({{12, "IBM"}}, 12);
    build();
    const TreeNode* stock = tree.Node("ID12");
    // The stock node hangs under "All", shows its symbol as text and uses picture 1.
    EXPECT_EQ(treetest::rowOf(stock), (Row{"ID12", "All", "IBM", 1}));
    EXPECT_EQ(writtenOut(treetest::subtreeRows(tree, "ID12"), addedStockLeaves(), "12"), expectedStockSubtree(12));
    // One stock adds exactly perStock nodes.
    EXPECT_EQ(tree.Count(), fixedNodes() + perStock());

    // A few keys others look up by hand.
    EXPECT_EQ(tree.Node("AR12")->Text(), "Profile");
    // Keys others build by hand: code plus row number, with no separator.
    EXPECT_EQ(tree.Node("Calls12")->Text(), "Calls");
    EXPECT_EQ(tree.Node("Puts12")->Text(), "Puts");
    EXPECT_EQ(tree.Node("SI12")->Text(), "Short Interest ");
    // "SP12" is the news source node and "sp12" the chart one; keys are case-sensitive, so both
    // exist side by side.
    EXPECT_EQ(tree.Node("SP12")->Text(), "StockPoint");
    EXPECT_EQ(tree.Node("sp12")->Text(), "vs SP 500");
    // The Splits folder of the market and the stock's news source stay apart.
    EXPECT_EQ(tree.Node("SP")->Text(), "Splits");

    // The stock nodes are exactly the nodes with picture 1, and only their keys
    // begin with "ID".
    for (TreeNode* n : tree.allNodes()) {
        // With one stock, picture 1 and the "ID" key prefix both single out that one node.
        EXPECT_EQ(n->Image() == 1, n->Key() == "ID12") << n->Key().toStdString();
        EXPECT_EQ(n->Key().startsWith("ID"), n->Key() == "ID12") << n->Key().toStdString();
        // Every picture in the whole tree lies between 1 and 29.
        EXPECT_GE(n->Image(), 1) << n->Key().toStdString();
        EXPECT_LE(n->Image(), 29) << n->Key().toStdString();
    }
}

TEST_F(TreeBuild, StockRowsVisitedUpToAndIncludingStockCount)
{
    struct Case
    {
        const char* name;
        std::initializer_list<std::pair<int, const char*>> rows;
        int count;
        QStringList keys;
    };
    // Rows 0 to StockCount inclusive are visited and empty symbols skipped. Gap at 3: rows 0 to 4
    // give four stocks. Count 2 visits rows 0 to 2, so row 5 is missed. Count 1 still reaches row
    // 1. A count of 32000 stops at the table's end, still finding row 200. A negative count visits
    // no row, not even row 0.
    const Case cases[] = {
        {"empty set", {}, 0, {}},
        {"a gap at row 3", {{0, "A1"}, {1, "B1"}, {2, "C1"}, {4, "D1"}}, 4, {"ID0", "ID1", "ID2", "ID4"}},
        {"rows 1 to 4 empty", {{0, "A1"}, {5, "F1"}}, 2, {"ID0"}},
        {"one row past the count", {{0, "A1"}, {1, "B1"}}, 1, {"ID0", "ID1"}},
        {"count beyond the table", {{0, "A1"}, {200, "Z1"}}, 32000, {"ID0", "ID200"}},
        {"negative count", {{0, "A1"}}, -1, {}},
    };
    for (const Case& c : cases) {
        // The fixture resets only around the whole test, so each case clears what the previous one
        // set.
        ResetProgramState();
        setStocks(c.rows, c.count);
        build();
        EXPECT_EQ(childKeys(tree, "All"), c.keys) << c.name;
        // Counts are checked along with keys, so no hidden subtree is built for a skipped row.
        EXPECT_EQ(tree.Count(), fixedNodes() + perStock() * c.keys.size()) << c.name;
    }
}

TEST_F(TreeBuild, SymbolsShownAsStoredOneLetterAndCaseDifferent)
{
    // Stocks: one letter, two spellings and the same symbol twice each get a node
    // with their own subtree.
    setStocks({{0, "F"}, {1, "ibm"}, {2, "IBM"}, {3, "IBM"}}, 4);
    build();
    EXPECT_EQ(childKeys(tree, "All"), QStringList({"ID0", "ID1", "ID2", "ID3"}));
    // Texts keep the case as stored.
    EXPECT_EQ(childTexts(tree, "All"), QStringList({"F", "ibm", "IBM", "IBM"}));
    // The last of the duplicate IBM rows still gets a full subtree of its own.
    EXPECT_EQ(writtenOut(treetest::subtreeRows(tree, "ID3"), addedStockLeaves(), "3"), expectedStockSubtree(3));
    EXPECT_EQ(tree.Count(), fixedNodes() + 4 * perStock());
}

TEST_F(TreeBuild, NodeIndicesFollowTheOrderOfAdding)
{
    setTransactions({{0, "IBM"}, {1, "MSFT"}});
    setStocks({{0, "IBM"}, {1, "MSFT"}}, 2);
    build();
    // All, Market and its branch, Trans with its nodes (two symbols), Radio, TV,
    // then the stocks: the first stock is node 146 + 2 + 1. The market's leaves of
    // kinds added since come before Trans.
    const int market = int(addedMarketLeaves().size());
    EXPECT_EQ(tree.Node("All")->Index(), 1);
    // All 1, Market 2, market nodes 3 to 107, Trans 108, PortLog 109, PortDetail 110, so the first
    // symbol node is 111.
    EXPECT_EQ(tree.Node("TID0")->Index(), 111 + market);
    // TID1 is 112 and PortOp 113, so PortClear is 114.
    EXPECT_EQ(tree.Node("PortClear")->Index(), 114 + market);
    // Radio follows the portfolio branch directly.
    EXPECT_EQ(tree.Node("Radio")->Index(), 115 + market);
    // 115 + 19 radio nodes + 1 = 135.
    EXPECT_EQ(tree.Node("TV")->Index(), 135 + market);
    // 135 + 13 TV nodes = 148, the last fixed node.
    EXPECT_EQ(tree.Node("TVBBC")->Index(), 148 + market);
    // Stocks are added after every fixed node even though they hang under the first root.
    EXPECT_EQ(tree.Node("ID0")->Index(), 149 + market);
    // The first node of a stock's subtree comes right after its stock node.
    EXPECT_EQ(tree.Node("AR0")->Index(), 150 + market);
    EXPECT_EQ(tree.Node("ID1")->Index(), 149 + market + perStock());
    // The last node of the last stock has index Count, so indices run from 1 with no gap.
    EXPECT_EQ(tree.Node(treetest::subtreeRows(tree, "ID1").back().key)->Index(), tree.Count());
}

TEST_F(TreeBuild, FullSetWithAHundredPortfolioSymbols)
{
    fullSet();
    fullPortfolio();
    build();
    // 146 + 201 × 79 + 100 = 16,125 with no added leaves.
    EXPECT_EQ(tree.Count(), fixedNodes() + 201 * perStock() + 100);  // 16,125 as written out
    // The full set fills rows 0 to 200, 201 stocks in all.
    EXPECT_EQ(tree.Node("All")->Children(), 201);
    // Transaction rows 0 to 99 all have distinct symbols, so 100 symbol nodes.
    EXPECT_EQ(tree.Node("PortDetail")->Children(), 100);
    EXPECT_EQ(tree.Node("ID200")->Text(), "S200");
    EXPECT_EQ(tree.Node("TID99")->Text(), "P99");
    // There is no row 201, so nothing is built past the table.
    EXPECT_EQ(tree.find("ID201"), nullptr);
}

TEST_F(TreeBuild, TwoBuildsGiveTheSameTree)
{
    setStocks({{0, "IBM"}, {2, "MSFT"}}, 2);
    setTransactions({{0, "IBM"}, {3, "AAPL"}});
    build();
    // Snapshot of every node's key, parent, text and picture, in order.
    const QVector<Row> first = treetest::allRows(tree);
    build();
    // The second build must clear the first one's nodes, or the rows would be doubled.
    EXPECT_EQ(treetest::allRows(tree), first);
    EXPECT_EQ(tree.Count(), fixedNodes() + 2 * perStock() + 2);
}

TEST_F(TreeBuild, ARebuildForgetsStocksExpansionAndSelection)
{
    setStocks({{0, "IBM"}, {1, "MSFT"}}, 2);
    build();
    tree.Node("ID1")->setExpanded(true);
    tree.Node("AR1")->setSelected(true);
    // Only the symbol is cleared; the count then drops to 1, which still visits row 1 but skips
    // its empty symbol.
    Stocks()[1].Symbol.clear();  // the stock was deleted
    StockCount() = 1;
    build();
    EXPECT_EQ(tree.find("ID1"), nullptr);
    // The selected node belonged to the removed stock; the rebuilt tree has no selection at all.
    EXPECT_EQ(tree.SelectedItem(), nullptr);
    for (TreeNode* n : tree.allNodes())
        EXPECT_FALSE(n->Expanded()) << n->Key().toStdString();
    EXPECT_EQ(tree.Count(), fixedNodes() + perStock());
}

TEST_F(TreeBuild, TheViewIsDrawnOnceAfterTheBuild)
{
    // StockCount 0 still visits row 0, so IBM gets a node.
    setStocks({{0, "IBM"}}, 0);
    TreeView view;
    NavigationTree nav(&view, test::catalogue());
    nav.setSetNameSource([] { return QStringLiteral("Group 1"); });
    // Counts per-node add signals; the build is expected to emit none of them.
    QSignalSpy added(nav.model(), &TreeModel::nodeAdded);
    // A single reset is how the view learns of the whole build.
    QSignalSpy resets(nav.model(), &TreeModel::reset);
    nav.initTree();
    EXPECT_EQ(added.count(), 0);  // nothing drawn node by node
    EXPECT_EQ(resets.count(), 1);
    // The updates lock taken for the build must be released afterwards.
    EXPECT_FALSE(nav.model()->isUpdatesLocked());
    // The view shows the same five roots as the model.
    ASSERT_EQ(view.topLevelItemCount(), 5);
    EXPECT_EQ(view.topLevelItem(0)->text(0), "Stocks-Group 1");
    EXPECT_EQ(view.topLevelItem(0)->child(0)->text(0), "IBM");
    // The stock's item carries an icon, so the picture index reached the view.
    EXPECT_FALSE(view.topLevelItem(0)->child(0)->icon(0).isNull());
    EXPECT_EQ(view.topLevelItem(4)->text(0), "Television");
}

// The largest tree: the view makes the items of what can be seen (the roots, their
// children, the open nodes' children) and the rest when a node is opened, selected
// or closed; the model stays whole throughout.
TEST_F(TreeBuild, TheViewMakesItemsAsTheyAreNeeded)
{
    fullSet();
    fullPortfolio();
    TreeView view;
    NavigationTree nav(&view, test::catalogue());
    nav.setSetNameSource([] { return QStringLiteral("Group 1"); });
    nav.initTree();
    TreeModel& model = *nav.model();
    const QVector<Row> rows = treetest::allRows(model);
    ASSERT_EQ(model.Count(), fixedNodes() + 201 * perStock() + 100);
    // Far fewer items than the 16,125 nodes are made up front.
    EXPECT_LT(view.madeItemCount(), 1000);

    // A closed stock: its item, its expand mark, no items below it yet.
    QTreeWidgetItem* stock = view.madeItemOf(model.Node("ID5"));
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(stock->childCount(), 0);
    // The expand mark is shown although no child items exist yet, so the stock still looks
    // openable.
    EXPECT_EQ(stock->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);

    // The deepest node of another stock, selected by key: it and each of its
    // ancestors get their items, hung one below the other.
    TreeNode* deep = nullptr;
    int deepest = 0;
    for (TreeNode* n : model.allNodes()) {
        int depth = 0;
        for (TreeNode* a = n->Parent(); a; a = a->Parent())
            ++depth;
        if (depth > deepest && n->Key().endsWith(QLatin1String("7")) && !n->Key().startsWith(QLatin1String("T"))) {
            deep = n;
            deepest = depth;
        }
    }
    ASSERT_NE(deep, nullptr);
    // Depth 2 or more ensures the node lies below at least two levels of folders.
    ASSERT_GE(deepest, 2);
    EXPECT_EQ(view.madeItemOf(deep), nullptr);
    // Selecting from the model must create the item on demand and make it current.
    deep->setSelected(true);
    QTreeWidgetItem* item = view.madeItemOf(deep);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(view.currentItem(), item);
    // Walks up to the root, which has no parent and so ends the loop.
    for (TreeNode* n = deep; n->Parent(); n = n->Parent()) {
        ASSERT_NE(view.madeItemOf(n), nullptr) << n->Key().toStdString();
        EXPECT_EQ(view.madeItemOf(n)->parent(), view.madeItemOf(n->Parent())) << n->Key().toStdString();
        EXPECT_EQ(view.madeItemOf(n)->text(0), n->Text());
        // Once a parent's item exists, items for all of its children exist too.
        EXPECT_EQ(view.madeItemOf(n->Parent())->childCount(), n->Parent()->Children());
    }

    // Opened from the model or in the view: the children's items come with it.
    for (const bool inView : {false, true}) {
        TreeNode* n = model.Node(inView ? "ID9" : "ID8");
        // itemOf, unlike madeItemOf, is expected to yield an item for any node.
        QTreeWidgetItem* it = view.itemOf(n);
        ASSERT_NE(it, nullptr);
        if (inView)
            view.expandItem(it);
        else
            n->setExpanded(true);
        EXPECT_TRUE(n->Expanded());
        EXPECT_TRUE(it->isExpanded());
        ASSERT_EQ(it->childCount(), n->Children()) << inView;
        // The first child item maps back to the first child node, so the order is kept.
        EXPECT_EQ(view.nodeOf(it->child(0)), n->childNodes().first());
    }

    // A folder several levels down of a stock nobody opened, opened and closed in
    // the model: its item, its ancestors' and its children's come first.
    TreeNode* folder = model.Node(deep->Parent()->Key().chopped(1) + QLatin1Char('6'));
    ASSERT_NE(folder, nullptr);
    // The folder has a grandparent, so its ancestors' items must be made along with it.
    ASSERT_NE(folder->Parent()->Parent(), nullptr);
    EXPECT_EQ(view.madeItemOf(folder), nullptr);
    // Opening in the model makes the folder's item, its ancestors' and its children's.
    folder->setExpanded(true);
    ASSERT_NE(view.madeItemOf(folder), nullptr);
    EXPECT_TRUE(view.madeItemOf(folder)->isExpanded());
    EXPECT_EQ(view.madeItemOf(folder)->childCount(), folder->Children());
    // Closing in the model closes the existing item without removing it.
    folder->setExpanded(false);
    EXPECT_FALSE(view.madeItemOf(folder)->isExpanded());

    // Every node can have its item; the model's nodes, order and numbers are as built.
    for (TreeNode* n : model.allNodes())
        ASSERT_NE(view.itemOf(n), nullptr) << n->Key().toStdString();
    // In the end exactly one item exists per node, with none made twice.
    EXPECT_EQ(view.madeItemCount(), model.Count());
    // Making items never changes the model: rows and order are the ones from before.
    EXPECT_EQ(treetest::allRows(model), rows);
    EXPECT_EQ(model.Node(treetest::subtreeRows(model, "ID200").back().key)->Index(), model.Count());
}

TEST_F(TreeBuild, AFailingAddSkipsThatNodeOnly)
{
    // A key already taken and a parent that never came: each such node is left
    // out, with its picture and its children, and everything after it is built.
    static constexpr TreeNodeDesc table[] = {
        {nullptr, "R", "Root", 7},
        {"R", "a", "first", 3},
        {"R", "a", "same key again", 4},
        {"nowhere", "b", "orphan", 3},
        {"b", "b1", "child of the orphan", 3},
        {"R", "F", "folder", 17, true},
        {"F", "f1", "leaf", 3},
        {"R", "c", "last", 5},
    };
    // The suffix "9" is appended to every key and parent key.
    AddTreeNodes(tree, table, QStringLiteral("9"));
    // The second "a" and the orphan "b" are dropped, and "b1" with them since "b9" never exists;
    // the folder and everything after it are still built.
    const QVector<Row> expected = {
        {"R9", "", "Root", 7},    {"a9", "R9", "first", 3}, {"F9", "R9", "folder", 17},
        {"f19", "F9", "leaf", 3}, {"c9", "R9", "last", 5},
    };
    EXPECT_EQ(treetest::allRows(tree), expected);
    // The lock is released even though some adds failed.
    EXPECT_FALSE(tree.isUpdatesLocked());
}

TEST_F(TreeBuild, ALeafPlacedFirstGoesBeforeTheFoldersFixedNodes)
{
    // The broker reports' kind has a leaf under "M_BRP" and one under "AR", each
    // first in its folder; under "AR" it comes before the fixed node there, with
    // its key, text and picture.
    static constexpr TreeNodeDesc table[] = {
        {nullptr, "AR", "Analysts Recommendations", 7},
        {"AR", "x", "after", 5},
    };
    // Turns the description table into rows that leaves can be added to.
    std::vector<TreeNodeRow> rows = TreeTables::ExpandTreeNodes(table);
    pages::PageKind kind = test::catalogue().kind(pages::PageId::TodayBrokerReports);
    // Keeps only the kind's leaves under "AR", so the "M_BRP" leaf is not tried against this
    // table.
    std::erase_if(kind.leaves, [](const pages::TreeLeaf& l) { return l.parent != "AR"; });
    // A null result means every leaf found its place.
    ASSERT_EQ(TreeTables::AppendLeaves(rows, kind, QString()), nullptr);
    AddTreeNodes(tree, rows, QStringLiteral("2"));
    // The leaf placed First comes before the table's fixed "x", with "2" added to its key and
    // parent.
    EXPECT_EQ(treetest::allRows(tree), (QVector<Row>{{"AR2", "", "Analysts Recommendations", 7},
                                                     {"AR_B2", "AR2", "Bloomberg Analysts Recommendations", 3},
                                                     {"x2", "AR2", "after", 5}}));
}

TEST_F(TreeBuild, InitTreeNeverFailsToItsCaller)
{
    setStocks({{0, "IBM"}}, 0);
    TreeModel model;
    NavigationTree nav(&model, test::catalogue());
    // The set name source throws on every call.
    nav.setSetNameSource([]() -> QString { throw RuntimeError::make(5); });
    // initTree catches the failure instead of passing it on.
    EXPECT_NO_THROW(nav.initTree());
    // An unreadable set name leaves the root text with an empty name after the dash.
    EXPECT_EQ(model.Node("All")->Text(), "Stocks-");
    // The build still completes: the fixed part and the one stock from row 0.
    EXPECT_EQ(model.Count(), fixedNodes() + perStock());
    EXPECT_FALSE(model.isUpdatesLocked());
}

TEST(TreeTablesTest, AKindNoTablePlacesEndsItsFolders)
{
    // A new kind's leaves come in with its catalogue row alone: each the last child
    // of its folder so far, a leaf under an earlier leaf too; a folder that is not
    // there leaves the rows as they were.
    pages::PageKind kind{pages::PageId::Recommendation, pages::Scope::Market, {}, {}, {}};
    // The second leaf's folder is the first leaf, which exists only once that leaf has been
    // appended.
    kind.leaves = {{"ConQ", "new", "New List", 3, "X", ""}, {"new", "new_a", "Part A", 3, "X", ""}};
    std::vector<TreeNodeRow> rows(treetest::programTables().marketBranch().begin(),
                                  treetest::programTables().marketBranch().end());
    const std::size_t before = rows.size();
    // Leaves without a place go to the end of the rows, which makes each one the last child of its
    // folder so far.
    EXPECT_EQ(TreeTables::AppendLeaves(rows, kind, QString()), nullptr);
    ASSERT_EQ(rows.size(), before + 2);
    // The fifth field is false for an added leaf.
    EXPECT_EQ(rows[before], (TreeNodeRow{"ConQ", "new", "New List", 3, false}));
    EXPECT_EQ(rows[before + 1], (TreeNodeRow{"new", "new_a", "Part A", 3, false}));

    // A third leaf whose folder is in neither the rows nor the earlier leaves.
    kind.leaves.push_back({"nowhere", "lost", "Lost", 3, "X", ""});
    const std::vector<TreeNodeRow> kept = rows;
    // Returns the leaf that found no place.
    const pages::TreeLeaf* stray = TreeTables::AppendLeaves(rows, kind, QString());
    ASSERT_NE(stray, nullptr);
    EXPECT_EQ(stray->key, "lost");
    // The rows are left exactly as before: not even the two leaves that could be placed were
    // appended again, so it is all or nothing.
    EXPECT_EQ(rows, kept);

    // The stock subtree's folder is the stock node itself.
    pages::PageKind sheet{pages::PageId::Recommendation, pages::Scope::PerStock, {}, {}, {}};
    // A per-stock leaf whose folder is the key passed in as the third argument.
    sheet.leaves = {{"ID", "NEW", "New Sheet", 3, "X", ""}};
    std::vector<TreeNodeRow> stock;
    // The rows start empty; the folder is known only from the argument, and the leaf is still
    // placed.
    EXPECT_EQ(TreeTables::AppendLeaves(stock, sheet, QStringLiteral("ID")), nullptr);
    EXPECT_EQ(stock, (std::vector<TreeNodeRow>{{"ID", "NEW", "New Sheet", 3, false}}));
}

// A made-up kind's leaf with its place, for the placement tests.
pages::TreeLeaf placedLeaf(const char* parent, const char* key, pages::TreePlace place)
{
    // The text is the key plus " text" and the picture 3, so expected rows can be written from the
    // key alone.
    pages::TreeLeaf leaf{parent, key, QString::fromLatin1(key) + QStringLiteral(" text"), 3, "X", ""};
    // Place defaults to none unless given, which means the end of the table.
    leaf.place = std::move(place);
    return leaf;
}

std::vector<TreeNodeRow> rowsOf(std::span<const TreeNodeRow> rows)
{
    // Copies a span into a vector so it can be compared with the tables' rows.
    return {rows.begin(), rows.end()};
}

TEST(TreeTablesTest, TheTablesOverTheProgramsCatalogueAreTheProgramsTables)
{
    // Building each table anew from the catalogue rows must give exactly the cached program
    // tables.
    const auto market = TreeTables::MarketBranch(test::catalogue().rows());
    const auto portfolio = TreeTables::PortfolioHead(test::catalogue().rows());
    const auto stock = TreeTables::StockSubtree(test::catalogue().rows());
    // No leaf of the program's own catalogue fails to find its place.
    EXPECT_EQ(market.stray, nullptr);
    EXPECT_EQ(portfolio.stray, nullptr);
    EXPECT_EQ(stock.stray, nullptr);
    EXPECT_EQ(market.rows, rowsOf(treetest::programTables().marketBranch()));
    EXPECT_EQ(portfolio.rows, rowsOf(treetest::programTables().portfolioHead()));
    EXPECT_EQ(stock.rows, rowsOf(treetest::programTables().stockSubtree()));
}

TEST(TreeTablesTest, ALeafGoesFirstAfterANodeOrAfterItsKindsPreviousLeaf)
{
    using P = pages::TreePlace;
    struct Case
    {
        const char* name;
        // Decides whether the made-up kind goes before or after the program's kinds in the
        // catalogue.
        bool firstRow;  // the made-up kind before every stock kind, else after them
        std::vector<pages::TreeLeaf> leaves;
        std::vector<pages::TreeLeaf> laterLeaves;  // of a second made-up kind after every other
        // The expected keys are checked starting right after this node.
        const char* from;                          // the node the keys below follow; "" the table's start
        std::vector<const char*> keys;             // then the program's next nodes
        // How many of the program's own nodes after "from" must then follow unchanged.
        std::size_t programNodes;                  // how many of them
    };
    // After ICT: right behind it. A second leaf without a place follows the kind's previous leaf
    // rather than the table's end. First: before the program's first two nodes. A leaf after a
    // later kind's leaf waits until that one is placed, even though its kind comes first.
    const Case cases[] = {
        {"right after a fixed node", false, {placedLeaf("ID", "MadeUp", {P::After, "ICT"})}, {}, "ICT", {"MadeUp"}, 1},
        {"the kind's next leaf follows its previous one",
         false,
         {placedLeaf("ID", "MadeUp", {P::After, "ICT"}), placedLeaf("ID", "MadeUp2", {})},
         {},
         "ICT",
         {"MadeUp", "MadeUp2"},
         1},
        {"first in its folder", false, {placedLeaf("ID", "MadeUp", {P::First, ""})}, {}, "", {"MadeUp"}, 2},
        {"waiting for a later row's leaf, as the momentum rating does",
         true,
         {placedLeaf("ID", "MadeUp", {P::After, "Later"})},
         {placedLeaf("ID", "Later", {P::After, "ICT"})},
         "ICT",
         {"Later", "MadeUp"},
         1},
    };
    // The program's own table: the nodes after a key ("" from the start).
    const std::vector<TreeNodeRow> program = rowsOf(treetest::programTables().stockSubtree());
    // Returns up to count program keys from just after "from", or from the start when "from" is
    // empty.
    const auto programKeys = [&](const char* from, std::size_t count) {
        auto at = program.begin();
        if (*from)
            at = std::next(std::find_if(program.begin(), program.end(),
                                        [&](const TreeNodeRow& r) { return r.key == QLatin1String(from); }));
        std::vector<QString> keys;
        for (; at != program.end() && keys.size() < count; ++at)
            keys.push_back(at->key);
        return keys;
    };
    const auto check = [&](const Case& c, const char* from) {
        // A copy of the catalogue, so each case starts from the program's rows.
        std::vector<pages::PageKind> catalogue = test::catalogue().rows();
        pages::PageKind madeUp{pages::PageId{1000}, pages::Scope::PerStock, {}, {}, {}};
        madeUp.leaves = c.leaves;
        // The made-up kind is put at the front or the back, as the case asks.
        catalogue.insert(c.firstRow ? catalogue.begin() : catalogue.end(), madeUp);
        if (!c.laterLeaves.empty()) {
            // The second made-up kind is always put last.
            catalogue.push_back(pages::PageKind{pages::PageId{1001}, pages::Scope::PerStock, {}, {}, {}});
            catalogue.back().leaves = c.laterLeaves;
        }
        const TreeTables::Branch stock = TreeTables::StockSubtree(catalogue);
        ASSERT_EQ(stock.stray, nullptr) << c.name;
        // Every leaf of both made-up kinds adds exactly one row.
        EXPECT_EQ(stock.rows.size(), program.size() + c.leaves.size() + c.laterLeaves.size()) << c.name;
        auto at = stock.rows.begin();
        if (*from)
            at = std::next(std::find_if(stock.rows.begin(), stock.rows.end(),
                                        [&](const TreeNodeRow& r) { return r.key == QLatin1String(from); }));
        // Expected: the case's keys, then the program's next nodes unchanged.
        std::vector<QString> want(c.keys.begin(), c.keys.end());
        for (const QString& key : programKeys(from, c.programNodes))
            want.push_back(key);
        std::vector<QString> keys;
        for (; at != stock.rows.end() && keys.size() < want.size(); ++at)
            keys.push_back(at->key);
        // Only as many keys as expected are compared, starting after "from".
        EXPECT_EQ(keys, want) << c.name;
    };
    for (const Case& c : cases)
        check(c, c.from);
    // Without a place, at the table's end: after the program's last node.
    const QByteArray last = program.back().key.toLatin1();
    // A leaf without a place goes after the program's last node, with nothing expected after it.
    check({"without a place, at the table's end", false, {placedLeaf("ID", "MadeUp", {})}, {}, "", {"MadeUp"}, 0},
          last.constData());
}

TEST(TreeTablesTest, ALeafThatFindsNoPlaceStopsTheBuildWithTheFixedNodesAlone)
{
    using P = pages::TreePlace;
    struct Case
    {
        const char* name;
        pages::TreeLeaf leaf;
    };
    // Three ways a leaf finds no place: after a node that does not exist, or first or last in a
    // folder that does not exist.
    const Case cases[] = {
        {"after an unknown node", placedLeaf("Cons", "new", {P::After, "nowhere"})},
        {"first in an unknown folder", placedLeaf("nowhere", "new", {P::First, ""})},
        {"last in an unknown folder", placedLeaf("nowhere", "new", {})},
    };
    for (const Case& c : cases) {
        std::vector<pages::PageKind> catalogue = test::catalogue().rows();
        catalogue.push_back(pages::PageKind{pages::PageId{1000}, pages::Scope::Market, {}, {}, {}});
        catalogue.back().leaves = {c.leaf};
        // The market table is rebuilt with the bad kind last.
        const TreeTables::Branch market = TreeTables::MarketBranch(catalogue);
        // The stray is reported rather than skipped.
        ASSERT_NE(market.stray, nullptr) << c.name;
        EXPECT_EQ(market.stray->key, "new") << c.name;
        // Nothing of the catalogue is placed: the rows are the fixed nodes.
        EXPECT_EQ(market.rows.size(), 15u) << c.name;
        // The table starts with the Market node itself.
        EXPECT_EQ(market.rows.front().key, "Market") << c.name;
    }
}

TEST(TreeTablesTest, AMadeUpRowWrittenWithTheCataloguesMakersTakesItsPlace)
{
    // A made-up page per stock, written as the catalogue's own rows are: its node
    // follows the short interest's, its update box is the next free one.
    using namespace pages::rows;
    // A per-stock view made with the catalogue's own helpers.
    pages::View v = sheet("MadeUp", zoom);
    v.zoomable = true;
    report(v, "Made-up Pages", " Made-up Page.htm", "Made-up Page");
    // Takes the next free update box number, so it never takes one the catalogue already uses.
    const int item = test::nextFreeUpdateItem();
    std::vector<pages::PageKind> catalogue = test::catalogue().rows();
    // One update row, its box, the view and a leaf placed after "SI".
    catalogue.push_back(
        {pages::PageId{1000},
         pages::Scope::PerStock,
         {perStock("UpdateMadeUp", item, Site::ResearchReport, "/madeup?symbol={UCASE}", "{SYM}_madeup.Sh", Fetch,
                   Rows::Set, SizeRule::Below, 1000, "Updating {SYM} Made-up Page", Next)},
         {updateBox(item, "Update Made-up Page")},
         {v},
         {after(stockLeaf("MadeUp", "Made-up Page", "MadeUp"), "SI")}});
    const TreeTables::Branch stock = TreeTables::StockSubtree(catalogue);
    ASSERT_EQ(stock.stray, nullptr);
    const auto si =
        std::find_if(stock.rows.begin(), stock.rows.end(), [](const TreeNodeRow& r) { return r.key == "SI"; });
    ASSERT_NE(si, stock.rows.end());
    ASSERT_NE(si + 1, stock.rows.end());
    // The new node follows SI directly, as a child of the stock node with picture 3.
    EXPECT_EQ(si[1], (TreeNodeRow{"ID", "MadeUp", "Made-up Page", 3, false}));
    // The market and portfolio tables are as the program's.
    EXPECT_EQ(TreeTables::MarketBranch(catalogue).rows, rowsOf(treetest::programTables().marketBranch()));
}
