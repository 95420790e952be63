#include "shell/frmMain.h"

#include "services/News.h"
#include "services/frmAdviser.h"

#include "core/DimScreen.h"
#include "core/ErrorLog.h"
#include "core/SplashProgress.h"
#include "platform/Dialogs.h"
#include "platform/DoEvents.h"
#include "platform/FlexGridView.h"
#include "platform/InputCodes.h"
#include "platform/SkipFailedSteps.h"
#include "platform/TreeView.h"
#include "platform/WindowPlacement.h"
#include "reports/SummaryOpt.h"
#include "retrieval/Downloaders.h"
#include "retrieval/Transports.h"
#include "sheets/CurrentQuotes.h"
#include "sheets/GridLayout.h"
#include "sheets/ReportMenus.h"
#include "sheets/ViewEntries.h"
#include "sheets/ViewRunner.h"
#include "shell/GaugeSkins.h"
#include "shell/KeyTable.h"
#include "shell/MainWindowNodeClicks.h"
#include "shell/MainWindowParts.h"
#include "stockdata/DetailCard.h"
#include "stockdata/ProgramState.h"
#include "stockdata/StkSet.h"
#include "tree/NavigationTree.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLoggingCategory>
#include <QScreen>


using namespace mainwindow;

namespace {

Q_LOGGING_CATEGORY(lcMainWindow, "tradewright.shell.mainwindow")

}  // namespace

const char* const frmMain::DesignCaption = "Tradewright 5.4";

// ---------------------------------------------------------------------------
// Construction.

frmMain::frmMain(const MainWindowWiring& wiring, QWidget* parent) : frmMain(wiring, HandedWindows{}, parent) {}

frmMain::frmMain(const MainWindowWiring& wiring, const HandedWindows& windows, QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_catalogue(wiring.catalogue),
      m_sections(wiring.sections),
      m_reports(wiring.reports),
      m_updateChoices(wiring.catalogue),
      m_zooms(wiring.catalogue, this, wiring.reports, [this] { return m_ports.newsTickerTop(); }),
      m_views(*this, wiring.views),
      m_layout(PaneLayout::Design()),
      m_editorWindows(windows.editors ? *windows.editors : m_editorWindowWidgets),
      m_webLinkWindows(windows.webLinks ? *windows.webLinks : m_webLinkWindowWidgets)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QString::fromLatin1(DesignCaption));
    QFont f = font();
    f.setPixelSize(11);
    setFont(f);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor::fromRgb(Skins::kButtonFace));
    pal.setColor(QPalette::Button, QColor::fromRgb(Skins::kButtonFace));
    setPalette(pal);
    setAutoFillBackground(true);

    m_transports = std::make_unique<Transports>(m_ports);
    m_downloaders = std::make_unique<Downloaders>(m_catalogue, *m_transports, m_ports);
    m_run = std::make_unique<UpdateRun>(m_ports, m_ports, *m_transports, *m_downloaders, m_updateChoices,
                                        m_quoteParsing, m_mail);
    connect(&m_sets, &StockSets::currentSetChanged, this, &frmMain::showCurrentSet);
    connect(&m_sets, &StockSets::stocksChanged, this, &frmMain::showEditedSet);
    connect(&m_sets, &StockSets::namesChanged, this, &frmMain::loadSetNames);
    // New prices: a shown quotes view is drawn again.
    connect(m_run.get(), &UpdateRun::pricesChanged, this, &frmMain::redrawShownQuotes);
    // One stock's new prices: its row is drawn again, and a shown quotes view keeps
    // that stock in sight and selected.
    connect(m_run.get(), &UpdateRun::stockPricesChanged, this, [this](int row, const QString& companyName) {
        FollowPricedStock(m_grid, row, companyName,
                          [this](int stock) { m_views.redrawStockIfShown(QStringLiteral("Current"), stock); });
    });
    // A run changes the grid, tree and texts with every page: the window shows them
    // at most ten times a second meanwhile, and whole at the end.
    connect(m_run.get(), &UpdateRun::runStarted, this, [this] {
        m_paintThrottle->setOn(true);
        m_ports.setRunTexts(true);
    });
    connect(m_run.get(), &UpdateRun::runFinished, this, [this] {
        m_ports.setRunTexts(false);
        m_paintThrottle->setOn(false);
    });

    // A shown holdings or log view follows the portfolio's edits.
    RedrawPortfolioOnChange(m_views);

    m_strip.fits = [this](int slot) { return SlotFits(m_layout, slot); };
    m_strip.changed = [this] { syncStrip(); };

    TmrNav.setInterval(100);
    connect(&TmrNav, &QTimer::timeout, this, &frmMain::TmrNav_Timer);

    buildWidgets();
    buildMenus();
    resize(px(m_layout.ClientWidth), px(m_layout.ClientHeight));
    applyGeometry();
    syncStrip();
    syncButtons();
    syncPanels();
    connectParts();
}

