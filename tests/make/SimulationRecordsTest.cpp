// A simulation writes the same records on every run: two runs of the same line, program file,
// basket stack and seed, each in a program started afresh on virtual time, leave the same
// rows in every table of the logging database the run writes (dates come from the clock).

#include "support/LargeLineUnits.h"
#include "support/MadeLargeLine.h"
#include "support/ModalAcceptor.h"
#include "support/RunningProgram.h"

#include "app/windows/frmMain.h"
#include "editors/Connections.h"
#include "editors/TreeEditing.h"
#include "editors/windows/frmTree.h"
#include "emulator/Simulation.h"
#include "generator/ProgrammingToolLink.h"
#include "generator/windows/frmConfirm.h"
#include "link/ReceiveBuffer.h"
#include "link/windows/frmTimers.h"
#include "model/files/ProjectTextFile.h"
#include "model/installation/GeneratorOptions.h"
#include "model/installation/NewInstallation.h"
#include "model/objects/BasketsDatabase.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/clsMasterBasket.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsRobot.h"
#include "platform/Database.h"
#include "platform/ProfilingCounters.h"
#include "platform/Random.h"
#include "records/ProjectDatabase.h"
#include "shell/ShellGlobals.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace orbel::test {
namespace {

struct Recorded {
    QString rows;    // every table's rows in their order, one line each
    int baskets = 0; // rows of "Baskets"
    QString problems;
    QString sent; // what the units sent, as the receive buffer shows it before each analysis
    int profilerRows = 0;
    QString objectRows; // the rows of the objects and interventions
    int objects = 0;
    QStringList visitNames;    // the distinct names the visits store
    QStringList positionNames; // the line positions' own names (runs with the IDs shown)
};

QString TableRows(const QStringList& tables = {"Session", "Baskets", "Visits", "Visit Values", "Visit Exposures",
                                                "Alarms", "BasketAlarms"}) {
    QString text;
    for (const QString& table : tables) {
        text += table + QLatin1Char('\n');
        Statement rows = gBasketsDatabase()->Prepare(
            QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table));
        while (rows.Next()) {
            for (int c = 0; c < rows.FieldNames().size(); ++c)
                text += rows.Value(c).toString() + QLatin1Char('|');
            text += QLatin1Char('\n');
        }
    }
    return text;
}

