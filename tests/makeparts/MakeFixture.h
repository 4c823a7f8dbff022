#pragma once
// A line built by the new-installation wizard, and the steps of a make driven one by one:
// the sections of every robot's unit made empty, then per robot its set-up and the phases
// under test.

#include "generator/BasketCodePrograms.h"
#include "generator/Destinations.h"
#include "generator/ProgramSections.h"
#include "generator/ProgramText.h"
#include "generator/ResourceNaming.h"
#include "generator/SequenceAnalysis.h"
#include "generator/clsMovement.h"
#include "model/installation/GeneratorOptions.h"
#include "model/installation/NewInstallation.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/ModelTree.h"
#include "model/objects/PositionIds.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsCleaningLine.h"
#include "model/objects/clsMasterBasket.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsPrgItem.h"
#include "model/objects/clsProgrammer.h"
#include "model/objects/clsRobot.h"
#include "model/queries/InstallationServices.h"
#include "shell/ShellGlobals.h"
#include "support/TestProduct.h"

#include <gtest/gtest.h>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace orbel::test {

class MakeFixture : public ::testing::Test {
protected:
    void TearDown() override {
        ResetMovementRun();
        ResetBasketAuthorization();
        gNodes().Clear();
        ResetModelGlobals();
        gMakeRobot.reset();
        gMakeRobotNumber = 0;
        gPRG = gSUB = gSBX = gPRC = gSBR = gNNN = gCCC = gMMM = gPRN = gXXX = gYYY = gHCR = gTMR = gOOO =
            gIII = gFFF = nullptr;
        gCreateBasketAuthorization = false;
        gDefaultCellAssociations.clear();
        gParticularPositions.clear();
        gRobotsWidth = 0;
        gOrbelMode = kFalse;
        gLoggerRunning = kFalse;
    }

    // Robots and positions as the wizard's answers (IDs 0-9, A-Z, ... in line order; the first
    // position is a loading, the last an unloading station).
    void BuildLine(int robots, int positions) {
        gNodes().Clear();
        ResetModelGlobals();
        product.prompter.AnswerInput(QString::number(robots));
        product.prompter.AnswerInput(QString::number(positions));
        ASSERT_TRUE(NewInstallation());
        product.prompter.shown.clear();
    }
    static clsPosition* Pos(QChar id) { return gLinePositions.Item(QString(id)); }
    static clsRobot* Robot(int n) { return gRobots.Objects().at(static_cast<std::size_t>(n - 1)); }

    // A master basket with the sequence (stored IDs) and, when given, the codes "FF-TT".
    static clsMasterBasket* AddTreatment(const QString& sequence, const QString& codes = {}) {
        clsMasterBasket* mb = AddMasterBasket(true);
        if (!mb) return nullptr;
        if (!codes.isEmpty()) {
            gLoadingInstallation = kTrue;
            mb->SetCodes(codes);
            gLoadingInstallation = kFalse;
        }
        mb->SetSequence(sequence);
        mb->CalculatePseudos();
        RenumberAllSequencs();
        return mb;
    }

    template <class T = ModelObject>
    T* AddChild(ModelObject* parent, const QString& cls, const QString& typ = {}) {
        auto o = CreateObjectOfClass(cls);
        if (!typ.isEmpty()) o->SetTyp(typ);
        return dynamic_cast<T*>(AddObjectNode(parent, tvwChild, o));
    }

    // The start of a make: empty sections for every robot, the make's tables empty.
    static void StartMake() {
        for (clsRobot* r : gRobots.Objects())
            r->Programmer()->InitializeDescriptions();
        ResetMakeCounters();
        InitializeNamingTables();
        ResetMovementRun();
        ResetBasketAuthorization();
    }
    // The set-up of robot n.
    static void StartRobot(int n) {
        gMakeRobot = Robot(n);
        gMakeRobotNumber = n;
        InitializePrgItems(); // also empties the robot's movements and doors
    }
    // The naming phases of the robot being generated.
    static void NameResources() {
        CopyCoordinateDescriptions();
        AllocateFlags();
        AllocateTimeCells();
        NameOutputs();
        NameInputs();
        CheckDoors();
    }
    // The analysis of the robot's sequences into merged, numbered and described movements.
    static void AnalyseMovements() {
        CollectCodeMasterBaskets();
        CollectRevisitedPositions();
        CollectUniqueRobotSequences();
        for (clsMasterBasket* rep : gUniqueRobotSequences.Objects())
            MakeMovements(rep);
        ReserveMovementProcedures();
        CollectMovementCodes(gRobotMovements);
        MakeMovementDescriptions();
    }

    TestProduct product;
};

} // namespace orbel::test
