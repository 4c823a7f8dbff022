// The program as main starts it: assembling a robot's program generates the movement
// procedures still reserved, through the hook the program's own wiring sets.
#include "support/RunningProgram.h"

#include "app/windows/frmMain.h"
#include "generator/BasketCodePrograms.h"
#include "generator/GeneratorHooks.h"
#include "generator/MovementProcedure.h"
#include "generator/ProgramSections.h"
#include "generator/ProgramText.h"
#include "generator/ResourceNaming.h"
#include "generator/SequenceAnalysis.h"
#include "generator/clsMovement.h"
#include "model/installation/GeneratorOptions.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelTree.h"
#include "model/objects/clsMasterBasket.h"
#include "model/objects/clsPrgItem.h"
#include "model/objects/clsProgrammer.h"
#include "model/objects/clsRobot.h"
#include "shell/ShellGlobals.h"

#include <gtest/gtest.h>

namespace orbel::test {
namespace {

class WiredProcedures : public ::testing::Test {
protected:
    void TearDown() override {
        ResetMovementProcedureState();
        ResetMovementRun();
        gMakeRobot.reset();
        gMakeRobotNumber = 0;
        gPRG = gSUB = gSBX = gPRC = gSBR = gNNN = gCCC = gMMM = gPRN = gXXX = gYYY = gHCR = gTMR = gOOO =
            gIII = gFFF = nullptr;
        gRobotPrograms.clear();
        gDefaultCellAssociations.clear();
    }
    ScriptedPrompter answers;
    RunningProgram program{answers};
};

TEST_F(WiredProcedures, AssemblingARobotGeneratesItsReservedProcedures) {
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(gGeneratorHooks().generateReservedProcedure);

    ASSERT_TRUE(program.OpenSample());
    ASSERT_EQ(gRobots.Count(), 2);

    // The phases of a make for the one robot, up to its movements.
    for (clsRobot* r : gRobots.Objects())
        r->Programmer()->InitializeDescriptions();
    ResetMakeCounters();
    InitializeNamingTables();
    ResetMovementRun();
    RecreateCellAssociations();
    DimensionRobotPrograms(gRobots.Count());
    for (int n = 1; n <= gRobots.Count(); ++n) {
        SCOPED_TRACE(n);
        gMakeRobot = gRobots.Objects().at(static_cast<std::size_t>(n - 1));
        gMakeRobotNumber = n;
        InitializePrgItems();
        CopyCoordinateDescriptions();
        AllocateFlags();
        AllocateTimeCells();
        NameOutputs();
        NameInputs();
        CheckDoors();
        CollectCodeMasterBaskets();
        CollectRevisitedPositions();
        CollectUniqueRobotSequences();
        for (clsMasterBasket* rep : gUniqueRobotSequences.Objects())
            MakeMovements(rep);
        ReserveMovementProcedures();
        ASSERT_FALSE(gRobotMovements.empty());
        for (const clsMovement* m : gRobotMovements)
            ASSERT_EQ(gPRC->Description(m->Index), kReserved);

        AssembleRobotProgram();
        const QString text = gRobotPrograms.at(static_cast<std::size_t>(n));
        for (const clsMovement* m : gRobotMovements) {
            EXPECT_TRUE(IsPrgDefined(QStringLiteral("PRC"), m->Index)) << m->Movement.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("\x02=") + TwoDigits(m->Index))) << m->Movement.toStdString();
        }
        CopyItemDescriptions();
    }
}

} // namespace
} // namespace orbel::test
