// Opening a project as File > Open does gives the run-time clock one robot timer per robot
// and one liftout timer per external liftout, and the accessories their movement in time.

#include "support/RunningProgram.h"

#include "app/windows/frmMain.h"
#include "model/objects/clsRobot.h"

#include "emulator/RunTimeClock.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/clsAccessory.h"

#include <gtest/gtest.h>

namespace orbel::test {
namespace {

TEST(RunTimeClockWiring, AnOpenedProjectGetsItsRobotAndLiftoutTimers) {
    ScriptedPrompter answers;
    RunningProgram program{answers};
    ASSERT_TRUE(program.Started()) << answers.Texts().join('|').toStdString();
    ASSERT_TRUE(program.OpenSample());
    ASSERT_GT(gRobots.Count(), 0);
    RunTimeClock& clock = gRunTimeClock();
    EXPECT_EQ(clock.tmrRobots.size(), static_cast<std::size_t>(gRobots.Count()) + 1);
    EXPECT_EQ(clock.tmrFinishMovement.size(), static_cast<std::size_t>(gRobots.Count()) + 1);
    EXPECT_EQ(clock.tmrLiftouts.size(), static_cast<std::size_t>(gExternalLiftouts.Count()) + 1);
    // Every robot timer idles until a move arms it.
    for (const auto& t : clock.tmrRobots)
        EXPECT_EQ(t->Interval(), 0);
    const AccessoryMotionHooks& motion = gAccessoryMotionHooks();
    EXPECT_TRUE(motion.lidIncrement && motion.liftoutIncrement && motion.agitate);
}

} // namespace
} // namespace orbel::test
