// The maintenance counters reach table "Maintenances" when the Logger starts and when it
// stops from the "Start" panel, and a maintenance's alarm of one run is forgotten by the
// next (the robots' units at the far ends of socat pseudo-terminal pairs).
#include "support/RunningProgram.h"

#include "PtyPair.h"
#include "app/windows/frmMain.h"
#include "editors/TreeEditing.h"
#include "link/PortHost.h"
#include "model/objects/BasketsDatabase.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/clsMaintenance.h"
#include "model/objects/clsProgrammer.h"
#include "model/objects/clsRobot.h"
#include "platform/Database.h"
#include "records/Alarms.h"
#include "shell/GlobalSettings.h"
#include "shell/ShellGlobals.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orbel::test {
namespace {

class LoggerMaintenances : public ::testing::Test {
protected:
    void TearDown() override { gLoggerRunning = kFalse; }
    // A user's click on the "Start" panel.
    void ClickStart() { program.ClickPanel(QStringLiteral("Start")); }
    // The Baskets counter stored for the maintenance, or -1 without a row.
    static int StoredBaskets(const clsMaintenance& m) {
        const QVariant v = gBasketsDatabase()->Scalar(
            QStringLiteral("SELECT \"Baskets\" FROM \"Maintenances\" WHERE \"ix\" = ?"),
            {static_cast<qint64>(m.KeyNumber())});
        return v.isNull() ? -1 : v.toInt();
    }
    ScriptedPrompter answers;
    RunningProgram program{answers};
    QTemporaryDir dir;
};

TEST_F(LoggerMaintenances, StartAndStopSaveTheCountersAndForgetTheRunsAlarm) {
    ASSERT_TRUE(program.Started());
    PtyPair pairA(dir, QStringLiteral("unitA"));
    PtyPair pairB(dir, QStringLiteral("unitB"));
    ASSERT_TRUE(pairA.ready && pairB.ready) << "socat is installed by scripts/setup";
    ASSERT_TRUE(program.OpenSample());
    ASSERT_EQ(gRobots.Count(), 2);
    ASSERT_NE(gBasketsDatabase(), nullptr);
    ASSERT_TRUE(SaveGlobalSetting(QStringLiteral("Serial Port 3"), pairA.a));
    ASSERT_TRUE(SaveGlobalSetting(QStringLiteral("Serial Port 4"), pairB.a));
    clsRobot* robotA = gRobots.Objects()[0];
    clsRobot* robotB = gRobots.Objects()[1];
    robotA->SetUnitPortNumber(3);
    robotB->SetUnitPortNumber(4);
    gPortHost().RefreshControls();
    auto* m = dynamic_cast<clsMaintenance*>(AddTreeObject(robotA, tvwChild, clsMaintenance::kClassName));
    ASSERT_NE(m, nullptr);
    gBasketsDatabase()->Exec(QStringLiteral("DELETE FROM \"Maintenances\""));

    m->Baskets = 37;
    answers.ExpectBox(QStringLiteral("Instruments Bus")); // the sample's bus has no port
    ClickStart();
    ASSERT_TRUE(gLoggerRunning) << answers.Texts().join('|').toStdString();
    EXPECT_EQ(StoredBaskets(*m), 37) << "saved at the start";
    EXPECT_EQ(m->CurrentAlarm.get(), nullptr);

    m->Baskets = 52;
    m->CurrentAlarm = RaiseAlarm(m, 2, QStringLiteral("due"), nullptr);
    ASSERT_NE(m->CurrentAlarm.get(), nullptr);
    answers.AnswerInput(QStringLiteral("Demo-2026")); // the operator's password
    ClickStart();
    ASSERT_FALSE(gLoggerRunning) << answers.Texts().join('|').toStdString();
    EXPECT_EQ(StoredBaskets(*m), 52) << "saved at the stop";
    EXPECT_EQ(m->CurrentAlarm.get(), nullptr) << "the next run raises its own alarm";
}

} // namespace
} // namespace orbel::test
