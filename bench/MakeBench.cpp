// The whole make of the large line (7 robots, 120 positions, 64 basket codes) from the
// Program menu's command to the written program file, with the command's questions
// answered by the scripted prompter; the time of each phase is reported as counters
// (milliseconds per make, summed over the robots).

#include "BenchMain.h"
#include "support/MadeLargeLine.h"

#include "generator/MakeDriver.h"
#include "generator/ProgrammingToolLink.h"
#include "platform/DesktopOpen.h"
#include "platform/Prompter.h"

#include <QCoreApplication>
#include <cstdio>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace orbel;

namespace {

using Fixture = test::LargeLineProject;

Fixture& TheFixture() {
    static Fixture f;
    return f;
}

void BM_MakeAutomaticProgram(benchmark::State& state) {
    Fixture& f = TheFixture();
    std::map<QString, double> phases;
    int makes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.PrepareMake();
        gMakePhaseTimes = &phases;
        state.ResumeTiming();
        const bool written = f.RunMake();
        state.PauseTiming();
        gMakePhaseTimes = nullptr;
        if (!written) {
            state.SkipWithError("no program file written");
            break;
        }
        ++makes;
        state.ResumeTiming();
    }
    for (const auto& [name, ms] : phases)
        state.counters[name.toStdString()] = ms / std::max(makes, 1);
    state.counters["file bytes"] = static_cast<double>(QFileInfo(f.program).size());
}

BENCHMARK(BM_MakeAutomaticProgram)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return orbel::bench::RunGuiBenchmarks(argc, argv);
}