frmMain::~frmMain()
{
    qApp->removeEventFilter(this);
    // The tree and the run go before the widgets they point at.
    m_nodeClicks.reset();
    m_tree.reset();
    m_run.reset();
}

void frmMain::Show(SplashProgress& splash)
{
    if (!m_loaded)
        Form_Load(splash);
    show();
    raise();
    activateWindow();
}

void frmMain::connectParts()
{
    // The navigation tree on TreeView1: titled by the Groups label, its mouse moves
    // stop the strip, its right button opens the tree popup, its clicks go to the
    // node dispatcher.
    m_tree = std::make_unique<NavigationTree>(TreeView1, m_catalogue);
    m_tree->setSetNameSource([this] { return Panel1[1]->text(); });
    m_tree->setMouseMoveHook([this] {
        if (TmrNav.isActive())
            TmrNav.stop();
    });
    m_tree->setPopupHook([this](const TreePopup& popup) {
        // The items of the stock under the remembered node, as far as the tree shows
        // them.
        TreePopupState state = TreePopupStates(TreePopupFrom::Tree, popup.isStockMenu());
        for (int i = 0; i < TreePopup::ItemCount && i < kTreePopupItems; ++i)
            state[i].visible = state[i].visible && popup.visible[i];
        showTreePopup(state, popup.globalPos);
    });
    m_nodeClicks = std::make_unique<MainWindowNodeClicks>(*this);
    connect(TreeView1, &TreeView::NodeClick, this,
            [this](const QString& key) { m_nodeClicks->TreeView1_NodeClick(key); });
}

// ---------------------------------------------------------------------------
// Load and quit.

void frmMain::Form_Load(SplashProgress& splash)
{
    m_loaded = true;
    m_splash = &splash;
    SkipFailedSteps{[](const std::exception* e) { LogFailure(e, MainWindowLoad::FormLoadTag); }}([&] {
        // Centred across the screen, 10 twips below its top.
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->geometry();
            PlaceWindow(*this, QPoint(area.x() + area.width() / 2 - frameGeometry().width() / 2, area.y() + px(10)));
        }

        LoadData(splash);

        m_dragY = BarDrag();
        m_dragX = BarDrag();
        DragColor = 0x808080;
        SplitterMaxTop = m_layout.FG.Top;
        // The resize object records the window at its first resize, when it is first
        // shown, with the tree's width of the last run in place.
        StdRowHeight() = m_grid.RowHeight(0);
        Splitter->setCursor(Qt::OpenHandCursor);

        if (const std::optional<int> pos = MainWindowLoad::lastTreePos(m_layout.picSplit2.Left)) {
            m_layout.picSplit2.Left = *pos;
            picSplit2_MouseUp(2, 0, 0, *pos);
        }
    });
}

void frmMain::LoadData(SplashProgress& splash)
{
    SkipFailedSteps{[](const std::exception* e) { LogFailure(e, MainWindowLoad::LoadDataTag); }}([&] {
        runState().OrigCaption = windowTitle();
        runState().StopFlag = false;
        splash.progress(60);
        m_load.makeCacheFolders(m_catalogue);
        DoEvents();
        splash.progress(65);
        LoadSkin(m_strip);
        splash.progress(70);
        m_load.readDisplayOptions();
        loadSetNames();
        splash.progress(75);
        m_load.openLastSet();  // the window follows the set's announcement
        MainWindowLoad::applyProxy(m_transports->Inet1);
        if (m_tree)
            m_tree->setLastNodeIndex(1);
        MainWindowLoad::readAutoUpdate(*m_run);
        splash.progress(80);
        m_load.loadLayout();
        splash.progress(85);
        DoEvents();
        LoadPrices();
        splash.progress(90);
        ShowRec();
        DoEvents();
        splash.progress(100);
        splash.close();
        DoEvents();
    });
}

