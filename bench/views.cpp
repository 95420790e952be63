// How fast the views fill a grid: the current quotes of a full stock set (201
// stocks) and the holdings of 99 purchases, each through the program's entry point
// into a shown and an unshown main grid, straight into a detached model (the
// builder alone), and through the runner into a shown grid. Every view that reads
// a page then goes from its page on disk (about 300 KB, 1 MB, 3 MB, 8 MB and the
// page cap, 16 MiB) to its builder's model and to the shown grid, beside one read
// of a page file and one memchr pass over it; a summary gives each view's processor
// time in ms per MB and its linearity against the targets, and the page faults a
// show takes. By default five rounds run interleaved and the medians count.
// First of all, the resident memory after a page at the cap and a move to a smaller
// page, beside those shows' times (see "memory after a page at the cap" below;
// `--memory_only` runs that alone, `--no_memory` leaves it out).
//
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTRADEWRIGHT_BENCH=ON
//   cmake --build build-bench --target bench_views && build-bench/bench_views
#include "BenchMain.h"
#include "ShownGridHost.h"

#include "core/Settings.h"
#include "core/mdlRegistry.h"
#include "platform/AppPath.h"
#include "platform/FlexGrid.h"
#include "sheets/CurrentQuotes.h"
#include "stockdata/ProgramState.h"
#include "stockdata/Portfolio.h"
#include "views/ViewHost.h"

#if __has_include("sheets/ViewRunner.h")
#include "ProgramKinds.h"
#include "sheets/ViewEntries.h"
#include "sheets/ViewRegistry.h"
#include "sheets/ViewRunner.h"
#include "market/USIndices.h"
#define TW_VIEW_ROAD 1
#else
#include "stockdata/PortfolioViews.h"
#define TW_VIEW_ROAD 0
#endif

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

StockRec quoted(int i)
{
    StockRec r;
    r.Symbol = QStringLiteral("S%1").arg(i);
    r.CompanyName = QStringLiteral("Company number %1 Inc").arg(i);
    r.LastPrice = QStringLiteral("%1 1/2").arg(10 + i);
    r.PctChange = i % 2 ? QStringLiteral("+1.5%") : QStringLiteral("-0.7%");
    r.Change = QStringLiteral("+0.15");
    r.DayHigh = QStringLiteral("10.90");
    r.DayLow = QStringLiteral("10.10");
    r.Volume = QStringLiteral("12345678");
    r.Ask = QStringLiteral("10.55");
    r.Bid = QStringLiteral("10.45");
    r.LastTradeSize = QStringLiteral("300");
    r.PERatio = QStringLiteral("17.2");
    r.DivPerShare = QStringLiteral("0.40");
    r.OpenPrice = QStringLiteral("10.20");
    r.PrevClose = QStringLiteral("10.35");
    r.YearHigh = QStringLiteral("12.00");
    r.YearLow = QStringLiteral("8.00");
    r.EPS = QStringLiteral("0.61");
    r.Exchange = QStringLiteral("NYSE");
    r.Industry = QStringLiteral("Tools");
    r.LastTradeTime = QStringLiteral("4:01pm");
    r.TargetHigh = i % 7 == 0 ? 5.0f : 0.0f;
    return r;
}

// The fixture's program folder, removed when the process ends (the fixture itself is
// never deleted).
QString programFolder()
{
    static const QTemporaryDir folder;
    return folder.path();
}

// A program folder with a full set in memory and 99 purchases in Portfolio.dat.
class Fixture
{
public:
    Fixture()
    {
        SetAppPath(programFolder());
        ResetProgramState();
        mdlRegistry::CreateNewKey(mdlRegistry::HKEY_CURRENT_USER, QString::fromLatin1(Settings::ProductKey));
        Settings::SaveSetting(QString::fromLatin1(Settings::Fractions), QStringLiteral("1"));
        Settings::SaveSetting(QString::fromLatin1(Settings::Volume), QStringLiteral("1"));
        for (int i = 0; i < kStockRows; ++i)
            Stocks()[i] = quoted(i);
        StockCount() = kStockRows;
        StdRowHeight() = 240;
        for (int i = 0; i < 99; ++i)
            Transactions()[i] = PortRec{
                QStringLiteral("S%1").arg(i % 20), QStringLiteral("1/2/03"), 10.0f + i, std::int16_t(100 + i), 9.95f,
                QStringLiteral("%1").arg(12 + i),  QStringLiteral("Buy"),    0,         std::int16_t(i + 1)};
        SavePortfolio();
    }

    ShownGridHost host;
#if TW_VIEW_ROAD
    // A runner as the main window makes its own: over its shown grid. The entry points
    // go through `current`, which a benchmark may point at a runner of its own.
    ViewRunner views{host, test::programKinds().views()};
    ViewRunner* current = &views;
#endif
};

// Made once and kept to the end: its widgets must not outlive the application.
Fixture& fixture()
{
    static Fixture* f = new Fixture;
    return *f;
}

// The program's entry points (through the program's runner where there is one).
#if TW_VIEW_ROAD
void quotesEntry()
{
    FG_Current(*fixture().current);
}
void holdingsEntry()
{
    FG_Portfolio_All(*fixture().current);
}
#else
void quotesEntry()
{
    FG_Current();
}
void holdingsEntry()
{
    FG_Portfolio_All();
}
#endif

// The entry points, drawing into the shown main grid.
template <void (*Entry)()>
void IntoShownGrid(benchmark::State& state)
{
    FlexGrid& shown = fixture().host.main;
    for (auto _ : state) {
        Entry();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(shown.Rows());
    }
    state.counters["rows"] = shown.Rows();
}
BENCHMARK_TEMPLATE(IntoShownGrid, quotesEntry)->Name("QuotesEntryPoint")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(IntoShownGrid, holdingsEntry)->Name("HoldingsEntryPoint")->Unit(benchmark::kMicrosecond);

