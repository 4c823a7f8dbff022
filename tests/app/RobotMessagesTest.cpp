// The robot messages window as a user meets it: ticking "Show Robot Messages" while the
// Logger runs shows every robot's message; unticking or closing the window ends it.
#include "support/RunningProgram.h"

#include "app/windows/frmMain.h"
#include "emulator/windows/frmRobotSplash.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/clsRobot.h"
#include "shell/ShellGlobals.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <gtest/gtest.h>

namespace orbel::test {
namespace {

class RobotMessages : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(program.Started());
        ASSERT_TRUE(program.OpenSample());
        ASSERT_EQ(gRobots.Count(), 2);
        gLoggerRunning = kTrue;
        program.Main().EnableControls();
    }
    void TearDown() override {
        UnloadRobotMessages();
        gLoggerRunning = kFalse;
    }
    clsRobot* Robot(int n) { return gRobots.Objects().at(static_cast<std::size_t>(n) - 1); }
    bool Ticked() { return program.Main().Item(QStringLiteral("mnuShowMessages"))->isChecked(); }
    void Tick(bool on) {
        if (Ticked() != on) {
            EXPECT_TRUE(program.Main().Click(QStringLiteral("mnuShowMessages")));
        }
        ASSERT_EQ(Ticked(), on);
    }

    ScriptedPrompter answers;
    RunningProgram program{answers};
};

TEST_F(RobotMessages, TickingShowsEveryRobotsMessageAndUntickingClosesTheWindow) {
    Tick(false);
    Robot(1)->SetCaption(QStringLiteral("Waiting for basket"));
    Robot(2)->SetCaption(QString());
    EXPECT_EQ(RobotSplash(), nullptr) << "not ticked: no window";
    Tick(true);
    frmRobotSplash* window = RobotSplash();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Robot Messages");
    EXPECT_EQ(window->lblBox->text(),
              Robot(1)->Text() + ": Waiting for basket\r\n" + Robot(2)->Text() + ": ");

    // A longer message widens the window, a shorter one keeps its size.
    const int narrow = window->width();
    Robot(2)->SetCaption(QStringLiteral("Taking a basket from the loading position to the first tank"));
    QApplication::processEvents(); // the window is fitted once the turn's messages are in
    const int wide = window->width();
    EXPECT_GT(wide, narrow);
    Robot(2)->SetCaption(QStringLiteral("Idle"));
    QApplication::processEvents();
    EXPECT_EQ(window->width(), wide);
    EXPECT_TRUE(window->lblBox->text().endsWith(Robot(2)->Text() + ": Idle"));

    Tick(false);
    EXPECT_EQ(RobotSplash(), nullptr);
}

TEST_F(RobotMessages, ClosingTheWindowWhileTheLoggerRunsUnticksTheOption) {
    Tick(false);
    Tick(true);
    ASSERT_NE(RobotSplash(), nullptr);
    RobotSplash()->close();
    EXPECT_FALSE(Ticked());
    EXPECT_EQ(RobotSplash(), nullptr);
    // The next caption shows nothing: the option is off.
    Robot(1)->SetCaption(QStringLiteral("Run"));
    EXPECT_EQ(RobotSplash(), nullptr);
}

} // namespace
} // namespace orbel::test
