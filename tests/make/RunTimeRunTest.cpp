// The make's two-robot line emulated on the run-time clock: every move of both robots takes
// its simulated time, and two runs from the same start give the same event log, byte for
// byte (firing times, robot positions, lid states).

#include "MakeFixture.h"

#include "emulator/EmulatedUnit.h"
#include "emulator/EmulatorGlobals.h"
#include "emulator/ProgramDecoder.h"
#include "emulator/RunTimeClock.h"
#include "emulator/UnitIOPanel.h"
#include "link/ReceiveBuffer.h"
#include "model/objects/SimulationLink.h"
#include "model/objects/clsAccessory.h"
#include "model/queries/RobotSpeeds.h"
#include "records/Baskets.h"

#include <memory>

namespace orbel::test {
namespace {

class EmulatedRun : public MakeTest {
protected:
    void TearDown() override {
        gRunTimeClock().Stop();
        gEmulators.Clear();
        gBaskets().Remove();
        gBaskets().ResetCounter();
        gSimulation = kFalse;
        MakeTest::TearDown();
    }
    // One run of 90 simulated seconds from the start state; the log has a line whenever the
    // line's state changed, stamped with the milliseconds since the run began.
    QString Run(const QString& file) {
        gBaskets().Remove();
        gBaskets().ResetCounter();
        for (clsPosition* p : gLinePositions.Objects())
            p->Baskets.Clear();
        std::vector<std::unique_ptr<EmulatedUnit>> units;
        gEmulators.Clear();
        for (clsRobot* r : gRobots.Objects()) {
            // Back at the start: the trolley where the first run found it.
            if (!starts.contains(r->id)) starts.insert(r->id, r->Trolley().rect);
            const TwipsRect at = starts.value(r->id);
            r->Move(at.Left, at.Top, at.Width, at.Height);
            r->MoveGrip();
            r->Baskets.Clear();
            r->move = {};
            r->motion = {};
            r->PerformingMovement = false;
            InitializeMovements(*r, r->Typ(), 0, 0, 4);
            units.push_back(std::make_unique<EmulatedUnit>(r->Programmer()));
            units.back()->SetProgram(RobotBlock(file, r->Index()));
            gEmulators.Add(r->Programmer());
        }
        gReceiveBuffer().ClearBuffer();
        gSimulation = kTrue;
        gSimFactor = 1;
        gRunTimeClock().Start(false);
        VirtualScheduler& clock = program.Product().scheduler;
        const std::int64_t began = clock.NowMs();
        for (auto& u : units) {
            u->LetCurrentProgram(0);
            u->LetNextProgram(0);
            u->cmdBox_Click(EmulatedUnit::START);
        }
        QString log, last;
        bool loaded = false;
        for (int ms = 0; ms < 90000; ms += 10) {
            clock.Advance(10);
            const QByteArray records = gReceiveBuffer().Buffer();
            gReceiveBuffer().AnalyzeReceiveBuffer();
            // A basket waits at the loading position until the first robot has taken it.
            if (!loaded && records.contains("I01\r")) units.front()->IOs().SetInputs(1, true);
            if (records.contains("[T0]")) {
                loaded = true;
                units.front()->IOs().SetInputs(1, false);
            }
            QString state;
            for (clsRobot* r : gRobots.Objects())
                state += QStringLiteral("R%1 x=%2 y=%3 %4 left=%5 | ")
                             .arg(r->id)
                             .arg(r->motion.location[0])
                             .arg(r->motion.location[1])
                             .arg(r->PerformingMovement ? QStringLiteral("moving") : QStringLiteral("still"))
                             .arg(static_cast<double>(r->Trolley().rect.Left));
            for (ModelObject* o : GetObjectsOfClass(QStringLiteral("Accessory"), nullptr, true))
                if (auto* a = dynamic_cast<clsAccessory*>(o); a && a->Typ().contains(QStringLiteral("Lid")))
                    state += QStringLiteral("lid %1 ").arg(a->LidStatus());
            if (state != last) {
                log += QString::number(clock.NowMs() - began) + QLatin1Char(' ') + state + QLatin1Char('\n');
                last = state;
            }
        }
        for (auto& u : units)
            u->cmdBox_Click(EmulatedUnit::STOP);
        gRunTimeClock().Stop();
        gEmulators.Clear();
        return log;
    }
    QMap<int, TwipsRect> starts;
};

TEST_F(EmulatedRun, TwoRunsOfTheTwoRobotLineGiveTheSameEventLog) {
    BuildLine(2, 8);
    ASSERT_NE(AddTreatment(Seq(QStringLiteral("01234-4567")), QStringLiteral("01-02")), nullptr);
    WireAndSave();
    MakeFromMenu();
    const QString file = Written();
    ASSERT_FALSE(file.isEmpty()) << answers.Texts().join('|').toStdString();
    gConfigInputs = gConfigOutputs = 24;
    gConfigFlags = 48;
    const QString first = Run(file);
    const QString second = Run(file);
    if (first != second) {
        const QStringList a = first.split('\n'), b = second.split('\n');
        qsizetype i = 0;
        while (i < a.size() && i < b.size() && a[i] == b[i])
            ++i;
        ADD_FAILURE() << "line " << i << ": [" << a.value(i).toStdString() << "] then ["
                      << b.value(i).toStdString() << "]";
    }
    // The robots moved, each move taking its time.
    EXPECT_GT(first.count(QStringLiteral("moving")), 4) << first.toStdString();
    EXPECT_GT(first.count(QLatin1Char('\n')), 10) << first.toStdString();
}

} // namespace
} // namespace orbel::test
