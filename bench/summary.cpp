// How fast the summary pages of a whole stock set are made: for each of the 201
// stocks of a full set, the page with all nineteen sections, built from a cache that
// holds a page of every kind (about 100 KB each; then about 1 MB each), written and
// handed to a recording browser, the options question answered OK. The page should
// cost, per byte of the pages it reads, at 1 MB pages at most 1.3 times what it costs
// at 100 KB pages. Beside it, each data-sheet section alone (its page read and its box
// built, as the page does it) against the anchor of one read and memchr pass of its
// page: at most ten times that; and the same for each section's page written in
// capitals ("<TABLE>", "<TD>", "<BR>"), which a section reads a second time in any
// case. Tables after the benchmarks give these against their targets; the page faults
// of a page are counted too.
//
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTRADEWRIGHT_BENCH=ON
//   cmake --build build-bench --target bench_summary && build-bench/bench_summary
#include "ProgramKinds.h"
#include "BenchMain.h"
#include "CachePages.h"
#include "OfflineProbe.h"
#include "TestDoubles.h"

#include "core/Misc.h"
#include "platform/AppPath.h"
#include "platform/Dialer.h"
#include "platform/Dialogs.h"
#include "platform/FileReplacer.h"
#include "platform/Shell.h"
#include "reports/Reports.h"
#include "reports/SummarySections.h"
#include "reports/Summery.h"
#include "stockdata/ProgramState.h"

#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr qsizetype kSmall = 100 << 10;
constexpr qsizetype kLarge = 1 << 20;
constexpr double kLinearTarget = 1.3;    // cost per byte at 1 MB over that at 100 KB
constexpr double kSectionTarget = 10.0;  // a section over one read and memchr pass of its page

long pageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// The whole page's processor milliseconds per MB of the pages it reads, by page size;
// each section's ratio to its anchor, by section and page size.
std::map<qsizetype, double>& pagePerMB()
{
    static std::map<qsizetype, double> table;
    return table;
}

bench::RatioTable& sectionRatios()
{
    static bench::RatioTable table;
    return table;
}

// The same for pages written in capitals.
bench::RatioTable& capitalsRatios()
{
    static bench::RatioTable table;
    return table;
}

// The page with the inside of every tag in capitals ("<TD COLSPAN=5>", "<A HREF=\"x\">"):
// its quoted values and the text between the tags as they are.
QString tagsInCapitals(const QString& page)
{
    QString out = page;
    bool inTag = false;
    QChar quote;
    for (QChar& c : out) {
        if (!inTag)
            inTag = c == u'<';
        else if (!quote.isNull())
            quote = c == quote ? QChar() : quote;
        else if (c == u'"' || c == u'\'')
            quote = c;
        else if (c == u'>')
            inTag = false;
        else
            c = c.toUpper();
    }
    return out;
}

// Dialogs that answer OK, a recording browser and no connection, while it lives.
struct Doubles
{
    bench::AnswerOk dialogs;
    test::RecordingShell shell;
    test::OfflineProbe probe;
    // Bound for the doubles' life; the binding before comes back after.
    test::WithDialogs boxesInUse{dialogs};
    test::WithShell desktopInUse{shell};
    test::WithDialer dialerInUse{probe};
};

void WholeSet(benchmark::State& state)
{
    const bench::CacheSet set(state.range(0));
    Doubles doubles;
    summary::QuietProgress progress;
    summary::Flags all{test::catalogue().rows()};
    all.fill(1);
    bench::Lap page;
    long faults = 0;
    for (auto _ : state) {
        doubles.shell.reset();
        for (int i = 0; i < kStockRows; ++i) {
            CurrentSymbol() = Stocks()[static_cast<std::size_t>(i)].Symbol;
            CurrentIndex() = static_cast<std::int16_t>(i);
            const long before = pageFaults();
            const bench::Stopwatch watch;
            Summery(test::programKinds().summary(), progress).GanarateHTML(all);
            page.wall += watch.wallSeconds();
            page.cpu += watch.cpuSeconds();
            faults += pageFaults() - before;
        }
        if (doubles.shell.opened.size() != kStockRows)
            state.SkipWithError("not every page was opened");
    }
    const double rounds = static_cast<double>(state.iterations()) * kStockRows;
    const double megabytes = static_cast<double>(set.pageBytes()) / (1 << 20);
    pagePerMB()[state.range(0)] = page.cpu * 1000 / rounds / megabytes;
    state.counters["cache_KB_per_stock"] = static_cast<double>(set.pageBytes()) / 1024.0;
    state.counters["ms_per_stock"] = page.wall * 1000 / rounds;
    state.counters["cpu_ms_per_stock"] = page.cpu * 1000 / rounds;
    state.counters["cpu_ms_per_MB"] = page.cpu * 1000 / rounds / megabytes;
    state.counters["faults_per_stock"] = static_cast<double>(faults) / rounds;
    state.counters["questions"] = doubles.dialogs.asked;
    if (!doubles.shell.opened.isEmpty())
        state.counters["summary_KB"] = static_cast<double>(QFileInfo(doubles.shell.opened.first()).size()) / 1024.0;
}

