// What a simulation's start and stop from the Simulation menu do around the run: the alarm
// list of before closes at both, the program file chosen is remembered, and the instruments
// the project registers are timed for the run only.
#include "support/RunningProgram.h"

#include "app/windows/frmMain.h"
#include "model/ModelGlobals.h"
#include "platform/SettingsStore.h"
#include "records/RegisteredInstruments.h"
#include "records/windows/AlarmWindows.h"
#include "shell/ShellGlobals.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace orbel::test {
namespace {

class RunBoundaries : public ::testing::Test {
protected:
    void TearDown() override {
        program.CloseOtherWindows();
        gRegistrationTimers().Reload(true);
        gSupervisorMode = kFalse;
    }
    ScriptedPrompter answers;
    RunningProgram program{answers};
};

TEST_F(RunBoundaries, ASimulationClosesTheAlarmListAndTimesTheRegisteredInstrumentsForItsRun) {
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.OpenSample());
    program.EnterSupervisorMode();
    const QString made = QFileInfo(gProjectFile).absolutePath() + QStringLiteral("/Sample Line.qve");
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORBEL_FIXTURES "/make/TwoRobotsTransfer.qve"), made));
    gRegistrationTimers().Reload(true);
    program.ClickOffered(QStringLiteral("mnuAlerts"));
    ASSERT_NE(SessionAlarmWindow(), nullptr);

    answers.AnswerMessage(MsgResult::No); // visits registered at the loading: go on
    answers.AnswerFile(made);
    program.ClickOffered(QStringLiteral("mnuSimulate"));
    ASSERT_TRUE(gSimulation) << answers.Texts().join('|').toStdString();
    EXPECT_EQ(SessionAlarmWindow(), nullptr) << "the start closes the alarm list";
    EXPECT_EQ(GetSetting(QStringLiteral("Paths"), QStringLiteral("Simulate")), made);
    // The sample's project file registers instrument 1 every 10 seconds.
    const std::vector<InstrumentRegistration> loaded = gRegistrationTimers().Loaded();
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].instrument, QStringLiteral("1"));
    EXPECT_EQ(loaded[0].intervalMs, 10000);

    program.ClickOffered(QStringLiteral("mnuAlerts"));
    ASSERT_NE(SessionAlarmWindow(), nullptr);
    program.ClickOffered(QStringLiteral("mnuSimulate"));
    ASSERT_FALSE(gSimulation) << answers.Texts().join('|').toStdString();
    EXPECT_EQ(SessionAlarmWindow(), nullptr) << "the stop closes it too";
    EXPECT_TRUE(gRegistrationTimers().Loaded().empty()) << "the run's timers go with it";
}

} // namespace
} // namespace orbel::test
