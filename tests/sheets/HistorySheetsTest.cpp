// The splits, momentum, upgrades, downgrades and broker-report sheets, each run
// through a runner from a cached page of our own (a raw reply: status line,
// headers, body).
#include "ProgramKinds.h"
#include "SheetsFixture.h"

#include "sheets/HistorySheets.h"
#include "sheets/ViewRunner.h"
#include "stockdata/ProgramState.h"

#include <QStringList>

namespace {

// Maps a view code to the suffix of its cache file, and any code not listed, "BRP" included, falls
// through to "_brp.Sh"; for example, "UPH" with symbol ACME gives Cache/DataSheet/ACME_uph.Sh.
const char* suffixOf(const QString& code)
{
    if (code == "Split")
        return "_sp.Sh";
    if (code == "NMR")
        return "_mr.Sh";
    if (code == "UPH")
        return "_uph.Sh";
    if (code == "DNH")
        return "_dnh.Sh";
    return "_brp.Sh";
}

// Puts a fixed status line and headers, then the blank CR LF line, before the body, so a test can
// hand bare HTML to a view in the same raw-reply shape as the fixture pages.
QByteArray reply(const QByteArray& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n" + body;
}

// Text enough to put what follows past character 32,767.
QByteArray farAway()
{
    // Gives 3 + 40000 + 4 + 2 = 40009 bytes, so a marker or cell placed after it sits beyond any
    // position a signed 16-bit value can hold.
    return "<p>" + QByteArray(40000, 'x') + "</p>\r\n";
}

}  // namespace

// Each test starts with ACME selected and the main grid at 3 rows by 2 columns with "Before" at
// (0,0), so a test can tell whether a view left the main grid alone.
class HistorySheetsTest : public SheetsTest
{
protected:
    void SetUp() override
    {
        SheetsTest::SetUp();
        selectAcme(9000, true);
        // What the previous view left on screen.
        grid().setRows(3);
        grid().setCols(2);
        // The no-symbol, failure and zoom tests check for this cell and the 3-row count to show
        // the view did not refill the main grid.
        grid().setTextMatrix(0, 0, "Before");
    }

    // Puts page as the current symbol's cache page of code (none: no file) and shows code.
    void show(const QString& code, const QByteArray* page)
    {
        // With a null page no file is written, but a file written earlier under the same name
        // stays on disk, which is why the failure test removes it first.
        if (page)
            writeFile("Cache/DataSheet/" + CurrentSymbol() + suffixOf(code), *page);
        // A fresh runner per call; show() must succeed and set CurrentView to the code even when
        // the view only shows its failure message.
        ViewRunner runner(host, test::programKinds().views());
        ASSERT_TRUE(runner.show(code));
        EXPECT_EQ(CurrentView(), code);
    }
    // Passes the address of the caller's page, so the bytes only need to live for the duration of
    // the call.
    void show(const QString& code, const QByteArray& page) { show(code, &page); }

    // Row heights in row order, so a test can compare a view's whole vertical layout in one
    // expectation.
    static QVector<int> heights(const FlexGrid& g)
    {
        QVector<int> h;
        for (int r = 0; r < g.Rows(); ++r)
            h << g.RowHeight(r);
        return h;
    }
};

// ---- splits ---------------------------------------------------------------------------

