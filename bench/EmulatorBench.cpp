// The emulated programming units on virtual time: one unit alone, and the seven units of the
// large line with the tracker following their records, each running its made program in a
// loop for one simulated hour (instruction rate 10 ms, factor 1). The robots' moves are
// answered at once (no motion model runs), every unit's inputs start on and each wait for an
// input or a flag is answered at once, so the programs keep finding baskets to move. Reported: wall time per
// simulated hour and instruction ticks per wall second; the goal is a simulated hour of the seven units with
// the tracker in under one second.
// ORBEL_BENCH_MINUTES shortens the simulated time (for profiling); ORBEL_BENCH_DIGEST prints a
// digest of every record the units sent and of where the tracker left the baskets, which a
// change meant only to make the run faster must leave as it is.

#include "BenchMain.h"
#include "MadeLargeLine.h"

#include "emulator/EmulatedUnit.h"
#include "emulator/ProgramDecoder.h"
#include "generator/MakeDriver.h"
#include "generator/ProgrammingToolLink.h"
#include "link/InstructionEffects.h"
#include "link/ReceiveBuffer.h"
#include "link/TrackerEffects.h"
#include "platform/DesktopOpen.h"
#include "platform/NumberText.h"
#include "platform/Prompter.h"
#include "records/Alarms.h"
#include "records/Baskets.h"
#include "shell/ShellGlobals.h"

#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <vector>

using namespace orbel;

