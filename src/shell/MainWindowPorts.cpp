/*
 * Answers the lower layers' calls by reading and writing frmMain's widgets, models and state, then
 * asking the window to redraw the strip, buttons or status bar. While an update run goes
 * (setRunTexts on), the title and task text pass through two throttles; the latest of each is kept
 * in m_caption and m_taskText so a throttle's callback or flush shows the newest text. Stock-node
 * lookups are cached per tree model and structure version and rebuilt by one walk when either
 * changes. The busy pointer is kept as a flag so override-cursor pushes and restores stay paired.
 * The Upgrade window is made on first request and deleted on close or with these ports.
 */
#include "shell/MainWindowPorts.h"

#include "services/frmUpgrade.h"

#include "platform/TreeModel.h"
#include "platform/TreeView.h"
#include "sheets/CurrentQuotes.h"
#include "sheets/GridLayout.h"
#include "sheets/ViewRunner.h"
#include "shell/GaugeSkins.h"
#include "shell/NewsTicker.h"
#include "shell/frmMain.h"
#include "tree/NavigationTree.h"
#include "stockdata/ProgramState.h"

#include <QAction>
#include <QApplication>
#include <QLabel>

// The callbacks read the stored latest text, not the text of the call that was admitted, so a
// delayed or flushed showing always shows the newest value.
MainWindowPorts::MainWindowPorts(frmMain& main)
    : m_main(main),
      m_captionShown([this] { m_main.setWindowTitle(m_caption); }),
      m_taskShown([this] { showTaskText(m_taskText); })
{}

MainWindowPorts::~MainWindowPorts()
{
    // setBusyPointer pushes at most one override cursor, so one restore balances it.
    if (m_busyPointer)
        QApplication::restoreOverrideCursor();
    // Its "Options" link reaches these ports: it does not outlive them.
    delete m_upgrade;
}

// ---------------------------------------------------------------------------
// MainWindowPort.

QString MainWindowPorts::caption() const
{
    // While a throttled title waits, the window still shows an older one; m_caption holds the
    // latest.
    return m_captionShown.waiting() ? m_caption : m_main.windowTitle();
}

void MainWindowPorts::setCaption(const QString& text)
{
    // A run sets the title once per request, far faster than anyone reads.
    m_caption = text;
    // Outside a run every title shows at once; inside one, a title that admit() refuses stays in
    // m_caption until the throttle shows it.
    if (!m_runTexts || m_captionShown.admit())
        m_main.setWindowTitle(text);
}

void MainWindowPorts::setRunTexts(bool on)
{
    m_runTexts = on;
    // Turning on only sets the flag: later texts then go through the throttles.
    if (on)
        return;
    // The run's last texts (the title back to OrigCaption, the task text emptied) show now.
    m_captionShown.flush();
    m_taskShown.flush();
    m_main.flushStatusText();
}

void MainWindowPorts::setTextClock(const Throttle::Clock& clock)
{
    m_captionShown.setClock(clock);
    m_taskShown.setClock(clock);
}

void MainWindowPorts::setStatusText(const QString& text)
{
    m_main.m_statusText = text;
    if (m_main.m_statusShown.admit())
        m_main.showStatusText(text);
}

QString MainWindowPorts::stripSymbol(int slot) const
{
    return m_main.stripSymbol(slot);
}

int MainWindowPorts::gaugeScaleWidth() const
{
    return m_main.m_strip.gaugeScaleWidth;
}

void MainWindowPorts::drawGaugeMarker(int slot, int x)
{
    // Slots outside 0 to kSlotCount - 1 are ignored.
    if (slot < 0 || slot >= kSlotCount)
        return;
    m_main.m_strip.drawMarker(slot, x);
    m_main.syncStrip();
}

void MainWindowPorts::hideGauge(int slot)
{
    if (slot < 0 || slot >= kSlotCount)
        return;
    m_main.m_strip.items[slot].gaugeVisible = false;
    m_main.syncStrip();
}

// ---------------------------------------------------------------------------
// UpdateRunPort.

QString MainWindowPorts::updateButtonCaption() const
{
    return m_main.m_bar.updateCaption;
}

void MainWindowPorts::setUpdateButtonCaption(const QString& text)
{
    m_main.m_bar.updateCaption = text;
    m_main.syncButtons();
}

void MainWindowPorts::setUpdateButtonPicture(const QString& resource)
{
    m_main.m_bar.face[0] = resource;
    m_main.syncButtons();
}

void MainWindowPorts::setTrayUpdateCaption(const QString& text)
{
    m_main.mnuTray[0]->setText(text);
}

void MainWindowPorts::setGroupsButtonEnabled(bool enabled)
{
    // The Groups button is status panel 1, so the panel's state and its widget are both set,
    // besides the window's flag.
    m_main.m_groupsEnabled = enabled;
    m_main.m_panels.label[1].enabled = enabled;
    m_main.Panel1[1]->setEnabled(enabled);
}

void MainWindowPorts::setStocksButtonEnabled(bool enabled)
{
    m_main.m_bar.stocksEnabled = enabled;
    m_main.syncButtons();
}

void MainWindowPorts::setTaskText(const QString& text)
{
    m_taskText = text;
    if (!m_runTexts || m_taskShown.admit())
        showTaskText(text);
}

void MainWindowPorts::showTaskText(const QString& text)
{
    // The task text is panel 7; placeStatusText then sizes panel 6, which may grow over an empty
    // task panel.
    m_main.Panel1[7]->setText(text);
    m_main.placeStatusText();
}

