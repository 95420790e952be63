// The error log's cost over a failed pass: 1,200 entries of a fetch that kept the old
// page (about 0.9 MB, what a pass of 201 stocks against a site that is down writes),
// logged with LogError into a log that starts at its cap, so the pass trims it
// several times (each trim reads the log and writes its newest three quarters in one
// rename). The anchor, timed in the same run, is the same entries appended with one
// write each to a plain file that is never trimmed (the log before it had a cap).
// No target is set: the ratio says what the cap costs a pass; the time per entry
// should not grow with the log's size.
//
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTRADEWRIGHT_BENCH=ON
//   cmake --build build-bench --target bench_error_log && build-bench/bench_error_log
#include "core/ErrorLog.h"
#include "platform/AppPath.h"
#include "platform/Codec.h"
#include "platform/FileReplacer.h"
#include "platform/FolderIndex.h"
#include "platform/RegistryStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int kEntries = 1200;

std::map<std::string, double> g_bestMs;

QString description(int i)
{
    return QStringLiteral("Not kept: http://quotes.example/q?s=S%1: the server replied \"HTTP/1.1 503 Service "
                          "Unavailable\" ")
               .arg(i) +
           QString(600, u'.');
}

// Entry i as the log holds it.
QByteArray record(int i)
{
    return toCp1252(QStringLiteral("--------------\r\nTime: 9:00:00 AM\r\nDescription:   ") + description(i) +
                    QStringLiteral("\r\nNumber:        0\r\nSource:         Tradewright\r\n"
                                   "Where: Transports_DownloadFile\r\n"));
}

// The log at its cap, of entries like the pass's own.
void fillLog()
{
    QByteArray log;
    const QByteArray one = record(0);
    while (log.size() + one.size() <= ErrorLogCap)
        log += one;
    WriteFileAtomic(ErrorLogPath(), log);
}

template <typename Work>
void timed(benchmark::State& state, const std::string& name, Work&& work)
{
    for (auto _ : state) {
        state.PauseTiming();
        fillLog();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        work();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (!g_bestMs.count(name) || ms < g_bestMs[name])
            g_bestMs[name] = ms;
        if (FileLength(ErrorLogPath()) > ErrorLogCap && name != "anchor")
            state.SkipWithError("the log passed its cap");
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}

void BM_Anchor_PlainAppends(benchmark::State& state)
{
    const QString plain = AppPath() + QStringLiteral("/plain.txt");
    timed(state, "anchor", [&] {
        QFile::remove(plain);
        for (int i = 0; i < kEntries; ++i)
            AppendBytes(plain, record(i));
    });
}

void BM_LogErrorAtTheCap(benchmark::State& state)
{
    timed(state, "log", [] {
        for (int i = 0; i < kEntries; ++i)
            LogError(description(i), 0, QStringLiteral("Tradewright"), QStringLiteral("Transports_DownloadFile"),
                     false);
    });
}

BENCHMARK(BM_Anchor_PlainAppends)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_LogErrorAtTheCap)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/tw-bench-XXXXXX"));
    SetAppPath(home.path() + QStringLiteral("/program"));
    RegistryStore::setFilePath(home.path() + QStringLiteral("/Tradewright5.ini"));
    QDir().mkpath(AppPath());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_bestMs.count("anchor") && g_bestMs.count("log")) {
        std::printf("%d entries into a log at its cap of %lld bytes: %.1f ms (%.1f us an entry); plain appends "
                    "%.1f ms; ratio %.2f\n",
                    kEntries, static_cast<long long>(ErrorLogCap), g_bestMs["log"], g_bestMs["log"] * 1e3 / kEntries,
                    g_bestMs["anchor"], g_bestMs["log"] / qMax(0.001, g_bestMs["anchor"]));
    }
    return 0;
}
