#pragma once
// A wizard-built line for the coordinates' tests: every position gets a box on the graphic,
// robots get their grips without questions, and the coordinate state is reset afterwards.

#include "editors/Layout.h"
#include "generator/CoordinateCreation.h"
#include "generator/CoordinateScale.h"
#include "generator/GeneratorFixture.h"
#include "model/installation/DisplayOptions.h"
#include "model/objects/CoordinateTable.h"
#include "model/objects/clsInstallation.h"
#include "model/objects/clsMasterBasket.h"
#include "model/objects/clsPosition.h"

namespace orbel::test {

class CoordinatesFixture : public GeneratorFixture {
protected:
    void TearDown() override {
        gCreatedCoordinates.clear();
        gCoordinateRobot.reset();
        gUsedYIndexes.clear();
        gGraphicScale() = {};
        gCoordinateScaleHooks() = {};
        SetDefaultCoordinateBases();
        gDirection = 1;
        gLineDivisor = 0;
        gPictureArea = {};
        GeneratorFixture::TearDown();
    }
    // robots x positions; every robot gets the grip; position k (0-based) a box at
    // (1000 + 1000 k, 2000), 800 x 3000 twips.
    void Line(int robots, int positions, const QString& grip) {
        BuildLine(robots, positions);
        gLineDivisor = 0;
        gLoadingInstallation = kTrue;
        for (clsRobot* r : gRobots.Objects())
            r->SetGrip(grip);
        gLoadingInstallation = kFalse;
        if (robots == 1) Basket();
        int k = 0;
        for (clsPosition* p : gLinePositions.Objects()) {
            GraphicControl* c = p->Control();
            ASSERT_NE(c, nullptr);
            c->label = {1000.0f + 1000.0f * static_cast<float>(k++), 2000, 800, 3000};
        }
    }
    // A master basket (code 01) running the sequence; the whole line by default.
    static void Basket(QString sequence = {}) {
        if (sequence.isEmpty()) sequence = gASSP;
        auto mb = CreateObject<clsMasterBasket>(clsMasterBasket::kClassName);
        mb->SetCodes(QStringLiteral("01-01"));
        clsMasterBasket* added = AddObjectNode(gInstallation, tvwChild, std::move(mb));
        gLoadingInstallation = kTrue;
        added->SetSequence(sequence);
        gLoadingInstallation = kFalse;
    }
    // The sequence of the line's own master basket.
    static void Sequence(const QString& sequence) {
        auto baskets = gInstallation->GetAllMasterBaskets();
        ASSERT_FALSE(baskets.empty());
        gLoadingInstallation = kTrue;
        baskets.back()->SetSequence(sequence);
        gLoadingInstallation = kFalse;
    }
    static clsPosition* Pos(const QString& id) { return gLinePositions.Item(id); }
    static clsPosition* PosAt(int k) { return gLinePositions.At(k); }
    // "X05 Center A" ... for the used cells of an axis.
    static QStringList Used(clsRobot* r, int axis) {
        QStringList out;
        for (int i = 1; i <= CoordinateTable::kSize; ++i) {
            clsCoordinate* c = r->Coord(axis, i);
            if (c->Typ() == 0) continue;
            auto* p = dynamic_cast<clsPosition*>(c->Position.get());
            out << QStringLiteral("%1%2 %3 %4")
                       .arg(axis == 0 ? "X" : "Y")
                       .arg(i, 2, 10, QLatin1Char('0'))
                       .arg(CoordinateTypeName(c->Typ()))
                       .arg(p ? p->ID : QStringLiteral("-"));
        }
        return out;
    }
};

} // namespace orbel::test
