#include "generator/MovementProcedure.h"

#include "generator/CoordinateCreation.h"
#include "generator/GeneratorHooks.h"
#include "generator/MainRoutine.h"
#include "generator/MovementChecks.h"
#include "generator/ProgramSections.h"
#include "generator/ProgramText.h"
#include "generator/PutSteps.h"
#include "generator/ResourceNaming.h"
#include "generator/RobotTravel.h"
#include "generator/RoutineLines.h"
#include "generator/SequenceAnalysis.h"
#include "generator/TakeSteps.h"
#include "generator/clsMovement.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/PositionIds.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsCoordinate.h"
#include "model/objects/clsMasterBasket.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsPrgItem.h"
#include "model/objects/clsRobot.h"
#include "shell/Translate.h"

#include <QList>
#include <QSet>
#include <QStringList>
#include <memory>
#include <vector>

namespace orbel {

namespace {

const QString kSp = QStringLiteral(" ");

using routine::HcrCell;
using routine::Line;
using routine::Nn;
using routine::T;
QString NodeText(const ModelObject* object) {
    return object ? object->Text() : QString();
}
bool IsType(const clsPosition* p, const char* type) {
    return p && p->Typ() == QLatin1String(type);
}
// The line that lets the FIFO counters go on that a take stopped while it waited.
QString EnableDecrementLine() {
    const QString key = QStringLiteral("Disable Decrement of FIFO counters");
    return Line(QStringLiteral("b") + Nn(GetPrgNumber(T(key), key, QStringLiteral("FFF"), true)));
}
bool IsChainOrOven(const clsPosition* p) {
    return IsType(p, "Chain") || IsType(p, "Oven");
}
// The comment of a leave while a basket stands at the oven's entry.
QString ConveyorLoadingText(const clsPosition* oven) {
    return NodeText(oven) + QStringLiteral(": ") + T(QStringLiteral("Basket in Conveyor Loading"));
}
clsRobot* RobotNumbered(int n) {
    const auto robots = gRobots.Objects();
    return n >= 1 && n <= static_cast<int>(robots.size()) ? robots[static_cast<std::size_t>(n - 1)] : nullptr;
}
int CellOf(const clsPosition* p) {
    return p ? p->Cell : 0;
}

// The robot's sequence of the movement's treatment without group and liftout marks and
// without the positions passed without deposit.
QString CleanedRobotSequence(const clsMovement* movement) {
    const clsMasterBasket* representative = RepresentativeOfSequence(movement->SeqIndex);
    if (!representative) return {};
    QString s = representative->RobotSequence(gMakeRobotNumber);
    s.remove(QLatin1Char('[')).remove(QLatin1Char(']')).remove(QLatin1Char('(')).remove(QLatin1Char(')'));
    QString cleaned;
    for (QChar c : s) {
        if (c == QLatin1Char('*')) {
            if (!cleaned.isEmpty()) cleaned.chop(1);
        } else {
            cleaned += c;
        }
    }
    return cleaned;
}

// Where the robot is assumed to stand once the movement is done, as a place in gASSP.
int EstimatedLocation(const clsMovement* movement, const QString& s) {
    if (s.isEmpty()) return 0;
    QChar chosen;
    if (movement->Unloading || movement->TransferPut) {
        for (qsizetype k = 1; k < s.size(); ++k) {
            chosen = s[k];
            const clsPosition* p = LinePositionOfId(s[k]);
            if (!p || !p->Loading) break;
        }
    } else {
        const qsizetype k = s.indexOf(movement->Destination());
        if (k >= 0) chosen = k + 2 < s.size() ? s[k + 2] : (s.size() >= 2 ? s[s.size() - 2] : QChar());
    }
    if (!chosen.isNull() && chosen == s.back() && s.size() >= 2) chosen = s[s.size() - 2];
    return chosen.isNull() ? 0 : LineIndexOfId(chosen);
}

// The generation state every procedure and every leg starts from.
void ResetProcedureState(clsMovement* movement) {
    gMakeMovement = movement;
    gPendingLidOpen.Clear();
    gPendingLidClose.Clear();
    gPendingUltrasounds.Clear();
    gActivatedAccessories.Clear();
    const clsRobot* robot = gMakeRobot.get();
    const QString grip = robot ? robot->Grip() : QString();
    gReleasingGrip = grip != QLatin1String("Rotating with position (No release of basket)") &&
                     grip != QLatin1String("Rotating (No release of basket)");
    gLidLeftOpenCheck = false;
}

// The movements whose procedure is being generated right now: a request for one of them
// while it is generated (through a check that generates other procedures) only gets the call.
QSet<const clsMovement*>& ProceduresInProgress() {
    static QSet<const clsMovement*> set;
    return set;
}

// The call of the movement's procedure with its condition.
QString CallLine(const clsMovement* movement, QString& cellText, QString& prefix) {
    const QString nn = Nn(movement->Index);
    if (prefix.isEmpty()) {
        cellText.clear();
        return Line(QStringLiteral("P") + nn);
    }
    if (cellText.isEmpty()) cellText = Nn(CellOf(LinePositionOfId(movement->Source())));
    return Line(prefix + cellText + QStringLiteral("P") + nn);
}

// A position in the stretch between the hand-overs of this robot and the next (or of the
// previous robot and this one) on which the robot on the other side of that stretch also
// leaves baskets of its own, or dips them without deposit: each robot's cell tells its own
// baskets only, so the position's "Position Occupied" flag is claimed by either robot before
// it brings a basket there.
bool OtherRobotLeavesOrDipsBasketsOn(const clsPosition* p) {
    if (!p || p->ID.isEmpty()) return false;
    const int n = gMakeRobotNumber;
    const QChar id = p->ID.front();
    if (p->ICP == n) return RobotKeepsBasketsOn(n + 1, id) || RobotDipsInto(n + 1, id);
    return n > 1 && p->ICP == n - 1 && gIncomingTransfers.size() > 1 &&
           (RobotKeepsBasketsOn(n - 1, id) || RobotDipsInto(n - 1, id));
}

// Exit lines at the start of a procedure when its destination (or a position it passes
// without deposit) is not free. Returns true when the body follows (no legs).
struct DestinationChecks {
    clsMovement* movement;
    clsPosition* src;
    clsPosition* dst;
    QString* body;
    QString sbr; // the disable-decrement subroutine, made when a line needs it
    // The flag of a destination that two robots leave baskets on (in the stretch between a
    // robot's hand-overs, for different treatments), or 0: each robot claims it once every
    // other check passed (Claim).
    int claim = 0;
    // The flags of the previous robot's hand-overs (among its several) that the basket dips
    // into without deposit on its way, claimed with the destination: the previous robot's
    // hand-over there claims the same flag, so neither puts its basket onto the other's.
    QList<int> dipClaims;
    QStringList dipComments;

