/*
 * Turns the wiring of inputs and outputs and the response objects into text sections, and reads
 * such lines back into the model. A record is one line of ESC-separated fields that names objects
 * by key, so the nodes must be in the tree before the Read functions run. In the input and output
 * sections the robots' lines come first, and a heading line marks the switch to the IO modules.
 * The field order in each writer and its reader has to stay the same.
 */
#include "model/IOSections.h"

#include "model/IOLookups.h"
#include "model/ModelGlobals.h"
#include "model/ModelQueries.h"
#include "model/ModelTree.h"
#include "model/RecordFields.h"
#include "model/clsAccessory.h"
#include "model/clsIOModule.h"
#include "model/clsInstallation.h"
#include "model/clsPanel.h"
#include "model/clsProgrammer.h"
#include "model/clsResponseObject.h"
#include "model/clsRobot.h"
#include "platform/Prompter.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

#include <cmath>
#include <functional>

namespace orbel {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kExternalInputs = QStringLiteral("[External Inputs]");
const QString kExternalOutputs = QStringLiteral("[External Outputs]");

ModelObject* ObjectOfKey(const QString& key) {
    return key.isEmpty() ? nullptr : gNodes().FindByKey(key);
}

// The writers put the line break in front of each line; the empty part this gives at the start is
// skipped, as are blank lines.
QStringList Lines(const QString& text) {
    return text.split(kCrLf, Qt::SkipEmptyParts);
}

QStringList Fields(const QString& line) {
    QStringList f = line.split(kEsc);
    // Only one empty part goes, so an empty last field survives: A ESC B ESC ESC splits into A, B
    // and two empties, and three fields remain.
    if (!f.isEmpty() && f.last().isEmpty()) f.removeLast(); // the closing ESC
    return f;
}

// A short line reads as empty fields at its end instead of going out of range.
QString Field(const QStringList& f, int i) {
    return i < f.size() ? f.at(i) : QString();
}

QString InputLine(const QString& ownerKey, const InputBase* in) {
    const ModelObject* object = in->ObjectNode();
    if (!object || !object->HasNode()) return {}; // no object, or a wire from an output
    FieldWriter w;
    w.Add(ownerKey).Add(in->Index).Add(object->Key()).Add(in->Action);
    return kCrLf + w.Text();
}

// One line per connection; inputTarget gives an input's target number.
template <class InputNumber>
QString OutputLines(const QString& ownerKey, const OutputBase* out, InputNumber inputTarget) {
    // An output without connections yields no line, so its action isn't written either.
    QString text;
    for (WeakTarget* t : out->Connections()) {
        FieldWriter w;
        w.Add(ownerKey).Add(out->Index);
        if (auto* a = dynamic_cast<clsAccessory*>(t)) {
            w.Add(a->Key()).AddFlag(a->ReportValues);
        } else if (auto* in = dynamic_cast<InputBase*>(t)) {
            // Input 3 becomes "03Input". The "0" fills the place of the accessory's report flag,
            // which keeps the action at field 4 for both kinds of target.
            w.Add(QStringLiteral("%1Input").arg(inputTarget(in), 2, 10, QLatin1Char('0')))
                .Add(QStringLiteral("0"));
        } else {
            continue;
        }
        w.Add(out->Action);
        text += kCrLf + w.Text();
    }
    return text;
}

// The wired input's number in a target "03Input"; 0 when the target is no input.
int InputTarget(const QString& target) {
    // Two digits come before the word, so in "12Input" the five characters from position 2 are
    // "Input".
    if (target.mid(2, 5) != QStringLiteral("Input")) return 0;
    return static_cast<int>(WholeNumber(target));
}

// Connects one output line's target and sets the output's action.
void ReadOutputLine(OutputBase* out, const QStringList& f,
                    const std::function<InputBase*(int)>& inputOfNumber) {
    if (!out) return;
    const QString target = Field(f, 2);
    // 0 means no input, and the target is then looked up as an accessory key.
    if (const int n = InputTarget(target)) {
        out->ConnectInput(inputOfNumber(n));
    } else if (auto* a = dynamic_cast<clsAccessory*>(ObjectOfKey(target))) {
        out->ConnectTo(a, true);
        // The flag belongs to the accessory and not to the connection: with several lines for one
        // accessory the last one read counts.
        a->ReportValues = FieldFlag(Field(f, 3));
    }
    out->Action = Field(f, 4);
}

} // namespace

