// What the start road of the program sets up before the main window shows.
#include "support/RunningProgram.h"

#include "app/windows/frmMain.h"
#include "model/objects/CoordinateTable.h"

#include <gtest/gtest.h>

namespace orbel::test {
namespace {

TEST(ProgramStart, TheCoordinateBasesStartAtTheirDefaults) {
    gCoordinateBases[2] = 777; // as an earlier run in this process left them
    ScriptedPrompter answers;
    RunningProgram program{answers};
    ASSERT_TRUE(program.Started());
    EXPECT_EQ(gCoordinateBases[1], 5);
    EXPECT_EQ(gCoordinateBases[2], 500);
}

} // namespace
} // namespace orbel::test