// The same entry points into a main grid no widget shows: the model's own cost.
class UnshownHost : public ViewHost
{
public:
    UnshownHost() { main.setWidth(15000); }
    FlexGrid* mainGrid() override { return &main; }
    FlexGrid* newZoomGrid() override { return nullptr; }
    void showZoom(FlexGrid*) override {}
    FlexGrid main;
};

template <void (*Entry)()>
void IntoUnshownGrid(benchmark::State& state)
{
    fixture();
    UnshownHost unshown;
#if TW_VIEW_ROAD
    ViewRunner views(unshown, test::programKinds().views());
    fixture().current = &views;
#endif
    for (auto _ : state) {
        Entry();
        benchmark::DoNotOptimize(unshown.main.Rows());
    }
    state.counters["rows"] = unshown.main.Rows();
#if TW_VIEW_ROAD
    fixture().current = &fixture().views;
#endif
}
BENCHMARK_TEMPLATE(IntoUnshownGrid, quotesEntry)->Name("QuotesEntryPointUnshown")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(IntoUnshownGrid, holdingsEntry)->Name("HoldingsEntryPointUnshown")->Unit(benchmark::kMicrosecond);

#if TW_VIEW_ROAD

// A view's builder alone, into a detached model nobody shows.
void fillDetached(benchmark::State& state, const char* code, const QString& key = QString())
{
    const ViewRow& row = *test::programView(QString::fromLatin1(code));
    const ViewContext ctx = ViewRunner::contextFor(row, key);
    FlexGrid grid;
    grid.setWidth(15000);
    for (auto _ : state) {
        row.builder(ctx, grid);
        benchmark::DoNotOptimize(grid.Rows());
    }
    state.counters["rows"] = grid.Rows();
}

void IntoDetachedModel(benchmark::State& state, const char* code)
{
    fixture();
    fillDetached(state, code);
}
BENCHMARK_CAPTURE(IntoDetachedModel, Quotes, "Current")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(IntoDetachedModel, Holdings, "Port")->Unit(benchmark::kMicrosecond);

// The runner: detached copy, fill, one swap into the shown grid.
void ThroughRunner(benchmark::State& state, const char* code)
{
    ViewRunner runner(fixture().host, test::programKinds().views());
    for (auto _ : state) {
        runner.show(QString::fromLatin1(code));
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(fixture().host.main.Rows());
    }
}
BENCHMARK_CAPTURE(ThroughRunner, Quotes, "Current")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ThroughRunner, Holdings, "Port")->Unit(benchmark::kMicrosecond);

// ---- every view with a page, from the page on disk -------------------------------
//
// Each view reads a realistic page of its kind, grown to about 300 KB, 1 MB, 3 MB,
// 8 MB and 16 MiB (the largest page a fetch keeps) by repeating a row of the page:
// its builder alone into a detached model (ViewBuilder), and from the page on disk
// to the grid the main window shows (ViewShown: the runner into an offscreen
// FlexGridView, events run). Beside them, one read of a page file (FileRead) and one
// memchr pass over its bytes (Memchr). Each run counts the process's minor page
// faults per iteration ("faults": fresh memory touched for the first time, which
// does not depend on the machine's load). The summary at the end gives each view's
// medians in processor ms per MB of page and its cost per byte at 16 MiB over that
// at 300 KB, and the page faults of one show at each size.

// Minor page faults of the process so far.
long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Counts the page faults of a benchmark's iterations into its "faults" counter.
class FaultCount
{
public:
    explicit FaultCount(benchmark::State& state) : m_state(state), m_start(minorFaults()) {}
    ~FaultCount()
    {
        m_state.counters["faults"] =
            benchmark::Counter(double(minorFaults() - m_start), benchmark::Counter::kAvgIterations);
    }

private:
    benchmark::State& m_state;
    long m_start;
};

// The page of a history sheet of about `bytes` bytes: the stored reply's head, its
// row repeated, its tail.
QByteArray historyPage(const QByteArray& c, qsizetype bytes)
{
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<html><body>";
    QByteArray open, row, tail;
    if (c == "Split") {
        open = "<!-- begin splits --><table><tr><td>Type</td></tr>\r\n";
        row = "<tr><td>Split</td><td>2-for-1</td><td>06/01/2001</td><td>06/15/2001</td><td>05/20/2001</td>"
              "<td>04/30/2001</td></tr>\r\n";
        tail = "</table><!-- end splits --></body></html>";
    } else if (c == "NMR") {
        // The rating's table comes after the page's other tables.
        row = "<tr><td>News, Chart &amp; Compare</td><td>1,234&nbsp;</td></tr>\r\n";
        tail = "<table><tr><th>Buys</th><th>Sells</th></tr><tr><td>1,234</td><td>25</td><td>12</td><td>3</td>"
               "<td>0</td></tr></table></body></html>";
    } else {
        open = c == "BRP" ? "<!-- begin reports --><table><tr><td>Date</td></tr>\r\n"
                          : "<!-- begin splits --><table><tr><td>Date</td></tr>\r\n";
        row = "<tr><td>01-Mar-05</td><td>First Broker, Inc.</td><td>Upgraded to Buy, see News &amp; Chart</td>"
              "</tr>\r\n";
        tail = "</table></body></html>";
    }
    QByteArray page = head + open;
    page.reserve(bytes + row.size() + tail.size());
    while (page.size() + tail.size() < bytes)
        page += row;
    return page + tail;
}

// A fixture page (under tests/fixtures) grown to about `bytes` by repeating `row`
// just before each `at` (the markers stay valid).
QByteArray grownPage(const QByteArray& fixtureName, const QByteArray& at, const QByteArray& row, qsizetype bytes)
{
    QFile f(QStringLiteral(TW_FIXTURES "/") + QString::fromLatin1(fixtureName));
    QByteArray page = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    const qsizetype sites = page.count(at);
    if (sites > 0 && page.size() < bytes) {
        const qsizetype repeats = (bytes - page.size()) / (row.size() * sites) + 1;
        page.replace(at, row.repeated(repeats) + at);
    }
    return QByteArray("<html><head><meta content=\"\"></head>") + page;
}

