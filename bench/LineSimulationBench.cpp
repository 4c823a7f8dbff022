// The large line (7 robots) simulated as a user runs it, headless on virtual time: the program
// started and wired as main starts it, the line built in it and its program file made by
// Program > Automatic Program, the project's logging database written, Simulation > Simulate with a basket stack
// of 200 codes drawn from the seeded generator, the instruments simulated, factor 1, an
// instruction every 10 ms, all robots started, 8 simulated hours. Reported: the wall time of
// the run (median over the repetitions), the ratio of simulated to wall time, instruction
// ticks per wall second, baskets unloaded (recorded), and whether two runs wrote the same
// records (the database tables dumped row by row). The goal is under 10 s of wall time.
// ORBEL_BENCH_MINUTES and ORBEL_BENCH_REPEATS shorten the run; ORBEL_BENCH_TRACE prints where
// the baskets stand every ten simulated minutes, ORBEL_BENCH_ROWS the rows written,
// ORBEL_BENCH_DIGEST a digest of the first run's records.

#include "support/MadeLargeLine.h"
#include "app/windows/ProgramWiring.h"
#include "app/windows/frmMain.h"
#include "editors/windows/frmTree.h"
#include "emulator/EmulatorGlobals.h"
#include "emulator/ProgramTree.h"
#include "emulator/Simulation.h"
#include "generator/MakeDriver.h"
#include "generator/ProgrammingToolLink.h"
#include "model/objects/BasketsDatabase.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/clsInstallation.h"
#include "platform/Database.h"
#include "platform/Random.h"
#include "records/Baskets.h"
#include "records/ProjectDatabase.h"
#include "shell/ShellGlobals.h"
#include "support/ModalAcceptor.h"
#include "support/TestProduct.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace orbel;

namespace {

// 8 hours; ORBEL_BENCH_MINUTES gives a shorter run for a first look.
std::int64_t SimulatedMs() {
    const int minutes = qEnvironmentVariableIntValue("ORBEL_BENCH_MINUTES");
    return (minutes > 0 ? minutes : 8 * 60) * 60000LL;
}

// 5 repetitions; ORBEL_BENCH_REPEATS gives fewer where the run is long.
int Repetitions() {
    const int n = qEnvironmentVariableIntValue("ORBEL_BENCH_REPEATS");
    return n > 0 ? n : 5;
}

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
        Statement rows =
            db->Prepare(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(QLatin1String(table)));
        const QStringList fields = rows.FieldNames();
        while (rows.Next()) {
            QString line;
            for (int c = 0; c < fields.size(); ++c)
                line += rows.Value(c).toString() + QLatin1Char('|');
            hash.addData(line.toUtf8());
            if (qEnvironmentVariableIsSet("ORBEL_BENCH_ROWS"))
                fprintf(stderr, "ROW %s %s\n", table, qPrintable(line));
        }
    }
    return hash.result().toHex();
}

