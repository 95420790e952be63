// How fast the reports are made. LayOut: a member lays out a cached page in memory
// (nothing written or opened). Write: the whole report as the menu item makes it, the
// cached page read, laid out, written and handed to a recording browser; beside it, in
// the same rounds, the anchor: one read of the same page file and one memchr pass over
// its bytes. A report should cost at most ten times its anchor ("ratio": the median
// processor time of the report over that of the anchor). Pages of about 100 KB, 1 MB
// and 4 MB of every kind. A table after the benchmarks gives each report's ratio at
// each size against the target.
//
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTRADEWRIGHT_BENCH=ON
//   cmake --build build-bench --target bench_reports && build-bench/bench_reports
#include "BenchMain.h"
#include "CachePages.h"
#include "ProgramKinds.h"
#include "TestDoubles.h"

#include "platform/AppPath.h"
#include "platform/Dialogs.h"
#include "platform/Shell.h"
#include "reports/ReportMembers.h"
#include "reports/Reports.h"
#include "stockdata/ProgramState.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr double kTarget = 10.0;  // a report at most ten times one read and memchr pass of its page

QString cachedPage(const char* code, qsizetype size)
{
    const QString suffix = test::programKinds().reports().find(QLatin1String(code))->suffix;
    for (const auto& [kind, text] : bench::cachePages(size))
        if (suffix == QLatin1String(kind))
            return text;
    return QString();
}

void LayOut(benchmark::State& state, const char* code)
{
    const QString name = QLatin1String(code);
    const QString page = cachedPage(code, state.range(0));
    const Reports reports(test::programKinds().reports());
    qsizetype written = 0;
    for (auto _ : state) {
        const QString out = reports.BuildPage(name, page, QStringLiteral("Intl Machines"));
        written = out.size();
        benchmark::DoNotOptimize(out.constData());
    }
    state.counters["page_KB"] = static_cast<double>(page.size()) / 1024.0;
    state.counters["report_KB"] = static_cast<double>(written) / 1024.0;
    state.SetBytesProcessed(state.iterations() * page.size());
}

// Each report's median ratio by page size, for the table at the end.
bench::RatioTable& ratios()
{
    static bench::RatioTable table;
    return table;
}

void Write(benchmark::State& state, const char* code)
{
    const bench::CacheSet set(state.range(0));
    bench::AnswerOk dialogs;
    test::RecordingShell shell;
    const test::WithDialogs boxesInUse(dialogs);
    const test::WithShell desktopInUse(shell);
    CurrentIndex() = 0;
    const QString symbol = Stocks()[0].Symbol;
    const QString name = QLatin1String(code);
    const QString pagePath = Reports::DataSheetPath(symbol, test::programKinds().reports().find(name)->suffix);
    Reports reports(test::programKinds().reports());
    std::vector<double> reportWall, reportCpu, anchorCpu;
    qsizetype reportBytes = 0;
    for (auto _ : state) {
        shell.reset();
        const bench::Lap anchor = bench::readAndScanLap(pagePath);
        anchorCpu.push_back(anchor.cpu);
        const bench::Stopwatch watch;
        reports.HtmlReport(name, symbol, true);
        reportWall.push_back(watch.wallSeconds());
        reportCpu.push_back(watch.cpuSeconds());
        state.SetIterationTime(reportWall.back());
        if (shell.opened.size() != 1) {
            state.SkipWithError("the report was not opened");
            break;
        }
        reportBytes = FileLength(shell.opened.first());
    }
    const double cpu = bench::median(reportCpu);
    const double anchor = bench::median(anchorCpu);
    const double ratio = anchor > 0 ? cpu / anchor : 0;
    ratios()[code][state.range(0)] = ratio;
    const double pageBytes = static_cast<double>(set.pageBytes(test::programKinds().reports().find(name)->suffix));
    state.counters["page_KB"] = pageBytes / 1024.0;
    state.counters["report_KB"] = static_cast<double>(reportBytes) / 1024.0;
    state.counters["report_ms"] = bench::median(reportWall) * 1000;
    state.counters["report_cpu_ms"] = cpu * 1000;
    state.counters["cpu_ms_per_MB"] = pageBytes > 0 ? cpu * 1000 / (pageBytes / (1 << 20)) : 0;
    state.counters["read_cpu_ms"] = anchor * 1000;
    state.counters["ratio"] = ratio;
}

#define TW_REPORT(name, code)                                                                                          \
    BENCHMARK_CAPTURE(LayOut, name, code)->Arg(100 << 10)->Arg(1 << 20)->Arg(4 << 20)->Unit(benchmark::kMillisecond);  \
    BENCHMARK_CAPTURE(Write, name, code)                                                                               \
        ->Arg(100 << 10)                                                                                               \
        ->Arg(1 << 20)                                                                                                 \
        ->Arg(4 << 20)                                                                                                 \
        ->Unit(benchmark::kMillisecond)                                                                                \
        ->UseManualTime()                                                                                              \
        ->MinTime(0.5)
TW_REPORT(BalanceSheet, "ABS");
TW_REPORT(IncomeStatement, "AIS");
TW_REPORT(InsiderTrades, "IT");
TW_REPORT(QuarterlyReports, "QR");
TW_REPORT(ShortInterest, "SI");
TW_REPORT(Calls, "Call");
TW_REPORT(Puts, "Put");
TW_REPORT(ConsensusTrend, "EC");
TW_REPORT(Estimates, "ER");
TW_REPORT(History, "EH");
TW_REPORT(Growth, "EG");

// The report of each member beside its anchor, at each page size, against the target.
void printTargets()
{
    bench::printRatios("Whole report over one read and memchr pass of its page", "report", ratios(),
                       {{100 << 10, "100 KB"}, {1 << 20, "1 MB"}, {4 << 20, "4 MB"}}, kTarget);
}

}  // namespace

int main(int argc, char** argv)
{
    const int result = runWidgetBenchmarks(argc, argv);
    printTargets();
    return result;
}
