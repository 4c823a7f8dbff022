/*
 * Writes the program text that switches a position's accessories on and off, checks their feedback
 * inputs and raises alarms. MakeAccessoryActivation produces the bare lines, and
 * MakeAccessorySubroutine wraps them into a numbered routine and returns the line that calls it.
 * Numbers come from GetPrgNumber, which takes a translated description for the reader and a key
 * that identifies the routine. The work is done for the robot in gMakeRobot, which has to be set
 * beforehand. Switching on also notes feedback inputs in gActivatedAccessories, and that list
 * decides whether a delay line follows.
 */
#include "generator/AccessoryLines.h"

#include "generator/MovementProcedure.h"
#include "generator/ParticularSettings.h"
#include "generator/ProgramSections.h"
#include "generator/ProgramText.h"
#include "generator/ProgrammerVersions.h"
#include "generator/ResourceNaming.h"
#include "generator/RoutineLines.h"
#include "generator/clsMovement.h"
#include "model/installation/GeneratorOptions.h"
#include "model/objects/IOConnections.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/ModelTree.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsCleaningLine.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsPrgItem.h"
#include "model/objects/clsRobot.h"
#include "model/queries/IOLookups.h"
#include "platform/NumberText.h"
#include "shell/ProjectSettings.h"
#include "shell/Translate.h"

#include <algorithm>
#include <cmath>

