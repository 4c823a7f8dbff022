/*
 * Builds the pieces of robot program text for putting a basket down, timing it, and checking
 * positions before or between movements. Most functions return lines for the caller to insert;
 * where a piece needs a routine of its own, the number is reserved by key, the routine's text is
 * stored in its section through MakeRoutineOnce or directly, and the returned line calls it. They
 * share the make-time globals: the robot being made, its movements, and the SUB, SBR, PRC and TMR
 * sections, which therefore have to be set up for that robot first. The times written pass through
 * one formatter that keeps them within what the unit can hold.
 */
#include "generator/MovementChecks.h"

#include "generator/AccessoryLines.h"
#include "generator/BasketCodePrograms.h"
#include "generator/MovementProcedure.h"
#include "generator/ParticularSettings.h"
#include "generator/ProgramCheck.h"
#include "generator/ProgramSections.h"
#include "generator/ProgramText.h"
#include "generator/ProgrammerVersions.h"
#include "generator/ResourceNaming.h"
#include "generator/RoutineLines.h"
#include "generator/SequenceAnalysis.h"
#include "generator/TakeChoice.h"
#include "generator/TakeSteps.h"
#include "generator/clsMovement.h"
#include "model/installation/GeneratorOptions.h"
#include "model/objects/IOConnections.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/PositionIds.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsPrgItem.h"
#include "model/objects/clsRobot.h"
#include "model/queries/IOLookups.h"
#include "model/queries/InstallationServices.h"
#include "shell/Translate.h"

#include <QSet>
#include <algorithm>

