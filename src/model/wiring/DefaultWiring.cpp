/*
 * Gives an installation its standard wiring and derives from it the response objects that answer
 * outputs on the inputs. MakeDefaultConnections walks the robots, counting each one's numbers from
 * 1, while a line counter gives the shared IO-module numbers; both draw through AllocateIO and one
 * IOAllocation, so no output or input is given twice in a run. MakeDefaultResponses looks its
 * outputs and inputs up by action, so it depends on the connections being made first. Each
 * connection is also noted in a list that the next run empties. The last functions undo the wiring
 * and count it.
 */
#include "model/wiring/DefaultWiring.h"

#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/ModelTree.h"
#include "model/objects/RecordFields.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsBarCodeReader.h"
#include "model/objects/clsCleaningLine.h"
#include "model/objects/clsIOModule.h"
#include "model/objects/clsInput.h"
#include "model/objects/clsInstallation.h"
#include "model/objects/clsModule.h"
#include "model/objects/clsPanel.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsProgrammer.h"
#include "model/objects/clsResponseObject.h"
#include "model/objects/clsRobot.h"
#include "model/queries/IOLookups.h"
#include "model/queries/InstallationServices.h"
#include "platform/NumberText.h"
#include "platform/Prompter.h"
#include "shell/ProjectSettings.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

#include <QTime>
#include <algorithm>
#include <cmath>
#include <set>

