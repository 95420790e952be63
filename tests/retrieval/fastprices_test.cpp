// The two price updates: the quote service request for the whole set with its
// 100-byte rule, and the quote page per stock with the portfolio, the grid and the
// tree following the stock just priced. Also ClearStockName.
#include "FixtureFiles.h"
#include "UpdateRunFixture.h"

#include "platform/AppPath.h"
#include "platform/FlexGrid.h"
#include "platform/RuntimeError.h"
#include "sheets/MainGridEvents.h"
#include "stockdata/ProgramState.h"

#include <QDir>
#include <QFile>

namespace {

using test::fixture;

const QString kQuotesRequest = QStringLiteral("/d/quotes.csv?s=%1&f=sl1d1t1c1ohgv&e=.csv");

// Fixture for both price updates, built on the update-run fixture, which provides the run, the
// loopback server, the frame, the port and the quote hooks. SetUp replaces the parser hooks with
// recorders and wires the run's two price signals to a drawing handler, so each test reads
// counters and recorded rows instead of real loading.
class FastPricesTest : public UpdateRunTest
{
protected:
    void SetUp() override
    {
        // The base setup comes first: the hooks and connections below use the run and quote
        // objects it provides.
        UpdateRunTest::SetUp();
        // The reply is only counted, not loaded; a test reads loads to see whether a quote-service
        // reply passed the size check and was handed on.
        quotes.loadQuotesCsv = [this] { ++loads; };
        // What the main window does with new prices: a shown quotes view is drawn again.
        const auto drawn = [this] {
            // Any view other than "Current" counts nothing, so tests that never set the view
            // expect zero redraws even when prices changed.
            if (CurrentView() != QLatin1String("Current"))
                return;
            ++redraws;
            // Left empty unless a test needs the grid filled before FollowPricedStock looks in it.
            if (redraw)
                redraw();
        };
        // The run is the context object, so the connection goes away with the run.
        QObject::connect(run.get(), &UpdateRun::pricesChanged, run.get(), drawn);
        // One stock's: the main window's handler, the quotes view also keeping that stock
        // in sight.
        QObject::connect(run.get(), &UpdateRun::stockPricesChanged, run.get(),
                         [this, drawn](int row, const QString& companyName) {
                             // The drawing callback ignores its int and calls drawn, so a
                             // single-stock update draws and counts through the same handler as a
                             // whole-set update.
                             FollowPricedStock(grid, row, companyName, [drawn](int) { drawn(); });
                         });
        // The default parser records every row in call order, throws for the row chosen in
        // throwFor, and returns that row's entry in names, or an empty text when there is none;
        // the grid test uses the returned text as the company name to look for.
        quotes.parseQuote = [this](int row) {
            parsedRows << row;
            if (throwFor == row)
                throw RuntimeError::make(5);
            return names.value(row);
        };
    }

    // Update item 1 runs inside an update run, which owns the frame (outside one, the
    // fetch control's completed state would stop it after the first page).
    void priceRun()
    {
        // Only update item 1 is ticked, so the run walks the quote pages and nothing else.
        tickOnly({1});
        run->StartUpdate();
    }

