#include "generator/MainRoutine.h"

#include "generator/AccessoryLines.h"
#include "generator/BasketCodePrograms.h"
#include "generator/ChainSubroutines.h"
#include "generator/LidsAndWaiting.h"
#include "generator/MovementChecks.h"
#include "generator/MovementProcedure.h"
#include "generator/ProgramCheck.h"
#include "generator/ResourceNaming.h"
#include "generator/RobotTravel.h"
#include "generator/RoutineLines.h"
#include "generator/SequenceAnalysis.h"
#include "generator/TakeChoice.h"
#include "generator/TakeSteps.h"
#include "generator/clsMovement.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/PositionIds.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsMasterBasket.h"
#include "model/objects/clsRobot.h"
#include "model/queries/IOLookups.h"
#include "model/queries/InstallationServices.h"

#include <algorithm>

namespace orbel {

using namespace routine;

namespace {

using Movements = std::vector<clsMovement*>;

const QString kConveyorEnd = QStringLiteral("Detected Basket Conveyor End");
const QString kOvenNotEmpty = QStringLiteral("Oven is not Empty");

bool IsType(const clsPosition* p, const char* type) {
    return p && p->Typ() == QLatin1String(type);
}
QString ChainOf(QChar id) {
    int number = 0;
    return FindChainOfPosition(QString(id), &number);
}
QString ReadInputLine(const QString& input, const QString& comment = {}) {
    return Line(QStringLiteral("l") + input + QLatin1Char('-') + input, comment);
}
Movements TakesFrom(QChar source) {
    Movements out;
    for (clsMovement* m : gRobotMovements)
        if (m->Source() == source) out.push_back(m);
    return out;
}
QString WithoutMarks(QString text, const QString& marks) {
    for (QChar mark : marks)
        text.remove(mark);
    return text;
}
bool RotatingGrip() {
    if (!gMakeRobot) return false;
    const QString grip = gMakeRobot->Grip();
    return grip == QLatin1String("Rotating with position (No release of basket)") ||
           grip == QLatin1String("Rotating (No release of basket)");
}

// -- 1 to 3: movements, FIFO counters, merging ---------------------------------------------

void MakeRobotMovements() {
    gRobotMovements.clear();
    gMovementsByPriority.clear();
    for (clsMasterBasket* rep : gUniqueRobotSequences.Objects())
        MakeMovements(rep);
    const auto firstEmpty = std::find_if(gMovementsByPriority.begin(), gMovementsByPriority.end(),
                                         [](const Movements& list) { return list.empty(); });
    gMovementsByPriority.erase(firstEmpty, gMovementsByPriority.end());
}

void CollectRobotFifos() {
    gRobotFifos.clear();
    auto add = [](const QString& group) {
        if (!group.isEmpty() && !gRobotFifos.contains(group)) gRobotFifos << group;
    };
    for (const clsMovement* m : gRobotMovements) {
        if (m->FIFOtake) add(m->FIFOt);
        if (!m->FIFOp.isEmpty() && !m->TransferPut) add(m->FIFOp);
    }
}

// The counters of the FIFO positions and the SBR that counts them down; its call line, or
// empty when the robot has no FIFO.
QString MakeFifoCounters() {
    if (gRobotFifos.isEmpty()) return {};
    QString members;
    for (QChar id : gASSP)
        for (const QString& group : gRobotFifos)
            if (group.contains(id) && !members.contains(id)) members += id;
    QList<int> cells;
    for (QChar id : members)
        cells << FifoCounterCell(LinePositionOfId(id));

    const QString key = QStringLiteral("Decrement FIFO counters");
    const int n = Sbr(T(key), key);
    if (!SbrDefined(n)) {
        const QString disable = QStringLiteral("Disable Decrement of FIFO counters");
        QString text = Line(QStringLiteral("?") + Nn(n), T(key)) +
                       Line(QStringLiteral("V") + Nn(LocalFlag(T(disable), disable)), T(disable)) +
                       Line(QStringLiteral("H00c00"));
        QStringList written;
        for (qsizetype i = 0; i < members.size(); ++i) {
            const clsPosition* p = LinePositionOfId(members[i]);
            const QString line = Line(QStringLiteral("-") + Nn(cells[i]), T(QStringLiteral("Decrement FIFO counter")) +
                                                                              QLatin1Char(' ') + ShownId(p) +
                                                                              QLatin1Char(' ') + TextOf(p));
            if (written.contains(line)) continue;
            written << line;
            text += line;
        }
        StoreSbr(n, text + Return());
    }
    return Line(QStringLiteral("s") + Nn(n), T(key));
}

// -- 4: priority strings -------------------------------------------------------------------

struct PriorityLists {
    QString loading, middle, unloading;
};

PriorityLists MakePriorityLists() {
    PriorityLists lists;
    const bool robot1 = gMakeRobotNumber == 1;
    const bool lastRobot = gMakeRobotNumber == gRobots.Count();
    for (QChar id : gRobotPositions) {
        const clsPosition* p = LinePositionOfId(id);
        if (!p) continue;
        if (robot1 && p->Loading) lists.loading += id;
        if (lastRobot && p->Unloading) lists.unloading += id;
    }
    lists.middle = gRobotPositions.mid(lists.loading.size());
    lists.middle.chop(std::min(lists.unloading.size(), lists.middle.size()));
    return lists;
}

// The IDs written before a "*" that are, in every representative's part, passed without
// deposit where they first occur (or absent).
QString NoDepositOnlyPositions(const std::vector<clsMasterBasket*>& reps) {
    QString candidates;
    for (const clsMasterBasket* rep : reps) {
        const QString part = rep->RobotSequence(gMakeRobotNumber);
        for (qsizetype i = 1; i < part.size(); ++i)
            if (part[i] == QLatin1Char('*') && !candidates.contains(part[i - 1])) candidates += part[i - 1];
    }
    QString kept;
    for (QChar id : candidates) {
        bool only = true;
        for (const clsMasterBasket* rep : reps) {
            const QString part = rep->RobotSequence(gMakeRobotNumber);
            const qsizetype at = part.indexOf(id);
            if (at >= 0 && (at + 1 >= part.size() || part[at + 1] != QLatin1Char('*'))) only = false;
        }
        if (only) kept += id;
    }
    return kept;
}

QString PriorityStringOf(const clsMasterBasket* rep, const PriorityLists& lists, const QString& middle,
                         const QString& noDepositOnly) {
    QString part = WithoutMarks(rep->RobotSequence(gMakeRobotNumber), QStringLiteral("()[]"));
    for (QChar id : lists.loading + lists.unloading)
        part.remove(id);
    for (QChar id : noDepositOnly) {
        const qsizetype at = part.indexOf(id);
        if (at < 0) continue;
        const bool starred = at + 1 < part.size() && part[at + 1] == QLatin1Char('*');
        part.remove(at, starred ? 2 : 1);
    }
    if (!IsBackwardSequence(part)) return lists.loading + middle + lists.unloading;
    // Each ID stands at its last deposit.
    QString own;
    for (qsizetype i = part.size() - 1; i >= 0; --i) {
        if (part[i] == QLatin1Char('*')) {
            --i;
            continue;
        }
        if (!own.contains(part[i])) own.prepend(part[i]);
    }
    QString rest;
    for (QChar id : middle)
        if (!own.contains(id)) rest += id;
    return lists.loading + own + rest + lists.unloading;
}

struct PriorityGroup {
    QString priority;
    std::vector<clsMasterBasket*> members;
    int sub = 0;
    QString title;
};

std::vector<PriorityGroup> MakePriorityGroups(const PriorityLists& lists) {
    const std::vector<clsMasterBasket*> reps = gUniqueRobotSequences.Objects();
    const QString noDepositOnly = NoDepositOnlyPositions(reps);
    QString middle;
    for (QChar id : lists.middle)
        if (!noDepositOnly.contains(id)) middle += id;
    std::vector<PriorityGroup> groups;
    for (clsMasterBasket* rep : reps) {
        rep->PriorityString = PriorityStringOf(rep, lists, middle, noDepositOnly);
        auto same = std::find_if(groups.begin(), groups.end(),
                                 [&](const PriorityGroup& g) { return g.priority == rep->PriorityString; });
        if (same == groups.end()) same = groups.insert(groups.end(), PriorityGroup{rep->PriorityString, {}, 0, {}});
        same->members.push_back(rep);
    }
    return groups;
}

// -- 5: titles and SUB numbers -----------------------------------------------------------

void NameMainRoutines(std::vector<PriorityGroup>& groups) {
    const QString mainRoutine = QStringLiteral("Main Routine");
    for (PriorityGroup& g : groups) {
        QString key, title;
        if (groups.size() > 1) {
            QStringList parts;
            QList<int> indexes;
            for (const clsMasterBasket* rep : g.members) {
                parts << rep->RobotSequence(gMakeRobotNumber);
                AddAllOnce(indexes, rep->SeqIndexes);
            }
            const QString tail = QStringLiteral(" - ") + parts.join(QStringLiteral(", ")) +
                                 (indexes.size() == 1 ? QStringLiteral(" Seq ") : QStringLiteral(" Seqs ")) +
                                 SequenceIndexesText(indexes);
            key = mainRoutine + tail;
            title = T(mainRoutine) + tail;
        } else if (g.members.size() >= 2) {
            key = mainRoutine + QStringLiteral(" - All Sequences");
            title = T(mainRoutine) + QStringLiteral(" - ") + TP(QStringLiteral("All Sequences"));
        } else {
            key = mainRoutine;
            title = T(mainRoutine);
        }
        g.title = title;
        g.sub = Sub(title, key);
        for (clsMasterBasket* rep : g.members)
            rep->PrioritySUBX = g.sub;
    }
}

// -- 7: ovens ------------------------------------------------------------------------------

// An oven's cell holds the reading of its conveyor's end, not the codes of the baskets inside
// (several baskets with one cell): from the oven on a basket's code is no longer known. That
// is right only while every treatment that passes the oven goes on the same way after it. A
// basket dipped without deposit does not ride the conveyor: taken back at once, it goes on
// with its own code, whatever way it takes.
bool OvenKeepsTheWay(const clsPosition* oven) {
    const QChar id = oven->ID.isEmpty() ? QChar() : oven->ID.front();
    QStringList ways;
    for (const clsMasterBasket* m : MasterBasketsThatRun()) {
        const QString& sequence = m->Sequence();
        qsizetype at = sequence.lastIndexOf(id);
        while (at >= 0 && at + 1 < sequence.size() && sequence[at + 1] == QLatin1Char('*'))
            at = at > 0 ? sequence.lastIndexOf(id, at - 1) : -1;
        if (at < 0) continue;
        // What follows the oven's last visit, other robots' parts and marks included. An oven
        // in a group (a FIFO, a multiple unloading) is one of the group's places: the way goes
        // on after the group, whichever place the basket took.
        qsizetype after = at + 1;
        if (sequence.lastIndexOf(QLatin1Char('('), at) > sequence.lastIndexOf(QLatin1Char(')'), at))
            if (const qsizetype close = sequence.indexOf(QLatin1Char(')'), at); close >= 0) after = close + 1;
        const QString rest = sequence.mid(after);
        if (!ways.contains(rest)) ways << rest;
    }
    return ways.size() <= 1;
}

// The oven's conveyor steps by the pulse of its "Chain Motor" output and waits for the motor's
// step. Without a motor connected for the robot the step would pulse output 00 and read the
// program code for the step: the conveyor would never move, its baskets never reach the end.
// No program then, the oven named with what to add, as for a chain's last position.
void RefuseOvenWithoutMotor(clsPosition* oven) {
    const QString motorType = QStringLiteral("Chain Motor");
    clsAccessory* motor = nullptr;
    for (clsAccessory* a : ObjectsOfClass<clsAccessory>(clsAccessory::kClassName, oven, true))
        if (a->Typ() == motorType) {
            motor = a;
            break;
        }
    if (motor && FindOutputOfAction(motor, motorType, gMakeRobot.get())) return;
    const QString where = oven->Text() + QStringLiteral(" (") + ShownId(oven) + QLatin1Char(')');
    RefuseProgram(motor ? T(QStringLiteral("Not connected")) + QStringLiteral(": ") + T(motorType) +
                              QLatin1Char(' ') + where
                        : T(QStringLiteral("Add a Chain Motor to the oven:")) + QLatin1Char(' ') + where,
                  motor ? refusal_rule::NotConnected(motorType) : QString::fromLatin1(refusal_rule::kOvenWithoutMotor));
}

// The SBR "Wait and start oven" of the oven (made once) and the line that calls it.
QString MakeOvenSubroutine(clsPosition* oven) {
    const QString phrase = QStringLiteral("Wait and start oven");
    const QString comment = T(phrase) + QLatin1Char(' ') + oven->ID;
    const int n = Sbr(comment, phrase + oven->ID);
    if (!SbrDefined(n)) {
        const QString waiting = QStringLiteral("Waiting for minimum time in");
        QString text = Line(QStringLiteral("?") + Nn(n), comment);
        // A basket still on the conveyor's end is one the main routine could not take yet (its
        // next position is full): the oven waits for a later pass. Raising the alarm here
        // would stop the only robot that can clear that position.
        if (const int end = InputNumberOfAction(oven, kConveyorEnd, gMakeRobot.get()))
            text += ReadInputLine(Nn(end)) +
                    Line(QStringLiteral("H00c00"),
                         T(QStringLiteral("Exit if oven unloading position is occupied")));
        text += Line(QStringLiteral("*") + Nn(Message(T(waiting) + QLatin1Char(' ') + oven->Text(), waiting + oven->ID)));
        text += Line(QStringLiteral("W") + CellOf(oven)) + Line(QStringLiteral("*00"));
        text += Line(QStringLiteral("c") + CellOf(oven) + MinimumTimeText(oven, nullptr, true, 0));
        for (clsAccessory* motor : ObjectsOfClass<clsAccessory>(clsAccessory::kClassName, oven, true)) {
            if (motor->Typ() != QLatin1String("Chain Motor")) continue;
            if (const int ii = InputNumberOfAction(motor, QStringLiteral("Step Not Reached"), gMakeRobot.get())) {
                const QString forOven = QStringLiteral("Waiting for Oven");
                const int mm = Message(T(forOven), forOven);
                if (mm) text += Line(QStringLiteral("*") + Nn(mm));
                text += Line(QStringLiteral("i") + Nn(ii));
                if (mm) text += Line(QStringLiteral("*00"));
            }
            break;
        }
        text += MakeInputAlarmCall(oven->ID.front(), QStringLiteral("Basket hinders the chain motor to start!"), kConveyorEnd);
        text += MakeOvenStepSub(LineIndexOf(oven), oven->Text());
        StoreSbr(n, text + Return());
    }
    if (const int ii = InputNumberOfAction(oven, kOvenNotEmpty, nullptr))
        return ReadInputLine(Nn(ii)) + Line(QStringLiteral("H00S") + Nn(n), comment);
    return Line(QStringLiteral("s") + Nn(n), comment);
}

// -- 6: the text of one main routine -------------------------------------------------------

struct RoutineContext {
    PriorityLists lists;
    QString fifoCall;
    QString multipleLoading; // the robot's multiple-loading group
};

QString MakeMainRoutineText(const PriorityGroup& g, const RoutineContext& context) {
    const bool robot1 = gMakeRobotNumber == 1;
    const QString& ps = g.priority;
    QString text = Line(QStringLiteral("<") + Nn(g.sub), g.title) + context.fifoCall;
    QString order = ps;
    if (order.size() > 1 && order.front() == order.back()) order.chop(1);
    QStringList handledChains;
    QString ovenCalls;
    // The part of ovenCalls already written ahead of a leave for a kept basket.
    qsizetype ovenCallsWritten = 0;
    const QString basketOnLoading = QStringLiteral("Basket on Loading?");

    for (qsizetype k = order.size() - 1; k >= 0; --k) {
        const QChar id = order[k];
        clsPosition* p = LinePositionOfId(id);
        if (!p) continue;
        const Movements takes = TakesFrom(id);

        // A chain that no procedure started is started here.
        if (IsType(p, "Chain")) {
            const QString chain = ChainOf(id);
            if (!chain.isEmpty() && ps.contains(chain.front()) && ps.contains(chain.back()) && chain.back() != id &&
                !handledChains.contains(chain)) {
                handledChains << chain;
                text += MakeChainStartSub(chain);
                const int moved = ChainMovedFlag(chain);
                text += Line(QStringLiteral("b") + Nn(moved));
            }
        }

        // A rotating grip keeps the basket: leave while it still holds one. The place the new
        // basket comes from is no such place: a transfer's cell holds the code of the basket
        // handed over once read, and leaving for it the robot never took that basket. Nor, at
        // a hand-over from the previous robot, are the places this pass serves after it (a
        // tank between two such hand-overs): their baskets move on further down, which a leave
        // here would never reach, and the robot would stand still with the basket it keeps.
        // The ovens met so far are started before that leave: a basket kept in the tank before
        // an oven waits for the oven to step the basket at its entry on, and a routine that
        // starts its ovens only at its end would never start them while the robot keeps a
        // basket (a basket out of another oven, taken on in the pass that filled this one's
        // entry, is kept from then on). Each oven is started once a pass.
        if (LeavesWhileABasketIsKeptAt(p) && RotatingGrip()) {
            text += ovenCalls.mid(ovenCallsWritten);
            ovenCallsWritten = ovenCalls.size();
            const bool handedOverHere = !robot1 && p->Transfer == gMakeRobotNumber - 1;
            for (qsizetype i = handedOverHere ? k + 1 : 0; i + 1 < ps.size(); ++i) {
                const clsPosition* q = LinePositionOfId(ps[i]);
                if (q && q->Cell != 0 && q != p)
                    text += Line(QStringLiteral("H") + CellOf(q) + QStringLiteral("c00"), T(QStringLiteral("No release of rotating basket")));
            }
        }

        if (IsType(p, "Oven") && !takes.empty()) {
            if (!OvenKeepsTheWay(p))
                RefuseProgram(p->Text() + QStringLiteral(": ") +
                              T(QStringLiteral("The treatments that pass this oven go on to different positions, "
                                               "but the oven does not keep the codes of its baskets.")) +
                              QLatin1Char(' ') + T(QStringLiteral("Let them take the same positions after the oven.")),
                              QString::fromLatin1(refusal_rule::kOvenWaysPart));
            else if (HasSeveralSequences(takes))
                // Each treatment's own take (a FIFO of its own after the oven) would be chosen by
                // the basket's code, and the oven's cell holds the reading at its conveyor's end.
                RefuseProgram(p->Text() + QStringLiteral(": ") +
                              T(QStringLiteral("The treatments that pass this oven are taken from it in different "
                                               "ways, but the oven does not keep the codes of its baskets.")) +
                              QLatin1Char(' ') + T(QStringLiteral("Let them leave the oven the same way.")),
                              QString::fromLatin1(refusal_rule::kOvenTakesDiffer));
            RefuseOvenWithoutMotor(p);
            // Without the oven's conveyor-end input the unit could not read it: no program.
            if (const int ii = InputNumberOfAction(p, kConveyorEnd, gMakeRobot.get()))
                text += ReadInputLine(Nn(ii), T(kConveyorEnd));
            else
                RefuseProgram(T(QStringLiteral("Not connected")) + QStringLiteral(": ") + T(kConveyorEnd) +
                                  QLatin1Char(' ') + p->Text(),
                              refusal_rule::NotConnected(kConveyorEnd));
            text += Line(QStringLiteral("M00-") + CellOf(p));
            const QString call = MakeOvenSubroutine(p);
            if (!ovenCalls.contains(call)) ovenCalls += call;
        } else if (!robot1 && p->Transfer == gMakeRobotNumber - 1) {
            // The basket handed over by the previous robot.
            if (const int ff = TransferPositionFlag(p); ff > 0)
                text += Line(QStringLiteral("V") + Nn(ff)) + MakeTransferPositionCheck(p, QStringLiteral("H00S"));
        }

        Movements plain, loadings;
        for (clsMovement* m : takes)
            (m->Loading ? loadings : plain).push_back(m);
        if (!plain.empty()) {
            gMainRoutineMode = true;
            text += MakeTakeChoice(plain, {});
            gMainRoutineMode = false;
        }

        const bool loadingHere = (robot1 && context.lists.loading.contains(id)) ||
                                 (!gASSP.isEmpty() && gASSP.front() == id && IsType(p, "Chain"));
        const bool takesLoadings = !loadings.empty() && k != ps.size() - 1;
        if (loadingHere && (IsType(p, "Chain") || takesLoadings)) {
            if (gMultiLoadingInput == 0 || context.multipleLoading.size() < 2) {
                // One SUB for every loading position: the last one written stays.
                const int n = Sub(T(basketOnLoading), basketOnLoading);
                // The code is read before the take is chosen: its numbers come first.
                QString routine = Line(QStringLiteral("<") + Nn(n), T(basketOnLoading));
                const bool chainLoads = IsType(p, "Chain") && p->Cell != 0;
                // A chain that loads the line carries the basket from its first place: the code
                // read there goes into that place's cell, which the chain's start and steps
                // follow (left in the loading's cell, the chain never saw the basket). A basket
                // already read waits there for the chain to step; while the chain steps, the
                // detector still sees the basket being carried away.
                if (chainLoads) {
                    const QString chain = ChainOf(id);
                    const int step =
                        chain.isEmpty() ? 0 : TableEntry(gStepNotReachedInput, LineIndexOfId(chain.back()));
                    routine += Line(QStringLiteral("H") + CellOf(p) + QStringLiteral("c00"));
                    if (step > 0)
                        routine += ReadInputLine(Nn(step)) +
                                   Line(QStringLiteral("H00c00"), QStringLiteral("Exit if chain is not in step"));
                }
                routine += MakeLoadingCodeRead(p);
                if (chainLoads)
                    routine += Line(QStringLiteral("M") + Nn(gMaxCells) + QLatin1Char('-') + CellOf(p));
                routine += MakeTakeChoice(loadings, Nn(gMaxCells));
                StoreSub(n, routine + Return());
                const QString call = Line(QStringLiteral("C") + Nn(n), T(basketOnLoading));
                if (!text.contains(call)) text += call;
            } else {
                text += MakeMultipleLoadingCheck(context.multipleLoading);
            }
        }
    }
    text += MakeServicedPositionsCheck() + ovenCalls.mid(ovenCallsWritten) + Return();
    return text;
}

// Positions whose roles the hand-over flags cannot tell apart: no program, each named with
// what to change. A position where one pair of robots hands over for one treatment and
// another pair for another has one hand-over flag, which would call both takers. A basket the
// robot leaves on the position where the previous robot hands over to it, outside that
// robot's stretch between its hand-overs, is told by this robot's cell only: the previous
// robot would hand its basket over onto it.
void RefuseUntellableRoles() {
    const int n = gMakeRobotNumber;
    if (n <= 1) return;
    for (QChar id : gRobotPositions) {
        const clsPosition* p = LinePositionOfId(id);
        if (!p || !RobotHandsOverOn(n - 1, id)) continue;
        const QString where = p->Text() + QStringLiteral(" (") + ShownId(p) + QStringLiteral("): ");
        if (RobotHandsOverOn(n, id))
            RefuseProgram(where + T(QStringLiteral("The position is the hand-over between two different pairs of robots.")) +
                          QLatin1Char(' ') + T(QStringLiteral("Let every treatment hand over there between the same robots.")),
                          QString::fromLatin1(refusal_rule::kHandOverOfTwoPairs));
        else if (p->ICP != n - 1 && RobotBringsBasketsTo(n, id))
            RefuseProgram(where +
                          T(QStringLiteral("The robot leaves baskets of another treatment where the previous robot hands "
                                           "baskets over to it, and that robot cannot tell they are there.")) +
                          QLatin1Char(' ') + T(QStringLiteral("Let the robot leave its baskets on another position.")),
                          QString::fromLatin1(refusal_rule::kBasketOnTheHandOver));
    }
}

} // namespace

bool LeavesWhileABasketIsKeptAt(const clsPosition* p) {
    if (!p) return false;
    return gMakeRobotNumber == 1 ? IsType(p, "Loading") : p->Transfer > 0;
}

void MakeMainRoutine() {
    if (!gMakeRobot || !gSUB) return;
    RefuseUntellableRoles();
    MakeRobotMovements();

    CollectRobotFifos();
    RoutineContext context;
    context.fifoCall = MakeFifoCounters();

    const auto before = gRobotMovements.size();
    ReserveMovementProcedures();
    CollectMovementCodes(gRobotMovements);
    gReducedMovementsText.clear();
    if (gRobotMovements.size() < before)
        gReducedMovementsText = T(QStringLiteral("Reduced number of movements:")) + QLatin1Char(' ') +
                                QString::number(before) + QStringLiteral(" => ") +
                                QString::number(gRobotMovements.size());

    for (const clsMovement* m : gRobotMovements)
        if (!m->MultipleL.isEmpty()) context.multipleLoading = m->MultipleL;

    context.lists = MakePriorityLists();
    std::vector<PriorityGroup> groups = MakePriorityGroups(context.lists);
    NameMainRoutines(groups);
    for (const PriorityGroup& g : groups) {
        for (clsMasterBasket* rep : g.members)
            InsertMainRoutineCalls(rep, g.sub, g.title);
        StoreSub(g.sub, MakeMainRoutineText(g, context));
    }
}

void InsertMainRoutineCalls(clsMasterBasket* representative, int subNumber, const QString& title) {
    if (!representative || !gPRG || !gMMM) return;
    const int undefined = gMMM->PrgKeys.Value(QStringLiteral("Undefined Basket Code"));
    const QString stop = Line(QStringLiteral("*") + Nn(undefined)) + Line(QStringLiteral("!"), T(QStringLiteral("Programmed Stop")));
    const QString call = Line(QStringLiteral("C") + Nn(subNumber), title);
    for (int code : representative->AccCodes) {
        QString program = gPRG->Description(code);
        if (program.contains(stop)) gPRG->SetDescription(code, program.replace(stop, call));
    }
}

QString MakeServicedPositionsCheck() {
    const QString key = QStringLiteral("Check if serviced positions are empty");
    const int n = Sub(T(key), key);
    const QString call = Line(QStringLiteral("C") + Nn(n), T(key));
    if (SubDefined(n) || !gMakeRobot) return call;
    const bool robot1 = gMakeRobotNumber == 1;
    QString text = Line(QStringLiteral("<") + Nn(n), T(key));

    QString loadingSet;
    for (qsizetype i = gRobotPositions.size() - 1; i >= 0; --i) {
        const clsPosition* p = LinePositionOfId(gRobotPositions[i]);
        if (!p) continue;
        if (p->Loading) loadingSet += p->ID;
        // Every position that holds a basket between two passes keeps the robot in its main
        // routine: a robot that went to wait for a new basket while its tanks, its chains or
        // its ovens still held baskets would leave them there until the next basket is
        // loaded, possibly never (the chain start, the take from the chain's end and the
        // oven's start all come after this check).
        const bool holdsBaskets = p->Cell != 0;
        const bool served = IsType(p, "Oven") || IsLoadingPosition(p) || IsUnloadingPosition(p) || holdsBaskets;
        const bool chainEnd = IsType(p, "Chain") && i == gRobotPositions.size() - 1 && IsUnloadingPosition(p);
        // The robot's own hand-overs are the next robot's to empty, unless the robot also
        // leaves baskets of its own there (a tank for another treatment).
        const bool handOver = p->Transfer == gMakeRobotNumber && !RobotKeepsBasketsOn(gMakeRobotNumber, p->ID.front());
        if (!served || chainEnd || handOver) continue;
        const QString notEmpty = p->Text() + QLatin1Char(' ') + TP(QStringLiteral("Not Empty"));
        // An oven's cell holds the reading of its conveyor's end: the baskets inside it are
        // told by its own input.
        if (const int ii = IsType(p, "Oven") ? InputNumberOfAction(p, kOvenNotEmpty, nullptr) : 0)
            text += ReadInputLine(Nn(ii), TP(kOvenNotEmpty)) + Line(QStringLiteral("H00c00"), notEmpty);
        else
            text += Line(QStringLiteral("H") + CellOf(p) + QStringLiteral("c00"), notEmpty);
    }

    const QString waiting = QStringLiteral("Waiting for basket");
    const QString message = Line(QStringLiteral("*") + Nn(Message(T(waiting), waiting)));
    const qsizetype place = gRobotsWidth != 0 ? 2 : 1;
    if (place < gRobotPositions.size()) {
        clsPosition* wait = LinePositionOfId(gRobotPositions[place]);
        if (IsType(wait, "Chain")) {
            const QString chain = ChainOf(wait->ID.front());
            if (!chain.isEmpty()) {
                const qsizetype at = chain.size() - (gRobotsWidth != 0 ? 2 : 1);
                if (at >= 0) wait = LinePositionOfId(chain[at]);
            }
        }
        gMakeMovement = nullptr;
        if (wait) text += MakeGoToTakeWaitingPosition(wait, nullptr);
    }

    const clsPosition* first = gRobotPositions.isEmpty() ? nullptr : LinePositionOfId(gRobotPositions.front());
    // A robot that takes its baskets from an oven waits for the oven to fill. Where the previous
    // robot also hands baskets over elsewhere, a wait on the oven alone would never see them
    // (and that robot hands over nothing more, not even into the oven, until they are taken):
    // the robot waits for the word that any of its hand-overs, the oven's among them, holds one.
    if (!robot1 && (!IsType(first, "Oven") || gIncomingTransfers.size() > 1)) {
        const int ff = gIncomingTransfers.size() == 1
                           ? TransferPositionFlag(LinePositionOfId(gIncomingTransfers.front()))
                           : AnyTrpOccupiedFlag(RobotNumbered(gMakeRobotNumber - 1));
        text += MakeWaitBesideNextTransfer();
        text += message + Line(QStringLiteral("U") + Nn(ff)) + Line(QStringLiteral("*00"));
    } else if (!robot1) {
        const int ii = InputNumberOfAction(first, kOvenNotEmpty, nullptr);
        text += message + Line(QStringLiteral("I") + Nn(ii), TP(kOvenNotEmpty)) + Line(QStringLiteral("*00"));
    } else {
        const int ii = loadingSet.size() <= 1
                           ? MakeItemsOf(gMakeRobot.get()).I(loadingSet.isEmpty() ? 0 : LineIndexOfId(loadingSet.front()))
                           : gMultiLoadingInput;
        text += message + Line(QStringLiteral("I") + Nn(ii)) + Line(QStringLiteral("*00"));
    }
    StoreSub(n, text + Return());
    return call;
}

QString MakeInputAlarmCall(QChar positionId, const QString& messagePhrase, const QString& inputAction) {
    clsPosition* p = LinePositionOfId(positionId);
    const int ii = p ? InputNumberOfAction(p, inputAction, gMakeRobot.get()) : 0;
    if (ii == 0) return {};
    const QString comment = T(messagePhrase) + QLatin1Char(' ') + p->Text();
    const int n = Sbr(comment, messagePhrase + p->ID);
    const QString reading = ReadInputLine(Nn(ii));
    if (!SbrDefined(n)) {
        const QString tag = QStringLiteral("[a") + p->ID + QLatin1Char(']');
        QString text = Line(QStringLiteral("?") + Nn(n), comment) +
                       Line(QStringLiteral("*") + Nn(Message(tag + T(messagePhrase), tag + messagePhrase)));
        text += MakeAlarmLines(T(messagePhrase), QStringLiteral("H00S") + Nn(n), reading, messagePhrase, p);
        StoreSbr(n, text + Return());
    }
    return reading + Line(QStringLiteral("H00S") + Nn(n), comment);
}

} // namespace orbel
