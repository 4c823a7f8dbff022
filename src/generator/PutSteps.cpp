#include "generator/PutSteps.h"

#include "generator/AccessoryLines.h"
#include "generator/CoordinateCreation.h"
#include "generator/LidsAndWaiting.h"
#include "generator/MainRoutine.h"
#include "generator/MovementChecks.h"
#include "generator/MovementProcedure.h"
#include "generator/ProgramCheck.h"
#include "generator/ProgramSections.h"
#include "generator/ProgramText.h"
#include "generator/ResourceNaming.h"
#include "generator/RobotTravel.h"
#include "generator/RoutineLines.h"
#include "generator/SequenceAnalysis.h"
#include "generator/TakeSteps.h"
#include "generator/clsMovement.h"
#include "model/installation/GeneratorOptions.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsMasterBasket.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsPrgItem.h"
#include "model/objects/clsRobot.h"
#include "model/queries/IOLookups.h"
#include "shell/Translate.h"

#include <algorithm>

namespace orbel {

namespace {

const QString kSp = QStringLiteral(" ");

// The fixed Y coordinate a square grip lifts to from a position with coordinates of its own.
constexpr int kSquareHookUp = 60;
// How long a conveyor runs after a basket was put on it or taken from it.
constexpr int kConveyorSeconds = 10;

QString Line(const QString& instruction, const QString& comment = {}) {
    return MakePrgLine(instruction, comment);
}
QString Numbered(const char* code, int number, const QString& comment = {}) {
    return MakePrgLine(QLatin1String(code) + TwoDigits(number), comment);
}
QString Comment(const char* phrase) {
    return TranslateMake(QLatin1String(phrase));
}

bool IsType(const clsPosition* p, const char* type) {
    return p && p->Typ() == QLatin1String(type);
}

// A common coordinate of the hook's height above a position, or the fixed number the unit
// keeps for it when the robot's table has none left.
int CommonY(int type, int fallback) {
    const int n = CoordinateNumber(type, nullptr);
    return n < 1 ? fallback : n;
}

// The number at the start of the last nine characters of the programmer version's file name
// ("Ver 11.04.qvs" gives 11.04), read as a number is read from the start of a text: blanks
// skipped, then digits with at most one decimal point.
double ProgrammerVersionNumber() {
    const QString tail = gSelectedProgrammerVersion.right(9).trimmed();
    QString number;
    bool point = false;
    for (QChar ch : tail) {
        if (ch.isDigit()) {
            number += ch;
        } else if (ch == QLatin1Char('.') && !point) {
            point = true;
            number += ch;
        } else {
            break;
        }
    }
    return number.toDouble();
}

// The conveyor runs for ten seconds.
QString ConveyorRun(int output, const QString& comment = {}) {
    return Line(QStringLiteral("T") + TwoDigits(output) + SecondsTimeText(kConveyorSeconds) +
                    QStringLiteral(",00"),
                comment);
}

// The loading conveyor advances the next basket.
QString AdvanceLoadingConveyor(const MovementContext& c) {
    for (int o : MakeItemsOf(c.robot).O(c.srcIndex))
        for (clsAccessory* a : gOutputAccessories(c.robotNumber, o))
            if (a && a->Typ() == QLatin1String("Conveyor Motor"))
                return ConveyorRun(o, Comment("Advance Conveyor") + kSp + c.src->Text());
    return {};
}

// The last position where a basket taken over is dipped without deposit on its way that is
// itself one of the previous robot's hand-overs to this robot; none when there is no such dip.
QChar PreviousRobotsHandOverDippedInto(const MovementContext& c) {
    const clsMovement* parent = gNoDepositParent;
    if (!parent || !parent->TransferTake || c.robotNumber < 2 || gIncomingTransfers.size() < 2) return {};
    const int robotId = c.robot ? c.robot->id : 0;
    for (qsizetype k = parent->Intermediate.size(); k-- > 0;) {
        const QChar id = parent->Intermediate.at(k);
        const clsPosition* p = LinePositionOfId(id);
        if (p && id != parent->Source() && p->ICP + 1 == robotId && TransferPositionFlag(p) != 0) return id;
    }
    return {};
}

// The previous robot learns that none of its hand-overs holds a basket only once this robot
// has left the one it dips the basket into: until then that robot would put onto the basket
// dipped, and, with a lid, open it for its own put while this robot closes it.
QString ReleaseAfterLeavingTheDippedHandOver(const MovementContext& c) {
    const clsPosition* src = c.src;
    if (!c.movement->FromNoDep || src->ID.isEmpty() || PreviousRobotsHandOverDippedInto(c) != src->ID.front())
        return {};
    QString text;
    if (const ObjectRef<clsPosition>* closing = gPendingLidClose.Find(src->ID); closing && closing->get())
        text += MakeWaitLidClosed(closing->get());
    return text + Numbered("b", AnyTrpOccupiedFlag(c.previousRobot));
}

// The source no longer holds the basket: the flags that kept the neighbour away go.
QString ReleaseSourceFlags(const MovementContext& c) {
    const clsMovement* m = c.movement;
    const clsPosition* src = c.src;
    // A basket dipped back into the position it was taken from holds the position still: the
    // other robot learns it free from the take that carries the basket on.
    const bool carriedOn = m->Destination() != m->Source();
    const bool takenOver = m->TransferTake && carriedOn;
    // Dipped on its way into another of the previous robot's hand-overs, the basket keeps that
    // robot's hand-overs taken until this robot has left that one.
    const bool releaseLater = takenOver && m->NoDeposit && !PreviousRobotsHandOverDippedInto(c).isNull();
    // From an oven, one of the previous robot's several hand-overs: that robot puts no other
    // basket on any of them until this one is taken from the oven's end.
    if (IsType(src, "Oven"))
        return c.robotNumber > 1 && gIncomingTransfers.size() > 1 && takenOver && !releaseLater
                   ? Numbered("b", AnyTrpOccupiedFlag(c.previousRobot))
                   : ReleaseAfterLeavingTheDippedHandOver(c);
    const int robots = static_cast<int>(gRobots.Objects().size());
    const int robotId = c.robot ? c.robot->id : 0;
    QString text;
    if (c.robotNumber > 1 && takenOver)
        if (const int flag = TransferPositionFlag(src)) {
            // Once free, the previous robot opens the lid again for its next basket: a lid still
            // closing would never be closed for this robot's wait.
            if (const ObjectRef<clsPosition>* closing = gPendingLidClose.Find(src->ID); closing && closing->get())
                text += MakeWaitLidClosed(closing->get());
            text += Numbered("b", flag);
        }
    if (c.robotNumber < robots && gOutgoingTransfers.size() > 1 && src->ICP == robotId && carriedOn)
        text += Numbered("b", PositionOccupiedFlag(src));
    if (c.robotNumber > 1 && gIncomingTransfers.size() > 1) {
        if (robotId == src->ICP + 1 && carriedOn) text += Numbered("b", PositionOccupiedFlag(src));
        if (takenOver && !releaseLater) text += Numbered("b", AnyTrpOccupiedFlag(c.previousRobot));
    }
    return text + ReleaseAfterLeavingTheDippedHandOver(c);
}

// The destination's external liftout must have ended its cycle and be at rest.
QString DestinationLiftoutReady(const MovementContext& c) {
    const QString text = Comment("Wait for end of cycle") + kSp + c.xlD->Text();
    const int msg =
        GetPrgNumber(text, QStringLiteral("Wait for end of cycle") + c.xlD->Key(), QStringLiteral("MMM"));
    const int cycleEnded = LiftoutConnection(gLiftoutCycleEndedInput, c.dstIndex, c.xlD, c.dst, "Cycle Ended");
    const int down = LiftoutConnection(gLiftoutDownOutput, c.dstIndex, c.xlD, c.dst, "Downstroke");
    const int up = LiftoutConnection(gLiftoutUpOutput, c.dstIndex, c.xlD, c.dst, "Upstroke");
    return Numbered("*", msg) + Numbered("I", cycleEnded, text) + Numbered("o", down) + Numbered("o", up);
}

// A rotating grip turns the basket in the destination's liquid for the robot's rotation
// time (its stored whole seconds). The turn opens the basket's visit there, a dip's as a
// deposit's: the put follows with the deposit lines. A put written here as well put the dipped
// basket twice, and the second put, of a hook the first had emptied, made up a basket of no
// code on the occupied position.
QString RotationInLiquid(const MovementContext& c) {
    QString text = Line(QStringLiteral("F01"), Comment("Start Rotation")) + Line(QStringLiteral("S02")) +
                   Numbered("Y", CoordinateNumber(kCoordRotatingTongs, c.dst));
    text += MakeDepositLines(c.xlD, c.lidD, gDestinationMinTime, c.dst, c.movement, c.dstIndex, true);
    text += Line(SecondsTimeText(RotationSeconds(c.robot)));
    text += Line(QStringLiteral("f01"), Comment("Stop Rotation")) + Numbered("Y", gDestSlowY);
    return text;
}

// What must hold before the basket touches down.
QString BeforeTouchDown(const MovementContext& c, const QString& grip) {
    const clsMovement* m = c.movement;
    QString text;
    if (grip == QLatin1String("Stackmover") && m->Unloading)
        text += Line(QStringLiteral("F01"), Comment("Basket detector ON"));
    if (!m->NoDeposit) text += Line(QStringLiteral("S01"));
    const int motor = TableEntry(gMotorOutput, c.dstIndex);
    if (m->Unloading && motor) text += Numbered("o", motor);
    if (const int agitation = TableEntry(gAgitationOutput, c.dstIndex))
        if (const int stopped = AgitationStoppedInput(agitation)) text += Numbered("i", stopped);
    if (grip == QLatin1String("Rotating with position (No release of basket)") &&
        (m->Unloading || m->TransferPut))
        text += Line(QStringLiteral("f01"), Comment("Stop Rotation"));
    if (gReleasingGrip && IsChainOrOvenPosition(c.dst)) text += ChainReadyBlock(c.dst);
    if (!m->NoDeposit) text += Numbered("Y", gDestLowY);
    return text;
}

// The grip lets the basket go.
QString Release(const MovementContext& c, const QString& grip) {
    const clsMovement* m = c.movement;
    QString text =
        Line(gReleasingGrip && !GripIsOneOf(grip, {"Rotating Tong", "Rotating with Unhook", "Tong"})
                 ? QStringLiteral("S04")
                 : QStringLiteral("S02"));
    // A leg that passes a position without deposit keeps the basket on the hook: no unhook,
    // and opening the grip there would drop it.
    if (m->NoDeposit) return text;
    if (grip.contains(QLatin1String("Unhook")) || NeedsOffsetCoordinates(c.robot, c.dst, false)) {
        text += Numbered("X", gDestUnhookX);
        gLastX = TwoDigits(gDestUnhookX);
    }
    if (grip == QLatin1String("Magnetic"))
        text += Line(QStringLiteral("F02"), Comment("Demagnetize")) + Line(QStringLiteral("A")) +
                Numbered("Y", gDestSlowY);
    else if (GripIsOneOf(grip, {"Tong", "Stackmover", "Rotating Tong"}))
        text += Line(QStringLiteral("f02"), Comment("Open Tong")) + Line(QStringLiteral("A")) +
                Numbered("Y", gDestSlowY);
    if (const int agitation = TableEntry(gAgitationOutput, c.dstIndex)) {
        ModelObject* position = c.dst;
        const OutputBase* output = OutputByNumber(agitation, gMakeRobot.get());
        const bool shared =
            output &&
            !OutputAccessoriesAtOtherPositions(output, position, QStringLiteral("Agitation")).empty();
        text += shared ? Numbered("O", agitation)
                       : Line(QStringLiteral("T") + TwoDigits(agitation) + gDestinationMinTime +
                              QStringLiteral(",00"));
    }
    return text;
}

// The empty hook goes up.
QString HookUp(const MovementContext& c, const QString& grip) {
    if (grip == QLatin1String("Magnetic"))
        return Line(QStringLiteral("f02"), Comment("Stop demagnetizing")) +
               Numbered("Y", CommonY(kCoordOverWithoutBasket, 62)) + Line(QStringLiteral("A"));
    if (grip == QLatin1String("Square"))
        return NeedsOffsetCoordinates(c.robot, c.dst, true) ? Numbered("Y", kSquareHookUp) : QString();
    QString text;
    if (!gReleasingGrip || GripIsOneOf(grip, {"Rotating Tong", "Rotating with Unhook", "Tong"}))
        text += Line(QStringLiteral("S04"));
    if (gReleasingGrip)
        text += c.xlD ? Numbered("Y", CommonY(kCoordOverWithBasket, 63))
                      : Numbered("Y", CommonY(kCoordOverWithoutBasket, 62));
    return text;
}

// Grip functions that were on during the put go off.
QString GripFunctionsOff(const MovementContext& c, const QString& grip) {
    const clsMovement* m = c.movement;
    QString text;
    if (!gReleasingGrip && (m->Unloading || m->TransferPut))
        text += Line(QStringLiteral("f01"), Comment("Stop Rotation"));
    if (GripIsOneOf(grip, {"Rotating Tong", "Rotating with Unhook"}) && !m->Loading)
        text += Line(QStringLiteral("f01"), Comment("Stop Rotation"));
    if (grip == QLatin1String("Stackmover") && m->Unloading)
        text += Line(QStringLiteral("f01"), Comment("Basket detector OFF"));
    return text;
}

// The destination's external liftout takes the basket down for its immersion time
// (the stored whole seconds).
QString ExternalLiftoutProgram(const MovementContext& c) {
    const std::vector<clsAccessory*> liftouts = gExternalLiftouts.Objects();
    int ll = 0;
    for (std::size_t k = 0; k < liftouts.size(); ++k)
        if (liftouts[k] == c.xlD) ll = static_cast<int>(k) + 1;
    // A basket taken from a chain's end has its code where the take kept it: the end's cell
    // holds the next basket's code by now, or none.
    const int cc = IsType(c.src, "Chain") ? ChainTakeCell(c.src) : c.src->Loading ? 64 : c.src->Cell;
    return Line(QStringLiteral("z") + TwoDigits(ll) + QStringLiteral("-") + TwoDigits(cc),
                Comment("Program to run")) +
           Numbered("O", TableEntry(gLiftoutDownOutput, c.dstIndex), Comment("Downstroke")) +
           Numbered("i", TableEntry(gLiftoutCycleEndedInput, c.dstIndex),
                    Comment("Check not at End of Cycle")) +
           Line(QStringLiteral("t") + TwoDigits(TableEntry(gLiftoutUpOutput, c.dstIndex)) +
                    SecondsTimeText(gExtLiftoutImmersionTime) + QStringLiteral(",00"),
                Comment("Enable Upstroke after Immersion time"));
}

// The basket code goes to the next robot (to all robots before programmer version 10).
QString SendCode(const MovementContext& c, int cell) {
    const QString robotName = c.robot ? c.robot->Text() : QString();
    if (ProgrammerVersionNumber() > 9) {
        const QString next = c.nextRobot ? c.nextRobot->Text() : QString();
        return Line(QStringLiteral("D") + TwoDigits(cell) + QStringLiteral("-") +
                        TwoDigits(c.robotNumber + 1),
                    Comment("Send Code") + kSp + robotName + QStringLiteral(" > ") + next);
    }
    return Line(QStringLiteral("D") + TwoDigits(cell), Comment("Send Code") + kSp + robotName +
                                                           QStringLiteral(" > ") + Comment("All Robots") +
                                                           QStringLiteral("!!!"));
}

// A basket handed over into an oven among the robot's several hand-overs: the next robot,
// waiting for any of them to hold a basket, is told as for a put on a tank (else it waits for
// good while the basket stays at the oven's entry, the conveyor it steps never started). The
// take from the oven's end clears the word again.
QString OvenHandOverFlag(const MovementContext& c) {
    const clsMovement* m = c.movement;
    if (!IsType(c.dst, "Oven") || !m->TransferPut || m->NoDeposit || gOutgoingTransfers.size() <= 1) return {};
    return Numbered("B", AnyTrpOccupiedFlag(c.robot));
}

// The destination's occupation flags (a destination with a lid sets them when its lid closes).
QString OccupationFlags(const MovementContext& c) {
    const clsMovement* m = c.movement;
    const clsPosition* dst = c.dst;
    // A basket dipped without deposit is taken back at once: the oven's entry is free again,
    // and the flag, cleared only when the conveyor steps, would keep every put out of an oven
    // left empty.
    if (IsType(dst, "Oven")) {
        if (m->NoDeposit) return {};
        // Each flag takes its number in turn: the conveyor's first.
        QString flags = Numbered("B", ConveyorLoadingFlag(dst));
        flags += OvenHandOverFlag(c);
        return flags;
    }
    QString text;
    if (m->TransferPut) {
        if (gOutgoingTransfers.size() <= 1) {
            if (!m->NoDeposit) text += Numbered("B", TransferPositionFlag(dst));
        } else {
            text += Numbered("B", AnyTrpOccupiedFlag(c.robot));
            text += Numbered("B", TransferPositionFlag(dst));
            if (dst->ICP == c.robotNumber) text += Numbered("B", PositionOccupiedFlag(dst));
        }
        return text;
    }
    if (gOutgoingTransfers.size() > 1 && dst->ICP == c.robotNumber)
        text += Numbered("B", PositionOccupiedFlag(dst));
    if (gIncomingTransfers.size() > 1 && c.robotNumber > 1 && c.robotNumber == dst->ICP + 1)
        text += Numbered("B", PositionOccupiedFlag(dst));
    return text;
}

// A basket put on a FIFO starts the FIFO's decremental counter.
QString StartFifoCounter(const MovementContext& c) {
    const int cc = FifoCounterCell(c.dst);
    const int n = static_cast<int>(c.movement->FIFOp.size());
    const QString phrase = Comment("Start decremental counter for FIFO");
    if (n > 0 && gNNN) {
        QStringList groups;
        for (const QString& group : gRobotFifos)
            if (group.size() == n) groups << group;
        gNNN->SetDescription(n, phrase + kSp + groups.join(QStringLiteral(", ")));
    }
    return Line(QStringLiteral("a") + TwoDigits(n) + QStringLiteral("-") + TwoDigits(cc) +
                QStringLiteral(";") + phrase + kSp + c.dst->Text());
}

// The lids still moving are awaited (the waits take them off their lists).
QString WaitPendingLids(bool opened) {
    QString text;
    for (const QString& id : gPendingLidClose.Keys())
        if (const ObjectRef<clsPosition>* p = gPendingLidClose.Find(id))
            if (clsPosition* position = p->get()) text += MakeWaitLidClosed(position);
    if (!opened) return text;
    for (const QString& id : gPendingLidOpen.Keys())
        if (const ObjectRef<clsPosition>* p = gPendingLidOpen.Find(id))
            if (clsPosition* position = p->get()) text += MakeWaitLidOpened(position);
    return text;
}

// The feedback of the accessories switched on here is checked once its delay is over.
QString ActivatedFeedbackChecks() {
    if (gFeedbackDelayTimer <= 0 || gActivatedAccessories.IsEmpty()) return {};
    std::vector<clsAccessory*> accessories;
    for (const auto& entry : gActivatedAccessories)
        if (clsAccessory* a = entry.second.accessory.get()) accessories.push_back(a);
    QString text;
    for (clsAccessory* a : accessories)
        if (FindParentOfClass(a, QStringLiteral("Position")))
            text += Numbered("W", gFeedbackDelayTimer) + MakeFeedbackChecks(a);
    return text;
}

// A basket kept in a tank before the oven waits for the oven's loading flag, which only the
// oven's start clears, and the routine leaves early while the robot keeps a basket. The main
// routine starts the ovens it has met before it leaves there, so that the start is reached in
// every pass. The first robot leaves at its loadings, the first places of every one of its
// routines: each of its ovens is met before any leave. A later robot leaves at its hand-overs;
// there the start is still reached after each new basket where the routine leaves at one place
// only and takes new baskets in there or after it: the pass that takes a basket in goes on to
// the end and starts the oven. Not so where a new basket comes in before the routine's last
// leaving place (a chain that carries the handed-over baskets in): that place leaves with the
// basket just taken in. A second visit to this oven would let the basket out of it take the
// entry the kept basket waits for; a hand-over into the oven is started by the next robot.
// Neither is counted as reached.
bool OvenStartedAfterEachNewBasket(const MovementContext& c) {
    const clsPosition* oven = c.dst;
    if (c.movement->TransferPut || oven->ID.isEmpty() || gRobotPositions.endsWith(oven->ID.front())) return false;
    if (!gASSP.isEmpty() && IsChainOrOvenPosition(LinePositionOfId(gASSP.front()))) return false;
    const bool firstRobot = c.robotNumber == 1;
    int exits = 0;
    for (QChar id : gRobotPositions) {
        const clsPosition* p = LinePositionOfId(id);
        if (!p) continue;
        if (LeavesWhileABasketIsKeptAt(p)) {
            if (IsChainOrOvenPosition(p)) return false;
            ++exits;
        } else if (p->Loading && !firstRobot) {
            return false;
        }
    }
    if (exits == 0 || (exits > 1 && !firstRobot)) return false;
    for (const clsMasterBasket* mb : MasterBasketsThatRun())
        if (mb->RobotSequence(c.robotNumber).count(oven->ID.front()) > 1) return false;
    return true;
}

// A robot between two others that takes each basket over and hands it straight on to its one
// hand-over keeps no basket of its own between them: the basket it holds is the one the next
// robot takes, and it takes the next basket over once that one is gone. A dip on the way, a
// position of its own or a second hand-over would keep a basket where the robot leaves its
// routine for the next one handed over.
bool HandsEveryBasketStraightOn() {
    if (gOutgoingTransfers.size() != 1 || gRobotMovements.empty()) return false;
    return std::all_of(gRobotMovements.begin(), gRobotMovements.end(), [](const clsMovement* m) {
        return m->TransferTake && m->TransferPut && m->Intermediate.isEmpty() && m->RobotLiftout.isEmpty() &&
               m->DepInRobLift.isEmpty();
    });
}

} // namespace

void MakePutSteps(MovementContext& c) {
    clsMovement* m = c.movement;
    clsPosition* src = c.src;
    clsPosition* dst = c.dst;
    if (!m || !src || !dst) return;
    QString& body = c.body;
    const QString grip = c.robot ? c.robot->Grip() : QString();
    const QString lowGrip = grip.toLower();
    const bool handOverIntoChain = m->TransferPut && IsChainOrOvenPosition(dst);
    const bool deposit = gReleasingGrip && !m->NoDeposit;
    // A grip that keeps the basket on the hook lets it hang in each treatment and lifts it out
    // with its next take: the robot leaves its routine early while one of its positions holds
    // a basket, and only a new basket starts it again. That stands still where the basket kept
    // must wait for something the routine does after that exit: a robot that takes its baskets
    // over from the previous robot would never run again with the next basket waiting for it
    // on the transfer position (its code was read with the last one); an oven is started at
    // the routine's end, so a basket kept in a tank before it would wait for good for the oven
    // to make room, unless the routine reaches that start after each new basket
    // (OvenStartedAfterEachNewBasket). The first robot's hand-over on a position without a lid
    // (the loading starts it again), a robot between two others that hands every basket
    // straight on (HandsEveryBasketStraightOn), a chain (started inside the routine), an oven
    // entered straight from where the baskets come in, or from a dip on the way, and a hand-over
    // into an oven (the next robot starts it) run. No program for the others.
    if (!gReleasingGrip && c.robot) {
        const QString robotAndGrip =
            c.robot->Text() + QStringLiteral(" (") + TranslateMake(grip) + QLatin1Char(')');
        if (m->TransferPut && c.robotNumber > 1 && !HandsEveryBasketStraightOn())
            RefuseProgram(
                TranslateMake(QStringLiteral("A robot that takes its baskets over from the previous robot "
                                             "cannot keep them on the hook and hand them on: it would not "
                                             "run again for the next basket handed over. Give the robot a "
                                             "releasing grip, or let it hand each basket straight on to "
                                             "one position:")) +
                    QLatin1Char(' ') + robotAndGrip,
                QString::fromLatin1(refusal_rule::kGripHandOver));
        else if (m->TransferPut && c.lidD)
            // The lid stays open over the hook, and the next robot is told of a basket on a
            // position with a lid only once the lid has closed: it would never be told.
            RefuseProgram(TranslateMake(QStringLiteral("A grip that keeps the basket cannot hand it over on a "
                                                       "position with a lid, which stays open over the hook; take "
                                                       "the lid away or give the robot a releasing grip:")) +
                              QLatin1Char(' ') + robotAndGrip + QStringLiteral(", ") + dst->Text() +
                              QStringLiteral(" (") + routine::ShownId(dst) + QLatin1Char(')'),
                          QString::fromLatin1(refusal_rule::kGripHandOver));
        else if (IsType(dst, "Oven") && !m->NoDeposit && !m->FromNoDep && !m->Loading && !m->TransferTake &&
                 !m->TransferPut && !OvenStartedAfterEachNewBasket(c))
            RefuseProgram(
                TranslateMake(QStringLiteral("A grip that keeps the basket cannot wait with it for the "
                                             "oven, which is started only once the robot holds no basket; "
                                             "let the robot put into the oven where its baskets come in, "
                                             "or give it a releasing grip:")) +
                    QLatin1Char(' ') + robotAndGrip + QStringLiteral(", ") + dst->Text() +
                    QStringLiteral(" (") + routine::ShownId(dst) + QLatin1Char(')'),
                QString::fromLatin1(refusal_rule::kGripBeforeOven));
    }

    if (dst->Unloading && lowGrip.contains(QLatin1String("rotating")))
        body += Line(QStringLiteral("f01"), Comment("Stop Rotation"));
    if (IsChainOrOvenPosition(dst) && !dst->ID.isEmpty())
        body += MakeInputAlarmCall(dst->ID.front(), QStringLiteral("Cannot put basket, occupied!"),
                                   QStringLiteral("Detected Basket"));
    if (handOverIntoChain) {
        if (const int mine = ChainSynchFlag(c.robot, c.nextRobot)) body += Numbered("B", mine);
        if (const int theirs = ChainSynchFlag(c.nextRobot, c.robot)) body += Numbered("u", theirs);
    } else {
        body += MakeGoToPosition(c.dstIndex, false, false);
    }
    if (!gReleasingGrip && (m->Loading || m->TransferTake))
        body += Line(QStringLiteral("F01"), Comment("Start Rotation"));
    if (c.lidS) body += MakeCloseLid(src, c.lidS);
    if (m->Loading) body += AdvanceLoadingConveyor(c);
    body += ReleaseSourceFlags(c);
    if (c.xlD) body += DestinationLiftoutReady(c);
    if (const int agitation = TableEntry(gAgitationOutput, c.dstIndex)) body += Numbered("o", agitation);
    if (lowGrip.contains(QLatin1String("rotating")) && !m->Unloading &&
        FindNodeOfClass(dst, QStringLiteral("Liquid")))
        body += RotationInLiquid(c);
    // Source and destination may share one common slow-down coordinate the take already used.
    const QString slowDown = Numbered("Y", gDestSlowY);
    if (!body.contains(slowDown)) body += slowDown;
    body += BeforeTouchDown(c, grip);
    body += MakeDepositLines(c.xlD, c.lidD, gDestinationMinTime, dst, m, c.dstIndex, false);
    body += Release(c, grip);
    if (!m->NoDeposit) body += HookUp(c, grip);
    body += GripFunctionsOff(c, grip);
    if (deposit && c.xlD) body += ExternalLiftoutProgram(c);

    // The cell that holds the basket's code now: the temporary cell for a basket just loaded or
    // taken from a chain, else the source's own cell.
    int j = m->Loading ? gMaxCells : src->Cell;
    if (IsType(src, "Chain")) j = ChainTakeCell(src);
    if (m->Loading && gMultiLoadingInput > 0) {
        const int n =
            GetPrgNumber(Translate(QStringLiteral("The basket was loaded from")) + kSp + src->Text(),
                         QStringLiteral("The basket was loaded from") + kSp + src->ID, QStringLiteral("NNN"));
        body += Line(QStringLiteral("a") + TwoDigits(n) + QStringLiteral("-") + TwoDigits(gMaxCells - 1),
                     gHCR ? gHCR->Description(gMaxCells - 1) : QString());
    }
    // An oven's cell holds the reading of its conveyor's end, not the code of the basket taken
    // from it. Every treatment that passes the oven goes on the same way after it, so one of
    // their codes goes on with the basket: a later take chosen by code finds its way. A basket
    // that only dipped into the oven brought its own code into the cell.
    if (IsType(src, "Oven") && !m->Unloading && !m->FromNoDep && !m->AccCodes.isEmpty())
        body +=
            Line(QStringLiteral("a") + TwoDigits(*std::min_element(m->AccCodes.begin(), m->AccCodes.end())) +
                     QStringLiteral("-") + TwoDigits(j),
                 gHCR ? gHCR->Description(j) : QString());
    if (m->TransferPut && !IsType(dst, "Oven")) body += SendCode(c, j);
    if (m->Unloading || m->TransferPut)
        body += ClearCellLine(j);
    else
        body += Line(QStringLiteral("M") + TwoDigits(j) + QStringLiteral("-") + TwoDigits(dst->Cell));

    if (deposit && c.lidD) {
        if (IsType(dst, "Oven")) body += Numbered("B", ConveyorLoadingFlag(dst));
        body += MakeCloseLid(dst, c.lidD);
    }
    body += WaitPendingLids(true);
    // The next robot opens the lid for its take as soon as it sees the basket: told before the
    // lid has closed, it opened the lid while it was closing, and this robot waited for it to
    // close for good. Once closed, the basket is told as a basket put without lid is: among
    // several hand-overs the next robot waits for any of them to hold one, and this robot's
    // next hand-over asks that, not the position's own flag.
    if (deposit && c.lidD && !IsType(dst, "Oven")) {
        if (m->TransferPut && gOutgoingTransfers.size() <= 1) {
            if (const int flag = TransferPositionFlag(dst)) body += Numbered("B", flag);
        } else {
            body += OccupationFlags(c);
        }
    } else if (deposit && c.lidD) {
        body += OvenHandOverFlag(c);
    }
    if (deposit && (dst->Transfer || dst->Interference || dst->ICP || dst->Unloading))
        body += MakeGoToNonInterferencePosition();
    if (!c.lidD) body += OccupationFlags(c);
    if (handOverIntoChain) body += Numbered("b", ChainSynchFlag(c.robot, c.nextRobot));
    const int motor = TableEntry(gMotorOutput, c.dstIndex);
    if (deposit && dst->Unloading && motor) body += ConveyorRun(motor);
    if (gReleasingGrip && m->FIFOput && !m->TransferPut) body += StartFifoCounter(c);
    body += WaitPendingLids(false);
    body += MakePendingUltrasounds(0);
    if (c.lidD)
        body += MakeAccessoryActivation(dst, gDestinationMinTime, QStringLiteral("Ultrasound"), false);
    body += ActivatedFeedbackChecks();
}

} // namespace orbel