// The filings, insider and short-interest pages: the view's markers around as many
// rows as fit in `size` bytes.
QByteArray markedPage(const QByteArray& c, qsizetype size)
{
    QByteArray open, row, close;
    if (c == "IT") {
        open = "<html>Insider Trades<table></table><table></table><table></table><table>\n";
        row = "<tr><td>Nov 3, 2026</td><td><a href=\"/ins/doe-john.html\">DOE JOHN</a></td><td>Sale</td>"
              "<td>1,000</td><td>Direct</td><td>$12.50</td><td>$12,500</td></tr>\n";
        close = "</table></html>";
    } else if (c == "QR") {
        open = "<html><table><tr><td>Sort By: Date</td></tr></table><TABLE><TR><TD>Date</TD></TR>\n";
        row = "<TR><TD>2026-11-03</TD><TD><A HREF=\"/Archives/acme/q3.htm\">10-Q</A></TD>"
              "<TD>Quarterly report: Q3</TD></TR>\n";
        close = "</TABLE></html>";
    } else if (c == "Profile") {
        open = "<html><a href=\"/home\">Home</a><hr size=1>\n";
        row = "Acme Widgets makes widgets &amp; gadgets. It sells them in forty countries. \n";
        close = "<hr></html>";
    } else {
        open = "<html><TABLE><TR><TH>Days to Cover</TH></TR>\n";
        row = "<TR><TD>Nov 14, 2026</TD><TD>1,234,567</TD><TD>456,789</TD><TD>2.7</TD></TR>\n";
        close = "</TABLE></html>";
    }
    QByteArray page = open;
    page.reserve(size + row.size());
    while (page.size() + row.size() + close.size() <= size)
        page += row;
    return page + close;
}

// A stored options reply of about `bytes` bytes: headers, the table's header line and
// strike lines of both sides.
QByteArray optionsReply(qsizetype bytes)
{
    QByteArray page = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nOption quotes for S1\r\n"
                      "Calls,Last Sale,Net,Bid,Ask,Vol,Open Int,Puts,Last Sale,Net,Bid,Ask,Vol,Open Int\r\n";
    page.reserve(bytes + 200);
    for (int i = 0; page.size() < bytes; ++i)
        page += QStringLiteral(
                    "Jan %1 (S1 A%2),12 3/8,+1/4,12 1/4,12 1/2,%3,%4,Jan %1 (S1 M%2),1/16,-1/16,0,1/8,%5,%6,\r\n")
                    .arg(i % 200)
                    .arg(i % 26)
                    .arg(i % 977)
                    .arg(i * 7 % 9973)
                    .arg(i % 311)
                    .arg(i * 3 % 7919)
                    .toLatin1();
    return page;
}

struct ViewPage
{
    const char* name;  // the benchmark's
    const char* code;
    const char* key;
    std::function<QByteArray(qsizetype)> page;  // a page of about that many bytes
};

// A fixture page grown by a row.
std::function<QByteArray(qsizetype)> grown(const char* fixture, QByteArray at, QByteArray row)
{
    return [=](qsizetype bytes) { return grownPage(fixture, at, row, bytes); };
}

std::function<QByteArray(qsizetype)> history(const char* code)
{
    return [=](qsizetype bytes) { return historyPage(code, bytes); };
}

std::function<QByteArray(qsizetype)> marked(const char* code)
{
    return [=](qsizetype bytes) { return markedPage(code, bytes); };
}

const QByteArray kIpoCalendarRow = "<tr><td>12/02</td><td>Beta, Inc.</td><td>BETA</td><td>$5</td><td>$6</td>"
                                   "<td>News,Chart,Profile</td></tr>\n";
const QByteArray kAnalystRow =
    "<TR><TD>Some Co</TD><TD>SOM</TD><TD>Broker &amp; Co</TD><TD>Hold</TD><TD>Buy</TD><TD>More</TD></TR>\n";
const QByteArray kWorldRow = "<TR><TD>Chile</TD><TD>x</TD><TD>^IPSA</TD><TD>12/9</TD><TD>1,234.5</TD><TD>+1.0</TD>"
                             "<TD>+0.1%</TD><TD>Chart</TD></TR>\n";