TEST_F(HistorySheetsTest, SplitsSkipTheMarkersRowAndEmptyRowsAndDropSurplusCells)
{
    show("Split", fixture("history/splits.Sh"));
    const FlexGrid& g = grid();
    // Five rows: headings, the title row, then three data rows; the markers row and the empty rows
    // in the fixture add none, and cells past the sixth are dropped.
    ASSERT_EQ(g.Rows(), 5);
    ASSERT_EQ(g.Cols(), 6);
    EXPECT_EQ(rowTexts(g, 0), QStringList({"Type", "Amount", "Ex-Date", "Pay-Date", "Rec-Date", "An-Date"}));
    EXPECT_EQ(g.TextMatrix(1, 0), "ACME\r\nSplits History");
    EXPECT_EQ(rowTexts(g, 2),
              QStringList({"Split", "2-for-1", "06/01/2001", "06/15/2001", "05/20/2001", "04/30/2001"}));
    EXPECT_EQ(rowTexts(g, 3),
              QStringList({"Stock & cash", "3:2", "01/02/1999", "01/16/1999", "12/20/1998", "11/30/1998"}));
    // A data row with only its first two cells filled keeps its remaining columns as empty strings
    // rather than shifting or shortening.
    EXPECT_EQ(rowTexts(g, 4), QStringList({"Split", "3-for-2", "", "", "", ""}));

    EXPECT_EQ(g.cellFormat(1, 0).bold, true);
    EXPECT_EQ(g.cellFormat(1, 0).backColor, 0xFFFFFF);
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(g.cellFormat(0, c).alignment, 3) << c;
        EXPECT_EQ(g.ColAlignment(c), 4) << c;
    }
    // The title row is 600 high, twice the 300 of the headings, which its two CR LF-joined lines
    // need; the data rows' heights are not checked here.
    EXPECT_EQ(heights(g).mid(0, 2), QVector<int>({300, 600}));
    EXPECT_EQ(g.ColWidth(0), 1530);
    EXPECT_EQ(g.ColWidth(5), 1440);
    EXPECT_EQ(g.BackColor(), 0xFFFFFF);
    EXPECT_EQ(g.GridLines(), 1);
    EXPECT_FALSE(g.isUpdatesLocked());
    EXPECT_TRUE(g.Redraw());
}

TEST_F(HistorySheetsTest, SplitsWithOnlyEmptyRowsShowHeadingsAndTitle)
{
    // Marker, one heading row, an empty row and a whitespace-only row: neither of the last two
    // counts as data, so only the headings and title rows remain.
    show("Split", reply("begin splits<table><tr><td>head</td></tr><tr></tr><tr> </tr></table>end splits"));
    EXPECT_EQ(grid().Rows(), 2);
    EXPECT_EQ(grid().TextMatrix(1, 0), "ACME\r\nSplits History");
}

// ---- momentum -------------------------------------------------------------------------

TEST_F(HistorySheetsTest, MomentumShowsTheFiveFiguresWithoutThousandsCommasAndTheNote)
{
    show("NMR", fixture("history/momentum.Sh"));
    const FlexGrid& g = grid();
    // Seven rows: the title, the five figures one per row, and the note.
    ASSERT_EQ(g.Rows(), 7);
    ASSERT_EQ(g.Cols(), 1);
    EXPECT_EQ(g.TextMatrix(0, 0), "Acme Widgets Momentum Rating");
    EXPECT_EQ(g.TextMatrix(1, 0), "Rank: 1234");
    EXPECT_EQ(g.TextMatrix(2, 0), "Momentum Rating: 25");
    EXPECT_EQ(g.TextMatrix(3, 0), "Buys: 12");
    EXPECT_EQ(g.TextMatrix(4, 0), "Holds: 3");
    EXPECT_EQ(g.TextMatrix(5, 0), "Sell: 0");
    EXPECT_TRUE(g.TextMatrix(6, 0).startsWith("\r\nThe premise behind the Momentum Ratings is simple:"));
    // Paragraphs: blank line, line break, blank line, blank line.
    EXPECT_EQ(g.TextMatrix(6, 0).split("\r\n").size(), 9);
    // Every row is 300 high except the note, which is given 9000 to hold its several paragraphs.
    EXPECT_EQ(heights(g), QVector<int>({300, 300, 300, 300, 300, 300, 9000}));
    EXPECT_TRUE(g.cellFormat(0, 0).bold);
    EXPECT_EQ(g.cellFormat(0, 0).textStyle, 3);
    EXPECT_EQ(g.cellFormat(0, 0).alignment, 4);
    for (int r = 1; r <= 6; ++r) {
        EXPECT_EQ(g.cellFormat(r, 0).alignment, 0) << r;
        EXPECT_EQ(g.cellFormat(r, 0).backColor, 0xFFFFFF) << r;
    }
    EXPECT_EQ(g.cellFormat(6, 0).foreColor, 0x808080);
    EXPECT_EQ(g.ColWidth(0), 8730);
}

// With no current symbol the view fills nothing: the 3-row "Before" grid stays, no zoom window is
// shown, and ZoomMode is still switched off.
TEST_F(HistorySheetsTest, MomentumWithoutASymbolLeavesTheGridAndClearsZoomMode)
{
    CurrentSymbol() = "";
    ZoomMode() = true;
    // Null page: no cache file is written for this case.
    show("NMR", nullptr);
    EXPECT_EQ(grid().Rows(), 3);
    EXPECT_EQ(grid().TextMatrix(0, 0), "Before");
    EXPECT_FALSE(ZoomMode());
    EXPECT_TRUE(host.shown.empty());
}

