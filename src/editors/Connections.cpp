/*
 * Keeps the links between the I/O points of a program's robots and modules and the objects they
 * drive or read, and the instruments on their buses. ConnectionRows() turns the model into list
 * rows whose from and to pointers are what the removing, ticking and moving functions later act
 * on, so rows must be rebuilt after a change. The changes go straight into the model, most of them
 * behind CanEditWiring(). Numbers up to gUnitIOs are local and repeat per robot, while higher ones
 * are common and count on through the I/O modules. The same model data is written out as
 * tab-separated tables, and a DPU list can be exported, edited and read back. The last part
 * replaces the whole wiring with the default one and pulses the connected outputs as a test.
 */
#include "editors/Connections.h"

#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelHooks.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/ModelTree.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsExtInput.h"
#include "model/objects/clsExtOutput.h"
#include "model/objects/clsIOModule.h"
#include "model/objects/clsInput.h"
#include "model/objects/clsInstallation.h"
#include "model/objects/clsInstrument.h"
#include "model/objects/clsInstrumentsBus.h"
#include "model/objects/clsMasterBasket.h"
#include "model/objects/clsOutput.h"
#include "model/objects/clsPanel.h"
#include "model/objects/clsProgrammer.h"
#include "model/objects/clsResponseObject.h"
#include "model/objects/clsRobot.h"
#include "model/queries/IOLookups.h"
#include "model/wiring/DefaultWiring.h"
#include "model/wiring/PendingConnections.h"
#include "platform/LineBreak.h"
#include "platform/Prompter.h"
#include "platform/TextFile.h"
#include "shell/Folders.h"
#include "shell/NumericInput.h"
#include "shell/OpenWithShell.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <map>

