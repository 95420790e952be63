/*
 * Builds the tree's fixed tables and weaves into them the leaves that the page catalogue supplies
 * for each kind of page. Constant descriptor tables hold the market branch, the portfolio head and
 * tail, the radio and television branches, and the per-stock subtree. ExpandTreeNodes turns them
 * into rows of QStrings. PlaceLeaves then inserts each kind's leaves at the place each leaf asks
 * for, round after round, because a leaf may wait on a node that another kind adds. Tables runs
 * this once per branch when it is constructed and stops the program if any leaf finds no place.
 */
#include "tree/TreeTables.h"

#include <QHash>
#include <QSet>
#include <QtGlobal>

#include <optional>

namespace TreeTables {

namespace {

using pages::PageId;

// Rows with a null parent are roots. The number is the picture, and a trailing true marks
// imageAfterChildren.
constexpr TreeNodeDesc kMarket[] = {
    {nullptr, "Market", "Market", 8},

    {"Market", "Cons", "Financial", 17},
    // The three exchanges list the same eleven pages: the movers lists, then the
    // most-active screens (catalogue leaves, as every node that shows a page).
    {"Cons", "ConQ", "NASDAQ", 17, true},
    {"Cons", "ConsA", "AMEX", 17, true},
    {"Cons", "ConsN", "NYSE", 17, true},

    {"Market", "OptSum", "Options Market Summary", 7},

    {"Market", "Index", "Indexes", 7},

    {"Market", "ipo", "IPO", 7},
    {"ipo", "ipo_MB", "IPO Message Boards", 24},

    {"Market", "SP", "Splits", 7},

    {"Market", "M_BRP", "Broker Reports", 7},
    {"Market", "AR", "Analysts Recommendations", 7},

    {"Market", "Funds", "Funds", 7},
    {"Funds", "F_Market", "Largest Mutual and Money Market Funds", 7},
    {"Funds", "F_Fam", "Largest Fund Families", 7},
};

constexpr TreeNodeDesc kPortfolioHead[] = {
    {nullptr, "Trans", "Transections", 13},
};

constexpr TreeNodeDesc kPortfolioTail[] = {
    {"Trans", "PortOp", "Portfolio options", 11},
    {"PortOp", "PortClear", "Clear All", 11},
};

constexpr TreeNodeDesc kMedia[] = {
    {nullptr, "Radio", "Radio", 28},
    {"Radio", "RadioB", "Bloomberg Radio", 28},
    {"RadioB", "RB_F", "Financial", 28},
    {"RadioB", "RB_B", "Business", 28},
    {"RadioB", "RB_L", "Launch Live", 28},
    {"RadioB", "RB_W", "World and National", 28},
    {"RadioB", "RB_M", "Morning Show", 28},
    {"Radio", "RadioA", "ABS Stock Market Broadcasts", 28},
    {"RadioA", "RI_Reg", "Regular market updates from 8:00 AM - 4:00 PM", 28},
    {"RadioA", "RI_Pa", "Dana Whitfield", 28},
    {"RadioA", "RI_Pb", "The Whitfield Market Minute", 28},
    {"RadioA", "RI_Pc", "Leo Marchetti", 28},
    {"RadioA", "RI_Pd", "Marchetti Macro Report", 28},
    {"RadioA", "RI_LR", "Liberty Research", 28},
    {"RadioA", "RI_SR", "The S Report", 28},
    {"Radio", "RadioI", "InternetNews Radio", 28},
    {"Radio", "RadioLT", "Let's Talk Business Radio", 28},
    {"Radio", "RadioDR", "Daily Rocket", 28},
    {"Radio", "RadioAV", "AV Daily News", 28},
    {"Radio", "RadioBBC", "BBC News", 28},

    {nullptr, "TV", "Television", 27},
    {"TV", "TVB", "Bloomberg Television", 27},
    {"TVB", "TVB_F", "Financial", 27},
    {"TVB", "TVB_B", "Business", 27},
    {"TVB", "TVB_L", "Launch Live", 27},
    {"TVB", "TVB_S", "Stock Picks", 27},
    {"TVB", "TVB_T", "Tech", 27},
    {"TV", "TVF", "Financial Times", 27},
    {"TVF", "TVF_U", "News update", 27},
    {"TVF", "TVF_O", "Opening business", 27},
    {"TVF", "TVF_B", "Bonds roundup", 27},
    {"TVF", "TVF_P", "Preview", 27},
    {"TV", "TVIO", "Investor OnLine", 27},
    {"TV", "TVBBC", "BBC", 27},
};
// Two roots, 19 rows under Radio and 13 under TV: the check fails if a row is added or dropped
// without the tally changing.
static_assert(std::size(kMedia) == 2 + 19 + 13);

// Each folder is followed at once by its children. No code is another code
// followed by digits, so the numbered keys of different rows never clash ("SP"
// is a news source, "sp" a chart: keys are compared with case).
constexpr TreeNodeDesc kStock[] = {
    {"ID", "News", "News", 4, true},
    {"News", "RM", "Reuters - MoneyNet", 4},
    {"News", "BL", "Bloomberg", 4},
    {"News", "NA", "News Alert", 4},
    {"News", "Y", "Yahoo News", 4},
    {"News", "M", "Microsoft Investor", 4},
    {"News", "E", "EDGAR Online", 4},
    {"News", "S", "Smart Money Online", 4},
    {"News", "Z", "ZD Net", 4},
    {"News", "Q", QuoteSiteNewsText, 4},
    {"News", "Mn", "Money Central", 4},
    {"News", "Cbs", "CBS MarketWatch", 4},
    {"News", "Qu", FinanceSiteNewsText, 4},
    {"News", "Mr", "MorningStar", 4},
    {"News", "SP", "StockPoint", 4},
    {"News", "MF", "The Montlay Full", 4},
    {"ID", "C", "Charts", 5, true},
    {"C", "d", "1 Day", 5},
    {"C", "3m", "3 Months", 5},
    {"C", "1y", "1 Year", 5},
    {"C", "2y", "2 Years", 5},
    {"C", "5y", "5 Years", 5},
    {"C", "ma", "Moving Avg.", 5},
    {"C", "sp", "vs SP 500", 5},
    {"ID", "G", "Ratios Graphs", 6, true},
    {"G", "bookV", "Book Value", 6},
    {"G", "ce", "Common Equity", 6},
    {"G", "Casset", "Current Assets", 6},
    {"G", "Clib", "Current Liabilities", 6},
    {"G", "debt", "Debt/Equity Ratio", 6},
    {"G", "dep", "Depreciation", 6},
    {"G", "div", "Dividends", 6},
    {"G", "divP", "Dividends Payout", 6},
    {"G", "ebit", "EBIT", 6},
    {"G", "eps", "EPS", 6},
    {"G", "longDebt", "Long Term Debt", 6},
    {"G", "IC", "Interest Coverage Ratio", 6},
    {"G", "Nincome", "Net Income", 6},
    {"G", "pe", "P/E Ratio", 6},
    {"G", "PB", "Price/Book Ratio", 6},
    {"G", "PS", "Price/Sales Ratio", 6},
    {"G", "pm", "Profit Margin", 6},
    {"G", "returnEq", "Return on Equity", 6},
    {"G", "returnAs", "Return on Asset", 6},
    {"G", "Revenues", "Revenues", 6},
    {"G", "SO", "Shares Out", 6},
    {"ID", "TG", "Technical Graphs", 26},
    {"ID", "ICT", "Interactive Chart", 29},
    {"ID", "MB", "Message Board", 24, true},
    {"MB", "MB_S", "StockTalk", 24},
    {"MB", "MB_Y", "Yahoo! Message Board", 24},
    {"ID", "IG", "Industry Group", 17, true},
    {"IG", "IG_G", "Graph", 5},
    {"IG", "IG_L", "List Of Stocks", 16},
    {"IG", "IG_S", "Short Term Technical Breakouts", 16},
    {"IG", "IG_I", "Intermediate Term Technical Breakouts", 16},
    {"IG", "IG_LG", "Long Term Technical Breakouts", 16},
    {"IG", "IG_O", "Over/Under Valuation", 16},
    {"IG", "IG_IT", "Insider Trading", 16},
    {"IG", "IG_C", "Composite Ranks", 16},
};

// The index right after the row at `at` and every row under it.
std::size_t afterSubtree(const std::vector<TreeNodeRow>& rows, std::size_t at)
{
    // Collects every key reached by parent links from the row at `at`. It scans to the end of the
    // rows instead of stopping at the first row outside, and the answer follows the last
    // descendant found. With rows A, A1 (under A), B, A2 (under A), at = 0 gives 4.
    QSet<QString> inside{rows[at].key};
    std::size_t end = at + 1;
    for (std::size_t i = at + 1; i < rows.size(); ++i)
        if (inside.contains(rows[i].parent)) {
            inside.insert(rows[i].key);
            end = i + 1;
        }
    return end;
}

std::optional<std::size_t> indexOfKey(const std::vector<TreeNodeRow>& rows, const QString& key)
{
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].key == key)
            return i;
    return std::nullopt;
}

