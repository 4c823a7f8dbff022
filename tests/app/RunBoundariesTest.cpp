// What a simulation's start and stop from the Simulation menu do around the run: the alarm
// list of before closes at both, the program file chosen is remembered, and the instruments
// the project registers are timed for the run only.
#include "support/RunningProgram.h"

#include "app/windows/frmMain.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/clsInstrument.h"
#include "platform/SettingsStore.h"
#include "platform/TextFile.h"
#include "records/RegisteredInstruments.h"
#include "records/windows/AlarmWindows.h"
#include "shell/ShellGlobals.h"

#include <algorithm>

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
    // The user registers the first instrument of the bus every 7 seconds in the saved file (by
    // hand, as the setting's help says); the run reads it from there.
    const std::vector<ModelObject*> bus = GetBusInstruments();
    ASSERT_FALSE(bus.empty());
    const QString number = RegisteredNumberText(*dynamic_cast<clsInstrument*>(bus.front()));
    QString text = ReadTextFile(gProjectFile);
    const QString section = QStringLiteral("[Register Instruments]\r\n");
    ASSERT_TRUE(text.contains(section));
    text.replace(section, section + number + QStringLiteral("\t7\r\n"));
    WriteTextFile(gProjectFile, text);
    gRegistrationTimers().Reload(true);
    program.ClickOffered(QStringLiteral("mnuAlerts"));
    ASSERT_NE(SessionAlarmWindow(), nullptr);

    answers.AnswerMessage(MsgResult::No); // visits registered at the loading: go on
    answers.AnswerFile(made);
    program.ClickOffered(QStringLiteral("mnuSimulate"));
    ASSERT_TRUE(gSimulation) << answers.Texts().join('|').toStdString();
    EXPECT_EQ(SessionAlarmWindow(), nullptr) << "the start closes the alarm list";
    EXPECT_EQ(GetSetting(QStringLiteral("Paths"), QStringLiteral("Simulate")), made);
    const std::vector<InstrumentRegistration> loaded = gRegistrationTimers().Loaded();
    // The sample's own registration and the one added by hand.
    EXPECT_EQ(loaded.size(), 2u);
    const auto added = std::find_if(loaded.begin(), loaded.end(),
                                    [](const InstrumentRegistration& r) { return r.intervalMs == 7000; });
    ASSERT_NE(added, loaded.end()) << "the line added by hand is timed for the run";
    EXPECT_EQ(added->instrument, number);

    program.ClickOffered(QStringLiteral("mnuAlerts"));
    ASSERT_NE(SessionAlarmWindow(), nullptr);
    program.ClickOffered(QStringLiteral("mnuSimulate"));
    ASSERT_FALSE(gSimulation) << answers.Texts().join('|').toStdString();
    EXPECT_EQ(SessionAlarmWindow(), nullptr) << "the stop closes it too";
    EXPECT_TRUE(gRegistrationTimers().Loaded().empty()) << "the run's timers go with it";
}

} // namespace
} // namespace orbel::test