    bool Claims() const { return claim != 0 || !dipClaims.isEmpty(); }

    QString Sbr() {
        if (sbr.isEmpty()) sbr = MakeDisableDecrementSbr();
        return sbr;
    }
    void Add(const QString& instruction, const QString& comment = {}) { *body += Line(instruction, comment); }
    // While a take from a FIFO finds a position it needs occupied, the FIFO counters stop, so
    // that the FIFO's next basket does not come due before the first has left. Not where one of
    // the robot's FIFOs lies at or beyond that position: the basket there may itself be waiting
    // for a FIFO counter (in a FIFO, or for a place in one), which stopped counters would never
    // let run down, and both baskets would wait for good.
    // The subroutine is made all the same: the routines made after it keep their numbers.
    void DisableDecrementLine(const QString& cell, const clsPosition* p) {
        const QString sbr = Sbr();
        const int from = PositionIndex(p);
        for (const QString& group : gRobotFifos)
            for (const QChar id : group)
                if (LineIndexOfId(id) >= from) return;
        Add(QStringLiteral("H") + cell + QStringLiteral("S") + sbr, T(QStringLiteral("Disable Decrement of FIFO counters")));
    }

    void TransferPutWithoutPassing(int trf) {
        const int n = gMakeRobotNumber;
        const QString par = QStringLiteral(" (") + NodeText(dst) + QLatin1Char(')');
        if (gOutgoingTransfers.size() > 1) {
            SeveralHandOversChecks();
        } else {
            // A hand-over that is also a tank of the robot's own (for another treatment) may
            // hold one of its baskets, told by its cell only: the hand-over flags never see it.
            if (RobotKeepsBasketsOn(n, dst->ID.front()))
                Add(QStringLiteral("H") + Nn(dst->Cell) + QStringLiteral("c00"),
                    T(QStringLiteral("Exit if destination is occupied")) + par);
            const QString text = T(QStringLiteral("Wait destination is free")) + par;
            const int message = GetPrgNumber(text, QStringLiteral("Wait destination is free") + dst->ID, QStringLiteral("MMM"));
            const QString wait = Line(QStringLiteral("*") + Nn(message)) +
                                 Line(QStringLiteral("u") + Nn(trf), text) + Line(QStringLiteral("*00"));
            const QString key = QStringLiteral("Wait destination is free") + dst->ID;
            *body += MakeWaitOutsideNextZone(trf, text, key, wait);
        }
        if (movement->FIFOtake) DisableDecrementLine(Nn(dst->Cell), dst);
    }