const std::vector<ViewPage>& viewPages()
{
    static const std::vector<ViewPage> pages = {
        {"BalanceSheet", "ABS", "",
         grown("sheets/statements/balance_sheet.htm", "</TABLE>\n<p>Figures",
               "<TR><TD>Common Stock</TD><TD>41</TD><TD>42</TD><TD>43</TD><TD>44</TD><TD>45</TD></TR>\n")},
        {"IncomeStatement", "AIS", "",
         grown("sheets/statements/income_statement.htm", "</TABLE>",
               "<TR><TD>Net Income</TD><TD>1</TD><TD>2</TD><TD>3</TD><TD>4</TD><TD>5</TD></TR>\n")},
        // Empty value cells: each is scanned and skipped.
        {"EarningsGrowth", "EG", "", grown("sheets/earnings/earnings.htm", "</tr></TABLE>", "<td></td>")},
        {"EarningsHistory", "EH", "", grown("sheets/earnings/earnings.htm", "</tr></TABLE>", "<td></td>")},
        {"EarningsEstimates", "ER", "",
         grown("sheets/earnings/earnings.htm", "</TR></TABLE>\n<p><b>Consensus", "<TD></TD>")},
        {"EpsTrend", "EC", "",
         grown("sheets/earnings/earnings.htm", "</TR></TABLE>\n<p><b>Earnings History", "<TD></TD>")},
        {"InsiderTrades", "IT", "", marked("IT")},
        {"QuarterlyReports", "QR", "", marked("QR")},
        {"Profile", "Profile", "", marked("Profile")},
        {"ShortInterest", "SI", "", marked("SI")},
        {"Calls", "Call", "", optionsReply},
        {"Puts", "Put", "", optionsReply},
        {"OptionChain", "Options", "", optionsReply},
        {"Splits", "Split", "", history("Split")},
        {"Momentum", "NMR", "", history("NMR")},
        {"UpgradeHistory", "UPH", "", history("UPH")},
        {"DowngradeHistory", "DNH", "", history("DNH")},
        {"BrokerReports", "BRP", "", history("BRP")},
        {"Movers", "BR", "brPG_Q.Sh",
         grown("market/movers/brPG_Q.Sh", "<TR><TD>&nbsp;</TD></TR>",
               "<TR><TD>5</TD><TD>Some &amp; Co</TD><TD>SOM</TD><TD>2.0%</TD><TD>100</TD><TD>2.00</TD><TD>+0.02</TD>"
               "<TD>8</TD></TR>\n")},
        {"MostActive", "BR", "BrDT_Q.Sh",
         grown("market/movers/BrDT_Q.Sh", "</TABLE>\n<p>Click",
               "<TR><TD>3</TD><TD>SOM</TD><TD>Some Co</TD><TD>2.00</TD><TD>z</TD><TD>+0.02</TD><TD>1%</TD><TD>100</TD>"
               "<TD>200</TD><TD><IMG SRC=\"/img/icon_news.gif\"></TD></TR>\n")},
        {"WinnersLosers", "WINLOS", "mwwinners.Sh",
         grown("market/winlos/mwwinners.Sh", "</TABLE>",
               "<TR><TD>9</TD><TD>SOM</TD><TD>q</TD><TD>Some&nbsp;Co</TD><TD>2.00</TD><TD>100</TD><TD>+0.02</TD>"
               "<TD>1%</TD></TR>\n")},
        {"Upgrades", "Upgrade", "", grown("market/analyst/UpDown.Sh", "</TABLE>\n<big><b>Downgrades", kAnalystRow)},
        {"Downgrades", "Downgrade", "", grown("market/analyst/UpDown.Sh", "</TABLE>\n<big><b>Coverage", kAnalystRow)},
        {"Coverage", "Coverage", "",
         grown("market/analyst/UpDown.Sh", "</TABLE>\n</HTML>",
               "<TR><TD>Some Co</TD><TD>SOM</TD><TD>Broker &amp; Co</TD><TD>Buy</TD><TD>More</TD></TR>\n")},
        {"Surprises", "SUP", "",
         grown("market/surprises/25_surp.Sh", "<TR><TD colspan=5>",
               "<TR><TD>SOM</TD><TD>Some Co</TD><TD>1.10</TD><TD>1.00</TD><TD>10%</TD></TR>\n")},
        {"WorldMarkets", "WM", "", grown("market/world/Market.Sh", "<TR><TD>Asia</TD></TR>", kWorldRow)},
        {"OptionsSummary", "OptSum", "0",
         grown("market/optsum/OptSum.Sh", "<TR></TR>",
               "<TR><TD>XYZ</TD><TD>12 1/2</TD><TD>-1 1/4</TD><TD>+3/8</TD><TD>15,200</TD></TR>\n")},
        {"Funds", "F_", "F_Growth",
         grown(
             "market/funds/F_Growth.Sh", "</TABLE>",
             "<TR><TD>AGROX</TD><TD>Growth&nbsp;Fund &amp; Co</TD><TD>55.10</TD><TD>-0.12</TD><TD>12/09</TD></TR>\n")},
        {"MarketBrokerReports", "M_BRP", "0",
         grown("market/broker/M_BRP.Sh", "<tr><td>&nbsp;",
               "<tr><td>ACME</td><td>Acme News Corp</td><td></td><td>Buy, target 1,250 &#039x&#039</td></tr>\n")},
        {"IpoPricings", "IPO_Price", "", grown("market/ipo/IPO_Prc.sh", "</table>", kIpoCalendarRow)},
        {"IpoGainers", "IPO_Gain", "", grown("market/ipo/IPO_G3.sh", "</table>", kIpoCalendarRow)},
        {"IpoLosers", "IPO_Loss", "", grown("market/ipo/IPO_L3.sh", "</table>", kIpoCalendarRow)},
        {"IpoRegistrations", "IPO_Reg", "", grown("market/ipo/IPO_Reg.sh", "</table>", kIpoCalendarRow)},
        {"IpoLatest", "IPO_Last", "", grown("market/ipo/IPO_lts.sh", "</table>\n<h2>Filings", kIpoCalendarRow)},
        {"IpoWithdrawals", "IPO_With", "",
         grown("market/ipo/IPO_wp.sh", "</table>",
               "<tr><td>10/02<td>Eta, Ltd<td>ETA<td>2,000<td>$5<td>09/02<td>lost</td></tr>\n")},
        {"IpoNews", "IPO_News", "",
         grown("market/ipo/IPO_News.sh", "</ul>",
               "<li><a href=\"/n/ipo/x.html\">Beta files\tfor an offering</a> - Wire One - 10:15</li>\n")},
        {"SplitsToday", "FMS", "0",
         grown(
             "market/splits/FMS_Today.Sh", "</TABLE>",
             "<TR><TD>ACME</TD><TD>Acme Chart Works, Inc.</TD><TD></TD><TD>Dec 10, 2026</TD><TD>Dec 9, 2026</TD></TR>\n")},
        {"SplitsTopTech", "FMS", "4",
         grown("market/splits/FMS_Tech.Sh", "</TABLE>", "<TR><TD>THN</TD><TD>Thin Chips</TD><TD>5</TD></TR>\n")},
    };
    return pages;
}