void frmMain::Form_Activate()
{
    SkipFailedSteps(lcMainWindow, "Form_Activate")([this] {
        if (m_splash)
            m_splash->close();
    });
}

void frmMain::ExitProgram()
{
    if (m_exiting)
        return;
    m_exiting = true;
    // A run still going is stopped first, so no download writes on after the end.
    if (m_run && m_run->isActive())
        m_run->StopUpdate();
    // A layout that could not be read is not written back empty.
    if (m_load.layoutLoaded)
        SaveLayout();
    DoEvents();
    ResetScreen();
    DoEvents();
    DestroyHdcs();
    DoEvents();
    if (m_endProgram) {
        m_endProgram();
        return;
    }
    for (QWidget* w : QApplication::topLevelWidgets())
        w->hide();
    QCoreApplication::exit(0);
}

void frmMain::closeEvent(QCloseEvent* event)
{
    ExitProgram();
    event->accept();
}

void frmMain::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
    QWidget::changeEvent(event);
}

// ---------------------------------------------------------------------------
// Commands.

void frmMain::Picture1_Click(int Index)
{
    switch (Index) {
    case 0: m_run->PressUpdateButton(); break;
    case 1: openPopup(mnuTickers, m_layout.frmButtom.Left + 20, m_layout.frmButtom.Top + 70); break;
    case 2: {
        // Half its width left of the middle of the main window's width, 300 twips
        // below the main window's top.
        News& reader = News::Instance();
        const QRect screen = this->screen() ? this->screen()->geometry() : QRect();
        PlaceWindow(reader, QPoint(screen.x() + frameGeometry().width() / 2 - reader.frameGeometry().width() / 2,
                                   frameGeometry().y() + px(300)));
        reader.show();
        reader.raise();
        reader.activateWindow();
        break;
    }
    case 4:
        if (m_bar.stocksEnabled)
            m_editorWindows.showSetEditor();
        break;
    case 5: m_webLinkWindows.showScreener(); break;
    case 6: ShowOptionsWindow(*this, -1); break;
    case 3: Zoom_FG(m_views); break;
    default:
        // No other button.
        break;
    }
}

void frmMain::Panel1_Click(int Index)
{
    switch (Index) {
    case 0: openPopup(mnuStarts, m_layout.StatusBar1.Left, m_layout.StatusBar1.Top); break;
    case 1:
        // The sets stay shut while a run works on the current one.
        if (m_groupsEnabled)
            openPopup(mnuSets, m_layout.Panel1[1].Left, m_layout.StatusBar1.Top);
        break;
    case 2: m_run->UpdateFastPrices(); break;
    case 3: {
        frmAdviser adviser(*m_downloaders, m_updateChoices, this);
        adviser.exec();
        break;
    }
    case 4:
        if (CurrentSymbol().isEmpty()) {
            Dialogs::MsgBox(QStringLiteral("You have to select stock first.\r\n(Select one of the symbols in the "
                                           "upper tree, under the first item.)"),
                            Dialogs::vbInformation, QStringLiteral("Unselected Stock"));
        } else {
            // The chooser opens above the Summary label, half its size to the right.
            SummaryOpt chooser(m_sections, this);
            chooser.FitInto(RoomOnScreen(chooser));
            const int widthTwips = chooser.width() * input::TwipsPerPixel;
            const int heightTwips = chooser.height() * input::TwipsPerPixel;
            PlaceWindow(chooser, popupPoint(m_layout.Panel1[4].Left + widthTwips / 2,
                                            m_layout.StatusBar1.Top + heightTwips / 2 - 800));
            chooser.exec();
        }
        break;
    case 5: openPopup(mnuReports, m_layout.Panel1[5].Left, m_layout.StatusBar1.Top); break;
    default:
        // No other label acts on a click.
        break;
    }
}

void frmMain::Panel1_DblClick(int Index)
{
    if (Index == 1 && m_groupsEnabled)
        Picture1_Click(4);
}

void frmMain::showCurrentSet(int Index)
{
    if (Index < 0 || Index >= int(mnuSet.size()))
        return;
    for (QAction* a : mnuSet)
        a->setChecked(false);
    mnuSet[Index]->setChecked(true);
    ClearStockBar();
    LoadPrices();
    ShowRec();
    Panel1[1]->setText(mnuSet[Index]->data().toString());
    placeStatusLabels();
    initTree();
    showSetQuotes();
    // The ticker shows the new set, or nothing, never the last set's words.
    m_ticker.setSwitched(mnuTicker[1]->isChecked()   ? TickerFeeds::Feed::SelectedPrices
                         : mnuTicker[4]->isChecked() ? TickerFeeds::Feed::AllPrices
                                                     : TickerFeeds::Feed::SelectedHeadlines);
}