    // A hand-over among the robot's several: the next robot reads the code of one basket at a
    // time, so a put waits until none of the robot's hand-overs holds a basket, and until no
    // basket of the robot's own stands on the positions it passes from there.
    void SeveralHandOversChecks() {
        const int n = gMakeRobotNumber;
        const QChar id = dst->ID.front();
        const QChar lastOutgoing = gOutgoingTransfers.back();
        // The last hand-over, when also a tank of the robot's own, is told by its cell only.
        if (RobotKeepsBasketsOn(n, id) && id == lastOutgoing)
            Add(QStringLiteral("H") + Nn(dst->Cell) + QStringLiteral("c00"),
                T(QStringLiteral("Exit if destination is occupied")) + QStringLiteral(" (") + NodeText(dst) +
                    QLatin1Char(')'));
        HandOverFlagChecks();
        const qsizetype from = gRobotPositions.indexOf(id);
        for (qsizetype k = std::max<qsizetype>(from, 0); from >= 0 && k < gRobotPositions.size(); ++k) {
            const clsPosition* p = LinePositionOfId(gRobotPositions[k]);
            if (p && (p->ICP == n || p->Transfer == n) && gRobotPositions[k] != lastOutgoing)
                Add(QStringLiteral("H") + Nn(p->Cell) + QStringLiteral("c00"));
        }
    }

    // The flags of a hand-over among the robot's several: none of them may hold a basket the
    // next robot has not taken yet, and a hand-over onto which the next robot puts baskets of
    // its own is claimed.
    void HandOverFlagChecks() {
        const int n = gMakeRobotNumber;
        if (dst->Transfer == n) {
            Add(QStringLiteral("V") + Nn(AnyTrpOccupiedFlag(gMakeRobot.get())));
            Add(QStringLiteral("H00c00"));
            if (dst->ICP == n &&
                (RobotKeepsBasketsOn(n + 1, dst->ID.front()) || RobotDipsInto(n + 1, dst->ID.front())))
                claim = PositionOccupiedFlag(dst);
        } else if (dst->ICP == n) {
            Add(QStringLiteral("V") + Nn(PositionOccupiedFlag(dst)));
            Add(QStringLiteral("H00c00"));
        }
    }

    // Two robots that each found the flag clear at the start of their procedures would both go
    // on and put their baskets one onto the other: the flag is set as soon as it is found
    // clear, after the checks that may still leave the procedure (a claim left set would keep
    // the position occupied for good). The put sets it again; the take clears it.
    // Every flag is tested before any is set: an exit after a set would leave it set.
    void Claim(const QString& exitComment) {
        if (claim != 0) {
            Add(QStringLiteral("V") + Nn(claim));
            Add(QStringLiteral("H00c00"), exitComment);
        }
        for (qsizetype k = 0; k < dipClaims.size(); ++k) {
            Add(QStringLiteral("V") + Nn(dipClaims[k]));
            Add(QStringLiteral("H00c00"), dipComments[k]);
        }
        if (claim != 0) Add(QStringLiteral("B") + Nn(claim));
        for (const int flag : dipClaims)
            Add(QStringLiteral("B") + Nn(flag));
    }