namespace orbel {

namespace {

const QString kTab = QStringLiteral("\t");

// Pads to at least two digits with zeros, so 7 gives "07"; a longer number such as 112 is not cut.
QString Two(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

std::vector<clsRobot*> Robots() {
    return gRobots.Objects();
}

// The robot's place in gRobots counted from 1. The result 0 means null or not found, and
// ChangeConnection() reads it as "common", the side that belongs to no robot.
int RobotNumber(const clsRobot* robot) {
    const auto robots = Robots();
    for (std::size_t i = 0; i < robots.size(); ++i)
        if (robots[i] == robot) return static_cast<int>(i) + 1;
    return 0;
}

// The reverse of RobotNumber(): 1 is the first robot, and 0 or a number past the end gives null
// instead of an access outside the list.
clsRobot* RobotAt(int number) {
    const auto robots = Robots();
    return number >= 1 && number <= static_cast<int>(robots.size()) ? robots[static_cast<std::size_t>(number - 1)]
                                                                   : nullptr;
}

// A link's target need not be a tree node. For such a target, and for null, the name is empty, so
// callers can add it to a text without a check.
QString NameOf(const WeakTarget* t) {
    if (auto* o = dynamic_cast<const ModelObject*>(t)) return o->Text();
    return {};
}

// The word carries its trailing blank, ready for a number to follow. Instruments have no numbered
// item, so the word is emptied and the result is false.
bool ItemWord(ConnectMode mode, QString& word) {
    if (mode == ConnectMode::Instruments) {
        word.clear();
        return false;
    }
    word = Translate(mode == ConnectMode::Outputs ? QStringLiteral("Output") : QStringLiteral("Input")) + ' ';
    return true;
}

// These are the accessory types whose lid status TestAllOutputs() sets back to 0 once the outputs
// are off again.
bool IsLidLike(const QString& typ) {
    static const QStringList kTypes{QStringLiteral("Internal Lid"), QStringLiteral("Lid"),
                                    QStringLiteral("Vertical Door before"), QStringLiteral("Vertical Door after"),
                                    QStringLiteral("External Liftout")};
    return kTypes.contains(typ);
}

QString SecondsText(int seconds) {
    return SecondsToTimeText(seconds);
}

// Rounds instead of truncating, because the timer is kept as a fraction of a day: 3 seconds may
// come back as 2.9999999 and must still read 3.
int TimerSeconds(const clsResponseObject& ro) {
    return static_cast<int>(std::lround(ro.DelaySeconds()));
}

// The instruments buses directly below the control panels directly below the installation.
std::vector<std::pair<ModelObject*, clsInstrumentsBus*>> PanelBusesInOrder() {
    std::vector<std::pair<ModelObject*, clsInstrumentsBus*>> out;
    for (clsPanel* panel : GetControlPanels())
        for (ModelObject* c : panel->Children())
            if (auto* bus = dynamic_cast<clsInstrumentsBus*>(c)) out.emplace_back(panel, bus);
    return out;
}

// Fifteen significant digits hide the noise of binary fractions: 5.0 gives "5" and 0.1 + 0.2 gives
// "0.3".
QString NumberText(double v) {
    // The instruments' values as the user typed them: whole values without decimals.
    return QString::number(v, 'g', 15);
}

// A limit that is not set gives an empty text, which keeps it apart from a limit of 0.
QString Opt(const std::optional<double>& v) {
    return v ? NumberText(*v) : QString();
}

// Adds an action found in the model to the user's list unless it is already known, so that actions
// which are not among the fixed ones can be offered for other I/O too. ConnectionRows() calls it
// for each row, hence the check before adding.
void LearnAction(ConnectMode mode, const QString& action) {
    if (action.isEmpty()) return;
    const QString m = ModeText(mode);
    if (!KnownActions(m).contains(action)) AddUserAction(m, action);
}

} // namespace

// These texts are untranslated keys: ModeFromText() and UserActions() compare against them, so
// they must not go through Translate().
QString ModeText(ConnectMode mode) {
    switch (mode) {
    case ConnectMode::Outputs: return QStringLiteral("Outputs");
    case ConnectMode::Inputs: return QStringLiteral("Inputs");
    case ConnectMode::Instruments: return QStringLiteral("Instruments");
    }
    return {};
}

// Any text other than the two compared here falls back to Outputs, the empty one included.
ConnectMode ModeFromText(const QString& text) {
    if (text == QLatin1String("Inputs")) return ConnectMode::Inputs;
    if (text == QLatin1String("Instruments")) return ConnectMode::Instruments;
    return ConnectMode::Outputs;
}

// The supervisor mode is required in every case. A source run then skips the second test;
// otherwise neither the logger nor the simulation may be running, since both work with the wiring
// that would change under them.
bool CanEditWiring() {
    if (!gSupervisorMode) return false;
    if (IsSourceRun()) return true;
    return !gLoggerRunning && !gSimulation;
}

// Gives 0 for null and for anything that is neither an input nor an output, such as an instruments
// bus. The unit and module numbers share one count, so a value above gUnitIOs is a common one.
int IONumberOf(const WeakTarget* item) {
    if (auto* o = dynamic_cast<const OutputBase*>(item)) return o->Number();
    if (auto* i = dynamic_cast<const InputBase*>(item)) return i->Number();
    return 0;
}

// Climbs two levels, from the unit's input or output to its programmer and on to the robot. An I/O
// of a module matches neither cast and gives null, which callers take as "common".
clsRobot* RobotOf(const WeakTarget* item) {
    if (auto* o = dynamic_cast<const clsOutput*>(item)) return o->Parent() ? o->Parent()->Parent() : nullptr;
    if (auto* i = dynamic_cast<const clsInput*>(item)) return i->Parent() ? i->Parent()->Parent() : nullptr;
    return nullptr;
}

// Finds the response objects by the identity of the input they hold, not by its number, because
// local numbers repeat on each robot.
std::vector<clsResponseObject*> ResponseObjectsOfInput(const InputBase* input) {
    std::vector<clsResponseObject*> out;
    if (!input) return out;
    for (clsResponseObject* ro : gResponseObjects.Objects())
        if (ro->InputO.get() == input) out.push_back(ro);
    return out;
}

// -- the list -----------------------------------------------------------------------------

QString InstrumentDataText(const clsInstrument& in) {
    const QString family = in.FamilyName;
    QString number;
    // These two families carry a decimal in their number. With one decimal 3.1 becomes "3.1", and
    // the padding below makes it "03.1"; 12.1 already has four characters and stays. The other
    // families are rounded to a whole number, 7 giving "07".
    if (family == QLatin1String("Emerson") || family == QLatin1String("TDA04/08"))
        number = QString::number(static_cast<double>(in.InstrumentNumber), 'f', 1);
    else
        number = Two(static_cast<int>(std::lround(in.InstrumentNumber)));
    if (number.size() < 4 && number.contains('.')) number.prepend('0');
    number += QStringLiteral("   ");
    QString text = family + QStringLiteral(" N\u00B0") + number + ' ' + Translate(QStringLiteral("Min")) + '=' +
                   Opt(in.Min) + ' ' + Translate(QStringLiteral("Set")) + '=' + Opt(in.SetV) + ' ' +
                   Translate(QStringLiteral("Max")) + '=' + Opt(in.max) + ' ' + in.Unit;
    if (family == QLatin1String("TDA04/08"))
        text += ' ' + Translate(QStringLiteral("Dec")) + '=' + QString::number(in.Decimals);
    if (in.Manual) text += QStringLiteral(" - ") + Translate(QStringLiteral("Manual"));
    if (!in.TriggerAlarm) text += QStringLiteral(" - ") + Translate(QStringLiteral("No Alarms"));
    return text;
}

namespace {

// Adds one row per connection, so an output with three accessories gives three rows and an output
// without any gives none. The rows share the output's single action.
void AddOutputRows(std::vector<ConnectionListRow>& rows, OutputBase* out, const QString& fromText) {
    for (WeakTarget* c : out->Connections()) {
        ConnectionListRow r;
        r.from = out;
        r.to = c;
        r.fromText = fromText;
        // An output can also be linked to an input, which is shown by its number instead of by a
        // name.
        if (auto* in = dynamic_cast<InputBase*>(c))
            r.toText = QStringLiteral("Input ") + QString::number(in->Number());
        else
            r.toText = NameOf(c);
        r.actionText = TranslateMake(out->Action, true);
        r.hasCheck = true;
        // Only an accessory has the report flag behind the tick. Bold and colour mark one that has
        // response objects, as they do for inputs in AddInputRow().
        if (auto* acc = dynamic_cast<clsAccessory*>(c)) {
            r.checked = acc->ReportValues;
            if (!acc->ResponseObjects().empty()) {
                r.color = kResponseColor;
                r.bold = true;
            }
        }
        rows.push_back(r);
    }
}

// An input reads at most one object, so it adds one row or, when nothing is connected, none.
void AddInputRow(std::vector<ConnectionListRow>& rows, InputBase* in, const QString& fromText) {
    WeakTarget* object = in->Object();
    if (!object) return;
    ConnectionListRow r;
    r.from = in;
    r.to = object;
    r.fromText = fromText;
    // The object read can itself be an output; it is then named by its index and not looked up as
    // a tree node.
    if (auto* out = dynamic_cast<OutputBase*>(object)) {
        r.toText = Translate(QStringLiteral("Output")) + ' ' + Two(out->Index);
    } else {
        auto* node = dynamic_cast<ModelObject*>(object);
        if (!node) return; // an object without a tree node is not listed
        r.toText = node->Text();
    }
    r.actionText = TranslateMake(in->Action, true);
    if (!ResponseObjectsOfInput(in).empty()) {
        r.color = kResponseColor;
        r.bold = true;
    }
    rows.push_back(r);
}

// Looks only at the rows from first up to but not including end, which are those of one bus. The
// same number on two different buses is therefore not reported.
void MarkDuplicates(std::vector<ConnectionListRow>& rows, std::size_t first, std::size_t end) {
    // Per bus, in row order: an exact number seen before, or the whole part of a fractional
    // number registered exactly before, duplicates that instrument. 0 never counts.
    std::map<double, std::size_t> registered;
    // A row can be hit several times, but its text may be extended only once. With the numbers 5,
    // 5, 5 the first row is marked by the second and again by the third, and still gets a single
    // note.
    std::vector<bool> marked(rows.size(), false);
    auto mark = [&](std::size_t i, double whole) {
        rows[i].color = kCommonColor;
        if (!marked[i]) {
            rows[i].toText += ' ' + Translate(QStringLiteral("Duplicate Instrument number")) + QStringLiteral(" = ") +
                              QString::number(static_cast<long long>(whole));
            marked[i] = true;
        }
    };
    for (std::size_t i = first; i < end; ++i) {
        auto* in = dynamic_cast<clsInstrument*>(rows[i].to);
        if (!in) continue;
        const double n = static_cast<double>(in->InstrumentNumber);
        // Zero stands for no number here, so several instruments with 0 are not duplicates of each
        // other.
        if (n == 0) continue;
        const double whole = std::trunc(n);
        auto it = registered.find(n);
        if (it != registered.end()) {
            mark(it->second, whole);
            mark(i, whole);
            // The first row with a number stays the registered one, so each later repeat is paired
            // with that row and not with the one just before it.
            continue;
        }
        registered[n] = i;
        // Handles a fractional number after its whole one: with 3 registered, 3.1 marks both rows
        // with the note "= 3". Two numbers such as 3.1 and 3.2 do not mark each other, as neither
        // is the whole part.
        if (whole != n) {
            auto w = registered.find(whole);
            if (w != registered.end() && whole != 0) {
                mark(w->second, whole);
                mark(i, whole);
            }
        }
    }
}

} // namespace

// Builds the list afresh from the model: for inputs and outputs first each robot's local ones,
// then the common ones of the modules, and for instruments bus by bus. The rows hold plain
// pointers into the model, so they are good only as long as those objects live.
std::vector<ConnectionListRow> ConnectionRows(ConnectMode mode) {
    std::vector<ConnectionListRow> rows;
    QString word;
    ItemWord(mode, word);
    const auto modules = PanelIOModules();
    if (mode == ConnectMode::Outputs) {
        for (clsRobot* robot : Robots()) {
            clsProgrammer* unit = robot->Programmer();
            if (!unit) continue;
            for (clsOutput* out : unit->Outputs()) {
                // Leaves the loop at the first index above gUnitIOs. This counts on Outputs()
                // being in rising order; with another order, outputs after that one would be
                // missing from the list.
                if (out->Index > gUnitIOs) break;
                AddOutputRows(rows, out, robot->Text() + QStringLiteral(", ") + word + Two(out->Index));
            }
        }
        for (clsIOModule* m : modules)
            for (clsExtOutput* out : m->Outputs())
                AddOutputRows(rows, out, word + Two(out->Number()));
    } else if (mode == ConnectMode::Inputs) {
        for (clsRobot* robot : Robots()) {
            clsProgrammer* unit = robot->Programmer();
            if (!unit) continue;
            for (clsInput* in : unit->Inputs()) {
                if (in->Index > gUnitIOs) break;
                AddInputRow(rows, in, robot->Text() + QStringLiteral(", ") + word + Two(in->Index));
            }
        }
        for (clsIOModule* m : modules)
            for (clsExtInput* in : m->Inputs())
                AddInputRow(rows, in, word + Two(in->Number()));
    } else {
        for (auto [panel, bus] : PanelBusesInOrder()) {
            // Remembers where this bus begins, so that MarkDuplicates() compares its instruments
            // only with each other.
            const std::size_t first = rows.size();
            for (ModelObject* o : bus->Connections.Objects()) {
                auto* in = dynamic_cast<clsInstrument*>(o);
                if (!in) continue;
                ConnectionListRow r;
                r.from = bus;
                r.to = in;
                r.fromText = panel->Text() + QStringLiteral(", ") + bus->Text();
                r.toText = in->Text();
                r.actionText = InstrumentDataText(*in);
                r.hasCheck = true;
                r.checked = in->TriggerAlarm;
                rows.push_back(r);
            }
            MarkDuplicates(rows, first, rows.size());
        }
    }
    // Done over the finished rows, so only actions of connected inputs and outputs are learned.
    // Instrument rows have a bus as their source, which has no action.
    if (mode != ConnectMode::Instruments)
        for (const ConnectionListRow& r : rows) {
            if (auto* o = dynamic_cast<OutputBase*>(r.from)) LearnAction(mode, o->Action);
            if (auto* i = dynamic_cast<InputBase*>(r.from)) LearnAction(mode, i->Action);
        }
    return rows;
}

// Inputs are asked for their one object, outputs and buses for their count of connections. A
// source that does not fit gives false, null included.
bool SourceIsConnected(ConnectMode mode, const WeakTarget* source) {
    if (mode == ConnectMode::Inputs) {
        auto* in = dynamic_cast<const InputBase*>(source);
        return in && in->Object();
    }
    if (auto* o = dynamic_cast<const OutputBase*>(source)) return o->ConnectionCount() > 0;
    if (auto* b = dynamic_cast<const clsInstrumentsBus*>(source)) return b->Connections.Count() > 0;
    return false;
}

// The common form of "what hangs on this source": at most one object for an input, any number for
// an output or a bus. Outside the Inputs mode the source's type decides, not the mode.
std::vector<WeakTarget*> ConnectedObjects(ConnectMode mode, const WeakTarget* source) {
    if (mode == ConnectMode::Inputs) {
        auto* in = dynamic_cast<const InputBase*>(source);
        if (in && in->Object()) return {in->Object()};
        return {};
    }
    if (auto* o = dynamic_cast<const OutputBase*>(source)) return o->Connections();
    std::vector<WeakTarget*> out;
    if (auto* b = dynamic_cast<const clsInstrumentsBus*>(source))
        for (ModelObject* i : b->Connections.Objects())
            out.push_back(i);
    return out;
}

// Connects the source on the left with the object on the right and returns true only if something
// changed. A pair that does not fit the mode, or that is already connected, gives false and leaves
// the model as it was.
bool ConnectPair(ConnectMode mode, WeakTarget* left, ModelObject* right) {
    if (!left || !right || !CanEditWiring()) return false;
    switch (mode) {
    case ConnectMode::Outputs: {
        auto* out = dynamic_cast<OutputBase*>(left);
        auto* acc = dynamic_cast<clsAccessory*>(right);
        return out && acc && out->ConnectTo(acc, true);
    }
    case ConnectMode::Inputs: {
        auto* in = dynamic_cast<InputBase*>(left);
        if (!in || in->Object() == right) return false;
        // A new object replaces the one read before; the action stays.
        const QString action = in->Action;
        in->SetObject(right);
        in->Action = action;
        return true;
    }
    case ConnectMode::Instruments: {
        auto* bus = dynamic_cast<clsInstrumentsBus*>(left);
        if (!bus || right->ClassName() != QLatin1String("Instrument")) return false;
        // This check has to come before the removal below, or an instrument already on this bus
        // would be taken off and put back at a different place.
        if (bus->Connections.Contains(right)) return false;
        // An instrument sits on one bus: it moves.
        for (ModelObject* o : GetObjectsOfClass(clsInstrumentsBus::kClassName, nullptr, true))
            if (auto* b = dynamic_cast<clsInstrumentsBus*>(o)) b->RemoveConnectionTo(right);
        bus->ConnectTo(right);
        return true;
    }
    }
    return false;
}

// Undoes exactly the link of one row. An input has only one object, so it is simply cleared, while
// an output or a bus keeps its other connections. The source's action is not touched.
bool RemoveConnection(ConnectMode mode, const ConnectionListRow& row) {
    if (!row.from || !row.to || !CanEditWiring()) return false;
    if (mode == ConnectMode::Inputs) {
        auto* in = dynamic_cast<InputBase*>(row.from);
        if (!in) return false;
        in->ClearObject();
        return true;
    }
    if (auto* out = dynamic_cast<OutputBase*>(row.from)) {
        out->RemoveConnectionTo(row.to);
        return true;
    }
    if (auto* bus = dynamic_cast<clsInstrumentsBus*>(row.from)) {
        auto* in = dynamic_cast<ModelObject*>(row.to);
        if (!in) return false;
        bus->RemoveConnectionTo(in);
        return true;
    }
    return false;
}

// Returns the state the tick should show afterwards, which is not a sign of success: without the
// supervisor mode it is the old state. Only that mode is asked for and not CanEditWiring(), so
// ticks can also be set while the logger runs. The row itself is not updated.
bool SetRowChecked(const ConnectionListRow& row, bool checked) {
    if (!gSupervisorMode) return row.checked;
    if (auto* acc = dynamic_cast<clsAccessory*>(row.to)) {
        acc->ReportValues = checked;
        return checked;
    }
    // For an instrument the tick means that it triggers alarms, for an accessory that its values
    // are reported.
    if (auto* in = dynamic_cast<clsInstrument*>(row.to)) {
        in->TriggerAlarm = checked;
        return checked;
    }
    return false;
}

// The action belongs to the input or output and not to a single link, so it changes for each row
// with that source. A bus has no action and gives false.
bool SetSourceAction(WeakTarget* source, const QString& action) {
    if (!CanEditWiring()) return false;
    if (auto* o = dynamic_cast<OutputBase*>(source)) {
        o->Action = action;
        return true;
    }
    if (auto* i = dynamic_cast<InputBase*>(source)) {
        i->Action = action;
        return true;
    }
    return false;
}

// -- moving a connection ------------------------------------------------------------------

QString ChangeCaption(ConnectMode mode, const ConnectionListRow& row) {
    return Translate(mode == ConnectMode::Inputs ? QStringLiteral("Change Input") : QStringLiteral("Change Output")) +
           ' ' + QString::number(IONumberOf(row.from));
}

// Moves one connection to another input or output number, asking for the number, if needed for the
// robot, and for what to do when the destination is in use. The model is not touched before the
// last question is answered, so cancelling at any point leaves it whole. Returns true only after a
// move.
bool ChangeConnection(ConnectMode mode, const ConnectionListRow& row, const std::vector<ConnectionListRow>& rows,
                      const QString& title) {
    if (mode == ConnectMode::Instruments || !row.from || !row.to || !CanEditWiring()) return false;
    const bool inputs = mode == ConnectMode::Inputs;
    const int oldNumber = IONumberOf(row.from);
    const int oldRobot = RobotNumber(RobotOf(row.from));
    // The highest number there is: the local ones plus eight per module. With gUnitIOs at 16 and
    // two modules the user may enter 1 to 32.
    const int highest = gUnitIOs + 8 * static_cast<int>(PanelIOModules().size());
    const int newNumber = InputNumericValue(title, 1, highest, oldNumber, NameOf(row.to));
    if (newNumber < 1) return false;
    // A common number exists once, so entering the same one again means no move. A local number
    // repeats on each robot, so the same number can still be a move; that is decided below, when
    // the robot is known.
    if (newNumber > gUnitIOs && newNumber == oldNumber) return false;
    const QString word = Translate(inputs ? QStringLiteral("Input") : QStringLiteral("Output"));
    QString step;
    int newRobot = 0;
    WeakTarget* target = nullptr;
    // Above gUnitIOs the number alone finds the item and newRobot stays 0, the mark for "common".
    if (newNumber > gUnitIOs) {
        step = word + ' ' + QString::number(oldNumber) + QStringLiteral(" -> ") + QString::number(newNumber);
        target = inputs ? static_cast<WeakTarget*>(InputByNumber(newNumber, nullptr))
                        : static_cast<WeakTarget*>(OutputByNumber(newNumber, nullptr));
    } else {
        const int robots = static_cast<int>(Robots().size());
        // With a single robot there is nothing to choose, so the question is left out.
        if (robots <= 1) {
            newRobot = 1;
        } else {
            step = Translate(inputs ? QStringLiteral("Robot index for Input") : QStringLiteral("Robot index for Output")) +
                   ' ' + QString::number(newNumber);
            // A common source has robot number 0, which is outside the allowed range, so the
            // proposed value is raised to 1.
            newRobot = InputNumericValue(title + QStringLiteral(" -> ") + QString::number(newNumber), 1, robots,
                                         std::max(1, oldRobot), step);
            if (newRobot < 1) return false;
        }
        target = inputs ? static_cast<WeakTarget*>(InputByNumber(newNumber, RobotAt(newRobot)))
                        : static_cast<WeakTarget*>(OutputByNumber(newNumber, RobotAt(newRobot)));
    }
    if (newRobot == oldRobot && newNumber == oldNumber) return false;
    if (!target) return false;
    QString working = title;
    // True for a move from common to local and for one from robot to robot, such as 0 to 2 or 1 to
    // 2. A move from local to common, 1 to 0, does not count. With fewer than two robots the
    // warning is not shown at all.
    const bool crossing = (oldRobot == 0 && newRobot != 0) || (oldRobot != 0 && newRobot != 0 && oldRobot != newRobot);
    if (crossing && Robots().size() >= 2) {
        auto side = [&](int r, bool translate) {
            if (r == 0) return translate ? Translate(QStringLiteral("Common")) : QStringLiteral("Common");
            clsRobot* rb = RobotAt(r);
            return rb ? rb->Text() : QString();
        };
        const QString t = step + QStringLiteral(": ") + side(oldRobot, true) + QStringLiteral(" -> ") +
                          side(newRobot, !inputs);
        if (MsgBox(Translate(QStringLiteral("Changing a common output/input to local or a local output/input from one "
                                            "robot to another can generate unexpected results in the creation of the "
                                            "programs.")),
                   MsgButtons::OKCancel, MsgIcon::Information, t) != MsgResult::OK)
            return false;
        working = t;
    }
    const QString questionTitle = working + QStringLiteral(" -> ") + QString::number(newNumber);
    if (!inputs) {
        auto* source = dynamic_cast<OutputBase*>(row.from);
        auto* dest = dynamic_cast<OutputBase*>(target);
        auto* acc = dynamic_cast<clsAccessory*>(row.to);
        if (!source || !dest || dest == source) return false;
        bool swap = false;
        if (dest->ConnectionCount() > 0) {
            // Counts the rows of the list as it is shown, so the number in the question is what
            // the user can see there.
            int count = 0;
            for (const ConnectionListRow& r : rows)
                if (r.from == dest) ++count;
            const QString text = Translate(QStringLiteral("Swap Connections?")) + '\n' +
                                 Translate(QStringLiteral("You want to change to an Output that is already connected")) +
                                 QStringLiteral("  ") + QString::number(count) + ' ' + Translate(QStringLiteral("times")) +
                                 '.' + '\n' + Translate(QStringLiteral("Select 'Yes' to swap the connections.")) + '\n' +
                                 Translate(QStringLiteral("Select 'No' to create more connections on Output")) + ' ' +
                                 QString::number(newNumber) + '.';
            const MsgResult answer = MsgBox(text, MsgButtons::YesNoCancel, MsgIcon::Question, questionTitle);
            if (answer == MsgResult::Cancel) return false;
            // "No" is not a refusal: the move goes on and the destination keeps its own
            // connections beside the new one.
            swap = answer == MsgResult::Yes;
        }
        // Saved before anything changes, because a swap overwrites the source's action before the
        // destination gets this one.
        const QString sourceAction = source->Action;
        // The destination has to be emptied before the row's object goes there; the other way
        // round the loop would carry that object straight back. Example: Output 3 opens lid A and
        // Output 5 closes lid B. After a swap B is on 3 with "Closing", and then A goes to 5 with
        // "Opening".
        if (swap) {
            const QString destAction = dest->Action;
            for (WeakTarget* c : dest->Connections()) {
                auto* other = dynamic_cast<clsAccessory*>(c);
                dest->RemoveConnectionTo(c);
                if (other) source->ConnectTo(other, false);
            }
            source->Action = destAction;
        }
        source->RemoveConnectionTo(row.to);
        if (acc) dest->ConnectTo(acc, false);
        // An output has one action for all its connections, so when connections are added without
        // a swap, those already on the destination take on the moved action too.
        dest->Action = sourceAction;
        return true;
    }
    auto* source = dynamic_cast<InputBase*>(row.from);
    auto* dest = dynamic_cast<InputBase*>(target);
    if (!source || !dest || dest == source) return false;
    // Object and both actions are read first, since the steps below overwrite them on either side.
    WeakTarget* destObject = dest->Object();
    const QString destAction = dest->Action;
    const QString sourceAction = source->Action;
    bool swap = false;
    // An input can read only one object, so here "No" means that the destination's present object
    // loses this input, unlike with outputs, where both connections stay.
    if (destObject) {
        const QString text = Translate(QStringLiteral("Swap Connections?")) + '\n' +
                             Translate(QStringLiteral("You want to change to an Input that is already connected")) +
                             QStringLiteral(" -> ") + NameOf(destObject) + QStringLiteral(" - ") + destAction + '\n' +
                             Translate(QStringLiteral("Select 'Yes' to swap the connections.")) + '\n' +
                             Translate(QStringLiteral("Select 'No' to eliminate the connection on Input")) + ' ' +
                             QString::number(newNumber) + '.';
        const MsgResult answer = MsgBox(text, MsgButtons::YesNoCancel, MsgIcon::Question, questionTitle);
        if (answer == MsgResult::Cancel) return false;
        swap = answer == MsgResult::Yes;
    }
    if (swap) {
        for (clsResponseObject* ro : ResponseObjectsOfInput(dest)) {
            ro->InputO = source;
            ro->InputIndex = source->Number();
            if (clsRobot* r = RobotOf(source))
                ro->Robot = r;
            else
                ro->Robot.reset();
        }
    }
    WeakTarget* moved = row.to;
    if (swap) {
        source->SetObject(destObject);
        source->Action = destAction;
    }
    dest->SetObject(moved);
    dest->Action = sourceAction;
    // Without a swap the old input is left empty, action included, so that it counts as
    // unconnected.
    if (!swap) {
        source->ClearObject();
        source->Action.clear();
    }
    return true;
}

// -- IO actions ---------------------------------------------------------------------------

QStringList FixedInputActions() {
    // These texts are what an input's Action holds. They stay untranslated here, because the lists
    // and tables translate them when showing them, and a translated one would no longer match the
    // stored actions.
    return {QStringLiteral("Activated"),
            QStringLiteral("Detected Basket"),
            QStringLiteral("Detected Chariot"),
            QStringLiteral("Detected Basket on any Multiple Loadings"),
            QStringLiteral("Detected Unloading Full"),
            QStringLiteral("Detected Basket Conveyor End"),
            QStringLiteral("Feedback"),
            QStringLiteral("Feedback (inversed)"),
            QStringLiteral("Alarm if active"),
            QStringLiteral("Alarm if not active"),
            QStringLiteral("Alarm Detected"),
            QStringLiteral("OK Detected"),
            QStringLiteral("Opened"),
            QStringLiteral("Closed"),
            QStringLiteral("Cycle Ended"),
            QStringLiteral("Step Not Reached"),
            QStringLiteral("Stopped Position"),
            QStringLiteral("Oven is not Empty")};
}

// The output counterpart of FixedInputActions(), also untranslated. NewUserResponseObject()
// chooses its presets by the output's action.
QStringList FixedOutputActions() {
    return {QStringLiteral("Activation"),         QStringLiteral("Inverse Activation"), QStringLiteral("Disabling Device"),
            QStringLiteral("Alarm Activation"),   QStringLiteral("Opening"),            QStringLiteral("Closing"),
            QStringLiteral("Upstroke"),           QStringLiteral("Downstroke"),         QStringLiteral("Chain Motor"),
            QStringLiteral("Access Permission")};
}

// Returns the list itself, not a copy, so callers can change it. Any mode but "Inputs" gives the
// outputs' list. Both lists are static and keep their entries until ClearUserDefinedActions().
QStringList& UserActions(const QString& mode) {
    static QStringList inputs, outputs;
    return mode == QLatin1String("Inputs") ? inputs : outputs;
}

// A fresh copy with the fixed actions first and the user's own after them in the order they were
// added. Changing the result does not change the lists behind it.
QStringList KnownActions(const QString& mode) {
    QStringList all = mode == QLatin1String("Inputs") ? FixedInputActions() : FixedOutputActions();
    all += UserActions(mode);
    return all;
}

// Blanks at the ends are cut, and a text of nothing but white space is ignored. Whether the action
// is already listed is not looked at here, so a caller that wants no repeats has to ask
// KnownActions() first, as LearnAction() does.
void AddUserAction(const QString& mode, const QString& action) {
    const QString a = action.trimmed();
    if (!a.isEmpty()) UserActions(mode).append(a);
}

// Drops what was learned or entered; the fixed actions are built anew on each call and are not
// affected. ConnectionRows() learns the actions again from the connections it lists.
void ClearUserDefinedActions() {
    UserActions(QStringLiteral("Inputs")).clear();
    UserActions(QStringLiteral("Outputs")).clear();
}

// -- response objects ---------------------------------------------------------------------

std::unique_ptr<clsResponseObject> NewUserResponseObject(OutputBase* output, clsAccessory* accessory) {
    // Makes a response object with presets that follow from the output's action. The caller owns
    // it. No input is set yet; ApplyResponseEdit() fills that in from what the user chose.
    auto ro = std::make_unique<clsResponseObject>();
    ro->UserDefined = true;
    ro->Parent = accessory;
    if (accessory) ro->Name = accessory->Text();
    ro->Output = output;
    clsRobot* robot = RobotOf(output);
    // A common output belongs to no robot, so the first one stands in. Without any robot the field
    // is left as it was created.
    if (!robot) robot = RobotAt(1);
    if (robot) ro->Robot = robot;
    const QString action = output ? output->Action : QString();
    // Timer is a fraction of a day, so 43200 seconds would be stored as 0.5.
    auto days = [](int seconds) { return seconds / 86400.0; };
    if (action == io::Opening || action == io::Closing) {
        ro->Timer = days(gLidsResponseTime);
    } else if (action == io::Upstroke || action == io::Downstroke) {
        // Both strokes respond on activation, but only the upstroke gets a time here; for the
        // downstroke the timer keeps the value it was created with.
        ro->SetOnActivation = true;
        if (action == io::Upstroke) ro->Timer = days(gExtLiftoutUpstrokeTime);
    } else if (action == io::ChainMotor) {
        ro->SetOnActivation = true;
        ro->Inverted = true;
        ro->Timer = days(gChainStepTime);
        ro->OH = false;
    }
    return ro;
}

// The times offered, in steps that widen as they grow: each second up to 30, then by 5 up to 60,
// by 10 up to 300 and by 100 up to 3600. That makes 31 + 6 + 24 + 33 = 94 entries, rising and
// without repeats.
std::vector<int> ResponseTimeSeconds() {
    std::vector<int> out;
    for (int s = 0; s <= 30; ++s)
        out.push_back(s);
    for (int s = 35; s <= 60; s += 5)
        out.push_back(s);
    for (int s = 70; s <= 300; s += 10)
        out.push_back(s);
    for (int s = 400; s <= 3600; s += 100)
        out.push_back(s);
    return out;
}

// Lists each input a response object can use, with robot and number beside the text. Local inputs
// are listed even if unconnected, and a common one is left out only if its number finds no input.
std::vector<ResponseInputItem> ResponseInputItems() {
    std::vector<ResponseInputItem> out;
    int r = 0;
    for (clsRobot* robot : Robots()) {
        // Counted before the check for a unit, so a robot without one still uses up its number and
        // r stays in step with RobotAt().
        ++r;
        clsProgrammer* unit = robot->Programmer();
        if (!unit) continue;
        for (int i = 1; i <= gUnitIOs; ++i) {
            clsInput* in = unit->Input(i);
            QString text = robot->Text() + QStringLiteral(" - ") + QString::number(i);
            if (in && in->Object()) text += QStringLiteral(" - ") + NameOf(in->Object()) + QStringLiteral(" - ") + in->Action;
            // The text ends in three blanks and a key of robot and input: input 7 of robot 2 ends
            // in "0207". Common inputs use 00 as the robot, so number 17 ends in "0017".
            out.push_back({text + QStringLiteral("   ") + Two(r) + Two(i), r, i});
        }
    }
    const int last = gUnitIOs + 8 * static_cast<int>(PanelIOModules().size());
    for (int n = gUnitIOs + 1; n <= last; ++n) {
        InputBase* in = InputByNumber(n, nullptr);
        if (!in) continue;
        QString text = Translate(QStringLiteral("Common")) + QStringLiteral(" - ") + QString::number(n);
        if (in->Object()) text += QStringLiteral(" - ") + NameOf(in->Object());
        out.push_back({text + QStringLiteral("   00") + Two(n), 0, n});
    }
    return out;
}

QString ResponseOutputsLabel(const clsAccessory& accessory) {
    // Gives a text such as "Lid 1 [Outputs 3, 5]". The plural is used only for more than one
    // output; with none the number part stays empty.
    const auto outputs = accessory.Outputs();
    QStringList numbers;
    for (OutputBase* o : outputs)
        numbers << QString::number(OutputNumberOf(o));
    return accessory.Text() + QStringLiteral(" [") +
           Translate(outputs.size() > 1 ? QStringLiteral("Outputs") : QStringLiteral("Output")) + ' ' +
           numbers.join(QStringLiteral(", ")) + ']';
}

// The order of the columns must match the one in ResponseMenuItems(): IR shows Inverted and IA
// shows SetOnActivation, followed by OL and OH.
QString ResponseMenuHeader() {
    const QString sep = QStringLiteral(" - ");
    return Translate(QStringLiteral("Accessory")) + QStringLiteral(" -> ") + Translate(QStringLiteral("Robot")) + sep +
           Translate(QStringLiteral("Input")) + QStringLiteral(" ix") + sep + QStringLiteral("IR") + sep +
           QStringLiteral("IA") + sep + QStringLiteral("OL") + sep + QStringLiteral("OH") + sep +
           Translate(QStringLiteral("Time")) + sep + Translate(QStringLiteral("Input Object")) + sep +
           Translate(QStringLiteral("Input Action"));
}

// Pairs each text with the response object's place in the accessory's list, counted from 1.
// Skipped objects are counted too, so that the number still finds the right one: if the first has
// no input, the second is listed as 2.
std::vector<std::pair<int, QString>> ResponseMenuItems(const clsAccessory& accessory) {
    std::vector<std::pair<int, QString>> out;
    const QString sep = QStringLiteral(" - ");
    int k = 0;
    for (clsResponseObject* ro : accessory.ResponseObjects()) {
        ++k;
        if (ro->InputIndex == 0) continue;
        InputBase* in = InputByNumber(ro->InputIndex, ro->Robot.get());
        if (!in) break; // the rebuilding ends at an input that cannot be found
        // Local needs both a number within gUnitIOs and a robot. The text below reads the robot's
        // name only when this is true, which keeps it from using an empty reference.
        const bool unitInput = ro->InputIndex <= gUnitIOs && ro->Robot.get();
        QString text = accessory.Text() + QStringLiteral(" -> ") +
                       (unitInput ? ro->Robot->Text() : Translate(QStringLiteral("Common"))) + sep +
                       Translate(QStringLiteral("Input")) + ' ' + Two(ro->InputIndex) + sep +
                       QString::number(ro->Inverted ? 1 : 0) + sep + QString::number(ro->SetOnActivation ? 1 : 0) + sep +
                       QString::number(ro->OL ? 1 : 0) + sep + QString::number(ro->OH ? 1 : 0) + sep +
                       SecondsText(TimerSeconds(*ro)) + sep;
        if (in->Object())
            text += NameOf(in->Object()) + sep + in->Action;
        else
            text += Translate(QStringLiteral("The input is not connected!"));
        out.emplace_back(k, text);
    }
    return out;
}

// Writes the user's choices into the response object. InputIndex, Robot and InputO describe the
// same input and have to change together, or a lookup by number and one by pointer would disagree.
void ApplyResponseEdit(clsResponseObject& ro, const ResponseEdit& edit) {
    ro.Inverted = edit.inverted;
    // An immediate response makes sense only with a delay to skip, so with 0 seconds the flag is
    // dropped.
    ro.SetOnActivation = edit.immediate && edit.seconds != 0;
    // Seconds become a fraction of a day, the unit NewUserResponseObject() uses too: 90 seconds
    // are stored as about 0.00104. TimerSeconds() rounds on the way back.
    ro.Timer = edit.seconds / 86400.0;
    ro.InputIndex = edit.number;
    // Robot 0 marks a common input. The reference is then emptied, so that a robot chosen earlier
    // does not stay behind.
    clsRobot* robot = edit.robot ? RobotAt(edit.robot) : nullptr;
    if (robot)
        ro.Robot = robot;
    else
        ro.Robot.reset();
    ro.InputO = InputByNumber(edit.number, robot);
    ro.Name = edit.name;
    ro.OH = edit.oh;
    ro.OL = edit.ol;
}

// The entry in the global list goes first, while ro is still whole; nothing here touches ro after
// Remove(). Null is ignored.
void RemoveUserResponseObject(clsResponseObject* ro) {
    if (!ro) return;
    gResponseObjects.RemoveAll(ro);
    ro->Remove();
}

// -- tables -------------------------------------------------------------------------------

QString TablePath(TableKind kind) {
    const QString name = TranslateMake(kind == TableKind::Connections       ? QStringLiteral("Connections")
                                       : kind == TableKind::ResponseObjects ? QStringLiteral("Response Objects")
                                                                            : QStringLiteral("Instruments")) +
                         QStringLiteral(".qvt");
    // Without a project the table goes to the installation's Reports folder. This test has to come
    // first, since the paths below are built from the project file.
    if (gProjectFile.isEmpty()) return InstallationPath() + QStringLiteral("/Reports/") + name;
    const QFileInfo project(gProjectFile);
    // The instruments' table has no project name in front, so projects in one folder write to the
    // same file. The others do: for "Line1" the file name begins with "Line1-".
    if (kind == TableKind::Instruments) return project.absolutePath() + '/' + name;
    return project.absolutePath() + '/' + project.completeBaseName() + '-' + name;
}

namespace {

// Gives the three input columns, each led by a tab. An input that is missing or unconnected yields
// the same number of tabs, so the columns stay aligned.
QString InputPart(InputBase* in, int nn) {
    if (in && in->Object())
        return kTab + Two(nn) + kTab + NameOf(in->Object()) + kTab + TranslateMake(in->Action, true);
    return kTab + Two(nn) + kTab + kTab;
}

// Writes one line per connection and repeats the input with that number on each of them. An output
// that is missing or unconnected still gets a line, since its input may be in use. Both forms put
// three tabs before the input part.
void AppendOutputLines(QStringList& lines, OutputBase* out, InputBase* in, int nn) {
    const QString input = InputPart(in, nn);
    if (!out || out->ConnectionCount() == 0) {
        lines << Two(nn) + kTab + kTab + kTab + input;
        return;
    }
    for (WeakTarget* c : out->Connections()) {
        QString name;
        QString report;
        if (auto* wired = dynamic_cast<InputBase*>(c)) {
            name = QString::number(wired->Index);
        } else {
            name = NameOf(c);
            if (auto* acc = dynamic_cast<clsAccessory*>(c); acc && acc->ReportValues) report = QStringLiteral("X");
        }
        lines << Two(nn) + kTab + name + kTab + TranslateMake(out->Action, true) + kTab + report + input;
    }
}

// Has seven columns like the lines of AppendOutputLines(). The two tabs in a row after "Report"
// leave an empty heading above the input's number.
QString Heading(const QString& first, const QString& outputs, const QString& inputs) {
    return first + kTab + TranslateMake(outputs) + kTab + TranslateMake(QStringLiteral("Action")) + kTab +
           TranslateMake(QStringLiteral("Report")) + kTab + kTab + TranslateMake(inputs) + kTab +
           TranslateMake(QStringLiteral("Action"));
}

QString InstrumentTableLine(clsInstrument* in) {
    // Prefers the position the instrument lies under at any depth and takes its direct parent only
    // when there is none.
    ModelObject* belongs = FindParentOfClass(in, QStringLiteral("Position"));
    if (!belongs) belongs = in->Parent();
    auto b = [](bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); };
    // Seven significant digits suit a number of single precision: 3.1 held as 3.0999999046 is
    // still written as "3.1". The ten columns must keep the order of InstrumentHeading().
    return in->Text() + kTab + (belongs ? belongs->Text() : QString()) + kTab +
           QString::number(static_cast<double>(in->InstrumentNumber), 'g', 7) + kTab + b(in->TriggerAlarm) + kTab +
           b(in->Manual) + kTab + in->Unit + kTab + Opt(in->Min) + kTab + Opt(in->SetV) + kTab + Opt(in->max) + kTab +
           in->FamilyName;
}

QString InstrumentHeading() {
    return QStringLiteral("Name\tBelongs\tN\u00B0\tAlarm\tManual\tUnit\tMin\tSet\tMax\tFamily");
}

} // namespace

// The path becomes the first line of the text. Each robot gets a block with its local numbers, and
// one last block holds the common ones.
QString ConnectionsTable(const QString& path) {
    QStringList lines{path, QString(), Translate(QStringLiteral("Ouputs to Accessories: Many to Many")),
                      Translate(QStringLiteral("Inputs to Objects: Many to One"))};
    if (gUnitIOs != 0)
        for (clsRobot* robot : Robots()) {
            lines << QString() << Heading(robot->Text(), QStringLiteral("Local Outputs"), QStringLiteral("Local Inputs"));
            clsProgrammer* unit = robot->Programmer();
            // Runs over the numbers and not over the unit's lists, so a robot without a unit still
            // gets its full set of lines, only empty.
            for (int i = 1; i <= gUnitIOs; ++i)
                AppendOutputLines(lines, unit ? unit->Output(i) : nullptr, unit ? unit->Input(i) : nullptr, i);
        }
    lines << QString()
          << Heading(Translate(QStringLiteral("External")), QStringLiteral("Common Outputs"),
                     QStringLiteral("Common Inputs"));
    // The common numbers go on where the local ones end: with gUnitIOs at 16 the first module
    // starts at 17, and the count is not reset between modules.
    int nn = gUnitIOs;
    for (clsIOModule* m : PanelIOModules())
        for (int k = 1; k <= clsIOModule::kIOs; ++k)
            AppendOutputLines(lines, m->Output(k), m->Input(k), ++nn);
    return lines.join(kCrLf);
}

// Lists the response objects of the whole program below a legend of the short column names. Those
// without an input, or whose input is not found or reads nothing, are left out.
QString ResponseObjectsTable(const QString& path) {
    QStringList lines{path,
                      QString(),
                      Translate(QStringLiteral("Ouputs to Accessories: Many to Many")),
                      Translate(QStringLiteral("Inputs to Objects: Many to One")),
                      QString(),
                      Translate(QStringLiteral("Response Objects for Simulation")),
                      QStringLiteral("IR = ") + Translate(QStringLiteral("Inverted Response")),
                      QStringLiteral("IA = ") + Translate(QStringLiteral("Immediate Inverted Response")),
                      QStringLiteral("OL = ") + Translate(QStringLiteral("Enable Input Response for OL")),
                      QStringLiteral("OH = ") + Translate(QStringLiteral("Enable Input Response for OH"))};
    lines << Translate(QStringLiteral("Accessory")) + kTab + Translate(QStringLiteral("Input")) + ' ' + kTab +
                 Translate(QStringLiteral("Robot")) + kTab + Translate(QStringLiteral("Action")) + kTab +
                 Translate(QStringLiteral("Object")) + QStringLiteral("\tIR\tIA\tOL\tOH\t") +
                 Translate(QStringLiteral("Time")) + kTab + Translate(QStringLiteral("Name")) + kTab +
                 Translate(QStringLiteral("User Defined"));
    auto b = [](bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); };
    for (clsResponseObject* ro : gResponseObjects.Objects()) {
        if (ro->InputIndex == 0) continue;
        // A response object without a robot is looked up with the first one. For a common input
        // the robot is not shown anyway, as the number alone decides that column.
        clsRobot* robot = ro->Robot.get() ? ro->Robot.get() : RobotAt(1);
        InputBase* in = InputByNumber(ro->InputIndex, robot);
        if (!in || !in->Object()) continue;
        const QString who = ro->InputIndex > gUnitIOs ? Translate(QStringLiteral("Common"))
                                                      : (robot ? robot->Text() : QString());
        lines << NameOf(ro->Parent.get()) + kTab + Two(ro->InputIndex) + kTab + who + kTab + in->Action + kTab +
                     NameOf(in->Object()) + kTab + b(ro->Inverted) + kTab + b(ro->SetOnActivation) + kTab + b(ro->OL) +
                     kTab + b(ro->OH) + kTab + SecondsText(TimerSeconds(*ro)) + kTab + ro->Name + kTab +
                     b(ro->UserDefined);
    }
    return lines.join(kCrLf);
}

