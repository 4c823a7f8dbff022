/*
 * Writes the installation to an XML project file and reads it back through a libxml2 tree.
 * SaveEquipmentXML has GetInstallationXML build the process document: status, settings, the object
 * tree, then connections, response objects and coordinates. It then sets the lock flag in that
 * document and writes it to disk. LoadEquipmentXML parses and checks a file before it empties the
 * open project, then reads settings and the tree. The sections that refer to objects by key number
 * come last, because those objects must exist first. Both directions share gXmlDocument(),
 * gXmlPendingError and the model's globals, so one save or load has to finish before the next
 * begins.
 */
#include "model/files/ProjectXmlFile.h"

#include "model/files/ProjectForms.h"
#include "model/files/ProjectTextFile.h"
#include "model/files/XmlDocumentServices.h"
#include "model/files/xml/ObjectXml.h"
#include "model/installation/ClearInstallation.h"
#include "model/installation/DisplayOptions.h"
#include "model/installation/GeneratorOptions.h"
#include "model/objects/BasketsDatabase.h"
#include "model/objects/CoordinateTable.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelHooks.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/ModelTree.h"
#include "model/objects/ObjectRecords.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsCleaningLine.h"
#include "model/objects/clsExtInput.h"
#include "model/objects/clsExtOutput.h"
#include "model/objects/clsIOModule.h"
#include "model/objects/clsInput.h"
#include "model/objects/clsInstallation.h"
#include "model/objects/clsInstrumentsBus.h"
#include "model/objects/clsOutput.h"
#include "model/objects/clsPanel.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsProgrammer.h"
#include "model/objects/clsResponseObject.h"
#include "model/objects/clsRobot.h"
#include "model/queries/IOLookups.h"
#include "model/queries/InstallationServices.h"
#include "model/wiring/DefaultWiring.h"
#include "model/wiring/PendingConnections.h"
#include "platform/Database.h"
#include "platform/LineBreak.h"
#include "platform/NumberText.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"
#include "platform/SystemInfo.h"
#include "shell/MessageHelpers.h"
#include "shell/NameTables.h"
#include "shell/ProjectSettings.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"
#include "shell/VersionText.h"

#include <QFile>
#include <QRegularExpression>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTime>
#include <cmath>
#include <optional>

#include <libxml/tree.h>

namespace orbel {

namespace {

QString S(const char* text) {
    return QString::fromLatin1(text);
}

// Busy pointer for a scope.
struct BusyScope {
    BusyScope() { HookSetBusy(true); }
    ~BusyScope() { HookSetBusy(false); }
};

void Call(const std::function<void()>& f) {
    if (f) f();
}

// The first error passed over while a document is built or read; told at the end.
QString gXmlPendingError;
// Runs one step and turns a std::exception into a remembered message, so that one failing object
// or section does not end the whole save or load. What the step had done before it threw stays
// done. A later error is dropped while an earlier one is held, so both GetInstallationXML and
// LoadEquipmentXML clear the text before they start.
void PassOverXml(const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception& e) {
        if (gXmlPendingError.isEmpty()) gXmlPendingError = QString::fromStdString(e.what());
    }
}

// -- the times of the Simulation menu, in seconds ----------------------------------------------

struct TimeOption {
    const char* attribute;
    int* seconds;
};
// Pairs each attribute name with the address of its global. The writer reads through the pointer
// and the reader stores through it, so a time added here is both saved and loaded under the same
// name.
std::vector<TimeOption> TimeOptions() {
    return {{"LidsResponseTime", &gLidsResponseTime},
            {"ExternalLiftoutResponseTime", &gExtLiftoutUpstrokeTime},
            {"ExtLiftoutImmersionTime", &gExtLiftoutImmersionTime},
            {"ChainStepTime", &gChainStepTime},
            {"SprayRampTime", &gSprayRampTime}};
}

// -- writer -----------------------------------------------------------------------------------

void WriteFileStatus(_xmlNode* root, bool locked) {
    // Of these attributes the loader takes back Locked and ProducedWith; the others tell a person
    // where the file came from. SaveEquipmentXML sets Locked once more after the document is
    // built.
    _xmlNode* e = XmlAppendElement(root, S("FileStatus"));
    XmlSetAttribute(e, S("ProducedWith"), gFileProducedWith);
    XmlSetAttribute(e, S("SavedWith"), VersionText(true, false, true));
    XmlSetAttribute(e, S("Locked"), XmlFlag(locked));
    XmlSetAttribute(e, S("SavedUsingLanguage"), gCurrentLanguage ? gCurrentLanguage() : QString());
    XmlSetAttribute(e, S("Computer"), ComputerName());
    XmlSetAttribute(e, S("User"), UserName());
}

void WriteAutomaticProgram(_xmlNode* settings) {
    _xmlNode* e = XmlAppendElement(settings, S("AutomaticProgram"));
    // ReadAutomaticProgram compares this text with the whole lower-cased names on offer. The last
    // 13 characters must therefore make up exactly one of those names, or no version is chosen on
    // loading.
    XmlSetAttribute(e, S("ProgrammerVersion"), gSelectedProgrammerVersion.right(13).toLower());
    if (gUsesLongSequence) XmlSetAttribute(e, S("UsesLongSequence"), XmlFlag(true));
    // Stored as seconds since midnight: 00:02:30 becomes 150, and the reader adds 150 seconds to
    // midnight to get the time back.
    XmlSetAttribute(e, S("DefaultResidenceTime"), QTime(0, 0).secsTo(gDefaultResidenceTime));
    XmlSetAttribute(e, S("RobotsWidth"), gRobotsWidth);
    // The value of the text file's "[Limit to one basket]", not the menu's check mark.
    XmlSetAttribute(e, S("AcceptMoreThanOneBasket"), XmlFlag(!gAcceptMoreThanOneBasket));
    XmlSetAttribute(e, S("ParticularPositions"), gParticularPositions);
    XmlSetAttribute(e, S("UsePWMforInfraredActivation"), gInfraredPWM);
    XmlSetAttribute(e, S("CheckUSandIR"), gCheckUSandIR);
    XmlSetAttribute(e, S("LeaveLidsOpen"), XmlFlag(gCloseLids));
    for (const TimeOption& t : TimeOptions())
        XmlSetAttribute(e, S(t.attribute), *t.seconds);
    XmlSetAttribute(e, S("Defined"), XmlFlag(gInstallation && gInstallation->Defined));
    XmlSetAttribute(e, S("IncludeBasketAuthorization"), gIncludeBasketAuthorization);
}

void WriteGraphics(_xmlNode* settings) {
    _xmlNode* e = XmlAppendElement(settings, S("Graphics"));
    // For information only, never read back.
    int width = 0, height = 0;
    // The cast gives null when the program runs without a graphical application object, and the
    // sizes then stay 0 instead of a screen being asked for.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (QScreen* screen = app->primaryScreen()) {
            width = screen->size().width();
            height = screen->size().height();
        }
    // Sizes are given in twips at a fixed 15 per pixel, so a screen 1920 pixels wide is written as
    // 28800.
    constexpr int kTwipsPerPixel = 15;
    XmlSetAttribute(e, S("Screen.TwipsPerPixelX"), kTwipsPerPixel);
    XmlSetAttribute(e, S("Screen.TwipsPerPixelY"), kTwipsPerPixel);
    XmlSetAttribute(e, S("Screen.Width"), width * kTwipsPerPixel);
    XmlSetAttribute(e, S("Screen.Height"), height * kTwipsPerPixel);
    // These attributes are left out when the option is off or the value is not above 0. For the
    // two flags the reader has to take a missing attribute as off; a missing Margin or LineDivisor
    // leaves the current value in place.
    if (gRightToLeft) XmlSetAttribute(e, S("RightToLeft"), XmlFlag(true));
    if (gPositionsVisible) XmlSetAttribute(e, S("PositionsVisible"), XmlFlag(true));
    if (gMargin > 0) XmlSetAttribute(e, S("Margin"), gMargin);
    if (gLineDivisor > 0) XmlSetAttribute(e, S("LineDivisor"), gLineDivisor);
    // GraphicsLayout counts from -1, so the name for index i stands at i + 1: -1 is
    // RobotTopMargin, 0 is Panels and 5 is SpaceBetweenObjects. ReadGraphics holds the same list,
    // and both must keep the same order, or values change places between saving and loading.
    const char* layout[] = {
        "RobotTopMargin",     "Panels", "Robots", "Basket", "Positions", "SpaceBetweenPositions",
        "SpaceBetweenObjects"};
    for (int i = -1; i <= 5; ++i)
        XmlSetAttribute(e, S(layout[i + 1]), GraphicsLayout(i));
}