namespace {

constexpr std::int64_t kHourMs = 3600LL * 1000;

struct Fixture {
    Fixture() {
        if (!project.Make()) return;
        bench::LargeLineProject::ReadShippedCodes();
        const QString& program = project.program;
        text = ReadTextFile(program);
        made = true;
    }
    bench::LargeLineProject project;
    QString text;
    bool made = false;
};

Fixture& TheFixture() {
    static Fixture f;
    return f;
}

// One simulated hour of the first `count` units, each started on its first program.
struct Run {
    std::uint64_t recordsDigest = 1469598103934665603ULL;
    std::int64_t ticks = 0;
    std::int64_t records = 0;
    int problems = 0;
    int restarts = 0;
};

Run SimulatedHour(Fixture& f, int count, bool tracker) {
    const bool digest = qEnvironmentVariableIsSet("ORBEL_BENCH_DIGEST");
    VirtualScheduler scheduler;
    SetScheduler(&scheduler);
    InstructionEffects effects;
    TrackerEffects* before = tracker ? SetTrackerEffects(&effects) : nullptr;
    gSimulation = kTrue;
    gSimFactor = 1.0;
    gInstructionInterval = 10;
    ReceiveBuffer& buffer = gReceiveBuffer();
    buffer.ClearBuffer();
    std::vector<std::unique_ptr<EmulatedUnit>> units;
    std::vector<int> mainProgram;
    Run run;
    for (int r = 1; r <= count; ++r) {
        clsProgrammer* unit = gRobots.Objects().at(static_cast<std::size_t>(r) - 1)->Programmer();
        units.push_back(std::make_unique<EmulatedUnit>(unit));
        gEmulators.Add(unit);
    }
    for (int r = 1; r <= count; ++r) {
        EmulatedUnit& u = *units[static_cast<std::size_t>(r) - 1];
        u.SetProgram(RobotBlock(f.text, r));
        run.problems += static_cast<int>(u.Problems().size());
        for (int n = 1; n <= 16; ++n)
            u.IOs().SetInputs(n, true);
        u.tmrInstruction.SetHandler([&u, &run] {
            ++run.ticks;
            u.InstructionTick();
        });
        // A basket coded 01 on the loading: every unit runs program 01 next.
        u.LetNextProgram(1);
        mainProgram.push_back(u.NextProgram());
        u.cmdBox_Click(EmulatedUnit::START);
    }
    // Without the tracker the records are only counted and dropped, as the analysis would.
    Timer drop([&] {
        // A unit stopped by its program (an undefined basket code) is given its main program
        // and started again, as the operator would, so that every unit keeps running.
        for (std::size_t k = 0; k < units.size(); ++k) {
            // Every wait for an input or flag is answered at once.
            // A line whose work the unit decoded when it loaded is no wait: its text is not read.
            const ProgramNode* node = units[k]->CurrentNode();
            if (!node || node->work != LineWork::Other || node->tag.isEmpty()) continue;
            const QStringView tag(node->tag);
            const QChar letter = tag[0];
            const bool input = letter == QLatin1Char('I') || letter == QLatin1Char('i');
            const bool flag = letter == QLatin1Char('U') || letter == QLatin1Char('u');
            if (!input && !flag) continue;
            const int n = ToInt(tag.mid(1, 2));
            if (n > 0 && input) units[k]->IOs().SetInputs(n, letter == QLatin1Char('I'));
            if (n > 0 && flag) units[k]->IOs().SetFlags(n, letter == QLatin1Char('U'));
        }
        for (std::size_t k = 0; k < units.size(); ++k)
            if (units[k]->Status() == EmulatedUnit::STOP) {
                ++run.restarts;
                units[k]->LetNextProgram(mainProgram[k]);
                units[k]->cmdBox_Click(EmulatedUnit::START);
            }
        const QByteArrayView sent = buffer.BufferView();
        // Counted without a branch per character, which the compiler makes a vector loop.
        int records = 0;
        for (const char c : sent)
            records += c == '\r' ? 1 : 0;
        run.records += records;
        if (digest) {
            for (const char c : sent) {
                run.recordsDigest ^= static_cast<unsigned char>(c);
                run.recordsDigest *= 1099511628211ULL;
            }
        }
        if (tracker)
            buffer.AnalyzeReceiveBuffer();
        else
            buffer.ClearBuffer();
    });
    drop.SetInterval(10);
    drop.SetEnabled(true);
    const int minutes = qEnvironmentVariableIntValue("ORBEL_BENCH_MINUTES");
    scheduler.Advance(minutes > 0 ? minutes * 60LL * 1000 : kHourMs);
    drop.SetEnabled(false);
    if (!f.project.answers.shown.empty()) {
        static bool told = false;
        if (!told)
            fprintf(stderr, "shown: %s\n",
                    qPrintable(f.project.answers.Texts().join(QStringLiteral(" | ")).left(600)));
        told = true;
        f.project.answers.shown.clear();
    }
    if (digest) {
        // Where the tracker left the baskets: code, robot or position of each.
        QByteArray where;
        for (const clsBasket* b : gBaskets().Objects()) {
            where += QByteArray::number(b->Code());
            where += ' ';
            const clsRobot* robot = b->Robot();
            const clsPosition* position = b->Position();
            where += robot ? robot->Text().toUtf8() : QByteArray("-");
            where += ' ';
            where += position ? QByteArray::number(position->LineIndex) : QByteArray("-");
            where += ';';
        }
        std::uint64_t baskets = 1469598103934665603ULL;
        for (const char c : where) {
            baskets ^= static_cast<unsigned char>(c);
            baskets *= 1099511628211ULL;
        }
        fprintf(stderr, "%d unit(s): records digest %016llx, %lld records, %d baskets, digest %016llx\n", count,
                static_cast<unsigned long long>(run.recordsDigest), static_cast<long long>(run.records),
                gBaskets().Count(), static_cast<unsigned long long>(baskets));
        fprintf(stderr, "%d alarms\n", gAlarms().Count());
    }
    for (auto& u : units)
        u->cmdBox_Click(EmulatedUnit::STOP);
    gEmulators.Clear();
    units.clear();
    buffer.ClearBuffer();
    if (tracker) {
        SetTrackerEffects(before);
        gBaskets().Remove();
        gBaskets().ResetCounter();
        SaveAlarms(true);
    }
    gSimulation = kFalse;
    SetScheduler(nullptr);
    return run;
}

void Report(benchmark::State& state, const Run& run) {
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
    Run run;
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
    Run run;
    for (auto _ : state)
        run = SimulatedHour(f, bench::kRobots, true);
    Report(state, run);
}

BENCHMARK(BM_OneUnitSimulatedHour)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SevenUnitsWithTrackerSimulatedHour)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return orbel::bench::RunGuiBenchmarks(argc, argv);
}
