#pragma once
// The large line of the benchmarks and of the tests that run it as they do: 7 robots and 120 positions (each tank with its default
// liquid, ultrasound and thermometer), 4 master baskets covering all 64 basket codes, two IO
// modules, wired outputs and inputs, response objects and coordinates.

#include "editors/Layout.h"
#include "generator/ProgrammerVersions.h"
#include "model/files/ProjectTextFile.h"
#include "model/installation/ClearInstallation.h"
#include "model/installation/GeneratorOptions.h"
#include "model/objects/CoordinateTable.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/ModelTree.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsIOModule.h"
#include "model/objects/clsInput.h"
#include "model/objects/clsInstallation.h"
#include "model/objects/clsMasterBasket.h"
#include "model/objects/clsOutput.h"
#include "model/objects/clsPanel.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsProgrammer.h"
#include "model/objects/clsResponseObject.h"
#include "model/objects/clsRobot.h"
#include "platform/TextFile.h"
#include "shell/ShellGlobals.h"

namespace orbel::test {

constexpr int kRobots = 7;
constexpr int kPositions = 120;

inline ModelObject* Add(ModelObject* parent, const QString& className, const QString& type = {}) {
    std::unique_ptr<ModelObject> obj = CreateObjectOfClass(className);
    if (!type.isEmpty()) obj->SetTyp(type);
    return AddObjectNode(parent, parent ? tvwChild : tvwLast, obj);
}

inline void BuildLargeLine() {
    AttachLayout(); // a moved position lays out its accessories, as in the program
    ClearInstallation();
    gUsesLongSequence = true;
    gProgrammerVersionFiles = {QStringLiteral("Codes/Ver 12.01.qvs")};
    SelectProgrammerVersion(QStringLiteral("Ver 12.01.qvs"));
    ModelObject* root = Add(nullptr, QStringLiteral("Installation"));
    auto* tmpl = dynamic_cast<clsMasterBasket*>(Add(root, QStringLiteral("Master Basket")));
    tmpl->Template = true;
    tmpl->SetCodes(QStringLiteral("Template"));
    auto* panel = dynamic_cast<clsPanel*>(Add(root, QStringLiteral("Control Panel")));
    std::vector<clsIOModule*> modules;
    for (int m = 0; m < 2; ++m)
        modules.push_back(dynamic_cast<clsIOModule*>(Add(panel, QStringLiteral("IO Module"))));
    std::vector<clsRobot*> robots;
    for (int r = 0; r < kRobots; ++r)
        robots.push_back(dynamic_cast<clsRobot*>(Add(root, QStringLiteral("Robot"))));
    ModelObject* line = Add(root, QStringLiteral("Cleaning Line"));
    std::vector<clsPosition*> positions;
    for (int p = 0; p < kPositions; ++p) {
        const QString type = p == 0                ? QStringLiteral("Loading")
                             : p == kPositions - 1 ? QStringLiteral("Unloading")
                                                   : QStringLiteral("Tank");
        auto* pos = dynamic_cast<clsPosition*>(Add(line, QStringLiteral("Position"), type));
        pos->Move(500.0f + 300.0f * p, 3000, 280, 1500);
        positions.push_back(pos);
    }
    OrderLinePositions();
    RenumberRobots();
    CountIOModules();

    // Each robot serves one stretch of the line; neighbours share the transfer position.
    const QString ids = gASSP;
    QString sequence;
    const int stretch = (kPositions - 1) / kRobots;
    for (int r = 0; r < kRobots; ++r) {
        const int from = r * stretch;
        const int to = r == kRobots - 1 ? kPositions - 1 : (r + 1) * stretch;
        if (r > 0) sequence += QLatin1Char('-');
        sequence += ids.mid(from, to - from + 1);
    }
    // The template covers the whole line, as a new installation's does; each master basket
    // is entered as the tree's editor enters it, its codes checked and its sequence
    // translated into the robots' movements.
    tmpl->SetSequence(ids.left(kPositions));
    for (int m = 0; m < 4; ++m) {
        std::unique_ptr<ModelObject> obj = CreateObjectOfClass(QStringLiteral("Master Basket"));
        auto* mb = dynamic_cast<clsMasterBasket*>(AddObjectNode(tmpl, tvwNext, obj));
        gLoadingInstallation = kTrue;
        mb->SetCodes(
            QStringLiteral("%1-%2").arg(m * 16 + 1, 2, 10, QChar('0')).arg(m * 16 + 16, 2, 10, QChar('0')));
        gLoadingInstallation = kFalse;
        mb->SetSequence(sequence);
        mb->CalculatePseudos({}, true);
    }
    RenumberAllSequencs();

    // Each tank's first accessory on an output of the robot serving it, its position on an
    // input (basket detector), a response for each; IO module outputs on pumps of the first
    // tanks. A robot has 16 inputs and outputs for its 17 tanks: the last tank of a stretch
    // (the transfer to the next robot) stays unwired. The first robot's input 1 is the
    // loading's basket detector, so its tanks start at input 2; the last robot's input 16 is
    // the unloading's, so its last tank has none.
    {
        clsProgrammer* first = robots.front()->Programmer();
        first->Input(1)->SetObject(positions.front());
        first->Input(1)->Action = QStringLiteral("Detected Basket");
        clsProgrammer* last = robots.back()->Programmer();
        last->Input(16)->SetObject(positions.back());
        last->Input(16)->Action = QStringLiteral("Detected Basket");
    }
    for (int p = 1; p + 1 < kPositions; ++p) {
        const int r = std::min((p - 1) / stretch, kRobots - 1);
        clsRobot* robot = robots[static_cast<std::size_t>(r)];
        clsProgrammer* unit = robot->Programmer();
        const int k = (p - 1) - r * stretch + 1 + (r == 0 ? 1 : 0);
        if (k > 16 || (r == kRobots - 1 && k == 16)) continue;
        auto accessories = ObjectsOfClass<clsAccessory>(QStringLiteral("Accessory"), positions[p]);
        if (accessories.empty()) continue;
        clsAccessory* acc = accessories.front();
        unit->Output(k)->ConnectTo(acc, false);
        unit->Output(k)->Action = QStringLiteral("Activation");
        unit->Input(k)->SetObject(positions[static_cast<std::size_t>(p)]);
        unit->Input(k)->Action = QStringLiteral("Detected Basket");
        auto ro = std::make_unique<clsResponseObject>();
        ro->Robot = robot;
        ro->InputIndex = k;
        ro->InputO = unit->Input(k);
        ro->OL = true;
        acc->AddResponseObject(std::move(ro));
        if (p <= 8) {
            modules[0]->Output(p)->ConnectTo(acc, false);
            modules[0]->Output(p)->Action = QStringLiteral("Activation");
        }
    }
    // The pictures as the main graphic shows them.
    for (ModelObject* n : gNodes().Nodes())
        n->SetImage(n->Image());
    // Coordinates: a centre and a low for every position a robot serves.
    for (int r = 0; r < kRobots; ++r) {
        int index = 1;
        for (int p = r * stretch; p <= std::min((r + 1) * stretch, kPositions - 1) && index <= 63;
             ++p, ++index) {
            clsCoordinate* x = robots[static_cast<std::size_t>(r)]->Coord(0, index);
            x->SetCoordinate(100.5 * p, positions[static_cast<std::size_t>(p)], false, false, 1, true, false,
                             300 * p);
            x->SetDescription();
            clsCoordinate* y = robots[static_cast<std::size_t>(r)]->Coord(1, index);
            y->SetCoordinate(1100, positions[static_cast<std::size_t>(p)], false, false, 28, true, false,
                             1500);
            y->SetDescription();
        }
    }
}

} // namespace orbel::test