// The same interval is stored under one of two names, chosen by gUseInstrumentsFile at the time of
// the call. Writer and reader both ask here. A file saved with the other setting lacks the name
// looked for, and the current interval then stays.
const char* InstrumentTimerAttribute() {
    return gUseInstrumentsFile ? "InstrumentsReadrate" : "InstrumentPoll";
}

void WriteLoggerSimulation(_xmlNode* settings) {
    _xmlNode* e = XmlAppendElement(settings, S("LoggerSimulation"));
    XmlSetAttribute(e, S("SaveBasketsOfCode0"), XmlFlag(gSaveBasketsOfCode0));
    XmlSetAttribute(e, S("gUseTimeOutForSerialPorts"), gUseTimeOutForSerialPorts);
    XmlSetAttribute(e, S("SaveSimulatedBasketsInDatabaseAsWell"), XmlFlag(gSaveSimulatedBaskets));
    XmlSetAttribute(e, S("RecalculateCoordinatesGraphicOnLoggerOrSimulation"),
                    XmlFlag(gRecalculateCoordinatesGraphic));
    XmlSetAttribute(e, S(InstrumentTimerAttribute()), gInstrumentsTimerInterval);
    XmlSetAttribute(e, S("SimulationErrorPercent"), gSimulationErrorPercent);
    XmlSetAttribute(e, S("IgnoreConsecutiveEmptyValues"), gIgnoreConsecutiveEmptyValues);
    XmlSetAttribute(e, S("ShowMaintenanceWindowOnDue"), XmlFlag(gShowMaintenanceWindowOnDue));
    XmlSetAttribute(e, S("ShowMaintenanceWindowOnPrewarn"), XmlFlag(gShowMaintenanceWindowOnPrewarn));
    // The global holds milliseconds and the file seconds, so 1500 is written as "1.5". NumberText
    // keeps the decimal point whatever the machine's language is.
    XmlSetAttribute(e, S("AlarmsRefreshRate"), NumberText(gAlertsTimerInterval / 1000.0));
    XmlSetAttribute(e, S("GenerateMaintenanceAlarms"), XmlFlag(gGenerateMaintenanceAlarms));
    // The number itself is not used on loading; ReadLoggerSimulation looks only at whether the
    // attribute is there.
    XmlSetAttribute(e, S("PortProvider"), 1);
    XmlSetAttribute(e, S("MaxDatabaseSize"), gMaxDatabaseSize);
    XmlSetAttribute(e, S("MarkPositionsWithID"), XmlFlag(gMarkPositionsWithID));
    XmlSetAttribute(e, S("DoNotTriggerAnyAlarmsInSimulation"), XmlFlag(gDoNotTriggerAlarmsInSimulation));
    XmlSetAttribute(e, S("CheckforRobotCollissionsDuringSimulation"), XmlFlag(gCheckRobotCollisions));
}

// The key number of an object that has a tree node; 0 otherwise.
long KeyNumberOfNode(const WeakTarget* object) {
    // A dynamic_cast of a null pointer gives null, so callers may pass an unset robot or accessory
    // and get 0.
    auto* node = dynamic_cast<const ModelObject*>(object);
    return node && node->HasNode() ? node->KeyNumber() : 0;
}

// One element per input wired to an object with a tree node.
void WriteInputElements(_xmlNode* parent, const char* name, const std::vector<InputBase*>& inputs) {
    for (InputBase* in : inputs) {
        ModelObject* object = in->ObjectNode();
        if (!object || !object->HasNode()) continue;
        _xmlNode* e = XmlAppendElement(parent, S(name));
        XmlSetAttribute(e, S("Index"), in->Index);
        XmlSetAttribute(e, S("ObjectID"), static_cast<long long>(object->KeyNumber()));
        // The name helps a person reading the file. ReadInputElements finds the object by ObjectID
        // alone, so renaming an object does not break its wiring.
        XmlSetAttribute(e, S("ObjectName"), object->Text());
        XmlSetAttribute(e, S("Action"), in->Action);
    }
}

// One element per output and connected accessory (an output wired to an input is not kept).
void WriteOutputElements(_xmlNode* parent, const char* name, const std::vector<OutputBase*>& outputs) {
    // An output that drives two accessories gives two elements with the same Index.
    // ReadOutputElements makes one connection for each of them, which rebuilds the full list.
    for (OutputBase* out : outputs)
        for (clsAccessory* acc : out->ConnectedAccessories()) {
            if (!acc->HasNode()) continue;
            _xmlNode* e = XmlAppendElement(parent, S(name));
            XmlSetAttribute(e, S("Index"), out->Index);
            XmlSetAttribute(e, S("ObjectID"), static_cast<long long>(acc->KeyNumber()));
            XmlSetAttribute(e, S("ObjectName"), acc->Text());
            XmlSetAttribute(e, S("Action"), out->Action);
            // This flag belongs to the accessory and not to the output, so it is repeated in every
            // element that names the accessory.
            if (acc->ReportValues) XmlSetAttribute(e, S("ReportValues"), XmlFlag(true));
        }
}

// A vector of derived pointers does not convert to a vector of base pointers, so the pointers are
// copied one by one into a new vector. The objects themselves are not copied.
template <class T, class B> std::vector<B*> AsBase(const std::vector<T*>& items) {
    return std::vector<B*>(items.begin(), items.end());
}

// Gives an empty list when there is no installation or it has no panel. WriteConnections then
// writes CommonInputs and CommonOutputs as empty elements.
std::vector<clsIOModule*> PanelIOModules() {
    clsPanel* panel = gInstallation ? gInstallation->Panel() : nullptr;
    return panel ? panel->IOmodules() : std::vector<clsIOModule*>{};
}

