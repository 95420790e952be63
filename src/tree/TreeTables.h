#pragma once

#include "pages/PageCatalogue.h"

#include <QString>

#include <span>
#include <vector>

// The fixed data of the navigation tree: every node that does not depend on the
// current set or the portfolio, and the subtree each stock gets. The click
// dispatcher finds nodes by these keys and texts, so they are written exactly as
// the user sees them, trailing blanks and odd spellings included ("Short Interest ",
// "Largest Money Movers " under AMEX, "Transections").
//
// The folders, the windows and web pages, the portfolio's nodes and the radio and
// television branches stand here; the nodes that show a page's view are the
// catalogue's tree leaves, which each table takes in at their places
// (pages::TreePlace: first in a folder, after a node, or after the kind's previous
// leaf there).

// One fixed node of a table. Keys and texts are plain ASCII.
struct TreeNodeDesc
{
    const char* parent;  // key of the parent (per-stock tables: its code); nullptr = a root
    const char* key;     // the key (per-stock tables: the code, the row number follows)
    const char* text;
    int image;                        // index into ImageList1
    bool imageAfterChildren = false;  // folder that gets its picture once its children are in
};

// One node as it goes into the tree.
struct TreeNodeRow
{
    QString parent;  // "" = a root
    QString key;
    QString text;
    int image = 0;
    bool imageAfterChildren = false;
    bool operator==(const TreeNodeRow&) const = default;
};

namespace TreeTables {

// Root keys, in the order the build adds them.
inline constexpr char AllKey[] = "All";
inline constexpr char MarketKey[] = "Market";
inline constexpr char TransKey[] = "Trans";
inline constexpr char RadioKey[] = "Radio";
inline constexpr char TVKey[] = "TV";

// The prefix of a stock node's key: "ID" & row. (A portfolio symbol's node is its
// leaf's key, "TID", & the row of its first transaction: see PortSymbolLeaf.)
inline constexpr char StockKeyPrefix[] = "ID";
inline constexpr char AllTextPrefix[] = "Stocks-";

// Pictures the rules rely on.
inline constexpr int StockImage = 1;      // a stock of the set, and nothing else
inline constexpr int OpenStockImage = 2;  // an expanded stock
inline constexpr int AllImage = 14;

// The texts of the two news sources named after their web sites; the dispatcher
// opens news source 5 and 8 for exactly these texts.
inline constexpr char QuoteSiteNewsText[] = "Quotevane.com";
inline constexpr char FinanceSiteNewsText[] = "Purseline.com";

// The catalogue's node of each portfolio symbol: its folder ("PortDetail"), the
// prefix of its key ("TID"), its picture and the view it shows. The symbol is its
// text. A catalogue without it is a mistake in the program, which then stops.
const pages::TreeLeaf& PortSymbolLeaf(const pages::PageCatalogue& catalogue);

// The nodes of a table in the order of adding.
std::vector<TreeNodeRow> ExpandTreeNodes(std::span<const TreeNodeDesc> table);

// Puts the leaves of the kinds into the rows, each at its place (pages::TreePlace),
// kind by kind in the order given; a leaf whose folder or node to follow is not
// there yet waits until a later kind's leaf brings it. A folder is a key of the
// rows, `root` (the node the rows hang under: "ID" for a stock's) or a leaf placed
// before. Returns the first leaf that finds no place, and then leaves the rows as
// they were; else nullptr. Leaves placed apart are skipped.
const pages::TreeLeaf* PlaceLeaves(std::vector<TreeNodeRow>& rows, std::span<const pages::PageKind* const> kinds,
                                   const QString& root);
// The same for one kind. A kind without places has each leaf as the last child of
// its folder so far, at the rows' end.
const pages::TreeLeaf* AppendLeaves(std::vector<TreeNodeRow>& rows, const pages::PageKind& kind, const QString& root);

// "PortOp" and "PortClear", added after the symbols.
std::span<const TreeNodeRow> PortfolioTail();
// "Radio" root with its 19 nodes, then "TV" root with its 13.
std::span<const TreeNodeRow> MediaBranches();

// The tables of the catalogue's kinds, each as a branch with the leaf that found no
// place (stray, the rows then the fixed nodes alone): "Market" and its nodes, "Trans"
// with "PortLog" and "PortDetail", and a stock's descendants.
struct Branch
{
    std::vector<TreeNodeRow> rows;
    const pages::TreeLeaf* stray = nullptr;
};
Branch MarketBranch(const std::vector<pages::PageKind>& catalogue);
Branch PortfolioHead(const std::vector<pages::PageKind>& catalogue);
Branch StockSubtree(const std::vector<pages::PageKind>& catalogue);

// The tables the tree is built from, over the catalogue the program runs with: made
// once, by the tree. A leaf that finds no place stops the program (the catalogue is
// wrong).
class Tables
{
public:
    explicit Tables(const pages::PageCatalogue& catalogue);

    // "Market" root and its 105 nodes, in the order of adding: the fixed nodes with
    // the leaves of the market's kinds at their places.
    std::span<const TreeNodeRow> marketBranch() const { return m_market; }
    // "Trans" root, "PortLog" and "PortDetail" (the symbols follow under "PortDetail").
    std::span<const TreeNodeRow> portfolioHead() const { return m_portfolioHead; }
    // The 78 descendants of a stock node; parent and key are codes that take the
    // stock's row number ("ID" is the stock node itself).
    std::span<const TreeNodeRow> stockSubtree() const { return m_stock; }
    // The node of each portfolio symbol (PortSymbolLeaf).
    const pages::TreeLeaf& portSymbolLeaf() const { return m_portSymbol; }

    // Node counts, as the tables make them: the fixed part (the 5 roots, the market
    // branch, the 4 fixed portfolio nodes, 19 radio and 13 television nodes: 146 with
    // today's 105 market nodes) and the nodes of one stock (the stock node and its
    // descendants: 79 today). Each distinct portfolio symbol adds one node. A page
    // kind's leaves count in its branch.
    int fixedNodes() const;
    int nodesPerStock() const;

private:
    std::vector<TreeNodeRow> m_market;
    std::vector<TreeNodeRow> m_portfolioHead;
    std::vector<TreeNodeRow> m_stock;
    const pages::TreeLeaf& m_portSymbol;
};

}  // namespace TreeTables
