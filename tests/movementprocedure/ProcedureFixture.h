#pragma once
// A wizard-built line made ready for movement procedures the way a make prepares a robot:
// cells, sections, names, flags and movements; helpers to read generated routines as lists
// of instruction lines.

#include "../makeparts/MakeFixture.h"

#include "generator/MovementChecks.h"
#include "generator/MovementProcedure.h"
#include "generator/ProgrammerVersions.h"
#include "generator/RobotTravel.h"
#include "model/objects/IOConnections.h"
#include "model/queries/IOLookups.h"

namespace orbel::test {

class ProcedureFixture : public MakeFixture {
protected:
    void TearDown() override {
        ResetMovementProcedureState();
        gVer1104 = gVer1106 = gVer1200 = gVer1201 = false;
        gSelectedProgrammerVersion.clear();
        gMaxCells = 64;
        MakeFixture::TearDown();
    }

    // Cells, empty sections, robot n set up and named, its movements analysed.
    static void PrepareRobot(int n) {
        StartMake();
        RecreateCellAssociations();
        for (int r = 1; r < n; ++r) {
            StartRobot(r);
            NameResources();
            CopyItemDescriptions();
        }
        StartRobot(n);
        NameResources();
        AnalyseMovements();
        ResetMovementProcedureState();
    }
    static clsMovement* MovementOf(const QString& ids) {
        for (clsMovement* m : gRobotMovements)
            if (m->Movement == ids) return m;
        return nullptr;
    }
    OutputBase* Out(int n, int robot = 1) { return OutputByNumber(n, Robot(robot)); }
    InputBase* In(int n, int robot = 1) { return InputByNumber(n, Robot(robot)); }
    clsAccessory* Accessory(clsPosition* p, const QString& type) {
        return AddChild<clsAccessory>(p, clsAccessory::kClassName, type);
    }
    // An accessory of the type at the position, driven by output n with the action.
    clsAccessory* Wired(clsPosition* p, const QString& type, int output, const QString& action = io::Activation) {
        clsAccessory* a = Accessory(p, type);
        Out(output)->Action = action;
        Out(output)->ConnectTo(a, false);
        return a;
    }

    // The lines of a program text without line start and end ("X05", "H03c00;comment").
    static QStringList Lines(const QString& text) {
        QStringList out;
        for (QString line : text.split(QChar(13), Qt::SkipEmptyParts)) {
            if (line.startsWith(QChar(2))) line.remove(0, 1);
            out << line;
        }
        return out;
    }
    // The instructions only (comments dropped).
    static QStringList Instructions(const QString& text) {
        QStringList out;
        for (const QString& line : Lines(text))
            out << line.section(QLatin1Char(';'), 0, 0);
        return out;
    }
    static QString Nn(int n) { return TwoDigits(n); }
    static QString Procedure(const clsMovement* m) { return gPRC ? gPRC->Description(m->Index) : QString(); }
};

} // namespace orbel::test
