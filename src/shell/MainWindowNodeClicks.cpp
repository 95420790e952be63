/*
 * Routes the navigation tree's node clicks to a NodeDispatcher built from three adapters.
 * MainWindowNodes forwards the dispatcher's requests to the main window and its tree, RunnerViews
 * sends view requests to the program's ViewRunner, and MainWindowMarketLists sets the consultation
 * menu's check marks. The constructor checks for the tree and its model before building Parts.
 * ShowMarketList uses the menu adapter on its own.
 */
#include "shell/MainWindowNodeClicks.h"

#include "market/MarketLists.h"
#include "sheets/CurrentQuotes.h"
#include "sheets/GridLayout.h"
#include "sheets/ViewRunner.h"
#include "shell/frmMain.h"
#include "stockdata/Portfolio.h"
#include "stockdata/PortfolioViews.h"
#include "tree/NavigationTree.h"
#include "tree/NodeDispatcher.h"

#include <QAction>

#include <memory>
#include <stdexcept>

namespace {

// The market-list menu's check marks and the program's runner.
class MainWindowMarketLists final : public MarketListPort
{
public:
    explicit MainWindowMarketLists(frmMain& main) : m_main(main) {}

    void setMenuChecked(int item, bool checked) override
    {
        // An item outside mnuCons, or a slot with no action, is ignored.
        if (item >= 0 && item < int(m_main.mnuCons.size()) && m_main.mnuCons[size_t(item)])
            m_main.mnuCons[size_t(item)]->setChecked(checked);
    }
    bool showView(const QString& code, const QString& key) override { return m_main.views().show(code, key); }

private:
    frmMain& m_main;
};

// What the node-click dispatcher needs of the main window.
class MainWindowNodes final : public NodeClickWindow
{
public:
    explicit MainWindowNodes(frmMain& main) : m_main(main), m_tree(*main.navigationTree()) {}

    void ShowStockHeader(const QString& symbol) override { m_main.ShowStockHeader(symbol); }
    FlexGrid& mainGrid() override { return m_main.grid(); }
    void FindGridRow(const QString& title) override { ::FindGridRow(m_main.grid(), title); }
    void ClearPortfolio() override { ::ClearPortfolio(); }
    void setLastNodeIndex(int index) override { m_tree.setLastNodeIndex(index); }
    void markMarketList(int index) override
    {
        // A fresh adapter is made for each call. It holds only a reference to the main window.
        MainWindowMarketLists menu(m_main);
        MarkMarketListMenu(m_main.catalogue(), index, menu);
    }

private:
    frmMain& m_main;
    NavigationTree& m_tree;
};

// The views of the tree go through the program's runner.
class RunnerViews final : public ViewShower
{
public:
    explicit RunnerViews(ViewRunner& runner) : m_runner(runner) {}
    bool show(const QString& code, const QString& key) override { return m_runner.show(code, key); }

private:
    ViewRunner& m_runner;
};

}  // namespace

// The dispatcher with the parts it calls.
struct MainWindowNodeClicks::Parts
{
    // Members are built in declaration order, so window, views and actions exist before the
    // dispatcher is given references to them. dispatcher must stay declared last.
    explicit Parts(frmMain& main)
        : window(main),
          views(main.views()),
          actions(main.webLinkWindows()),
          dispatcher(main.catalogue(), *main.treeModel(), views, window, actions)
    {}

    MainWindowNodes window;
    RunnerViews views;
    TableNodeActions actions;
    NodeDispatcher dispatcher;
};

MainWindowNodeClicks::MainWindowNodeClicks(frmMain& main)
{
    // The check comes first because MainWindowNodes dereferences navigationTree() and Parts
    // dereferences treeModel(). On failure, std::logic_error is thrown and no Parts is built.
    if (!main.navigationTree() || !main.treeModel())
        throw std::logic_error("the node clicks need the main window's tree");
    m_parts = std::make_unique<Parts>(main);
}

MainWindowNodeClicks::~MainWindowNodeClicks() = default;

void MainWindowNodeClicks::TreeView1_NodeClick(const QString& key)
{
    m_parts->dispatcher.TreeView1_NodeClick(key);
}

void ShowMarketList(frmMain& main, int index)
{
    MainWindowMarketLists port(main);
    ::ShowMarketList(main.catalogue(), index, port);
}