    // The main window's grid, which the quotes view draws into.
    FlexGrid grid;
    // How many times the quote-service reply was handed to the loader.
    int loads = 0;
    // Counted only while the current view is "Current".
    int redraws = 0;
    std::function<void()> redraw;  // the quotes view's drawing, when a test needs one
    // Rows in the order the parser was called, with duplicates kept.
    QList<int> parsedRows;
    // Text the parser returns per row; rows without an entry give an empty text.
    QHash<int, QString> names;
    // Rows start at 0, so -1 never throws.
    int throwFor = -1;
};

TEST_F(FastPricesTest, QuoteServiceAddressLists)
{
    // One address case: the set's symbols and the expected symbol list, where an empty list means
    // no request at all.
    struct Case
    {
        QStringList symbols;
        const char* list;  // "" : no request
    };
    // Worked cases: symbols are lowercased and joined with commas; an empty symbol ends the list,
    // so later rows are dropped; a space becomes %20 while the caret stays; an empty set gives an
    // empty address.
    const Case cases[] = {
        {{"IBM", "F", "MSFT"}, "ibm,f,msft"},
        {{"IBM", "", "MSFT"}, "ibm"},  // the list stops at the first free row
        {{"BRK A", "^DJI"}, "brk%20a,^dji"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        // Cleared between cases so that symbols from a longer earlier set cannot stay in rows the
        // next set does not fill.
        ResetProgramState();
        setStocks(c.symbols);
        // An empty list expects an empty QString rather than an address with nothing after s=.
        const QString expected = *c.list ? server->url(kQuotesRequest.arg(QLatin1String(c.list))) : QString();
        EXPECT_EQ(FastPricesAddress(), expected) << c.list;
    }
    // A single stock's page puts the lowercased symbol into /q?s=...&d=t.
    EXPECT_EQ(QuotePageAddress(test::catalogue(), "MSFT"), server->url("/q?s=msft&d=t"));
}

// Tests the size rule at its edge. A 99-byte reply leaves no cache file, is not loaded and causes
// no redraw; a 100-byte reply is kept, loaded once and drawn once. Either way the same single
// request is sent.
TEST_F(FastPricesTest, AReplyUnder100BytesIsDeletedAndNotParsed)
{
    setStocks({"IBM", "F", "MSFT"});
    // Set so that the redraw counter can show an accepted reply.
    CurrentView() = QStringLiteral("Current");
    for (int size : {99, 100}) {
        // Counters and request records are reset for each size, so each pass is judged on its own.
        loads = redraws = 0;
        server->clearRecords();
        server->setReply(QStringLiteral("/d/quotes.csv"), QByteArray(size, 'x'));
        run->UpdateFastPrices();
        EXPECT_EQ(targets(), QStringList({kQuotesRequest.arg("ibm,f,msft")})) << size;
        EXPECT_EQ(QFile::exists(cachePath("quotes_csv.txt")), size == 100) << size;
        EXPECT_EQ(loads, size == 100 ? 1 : 0) << size;
        EXPECT_EQ(redraws, size == 100 ? 1 : 0) << size;
    }
}

// The fast update frames itself as a run does. While the request is in the server, the frame shows
// "Stop" on both captions, picture B4, groups and stocks both disabled (their sum is 0) and the
// busy pointer. Afterwards the prices are parsed, the set is saved, the title is animated and then
// restored, and the frame is idle again.
TEST_F(FastPricesTest, FramesItselfLikeARunAndParsesTheQuotes)
{
    useProgramServices();
    setStocks({"IBM", "MSFT"});
    server->setReply(QStringLiteral("/d/quotes.csv"), fixture("sheets/quotes_csv.txt"), 200, "text/plain");

    QStringList duringFetch;
    // The handler fires when the server receives the request, so it records the frame's state
    // during the fetch, not after it.
    QObject::connect(server.get(), &test::LoopbackHttpServer::requestReceived, run.get(), [&] {
        duringFetch << frame.buttonCaption << frame.trayCaption << frame.picture
                    << QString::number(frame.groupsEnabled + frame.stocksEnabled) << QString::number(frame.busyPointer);
    });
    run->UpdateFastPrices();

    EXPECT_EQ(duringFetch, QStringList({"Stop", "Stop", "B4", "0", "1"}));
    // These figures come from the quotes fixture, parsed through the program's own services.
    EXPECT_EQ(Stocks()[0].LastPrice, "84.50");
    EXPECT_EQ(Stocks()[1].LastPrice, "61.20");
    EXPECT_EQ(Stocks()[1].Volume, "30,123,400");
    // The priced set is written to Set0.dat.
    EXPECT_TRUE(QFile::exists(AppPath() + "/Set0.dat"));
    const QString orig = port.state.OrigCaption;
    // The title grows by four spaces of indent from one step to the next, and both steps are
    // checked.
    EXPECT_TRUE(port.titles.contains(orig + "    Getting fast stocks prices"));
    EXPECT_TRUE(port.titles.contains(orig + "        Getting fast stocks prices"));
    EXPECT_EQ(port.title, orig);
    EXPECT_TRUE(frame.isIdle());
    EXPECT_FALSE(frame.busyPointer);
    // StopFlag is left set after the update finishes and the run is no longer active.
    EXPECT_TRUE(port.state.StopFlag);
    EXPECT_FALSE(run->isActive());
}

// A failed request must not leave an older reply behind to be parsed. The second half shows that
// an empty set sends nothing and leaves the frame and title untouched.
TEST_F(FastPricesTest, AFailedRequestParsesNoOldFileAndAnEmptySetRequestsNothing)
{
    setStocks({"IBM"});
    // At 500 bytes the old file would pass the 100-byte rule, so only its deletion keeps it from
    // being loaded.
    writeCache("quotes_csv.txt", QByteArray(500, 'x'));  // yesterday's reply
    server->setBehaviour(QStringLiteral("/d/quotes.csv"), test::LoopbackHttpServer::Behaviour::CloseWithoutReply);
    run->UpdateFastPrices();
    EXPECT_EQ(loads, 0);
    EXPECT_FALSE(QFile::exists(cachePath("quotes_csv.txt")));
    EXPECT_TRUE(frame.isIdle());
    // Yesterday's reply was no page of today's request, and it is gone: none was kept.
    const QString at = test::LoopbackHttpServer::host() + u':' + QString::number(server->port());
    const QString why = QStringLiteral("The server closed the connection without a reply");
    // The box names the server, the reason and the count of pages lost.
    EXPECT_EQ(shownPrompts(), QStringList{failureBox({at + ": " + why + " - 1 page not fetched"})});
    EXPECT_EQ(port.statusTexts.last(), "Pages not fetched: 1 (" + at + "); Error " + why + ", from " + at);

    // After the reset no row holds a symbol, so the symbol list is empty.
    ResetProgramState();
    server->clearRecords();
    run->UpdateFastPrices();
    EXPECT_TRUE(server->requests().isEmpty());
    EXPECT_TRUE(frame.isIdle());
    EXPECT_EQ(port.title, port.state.OrigCaption);
}

// A fast update called from an item of a running update sends nothing. The captions go only from
// "Stop" to "Update", so the frame is not taken a second time.
TEST_F(FastPricesTest, NoFastUpdateInsideARun)
{
    setStocks({"IBM"});
    tickOnly({16});
    run->setItemCaller([&](int) { run->UpdateFastPrices(); });
    run->StartUpdate();
    EXPECT_TRUE(server->requests().isEmpty());
    EXPECT_EQ(frame.buttonCaptions, QStringList({"Stop", "Update"}));
}

// ---- UpdateCurrentPrices -------------------------------------------------------

TEST_F(FastPricesTest, PagesOfEveryStockWithNewPricesInThePortfolio)
{
    // Each parsed row gets the price "1<row>.00": row 0 gets 10.00 and row 2 gets 12.00. The
    // portfolio checks below trace these values into the transactions.
    quotes.parseQuote = [this](int row) {
        parsedRows << row;
        Stocks()[std::size_t(row)].LastPrice = QStringLiteral("1%1.00").arg(row);
        return QString();
    };
    setStocks({"IBM", "F", "MSFT"});
    // Transactions 0, 3 and 7 share the first row's symbol and 4 holds the third row's symbol.
    // Transaction 5 holds a symbol outside the set, so it keeps its own 40.00.
    for (int t : {0, 3, 7})
        Transactions()[std::size_t(t)].Symbol = QStringLiteral("IBM");
    Transactions()[4].Symbol = QStringLiteral("MSFT");
    Transactions()[5].Symbol = QStringLiteral("AOL");
    Transactions()[5].PriceText = QStringLiteral("40.00");
    server->setReply(QStringLiteral("/q"), page(400));

    priceRun();

    // Only the first and third rows are requested and parsed; the second row's symbol gets no
    // page.
    EXPECT_EQ(targets(), QStringList({"/q?s=ibm&d=t", "/q?s=msft&d=t"}));
    EXPECT_EQ(parsedRows, QList<int>({0, 2}));
    for (int t : {0, 3, 7})
        EXPECT_EQ(Transactions()[std::size_t(t)].PriceText, "10.00") << t;
    EXPECT_EQ(Transactions()[4].PriceText, "12.00");
    EXPECT_EQ(Transactions()[5].PriceText, "40.00");
    // An empty transaction row gets no price text.
    EXPECT_EQ(Transactions()[1].PriceText, "");  // free rows are not priced
    EXPECT_TRUE(QFile::exists(AppPath() + "/Set0.dat"));
    EXPECT_TRUE(QFile::exists(AppPath() + "/Portfolio.dat"));
    // The tree selects each stock once it is priced, in walk order.
    EXPECT_EQ(frame.selectedNodes, QStringList({"IBM", "MSFT"}));
    EXPECT_EQ(redraws, 0);  // the grid is not showing the current quotes
    const QString orig = port.state.OrigCaption;
    // The title names the stock being priced, here the last one.
    EXPECT_TRUE(port.titles.contains(orig + "    Updating Current Price - MSFT Current Prices"));
}

// The quote page is written over stock after stock; a stock whose fetch fails finds
// no page (never the last stock's), and a page stored under another spelling gives
// way to the page's own name.
TEST_F(FastPricesTest, AStockWhoseFetchFailsFindsNoQuotePage)
{
    // An old page is stored under a differently spelled name; after the run only the page's own
    // name is left in the folder.
    const QString folder = AppPath() + QStringLiteral("/Cache/DataSheet/");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(WriteFileAtomic(folder + QStringLiteral("yahooquote.sh"), "an old page"));
    setStocks({"IBM", "MSFT", "F", "AOL"});
    server->setReply(QStringLiteral("/q?s=ibm&d=t"), page(400));
    // The second stock's page fails with 404, so the file written for the first stock must be gone
    // by the time the second is parsed.
    server->setReply(QStringLiteral("/q?s=msft&d=t"), "gone", 404);
    server->setReply(QStringLiteral("/q?s=aol&d=t"), page(300));
    QStringList seen;
    quotes.parseQuote = [&](int row) {
        // For each parsed row, records the symbol with the length of the page file. The
        // expectation shows -1 when the file is absent.
        seen << Stocks()[std::size_t(row)].Symbol + u'=' + QString::number(FileLength(folder + "Yahooquote.Sh"));
        return QString();
    };

    priceRun();

    // 400 and 300 match the page sizes served; -1 shows the failed stock found no file, not the
    // previous stock's page.
    EXPECT_EQ(seen, QStringList({"IBM=400", "MSFT=-1", "AOL=300"}));
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*quote*")}, QDir::Files), QStringList{"Yahooquote.Sh"});
}

TEST_F(FastPricesTest, TheGridKeepsThePricedStockInSight)
{
    // One grid case: the row whose company name matches, plus the top row and current row expected
    // afterwards.
    struct Case
    {
        int nameRow;   // grid row holding the company name; -1: none
        int topRow;    // expected top row after the update
        int selected;  // expected current row
    };
    // The grid is drawn with top row 10 and current row 3. A name at row 15 or 16 leaves the top
    // row at 10; row 17 and row 20 become the top; row 5, above the window, becomes the top as
    // well. With no matching name, top row 10 and row 3 stay.
    const Case cases[] = {{20, 20, 20}, {15, 10, 15}, {16, 10, 16}, {17, 17, 17}, {5, 5, 5}, {-1, 10, 3}};
    setStocks({"IBM"});
    CurrentView() = QStringLiteral("Current");
    server->setReply(QStringLiteral("/q"), page(400));
    FlexGrid* grid = &this->grid;
    // The grid is rebuilt on every draw, so each case starts from 30 rows, company names from row
    // 2 on, top row 10, row 3 and column 2.
    redraw = [&] {
        grid->setRows(30);
        grid->setCols(4);
        for (int r = 2; r < 30; ++r)
            grid->setTextMatrix(r, 1, QStringLiteral("Company %1").arg(r));
        grid->setTopRow(10);
        grid->setRow(3);
        grid->setCol(2);
    };
    for (const Case& c : cases) {
        // Row 0's parser result decides which grid row, if any, carries the priced stock's name.
        names[0] = c.nameRow < 0 ? QStringLiteral("Someone Else") : QStringLiteral("Company %1").arg(c.nameRow);
        priceRun();
        EXPECT_EQ(grid->TopRow(), c.topRow) << c.nameRow;
        EXPECT_EQ(grid->Row(), c.selected) << c.nameRow;
        EXPECT_EQ(grid->RowSel(), c.selected) << c.nameRow;
        if (c.nameRow >= 0) {
            // A found row is selected from column 0 through column 1.
            EXPECT_EQ(grid->Col(), 0) << c.nameRow;
            EXPECT_EQ(grid->ColSel(), 1) << c.nameRow;
        }
    }
    // One draw per case, since each run prices one stock with the view on "Current".
    EXPECT_EQ(redraws, int(std::size(cases)));
}

// In one-stock mode the row is found from CurrentSymbol, not from a stale CurrentIndex. Only the
// third row is fetched and parsed, and neither the portfolio, the grid nor the tree follows the
// priced stock.
TEST_F(FastPricesTest, OneStockModeFindsTheSelectedRowItself)
{
    setStocks({"IBM", "F", "MSFT"});
    Transactions()[0].Symbol = QStringLiteral("MSFT");
    CurrentView() = QStringLiteral("Current");
    port.state.OneStockOnly = true;
    CurrentSymbol() = QStringLiteral("MSFT");
    CurrentIndex() = 0;  // left over from another stock
    server->setReply(QStringLiteral("/q"), page(400));

    priceRun();
    EXPECT_EQ(targets(), QStringList({"/q?s=msft&d=t"}));
    EXPECT_EQ(parsedRows, QList<int>({2}));
    // The transaction for the same symbol keeps its empty price.
    EXPECT_EQ(Transactions()[0].PriceText, "");
    EXPECT_EQ(redraws, 0);
    EXPECT_TRUE(frame.selectedNodes.isEmpty());

    // A symbol that is not in the set: nothing fetched, nothing written.
    server->clearRecords();
    parsedRows.clear();
    // The saved set is removed first, so its absence shows nothing was written.
    QFile::remove(AppPath() + "/Set0.dat");
    CurrentSymbol() = QStringLiteral("XYZ");
    port.state.OneStockOnly = true;
    priceRun();
    EXPECT_TRUE(server->requests().isEmpty());
    EXPECT_TRUE(parsedRows.isEmpty());
    EXPECT_FALSE(QFile::exists(AppPath() + "/Set0.dat"));
}

// When parsing throws, that row is reset to "No Current Stock" with price "0" while its targets
// stay. The walk then goes on to the next row, which is parsed and selected.
TEST_F(FastPricesTest, AnInvalidCallInARowClearsItsQuoteAndTheNextRowGoesOn)
{
    setStocks({"IBM", "MSFT"});
    Stocks()[0].CompanyName = QStringLiteral("IBM Corp");
    Stocks()[0].LastPrice = QStringLiteral("84.50");
    Stocks()[0].TargetLow = 70;
    Stocks()[0].TargetHigh = 90;
    throwFor = 0;
    server->setReply(QStringLiteral("/q"), page(400));

    priceRun();

    EXPECT_EQ(parsedRows, QList<int>({0, 1}));
    EXPECT_EQ(Stocks()[0].CompanyName, "No Current Stock");
    EXPECT_EQ(Stocks()[0].LastPrice, "0");
    EXPECT_EQ(Stocks()[0].TargetLow, 70.f);
    EXPECT_EQ(Stocks()[0].TargetHigh, 90.f);
    EXPECT_EQ(frame.selectedNodes, QStringList({"MSFT"}));
}

// Stopping from inside the first parse ends the walk before any further request.
TEST_F(FastPricesTest, AStopEndsTheWalk)
{
    setStocks({"IBM", "MSFT", "AOL"});
    server->setReply(QStringLiteral("/q"), page(400));
    quotes.parseQuote = [this](int row) {
        parsedRows << row;
        run->StopUpdate();
        return QString();
    };
    priceRun();
    EXPECT_EQ(targets(), QStringList({"/q?s=ibm&d=t"}));
    EXPECT_EQ(parsedRows, QList<int>({0}));
}

// A stock's row is checked again when its reply arrives: if another symbol now occupies the row,
// the fetched prices are dropped, in both the page walk and the fast update.
TEST_F(FastPricesTest, PricesFetchedForAStockThatLeftItsRowAreNotStored)
{
    // The set editor stays open beside a run: switching or editing the set while a
    // page is on its way puts another stock into the row the page was asked for.
    auto swapFirstRowOnRequest = [this] {
        // Runs when the server receives the request, which is after the symbol was read but before
        // the reply is handled.
        QObject::connect(server.get(), &test::LoopbackHttpServer::requestReceived, run.get(), [] {
            if (Stocks()[0].Symbol == QLatin1String("IBM"))
                Stocks()[0].Symbol = QStringLiteral("AOL");
        });
    };

    // One quote page per stock: IBM's page is not parsed into AOL's row.
    setStocks({"IBM", "MSFT"});
    server->setReply(QStringLiteral("/q"), page(400));
    swapFirstRowOnRequest();
    priceRun();
    EXPECT_EQ(targets(), QStringList({"/q?s=ibm&d=t", "/q?s=msft&d=t"}));
    // Row 0 is skipped; row 1 still has its own stock and is parsed.
    EXPECT_EQ(parsedRows, QList<int>({1}));
    EXPECT_TRUE(frame.selectedNodes == QStringList({"MSFT"}));

    // The quote service's lines follow the symbols asked for: none is loaded.
    server->disconnect(run.get());
    server->clearRecords();
    setStocks({"IBM", "MSFT"});
    // At 200 bytes the reply passes the size rule, so only the symbol mismatch keeps it from being
    // loaded.
    server->setReply(QStringLiteral("/d/quotes.csv"), QByteArray(200, 'x'));
    swapFirstRowOnRequest();
    run->UpdateFastPrices();
    EXPECT_EQ(targets(), QStringList({kQuotesRequest.arg("ibm,msft")}));
    EXPECT_EQ(loads, 0);
    EXPECT_FALSE(QFile::exists(cachePath("quotes_csv.txt")));
}

// A quote page answering "N/A" (a halted or unknown symbol): the full update keeps
// that stock's figures, and the status names the symbols without a quote. Fast Update,
// whose quote service answers such a symbol's line with "N/A", does the same.
TEST_F(FastPricesTest, StocksWithoutAQuoteKeepTheirFiguresAndAreNamed)
{
    // Each case builds a per-stock page and a quote-service line for every symbol, a "N/A" version
    // for halted symbols. It then runs either the page walk or the fast update and checks which
    // rows changed and the final status.
    useProgramServices();
    struct Case
    {
        const char* name;
        QStringList set;
        QStringList halted;
        bool oneStock;
        QString status;  // what the status panel says at the end
        // Selects the fast update in place of the page walk.
        bool fast = false;
        // Symbols left with no figures, so nothing can be kept for them.
        QStringList unpriced = {};  // just added: no figures yet
    };
    // Whole-set updates count one page per stock, for example two pages for two stocks; the fast
    // update counts its single request as one page.
    const Case cases[] = {
        {"one of three", {"IBM", "HLTX", "MSFT"}, {"HLTX"}, false, "No quote for HLTX: its figures from before stay"},
        {"two",
         {"HLTX", "IBM", "XYZ"},
         {"HLTX", "XYZ"},
         false,
         "No quote for HLTX, XYZ: their figures from before stay"},
        {"every stock quoted", {"IBM", "MSFT"}, {}, false, "Update done: 2 pages fetched"},
        {"this stock only", {"IBM", "HLTX"}, {"HLTX"}, true, "No quote for HLTX: its figures from before stay"},
        {"fast, one of three",
         {"IBM", "HLTX", "MSFT"},
         {"HLTX"},
         false,
         "No quote for HLTX: its figures from before stay",
         true},
        {"fast, two",
         {"HLTX", "IBM", "XYZ"},
         {"HLTX", "XYZ"},
         false,
         "No quote for HLTX, XYZ: their figures from before stay",
         true},
        {"fast, every stock quoted", {"IBM", "MSFT"}, {}, false, "Update done: 1 page fetched", true},
        // A stock just added has no figures that could stay.
        {"just added", {"IBM", "QRYM"}, {"QRYM"}, false, "No quote for QRYM", false, {"QRYM"}},
        {"fast, one with figures and one just added",
         {"HLTX", "IBM", "QRYM"},
         {"HLTX", "QRYM"},
         false,
         "No quote for HLTX: its figures from before stay; No quote for QRYM",
         true,
         {"QRYM"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetProgramState();
        setStocks(c.set);
        QByteArray csv;
        for (int row = 0; row < c.set.size(); ++row) {
            StockRec& rec = Stocks()[std::size_t(row)];
            // Every symbol outside unpriced gets a full set of earlier figures that a halted quote
            // must leave unchanged.
            if (!c.unpriced.contains(c.set[row])) {
                rec.CompanyName = c.set[row] + QStringLiteral(" Corp");
                rec.LastPrice = QStringLiteral("27.90");
                rec.Change = QStringLiteral("-0.45");
                rec.PctChange = QStringLiteral("-1.59%");
                rec.TargetLow = 30;
            }
            const bool halted = c.halted.contains(c.set[row]);
            server->setReply(QStringLiteral("/q?s=%1&d=t").arg(c.set[row].toLower()),
                             fixture(halted ? "sheets/quote_page_na.htm" : "sheets/quote_page.htm"));
            // Each quote-service line starts with the quoted symbol and ends with CRLF.
            csv += '"' + c.set[row].toLatin1() + '"' +
                   (halted ? QByteArray(R"(,0.00,"N/A","N/A",N/A,N/A,N/A,N/A,)")
                           : QByteArray(R"(,84.50,"3/8/2002","4:01pm",+1.25,83.40,85.00,83.10,4567800)")) +
                   "\r\n";
        }
        server->setReply(QStringLiteral("/d/quotes.csv"), csv, 200, "text/plain");
        // Snapshot of all rows, for the halted stocks' comparison.
        const auto before = Stocks();
        port.statusTexts.clear();
        port.state.OneStockOnly = c.oneStock;
        // One-stock mode prices the last symbol of the set.
        CurrentSymbol() = c.set.last();

        if (c.fast)
            run->UpdateFastPrices();
        else
            priceRun();

        for (int row = 0; row < c.set.size(); ++row) {
            SCOPED_TRACE(c.set[row].toStdString());
            const StockRec& rec = Stocks()[std::size_t(row)];
            if (c.unpriced.contains(c.set[row])) {
                EXPECT_TRUE(rec.LastPrice.isEmpty());
            } else if (c.halted.contains(c.set[row])) {
                EXPECT_EQ(rec, before[std::size_t(row)]);
            } else if (!c.oneStock || row == c.set.size() - 1) {
                EXPECT_EQ(rec.LastPrice, "84.50");
            }
        }
        EXPECT_EQ(port.statusTexts.value(port.statusTexts.size() - 1), c.status);
    }
}

// A stock's quote and rating requests fill its figures, not a page of the cache: when
// they fail and the figures stay on screen, they count as kept from before; without
// figures, as not fetched. Fast Update's one request counts so for the set's prices.
TEST_F(FastPricesTest, AQuoteOrRatingThatFailsCountsAsKeptWhenItsFiguresStay)
{
    // Every request is answered 404 through the default route. Stored figures then count as kept
    // from before: price and rating count as separate requests in the full update, and the fast
    // update counts only the price.
    const QString at = test::LoopbackHttpServer::host() + u':' + QString::number(server->port());
    const QString error = R"(Error The server replied "HTTP/1.0 404 Not Found", from )" + at;
    const struct
    {
        const char* what;
        QString price;
        float rating;
        bool fast;
        QString line;    // the box's count
        QString counts;  // the status's
    } cases[] = {
        {"no figures", {}, 0, false, "2 pages not fetched", "Pages not fetched: 2"},
        {"a price", "84.50", 0, false, "1 page kept from before, 1 not fetched",
         "Pages kept from before: 1, not fetched: 1"},
        {"a rating",
         {},
         2.5f,
         false,
         "1 page kept from before, 1 not fetched",
         "Pages kept from before: 1, not fetched: 1"},
        {"a price and a rating", "84.50", 2.5f, false, "2 pages kept from before", "Pages kept from before: 2"},
        {"Fast Update, no price", {}, 2.5f, true, "1 page not fetched", "Pages not fetched: 1"},
        {"Fast Update, a price", "84.50", 0, true, "1 page kept from before", "Pages kept from before: 1"},
    };
    server->setDefaultRoute(
        {test::LoopbackHttpServer::Behaviour::Reply, test::LoopbackHttpServer::httpReply("gone", 404)});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::dialogs().reset();
        port.statusTexts.clear();
        setStocks({"IBM"});
        Stocks()[0].LastPrice = c.price;
        Stocks()[0].AvgRecommendation = c.rating;
        const StockRec before = Stocks()[0];
        if (c.fast) {
            run->UpdateFastPrices();
        } else {
            tickOnly({0, 1});  // the ratings and the quotes
            run->StartUpdate();
        }
        // No row is changed by a failed request in any case.
        EXPECT_EQ(Stocks()[0], before);
        EXPECT_EQ(shownPrompts(),
                  QStringList{failureBox({at + R"(: The server replied "HTTP/1.0 404 Not Found" - )" + c.line})});
        // A status that counts kept pages ends by saying the pages from before stay.
        const bool kept = c.counts.startsWith(QLatin1String("Pages kept"));
        EXPECT_EQ(port.statusTexts.value(port.statusTexts.size() - 1),
                  c.counts + " (" + at + "); " + error + (kept ? " - the pages from before stay" : ""));
    }
}

// Twelve symbols: the first ten are named and the other two are counted as "and 2 more".
TEST(NoQuoteTextTest, NamesTenSymbolsAtMost)
{
    QStringList many;
    for (int k = 0; k < 12; ++k)
        many << QStringLiteral("S%1").arg(k);
    EXPECT_EQ(NoQuoteText(many),
              "No quote for S0, S1, S2, S3, S4, S5, S6, S7, S8, S9 and 2 more: their figures from before stay");
}

// Fast Update's "% Change" of a price or a change written as a fraction.
TEST_F(FastPricesTest, FastUpdateWorksOutThePercentageOfFractions)
{
    // The percentages come from the fractions fixture, in which prices or changes are written as
    // fractions.
    useProgramServices();
    setStocks({"IBM", "MSFT", "AOL"});
    server->setReply(QStringLiteral("/d/quotes.csv"), fixture("sheets/quotes_csv_fractions.txt"), 200, "text/plain");
    run->UpdateFastPrices();
    EXPECT_EQ(Stocks()[0].PctChange, "+1.85%");
    EXPECT_EQ(Stocks()[1].PctChange, "+2.44%");
    EXPECT_EQ(Stocks()[2].PctChange, "-0.90%");
}

// Fills all 27 text fields of row 7 with distinct values v1 to v27, plus a rating and both
// targets. After clearing, the name is replaced, the rating and 16 quote fields become 0 or "0",
// and five texts are emptied. Symbol, the last four texts and the targets keep their values.
// Out-of-range rows change nothing.
TEST(ClearStockNameTest, ResetsTheQuoteAndRatingButKeepsSymbolAlertsAndTheLastFourTexts)
{
    ResetProgramState();
    StockRec full;
    int k = 0;
    // The member pointers are numbered in list order, so every field holds a value no other field
    // has.
    for (QString StockRec::*f :
         {&StockRec::Tag,       &StockRec::Symbol,        &StockRec::CompanyName, &StockRec::LastPrice,
          &StockRec::PctChange, &StockRec::Change,        &StockRec::DayHigh,     &StockRec::DayLow,
          &StockRec::Volume,    &StockRec::Ask,           &StockRec::Bid,         &StockRec::LastTradeSize,
          &StockRec::PERatio,   &StockRec::DivPerShare,   &StockRec::OpenPrice,   &StockRec::PrevClose,
          &StockRec::YearHigh,  &StockRec::YearLow,       &StockRec::EPS,         &StockRec::Exchange,
          &StockRec::Industry,  &StockRec::LastTradeTime, &StockRec::Field25,     &StockRec::MarketCap,
          &StockRec::AvgVolume, &StockRec::DivDate,       &StockRec::Yield})
        full.*f = QStringLiteral("v%1").arg(++k);
    full.AvgRecommendation = 2.5f;
    full.TargetLow = 10;
    full.TargetHigh = 20;
    Stocks()[7] = full;

    ClearStockName(7);

    StockRec expected = full;
    expected.CompanyName = QStringLiteral("No Current Stock");
    expected.AvgRecommendation = 0;
    for (QString StockRec::*f :
         {&StockRec::LastPrice, &StockRec::PctChange, &StockRec::Change, &StockRec::DayHigh, &StockRec::DayLow,
          &StockRec::Volume, &StockRec::Ask, &StockRec::Bid, &StockRec::LastTradeSize, &StockRec::PERatio,
          &StockRec::DivPerShare, &StockRec::OpenPrice, &StockRec::PrevClose, &StockRec::YearHigh, &StockRec::YearLow,
          &StockRec::EPS})
        expected.*f = QStringLiteral("0");
    for (QString StockRec::*f :
         {&StockRec::Tag, &StockRec::Exchange, &StockRec::Industry, &StockRec::LastTradeTime, &StockRec::Field25})
        expected.*f = QString();
    EXPECT_EQ(Stocks()[7], expected);

    const auto before = Stocks();
    // -1 and 201 are outside the rows, and the comparison shows that neither call touched any row.
    ClearStockName(-1);
    ClearStockName(201);
    EXPECT_EQ(Stocks(), before);
    // Reset again so the filled row 7 does not reach later tests.
    ResetProgramState();
}

}  // namespace