// Where the leaf goes into the rows; nothing while its folder or the node it follows
// is not there. `previous`: the key of its kind's last leaf placed in each folder.
std::optional<std::size_t> placeOf(const std::vector<TreeNodeRow>& rows, const pages::TreeLeaf& leaf,
                                   const QString& root, const QHash<QString, QString>& previous)
{
    // An After leaf goes behind the whole subtree of the node it names, so it never splits that
    // node from its children.
    if (leaf.place.kind == pages::TreePlace::After) {
        const auto at = indexOfKey(rows, leaf.place.key);
        return at ? std::optional(afterSubtree(rows, *at)) : std::nullopt;
    }
    const auto folder = indexOfKey(rows, leaf.parent);
    // A parent equal to root need not be a row. For a table of roots the root is "", and for the
    // stock subtree it is StockKeyPrefix, the folder the rows hang under, which the table does not
    // hold as a row.
    if (!folder && leaf.parent != root)
        return std::nullopt;
    if (leaf.place.kind == pages::TreePlace::First)
        return folder ? *folder + 1 : 0;
    // Any other leaf follows the subtree of the last leaf of its kind already placed in that
    // folder, which keeps the kind's own order. The first such leaf, or one whose predecessor is
    // no longer found, goes to the very end of the rows.
    if (const auto last = previous.find(leaf.parent); last != previous.end())
        if (const auto at = indexOfKey(rows, *last))
            return afterSubtree(rows, *at);
    return rows.size();
}