    // Returns false when the movement passes positions without deposit (legs follow).
    bool Write() {
        const int n = gMakeRobotNumber;
        const int trf = dst->Transfer == n ? TransferPositionFlag(dst) : 0;
        const QString par = QStringLiteral(" (") + NodeText(dst) + QLatin1Char(')');
        const bool passing = !movement->Intermediate.isEmpty();

        if (!passing && movement->TransferPut) {
            if (IsType(dst, "Oven")) {
                ConveyorLoadingFlag(dst); // reserved for the put; the oven's conveyor decides
                return true;
            }
            TransferPutWithoutPassing(trf);
            return true;
        }

        QString exitComment = T(QStringLiteral("Exit if destination is occupied")) + par;
        if (IsType(dst, "Oven")) {
            Add(QStringLiteral("V") + Nn(ConveyorLoadingFlag(dst)));
            if (movement->FIFOtake) DisableDecrementLine(QStringLiteral("00"), dst);
            exitComment = ConveyorLoadingText(dst);
            Add(QStringLiteral("H00c00"), exitComment);
        }
        if (movement->FIFOtake && !movement->Unloading) DisableDecrementLine(Nn(dst->Cell), dst);
        if (movement->TransferPut) {
            Add(QStringLiteral("V") + Nn(trf));
            Add(QStringLiteral("H00c00"), exitComment);
            // Dipped on its way or not, the basket is one of the next robot's to read.
            if (gOutgoingTransfers.size() > 1) SeveralHandOversChecks();
        } else {
            const QChar id = dst->ID.front();
            // A basket put back where it was taken from finds its own flag set: no claim there,
            // and no test of that flag, which would leave the procedure for good.
            const bool shared =
                src != dst &&
                (OtherRobotLeavesOrDipsBasketsOn(dst) ||
                 (n > 1 && dst->ICP == n - 1 && gIncomingTransfers.size() > 1 && dst->Transfer == n - 1));
            if (shared) {
                // Among the robot's several hand-overs, a basket of its own on this tank may have
                // to wait there until none of them holds a basket, while the next robot's basket
                // on one of them waits for this tank: the put waits for that word first. Once
                // the basket stands here, the hand-overs before the tank wait for its cell.
                if (dst->ICP == n && gOutgoingTransfers.size() > 1 && RobotKeepsBasketsOn(n + 1, id)) {
                    Add(QStringLiteral("V") + Nn(AnyTrpOccupiedFlag(gMakeRobot.get())));
                    Add(QStringLiteral("H00c00"), exitComment);
                }
                claim = PositionOccupiedFlag(dst);
            } else if (dst->ICP == n) {
                if (src != dst) {
                    Add(QStringLiteral("V") + Nn(PositionOccupiedFlag(dst)));
                    Add(QStringLiteral("H00c00"));
                }
            } else if (dst->Transfer == n) {
                Add(QStringLiteral("V") + Nn(TransferPositionFlag(dst)));
                Add(QStringLiteral("H00c00"));
            }
            if (src != dst && !movement->Unloading)
                Add(QStringLiteral("H") + Nn(dst->Cell) + QStringLiteral("c00"), exitComment);
        }
        if (!passing) return true;

        // The destination is free: the counters stopped while the basket waited for it go on.
        // A position it dips into on the way stops them again only where no FIFO lies at or
        // beyond it (DisableDecrementLine): a FIFO's basket that stands there waits for its
        // own counter, which counters stopped for good would never let run down, and the two
        // baskets would wait for each other.
        if (movement->FIFOtake) *body += EnableDecrementLine();

        const QString& ids = movement->Intermediate;
        for (qsizetype k = ids.size() - 1; k >= 0; --k) {
            clsPosition* p = LinePositionOfId(ids[k]);
            if (!p) continue;
            if (p->Transfer == 0) {
                // The source holds the basket until it is taken: it is free when the basket dips
                // into it again.
                const bool source = p == src;
                if (!source)
                    Add(QStringLiteral("H") + Nn(p->Cell) + QStringLiteral("c00"),
                        T(QStringLiteral("Exit if no deposit position is occupied")) + QStringLiteral(" (") +
                            NodeText(p) + QLatin1Char(')'));
                // An oven's cell tells of the basket at its end only: a basket put at its entry
                // and not yet stepped in stands where this one would dip.
                if (!source && IsType(p, "Oven")) {
                    Add(QStringLiteral("V") + Nn(ConveyorLoadingFlag(p)));
                    Add(QStringLiteral("H00c00"), ConveyorLoadingText(p));
                }
                // A place of the stretch between the hand-overs that the robot beside this one
                // leaves or dips baskets in too: the cell tells this robot's baskets only, so the
                // dip claims the position as a put there does (it put its basket onto the other
                // robot's, and cleared that robot's word with its take). The take that lifts the
                // basket out frees it again.
                if (!source && !IsChainOrOven(p) && OtherRobotLeavesOrDipsBasketsOn(p)) {
                    dipClaims += PositionOccupiedFlag(p);
                    dipComments += T(QStringLiteral("Exit if no deposit position is occupied")) +
                                   QStringLiteral(" (") + NodeText(p) + QLatin1Char(')');
                }
                if (k == ids.size() - 1 && movement->FIFOput)
                    *body += MakeFifoFullCheck(movement->FIFOp);
                else if (movement->FIFOtake && !source)
                    DisableDecrementLine(Nn(p->Cell), p);
            } else {
                int flag = 0;
                if (IsType(p, "Oven")) {
                    flag = ConveyorLoadingFlag(p);
                    exitComment = ConveyorLoadingText(p);
                } else {
                    flag = TransferPositionFlag(p);
                }
                Add(QStringLiteral("V") + Nn(flag));
                if (movement->FIFOtake) DisableDecrementLine(QStringLiteral("00"), p);
                Add(QStringLiteral("H00c00"), exitComment);
                // The robot's own hand-over that is also a tank of its own (for another
                // treatment) may hold one of its baskets, told by its cell only.
                if (!IsType(p, "Oven") && p->Transfer == n && p != src && RobotKeepsBasketsOn(n, p->ID.front()))
                    Add(QStringLiteral("H") + Nn(p->Cell) + QStringLiteral("c00"),
                        T(QStringLiteral("Exit if no deposit position is occupied")) + QStringLiteral(" (") +
                            NodeText(p) + QLatin1Char(')'));
                // One of the previous robot's several hand-overs: its put there claims the
                // position only, so the dip claims it too. The dip's put sets the flag again
                // and the take that lifts the basket out clears it.
                if (!IsType(p, "Oven") && n > 1 && p->Transfer == n - 1 && p->ICP == n - 1 &&
                    gIncomingTransfers.size() > 1 && src != p) {
                    dipClaims += PositionOccupiedFlag(p);
                    dipComments += T(QStringLiteral("Exit if no deposit position is occupied")) +
                                   QStringLiteral(" (") + NodeText(p) + QLatin1Char(')');
                }
            }
        }
        return false;
    }
};

// The body of a procedure (or of one leg) from the preparation to the closing flags. The first
// leg of a procedure that checked the critical times before its claim leaves them out of its
// take (criticalTimesChecked).
QString GenerateBody(clsMovement* movement, clsMovement* leg, bool criticalTimesChecked = false) {
    clsMovement* m = leg ? leg : movement;
    clsPosition* src = LinePositionOfId(m->Source());
    clsPosition* dst = LinePositionOfId(m->Destination());
    if (!leg) {
        const QString s = CleanedRobotSequence(m);
        gRobotPositionsStart = 0;
        if (const int start = EstimatedLocation(m, s); start > 0) gRobotPositionsStart = start;
        // Procedures are called from many places: where the robot stands when one begins is not
        // known here, so its first travel always writes its X line.
        gLastX.clear();
    }
    MovementContext ctx = PrepareMovementContext(m, false);
    ctx.criticalTimesChecked = criticalTimesChecked;
    QString& body = ctx.body;

    // Positions reserved for a basket coming back.
    if (src != dst)
        for (int flag : m->CheckFlags) {
            body += Line(QStringLiteral("V") + Nn(flag), ctx.sequence);
            body += Line(QStringLiteral("H00c00"), T(QStringLiteral("The position has been reserved for a basket coming back")));
        }

    // Positions with a critical residence time are served first, once, before the destination
    // checks. Not again in a leg of a movement that dips without deposit on its way: there the
    // destination was already found free (a basket the check moves could fill it, and the dip
    // would then put its own basket on top), and from the second leg on the robot holds the
    // dipped basket, which a check taking another basket would leave behind.
    if (!leg && !gMaxTimeCheckBusy) {
        QString checks;
        for (clsPosition* p : GetRespectMaxPositions()) {
            if (!p || p->ID.isEmpty() || !gRobotPositions.contains(p->ID.front()) || p == src || p == dst) continue;
            const int location = gRobotPositionsStart;
            gMaxTimeCheckBusy = true;
            checks += MakeMaxTimeCheck(p);
            gMaxTimeCheckBusy = false;
            // The check may have generated other procedures: this one's state again.
            ResetProcedureState(m);
            gDestinationMinTime = MinimumTimeText(dst, m, false, 0);
            gRobotPositionsStart = location;
            gLastX.clear();
        }
        // The code of the basket on the loading waits in the last cell, which a procedure the
        // checks run (a take from a chain, a hand-over) fills with its own basket's code and
        // clears: kept aside meanwhile, or the basket goes on with code 0.
        if (m->Loading && !checks.isEmpty()) {
            const QString key = QStringLiteral("Basket code on loading during checks");
            const QString keep = Nn(HcrCell(T(key), key));
            const QString last = Nn(gMaxCells);
            checks = Line(QStringLiteral("M") + last + QLatin1Char('-') + keep, T(key)) + checks +
                     Line(QStringLiteral("M") + keep + QLatin1Char('-') + last, T(key));
        }
        body += checks;
    }

    SetMovementCoordinates(src, dst);
    if (m->FIFOtake && src)
        body += Line(QStringLiteral("H") + Nn(FifoCounterCell(src)) + QStringLiteral("c00"),
                     NodeText(src) + kSp + T(QStringLiteral("Exit if FIFO counter has not finished")));

    bool legs = false;
    if (m->TransferPut && IsChainOrOven(dst) && (leg || m->Intermediate.isEmpty())) {
        // Hand-over into a chain or an oven: the next robot is told, no destination checks. A
        // basket that dips without deposit on its way goes leg by leg like any other (its last
        // leg hands over), or it would be put down as if dipped: not released, not announced.
        // One check stays, before the basket is taken: a basket still at the oven's entry (the
        // next robot has not stepped the oven yet) would stop the put at its occupied entry for
        // good. A movement with legs has it among its destination checks.
        if (!leg && IsType(dst, "Oven")) {
            body += Line(QStringLiteral("V") + Nn(ConveyorLoadingFlag(dst)));
            body += Line(QStringLiteral("H00c00"), ConveyorLoadingText(dst));
            // Among the robot's several hand-overs the oven is one like the others: the put
            // waits until the basket handed over last has been taken.
            if (gOutgoingTransfers.size() > 1) {
                body += Line(QStringLiteral("V") + Nn(AnyTrpOccupiedFlag(gMakeRobot.get())));
                body += Line(QStringLiteral("H00c00"));
            }
        }
        // A chain among the robot's several hand-overs: the next robot reads one basket's code
        // at a time, so the put leaves as onto any of them while one holds a basket, and claims
        // the chain's first place where the next robot puts baskets of its own there. Both come
        // before the chain synch flag is set: an exit after it would leave that flag set.
        if (!leg && IsType(dst, "Chain") && gOutgoingTransfers.size() > 1) {
            DestinationChecks checks{m, src, dst, &body, {}, 0, {}, {}};
            checks.HandOverFlagChecks();
            checks.Claim(T(QStringLiteral("Exit if destination is occupied")) + QStringLiteral(" (") +
                         NodeText(dst) + QLatin1Char(')'));
        }
        body += Line(QStringLiteral("B") + Nn(ChainSynchFlag(ctx.robot, ctx.nextRobot)));
    } else if (!leg && src && dst) {
        DestinationChecks checks{m, src, dst, &body, {}, 0, {}, {}};
        legs = !checks.Write();
        // The take leaves early while another position's maximum time runs out: before the
        // claim, or the claim stays set and the robot itself finds the destination occupied
        // ever after. With legs, the first leg's take would have checked them.
        if (checks.Claims() && TakeChecksCriticalTimes(m, src)) {
            const clsPosition* first = legs ? LinePositionOfId(m->Intermediate.front()) : dst;
            body += CriticalTimeChecks(src, first);
            ctx.criticalTimesChecked = true;
        }
        checks.Claim(T(QStringLiteral("Exit if destination is occupied")) + QStringLiteral(" (") + NodeText(dst) +
                     QLatin1Char(')'));
        // The checks passed: the FIFO's counters go on, also for a take that dips without
        // deposit on its way (legs), else they would stay held for good.
        if (m->FIFOtake) body += EnableDecrementLine();
    }

    if (legs) {
        const QString t = QString(m->Source()) + m->Intermediate + QString(m->Destination());
        std::vector<std::unique_ptr<clsMovement>> records;
        for (qsizetype k = 0; k + 1 < t.size(); ++k) {
            // A leg has no procedure number of its own (Index 0): that is how the particular
            // settings know it and take the codes of the movement whose legs these are.
            auto part = std::make_unique<clsMovement>();
            const bool first = k == 0;
            const bool last = k + 2 == t.size();
            part->Loading = first && m->Loading;
            part->TransferTake = first && m->TransferTake;
            part->FIFOtake = first && m->FIFOtake;
            part->Unloading = last && m->Unloading;
            part->TransferPut = last && m->TransferPut;
            part->FIFOput = last && m->FIFOput;
            part->FIFOp = m->FIFOp;
            part->RobotLiftout = m->RobotLiftout;
            part->DepInRobLift = m->DepInRobLift;
            part->SeqIndex = m->SeqIndex;
            part->Sequence = m->Sequence;
            part->SeqIndexes = m->SeqIndexes;
            part->AccCodes = m->AccCodes;
            part->Movement = t.mid(k, 2);
            part->NoDeposit = !last;
            part->FromNoDep = !first;

            const QString title = T(QStringLiteral("No deposit in")) + kSp + NodeText(LinePositionOfId(part->Destination()));
            const QString rule = Line(QStringLiteral("§"), QString(title.size(), QLatin1Char('=')));
            body += last ? rule : TitleBlock(title);
            gNoDepositParent = m;
            gNoDepositSource = src;
            clsMovement* const outer = gMakeMovement;
            body += GenerateBody(part.get(), part.get(), first && ctx.criticalTimesChecked);
            gMakeMovement = outer;
            records.push_back(std::move(part)); // the legs live until the whole body is written
        }
        gMakeMovement = m;
    } else {
        MakeTakeSteps(ctx);
        MakePutSteps(ctx);
    }
    // Handed over, the robot leaves the next robot's zone: that robot's stop light waits for
    // it, and this robot's next hand-over waits until that robot has taken the basket.
    if (m->TransferPut && !legs) body += MakeGiveWay();

    for (int flag : m->SetFlags)
        body += Line(QStringLiteral("B") + Nn(flag));
    for (int flag : m->UnsetFlags)
        body += Line(QStringLiteral("b") + Nn(flag));
    return body;
}

} // namespace

MovementContext PrepareMovementContext(clsMovement* movement, bool withCoordinates) {
    MovementContext ctx;
    if (!movement) return ctx;
    ResetProcedureState(movement);
    clsPosition* src = LinePositionOfId(movement->Source());
    clsPosition* dst = LinePositionOfId(movement->Destination());
    ctx.movement = movement;
    ctx.robot = gMakeRobot.get();
    ctx.robotNumber = gMakeRobotNumber;
    ctx.nextRobot = RobotNumbered(gMakeRobotNumber + 1);
    ctx.previousRobot = RobotNumbered(gMakeRobotNumber - 1);
    ctx.src = src;
    ctx.dst = dst;
    ctx.srcIndex = PositionIndex(src);
    ctx.dstIndex = PositionIndex(dst);
    ctx.lidS = FindLid(src);
    ctx.lidD = FindLid(dst);
    ctx.xlS = FindExternalLiftout(src);
    ctx.xlD = gExternalLiftouts.Count() > 0 ? FindExternalLiftout(dst) : nullptr;
    ctx.sequence = CleanedRobotSequence(movement);
    gDestinationMinTime = MinimumTimeText(dst, movement, false, 0);
    if (withCoordinates) SetMovementCoordinates(src, dst);
    return ctx;
}

QString MakeMovementProcedure(clsMovement* movement, QString& cellText, QString& prefix) {
    if (!movement) return {};
    clsMovement* const outer = gMakeMovement;
    const int nn = movement->Index;
    if (nn >= 1 && gPRC && !IsPrgDefined(QStringLiteral("PRC"), nn) && !ProceduresInProgress().contains(movement)) {
        ProceduresInProgress().insert(movement);
        const int location = gRobotPositionsStart;
        QString body = GenerateBody(movement, nullptr);
        // The last leg is unloading exactly when the movement is.
        if (movement->Unloading) body += Line(QStringLiteral("*00"));
        gPRC->SetDescription(nn, Line(QStringLiteral("=") + Nn(nn)) + body + Line(QStringLiteral("R")));
        ProceduresInProgress().remove(movement);
        gMakeMovement = outer;
        // A procedure generated while another was generated leaves that one's location alone.
        if (outer) gRobotPositionsStart = location;
    }
    return CallLine(movement, cellText, prefix);
}

QString MakeMovementProcedureCall(clsMovement* movement, const QString& cellText, const QString& prefix) {
    QString cell = cellText;
    QString p = prefix;
    return MakeMovementProcedure(movement, cell, p);
}

// -- coordinates ----------------------------------------------------------------------------

int FindCoordinateIndex(int type, const clsPosition* position) {
    clsRobot* robot = gMakeRobot.get();
    if (!robot) return 0;
    const int axis = type > 14 ? 1 : 0;
    for (int t : {type, type == kCoordUnhookRight ? kCoordUnhookLeft : 0}) {
        if (t == 0) break;
        for (int i = 1; i <= CoordinateTable::kSize; ++i) {
            const clsCoordinate* c = robot->Coord(axis, i);
            if (c && c->Typ() == t && c->Position.get() == static_cast<const ModelObject*>(position)) return i;
        }
    }
    return 0;
}

int CoordinateNumber(int type, const clsPosition* position) {
    if (const int found = FindCoordinateIndex(type, position)) return found;
    clsRobot* robot = gMakeRobot.get();
    if (!robot) return 0;
    const bool y = type > 14;
    const int n = FindFreePrgNumber(y ? QStringLiteral("Y") : QStringLiteral("X"));
    if (n <= 0) return n;
    auto c = std::make_shared<clsCoordinate>();
    c->Index = n;
    c->ax = y ? 1 : 0;
    c->Parent = robot;
    c->Position = const_cast<clsPosition*>(position);
    c->Common = position == nullptr;
    c->SetTyp(type); // also sets Offset for the offset types
    c->SetDescription();
    robot->Coordinates.SetCoord(c->ax, n, c);
    if (auto section = y ? gYYY : gXXX) section->SetDescription(n, c->Tag());
    return n;
}

void SetMovementCoordinates(clsPosition* source, clsPosition* destination) {
    const clsRobot* robot = gMakeRobot.get();
    auto own = [robot](const clsPosition* p) -> const clsPosition* {
        if (!p) return nullptr;
        return NeedsOffsetCoordinates(robot, p, true) || FindExternalLiftout(p) ? p : nullptr;
    };
    gSourceLowY = CoordinateNumber(kCoordLow, own(source));
    gSourceSlowY = CoordinateNumber(kCoordSlowDown, own(source));
    gSourceCenterX = CoordinateNumber(IsType(source, "Oven") ? kCoordOvenUnloadingX : kCoordCenter, source);
    gDestLowY = CoordinateNumber(kCoordLow, own(destination));
    gDestSlowY = CoordinateNumber(kCoordSlowDown, own(destination));
    if (destination && NeedsOffsetCoordinates(robot, destination, false))
        gDestUnhookX = CoordinateNumber(kCoordUnhookRight, destination);
}

// -- lookups --------------------------------------------------------------------------------

clsAccessory* FindLid(const clsPosition* position) {
    if (!position) return nullptr;
    auto* p = const_cast<clsPosition*>(position);
    if (auto* lid = dynamic_cast<clsAccessory*>(FindNodeOfClass(p, clsAccessory::kClassName, QStringLiteral("Lid"))))
        return lid;
    return dynamic_cast<clsAccessory*>(FindNodeOfClass(p, clsAccessory::kClassName, QStringLiteral("Internal Lid")));
}

clsAccessory* FindExternalLiftout(const clsPosition* position) {
    if (!position) return nullptr;
    return dynamic_cast<clsAccessory*>(
        FindNodeOfClass(const_cast<clsPosition*>(position), clsAccessory::kClassName, QStringLiteral("External Liftout")));
}

int PositionIndex(const clsPosition* position) {
    return position && !position->ID.isEmpty() ? LineIndexOfId(position->ID.front()) : 0;
}

clsPosition* PositionAtIndex(int index) {
    return index >= 1 && index <= gASSP.size() ? LinePositionOfId(gASSP[index - 1]) : nullptr;
}

void ResetMovementProcedureState() {
    gMakeMovement = nullptr;
    gNoDepositParent = nullptr;
    gNoDepositSource.reset();
    gPendingLidOpen.Clear();
    gPendingLidClose.Clear();
    gPendingUltrasounds.Clear();
    gActivatedAccessories.Clear();
    gReleasingGrip = true;
    gLidLeftOpenCheck = false;
    gMaxTimeCheckBusy = false;
    gDestinationMinTime.clear();
    gSourceLowY = gSourceSlowY = gSourceCenterX = gDestLowY = gDestSlowY = gDestUnhookX = 0;
    gLastX.clear();
    ProceduresInProgress().clear();
}

void AttachMovementProcedures() {
    gGeneratorHooks().generateReservedProcedure = [](int number) {
        for (clsMovement* m : gRobotMovements)
            if (m && m->Index == number) {
                MakeMovementProcedureCall(m, QString(), QStringLiteral("H"));
                return;
            }
    };
}

} // namespace orbel