// ---- upgrades, downgrades, broker reports -------------------------------------------

struct HistoryCase
{
    // The view code, the fixture path under the test data, and the expected text of the title cell
    // at (1,0).
    const char* code;
    const char* page;
    const char* title;
    QVector<int> widths;   // twips of a 9000-twip grid
    QVector<int> heights;  // rows 0..4
};

TEST_F(HistorySheetsTest, HistoriesKeepEveryRowBlockAndRemoveTheWordsAndCommas)
{
    // The broker reports differ from the other two in their heights: the title row stays 300
    // rather than 600, the two middle rows keep the grid's own height, and row 4 is hidden at 0.
    const HistoryCase cases[] = {
        {"UPH", "history/upgrades.Sh", "ACME\r\nUpgrades", {1260, 1620, 5850}, {300, 600, 600, 600, 600}},
        {"DNH", "history/downgrades.Sh", "ACME\r\nDowngrades", {1350, 1350, 5850}, {300, 600, 600, 600, 600}},
        {"BRP", "history/brokers.Sh", "ACME\r\nBroker Reports", {1080, 1800, 5850}, {300, 300, -1, -1, 0}},
    };
    for (const HistoryCase& c : cases) {
        SCOPED_TRACE(c.code);
        show(c.code, fixture(c.page));
        const FlexGrid& g = grid();
        ASSERT_EQ(g.Rows(), 5);
        ASSERT_EQ(g.Cols(), 3);
        EXPECT_EQ(rowTexts(g, 0), QStringList({"Date", "Broker", "Comments on Acme Widgets"}));
        EXPECT_EQ(g.TextMatrix(1, 0), c.title);
        EXPECT_TRUE(g.cellFormat(1, 0).bold);
        EXPECT_EQ(QVector<int>({g.ColWidth(0), g.ColWidth(1), g.ColWidth(2)}), c.widths);
        EXPECT_EQ(QVector<int>({g.ColAlignment(0), g.ColAlignment(1), g.ColAlignment(2)}), QVector<int>({4, 1, 1}));
        QVector<int> h = heights(g);
        // Heights other than 0, 300 and 600 are folded to -1, so the expectation does not depend
        // on the exact height the grid picks for a row.
        for (int& v : h)
            if (v != 0 && v != 300 && v != 600)
                v = -1;  // the grid's own height
        EXPECT_EQ(h, c.heights);
        EXPECT_FALSE(g.isUpdatesLocked());
    }
    // The comments lose "News", "Chart", "Compare", "BrokerReports" and every comma.
    show("UPH", fixture("history/upgrades.Sh"));
    // The fixture's comment cell loses the listed words and its commas, leaving only the broker's
    // own text.
    EXPECT_EQ(rowTexts(grid(), 2), QStringList({"01-Mar-05", "First Broker Inc.", "Upgraded to Buy & see"}));
    // Row 3 of the upgrades is a row block with no cells left, kept as three empty strings rather
    // than removed.
    EXPECT_EQ(rowTexts(grid(), 3), QStringList({"", "", ""}));
    EXPECT_EQ(rowTexts(grid(), 4), QStringList({"02-Feb-05", "SecondStreet", "ok 1000"}));
    show("BRP", fixture("history/brokers.Sh"));
    EXPECT_EQ(rowTexts(grid(), 2), QStringList({"03/01/2005", "First Broker", "Initiated"}));
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(grid().cellFormat(0, c).alignment, 3) << c;
}

// Without the "begin splits" marker, reading starts after the first row end of the page, so the
// "skipped" row is dropped and the second row becomes the only data row: 3 rows in all.
TEST_F(HistorySheetsTest, DowngradesWithoutTheirMarkerStartAtThePagesFirstRowEnd)
{
    show("DNH", reply("<table><tr><td>skipped</td></tr><tr><td>1-Jan</td><td>B</td><td>Cut</td></tr></table>"));
    ASSERT_EQ(grid().Rows(), 3);
    EXPECT_EQ(rowTexts(grid(), 2), QStringList({"1-Jan", "B", "Cut"}));
}