// The context the view of `v` is built with (its page's path among it), or why not.
std::optional<ViewContext> contextOf(const ViewPage& v, const char** why)
{
    fixture();
    CurrentSymbol() = QStringLiteral("S1");
    const ViewRow* row = test::programView(QString::fromLatin1(v.code));
    if (!row || !row->builder) {
        *why = "no such view";
        return std::nullopt;
    }
    return ViewRunner::contextFor(*row, QString::fromLatin1(v.key));
}

// Writes the page of `v` of about `bytes` to `path`; its size, or -1.
qsizetype writePage(const ViewPage& v, qsizetype bytes, const QString& path)
{
    const QByteArray page = v.page(bytes);
    QDir().mkpath(QFileInfo(path).path());
    QFile out(path);
    if (path.isEmpty() || !out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(page) != page.size())
        return -1;
    return page.size();
}

// Lays the view's page of about `bytes` down where the view reads it; the context
// the view is built with, or nullptr (the run skipped) when that cannot be done.
std::optional<ViewContext> layPage(benchmark::State& state, const ViewPage& v, qsizetype bytes)
{
    const char* why = nullptr;
    const std::optional<ViewContext> ctx = contextOf(v, &why);
    if (!ctx) {
        state.SkipWithError(why);
        return std::nullopt;
    }
    const qsizetype size = writePage(v, bytes, ctx->pagePath);
    if (size < 0) {
        state.SkipWithError("cannot write the page");
        return std::nullopt;
    }
    state.counters["MB"] = double(size) / (1 << 20);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * size);
    return ctx;
}

// The builder alone, reading its page, into a detached model nobody shows.
void ViewBuilder(benchmark::State& state, const ViewPage* v)
{
    const std::optional<ViewContext> ctx = layPage(state, *v, state.range(0));
    if (!ctx)
        return;
    const ViewRow& row = *test::programView(QString::fromLatin1(v->code));
    FlexGrid grid;
    grid.setWidth(15000);
    {
        const FaultCount faults(state);
        for (auto _ : state) {
            row.builder(*ctx, grid);
            benchmark::DoNotOptimize(grid.Rows());
        }
    }
    state.counters["rows"] = grid.Rows();
    state.SetBytesProcessed(std::int64_t(state.iterations()) * qsizetype(state.counters["MB"] * (1 << 20)));
}

// From the page on disk to the shown grid: the runner (detached copy, fill, one swap
// into the shown grid), then the window's events, as the main window shows a view.
void ViewShown(benchmark::State& state, const ViewPage* v)
{
    if (!layPage(state, *v, state.range(0)))
        return;
    ViewRunner runner(fixture().host, test::programKinds().views());
    {
        const FaultCount faults(state);
        for (auto _ : state) {
            runner.show(QString::fromLatin1(v->code), QString::fromLatin1(v->key));
            QCoreApplication::processEvents();
            benchmark::DoNotOptimize(fixture().host.main.Rows());
        }
    }
    state.counters["rows"] = fixture().host.main.Rows();
    state.SetBytesProcessed(std::int64_t(state.iterations()) * qsizetype(state.counters["MB"] * (1 << 20)));
}

QString scalePagePath()
{
    return AppPath() + QStringLiteral("/Cache/DataSheet/scale.Sh");
}

// One read of a page file of the size, as the views read theirs (ReadBytes).
void FileRead(benchmark::State& state)
{
    fixture();
    const QByteArray page = historyPage("UPH", state.range(0));
    QDir().mkpath(QFileInfo(scalePagePath()).path());
    QFile out(scalePagePath());
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(page) != page.size()) {
        state.SkipWithError("cannot write the page");
        return;
    }
    out.close();
    {
        const FaultCount faults(state);
        for (auto _ : state) {
            const QByteArray bytes = ReadBytes(scalePagePath());
            benchmark::DoNotOptimize(bytes.constData());
        }
    }
    state.counters["MB"] = double(page.size()) / (1 << 20);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * page.size());
}

// One memchr pass over the same bytes, for scale.
void Memchr(benchmark::State& state)
{
    const QByteArray page = historyPage("UPH", state.range(0));
    for (auto _ : state) {
        const void* hit = std::memchr(page.constData(), '\x01', size_t(page.size()));
        benchmark::DoNotOptimize(hit);
    }
    state.counters["MB"] = double(page.size()) / (1 << 20);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * page.size());
}

// The world-markets view over its page as one line (every line break taken out),
// at 2, 4, 8 and 16 MiB: its builder stays linear in the line's length.
void WorldMarketsOneLine(benchmark::State& state)
{
    static const ViewPage oneLine = {"WorldMarketsOneLine", "WM", "", [](qsizetype bytes) {
                                         QByteArray page = grownPage("market/world/Market.Sh", "<TR><TD>Asia</TD></TR>",
                                                                     kWorldRow, bytes);
                                         page.replace('\n', ' ');
                                         page.replace('\r', ' ');
                                         return page;
                                     }};
    ViewBuilder(state, &oneLine);
}

// The same page with its line breaks, at the same sizes: what the one line adds.
void WorldMarketsLines(benchmark::State& state)
{
    static const ViewPage lines = {"WorldMarketsLines", "WM", "", [](qsizetype bytes) {
                                       return grownPage("market/world/Market.Sh", "<TR><TD>Asia</TD></TR>", kWorldRow,
                                                        bytes);
                                   }};
    ViewBuilder(state, &lines);
}

// The US page scraped into US.dat: the 37 figures spread over a long page.
void USPageScrape(benchmark::State& state)
{
    fixture();
    const QByteArray page =
        grownPage("market/us/US.Sh", "<TR><TD><B>", "<!-- nothing of note in this line -->\r\n", state.range(0));
    QDir().mkpath(AppPath() + QStringLiteral("/Cache/DataSheet"));
    QFile out(AppPath() + QStringLiteral("/Cache/DataSheet/US.Sh"));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(page) != page.size()) {
        state.SkipWithError("cannot write the page");
        return;
    }
    out.close();
    for (auto _ : state)
        Parse_US(test::catalogue());
    state.SetBytesProcessed(std::int64_t(state.iterations()) * page.size());
}

