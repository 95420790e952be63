// The zoom window: the "Zoom" button over the registry, the window's toolbar, keys,
// shrink button and column widths, and the events of its grid.
#include "ProgramKinds.h"
#include "RecordingReports.h"
#include "SheetsFixture.h"
#include "TestDoubles.h"

#include "core/WindowEffects.h"
#include "platform/FlexGridView.h"
#include "sheets/CurrentQuotes.h"
#include "sheets/MainGridEvents.h"
#include "sheets/ViewRunner.h"
#include "sheets/Zoom.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QPointer>
#include <QToolButton>

#include <numeric>

namespace {

// The test's main grid, and real zoom windows standing alone (no main window), whose
// Export menus write through reports.
class ZoomingHost : public ViewHost
{
public:
    // The host keeps a reference to the fixture's main grid, so that grid must outlive the host;
    // mainGrid hands the runner that same grid.
    explicit ZoomingHost(FlexGrid& main) : m_main(main) {}
    FlexGrid* mainGrid() override { return &m_main; }
    // Windows the runner asks for come from m_zooms, which is built with the test catalogue, a
    // null second argument and this host's reports.
    FlexGrid* newZoomGrid() override { return m_zooms.newZoomGrid(); }
    void showZoom(FlexGrid* grid) override { m_zooms.showZoom(grid); }

    // Declared before m_zooms, and members are built in declaration order whatever their access,
    // so the reports already exist when m_zooms is handed them.
    test::RecordingReports reports;

private:
    FlexGrid& m_main;
    ZoomWindows m_zooms{test::catalogue(), nullptr, reports};
};

// Only visible top-level Zoom widgets count, so a hidden window waiting for deletion is left out.
// The order follows QApplication::topLevelWidgets, which is why tests do not assume which window
// comes first.
QList<Zoom*> zoomWindowsOpen()
{
    QList<Zoom*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* z = qobject_cast<Zoom*>(w); z && z->isVisible())
            found << z;
    return found;
}

// Windows closed with deleteLater only go once DeferredDelete events are delivered; QPointer
// checks for a closed window are made after this.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

class ZoomTest : public SheetsTest
{
protected:
    // A roll step delay of 0 lets the closing keys finish without waiting between steps.
    void SetUp() override
    {
        SheetsTest::SetUp();
        setRollStepDelay(0);
        selectAcme(9000, true);
    }
    // Zoom windows are gathered into QPointers before any is deleted, because deleting one can
    // destroy others and change the top-level list. A pointer already nulled by such a deletion
    // makes delete a no-op.
    void TearDown() override
    {
        QList<QPointer<QWidget>> zooms;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<Zoom*>(w))
                zooms << w;
        for (const QPointer<QWidget>& w : zooms)
            delete w.data();
        SheetsTest::TearDown();
    }

    // A zoom window of view code `view` holding a grid of `cols` columns and 4 rows.
    Zoom* openOn(const QString& view, int cols)
    {
        // The window takes its view code when it is built; later changes to CurrentView leave its
        // ViewCode alone (checked in ColumnWidthsFollowTheWindowByItsOwnView), so the view is set
        // first.
        CurrentView() = view;
        // Built directly rather than through the runner, so the Zoom_FG path and its registry are
        // not involved, but it shares the host's reports.
        auto* zoom = new Zoom(test::catalogue(), zooming.reports);
        FlexGrid& g = zoom->grid();
        g.setRows(4);
        g.setCols(cols);
        for (int c = 0; c < cols; ++c) {
            // Every column starts at 700 twips, so a test can tell whether a view's zoom list
            // replaced these widths or kept them.
            g.setColWidth(c, 700);
            for (int r = 0; r < 4; ++r)
                g.setTextMatrix(r, c, QStringLiteral("%1-%2").arg(r).arg(c));
        }
        // Showing the window and processing events lays it out, so column widths are computed
        // against the grid's real width.
        zoom->show();
        QCoreApplication::processEvents();
        return zoom;
    }

    // A column's fraction of the grid width, e.g. 660 of 1000 twips gives 0.66.
    static double share(const FlexGrid& g, int col) { return double(g.ColWidth(col)) / g.Width(); }

    // Built from the fixture's grid; the runner is declared after it, so it is constructed after
    // the host it is given.
    ZoomingHost zooming{grid()};
    ViewRunner runner{zooming, test::programKinds().views()};
};

}  // namespace