namespace orbel {

namespace {

const QString kAccessory = QStringLiteral("Accessory");
const QString kPosition = QStringLiteral("Position");
const QString kModule = QStringLiteral("Module");
const QString kCarello = QStringLiteral("Carello");
const QString kChain = QStringLiteral("Chain");
const QString kOven = QStringLiteral("Oven");
const QString kAgitation = QStringLiteral("Agitation");
const QString kChainMotor = QStringLiteral("Chain Motor");

// Accessories of a type directly below a node (allDepths: at any depth), in tree order.
std::vector<clsAccessory*> AccessoriesOf(ModelObject* node, const QString& type, bool allDepths = false) {
    return ObjectsOfClass<clsAccessory>(kAccessory, node, allDepths, type);
}

clsAccessory* FirstAccessoryBelow(ModelObject* node, const QString& type) {
    const auto found = AccessoriesOf(node, type, true);
    return found.empty() ? nullptr : found.front();
}

clsPosition* PositionOfNode(ModelObject* node) {
    return node ? dynamic_cast<clsPosition*>(FindParentOfClass(node, kPosition)) : nullptr;
}

clsPosition* LinePosition(QChar id) {
    return gLinePositions.Item(QString(id));
}

// Positions for which this holds are left out of the robots' own passes and wired last, from the
// line's counter, since more than one robot works there.
bool IsTransferOrIcp(const clsPosition* p) {
    return p->Transfer != 0 || p->ICP != 0;
}

// One list for the whole process: MakeDefaultConnections empties it at its start, while a direct
// call of MakeDefaultConnectionsOf appends to what is there.
std::vector<DefaultConnection>& Made() {
    static std::vector<DefaultConnection> made;
    return made;
}

QString TextOf(const WeakTarget* object) {
    const auto* node = dynamic_cast<const ModelObject*>(object);
    return node ? node->Text() : QString();
}

void Note(WeakTarget* io, bool output, int number, bool moduleIO, clsRobot* robot, QStringList objects,
          const QString& action) {
    DefaultConnection c;
    c.io = io;
    c.output = output;
    c.number = number;
    // A unit's number means something only together with its robot, because each robot's count
    // starts again at 1. An IO module's number is unique in the installation, so its unit stays
    // empty.
    if (!moduleIO && robot) c.unit = robot->Text();
    c.objects = std::move(objects);
    c.action = action;
    Made().push_back(std::move(c));
}

void NoteOutput(OutputBase* o, clsRobot* robot, const std::vector<clsAccessory*>& accessories) {
    QStringList texts;
    for (clsAccessory* a : accessories)
        texts << TextOf(a);
    Note(o, true, o->Number(), o->IsModuleOutput(), robot, texts, o->Action);
}

// When no output can be allocated, the accessory stays unconnected, nothing is noted and the
// caller goes on with its next item.
void ConnectOutput(IOCounters& c, clsRobot* robot, clsAccessory* accessory, const QString& action,
                   bool warn = true) {
    if (OutputBase* o = AllocateOutput(c, robot)) {
        o->ConnectTo(accessory, warn);
        o->Action = action;
        NoteOutput(o, robot, {accessory});
    }
}

// Each call takes a new number, so repeated calls with one object give it several inputs, as the
// sensors of a code reader need.
void ConnectInput(IOCounters& c, clsRobot* robot, ModelObject* object, const QString& action) {
    if (InputBase* i = AllocateInput(c, robot)) {
        i->SetObject(object);
        i->Action = action;
        Note(i, false, i->Number(), i->IsModuleInput(), robot, {TextOf(object)}, action);
    }
}

// An "Activation" output driving a group of agitations.
void ConnectAgitationGroup(OutputBase* out, clsRobot* robot, const std::vector<clsAccessory*>& agitations) {
    // Null when the allocation failed; the agitations then stay without an output.
    if (!out) return;
    out->Action = io::Activation;
    // Grouping agitations of several positions on one output is the intent here.
    for (clsAccessory* a : agitations)
        out->ConnectTo(a, false);
    NoteOutput(out, robot, agitations);
}

QString ManualWiringTitle() {
    return Translate(QStringLiteral("Default Connections of Outputs and Inputs + Response Objects"));
}

void TellManualWiring(const std::vector<clsAccessory*>& items) {
    if (items.empty()) return;
    QString text = Translate(QStringLiteral("You have to connect and create code manually for this item!"));
    for (clsAccessory* a : items)
        text += QStringLiteral("\r\n") + a->Text();
    MsgBox(text, MsgButtons::OK, MsgIcon::Information, ManualWiringTitle());
}

// Ultrasounds, infrareds, skim and spray ramps: an "Activation" output and, when the
// checking option is on, a feedback input.
void ConnectWithFeedback(IOCounters& c, clsRobot* robot, clsAccessory* a) {
    ConnectOutput(c, robot, a, io::Activation);
    // 1 takes a plain feedback input, 2 an inversed one; with other values the accessory gets its
    // output alone and no input number is used.
    if (gCheckUSandIR == 1 || gCheckUSandIR == 2)
        ConnectInput(c, robot, a, gCheckUSandIR == 2 ? io::FeedbackInversed : io::Feedback);
}

} // namespace

// --- allocation --------------------------------------------------------------------------

namespace {

// The output or input numbered n: a unit's own up to gUnitIOs, else an IO module's, adding
// IO modules to the control panel until one holds it.
WeakTarget* IOOfNumber(int n, bool output, clsRobot* robot) {
    if (n > gUnitIOs) {
        clsPanel* panel = gInstallation ? gInstallation->Panel() : nullptr;
        // Without an installation or a control panel there is nowhere to put a module, so numbers
        // above gUnitIOs cannot be given.
        if (!panel) return nullptr;
        // Each pass adds one module; a panel that takes no more ends the search.
        for (int tries = 0; tries <= panel->IOModuleCapacity(); ++tries) {
            // The lookup comes before the adding, so the loop needs one pass more than the
            // capacity: with room for 4 modules, the fifth pass sees the result of the fourth
            // addition.
            WeakTarget* found = output ? static_cast<WeakTarget*>(panel->GetOutput(n))
                                       : static_cast<WeakTarget*>(panel->GetInput(n));
            if (found) return found;
            auto made = CreateObject<clsIOModule>(clsIOModule::kClassName);
            if (!made || !panel->AddIOModule(std::move(made))) return nullptr; // refused: the panel is full
        }
        return nullptr;
    }
    // Numbers up to gUnitIOs need a robot that has a unit. A counter used with a null robot must
    // therefore start at gUnitIOs or above, as the line's counter does.
    clsProgrammer* unit = robot ? robot->Programmer() : nullptr;
    if (!unit) return nullptr;
    return output ? static_cast<WeakTarget*>(unit->Output(n)) : static_cast<WeakTarget*>(unit->Input(n));
}

} // namespace

// The counter holds the last number tried and moves on before each attempt, also when the call
// then fails: a counter at 0 asks for number 1 first. Without an allocation, nothing stops two
// counters from giving the same output or input.
WeakTarget* AllocateIO(int& counter, bool output, clsRobot* robot, IOAllocation* allocation) {
    while (true) {
        const int n = ++counter;
        if (n > gMaxIOs) {
            // A run goes on after a failure and each further call raises the counter again. The
            // message therefore appears for the first four numbers past gMaxIOs and later failures
            // of that counter stay quiet.
            if (n < gMaxIOs + 5)
                MsgBox(Translate(QStringLiteral("Run out of IOS")), MsgButtons::OK, MsgIcon::Exclamation);
            return nullptr;
        }
        WeakTarget* io = IOOfNumber(n, output, robot);
        if (!io) return nullptr;
        // A number another counter of the run has given already goes on to the next.
        if (allocation && !allocation->given.insert(io->WeakId()).second) continue;
        return io;
    }
}

OutputBase* AllocateOutput(IOCounters& counters, clsRobot* robot) {
    return dynamic_cast<OutputBase*>(AllocateIO(counters.outputs, true, robot, counters.allocation));
}

InputBase* AllocateInput(IOCounters& counters, clsRobot* robot) {
    return dynamic_cast<InputBase*>(AllocateIO(counters.inputs, false, robot, counters.allocation));
}

// Refers to the live list, so a caller that needs the entries beyond the next run has to copy
// them.
const std::vector<DefaultConnection>& DefaultConnectionsMade() {
    return Made();
}

// --- connections of one position ---------------------------------------------------------

void MakeDefaultConnectionsOf(IOCounters& c, ModelObject* node, clsRobot* robot) {
    // A node that is no position, null included, stands for the infrareds of the whole line.
    // MakeDefaultConnections passes null once when gInfraredPWM is above 0; step 3 below leaves
    // the infrareds out in that case, so they are not wired twice.
    auto* p = dynamic_cast<clsPosition*>(node);
    if (!p) {
        for (clsPosition* lp : gLinePositions.Objects())
            for (clsAccessory* a : AccessoriesOf(lp, QStringLiteral("Infrared")))
                ConnectWithFeedback(c, robot, a);
        return;
    }
    // Also false for the null robot of the line's pass, so steps 1 and 10 do nothing for transfer
    // positions.
    const bool firstRobot = robot && robot->id == 1;

    // 1. The optical basket code reader of the first loading station: one input per sensor,
    //    after which the inputs continue at 7.
    if (firstRobot && p->Loading) {
        const auto readers = GetObjectsOfClass(QStringLiteral("Optical Basket Code Reader"), p);
        if (!readers.empty()) {
            // The reader's type text is read as the number of its sensors.
            const int sensors = static_cast<int>(WholeNumber(readers.front()->Typ()));
            for (int k = 0; k < sensors; ++k)
                ConnectInput(c, robot, readers.front(), io::Activated);
            c.inputs = 6;
        }
    }

    // 2. Loading and unloading stations: basket detector, doors, conveyors, lamps.
    const auto doors = AccessoriesOf(p, QStringLiteral("Door"));
    const auto conveyors = AccessoriesOf(p, QStringLiteral("Conveyor Motor"));
    if (p->Loading || p->Unloading) {
        ConnectInput(c, robot, p, io::DetectedBasket);
        for (clsAccessory* d : doors) {
            ConnectInput(c, robot, d, io::Closed);
            ConnectOutput(c, robot, d, io::AccessPermission);
        }
        for (clsAccessory* m : conveyors) {
            m->ReportValues = false;
            ConnectOutput(c, robot, m, io::Activation);
            // The object is the position, not the motor, yet one such input is taken for each
            // conveyor.
            if (p->Unloading) ConnectInput(c, robot, p, io::DetectedUnloadingFull);
        }
        if (p->Unloading)
            for (clsAccessory* l : AccessoriesOf(p, QStringLiteral("Lamp")))
                ConnectOutput(c, robot, l, io::AlarmActivation);
    } else {
        TellManualWiring(doors);
        // A validation holds back the message about the motors; the one about the doors above is
        // shown either way.
        if (!gValidationRunning) TellManualWiring(conveyors);
    }

    // 3 to 5. Ultrasounds (and infrareds without PWM), skim ramps, spray ramps.
    for (clsAccessory* a : AccessoriesOf(p, QStringLiteral("Ultrasound")))
        ConnectWithFeedback(c, robot, a);
    if (gInfraredPWM == 0)
        for (clsAccessory* a : AccessoriesOf(p, QStringLiteral("Infrared")))
            ConnectWithFeedback(c, robot, a);
    for (clsAccessory* a : AccessoriesOf(p, QStringLiteral("Skim Ramp")))
        ConnectWithFeedback(c, robot, a);
    for (clsAccessory* a : AccessoriesOf(p, QStringLiteral("Spray Ramp")))
        ConnectWithFeedback(c, robot, a);

    // 6. Pumps: the tank's liquid decides whether the output enables or disables the pump.
    QString pumpAction;
    if (p->Typ() == QStringLiteral("Tank")) {
        const auto liquids = GetObjectsOfClass(QStringLiteral("Liquid"), p);
        if (!liquids.empty()) {
            // Only the first liquid counts. Varnish and demineralized water give a disabling
            // output, which clsAccessory::SetValue reads inverted: the pump counts as on while its
            // output is off.
            const QString liquid = liquids.front()->Typ();
            pumpAction = liquid == QStringLiteral("Dip Coating Varnish") ||
                                 liquid == QStringLiteral("Demineralized Water")
                             ? io::DisablingDevice
                             : io::Activation;
        }
    }
    for (clsAccessory* a : AccessoriesOf(p, QStringLiteral("Pump")))
        ConnectOutput(c, robot, a, pumpAction);

    // 7. Electrovalves.
    for (clsAccessory* a : AccessoriesOf(p, QStringLiteral("Electrovalve")))
        ConnectOutput(c, robot, a, io::Activation);

    // 8. Lids and doors that open and close.
    for (const char* type : {"Lid", "Internal Lid", "Vertical Door before", "Vertical Door after"})
        for (clsAccessory* a : AccessoriesOf(p, QString::fromLatin1(type))) {
            // Keeps SetValue from passing the switching of these accessories to
            // gAccessorySwitched.
            a->ReportValues = false;
            // The order of these four calls fixes the numbering. With inputs at 10, outputs at 4
            // and the next numbers free, a lid gets inputs 11 (opened) and 12 (closed) and outputs
            // 5 (opening) and 6 (closing).
            ConnectInput(c, robot, a, io::Opened);
            ConnectOutput(c, robot, a, io::Opening);
            ConnectInput(c, robot, a, io::Closed);
            ConnectOutput(c, robot, a, io::Closing);
        }

    // 9. External liftouts.
    for (clsAccessory* a : AccessoriesOf(p, QStringLiteral("External Liftout"))) {
        a->ReportValues = false;
        ConnectInput(c, robot, a, io::CycleEnded);
        ConnectOutput(c, robot, a, io::Upstroke);
        ConnectOutput(c, robot, a, io::Downstroke);
    }

    // 10. The bar code reader's activator, on the first robot's loading station.
    if (firstRobot && p->Loading) {
        auto* reader =
            dynamic_cast<clsBarCodeReader*>(FindNodeOfClass(gNodes().Root(), clsBarCodeReader::kClassName));
        if (reader) {
            // A reader worked by hand needs no activator, so the accessory is removed instead of
            // being given an output.
            if (reader->Manual())
                reader->RemoveActivator();
            else if (clsAccessory* activator = reader->Activator())
                ConnectOutput(c, robot, activator, io::Activation);
        }
    }
}

// --- the whole installation ------------------------------------------------------------

namespace {

// Agitation of the modules whose positions one robot serves (step 7), then the remaining
// agitations in groups of up to three (step 8).
void ConnectAgitations(clsRobot* r, const QString& ids, IOCounters& rc, IOCounters& line,
                       const std::vector<clsModule*>& modules) {
    // Agitations wired through their module are remembered here, so that the grouping further down
    // does not give them a second output.
    std::set<clsAccessory*> handled;
    for (clsModule* m : modules)
        m->Agitations.Clear();
    for (clsModule* m : modules) {
        bool selected = false;
        const auto positions = ObjectsOfClass<clsPosition>(kPosition, m, true);
        for (clsPosition* p : positions) {
            const bool firstSibling = p->IndexInParent() == 0;
            // A module whose first position is another robot's transfer position is not selected,
            // whatever follows. Further along, such a position is merely passed over and the
            // search goes on.
            if (firstSibling && p->Transfer != 0 && p->Transfer != r->id) break;
            if (ids.contains(p->ID) && (p->Transfer == 0 || p->Transfer == r->id)) {
                selected = true;
                break;
            }
        }
        if (!selected) continue;
        for (clsPosition* p : positions) {
            if (p->Transfer != 0 && p->Transfer != r->id) continue;
            if (clsAccessory* a = FirstAccessoryBelow(p, kAgitation)) m->Agitations.Add(a);
            // One transfer position of this robot makes the agitation common to the line: the
            // module's output and input then come from the line's counter instead of the robot's.
            if (p->Transfer == r->id) m->CommonAgitation = true;
        }
        const auto agitations = m->Agitations.Objects();
        if (agitations.empty()) continue;
        IOCounters& c = m->CommonAgitation ? line : rc;
        OutputBase* out = AllocateOutput(c, r);
        // A single stopped-position input, on the first agitation, answers for the whole module.
        ConnectInput(c, r, agitations.front(), io::StoppedPosition);
        ConnectAgitationGroup(out, r, agitations);
        handled.insert(agitations.begin(), agitations.end());
    }

    std::vector<std::vector<clsAccessory*>> groups;
    std::vector<clsAccessory*> group;
    for (QChar id : ids) {
        clsPosition* p = LinePosition(id);
        if (!p) continue;
        clsAccessory* a = FirstAccessoryBelow(p, kAgitation);
        if (!a || handled.count(a) || (p->Transfer != 0 && p->Transfer != r->id)) continue;
        group.push_back(a);
        // A group ends at three members or at this robot's transfer position, whichever comes
        // first. For A, B, C, D with the transfer at D the groups are ABC and D; with the transfer
        // at B they are AB and CD. The exchange leaves an empty group to go on with.
        if (group.size() == 3 || p->Transfer == r->id) groups.push_back(std::exchange(group, {}));
    }
    if (!group.empty()) groups.push_back(group);
    for (const auto& g : groups) {
        // A transfer position closes its group and so can only be the last member; looking at that
        // one is enough to choose between the line's counter and the robot's.
        clsPosition* p = PositionOfNode(g.back());
        IOCounters& c = p && p->Transfer == r->id ? line : rc;
        OutputBase* out = AllocateOutput(c, r);
        ConnectInput(c, r, g.back(), io::StoppedPosition);
        ConnectAgitationGroup(out, r, g);
    }
}

// Whether a robot other than r serves the position too: a chain's end that two robots take
// from, in different treatments.
bool ServedByAnotherRobot(const clsPosition* p, const clsRobot* r) {
    for (const clsRobot* other : gRobots.Objects())
        if (other != r && PositionsOfRobot(other->id).contains(p->ID)) return true;
    return false;
}

// Chain motors, conveyor ends and ovens of one robot (step 5).
void ConnectChainsAndOvens(clsRobot* r, const QString& ids, IOCounters& rc, IOCounters& line,
                           bool& pendingOven) {
    for (QChar id : ids) {
        clsPosition* p = LinePosition(id);
        if (!p || (p->Typ() != kChain && p->Typ() != kOven)) continue;
        const bool chain = p->Typ() == kChain;
        QString chainIds;
        if (chain) {
            int number = 0;
            chainIds = FindChainOfPosition(p->ID, &number);
            // A chain position that gChains does not hold is skipped, so the chains must have been
            // identified before the wiring is made.
            if (chainIds.isEmpty()) continue;
        }
        clsAccessory* motor = FirstAccessoryBelow(p, kChainMotor);
        if (!motor) continue;
        // An oven that is a transfer position is put off at its first visit: only the flag is set.
        // The caller keeps the flag across robots, so the visit by the next robot makes the
        // connections, on that robot's counter. Chains and ovens without a transfer are connected
        // at once.
        if (pendingOven || chain || p->Transfer == 0) {
            pendingOven = false;
            // Each robot that takes from the chain's end steps the chain after its take: a motor
            // on one robot's own unit would leave the other's take without it, and the make
            // would refuse the line the wiring gave. The IO modules serve every robot.
            if (!FindOutputOfAction(motor, io::ChainMotor))
                ConnectOutput(chain && ServedByAnotherRobot(p, r) ? line : rc, r, motor, io::ChainMotor);
            // These lookups let a position be visited by several robots: an action that is already
            // wired takes no second number.
            if (InputNumberOfAction(motor, io::StepNotReached) == 0)
                ConnectInput(line, r, motor, io::StepNotReached);
            if (InputNumberOfAction(p, io::DetectedBasketConveyorEnd) == 0)
                ConnectInput(line, r, p, io::DetectedBasketConveyorEnd);
            if (!chain && InputNumberOfAction(p, io::OvenNotEmpty) == 0)
                ConnectInput(rc, r, p, io::OvenNotEmpty);
        } else {
            pendingOven = true;
        }
        // A chain's basket is detected at its first position, wherever the motor sits: for the
        // chain "JKL" met at L, the input goes to J. An oven detects at its own position.
        clsPosition* detected = chain ? LinePosition(chainIds.at(0)) : p;
        if (detected && InputNumberOfAction(detected, io::DetectedBasket) == 0)
            ConnectInput(line, r, detected, io::DetectedBasket);
    }
}

// Moves the line's counter past what a robot has used but never back: with the line at 32, a robot
// at 35 raises it to 35 and one at 12 leaves it at 32. Inputs and outputs are raised
// independently.
void RaiseTo(IOCounters& line, const IOCounters& robot) {
    line.inputs = std::max(line.inputs, robot.inputs);
    line.outputs = std::max(line.outputs, robot.outputs);
}

} // namespace

bool MakeDefaultConnections() {
    // Responses defined by the user survive; the others refer to the wiring that is about to be
    // replaced.
    RemoveResponseObjects(false);
    MarkLoadingUnloading();
    // Must run before the loop over the robots, which sorts the positions by their Transfer and
    // ICP values.
    DetectTransferPositions();

    Made().clear();
    // The robots' counters and the line's draw from one allocation: a robot's counter past
    // its unit and the line's counter reach the same IO-module numbers.
    IOAllocation allocation;
    // Starting at gUnitIOs makes the first number an IO module's. This is what allows the calls
    // with a null robot at the end.
    IOCounters line{gUnitIOs, gUnitIOs, &allocation};
    ModelObject* root = gNodes().Root();
    const auto modules =
        root ? ObjectsOfClass<clsModule>(kModule, root, true, kModule) : std::vector<clsModule*>{};
    bool pendingOven = false;
    // Declared outside the loop because the last robot's counter is needed once more after it.
    IOCounters rc{0, 0, &allocation};

    for (clsRobot* r : gRobots.Objects()) {
        const QString ids = PositionsOfRobot(r->id);
        // Each robot has its own unit, so its numbers start again from 1; the shared allocation
        // goes on and still guards the IO modules.
        rc = IOCounters{0, 0, &allocation};
        for (QChar id : ids)
            if (clsPosition* p = LinePosition(id); p && !IsTransferOrIcp(p))
                MakeDefaultConnectionsOf(rc, p, r);

        if (r->id == 1 && gCleaningLine) {
            // Several loading positions share one extra input on the parent of the first, wired by
            // robot 1 alone. A parent of type "Carello" is left out here.
            const auto loading = GetObjectsOfClass(kPosition, gCleaningLine, true, {}, selLoadingMark);
            if (loading.size() > 1) {
                ModelObject* parent = loading.front()->Parent();
                if (parent && parent->Typ() != kCarello)
                    ConnectInput(rc, r, parent, io::DetectedBasketMultipleLoadings);
            }
        }
        // Chains and agitations draw from both counters, so the line's is first moved past the
        // numbers this robot has taken.
        RaiseTo(line, rc);

        ConnectChainsAndOvens(r, ids, rc, line, pendingOven);

        if (gCleaningLine)
            for (clsModule* m : ObjectsOfClass<clsModule>(kModule, gCleaningLine, false, kCarello)) {
                // The chariot is detected by the robot that serves the module's first position; an
                // empty ID is sorted out first, since every text contains the empty one.
                auto* first = dynamic_cast<clsPosition*>(m->FirstChild());
                if (first && !first->ID.isEmpty() && ids.contains(first->ID))
                    ConnectInput(rc, r, m, io::DetectedChariot);
            }

        ConnectAgitations(r, ids, rc, line, modules);
    }
    // The last robot may have taken further numbers for its chains, chariots and agitations since
    // the raise inside the loop.
    RaiseTo(line, rc);

    // Comes after all robots and uses the line's counter, so these accessories land on IO modules,
    // which serve every robot.
    for (clsPosition* p : gLinePositions.Objects())
        if (p->Transfer > 0 || p->ICP > 0) MakeDefaultConnectionsOf(line, p, nullptr);
    if (gInfraredPWM > 0) MakeDefaultConnectionsOf(line, nullptr, nullptr);
    CountIOModules();
    return true;
}

// --- response objects --------------------------------------------------------------------

double TimeTextToDays(const QString& text) {
    // Each part shifts the sum so far by a factor of 60, so shorter texts work too: "00:00:02" is
    // 2 seconds, "01:30" is 1 * 60 + 30 = 90. The result is a fraction of a day, 90 / 86400 for
    // the latter.
    const QStringList parts = text.trimmed().split(QLatin1Char(':'));
    double seconds = 0;
    for (const QString& part : parts)
        seconds = seconds * 60 + Val(part);
    return seconds / 86400.0;
}

// 3725 seconds give 3725 / 3600 = 1, 3725 / 60 % 60 = 2 and 3725 % 60 = 5, thus "01:02:05".
QString SecondsToTimeText(int seconds) {
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString HalfTimeText(int seconds) {
    // A half rounds to the even second: 5 gives 2.5 and "00:00:02", 7 gives 3.5 and "00:00:04".
    // The whole result goes into the seconds part, so 120 gives "00:00:60", which TimeTextToDays
    // still reads as 60 seconds.
    const double half = RoundHalfEven(seconds / 2.0);
    return QStringLiteral("00:00:%1").arg(static_cast<int>(half), 2, 10, QLatin1Char('0'));
}

clsResponseObject* CreateResponseObject(OutputBase* output, clsAccessory* accessory, ModelObject* position,
                                        InputBase* input, const QString& time, bool oh, bool ol,
                                        bool inverted, bool setOnActivation) {
    // The position is a condition only and is not stored: an accessory that lies below no position
    // gets no response.
    if (!accessory || !position) return nullptr;
    auto ro = std::make_unique<clsResponseObject>();
    // A unit's input leads to its robot through two parents. The input of an IO module belongs to
    // no robot, so Robot is not set for it.
    if (auto* own = dynamic_cast<clsInput*>(input); own && own->Parent()) ro->Robot = own->Parent()->Parent();
    ro->Output = output;
    ro->InputO = input;
    ro->Name = accessory->Text();
    ro->InputIndex = InputNumberOf(input);
    ro->Timer = TimeTextToDays(time);
    ro->OH = oh;
    ro->OL = ol;
    ro->Inverted = inverted;
    ro->SetOnActivation = setOnActivation;
    // Taken before the move, because ro is empty once the accessory owns the object.
    clsResponseObject* made = ro.get();
    accessory->AddResponseObject(std::move(ro));
    gResponseObjects.Add(made);
    return made;
}

namespace {

// The rows are written as positional lists, so the order of these fields matters: the four flags
// end up in OH, OL, Inverted and SetOnActivation.
struct ResponseRow {
    // Held by reference: the text named must outlive the row.
    const QString& action;
    QString time;
    bool oh, ol, inverted, soa;
};

// Makes (or with checkOnly finds) the responses of one accessory for each row's inputs.
// True when checkOnly found a candidate.
bool Respond(bool checkOnly, OutputBase* output, clsAccessory* a, const std::vector<ResponseRow>& rows,
             const WeakTarget* inputsOf = nullptr) {
    // A row whose action has no input on the object yields nothing, so the callers can list every
    // variant of a feedback and only the wired one takes effect. inputsOf looks the inputs up on
    // another object, while the response still belongs to the accessory.
    for (const ResponseRow& row : rows)
        for (InputBase* in : GetInputsOfAction(inputsOf ? inputsOf : a, row.action)) {
            if (checkOnly) return true;
            CreateResponseObject(output, a, PositionOfNode(a), in, row.time, row.oh, row.ol, row.inverted,
                                 row.soa);
        }
    return false;
}

} // namespace

// True is returned only with checkOnly, at the first response that could be made. A run that makes
// the responses ends with false, so the result says nothing about its success.
bool MakeDefaultResponses(bool checkOnly) {
    // Runs in both modes. Responses made earlier go first, otherwise a repeated run would add them
    // a second time; those defined by the user stay.
    RemoveResponseObjects(false);
    ModelObject* root = gNodes().Root();
    if (!root) return false;
    ModelObject* lineNode = gCleaningLine;

    // 1. Feedback of every switched accessory.
    for (clsAccessory* a : AccessoriesOf(root, {}, true)) {
        // The first action found wins, in the order activation, disabling, inverse activation. An
        // accessory driven by none of them is skipped.
        OutputBase* out = FindOutputOfAction(a, io::Activation);
        if (!out) out = FindOutputOfAction(a, io::DisablingDevice);
        if (!out) out = FindOutputOfAction(a, io::InverseActivation);
        if (!out) continue;
        const QString t = QStringLiteral("00:00:00");
        if (Respond(checkOnly, out, a,
                    {{io::Feedback, t, false, true, false, false},
                     {io::FeedbackInversed, t, false, true, true, false},
                     {io::AlarmIfActive, t, true, true, true, false},
                     {io::AlarmIfNotActive, t, true, true, false, false}}))
            return true;
    }
    // The steps from here on search below the cleaning line; the feedbacks above come from the
    // whole tree.
    if (!lineNode) return false;

    // 2. Agitations report their stopped position.
    for (clsAccessory* a : AccessoriesOf(lineNode, kAgitation, true))
        if (Respond(checkOnly, FindOutputOfAction(a, io::Activation), a,
                    {{io::StoppedPosition, QStringLiteral("00:00:02"), true, false, false, true}}))
            return true;

    // 3. Lids and doors report opened and closed.
    for (const char* type : {"Internal Lid", "Lid", "Vertical Door after", "Vertical Door before"})
        for (clsAccessory* a : AccessoriesOf(lineNode, QString::fromLatin1(type), true)) {
            OutputBase* opening = FindOutputOfAction(a, io::Opening);
            OutputBase* closing = FindOutputOfAction(a, io::Closing);
            // Both directions must be wired: a lid with only one of the two outputs gets no
            // response at all.
            if (!opening || !closing) continue;
            if (Respond(checkOnly, opening, a,
                        {{io::Opened, SecondsToTimeText(gLidsResponseTime), false, true, false, false}}) ||
                Respond(checkOnly, closing, a,
                        {{io::Closed, SecondsToTimeText(gLidsResponseTime), false, true, false, false}}))
                return true;
        }

    // 4. Skim ramps answer after a second.
    for (clsAccessory* a : AccessoriesOf(lineNode, QStringLiteral("Skim Ramp"), true)) {
        OutputBase* out = FindOutputOfAction(a, io::Activation);
        if (!out) continue;
        const QString t = QStringLiteral("00:00:01");
        if (Respond(checkOnly, out, a,
                    {{io::Feedback, t, false, true, false, false},
                     {io::FeedbackInversed, t, true, true, true, false},
                     {io::AlarmIfActive, t, true, true, false, false},
                     {io::AlarmIfNotActive, t, true, true, true, false}}))
            return true;
    }

    // 5. External liftouts end their cycle after the upstroke.
    for (clsAccessory* a : AccessoriesOf(lineNode, QStringLiteral("External Liftout"), true)) {
        OutputBase* out = FindOutputOfAction(a, io::Upstroke);
        if (!out) continue;
        if (Respond(checkOnly, out, a,
                    {{io::CycleEnded, SecondsToTimeText(gExtLiftoutUpstrokeTime), false, true, false, true}}))
            return true;
    }

    // 6. Chain motors: a step, and the basket arriving at the chain's first position.
    for (clsPosition* p : gLinePositions.Objects())
        for (clsAccessory* motor : AccessoriesOf(p, kChainMotor, true)) {
            OutputBase* out = FindOutputOfAction(motor, io::ChainMotor);
            if (!out) continue;
            // The step itself answers after the full step time and the basket below after half of
            // it: with gChainStepTime at 6, after 6 and 3 seconds.
            if (Respond(checkOnly, out, motor,
                        {{io::StepNotReached, SecondsToTimeText(gChainStepTime), false, true, true, true}}))
                return true;
            // Has to name the same position as ConnectChainsAndOvens chose for the detecting
            // input: the first of a chain, or the oven itself. A chain position found in no chain
            // gives null and no basket response.
            ModelObject* detected = p;
            if (p->Typ() == kChain) {
                int number = 0;
                const QString chain = FindChainOfPosition(p->ID, &number);
                detected = chain.isEmpty() ? nullptr : LinePosition(chain.at(0));
            }
            if (detected &&
                Respond(checkOnly, out, motor,
                        {{io::DetectedBasket, HalfTimeText(gChainStepTime), false, true, true, false}},
                        detected))
                return true;
        }
    return false;
}

void RemoveResponseObjects(bool all) {
    ModelObject* root = gNodes().Root();
    if (!gInstallation || !root) return;
    // The list is emptied first and refilled with the responses that stay, so it holds no pointer
    // to a removed one.
    gResponseObjects.Clear();
    for (clsAccessory* a : AccessoriesOf(root, {}, true))
        for (clsResponseObject* ro : a->ResponseObjects()) {
            if (!all && ro->UserDefined)
                gResponseObjects.Add(ro);
            else
                ro->Remove();
        }
}

namespace {
// Units come first in robot order, then the panel's modules; a robot without a unit adds nothing.
std::vector<OutputBase*> AllOutputs() {
    std::vector<OutputBase*> out;
    for (clsRobot* r : gRobots.Objects())
        if (clsProgrammer* unit = r->Programmer())
            for (clsOutput* o : unit->Outputs())
                out.push_back(o);
    for (clsIOModule* m : PanelIOModules())
        for (clsExtOutput* o : m->Outputs())
            out.push_back(o);
    return out;
}

std::vector<InputBase*> AllInputs() {
    std::vector<InputBase*> out;
    for (clsRobot* r : gRobots.Objects())
        if (clsProgrammer* unit = r->Programmer())
            for (clsInput* i : unit->Inputs())
                out.push_back(i);
    for (clsIOModule* m : PanelIOModules())
        for (clsExtInput* i : m->Inputs())
            out.push_back(i);
    return out;
}
} // namespace

void RemoveOutputConnections() {
    // With true, the responses defined by the user go as well, since the outputs they refer to
    // lose their connections.
    RemoveResponseObjects(true);
    for (OutputBase* o : AllOutputs()) {
        // A copy, because RemoveConnectionTo changes the output's own list during the loop.
        const auto connections = o->Connections();
        if (connections.empty()) continue;
        for (WeakTarget* t : connections)
            o->RemoveConnectionTo(t);
        // Reached only by outputs that had a connection; the action of an unconnected output is
        // kept.
        o->Action.clear();
    }
}

// Unlike the removal of the output connections, this leaves the response objects in place.
void ClearAllInputConnections() {
    for (InputBase* i : AllInputs())
        i->ClearObject();
}

// Counts connected outputs and inputs, not single connections: an output driving three agitations
// adds 1. Without a root node the result is 0.
int ListIOConnections() {
    if (!gNodes().Root()) return 0;
    int count = 0;
    for (OutputBase* o : AllOutputs())
        if (o->ConnectionCount() > 0) ++count;
    for (InputBase* i : AllInputs())
        if (i->Object()) ++count;
    return count;
}

} // namespace orbel