void frmMain::showEditedSet()
{
    initTree();
    showSetQuotes();
}

void frmMain::showSetQuotes()
{
    // An empty set shows its empty quotes view whatever the grid showed: a sheet of a
    // stock of the set before, or of the stock just removed, would stay on screen for a
    // stock no longer there. (At the start nothing is shown yet, and nothing is.)
    if (StockCount() == 0 && !CurrentView().isEmpty())
        m_views.show(QStringLiteral("Current"), QString());
    else
        redrawShownQuotes();
}

void frmMain::redrawShownQuotes()
{
    m_views.redrawIfShown(QStringLiteral("Current"));
}

void frmMain::Form_KeyDown(int KeyCode, int Shift)
{
    // A command that fails is passed over.
    SkipFailedSteps(lcMainWindow, "Form_KeyDown")([&] {
        switch (KeyCommandFor(KeyCode, Shift)) {
        case KeyCommand::None: break;
        case KeyCommand::ShutDown: mnuStart_Click(8); break;
        case KeyCommand::StartMenu: Panel1_Click(0); break;
        case KeyCommand::GroupsMenu: Panel1_Click(1); break;
        case KeyCommand::FastUpdate: Panel1_Click(2); break;
        case KeyCommand::Adviser: Panel1_Click(3); break;
        case KeyCommand::Summary: Panel1_Click(4); break;
        case KeyCommand::ReportsMenu: Panel1_Click(5); break;
        case KeyCommand::Update: Picture1_Click(0); break;
        case KeyCommand::FocusTree: TreeView1->setFocus(); break;
        case KeyCommand::FocusGrid: FG->setFocus(); break;
        case KeyCommand::Relax: mnuHelp_Click(7); break;
        case KeyCommand::TickerMenu: Picture1_Click(1); break;
        case KeyCommand::Deruvu: Picture1_Click(2); break;
        case KeyCommand::Zoom: Picture1_Click(3); break;
        case KeyCommand::Screen: Picture1_Click(5); break;
        case KeyCommand::Setting: Picture1_Click(6); break;
        case KeyCommand::StopUpdate: StopUpdate(); break;
        }
    });
}

void frmMain::StopUpdate()
{
    m_run->StopUpdate();
}

// ---------------------------------------------------------------------------
// The stock strip.

void frmMain::LoadPrices()
{
    m_strip.LoadPrices();
}

void frmMain::ShowRec()
{
    m_strip.ShowRec();
}

void frmMain::ClearStockBar()
{
    m_strip.ClearStockBar();
}

void frmMain::ScrollStockBar(bool up)
{
    m_strip.ScrollStockBar(up);
}

void frmMain::TmrNav_Timer()
{
    ScrollStockBar(ScrollUp);
    DoEvents();
    ShowRec();
    DoEvents();
}

void frmMain::ShowStockHeader(const QString& symbol)
{
    m_selection.ShowStockHeader(symbol);
}

void frmMain::img_Click(int Index)
{
    m_selection.img_Click(Index);
}

void frmMain::img_DblClick(int)
{
    // The card shows CurrentSymbol, which the click before the double click set.
    SkipFailedSteps(lcMainWindow, "img_DblClick")([this] { OpenDetailCard(m_editorWindows); });
}

void frmMain::initTree()
{
    if (m_tree)
        m_tree->initTree();
}

TreeModel* frmMain::treeModel() const
{
    return m_tree ? m_tree->model() : nullptr;
}

// ---------------------------------------------------------------------------
// The grid's reports: the "Reports" menu follows the view on screen.
void frmMain::mnuReports_Click()
{
    const QVector<bool> enabled = ReportItemsEnabled(m_catalogue, CurrentView(), ReportWindow::Main);
    for (int i = 0; i < kMainReportItems; ++i)
        mnuReport[i]->setEnabled(enabled.value(i));
}

void frmMain::mnuReport_Click(int Index)
{
    const auto choose = [&] { ReportItemChosen(m_catalogue, Index, ReportWindow::Main, m_reports); };
    SkipFailedSteps(lcMainWindow, "mnuReport_Click")(choose);
}