TEST_F(ZoomTest, TheButtonZoomsTheViewOnScreenIntoANewWindowEachTime)
{
    CurrentView() = QStringLiteral("Current");
    // Zoom_FG reports true when a window opened; ZoomMode stays false because the zoom is a
    // separate window, not a mode of the main one.
    EXPECT_TRUE(Zoom_FG(runner));
    EXPECT_FALSE(ZoomMode());
    ASSERT_EQ(zoomWindowsOpen().size(), 1);
    Zoom* first = zoomWindowsOpen().front();
    EXPECT_EQ(first->ViewCode, "Current");
    EXPECT_EQ(first->grid().TextMatrix(2, 1), "Acme Widgets");
    // The registry's ZoomGrid points at the grid of the window just opened.
    EXPECT_EQ(ZoomGrid(), &first->grid());

    // A second zoom of the same view is a window of its own; closing one leaves the other.
    EXPECT_TRUE(Zoom_FG(runner));
    ASSERT_EQ(zoomWindowsOpen().size(), 2);
    // Whichever end of the list holds the first window, this picks the other one.
    QPointer<Zoom> second = zoomWindowsOpen().contains(first) && zoomWindowsOpen().front() == first
                                ? zoomWindowsOpen().back()
                                : zoomWindowsOpen().front();
    ASSERT_NE(second.data(), first);
    // After closing one window and flushing deletes, ZoomGrid is null even though the second
    // window is still open.
    first->CloseZoom();
    flushDeletes();
    EXPECT_EQ(zoomWindowsOpen(), QList<Zoom*>{second.data()});
    EXPECT_EQ(ZoomGrid(), nullptr);

    CurrentView() = QStringLiteral("Port");
    // The first window has closed, so the second plus the new Port window make two.
    EXPECT_TRUE(Zoom_FG(runner));
    EXPECT_EQ(zoomWindowsOpen().size(), 2);
    bool port = false;
    for (Zoom* z : zoomWindowsOpen())
        port = port || z->ViewCode == QLatin1String("Port");
    EXPECT_TRUE(port);
}

// The quotes zoomed: every column takes the share of the window's grid that the view
// gives it (as the main grid shows it), not a share of the unsized grid the window
// had before it was laid out, and the columns widen with the window.
TEST_F(ZoomTest, TheZoomedQuotesShowEveryColumnAtItsShareOfTheWindow)
{
    CurrentView() = QStringLiteral("Current");
    ASSERT_TRUE(Zoom_FG(runner));
    ASSERT_EQ(zoomWindowsOpen().size(), 1);
    Zoom* zoom = zoomWindowsOpen().front();
    const FlexGrid& g = zoom->grid();
    // One grid column for each quote column, in the same order, as the header check below relies
    // on.
    ASSERT_EQ(g.Cols(), CurrentQuoteColumns().size());
    // The main grid at the main window's design width (7695 twips).
    constexpr int kMainGridTwips = 7695;
    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        // The grid's current pixel width is turned into twips, so the expected widths track the
        // laid-out grid rather than a fixed size.
        const int gridTwips = zoom->FG->width() * FlexGrid::TwipsPerPixel;
        for (int c = 0; c < g.Cols(); ++c) {
            const QuoteColumn& column = CurrentQuoteColumns()[c];
            ASSERT_EQ(g.TextMatrix(0, c), column.header);
            // The expected width is the grid's twips times the column's percent, e.g. 10000 twips
            // at 12% gives 1200, with one pixel of slack for rounding.
            EXPECT_NEAR(g.ColWidth(c), gridTwips * column.widthPercent / 100.0, FlexGrid::TwipsPerPixel) << c;
            // A lower bound: no column is narrower than on the main grid at 7695 twips, with
            // integer division in that bound.
            EXPECT_GE(g.ColWidth(c), kMainGridTwips * column.widthPercent / 100) << c;
        }
    };
    check("at the load size");
    const int loadWidth = zoom->FG->width();
    zoom->resize(zoom->width() * 2, zoom->height());
    QCoreApplication::processEvents();
    // The grid must have grown by more than half, so the second check really runs at a wider size.
    ASSERT_GT(zoom->FG->width(), loadWidth * 3 / 2);
    check("twice as wide");
}

