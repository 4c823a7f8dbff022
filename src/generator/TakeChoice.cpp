/*
 * Writes the controller routines that decide, while the robot runs, which movement procedure takes
 * a basket from a position. MakeTakeChoice picks the kind of decision from the movements, and each
 * routine maker gets a number from Sub by description and key, writes the body only while that
 * number is undefined, and returns the line that calls it. In these lines H acts on a cell that is
 * not 0 and K on one that is 0, and c00 leaves the routine. The makers share gRobotMovements,
 * gSequenceFlags and the last cells of the robot, so the movements and flags must be settled
 * first.
 */
#include "generator/TakeChoice.h"

#include "generator/AccessoryLines.h"
#include "generator/BasketCodePrograms.h"
#include "generator/ChainSubroutines.h"
#include "generator/MovementChecks.h"
#include "generator/MovementProcedure.h"
#include "generator/ProgramText.h"
#include "generator/ResourceNaming.h"
#include "generator/RoutineLines.h"
#include "generator/TakeSteps.h"
#include "generator/clsMovement.h"
#include "model/objects/PositionIds.h"
#include "model/objects/clsMasterBasket.h"
#include "model/objects/clsModule.h"
#include "model/objects/clsRobot.h"
#include "model/queries/IOLookups.h"
#include "model/queries/InstallationServices.h"