namespace orbel {

using namespace routine;

namespace {

// Compared with Typ() and with actions as they stand, so these must stay untranslated; T() is
// applied only to text meant for the reader.
const QString kUltrasound = QStringLiteral("Ultrasound");
const QString kInfrared = QStringLiteral("Infrared");
const QString kAlarmDetected = QStringLiteral("Alarm Detected");
const QString kOkDetected = QStringLiteral("OK Detected");

// The nearest position at or above a node.
clsPosition* PositionAbove(ModelObject* node) {
    for (ModelObject* o = node; o; o = o->Parent())
        if (auto* p = dynamic_cast<clsPosition*>(o)) return p;
    return nullptr;
}

// The place of a node in the tree's node collection, from 1 (0 when absent).
int NodeIndexOf(const ModelObject* node) {
    const auto nodes = gNodes().Nodes();
    const auto it = std::find(nodes.begin(), nodes.end(), node);
    return it == nodes.end() ? 0 : static_cast<int>(it - nodes.begin()) + 1;
}

// The accessories of the kind (every kind when empty) in the subtree of node, tree order.
std::vector<clsAccessory*> AccessoriesBelow(ModelObject* node, const QString& kind) {
    std::vector<clsAccessory*> found;
    if (!node) return found;
    node->Walk([&](ModelObject* o) {
        auto* a = dynamic_cast<clsAccessory*>(o);
        if (a && (kind.isEmpty() || a->Typ() == kind)) found.push_back(a);
    });
    return found;
}

// The checked actions of feedback inputs, in the order they are looked for.
const QStringList& FeedbackActions() {
    // The order counts: RegisterFeedbackInput takes the first action that has an input, and
    // MakeFeedbackChecks lists its inputs in this order.
    static const QStringList actions{io::Feedback, io::FeedbackInversed, io::AlarmIfActive, io::AlarmIfNotActive};
    return actions;
}

// The PWM duty of infrareds in tens of percent (00 to 10).
QString InfraredDuty() {
    // The value is first held within 0 to 100, so 130 counts as 100 and gives 10. Dividing by 10.0
    // keeps the half for the rounding, which goes to the even number: 25 gives 2 and 35 gives 4.
    const int tens = static_cast<int>(RoundHalfEven(std::clamp(gInfraredPWM, 0, 100) / 10.0));
    return Nn(tens);
}

} // namespace

// An empty timeText means switching off, any other text switching on for that time. Only the first
// output of an accessory is used, and the lines follow the order of the tree. For output 7 a timed
// line is T07, then timeText, then ",00". An accessory without outputs, or of a kind not handled
// here, adds nothing.
QString MakeAccessoryActivation(clsPosition* position, const QString& timeText, const QString& kind,
                                bool skipUltrasounds) {
    if (!position) return {};
    const bool activate = !timeText.isEmpty();
    QString text;
    for (clsAccessory* a : AccessoriesBelow(position, kind)) {
        const auto outputs = a->Outputs();
        if (outputs.empty()) continue;
        OutputBase* out = outputs.front();
        const QString n = Nn(out->Number());
        const QString typ = a->Typ();
        if (typ == kUltrasound) {
            if (skipUltrasounds) continue;
            ModelObject* at = position;
            // True when an ultrasound at another position hangs on the same output. Such an output
            // is switched on without a time, and its stop goes through MakeSharedOutputStop, which
            // puts a line for each other position before the stop.
            const bool shared = !OutputAccessoriesAtOtherPositions(out, at, kUltrasound).empty();
            if (activate) {
                text += shared ? Line(QStringLiteral("O") + n)
                               : Line(QStringLiteral("T") + n + timeText + QStringLiteral(",00"));
                RegisterFeedbackInput(a);
            } else {
                text += shared ? MakeSharedOutputStop(position, out->Number(), kUltrasound)
                               : Line(QStringLiteral("o") + n);
            }
            continue;
        }
        if (typ != kInfrared && typ != QStringLiteral("User Accessory") && typ != QStringLiteral("Pump") &&
            typ != QStringLiteral("Electrovalve"))
            continue;
        if (out->Action == io::Activation) {
            if (activate) {
                // The duty line must come before the line that switches the output on. With output
                // 12 and a PWM of 35 it reads m12-04. A PWM of 0 writes no duty line.
                if (typ == kInfrared && out->IsModuleOutput() && gInfraredPWM != 0)
                    text += Line(QStringLiteral("m") + n + QStringLiteral("-") + InfraredDuty());
                text += Line(QStringLiteral("T") + n + timeText + QStringLiteral(",00"));
                RegisterFeedbackInput(a);
            } else {
                text += Line(QStringLiteral("o") + n);
            }
        } else if (out->Action == io::DisablingDevice) {
            if (activate) {
                text += Line(QStringLiteral("T") + n + timeText + QStringLiteral(",00"));
                RegisterFeedbackInput(a);
            } else {
                text += Line(QStringLiteral("o") + n);
            }
        } else if (out->Action == io::InverseActivation) {
            // The letters are swapped for an inverse output: switching the accessory on writes the
            // "o" line, switching it off the "O" line. No time is given and no feedback input is
            // noted.
            text += Line((activate ? QStringLiteral("o") : QStringLiteral("O")) + n);
        }
    }
    // One delay line serves all the outputs above it. The list is not emptied here, so an
    // accessory noted by an earlier call also brings the line in.
    if (activate && gFeedbackDelayTimer != 0 && !gActivatedAccessories.IsEmpty())
        text += Line(QStringLiteral("c") + Nn(gFeedbackDelayTimer) + QStringLiteral("'00\"01"));
    return text;
}

// Returns the call of a subroutine that stops the output. Its body has one H line with the cell of
// each other position sharing the output, and only then the "o" line. The result is empty when the
// robot lacks that output or no other position uses it.
QString MakeSharedOutputStop(clsPosition* position, int output, const QString& kind) {
    if (!position) return {};
    OutputBase* out = OutputByNumber(output, gMakeRobot.get());
    if (!out) return {};
    ModelObject* at = position;
    std::vector<ModelObject*> positions;
    OutputAccessoriesAtOtherPositions(out, at, kind, &positions);
    // The search reports tree nodes; the position itself and nodes that are not positions are
    // dropped.
    std::vector<clsPosition*> others;
    for (ModelObject* p : positions)
        if (p != position)
            if (auto* pos = dynamic_cast<clsPosition*>(p)) others.push_back(pos);
    if (others.empty()) return {};

    const QString outputName = gOOO ? gOOO->Description(output) : QString();
    const QString description = T(QStringLiteral("From")) + QLatin1Char(' ') + position->Text() + QLatin1Char(' ') +
                                T(QStringLiteral("Stop")) + QLatin1Char(' ') + outputName;
    // The key keeps its fixed English words and the position's ID, while the description above is
    // translated and uses the position's text.
    const QString key = QStringLiteral("From ") + position->ID + QStringLiteral(" Stop ") + outputName;
    const int number = GetPrgNumber(description, key, QStringLiteral("SUB"));
    // The body is written only while the number has none. A later request for the same routine
    // just gets the call.
    if (number && !IsPrgDefined(QStringLiteral("SUB"), number)) {
        QString text = Line(QStringLiteral("<") + Nn(number), description);
        for (clsPosition* p : others)
            text += Line(QStringLiteral("H") + Nn(p->Cell) + QStringLiteral("c00"));
        text += Line(QStringLiteral("o") + Nn(output)) + Line(QStringLiteral("R"));
        StoreSub(number, text);
    }
    return Line(QStringLiteral("C") + Nn(number), description);
}

// Notes at most one input for an accessory: the first found in the order of FeedbackActions. The
// key is the node's place in the tree, such as K3 for the third node, so it identifies the
// accessory only as long as the tree does not change.
void RegisterFeedbackInput(clsAccessory* accessory) {
    if (!accessory) return;
    for (const QString& action : FeedbackActions()) {
        if (InputBase* input = FindInputOfAction(accessory, action)) {
            gActivatedAccessories.Add(QStringLiteral("K") + QString::number(NodeIndexOf(accessory)),
                                      ActivatedAccessory{ObjectRef<clsAccessory>(accessory), ObjectRef<InputBase>(input)});
            return;
        }
    }
}

// The returned line calls the routine under a condition on the position's cell, with H for
// switching on and K for switching off. For cell 12 and routine 34 that is H12S34 or K12S34. The
// result is empty when there is no position at that place.
QString MakeAccessorySubroutine(int place, const QString& kind, const QString& timeText, const QString& description) {
    clsPosition* position = PositionAtIndex(place);
    if (!position) return {};
    const bool activate = !timeText.isEmpty();
    const QString verb = activate ? QStringLiteral("Activate") : QStringLiteral("Inactivate");
    const QString kindWord = T(kind.isEmpty() ? QStringLiteral("Accessories") : kind);
    // The same word twice: kindWord is translated for the description, kindKey stays as it is for
    // the key.
    const QString kindKey = kind.isEmpty() ? QStringLiteral("Accessories") : kind;
    const QString pendingPhrase = QStringLiteral("Activate pending ultrasounds");
    const QString pendingWord = T(pendingPhrase);

    QString desc;
    QString key;
    if (description.isEmpty()) {
        desc = T(verb) + QLatin1Char(' ') + kindWord + QLatin1Char(' ') + T(QStringLiteral("in")) + QLatin1Char(' ') +
               position->Text();
        key = verb + QLatin1Char(' ') + kindKey + QStringLiteral(" in ") + position->ID;
    } else if (description.startsWith(pendingWord)) {
        // The translated phrase at the start is exchanged for the English one, and the rest of the
        // text is kept. This relies on the caller, MakePendingUltrasounds, building its
        // description with the same T() phrase.
        desc = description;
        key = pendingPhrase + description.mid(pendingWord.size());
    } else {
        // Every other given description is a routine of its own: its text is its key.
        desc = description;
        key = description;
    }

    const int number = GetPrgNumber(desc, key, QStringLiteral("SBR"));
    // The body is made only once for a number. The time is not part of the key, so the body keeps
    // the time of the call that first made it. Feedback inputs are likewise noted only when the
    // body is made, since that happens inside MakeAccessoryActivation.
    if (number && !IsPrgDefined(QStringLiteral("SBR"), number)) {
        QString text = Line(QStringLiteral("?") + Nn(number), desc);
        QString lines = MakeAccessoryActivation(position, timeText, kind, false);
        // Only switching on is passed through the particular settings, and only for a position
        // listed in gParticularPositions. In every other case the plain lines go in unchanged.
        if (activate && gVer1104 && !position->ID.isEmpty() && gParticularPositions.contains(position->ID)) {
            text += MakeParticularSettings(lines, position, position, timeText, FindExternalLiftout(position), false);
        } else {
            text += lines;
        }
        text += Line(QStringLiteral("R"));
        StoreSbr(number, text);
    }
    return Line((activate ? QStringLiteral("H") : QStringLiteral("K")) + Nn(position->Cell) + QStringLiteral("S") +
                    Nn(number),
                desc);
}

// An output of 0 stands for all pending ultrasounds; any other number limits the work to that
// output. Each position with an ultrasound on such an output gets the line that calls its routine.
QString MakePendingUltrasounds(int output) {
    QList<int> numbers;
    if (output != 0) {
        numbers.append(output);
    } else {
        for (const auto& entry : gPendingUltrasounds) numbers.append(entry.second);
    }
    const QChar source = gMakeMovement ? gMakeMovement->Source() : QChar();
    QString text;
    for (int n : numbers) {
        OutputBase* out = OutputByNumber(n, gMakeRobot.get());
        if (!out) continue;
        std::vector<clsPosition*> positions;
        for (clsAccessory* a : out->ConnectedAccessories()) {
            if (a->Typ() != kUltrasound) continue;
            clsPosition* p = PositionAbove(a);
            // A position with two ultrasounds on the same output is listed once, so its routine is
            // called once.
            if (p && std::find(positions.begin(), positions.end(), p) == positions.end()) positions.push_back(p);
        }
        for (clsPosition* p : positions) {
            // Leaves out the position the present movement starts from, found by the first
            // character of its ID. Without a movement the source is a null character, which
            // matches no ordinary ID.
            if (!p->ID.isEmpty() && p->ID.front() == source) continue;
            text += MakeAccessorySubroutine(PositionIndex(p), kUltrasound, gDestinationMinTime,
                                            T(QStringLiteral("Activate pending ultrasounds")) + QLatin1Char(' ') +
                                                p->Text());
        }
    }
    return text;
}

// Writes the lines that test an accessory's feedback inputs and call a "Failed Test" routine. With
// an empty conditionPrefix the test lines themselves are returned; otherwise they go into a
// "Check" routine, and the result is one line that calls it under that condition. An accessory
// without an activation output or without a position above it gives an empty text.
QString MakeFeedbackChecks(clsAccessory* accessory, const QString& conditionPrefix) {
    if (!accessory) return {};
    std::vector<std::pair<InputBase*, QString>> inputs;
    for (const QString& action : FeedbackActions())
        for (InputBase* in : GetInputsOfAction(accessory, action)) inputs.emplace_back(in, action);

    OutputBase* activation = FindOutputOfAction(accessory, io::Activation);
    if (!activation || !PositionAbove(accessory)) return {};
    // The output's number picks the character for the message code: output 1 gives place 3, which
    // is index 2 of the allowed IDs. A place outside the list leaves the character empty, and the
    // code becomes "[A]".
    const int place = activation->Number() + 2; // 1-based place in the allowed IDs
    const QString g = place >= 1 && place <= gAllowedPositionIds.size() ? QString(gAllowedPositionIds.at(place - 1))
                                                                        : QString();
    const QString failed = T(QStringLiteral("Failed Test"));
    const QString message = QStringLiteral("[A") + g + QStringLiteral("]") + failed + QStringLiteral(": ") +
                            accessory->Text();
    const QString messageKey = QStringLiteral("[A") + g + QStringLiteral("]") + QStringLiteral("Failed Test") +
                               accessory->Key();

    // Only the last input's lines are the result: each input replaces the previous one's.
    QString result;
    for (const auto& [input, action] : inputs) {
        const QString sbrDescription = failed + QStringLiteral(": ") + accessory->Text();
        const QString sbrKey = QStringLiteral("Failed Test: ") + accessory->Key();
        // Must be read before GetPrgNumber, which may enter the key itself. Together with made, it
        // tells further down whether this pass created the routine's number.
        const bool known = gSBR && gSBR->PrgKeys.Contains(sbrKey);
        const int sbr = GetPrgNumber(sbrDescription, sbrKey, QStringLiteral("SBR"));
        const bool made = sbr && !IsPrgDefined(QStringLiteral("SBR"), sbr);
        if (made) {
            QString text = Line(QStringLiteral("?") + Nn(sbr), sbrDescription);
            text += Line(QStringLiteral("*") + Nn(GetPrgNumber(message, messageKey, QStringLiteral("MMM"))));
            // With an alarm output, the routine switches it on, has the "!" line next, and
            // switches it off again. Without one, the routine only gives the message.
            if (OutputBase* alarm = FindAlarmOutput(nullptr)) {
                const QString a = Nn(alarm->Number());
                text += Line(QStringLiteral("O") + a) + Line(QStringLiteral("!")) + Line(QStringLiteral("o") + a);
            }
            text += Line(QStringLiteral("R"));
            StoreSbr(sbr, text);
        }
        const QString i = Nn(input->Number());
        // The same input number stands on both sides of the dash: input 5 gives l05-05.
        QString checks = Line(QStringLiteral("l") + i + QStringLiteral("-") + i);
        // The two feedback actions differ only in the letter before the call, K for the plain one
        // and H for the inversed one, so they react to opposite states.
        if (action == io::Feedback) {
            checks += Line(QStringLiteral("K00S") + Nn(sbr), sbrDescription);
        } else if (action == io::FeedbackInversed) {
            checks += Line(QStringLiteral("H00S") + Nn(sbr), sbrDescription);
        } else if (made && !known && gSBR) {
            // An alarm input calls no failed-test routine: the number made for it goes back.
            gSBR->SetDescription(sbr, {});
            gSBR->PrgKeys.Remove(sbrKey);
            // The counter steps back only when this was the last number given out; otherwise it
            // would drop below numbers in use by other routines.
            if (gLastSBR == sbr) gLastSBR = sbr - 1;
        }

        if (conditionPrefix.isEmpty()) {
            result = checks;
            continue;
        }
        const QString checkDescription =
            T(QStringLiteral("Check")) + QLatin1Char(' ') + failed + QStringLiteral(": ") + accessory->Text();
        const QString checkKey = QStringLiteral("Check Failed Test: ") + accessory->Key();
        // The key names the accessory and not the input, so all inputs of one accessory share one
        // check routine.
        const int check = GetPrgNumber(checkDescription, checkKey, QStringLiteral("SBR"));
        StoreSbr(check,
                     Line(QStringLiteral("?") + Nn(check), checkDescription) + checks + Line(QStringLiteral("R")));
        result = Line(conditionPrefix + QStringLiteral("S") + Nn(check), checkDescription);
    }
    return result;
}

// With an object, the search climbs from it to the root and takes the nearest alarm output; it
// looks nowhere else. Without one, it tries the first cleaning line and then the whole tree, whose
// root comes from that line or, if there is none, from the robot. The result may be null.
OutputBase* FindAlarmOutput(ModelObject* object) {
    clsRobot* robot = gMakeRobot.get();
    if (object) {
        for (ModelObject* o = object; o; o = o->Parent())
            if (OutputBase* out = FindOutputOfChildAccessory(o, io::AlarmActivation, robot)) return out;
        return nullptr;
    }
    ModelObject* line = FirstNodeOfClass(clsCleaningLine::kClassName);
    if (line)
        if (OutputBase* out = FindOutputOfChildAccessory(line, io::AlarmActivation, robot)) return out;
    ModelObject* root = line ? line->Root() : nullptr;
    if (!root && gMakeRobot.get()) root = gMakeRobot->Root();
    return root ? FindOutputOfChildAccessory(root, io::AlarmActivation, robot) : nullptr;
}

// The block gives the message, then extraLines, then the repeat instruction, and ends with "*00".
// The argument extraLines must already consist of finished lines, while repeatInstruction is a
// bare instruction that Line completes here. With an alarm output the block stands between its O
// and o lines; without one, two titles mark those places.
QString MakeAlarmLines(const QString& message, const QString& repeatInstruction, const QString& extraLines,
                       const QString& key, ModelObject* object) {
    const int number = GetPrgNumber(message, key, QStringLiteral("MMM"));
    const QString block = Line(QStringLiteral("*") + Nn(number), message) + Line(QStringLiteral("!")) + extraLines +
                          Line(repeatInstruction, T(QStringLiteral("Call Myself"))) + Line(QStringLiteral("*00"));
    if (OutputBase* alarm = FindAlarmOutput(object)) {
        const QString a = Nn(alarm->Number());
        return Line(QStringLiteral("O") + a, message) + block + Line(QStringLiteral("o") + a);
    }
    return TitleBlock(T(QStringLiteral("Make alarm or something"))) + block +
           TitleBlock(T(QStringLiteral("Remove alarm or something")));
}

// Offers every input that has an object to MakeInputFaultRoutine, which picks out the actions it
// handles. Nothing happens when no robot is set.
void MakeIOModuleProgram() {
    clsRobot* robot = gMakeRobot.get();
    if (!robot) return;
    for (InputBase* input : InputsInSearchOrder(robot))
        if (ModelObject* object = input->ObjectNode()) MakeInputFaultRoutine(object, input->Action);
}

// Makes one routine that gives one message, for the four alarm and OK actions only. Both share the
// description and the key but are numbered separately, one as SBR and one as MMM.
void MakeInputFaultRoutine(ModelObject* object, const QString& action) {
    if (!object) return;
    if (action != kAlarmDetected && action != kOkDetected && action != io::AlarmIfActive &&
        action != io::AlarmIfNotActive)
        return;
    clsPosition* position = PositionAbove(object);
    // The code names the position by its ID, as [aB] for ID B. An object with no position above it
    // gets [A0].
    const QString code =
        position ? QStringLiteral("[a") + position->ID + QStringLiteral("]") : QStringLiteral("[A0]");
    const QString description = code + T(QStringLiteral("Fault")) + QStringLiteral(" - ") + object->Text();
    const QString key = QStringLiteral("Fault - ") + object->Key();
    const int sbr = GetPrgNumber(description, key, QStringLiteral("SBR"));
    const int message = GetPrgNumber(description, key, QStringLiteral("MMM"));
    // Stored without asking whether the number already has a body, unlike the accessory routines
    // above.
    StoreSbr(sbr,
                 Line(QStringLiteral("?") + Nn(sbr), description) +
                     Line(QStringLiteral("*") + Nn(message), description) + Line(QStringLiteral("R")));
}

} // namespace orbel