TEST_F(ZoomTest, EveryZoomableViewOpensOneWindowWithItsCodeAndWidths)
{
    // Maps a view code to the cached page fixture its builder reads; codes absent from the map
    // fall back below.
    const QMap<QString, QString> pages{
        {"ABS", "statements/balance_sheet.htm"},
        {"AIS", "statements/income_statement.htm"},
        {"IT", "filings/insider.htm"},
        {"QR", "filings/filings.htm"},
        {"Profile", "profile/profile.htm"},
        {"SI", "profile/shortinterest.htm"},
        {"Call", "options/acme_op.Sh"},
        {"Put", "options/acme_op.Sh"},
        {"Options", "options/acme_op.Sh"},
        {"Split", "history/splits.Sh"},
        {"NMR", "history/momentum.Sh"},
        {"UPH", "history/upgrades.Sh"},
        {"BRP", "history/brokers.Sh"},
        // The market views' pages.
        {"IPO_Price", "../market/ipo/IPO_Prc.sh"},
        {"IPO_Gain", "../market/ipo/IPO_G3.sh"},
        {"IPO_Loss", "../market/ipo/IPO_L3.sh"},
        {"IPO_Reg", "../market/ipo/IPO_Reg.sh"},
        {"IPO_Last", "../market/ipo/IPO_lts.sh"},
        {"IPO_News", "../market/ipo/IPO_News.sh"},
        {"IPO_With", "../market/ipo/IPO_wp.sh"},
        {"Coverage", "../market/analyst/UpDown.Sh"},
        {"Upgrade", "../market/analyst/UpDown.Sh"},
        {"Downgrade", "../market/analyst/UpDown.Sh"},
        {"SUP", "../market/surprises/25_surp.Sh"},
        {"WM", "../market/world/Market.Sh"},
    };
    int zoomed = 0;
    for (const ViewRow& row : test::programViews()) {
        // Views that are not zoomable, have no builder, or are not matched by their exact code are
        // skipped, so only views that can actually open a window are tried.
        if (!row.view->zoomable || !row.builder || row.view->viewCode != ViewCodeRule::Code)
            continue;  // the market views join as their builders land
        // The US view reads US.dat, which it makes empty when missing.
        if ((row.view->scope == ViewScope::PerStock || row.view->scope == ViewScope::Market) &&
            !row.view->cachePages.isEmpty()) {
            // A view the map lacks (a kind added since) reads the page its kind's tests
            // keep as tests/fixtures/sheets/pages/<code>.htm.
            const QByteArray page =
                fixture(pages.value(row.code(), QStringLiteral("pages/") + row.code() + QStringLiteral(".htm")));
            ASSERT_FALSE(page.isEmpty()) << "no page for " << row.code().toStdString();
            // The page goes under Cache/DataSheet at the path the view names for symbol ACME,
            // given an empty first argument.
            writeFile(QStringLiteral("Cache/DataSheet/") + row.pageFor(QString(), QStringLiteral("ACME")), page);
        }
        CurrentView() = row.code();
        EXPECT_TRUE(Zoom_FG(runner)) << row.code().toStdString();
        const QList<Zoom*> open = zoomWindowsOpen();
        ASSERT_EQ(open.size(), 1) << row.code().toStdString();
        Zoom* zoom = open.front();
        EXPECT_EQ(zoom->ViewCode, row.code());
        EXPECT_FALSE(ZoomMode());
        // Each share is compared with the view's zoom list only where both the list and the grid
        // have that column, within one percentage point.
        for (int c = 0; c < row.view->zoomWidths.size() && c < zoom->grid().Cols(); ++c)
            EXPECT_NEAR(double(zoom->grid().ColWidth(c)) / zoom->grid().Width(), row.view->zoomWidths[c] / 100.0, 0.01)
                << row.code().toStdString() << " column " << c;
        // Each window is deleted before the next view, so exactly one is open at each check.
        delete zoom;
        ++zoomed;
    }
    // At least 16 views must have run, so skipping too many fails the test.
    EXPECT_GE(zoomed, 16);
}

