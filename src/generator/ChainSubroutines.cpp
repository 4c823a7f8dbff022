/*
 * Writes the programming unit's text for moving a chain or an oven conveyor one step. Each routine
 * asks for a subroutine number, builds and stores the body only while that number has none, and
 * hands back the call line or the number. The start routine waits until the chain may move and the
 * "if allowed" routine leaves instead, but both end in the "decided" step, which claims the chain,
 * pulses the motor, shifts the basket codes, hands over at the end and releases the claim. The
 * texts depend on the robot being made, held in gMakeRobot and gMakeRobotNumber, so these must be
 * set before a call.
 */
#include "generator/ChainSubroutines.h"

#include "generator/AccessoryLines.h"
#include "generator/BasketCodePrograms.h"
#include "generator/MainRoutine.h"
#include "generator/MovementChecks.h"
#include "generator/ProgrammerVersions.h"
#include "generator/ResourceNaming.h"
#include "generator/RoutineLines.h"
#include "generator/TakeSteps.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsRobot.h"
#include "model/queries/IOLookups.h"
#include "platform/NumberText.h"

#include <cmath>

namespace orbel {

using namespace routine;

namespace {

// Serves untranslated as the action name in the input lookup and in the alarm call, so both must
// go on using this one text to mean the same input.
const QString kDetectedConveyorEnd = QStringLiteral("Detected Basket Conveyor End");

// A missing robot gives an empty text here and in RobotText, so keys and messages can be put
// together without a check at each use.
QString RobotId(const clsRobot* r) {
    return r ? QString::number(r->id) : QString();
}
QString RobotText(const clsRobot* r) {
    return r ? r->Text() : QString();
}

// The chain as the subroutines see it: first and last position, name and number.
struct Chain {
    // The IDs as given, one character per position. They go into the keys, so the same chain must
    // be passed with the same text everywhere.
    QString text;
    clsPosition* first = nullptr;
    clsPosition* last = nullptr;
    QString name;