namespace orbel {

namespace {

using routine::Line;
using routine::Nn;
using routine::T;

// Kept untranslated because it is the text by which the input is looked up; T() is applied only
// where it becomes a program comment.
const QString kConveyorEndText = QStringLiteral("Detected Basket Conveyor End");

// The call of the subroutine that resets every sequence flag a basket code's SBX sets.
QString ClearSbxFlagsLine() {
    // Only the number is fetched and the call written here; the text of the clearing routine is
    // not built at this point.
    const QString key = QStringLiteral("Clear Flags used by Sbx");
    return Line(QStringLiteral("s") + Nn(GetPrgNumber(T(key), key, QStringLiteral("SBR"))), T(key));
}

QString NodeText(const ModelObject* object) {
    return object ? object->Text() : QString();
}
using routine::IdOf;
using routine::LineIndexOf;
int CellOf(const clsPosition* p) {
    return p ? p->Cell : 0;
}
// An unlisted section gives null, and MakeRoutineOnce then returns the number without storing a
// text.
std::shared_ptr<clsPrgItem> SectionOf(const QString& code) {
    if (code == QStringLiteral("SUB")) return gSUB;
    if (code == QStringLiteral("SBR")) return gSBR;
    if (code == QStringLiteral("PRC")) return gPRC;
    return nullptr;
}
// The routines whose text is being built right now, by section and key.
QSet<QString>& RoutinesInProgress() {
    static QSet<QString> set;
    return set;
}

} // namespace

// Reserves the number for the key, and builds and stores the text just when the section has none
// under that number. The body may itself ask for further routines, even for this one. Callers get
// the number in each case, and a value below 1 means that no routine was built.
int MakeRoutineOnce(const QString& section, const QString& description, const QString& key,
                    const std::function<QString()>& body) {
    const QString code = section.toUpper();
    const int n = GetPrgNumber(description, key, code);
    if (n < 1 || IsPrgDefined(code, n)) return n;
    // The section is part of the busy key, so routines with the same key in SUB and SBR do not
    // block each other.
    const QString busyKey = code + QLatin1Char('\x1b') + key;
    if (RoutinesInProgress().contains(busyKey)) return n; // asked for again while it is being built
    RoutinesInProgress().insert(busyKey);
    // A SUB routine opens with "<", the other sections with "?"; "R" closes both.
    const QString header = (code == QStringLiteral("SUB") ? QStringLiteral("<") : QStringLiteral("?")) + Nn(n);
    const QString text = Line(header, description) + (body ? body() : QString()) + Line(QStringLiteral("R"));
    RoutinesInProgress().remove(busyKey);
    // The text is stored after the body is complete, so IsPrgDefined cannot yet stop a nested
    // request for the same routine. That is why the set of busy keys is needed as well.
    if (auto item = SectionOf(code)) item->SetDescription(n, text);
    return n;
}

namespace {
// Two minute digits is all the unit's time has: 99 minutes 59 seconds is the longest.
constexpr int kLongestTime = 99 * 60 + 59;
} // namespace

QString SecondsTimeText(int seconds) {
    // Negative times become zero and long ones are cut: 125 seconds gives 2 minutes 5 seconds,
    // while 6000 seconds gives 99 minutes 59 seconds.
    const int s = std::clamp(seconds, 0, kLongestTime);
    return QStringLiteral("'") + Nn(s / 60) + QLatin1Char('"') + Nn(s % 60);
}

QString PositionTimeText(const clsPosition* position, int code, long long seconds) {
    // The first clamp only makes the narrowing to int harmless. Its upper bound lies far above
    // kLongestTime, so an excessive time is still recognised below and noted as cut.
    const int s = static_cast<int>(std::clamp<long long>(seconds, 0, 1 << 30));
    const QString text = SecondsTimeText(s);
    // The make tells once which times it had to cut.
    if (s > kLongestTime) NoteTimeCut(NodeText(position), code, s, text);
    return text;
}

// Picks the time in steps: the position's own minimum, replaced by the basket code's minimum if
// that is not zero, then adjusted for the movement, then divided per basket for an oven. An oven
// with 600 seconds and room for 4 baskets gives 2400 for a movement, or 150 when perBasket is set;
// without a movement the undivided 600 stays.
QString MinimumTimeText(const clsPosition* position, const clsMovement* movement, bool perBasket, int code) {
    if (!position) return SecondsTimeText(0);
    long long secs = position->MinTime();
    if (code > 0 && position->CodeMinTime(code) != 0) secs = position->CodeMinTime(code);
    const bool oven = position->Typ() == QLatin1String("Oven");
    const int baskets = position->MaxBaskets();
    if (movement) {
        // A put into a FIFO takes precedence over the oven and maximum rules: 600 seconds with
        // three entries in FIFOp gives 1800, and RespectMax is not applied to it.
        if (movement->FIFOput)
            secs *= movement->FIFOp.size();
        else if (oven) {
            if (!perBasket) secs *= baskets;
        } else if (position->RespectMax() > 0 && position->RespectMax() < secs)
            secs = position->RespectMax();
    }
    // The division also runs without a movement. The test on baskets avoids dividing by zero.
    if (perBasket && oven && baskets > 0) secs /= baskets;
    return PositionTimeText(position, code, secs);
}

// Returns a message number, not a program line; the caller writes the "*" instruction. The key
// consists of untranslated text and the position's id, while the description carries the
// translated text and the node's name, so a change of language or a renamed position leaves the
// key as it was.
int MakeTakePutMessage(const clsPosition* position, bool carriesBasket) {
    // The robot's basket state of the simulator is not kept at make time: nothing reads it.
    const QString id = IdOf(position);
    if (carriesBasket)
        return GetPrgNumber(QStringLiteral("[T") + id + QLatin1Char(']') + T(QStringLiteral("Take from")) + ' ' +
                                NodeText(position),
                            QStringLiteral("Take from") + id, QStringLiteral("MMM"));
    return GetPrgNumber(QStringLiteral("[P") + id + QLatin1Char(']') + T(QStringLiteral("Put Basket on")) + ' ' +
                            NodeText(position),
                        QStringLiteral("Put Basket on") + id, QStringLiteral("MMM"));
}

int MakeVisitMessage(const clsPosition* position, bool end) {
    const QString id = IdOf(position);
    if (end)
        return GetPrgNumber(QStringLiteral("[T") + id + QLatin1Char(']') + T(QStringLiteral("End visit in")) + ' ' +
                                NodeText(position),
                            QStringLiteral("End visit in") + id, QStringLiteral("MMM"));
    return GetPrgNumber(QStringLiteral("[B") + id + QLatin1Char(']') + T(QStringLiteral("Start visit in")) + ' ' +
                            NodeText(position),
                        QStringLiteral("Start visit in") + id, QStringLiteral("MMM"));
}

// The lines come in a fixed order: the message, the accessory activation, the timer and, for an
// unloading movement, the unload message. A visit differs from a deposit in the first message
// only. Without a destination there is nothing to write.
QString MakeDepositLines(clsAccessory* externalLiftout, clsAccessory* lid, const QString& time, clsPosition* destination,
                         clsMovement* movement, int /*destinationIndex*/, bool visitStart) {
    if (!destination) return {};
    QString text = Line(QStringLiteral("*") + Nn(visitStart ? MakeVisitMessage(destination, false)
                                                           : MakeTakePutMessage(destination, false)));
    QString act = MakeAccessoryActivation(destination, time, QString(), lid != nullptr);
    bool particular = false;
    // For these positions the activation text is handed on to MakeParticularSettings together with
    // the time, and the general timer lines further down are then left out.
    if (gVer1104 && !destination->ID.isEmpty() && gParticularPositions.contains(destination->ID.front())) {
        clsPosition* source = movement ? LinePositionOfId(movement->Source()) : nullptr;
        act = MakeParticularSettings(act, source, destination, time, externalLiftout, lid != nullptr);
        particular = true;
    }
    text += act;
    // A movement without deposit to a position served by the robot's own liftout starts no timer
    // here.
    const bool liftoutLeg = movement && !destination->ID.isEmpty() &&
                            movement->RobotLiftout.contains(destination->ID.front()) && movement->NoDeposit;
    if (!particular && !time.isEmpty() && !liftoutLeg)
        text += MakePositionTimerLines(externalLiftout, time, destination, movement);
    if (movement && movement->Unloading) {
        const QString id = destination->ID;
        const int m = GetPrgNumber(QStringLiteral("[U") + id + QLatin1Char(']') + T(QStringLiteral("Unload the basket on")) +
                                       ' ' + NodeText(destination),
                                   QStringLiteral("Unload the basket on") + id, QStringLiteral("MMM"));
        text += Line(QStringLiteral("*") + Nn(m));
    }
    return text;
}

// Gives the line or lines that start the time of a basket just put down. A put at a transfer
// position is handled apart from an ordinary put. Unloading positions and ovens get nothing in
// either case, and neither does a missing position.
QString MakePositionTimerLines(clsAccessory* externalLiftout, const QString& time, clsPosition* position,
                               clsMovement* movement) {
    if (!position) return {};
    const QString type = position->Typ();
    if (type == QLatin1String("Unloading") || type == QLatin1String("Oven")) return {};
    const QString sp = QStringLiteral(" ");
    const QString id = position->ID;
    QString text;
    if (movement && movement->TransferPut) {
        if (type == QLatin1String("Chain")) {
            // The chain's time is read at the movement's sequence index, as the hand-over has
            // always done.
            int s = position->CodeMinTime(movement->SeqIndex);
            // Shortens the hand-over time in bands: 40 seconds becomes 30, 20 becomes 15, 10
            // becomes 9, and 5 stays 5. The tests run from the longest band down, so just one
            // reduction applies.
            if (s >= 31)
                s -= 10;
            else if (s > 15)
                s -= 5;
            else if (s > 5)
                s -= 1;
            const int flag = MinimumTimeFlag(position);
            text += Line(QStringLiteral("Q") + Nn(flag) + PositionTimeText(position, movement->SeqIndex, s));
        } else if (!externalLiftout && type != QLatin1String("Loading") && type != QLatin1String("Unloading")) {
            // With an external liftout, or at a loading position, this flag line is skipped, but
            // the logger timer below is still written.
            text += FlagLine(MinimumTimeFlag(position), true, time);
        }
        const QString loggerKey = QStringLiteral("(Needed only for logger to display basket time)");
        const int tt = GetPrgNumber(T(loggerKey), loggerKey, QStringLiteral("TMR"));
        text += Line(QStringLiteral("c") + Nn(tt) + time, T(loggerKey));
        return text;
    }
    // Reached for ordinary puts only, since the transfer branch has returned: an external liftout
    // therefore suppresses the timer here but not the logger timer above.
    if ((movement && movement->Unloading) || externalLiftout) return {};
    if (type == QLatin1String("Chain")) {
        int chainNumber = 0;
        const QString chain = FindChainOfPosition(id, &chainNumber);
        // The whole chain is timed on the cell of its last position, whichever position the basket
        // was put on. A position that belongs to no chain uses its own cell.
        const clsPosition* last = chain.isEmpty() ? position : LinePositionOfId(chain.back());
        return Line(QStringLiteral("c") + Nn(CellOf(last)) + time);
    }
    const QString comment =
        movement && movement->NoDeposit ? T(QStringLiteral("Immersion pause")) + sp + NodeText(position) : QString();
    return Line(QStringLiteral("c") + Nn(position->Cell) + time, comment);
}

// Returns the routine's number as text, not a call, so the caller has to add the instruction. The
// same key is used in two sections: SBR for the routine and FFF for the flag that its single line
// addresses.
QString MakeDisableDecrementSbr() {
    const QString key = QStringLiteral("Disable Decrement of FIFO counters");
    const QString description = T(key);
    const int n = MakeRoutineOnce(QStringLiteral("SBR"), description, key, [&] {
        return Line(QStringLiteral("B") + Nn(GetPrgNumber(description, key, QStringLiteral("FFF"), true)), description);
    });
    return Nn(n);
}

// The ids are part of the key, so each FIFO has its own flag and its own routine, while repeated
// checks of the same ids share them.
QString MakeFifoFullCheck(const QString& fifoIds) {
    const QString key = QStringLiteral("Flag for FIFO full") + QStringLiteral(": ") + fifoIds;
    const QString description = T(QStringLiteral("FIFO full")) + QStringLiteral(": ") + fifoIds;
    const int ff = GetPrgNumber(description, key, QStringLiteral("FFF"), true);
    const int n = MakeRoutineOnce(QStringLiteral("SBR"), description, key, [&] {
        // The flag is addressed at both ends of the routine, "b" before the cell tests and "B"
        // after them, so the tests must stay between the two. Positions without a cell are passed
        // over.
        QString body = Line(QStringLiteral("b") + Nn(ff));
        for (QChar id : fifoIds)
            if (const clsPosition* p = LinePositionOfId(id); p && p->Cell != 0)
                body += Line(QStringLiteral("K") + Nn(p->Cell) + QStringLiteral("c00"));
        return body + Line(QStringLiteral("B") + Nn(ff));
    });
    // The routine must be called before the "V" line looks at the flag, as the flag is worked out
    // inside it.
    return Line(QStringLiteral("s") + Nn(n), description) + Line(QStringLiteral("V") + Nn(ff)) +
           Line(QStringLiteral("H00c00;") + T(QStringLiteral("Next destination is occupied")) + QStringLiteral(" FIFO ") +
                fifoIds);
}

// Returns the line that calls the check for this position with its cell in front. The routine
// itself is built once per position id: a timer test, for an oven a test of the conveyor's end,
// and then the choice among the takes from this position.
QString MakeMaxTimeCheck(clsPosition* position) {
    if (!position) return {};
    const QString sp = QStringLiteral(" ");
    const QString id = position->ID;
    const QString node = NodeText(position);
    const QString description = T(QStringLiteral("Check position with Maximum Time")) + sp + node;
    const int n =
        MakeRoutineOnce(QStringLiteral("SBR"), description,
                        QStringLiteral("Check position with Maximum Time") + sp + id, [&] {
                            // The position's timer is its cell: the check reads the timer that
                            // runs the basket's time there, and the key meets that number.
                            const QString timerKey = QStringLiteral("Minimum Time in") + sp + id;
                            // The key is entered before GetPrgNumber asks for it, so that the
                            // request finds the cell's number instead of being given another
                            // timer. An existing key is left alone.
                            if (gTMR && position->Cell > 0 && !gTMR->PrgKeys.Contains(timerKey))
                                gTMR->PrgKeys.Add(timerKey, position->Cell);
                            const int tt = position->Cell > 0 ? GetPrgNumber(T(QStringLiteral("Minimum Time in")) + sp +
                                                                                 node,
                                                                             timerKey, QStringLiteral("TMR"))
                                                              : 0;
                            QString body;
                            // Without a timer a title block naming the position takes the place of
                            // the test, so the gap can be seen in the program text.
                            if (tt < 1)
                                body = TitleBlock(T(QStringLiteral("Could not find timer for")) + node);
                            else
                                body = Line(QStringLiteral("e") + Nn(tt) + QStringLiteral("'00\"30"),
                                            T(QStringLiteral("Max Time in")) + sp + node + QStringLiteral(" = ") +
                                                QString::number(position->RespectMax()) + sp +
                                                T(QStringLiteral("seconds")));
                            // An oven's cell holds the code of the basket last put at its
                            // entry until the main routine reads the conveyor's end into it:
                            // taken on that code, the basket would leave the oven at its entry
                            // and the oven, empty again, never steps to clear its loading flag.
                            // Its take waits for a basket at the conveyor's end, as the main
                            // routine's does.
                            const int end = position->Typ() == QLatin1String("Oven")
                                                    ? InputNumberOfAction(position, kConveyorEndText, gMakeRobot.get())
                                                    : 0;
                            // Zero stands for a position that is not an oven or an oven without
                            // such an input; the routine then goes straight on to the take choice.
                            if (end > 0) {
                                body += Line(QStringLiteral("l") + Nn(end) + QLatin1Char('-') + Nn(end),
                                             T(kConveyorEndText));
                                body += Line(QStringLiteral("K00c00"),
                                             T(QStringLiteral("Exit if no basket is at the oven's end")));
                            }
                            std::vector<clsMovement*> takes;
                            // Collects the robot's movements that start at this position;
                            // MakeTakeChoice selects among them when the program runs.
                            for (clsMovement* m : gRobotMovements)
                                if (m && !id.isEmpty() && m->Source() == id.front()) takes.push_back(m);
                            body += MakeTakeChoice(takes, QString());
                            // The check runs inside a procedure that a take choice may have
                            // called: its own choice left the flag of another basket's sequence
                            // set, which that take choice would follow with the wrong basket.
                            if (!gSequenceFlags.isEmpty()) body += ClearSbxFlagsLine();
                            return body;
                        });
    // With no routine number left, a visible title is written in place of a call that would lead
    // nowhere.
    if (n < 1)
        return TitleBlock(T(QStringLiteral("Check position with Maximum Time")) + sp + node + sp +
                          QStringLiteral("NEEDED!"));
    return Line(QStringLiteral("H") + Nn(position->Cell) + QStringLiteral("S") + Nn(n), description);
}

// Builds the check that an unloading conveyor has room. With an input for a full conveyor two
// routines are used: one starts the motor, and it calls the other, which asks for the basket to be
// removed. Without that input the removal routine is called directly.
QString MakeConveyorUnloadCheck(clsPosition* position) {
    if (!position) return {};
    const QString sp = QStringLiteral(" ");
    const QString id = position->ID;
    const QString node = NodeText(position);
    const QString tag = QStringLiteral(" [") + id + QLatin1Char(']');
    const QString a = T(QStringLiteral("Remove Basket from")) + sp + node + tag;
    const QString b = T(QStringLiteral("Starting Conveyor Motor")) + sp + node + tag;
    const int p = LineIndexOf(position);
    // Index 0 and indexes beyond the table count as having no input for a full conveyor, which
    // selects the simpler check.
    const int full = p >= 1 && p < static_cast<int>(gUnloadingFullInput.size()) ? gUnloadingFullInput[p] : 0;
    const int det = MakeItemsOf(gMakeRobot.get()).I(p);
    // The alarm watches the input for the full conveyor where there is one, otherwise the basket
    // detector.
    const int d = full ? full : det;

    const QString removeKey = QStringLiteral("Remove Basket from") + tag;
    // The number is fetched ahead of MakeRoutineOnce because the alarm lines inside the routine
    // call the routine itself.
    const int n1 = GetPrgNumber(a, removeKey, QStringLiteral("SBR"));
    MakeRoutineOnce(QStringLiteral("SBR"), a, removeKey, [&] {
        return MakeAlarmLines(a, QStringLiteral("H00S") + Nn(n1),
                              Line(QStringLiteral("l") + Nn(d) + QLatin1Char('-') + Nn(d)),
                              QStringLiteral("Remove Basket from") + id, position);
    });
    int chosen = n1;
    QString chosenDescription = a;
    if (full) {
        const QString startKey = QStringLiteral("Starting Conveyor Motor") + tag;
        const int n2 = GetPrgNumber(b, startKey, QStringLiteral("SBR"));
        MakeRoutineOnce(QStringLiteral("SBR"), b, startKey, [&] {
            const int message = GetPrgNumber(b, QStringLiteral("Starting Conveyor Motor") + id, QStringLiteral("MMM"));
            const int motor = p >= 1 && p < static_cast<int>(gMotorOutput.size()) ? gMotorOutput[p] : 0;
            // The order matters: the full conveyor is dealt with before the motor runs, and the
            // detector is read again after the pause, so that the routine repeats itself until the
            // position is free. The message is closed last.
            return Line(QStringLiteral("l") + Nn(full) + QLatin1Char('-') + Nn(full)) +
                   Line(QStringLiteral("H00S") + Nn(n1), a) + Line(QStringLiteral("*") + Nn(message)) +
                   Line(QStringLiteral("T") + Nn(motor) + QStringLiteral("'00\"10,00")) +
                   Line(QStringLiteral("'00\"10")) + Line(QStringLiteral("l") + Nn(det) + QLatin1Char('-') + Nn(det)) +
                   Line(QStringLiteral("H00S") + Nn(n2), T(QStringLiteral("Call Myself"))) + Line(QStringLiteral("*00"));
        });
        chosen = n2;
        chosenDescription = b;
    }
    return Line(QStringLiteral("l") + Nn(det) + QLatin1Char('-') + Nn(det)) +
           Line(QStringLiteral("H00S") + Nn(chosen), chosenDescription);
}

// Writes the call of a subroutine that switches a shared output on again for the other positions
// that use it. The result is empty when the source or output is missing, when no accessory of this
// type hangs on the output elsewhere, or when the filter below leaves no position.
QString MakeSharedAccessoryRestart(clsPosition* source, int output, const QString& accessoryType,
                                   clsPosition* destination) {
    if (!source || output < 1) return {};
    OutputBase* out = OutputByNumber(output, gMakeRobot.get());
    if (!out) return {};
    ModelObject* at = source;
    std::vector<ModelObject*> positions;
    if (OutputAccessoriesAtOtherPositions(out, at, accessoryType, &positions).empty()) return {};

    const QString sp = QStringLiteral(" ");
    const QString outputDescription = gOOO ? gOOO->Description(output) : QString();
    const QString startDescription = T(QStringLiteral("Start")) + sp + outputDescription;
    const int nn = GetPrgNumber(startDescription, QStringLiteral("Start") + sp + outputDescription, QStringLiteral("SBR"));
    // The switching-on routine is written again every time: its output may have been renamed.
    if (nn >= 1 && gSBR)
        gSBR->SetDescription(nn, Line(QStringLiteral("?") + Nn(nn), startDescription) +
                                     Line(QStringLiteral("O") + Nn(output)) + Line(QStringLiteral("R")));

    // The source id is part of the key because the list of other positions depends on where the
    // robot comes from; the switching-on routine is shared by the output's description alone.
    const QString subKey = QStringLiteral("From ") + source->ID + sp + QStringLiteral("Start") + sp + outputDescription;
    const QString subDescription = T(QStringLiteral("From")) + sp + NodeText(source) + sp + startDescription;
    const int mm = GetPrgNumber(subDescription, subKey, QStringLiteral("SUB"));
    if (mm < 1) return Line(QStringLiteral("C") + Nn(mm), subDescription);
    if (!IsPrgDefined(QStringLiteral("SUB"), mm)) {
        QString body;
        for (std::size_t k = 0; k < positions.size(); ++k) {
            auto* p = dynamic_cast<clsPosition*>(positions[k]);
            // The source and destination of the movement are left out, as are positions whose
            // Transfer equals the number of the robot being made.
            if (!p || p == source || p == destination || p->Transfer == gMakeRobotNumber) continue;
            body += Line(QStringLiteral("H") + Nn(p->Cell) + QStringLiteral("S") + Nn(nn));
            if (k + 1 < positions.size()) body += Line(QStringLiteral("H") + Nn(p->Cell) + QStringLiteral("c00"));
        }
        if (body.isEmpty()) {
            // Nothing to restart: the number is given back, and its key with it, so that no
            // later routine stored under the number is called by this key.
            if (gSUB) {
                gSUB->SetDescription(mm, QString());
                gSUB->PrgKeys.Remove(subKey);
            }
            return {};
        }
        if (gSUB)
            gSUB->SetDescription(mm, Line(QStringLiteral("<") + Nn(mm), subDescription) + body + Line(QStringLiteral("R")));
    }
    return Line(QStringLiteral("C") + Nn(mm), subDescription);
}

// Writes the start move, an optional pause and the end move of the robot's liftout. The two
// coordinates are tested separately, so if both are missing, both refusals are raised in the same
// make.
QString MakeRobotLiftoutLines(const clsMovement* movement, clsPosition* position) {
    const int s = CoordinateNumber(kCoordStartLiftout, position);
    const int e = CoordinateNumber(kCoordEndLiftout, position);
    QString text;
    // Without a liftout coordinate (the robot's coordinates ran out) the unit could not move
    // there: no program.
    const QString where = QLatin1Char(' ') + NodeText(position);
    if (s > 0)
        text += Line(QStringLiteral("Y") + Nn(s));
    else
        RefuseProgram(T(QStringLiteral("No starting coordinate for Robot Liftout found!")) + where,
                      QString::fromLatin1(refusal_rule::kRobotLiftoutCoordinates));
    if (movement && movement->FromNoDep) text += Line(QStringLiteral("'00\"05"));
    // Two blanks before the comment, as the liftout's line has always shown it.
    const QString comment = QStringLiteral(";  ") + T(QStringLiteral("End Liftout"));
    if (e > 0)
        text += Line(QStringLiteral("v250Y") + Nn(e) + comment);
    else
        RefuseProgram(T(QStringLiteral("No ending coordinate for Robot Liftout found!")) + where,
                      QString::fromLatin1(refusal_rule::kRobotLiftoutCoordinates));
    return text;
}

// Gives the first output of the position that drives an accessory of the wanted type. Zero means
// none, which MakeSharedAccessoryRestart accepts as "nothing to do".
int OutputOfAccessoryType(const clsPosition* position, const QString& accessoryType) {
    const int p = LineIndexOf(position);
    if (p < 1) return 0;
    for (int o : MakeItemsOf(gMakeRobot.get()).O(p))
        for (clsAccessory* a : gOutputAccessories(gMakeRobotNumber, o))
            if (a && a->Typ() == accessoryType) return o;
    return 0;
}

QString MakeSbxCallLine(int cell, int caseValue, const QString& comment, bool clear) {
    QString text;
    // The flags have to be cleared before the call, because the called routine sets them afresh.
    if (clear) text += ClearSbxFlagsLine();
    // Cell 12 with case 34 gives "E12-34" when gVer1104 is set, and plain "E12" otherwise or when
    // the case is zero.
    const QString instruction = QStringLiteral("E") + Nn(cell) +
                                (gVer1104 && caseValue != 0 ? QLatin1Char('-') + Nn(caseValue) : QString());
    return text + Line(instruction, comment);
}

} // namespace orbel