TEST_F(ZoomTest, ViewsTheButtonDoesNotZoomOpenNothing)
{
    // The registry names every view the button zooms (the fund tables by their prefix).
    for (const char* code :
         {"Current",  "ABS",      "AIS",      "QR",   "IT",        "Call",     "Put",       "Options",
          "Split",    "NMR",      "UPH",      "BRP",  "Profile",   "SI",       "Coverage",  "Downgrade",
          "Upgrade",  "SUP",      "US",       "WM",   "IPO_Price", "IPO_Gain", "IPO_Loss",  "IPO_Reg",
          "IPO_Last", "IPO_News", "IPO_With", "Port", "PortLog",   "F_Growth", "F_Vanguard"}) {
        // Every code in this list resolves to a view that is both zoomable and zoom-aware.
        const ViewRow* row = test::programViewFor(QLatin1String(code));
        ASSERT_NE(row, nullptr) << code;
        EXPECT_TRUE(row->view->zoomable && row->view->zoomAware) << code;
    }
    for (const char* code : {"EC", "ER", "EH", "EG", "WINLOS", "BR", "DNH", "OptSum", "M_BRP0", "FMS1", "PortSelected",
                             "current", "", "Nothing"}) {
        const ViewRow* row = test::programViewFor(QLatin1String(code));
        EXPECT_TRUE(!row || !row->view->zoomable) << code;
        CurrentView() = QLatin1String(code);
        // A marker cell shows that a refused zoom leaves the main grid alone.
        grid().setTextMatrix(0, 0, QStringLiteral("untouched"));
        EXPECT_FALSE(Zoom_FG(runner)) << code;
        EXPECT_FALSE(ZoomMode()) << code;
        // A refused zoom leaves the current view code as it was.
        EXPECT_EQ(CurrentView(), QLatin1String(code));
        EXPECT_EQ(grid().TextMatrix(0, 0), "untouched") << code;
    }
    EXPECT_TRUE(zoomWindowsOpen().isEmpty());
}

TEST_F(ZoomTest, AFailingViewOpensNoWindowAndShowsItsMessageInTheMainGrid)
{
    // With no cached page the AIS build fails, and Zoom_FG's result is not checked here.
    CurrentView() = QStringLiteral("AIS");  // no page in the cache
    Zoom_FG(runner);
    flushDeletes();
    EXPECT_FALSE(ZoomMode());
    EXPECT_TRUE(zoomWindowsOpen().isEmpty());
    // Every top-level widget is checked, hidden ones too, so no half-built window is left behind.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<Zoom*>(w), nullptr);
    // The failure shows as one row in the main grid with non-empty text in its first cell.
    EXPECT_EQ(grid().Rows(), 1);
    EXPECT_FALSE(grid().TextMatrix(0, 0).isEmpty());
}