// Writes the total first, then the instruments on the installation panel's bus in bus order, then
// the unconnected ones. An instrument on the bus of another panel counts in the total but appears
// in neither part unless GetUnconnectedInstruments() returns it.
QString InstrumentsTable(const QString& path) {
    std::vector<clsInstrument*> all;
    for (ModelObject* o : GetInstruments())
        if (auto* in = dynamic_cast<clsInstrument*>(o)) all.push_back(in);
    QStringList lines{path, QString()};
    if (all.empty()) {
        lines << Translate(QStringLiteral("No Instruments defined"));
        return lines.join(kCrLf);
    }
    lines << QString::number(all.size()) + ' ' + Translate(QStringLiteral("Instruments defined"));
    clsPanel* panel = gInstallation ? gInstallation->Panel() : nullptr;
    clsInstrumentsBus* bus = nullptr;
    // Takes the first bus directly below the panel. Each failed cast sets bus back to null, so
    // after a loop without a match it is null and the block below is skipped.
    if (panel)
        for (ModelObject* c : panel->Children())
            if ((bus = dynamic_cast<clsInstrumentsBus*>(c))) break;
    if (bus) {
        std::vector<clsInstrument*> connected;
        for (ModelObject* o : bus->Connections.Objects())
            if (auto* in = dynamic_cast<clsInstrument*>(o)) connected.push_back(in);
        lines << QString() << QString::number(connected.size()) + QStringLiteral(" Connected Instruments")
              << InstrumentHeading();
        for (clsInstrument* in : connected)
            lines << InstrumentTableLine(in);
    }
    std::vector<clsInstrument*> unconnected;
    for (ModelObject* o : GetUnconnectedInstruments())
        if (auto* in = dynamic_cast<clsInstrument*>(o)) unconnected.push_back(in);
    if (!unconnected.empty()) {
        // A stable sort, so unconnected instruments with the same number keep the order they were
        // found in and the table comes out alike each time.
        std::stable_sort(unconnected.begin(), unconnected.end(),
                         [](clsInstrument* a, clsInstrument* b) { return a->InstrumentNumber < b->InstrumentNumber; });
        lines << QString() << QString::number(unconnected.size()) + QStringLiteral(" Unconnected Instruments")
              << InstrumentHeading();
        for (clsInstrument* in : unconnected)
            lines << InstrumentTableLine(in);
    }
    return lines.join(kCrLf);
}

