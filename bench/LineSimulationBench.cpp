// The large line (7 robots) simulated as a user runs it, headless on virtual time: the program
// started and wired as main starts it, the line's program file made by Program > Automatic
// Program, the project's logging database written, Simulation > Simulate with a basket stack
// of 200 codes drawn from the seeded generator, the instruments simulated, factor 1, an
// instruction every 10 ms, all robots started, 8 simulated hours. Reported: the wall time of
// the run (median over the repetitions), the ratio of simulated to wall time, instruction
// ticks per wall second, baskets unloaded (recorded), and whether two runs wrote the same
// records (the database tables dumped row by row). The goal is under 10 s of wall time.

#include "LargeLine.h"

#include "emulator/EmulatorGlobals.h"
#include "emulator/Simulation.h"
#include "generator/MakeDriver.h"
#include "generator/ProgrammingToolLink.h"
#include "model/BasketsDatabase.h"
#include "platform/Database.h"
#include "platform/Random.h"
#include "records/ProjectDatabase.h"
#include "shell/ShellGlobals.h"
#include "support/RunningProgram.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace orbel;

namespace {

constexpr std::int64_t kSimulatedMs = 8LL * 3600 * 1000;

struct LineRun {
    double wallMs = 0;
    std::int64_t ticks = 0;
    int unloaded = 0;
    QByteArray records; // hash of the tables' rows
    bool ok = false;
};

// The rows of the tables a run writes, in their order, as text.
QByteArray DumpRecords() {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    Database* db = gBasketsDatabase();
    if (!db) return {};
    for (const char* table :
         {"Session", "Baskets", "Visits", "Visit Values", "Visit Exposures", "Alarms", "BasketAlarms"}) {
        Statement rows = db->Prepare(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(QLatin1String(table)));
        const QStringList fields = rows.FieldNames();
        while (rows.Next()) {
            QString line;
            for (int c = 0; c < fields.size(); ++c)
                line += rows.Value(c).toString() + QLatin1Char('|');
            hash.addData(line.toUtf8());
        }
    }
    return hash.result().toHex();
}

LineRun RunLine(std::int64_t simulatedMs) {
    LineRun run;
    test::ScriptedPrompter answers;
    test::RunningProgram program(answers);
    if (!program.Started()) return run;
    program.EnterSupervisorMode();
    QTemporaryDir dir;
    bench::BuildLargeLine();
    gLoadingInstallation = kTrue;
    for (clsRobot* r : gRobots.Objects()) {
        if (r->Typ().isEmpty()) r->SetTyp(QStringLiteral("TQ52"));
        if (r->Grip().isEmpty()) r->SetGrip(r->Grips().value(0, QStringLiteral("Hook")));
    }
    gLoadingInstallation = kFalse;
    gProjectFile = dir.path() + QStringLiteral("/Large.qvg");
    SaveEquipment(false, false);
    gSavedProjectText = GetInstallationString(false);
    const QString made = dir.path() + QStringLiteral("/Large.qve");
    ResetProgrammingToolLink();
    LinkProgrammingTool();
    answers.AnswerFile(made);
    if (mnuAutomaticProgram_Click() != made || !CreateProjectDatabase(gProjectFile)) {
        fprintf(stderr, "%s\n", qPrintable(answers.Texts().join(QStringLiteral(" | ")).left(800)));
        return run;
    }
    // The stack: 200 codes of the line's treatments, the same on every run.
    gRandom().Seed(20260101);
    QStringList codes;
    for (int k = 0; k < 200; ++k)
        codes << QString::number(gRandom().Between(1, 64));
    gInstructionInterval = 10;
    answers.shown.clear();
    answers.AnswerMessage(MsgResult::No); // loading and unloading register visits: go on
    answers.AnswerFile(made);
    program.Main().Click(QStringLiteral("mnuSimulate"));
    Simulation& simulation = gSimulationWindow();
    if (!gSimulation || simulation.EmulatorCount() != bench::kRobots) {
        fprintf(stderr, "no simulation: %s\n", qPrintable(answers.Texts().join(QStringLiteral(" | ")).left(800)));
        return run;
    }
    gSimFactor = 1;
    answers.AnswerInput(codes.join(QLatin1Char(',')));
    simulation.mnuBasketStack_Click(1);
    for (int i = 1; i <= simulation.EmulatorCount(); ++i) {
        EmulatedUnit* e = simulation.Emulator(i);
        e->tmrInstruction.SetHandler([e, &run] {
            ++run.ticks;
            e->InstructionTick();
        });
        if (e->NextProgram() == 0) e->LetNextProgram(1);
    }
    simulation.Command1_Click(1);
    QElapsedTimer wall;
    wall.start();
    program.Product().scheduler.Advance(simulatedMs);
    run.wallMs = static_cast<double>(wall.nsecsElapsed()) / 1e6;
    run.unloaded = gBasketsDatabase()->Scalar(QStringLiteral("SELECT COUNT(*) FROM Baskets")).toInt();
    program.Main().Click(QStringLiteral("mnuSimulate"));
    run.records = DumpRecords();
    CloseBasketsDatabase();
    run.ok = true;
    return run;
}

void BM_LargeLineEightHours(benchmark::State& state) {
    std::vector<double> walls;
    LineRun last;
    QByteArray first;
    bool identical = true;
    for (auto _ : state) {
        LineRun run = RunLine(kSimulatedMs);
        if (!run.ok) {
            state.SkipWithError("the simulation did not start");
            return;
        }
        state.SetIterationTime(run.wallMs / 1000);
        walls.push_back(run.wallMs);
        if (first.isEmpty()) first = run.records;
        if (run.records != first) identical = false;
        last = run;
    }
    std::sort(walls.begin(), walls.end());
    const double median = walls[walls.size() / 2];
    state.counters["wall ms (median)"] = median;
    state.counters["ratio"] = static_cast<double>(kSimulatedMs) / median;
    state.counters["ticks/s"] = static_cast<double>(last.ticks) / (median / 1000);
    state.counters["ticks"] = static_cast<double>(last.ticks);
    state.counters["baskets unloaded"] = last.unloaded;
    state.counters["identical records"] = identical ? 1 : 0;
}

BENCHMARK(BM_LargeLineEightHours)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