TEST_F(ZoomTest, ColumnWidthsFollowTheWindowByItsOwnView)
{
    Zoom* zoom = openOn(QStringLiteral("QR"), 7);
    const FlexGrid& g = zoom->grid();
    EXPECT_GT(g.Width(), 0);
    // QR's list gives columns 3 to 6 no width; with the table's sum of 96 for QR, 15% for column 0
    // and 66% for column 2 leave 15% for column 1.
    for (int c = 3; c <= 6; ++c)
        EXPECT_EQ(g.ColWidth(c), 0) << c;
    EXPECT_NEAR(share(g, 2), 0.66, 0.01);
    EXPECT_NEAR(share(g, 0), 0.15, 0.01);

    // The main window moving to another view changes nothing; a wider window widens.
    CurrentView() = QStringLiteral("IT");
    const int before = g.ColWidth(2);
    zoom->resize(zoom->width() * 2, zoom->height());
    QCoreApplication::processEvents();
    // More than 1.5 times rather than exactly double, since the grid does not take the whole
    // window width.
    EXPECT_GT(g.ColWidth(2), before * 3 / 2);
    EXPECT_NEAR(share(g, 2), 0.66, 0.01);
    EXPECT_EQ(zoom->ViewCode, "QR");

    // Below an inner height of 250 twips nothing changes.
    const int wide = g.ColWidth(2);
    const QRect gridPlace = zoom->FG->geometry();
    // Shrinking the height to 16 pixels leaves both the widths and the grid's geometry as they
    // were.
    zoom->resize(zoom->width() / 2, 16);
    QCoreApplication::processEvents();
    EXPECT_EQ(g.ColWidth(2), wide);
    EXPECT_EQ(zoom->FG->geometry(), gridPlace);

    // While closing the controls stay, the widths still follow.
    zoom->resize(zoom->width(), 300);
    QCoreApplication::processEvents();
    const QRect placed = zoom->FG->geometry();
    // While Closing is set the grid keeps its geometry, but widths are still recomputed, from the
    // grid's placed width.
    zoom->Closing = true;
    zoom->resize(zoom->width() * 2, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(zoom->FG->geometry(), placed);
    EXPECT_NEAR(double(g.ColWidth(2)) / (placed.width() * FlexGrid::TwipsPerPixel), 0.66, 0.01);
}

TEST_F(ZoomTest, TheWidthTable)
{
    struct Case
    {
        const char* view;
        int columns;
        int sum;
    };
    // Each case gives the column count and percent sum of a view's zoom list; sums above 100 (154,
    // 122) are taken as they stand, so the lists are not scaled to 100.
    const Case cases[] = {
        {"F_Growth", 5, 96},    {"WINLOS", 6, 96},     {"ABS", 6, 96},        {"AIS", 6, 96},
        {"IPO_Price", 14, 154}, {"IPO_Gain", 14, 150}, {"IPO_Loss", 14, 150}, {"IPO_Last", 14, 149},
        {"IPO_Reg", 8, 104},    {"IPO_News", 5, 96},   {"IPO_With", 7, 97},   {"Coverage", 5, 96},
        {"Downgrade", 6, 96},   {"Upgrade", 6, 96},    {"QR", 7, 96},         {"US", 9, 107},
        {"WM", 9, 99},          {"SUP", 5, 96},        {"IT", 8, 97},         {"BRP", 3, 97},
        {"UPH", 3, 98},         {"Split", 6, 98},      {"NMR", 1, 97},        {"Port", 11, 99},
        {"PortLog", 7, 88},     {"Profile", 3, 99},    {"Options", 15, 122},  {"SI", 4, 95},
    };
    for (const Case& c : cases) {
        const QVector<int> widths = ZoomWidths(test::catalogue(), QLatin1String(c.view));
        EXPECT_EQ(widths.size(), c.columns) << c.view;
        EXPECT_EQ(std::accumulate(widths.begin(), widths.end(), 0), c.sum) << c.view;
    }
    // Views with no zoom list give an empty result, and lookups do not fold case, as "abs" shows.
    for (const char* view : {"Current", "Call", "Put", "EC", "abs", ""})
        EXPECT_TRUE(ZoomWidths(test::catalogue(), QLatin1String(view)).isEmpty()) << view;
    // The list has 8 entries, so value(1) is a real entry: IT's second column is hidden.
    EXPECT_EQ(ZoomWidths(test::catalogue(), "IT").value(1), 0);
}

// A view without a zoom list keeps the widths it set at the window's load size, and
// they widen and narrow with the window in the same proportion.
TEST_F(ZoomTest, TheQuotesKeepTheWidthsTheirViewSetAndFollowTheWindow)
{
    Zoom* zoom = openOn(QStringLiteral("Current"), 5);
    // Current has no zoom list, so the 700 twips openOn set stays.
    EXPECT_EQ(zoom->grid().ColWidth(2), 700);
    const int gridWidth = zoom->FG->width();
    zoom->resize(zoom->width() * 2, zoom->height());
    QCoreApplication::processEvents();
    // The grid's growth ratio, which every column width should follow.
    const double wider = double(zoom->FG->width()) / gridWidth;
    ASSERT_GT(wider, 1.5);
    for (int c = 0; c < 5; ++c)
        EXPECT_NEAR(zoom->grid().ColWidth(c), 700 * wider, 1) << c;
    zoom->resize(zoom->width() / 2, zoom->height());
    QCoreApplication::processEvents();
    // Narrowing back brings the widths back to about 700.
    EXPECT_NEAR(zoom->grid().ColWidth(2), 700, 1);

    // Widths scale by new over old width: 300 × 18000 / 9000 = 600, 451 × 2 = 902, and 0 stays 0.
    EXPECT_EQ(ScaledViewWidths({300, 0, 451}, 9000, 18000), QVector<int>({600, 0, 902}));
    // An old width of 0 returns the widths unchanged rather than dividing by zero.
    EXPECT_EQ(ScaledViewWidths({300}, 0, 18000), QVector<int>({300}));
}

TEST_F(ZoomTest, TheShrinkButtonTogglesStripAndLoadSize)
{
    Zoom* zoom = openOn(QStringLiteral("ABS"), 6);
    const QSize load = zoom->size();
    // The load size is kept in twips in ZoomWidth and ZoomHeight.
    EXPECT_EQ(ZoomWidth(), load.width() * FlexGrid::TwipsPerPixel);
    EXPECT_EQ(ZoomHeight(), load.height() * FlexGrid::TwipsPerPixel);

    // The first press shrinks the window to the strip; the second press goes back to the load
    // size.
    zoom->cmdMin_Click();
    EXPECT_EQ(zoom->size(), QSize(119, 33));  // a strip 1790 x 500 twips, wider than high
    zoom->cmdMin_Click();
    EXPECT_EQ(zoom->size(), load);

    // After a resize by the user the first press restores, the second shrinks.
    zoom->resize(load.width() + 100, load.height() + 50);
    // After the user resizes, the first press restores the load size, and only the second shrinks.
    zoom->cmdMin_Click();
    EXPECT_EQ(zoom->size(), load);
    zoom->cmdMin_Click();
    EXPECT_EQ(zoom->size(), QSize(119, 33));

    // Sizes beyond 16 bits of twips are fine.
    EXPECT_EQ(RestoreZoomSize(false, 40000), QSize(ZoomWidth(), ZoomHeight()));
    ZoomWidth() = 40000;
    // Once ZoomWidth equals the width passed in, the answer is the 1790 × 500 twips strip.
    EXPECT_EQ(RestoreZoomSize(false, 40000), QSize(1790, 500));
    // A true first argument gives no size at all, whatever the width.
    EXPECT_EQ(RestoreZoomSize(true, 123), std::nullopt);
}

TEST_F(ZoomTest, AMaximisedWindowKeepsItsSize)
{
    Zoom* zoom = openOn(QStringLiteral("ABS"), 6);
    zoom->setWindowState(Qt::WindowMaximized);
    QCoreApplication::processEvents();
    const QSize size = zoom->size();
    // A maximised window is not resized by the shrink button.
    zoom->cmdMin_Click();
    EXPECT_EQ(zoom->size(), size);
}

TEST_F(ZoomTest, EnterEscAndAltXCloseWithTheRoll)
{
    const struct
    {
        int key;
        int shift;
    } closers[] = {{13, 0}, {27, 0}, {88, 4}, {88, 5}, {27, 2}};
    for (const auto& k : closers) {
        // A fresh window for each key, since every closer deletes its window.
        QPointer<Zoom> zoom = openOn(QStringLiteral("SI"), 4);
        zoom->Form_KeyDown(k.key, k.shift);
        // Closing is set at once; the window itself goes only when deferred deletes run.
        EXPECT_TRUE(zoom->Closing) << k.key;
        flushDeletes();
        EXPECT_TRUE(zoom.isNull()) << k.key;
    }
    QPointer<Zoom> zoom = openOn(QStringLiteral("SI"), 4);
    // X alone, Ctrl+X, plain E and Alt+A do not close the window.
    for (const auto& k : {std::pair{88, 0}, std::pair{88, 2}, std::pair{69, 0}, std::pair{65, 4}})
        zoom->Form_KeyDown(k.first, k.second);
    flushDeletes();
    ASSERT_FALSE(zoom.isNull());
    EXPECT_FALSE(zoom->Closing);
    // Alt+E maps to the Edit menu, and P with all three bits gives Export; Ctrl+P alone gives
    // nothing.
    EXPECT_EQ(ZoomKeyCommand(69, 4), ZoomKey::EditMenu);
    EXPECT_EQ(ZoomKeyCommand(80, 7), ZoomKey::ExportMenu);
    EXPECT_EQ(ZoomKeyCommand(80, 2), ZoomKey::None);

    // The window system's close box closes at once, without the roll.
    zoom->close();
    flushDeletes();
    EXPECT_TRUE(zoom.isNull());
}

TEST_F(ZoomTest, TheToolbarMenusOpenAtTheirLabels)
{
    Zoom* zoom = openOn(QStringLiteral("Current"), 5);
    zoom->move(100, 200);  // room above for the "Edit" menu
    QCoreApplication::processEvents();
    zoom->Form_KeyDown(69, 4);  // Alt+E
    EXPECT_TRUE(zoom->mnuEdits->isVisible());
    // Opening a menu frames its label with the Shape1 highlight.
    EXPECT_TRUE(zoom->Shape1->isVisible());
    EXPECT_EQ(zoom->Shape1->x(), zoom->Panel1[1]->x());
    const QPoint edit = zoom->mapToGlobal(zoom->Panel1[1]->pos());
    // The Edit menu opens 47 pixels above its label, which is why the window was moved down first.
    EXPECT_EQ(zoom->mnuEdits->pos(), edit - QPoint(0, 47));  // 700 twips above
    zoom->mnuEdits->hide();

    zoom->Form_KeyDown(80, 4);  // Alt+P
    EXPECT_TRUE(zoom->mnuExport->isVisible());
    // The Export menu opens at its label's own top-left.
    EXPECT_EQ(zoom->mnuExport->pos(), zoom->mapToGlobal(zoom->Panel1[2]->pos()));
    // The export items follow the main window's view as the menu opens.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(zoom->mnuEx[std::size_t(i)]->isEnabled(), i <= 8 || i == 15) << i;
    EXPECT_EQ(zoom->mnuEx[5]->text(), "Meta Stock");
    zoom->mnuExport->hide();

    // The highlight: moving over the framed label leaves it, the surface hides it,
    // and it comes back only on another label.
    zoom->Panel1_MouseMove(0);
    // Hovering label 0 moves the highlight onto it.
    EXPECT_EQ(zoom->Shape1->x(), zoom->Panel1[0]->x());
    zoom->Form_MouseMove();
    EXPECT_FALSE(zoom->Shape1->isVisible());
    // Coming back to the same label after the surface hid the highlight does not show it again.
    zoom->Panel1_MouseMove(0);
    EXPECT_FALSE(zoom->Shape1->isVisible());
    zoom->Panel1_MouseMove(2);
    EXPECT_TRUE(zoom->Shape1->isVisible());
    EXPECT_EQ(zoom->Shape1->x(), zoom->Panel1[2]->x());
}

TEST_F(ZoomTest, SelectAllThenCopyPutsTheWholeGridOnTheClipboard)
{
    Zoom* zoom = openOn(QStringLiteral("ABS"), 3);
    // Cut to 2 rows of the 3 columns, so the expected clipboard text stays short.
    zoom->grid().setRows(2);
    // Item 0 selects all; item 2 copies the selection.
    zoom->mnuEdit_Click(0);
    zoom->mnuEdit_Click(2);
    // Cells are separated by tabs and rows by "\r", with no trailing row separator.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "0-0\t0-1\t0-2\r1-0\t1-1\t1-2");
    EXPECT_EQ(zoom->mnuEdit[0]->text(), "Select All");
    EXPECT_TRUE(zoom->mnuEdit[1]->isSeparator());
    EXPECT_EQ(zoom->mnuEdit[2]->text(), "Copy");

    // The grid's own keys: Ctrl with anything else held; not without Ctrl, not V.
    QGuiApplication::clipboard()->setText("before");
    ZoomGridEvents& events = zoom->gridEvents();
    zoom->grid().setRow(1);
    zoom->grid().setCol(1);
    // C without Ctrl and Ctrl+V both leave the clipboard alone.
    events.FG_KeyDown(67, 0);
    events.FG_KeyDown(86, 2);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
    events.FG_KeyDown(67, 3);  // Ctrl+Shift+C
    // With no selection made, only the current cell (1, 1) is copied.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "1-1");
    // Ctrl+Alt+A selects all, so Ctrl+C then copies the whole grid.
    events.FG_KeyDown(65, 6);  // Ctrl+Alt+A
    events.FG_KeyDown(67, 2);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "0-0\t0-1\t0-2\r1-0\t1-1\t1-2");
}

