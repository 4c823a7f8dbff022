// Tests reach the menus as a user does: a click on an item that no user could choose at that
// moment fails the test that made it and runs nothing; a key reaches only what its item offers.
#include "support/RunningProgram.h"

#include "app/windows/frmMain.h"
#include "model/objects/ModelTree.h"
#include "shell/ShellGlobals.h"

#include <QAction>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace orbel::test {
namespace {

class UserClick : public ::testing::Test {
protected:
    ScriptedPrompter answers;
    RunningProgram program{answers};
};

// The statements checked for a failure may use no local: the commands count here.
int runs = 0;

TEST_F(UserClick, AClickOnAnItemNoUserCouldChooseFailsTheTestAndRunsNothing) {
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.OpenSample());
    runs = 0;
    for (const char* id : {"mnuSave", "mnuCoordinatesLoc", "mnuTreatmentInfo"})
        program.Main().SetCommand(QString::fromLatin1(id), [] { ++runs; });
    // An operator: Save is disabled, Program (Supervisor Mode's menu) holds Coordinates
    // Location, Treatment Movements Info is shown in service mode only.
    EXPECT_NONFATAL_FAILURE(gMainWindow()->Click("mnuSave"),
                            "mnuSave (\"Save\") was refused: it is disabled");
    EXPECT_NONFATAL_FAILURE(gMainWindow()->Click("mnuCoordinatesLoc"), "its menu mnuQuick is disabled");
    EXPECT_NONFATAL_FAILURE(gMainWindow()->Click("mnuTreatmentInfo"), "it is hidden");
    EXPECT_NONFATAL_FAILURE(gMainWindow()->Click("mnuNoSuchItem"), "there is no such item");
    EXPECT_EQ(runs, 0);
    // The program's own call of a command runs whatever the state of its item.
    program.Main().RunCommand(QStringLiteral("mnuSave"));
    EXPECT_EQ(runs, 1);
    program.EnterSupervisorMode();
    EXPECT_TRUE(program.Main().Click(QStringLiteral("mnuSave")));
    EXPECT_TRUE(program.Main().Click(QStringLiteral("mnuCoordinatesLoc")));
    EXPECT_EQ(runs, 3);
}

TEST_F(UserClick, AKeyRunsItsItemOnlyWhenItsMenuIsOffered) {
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.OpenSample());
    runs = 0;
    program.Main().SetCommand(QStringLiteral("mnuCoordinatesLoc"), [] { ++runs; });
    program.Key(Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(runs, 0) << "Program is disabled for an operator, and so is its key";
    program.EnterSupervisorMode();
    program.Key(Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(runs, 1);
}

// The items of the generator and the editors that no mode rule turns off are offered
// wherever their menu is: Program and Graphics in Supervisor Mode with an installation,
// Reports with an installation, Treatment Movements Info in service mode.
TEST_F(UserClick, GeneratorAndEditorItemsAreOfferedWhereTheirMenuIs) {
    ASSERT_TRUE(program.Started());
    struct State {
        const char* name;
        bool installation, supervisor, service;
    };
    const State states[] = {{"supervisor, no installation", false, true, false},
                            {"operator", true, false, false},
                            {"supervisor", true, true, false},
                            {"service mode", true, false, true}};
    struct Item {
        const char* id;
        bool offered[4]; // in the states above
    };
    const Item items[] = {
        {"mnuCoordinatesLoc", {false, false, true, false}},
        {"mnuPaintCoordinates", {false, false, true, false}},
        {"mnuVersionInfo", {false, false, true, false}},
        {"mnuMakeSpecial", {false, false, true, false}},
        {"mnuSummary", {false, false, true, false}},
        {"mnuAcceptMoreThanOneBasket", {false, false, true, false}},
        {"mnuCells", {false, false, true, false}},
        {"mnuPositionPropeties", {false, true, true, true}},
        {"mnuTreatmentInfo", {false, false, false, true}},
        {"mnuAutomaticProgram", {false, false, true, false}},
    };
    for (int s = 0; s < 4; ++s) {
        const State& state = states[s];
        if (state.installation && gNodes().Count() == 0) {
            ASSERT_TRUE(program.OpenSample());
        }
        gSupervisorMode = state.supervisor ? kTrue : kFalse;
        gOrbelMode = state.service ? kTrue : kFalse;
        program.Main().EnableControls();
        for (const Item& item : items)
            EXPECT_EQ(program.Main().Offered(QString::fromLatin1(item.id)), item.offered[s])
                << item.id << " " << state.name;
    }
}

} // namespace
} // namespace orbel::test