// The page sizes every view is measured at: the last is the page cap, the largest
// page a fetch keeps.
constexpr qsizetype kPageSizes[] = {300 << 10, 1 << 20, 3 << 20, 8 << 20, 16 << 20};
constexpr const char* kPageSizeNames[] = {"300 KB", "1 MB", "3 MB", "8 MB", "16 MiB"};
constexpr int kSizeCount = int(std::size(kPageSizes));

// Every page size, the processor time of the whole process counted (a shown view
// may paint on Qt's threads).
benchmark::internal::Benchmark* atPageSizes(benchmark::internal::Benchmark* b)
{
    for (const qsizetype size : kPageSizes)
        b->Arg(size);
    return b->MeasureProcessCPUTime();
}

void registerPageViews()
{
    atPageSizes(benchmark::RegisterBenchmark("FileRead", FileRead))->Unit(benchmark::kMicrosecond);
    atPageSizes(benchmark::RegisterBenchmark("Memchr", Memchr))->Unit(benchmark::kMicrosecond);
    for (const ViewPage& v : viewPages()) {
        for (const char* kind : {"ViewBuilder", "ViewShown"})
            atPageSizes(benchmark::RegisterBenchmark((std::string(kind) + "/" + v.name).c_str(),
                                                     kind[4] == 'B' ? ViewBuilder : ViewShown, &v))
                ->Unit(benchmark::kMillisecond);
    }
    using Run = void (*)(benchmark::State&);
    const std::pair<const char*, Run> worldPages[] = {{"WorldMarketsOneLine", WorldMarketsOneLine},
                                                      {"WorldMarketsLines", WorldMarketsLines}};
    for (const auto& [name, run] : worldPages)
        benchmark::RegisterBenchmark(name, run)->Arg(2 << 20)->Arg(4 << 20)->Arg(8 << 20)->Arg(16 << 20)->Unit(
            benchmark::kMillisecond);
    benchmark::RegisterBenchmark("USPageScrape", USPageScrape)
        ->Arg(kPageSizes[0])
        ->Arg(kPageSizes[1])
        ->Unit(benchmark::kMicrosecond);
}

const bool kPageViewsRegistered = (registerPageViews(), true);

// ---- memory after a page at the cap ------------------------------------------------
//
// A user shows a view of a page at the cap, then moves on to a smaller one: the
// program's resident memory is to come back to within 64 MB of what it held before the
// big page, and a show at the cap may pay for fresh memory but costs at most three
// times per byte what a show at 300 KB does. For each view below, in one process and
// before any other benchmark: its 300 KB page shown nine times (their median time per
// MB, and the resident memory then, "before"); its page at the cap shown three times
// (resident memory after the first and the third); the 300 KB page again ("after the
// move"); the cap page once more (a show after a move, its memory given back before);
// the 300 KB page ("after the 2nd move"); last, the cap page again, the 300 KB page in a
// zoom window while the main grid still shows the cap page, and then in the main grid
// ("after a move by a zoom window"). Both pages are written before anything is measured
// and the benchmark's own heap handed back, so the figures are the views'.

// The process's resident memory in bytes (0 when it cannot be read).
double residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) : 0;
}

double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct ShowTime
{
    double wallMs = 0;
    double cpuMs = 0;
};

// One show as the main window makes it: the runner, then the window's events.
ShowTime timedShow(ViewRunner& runner, const ViewPage& v)
{
    const auto wall = std::chrono::steady_clock::now();
    const double cpu = processCpuMs();
    runner.show(QString::fromLatin1(v.code), QString::fromLatin1(v.key));
    QCoreApplication::processEvents();
    return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall).count(),
            processCpuMs() - cpu};
}

// Puts the page file `from` where the view reads its page (a link: no bytes copied,
// nothing of the heap used).
bool usePage(const QString& from, const QString& pagePath)
{
    QDir().mkpath(QFileInfo(pagePath).path());
    QFile::remove(pagePath);
    return ::link(QFile::encodeName(from).constData(), QFile::encodeName(pagePath).constData()) == 0 ||
           QFile::copy(from, pagePath);
}

struct MemoryRun
{
    std::string view;
    double before = 0, firstShow = 0, thirdShow = 0, afterMove = 0, afterSecondMove = 0,
           afterZoomMove = 0;  // MB resident
    ShowTime small;            // median of the shows at 300 KB, ms per MB
    ShowTime cap[4];           // three shows at the cap, then one after a move; ms per MB
    bool ok = false;
};

