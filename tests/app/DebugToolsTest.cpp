// The emulator windows reached from the main window: a click on a robot of the drawing shows
// the robot's emulator window while a simulation runs, and nothing otherwise.
#include "support/RunningProgram.h"

#include "app/windows/frmMain.h"
#include "editors/GraphicShapes.h"
#include "editors/windows/EditorViews.h"
#include "editors/windows/MainGraphic.h"
#include "emulator/CycleChart.h"
#include "emulator/EmulatedUnit.h"
#include "emulator/windows/frmCycle.h"
#include "emulator/windows/frmProgrammer.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/clsRobot.h"
#include "shell/ShellGlobals.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace orbel::test {
namespace {

class DebugTools : public ::testing::Test {
protected:
    // The chart windows on the main window (the windows have no meta-object of their own).
    std::vector<frmCycle*> Charts() {
        std::vector<frmCycle*> out;
        for (QWidget* w : program.Main().findChildren<QWidget*>())
            if (auto* chart = dynamic_cast<frmCycle*>(w)) out.push_back(chart);
        return out;
    }
    ScriptedPrompter answers;
    RunningProgram program{answers};
};

TEST_F(DebugTools, AClickOnARobotDuringASimulationShowsItsEmulatorWindow) {
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.OpenSample());
    clsRobot* robot = gRobots.Objects().front();
    ASSERT_NE(robot->Control(), nullptr);
    auto unit = std::make_unique<EmulatedUnit>(robot->Programmer());
    MainGraphic* graphic = gMainGraphic();
    ASSERT_NE(graphic, nullptr);
    ASSERT_EQ(graphic->ObjectAt(ViewRect(robot->Control()->label).center()), robot);
    const QPoint at = graphic->mapFromScene(ViewRect(robot->Control()->label).center());
    const auto click = [&] {
        QTest::mouseClick(graphic->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
    };
    click();
    EXPECT_EQ(frmProgrammer::Existing(unit.get()), nullptr) << "no simulation: the click only selects";

    gSimulation = kTrue;
    click();
    frmProgrammer* window = frmProgrammer::Existing(unit.get());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    window->hide();
    click();
    EXPECT_TRUE(window->isVisible()) << "the same window again";
    gSimulation = kFalse;
    const EmulatedUnit* gone = unit.get();
    unit.reset();
    EXPECT_EQ(frmProgrammer::Existing(gone), nullptr) << "the window goes with its unit";
}

// "Start all Robots" starts the chart only in a source run with the cycle mode marker, and
// the chart has one row per line position of the sample.
TEST_F(DebugTools, TheCycleChartStartsOnlyInASourceRunInCycleMode) {
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.OpenSample());
    ASSERT_TRUE(gCycleChartHooks().start);
    gCycleMode = kFalse;
    gCycleChartHooks().start();
    EXPECT_TRUE(Charts().empty()) << "not a source run in cycle mode";
    gTrapErrors = kFalse;
    gCycleMode = kTrue;
    gCycleChartHooks().start();
    ASSERT_EQ(Charts().size(), 1u);
    frmCycle* chart = Charts().front();
    EXPECT_TRUE(chart->Chart().Started());
    EXPECT_EQ(chart->Chart().Bottom(),
              (static_cast<int>(CycleRowsOfLine().size()) + 2) * CycleChart::kRowHeight);
    EXPECT_EQ(CycleRowsOfLine().size(), static_cast<std::size_t>(gASSP.size())) << "the sample has no chain";
    gCycleChartHooks().start();
    EXPECT_EQ(Charts().size(), 1u) << "a second start keeps the chart";
    gCycleMode = kFalse;
    gTrapErrors = kTrue;
}

} // namespace
} // namespace orbel::test