LineRun RunLine(std::int64_t simulatedMs) {
    LineRun run;
    // The product folder, its settings and the virtual clock; the line made as Program >
    // Automatic Program makes it, then the program's windows wired as main wires them.
    // The line is built in the wired program and made from its menu, so the make's checks
    // (the treatments against the line among them) run as a user meets them.
    test::TestProduct product;
    frmMain main;
    auto* tree = new frmTree;
    WireProgram(main, tree);
    gSupervisorMode = kTrue;
    test::LargeLineProject project;
    ScriptedPrompter& answers = project.answers;
    // The menus as the program shows them once the line stands in the tree: the Program menu
    // is offered in Supervisor Mode with an installation only.
    main.EnableControls();
    project.PrepareMake();
    {
        // The confirmation of the make's settings, shown modally, is left with its OK.
        test::ModalAcceptor accept;
        main.Click(QStringLiteral("mnuAutomaticProgram"));
    }
    const QString made = project.program;
    if (!QFileInfo::exists(made)) {
        fprintf(stderr, "no program: %s\n", qPrintable(answers.Texts().join(QStringLiteral(" | ")).left(800)));
        return run;
    }
    if (!CreateProjectDatabase(gProjectFile)) {
        fprintf(stderr, "no database: %s\n",
                qPrintable(answers.Texts().join(QStringLiteral(" | ")).left(800)));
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
    main.Click(QStringLiteral("mnuSimulate"));
    Simulation& simulation = gSimulationWindow();
    if (!gSimulation || simulation.EmulatorCount() != test::kRobots) {
        fprintf(stderr, "no simulation: %s\n",
                qPrintable(answers.Texts().join(QStringLiteral(" | ")).left(800)));
        return run;
    }
    gSimFactor = 1;
    answers.AnswerInput(codes.join(QLatin1Char(',')));
    simulation.mnuBasketStack_Click(1);
    for (int i = 1; i <= simulation.EmulatorCount(); ++i) {
        EmulatedUnit* e = simulation.Emulator(i);
        e->tmrInstruction.SetHandler([e, &run, i] {
            ++run.ticks;
            const ProgramNode* before = e->CurrentNode();
            e->InstructionTick();
            static bool told[10] = {};
            if (e->Status() == EmulatedUnit::STOP && !told[i] &&
                qEnvironmentVariableIsSet("ORBEL_BENCH_MINUTES")) {
                told[i] = true;
                fprintf(stderr, "unit %d cp %d cd %d stopped after %s at %lld ms\n", i, e->CurrentProgram(),
                        e->Code(), before ? qPrintable(before->text) : "-", static_cast<long long>(timeGetTime()));
            }
        });
    }
    simulation.Command1_Click(1);
    QElapsedTimer wall;
    wall.start();
    if (qEnvironmentVariableIsSet("ORBEL_BENCH_TRACE")) { // a look at the line, not timed apart
        // Where the baskets are, every simulated 10 minutes.
        for (std::int64_t done = 0; done < simulatedMs; done += 600000) {
            product.scheduler.Advance(std::min<std::int64_t>(600000, simulatedMs - done));
            QString where;
            for (clsBasket* b : gBaskets().Objects()) {
                const clsPosition* p = b->Position();
                where += p ? QString::number(p->LineIndex)
                           : (b->Robot() ? QStringLiteral("r") + b->Robot()->Text().right(1) : QStringLiteral("-"));
                where += QLatin1Char(' ');
            }
            fprintf(stderr, "%3lld min: %d baskets at %s\n", static_cast<long long>((done + 600000) / 60000),
                    gBaskets().Count(), qPrintable(where));
        }
    } else {
        product.scheduler.Advance(simulatedMs);
    }
    run.wallMs = static_cast<double>(wall.nsecsElapsed()) / 1e6;
    run.unloaded = gBasketsDatabase()->Scalar(QStringLiteral("SELECT COUNT(*) FROM Baskets")).toInt();
    if (qEnvironmentVariableIsSet("ORBEL_BENCH_MINUTES")) {
        for (int i = 1; i <= simulation.EmulatorCount(); ++i) {
            EmulatedUnit* e = simulation.Emulator(i);
            const ProgramNode* n = e->CurrentNode();
            fprintf(stderr, "unit %d status %d np %d cp %d node %s | %s\n", i, e->Status(), e->NextProgram(),
                    e->CurrentProgram(), n ? qPrintable(n->text) : "-",
                    n && n->parent ? qPrintable(n->parent->text) : "-");
        }
        int withValues = 0;
        for (clsBasket* b : gBaskets().Objects())
            for (int v = 1; v <= b->Visits().Count(); ++v)
                if (!b->Visits().Item(v)->Variables().empty()) ++withValues;
        fprintf(stderr, "visits with values %d\n", withValues);
        fprintf(stderr, "baskets %d stack %s\nshown: %s\n", gBaskets().Count(),
                qPrintable(simulation.Stacks().size() > 1 ? simulation.Stacks()[1].tag.left(40) : QString()),
                qPrintable(answers.Texts().join(QStringLiteral(" | ")).left(1500)));
    }
    main.Click(QStringLiteral("mnuSimulate"));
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
        LineRun run = RunLine(SimulatedMs());
        if (!run.ok) {
            state.SkipWithError("the simulation did not start");
            return;
        }
        state.SetIterationTime(run.wallMs / 1000);
        walls.push_back(run.wallMs);
        if (first.isEmpty()) {
            first = run.records;
            // A change meant only to make the run faster must leave this as it is.
            if (qEnvironmentVariableIsSet("ORBEL_BENCH_DIGEST"))
                fprintf(stderr, "records digest %s (%lld bytes), %d baskets unloaded\n",
                        QCryptographicHash::hash(first, QCryptographicHash::Sha1).toHex().constData(),
                        static_cast<long long>(first.size()), run.unloaded);
        }
        if (run.records != first) identical = false;
        last = run;
    }
    std::sort(walls.begin(), walls.end());
    const double median = walls[walls.size() / 2];
    state.counters["wall ms (median)"] = median;
    state.counters["ratio"] = static_cast<double>(SimulatedMs()) / median;
    state.counters["ticks/s"] = static_cast<double>(last.ticks) / (median / 1000);
    state.counters["ticks"] = static_cast<double>(last.ticks);
    state.counters["baskets unloaded"] = last.unloaded;
    state.counters["identical records"] = identical ? 1 : 0;
}

BENCHMARK(BM_LargeLineEightHours)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(Repetitions());

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
