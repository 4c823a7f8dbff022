#pragma once
// The start of a benchmark program that needs Qt's core services (files, settings, text
// codecs) but no window.

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace orbel::bench {

inline int RunCoreBenchmarks(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace orbel::bench