    // An empty text leaves both ends null, and so does an ID that has no position if the lookup
    // finds none. The routines therefore test the ends before they use them directly.
    explicit Chain(const QString& ids) : text(ids) {
        if (!ids.isEmpty()) {
            first = LinePositionOfId(ids.front());
            last = LinePositionOfId(ids.back());
        }
        name = gChainNames.value(ids);
    }
    // Translated phrase and chain name, for the reader of the program. Keyed below builds the
    // untranslated counterpart from the IDs, which stays the same whatever the language or the
    // chain's name.
    QString Described(const QString& phrase) const { return T(phrase) + QLatin1Char(' ') + name; }
    QString Keyed(const QString& phrase) const { return phrase + QLatin1Char(' ') + text; }
    // The number at the end of the chain's name.
    QString Number() const {
        // Walks back from the end over the digits: a name ending in "Chain 12" gives "12", and a
        // name without digits at its end gives an empty text.
        qsizetype i = name.size();
        while (i > 0 && name[i - 1].isDigit())
            --i;
        return name.mid(i);
    }
};

int MovedFlag(const Chain& c) {
    return ChainMovedFlag(c.text);
}
int NotEmptyFlag(const Chain& c) {
    return ChainNotEmptyFlag(c.text);
}
int FirstMinimumTimeFlag(const Chain& c) {
    return MinimumTimeFlag(c.first);
}
// Keyed by the oven's ID and not by its name, so two ovens that share a name still have a flag
// each.
int OvenSynchFlag(const QString& ovenId) {
    return CommonFlag(T(QStringLiteral("Chain Synch")) + QLatin1Char(' ') + ovenId,
                      QStringLiteral("Flag for Chain Synch ") + ovenId);
}
// "Wait for" the previous robot.
int WaitForRobotMessage(const clsRobot* previous) {
    return Message(T(QStringLiteral("Wait for")) + QLatin1Char(' ') + RobotText(previous),
                   QStringLiteral("Wait for") + RobotId(previous));
}
// Transfer holds the number of the robot that hands over at the position: while robot 3 is made, a
// position with Transfer 2 counts.
bool FromPreviousRobot(const clsPosition* p) {
    return gRobots.Count() >= 2 && p && p->Transfer == gMakeRobotNumber - 1;
}
// 0 stands for "no such input"; the oven step then leaves out its wait for the unloading position.
int ConveyorEndInput(clsPosition* p) {
    return p ? InputNumberOfAction(p, kDetectedConveyorEnd, gMakeRobot.get()) : 0;
}
// The time of day is read as a duration, so 00:05:00 gives 300 seconds. An invalid time gives 0.
int DefaultResidenceSeconds() {
    return gDefaultResidenceTime.isValid() ? QTime(0, 0).secsTo(gDefaultResidenceTime) : 0;
}
// The chosen programmer version's number ("Ver 12.01" gives 12.01); 0 when none is chosen.
double ChosenVersionNumber() {
    // The number starts after the first blank. Without a blank indexOf gives -1, the start becomes
    // 0 and the whole text is read as the number.
    const QString text = ChosenVersionText();
    return Val(text.mid(text.indexOf(QLatin1Char(' ')) + 1));
}
std::vector<clsAccessory*> AccessoriesBelow(clsPosition* p) {
    return p ? ObjectsOfClass<clsAccessory>(clsAccessory::kClassName, p, true) : std::vector<clsAccessory*>{};
}
// The oven's motor routine is known by its name; ovens of one name each get their own, known
// by their ID too, or the second would pulse the first one's motor and never step its own.
QString OvenMotorKey(const clsPosition* oven, const QString& ovenNodeText) {
    // With two ovens both named "Oven", each finds the other in the loop, so both keys get their
    // ID at the end. A name held by one oven keeps the short key.
    const QString key = QStringLiteral("Flag for Chain Motor ") + ovenNodeText;
    if (!oven) return key;
    for (const QString& id : gOvens) {
        const clsPosition* other = id.isEmpty() || id == oven->ID ? nullptr : LinePositionOfId(id.front());
        if (other && other->Text() == ovenNodeText) return key + QLatin1Char(' ') + oven->ID;
    }
    return key;
}
bool HasAccessoryOfType(clsPosition* p, const QString& type) {
    for (clsAccessory* a : AccessoriesBelow(p))
        if (a->Typ() == type) return true;
    return false;
}

} // namespace

// The motor subroutine sets this flag and the start subroutine reads it. Both come through here,
// so phrase and IDs cannot drift apart and split it into two flags.
int ChainMovedFlag(const QString& chainText) {
    const Chain c(chainText);
    return LocalFlag(c.Described(QStringLiteral("Flag chain moved")), c.Keyed(QStringLiteral("Flag for chain moved")));
}

// Up to 55 characters the result is 68 characters wide whatever the text, as the right fill
// shrinks with it: 20 characters get 40 fill characters, 55 get 5. Framed comments therefore end
// in the same column.
QString MakeFramedComment(const QString& text, QChar fill) {
    if (text.size() > 55) return QLatin1Char(';') + text;
    return QLatin1Char(';') + QString(5, fill) + QLatin1Char(' ') + text + QLatin1Char(' ') +
           QString(60 - text.size(), fill);
}

// The number is needed for the call line even when the body exists already, so it is asked for
// first and the body is built once. The body goes from the reasons to leave, over the waits, to
// the step itself, so that no wait holds up the robot for a chain that need not move.
QString MakeChainStartSub(const QString& chainText) {
    const Chain c(chainText);
    const QString phrase = QStringLiteral("Call Sub to start chain if not done by procedure.");
    const QString description = c.Described(phrase);
    const int n = Sub(description, c.Keyed(phrase));
    if (!SubDefined(n)) {
        QString text = Line(QStringLiteral("<") + Nn(n), description);
        // Leave when a procedure already moved the chain.
        text += Line(QStringLiteral("V") + Nn(MovedFlag(c))) + Line(QStringLiteral("H00c00"));
        // Leave when the chain is empty.
        text += MakeChainEmptyCheck(chainText);
        // The empty check called just before sets or clears this flag. Reading it ahead of that
        // call would decide on the state of an earlier run.
        const int notEmpty = NotEmptyFlag(c);
        text += Line(QStringLiteral("V") + Nn(notEmpty)) + Line(QStringLiteral("K00c00"));
        // A chain of two positions that starts on a loading position goes without this wait. Other
        // chains wait for the time running on the cell of their last position.
        if (!(chainText.size() == 2 && IsLoadingPosition(c.first))) {
            const QString waiting = QStringLiteral("Waiting for minimum time in");
            text += Line(QStringLiteral("*") + Nn(Message(c.Described(waiting), waiting + chainText))) +
                    Line(QStringLiteral("W") + CellOf(c.last));
        }
        // The previous robot's minimum time on the chain's first position.
        if (FromPreviousRobot(c.first)) text += Line(QStringLiteral("u") + Nn(FirstMinimumTimeFlag(c)));
        const QString waitingChain = QStringLiteral("Waiting for Chain");
        text += Line(QStringLiteral("*") + Nn(Message(T(waitingChain), waitingChain))) +
                Line(QStringLiteral("i") + Nn(TableEntry(gStepNotReachedInput, LineIndexOf(c.last))));
        // The unloading comes before the alarm call, so a basket that is to be taken off at the
        // end gets its message before it is reported as hindering the motor. The text is empty
        // when the chain does not end on an unloading position.
        text += MakeChainEndUnload(chainText);
        if (c.last)
            text += MakeInputAlarmCall(c.last->ID.front(), QStringLiteral("Basket hinders the chain motor to start!"),
                                       kDetectedConveyorEnd);
        text += Line(QStringLiteral("C") + Nn(MakeChainStepSub(chainText)));
        StoreSub(n, text + Return());
    }
    // With an unloading position at the end the call is unconditional, because the subroutine
    // itself asks for the basket there to be removed. A condition on a free end would keep that
    // request from ever being reached.
    if (IsUnloadingPosition(c.last)) return Line(QStringLiteral("C") + Nn(n), description);
    // Start the chain only when its end is free.
    return Line(QStringLiteral("K") + CellOf(c.last) + QLatin1Char('c') + Nn(n), description);
}

// The subroutine sets the "not empty" flag first, leaves at the first sign of a basket and clears
// the flag only after all tests have passed. Each early exit thus leaves the right answer behind
// without setting it again.
QString MakeChainEmptyCheck(const QString& chainText) {
    const Chain c(chainText);
    const QString phrase = QStringLiteral("Check if Chain is empty");
    const QString description = c.Described(phrase);
    const int n = Sbr(description, c.Keyed(phrase));
    // No number is left, so there is no subroutine to call. The marker line takes the place of the
    // call in the program text.
    if (n == 0) return Line(QStringLiteral("§"), QStringLiteral("Out of Sbrs"));
    if (!SbrDefined(n)) {
        const int notEmpty = NotEmptyFlag(c);
        QString text = Line(QStringLiteral("?") + Nn(n), description) + Line(QStringLiteral("B") + Nn(notEmpty));
        // A basket waiting on the transfer position: leave with the flag set.
        if (const int ft = TransferPositionFlag(c.first); ft > 0)
            text += Line(QStringLiteral("V") + Nn(ft)) + Line(QStringLiteral("H00c00"));
        // A basket on the last place counts only if that is an unloading position. For three
        // positions A, B and C the cells of A and B are tested, and that of C only when C is for
        // unloading.
        const bool withLast = IsUnloadingPosition(c.last);
        for (qsizetype i = 0; i < chainText.size(); ++i) {
            if (i == chainText.size() - 1 && !withLast) break;
            const clsPosition* p = LinePositionOfId(chainText[i]);
            // A position that is missing or has no cell falls back to the highest cell, the one
            // the chain step describes as temporary storage, so the line still names a cell.
            const int cell = p && p->Cell ? p->Cell : gMaxCells;
            text += Line(QStringLiteral("H") + Nn(cell) + QStringLiteral("c00"));
        }
        text += Line(QStringLiteral("b") + Nn(notEmpty));
        StoreSbr(n, text + Return());
    }
    return Line(QStringLiteral("s") + Nn(n), description);
}

// The message comes before the line that moves the code: the code stays in the end's cell while
// the message is given. The call line starts with the end's cell, so the subroutine runs only
// while a basket code is held there.
QString MakeChainEndUnload(const QString& chainText) {
    const Chain c(chainText);
    if (!c.last || !IsUnloadingPosition(c.last)) return {};
    const QString phrase = QStringLiteral("Unload basket on chain end");
    const QString description = c.Described(phrase);
    const int n = Sbr(description, c.Keyed(phrase));
    if (!SbrDefined(n)) {
        const QString unload = QStringLiteral("Unload the basket on");
        const QString tag = QStringLiteral("[U") + c.last->ID + QLatin1Char(']');
        const int mm = Message(tag + T(unload) + QLatin1Char(' ') + c.last->Text(), unload + c.last->ID);
        // The basket's code goes to the waste cell.
        StoreSbr(n, Line(QStringLiteral("?") + Nn(n), description) + Line(QStringLiteral("*") + Nn(mm)) +
                        Line(QStringLiteral("M") + CellOf(c.last) + QStringLiteral("-65")) + Return());
    }
    return Line(QStringLiteral("H") + CellOf(c.last) + QLatin1Char('S') + Nn(n), description);
}

namespace {

// The flags that told of the basket on the chain's first place go as the chain carries it off:
// the call of a subroutine that clears them, written where the step reads the basket's code in.
QString MakeFirstPlaceLeftSbr(const QString& chainText) {
    const Chain c(chainText);
    const int n = gMakeRobotNumber;
    // Only where the previous robot hands baskets over at several places, one of them this
    // chain's first place: a take from the others frees them, and the chain frees this one.
    if (n < 2 || gIncomingTransfers.size() < 2 || !c.first) return {};
    // Both conditions can hold for one position, and each adds its own lines below. With neither
    // there is nothing to clear and no number is used up.
    const bool handOver = FromPreviousRobot(c.first);
    // The first place that both robots put baskets on, each claiming it (its occupation flag).
    const bool claimed = c.first->ICP == n - 1;
    if (!handOver && !claimed) return {};
    const QString description = c.Described(QStringLiteral("Basket carried off the first place"));
    const int sbr = Sbr(description, c.Keyed(QStringLiteral("Basket carried off the first place")));
    if (sbr == 0) return {};
    if (!SbrDefined(sbr)) {
        QString text = Line(QStringLiteral("?") + Nn(sbr), description);
        // Stands before the hand-over test, as that test can leave the subroutine. Placed after
        // it, the claim would stay set when the basket carried off was not one handed over.
        if (claimed) text += Line(QStringLiteral("b") + Nn(PositionOccupiedFlag(c.first)));
        // A basket handed over there: the previous robot hands its next basket over only once
        // none of its hand-overs holds one (the codes come one at a time). Not for a basket of
        // this robot's own, while the previous robot's waits on another of its hand-overs.
        if (handOver)
            text += Line(QStringLiteral("V") + Nn(TransferPositionFlag(c.first))) +
                    Line(QStringLiteral("K00c00")) +
                    Line(QStringLiteral("b") + Nn(AnyTrpOccupiedFlag(RobotNumbered(n - 1))));
        StoreSbr(sbr, text + Return());
    }
    // Called only while a basket stands there: a claim made before a basket is put there stays.
    return Line(QStringLiteral("H") + CellOf(c.first) + QLatin1Char('S') + Nn(sbr), description);
}

} // namespace

// Gives the number even when no body can be written for lack of a first or last position. Order
// matters in the body: claim, motor, then the codes, so that the cells change only after the
// baskets have moved, and the release of the claim comes last.
int MakeChainStepSub(const QString& chainText) {
    const Chain c(chainText);
    const QString translated = T(QStringLiteral("Move Chain one step")) + QLatin1Char(' ') + c.name +
                               QStringLiteral(", ") + T(QStringLiteral("decided"));
    const int n = Sub(QStringLiteral("Move Chain one step ") + chainText + QStringLiteral(", decided"), translated);
    if (SubDefined(n) || !c.first || !c.last) return n;
    clsRobot* current = gMakeRobot.get();
    clsRobot* previous = RobotNumbered(gMakeRobotNumber - 1);
    clsRobot* next = RobotNumbered(gMakeRobotNumber + 1);
    const bool afterFirst = gMakeRobotNumber > 1;

    QString text = Line(QStringLiteral("<") + Nn(n), translated);
    // The wait for the left robot's claim comes before this robot claims the chain: waiting for
    // it while holding the own claim stands both robots still once the left robot claims in
    // between (it then waits for this robot's claim to go).
    const QString claimTheChain = MakeChainSynchSbr(chainText);
    if (afterFirst) {
        const int waiting = WaitForRobotMessage(previous);
        const int claim = ChainSynchFlag(previous, current);
        text += Line(QStringLiteral("*") + Nn(waiting)) + Line(QStringLiteral("u") + Nn(claim)) +
                Line(QStringLiteral("*00"));
    }
    text += claimTheChain;
    // Every robot that moves the chain drives its motor.
    text += MakeChainMotorSbr(LineIndexOf(c.last), chainText);
    // The tag goes into both the message and its key. A chain whose name ends in 2 gets [S2]; the
    // ovens use numbers above the count of chains.
    const QString started = QStringLiteral("[S") + c.Number() + QLatin1Char(']');
    text += Line(QStringLiteral("*") + Nn(Message(started + T(QStringLiteral("Chain Started")) + QLatin1Char(' ') + c.name,
                                                  started + QStringLiteral("Chain Started ") + chainText)));
    // The code of a basket handed over by the previous robot is checked here, ahead of the shift,
    // while the first cell still belongs to the basket that left the first place.
    if (afterFirst && FromPreviousRobot(c.first))
        if (const int ft = TransferPositionFlag(c.first); ft > 0)
            text += Line(QStringLiteral("V") + Nn(ft)) + MakeTransferPositionCheck(c.first, QStringLiteral("H00S"));
    // Has to come before the shift as well: its call line tests the first position's cell, which
    // no longer tells of this basket once the codes have moved on.
    if (afterFirst) text += MakeFirstPlaceLeftSbr(chainText);
    if (gHCR) gHCR->SetDescription(gMaxCells, T(QStringLiteral("Temporary storage of Basket Code")));

    // The codes move one position towards the chain's end.
    if (gVer1106) {
        text += Line(QStringLiteral("~") + CellOf(c.first) + QLatin1Char('-') + CellOf(c.last));
    } else {
        // Works from the end to the front. For A, B, C the lines are B to C, then A to B; the
        // other way round A's code would overwrite B's before that had moved on, and would then
        // reach C too.
        for (qsizetype i = chainText.size() - 1; i >= 1; --i)
            text += Line(QStringLiteral("M") + CellOf(LinePositionOfId(chainText[i - 1])) + QLatin1Char('-') +
                         CellOf(LinePositionOfId(chainText[i])));
    }

    // The basket has left the first position; the infrareds of the later ones follow it.
    text += MakeAccessoryActivation(c.first, QString(), QString(), false);
    for (qsizetype i = 1; i < chainText.size(); ++i) {
        clsPosition* p = LinePositionOfId(chainText[i]);
        if (!HasAccessoryOfType(p, QStringLiteral("Infrared"))) continue;
        const int place = LineIndexOf(p);
        // Raised only around the two infrared calls, since the flag changes how their particular
        // settings are written. Left set, it would also affect accessory texts written later for
        // other steps.
        gChainStepBusy = true;
        text += MakeAccessorySubroutine(place, QStringLiteral("Infrared"), MinimumTimeText(p, nullptr, false, 0));
        text += MakeAccessorySubroutine(place, QStringLiteral("Infrared"), QString());
        gChainStepBusy = false;
    }

    // Hand-over of the basket at the chain's end to the next robot.
    const int lastTransfer = TransferPositionFlag(c.last);
    // Applies only if a next robot exists and this chain ends on the last of the robot's
    // positions. Other chains write no sending of the code.
    if (next && !gRobotPositions.isEmpty() && gRobotPositions.back() == chainText.back()) {
        const QString description = T(QStringLiteral("Send Code")) + QLatin1Char(' ') + RobotText(current) +
                                    QStringLiteral(" > ") + RobotText(next);
        const int send = Sbr(description, QStringLiteral("Send Code ") + RobotId(current) + QStringLiteral(" > ") +
                                              RobotId(next));
        if (!SbrDefined(send)) {
            QString sbr = Line(QStringLiteral("?") + Nn(send), description);
            // Versions above 9 get the next robot's number in the line itself. For the others the
            // line carries only the cell and a framed comment.
            if (ChosenVersionNumber() > 9)
                sbr += Line(QStringLiteral("D") + CellOf(c.last) + QLatin1Char('-') + Nn(next->id), description);
            else
                sbr += Line(QStringLiteral("D") + CellOf(c.last) + MakeFramedComment(description, QLatin1Char('*')));
            // The code must be sent before its cell is cleared. From then on the cell no longer
            // tells of the basket, so the transfer flag set next is what marks the place as taken.
            sbr += ClearCellLine(c.last->Cell);
            if (lastTransfer > 0) sbr += Line(QStringLiteral("B") + Nn(lastTransfer));
            // 70 percent of the default residence time, rounded to whole seconds: 300 seconds give
            // 210. Without a valid default time it is 0.
            const int handOver = static_cast<int>(std::nearbyint(0.7 * DefaultResidenceSeconds()));
            sbr += Line(QStringLiteral("Q") + Nn(FirstMinimumTimeFlag(c)) + SecondsTimeText(handOver));
            StoreSbr(send, sbr + Return());
        }
        text += Line(QStringLiteral("H") + CellOf(c.last) + QLatin1Char('S') + Nn(send) +
                     MakeFramedComment(description, QLatin1Char('*')));
    }

    // The delay starts here and is waited for only after the lines that follow, so the time they
    // take counts towards it. Timer number 0 means there is none, and then both the delay and the
    // feedback checks are left out.
    if (gFeedbackDelayTimer != 0) text += Line(QStringLiteral("c") + Nn(gFeedbackDelayTimer) + QStringLiteral("'00\"01"));
    if (const int ft = TransferPositionFlag(c.first); ft > 0) text += Line(QStringLiteral("b") + Nn(ft));
    // A chain fed from a loading position starts the default residence time on its last cell, the
    // same cell whose time the start subroutine waits for.
    if (IsLoadingPosition(c.first))
        text += Line(QStringLiteral("c") + CellOf(c.last) + SecondsTimeText(DefaultResidenceSeconds()));
    if (gFeedbackDelayTimer != 0) {
        text += Line(QStringLiteral("W") + Nn(gFeedbackDelayTimer));
        for (qsizetype i = 1; i < chainText.size(); ++i) {
            clsPosition* p = LinePositionOfId(chainText[i]);
            const std::vector<clsAccessory*> accessories = AccessoriesBelow(p);
            // Only the first accessory found below a position gets its feedback check, and the
            // check's prefix ties it to a basket code in that position's cell.
            if (!accessories.empty()) text += MakeFeedbackChecks(accessories.front(), QStringLiteral("H") + CellOf(p));
        }
    }
    // Release of this robot's claim.
    if (afterFirst) text += Line(QStringLiteral("b") + Nn(ChainSynchFlag(current, previous)));
    StoreSub(n, text + Return());
    return n;
}

// Two robots may raise their claims at the same moment, so looking once is not enough. The
// subroutine waits for the left claim to go, sets its own and looks again: if the left one is
// clear it leaves with its own claim held, otherwise it drops the claim and starts over. The right
// robot is thus the one that gives way, and robot 1, with no left neighbour, needs no such text.
// The chain step releases the claim at its end.
QString MakeChainSynchSbr(const QString& chainText) {
    if (gMakeRobotNumber <= 1) return {};
    const Chain c(chainText);
    clsRobot* current = gMakeRobot.get();
    clsRobot* previous = RobotNumbered(gMakeRobotNumber - 1);
    const QString translated = T(QStringLiteral("Chain Synch")) + QLatin1Char(' ') + c.name;
    const int n = Sbr(QStringLiteral("Chain Synch ") + chainText, translated);
    if (!SbrDefined(n)) {
        const int leftClaim = ChainSynchFlag(previous, current);
        const int ownClaim = ChainSynchFlag(current, previous);
        StoreSbr(n, Line(QStringLiteral("?") + Nn(n), translated) + Line(QStringLiteral("u") + Nn(leftClaim)) +
                        Line(QStringLiteral("B") + Nn(ownClaim)) + Line(QStringLiteral("V") + Nn(leftClaim)) +
                        Line(QStringLiteral("K00c00"), QStringLiteral("Exit if left robot flag is set")) +
                        Line(QStringLiteral("b") + Nn(ownClaim)) +
                        Line(QStringLiteral("s") + Nn(n), T(QStringLiteral("Call Myself"))) + Return());
    }
    return Line(QStringLiteral("s") + Nn(n), translated);
}

// The moved flag is set after the pulse lines, inside the same subroutine, so whoever calls the
// motor also marks the chain as moved and a later start in the same run leaves at once.
QString MakeChainMotorSbr(int lastLineIndex, const QString& chainText) {
    const Chain c(chainText);
    const int n = Sbr(c.Described(QStringLiteral("Chain Motor")), c.Keyed(QStringLiteral("Flag for Chain Motor")));
    if (!SbrDefined(n))
        StoreSbr(n, Line(QStringLiteral("?") + Nn(n)) + MakeChainMotorPulse(lastLineIndex, n) +
                        Line(QStringLiteral("B") + Nn(MovedFlag(c))) + Return());
    return Line(QStringLiteral("s") + Nn(n));
}

// The input is read again after each pulse, and the result decides on another round. sbrNumber
// must be the subroutine these lines are stored in, or the repeat would run a different motor.
QString MakeChainMotorPulse(int lineIndex, int sbrNumber) {
    const int input = TableEntry(gStepNotReachedInput, lineIndex);
    return Line(QStringLiteral("T") + Nn(TableEntry(gMotorOutput, lineIndex)) + QStringLiteral("'00\"00,05")) +
           Line(QStringLiteral("l") + Nn(input) + QLatin1Char('-') + Nn(input)) +
           Line(QStringLiteral("K00S") + Nn(sbrNumber), T(QStringLiteral("Call Myself")));
}

// The waits come before the pulse: first for the oven's end, if it has such an input, then for the
// previous robot. The loading flag is cleared only after the motor lines, so it stays set while
// the conveyor is still moving.
QString MakeOvenStepSub(int ovenLineIndex, const QString& ovenNodeText, const QString& callPrefix) {
    const QString description = T(QStringLiteral("Chain Motor")) + QLatin1Char(' ') + ovenNodeText;
    clsPosition* oven = PositionAtLine(ovenLineIndex);
    const int n = Sbr(description, OvenMotorKey(oven, ovenNodeText));
    if (!SbrDefined(n)) {
        QString text = Line(QStringLiteral("?") + Nn(n), description);
        if (const int ii = ConveyorEndInput(oven); ii != 0) {
            const QString free = QStringLiteral("Wait Oven unloading position free");
            text += Line(QStringLiteral("*") + Nn(Message(T(free), free))) + Line(QStringLiteral("i") + Nn(ii));
        }
        if (gMakeRobotNumber > 1) {
            const int waiting = WaitForRobotMessage(RobotNumbered(gMakeRobotNumber - 1));
            const int synch = OvenSynchFlag(IdOf(oven));
            text += Line(QStringLiteral("*") + Nn(waiting)) + Line(QStringLiteral("u") + Nn(synch)) +
                    Line(QStringLiteral("*00"));
        }
        text += MakeChainMotorPulse(ovenLineIndex, n);
        // Oven numbers follow on from the chains: with 3 chains the second entry of gOvens gets
        // [S5]. The added 1 makes the list's index, which starts at 0, count from 1.
        const int ovenPlace = oven ? static_cast<int>(gOvens.indexOf(oven->ID)) + 1 : 0;
        const QString started =
            QStringLiteral("[S") + QString::number(static_cast<int>(gChains.size()) + ovenPlace) + QLatin1Char(']');
        text += Line(QStringLiteral("*") + Nn(Message(started + T(QStringLiteral("Chain Started")) + QLatin1Char(' ') +
                                                          ovenNodeText,
                                                      started + QStringLiteral("Chain Started ") + ovenNodeText)));
        text += Line(QStringLiteral("b") + Nn(ConveyorLoadingFlag(oven)));
        StoreSbr(n, text + Return());
    }
    if (!callPrefix.isEmpty()) return Line(callPrefix + QLatin1Char('S') + Nn(n), description);
    return Line(QStringLiteral("s") + Nn(n), description);
}

// Unlike the start subroutine this one does not wait: a condition that is not met makes it leave,
// so the robot can go on with other work and try later. The conditions only decide whether to
// begin; the step called at the end still waits for the left robot and claims the chain, as that
// robot may claim it after the test here.
QString MakeChainStepIfAllowedSub(const QString& chainText) {
    const Chain c(chainText);
    const QString description = T(QStringLiteral("Move Chain one step")) + QLatin1Char(' ') + c.name +
                                QStringLiteral(", ") + TP(QStringLiteral("if allowed"));
    const int n = Sub(QStringLiteral("Move Chain one step ") + chainText + QStringLiteral(", if allowed"), description);
    if (!SubDefined(n) && c.first && c.last) {
        const QString endCell = CellOf(c.last);
        const QString leave = QStringLiteral("H00c00");
        // Leave when the end is occupied.
        QString text = Line(QStringLiteral("<") + Nn(n), description) + Line(QStringLiteral("H") + endCell + QStringLiteral("c00"));
        if (IsLoadingPosition(c.first))
            text += Line(QStringLiteral("e") + endCell + QStringLiteral("'00\"10")) + Line(QStringLiteral("K00c00"));
        const int end = ConveyorEndInput(c.last);
        const int step = TableEntry(gStepNotReachedInput, LineIndexOf(c.last));
        text += Line(QStringLiteral("l") + Nn(end) + QLatin1Char('-') + Nn(end)) + Line(leave);
        text += Line(QStringLiteral("l") + Nn(step) + QLatin1Char('-') + Nn(step)) +
                Line(leave, QStringLiteral("Exit if chain is not in step"));
        if (FromPreviousRobot(c.first)) text += Line(QStringLiteral("V") + Nn(FirstMinimumTimeFlag(c))) + Line(leave);
        // Covers a basket this robot has handed over at the chain's end. Its cell was cleared when
        // the code was sent, so the cell test at the top cannot see it and the transfer flag has
        // to.
        if (c.last->Transfer == gMakeRobotNumber)
            if (const int ft = TransferPositionFlag(c.last); ft > 0) text += Line(QStringLiteral("V") + Nn(ft)) + Line(leave);
        if (gMakeRobotNumber > 1)
            text += Line(QStringLiteral("V") +
                         Nn(ChainSynchFlag(RobotNumbered(gMakeRobotNumber - 1), gMakeRobot.get()))) +
                    Line(leave, QStringLiteral("Exit if left robot flag is set"));
        text += Line(QStringLiteral("C") + Nn(MakeChainStepSub(chainText)));
        StoreSub(n, text + Return());
    }
    return Line(QStringLiteral("H00c") + Nn(n), description);
}

} // namespace orbel
