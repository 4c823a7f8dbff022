/*
 * Turns the open installation into the project's text form and back, and saves that text to disk
 * with a trailer line. Writing goes section by section into one string: option blocks first, then
 * one record per tree node with each parent before its children, then a tail of sections that
 * refer to nodes by key. Loading cuts the text at its root record and at the first tail header,
 * rebuilds the tree from the records, and only then wires outputs, inputs, responses, instruments
 * and coordinates, because those look their objects up by key. Errors inside a step are collected
 * in gPendingError so that the later steps still run, while records that could not be placed are
 * listed and told at the end. Writer and reader share the labels in hdr, so a change to a line's
 * form has to be made on both sides.
 */
#include "model/files/ProjectTextFile.h"

#include "model/files/ProjectForms.h"
#include "model/files/Revisions.h"
#include "model/installation/ClearInstallation.h"
#include "model/installation/DisplayOptions.h"
#include "model/installation/GeneratorOptions.h"
#include "model/installation/RegisterInstruments.h"
#include "model/objects/BasketsDatabase.h"
#include "model/objects/CoordinateTable.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelHooks.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/ModelTree.h"
#include "model/objects/ObjectRecords.h"
#include "model/objects/RecordFields.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsCleaningLine.h"
#include "model/objects/clsIOModule.h"
#include "model/objects/clsInput.h"
#include "model/objects/clsInstallation.h"
#include "model/objects/clsInstrument.h"
#include "model/objects/clsInstrumentsBus.h"
#include "model/objects/clsMasterBasket.h"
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
#include "platform/ErrorGuard.h"
#include "platform/LineBreak.h"
#include "platform/NumberText.h"
#include "platform/Prompter.h"
#include "platform/Scheduler.h"
#include "platform/SettingsStore.h"
#include "platform/SystemInfo.h"
#include "platform/TextFile.h"
#include "shell/MessageHelpers.h"
#include "shell/ProjectSettings.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"
#include "shell/VersionText.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>
#include <map>
#include <optional>

