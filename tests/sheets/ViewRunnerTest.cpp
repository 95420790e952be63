// The runner: the only road from a builder to the screen. Rows of this file's own
// drive it, so each rule shows without a real page.
#include "ProgramKinds.h"
#include "SheetsFixture.h"

#include "pages/PageText.h"
#include "platform/RuntimeError.h"
#include "sheets/ViewRunner.h"
#include "stockdata/Portfolio.h"
#include "stockdata/ProgramState.h"

#include <QCursor>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTimer>

#include <deque>
#include <functional>
#include <stdexcept>

namespace {

// Builders are plain functions: the test's builders run whatever these hold.
std::function<void(const ViewContext&, FlexGrid&)> g_build;
// Set per test and cleared in both SetUp and TearDown, so a builder or loading painter from one
// test never runs in another.
std::function<void(const ViewContext&, FlexGrid&)> g_paintLoading;

// Rows take plain function pointers, so these two forward to the globals to let each test supply a
// capturing lambda.
void fakeBuilder(const ViewContext& ctx, FlexGrid& grid)
{
    g_build(ctx, grid);
}

void fakeLoading(const ViewContext& ctx, FlexGrid& grid)
{
    g_paintLoading(ctx, grid);
}

// The facts of the test's rows, kept for the whole program (a row points at its
// view, and a request that waits holds the row).
pages::View& fakeView()
{
    // emplace_back on a deque never moves the elements already in it, so a pointer a row holds to
    // its view stays good for the rest of the program.
    static std::deque<pages::View> views;
    return views.emplace_back();
}

// Every fake row is a per-stock view with the cache page "_fake.Sh" and the standard-message
// policy; facts runs last, so it can override any of these.
ViewRow fakeRow(const QString& code, bool zoomAware = true, const std::function<void(pages::View&)>& facts = {})
{
    pages::View& view = fakeView();
    view.code = code;
    view.scope = ViewScope::PerStock;
    view.cachePages = {"_fake.Sh"};
    view.zoomAware = zoomAware;
    view.otherErrors = OtherErrorPolicy::StandardMessage;  // the catalogue's default is Blank
    if (facts)
        facts(view);
    ViewRow row;
    row.view = &view;
    row.builder = fakeBuilder;
    return row;
}

// What a view draws: a header, then "<code> row" rows.
void drawRows(FlexGrid& grid, const QString& code, int rows)
{
    // Redraw stays off while drawing. The grid ends with a header row whose first cell is code,
    // plus one row per r from AddItem, whose tab splits the text into cells. So 40 rows give
    // Rows() of 41, with "Fake row" in column 0.
    grid.setRedraw(false);
    grid.Clear();
    grid.setRows(1);
    grid.setCols(3);
    grid.setTextMatrix(0, 0, code);
    for (int r = 0; r < rows; ++r)
        grid.AddItem(code + QStringLiteral(" row\t") + QString::number(r));
    grid.setRedraw(true);
}

}  // namespace

class ViewRunnerTest : public SheetsTest
{
protected:
    void SetUp() override
    {
        SheetsTest::SetUp();
        // The 9000 given here turns up as the width of the builder's grid in the first test. The
        // drawing below then leaves a "Before" header and 3 rows, 4 rows in all.
        selectAcme(9000, false);
        // What the previous view left on screen.
        drawRows(grid(), "Before", 3);
        g_build = nullptr;
        g_paintLoading = nullptr;
    }

    void TearDown() override
    {
        g_build = nullptr;
        g_paintLoading = nullptr;
        SheetsTest::TearDown();
    }

    QString errorLog() const { return QString::fromLatin1(fileBytes("ErrorLog.txt")); }

    // A runner over the fixture's host and the program's real view table, so codes such as
    // "Current", "Port" and "WM" resolve as they do in the program.
    ViewRunner runner{host, test::programKinds().views()};
};

