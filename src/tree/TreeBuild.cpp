#include "tree/TreeBuild.h"

#include "platform/SkipFailedSteps.h"
#include "platform/TreeModel.h"
#include "stockdata/PortfolioViews.h"
#include "stockdata/ProgramState.h"

#include <QHash>
#include <QLoggingCategory>

#include <algorithm>
#include <vector>

namespace {

Q_LOGGING_CATEGORY(lcTreeBuild, "tradewright.tree.build")

// A node that cannot go in is left out; the build goes on.
const SkipFailedSteps buildStep(lcTreeBuild, "the tree's build");

// Each node goes in as two statements, the add and then the picture, each of
// which may fail on its own without stopping the build. A node whose add failed
// gets no picture: with a key already taken, the picture would land on the node
// that holds the key.
bool addNode(TreeModel& tree, const QString& parent, const QString& key, const QString& text)
{
    return buildStep([&] {
        if (parent.isEmpty())
            tree.Add(QString(), TreeModel::tvwLast, key, text);
        else
            tree.Add(parent, TreeModel::tvwChild, key, text);
    });
}

void setImage(TreeModel& tree, const QString& key, int image)
{
    buildStep([&] { tree.Node(key)->setImage(image); });
}

// How a table's rows find their folders without a lookup by key for every row: for
// each row, the latest earlier row whose key is its parent (-1: none, so the folder
// is outside the table or the row is a root), and the latest earlier row with its
// own key (-1: none; a key met twice is looked for in the rows before it too).
struct RowLinks
{
    std::vector<int> parentRow;
    std::vector<int> sameKeyBefore;
};

RowLinks linksOf(std::span<const TreeNodeRow> table)
{
    RowLinks links;
    links.parentRow.reserve(table.size());
    links.sameKeyBefore.reserve(table.size());
    QHash<TreeKey, int> latest;
    latest.reserve(qsizetype(table.size()));
    for (std::size_t i = 0; i < table.size(); ++i) {
        const TreeNodeRow& d = table[i];
        links.parentRow.push_back(d.parent.isEmpty() ? -1 : latest.value(TreeKey{d.parent}, -1));
        links.sameKeyBefore.push_back(latest.value(TreeKey{d.key}, -1));
        latest.insert(TreeKey{d.key}, int(i));
    }
    return links;
}

// Adds the rows of a table (see AddTreeNodes). A row's folder is the node of the
// latest earlier row with the parent's key that went in; failing that, a folder
// outside the table, found once by its whole key.
void addRows(TreeModel& tree, std::span<const TreeNodeRow> table, const RowLinks& links, const QString& suffix)
{
    std::vector<TreeNode*> added(table.size(), nullptr);  // the node each row made; nullptr when none
    QHash<TreeKey, TreeNode*> outside;                    // folders outside the table, by the table's key
    const auto picture = [&](TreeNode* node, int image) { buildStep([&] { node->setImage(image); }); };

    const TreeNodeRow* waiting = nullptr;  // a folder whose picture follows its children
    TreeNode* waitingNode = nullptr;
    const auto flush = [&] {
        if (waiting)
            picture(waitingNode, waiting->image);
        waiting = nullptr;
    };
    for (std::size_t i = 0; i < table.size(); ++i) {
        const TreeNodeRow& d = table[i];
        if (waiting && d.parent != waiting->key)
            flush();
        const QString key = d.key + suffix;
        TreeNode* node = nullptr;
        TreeNode* folder = nullptr;
        if (!d.parent.isEmpty()) {
            for (int j = links.parentRow[i]; j >= 0 && !folder; j = links.sameKeyBefore[std::size_t(j)])
                folder = added[std::size_t(j)];
            if (!folder)
                folder = outside.value(TreeKey{d.parent});
        }
        const bool in = buildStep([&] {
            if (folder)
                node = tree.Add(folder, TreeModel::tvwChild, key, d.text);
            else if (d.parent.isEmpty())
                node = tree.Add(QString(), TreeModel::tvwLast, key, d.text);
            else if ((node = tree.Add(d.parent + suffix, TreeModel::tvwChild, key, d.text)))
                outside.insert(TreeKey{d.parent}, node->Parent());
        });
        if (!in)
            continue;
        if (key.isEmpty()) {
            // A node without a key is found by no key: the picture goes nowhere.
            setImage(tree, key, d.image);
            continue;
        }
        added[i] = node;
        if (d.imageAfterChildren) {
            waiting = &d;
            waitingNode = node;
        } else {
            picture(node, d.image);
        }
    }
    flush();
}

void addPortfolioSymbols(TreeModel& tree, const pages::TreeLeaf& leaf)
{
    for (QString& s : PortSymbols())
        s.clear();
    // Row 100 is never used by the portfolio, so it is not looked at.
    for (int j = 0; j <= kLastWorkingTransRow; ++j) {
        buildStep([&] {
            const QString s = Transactions().at(size_t(j)).Symbol;
            if (s.size() < 2)
                return;
            if (std::find(PortSymbols().begin(), PortSymbols().end(), s) != PortSymbols().end())
                return;
            AddPortSymbol(s);
            const QString key = leaf.key + QString::number(j);
            if (addNode(tree, leaf.parent, key, s))
                setImage(tree, key, leaf.image);
        });
    }
}

void addStocks(TreeModel& tree, std::span<const TreeNodeRow> subtree)
{
    const int n = StockCount();
    const QString all = QLatin1String(TreeTables::AllKey);
    const RowLinks links = linksOf(subtree);
    // StockCount is a count, but the rows up to and including it are visited: a
    // set with a gap still shows its last stock. Never past the last row.
    for (int i = 0; i <= std::min(n, kLastStockRow); ++i) {
        buildStep([&] {
            const QString s = Stocks().at(size_t(i)).Symbol;
            if (s.isEmpty())
                return;
            const QString row = QString::number(i);
            const QString key = QLatin1String(TreeTables::StockKeyPrefix) + row;
            if (!addNode(tree, all, key, s))
                return;
            setImage(tree, key, TreeTables::StockImage);
            addRows(tree, subtree, links, row);
        });
    }
}

}  // namespace

