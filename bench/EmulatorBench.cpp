// The emulated programming units on virtual time: one unit alone, and the seven units of the
// large line with the tracker following their records, each running its made program in a
// loop for one simulated hour (instruction rate 10 ms, factor 1), as support/LargeLineUnits.h
// runs them (moves, inputs and waits answered at once). Reported: wall time per
// simulated hour and instruction ticks per wall second; the goal is a simulated hour of the seven units with
// the tracker in under one second.
// ORBEL_BENCH_MINUTES shortens the simulated time (for profiling); ORBEL_BENCH_DIGEST prints a
// digest of every record the units sent and of where the tracker left the baskets, which a
// change meant only to make the run faster must leave as it is.

#include "BenchMain.h"
#include "support/LargeLineUnits.h"
#include "support/MadeLargeLine.h"

#include "platform/TextFile.h"

#include <benchmark/benchmark.h>
#include <cstdio>

using namespace orbel;

namespace {

constexpr std::int64_t kHourMs = 3600LL * 1000;

struct Fixture {
    Fixture() {
        if (!project.Make()) return;
        test::LargeLineProject::ReadShippedCodes(QStringLiteral(ORBEL_SOURCE_PRODUCT));
        const QString& program = project.program;
        text = ReadTextFile(program);
        made = true;
    }
    test::LargeLineProject project;
    QString text;
    bool made = false;
};

Fixture& TheFixture() {
    static Fixture f;
    return f;
}

// One simulated hour of the first `count` units, each started on its first program.
test::UnitsRun SimulatedHour(Fixture& f, int count, bool tracker) {
    const bool digest = qEnvironmentVariableIsSet("ORBEL_BENCH_DIGEST");
    const int minutes = qEnvironmentVariableIntValue("ORBEL_BENCH_MINUTES");
    const test::UnitsRun run =
        test::RunLargeLineUnits(f.text, count, tracker, minutes > 0 ? minutes * 60LL * 1000 : kHourMs, digest);
    if (!f.project.answers.shown.empty()) {
        static bool told = false;
        if (!told)
            fprintf(stderr, "shown: %s\n",
                    qPrintable(f.project.answers.Texts().join(QStringLiteral(" | ")).left(600)));
        told = true;
        f.project.answers.shown.clear();
    }
    if (digest) {
        fprintf(stderr, "%d unit(s): records digest %016llx, %lld records, %d baskets, digest %016llx\n", count,
                static_cast<unsigned long long>(run.recordsDigest), static_cast<long long>(run.records),
                run.baskets, static_cast<unsigned long long>(run.basketsDigest));
        fprintf(stderr, "%d alarms\n", run.alarms);
    }
    return run;
}

void Report(benchmark::State& state, const test::UnitsRun& run) {
    state.counters["ticks/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * run.ticks), benchmark::Counter::kIsRate);
    state.counters["ticks per simulated hour"] = static_cast<double>(run.ticks);
    state.counters["records per simulated hour"] = static_cast<double>(run.records);
    state.counters["problem lines"] = run.problems;
    state.counters["restarts after a stop"] = run.restarts;
}

void BM_OneUnitSimulatedHour(benchmark::State& state) {
    Fixture& f = TheFixture();
    if (!f.made) {
        state.SkipWithError("no program file written");
        return;
    }
    test::UnitsRun run;
    for (auto _ : state)
        run = SimulatedHour(f, 1, false);
    Report(state, run);
}

void BM_SevenUnitsWithTrackerSimulatedHour(benchmark::State& state) {
    Fixture& f = TheFixture();
    if (!f.made) {
        state.SkipWithError("no program file written");
        return;
    }
    test::UnitsRun run;
    for (auto _ : state)
        run = SimulatedHour(f, test::kRobots, true);
    Report(state, run);
}

BENCHMARK(BM_OneUnitSimulatedHour)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SevenUnitsWithTrackerSimulatedHour)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return orbel::bench::RunGuiBenchmarks(argc, argv);
}
