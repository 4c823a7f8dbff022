// The line link in the program as main starts it.
#include "support/RunningProgram.h"

#include "app/windows/frmMain.h"
#include "generator/ProgrammerVersions.h"
#include "link/PortHost.h"
#include "link/ReceiveBuffer.h"
#include "link/UnitTracker.h"
#include "link/windows/frmGreenLeaf.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/clsProgrammer.h"
#include "model/objects/clsRobot.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace orbel::test {
namespace {

class LinkProgram : public ::testing::Test {
protected:
    ScriptedPrompter answers;
    RunningProgram program{answers};
};

// Opening a project refreshes the port host: its robots' ports show, with their numbers.
TEST_F(LinkProgram, ALoadRefreshesThePortHost) {
    ASSERT_TRUE(program.Started());
    gPortHost().PCC(PortHost::kFirstRobot)->SetPortNumber(123);
    ASSERT_TRUE(program.OpenSample());
    ASSERT_EQ(gRobots.Count(), 2);
    EXPECT_TRUE(gPortHost().LabelOf(PortHost::kFirstRobot).visible);
    EXPECT_TRUE(gPortHost().LabelOf(PortHost::kFirstRobot + 1).visible);
    EXPECT_FALSE(gPortHost().LabelOf(PortHost::kFirstRobot + 2).visible);
    EXPECT_EQ(gPortHost().PCC(PortHost::kFirstRobot)->PortNumber(), SerialPort::kNoPort)
        << "the sample's robot has no port";
    // The load chose the project's programmer version, whose instruction table filters what
    // the units report.
    EXPECT_GT(gProgrammerCodes.Count(), 60);
    QString programStart = QStringLiteral("#01");
    EXPECT_TRUE(PassesInstructionFilter(programStart));
}

TEST_F(LinkProgram, ClosingTheMainWindowStopsTheAnalysisTimer) {
    ASSERT_TRUE(program.Started());
    gReceiveBuffer().tmrRead.SetEnabled(true);
    program.Main().close();
    QApplication::processEvents();
    EXPECT_FALSE(gReceiveBuffer().tmrRead.Enabled());
}

// Ports > "Show Ports" shows the port host; a click on a robot's label is the send dialog.
TEST_F(LinkProgram, ShowPortsShowsTheRobotsPorts) {
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.OpenSample());
    program.EnterSupervisorMode();
    program.Main().Click(QStringLiteral("mnuShowPorts"));
    QApplication::processEvents();
    frmGreenLeaf* window = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* g = dynamic_cast<frmGreenLeaf*>(w); g && g->isVisible()) window = g;
    ASSERT_NE(window, nullptr);
    QLabel* robotA = window->Label(PortHost::kFirstRobot);
    EXPECT_EQ(robotA->text(), "Robot A");
    EXPECT_FALSE(robotA->isHidden());
    EXPECT_TRUE(window->Label(PortHost::kFirstRobot + 2)->isHidden());
    answers.shown.clear();
    answers.ExpectBox(QStringLiteral("Unassigned Port\r\nCould not send XOn"));
    QMouseEvent press(QEvent::MouseButtonRelease, QPointF(2, 2), robotA->mapToGlobal(QPointF(2, 2)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(robotA, &press);
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_EQ(answers.shown[0].text, "Unassigned Port\r\nCould not send XOn");
    EXPECT_EQ(answers.shown[0].title, "Robot A");
    window->close();
}

} // namespace
} // namespace orbel::test
