// The start's clean-up of the journal of saves (RemoveRememberedSaveTemps) when the
// journal has grown to 20,000 lines: 20,000 different files in four of the user's
// folders, each folder holding 500 other files and 100 temporaries that kills left.
// The anchor, timed in the same run, is the least that clean-up can do: read the
// journal's bytes, list each of the four folders once and remove the 400
// temporaries. Target: the clean-up under 1 s, and within a few times the anchor
// (the time should not grow with the lines times the folder's size).
//
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTRADEWRIGHT_BENCH=ON
//   cmake --build build-bench --target bench_save_journal && build-bench/bench_save_journal
#include "platform/AppPath.h"
#include "platform/SaveTemps.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <string>

#include <dirent.h>
#include <unistd.h>

namespace {

constexpr int kLines = 20000;
constexpr int kFolders = 4;
constexpr int kOtherFiles = 500;
constexpr int kTempsPerFolder = 100;

QString g_root;
std::map<std::string, double> g_bestWallMs;
std::map<std::string, double> g_bestCpuMs;

QString folder(int f)
{
    return g_root + QStringLiteral("/exports%1").arg(f);
}

QString target(int line)
{
    return folder(line % kFolders) + QStringLiteral("/quotes%1.csv").arg(line);
}

QString tempOf(int line)
{
    return folder(line % kFolders) + QStringLiteral("/.quotes%1.csv.tw-save-Ab12cd").arg(line);
}

void touch(const QString& path)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("x");
}

// The journal as saves write it, and the temporaries its first lines left.
void lay()
{
    QByteArray journal;
    journal.reserve(kLines * 64);
    for (int line = 0; line < kLines; ++line)
        journal += QFile::encodeName(target(line)).toPercentEncoding("/") + '\n';
    QFile file(SaveJournalPath());
    if (!file.open(QIODevice::WriteOnly) || file.write(journal) != journal.size())
        std::fprintf(stderr, "could not write the journal\n");
    for (int line = 0; line < kFolders * kTempsPerFolder; ++line)
        touch(tempOf(line));
}

void setUpFolders()
{
    QDir().mkpath(AppPath());
    for (int f = 0; f < kFolders; ++f) {
        QDir().mkpath(folder(f));
        for (int i = 0; i < kOtherFiles; ++i)
            touch(folder(f) + QStringLiteral("/report%1.txt").arg(i));
    }
}

double cpuMs()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void record(const std::string& name, double wallMs, double cpu)
{
    if (!g_bestWallMs.count(name) || wallMs < g_bestWallMs[name]) {
        g_bestWallMs[name] = wallMs;
        g_bestCpuMs[name] = cpu;
    }
}

template <typename Work>
void timed(benchmark::State& state, const std::string& name, Work&& work)
{
    for (auto _ : state) {
        state.PauseTiming();
        lay();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = cpuMs();
        const int removed = work();
        record(name, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
               cpuMs() - cpuStart);
        if (removed != kFolders * kTempsPerFolder)
            state.SkipWithError("not every temporary was removed");
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

// The least the clean-up does: the journal's bytes, one listing a folder, the unlinks.
int anchor()
{
    QFile file(SaveJournalPath());
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    benchmark::DoNotOptimize(bytes.count('\n'));
    int removed = 0;
    for (int f = 0; f < kFolders; ++f) {
        const QByteArray dir = QFile::encodeName(folder(f)) + '/';
        if (DIR* listing = ::opendir(dir.constData())) {
            while (const dirent* entry = ::readdir(listing)) {
                if (std::strstr(entry->d_name, ".tw-save-") && ::unlink((dir + entry->d_name).constData()) == 0)
                    ++removed;
            }
            ::closedir(listing);
        }
    }
    ::unlink(QFile::encodeName(SaveJournalPath()).constData());
    return removed;
}

void BM_Anchor_ReadJournalListFolders(benchmark::State& state)
{
    timed(state, "anchor", anchor);
}

void BM_StartCleanUpOfTheJournal(benchmark::State& state)
{
    timed(state, "clean-up", [] { return RemoveRememberedSaveTemps(); });
}

BENCHMARK(BM_Anchor_ReadJournalListFolders)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_StartCleanUpOfTheJournal)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/tw-bench-XXXXXX"));
    g_root = home.path();
    SetAppPath(home.path() + QStringLiteral("/program"));
    setUpFolders();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_bestWallMs.count("anchor") && g_bestWallMs.count("clean-up")) {
        std::printf("journal of %d lines: clean-up %.1f ms wall, %.1f ms CPU; anchor %.1f ms wall, %.1f ms CPU; "
                    "ratio %.2f (wall), %.2f (CPU); target: under 1000 ms\n",
                    kLines, g_bestWallMs["clean-up"], g_bestCpuMs["clean-up"], g_bestWallMs["anchor"],
                    g_bestCpuMs["anchor"], g_bestWallMs["clean-up"] / g_bestWallMs["anchor"],
                    g_bestCpuMs["clean-up"] / qMax(0.001, g_bestCpuMs["anchor"]));
    }
    return 0;
}