// Every end of a connection is stored as the key number of an object in the tree, which is the
// number ReadConnections looks up. An object without a tree node has no such number in the file
// and is skipped. A robot without a programmer unit still gets its element, with nothing in it.
void WriteConnections(_xmlNode* root) {
    _xmlNode* c = XmlAppendElement(root, S("Connections"));
    _xmlNode* localInputs = XmlAppendElement(c, S("LocalInputs"));
    for (clsRobot* r : gRobots.Objects()) {
        _xmlNode* e = XmlAppendElement(localInputs, S("RobotLocalInputs"));
        XmlSetAttribute(e, S("RobotID"), static_cast<long long>(r->KeyNumber()));
        XmlSetAttribute(e, S("RobotName"), r->Text());
        if (clsProgrammer* unit = r->Programmer())
            WriteInputElements(e, "RobotInput", AsBase<clsInput, InputBase>(unit->Inputs()));
    }
    _xmlNode* commonInputs = XmlAppendElement(c, S("CommonInputs"));
    for (clsIOModule* m : PanelIOModules()) {
        _xmlNode* e = XmlAppendElement(commonInputs, S("ModuleInputs"));
        XmlSetAttribute(e, S("ModuleID"), static_cast<long long>(m->KeyNumber()));
        WriteInputElements(e, "Input", AsBase<clsExtInput, InputBase>(m->Inputs()));
    }
    _xmlNode* localOutputs = XmlAppendElement(c, S("LocalOutputs"));
    for (clsRobot* r : gRobots.Objects()) {
        _xmlNode* e = XmlAppendElement(localOutputs, S("RobotLocalOutputs"));
        XmlSetAttribute(e, S("RobotID"), static_cast<long long>(r->KeyNumber()));
        XmlSetAttribute(e, S("RobotName"), r->Text());
        if (clsProgrammer* unit = r->Programmer())
            WriteOutputElements(e, "RobotOutput", AsBase<clsOutput, OutputBase>(unit->Outputs()));
    }
    _xmlNode* commonOutputs = XmlAppendElement(c, S("CommonOutputs"));
    for (clsIOModule* m : PanelIOModules()) {
        _xmlNode* e = XmlAppendElement(commonOutputs, S("ModuleOutputs"));
        XmlSetAttribute(e, S("ModuleID"), static_cast<long long>(m->KeyNumber()));
        WriteOutputElements(e, "Output", AsBase<clsExtOutput, OutputBase>(m->Outputs()));
    }
    _xmlNode* instruments = XmlAppendElement(c, S("Instruments"));
    for (clsPanel* panel : GetControlPanels())
        for (auto* bus : ObjectsOfClass<clsInstrumentsBus>(clsInstrumentsBus::kClassName, panel, true)) {
            _xmlNode* e = XmlAppendElement(instruments, S("InstrumentsBus"));
            XmlSetAttribute(e, S("InstrumentsBusID"), static_cast<long long>(bus->KeyNumber()));
            for (ModelObject* instrument : bus->Connections.Objects()) {
                if (!instrument->HasNode()) continue;
                _xmlNode* i = XmlAppendElement(e, S("Instrument"));
                XmlSetAttribute(i, S("ObjectID"), static_cast<long long>(instrument->KeyNumber()));
                XmlSetAttribute(i, S("InstrumentName"), instrument->Text());
            }
        }
}

// A response is written only if it has an input and that input has an owner with a tree node,
// since the reader needs both to find the input again.
void WriteResponseObjects(_xmlNode* root) {
    CollectResponseObjects();
    _xmlNode* list = XmlAppendElement(root, S("ResponseObjects"));
    for (clsResponseObject* ro : gResponseObjects.Objects()) {
        InputBase* input = ro->InputO.get();
        if (!input) continue;
        const long robot = KeyNumberOfNode(ro->Robot.get());
        // The robot is the owner when it has a node. Otherwise the owner is the parent of an
        // external input, which is stored as ModuleID. With no robot and a module of key number 42
        // the element carries ModuleID="42" and no RobotID, and the reader then looks the input up
        // by InputIndex without a robot.
        long owner = robot;
        if (owner == 0)
            if (auto* ext = dynamic_cast<clsExtInput*>(input)) owner = KeyNumberOfNode(ext->Parent());
        if (owner <= 0) continue;
        _xmlNode* e = XmlAppendElement(list, S("ResponseObject"));
        XmlSetAttribute(e, robot > 0 ? S("RobotID") : S("ModuleID"), static_cast<long long>(owner));
        clsAccessory* acc = ro->Parent.get();
        XmlSetAttribute(e, S("AccessoryID"), static_cast<long long>(KeyNumberOfNode(acc)));
        XmlSetAttribute(e, S("AccessoryName"), acc ? acc->Text() : QString());
        XmlSetAttribute(e, S("InputIndex"), ro->InputIndex);
        if (ro->Inverted) XmlSetAttribute(e, S("Inverted"), XmlFlag(true));
        // The reader takes the mere presence of this attribute as true, so it must be left out
        // when the flag is off and not written with a false value.
        if (ro->SetOnActivation) XmlSetAttribute(e, S("SetOnActivation"), XmlFlag(true));
        if (ro->OL) XmlSetAttribute(e, S("OL"), XmlFlag(true));
        if (ro->OH) XmlSetAttribute(e, S("OH"), XmlFlag(true));
        if (ro->Timer > 0) XmlSetAttribute(e, S("Timer"), NumberText(ro->Timer));
        if (ro->UserDefined) XmlSetAttribute(e, S("UserDefined"), XmlFlag(true));
    }
}

// The name table comes first. A type outside its range, or one whose entry is empty, falls back to
// CoordinateTypeName. The text is for information, as the reader uses the Type number.
QString CoordinateTypeText(int type) {
    if (type >= 0 && type < gCoordinateTypeNames.size() && !gCoordinateTypeNames.at(type).isEmpty())
        return gCoordinateTypeNames.at(type);
    return CoordinateTypeName(type);
}

void WriteCoordinates(_xmlNode* root) {
    _xmlNode* list = XmlAppendElement(root, S("Coordinates"));
    for (clsRobot* r : gRobots.Objects()) {
        _xmlNode* e = XmlAppendElement(list, S("Robot"));
        // ReadCoordinates uses this number as a place in the robot list counted from 1, not as a
        // key number, so it has to agree with the order of gRobots when the file is loaded.
        XmlSetAttribute(e, S("Index"), r->id);
        XmlSetAttribute(e, S("Name"), r->Text());
        for (int axis = 0; axis < CoordinateTable::kAxes; ++axis)
            for (int i = 1; i <= CoordinateTable::kSize; ++i) {
                clsCoordinate* c = r->Coord(axis, i);
                // Type 0 counts as an unused slot and is not written, so after loading such a slot
                // holds whatever the robot's table starts with.
                if (!c || c->Typ() == 0) continue;
                _xmlNode* ce = XmlAppendElement(e, S("Coordinate"));
                // The letter gives the axis and the number the slot, with at least two digits:
                // axis 0, slot 3 becomes "X03", and axis 1, slot 12 becomes "Y12".
                XmlSetAttribute(ce, S("Name"),
                                (axis == 0 ? S("X") : S("Y")) +
                                    QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')));
                XmlSetAttribute(ce, S("Type"), c->Typ());
                XmlSetAttribute(ce, S("TypeName"), CoordinateTypeText(c->Typ()));
                // An empty text stands for a coordinate without a location. That keeps it apart
                // from a location of 0, and the reader turns it back into an unset value.
                XmlSetAttribute(ce, S("Location"), c->Loc ? NumberText(*c->Loc) : QString());
                XmlSetAttribute(ce, S("Offset"), XmlFlag(c->Offset));
                XmlSetAttribute(ce, S("Common"), XmlFlag(c->Common));
                XmlSetAttribute(ce, S("Tag"), c->Tag());
                ModelObject* position = c->Position.get();
                auto* linePosition = dynamic_cast<clsPosition*>(position);
                // Line positions are counted from 1 here, which leaves 0 free to say that the
                // coordinate has no line position. The reader ignores 0.
                XmlSetAttribute(ce, S("PositionIndex"), linePosition ? linePosition->LineIndex : 0);
                if (position) XmlSetAttribute(ce, S("PositionName"), position->Text());
                XmlSetAttribute(ce, S("Graphic"), static_cast<long long>(c->Graph));
            }
    }
}

} // namespace