// The leaves of one kind still to place.
struct KindLeaves
{
    // Points to the kind without owning it, so the catalogue must outlive the placing.
    const pages::PageKind* kind;
    // Index of the kind's first leaf not yet passed. It stops on a leaf that has to wait, and that
    // leaf is retried in the next round.
    std::size_t next = 0;
    // For each folder key, the key of the last leaf of this kind placed in it; insert replaces the
    // earlier entry.
    QHash<QString, QString> previous;

    // Places what it can, in order, up to the first leaf that has to wait; whether
    // any was placed.
    bool place(std::vector<TreeNodeRow>& rows, const QString& root)
    {
        const std::size_t from = next;
        for (; next < kind->leaves.size(); ++next) {
            const pages::TreeLeaf& leaf = kind->leaves[next];
            // Apart leaves are passed over here and never become rows.
            if (leaf.place.kind == pages::TreePlace::Apart)
                continue;
            const auto at = placeOf(rows, leaf, root, previous);
            if (!at)
                break;
            // Every insertion shifts the rows behind it, which is why placeOf looks each index up
            // by key again instead of keeping positions.
            rows.insert(rows.begin() + std::ptrdiff_t(*at), {leaf.parent, leaf.key, leaf.text, leaf.image, false});
            previous.insert(leaf.parent, leaf.key);
        }
        // True whenever next moved, even over Apart leaves alone, so a round that only skips still
        // counts as progress.
        return next != from;
    }
};

// A table over the catalogue: its fixed nodes with the leaves of every kind of
// `scope` at their places. `root` is the folder the table hangs under (the stock
// node "ID"), "" for a table of roots.
Branch tableOver(std::span<const TreeNodeDesc> table, const std::vector<pages::PageKind>& catalogue, pages::Scope scope,
                 const char* root)
{
    Branch branch{ExpandTreeNodes(table)};
    // Only the catalogue's kinds of this scope, kept in catalogue order; the pointers are used
    // only within this call.
    std::vector<const pages::PageKind*> kinds;
    for (const pages::PageKind& kind : catalogue)
        if (kind.scope == scope)
            kinds.push_back(&kind);
    branch.stray = PlaceLeaves(branch.rows, kinds, QString::fromLatin1(root));
    return branch;
}

// The program's table; a leaf without a place stops the program: the catalogue is wrong.
std::vector<TreeNodeRow> programTable(Branch branch, const char* what)
{
    // qFatal ends the program, so a wrong catalogue shows up when Tables is built rather than as a
    // missing node later.
    if (const pages::TreeLeaf* stray = branch.stray)
        qFatal("The tree's %s has no place for the node \"%s\" under \"%s\"", what, qPrintable(stray->key),
               qPrintable(stray->parent));
    return std::move(branch.rows);
}