TEST_F(HistorySheetsTest, BrokerReportsWithoutRowsKeepTheTitleRowVisible)
{
    // "begin reports" is the broker reports' marker; with nothing after the heading row only the
    // headings and title remain, and the title row here is 300 high.
    show("BRP", reply("begin reports<table><tr><td>head</td></tr></table>"));
    ASSERT_EQ(grid().Rows(), 2);
    EXPECT_EQ(grid().RowHeight(1), 300);
    EXPECT_EQ(grid().TextMatrix(1, 0), "ACME\r\nBroker Reports");
}

TEST_F(HistorySheetsTest, TheCommentsHeadingNamesTheCompanyTheShortNamesSymbolOrNothing)
{
    // The upgrades view reads after the same "begin splits" marker that the splits use, as the
    // long-table cases also show.
    const QByteArray page = reply("begin splits<table><tr></tr><tr><td>d</td></tr></table>");
    const struct
    {
        const char* symbol;
        const char* heading;
    } cases[] = {{"ACME", "Comments on Acme Widgets"}, {"Q", "Comments on Q"}, {"ZZZ", "Comments on "}};
    for (const auto& c : cases) {
        // Changing the symbol also changes the cache file that show() writes, so each case reads
        // its own copy of the page.
        CurrentSymbol() = c.symbol;
        show("UPH", page);
        EXPECT_EQ(grid().TextMatrix(0, 2), c.heading) << c.symbol;
    }
}

// ---- what no 16-bit position limit allows ----------------------------------------------

TEST_F(HistorySheetsTest, TablesPastCharacter32767ReadLikeAnyOther)
{
    const QByteArray far = farAway();
    const QByteArray row = "<tr><td>1</td><td>2</td><td>3</td></tr>\r\n";
    const struct
    {
        const char* code;
        QByteArray page;
        QString cell;
    } cases[] = {
        {"Split", reply(far + "begin splits<table><tr></tr>" + far + row + "</table>end splits"), "1"},
        {"NMR",
         reply(far + "<table><tr><td>Sells</td>" + far +
               "<td>7</td><td>6</td><td>5</td><td>4</td><td>3</td>"
               "</tr></table>"),
         "Rank: 7"},
        {"UPH", reply(far + "begin splits<table><tr></tr>" + far + row + "</table>"), "1"},
        {"DNH", reply(far + "begin splits<table><tr></tr>" + far + row + "</table>"), "1"},
        {"BRP", reply(far + "begin reports<table><tr></tr>" + far + row + row + "</table>"), "1"},
    };
    for (const auto& c : cases) {
        show(c.code, c.page);
        // The momentum rank sits in row 1; the other views put their first data row at row 2,
        // below the headings and title.
        const int r = QString(c.code) == "NMR" ? 1 : 2;
        EXPECT_EQ(grid().TextMatrix(r, 0), c.cell) << c.code;
    }
}

// ---- failures -----------------------------------------------------------------------