void MakeTreeDataXML(ModelObject* node, _xmlNode* parent, bool writeObjectRecords) {
    if (!node || !parent) return;
    // Depth first without recursion, so that any tree can be compared and its depth refused
    // by the save instead of the stack running out.
    std::vector<std::pair<ModelObject*, _xmlNode*>> pending{{node, parent}};
    // Each entry pairs an object with the element its own element goes into. The object's element
    // is made before its children are queued, because they need it as their parent.
    while (!pending.empty()) {
        auto [n, into] = pending.back();
        pending.pop_back();
        // A failed database row is remembered and passed over; the object's XML is still written.
        if (writeObjectRecords) PassOverXml([&] { WriteObjectRecord(n); });
        _xmlNode* element = nullptr;
        // An element that fails is written with the common attributes only; the rest goes on.
        PassOverXml([&] { element = n->MakeDataXML(into); });
        if (!element) {
            // A class without an element of its own still keeps its identity and its graphic.
            element = AppendObjectElement(into, *n);
            if (n->ClassName() != QLatin1String("Maintenance")) XmlSetAttribute(element, S("Type"), n->Typ());
            XmlSetAttribute(element, S("Text"), n->Text());
            WriteDescriptionXML(element, *n);
            MakeControlXML(n->Control(), element);
        }
        const std::vector<ModelObject*> children = n->Children();
        // The last entry added is the next one taken, so the children go in backwards: A, B, C are
        // pushed as C, B, A and come out in tree order. The file depends on this order, because
        // the loader adds nodes as it meets them.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.emplace_back(*it, element);
    }
}

// Builds the document in the process-wide gXmlDocument() and returns its text. The document stays
// there afterwards, and SaveEquipmentXML goes on to change and write that same tree. Without a
// tree node the result is empty and no new document is started.
QString GetInstallationXML(bool writeObjectRecords, bool locked) {
    ModelObject* root = gNodes().Root();
    if (!root) return {};
    // Node texts are written without position IDs.
    const PositionIdsOff idsOff;
    BusyScope busy;
    gXmlPendingError.clear();
    _xmlNode* docRoot = XmlRoot(NewProcessDocument());
    WriteFileStatus(docRoot, locked);
    _xmlNode* settings = XmlAppendElement(docRoot, S("Settings"));
    WriteAutomaticProgram(settings);
    WriteGraphics(settings);
    WriteLoggerSimulation(settings);
    {
        // The object rows of one save are one transaction.
        Database* db = writeObjectRecords ? gBasketsDatabase() : nullptr;
        // Stays empty when no database is in use or the transaction cannot be started. The tree is
        // written all the same and the commit is skipped. The enclosing block ends the
        // transaction's life before the remaining sections are built.
        std::optional<Transaction> rows;
        if (db) PassOverXml([&] { rows.emplace(*db); });
        for (ModelObject* top : gNodes().TopLevel())
            MakeTreeDataXML(top, docRoot, writeObjectRecords);
        if (rows) PassOverXml([&] { rows->Commit(); });
    }
    // Each section has its own PassOverXml, so a failure in the connections does not cost the
    // response objects or the coordinates.
    PassOverXml([&] { WriteConnections(docRoot); });
    PassOverXml([&] { WriteResponseObjects(docRoot); });
    PassOverXml([&] { WriteCoordinates(docRoot); });
    if (!gXmlPendingError.isEmpty() && IsSourceRun())
        MsgBox(gXmlPendingError, MsgButtons::OK, MsgIcon::None, S("GetInstallationXML"));
    return XmlDocumentText(gXmlDocument().get());
}

namespace {

// Makes the XML form of a project path by adding an x unless the suffix already ends in one, in
// either case. "plant.qvg" becomes "plant.qvgx", "plant.QVGX" stays as it is, and "plant" becomes
// "plantx".
QString XmlProjectPath(QString path) {
    if (!QFileInfo(path).suffix().toLower().endsWith(QLatin1Char('x'))) path += QLatin1Char('x');
    return path;
}

// A file that cannot be opened counts as not locked, so the first save to a new path is not
// refused.
bool XmlFileLocked(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    return f.readAll().contains(kXmlLockedMarker.toUtf8());
}

// Making a file read-only clears the write permission of owner, group and others, while undoing it
// gives write permission back to the owner alone. A file with rw-rw-r-- becomes r--r--r-- and then
// rw-r--r--.
void SetReadOnly(const QString& path, bool readOnly) {
    const auto write = QFileDevice::WriteOwner | QFileDevice::WriteUser | QFileDevice::WriteGroup;
    const auto p = QFile::permissions(path);
    QFile::setPermissions(path, readOnly ? (p & ~(write | QFileDevice::WriteOther))
                                         : (p | QFileDevice::WriteOwner));
}

// SaveEquipmentXML runs this before every return that follows the building of the document, also
// when the write failed, so maintenances and alarms do not depend on the project file. The
// refusals before that point skip it.
void SaveMaintenancesAndAlarms() {
    SaveMaintenancesToDatabase();
    Call(gProjectFileHooks().saveAlarms);
}

} // namespace

namespace {
// Tree levels below the installation root that a project XML file can hold and still be read
// back: the parser refuses documents nested deeper than 256 elements, and an object's element
// stands two levels below the document root with its "Control" one further down.
constexpr int kMaxXmlTreeLevels = 250;

// Counts levels from 0 at the given object, so an object without children gives 0 and one with a
// single child gives 1. It keeps its own list of pending nodes instead of recursing, since it has
// to measure the very trees that are too deep.
int TreeLevels(const ModelObject* top) {
    int deepest = 0;
    std::vector<std::pair<const ModelObject*, int>> pending{{top, 0}};
    while (!pending.empty()) {
        auto [node, level] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, level);
        for (const ModelObject* child : node->Children())
            pending.emplace_back(child, level + 1);
    }
    return deepest;
}
} // namespace

