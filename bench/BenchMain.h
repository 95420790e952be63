#pragma once

#include "BenchSeams.h"

#include "platform/Allocator.h"
#include "platform/EventDispatcher.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// The main() of the benchmarks that need widgets: the program's allocator setting and
// main loop, headless Qt, then every benchmark.
// A reporter given prints the results instead of the console's own. `first`, when
// given, runs before the benchmarks (in the process as the program would have it), and
// alone when `firstOnly`.
inline int runWidgetBenchmarks(int argc, char** argv, benchmark::BenchmarkReporter* reporter = nullptr,
                               void (*first)() = nullptr, bool firstOnly = false)
{
    TuneAllocator();  // as the program's main() does, and its dispatcher below
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without a runtime folder Qt makes one in the temporary folder and leaves it there.
    const QTemporaryDir runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    PlainEventDispatcher dispatcher;
    QApplication app(argc, argv);
    dispatcher.chosen();
    const bench::BenchSeams seams;
    benchmark::Initialize(&argc, argv);
    if (first)
        first();
    if (firstOnly) {
        benchmark::Shutdown();
        return 0;
    }
    if (reporter)
        benchmark::RunSpecifiedBenchmarks(reporter);
    else
        benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