TEST_F(HistorySheetsTest, FailuresShowTheViewsOwnMessageAlsoFromAZoomAndOpenNoWindow)
{
    const QString none = "No splits were found for the symbol you requested, ACME";
    const QString noMomentum = "No data for the stock you requested, Acme Widgets (ACME)";
    const QString noUp = "No upgrades were found for the symbol you requested, Acme Widgets (ACME)";
    const QString noDown = "No downgrads were found for the symbol you requested, Acme Widgets (ACME)";
    const QString noReports = "No broker reports were found for the symbol you requested, Acme Widgets (ACME)";
    const QByteArray upgrades = fixture("history/upgrades.Sh");
    const QByteArray downgrades = fixture("history/downgrades.Sh");
    // Each case holds a view code, a page (nullopt: no cache file at all), and the one message the
    // main grid must then hold.
    const struct
    {
        const char* code;
        std::optional<QByteArray> page;
        QString message;
    } cases[] = {
        {"Split", std::nullopt, none},
        {"Split", reply(""), none},
        {"Split", reply("<table><tr><td>a</td></tr></table>end splits"), none},
        {"Split", reply("begin splits<table><tr><td>a</td></tr></table>"), none},
        {"NMR", std::nullopt, noMomentum},
        {"NMR", reply("<table><tr><td>Buys</td><td>1</td></tr></table>"), noMomentum},
        {"NMR", reply("Sells<td>1</td><td>2</td>"), noMomentum},
        {"NMR", fixture("history/momentum_none.Sh"), "Tradewright did not find momentum ratings data for ACME"},
        {"UPH", std::nullopt, noUp},
        {"UPH", reply("<table><tr><td>x</td></tr><tr><td>a</td></tr></table>"), noUp},
        {"UPH", upgrades + "<p>No upgrades were found</p>", noUp},
        {"UPH", reply("begin splits<table><tr><td>a</td></tr>"), noUp},
        {"DNH", std::nullopt, noDown},
        {"DNH", reply("<p>No downgrades were found</p>") + downgrades, noDown},
        {"BRP", std::nullopt, noReports},
        {"BRP", reply("begin reports<table><tr><td>a</td></tr>"), noReports},
    };
    // Every case runs unzoomed and zoomed; in both the message replaces the main grid with a
    // single row and no window is shown.
    for (const bool zoom : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(QString("%1 %2 zoom %3")
                             .arg(c.code)
                             .arg(c.page ? QString(c.page->left(90)) : "none")
                             .arg(zoom)
                             .toStdString());
            // Deletes whatever page an earlier case left for this view, so a nullopt case really
            // finds no file; the path uses ACME, which SetUp selected.
            QFile::remove(path("Cache/DataSheet/ACME") + suffixOf(c.code));
            // Cleared so the emptiness check below sees only this case's windows.
            host.zooms.clear();
            host.shown.clear();
            ZoomMode() = zoom;
            show(c.code, c.page ? &*c.page : nullptr);
            EXPECT_EQ(grid().Rows(), 1);
            EXPECT_EQ(grid().TextMatrix(0, 0), c.message);
            EXPECT_TRUE(host.shown.empty());
            // The downgrades are never zoomed: the flag is the zoom dispatcher's then.
            EXPECT_EQ(ZoomMode(), zoom && QString(c.code) == "DNH");
        }
    }
    // ZoomMode is program-wide state; resetting it keeps later tests from starting zoomed.
    ZoomMode() = false;
}

// Zoomed, each of these views creates one window, shows it once and fills it, while the main grid
// keeps "Before" and ZoomMode is cleared.
TEST_F(HistorySheetsTest, AZoomedSheetFillsOneNewWindowAndLeavesTheMainGrid)
{
    const struct
    {
        const char* code;
        const char* page;
    } cases[] = {{"Split", "history/splits.Sh"},
                 {"NMR", "history/momentum.Sh"},
                 {"UPH", "history/upgrades.Sh"},
                 {"BRP", "history/brokers.Sh"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        host.zooms.clear();
        host.shown.clear();
        ZoomMode() = true;
        show(c.code, fixture(c.page));
        ASSERT_EQ(host.shown.size(), 1u);
        // The window shown is the last one the host created for the zoom.
        EXPECT_EQ(host.shown[0], host.zooms.back().get());
        EXPECT_GE(host.shown[0]->Rows(), 5);
        EXPECT_EQ(grid().TextMatrix(0, 0), "Before");
        EXPECT_FALSE(ZoomMode());
    }
    // The downgrades always fill the main grid.
    host.shown.clear();
    ZoomMode() = true;
    // Even with ZoomMode set, the downgrades fill the main grid and open no window.
    show("DNH", fixture("history/downgrades.Sh"));
    EXPECT_TRUE(host.shown.empty());
    EXPECT_EQ(grid().TextMatrix(1, 0), "ACME\r\nDowngrades");
    ZoomMode() = false;
}

// Each sample page carries a {SYM} placeholder, replaced with ACME before being wrapped as a
// reply; the row counts are those the whole page produces.
TEST_F(HistorySheetsTest, TheSampleSitesPagesFillTheirViews)
{
    const struct
    {
        const char* code;
        const char* page;
        int rows;
    } cases[] = {{"Split", "splits/_any.htm", 5},
                 {"NMR", "momentum/_any.htm", 7},
                 {"UPH", "upgrades/_any.htm", 14},
                 {"DNH", "downgrades/_any.htm", 14},
                 {"BRP", "brokerreports/_any.htm", 15}};
    for (const auto& c : cases) {
        QFile f(QStringLiteral(TW_FIXTURES "/site/") + c.page);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.page;
        // replace() works on the array that readAll() returned, so the file itself is left
        // unchanged.
        show(c.code, reply(f.readAll().replace("{SYM}", "ACME")));
        EXPECT_EQ(grid().Rows(), c.rows) << c.code;
    }
}