// The path is both the file to write and the first line of its text, so it is worked out once for
// both. A failed write is shown to the user and gives false.
bool ExportTable(TableKind kind, const QString& caption) {
    const QString path = TablePath(kind);
    const QString text = kind == TableKind::Connections       ? ConnectionsTable(path)
                         : kind == TableKind::ResponseObjects ? ResponseObjectsTable(path)
                                                              : InstrumentsTable(path);
    try {
        WriteTextFile(path, text);
    } catch (const std::exception& e) {
        MsgBox(QString::fromUtf8(e.what()), MsgButtons::OK, MsgIcon::Exclamation, path);
        return false;
    }
    MsgBox(path, MsgButtons::OK, MsgIcon::Information, Translate(caption));
    return true;
}

// -- DPU inputs ---------------------------------------------------------------------------

bool TakesDPUInputs(const ModelObject* object) {
    // Goes by the class name, so only these four kinds of node can hold DPU inputs. Null gives
    // false.
    if (!object) return false;
    static const QStringList kClasses{QStringLiteral("Installation"), QStringLiteral("Cleaning Line"),
                                      QStringLiteral("Module"), QStringLiteral("Position")};
    return kClasses.contains(object->ClassName());
}

QString DPUListPath() {
    return InstallationPath() + QStringLiteral("/DPUlist.txt");
}

