// Return and Enter on a node of the navigation tree do what a click on it does: a
// keyboard user opens a stock's sheet, a market list or a folder without the mouse.
#include "QtPrint.h"
#include "TreeTestSupport.h"

#include "platform/FlexGrid.h"
#include "platform/TreeModel.h"
#include "platform/TreeView.h"
#include "tree/NavigationTree.h"
#include "tree/NodeDispatcher.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

using treetest::TreeTest;

// The main window's side of a click, written down: "header SYMBOL", "view CODE[ KEY]",
// "row TITLE", "ACTION N".
class Clicks final : public ViewShower, public NodeClickWindow, public NodeActions
{
public:
    QStringList calls;
    FlexGrid grid;

    bool show(const QString& code, const QString& key) override
    {
        calls << (key.isEmpty() ? "view " + code : "view " + code + ' ' + key);
        return true;
    }
    void ShowStockHeader(const QString& symbol) override
    {
        CurrentSymbol() = symbol;
        calls << "header " + symbol;
    }
    FlexGrid& mainGrid() override { return grid; }
    void FindGridRow(const QString& title) override { calls << "row " + title; }
    void ClearPortfolio() override { calls << QStringLiteral("clear"); }
    void setLastNodeIndex(int) override {}
    void markMarketList(int) override {}
    bool run(NodeAction action, int n) override
    {
        calls << QStringLiteral("%1 %2").arg(QLatin1String(nodeActionName(action))).arg(n);
        return true;
    }
};

class TreeKeys : public TreeTest
{
protected:
    void SetUp() override
    {
        TreeTest::SetUp();
        setStocks({{0, "IBM"}}, 1);
        nav.initTree();
        // As the main window wires the tree: its clicks go to the dispatcher.
        QObject::connect(&view, &TreeView::NodeClick, &view,
                         [this](const QString& key) { dispatcher.TreeView1_NodeClick(key); });
        view.resize(300, 500);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.setFocus();
    }

    TreeModel& model() { return *nav.model(); }
    // The node with this text under the node with key parent.
    TreeNode* child(const QString& parent, const QString& text)
    {
        for (TreeNode* n : model().Node(parent)->childNodes())
            if (n->Text() == text)
                return n;
        return nullptr;
    }
    // What the dispatcher was asked for after a press of key on node (made current
    // by the keyboard's road: the model's selection).
    QStringList press(TreeNode* node, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        node->setSelected(true);
        clicks.calls.clear();
        QTest::keyClick(&view, key, modifiers);
        return clicks.calls;
    }
    QStringList click(TreeNode* node)
    {
        clicks.calls.clear();
        QTreeWidgetItem* item = view.itemOf(node);
        view.scrollToItem(item);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualItemRect(item).center());
        return clicks.calls;
    }

    TreeView view;
    NavigationTree nav{&view, test::catalogue()};
    Clicks clicks;
    NodeDispatcher dispatcher{test::catalogue(), *nav.model(), clicks, clicks, clicks};
};

TEST_F(TreeKeys, ReturnAndEnterOnANodeDoWhatAClickDoes)
{
    TreeNode* profile = child(QStringLiteral("ID0"), QStringLiteral("Profile"));
    ASSERT_NE(profile, nullptr);
    const QStringList clicked = click(profile);
    ASSERT_FALSE(clicked.isEmpty());
    EXPECT_TRUE(clicked.contains(QStringLiteral("view Profile"))) << clicked.join(QLatin1Char(',')).toStdString();

    const struct
    {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {
        {"Return", Qt::Key_Return, {}},
        {"Enter", Qt::Key_Enter, Qt::KeypadModifier},
        {"Shift+Return", Qt::Key_Return, Qt::ShiftModifier},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(press(profile, k.key, k.modifiers), clicked);
        EXPECT_EQ(nav.LastNodeIndex(), profile->Index());
        EXPECT_TRUE(profile->Selected());
    }
    // A market list too, and the stock itself.
    TreeNode* stock = model().Node(QStringLiteral("ID0"));
    EXPECT_EQ(press(stock, Qt::Key_Return), click(stock));
    // Return with Ctrl or Alt is another key: nothing is opened.
    EXPECT_TRUE(press(profile, Qt::Key_Return, Qt::ControlModifier).isEmpty());
}

TEST_F(TreeKeys, ReturnOnAFolderOpensIt)
{
    TreeNode* market = model().Node(QStringLiteral("Market"));
    ASSERT_FALSE(market->Expanded());
    EXPECT_TRUE(press(market, Qt::Key_Return).isEmpty());  // a folder opens no view
    EXPECT_TRUE(market->Expanded());
    EXPECT_TRUE(view.itemOf(market)->isExpanded());
    EXPECT_EQ(nav.LastNodeIndex(), market->Index());
    EXPECT_GT(view.itemOf(market)->childCount(), 0);
    // Its lists then open with Return as with the pointer.
    TreeNode* indexes = child(QStringLiteral("Market"), QStringLiteral("Indexes"));
    ASSERT_NE(indexes, nullptr);
    ASSERT_FALSE(indexes->childNodes().isEmpty());
    TreeNode* list = indexes->childNodes().first();
    const QStringList opened = press(list, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_FALSE(opened.isEmpty());
    EXPECT_EQ(opened, click(list));
}

}  // namespace