TEST_F(ZoomTest, TheZoomGridSortsInTurnWithTheMainGridAndMovesColumnsWithoutALayout)
{
    // The sort direction both grids share starts at 0.
    SortAsc() = 0;
    Zoom* zoom = openOn(QStringLiteral("IT"), 3);
    FlexGrid& z = zoom->grid();
    // One fixed row keeps the header row out of the sort.
    z.setFixedRows(1);
    z.setTextMatrix(1, 1, "b");
    z.setTextMatrix(2, 1, "c");
    z.setTextMatrix(3, 1, "a");
    z.setCol(1);
    // A double-click sorts the current column ascending and sets SortAsc to 1.
    zoom->gridEvents().FG_DblClick();
    EXPECT_EQ(SortAsc(), 1);
    EXPECT_EQ(z.TextMatrix(1, 1), "a");

    // The main grid's next sort goes the other way.
    CurrentView() = QStringLiteral("Current");
    grid().setRows(3);
    grid().setCols(2);
    grid().setTextMatrix(1, 1, "x");
    grid().setTextMatrix(2, 1, "y");
    grid().setCol(1);
    // SortAsc is shared: after the zoom's ascending sort, the main grid sorts descending (2), and
    // the zoom's next double-click goes back to 1.
    ToggleSort(grid());
    EXPECT_EQ(SortAsc(), 2);
    EXPECT_EQ(grid().TextMatrix(1, 1), "y");
    zoom->gridEvents().FG_DblClick();
    EXPECT_EQ(SortAsc(), 1);

    // Right button: the "Edit" menu only in the quotes and the holdings.
    EXPECT_FALSE(zoom->gridEvents().FG_MouseDown(2, 0, 0, 0));
    Zoom* quotes = openOn(QStringLiteral("Current"), 3);
    EXPECT_TRUE(quotes->gridEvents().FG_MouseDown(2, 0, 0, 0));

    // A header drag and drop moves the column; nothing is recorded or saved.
    z.setMouseRow(0);
    z.setMouseCol(2);
    // The distances marked on the moves are 30 + 19 = 49, which does not start a drag, and 30 + 20
    // = 50, which starts dragging column 2.
    zoom->gridEvents().FG_MouseDown(1, 0, 1000, 100);
    zoom->gridEvents().FG_MouseMove(1, 0, 1030, 119);  // 49
    EXPECT_EQ(zoom->gridEvents().drag().col, -1);
    zoom->gridEvents().FG_MouseMove(1, 0, 1030, 120);  // 50
    EXPECT_EQ(zoom->gridEvents().drag().col, 2);
    z.endDrag();
    z.setMouseCol(1);
    // Dropping over column 1 moves column 2 there, so the header cell (0, 1) now reads "0-2".
    zoom->gridEvents().FG_DragDrop();
    EXPECT_EQ(z.TextMatrix(0, 1), "0-2");
    zoom->gridEvents().FG_MouseUp(1, 0, 0, 0);
    EXPECT_FALSE(zoom->gridEvents().drag().armed);
    // The move writes no LayOut.dat and leaves the layout record at its default.
    EXPECT_FALSE(fileExists(QStringLiteral("LayOut.dat")));
    EXPECT_EQ(LayOut()[1], LayoutRec());

    // The zoom grid's pointer: "Call" links column 0 only.
    Zoom* calls = openOn(QStringLiteral("Call"), 6);
    calls->grid().setMouseCol(5);
    calls->gridEvents().FG_MouseMove(0, 0, 0, 0);
    // In Call, only column 0 gives the link pointer value 99; other columns give 0.
    EXPECT_EQ(calls->grid().MousePointer(), 0);
    calls->grid().setMouseCol(0);
    calls->gridEvents().FG_MouseMove(0, 0, 0, 0);
    EXPECT_EQ(calls->grid().MousePointer(), 99);
}