QString MakeResponseSection() {
    QString text = kCrLf + QStringLiteral("[All Responses]");
    CollectResponseObjects();
    for (clsResponseObject* ro : gResponseObjects.Objects()) {
        InputBase* in = ro->InputO.get();
        if (!in) continue;
        // The owner is the response's robot or, without one, the parent of the external input; a
        // response with neither is left out.
        QString owner;
        if (clsRobot* r = ro->Robot.get())
            owner = r->Key();
        else if (auto* ext = dynamic_cast<clsExtInput*>(in); ext && ext->Parent())
            owner = ext->Parent()->Key();
        if (owner.isEmpty()) continue;
        FieldWriter w;
        // Ten fields; ReadResponseLines passes over the "0" at position 1 and takes the rest by
        // position.
        w.Add(owner)
            .Add(QStringLiteral("0"))
            .Add(ro->Parent ? ro->Parent->Key() : QString())
            .Add(ro->InputIndex);
        w.AddAbsFlag(ro->Inverted).AddAbsFlag(ro->SetOnActivation).AddAbsFlag(ro->OL).AddAbsFlag(ro->OH);
        w.AddReal(ro->Timer).AddAbsFlag(ro->UserDefined);
        text += kCrLf + w.Text();
    }
    return text;
}

QString MakeInputSections() {
    QString text = kCrLf + QStringLiteral("[Inputs]");
    for (clsRobot* r : gRobots.Objects())
        if (clsProgrammer* unit = r->Programmer())
            for (clsInput* in : unit->Inputs())
                text += InputLine(r->Key(), in);
    text += kCrLf + kExternalInputs;
    for (clsIOModule* m : PanelIOModules())
        for (clsExtInput* in : m->Inputs())
            text += InputLine(m->Key(), in);
    return text;
}

QString MakeOutputSections() {
    FieldWriter counts;
    counts.Add(gUnitIOs)
        .Add(gModuleIOs)
        .Add(gConfigInputs)
        .Add(gConfigOutputs)
        .Add(gMaxIOs)
        .Add(gConfigFlags);
    QString text = kCrLf + QStringLiteral("[Outputs]") + kCrLf + counts.Text();
    for (clsRobot* r : gRobots.Objects())
        if (clsProgrammer* unit = r->Programmer())
            for (clsOutput* out : unit->Outputs())
                text += OutputLines(r->Key(), out, [](const InputBase* in) { return in->Index; });
    text += kCrLf + kExternalOutputs;
    // A module's inputs are numbered on after the units' own, eight to a module, with the input
    // taken to be in the output's module. With gUnitIOs 16, module id 2 and Index 3 the target is
    // 2 * 8 + 16 - 8 + 3 = 27.
    for (clsIOModule* m : PanelIOModules())
        for (clsExtOutput* out : m->Outputs())
            text += OutputLines(m->Key(), out,
                                [m](const InputBase* in) { return m->id * 8 + gUnitIOs - 8 + in->Index; });
    return text;
}

// The text must start with the counts line, not with the heading, since the first line is never
// read as a connection. Fewer than five counts leave the globals as they were, and the sixth is
// optional.
void ReadOutputLines(const QString& text) {
    const QStringList lines = Lines(text);
    if (lines.isEmpty()) return;
    const QStringList counts = Fields(lines.first());
    if (counts.size() >= 5) {
        gUnitIOs = static_cast<int>(WholeNumber(counts[0]));
        gModuleIOs = static_cast<int>(WholeNumber(counts[1]));
        gConfigInputs = static_cast<int>(WholeNumber(counts[2]));
        gConfigOutputs = static_cast<int>(WholeNumber(counts[3]));
        gMaxIOs = static_cast<int>(WholeNumber(counts[4]));
        if (counts.size() >= 6) gConfigFlags = static_cast<int>(WholeNumber(counts[5]));
    }
    bool external = false;
    clsPanel* panel = gInstallation ? gInstallation->Panel() : nullptr;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].contains(kExternalOutputs)) {
            external = true;
            continue;
        }
        const QStringList f = Fields(lines[i]);
        const int number = static_cast<int>(WholeNumber(Field(f, 1)));
        ModelObject* owner = ObjectOfKey(Field(f, 0));
        if (!external) {
            auto* r = dynamic_cast<clsRobot*>(owner);
            clsProgrammer* unit = r ? r->Programmer() : nullptr;
            if (!unit) continue;
            // For a unit the target number is an index within the same unit; for a module, below,
            // the panel looks it up.
            ReadOutputLine(unit->Output(number), f, [unit](int n) -> InputBase* { return unit->Input(n); });
        } else {
            auto* m = dynamic_cast<clsIOModule*>(owner);
            if (!m) continue;
            ReadOutputLine(m->Output(number), f,
                           [panel](int n) -> InputBase* { return panel ? panel->GetInput(n) : nullptr; });
        }
    }
}