namespace orbel {

// The hooks are a function-local static, so they exist from the first call, whichever source file
// makes it. A hook may be unset; the code below tests each one before it calls it.
ProjectFileHooks& gProjectFileHooks() {
    static ProjectFileHooks hooks;
    return hooks;
}

namespace {

const QChar kTab = QChar(9);

// Section headers and option labels, exactly as they stand in the file.
namespace hdr {
// A label whose value follows on the same line ends in " = ", and the reader relies on that
// ending: IsSectionEnd matches such labels by prefix and the others only as whole lines. A new
// label has to follow the same rule.
const QString Settings = QStringLiteral("[Settings]");
const QString SettingsEnd = QStringLiteral("[Settings]END");
const QString Dpu = QStringLiteral("[DPUinputs]");
const QString DpuEnd = QStringLiteral("[DPUinputs]END");
const QString Register = QStringLiteral("[Register Instruments]");
const QString RegisterEnd = QStringLiteral("[End Instruments]");
const QString GraphTyp = QStringLiteral("[Graph and Typ]");
const QString GraphTypEnd = QStringLiteral("[Graph and Typ]END");
const QString RightToLeft = QStringLiteral("Right to Left = ");
const QString PositionsVisible = QStringLiteral("Positions Visible = ");
const QString ProgrammerVersion = QStringLiteral("[Programmer Version] = ");
const QString RobotTopMargin = QStringLiteral("[Robot Top Margin] = ");
const QString RobotsWidth = QStringLiteral("[Robots Width]");
const QString AllResponses = QStringLiteral("[All Responses]");
const QString NewResponses = QStringLiteral("[New Responses]");
const QString Inputs = QStringLiteral("[Inputs]");
const QString ExternalInputs = QStringLiteral("[External Inputs]");
const QString Outputs = QStringLiteral("[Outputs]");
const QString ExternalOutputs = QStringLiteral("[External Outputs]");
const QString Instruments = QStringLiteral("[Instruments]");
const QString Coordinates = QStringLiteral("[Coordinates Location]");
const QString ProjectVersion = QStringLiteral("[Orbel Project Version] = ");
const QString FileProducedWith = QStringLiteral("[File Produced With] = ");
const QString LimitToOneBasket = QStringLiteral("[Limit to one basket] = ");
const QString ParticularPositions = QStringLiteral("[Particular Positions] = ");
const QString IncludeBasketAuthorization = QStringLiteral("[Include Basket Authorization] = ");
const QString CheckUSAndIR = QStringLiteral("[Check US and IR] = ");
const QString LeaveLidsOpen = QStringLiteral("[Leave lids open] = ");
const QString UsesLongSequence = QStringLiteral("[Uses Long Sequence] = ");
const QString DefaultCellAssociations = QStringLiteral("[DefaultCellAssociations] = ");
} // namespace hdr

// True is -1 here and 1 in Abs below. Which of the two a field uses is part of the file's form, so
// they are not interchangeable in the writers.
QString Flag(bool on) {
    return on ? QStringLiteral("-1") : QStringLiteral("0");
}
QString Abs(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}
// A text that runs to the end of its line: a line break would cut the record.
QString OneLine(QString text) {
    // CR and LF are replaced one by one, so a CR LF pair becomes two spaces and the length of the
    // text stays the same.
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}
// Gives an empty key for a null pointer, for an object that is no ModelObject and for one that has
// no node in the tree. Writers use the empty result as "no reference".
QString KeyOf(const WeakTarget* object) {
    auto* node = dynamic_cast<const ModelObject*>(object);
    return node && node->HasNode() ? node->Key() : QString();
}
// Pads with a zero so that in a target such as "07Input" the word starts at index 2, which is
// where ReadOutputs looks for it.
QString TwoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// -- writer ---------------------------------------------------------------------------------

void WriteDpuInputs(QString& t) {
    // Like the other writers, this one puts the line break before each line and not after it, so a
    // section can be appended to whatever stands before it. In a line the node's key comes first:
    // ReadDpuInputs splits at the first ESC and takes the whole remainder as the input's key.
    t += kCrLf + hdr::Dpu;
    for (int i = 0; i < gDPUInputs.Count(); ++i) {
        ModelObject* node = gDPUInputs.At(i);
        if (!node || !node->HasNode()) continue;
        t += kCrLf + node->Key() + kEsc + OneLine(gDPUInputs.KeyAt(i));
    }
    t += kCrLf + hdr::DpuEnd;
}

void WriteRegisterInstruments(QString& t) {
    t += kCrLf + hdr::Register;
    // The interval is kept in milliseconds and written in seconds: 1500 becomes 1.5.
    for (const InstrumentRegistration& r : gRegisterInstruments)
        t += kCrLf + OneLine(r.instrument) + kTab + NumberText(r.intervalMs / 1000.0);
    t += kCrLf + hdr::RegisterEnd;
}

// Writes one line per robot: its key, then for each used coordinate the entry name, its Typ and
// its Graph, each closed by ESC. X12 with Typ 3 and Graph 5 gives "X12=", "3", "5".
// ReadGraphAndTyp recognises an entry by the bare name with nothing after the equals sign.
void WriteGraphAndTyp(QString& t) {
    t += kCrLf + hdr::GraphTyp;
    for (clsRobot* r : gRobots.Objects()) {
        t += kCrLf + r->Key() + kEsc;
        for (int axis = 0; axis < CoordinateTable::kAxes; ++axis)
            for (int i = 1; i <= CoordinateTable::kSize; ++i) {
                clsCoordinate* c = r->Coord(axis, i);
                // Typ 0 means the coordinate is not in use. WriteCoordinates leaves out the same
                // ones, so both sections describe the same set of entries.
                if (!c || c->Typ() == 0) continue;
                t += (axis == 0 ? QStringLiteral("X") : QStringLiteral("Y")) + QString::number(i) +
                     QLatin1Char('=') + kEsc + QString::number(c->Typ()) + kEsc + QString::number(c->Graph) +
                     kEsc;
            }
    }
    t += kCrLf + hdr::GraphTypEnd;
}

void WriteResponses(QString& t) {
    // The list is collected anew first, so the section reflects the response objects as they are
    // now and not as they were at the last load.
    CollectResponseObjects();
    t += kCrLf + hdr::AllResponses;
    for (clsResponseObject* ro : gResponseObjects.Objects()) {
        InputBase* input = ro->InputO.get();
        if (!input) continue;
        QString owner = KeyOf(ro->Robot.get());
        // The owner is the robot's key, or the module's key when the response belongs to an
        // external input. A response without an input or without an owner key is left out, since
        // the reader could not find its input again.
        if (owner.isEmpty()) {
            if (auto* ext = dynamic_cast<clsExtInput*>(input)) owner = KeyOf(ext->Parent());
        }
        if (owner.isEmpty()) continue;
        FieldWriter w;
        w.Add(owner).Add(QStringLiteral("0")).Add(KeyOf(ro->Parent.get())).Add(ro->InputIndex);
        w.Add(Abs(ro->Inverted)).Add(Abs(ro->SetOnActivation)).Add(Abs(ro->OL)).Add(Abs(ro->OH));
        // The timer is a fraction of a day. ReadResponses turns it back into whole seconds by way
        // of 86400.
        w.Add(NumberText(ro->Timer)).Add(Abs(ro->UserDefined));
        t += kCrLf + w.Text();
    }
}

// An input is written from its own side unless it is wired to an output (that wire is
// written with the output).
bool InputWritten(const InputBase* input) {
    // The node test comes first because the line names the object by its key, and an object
    // outside the tree has none.
    ModelObject* node = input->ObjectNode();
    return node && node->HasNode() && !input->ObjectOutput();
}

void WriteInputs(QString& t) {
    t += kCrLf + hdr::Inputs;
    for (clsRobot* r : gRobots.Objects()) {
        clsProgrammer* unit = r->Programmer();
        if (!unit) continue;
        for (clsInput* in : unit->Inputs()) {
            if (!InputWritten(in)) continue;
            FieldWriter w;
            w.Add(r->Key()).Add(in->Index).Add(in->ObjectNode()->Key()).Add(in->Action);
            t += kCrLf + w.Text();
        }
    }
    // The header is written before the panel is looked up, so the section exists, though empty, in
    // an installation without a control panel.
    t += kCrLf + hdr::ExternalInputs;
    clsPanel* panel = gInstallation ? gInstallation->Panel() : nullptr;
    if (!panel) return;
    for (clsIOModule* m : panel->IOmodules())
        for (clsExtInput* in : m->Inputs()) {
            if (!InputWritten(in)) continue;
            FieldWriter w;
            w.Add(m->Key()).Add(in->Index).Add(in->ObjectNode()->Key()).Add(in->Action);
            t += kCrLf + w.Text();
        }
}

// Writes one line per connection, each repeating the output's Action. An output without
// connections therefore leaves no line, and connections that are neither accessories nor inputs
// are passed over.
void WriteOutputLine(QString& t, const QString& ownerKey, const OutputBase* out, bool moduleOutput) {
    for (WeakTarget* item : out->Connections()) {
        QString target;
        QString report = QStringLiteral("0");
        if (auto* acc = dynamic_cast<clsAccessory*>(item)) {
            // An accessory outside the tree has no key to write, so its connection is dropped
            // here.
            if (!acc->HasNode()) continue;
            target = acc->Key();
            report = Flag(acc->ReportValues);
        } else if (auto* in = dynamic_cast<InputBase*>(item)) {
            // A module output names the input by its panel-wide number, which the reader
            // resolves through the control panel; a unit output by the unit's own index.
            target = TwoDigits(moduleOutput ? in->Number() : in->Index) + QStringLiteral("Input");
        } else {
            continue;
        }
        FieldWriter w;
        w.Add(ownerKey).Add(out->Index).Add(target).Add(report).Add(out->Action);
        t += kCrLf + w.Text();
    }
}

void WriteOutputs(QString& t) {
    t += kCrLf + hdr::Outputs;
    // The counts stand on the first line of the section and start with a number. ReadOutputs tells
    // them from an output line by the first field, which in an output line is an owner key ending
    // in "K".
    FieldWriter counts;
    counts.Add(gUnitIOs)
        .Add(gModuleIOs)
        .Add(gConfigInputs)
        .Add(gConfigOutputs)
        .Add(gMaxIOs)
        .Add(gConfigFlags);
    t += kCrLf + counts.Text();
    for (clsRobot* r : gRobots.Objects())
        if (clsProgrammer* unit = r->Programmer())
            for (clsOutput* out : unit->Outputs())
                WriteOutputLine(t, r->Key(), out, false);
    t += kCrLf + hdr::ExternalOutputs;
    clsPanel* panel = gInstallation ? gInstallation->Panel() : nullptr;
    if (!panel) return;
    for (clsIOModule* m : panel->IOmodules())
        for (clsExtOutput* out : m->Outputs())
            WriteOutputLine(t, m->Key(), out, true);
}

void WriteInstruments(QString& t) {
    t += kCrLf + hdr::Instruments;
    for (clsPanel* panel : GetControlPanels())
        for (auto* bus : ObjectsOfClass<clsInstrumentsBus>(clsInstrumentsBus::kClassName, panel, true))
            for (ModelObject* instrument : bus->Connections.Objects()) {
                if (!instrument->HasNode()) continue;
                // The connection is written for whatever object hangs on the bus. One that is not
                // a clsInstrument gets alarm flag 0, and on reading the flag is ignored for it.
                auto* ins = dynamic_cast<clsInstrument*>(instrument);
                FieldWriter w;
                w.Add(bus->Key()).Add(instrument->Key()).Add(Flag(ins && ins->TriggerAlarm));
                t += kCrLf + w.Text();
            }
}

void WriteCoordinates(QString& t) {
    t += kCrLf + hdr::Coordinates;
    // The seven bases stand on one line each ahead of the robots, and ReadCoordinates takes
    // exactly that many lines off the front. Index 0 of the array is not written.
    for (int i = 1; i <= 7; ++i)
        t += kCrLf + NumberText(gCoordinateBases[static_cast<std::size_t>(i)]) + kEsc;
    for (clsRobot* r : gRobots.Objects()) {
        t += kCrLf + r->Key() + kEsc;
        // The entries run index by index, X before Y, all in one line per robot. Each has seven
        // fields: name with location, position key, index, three flags and the tag. The reader
        // finds entries by name, so their order carries no meaning, but the order of the fields
        // within one does.
        for (int i = 1; i <= CoordinateTable::kSize; ++i)
            for (int axis = 0; axis < CoordinateTable::kAxes; ++axis) {
                clsCoordinate* c = r->Coord(axis, i);
                if (!c || c->Typ() == 0) continue;
                FieldWriter w;
                w.Add((axis == 0 ? QStringLiteral("X") : QStringLiteral("Y")) + QString::number(i) +
                      QLatin1Char('=') + (c->Loc ? NumberText(*c->Loc) : QString()));
                w.Add(KeyOf(c->Position.get())).Add(c->Index);
                w.Add(Flag(c->Offset)).Add(Flag(c->Common)).Add(Flag(c->Needed)).Add(OneLine(c->Tag()));
                t += w.Text();
            }
    }
}

// The line written last here has to stay the last one. LoadEquipment takes a file that has neither
// the trailer nor [DefaultCellAssociations] for one cut short, so an option added after it would
// not be covered by that test.
void WriteOptionLines(QString& t) {
    t += kCrLf + hdr::ProjectVersion + VersionText(true, false, true);
    t += kCrLf + hdr::FileProducedWith + OneLine(gFileProducedWith);
    // Stored as the opposite of gAcceptMoreThanOneBasket; LoadEquipment turns it round again when
    // it compares the two.
    t += kCrLf + hdr::LimitToOneBasket + Abs(!gAcceptMoreThanOneBasket);
    t += kCrLf + hdr::ParticularPositions + OneLine(gParticularPositions);
    t += kCrLf + hdr::IncludeBasketAuthorization + QString::number(gIncludeBasketAuthorization);
    t += kCrLf + hdr::CheckUSAndIR + QString::number(gCheckUSandIR);
    // The line carries gCloseLids itself, not its negation, and LoadEquipment reads it back the
    // same way. Both sides have to change together.
    t += kCrLf + hdr::LeaveLidsOpen + Abs(gCloseLids);
    t += kCrLf + hdr::UsesLongSequence + Flag(gUsesLongSequence);
    t += kCrLf + hdr::DefaultCellAssociations + OneLine(gDefaultCellAssociations);
}

// Busy pointer for a scope.
struct BusyScope {
    // Scopes nest: SaveEquipment holds one while GetInstallationString opens its own, so the hook
    // can be told true twice before it is told false twice.
    BusyScope() { HookSetBusy(true); }
    ~BusyScope() { HookSetBusy(false); }
};

// The first error passed over while a text is built or read; reported at the end.
QString gPendingError;
// The first record that could not be built (node text and key); empty when all were.
QString gFailedRecord;
template <class F> void PassOver(F&& step) {
    // An exception ends only the step that threw it, and the caller goes on with the next one.
    // Just the first message is kept, as later errors often follow from it. Exceptions not derived
    // from std::exception pass through.
    try {
        step();
    } catch (const std::exception& e) {
        if (gPendingError.isEmpty()) gPendingError = QString::fromStdString(e.what());
    }
}

} // namespace

// Appends the record of node and of everything below it, parents before children. ReadRecords
// depends on that order, because it looks up a record's parent among the nodes it has already
// created.
void MakeTreeData(ModelObject* node, QString& text, bool writeObjectRecords) {
    if (!node) return;
    // Depth first without recursion: a tree may be thousands of levels deep. Each record's
    // level is known here, so its head need not count its ancestors.
    std::vector<std::pair<ModelObject*, int>> pending{{node, RecordDepthOf(*node)}};
    while (!pending.empty()) {
        // The pair is copied out before pop_back, which destroys the element on the stack.
        auto [n, depth] = pending.back();
        pending.pop_back();
        if (writeObjectRecords) WriteObjectRecord(n);
        // A record that fails is left out with everything below it (its children could not
        // be read back without it), and the save that needs the text is refused.
        bool written = false;
        RecordDepthHint hint(n, depth);
        PassOver([&] {
            QString record = n->MakeData();
            if (record.isEmpty()) {
                // A class without its own fields still writes the common head and its graphic.
                record = MakeRecordHead(*n, n->ClassName(), n->Typ());
                if (GraphicControl* c = n->Control()) record += MakeControlData(*c);
            }
            // The record is appended only when it is complete, so one that throws half way leaves
            // no fragment in the text.
            text += record;
            written = true;
        });
        if (!written) {
            // Only the first failure is named, but any failure makes SaveEquipment refuse the
            // save. The continue keeps the children of the failed node off the stack.
            if (gFailedRecord.isEmpty())
                gFailedRecord = n->Text() + QStringLiteral(" (") + n->Key() + QLatin1Char(')');
            continue;
        }
        const std::vector<ModelObject*> children = n->Children();
        // The stack gives back last what was pushed first, so the children go on in reverse. With
        // children A and B, B is pushed first, then A; A is popped next and its whole subtree is
        // written before B.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.emplace_back(*it, depth + 1);
    }
}

// Builds the whole text except the trailer; without a root node the result is empty. With
// writeObjectRecords the walk over the tree also writes each node's database row. Callers that
// need a complete text have to look at gFailedRecord afterwards, since a failed record does not
// empty the result.
QString GetInstallationString(bool writeObjectRecords) {
    ModelObject* root = gNodes().Root();
    if (!root) return {};
    // Node texts are written without position IDs.
    const PositionIdsOff idsOff;
    const AllCodesSnapshot codes;
    BusyScope busy;
    gPendingError.clear();
    gFailedRecord.clear();
    // The text grows to about the size it had last time: room for it is made once.
    static qsizetype lastSize = 0;
    QString t;
    // One sixteenth is added for growth: after a text of 1,600,000 characters the next one starts
    // with room for 1,700,000. The first call reserves nothing.
    t.reserve(lastSize + lastSize / 16);
    // The sequence of the blocks matters to the reader. What is written before the tree is looked
    // for around or before the root record, while the tail sections and option lines are searched
    // only after the records.
    t += hdr::Settings + GetSettingsBlock() + kCrLf + hdr::SettingsEnd;
    WriteDpuInputs(t);
    WriteRegisterInstruments(t);
    WriteGraphAndTyp(t);
    t += kCrLf + hdr::RightToLeft + Abs(gRightToLeft != 0) + kEsc + hdr::PositionsVisible +
         Abs(gPositionsVisible);
    {
        // The object rows of one save are one transaction.
        Database* db = writeObjectRecords ? gBasketsDatabase() : nullptr;
        // Beginning and committing both go through PassOver, so a database that refuses either
        // costs only rows: the error is remembered and the text is still built to its end.
        std::optional<Transaction> rows;
        if (db) PassOver([&] { rows.emplace(*db); });
        for (ModelObject* top : gNodes().TopLevel())
            MakeTreeData(top, t, writeObjectRecords);
        if (rows) PassOver([&] { rows->Commit(); });
    }
    // This is the first tail header after the records, so in a file written here it is the line at
    // which Cut ends the body. ReadProgrammerVersion compares without regard to case, so a version
    // name of up to 13 characters is found again.
    t += kCrLf + hdr::ProgrammerVersion + gSelectedProgrammerVersion.right(13).toLower();
    t += kCrLf + hdr::RobotTopMargin + QString::number(GraphicsLayout(-1)) + QLatin1Char('%');
    // The width stands on a line of its own below the header, which is why LoadEquipment reads it
    // as a section and not as a header value.
    t += kCrLf + hdr::RobotsWidth + kCrLf + QString::number(gRobotsWidth);
    WriteResponses(t);
    WriteInputs(t);
    WriteOutputs(t);
    WriteInstruments(t);
    WriteCoordinates(t);
    WriteOptionLines(t);
    // Closes the last option line. SaveEquipment adds another break before the trailer, so an
    // empty line stands between the two.
    t += kCrLf;
    lastSize = t.size();
    // The message appears only in a source run. Otherwise the error stays in gPendingError, where
    // SaveEquipment shows it if a record failed.
    if (!gPendingError.isEmpty() && IsSourceRun())
        MsgBox(gPendingError, MsgButtons::OK, MsgIcon::None, QStringLiteral("GetInstallationString"));
    return t;
}

QString MakeTrailer(const QString& lockMarker, const QDateTime& when, const QString& computer,
                    const QString& user) {
    // The lock marker has to come first. IsTextFileLocked and LoadEquipment recognise a locked
    // project only when the last line starts with the marker followed directly by kDateAndUser.
    return lockMarker + kDateAndUser + when.toString(kTrailerDateFormat) + QStringLiteral(" \u00A7 ") +
           computer + QLatin1Char('\\') + user + QLatin1Char(']');
}

namespace {
// The path the text form of the open project is saved to: an XML project (".qvgx") is saved
// beside itself as ".qvg", and a backup (".qvgk", ".qvgkx") to its project file.
QString TextProjectPath(QString path) {
    // The suffix is taken again after the first cut, so both letters can go: "Plant.qvgkx" becomes
    // "Plant.qvgk" and then "Plant.qvg". "Plant.qvg" and an empty path come back unchanged.
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext.endsWith(QLatin1Char('x'))) path.chop(1);
    if (QFileInfo(path).suffix().toLower().endsWith(QLatin1Char('k'))) path.chop(1);
    return path;
}

// Runs after a successful save and also when the project gave an empty text and no file was
// written.
void AfterSave() {
    SaveMaintenancesToDatabase();
    if (gProjectFileHooks().saveAlarms) gProjectFileHooks().saveAlarms();
}
} // namespace