namespace {
// ImportDPUList() searches for exactly this text to find where the data begins. If it changes,
// lists exported earlier can no longer be read.
const QString kDPUColumnLine = QStringLiteral("InpID\tNodID\tNode (Do not delete this line)");
}

QString DPUListText() {
    QStringList lines{QStringLiteral("The columns are tab separated"),
                      QStringLiteral("You can delete irrelevant lines (with InpID = '--')"),
                      QStringLiteral("InpIDs are obtained from the DPU database configuration table."),
                      QStringLiteral("If multiple DPU inputs are required copy/paste insert a new line and change the "
                                     "InpID."),
                      QString(), kDPUColumnLine};
    // Starts from any node and climbs to the top of its tree. Without nodes the list consists of
    // the explanations and the column line only.
    ModelObject* root = gNodes().Count() ? gNodes().Item(0) : nullptr;
    if (root && root->Root()) root = root->Root();
    if (root)
        root->Walk([&](ModelObject* node) {
            if (!TakesDPUInputs(node)) return;
            const QStringList ids = KeysOfNode(node);
            // A node without an ID gets a line with "--" as a place to fill in, which the import
            // passes over if left as it is. A node with several IDs gets one line for each.
            if (ids.isEmpty())
                lines << QStringLiteral("--") + kTab + node->Key() + kTab + node->Text();
            for (const QString& id : ids)
                lines << id + kTab + node->Key() + kTab + node->Text();
        });
    return lines.join(kCrLf);
}

