#include "SampleLine.h"

#include "generator/ProgrammerVersions.h"
#include "model/installation/ClearInstallation.h"
#include "model/installation/DisplayOptions.h"
#include "model/installation/GeneratorOptions.h"
#include "model/installation/RegisterInstruments.h"
#include "model/objects/CoordinateTable.h"
#include "model/objects/DefaultLooks.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/ModelTree.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsCleaningLine.h"
#include "model/objects/clsIOModule.h"
#include "model/objects/clsInput.h"
#include "model/objects/clsInstallation.h"
#include "model/objects/clsInstrument.h"
#include "model/objects/clsLiquid.h"
#include "model/objects/clsMasterBasket.h"
#include "model/objects/clsModule.h"
#include "model/objects/clsOutput.h"
#include "model/objects/clsPanel.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsProgrammer.h"
#include "model/objects/clsResponseObject.h"
#include "model/objects/clsRobot.h"
#include "model/queries/IOLookups.h"
#include "model/wiring/DefaultWiring.h"

namespace orbel::test {

namespace {
template <class T> T* Add(ModelObject* parent, const QString& className, const QString& type = {}) {
    std::unique_ptr<ModelObject> obj = CreateObjectOfClass(className);
    if (!type.isEmpty()) obj->SetTyp(type);
    auto* added = AddObjectNode(parent, parent ? tvwChild : tvwLast, obj);
    return dynamic_cast<T*>(added);
}

ModelObject* Child(ModelObject* parent, const QString& className) {
    for (ModelObject* c : parent->Children())
        if (c->ClassName() == className) return c;
    return nullptr;
}

void Respond(clsAccessory* acc, clsRobot* robot, int inputNumber, bool ol, bool oh, double seconds) {
    auto ro = std::make_unique<clsResponseObject>();
    ro->Robot = robot;
    ro->InputIndex = inputNumber;
    ro->InputO = robot ? static_cast<InputBase*>(robot->Programmer()->Input(inputNumber))
                       : static_cast<InputBase*>(gInstallation->Panel()->GetInput(inputNumber));
    ro->Name = acc->Text();
    ro->OL = ol;
    ro->OH = oh;
    ro->Timer = seconds / 86400.0;
    acc->AddResponseObject(std::move(ro));
}

void Coordinate(clsRobot* r, int axis, int index, double loc, ModelObject* pos, int type, int graph) {
    clsCoordinate* c = r->Coord(axis, index);
    c->SetCoordinate(loc, pos, false, pos == nullptr, type, true, false, graph);
    c->SetDescription();
}
} // namespace

void BuildSampleLine() {
    ClearInstallation();
    // The default colours and pictures as the program loads them at start.
    DefaultImages();
    DefaultColors();
    DefaultActivationColors();
    gProgrammerVersionFiles = {QStringLiteral("Codes/Ver 12.01.qvs")};
    SelectProgrammerVersion(QStringLiteral("Ver 12.01.qvs"));
    gFileProducedWith = QStringLiteral("Orbel Project Version 4.1.14");
    gCloseLids = true;
    SetPositionsVisible(true);
    gCheckUSandIR = 1;
    // The response times the sample project keeps.
    gLidsResponseTime = 1;
    gExtLiftoutUpstrokeTime = gExtLiftoutImmersionTime = gChainStepTime = gSprayRampTime = 10;
    // A minimum residence time for the make, so that the sample makes without a question.
    gDefaultResidenceTime = QTime(0, 3);

    auto* root = Add<clsInstallation>(nullptr, clsInstallation::kClassName);
    root->SetDescription(QStringLiteral(
        "Sample line\r\nTwo robots, ten positions\tone module\r\nB\u00e4der \u2013 Sp\u00fclung"));
    auto* tmpl = Add<clsMasterBasket>(root, clsMasterBasket::kClassName);
    tmpl->Template = true;
    tmpl->SetCodes(QStringLiteral("Template"));
    auto* panel = Add<clsPanel>(root, clsPanel::kClassName, QStringLiteral("Cabinet"));
    auto* io = Add<clsIOModule>(panel, clsIOModule::kClassName);
    auto* robotA = Add<clsRobot>(root, clsRobot::kClassName);
    auto* robotB = Add<clsRobot>(root, clsRobot::kClassName);
    auto* line = Add<clsCleaningLine>(root, clsCleaningLine::kClassName);

    // Tanks come with their default liquid, ultrasound and thermometer.
    auto* loading = Add<clsPosition>(line, clsPosition::kClassName, QStringLiteral("Loading"));
    auto* degrease = Add<clsPosition>(line, clsPosition::kClassName, QStringLiteral("Tank"));
    Child(degrease, clsLiquid::kClassName)->SetTyp(QStringLiteral("Alcaline Detergent"));
    auto* ultrasound = dynamic_cast<clsAccessory*>(Child(degrease, clsAccessory::kClassName));
    ultrasound->SetDescription(QStringLiteral("40 kHz"));
    Add<clsPosition>(line, clsPosition::kClassName, QStringLiteral("Tank"));
    auto* module = Add<clsModule>(line, clsModule::kClassName, QStringLiteral("Module"));
    auto* pump = Add<clsAccessory>(module, clsAccessory::kClassName, QStringLiteral("Pump"));
    auto* rinse2 = Add<clsPosition>(module, clsPosition::kClassName, QStringLiteral("Tank"));
    Child(rinse2, clsLiquid::kClassName)->SetTyp(QStringLiteral("Demineralized Water"));
    auto* transfer = Add<clsPosition>(module, clsPosition::kClassName, QStringLiteral("Tank"));
    Child(transfer, clsLiquid::kClassName)->SetTyp(QStringLiteral("Ultrapure Water"));
    Add<clsAccessory>(transfer, clsAccessory::kClassName, QStringLiteral("Lid"));
    Add<clsPosition>(module, clsPosition::kClassName, QStringLiteral("Tank"));
    auto* dryer = Add<clsPosition>(line, clsPosition::kClassName, QStringLiteral("Hot Air"));
    Add<clsPosition>(line, clsPosition::kClassName, QStringLiteral("IR Dryer"));
    auto* buffer = Add<clsPosition>(line, clsPosition::kClassName, QStringLiteral("Tank"));
    buffer->SetDescription(QStringLiteral("Buffer\tbefore unloading"));
    Add<clsPosition>(line, clsPosition::kClassName, QStringLiteral("Unloading"));
    OrderLinePositions();
    RenumberRobots();
    // The robots' model and gripping device, chosen in the tree as a user does: the make
    // needs both, and the tree then names each robot after its model and letter.
    for (clsRobot* robot : {robotA, robotB}) {
        robot->SetTyp(QStringLiteral("LQ03W"));
        robot->SetGrip(QStringLiteral("Magnetic"));
    }
    robotA->SetText(QStringLiteral("LQ03W A"));
    robotB->SetText(QStringLiteral("LQ03W B"));

    // One treatment over the whole line, robot A up to the transfer position, robot B from it.
    const QString ids = gASSP;
    const qsizetype t = ids.indexOf(transfer->ID);
    // Master baskets stand before the cleaning line, so that their codes are known when
    // the positions are read.
    std::unique_ptr<ModelObject> mbObj = CreateObjectOfClass(clsMasterBasket::kClassName);
    auto* mb = dynamic_cast<clsMasterBasket*>(AddObjectNode(tmpl, tvwNext, mbObj));
    mb->SetCodes(QStringLiteral("01-10"));
    mb->SetSequence(ids.left(t + 1) + QLatin1Char('-') + ids.mid(t));
    mb->SetDescription(QStringLiteral("Standard cleaning"));

    // The default wiring and its responses, as the user makes them from the menus.
    PanelIOModules();
    MakeDefaultConnections();
    MakeDefaultResponses(false);
    // And by hand: one output of robot A drives an accessory of its own (reported in the
    // visits) and one of its unit's inputs; the IO module's last output feeds its last input;
    // a response of the pump on that module input.
    clsProgrammer* unitA = robotA->Programmer();
    clsOutput* both = unitA->Output(16);
    both->ConnectTo(ultrasound, false);
    both->ConnectInput(unitA->Input(16));
    both->Action = QStringLiteral("Activation");
    ultrasound->ReportValues = true;
    io->Output(8)->ConnectInput(io->Input(8));
    io->Output(8)->Action = QStringLiteral("Input Connection");
    io->Input(7)->SetObject(pump);
    io->Input(7)->Action = QStringLiteral("Feedback");
    Respond(pump, nullptr, io->Input(7)->Number(), true, true, 2);

    gDPUInputs.Add(QStringLiteral("DPU 1"), loading);

    // Coordinates: centres and lows of each robot's positions and a common travel height.
    Coordinate(robotA, 0, 1, 0, loading, 1, 900);
    Coordinate(robotA, 0, 2, 1250.5, degrease, 1, 2100);
    Coordinate(robotA, 0, 3, 2500, transfer, 1, 4300);
    Coordinate(robotA, 1, 1, 0, nullptr, 15, 300);
    Coordinate(robotA, 1, 2, 1100, degrease, 28, 1500);
    Coordinate(robotB, 0, 1, 0, transfer, 1, 4300);
    Coordinate(robotB, 0, 2, 3750.25, dryer, 1, 6100);
    Coordinate(robotB, 1, 1, 0, nullptr, 15, 300);
    Coordinate(robotB, 1, 5, 1100, transfer, 28, 1500);
    // Coordinates tied to positions fix the position IDs: the line counts as defined.
    gInstallation->Defined = true;

    // A plain layout: the positions in a row, the robots above them, the panel at the left.
    module->Move(5000, 2600, 3600, 2100);
    int k = 0;
    for (clsPosition* p : gLinePositions.Objects()) {
        p->Move(1500.0f + 1200.0f * k, 3000, 1000, 1500);
        float y = 3100;
        for (ModelObject* c : p->Children())
            if (c->Control()) {
                c->Move(1550.0f + 1200.0f * k, y, 900, 300);
                y += 350;
            }
        ++k;
    }
    pump->Move(5050, 2650, 600, 250);
    robotA->Move(2700, 1200, 1000, 500);
    robotB->Move(7500, 1200, 1000, 500);
    panel->Move(100, 3000, 1200, 1500);

    // The pictures as the main graphic shows them (none of these objects has one).
    for (ModelObject* n : gNodes().Nodes())
        n->SetImage(n->Image());

    // The tanks' and the dryer's thermometers are controllers on the instruments bus, each at
    // its own address, as the program numbers new ones.
    float number = 0;
    for (auto* instrument : ObjectsOfClass<clsInstrument>(clsInstrument::kClassName, nullptr, true)) {
        instrument->FamilyName = QStringLiteral("TLK43");
        instrument->InstrumentNumber = ++number;
    }

    gRegisterInstruments = {{QStringLiteral("1"), 10000}};
    // Every position between the loading and the unloading has its cell, as the make's
    // recreation of the associations gives them (written as the editors write them, cell 0
    // included): the sample simulates as it is shipped.
    gDefaultCellAssociations.clear();
    int cell = 0;
    for (clsPosition* p : gLinePositions.Objects()) {
        const bool end = p->Typ() == QLatin1String("Loading") || p->Typ() == QLatin1String("Unloading");
        p->Cell = end ? 0 : ++cell;
        gDefaultCellAssociations += p->ID + QLatin1Char(':') + QString::number(p->Cell) + QChar(27);
    }
}

QByteArray WithoutTrailer(const QByteArray& bytes) {
    const qsizetype last = bytes.lastIndexOf("\r\n");
    return last < 0 ? bytes : bytes.left(last + 2);
}

} // namespace orbel::test