bool IsTextFileLocked(const QString& path) {
    QFile f(path);
    // A file that does not exist or cannot be opened counts as not locked, so the first save to a
    // new path goes ahead.
    if (!f.open(QIODevice::ReadOnly)) return false;
    // Only the trailer line counts: the end of the file is read, the whole file only when its
    // last line is longer than that end.
    constexpr qint64 kTail = 4096;
    QByteArray bytes;
    // For a file of 10,000 bytes this reads from byte 5904 on. The cut may fall anywhere, because
    // in Windows-1252 a character is a single byte. A file of up to 4096 bytes leaves the buffer
    // empty and is read whole below.
    if (f.size() > kTail && f.seek(f.size() - kTail)) bytes = f.read(kTail);
    qsizetype last = bytes.lastIndexOf("\r\n");
    // No line break in the tail means that the last line begins before it, or that nothing was
    // read yet. Both cases need the whole file.
    if (last < 0 && f.seek(0)) {
        bytes = f.readAll();
        last = bytes.lastIndexOf("\r\n");
    }
    // Skips the two bytes of the line break. A file without any break is itself the last line.
    return DecodeCp1252(bytes.mid(last < 0 ? 0 : last + 2)).startsWith(kLockedMarker + kDateAndUser);
}

// Saves the text form and returns true only when every step went through. The text is built and
// checked before the file is touched, so a record that fails leaves the file on disk as it was. An
// empty text also returns false, though the databases are still brought up to date by AfterSave.
bool SaveEquipment(bool saveAsNew, bool lock, bool unused) {
    (void)unused;
    if (gProjectLocked) return false;
    const QString path = TextProjectPath(gProjectFile);
    if (path.isEmpty()) return false;
    // The lock is tested on disk as well as in gProjectLocked, since the file may have been locked
    // after this project was loaded, or the target may be another file than the one loaded.
    if (IsTextFileLocked(path)) return false;
    QString text;
    {
        BusyScope busy;
        text = GetInstallationString(true);
    }
    if (!gFailedRecord.isEmpty()) {
        // A file without that record would silently lose it and everything below it.
        MsgBox(Translate(QStringLiteral("The project was not saved: a record could not be written.")) + kCrLf +
                   gFailedRecord + kCrLf + gPendingError,
               MsgButtons::OK, MsgIcon::Exclamation);
        return false;
    }
    gSavedProjectText = text;
    gBackupProjectText = text;
    if (text.isEmpty()) {
        AfterSave();
        return false;
    }
    // saveAsNew takes precedence for the marker when both flags are set; lock still decides below
    // whether the file becomes read-only.
    const QString marker = saveAsNew ? kLockedForSaveAs : (lock ? kLockedMarker : QString());
    const QString trailer = MakeTrailer(marker, CurrentDateTime(), ComputerName(), UserName());
    try {
        if (QFileInfo::exists(path)) {
            // An existing file that is read-only could not be opened for writing, so the owner's
            // write permission is set first.
            QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
        }
        QByteArray bytes;
        // One byte per character is enough, as Windows-1252 has no longer ones.
        bytes.reserve(text.size() + kCrLf.size() + trailer.size());
        AppendCp1252(bytes, text);
        AppendCp1252(bytes, kCrLf);
        AppendCp1252(bytes, trailer);
        WriteBinaryFile(path, bytes);
        // Remembered only after the write has succeeded, and from the same bytes. If
        // WriteBinaryFile throws, what was known of the file before stays in force.
        RememberProjectFileContent(path, bytes);
    } catch (const OrbelError& e) {
        MsgBox(QString::fromStdString(e.what()), MsgButtons::OK, MsgIcon::Exclamation); // names the file
        return false;
    }
    // The write has just succeeded, so the project counts as unlocked until the lock branch says
    // otherwise.
    gProjectLocked = kFalse;
    if (lock) {
        // Takes write permission from owner, user, group and others alike, so the file system
        // backs up the marker in the trailer.
        QFile::setPermissions(path, QFile::permissions(path) &
                                        ~(QFileDevice::WriteOwner | QFileDevice::WriteUser |
                                          QFileDevice::WriteGroup | QFileDevice::WriteOther));
        gProjectLocked = kTrue;
    }
    // The file is already written at this point and stays. When the database cannot be created the
    // result is false, and the path setting, the window placement and AfterSave are skipped.
    if (saveAsNew && !HookCreateProjectDatabase(path)) {
        MsgBox(Translate(QStringLiteral("There were problems creating the new database")) + kCrLf + path,
               MsgButtons::OK, MsgIcon::Exclamation);
        return false;
    }
    SaveSetting(QStringLiteral("Globals"), QStringLiteral("Path"), path);
    if (gProjectFileHooks().saveMainWindowPlacement) gProjectFileHooks().saveMainWindowPlacement();
    AfterSave();
    // A load ends with the same call, so after either one the present connections are the ones
    // later changes are measured from.
    TakeConnectionsAsCurrent();
    return true;
}