MemoryRun memoryAfterCapPage(const ViewPage& v, const QString& folder)
{
    MemoryRun run;
    run.view = v.name;
    const char* why = nullptr;
    const std::optional<ViewContext> ctx = contextOf(v, &why);
    const QString smallPath = folder + QStringLiteral("/small"), capPath = folder + QStringLiteral("/cap");
    const qsizetype smallBytes = ctx ? writePage(v, kPageSizes[0], smallPath) : -1;
    const qsizetype capBytes = ctx ? writePage(v, kPageSizes[kSizeCount - 1], capPath) : -1;
    if (smallBytes <= 0 || capBytes <= 0 || !usePage(smallPath, ctx->pagePath))
        return run;
#if defined(__GLIBC__)
    malloc_trim(0);  // the pages' making is the benchmark's, not the program's
#endif
    const double mb = 1 << 20;
    const double smallMB = double(smallBytes) / mb, capMB = double(capBytes) / mb;
    ViewRunner runner(fixture().host, test::programKinds().views());
    std::vector<double> wall, cpu;
    for (int i = 0; i < 9; ++i) {
        const ShowTime t = timedShow(runner, v);
        wall.push_back(t.wallMs / smallMB);
        cpu.push_back(t.cpuMs / smallMB);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    run.small = {wall[wall.size() / 2], cpu[cpu.size() / 2]};
    run.before = residentBytes() / mb;

    const auto capShow = [&](ShowTime& into) {
        usePage(capPath, ctx->pagePath);
        const ShowTime t = timedShow(runner, v);
        into = {t.wallMs / capMB, t.cpuMs / capMB};
    };
    const auto move = [&] {
        usePage(smallPath, ctx->pagePath);
        timedShow(runner, v);
        return residentBytes() / mb;
    };
    capShow(run.cap[0]);
    run.firstShow = residentBytes() / mb;
    capShow(run.cap[1]);
    capShow(run.cap[2]);
    run.thirdShow = residentBytes() / mb;
    run.afterMove = move();
    capShow(run.cap[3]);
    run.afterSecondMove = move();
    ShowTime untimed;
    capShow(untimed);
    usePage(smallPath, ctx->pagePath);
    ZoomMode() = true;
    timedShow(runner, v);
    run.afterZoomMove = move();
    fixture().host.zooms.clear();
    QFile::remove(ctx->pagePath);
    run.ok = true;
    return run;
}

// Runs the memory sequence over a few views of different builds (many cells, one
// text of the whole page, pictures and fitted columns, the most copies of the page)
// and prints the figures and the verdicts.
void reportMemoryAfterCapPage()
{
    const char* const names[] = {"BalanceSheet", "InsiderTrades", "Profile", "Movers", "IpoPricings"};
    QTemporaryDir pages;
    std::vector<MemoryRun> runs;
    for (const char* name : names)
        for (const ViewPage& v : viewPages())
            if (std::strcmp(v.name, name) == 0)
                runs.push_back(memoryAfterCapPage(v, pages.path()));

    std::printf("\nMemory after a page at the cap (16 MiB) and a move to its 300 KB page: resident MB\n");
    std::printf("%-14s %8s %8s %8s %8s %8s %8s %9s\n", "view", "before", "1st cap", "3rd cap", "moved", "moved 2",
                "by zoom", "moved-bef");
    bool memoryMet = true, timeMet = true;
    for (const MemoryRun& r : runs) {
        if (!r.ok) {
            std::printf("%-14s could not be run\n", r.view.c_str());
            memoryMet = false;
            continue;
        }
        const double grown = std::max({r.afterMove, r.afterSecondMove, r.afterZoomMove}) - r.before;
        memoryMet = memoryMet && grown <= 64;
        std::printf("%-14s %8.0f %8.0f %8.0f %8.0f %8.0f %8.0f %+9.0f\n", r.view.c_str(), r.before, r.firstShow,
                    r.thirdShow, r.afterMove, r.afterSecondMove, r.afterZoomMove, grown);
    }
    std::printf("\nThe shows' time, ms per MB of page, wall (processor): at 300 KB (median of 9), at the cap\n"
                "(1st, 2nd, 3rd show, and a show after a move), and the worst cap show over 300 KB\n");
    for (const MemoryRun& r : runs) {
        if (!r.ok)
            continue;
        double worstWall = 0, worstCpu = 0;
        std::printf("%-14s %6.2f (%6.2f) |", r.view.c_str(), r.small.wallMs, r.small.cpuMs);
        for (const ShowTime& t : r.cap) {
            std::printf(" %6.2f (%6.2f)", t.wallMs, t.cpuMs);
            worstWall = std::max(worstWall, t.wallMs);
            worstCpu = std::max(worstCpu, t.cpuMs);
        }
        const double wallRatio = worstWall / r.small.wallMs, cpuRatio = worstCpu / r.small.cpuMs;
        timeMet = timeMet && wallRatio <= 3 && cpuRatio <= 3;
        std::printf(" | %5.2fx (%5.2fx)\n", wallRatio, cpuRatio);
    }
    std::printf("memory back within 64 MB after the move: %s; a show at the cap within 3x per byte of 300 KB: %s\n",
                memoryMet ? "met" : "MISSED", timeMet ? "met" : "MISSED");
    std::fflush(stdout);
}

// ---- the summary: the targets against the medians --------------------------------

// Keeps each benchmark's median (or its one run when there are no repetitions) and
// prints, after the usual table, each view's processor ms per MB of page at each size
// and its cost per byte at 16 MiB over that at 300 KB, against the targets: at most
// 20 ms per MB shown at every size, at most 1.3 times; then the page faults of one
// show at each size, and the wall-clock ms per MB beside the processor's.
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations == 0)
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median)
                continue;
            // The name without the minimum time or repetition suffixes: "ViewShown/Funds/1048576".
            const std::string name = run.run_name.function_name + "/" + run.run_name.args;
            if (median || !m_medians.count(name) || !m_fromMedian[name]) {
                const auto mb = run.counters.find("MB");
                if (mb == run.counters.end())
                    continue;
                const auto faults = run.counters.find("faults");
                // Times per iteration, in ms; the median's counters are medians too.
                m_medians[name] = {run.GetAdjustedCPUTime() * msPer(run.time_unit),
                                   run.GetAdjustedRealTime() * msPer(run.time_unit), double(mb->second),
                                   faults == run.counters.end() ? -1.0 : double(faults->second)};
                m_fromMedian[name] = median;
            }
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        if (m_medians.empty())
            return;
        const char* basis = m_fromMedian.begin()->second ? "medians of the repetitions" : "single runs";
        const auto heading = [](const char* what, const char* last) {
            std::printf("%-22s %-8s", what, "");
            for (const char* size : kPageSizeNames)
                std::printf(" %9s", size);
            std::printf(" %s\n", last);
        };

        std::printf("\nPage to grid, processor ms per MB of page (%s; 'shown' as the main window shows it)\n", basis);
        heading("view", "16MiB/300KB  <= 20 ms/MB  <= 1.3x");
        bool allMet = true;
        int shownViews = 0;
        const auto line = [&](const std::string& label, const char* kind, const std::string& prefix, bool targeted) {
            double perMB[kSizeCount];
            bool any = false;
            for (int i = 0; i < kSizeCount; ++i) {
                const Median* m = find(prefix, i);
                perMB[i] = m ? m->cpuMs / m->mb : -1;
                any = any || m;
            }
            if (!any)
                return;
            const double first = perMB[0];
            const double last = perMB[kSizeCount - 1];
            const double ratio = first > 0 && last > 0 ? last / first : -1;
            // Each target on its own: the ms per MB at every size (the sizes missed
            // named), and the cost per byte at the cap over that at 300 KB.
            std::string perMBVerdict;
            std::string ratioVerdict;
            if (targeted) {
                std::string missed;
                for (int i = 0; i < kSizeCount; ++i)
                    if (!(perMB[i] > 0 && perMB[i] <= 20.0))
                        missed += std::string(missed.empty() ? "" : ",") + kPageSizeNames[i];
                const bool ratioMet = ratio > 0 && ratio <= 1.3;
                perMBVerdict = missed.empty() ? "met" : "MISSED (" + missed + ")";
                ratioVerdict = ratioMet ? "met" : "MISSED";
                allMet = allMet && missed.empty() && ratioMet;
                ++shownViews;
            }
            std::printf("%-22s %-8s", label.c_str(), kind);
            for (const double v : perMB)
                std::printf(" %9.3f", v);
            std::printf(" %10.2fx  %-10s  %s\n", ratio, perMBVerdict.c_str(), ratioVerdict.c_str());
        };
        line("one read of the file", "", "FileRead/", false);
        line("one memchr pass", "", "Memchr/", false);
        for (const ViewPage& v : viewPages()) {
            line(v.name, "builder", std::string("ViewBuilder/") + v.name + "/", false);
            line(v.name, "shown", std::string("ViewShown/") + v.name + "/", true);
        }
        std::printf("every view's targets: %s\n", allMet && shownViews > 0 ? "met" : "MISSED");

        // What the processor's figures rest on: the fresh memory a show touches, and
        // the wall clock (which a busy machine stretches).
        const auto table = [&](const char* title, const char* format, double (*value)(const Median&)) {
            std::printf("\n%s (%s)\n", title, basis);
            heading("view", "");
            const auto row = [&](const std::string& label, const char* kind, const std::string& prefix) {
                const Median* found[kSizeCount];
                bool any = false;
                for (int i = 0; i < kSizeCount; ++i) {
                    found[i] = find(prefix, i);
                    any = any || found[i];
                }
                if (!any)
                    return;
                std::printf("%-22s %-8s", label.c_str(), kind);
                for (const Median* m : found)
                    std::printf(format, m ? value(*m) : -1.0);
                std::printf("\n");
            };
            row("one read of the file", "", "FileRead/");
            for (const ViewPage& v : viewPages())
                row(v.name, "shown", std::string("ViewShown/") + v.name + "/");
        };
        table("Page faults of one show", " %9.0f", [](const Median& m) { return m.faults; });
        table("Wall-clock ms per MB of page", " %9.3f", [](const Median& m) { return m.realMs / m.mb; });
        // What the kept room costs: the run's peak, the benchmark's own pages included.
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("\npeak resident memory of the run: %.0f MB\n", double(usage.ru_maxrss) / 1024);
    }

