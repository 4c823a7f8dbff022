#pragma once
// A small line for the accessory, lid and fixed-program generators: the wizard's line, one
// robot set up for its make, and readers of generated lines.

#include "makeparts/MakeFixture.h"

#include "generator/AccessoryLines.h"
#include "generator/ChainSubroutines.h"
#include "generator/LidsAndWaiting.h"
#include "generator/MovementProcedure.h"
#include "generator/ParticularSettings.h"
#include "generator/ProgrammerVersions.h"
#include "generator/StartupPrograms.h"
#include "model/objects/clsIOModule.h"
#include "model/queries/IOLookups.h"
#include "shell/ProjectSettings.h"

#include <QStringList>

namespace orbel::test {

class AccessoryLinesFixture : public MakeFixture {
protected:
    void TearDown() override {
        ResetMovementProcedureState();
        gMakeMovement = nullptr;
        gNoDepositParent = nullptr;
        gActivatedAccessories.Clear();
        gPendingUltrasounds.Clear();
        gPendingLidOpen.Clear();
        gPendingLidClose.Clear();
        gDestinationMinTime.clear();
        gLidLeftOpenCheck = false;
        gReleasingGrip = true;
        gRobotPositions.clear();
        gRobotPositionsStart = 0;
        gInfraredPWM = 0;
        gFeedbackDelayTimer = 0;
        gVer1104 = false;
        gChainStepBusy = false;
        gCloseLids = true;
        gSequenceFlags.clear();
        gConfigInputs = 16;
        gConfigOutputs = 16;
        MakeFixture::TearDown();
    }

    // One robot over `positions` positions, its make started, its resources named.
    void StartLine(int positions, int ioModules = 0) {
        BuildLine(1, positions);
        if (ioModules > 0) {
            ModelObject* panel = FirstNodeOfClass(QStringLiteral("Control Panel"));
            ASSERT_NE(panel, nullptr);
            for (int k = 0; k < ioModules; ++k) AddChild(panel, clsIOModule::kClassName);
            CountIOModules();
            PanelIOModules();
        }
    }
    void StartRobotMake() {
        StartMake();
        StartRobot(1);
        NameResources();
        // Without master baskets the robot serves the whole line.
        gRobotPositions = PositionsOfRobot(1);
        if (gRobotPositions.isEmpty()) gRobotPositions = gASSP;
    }

    OutputBase* Out(int n) { return OutputByNumber(n, Robot(1)); }
    InputBase* In(int n) { return InputByNumber(n, Robot(1)); }
    clsAccessory* Accessory(ModelObject* parent, const QString& type, const QString& name = {}) {
        auto* a = AddChild<clsAccessory>(parent, clsAccessory::kClassName, type);
        if (a && !name.isEmpty()) a->SetText(name);
        return a;
    }
    void Wire(int output, const QString& action, clsAccessory* a) {
        OutputBase* o = Out(output);
        ASSERT_NE(o, nullptr);
        o->Action = action;
        o->ConnectTo(a, false);
    }
    void WireInput(int input, const QString& action, ModelObject* object) {
        InputBase* i = In(input);
        ASSERT_NE(i, nullptr);
        i->SetObject(object);
        i->Action = action;
    }

    // The lines of a program text as "instruction" or "instruction;comment", without the
    // start and end characters.
    static QStringList Lines(const QString& text) {
        QStringList lines;
        for (QString line : text.split(kLineEnd, Qt::SkipEmptyParts)) {
            if (line.startsWith(kLineStart)) line.remove(0, 1);
            lines << line;
        }
        return lines;
    }
    // The instructions only.
    static QStringList Instructions(const QString& text) {
        QStringList out;
        for (const QString& line : Lines(text)) out << line.section(QLatin1Char(';'), 0, 0);
        return out;
    }
};

} // namespace orbel::test