// ===========================================================================================
// Reader

namespace {

// A project text cut into its parts. Lines are split at CR LF only: a description keeps
// its lone CR characters inside its record line. The lines look into the text, which must
// outlive them: a project's text is not copied line by line.
struct ProjectText {
    QList<QStringView> lines;
    // Index of the first line of each kind; -1 when absent.
    int FindLine(const QString& whole, int from = 0) const {
        // Records are skipped, so a header text that appears inside the tree's records is not
        // taken for a header.
        for (int i = from; i < lines.size(); ++i)
            if (!IsRecord(i) && lines[i] == whole) return i;
        return -1;
    }
    // An object record: its parent number, then ESC (the root's "0000").
    bool IsRecord(int i) const {
        static const QRegularExpression record(QStringLiteral("^[\\t ]*\\d+\\x1b"));
        // Until Cut has set both bounds they are -1 and no line counts as a record. The bounds
        // also keep a tail line that starts with a number and ESC, such as the output counts, from
        // being taken for one.
        return i >= bodyFirst && i < bodyEnd && record.match(lines[i]).hasMatch();
    }
    // The value of a "label = value" line: only a whole line after the records that starts
    // with the label; the value runs to the line end, blanks trimmed.
    std::optional<QString> Header(const QString& label) const {
        // The option lines stand after the records.
        for (int i = std::max(bodyEnd, 0); i < lines.size(); ++i)
            if (!IsRecord(i) && lines[i].startsWith(label))
                return lines[i].mid(label.size()).trimmed().toString();
        return std::nullopt;
    }
    QString HeaderOrEmpty(const QString& label) const { return Header(label).value_or(QString()); }
    // Lines after the header line up to (not including) the next line that is one of ends.
    QStringList Section(const QString& header, const QStringList& ends) const {
        // The header has to be a whole line, so this works only for labels that do not carry a
        // value. An absent section and an empty one both give an empty list.
        const int at = FindLine(header, bodyEnd < 0 ? 0 : bodyEnd);
        if (at < 0) return {};
        QStringList out;
        for (int i = at + 1; i < lines.size(); ++i) {
            if (IsSectionEnd(lines[i], ends)) break;
            out << lines[i].toString();
        }
        return out;
    }
    static bool IsSectionEnd(QStringView line, const QStringList& ends) {
        // A label ending in " = " matches by its beginning, as its value follows: "[Robot Top
        // Margin] = 80%" ends a section. A plain header such as "[Inputs]" has to be the whole
        // line.
        for (const QString& e : ends)
            if (e.endsWith(QStringLiteral(" = ")) ? line.startsWith(e) : line == e) return true;
        return false;
    }
    // Lines between two header lines (blocks before the records).
    QStringList Between(const QString& open, const QString& close, bool* present = nullptr) const {
        // The closing line is searched only after the opening one. A block that is never closed
        // counts as absent, so its lines are not taken over in part.
        const int a = FindLine(open);
        const int b = a >= 0 ? FindLine(close, a + 1) : -1;
        if (present) *present = a >= 0 && b >= 0;
        if (a < 0 || b < 0) return {};
        QStringList out;
        for (int i = a + 1; i < b; ++i)
            out << lines[i].toString();
        return out;
    }
    int bodyFirst = -1; // the root record
    int bodyEnd = -1;   // the first line after the records
};

// The headers that end a section of the tail.
const QStringList& TailHeaders() {
    // Each header that can follow the records belongs here. One that is missing would be read as a
    // line of the section before it, or of the tree if it came first. NewResponses is read but not
    // written.
    static const QStringList h = {hdr::ProgrammerVersion,   hdr::RobotTopMargin,
                                  hdr::RobotsWidth,         hdr::AllResponses,
                                  hdr::NewResponses,        hdr::Inputs,
                                  hdr::ExternalInputs,      hdr::Outputs,
                                  hdr::ExternalOutputs,     hdr::Instruments,
                                  hdr::Coordinates,         hdr::ProjectVersion,
                                  hdr::FileProducedWith,    hdr::LimitToOneBasket,
                                  hdr::ParticularPositions, hdr::IncludeBasketAuthorization,
                                  hdr::CheckUSAndIR,        hdr::LeaveLidsOpen,
                                  hdr::UsesLongSequence,    hdr::DefaultCellAssociations};
    return h;
}

ProjectText Cut(const QString& text) {
    ProjectText p;
    // The parts are views into text, so the string must neither change nor go away while the
    // result is in use.
    p.lines = QStringView(text).split(kCrLf);
    // The trailer is no part of the content.
    static const QRegularExpression rootRecord(QStringLiteral("^0000\\x1b"));
    for (int i = 0; i < p.lines.size(); ++i)
        if (rootRecord.match(p.lines[i]).hasMatch()) {
            p.bodyFirst = i;
            break;
        }
    // Without a root record both bounds stay -1, which LoadEquipment takes as "not a project
    // file".
    if (p.bodyFirst < 0) return p;
    // The records run to the end of the text unless a tail header is found, so a file that stops
    // within the tree still gives the records it has.
    p.bodyEnd = static_cast<int>(p.lines.size());
    for (int i = p.bodyFirst; i < p.lines.size(); ++i)
        if (ProjectText::IsSectionEnd(p.lines[i], TailHeaders())) {
            p.bodyEnd = i;
            break;
        }
    return p;
}

ModelObject* NodeByKey(const QString& key) {
    return key.isEmpty() ? nullptr : gNodes().FindByKey(key);
}
// Null for an empty or unknown key and also for an object of another class, so one test at the
// caller covers a damaged reference as well as a wrong one.
template <class T> T* ObjectByKey(const QString& key) {
    return dynamic_cast<T*>(NodeByKey(key));
}
QStringList Fields(const QString& line) {
    // Empty parts are kept, so a line closed by ESC yields one more element than it has fields:
    // "a" ESC "b" ESC gives three. The size tests in the readers have to be read with that in
    // mind.
    QStringList f = line.split(kEsc);
    return f;
}
int Whole(QStringView text) {
    return Whole32(text);
}

// The records of the tree, each as the last child of its parent.
int ReadRecords(const ProjectText& p) {
    // Counts the nodes that were created; LoadEquipment gives up when there are none. A record
    // that starts "0012" ESC belongs under the node with key "12K", and number 0 makes a top-level
    // node.
    int created = 0;
    for (int i = p.bodyFirst; i < p.bodyEnd; ++i) {
        const QStringView line = p.lines[i];
        const qsizetype esc = line.indexOf(kEsc);
        // Lines without both separators are no records and are passed over without a note.
        if (esc < 0) continue;
        const long parentNumber = static_cast<long>(WholeNumber(line.left(esc)));
        const qsizetype classEnd = line.indexOf(kEsc, esc + 1);
        if (classEnd < 0) continue;
        // Only the indent before the class name is made of TABs; it is looked at, not copied
        // (a deep record's indent is long).
        QStringView classField = line.sliced(esc + 1, classEnd - esc - 1);
        qsizetype indent = 0;
        while (indent < classField.size() &&
               (classField[indent] == kTab || classField[indent] == QLatin1Char(' ')))
            ++indent;
        classField = classField.sliced(indent);
        const QString className = classField.trimmed().toString();
        const QString rest = line.mid(classEnd + 1).toString();

        // What a record left out is named by its class and key.
        const auto leftOut = [&](const QString& reason) {
            // Lines are counted from 0 here but from 1 in the message, so the number matches what
            // a text editor shows.
            NoteLeftOut(i + 1, className + QLatin1Char(' ') + rest.section(kEsc, 0, 0), reason);
        };
        ModelObject* parent = nullptr;
        if (parentNumber > 0) {
            parent = gNodes().FindByKey(QString::number(parentNumber) + QLatin1Char('K'));
            // When a record is left out, its children arrive here too, because their parent's key
            // was never set. Each of them gets its own note.
            if (!parent) {
                leftOut(Translate(QStringLiteral("parent not found")));
                continue;
            }
        }
        std::unique_ptr<ModelObject> obj = CreateObjectOfClass(className);
        if (!obj) {
            leftOut(Translate(QStringLiteral("unknown class")));
            continue;
        }
        ModelObject* node = AddObjectNode(parent, parent ? tvwChild : tvwLast, obj);
        if (!node) {
            leftOut(Translate(QStringLiteral("not allowed here")));
            continue;
        }
        ++created;
        // The node is already in the tree and stays there even if reading its fields fails. Its
        // children can still find it as long as its key was read.
        PassOver([&] { node->ReadData(rest); });
        // An empty key means that ReadData did not take the common head. The key has to be set in
        // any case, since child records and the tail sections find the node only by it.
        if (node->Key().isEmpty()) {
            // A class without its own fields: the common head and the graphic.
            FieldReader reader(rest);
            const RecordHead head = ReadRecordHead(reader);
            // present counts the fields found from the front, so a short record sets just what it
            // has and leaves the rest at the new object's values.
            if (head.present >= 1) node->SetKey(head.key);
            if (head.present >= 2) node->SetTyp(head.type);
            if (head.present >= 3) node->SetText(head.text);
            if (head.present >= 4) node->SetDescription(head.description);
            if (GraphicControl* c = node->Control()) {
                ReadControlData(reader, *c);
                node->GraphicChanged();
            }
        }
        RaiseNodeKeyCounter(node->Key());
    }
    return created;
}

void ReadOutputs(const ProjectText& p) {
    const QStringList ends = TailHeaders();
    QStringList lines = p.Section(hdr::Outputs, ends);
    // Empty lines ahead of the counts are dropped, otherwise the first of them would be taken for
    // the counts line.
    while (!lines.isEmpty() && lines.front().isEmpty())
        lines.removeFirst();
    if (lines.isEmpty()) return;
    // The counts line is all numbers; a file without it starts with the first output line.
    const QStringList first = Fields(lines.front());
    // An output line starts with an owner key such as "12K", the counts line with a plain number.
    // Only a counts line is taken off the list; otherwise the first line stays and is read as an
    // output.
    const bool countsLine = first.isEmpty() || !first.front().trimmed().endsWith(QLatin1Char('K'));
    const QStringList counts = countsLine ? Fields(lines.takeFirst()) : QStringList();
    if (counts.size() >= 6) {
        gUnitIOs = Whole(counts[0]);
        gModuleIOs = Whole(counts[1]);
        gConfigInputs = Whole(counts[2]);
        gConfigOutputs = Whole(counts[3]);
        gMaxIOs = Whole(counts[4]);
    }
    // Splitting leaves an empty part after a closing ESC, so five counts closed that way already
    // give six parts. The sixth value is taken only when a seventh part shows that it is a real
    // field; otherwise gConfigFlags keeps its value.
    if (counts.size() >= 7) gConfigFlags = Whole(counts[5]);

    // Shared by both output sections, which differ only in how an input number is resolved: by the
    // unit's own index or by the panel-wide number. That mirrors the choice made in
    // WriteOutputLine.
    auto apply = [](OutputBase* out, const QStringList& f, const std::function<InputBase*(int)>& inputOf) {
        if (!out || f.size() < 5) return;
        const QString& target = f[2];
        // "07Input" has the word at index 2 and names input 7. Anything else is taken as an
        // accessory's key, and a key that is not found leaves the output unconnected.
        if (target.mid(2, 5) == QStringLiteral("Input")) {
            if (InputBase* in = inputOf(Whole(target))) out->ConnectInput(in);
        } else if (auto* acc = ObjectByKey<clsAccessory>(target)) {
            out->ConnectTo(acc, true);
            acc->ReportValues = FieldFlag(f[3]);
        }
        out->Action = f[4];
    };
    for (const QString& line : lines) {
        const QStringList f = Fields(line);
        if (f.size() < 5) continue;
        auto* robot = ObjectByKey<clsRobot>(f[0]);
        clsProgrammer* unit = robot ? robot->Programmer() : nullptr;
        if (!unit) continue;
        apply(unit->Output(Whole(f[1])), f, [unit](int n) -> InputBase* { return unit->Input(n); });
    }
    for (const QString& line : p.Section(hdr::ExternalOutputs, ends)) {
        const QStringList f = Fields(line);
        if (f.size() < 5) continue;
        auto* module = ObjectByKey<clsIOModule>(f[0]);
        if (!module) continue;
        // The panel is looked up for each input and may be missing, in which case the output gets
        // no connection but still takes its Action.
        apply(module->Output(Whole(f[1])), f, [](int n) -> InputBase* {
            clsPanel* panel = gInstallation ? gInstallation->Panel() : nullptr;
            return panel ? panel->GetInput(n) : nullptr;
        });
    }
}

void ReadInputs(const ProjectText& p) {
    const QStringList ends = TailHeaders();
    // Field 2 is the key of the connected object and field 3 the action. Nothing is changed unless
    // both the input and the object exist. Inputs wired to outputs do not occur here, as they come
    // back through ReadOutputs.
    auto apply = [](InputBase* in, const QStringList& f) {
        ModelObject* object = NodeByKey(f[2]);
        if (!in || !object) return;
        in->SetObject(object);
        in->Action = f[3];
    };
    for (const QString& line : p.Section(hdr::Inputs, ends)) {
        const QStringList f = Fields(line);
        if (f.size() < 4) continue;
        auto* robot = ObjectByKey<clsRobot>(f[0]);
        if (robot && robot->Programmer()) apply(robot->Programmer()->Input(Whole(f[1])), f);
    }
    for (const QString& line : p.Section(hdr::ExternalInputs, ends)) {
        const QStringList f = Fields(line);
        if (f.size() < 4) continue;
        if (auto* module = ObjectByKey<clsIOModule>(f[0])) apply(module->Input(Whole(f[1])), f);
    }
}

void ReadDpuInputs(const QStringList& lines) {
    // Cleared even when the file has no such block, so inputs of a previous project do not remain.
    gDPUInputs.Clear();
    for (const QString& line : lines) {
        const qsizetype esc = line.indexOf(kEsc);
        if (esc < 0) continue;
        if (ModelObject* node = NodeByKey(line.left(esc))) gDPUInputs.Add(line.mid(esc + 1), node);
    }
}

void ReadResponses(const ProjectText& p) {
    // When the file has a [New Responses] section, it is read in place of [All Responses], not in
    // addition to it.
    const bool newer = p.FindLine(hdr::NewResponses, p.bodyEnd) >= 0;
    int failed = 0;
    for (const QString& line : p.Section(newer ? hdr::NewResponses : hdr::AllResponses, TailHeaders())) {
        if (!line.contains(kEsc)) continue;
        QStringList f = Fields(line);
        if (f.size() < 3 || f[2].isEmpty()) continue; // nothing after the owner
        while (f.size() < 11) f << QString();            // missing fields read as 0
        auto* robot = ObjectByKey<clsRobot>(f[0]);
        auto ro = std::make_unique<clsResponseObject>();
        auto* accessory = ObjectByKey<clsAccessory>(f[2]);
        ro->Parent = accessory;
        if (accessory) ro->Name = accessory->Text();
        ro->InputIndex = Whole(f[3]);
        ro->Inverted = FieldFlag(f[4]);
        ro->SetOnActivation = FieldFlag(f[5]);
        ro->OL = FieldFlag(f[6]);
        ro->OH = FieldFlag(f[7]);
        // The text may have lost digits of the day fraction. 0.000347222 times 86400 is 29.99998,
        // which rounds to 30 and is stored as exactly 30 / 86400.
        ro->Timer = std::round(Val(f[8]) * 86400.0) / 86400.0; // whole seconds
        ro->UserDefined = f[9].isEmpty() ? true : FieldFlag(f[9]); // older files lack it
        ro->Robot = robot;
        // For an external input the owner is a module, so robot is null here and the input is
        // looked up without one.
        InputBase* input = InputByNumber(ro->InputIndex, robot);
        ro->InputO = input;
        // An object without its accessory or input is only counted; it is destroyed at the end of
        // the turn, as nobody has taken it over.
        if (!accessory || !input) {
            ++failed;
            continue;
        }
        // The pointer is taken before the move, which empties ro. The accessory owns the object
        // from then on, and gResponseObjects only refers to it.
        clsResponseObject* kept = ro.get();
        accessory->AddResponseObject(std::move(ro));
        gResponseObjects.Add(kept);
    }
    if (failed == 0 || gValidationRunning) return;
    const QString name = Translate(QStringLiteral("Response Objects"));
    // The menus named in the message; their captions when the main window gives them.
    auto caption = [](const std::function<QString()>& f, const char* fallback) {
        return f ? f() : Translate(QString::fromLatin1(fallback));
    };
    // The total is the sum of both groups: with 2 failed and 10 in the list, the message says that
    // 2 were not loaded and 12 were defined.
    const QString text = QStringLiteral("There were errors loading response objects.") + kCrLf +
                         QString::number(failed) + QLatin1Char(' ') + name +
                         QStringLiteral(" were not loaded.") + kCrLf +
                         QString::number(failed + gResponseObjects.Count()) + QLatin1Char(' ') + name +
                         QStringLiteral(" were defined.") + kCrLf + kCrLf + QStringLiteral("Choose: ") +
                         caption(gProjectFileHooks().makeResponseCaption, "Create Response Objects") + QStringLiteral(" (") +
                         caption(gProjectFileHooks().simulationCaption, "Simulation") + QLatin1Char(')');
    MsgBox(text, MsgButtons::OK, MsgIcon::Exclamation,
           Translate(QStringLiteral("Error")) + QStringLiteral(" - ") + name);
}

void ReadInstruments(const ProjectText& p) {
    for (const QString& line : p.Section(hdr::Instruments, TailHeaders())) {
        const QStringList f = Fields(line);
        if (f.size() < 3) continue;
        auto* bus = ObjectByKey<clsInstrumentsBus>(f[0]);
        ModelObject* instrument = NodeByKey(f[1]);
        // Both ends have to exist. The alarm flag is applied only to a clsInstrument, in line with
        // what WriteInstruments puts there for other objects.
        if (!bus || !instrument) continue;
        bus->ConnectTo(instrument);
        if (auto* ins = dynamic_cast<clsInstrument*>(instrument)) ins->TriggerAlarm = FieldFlag(f[2]);
    }
}

// "X12=" -> axis 0, index 12; false when the entry is no coordinate entry.
bool ParseEntry(const QString& entry, int* axis, int* index, QString* afterEquals) {
    // "Y7=120" gives axis 1, index 7 and the rest "120". Any first letter other than X counts as
    // Y, and the index is not checked against the table, so callers test the result of Coord. The
    // outputs are untouched when the result is false.
    if (entry.isEmpty()) return false;
    const qsizetype eq = entry.indexOf(QLatin1Char('='));
    if (eq < 0) return false;
    *axis = entry.front().toUpper() == QLatin1Char('X') ? 0 : 1;
    *index = Whole(entry.mid(1, eq - 1));
    if (afterEquals) *afterEquals = entry.mid(eq + 1);
    return true;
}

void ReadCoordinates(const ProjectText& p, bool hasGraphLines) {
    QStringList lines = p.Section(hdr::Coordinates, TailHeaders());
    if (lines.isEmpty()) return;
    for (int i = 1; i <= 7 && !lines.isEmpty(); ++i)
        gCoordinateBases[static_cast<std::size_t>(i)] = Val(lines.takeFirst());
    for (const QString& line : lines) {
        const qsizetype first = line.indexOf(kEsc);
        if (first < 0) continue;
        auto* robot = ObjectByKey<clsRobot>(line.left(first));
        if (!robot) continue;
        FieldReader reader(line.mid(first + 1));
        // The entries stand one after another without a count. The loop ends when no complete
        // field is left or when an entry lacks its position field.
        while (reader.HasCompleteField()) {
            const auto entry = reader.Next();
            const auto position = reader.Next();
            if (!entry || !position) break;
            int axis = 0, index = 0;
            QString location;
            const bool valid = ParseEntry(*entry, &axis, &index, &location);
            std::optional<QString> tag;
            bool offset = false, common = false, needed = true;
            const QStringView rest = reader.RestView();
            // Older entries have only the name and the position. The distance to the next "="
            // tells the forms apart: after a short entry the next name follows at once, and "X13="
            // has it at 3, "X100=" at 4. In the long form five more fields lie between. After the
            // last entry the length of the remainder serves instead.
            const qsizetype eq = rest.indexOf(QLatin1Char('='));
            if ((eq < 0 ? rest.size() : eq) > 4) {
                reader.Skip(); // the index, known from the entry
                offset = FieldFlag(reader.Next().value_or(QString()));
                common = FieldFlag(reader.Next().value_or(QString()));
                needed = FieldFlag(reader.Next().value_or(QString()));
                tag = reader.Next();
            }
            // Looked up only after the entry's fields have been consumed, so an unknown coordinate
            // is skipped without losing the start of the next entry.
            clsCoordinate* c = valid ? robot->Coord(axis, index) : nullptr;
            if (!c) continue;
            c->Loc = Val(location);
            if (!position->isEmpty()) c->Position = NodeByKey(*position);
            // The flags are applied only when the tag, the last field, was there too. An entry in
            // the short form or cut off before its tag leaves them as they are.
            if (tag) {
                c->Offset = offset;
                c->Common = common;
                c->Needed = needed;
                c->SetTag(*tag);
            }
            // A file without a graph block gets a default tag for its untagged Y coordinates up to
            // index 49.
            if (c->Tag().isEmpty() && !hasGraphLines && axis == 1 && c->Index <= 49)
                c->SetTag(QStringLiteral("Low"));
            // A coordinate that stands in the file is in use, but Typ 0 would make both writers
            // drop it at the next save. ReadGraphAndTyp runs later and puts the file's own type in
            // place.
            if (c->Typ() == 0) c->SetTyp(clsCoordinate::kUser);
        }
    }
}

void ReadGraphAndTyp(const QStringList& lines) {
    static const QRegularExpression entryForm(QStringLiteral("^[XY]\\d+=$"));
    for (const QString& line : lines) {
        const QStringList f = Fields(line);
        if (f.size() < 2) continue;
        auto* robot = ObjectByKey<clsRobot>(f[0]);
        if (!robot) continue;
        int i = 1;
        // The type has to exist as well as the name. The empty part after a closing ESC has
        // nothing behind it and so ends the loop.
        while (i + 1 < f.size()) {
            int axis = 0, index = 0;
            const bool valid = ParseEntry(f[i], &axis, &index, nullptr);
            const int type = Whole(f[i + 1]);
            std::optional<int> graph;
            // Graph is optional. If the part after the type looks like a name, such as "Y1=", it
            // begins the next entry and the step is two parts; otherwise it is the graph and the
            // step is three.
            if (i + 2 < f.size() && !entryForm.match(f[i + 2]).hasMatch()) graph = Whole(f[i + 2]);
            i += graph ? 3 : 2;
            clsCoordinate* c = valid ? robot->Coord(axis, index) : nullptr;
            if (!c) continue;
            c->SetTyp(type);
            if (graph) c->Graph = *graph;
        }
    }
}

// Programmer version of the file, or the first one below version 15 that is offered.
void ReadProgrammerVersion(const ProjectText& p) {
    const QString value = p.HeaderOrEmpty(hdr::ProgrammerVersion);
    const QStringList names = ProgrammerVersionNames();
    // An exact match, apart from case, ends the matter here. The messages and the fallback below
    // are only for a version that is not offered or not given.
    for (const QString& n : names)
        if (!value.isEmpty() && n.toLower() == value.toLower()) {
            SelectProgrammerVersion(n);
            return;
        }
    if (!value.isEmpty() && !gValidationRunning) {
        static const QStringList old = {
            QStringLiteral("11.03"), QStringLiteral("11.02"), QStringLiteral("11.01"),
            QStringLiteral("10.03"), QStringLiteral("10.02"), QStringLiteral("10.01"),
            QStringLiteral("10.0"),  QStringLiteral("07.14"), QStringLiteral("07.08")};
        // The version number is expected from the fifth character on, five characters long.
        const QString version = value.mid(4, 5);
        bool isOld = false;
        // An entry shorter than five characters is compared as a prefix, so "10.0" also covers
        // 10.04 or 10.05, while the others have to match in full.
        for (const QString& o : old)
            if (version == o || (o.size() < 5 && version.startsWith(o))) isOld = true;
        if (isOld) {
            MsgBox(
                value + QStringLiteral(" is no longer supported.") + kCrLf +
                    QStringLiteral(
                        "Only PU version starting with 11.04 are supported as from Project version "
                        "4.1.0.") +
                    kCrLf + QStringLiteral("The file will be upgraded to the latest available PU-version.") +
                    kCrLf +
                    QStringLiteral("Do not save changes to your file if you want to keep the PU-version.") +
                    kCrLf +
                    QStringLiteral(
                        "Use a program version earlier than 4.1.0 to keep the old programmer version."),
                MsgButtons::OK, MsgIcon::Information, value);
        } else {
            MsgBox(Translate(QStringLiteral("Could not find")) + QLatin1Char(' ') + value, MsgButtons::OK,
                   MsgIcon::Exclamation);
        }
    }
    // Also reached without any message when the file names no version. If no offered name is below
    // 15, the selection stays as it is.
    for (const QString& n : names)
        if (Val(n.toLower().mid(4)) < 15) {
            SelectProgrammerVersion(n);
            return;
        }
}

void ApplyCellAssociations() {
    // Entries have the form key, colon, cell: "12:3" gives the line position with key 12 the cell
    // 3. This needs the positions of the new project, so it has to run after the records are read.
    for (const QString& entry : gDefaultCellAssociations.split(kEsc)) {
        const qsizetype colon = entry.indexOf(QLatin1Char(':'));
        if (entry.size() < 3 || colon < 0) continue;
        if (clsPosition* p = gLinePositions.Item(entry.left(colon))) p->Cell = Whole(entry.mid(colon + 1));
    }
}

void Call(const std::function<void()>& f) {
    if (f) f();
}

// Runs on every return of LoadEquipment.
struct LoadClosing {
    // As a destructor it also runs when an exception leaves the load, so the loading flag, the
    // busy pointer and the hidden picture do not outlast it.
    ~LoadClosing() {
        auto& hooks = gProjectFileHooks();
        if (hooks.showMainPicture) hooks.showMainPicture(true);
        gLoadingInstallation = kFalse;
        HookSetBusy(false);
        Call(hooks.enableControls);
    }
};

const QString& NewInstallationTitle() {
    static const QString title = QStringLiteral("New Installation");
    return title;
}

// What the load in progress left out, and the count of limited values when it began.
QStringList gLeftOut;
int gClampedAtStart = 0;

// The first lines of what was left out, and how many more there were.
QString LeftOutList() {
    constexpr int kShown = 20;
    QStringList shown = gLeftOut.mid(0, kShown);
    // With 23 notes the list shows the first 20 and then "... +3".
    if (gLeftOut.size() > kShown)
        shown << QStringLiteral("... +") + QString::number(gLeftOut.size() - kShown);
    return shown.join(kCrLf);
}

} // namespace