void MainWindowPorts::setBusyPointer(bool busy)
{
    // Repeated calls do nothing, keeping one push per restore.
    if (busy == m_busyPointer)
        return;
    m_busyPointer = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

FlexGrid* MainWindowPorts::mainGrid()
{
    return &m_main.m_grid;
}

bool MainWindowPorts::selectStockNode(const QString& symbol)
{
    TreeModel* model = m_main.treeModel();
    if (!model)
        return false;
    const auto isStockNode = [&](const TreeNode* node) {
        // A stock node has image 1, a key starting with "ID" and the symbol as its text.
        return node && node->Image() == 1 && node->Key().startsWith(QLatin1String("ID")) && node->Text() == symbol;
    };
    TreeNode* node = nullptr;
    // The cache is used only for the same model with an unchanged structure version; even then the
    // node is checked again, and a miss falls through to a full rebuild.
    if (m_stockNodesOf == model && m_stockNodesVersion == model->structureVersion()) {
        node = model->find(m_stockNodeKeys.value(symbol));
        if (!isStockNode(node))
            node = nullptr;
    }
    if (!node) {
        // One walk finds the first stock node of every symbol.
        m_stockNodeKeys.clear();
        // Walking from the last node to the first, later inserts overwrite earlier ones, so the
        // lowest-indexed node of each symbol is the one kept.
        for (int i = model->Count(); i >= 1; --i) {
            const TreeNode* n = model->Nodes(i);
            if (n->Image() == 1 && n->Key().startsWith(QLatin1String("ID")))
                m_stockNodeKeys.insert(n->Text(), n->Key());
        }
        m_stockNodesOf = model;
        m_stockNodesVersion = model->structureVersion();
        node = model->find(m_stockNodeKeys.value(symbol));
        // A symbol with no stock node, even after the rebuild, selects nothing.
        if (!isStockNode(node))
            return false;
    }
    node->setSelected(true);
    m_main.TreeView1->setFocus();
    return true;
}

// ---------------------------------------------------------------------------
// OptionsHost and EditingHost.

void MainWindowPorts::setAutoUpdateMin(int minutes)
{
    m_main.updateRun().setAutoUpdateMin(minutes);
}

void MainWindowPorts::setAutoUpdateTimer(bool enabled)
{
    // Only starts or stops the run's timer; its interval is set by setAutoUpdateMin.
    if (enabled)
        m_main.updateRun().Timer1.start();
    else
        m_main.updateRun().Timer1.stop();
}

void MainWindowPorts::applySkin()
{
    LoadSkin(m_main.m_strip);
    m_main.ShowRec();
}

QWidget* MainWindowPorts::mainWindowWidget()
{
    return &m_main;
}

int MainWindowPorts::newsTickerTop()
{
    return m_main.m_layout.NewsTicker1.Top;
}

QStringList MainWindowPorts::stripSymbols()
{
    QStringList symbols;
    for (const StripSlot& s : m_main.m_strip.items)
        symbols << s.caption;
    return symbols;
}

void MainWindowPorts::copyGrid()
{
    CopyGridToClipboard(m_main.m_grid);
}

void MainWindowPorts::selectAllGrid()
{
    SelectAllGrid(m_main.m_grid);
}

void MainWindowPorts::toggleOldStyleBackground()
{
    // Flips the shared flag, then makes the Edit menu's check mark match it.
    OldStyleBackgroundChecked() = !OldStyleBackgroundChecked();
    m_main.mnuEdit[kOldStyleBackgroundItem]->setChecked(OldStyleBackgroundChecked());
}

void MainWindowPorts::redrawQuotes()
{
    FG_Current(m_main.views());
}

void MainWindowPorts::collapseAllNodes()
{
    if (NavigationTree* tree = m_main.navigationTree())
        tree->CollapseAllNodes();
}

void MainWindowPorts::pressUpdateButton()
{
    // The same as clicking the bar's first button.
    m_main.Picture1_Click(0);
}

// ---------------------------------------------------------------------------
// StockSelectionWindow.

bool MainWindowPorts::tickerPricesChecked() const
{
    // False as well when the ticker menu's item was not built.
    return m_main.mnuTicker[1] && m_main.mnuTicker[1]->isChecked();
}

void MainWindowPorts::tickerMenuClick(int index)
{
    m_main.mnuTicker_Click(index);
}

void MainWindowPorts::showStockInTree(const QString& symbol)
{
    // Stock nodes are collapsed first, then the symbol's node is selected; with no navigation tree
    // only the selection is tried.
    if (NavigationTree* tree = m_main.navigationTree())
        tree->CollapseStockNodes();
    selectStockNode(symbol);
}

UpdateChoices& MainWindowPorts::updateChoices()
{
    return m_main.updateChoices();
}

void MainWindowPorts::showUpgradeWindow()
{
    // The QPointer clears when WA_DeleteOnClose deletes a closed window, so the next call makes a
    // new one; otherwise the open one is shown again and raised.
    if (!m_upgrade) {
        m_upgrade = new frmUpgrade(*this);
        m_upgrade->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_upgrade->show();
    m_upgrade->raise();
}

void MainWindowPorts::redrawStockView(const QString& code)
{
    m_main.views().show(code);
}

// ---------------------------------------------------------------------------
// TickerWindow.

void MainWindowPorts::setTickerCaption(const QString& text)
{
    m_main.NewsTicker1->setCaption(text);
}
