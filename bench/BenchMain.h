#pragma once
// The start of a benchmark program that needs Qt's core services (files, settings, text
// codecs) but no window.

#include <QCoreApplication>
#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace orbel::bench {

inline int RunBenchmarks(int& argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

inline int RunCoreBenchmarks(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return RunBenchmarks(argc, argv);
}

// For benchmarks whose work draws pictures or measures text (a robot's grip sets its tree
// image), which needs the graphical services; run with QT_QPA_PLATFORM=offscreen headless.
inline int RunGuiBenchmarks(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    return RunBenchmarks(argc, argv);
}

} // namespace orbel::bench