// gClampedValues is a running total, so its present value is kept and only the difference is
// reported. This has to be called before the reading starts.
void BeginLeftOutList() {
    gLeftOut.clear();
    gClampedAtStart = gClampedValues;
}

void NoteLeftOut(int line, const QString& what, const QString& reason) {
    QString note = Translate(QStringLiteral("Line"));
    note += QLatin1Char(' ') + QString::number(line) + QStringLiteral(": ") + what.trimmed();
    note += QStringLiteral(" (") + reason + QLatin1Char(')');
    gLeftOut << note;
}

void NoteLeftOut(const QString& text) {
    gLeftOut << text;
}

void TellLeftOut(const QString& path) {
    // The count is added to the list before the test for emptiness, so limited values alone are
    // enough for a message. During a validation run nothing is shown.
    if (gClampedValues != gClampedAtStart)
        gLeftOut << Translate(QStringLiteral("Values out of range were limited")) + QStringLiteral(": ") +
                        QString::number(gClampedValues - gClampedAtStart);
    if (gLeftOut.isEmpty() || gValidationRunning) return;
    MsgBox(Translate(QStringLiteral("Not everything in the project could be loaded:")) + kCrLf +
               LeftOutList() + kCrLf + path,
           MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Load Equipment"));
}

void PrepareLoadedMasterBaskets() {
    for (clsMasterBasket* mb : ObjectsOfClass<clsMasterBasket>(clsMasterBasket::kClassName, nullptr, true)) {
        QString s = mb->Sequence();
        // The old ID of Windows-1252 code 136 (read as U+02C6, or U+0088 from older readers).
        if (s.contains(QChar(136)) || s.contains(QChar(0x02C6))) {
            // One character is exchanged for one other, so the length of the sequence and the
            // place of the other IDs do not change.
            s.replace(QChar(136), QChar(16)).replace(QChar(0x02C6), QChar(16));
            mb->SetSequence(s);
        }
    }
    // A second loop, so that the sequences of all master baskets are converted before the first
    // pseudo calculation.
    for (clsMasterBasket* mb : ObjectsOfClass<clsMasterBasket>(clsMasterBasket::kClassName, nullptr, true)) {
        mb->CalculatePseudos();
        mb->SetCaption();
    }
    RenumberAllSequencs();
    MarkLoadingUnloading();
    IdentifyChainsAndConveyors();
    if (gCleaningLine) gCleaningLine->RenameAllPositions(nullptr, false, false);
    for (clsRobot* r : gRobots.Objects()) {
        r->MoveGrip();
        r->Zorder(0);
    }
}

// Replaces the open installation with the one in path, or in givenText when that is not empty.
// True means that the installation is loaded, even if some records were left out or a section
// failed; those are told in messages. After ClearInstallation the previous project is gone, so a
// false result from there on leaves none open.
bool LoadEquipment(const QString& path, const QString& givenText) {
    auto& hooks = gProjectFileHooks();
    LoadClosing closing;
    if (hooks.showMainPicture) hooks.showMainPicture(false);
    HookSetBusy(true);

    // p holds views into this string, so it must not be changed once Cut has run. Removing the
    // marked block therefore comes first.
    QString text = givenText;
    if (text.isEmpty()) {
        if (!QFileInfo::exists(path)) {
            MsgPathNotFound(path, Translate(NewInstallationTitle()));
            return false;
        }
        if (!TryReadTextFile(path, &text)) {
            MsgPathNotFound(path, Translate(NewInstallationTitle()));
            return false;
        }
        if (text.isEmpty()) {
            MsgFileEmpty(path, Translate(NewInstallationTitle()));
            return false;
        }
        // A block enclosed between two Chr(3) marks is no part of the project.
        RemoveMarked(text);
    }

    ClearInstallation();
    gLoadingInstallation = kTrue;
    gPendingError.clear();
    BeginLeftOutList();
    const ProjectText p = Cut(text);

    // Header values.
    if (auto v = p.Header(hdr::IncludeBasketAuthorization); v && !v->isEmpty()) {
        gIncludeBasketAuthorization = Whole(*v);
        // Derived from the number and not stored separately in the file.
        gCreateBasketAuthorization = gIncludeBasketAuthorization != 0;
    }
    if (auto v = p.Header(hdr::CheckUSAndIR); v && !v->isEmpty()) {
        const int n = Whole(*v);
        // Only 1 and 2 are accepted; with any other number gCheckUSandIR keeps its value.
        if (n == 1 || n == 2) gCheckUSandIR = n;
    }
    // Set even when the line is absent, and gUsesLongSequence is likewise reset first. The options
    // around them keep their present value when their line is missing or empty.
    gDefaultCellAssociations = p.HeaderOrEmpty(hdr::DefaultCellAssociations);
    gUsesLongSequence = false;
    if (auto v = p.Header(hdr::UsesLongSequence); v && !v->isEmpty()) gUsesLongSequence = FieldFlag(*v);
    if (auto v = p.Header(hdr::LeaveLidsOpen); v && !v->isEmpty()) gCloseLids = Whole(*v) != 0;
    if (auto v = p.Header(hdr::ParticularPositions); v && !v->isEmpty()) gParticularPositions = *v;
    // The lock marker counts only where the writer puts it: at the start of the trailer.
    gProjectLocked = ToVBool(!p.lines.isEmpty() && p.lines.last().startsWith(kLockedMarker + kDateAndUser));
    // The read-only state is put back on the file of a locked project, whatever permissions it has
    // now. A project given as text without an existing file has nothing to protect.
    if (gProjectLocked && !path.isEmpty() && QFileInfo::exists(path))
        QFile::setPermissions(path, QFile::permissions(path) &
                                        ~(QFileDevice::WriteOwner | QFileDevice::WriteUser |
                                          QFileDevice::WriteGroup | QFileDevice::WriteOther));
    // The display line holds both options: "Right to Left = n" ESC "Positions Visible = n".
    bool positionsVisible = false;
    // The display line stands before the root record. The visibility is only noted here and
    // applied after the positions have been created.
    for (int i = 0; i < (p.bodyFirst < 0 ? p.lines.size() : p.bodyFirst); ++i) {
        const QStringView line = p.lines[i];
        if (!line.startsWith(hdr::RightToLeft)) continue;
        const QList<QStringView> parts = line.split(kEsc);
        const bool rtl = Whole(parts[0].mid(hdr::RightToLeft.size())) != 0;
        if (rtl != (gRightToLeft != 0)) SetRightToLeft(rtl);
        if (parts.size() > 1 && parts[1].startsWith(hdr::PositionsVisible))
            positionsVisible = Whole(parts[1].mid(hdr::PositionsVisible.size())) != 0;
        break;
    }

    // Settings.
    bool settingsPresent = false;
    const QStringList settings = p.Between(hdr::Settings, hdr::SettingsEnd, &settingsPresent);
    // The breaks put around the joined lines give the first and the last setting the same
    // surroundings as those between them.
    if (settingsPresent) ParseSettings(kCrLf + settings.join(kCrLf) + kCrLf);
    bool hasGraphLines = false;
    const QStringList dpuLines = p.Between(hdr::Dpu, hdr::DpuEnd);
    // The lines are only collected here, since they name robots by key and those do not exist yet.
    // hasGraphLines is also true for an empty block, which tells ReadCoordinates that the file has
    // the newer form.
    const QStringList graphLines = p.Between(hdr::GraphTyp, hdr::GraphTypEnd, &hasGraphLines);
    // The registrations of this project replace those of the previous one.
    ReadRegisterInstrumentsFromText(text);

    if (p.bodyFirst < 0) {
        if (!gValidationRunning)
            MsgBox(QStringLiteral("Not a valid qvg file") + kCrLf + path, MsgButtons::OK,
                   MsgIcon::Exclamation, QStringLiteral("Load Equipment"));
        return false;
    }

    const bool limitToOne = Whole(p.HeaderOrEmpty(hdr::LimitToOneBasket)) != 0;
    // The two flags are opposites, so equal values mean that they disagree. With limitToOne true
    // and gAcceptMoreThanOneBasket also true, the toggle brings them into line.
    if (gAcceptMoreThanOneBasket == limitToOne) ToggleAcceptMoreThanOneBasket();
    gFileProducedWith = p.HeaderOrEmpty(hdr::FileProducedWith);

    ReadProgrammerVersion(p);
    if (auto v = p.Header(hdr::RobotTopMargin)) GraphicsLayout(-1) = Whole(*v);
    {
        const QStringList width = p.Section(hdr::RobotsWidth, TailHeaders());
        // The first line that is not blank holds the width; the rest of the section is ignored.
        for (const QString& line : width)
            if (!line.trimmed().isEmpty()) {
                gRobotsWidth = Whole(line);
                SetRobotsWidth(gRobotsWidth);
                break;
            }
    }

    gNodes().Clear();
    // From here on the sections can resolve keys. If no record could be placed there is nothing to
    // wire, and the load ends.
    if (ReadRecords(p) == 0) return false;
    OrderLinePositions();
    RenumberRobots();
    ApplyCellAssociations();
    Call(hooks.sizeBasketPicture);

    // Each section has its own PassOver, so a damaged one does not keep the following ones from
    // loading. They run only after the records, as each of them looks up nodes by key.
    PassOver([&] { ReadOutputs(p); });
    PassOver([&] { ReadInputs(p); });
    PassOver([&] { ReadDpuInputs(dpuLines); });
    PassOver([&] { ReadResponses(p); });
    PassOver([&] { ReadInstruments(p); });
    PassOver([&] { ReadCoordinates(p, hasGraphLines); });
    // Has to follow ReadCoordinates, which marks untyped coordinates as kUser. The types of the
    // file then replace that stopgap.
    if (hasGraphLines) PassOver([&] { ReadGraphAndTyp(graphLines); });

    // Seconds since midnight: a default of 00:05:00 gives 300. It fills in only positions whose
    // minimum is 0.
    const int defaultResidence = QTime(0, 0).secsTo(gDefaultResidenceTime);
    for (clsPosition* pos : gLinePositions.Objects())
        if (pos->MinProcess() == 0) pos->SetMinProcess(defaultResidence);

    SetPositionsVisible(positionsVisible);
    if (ModelObject* root = gNodes().Root()) root->SetExpanded(true);
    // Set only now that the tree has been read, so a load that fails earlier does not make the
    // path the open project's file.
    gProjectFile = path;
    Call(hooks.refreshRecentFiles);
    if (ModelObject* line = FindNodeOfClass(gNodes().Root(), clsCleaningLine::kClassName))
        line->SetExpanded(true);
    Call(hooks.refreshAfterLoad);

    PassOver([&] { PrepareLoadedMasterBaskets(); });
    Call(hooks.populateRotationTimes);
    for (ModelObject* a : GetObjectsOfClass(clsAccessory::kClassName, nullptr, true))
        a->Zorder(0);
    for (ModelObject* m : GetMaintenances())
        m->Zorder(0);
    Call(hooks.refreshRobotTimers);
    if (gMarkPositionsWithID) Call(hooks.markPositionsWithId);

    // A file cut short loses what stood after the cut; its only sign is that it ends before
    // the trailer and before the last option line.
    if (!p.lines.isEmpty() && !p.lines.last().contains(kDateAndUser) && !p.Header(hdr::DefaultCellAssociations))
        NoteLeftOut(
            Translate(QStringLiteral("The file ends before its last line: it may have been cut short.")));
    TellLeftOut(path);
    // An error passed over is told with the path; the installation stays loaded.
    if (!gPendingError.isEmpty()) {
        // The path is stored as the last project only when no error was passed over. Records that
        // were merely left out do not prevent it.
        if (!gValidationRunning)
            MsgBox(gPendingError + kCrLf + path, MsgButtons::OK, MsgIcon::Exclamation,
                   QStringLiteral("Load Equipment"));
    } else if (!path.isEmpty()) {
        SaveSetting(QStringLiteral("Globals"), QStringLiteral("Path"), path);
    }
    PassOver([] { MarkTransferPositions(); });
    TakeConnectionsAsCurrent();
    return true;
}

} // namespace orbel