private:
    static double msPer(benchmark::TimeUnit unit)
    {
        switch (unit) {
        case benchmark::kNanosecond: return 1e-6;
        case benchmark::kMicrosecond: return 1e-3;
        case benchmark::kMillisecond: return 1.0;
        case benchmark::kSecond: return 1e3;
        }
        return 1.0;
    }
    struct Median
    {
        double cpuMs = 0;
        double realMs = 0;
        double mb = 0;
        double faults = -1;
    };
    // The median of a benchmark at the size of index i, or nullptr.
    const Median* find(const std::string& prefix, int i) const
    {
        const auto it = m_medians.find(prefix + std::to_string(kPageSizes[i]));
        return it != m_medians.end() && it->second.mb > 0 ? &it->second : nullptr;
    }
    std::map<std::string, Median> m_medians;
    std::map<std::string, bool> m_fromMedian;
};

#endif

}  // namespace

int main(int argc, char** argv)
{
#if TW_VIEW_ROAD
    // Unless told otherwise: five rounds, interleaved at random, the medians kept. The
    // memory after a page at the cap is measured first, in a process nothing else ran
    // in yet (--memory_only: that alone; --no_memory: without it).
    std::vector<char*> args(argv, argv + argc);
    bool rounds = false;
    int memory = 1;  // 0 without, 1 first, 2 only
    for (int i = 1; i < argc; ++i)
        rounds = rounds || std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0;
    for (auto it = args.begin() + 1; it != args.end();) {
        if (std::strcmp(*it, "--memory_only") == 0 || std::strcmp(*it, "--no_memory") == 0) {
            memory = (*it)[2] == 'm' ? 2 : 0;
            it = args.erase(it);
        } else {
            ++it;
        }
    }
    static char repetitions[] = "--benchmark_repetitions=5";
    static char interleaved[] = "--benchmark_enable_random_interleaving=true";
    static char aggregates[] = "--benchmark_report_aggregates_only=true";
    if (!rounds)
        args.insert(args.begin() + 1, {repetitions, interleaved, aggregates});
    int count = int(args.size());
    args.push_back(nullptr);
    SummaryReporter summary;
    const auto first = memory > 0 ? reportMemoryAfterCapPage : nullptr;
    return runWidgetBenchmarks(count, args.data(), memory == 2 ? nullptr : &summary, first, memory == 2);
#else
    return runWidgetBenchmarks(argc, argv);
#endif
}