// Inputs that have no line keep the object and action they had; one with a line gets both
// replaced.
void ReadInputLines(const QString& text) {
    bool external = false;
    for (const QString& line : Lines(text)) {
        if (line.contains(kExternalInputs)) {
            external = true;
            continue;
        }
        const QStringList f = Fields(line);
        ModelObject* owner = ObjectOfKey(Field(f, 0));
        const int number = static_cast<int>(WholeNumber(Field(f, 1)));
        InputBase* in = nullptr;
        if (!external) {
            auto* r = dynamic_cast<clsRobot*>(owner);
            in = r && r->Programmer() ? r->Programmer()->Input(number) : nullptr;
        } else if (auto* m = dynamic_cast<clsIOModule*>(owner)) {
            in = m->Input(number);
        }
        if (!in) continue;
        in->SetObject(ObjectOfKey(Field(f, 2)));
        in->Action = Field(f, 3);
    }
}

int ReadResponseLines(const QString& text) {
    int failed = 0;
    for (const QString& line : Lines(text)) {
        // A heading or other line without a separator is no record and doesn't count as failed.
        if (!line.contains(kEsc)) continue;
        const QStringList f = Fields(line);
        if (f.size() < 3) continue; // nothing after the owner
        auto* robot = dynamic_cast<clsRobot*>(ObjectOfKey(Field(f, 0)));
        auto* accessory = dynamic_cast<clsAccessory*>(ObjectOfKey(Field(f, 2)));
        auto ro = std::make_unique<clsResponseObject>();
        ro->Name = accessory ? accessory->Text() : QString();
        ro->InputIndex = static_cast<int>(WholeNumber(Field(f, 3)));
        ro->Inverted = FieldFlag(Field(f, 4));
        ro->SetOnActivation = FieldFlag(Field(f, 5));
        ro->OL = FieldFlag(Field(f, 6));
        ro->OH = FieldFlag(Field(f, 7));
        // The delay is kept in whole seconds.
        ro->Timer = std::llround(Val(Field(f, 8)) * 86400.0) / 86400.0;
        // A record too short to carry the flag counts as user-defined.
        ro->UserDefined = f.size() > 9 ? FieldFlag(Field(f, 9)) : true;
        ro->Robot = robot;
        InputBase* in = InputByNumber(ro->InputIndex, robot);
        ro->InputO = in;
        if (!accessory || !in) {
            ++failed;
            continue;
        }
        // The pointer is taken before the move empties ro. The accessory owns the object from here
        // on; gResponseObjects gets only the plain pointer.
        clsResponseObject* added = ro.get();
        accessory->AddResponseObject(std::move(ro));
        gResponseObjects.Add(added);
    }
    // While gValidationRunning is set only the return value tells of failures. Otherwise the box
    // gives failed plus listed objects as defined: 2 failed and 10 in gResponseObjects make 12.
    if (failed > 0 && !gValidationRunning) {
        const QString objects = Translate(QStringLiteral("Response Objects"));
        const QString text = QStringLiteral("There were errors loading response objects.") + kCrLf +
                             QString::number(failed) + QLatin1Char(' ') + objects +
                             QStringLiteral(" were not loaded.") + kCrLf +
                             QString::number(failed + gResponseObjects.Count()) + QLatin1Char(' ') + objects +
                             QStringLiteral(" were defined.") + kCrLf + kCrLf + QStringLiteral("Choose: ") +
                             Translate(QStringLiteral("Create Response Objects")) + QStringLiteral(" (") +
                             Translate(QStringLiteral("Simulation")) + QLatin1Char(')');
        MsgBox(text, MsgButtons::OK, MsgIcon::Exclamation,
               Translate(QStringLiteral("Error")) + QStringLiteral(" - ") + objects);
    }
    return failed;
}

} // namespace orbel