// Gives a text such as "Bath 1 (DPUs: A1, A2)"; without IDs it is the plain node text, and for
// null it is empty.
QString NodeTextWithDPUs(const ModelObject* object) {
    if (!object) return {};
    const QStringList ids = KeysOfNode(object);
    if (ids.isEmpty()) return object->Text();
    return object->Text() + QStringLiteral(" (DPUs: ") + ids.join(QStringLiteral(", ")) + ')';
}

namespace {
// Tab, carriage return and line feed are among the control characters, and they separate the
// fields and lines of the DPU list. An ID that held one would be split when read back.
bool ValidDPUId(const QString& id) {
    if (id.isEmpty()) return false;
    for (QChar c : id)
        if (c.category() == QChar::Other_Control) return false;
    return true;
}

// The text without the blanks (spaces) at either end; other white space stays.
QString TrimBlanks(const QString& text) {
    qsizetype first = 0, last = text.size();
    while (first < last && text[first] == QLatin1Char(' '))
        ++first;
    while (last > first && text[last - 1] == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}
} // namespace

// Asks for an ID and ties it to the node. An ID belongs to one node only, so one already in use is
// refused and its holder named. Returns true only if it was added.
bool AskDPUInput(ModelObject* node, const QString& caption) {
    if (!node || !TakesDPUInputs(node) || !CanEditWiring()) return false;
    const QString answer =
        InputBox(QStringLiteral("Enter ID for new DPU input associated with") + '\n' + node->Text()).trimmed();
    if (answer.isEmpty()) return false;
    // A control character would break the DPU list's lines and the project file's fields.
    if (!ValidDPUId(answer)) {
        MsgBox(Translate(QStringLiteral("The ID may not contain control characters!")), MsgButtons::OK,
               MsgIcon::Exclamation, caption);
        return false;
    }
    if (ModelObject* holder = gDPUInputs.Item(answer)) {
        MsgBox(QStringLiteral("The ID has already been used!") + '\n' + QStringLiteral("ID = ") + answer + '\n' +
                   holder->Text(),
               MsgButtons::OK, MsgIcon::Exclamation, caption);
        return false;
    }
    // Catches an ID that is in the list but has no node to name, for which the lookup above gives
    // null.
    if (gDPUInputs.Contains(answer)) return false;
    return gDPUInputs.Add(answer, node);
}

// Copies the entries except this one into a new list and puts that in place of the old, so the
// remaining ones keep their order.
bool RemoveDPUInput(const QString& id) {
    if (!CanEditWiring() || !gDPUInputs.Contains(id)) return false;
    KeyedRefs<ModelObject> rest;
    for (int i = 0; i < gDPUInputs.Count(); ++i)
        if (gDPUInputs.KeyAt(i) != id) rest.Add(gDPUInputs.KeyAt(i), gDPUInputs.At(i));
    gDPUInputs = rest;
    return true;
}

void ExportDPUList(const QString& caption) {
    const QString path = DPUListPath();
    try {
        WriteTextFile(path, DPUListText());
    } catch (const std::exception& e) {
        MsgBox(QString::fromUtf8(e.what()), MsgButtons::OK, MsgIcon::Exclamation, path);
        return;
    }
    if (MsgBox(path + '\n' + Translate(QStringLiteral("Open Now?")), MsgButtons::YesNo, MsgIcon::Question, caption) ==
        MsgResult::Yes)
        OpenWithShell(QStringLiteral("Open"), path);
}

// Returns the number of IDs read, or -1 if the import did not take place, in which case the
// present IDs stay. A result of 0 is an import too and leaves the list empty.
int ImportDPUList(const QString& caption) {
    if (!CanEditWiring()) return -1;
    const QString path = DPUListPath();
    if (!QFileInfo::exists(path)) {
        MsgBox(QStringLiteral("Did not find ") + path + '\n' +
                   QStringLiteral("Use menu Export DPU list to create the template for the DPU list.") + '\n' +
                   QStringLiteral("Then insert the relevant input IDs from the DPU configuration file."),
               MsgButtons::OK, MsgIcon::Information, caption);
        return -1;
    }
    QString text;
    try {
        text = ReadTextFile(path);
    } catch (const std::exception& e) {
        MsgBox(QString::fromUtf8(e.what()), MsgButtons::OK, MsgIcon::Exclamation, path);
        return -1;
    }
    if (text.isEmpty()) {
        MsgBox(QStringLiteral("The file was empty") + '\n' + path, MsgButtons::OK, MsgIcon::Exclamation, caption);
        return -1;
    }
    // The line end is part of the search, so the data starts right at the next line. The text
    // above it may be edited freely, but without this exact line the import ends with no message.
    const QString marker = kDPUColumnLine + kCrLf;
    const qsizetype at = text.indexOf(marker);
    if (at < 0) return -1;
    // Only blanks are trimmed: a TAB ends the last line when its node text is empty.
    const QString rest = TrimBlanks(text.mid(at + marker.size()));
    KeyedRefs<ModelObject> imported;
    int count = 0;
    for (const QString& line : rest.split(kCrLf)) {
        // A line without ID, key and node text is passed over, as a line of "--" is.
        const QStringList f = line.split(kTab);
        // Example: "A1", "K5" and "Bath 1" separated by tabs tie the ID A1 to the node with key
        // K5. The third field must be there, but its text is for the reader and is not compared.
        if (f.size() < 3) continue;
        const QString id = TrimBlanks(f[0]);
        if (id == QLatin1String("--") || !ValidDPUId(id)) continue;
        ModelObject* node = gNodes().FindByKey(f[1]);
        // A key that no longer exists is passed over, and of several lines with the same ID the
        // first one counts.
        if (!node || imported.Contains(id)) continue;
        imported.Add(id, node);
        ++count;
    }
    // Replaces the whole list at once, so IDs that are not in the file are gone afterwards. Until
    // this line nothing has been changed.
    gDPUInputs = imported;
    if (count > 0)
        MsgBox(QStringLiteral("Imported ") + QString::number(count) + QStringLiteral(" IDs"), MsgButtons::OK,
               MsgIcon::Information, caption);
    return count;
}

// -- default wiring and output test --------------------------------------------------------

WiringHooks& gWiringHooks() {
    // Created at the first call and shared from then on. A hook may be unset, so each caller tests
    // it before use.
    static WiringHooks hooks;
    return hooks;
}

namespace {
QString OutputsAndInputs(int outputs, int inputs) {
    const QString outputsWord = Translate(QStringLiteral("Outputs"));
    const QString inputsWord = Translate(QStringLiteral("Inputs"));
    return QString::number(outputs) + QLatin1Char(' ') + outputsWord + QStringLiteral(", ") +
           QString::number(inputs) + QLatin1Char(' ') + inputsWord;
}
} // namespace

// Counts the inputs and outputs in use, not their links: an output with three accessories counts
// once. Robots get a line each, while the modules are added up in one line that is left out if
// there are none.
QString DefaultConnectionsSummary() {
    QString text = Translate(QStringLiteral("Default connections made:"));
    for (clsRobot* robot : Robots()) {
        const clsProgrammer* unit = robot->Programmer();
        if (!unit) continue;
        int outputs = 0, inputs = 0;
        for (int k = 1; k <= gUnitIOs; ++k) {
            if (const clsOutput* o = unit->Output(k); o && o->ConnectionCount() > 0) ++outputs;
            if (const clsInput* i = unit->Input(k); i && i->Object()) ++inputs;
        }
        text += kCrLf + robot->Text() + QStringLiteral(": ") + OutputsAndInputs(outputs, inputs);
    }
    clsPanel* panel = gInstallation ? gInstallation->Panel() : nullptr;
    const std::vector<clsIOModule*> modules = panel ? panel->IOmodules() : std::vector<clsIOModule*>{};
    if (!modules.empty()) {
        int outputs = 0, inputs = 0;
        for (clsIOModule* m : modules)
            for (int k = 1; k <= clsIOModule::kIOs; ++k) {
                if (const clsExtOutput* o = m->Output(k); o && o->ConnectionCount() > 0) ++outputs;
                if (const clsExtInput* i = m->Input(k); i && i->Object()) ++inputs;
            }
        const QString modulesWord = Translate(QStringLiteral("IO Modules"));
        text += kCrLf + modulesWord + QStringLiteral(" (") + QString::number(modules.size()) +
                QStringLiteral("): ") + OutputsAndInputs(outputs, inputs);
    }
    return text;
}

// Replaces the complete wiring by the default one. Returns 0 if nothing was done, 1 if the user
// agreed and onlyAsk was set, and -1 once the wiring is made. A validation run may do this without
// the usual rights and is not asked to confirm.
int IOSConnections(bool ask, bool onlyAsk, const QString& caption) {
    if (!CanEditWiring() && !gValidationRunning) return 0;
    if (GetAllMasterBaskets().empty()) {
        MsgBox(Translate(QStringLiteral("Cannot connect without having any master baskets!")) + '\n' + caption,
               MsgButtons::OK, MsgIcon::Exclamation, caption);
        return 0;
    }
    int asked = 0;
    if ((ask || onlyAsk) && !gValidationRunning) {
        // The IO modules go with the wiring: say so, as the modules' I/O are lost with them.
        const QString text = Translate(QStringLiteral("This action will redefine all Outputs and Inputs connections.")) +
                             '\n' + Translate(QStringLiteral("This action will clear all defined Response Objects.")) +
                             '\n' + Translate(QStringLiteral("This action will remove all IO modules."));
        if (MsgBox(text, MsgButtons::OKCancel, MsgIcon::Information, caption, 2) != MsgResult::OK) return 0;
        asked = 1;
    }
    if (!gInstallation) return 0;
    if (onlyAsk) return asked;
    // Position names are read while wiring: the tree's ID prefixes must be off meanwhile.
    {
        // Lives until the end of the block, which is why the output test and the summary come
        // after it.
        const PositionIdsOff idsOff;
        if (clsPanel* panel = gInstallation->Panel())
            for (clsIOModule* m : panel->IOmodules())
                m->Remove();
        CountIOModules();
        HookUpdateValueMenus();
        // The old links and response objects are cleared before the defaults are made, so that
        // nothing from the earlier wiring is left beside the new one.
        RemoveOutputConnections();
        ClearAllInputConnections();
        RemoveResponseObjects(true);
        MakeDefaultConnections();
        // Connections made for every object there is: none is pending any more.
        TakeConnectionsAsCurrent();
    }
    // A validation run goes on by itself, so it gets neither the output test nor a message that
    // would wait for a click.
    if (!gValidationRunning) {
        mnuTestOutputs_Click();
        MsgBox(DefaultConnectionsSummary(), MsgButtons::OK, MsgIcon::Information, caption);
    }
    return -1;
}

// Sets the outputs that have a connection and leaves the others alone. Switching off also puts the
// lids and liftouts back to status 0, as the test may have moved them.
void TestAllOutputs(bool on) {
    for (clsRobot* robot : Robots()) {
        clsProgrammer* unit = robot->Programmer();
        if (!unit) continue;
        for (int i = 1; i <= gUnitIOs; ++i)
            if (clsOutput* o = unit->Output(i); o && o->ConnectionCount() > 0) o->SetValue(on);
    }
    if (gInstallation && gInstallation->Panel())
        for (clsIOModule* m : gInstallation->Panel()->IOmodules())
            for (int k = 1; k <= clsIOModule::kIOs; ++k)
                if (clsExtOutput* o = m->Output(k); o && o->ConnectionCount() > 0) o->SetValue(on);
    if (!on)
        for (ModelObject* o : GetObjectsOfClass(QStringLiteral("Accessory"), nullptr, true))
            if (auto* a = dynamic_cast<clsAccessory*>(o); a && IsLidLike(a->Typ())) a->SetLidStatus(0);
}

void TestOutputs(bool quick) {
    // The liftouts let go of the baskets they lifted before the test strokes them.
    for (ModelObject* o :
         GetObjectsOfClass(QStringLiteral("Accessory"), nullptr, true, QStringLiteral("External Liftout")))
        if (auto* a = dynamic_cast<clsAccessory*>(o)) a->LiftoutBaskets.Clear();
    // The order matters from here on: outputs on, repaint so the change can be seen, wait, then
    // off and repaint again. Without the wait hook the outputs go off at once. BeginWait() and
    // EndWait() must stay paired.
    WiringHooks& hooks = gWiringHooks();
    TestAllOutputs(true);
    gPrompter().BeginWait(QString());
    if (hooks.repaint) hooks.repaint();
    if (hooks.waitWithoutYielding) hooks.waitWithoutYielding(quick ? 100 : 2000);
    TestAllOutputs(false);
    gPrompter().EndWait();
    if (hooks.repaint) hooks.repaint();
}

// Does nothing, and says nothing, while the logger or the simulation runs or without the
// supervisor mode. Unlike CanEditWiring() it makes no exception for a source run.
void mnuTestOutputs_Click() {
    if (gLoggerRunning || gSimulation) return;
    if (!gSupervisorMode) return;
    TestOutputs(false);
    if (gWiringHooks().resetTreeIcons) gWiringHooks().resetTreeIcons();
}

} // namespace orbel
