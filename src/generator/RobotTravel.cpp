#include "generator/RobotTravel.h"

#include "generator/AccessoryLines.h"
#include "generator/MovementChecks.h"
#include "generator/MovementProcedure.h"
#include "generator/ProgramCheck.h"
#include "generator/ProgramSections.h"
#include "generator/ProgramText.h"
#include "generator/ResourceNaming.h"
#include "generator/RoutineLines.h"
#include "generator/SequenceAnalysis.h"
#include "generator/TakeSteps.h"
#include "generator/clsMovement.h"
#include "model/objects/IOConnections.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsRobot.h"
#include "model/queries/IOLookups.h"
#include "model/queries/InstallationServices.h"
#include "shell/Translate.h"

#include <algorithm>

namespace orbel {

namespace {

const QString kSp = QStringLiteral(" ");

// A lid-closed wait is writing the waits of the positions sharing its ultrasounds.
bool gLidWaitBusy = false;

using routine::Line;
using routine::Nn;
using routine::T;
using routine::LineIndexOf;
clsRobot* RobotNumbered(int n) {
    const auto robots = gRobots.Objects();
    return n >= 1 && n <= static_cast<int>(robots.size()) ? robots[static_cast<std::size_t>(n - 1)] : nullptr;
}
// The flag guarding a line index for a robot (0 for none).
int Ipf(const clsRobot* robot, int index) {
    return robot ? MakeItemsOf(robot).Ipf(index) : 0;
}
QChar RobotPositionAt(qsizetype k) {
    return k >= 0 && k < gRobotPositions.size() ? gRobotPositions[k] : QChar();
}

// The robot's positions of an area in line order; with a wide trolley the position next to
// the area is part of it.
QString AreaOf(bool loading) {
    QString area;
    for (QChar id : gRobotPositions) {
        const clsPosition* p = LinePositionOfId(id);
        if (loading ? IsLoadingPosition(p) : IsUnloadingPosition(p)) area += id;
    }
    if (area.isEmpty() || gRobotsWidth <= 0) return area;
    if (loading) {
        const qsizetype k = gRobotPositions.indexOf(area.back());
        if (const QChar next = RobotPositionAt(k + 1); !next.isNull()) area += next;
    } else {
        const qsizetype k = gRobotPositions.indexOf(area.front());
        if (const QChar before = RobotPositionAt(k - 1); !before.isNull()) area.prepend(before);
    }
    return area;
}

bool Contains(const QString& ids, const clsPosition* p) {
    return p && !p->ID.isEmpty() && ids.contains(p->ID.front());
}
bool Is(const clsPosition* p, QChar id) {
    return p && !id.isNull() && !p->ID.isEmpty() && p->ID.front() == id;
}

using routine::Message;

int TableEntryOf(const std::vector<int>& table, const clsPosition* p) {
    const int i = LineIndexOf(p);
    return i >= 1 && i < static_cast<int>(table.size()) ? table[static_cast<std::size_t>(i)] : 0;
}

// The stop-light subroutine towards a neighbour: its number and description. body gets the
// number (the routine calls itself again).
struct StopLight {
    int number = 0;
    QString description;
};
StopLight StopLightSbr(const clsRobot* neighbour, const std::function<QString(int)>& body) {
    StopLight s;
    s.description = T(QStringLiteral("Stop Light for")) + kSp + neighbour->Text();
    const QString key = QStringLiteral("Stop Light for") + kSp + QString::number(neighbour->id);
    const int n = GetPrgNumber(s.description, key, QStringLiteral("SBR"));
    s.number = MakeRoutineOnce(QStringLiteral("SBR"), s.description, key, [&] { return body(n); });
    return s;
}
// The stop lights beside a transfer position take the flags of the places on either side of
// it. A place that is itself a transfer position has its transfer flag there, which says
// whether a basket stands on it: a stop light must not set or clear it.
bool StopLightPlace(int index) {
    const clsPosition* p = PositionAtIndex(index);
    return p && p->Transfer == 0;
}

// Whether the robot being made keeps a stop light towards its previous or next neighbour:
// robots wider than a position, a flag for its place beside the transfer position, and
// neither place beside the transfer position a transfer position itself.
bool StopLightsOn() {
    return gRobots.Count() >= 2 && gRobotsWidth != 0 && gRobotPositions.size() >= 2;
}
bool StopLightTowardsPrevious() {
    if (!StopLightsOn() || gMakeRobotNumber <= 1) return false;
    const int second = LineIndexOfId(RobotPositionAt(1));
    return Ipf(gMakeRobot.get(), second) != 0 && StopLightPlace(second) &&
           StopLightPlace(LineIndexOfId(RobotPositionAt(0)) - 1);
}
bool StopLightTowardsNext() {
    if (!StopLightsOn() || gMakeRobotNumber >= gRobots.Count()) return false;
    const int secondLast = LineIndexOfId(RobotPositionAt(gRobotPositions.size() - 2));
    return Ipf(gMakeRobot.get(), secondLast) != 0 && StopLightPlace(secondLast) &&
           StopLightPlace(LineIndexOfId(gRobotPositions.back()) + 1);
}

// Whether one of the robot's movements puts its basket on the place beside its transfer
// position to the next robot: made while a basket stood on the transfer position, that travel
// took the next robot's stop light, and the robot stands there holding it.
bool PutsBesideNextTransfer() {
    const QChar secondLast = RobotPositionAt(gRobotPositions.size() - 2);
    return std::any_of(gRobotMovements.begin(), gRobotMovements.end(),
                       [&](const clsMovement* m) { return m && m->Destination() == secondLast; });
}

// The call line of the stop-light subroutine towards the next robot, prefix its call ("s",
// "H00S", "K00S").
QString StopLightNextCall(const QString& prefix);

int WaitingAtMessage(const clsRobot* neighbour) {
    return Message(T(QStringLiteral("Waiting at")) + kSp + neighbour->Text(), QStringLiteral("Waiting at") + neighbour->Key());
}

} // namespace

QString MakeGoToPosition(int targetIndex, bool unhook, bool force) {
    if (targetIndex == 0) return {};
    clsRobot* robot = gMakeRobot.get();
    clsPosition* target = PositionAtIndex(targetIndex);
    // A place outside the line has no coordinate: asking for one would make a common one.
    if (!target) return {};
    if (!gMakeMovement) {
        const bool square = robot && robot->Grip() == QLatin1String("Square");
        return Line(QStringLiteral("X") + Nn(CoordinateNumber(unhook && !square ? kCoordUnhookRight : kCoordCenter, target)));
    }

    QString before, lights, after;
    if (gRobotPositionsStart == 0) gRobotPositionsStart = LineIndexOfId(RobotPositionAt(1));
    const clsPosition* current = PositionAtIndex(gRobotPositionsStart);
    const clsMovement* m = gMakeMovement;
    const int n = gMakeRobotNumber;
    const int robots = gRobots.Count();

    // Doors of the loading and unloading areas.
    auto doors = [&](bool loading) {
        const QString area = AreaOf(loading);
        const QString name = loading ? QStringLiteral("Loading") : QStringLiteral("Unloading");
        const bool inTarget = Contains(area, target);
        const bool inCurrent = Contains(area, current);
        if (inTarget && !inCurrent) before += MakeDoorLines(name, true);
        if (!inTarget && inCurrent) after += MakeDoorLines(name, false);
    };
    if (n == robots && m->Unloading) doors(false);
    if (n == 1 && m->Loading) doors(true);

    // Lids still moving on the positions passed.
    const qsizetype from = current && !current->ID.isEmpty() ? gRobotPositions.indexOf(current->ID.front()) : -1;
    const qsizetype to = target && !target->ID.isEmpty() ? gRobotPositions.indexOf(target->ID.front()) : -1;
    QString span;
    if (from >= 0 && to >= 0) span = gRobotPositions.mid(std::min(from, to), std::abs(to - from) + 1);
    for (const QString& id : gPendingLidClose.Keys())
        if (clsPosition* p = gPendingLidClose.Value(id).get(); Contains(span, p)) before += MakeWaitLidClosed(p);
    for (const QString& id : gPendingLidOpen.Keys())
        if (clsPosition* p = gPendingLidOpen.Value(id).get(); Contains(span, p)) before += MakeWaitLidOpened(p);

    // Stop lights towards the neighbours. A robot of two positions never leaves the zone of
    // its neighbour: it gives way when it leaves the transfer position for its other one.
    // Going from one place of the position it stands at to another (from unhooking a basket on
    // the transfer position back over its centre) it holds the stop light it took coming there:
    // waiting for the neighbour's flag again with its own set, it would wait for good while the
    // neighbour, its flag set, waits for this one's. Where it stands is known only once a travel
    // of the procedure has written its X line; at the start it is a guess, and it travels.
    const bool withinPosition = target == current && !gLastX.isEmpty();
    if (StopLightsOn() && !withinPosition) {
        const QChar first = RobotPositionAt(0), second = RobotPositionAt(1);
        const QChar secondLast = RobotPositionAt(gRobotPositions.size() - 2), last = gRobotPositions.back();
        const bool twoPositions = gRobotPositions.size() == 2;
        // Released, the flags the stop lights set: those of the places beside the transfer
        // positions, which the robot's second (last but one) position need not be.
        const int previousZone = Ipf(robot, LineIndexOfId(first) + 1);
        const int nextZone = Ipf(robot, LineIndexOfId(last) - 1);
        const bool oneFlag = LineIndexOfId(last) - 1 == LineIndexOfId(first) + 1;
        if (StopLightTowardsPrevious()) {
            if (Is(target, first)) {
                lights += MakeStopLightPrevious(false);
            } else if (Is(target, second)) {
                if (m->Source() != first)
                    lights += Line(QStringLiteral("V") + Nn(Ipf(robot, LineIndexOfId(first)))) +
                              MakeStopLightPrevious(true);
                if (twoPositions && Is(current, first))
                    after += Line(QStringLiteral("b") + Nn(previousZone));
            } else if (Is(current, first) || Is(current, second)) {
                after += Line(QStringLiteral("b") + Nn(previousZone));
            }
        }
        if (StopLightTowardsNext()) {
            if (Is(target, last)) {
                // From beside the transfer position after a put there, the robot may still hold
                // the stop light it took for that put. Waiting for the next robot's flag again,
                // its own set, it would wait for good while that robot, its flag set, waits for
                // this one's: holding its flag, it goes on (not with one flag for both stop
                // lights, which the subroutine lets go first).
                if (Is(current, secondLast) && !oneFlag && PutsBesideNextTransfer())
                    lights += Line(QStringLiteral("V") + Nn(nextZone)) + StopLightNextCall(QStringLiteral("K00S"));
                else
                    lights += MakeStopLightNext(false);
            } else if (Is(target, secondLast)) {
                // At the start of a procedure the robot may still stand beside the transfer
                // position holding that stop light, from a put there: holding it, it goes on.
                if (m->Destination() != last && gLastX.isEmpty() && !oneFlag && PutsBesideNextTransfer())
                    lights += Line(QStringLiteral("V") + Nn(nextZone)) + StopLightNextCall(QStringLiteral("K00S"));
                else if (m->Destination() != last)
                    lights += Line(QStringLiteral("V") + Nn(Ipf(robot, LineIndexOfId(last)))) +
                              MakeStopLightNext(true);
                if (twoPositions && Is(current, last))
                    after += Line(QStringLiteral("b") + Nn(nextZone));
            } else if (Is(current, last) || Is(current, secondLast)) {
                after += Line(QStringLiteral("b") + Nn(nextZone));
            }
        }
    }

    gRobotPositionsStart = targetIndex;
    int type = kCoordCenter;
    if (target && target->Typ() == QLatin1String("Oven")) {
        if (Is(target, m->Source())) type = kCoordOvenUnloadingX;
        if (Is(target, m->Destination())) type = kCoordOvenLoadingX;
    }
    if (unhook) type = kCoordUnhookRight;
    const QString nn = Nn(CoordinateNumber(type, target));
    const bool write = nn != gLastX || force;
    gLastX = nn;
    // The stop lights and the release lines belong to a travel: a robot that stays where it
    // is takes no stop light, which nothing after it would release.
    return write ? before + lights + Line(QStringLiteral("X") + nn) + after : before;
}

bool IsStopLightPlace(const clsPosition* p) {
    if (!gMakeMovement || !p || gRobotPositions.size() < 2) return false;
    return (StopLightTowardsPrevious() && Is(p, RobotPositionAt(1))) ||
           (StopLightTowardsNext() && Is(p, RobotPositionAt(gRobotPositions.size() - 2)));
}

QString MakeWaitOutsideNextZone(int transferFlag, const QString& description, const QString& key,
                                const QString& wait) {
    const qsizetype n = gRobotPositions.size();
    if (!gMakeMovement || transferFlag == 0 || n < 3 || !StopLightTowardsNext()) return wait;
    // The robot stands beside the transfer position holding the next robot's stop light only
    // after a put there, made while the transfer position was occupied.
    const QChar secondLast = RobotPositionAt(n - 2);
    if (!PutsBesideNextTransfer()) return wait;
    // The travel from that place out of the zone, written before the subroutine is numbered:
    // the routines it calls keep the numbers they have without it.
    const int location = gRobotPositionsStart;
    const QString lastX = gLastX;
    gRobotPositionsStart = LineIndexOfId(secondLast);
    const QString away = MakeGoToPosition(LineIndexOfId(RobotPositionAt(n - 3)), false, true);
    gRobotPositionsStart = location;
    gLastX = lastX;
    const QString sbrKey = key + QStringLiteral(" outside the zone");
    const int sbr = MakeRoutineOnce(QStringLiteral("SBR"), description, sbrKey, [&] { return away + wait; });
    return Line(QStringLiteral("V") + Nn(transferFlag)) + Line(QStringLiteral("H00S") + Nn(sbr), description);
}

void CheckPlaceToWait() {
    const qsizetype n = gRobotPositions.size();
    if (n < 3 || !StopLightTowardsPrevious() || !StopLightTowardsNext()) return;
    // Spanning three places it has one flag for both stop lights, which it lets go for the
    // next robot; with a position past the place beside its first position it waits there or
    // further on (MakeWaitBesideNextTransfer, MakeGiveWay). Otherwise every place it can wait at
    // for its next basket keeps the previous robot from bringing it.
    const int beside = LineIndexOfId(RobotPositionAt(0)) + 1;
    if (LineIndexOfId(gRobotPositions.back()) - 1 == beside) return;
    if (LineIndexOfId(RobotPositionAt(n - 2)) > beside) return;
    WarnOfStandStill(T(QStringLiteral("Wider than a position, the robot has no position to wait at for its next "
                                      "basket outside the stop light of the previous robot.")) +
                     kSp +
                     T(QStringLiteral("Let it serve a position between the place beside its first position and "
                                      "its last position, or choose a narrower Robot Trolley Width.")));
}

QString MakeWaitBesideNextTransfer() {
    const qsizetype n = gRobotPositions.size();
    if (n < 3 || gOutgoingTransfers.size() != 1 || !StopLightTowardsPrevious() || !StopLightTowardsNext())
        return {};
    // Only where the place it gives way to keeps the previous robot out and the place beside
    // the next transfer position does not.
    const int beside = LineIndexOfId(RobotPositionAt(0)) + 1;
    const QChar secondLast = RobotPositionAt(n - 2);
    if (LineIndexOfId(RobotPositionAt(n - 3)) > beside || LineIndexOfId(secondLast) <= beside) return {};
    const clsPosition* last = LinePositionOfId(gRobotPositions.back());
    const int outgoing = last ? TransferPositionFlag(last) : 0;
    if (outgoing == 0) return {};
    const QString text = T(QStringLiteral("Wait destination is free")) + QStringLiteral(" (") + last->Text() +
                         QLatin1Char(')');
    const int message =
        GetPrgNumber(text, QStringLiteral("Wait destination is free") + last->ID, QStringLiteral("MMM"));
    QString lines = Line(QStringLiteral("*") + Nn(message)) + Line(QStringLiteral("u") + Nn(outgoing), text) +
                    Line(QStringLiteral("*00"));
    // Outside a procedure the travel is its X line only: the stop light towards the next robot
    // guards that place while a basket stands on the transfer position, and none does now.
    clsMovement* const movement = gMakeMovement;
    gMakeMovement = nullptr;
    lines += MakeGoToPosition(LineIndexOfId(secondLast), false, true);
    gMakeMovement = movement;
    return lines + Line(QStringLiteral("b") + Nn(Ipf(gMakeRobot.get(), beside)));
}

QString MakeGiveWay() {
    if (!gMakeMovement || !StopLightTowardsNext()) return {};
    // The first place outside the zone, or the other place of a robot that has only two.
    const qsizetype n = gRobotPositions.size();
    return MakeGoToPosition(LineIndexOfId(RobotPositionAt(n >= 3 ? n - 3 : 0)), false, false);
}

QString MakeDoorLines(const QString& area, bool close) {
    QString text;
    const bool loading = area == QLatin1String("Loading");
    for (std::size_t r = 1; r < gDoors.size(); ++r) {
        const DoorRow& row = gDoors[r];
        const clsPosition* p = row.position.get();
        if (!(loading ? IsLoadingPosition(p) : IsUnloadingPosition(p))) continue;
        if (close) {
            const QString closeKey = QStringLiteral("Close all doors on ") + area;
            text += Line(QStringLiteral("*") + Nn(Message(T(closeKey), closeKey)));
            if (row.input && row.inputObject && row.inputObject->Action == QLatin1String("Closed"))
                text += Line(QStringLiteral("I") + Nn(row.input));
            text += Line(QStringLiteral("*00"));
            if (row.output) text += Line(QStringLiteral("o") + Nn(row.output));
            const QString deniedKey = QStringLiteral("Access not allowed to ") + area;
            text += Line(QStringLiteral("*") + Nn(Message(T(deniedKey), deniedKey)));
        } else {
            if (row.output) text += Line(QStringLiteral("O") + Nn(row.output));
            const QString allowedKey = QStringLiteral("Access allowed to ") + area;
            text += Line(QStringLiteral("*") + Nn(Message(T(allowedKey), allowedKey)));
        }
    }
    return text;
}

QString MakeStopLightPrevious(bool conditional) {
    const clsRobot* robot = gMakeRobot.get();
    const clsRobot* previous = RobotNumbered(gMakeRobotNumber - 1);
    if (!robot || gMakeRobotNumber <= 1 || !previous || gRobotPositions.isEmpty()) return {};
    const int f = LineIndexOfId(gRobotPositions.front());
    const StopLight s = StopLightSbr(previous, [&](int) {
        return Line(QStringLiteral("B") + Nn(Ipf(robot, f + 1))) +
               MessageBlock(WaitingAtMessage(previous), Line(QStringLiteral("u") + Nn(Ipf(previous, f - 1))));
    });
    return Line((conditional ? QStringLiteral("K00S") : QStringLiteral("s")) + Nn(s.number), s.description);
}

QString MakeStopLightNext(bool conditional) {
    return StopLightNextCall(conditional ? QStringLiteral("H00S") : QStringLiteral("s"));
}

namespace {
QString StopLightNextCall(const QString& prefix) {
    const clsRobot* robot = gMakeRobot.get();
    const clsRobot* next = RobotNumbered(gMakeRobotNumber + 1);
    if (!robot || !next || gRobotPositions.isEmpty()) return {};
    const int l = LineIndexOfId(gRobotPositions.back());
    // A robot that spans three places has one flag for both stop lights: coming from its first
    // position it still holds it for the previous robot, and the next robot, waiting on it in its
    // own stop light, would keep it waiting for good. It lets that robot go first (the basket it
    // took from its first position keeps the previous robot away until it has left).
    const bool oneFlag = l - 1 == LineIndexOfId(gRobotPositions.front()) + 1;
    const QString release = oneFlag ? Line(QStringLiteral("b") + Nn(Ipf(robot, l - 1))) : QString();
    const StopLight s = StopLightSbr(next, [&](int self) {
        return release +
               MessageBlock(WaitingAtMessage(next), Line(QStringLiteral("u") + Nn(Ipf(next, l + 1)))) +
               Line(QStringLiteral("B") + Nn(Ipf(robot, l - 1))) + Line(QStringLiteral("V") + Nn(Ipf(next, l + 1))) +
               Line(QStringLiteral("K00c00")) + Line(QStringLiteral("b") + Nn(Ipf(robot, l - 1))) +
               Line(QStringLiteral("H00S") + Nn(self));
    });
    return Line(prefix + Nn(s.number), s.description);
}

// The input a wait for the lid of `position` reads. Not connected to this robot's unit, the
// wait would read input 00 and never end: no program then, the lid named with what to connect.
int LidInput(const std::vector<int>& table, clsPosition* position, const char* action) {
    const int input = TableEntryOf(table, position);
    if (input != 0) return input;
    const ModelObject* lid = FindNodeOfClass(position, clsAccessory::kClassName, QStringLiteral("Lid"));
    if (!lid) lid = FindNodeOfClass(position, clsAccessory::kClassName, QStringLiteral("Internal Lid"));
    RefuseNotConnected(QString::fromLatin1(action), lid ? lid->Text() : T(QStringLiteral("Lid")), position->Text());
    return input;
}

} // namespace

QString MakeWaitLidOpened(clsPosition* position) {
    if (!position) return {};
    const QString text = T(QStringLiteral("Waiting until lid is opened on")) + kSp + position->Text();
    const int message = Message(text, QStringLiteral("Waiting until lid is opened on") + position->ID);
    gPendingLidOpen.Remove(position->ID);
    return MessageBlock(message, Line(QStringLiteral("I") + Nn(LidInput(gLidOpenedInput, position, "Opened")), text));
}

QString MakeWaitLidClosed(clsPosition* position) {
    if (!position) return {};
    const QString messageText = T(QStringLiteral("Waiting until lid is closed on")) + kSp + position->Text();
    const int message = Message(messageText, QStringLiteral("Waiting until lid is closed on") + position->ID);
    QString text = MessageBlock(message, Line(QStringLiteral("I") + Nn(LidInput(gLidClosedInput, position, "Closed"))));

    clsRobot* robot = gMakeRobot.get();
    const auto ultrasound = QStringLiteral("Ultrasound");
    for (int o : MakeItemsOf(robot).O(LineIndexOf(position))) {
        OutputBase* out = OutputByNumber(o, robot);
        if (!out) continue;
        const std::vector<clsAccessory*> connected = out->ConnectedAccessories();
        if (connected.empty() || !connected.front() || connected.front()->Typ() != ultrasound) continue;
        ModelObject* at = position;
        std::vector<ModelObject*> others;
        if (OutputAccessoriesAtOtherPositions(out, at, ultrasound, &others).empty()) continue;
        const QString key = QString::number(o) + QLatin1Char('K');
        const bool otherLidOpening = std::any_of(others.begin(), others.end(), [&](ModelObject* q) {
            auto* p = dynamic_cast<clsPosition*>(q);
            return p && p != position && gPendingLidOpen.Contains(p->ID);
        });
        if (otherLidOpening) {
            // The ultrasound may only start once that lid is closed again.
            gPendingUltrasounds.Add(key, o);
            break;
        }
        if (!gLidWaitBusy)
            for (ModelObject* q : others) {
                auto* p = dynamic_cast<clsPosition*>(q);
                if (!p || p == position || !gPendingLidClose.Contains(p->ID)) continue;
                gLidWaitBusy = true;
                text += MakeWaitLidClosed(p);
                gLidWaitBusy = false;
            }
        const auto driven = gOutputAccessories(gMakeRobotNumber, o);
        if (std::any_of(driven.begin(), driven.end(), [&](clsAccessory* a) { return a && a->Typ() == ultrasound; })) {
            text += MakePendingUltrasounds(o);
            gPendingUltrasounds.Remove(key);
        }
    }
    gPendingLidClose.Remove(position->ID);

    if (gMakeMovement && gLidLeftOpenCheck && !position->ID.isEmpty() && gMakeMovement->Source() == position->ID.front()) {
        // The lid may have been left open: the wait only applies when it is not open.
        const int opened = LidInput(gLidOpenedInput, position, "Opened");
        const int n = MakeRoutineOnce(QStringLiteral("SBR"), messageText,
                                      QStringLiteral("Waiting until lid is closed on") + kSp + position->Key(), [&] {
                                          return Line(QStringLiteral("l") + Nn(opened) + QLatin1Char('-') + Nn(opened)) +
                                                 Line(QStringLiteral("H00c00")) + text;
                                      });
        gLidLeftOpenCheck = false;
        return Line(QStringLiteral("s") + Nn(n), messageText);
    }
    return text;
}

} // namespace orbel
