#pragma once
// A small line made by the wizard and the make of one robot driven step by step up to its
// main routine; the routines read back as lists of lines.

#include "../makeparts/MakeFixture.h"

#include "generator/ChainSubroutines.h"
#include "generator/MainRoutine.h"
#include "generator/MovementProcedure.h"
#include "generator/ProgrammerVersions.h"
#include "generator/TakeChoice.h"
#include "model/queries/IOLookups.h"

#include <QStringList>

namespace orbel::test {

class MainRoutineFixture : public MakeFixture {
protected:
    void SetUp() override { SelectProgrammerVersion(QStringLiteral("Ver 12.01.qvs")); }
    void TearDown() override {
        SelectProgrammerVersion(QStringLiteral("Ver 12.01.qvs"));
        gRobotFifos.clear();
        gReducedMovementsText.clear();
        gMainRoutineMode = false;
        gChainStepBusy = false;
        gMultiLoadingInput = 0;
        gConfigFlags = 0;
        MakeFixture::TearDown();
    }

    // The positions of the IDs become of the type; chains and ovens are found again.
    static void SetTypes(const QString& ids, const QString& type) {
        for (QChar id : ids)
            Pos(id)->SetTyp(type);
        IdentifyChainsAndConveyors();
    }
    // Input n of robot r reports object with the action.
    static void Wire(int n, WeakTarget* object, const QString& action, int robot = 1) {
        InputBase* input = InputByNumber(n, Robot(robot));
        ASSERT_NE(input, nullptr);
        input->SetObject(object);
        input->Action = action;
    }

    // The make of robot n up to its main routine (cells made anew, every robot's sections
    // emptied when n is 1).
    static void MakeRobotUpToMainRoutine(int n) {
        if (n == 1) {
            gDefaultCellAssociations.clear();
            RecreateCellAssociations();
            StartMake();
        }
        StartRobot(n);
        NameResources();
        CollectRevisitedPositions();
        MakeBasketCodePrograms();
    }
    static void MakeRobot(int n) {
        MakeRobotUpToMainRoutine(n);
        MakeMainRoutine();
    }

    // The lines of a text: instruction and comment of each, without the frame characters.
    static QStringList Lines(const QString& text) {
        QStringList out;
        for (QString line : text.split(QChar(13), Qt::SkipEmptyParts)) {
            line.remove(QChar(2));
            out << line;
        }
        return out;
    }
    static int Number(const std::shared_ptr<clsPrgItem>& section, const QString& key) {
        return section ? section->PrgKeys.Value(key) : 0;
    }
    static int Sub(const QString& key) { return Number(gSUB, key); }
    static int Sbr(const QString& key) { return Number(gSBR, key); }
    static int Message(const QString& key) { return Number(gMMM, key); }
    static int Flag(const QString& key) { return Number(gFFF, key); }
    static QStringList SubLines(const QString& key) { return Lines(gSUB->Description(Number(gSUB, key))); }
    static QStringList SbrLines(const QString& key) { return Lines(gSBR->Description(Number(gSBR, key))); }
    static QString Two(int n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); }
    static QString CellOf(QChar id) { return Two(Pos(id)->Cell); }
    // The procedure number of the movement from one ID to another.
    static int Procedure(const QString& movement) {
        for (const clsMovement* m : gRobotMovements)
            if (m->Movement == movement) return m->Index;
        return -1;
    }
    static std::vector<clsMovement*> MovementsFrom(QChar source) {
        std::vector<clsMovement*> out;
        for (clsMovement* m : gRobotMovements)
            if (m->Source() == source) out.push_back(m);
        return out;
    }
};

} // namespace orbel::test