// One line made and simulated for ten minutes with a stack of six codes of the seeded
// generator, in a program started for this run; the project lives in folder. With profiled,
// the timer profiler is open while the line runs. With idsShown, the tree's Options > Show
// Position IDs is on from the new installation to the end of the run.
Recorded RecordedRun(const QString& folder, bool profiled = false, bool idsShown = false) {
    Recorded out;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    ScriptedPrompter answers;
    RunningProgram program(answers);
    if (!program.Started()) return out;
    program.EnterSupervisorMode();
    ResetProgrammingToolLink();
    auto acceptor = std::make_unique<ModalAcceptor>(); // the make's confirmation window
    answers.AnswerInput(QStringLiteral("1"));
    answers.AnswerInput(QStringLiteral("6"));
    if (!NewInstallation()) return out;
    if (idsShown) {
        frmTree* tree = gTreeWindow();
        if (!tree || !tree->Click(QStringLiteral("mnuOpt(4)")) || !TreeOptionChecked(4)) {
            out.problems = QStringLiteral("Show Position IDs could not be switched on");
            return out;
        }
    }
    SelectProgrammerVersion(QStringLiteral("Ver 12.01.qvs"));
    gLoadingInstallation = kTrue;
    for (clsRobot* r : gRobots.Objects()) {
        r->SetTyp(r->Types().value(0));
        r->SetGrip(r->Grips().value(0));
    }
    gLoadingInstallation = kFalse;
    gProjectFile = folder + QStringLiteral("/Plant.qvg");
    clsMasterBasket* mb = AddMasterBasket(true);
    gLoadingInstallation = kTrue;
    mb->SetCodes(QStringLiteral("01-03"));
    gLoadingInstallation = kFalse;
    mb->SetSequence(gASSP.left(6));
    mb->CalculatePseudos();
    RenumberAllSequencs();
    IOSConnections(false, false, QString());
    gSavedProjectText = GetInstallationString(false);
    const QString made = folder + QStringLiteral("/Plant.qve");
    answers.AnswerFile(made);
    program.Main().Click(QStringLiteral("mnuAutomaticProgram"));
    QApplication::processEvents();
    acceptor.reset();
    if (!QFileInfo::exists(made) || !CreateProjectDatabase(gProjectFile)) {
        out.problems = answers.Texts().join('|');
        return out;
    }
    gRandom().Seed(7);
    QStringList codes;
    for (int k = 0; k < 6; ++k)
        codes << QString::number(gRandom().Between(1, 3));
    answers.AnswerMessage(MsgResult::No); // visits registered at the loading: go on
    answers.AnswerFile(made);
    program.Main().Click(QStringLiteral("mnuSimulate"));
    Simulation& simulation = gSimulationWindow();
    if (!gSimulation || simulation.EmulatorCount() != 1) {
        out.problems = answers.Texts().join('|');
        return out;
    }
    answers.AnswerInput(codes.join(QLatin1Char(',')));
    simulation.mnuBasketStack_Click(1);
    simulation.Emulator(1)->LetNextProgram(codes.front().toInt());
    ReceiveBuffer& buffer = gReceiveBuffer();
    buffer.ShowBufferBeforeAnalyzing = true;
    buffer.onTextAppended = [&out](const QString& text) { out.sent += text; };
    std::unique_ptr<frmTimers> profiler;
    if (profiled) {
        profiler = std::make_unique<frmTimers>(buffer);
        profiler->show();
    }
    simulation.Command1_Click(1);
    program.Product().scheduler.Advance(10 * 60000);
    buffer.ShowBufferBeforeAnalyzing = false;
    buffer.onTextAppended = nullptr;
    if (profiler) out.profilerRows = profiler->table->rowCount();
    profiler.reset();
    program.Main().Click(QStringLiteral("mnuSimulate"));
    out.baskets = gBasketsDatabase()->Scalar(QStringLiteral("SELECT COUNT(*) FROM Baskets")).toInt();
    out.rows = TableRows();
    out.objectRows = TableRows({QStringLiteral("Objects"), QStringLiteral("Interventions")});
    out.objects = gBasketsDatabase()->Scalar(QStringLiteral("SELECT COUNT(*) FROM Objects")).toInt();
    if (idsShown) {
        // The positions' own names, read as the tree shows them only when the option is off.
        SetShowPositionIds(false);
        for (clsPosition* p : gLinePositions.Objects())
            out.positionNames << p->Text();
    }
    Statement names = gBasketsDatabase()->Prepare(QStringLiteral("SELECT DISTINCT \"Name\" FROM \"Visits\""));
    while (names.Next())
        out.visitNames << names.Value(0).toString();
    CloseBasketsDatabase();
    return out;
}

TEST(SimulationRecords, TwoRunsWriteTheSameRows) {
    QTemporaryDir base;
    const QString folder = base.filePath(QStringLiteral("Plant"));
    const Recorded first = RecordedRun(folder);
    ASSERT_TRUE(first.problems.isEmpty()) << first.problems.toStdString();
    ASSERT_GE(first.baskets, 6) << "every basket is written at the end: the ones unloaded and the ones left";
    const Recorded second = RecordedRun(folder);
    ASSERT_TRUE(second.problems.isEmpty()) << second.problems.toStdString();
    EXPECT_EQ(second.rows.toStdString(), first.rows.toStdString());
}

// With the tree's Options > Show Position IDs on, as the user may keep it all along, the
// records name every position and object by its own name ("02 Tank", never "1: 02 Tank"):
// the run writes the rows a run with the option off writes, so one position keeps one name.
TEST(SimulationRecords, ShownPositionIdsChangeNoRecord) {
    QTemporaryDir base;
    const QString folder = base.filePath(QStringLiteral("Plant"));
    const Recorded shown = RecordedRun(folder, false, true);
    ASSERT_TRUE(shown.problems.isEmpty()) << shown.problems.toStdString();
    ASSERT_GE(shown.baskets, 6);
    ASSERT_GE(shown.visitNames.size(), 3) << "the baskets visited several positions";
    for (const QString& name : shown.visitNames) {
        EXPECT_TRUE(shown.positionNames.contains(name))
            << name.toStdString() << " is no position's own name: "
            << shown.positionNames.join(QStringLiteral(", ")).toStdString();
    }
    const Recorded hidden = RecordedRun(folder);
    ASSERT_TRUE(hidden.problems.isEmpty()) << hidden.problems.toStdString();
    EXPECT_EQ(shown.visitNames, hidden.visitNames);
    EXPECT_EQ(shown.rows.toStdString(), hidden.rows.toStdString()) << "the same rows, names included";
    EXPECT_GT(shown.objects, 0);
    EXPECT_EQ(shown.objectRows.toStdString(), hidden.objectRows.toStdString());
}