BENCHMARK(WholeSet)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// One section of one stock as the page builds it (the caption, its page read, its box),
// beside one read and memchr pass of that page, in the same rounds; with capitals, of
// the page with its tags in capitals.
void Section(benchmark::State& state, const summary::Section* section, bool capitals)
{
    const bench::CacheSet set(state.range(0));
    Doubles doubles;
    summary::QuietProgress progress;
    CurrentIndex() = 0;
    const QString symbol = Stocks()[0].Symbol;
    const QString pagePath = Reports::DataSheetPath(symbol, section->suffix);
    if (capitals)
        WriteFileAtomic(pagePath, toCp1252(tagsInCapitals(ReadFile(pagePath))));
    std::vector<double> boxCpu, anchorCpu;
    qsizetype boxSize = 0;
    for (auto _ : state) {
        anchorCpu.push_back(bench::readAndScanLap(pagePath).cpu);
        const bench::Stopwatch watch;
        summary::PageReads reads(symbol);
        const QString box = summary::SectionBox(*section, reads, progress);
        boxCpu.push_back(watch.cpuSeconds());
        state.SetIterationTime(watch.wallSeconds());
        boxSize = box.size();
    }
    const double cpu = bench::median(boxCpu);
    const double anchor = bench::median(anchorCpu);
    const double ratio = anchor > 0 ? cpu / anchor : 0;
    (capitals ? capitalsRatios() : sectionRatios())[section->name.toStdString()][state.range(0)] = ratio;
    state.counters["page_KB"] = static_cast<double>(set.pageBytes(section->suffix)) / 1024.0;
    state.counters["box_KB"] = static_cast<double>(boxSize) * 2 / 1024.0;
    state.counters["box_cpu_ms"] = cpu * 1000;
    state.counters["read_cpu_ms"] = anchor * 1000;
    state.counters["ratio"] = ratio;
}

void registerSections()
{
    for (const char* kind : {"Section/", "Capitals/"})
        for (const summary::Section& section : test::programKinds().summary().sections())
            benchmark::RegisterBenchmark((kind + section.name.toStdString()).c_str(), Section, &section, kind[0] == 'C')
                ->Arg(kSmall)
                ->Arg(kLarge)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->MinTime(0.3);
}

void printTargets()
{
    if (pagePerMB().count(kSmall) && pagePerMB().count(kLarge)) {
        const double ratio = pagePerMB()[kLarge] / pagePerMB()[kSmall];
        std::printf("\nThe whole page, processor ms per MB of the pages it reads: %.2f at 100 KB pages, %.2f at 1 MB "
                    "pages: %.2fx (target <= %.1fx): %s\n",
                    pagePerMB()[kSmall], pagePerMB()[kLarge], ratio, kLinearTarget,
                    ratio <= kLinearTarget ? "met" : "MISSED");
    }
    bench::printRatios("Each section over one read and memchr pass of its page", "section", sectionRatios(),
                       {{kSmall, "100 KB"}, {kLarge, "1 MB"}}, kSectionTarget);
    bench::printRatios("Each section of its page written in capitals over one read and memchr pass of it", "section",
                       capitalsRatios(), {{kSmall, "100 KB"}, {kLarge, "1 MB"}}, kSectionTarget);
}

}  // namespace

int main(int argc, char** argv)
{
    registerSections();
    const int result = runWidgetBenchmarks(argc, argv);
    printTargets();
    return result;
}