TEST_F(ZoomTest, TheZoomGridsQuarterlyLinkOpensTheFilingAsTheMainOneDoes)
{
    Zoom* zoom = openOn(QStringLiteral("QR"), 7);
    // Column 4 of the selected row holds the query the link uses.
    zoom->grid().setTextMatrix(2, 4, QStringLiteral("?doc=9"));
    zoom->grid().setRow(2);
    zoom->grid().setRowSel(2);
    zoom->grid().setCol(1);
    // The shell's record is cleared, so only this click's opens are checked.
    test::shell().reset();
    // Clicking column 1 with row 2 selected opens a single address built from column 4's query.
    zoom->gridEvents().FG_Click();
    EXPECT_EQ(test::shell().opened, QStringList{"http://filings.example/auth/doctrans?doc=9"});
}

TEST(LinkCursors, TwoDistinctPicturesWithTheirHotSpots)
{
    const QCursor main = LinkCursor(GridWindow::Main);
    const QCursor zoom = LinkCursor(GridWindow::Zoom);
    // The two cursors have different hot spots and different 32 × 32 pictures.
    EXPECT_EQ(main.hotSpot(), QPoint(16, 8));
    EXPECT_EQ(zoom.hotSpot(), QPoint(0, 0));
    EXPECT_EQ(main.pixmap().size(), QSize(32, 32));
    EXPECT_EQ(zoom.pixmap().size(), QSize(32, 32));
    EXPECT_NE(main.pixmap().toImage(), zoom.pixmap().toImage());
}

TEST_F(ZoomTest, TheExportItemsWriteThroughTheReportsTheWindowWasHanded)
{
    CurrentView() = QStringLiteral("Current");
    CurrentSymbol() = QStringLiteral("ACME");
    ASSERT_TRUE(Zoom_FG(runner));
    ASSERT_EQ(zoomWindowsOpen().size(), 1);
    Zoom* zoom = zoomWindowsOpen().front();
    zoom->mnuEx_Click(0);
    zoom->mnuEx_Click(3);
    // Both items write through the host's reports, the same object its ZoomWindows was handed.
    EXPECT_EQ(zooming.reports.calls, QStringList({"HTML Current ACME zoom", "Export 2"}));
}