// Refuses an empty project path, a locked file or a tree that is too deep before anything is built
// or written. After that it builds the document, sets the lock flag, writes the file and only then
// updates the saved state. A false result after the write step can also mean that the new database
// failed, in which case the project file is already on disk.
bool SaveEquipmentXML(bool saveAsNew, bool lock, bool newRevision) {
    const QString path = XmlProjectPath(gProjectFile);
    if (gProjectFile.isEmpty()) return false;
    if (XmlFileLocked(path)) return false;
    for (ModelObject* top : gNodes().TopLevel())
        if (TreeLevels(top) > kMaxXmlTreeLevels) {
            // A file that cannot be opened again is worse than none.
            MsgBox(Translate(S("The installation is nested too deeply to be saved as XML.")) + kCrLf + path,
                   MsgButtons::OK, MsgIcon::Exclamation);
            return false;
        }
    QString text;
    {
        BusyScope busy;
        // The text is built with Locked off whatever is being saved, and this text is kept as the
        // saved and the backup text. The real flag is set below in the document alone, so locking
        // does not make the kept text differ.
        text = GetInstallationXML(true, false);
    }
    _xmlNode* root = XmlRoot(gXmlDocument().get());
    if (!root) {
        SaveMaintenancesAndAlarms();
        return false;
    }
    // A Save As and a new revision carry Locked off even when lock is asked for.
    const bool locked = !(saveAsNew || newRevision) && lock;
    if (_xmlNode* status = XmlFirstChild(root, S("FileStatus")))
        XmlSetAttribute(status, S("Locked"), XmlFlag(locked));
    // An earlier locking save may have left the file read-only, and the write has to be able to
    // replace it.
    if (QFileInfo::exists(path)) SetReadOnly(path, false);
    QString error;
    QByteArray written;
    if (!SaveXmlDocument(gXmlDocument().get(), path, &error, &written)) {
        MsgBox(error + kCrLf + path, MsgButtons::OK, MsgIcon::Exclamation);
        SaveMaintenancesAndAlarms();
        return false;
    }
    // Takes the bytes that went to disk and not the text above, because the two differ in the
    // Locked attribute when the file is locked.
    RememberProjectFileContent(path, written);
    gSavedProjectText = text;
    gBackupProjectText = text;
    gProjectLocked = kFalse;
    if (lock) {
        SetReadOnly(path, true);
        gProjectLocked = kTrue;
    }
    // The new database is made only once the project file has been written. If that fails, the
    // path is not stored as the last project and the connections are not taken as current.
    if (saveAsNew && !HookCreateProjectDatabase(path)) {
        MsgBox(Translate(S("There were problems creating the new database")) + kCrLf + path, MsgButtons::OK,
               MsgIcon::Exclamation);
        SaveMaintenancesAndAlarms();
        return false;
    }
    SaveSetting(S("Globals"), S("Path"), path);
    Call(gProjectFileHooks().saveMainWindowPlacement);
    SaveMaintenancesAndAlarms();
    TakeConnectionsAsCurrent();
    return true;
}

// ===========================================================================================
// Reader