namespace orbel {

using namespace routine;

namespace {

using Movements = std::vector<clsMovement*>;

clsPosition* SourceOf(const clsMovement* m) {
    return m ? LinePositionOfId(m->Source()) : nullptr;
}
// An empty cell text stands for the position's own cell.
QString CellText(const QString& cellText, const clsPosition* p) {
    return cellText.isEmpty() ? CellOf(p) : cellText;
}
QString ProcedureCall(clsMovement* m, const QString& cellText, const QString& prefix) {
    return MakeMovementProcedureCall(m, cellText, prefix);
}
// Keeps the order of gRobotMovements, which matters to callers that let the first movement found
// decide the kind of take.
Movements TakesFrom(QChar source, bool loadingOnly) {
    Movements out;
    for (clsMovement* m : gRobotMovements)
        if (m->Source() == source && (!loadingOnly || m->Loading)) out.push_back(m);
    return out;
}
// A result of 0 means no input, as when no robot is being made; the unloading routine then leaves
// out the reading line.
int RobotInput(const clsPosition* p) {
    return gMakeRobot ? MakeItemsOf(gMakeRobot.get()).I(LineIndexOf(p)) : 0;
}
QString ChainOfSource(const clsPosition* p) {
    int number = 0;
    return FindChainOfPosition(p->ID, &number);
}
QString ReadInputLine(int input) {
    return Line(QStringLiteral("l") + Nn(input) + QLatin1Char('-') + Nn(input));
}

// The take of one visit of a position the treatment deposits on twice, called on the cell
// tt that holds the visit's flag ("K": first visit, flag clear; "H": the basket came back).
// The last of the visit's movements is its take; one into a FIFO or a multiple unloading goes
// through that group's routine, with every movement of the visit into the same group, or the
// basket would never be taken into the group's other places.
QString TakeOfVisit(const Movements& visit, const QString& tt, const QString& prefix) {
    if (visit.empty()) return {};
    clsMovement* last = visit.back();
    if (!last->FIFOput && last->MultipleU.isEmpty()) return ProcedureCall(last, tt, prefix);
    Movements group;
    for (clsMovement* m : visit)
        if (m->FIFOp == last->FIFOp && m->MultipleU == last->MultipleU) group.push_back(m);
    QString call = last->MultipleU.isEmpty() ? MakeFifoPutSub(group, tt, QStringLiteral("H"))
                                             : MakeMultipleUnloadingSub(group, tt);
    // The routines give a call on a cell that is not 0: the first visit's is on a clear one.
    const QString conditional = QString(kLineStart) + QLatin1Char('H');
    // Index 0 is the line start and index 1 the condition letter, so just that letter changes:
    // with prefix K, H62c15 becomes K62c15. A call that does not start with H is left as it is.
    if (call.startsWith(conditional)) call.replace(1, 1, prefix);
    return call;
}

} // namespace

// The tests run from the strongest reason to the weakest: a choice by sequence flag asked for by
// the caller, a single movement, movements of several sequences, and last the group routines for
// FIFO, multiple takes and multiple unloading. An empty list gives an empty text.
QString MakeTakeChoice(const Movements& movements, const QString& cellText, bool choiceBySequenceFlag) {
    if (movements.empty()) return {};
    if (choiceBySequenceFlag) return MakeTakeChoiceSub(movements, cellText);
    if (movements.size() == 1) {
        clsMovement* m = movements.front();
        const QString call = ProcedureCall(m, cellText, QStringLiteral("H"));
        // A position with multiple takes needs one procedure per visit. With only one movement the
        // call is still written, but framed by warnings so that the user completes it by hand.
        if (m->MultipleTakes == 0) return call;
        const QString warning = Line(QStringLiteral("§"), T(QStringLiteral("Only one procedure for multiple takes!")) +
                                                             QLatin1Char(' ') +
                                                             T(QStringLiteral("Manual modification necessary!")));
        return warning + call + warning;
    }
    if (HasSeveralSequences(movements)) return MakeTakeChoiceSub(movements, cellText);

    const clsMovement* first = movements.front();
    // A later match replaces an earlier one: multiple unloading goes before multiple takes, and
    // that before the FIFO. The first movement stands for the whole list, since all movements here
    // share one sequence.
    QString text;
    if (first->FIFOput) text = MakeFifoPutSub(movements, cellText, QStringLiteral("H"));
    if (first->MultipleTakes != 0) text = MakeMultipleTakesSub(movements, cellText);
    if (!first->MultipleU.isEmpty()) text = MakeMultipleUnloadingSub(movements, cellText);
    // Without a group routine each movement is passed on alone. A list of one ends in the single
    // movement branch above, so the recursion is one level deep.
    if (!text.isEmpty()) return text;
    // No decision subroutine applies: one take choice per movement.
    for (clsMovement* m : movements)
        text += MakeTakeChoice({m}, cellText);
    return text;
}

// Makes one block per robot sequence: its flag is read, and its take is called if the flag is set.
// The movements passed in only supply the source position; the takes themselves are collected anew
// from gRobotMovements, so the routine covers every sequence that takes there. Without sequence
// flags there is nothing to decide by, and the text stays empty.
QString MakeTakeChoiceSub(const Movements& movements, const QString& cellText) {
    if (movements.empty() || gSequenceFlags.isEmpty()) return {};
    clsPosition* s = SourceOf(movements.front());
    if (!s) return {};
    const QString cc = CellText(cellText, s);
    const QString phrase = QStringLiteral("Choose routine for take from");
    const QString description = T(phrase) + QLatin1Char(' ') + ShownId(s) + QLatin1Char(' ') + s->Text();
    const int n = Sub(description, phrase + QLatin1Char(' ') + s->ID + QLatin1Char(' ') + s->Key());
    if (!SubDefined(n)) {
        // Only the flag of the basket's own sequence stays set.
        QString text = Line(QStringLiteral("<") + Nn(n), description) + MakeSbxCallLine(cc.toInt(), gMaxCells - 1, {}, true);
        const std::vector<clsMasterBasket*> representatives = gUniqueRobotSequences.Objects();
        for (std::size_t r = 0; r < representatives.size(); ++r) {
            const clsMasterBasket* rep = representatives[r];
            Movements own;
            for (clsMovement* m : TakesFrom(s->ID.front(), false))
                if (m->SeqIndexes.contains(rep->SeqIndex)) own.push_back(m);
            // A sequence that never takes from this position gets no block at all, not even a
            // leave test.
            if (own.empty()) continue;
            const int f = gSequenceFlags.value(rep->SeqIndex);
            const QString flagText = gFFF ? gFFF->Description(f) : QString();
            // A flag text with the reserved mark at index 1 is only a placeholder, so the line is
            // written without it.
            text += Line(QStringLiteral("V") + Nn(f), flagText.indexOf(kReserved) == 1 ? QString() : flagText);
            const clsMovement* m = own.front();
            // The V line has just put the flag's value into cell 00, so a call on that cell runs
            // only for the basket's own sequence. No line that changes cell 00 may come between
            // the two.
            const QString cell00 = QStringLiteral("00");
            if (m->FIFOput)
                text += MakeFifoPutSub(own, cell00, QStringLiteral("H"));
            else if (m->MultipleTakes != 0)
                text += MakeMultipleTakesSub(own, cell00);
            else if (!m->MultipleU.isEmpty())
                text += MakeMultipleUnloadingSub(own, cell00);
            else
                text += ProcedureCall(own.front(), cell00, QStringLiteral("H"));
            // Leave once the basket has been taken.
            if (r + 1 < representatives.size()) text += Line(QStringLiteral("K") + cc + QStringLiteral("c00"));
        }
        // The last representative needs no leave test, because the return follows directly.
        StoreSub(n, text + Return());
    }
    return Line(QStringLiteral("H") + cc + QLatin1Char('c') + Nn(n), description);
}

// Serves a position the same treatment takes from twice. A flag tells the visits apart: movements
// that set it belong to the first visit, movements that reset it to the second. The call returned
// is made on the basket's cell; the choice between the visits happens inside the routine.
QString MakeMultipleTakesSub(const Movements& movements, const QString& cellText) {
    if (movements.empty()) return {};
    const clsMovement* first = movements.front();
    clsPosition* s = SourceOf(first);
    if (!s) return {};
    const QString phrase = QStringLiteral("Sub for multiple takes from");
    // The second movement's index is added only when it differs: indexes 3 and 5 give "Seq 3 5",
    // twice 3 gives "Seq 3". As part of the key it keeps the routines of different sequences
    // apart.
    QString sequences = QStringLiteral(" Seq ") + QString::number(first->SeqIndex);
    if (movements.size() > 1 && movements[1]->SeqIndex != first->SeqIndex)
        sequences += QLatin1Char(' ') + QString::number(movements[1]->SeqIndex);
    const QString description = T(phrase) + QLatin1Char(' ') + s->Text() + sequences;
    const int n = Sub(description, phrase + QLatin1Char(' ') + s->ID + sequences);
    if (!SubDefined(n)) {
        const QString reserved = QStringLiteral("Reserved for coming back");
        // LocalFlag must return the very number the movements hold in SetFlags and UnsetFlags. If
        // the text or key differs from the one used when the flag was reserved, both lists stay
        // empty and the routine has no take.
        const int flag = LocalFlag(s->Text() + QLatin1Char(' ') + T(reserved), s->ID + QLatin1Char(' ') + reserved);
        Movements setting, resetting;
        for (clsMovement* m : movements) {
            if (m->SetFlags.contains(flag)) setting.push_back(m);
            if (m->UnsetFlags.contains(flag)) resetting.push_back(m);
        }
        // The flag is copied before any take, since the first take sets it. With flag 0 the copy
        // is 0: the K call runs, and the H call after it still sees 0 and is skipped. With flag 1
        // only the H call runs. Testing the flag itself again would let both takes run in one
        // pass.
        const QString temporary = QStringLiteral("Cell for temporary saving or value");
        const QString tt = Nn(HcrCell(T(temporary), temporary));
        QString text = Line(QStringLiteral("<") + Nn(n), description) + Line(QStringLiteral("V") + Nn(flag)) +
                       Line(QStringLiteral("M00-") + tt, T(temporary));
        // First take: the flag is not set yet; the basket coming back finds it set.
        text += TakeOfVisit(setting, tt, QStringLiteral("K"));
        text += TakeOfVisit(resetting, tt, QStringLiteral("H"));
        StoreSub(n, text + Return());
    }
    return Line(QStringLiteral("H") + CellText(cellText, s) + QLatin1Char('c') + Nn(n), description);
}

// The routine tries the places of the FIFO in the order of its IDs and calls the procedure of the
// first one whose cell is 0. All movements must share the source and the FIFO of the first one, as
// only that one is asked for them.
QString MakeFifoPutSub(const Movements& movements, const QString& cellText, const QString& callKind) {
    if (movements.empty()) return {};
    const clsMovement* first = movements.front();
    clsPosition* s = SourceOf(first);
    if (!s) return {};
    const QString fifo = first->FIFOp;

    // The representative only supplies the basket codes for the routine's name. If the sequence
    // has none, a sole representative or else the first master basket stands in; with no master
    // basket the brackets stay empty.
    const clsMasterBasket* rep = RepresentativeOfSequence(first->SeqIndex);
    if (!rep && gUniqueRobotSequences.Count() == 1) rep = gUniqueRobotSequences.At(0);
    if (!rep) {
        const std::vector<clsMasterBasket*> all = GetAllMasterBaskets();
        if (!all.empty()) rep = all.front();
    }
    const QString codes =
        QStringLiteral(" [") + (rep ? rep->GetCodesString(gDefinedCodes, &first->AccCodes) : QString()) + QLatin1Char(']');
    // Built twice: the description gets the translated words, the key the fixed English ones, so
    // that this part of the key does not change with the language.
    QString noDeposit, noDepositKey;
    if (!first->Intermediate.isEmpty()) {
        noDeposit = QStringLiteral(" (") + TP(QStringLiteral("No deposit in")) + QLatin1Char(' ') + first->Intermediate +
                    QLatin1Char(')');
        noDepositKey = QStringLiteral(" (No deposit in ") + first->Intermediate + QLatin1Char(')');
    }
    QString sequences;
    for (const clsMovement* m : movements)
        sequences += QLatin1Char(' ') + QString::number(m->SeqIndex);

    const QString phrase = QStringLiteral("Find First free position in FIFO");
    const QString description = T(phrase) + QLatin1Char(' ') + fifo + QLatin1Char(' ') + T(QStringLiteral("from")) +
                                QLatin1Char(' ') + ShownId(s) + QLatin1Char(' ') + s->Text() + codes + noDeposit;
    const QString key = phrase + QLatin1Char(' ') + fifo + QStringLiteral(" from ") + s->ID + QLatin1Char(' ') +
                        codes + sequences + noDepositKey + codes + sequences;
    const int n = Sub(description, key);
    if (!SubDefined(n)) {
        // The call texts are dropped. The pass stands before the lines below because those name
        // each procedure by the movement's Index.
        for (clsMovement* m : movements)
            ProcedureCall(m, {}, {});
        // A basket at a loading station is followed in cell gMaxCells, where the loading check
        // keeps it during the choice; elsewhere the position's own cell tells whether the basket
        // is still there.
        const QString leaveCell = first->Loading ? Nn(gMaxCells) : CellOf(s);
        // A take from a chain's end steps the chain, and the next basket may reach the end at
        // once: its cell is no sign that the take was not made, the chain's moved flag is.
        const int moved =
            !first->Loading && s->Typ() == QLatin1String("Chain") ? ChainMovedFlag(ChainOfSource(s)) : 0;
        QString text = Line(QStringLiteral("<") + Nn(n), description);
        // Cleared before the first put, or a flag left from an earlier step of the chain would end
        // the routine after the first place although nothing was taken.
        if (moved) text += Line(QStringLiteral("b") + Nn(moved));
        bool afterMember = false;
        // Goes by the FIFO's order, not the movements'. For places A, B, C with movements to A and
        // C, the routine holds A's call, the leave test, then C's call; B is skipped. If two
        // movements go to one place, the first in the list is used.
        for (QChar id : fifo) {
            const clsMovement* m = nullptr;
            for (const clsMovement* candidate : movements)
                if (candidate->Destination() == id) {
                    m = candidate;
                    break;
                }
            if (!m) continue;
            // Leave once the basket has been put.
            if (afterMember) text += Line(QStringLiteral("K") + leaveCell + QStringLiteral("c00"));
            if (afterMember && moved)
                text += Line(QStringLiteral("V") + Nn(moved)) + Line(QStringLiteral("H00c00"));
            const clsPosition* member = LinePositionOfId(id);
            text += Line(QStringLiteral("K") + CellOf(member) + QLatin1Char('P') + Nn(m->Index),
                         s->Text() + QStringLiteral(" > ") + TextOf(member));
            afterMember = true;
        }
        StoreSub(n, text + Return());
    }
    // Any other call kind gives an unconditional call, which names no cell.
    if (callKind != QLatin1String("H")) return Line(QStringLiteral("C") + Nn(n), description);
    const QString cc = !cellText.isEmpty() ? cellText : IsLoadingPosition(s) ? Nn(gMaxCells) : CellOf(s);
    return Line(QStringLiteral("H") + cc + QLatin1Char('c') + Nn(n), description);
}

// Tries each unloading position of the group in turn and raises an alarm only when none is free.
// The source must exist; a missing destination only means that no chariot is looked for.
QString MakeMultipleUnloadingSub(const Movements& movements, const QString& cellText) {
    if (movements.empty()) return {};
    const clsMovement* first = movements.front();
    clsPosition* s = SourceOf(first);
    clsPosition* d = LinePositionOfId(first->Destination());
    if (!s) return {};
    const QString unloadings = first->MultipleU;

    // Set only when the first destination sits in a module of type "Carello"; otherwise the
    // routine has no chariot test.
    clsModule* chariot = nullptr;
    if (d && d->Parent() && d->Parent()->ClassName() == clsModule::kClassName &&
        d->Parent()->Typ() == QLatin1String("Carello"))
        chariot = dynamic_cast<clsModule*>(d->Parent());

    QStringList texts, ids;
    for (QChar id : unloadings) {
        texts << TextOf(LinePositionOfId(id));
        ids << QString(id);
    }
    const QString phrase = QStringLiteral("Multiple Unloadings");
    QString description = T(phrase) + QLatin1Char(' ') + s->Text() + QStringLiteral(" > ") + texts.join(QStringLiteral(" / "));
    QString key = phrase + QLatin1Char(' ') + s->Key() + QStringLiteral(" > ") + ids.join(QStringLiteral(" / "));
    int n = Sub(description, key);
    // Another treatment's unloading from the same position (one that dips on its way, say)
    // made the routine first: this one's procedures are not in it, so it gets its own.
    if (SubDefined(n) && gSUB && first->Index > 0 &&
        !gSUB->Description(n).contains(QStringLiteral("K00P") + Nn(first->Index))) {
        // The search above relies on the form of the K calls on cell 00 written below. If the
        // routine found holds only K00P12 and this movement has Index 15, codes and sequence are
        // added to description and key, which leads to a routine of its own. An Index of 0 cannot
        // be looked for and keeps the shared name.
        const clsMasterBasket* rep = RepresentativeOfSequence(first->SeqIndex);
        const QString codes = QStringLiteral(" [") +
                              (rep ? rep->GetCodesString(gDefinedCodes, &first->AccCodes) : QString()) +
                              QLatin1Char(']');
        description += codes;
        key += codes + QStringLiteral(" Seq ") + QString::number(first->SeqIndex);
        n = Sub(description, key);
    }
    const QString cc = CellText(cellText, s);
    if (!SubDefined(n)) {
        QString text = Line(QStringLiteral("<") + Nn(n), description);
        // As for a FIFO's first free place: after a take from a chain's end, the chain's moved
        // flag, not the end's cell (the next basket may have reached it), tells the take made.
        const int moved = s->Typ() == QLatin1String("Chain") ? ChainMovedFlag(ChainOfSource(s)) : 0;
        if (moved) text += Line(QStringLiteral("b") + Nn(moved));
        // Stands before all takes: as long as the FIFO's counter cell is not 0, the routine ends
        // without trying an unloading position.
        if (first->FIFOtake) {
            const int kk = FifoCounterCell(s);
            text += Line(QStringLiteral("H") + Nn(kk) + QStringLiteral("c00"),
                         T(QStringLiteral("Exit if FIFO counter has not finished")) + QLatin1Char(' ') + s->Text());
        }
        if (chariot)
            if (const int ii = InputNumberOfAction(chariot, QStringLiteral("Detected Chariot"), gMakeRobot.get()); ii > 0)
                text += ReadInputLine(ii) + MakeChariotAlarm(chariot, ReadInputLine(ii));
        for (clsMovement* m : movements) {
            if (m->MultipleU != unloadings) continue;
            // Put when the unloading position is free.
            if (const int ii = RobotInput(LinePositionOfId(m->Destination())); ii > 0) text += ReadInputLine(ii);
            text += ProcedureCall(m, QStringLiteral("00"), QStringLiteral("K"));
            // Tested after every attempt, so that the next unloading position is not tried for a
            // basket that has already gone.
            text += Line(QStringLiteral("K") + CellOf(s) + QStringLiteral("c00"), T(QStringLiteral("Exit if basket was unloaded")));
            if (moved) text += Line(QStringLiteral("V") + Nn(moved)) + Line(QStringLiteral("H00c00"));
        }
        // A procedure leaves without its put for other reasons than an occupied unloading (the
        // basket's time is not over, a position it dips into is occupied): then the robot goes
        // on with its other work and comes back, it does not stop for a free unloading.
        const QString free = T(QStringLiteral("Exit if an unloading position is free"));
        // A second pass over the same inputs, after all attempts. With inputs 1 and 0, the second
        // position was tried; if its procedure made no put, the 0 is found again here and the
        // routine ends quietly. Only with 1 and 1 is the alarm below reached.
        for (clsMovement* m : movements) {
            if (m->MultipleU != unloadings) continue;
            if (const int ii = RobotInput(LinePositionOfId(m->Destination())); ii > 0)
                text += ReadInputLine(ii) + Line(QStringLiteral("K00c00"), free);
        }
        const QString noFree = QStringLiteral("No Free Unloading Position");
        // The alarm is given this routine's own call, made on the same cell as the call returned
        // to the caller.
        text += MakeAlarmLines(T(noFree), QStringLiteral("H") + cc + QLatin1Char('c') + Nn(n), {}, noFree, d);
        StoreSub(n, text + Return());
    }
    return Line(QStringLiteral("H") + cc + QLatin1Char('c') + Nn(n), description);
}

// The line returned acts when cell 00 is 0, so the caller must write the reading of the chariot's
// input directly before it. The subroutine is written once; later calls only return the line.
QString MakeChariotAlarm(clsModule* chariot, const QString& readingLine) {
    const QString phrase = QStringLiteral("Unloading Chariot is not present");
    const int n = Sbr(T(phrase), phrase);
    if (!SbrDefined(n))
        StoreSbr(n, Line(QStringLiteral("?") + Nn(n), T(phrase)) +
                        MakeAlarmLines(T(phrase), QStringLiteral("K00S") + Nn(n), readingLine, phrase, chariot) + Return());
    return Line(QStringLiteral("K00S") + Nn(n), T(phrase));
}

// Asks the loading stations one after another, in the order of the IDs, until a basket has been
// taken. The IDs are part of the key, so each set of stations has its own routine.
QString MakeMultipleLoadingCheck(const QString& multipleLoadingIds) {
    const QString phrase = QStringLiteral("Check multiple loadings");
    const int n = Sub(T(phrase), phrase + QLatin1Char(' ') + multipleLoadingIds);
    const int takeCell = gMaxCells - 1;
    if (!SubDefined(n)) {
        // The take cell is cleared on entry because the leave tests between the stations end the
        // routine as soon as it is not 0; an old value would keep the later stations from being
        // asked.
        QString text = Line(QStringLiteral("<") + Nn(n), T(phrase)) + ClearCellLine(takeCell);
        // Written before it is read back in the next line, so that the leave tests carry the text
        // as the cell section holds it.
        if (gHCR) gHCR->SetDescription(takeCell, T(QStringLiteral("Cell for Take from Multiple Loading")));
        const QString taken = gHCR ? gHCR->Description(takeCell) : QString();
        for (qsizetype i = 0; i < multipleLoadingIds.size(); ++i) {
            clsPosition* loading = LinePositionOfId(multipleLoadingIds[i]);
            const Movements takes = TakesFrom(multipleLoadingIds[i], true);
            if (loading && !takes.empty()) {
                // Cell gMaxCells is emptied for each station, so a code read at the station before
                // cannot be taken for this one's. The choice that follows works on that cell and
                // goes by sequence flag whenever such flags exist.
                text += ClearCellLine(gMaxCells) + ReadInputLine(RobotInput(loading)) + MakeBasketCodeReading(loading);
                text += MakeTakeChoice(takes, Nn(gMaxCells), !gSequenceFlags.isEmpty());
            }
            // Leave when a take happened.
            if (i + 1 < multipleLoadingIds.size())
                text += Line(QStringLiteral("H") + Nn(takeCell) + QStringLiteral("c00"), taken);
        }
        StoreSub(n, text + Return());
    }
    // The common input of the stations is read into cell 00 first, so the routine is entered only
    // when that input is on.
    return ReadInputLine(gMultiLoadingInput) + Line(QStringLiteral("H00c") + Nn(n), T(phrase));
}

} // namespace orbel