// The timer profiler measures the handlers while it is open and only then: open or closed, the
// units send the same records and the baskets' records are the same.
TEST(SimulationRecords, TheTimerProfilerChangesNoRecord) {
    QTemporaryDir base;
    const QString folder = base.filePath(QStringLiteral("Plant"));
    const Recorded closed = RecordedRun(folder, false);
    ASSERT_TRUE(closed.problems.isEmpty()) << closed.problems.toStdString();
    ASSERT_GE(closed.baskets, 6);
    ASSERT_GT(closed.sent.size(), 10000);
    const Recorded open = RecordedRun(folder, true);
    ASSERT_TRUE(open.problems.isEmpty()) << open.problems.toStdString();
    EXPECT_GT(open.profilerRows, 0) << "the profiler followed the run";
    EXPECT_EQ(open.sent.size(), closed.sent.size());
    EXPECT_TRUE(open.sent == closed.sent) << "the units' records, byte for byte";
    EXPECT_EQ(open.rows.toStdString(), closed.rows.toStdString());
}

// The same for the seven units of the large line with the tracker following them (a slice of
// the emulator benchmark's hour): every unit sends records and the tracker moves baskets; open
// or closed, the profiler changes no byte the units send, no record of a unit, nor where the
// tracker leaves the baskets. The counters are measured while the profiler is open only.
TEST(SimulationRecords, TheTimerProfilerChangesNoRecordOfTheSevenUnits) {
    TestProduct product;
    LargeLineProject line;
    // Neighbouring robots hand baskets over on a shared position, which the make warns of.
    line.answers.ExpectBox(QStringLiteral("backwards movements"));
    ASSERT_TRUE(line.Make()) << line.answers.Texts().join('|').toStdString();
    LargeLineProject::ReadShippedCodes(StagedProduct());
    const QString made = ReadTextFile(line.program);
    constexpr std::int64_t kSliceMs = 2 * 60000;
    auto measured = [] {
        std::int64_t sum = 0;
        for (std::size_t i = 0; i < gTimerCpuTimes.size(); ++i)
            sum += gTimerCpuTimes[i] + gTimerCpuNanos[i];
        return sum;
    };
    ClearCpuTimes();
    const UnitsRun closed = RunLargeLineUnits(made, kRobots, true, kSliceMs, true);
    EXPECT_EQ(measured(), 0) << "nobody read the counters";
    UnitsRun open;
    int profilerRows = 0;
    std::int64_t instructionMeasured = 0;
    {
        frmTimers profiler(gReceiveBuffer());
        profiler.show();
        open = RunLargeLineUnits(made, kRobots, true, kSliceMs, true);
        profilerRows = profiler.table->rowCount();
        const auto instruction = static_cast<std::size_t>(CpuCounter::Instruction);
        instructionMeasured = gTimerCpuTimes[instruction] + gTimerCpuNanos[instruction];
    }
    ClearCpuTimes();
    ClearInstallation();
    EXPECT_GT(profilerRows, 0) << "the profiler followed the run";
    EXPECT_GT(instructionMeasured, 0) << "the units' ticks were measured while it was open";
    EXPECT_EQ(closed.problems, 0);
    for (int r = 1; r <= kRobots; ++r)
        EXPECT_GT(closed.unitRecords[static_cast<std::size_t>(r)], 100) << "unit " << r << " sent records";
    EXPECT_EQ(closed.unitRecords[0], 0);
    EXPECT_GT(closed.baskets, 10) << "the tracker followed baskets";
    EXPECT_GT(closed.furthestPosition, kPositions / 2) << "baskets went down the line";
    EXPECT_EQ(open.ticks, closed.ticks);
    EXPECT_EQ(open.records, closed.records);
    EXPECT_EQ(open.unitRecords, closed.unitRecords);
    EXPECT_EQ(open.recordsDigest, closed.recordsDigest) << "the units' records, byte for byte";
    EXPECT_EQ(open.restarts, closed.restarts);
    EXPECT_EQ(open.baskets, closed.baskets);
    EXPECT_EQ(open.furthestPosition, closed.furthestPosition);
    EXPECT_EQ(open.basketsDigest, closed.basketsDigest) << "the baskets where the tracker left them";
    EXPECT_EQ(open.alarms, closed.alarms);
}

} // namespace
} // namespace orbel::test