QString latin1(const char* s)
{
    // A null pointer gives a null string, which is how root rows come out without a parent.
    return s ? QString::fromLatin1(s) : QString();
}

}  // namespace

std::vector<TreeNodeRow> ExpandTreeNodes(std::span<const TreeNodeDesc> table)
{
    std::vector<TreeNodeRow> rows;
    rows.reserve(table.size());
    for (const TreeNodeDesc& d : table)
        rows.push_back({latin1(d.parent), latin1(d.key), latin1(d.text), d.image, d.imageAfterChildren});
    return rows;
}

const pages::TreeLeaf* PlaceLeaves(std::vector<TreeNodeRow>& rows, std::span<const pages::PageKind* const> kinds,
                                   const QString& root)
{
    // Leaves go into a copy, which replaces rows only when every leaf is placed; on failure the
    // caller's rows are unchanged.
    std::vector<TreeNodeRow> placed = rows;
    std::vector<KindLeaves> waiting;
    for (const pages::PageKind* kind : kinds)
        waiting.push_back(KindLeaves{kind, 0, {}});
    // Round after round, while any leaf finds its place.
    for (bool moved = true; moved;) {
        moved = false;
        for (KindLeaves& k : waiting)
            moved = k.place(placed, root) || moved;
    }
    // Returns the leftover leaf of the first kind, in the order given, that still has one; the
    // pointer points into that kind's own leaves.
    for (const KindLeaves& k : waiting)
        if (k.next < k.kind->leaves.size())
            return &k.kind->leaves[k.next];
    rows = std::move(placed);
    return nullptr;
}

const pages::TreeLeaf* AppendLeaves(std::vector<TreeNodeRow>& rows, const pages::PageKind& kind, const QString& root)
{
    // A one-element array, so that the single kind goes through the same rounds as a list of
    // kinds.
    const pages::PageKind* kinds[] = {&kind};
    return PlaceLeaves(rows, kinds, root);
}

Branch MarketBranch(const std::vector<pages::PageKind>& catalogue)
{
    return tableOver(kMarket, catalogue, pages::Scope::Market, "");
}

Branch PortfolioHead(const std::vector<pages::PageKind>& catalogue)
{
    return tableOver(kPortfolioHead, catalogue, pages::Scope::Portfolio, "");
}

Branch StockSubtree(const std::vector<pages::PageKind>& catalogue)
{
    return tableOver(kStock, catalogue, pages::Scope::PerStock, StockKeyPrefix);
}

std::span<const TreeNodeRow> PortfolioTail()
{
    // A function-local static, expanded once on the first call; the span views a vector that lives
    // to the end of the program.
    static const std::vector<TreeNodeRow> rows = ExpandTreeNodes(kPortfolioTail);
    return rows;
}

std::span<const TreeNodeRow> MediaBranches()
{
    static const std::vector<TreeNodeRow> rows = ExpandTreeNodes(kMedia);
    return rows;
}

const pages::TreeLeaf& PortSymbolLeaf(const pages::PageCatalogue& catalogue)
{
    // The symbols' node is the first portfolio leaf with empty text. A catalogue without one stops
    // the program, and since qFatal does not return, no value follows.
    for (const pages::TreeLeaf& leaf : catalogue.kind(PageId::Portfolio).leaves)
        if (leaf.text.isEmpty())
            return leaf;
    qFatal("The catalogue's portfolio has no node for its symbols");
}

Tables::Tables(const pages::PageCatalogue& catalogue)
    : m_market(programTable(MarketBranch(catalogue.rows()), "market branch")),
      m_portfolioHead(programTable(PortfolioHead(catalogue.rows()), "portfolio")),
      m_stock(programTable(StockSubtree(catalogue.rows()), "stock subtree")),
      m_portSymbol(PortSymbolLeaf(catalogue))
{}

int Tables::nodesPerStock() const
{
    // The stock's own node plus every row of its subtree.
    return 1 + int(m_stock.size());
}

int Tables::fixedNodes() const
{
    // The "All" root plus every fixed row; the per-stock subtrees are counted by nodesPerStock
    // instead.
    return 1 + int(m_market.size() + m_portfolioHead.size() + PortfolioTail().size() + MediaBranches().size());
}

}  // namespace TreeTables