namespace {

// Tree keys are the key number followed by K, so "17" is looked up as "17K". A blank number gives
// null without a search.
ModelObject* NodeByKeyNumber(const QString& number) {
    const QString n = number.trimmed();
    return n.isEmpty() ? nullptr : gNodes().FindByKey(n + QLatin1Char('K'));
}
// Gives null both for an unknown number and for an object of another class, so a wrong reference
// in the file is skipped by its reader and not used as the wrong type.
template <class T> T* ObjectByKeyNumber(const QString& number) {
    return dynamic_cast<T*>(NodeByKeyNumber(number));
}
// Keeps a missing attribute apart from a value of 0. Callers rely on this to leave a setting as it
// is when the file does not mention it.
std::optional<long long> WholeAttribute(_xmlNode* e, const char* name) {
    if (auto v = XmlAttribute(e, S(name))) return XmlWhole(*v);
    return std::nullopt;
}

// "AutomaticProgram"; returns the installation's Defined flag. version receives the
// programmer version offered under the stored name, which is chosen once the robots are read
// (the choice sets the configured flags by the number of robots).
bool ReadAutomaticProgram(_xmlNode* e, QString* version) {
    if (!e) return false;
    if (auto v = XmlAttribute(e, S("ProgrammerVersion"))) {
        for (const QString& name : ProgrammerVersionNames())
            if (name.toLower() == *v) {
                *version = name;
                break;
            }
    }
    if (auto v = XmlAttribute(e, S("UsesLongSequence"))) gUsesLongSequence = XmlTruth(*v);
    if (auto v = WholeAttribute(e, "DefaultResidenceTime"))
        gDefaultResidenceTime = QTime(0, 0).addSecs(static_cast<int>(*v));
    if (auto v = WholeAttribute(e, "RobotsWidth")) gRobotsWidth = static_cast<int>(*v);
    if (auto v = WholeAttribute(e, "AcceptMoreThanOneBasket")) {
        // The writer stores the negated flag, so it is negated again here: a stored 0 makes
        // gAcceptMoreThanOneBasket true.
        gAcceptMoreThanOneBasket = *v == 0;
        NotifyGeneratorOptionsChanged();
    }
    if (auto v = XmlAttribute(e, S("ParticularPositions"))) gParticularPositions = *v;
    if (auto v = WholeAttribute(e, "UsePWMforInfraredActivation")) gInfraredPWM = static_cast<int>(*v);
    if (auto v = WholeAttribute(e, "CheckUSandIR"); v && *v > 0) gCheckUSandIR = static_cast<int>(*v);
    if (auto v = XmlAttribute(e, S("LeaveLidsOpen"))) gCloseLids = XmlTruth(*v);
    for (const TimeOption& t : TimeOptions())
        if (auto v = WholeAttribute(e, t.attribute)) *t.seconds = static_cast<int>(*v);
    const bool defined = XmlTruth(XmlAttributeText(e, S("Defined")));
    if (auto v = WholeAttribute(e, "IncludeBasketAuthorization"))
        gIncludeBasketAuthorization = static_cast<int>(*v);
    return defined;
}

void ReadGraphics(_xmlNode* e) {
    // The attribute is missing when the option was off, so it is read without a test for presence.
    // SetRightToLeft is called only when the direction really changes.
    const bool rtl = XmlTruth(XmlAttributeText(e, S("RightToLeft")));
    if (rtl != (gRightToLeft != kFalse)) SetRightToLeft(rtl);
    SetPositionsVisible(XmlTruth(XmlAttributeText(e, S("PositionsVisible"))));
    if (auto v = WholeAttribute(e, "Margin")) gMargin = static_cast<int>(*v);
    if (auto v = WholeAttribute(e, "LineDivisor")) gLineDivisor = static_cast<int>(*v);
    const char* layout[] = {
        "RobotTopMargin",     "Panels", "Robots", "Basket", "Positions", "SpaceBetweenPositions",
        "SpaceBetweenObjects"};
    for (int i = -1; i <= 5; ++i)
        if (auto v = WholeAttribute(e, layout[i + 1])) GraphicsLayout(i) = static_cast<int>(*v);
}

// A missing attribute returns the current value, so a file without the flag does not switch the
// option off.
VBool Flag(_xmlNode* e, const char* name, VBool current) {
    if (auto v = XmlAttribute(e, S(name))) return ToVBool(XmlTruth(*v));
    return current;
}

void ReadLoggerSimulation(_xmlNode* e) {
    if (!e) return;
    gSaveBasketsOfCode0 = Flag(e, "SaveBasketsOfCode0", gSaveBasketsOfCode0);
    if (auto v = WholeAttribute(e, "gUseTimeOutForSerialPorts"))
        gUseTimeOutForSerialPorts = static_cast<int>(*v);
    gSaveSimulatedBaskets = Flag(e, "SaveSimulatedBasketsInDatabaseAsWell", gSaveSimulatedBaskets);
    gRecalculateCoordinatesGraphic =
        Flag(e, "RecalculateCoordinatesGraphicOnLoggerOrSimulation", gRecalculateCoordinatesGraphic);
    if (auto v = WholeAttribute(e, InstrumentTimerAttribute()))
        gInstrumentsTimerInterval = static_cast<int>(*v);
    if (auto v = WholeAttribute(e, "SimulationErrorPercent")) gSimulationErrorPercent = static_cast<int>(*v);
    if (auto v = WholeAttribute(e, "IgnoreConsecutiveEmptyValues"))
        gIgnoreConsecutiveEmptyValues = static_cast<int>(*v);
    gShowMaintenanceWindowOnDue = Flag(e, "ShowMaintenanceWindowOnDue", gShowMaintenanceWindowOnDue);
    gShowMaintenanceWindowOnPrewarn =
        Flag(e, "ShowMaintenanceWindowOnPrewarn", gShowMaintenanceWindowOnPrewarn);
    // Turns seconds back into milliseconds, 1.5 into 1500. Rounding matters because a product a
    // hair below a whole number would otherwise lose a millisecond in the cast.
    if (auto v = XmlAttribute(e, S("AlarmsRefreshRate")))
        gAlertsTimerInterval = static_cast<int>(std::llround(XmlNumber(*v) * 1000.0));
    gGenerateMaintenanceAlarms = Flag(e, "GenerateMaintenanceAlarms", gGenerateMaintenanceAlarms);
    if (XmlAttribute(e, S("PortProvider"))) gPortProvider = S("Greenleaf");
    if (auto v = WholeAttribute(e, "MaxDatabaseSize")) gMaxDatabaseSize = static_cast<int>(*v);
    gMarkPositionsWithID = Flag(e, "MarkPositionsWithID", gMarkPositionsWithID);
    gDoNotTriggerAlarmsInSimulation =
        Flag(e, "DoNotTriggerAnyAlarmsInSimulation", gDoNotTriggerAlarmsInSimulation);
    gCheckRobotCollisions = Flag(e, "CheckforRobotCollissionsDuringSimulation", gCheckRobotCollisions);
}

// The caller passes the lookup, which lets robots' units and IO modules share this code. An index
// for which the lookup gives null is skipped.
void ReadInputElements(_xmlNode* parent, const char* name, const std::function<InputBase*(int)>& inputOf) {
    for (_xmlNode* e : XmlChildElements(parent, S(name))) {
        InputBase* in = inputOf(static_cast<int>(XmlWhole(XmlAttributeText(e, S("Index")))));
        if (!in) continue;
        // An ID that is no longer in the tree gives null here, so the input is set to no object.
        // Without the attribute its present object stays.
        if (auto id = XmlAttribute(e, S("ObjectID"))) in->SetObject(NodeByKeyNumber(*id));
        in->Action = XmlAttributeText(e, S("Action"));
    }
}

void ReadOutputElements(_xmlNode* parent, const char* name, const std::function<OutputBase*(int)>& outputOf) {
    for (_xmlNode* e : XmlChildElements(parent, S(name))) {
        OutputBase* out = outputOf(static_cast<int>(XmlWhole(XmlAttributeText(e, S("Index")))));
        if (!out) continue;
        auto* acc = ObjectByKeyNumber<clsAccessory>(XmlAttributeText(e, S("ObjectID")));
        // The action is taken even if the accessory is not found; the connection and ReportValues
        // need the accessory.
        if (acc) out->ConnectTo(acc, true);
        out->Action = XmlAttributeText(e, S("Action"));
        if (acc)
            if (auto v = XmlAttribute(e, S("ReportValues"))) acc->ReportValues = XmlTruth(*v);
    }
}

// Needs the complete tree with its keys, and the IO modules counted, because every owner and every
// wired object is looked up there. If an owner is not found or has another class, its element is
// passed over with all the wiring in it.
void ReadConnections(_xmlNode* c) {
    if (!c) return;
    for (_xmlNode* r : XmlChildElements(XmlFirstChild(c, S("LocalInputs")), S("RobotLocalInputs"))) {
        auto* robot = ObjectByKeyNumber<clsRobot>(XmlAttributeText(r, S("RobotID")));
        clsProgrammer* unit = robot ? robot->Programmer() : nullptr;
        if (!unit) continue;
        ReadInputElements(r, "RobotInput", [unit](int k) { return unit->Input(k); });
    }
    for (_xmlNode* m : XmlChildElements(XmlFirstChild(c, S("CommonInputs")), S("ModuleInputs"))) {
        auto* module = ObjectByKeyNumber<clsIOModule>(XmlAttributeText(m, S("ModuleID")));
        if (!module) continue;
        ReadInputElements(m, "Input", [module](int k) { return module->Input(k); });
    }
    for (_xmlNode* r : XmlChildElements(XmlFirstChild(c, S("LocalOutputs")), S("RobotLocalOutputs"))) {
        auto* robot = ObjectByKeyNumber<clsRobot>(XmlAttributeText(r, S("RobotID")));
        clsProgrammer* unit = robot ? robot->Programmer() : nullptr;
        if (!unit) continue;
        ReadOutputElements(r, "RobotOutput", [unit](int k) { return unit->Output(k); });
    }
    for (_xmlNode* m : XmlChildElements(XmlFirstChild(c, S("CommonOutputs")), S("ModuleOutputs"))) {
        auto* module = ObjectByKeyNumber<clsIOModule>(XmlAttributeText(m, S("ModuleID")));
        if (!module) continue;
        ReadOutputElements(m, "Output", [module](int k) { return module->Output(k); });
    }
    for (_xmlNode* b : XmlChildElements(XmlFirstChild(c, S("Instruments")), S("InstrumentsBus"))) {
        auto* bus = ObjectByKeyNumber<clsInstrumentsBus>(XmlAttributeText(b, S("InstrumentsBusID")));
        if (!bus) continue;
        for (_xmlNode* i : XmlChildElements(b, S("Instrument")))
            if (auto id = XmlAttribute(i, S("ObjectID")))
                if (ModelObject* instrument = NodeByKeyNumber(*id)) bus->ConnectTo(instrument);
    }
}

void ReadResponseObjects(_xmlNode* list) {
    for (_xmlNode* e : XmlChildElements(list, S("ResponseObject"))) {
        auto ro = std::make_unique<clsResponseObject>();
        clsRobot* robot = nullptr;
        if (auto id = XmlAttribute(e, S("RobotID"))) robot = ObjectByKeyNumber<clsRobot>(*id);
        ro->Robot = robot;
        ro->InputIndex = static_cast<int>(XmlWhole(XmlAttributeText(e, S("InputIndex"))));
        // For a response on an IO module the robot is null here, and the index alone has to
        // identify the input.
        ro->InputO = InputByNumber(ro->InputIndex, robot);
        if (auto v = XmlAttribute(e, S("Inverted"))) ro->Inverted = XmlTruth(*v);
        auto* acc = ObjectByKeyNumber<clsAccessory>(XmlAttributeText(e, S("AccessoryID")));
        ro->Parent = acc;
        if (acc) ro->Name = acc->Text();
        ro->SetOnActivation = XmlAttribute(e, S("SetOnActivation")).has_value();
        ro->Timer = XmlNumber(XmlAttributeText(e, S("Timer")));
        if (auto v = XmlAttribute(e, S("OH"))) ro->OH = XmlTruth(*v);
        if (auto v = XmlAttribute(e, S("OL"))) ro->OL = XmlTruth(*v);
        ro->UserDefined = XmlTruth(XmlAttributeText(e, S("UserDefined")));
        // A response without its accessory cannot be kept: it would answer for nothing.
        if (!acc) continue;
        // The plain pointer is taken before the move, because ro is empty afterwards. The
        // accessory receives ownership, while gResponseObjects is only given a pointer to the same
        // object.
        clsResponseObject* kept = ro.get();
        acc->AddResponseObject(std::move(ro));
        gResponseObjects.Add(kept);
    }
}

void ReadCoordinates(_xmlNode* list) {
    for (_xmlNode* r : XmlChildElements(list, S("Robot"))) {
        const long long index = XmlWhole(XmlAttributeText(r, S("Index")));
        const auto robots = gRobots.Objects();
        // Index counts from 1, so 1 is the first robot in the list. Anything below 1 or above the
        // number of robots would reach outside the list and is skipped.
        if (index < 1 || index > static_cast<long long>(robots.size())) continue;
        clsRobot* robot = robots[static_cast<std::size_t>(index - 1)];
        for (_xmlNode* ce : XmlChildElements(r, S("Coordinate"))) {
            const QString name = XmlAttributeText(ce, S("Name")).trimmed();
            if (name.isEmpty()) continue;
            const QChar letter = name.at(0);
            bool ok = false;
            const int i = name.mid(1).toInt(&ok);
            // "X03" gives slot 3. A name such as "X" has no number and fails the conversion, and a
            // slot outside 1 to kSize is dropped before anything is put into the table.
            if (!ok || i < 1 || i > CoordinateTable::kSize) continue;
            if (letter != QLatin1Char('X') && letter != QLatin1Char('Y')) continue;
            const int axis = letter == QLatin1Char('X') ? 0 : 1;
            auto made = std::make_unique<clsCoordinate>();
            made->Parent = robot;
            made->ax = axis;
            // The new coordinate takes the place of whatever the slot held, so no old value shows
            // through where the file lacks an attribute. The table now owns it, and it is fetched
            // again for filling.
            robot->Coordinates.SetCoord(axis, i, std::move(made));
            clsCoordinate* c = robot->Coord(axis, i);
            if (!c) continue;
            if (auto v = WholeAttribute(ce, "Type")) c->SetTyp(static_cast<int>(*v));
            if (auto v = XmlAttribute(ce, S("Location")))
                c->Loc = v->trimmed().isEmpty() ? std::nullopt : std::optional<double>(XmlNumber(*v));
            if (auto v = XmlAttribute(ce, S("Offset"))) c->Offset = XmlTruth(*v);
            if (auto v = XmlAttribute(ce, S("Common"))) c->Common = XmlTruth(*v);
            if (auto v = XmlAttribute(ce, S("Tag"))) c->SetTag(*v);
            // The file counts line positions from 1 and the list from 0, so 1 means At(0). The
            // positions must already be in line order, which is why LoadEquipmentXML calls
            // OrderLinePositions before this reader.
            if (auto v = WholeAttribute(ce, "PositionIndex"); v && *v > 0)
                c->Position = gLinePositions.At(static_cast<int>(*v - 1));
            if (auto v = WholeAttribute(ce, "Graphic")) c->Graph = static_cast<std::int32_t>(*v);
        }
    }
}

// Runs on every return of LoadEquipmentXML from the parse on.
struct XmlLoadClosing {
    // Because this runs at the end of the scope, the main picture stays hidden while the messages
    // at the end of a load are shown. It also runs after an early refusal, when the picture had
    // not yet been hidden.
    ~XmlLoadClosing() {
        auto& hooks = gProjectFileHooks();
        gLoadingInstallation = kFalse;
        HookSetBusy(false);
        if (hooks.showMainPicture) hooks.showMainPicture(true);
        Call(hooks.enableControls);
    }
};

// Child elements that hold data of their parent object and are no objects themselves. FirstBadId
// and ReadTreeDataXML both skip them. A new element of this kind has to be added here, or the tree
// reader will try to create an object from it and report an unknown class.
const QStringList& NoObjectElements() {
    static const QStringList names = {S("Description"),     S("Control"),         S("CodeMin"),
                                      S("CodeMax"),         S("CodeRespectMax"),  S("CodeMinTime"),
                                      S("AlarmMinPerCode"), S("AlarmMaxPerCode"), S("#text")};
    return names;
}

// Tells why a document that parsed is not loaded; the open project stays.
void RefuseDocument(const QString& path, const QString& reason) {
    if (!gValidationRunning)
        MsgBox(reason + kCrLf + path, MsgButtons::OK, MsgIcon::Critical, S("Could not load document!"));
}

// The first object element whose "ID" is not a whole number above 0, as its element name, ID
// and row; empty when every ID is sound. Keys are built from IDs, and a key such as "1,5K"
// would break every reference to the object.
QString FirstBadId(_xmlNode* top) {
    static const QRegularExpression whole(QStringLiteral("^\\s*[0-9]+\\s*$"));
    std::vector<_xmlNode*> pending{top};
    while (!pending.empty()) {
        _xmlNode* e = pending.back();
        pending.pop_back();
        const QString name = XmlName(e);
        if (NoObjectElements().contains(name)) continue;
        // An element without an ID passes. "12" and " 12 " are accepted, "1,5" fails the pattern,
        // and "0" fails because a key number must be above 0.
        if (auto id = XmlAttribute(e, S("ID")); id && (!whole.match(*id).hasMatch() || KeyNumberOf(id->trimmed() + QLatin1Char('K')) <= 0))
            return QStringLiteral("<%1 ID=\"%2\"> (%3 %4)")
                .arg(name, *id, Translate(S("Row")), QString::number(xmlGetLineNo(e)));
        const std::vector<_xmlNode*> children = XmlChildElements(e);
        // Pushed backwards so that elements are taken in document order and the one reported is
        // the first in the file.
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    return {};
}

} // namespace

// Creates the object named by the element, hangs it under parent and then reads its children the
// same way. Unlike the writer it recurses, which is bounded because the parser refuses documents
// that are nested too deeply.
void ReadTreeDataXML(ModelObject* parent, _xmlNode* element) {
    if (!element) return;
    const QString name = XmlName(element);
    if (NoObjectElements().contains(name)) return;
    // What cannot be placed is passed over with everything below it, and told at the end.
    const auto leftOut = [&](const QString& reason) {
        QString what = QString(name).replace(QLatin1Char('_'), QLatin1Char(' '));
        if (auto id = XmlAttribute(element, S("ID")))
            what += QLatin1Char(' ') + id->trimmed() + QLatin1Char('K');
        NoteLeftOut(static_cast<int>(xmlGetLineNo(element)), what, reason);
    };
    std::unique_ptr<ModelObject> made = CreateObjectOfClass(name, true);
    if (!made) return leftOut(Translate(S("unknown class")));
    // A null parent marks the top object, which is added at the top level. The result is null when
    // the tree does not accept the object there, and its children are then not visited.
    ModelObject* object = AddObjectNode(parent, parent ? tvwChild : tvwLast, made);
    if (!object) return leftOut(Translate(S("not allowed here")));
    // The identity first, for classes whose element has no reader of its own.
    if (auto key = ReadKeyXML(element)) object->SetKey(*key);
    if (auto text = XmlAttribute(element, S("Text"))) object->SetText(*text);
    // If the class's own reader fails, the object stays in the tree with the key and text set
    // above, and its children are still read. The error makes the load as a whole count as failed.
    PassOverXml([&] { object->ReadDataXML(element); });
    RaiseNodeKeyCounter(object->Key());
    for (_xmlNode* child : XmlChildElements(element))
        ReadTreeDataXML(object, child);
}

// Works in three stages. The first parses and checks the file, and every refusal there leaves the
// open project loaded. The second empties the model and reads settings and tree. The third
// restores the references between objects, fills in defaults and updates the windows. From the
// second stage on, errors are collected and not thrown, so the result can be false with a project
// in place.
bool LoadEquipmentXML(const QString& path) {
    NewProcessDocument();
    if (!QFileInfo::exists(path)) return false; // the file commands check first
    if (QFileInfo(path).size() == 0) {
        if (!gValidationRunning) MsgFileEmpty(path);
        return false;
    }
    XmlParseError error;
    XmlDocPtr doc = ParseXmlFile(path, &error);
    XmlLoadClosing closing;
    if (!doc) {
        if (!gValidationRunning)
            MsgBox(error.reason + kCrLf + Translate(S("Row")) + QStringLiteral(": ") +
                       QString::number(error.line) + QStringLiteral(", Col:") +
                       QString::number(error.column) + kCrLf + error.sourceText,
                   MsgButtons::OK, MsgIcon::Critical, S("Could not load document!"));
        return false;
    }
    // The program never writes a document type: one in a project file could give values
    // (entities, attribute defaults) that the file itself does not show.
    if (doc->intSubset || doc->extSubset) {
        RefuseDocument(path, Translate(S("A project file may not hold a document type declaration (DOCTYPE).")));
        return false;
    }
    // The parsed document becomes the process document only once it is known to carry no document
    // type.
    gXmlDocument() = std::move(doc);
    // No result is tested here, so a departure from the schema does not by itself stop the load;
    // the checks below decide that.
    ValidateXML(gXmlDocument().get(), ProcessSchemaPath());
    _xmlNode* root = XmlRoot(gXmlDocument().get());
    if (!root) return false;
    // What cannot be loaded is refused before the open project is emptied.
    if (!XmlFirstChild(root, S("Installation"))) {
        RefuseDocument(path, Translate(S("The file holds no installation.")));
        return false;
    }
    if (const QString bad = FirstBadId(XmlFirstChild(root, S("Installation"))); !bad.isEmpty()) {
        RefuseDocument(path, Translate(S("An object's ID is not a whole number")) + QStringLiteral(": ") + bad);
        return false;
    }

    gXmlPendingError.clear();
    BeginLeftOutList();
    gLoadingInstallation = kTrue;
    PassOverXml([] { ClearInstallation(); });
    // Set again after the clearing, so that the tree is read with the flag on whatever
    // ClearInstallation left it at.
    gLoadingInstallation = kTrue;
    auto& hooks = gProjectFileHooks();
    if (hooks.showMainPicture) hooks.showMainPicture(false);
    HookSetBusy(true);

    _xmlNode* settings = XmlFirstChild(root, S("Settings"));
    QString version;
    const bool defined = ReadAutomaticProgram(XmlFirstChild(settings, S("AutomaticProgram")), &version);
    if (_xmlNode* g = XmlFirstChild(settings, S("Graphics"))) ReadGraphics(g);
    ReadLoggerSimulation(XmlFirstChild(settings, S("LoggerSimulation")));

    gNodes().Clear();
    _xmlNode* installation = XmlFirstChild(root, S("Installation"));
    if (!installation) return false;
    ReadTreeDataXML(nullptr, installation);
    // The settings are read before the installation object exists, so its Defined flag waits in a
    // local variable until the tree is there.
    if (gInstallation) gInstallation->Defined = defined;
    RenumberRobots();
    if (!version.isEmpty()) SelectProgrammerVersion(version);
    // The file holds no I/O counts: the IO modules read give them, or their inputs and outputs
    // would lie beyond the units' range.
    CountIOModules();
    // The flag covers the reading of the tree only. Ordering, connections, response objects and
    // coordinates below run with it off.
    gLoadingInstallation = kFalse;
    if (ModelObject* first = gNodes().Root()) first->SetExpanded(true);
    OrderLinePositions();
    RenumberRobots();
    Call(hooks.sizeBasketPicture);
    for (ModelObject* a : GetObjectsOfClass(clsAccessory::kClassName, nullptr, true))
        a->Zorder(0);
    for (ModelObject* m : GetMaintenances())
        m->Zorder(0);

    if (_xmlNode* status = XmlFirstChild(root, S("FileStatus"))) {
        gProjectLocked = ToVBool(XmlWhole(XmlAttributeText(status, S("Locked"))) != 0);
        if (auto v = XmlAttribute(status, S("ProducedWith"))) gFileProducedWith = *v;
    }
    // These three follow the tree because they find objects by key. They also need the module
    // count and the line order made above, for the input and output numbers and for PositionIndex.
    PassOverXml([&] { ReadConnections(XmlFirstChild(root, S("Connections"))); });
    PassOverXml([&] { ReadResponseObjects(XmlFirstChild(root, S("ResponseObjects"))); });
    PassOverXml([&] { ReadCoordinates(XmlFirstChild(root, S("Coordinates"))); });

    if (gNodes().Count() > 0) {
        // A position with a minimum process time of 0 takes the default from the settings just
        // read: with 00:02:00 it gets 120 seconds. A time of its own is kept.
        const int defaultResidence = QTime(0, 0).secsTo(gDefaultResidenceTime);
        for (clsPosition* pos : gLinePositions.Objects())
            if (pos->MinProcess() == 0) pos->SetMinProcess(defaultResidence);
        if (ModelObject* r = gNodes().Root()) r->SetExpanded(true);
        gProjectFile = path;
        Call(hooks.refreshRecentFiles);
        if (ModelObject* line = FindNodeOfClass(gNodes().Root(), clsCleaningLine::kClassName))
            line->SetExpanded(true);
        Call(hooks.refreshAfterLoad);
        PassOverXml([] { PrepareLoadedMasterBaskets(); });
    }
    Call(hooks.populateRotationTimes);
    Call(hooks.refreshRobotTimers);
    if (gMarkPositionsWithID) Call(hooks.markPositionsWithId);
    // Elements left out are reported but do not turn the result to false; only an error in
    // gXmlPendingError does.
    TellLeftOut(path);
    // An error passed over is told with the path, and the load counts as failed.
    bool loaded = true;
    if (!gXmlPendingError.isEmpty()) {
        if (!gValidationRunning)
            MsgBox(gXmlPendingError + kCrLf + path, MsgButtons::OK, MsgIcon::Exclamation,
                   S("Load Equipment"));
        loaded = false;
    } else {
        gProjectFile = path;
        SaveSetting(S("Globals"), S("Path"), path);
    }
    PassOverXml([] { MarkTransferPositions(); });
    // The path is taken even after a failed load, because the model now holds what was read from
    // this file. The stored Path setting, by contrast, changes only when no error was held.
    gProjectFile = path;
    Call(hooks.refreshRecentFiles);
    TakeConnectionsAsCurrent();
    return loaded;
}

} // namespace orbel