void AddTreeNodes(TreeModel& tree, std::span<const TreeNodeRow> table, const QString& suffix)
{
    addRows(tree, table, linksOf(table), suffix);
}

void AddTreeNodes(TreeModel& tree, std::span<const TreeNodeDesc> table, const QString& suffix)
{
    AddTreeNodes(tree, TreeTables::ExpandTreeNodes(table), suffix);
}

QString AllRootText(const QString& setName)
{
    return QLatin1String(TreeTables::AllTextPrefix) + setName;
}

void BuildNavigationTree(TreeModel& tree, const TreeTables::Tables& tables, const QString& setName)
{
    // Hold the view for the whole build: it is drawn once, when the lock goes,
    // whatever failed on the way.
    auto lock = tree.updatesLocked();
    buildStep([&] { tree.Clear(); });
    tree.reserve(tables.fixedNodes() + tables.nodesPerStock() * (std::min<int>(StockCount(), kLastStockRow) + 1) +
                 kLastWorkingTransRow + 1);

    const QString all = QLatin1String(TreeTables::AllKey);
    if (addNode(tree, QString(), all, AllRootText(setName)))
        setImage(tree, all, TreeTables::AllImage);

    AddTreeNodes(tree, tables.marketBranch());
    AddTreeNodes(tree, tables.portfolioHead());
    addPortfolioSymbols(tree, tables.portSymbolLeaf());
    AddTreeNodes(tree, TreeTables::PortfolioTail());
    AddTreeNodes(tree, TreeTables::MediaBranches());
    addStocks(tree, tables.stockSubtree());
}