TEST_F(ViewRunnerTest, AFilledViewIsSwappedInWithOneResetAndNoCellSignals)
{
    grid().setColWidth(2, 777);
    grid().setColAlignment(2, FlexGrid::flexAlignRightCenter);
    bool sawOldScreen = false;
    bool hourglass = false;
    ViewContext seen;
    // The builder records its context and checks two things: it draws into a grid other than the
    // one on screen, which still shows "Before", and the hourglass is up during the fill.
    g_build = [&](const ViewContext& ctx, FlexGrid& g) {
        seen = ctx;
        // The builder draws into a copy of the grid on screen, which stays as it
        // is until the fill is done.
        EXPECT_NE(&g, &grid());
        sawOldScreen = grid().TextMatrix(0, 0) == "Before";
        // A builder that locks its grid locks its copy.
        g.setUpdatesLocked(true);
        hourglass = QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
        drawRows(g, "Fake", 40);
        for (int r = 1; r < g.Rows(); ++r) {
            g.setRow(r);
            g.setCol(1);
            g.setCellFontBold(true);
        }
        // Clear keeps the widths and alignments of the grid on screen.
        EXPECT_EQ(g.ColWidth(2), 777);
        EXPECT_EQ(g.ColAlignment(2), FlexGrid::flexAlignRightCenter);
        EXPECT_EQ(g.Width(), 9000);
    };
    // These spies check the swap. There must be one modelReset and no dataChanged or rowsInserted,
    // however many rows and formats the builder wrote.
    QSignalSpy resets(&grid(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(&grid(), &QAbstractItemModel::dataChanged);
    QSignalSpy inserts(&grid(), &QAbstractItemModel::rowsInserted);
    QSignalSpy shown(&runner, &ViewRunner::viewShown);

    EXPECT_TRUE(runner.show(fakeRow("Fake")));

    EXPECT_EQ(resets.size(), 1);
    EXPECT_EQ(changes.size(), 0);
    EXPECT_EQ(inserts.size(), 0);
    EXPECT_TRUE(sawOldScreen);
    EXPECT_TRUE(hourglass);
    EXPECT_EQ(grid().Rows(), 41);
    EXPECT_EQ(grid().TextMatrix(40, 0), "Fake row");
    EXPECT_TRUE(grid().cellFormat(40, 1).bold);
    EXPECT_EQ(CurrentView(), "Fake");
    // After a view shown in the main grid, ZoomGrid points at the main grid.
    EXPECT_EQ(ZoomGrid(), &grid());
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.front().front().toString(), "Fake");
    // The lock the builder set does not stay on the screen grid, and the hourglass is gone.
    EXPECT_FALSE(grid().isUpdatesLocked());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // What the builder was given.
    EXPECT_EQ(seen.code, "Fake");
    EXPECT_EQ(seen.symbol, "ACME");
    EXPECT_EQ(seen.companyName, "Acme Widgets");
    EXPECT_EQ(seen.setRow, 0);
    EXPECT_EQ(seen.stdRowHeight, 300);
    EXPECT_EQ(seen.appPath, AppPath());
    // The page path joins the cache folder, the symbol and the row's cache page: ACME with
    // "_fake.Sh" gives Cache/DataSheet/ACME_fake.Sh.
    EXPECT_EQ(seen.pagePath, path("Cache/DataSheet/ACME_fake.Sh"));
    EXPECT_EQ(seen.stocks, &Stocks());
}

TEST_F(ViewRunnerTest, EachFailureShowsItsMessageAndNothingTheBuilderWrote)
{
    const QString standard = "Tradewright do not have additional information for Acme Widgets";
    struct Case
    {
        const char* name;
        std::function<void()> fail;
        OtherErrorPolicy policy;
        QString shown;
    };
    const auto standardRows = OtherErrorPolicy::StandardMessage;
    const auto blankRows = OtherErrorPolicy::Blank;
    // An own message shows under either policy and a blank always shows nothing. Error numbers 5
    // and 53 and run-time error 5 show the standard message even on Blank rows. Overflow and other
    // exceptions follow the row's policy, and a grid index error on a Blank row shows nothing. In
    // the missing-marker case the inner search returns 0, so the outer search from 0 raises error
    // 5.
    const Case cases[] = {
        {"own message", [] { throw ViewError::message("No splits were found"); }, blankRows, "No splits were found"},
        {"blank", [] { throw ViewError::blank(); }, standardRows, ""},
        {"error 5", [] { throw ViewError::number(5); }, blankRows, standard},
        {"error 53", [] { throw ViewError::number(53); }, blankRows, standard},
        {"missing marker", [] { FindText(FindText(1, "page", "<table"), "page", "</table"); }, blankRows, standard},
        {"negative cut", [] { CutText("page", 2, -3); }, blankRows, standard},
        {"run-time error 5", [] { throw RuntimeError::make(5); }, blankRows, standard},
        {"overflow, standard rows", [] { throw ViewError::number(6); }, standardRows, standard},
        {"overflow, blank rows", [] { throw ViewError::number(6); }, blankRows, ""},
        {"grid index",
         [] {
             // Reading cell (9, 9) of a new grid is the grid index failure this case uses.
             FlexGrid g;
             g.TextMatrix(9, 9);
         },
         blankRows, ""},
        {"any exception, standard rows", [] { throw std::runtime_error("odd"); }, standardRows, standard},
        {"any exception, blank rows", [] { throw std::runtime_error("odd"); }, blankRows, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The screen is redrawn every round so each case starts from the same "Before" grid. The
        // builder writes "Half" rows before failing, so the checks show that none of them reach
        // the screen.
        drawRows(grid(), "Before", 3);
        g_build = [&](const ViewContext&, FlexGrid& g) {
            drawRows(g, "Half", 5);
            c.fail();
        };
        ViewRow row = fakeRow("Fake", true, [&](pages::View& v) { v.otherErrors = c.policy; });
        // Preset so the check after show proves the current view moves to the failed code too.
        CurrentView() = "Before";
        runner.show(row);

        EXPECT_EQ(CurrentView(), "Fake");
        // A failure leaves exactly one row, 900 high and without grid lines, holding the message
        // or nothing.
        ASSERT_EQ(grid().Rows(), 1);
        EXPECT_EQ(grid().TextMatrix(0, 0), c.shown);
        EXPECT_EQ(grid().RowHeight(0), 900);
        EXPECT_EQ(grid().GridLines(), 0);
        EXPECT_FALSE(grid().isUpdatesLocked());
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
    // Zoom mode was off throughout, so no window was made.
    EXPECT_TRUE(host.zooms.empty());
    // View failures are no errors of the program: nothing goes to the mailed log.
    EXPECT_EQ(errorLog(), "");
}

TEST_F(ViewRunnerTest, AnUntouchedViewLeavesTheGridAsItWas)
{
    // Untouched means keep: no reset, and the screen's 4 "Before" rows stay, yet the current view
    // still becomes the new code.
    g_build = [](const ViewContext&, FlexGrid& g) {
        drawRows(g, "Half", 2);
        throw ViewError::untouched();
    };
    QSignalSpy resets(&grid(), &QAbstractItemModel::modelReset);
    runner.show(fakeRow("NoSymbol"));
    EXPECT_EQ(CurrentView(), "NoSymbol");
    EXPECT_EQ(resets.size(), 0);
    EXPECT_EQ(grid().Rows(), 4);
    EXPECT_EQ(grid().TextMatrix(0, 0), "Before");
}

TEST_F(ViewRunnerTest, ZoomModeOpensOneWindowOnSuccessAndNoneOnFailure)
{
    g_build = [](const ViewContext& ctx, FlexGrid& g) { drawRows(g, ctx.code, 2); };

    // A zoom-aware view in zoom mode gets a new window from the host, which is shown and becomes
    // the zoom grid. Zoom mode then switches off and the main grid keeps "Before".
    ZoomMode() = true;
    runner.show(fakeRow("Zoomed"));
    ASSERT_EQ(host.zooms.size(), 1u);
    FlexGrid* zoom = host.zooms.front().get();
    EXPECT_EQ(host.shown, std::vector<FlexGrid*>{zoom});
    EXPECT_EQ(zoom->TextMatrix(0, 0), "Zoomed");
    EXPECT_EQ(ZoomGrid(), zoom);
    EXPECT_FALSE(ZoomMode());
    EXPECT_EQ(grid().TextMatrix(0, 0), "Before");

    // A failing zoom shows its message in the main grid and no window.
    g_build = [](const ViewContext&, FlexGrid& g) {
        drawRows(g, "Half", 2);
        throw ViewError::number(5);
    };
    ZoomMode() = true;
    runner.show(fakeRow("Zoomed"));
    EXPECT_EQ(host.zooms.size(), 2u);  // made, never shown
    EXPECT_EQ(host.shown.size(), 1u);
    EXPECT_FALSE(ZoomMode());
    // A failed zoom keeps the earlier zoom grid and still switches zoom mode off.
    EXPECT_EQ(ZoomGrid(), zoom);
    EXPECT_EQ(grid().TextMatrix(0, 0), "Tradewright do not have additional information for Acme Widgets");
    // The window that was made but not shown holds none of the builder's rows.
    EXPECT_TRUE(host.zooms.back()->TextMatrix(0, 0).isEmpty());

    // The next view draws into the main grid again.
    g_build = [](const ViewContext& ctx, FlexGrid& g) { drawRows(g, ctx.code, 2); };
    runner.show(fakeRow("Again"));
    EXPECT_EQ(grid().TextMatrix(0, 0), "Again");
    // No third window is made, because the failure had switched zoom mode off.
    EXPECT_EQ(host.zooms.size(), 2u);
}

TEST_F(ViewRunnerTest, AViewThatIsNotZoomAwareDrawsIntoTheMainGridAndLeavesZoomMode)
{
    g_build = [](const ViewContext& ctx, FlexGrid& g) { drawRows(g, ctx.code, 2); };
    QPointer<FlexGrid> before = ZoomGrid();
    ZoomMode() = true;
    // A view that is not zoom-aware ignores zoom mode. It draws in the main grid, makes no window,
    // leaves ZoomGrid as it was and keeps zoom mode on.
    runner.show(fakeRow("Earnings", false));
    EXPECT_TRUE(host.zooms.empty());
    EXPECT_TRUE(ZoomMode());
    EXPECT_EQ(ZoomGrid(), before);
    EXPECT_EQ(grid().TextMatrix(0, 0), "Earnings");

    // The same holds when such a view fails.
    g_build = [](const ViewContext&, FlexGrid&) { throw ViewError::number(53); };
    runner.show(fakeRow("Earnings", false));
    EXPECT_TRUE(ZoomMode());
    EXPECT_TRUE(host.zooms.empty());
    // Switched off here so the flag set in this test does not stay on.
    ZoomMode() = false;
}

TEST_F(ViewRunnerTest, StateIsRestoredAfterAThrow)
{
    ViewRow row = fakeRow("Throws");
    // Throwing an int rather than an exception class shows that the runner restores its state for
    // any thrown value.
    g_build = [](const ViewContext&, FlexGrid& g) {
        g.setUpdatesLocked(true);
        throw 42;
    };
    ZoomMode() = true;
    runner.show(row);
    // After the throw, zoom mode is off, no grid is locked, the hourglass is gone and the runner
    // no longer reports filling. The screen holds the single failure row.
    EXPECT_FALSE(ZoomMode());
    EXPECT_FALSE(grid().isUpdatesLocked());
    for (const auto& zoom : host.zooms)
        EXPECT_FALSE(zoom->isUpdatesLocked());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(ViewRunner::filling());
    EXPECT_EQ(grid().Rows(), 1);

    // A view that leaves the pointer alone shows no hourglass and restores none.
    row = fakeRow("Throws", true, [](pages::View& v) { v.leavesPointer = true; });
    bool hourglass = true;
    g_build = [&](const ViewContext&, FlexGrid&) {
        hourglass = QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
        throw ViewError::blank();
    };
    QGuiApplication::setOverrideCursor(QCursor(Qt::PointingHandCursor));
    runner.show(row);
    EXPECT_FALSE(hourglass);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
    // Pops the cursor the test pushed, so none stays set.
    QGuiApplication::restoreOverrideCursor();
}

TEST_F(ViewRunnerTest, AViewAskedForDuringAFillRunsAfterItAndTheLatestWins)
{
    QStringList calls;
    bool inFill = false;
    bool nested = false;
    g_build = [&](const ViewContext& ctx, FlexGrid& g) {
        // nested turns true if a build starts while another is still in progress.
        nested = nested || inFill;
        inFill = true;
        calls << ctx.code;
        if (ctx.code == "First") {
            // Two clicks handled in the event pass after the page was read.
            QTimer::singleShot(0, [&] {
                // show returns true for requests made during a fill, but they only wait. "Third"
                // replaces "Second", which is never built.
                EXPECT_TRUE(runner.show(fakeRow("Second")));
                EXPECT_TRUE(runner.show(fakeRow("Third")));
            });
            ctx.eventPass();
            // The waiting requests have not run while the fill is still going.
            EXPECT_EQ(CurrentView(), "First");
        }
        drawRows(g, ctx.code, 1);
        inFill = false;
    };
    QSignalSpy shown(&runner, &ViewRunner::viewShown);
    runner.show(fakeRow("First"));
    // Only First and Third are built, one after the other, and viewShown fires once for each.
    EXPECT_EQ(calls, QStringList({"First", "Third"}));
    EXPECT_FALSE(nested);
    EXPECT_EQ(CurrentView(), "Third");
    EXPECT_EQ(grid().TextMatrix(0, 0), "Third");
    EXPECT_EQ(shown.size(), 2);
    EXPECT_FALSE(ViewRunner::filling());
}

TEST_F(ViewRunnerTest, AZoomAskedForDuringAFillOpensItsWindowAfterIt)
{
    g_build = [&](const ViewContext& ctx, FlexGrid& g) {
        if (ctx.code == "Main") {
            // The zoom request arrives through eventPass during Main's fill. It waits until Main
            // is on screen, then opens its own window.
            QTimer::singleShot(0, [&] {
                ZoomMode() = true;
                runner.show(fakeRow("Zoomed"));
            });
            ctx.eventPass();
        }
        drawRows(g, ctx.code, 1);
    };
    runner.show(fakeRow("Main"));
    EXPECT_EQ(grid().TextMatrix(0, 0), "Main");
    ASSERT_EQ(host.zooms.size(), 1u);
    EXPECT_EQ(host.zooms.front()->TextMatrix(0, 0), "Zoomed");
    EXPECT_EQ(host.shown.size(), 1u);
    // The deferred zoom switches zoom mode off just as a direct one does.
    EXPECT_FALSE(ZoomMode());
}

TEST_F(ViewRunnerTest, TheLoadingStateIsOnScreenBeforeTheFill)
{
    // The loading painter draws on the screen grid before the fill, and the builder's grid starts
    // from that loading text.
    g_paintLoading = [](const ViewContext&, FlexGrid& g) {
        g.setRows(3);
        g.setTextMatrix(1, 0, "Loading Calls, please wait..");
    };
    QString onScreen;
    QString inCopy;
    g_build = [&](const ViewContext&, FlexGrid& g) {
        onScreen = grid().TextMatrix(1, 0);
        inCopy = g.TextMatrix(1, 0);
        g.setTextMatrix(1, 0, "ACME Calls");
    };
    ViewRow row = fakeRow("Call");
    row.loading = fakeLoading;
    QSignalSpy resets(&grid(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(&grid(), &QAbstractItemModel::dataChanged);
    runner.show(row);
    EXPECT_EQ(onScreen, "Loading Calls, please wait..");
    EXPECT_EQ(inCopy, "Loading Calls, please wait..");
    EXPECT_EQ(grid().TextMatrix(1, 0), "ACME Calls");
    // Two resets, one when the loading state goes on screen and one when the filled view replaces
    // it, and still no dataChanged.
    EXPECT_EQ(resets.size(), 2);
    EXPECT_EQ(changes.size(), 0);
}

TEST_F(ViewRunnerTest, CodesWithoutARowOrBuilderDoNothing)
{
    CurrentView() = "Before";
    QSignalSpy resets(&grid(), &QAbstractItemModel::modelReset);
    // Each of these returns false and changes nothing: there is no reset and the current view
    // stays "Before".
    EXPECT_FALSE(runner.show("NoSuchView"));
    EXPECT_FALSE(runner.show("current"));        // codes compare case-sensitively
    ViewRow unbuilt = *test::programView("WM");  // a row whose builder is still to come
    // A copy of a real row with its builder cleared.
    unbuilt.builder = nullptr;
    EXPECT_FALSE(runner.show(unbuilt));
    EXPECT_EQ(CurrentView(), "Before");
    EXPECT_EQ(resets.size(), 0);
}

TEST_F(ViewRunnerTest, TheQuotesViewFillsWithOneResetAndItsLayout)
{
    for (int i = 0; i < 30; ++i) {
        Stocks()[i].Symbol = QStringLiteral("S%1").arg(i);
        Stocks()[i].CompanyName = QStringLiteral("Company %1").arg(i);
        Stocks()[i].LastPrice = "10.50";
        Stocks()[i].PctChange = i % 2 ? "+1%" : "-1%";
        Stocks()[i].Volume = "1000";
        Stocks()[i].Exchange = "NYSE";
    }
    StockCount() = 30;
    // Layout entry 2 makes the header of column 2 "Volume".
    LayOut()[2] = {"Volume", 0, 2, 2};
    QSignalSpy resets(&grid(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(&grid(), &QAbstractItemModel::dataChanged);
    EXPECT_TRUE(runner.show("Current"));
    EXPECT_EQ(resets.size(), 1);
    EXPECT_EQ(changes.size(), 0);
    EXPECT_EQ(grid().TextMatrix(0, 2), "Volume");
    // One header row plus the 30 stocks puts the last stock on row 31, with its company name in
    // column 1.
    EXPECT_EQ(grid().TextMatrix(31, 1), "Company 29");
}

TEST_F(ViewRunnerTest, RedrawIfShownRedrawsOnlyTheViewOnScreenWithItsKey)
{
    // Two portfolio records saved to disk, so the portfolio views read them back.
    Transactions()[1] = PortRec{"IBM", "1/2/03", 10, 100, 15, "12", "Buy", 0, 1};
    Transactions()[2] = PortRec{"AOL", "1/2/03", 1, 5, 0, "2", "Buy", 0, 2};
    ASSERT_TRUE(SavePortfolio());
    // "PortSelected" with the key "AOL" puts AOL on row 2.
    runner.show("PortSelected", "AOL");
    EXPECT_EQ(grid().TextMatrix(2, 0), "AOL");

    // Only AOL's price text changes before the portfolio is saved again.
    Transactions()[2].PriceText = "3";
    ASSERT_TRUE(SavePortfolio());
    // "Port" is not the view on screen, so nothing is redrawn and column 9 still shows the old
    // "2".
    runner.redrawIfShown("Port");
    EXPECT_EQ(grid().TextMatrix(2, 9), "2");
    // "PortSelected" is on screen, so it is redrawn with its key "AOL" kept and shows the new "3".
    runner.redrawIfShown("PortSelected");
    EXPECT_EQ(grid().TextMatrix(2, 0), "AOL");
    EXPECT_EQ(grid().TextMatrix(2, 9), "3");
}

// A view shown from another starts at its first row and column, wherever the user had
// scrolled the grid on screen; the view drawn again where it shows (the same code, key
// and stock, as the quotes after new prices) keeps the place it was scrolled to; a view
// that places itself is shown where it says.
TEST_F(ViewRunnerTest, AViewStartsAtItsFirstRowAndColumnUnlessItIsDrawnAgainWhereItShows)
{
    const ViewRow first = fakeRow("First"), second = fakeRow("Second"), placed = fakeRow("Placed");
    // Every fake view draws 61 rows and 8 columns; only "Placed" sets its own top row.
    g_build = [](const ViewContext& ctx, FlexGrid& g) {
        drawRows(g, ctx.code, 60);
        g.setCols(8);
        if (ctx.code == "Placed")
            g.setTopRow(20);
    };
    const auto scroll = [this](int row, int col) {
        grid().setTopRow(row);
        grid().setLeftCol(col);
    };
    const auto place = [this] { return std::pair(grid().TopRow(), grid().LeftCol()); };

    runner.show(first);
    scroll(30, 5);
    runner.show(first);
    EXPECT_EQ(place(), std::pair(30, 5)) << "drawn again";
    runner.show(second);
    EXPECT_EQ(place(), std::pair(1, 1)) << "from another view";
    scroll(40, 6);
    runner.show(placed);
    // Placed's own top row of 20 holds, and the left column goes back to 1.
    EXPECT_EQ(place(), std::pair(20, 1)) << "a view that places itself";
    runner.show(second);
    scroll(30, 5);
    CurrentSymbol() = QStringLiteral("XYZ");
    runner.show(second);
    EXPECT_EQ(place(), std::pair(1, 1)) << "the sheet of another stock";
    scroll(30, 5);
    ZoomMode() = true;
    // In zoom mode the view draws in a new window starting at top row 1, and the main grid keeps
    // its (30, 5).
    runner.show(second);
    EXPECT_EQ(place(), std::pair(30, 5)) << "a zoom window leaves the main grid as it is";
    ASSERT_NE(ZoomGrid(), nullptr);
    EXPECT_EQ(ZoomGrid()->TopRow(), 1);
    // That zoom switched zoom mode off, so this draws in the main grid again. Its last view there
    // was Second for XYZ, so the place is kept.
    runner.show(second);
    EXPECT_EQ(place(), std::pair(30, 5)) << "drawn again after a zoom";
}
