/*
 * Builds the program lines that move tank lids and that send the robot to a place where it can
 * wait. The text depends on shared generator state as well as on the arguments:
 * gRobotPositionsStart is the assumed location, 0 meaning none, and the pending lists hold lids
 * set moving whose end may still have to be waited for. Opening and closing first step the robot
 * aside, then register the lid and write its output lines. Waiting places come from one search
 * over the served positions, with strict rules before relaxed ones. Calls have to follow the order
 * of the program, since they read state left by earlier ones.
 */
#include "generator/LidsAndWaiting.h"

#include "generator/BasketCodePrograms.h"
#include "generator/CoordinateCreation.h"
#include "generator/MovementChecks.h"
#include "generator/MovementProcedure.h"
#include "generator/ProgramCheck.h"
#include "generator/ProgrammerVersions.h"
#include "generator/ResourceNaming.h"
#include "generator/RobotTravel.h"
#include "generator/RoutineLines.h"
#include "generator/ValidationLog.h"
#include "generator/clsMovement.h"
#include "model/installation/GeneratorOptions.h"
#include "model/objects/IOConnections.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsRobot.h"
#include "model/queries/IOLookups.h"
#include "model/queries/InstallationServices.h"
#include "shell/ShellGlobals.h"

#include <functional>

namespace orbel {

using namespace routine;

namespace {

const QString kLid = QStringLiteral("Lid");
// Told apart from "Lid" because the robot does not step aside for an internal lid and may wait at
// a position that has one.
const QString kInternalLid = QStringLiteral("Internal Lid");
const QString kUltrasound = QStringLiteral("Ultrasound");

// The robot's served positions, in order (place 1 = first).
int ServedCount() {
    return static_cast<int>(gRobotPositions.size());
}
clsPosition* ServedAt(int place) {
    return place >= 1 && place <= ServedCount() ? LinePositionOfId(gRobotPositions.at(place - 1)) : nullptr;
}
// indexOf gives -1 for a position the robot does not serve, so the result is then 0, which is no
// valid place.
int ServedPlaceOf(const clsPosition* p) {
    return p && !p->ID.isEmpty() ? static_cast<int>(gRobotPositions.indexOf(p->ID.front())) + 1 : 0;
}
// Two numberings meet here: a line index counts along gASSP, a place counts along gRobotPositions.
// The searches work in places, while MakeGoToPosition is given line indexes.
int ServedPlaceOfIndex(int asspIndex) {
    return ServedPlaceOf(PositionAtLine(asspIndex));
}

bool IsOvenOrChain(const clsPosition* p) {
    return p->Typ() == QStringLiteral("Oven") || p->Typ() == QStringLiteral("Chain");
}
// Strict: none of loading, unloading or interference; relaxed: no interference. An oven or a
// chain beside a transfer position is no place to wait: the robot would keep the stop light
// that lets its neighbour reach the transfer position.
bool Suits(const clsPosition* p, bool strict, bool ovenAndChain) {
    // With ovenAndChain set, this line alone decides for an oven or a chain; neither Interference
    // nor strict is looked at.
    if (ovenAndChain && IsOvenOrChain(p)) return !IsStopLightPlace(p);
    if (p->Interference) return false;
    return !strict || (!IsLoadingPosition(p) && !IsUnloadingPosition(p));
}

// One pass over the served places from `from` in direction step; the first accepted one.
clsPosition* SearchPass(int from, int step, const std::function<bool(clsPosition*)>& accept) {
    // A start outside the served places, such as 0 when looking left of place 1, ends the pass at
    // once with nothing found. The step has to be 1 or -1.
    for (int k = from; k >= 1 && k <= ServedCount(); k += step)
        if (clsPosition* p = ServedAt(k); p && accept(p)) return p;
    return nullptr;
}

// The four passes: first direction strict, second strict, first relaxed, second relaxed.
clsPosition* FourPasses(int firstFrom, int firstStep, int secondFrom, int secondStep, bool ovenAndChain,
                        const std::function<bool(clsPosition*)>& allowed) {
    // A strict match far away in the second direction wins over a relaxed match next to the start,
    // because both directions are tried before the rules are loosened.
    for (bool strict : {true, false}) {
        auto accept = [&](clsPosition* p) { return allowed(p) && Suits(p, strict, ovenAndChain); };
        if (clsPosition* p = SearchPass(firstFrom, firstStep, accept)) return p;
        if (clsPosition* p = SearchPass(secondFrom, secondStep, accept)) return p;
    }
    return nullptr;
}

// The context of a validation-log note: the robot and the procedure being generated.
QString LogContext() {
    const QString robot = gMakeRobot.get() ? gMakeRobot->Text() : QString();
    // Without a current movement the note cannot name a procedure, so a fixed program label takes
    // its place.
    if (!gMakeMovement) return robot + QStringLiteral(" - ") + QStringLiteral("Prg65");
    const clsPosition* source = gMakeMovement->Source().isNull() ? nullptr : LinePositionOfId(gMakeMovement->Source());
    const clsPosition* destination =
        gMakeMovement->Destination().isNull() ? nullptr : LinePositionOfId(gMakeMovement->Destination());
    return robot + QStringLiteral(" - ") + QStringLiteral("Prc ") + Nn(gMakeMovement->Index) + QStringLiteral(", ") +
           TextOf(source) + QStringLiteral(" > ") + TextOf(destination);
}

void LogStay(const QString& reason, const clsPosition* at) {
    if (!gValidationRunning) return;
    WriteValidationLog(LogContext() + QLatin1Char('\n') + reason + QLatin1Char('\n') +
                       TranslateMake(QStringLiteral("Remaining on current position.")) + QLatin1Char(' ') +
                       TextOf(at));
}

// The robot's location as a place in gASSP, or fallback when none is assumed yet.
int LocationOr(int fallback) {
    return gRobotPositionsStart != 0 ? gRobotPositionsStart : fallback;
}

// Waits for the lids pending on the way from cur to w, then the travel to w.
QString StepAsideForLid(clsPosition* position, clsAccessory* lid, bool travelFromNoDeposit) {
    // Without a released grip, or with an accessory of another type, the lid moves while the robot
    // stays: no waits and no travel are written.
    if (!gReleasingGrip || !lid || lid->Typ() != kLid) return {};
    const int cur = LocationOr(PositionIndex(position));
    const int w = FindLidWaitingPosition(position);
    QString text;
    if (w != cur) {
        auto onTheWay = [&](const clsPosition* q) {
            const int qi = PositionIndex(q);
            return (cur < w && qi <= w) || (w < cur && qi >= w);
        };
        // The lids are gathered before any wait line is made, so the walk over a pending list is
        // over by the time MakeWaitLidOpened or MakeWaitLidClosed runs.
        std::vector<clsPosition*> opening, closing;
        for (const auto& entry : gPendingLidOpen)
            if (clsPosition* q = entry.second.get(); q && onTheWay(q)) opening.push_back(q);
        for (clsPosition* q : opening) text += MakeWaitLidOpened(q);
        for (const auto& entry : gPendingLidClose)
            if (clsPosition* q = entry.second.get(); q && onTheWay(q)) closing.push_back(q);
        for (clsPosition* q : closing) text += MakeWaitLidClosed(q);
    }
    // For a movement marked FromNoDep the travel is written when closing (the caller passes true)
    // but not when opening. The waits above are written in both cases.
    const bool fromNoDeposit = gMakeMovement && gMakeMovement->FromNoDep;
    if (travelFromNoDeposit || !fromNoDeposit) text += MakeGoToPosition(w, false, false);
    return text;
}

bool DrivesUltrasoundForRobot(int output) {
    for (clsAccessory* a : gOutputAccessories(gMakeRobotNumber, output))
        if (a && a->Typ() == kUltrasound) return true;
    return false;
}

// The next movements that may use the position again before its lid must be closed: those
// towards the robot's positions left of it (nearest first), then right of it up to the
// second-last position.
std::vector<clsMovement*> NextMovementsFrom(const clsPosition* position) {
    std::vector<clsMovement*> next;
    const int place = ServedPlaceOf(position);
    if (place == 0) return next;
    const QChar id = position->ID.front();
    // Gathers the movements from this position to place k. Loading movements do not count as a
    // further use of the position.
    auto collect = [&](int k) {
        const QChar target = gRobotPositions.at(k - 1);
        for (clsMovement* m : gRobotMovements)
            if (m && !m->Loading && m->Source() == id && m->Destination() == target && target != id)
                next.push_back(m);
    };
    // With five served places and the position at place 3, the targets are tried in the order 2,
    // 1, 4; place 5 is left out. This order is also the order of the tests in the leave-open
    // subroutine.
    for (int k = place - 1; k >= 1; --k) collect(k);
    for (int k = place + 1; k <= ServedCount() - 1; ++k) collect(k);
    return next;
}

// The output that opens or closes `lid`. A lid the wiring left without it (its outputs ran
// out) would be driven on output 00 and the wait for it never end: no program then, the lid
// named with what to connect.
int LidOutput(const std::vector<int>& table, int line, clsPosition* position, clsAccessory* lid,
              const char* action) {
    const int output = At(table, line);
    if (output == 0 && lid)
        RefuseNotConnected(QString::fromLatin1(action), lid->Text(), position->Text());
    return output;
}

} // namespace

QString MakeOpenLid(clsPosition* position, clsAccessory* lid) {
    if (!position) return {};
    // Has to come before the lid is registered as pending: otherwise the way aside could include a
    // wait for this very lid before the lines that open it.
    QString text = StepAsideForLid(position, lid, false);
    gPendingLidOpen.Add(position->ID, ObjectRef<clsPosition>(position));

    const int line = LineIndexOf(position);
    const bool isDestination = gMakeMovement && !position->ID.isEmpty() &&
                               gMakeMovement->Destination() == position->ID.front();
    // Skipped when the movement ends at this position. Otherwise the outputs of the position are
    // searched for ultrasound: an output shared with ultrasound at other positions is noted in
    // gPendingUltrasounds, and one that drives ultrasound for this robot gets an "o" line ahead of
    // the lid lines.
    if (!isDestination && gMakeRobot.get()) {
        for (int o : MakeItemsOf(gMakeRobot.get()).O(line)) {
            ModelObject* at = position;
            if (!OutputAccessoriesAtOtherPositions(OutputByNumber(o, gMakeRobot.get()), at, kUltrasound).empty())
                gPendingUltrasounds.Add(QString::number(o) + QStringLiteral("K"), o);
            if (DrivesUltrasoundForRobot(o)) text += Line(QStringLiteral("o") + Nn(o));
        }
    }
    // The closing output's "o" line precedes the opening output's "O" line; MakeCloseLid writes
    // the same pair with the two outputs exchanged.
    text += Line(QStringLiteral("o") + Nn(LidOutput(gLidClosingOutput, line, position, lid, "Closing")));
    text += Line(QStringLiteral("O") + Nn(LidOutput(gLidOpeningOutput, line, position, lid, "Opening")));
    return text;
}

QString MakeCloseLid(clsPosition* position, clsAccessory* lid) {
    if (!position) return {};
    // Kept because StepAsideForLid may write a travel, and that travel may end up inside a
    // subroutine instead of the main text.
    const int startAtEntry = gRobotPositionsStart;
    QString text = StepAsideForLid(position, lid, true);
    gPendingLidClose.Add(position->ID, ObjectRef<clsPosition>(position));

    // From here the order mirrors MakeOpenLid: the robot has stepped aside, the lid is registered,
    // then the outputs are written.
    const int line = LineIndexOf(position);
    text += Line(QStringLiteral("o") + Nn(LidOutput(gLidOpeningOutput, line, position, lid, "Opening")));
    text += Line(QStringLiteral("O") + Nn(LidOutput(gLidClosingOutput, line, position, lid, "Closing")));
    if (lid)
        if (const int opened = InputNumberOfAction(lid, io::Opened, gMakeRobot.get()))
            text += Line(QStringLiteral("i") + Nn(opened));

    const bool isSource = gMakeMovement && !position->ID.isEmpty() && gMakeMovement->Source() == position->ID.front();
    // The lid can stay open only after a take from this position and with gCloseLids set.
    // Otherwise the plain closing lines are returned and gLidLeftOpenCheck keeps its former value.
    if (!isSource || !gCloseLids) return text;
    gLidLeftOpenCheck = false;
    if (position->Typ() == QStringLiteral("Hot Air")) return text;
    // The first place of robot 2 or a later one always gets the plain closing lines; the first
    // place of robot 1 goes on to the search for next movements.
    if (ServedPlaceOf(position) == 1 && gMakeRobotNumber > 1) return text;
    const std::vector<clsMovement*> next = NextMovementsFrom(position);
    gLidLeftOpenCheck = !next.empty();
    if (gLidLeftOpenCheck) {
        // The closing lines, travel included, now sit in a subroutine that may return before
        // reaching them. The assumed location therefore goes back to what it was on entry, so that
        // later lines do not rely on a step aside that may not happen.
        text = MakeLeaveLidOpen(position, text, next);
        gRobotPositionsStart = startAtEntry;
    }
    return text;
}

QString MakeLeaveLidOpen(clsPosition* position, const QString& closingText,
                         const std::vector<clsMovement*>& nextMovements) {
    if (!position) return {};
    const QString description = T(QStringLiteral("Leave lid open on")) + QLatin1Char(' ') + position->Text();
    // The key is untranslated and names the position, so the subroutine's identity does not hang
    // on the language. Once its body is defined, further calls for the position add just the call
    // line, and their closingText and nextMovements are not used.
    const int number = Sbr(description, QStringLiteral("Leave lid open on ") + position->Key());
    if (number && !SbrDefined(number)) {
        QString text = Line(QStringLiteral("?") + Nn(number), description);
        const QString cell = CellOf(position);
        // Stays true past skipped movements, so that the SBX call still comes ahead of the first
        // movement that writes lines.
        bool first = true;
        for (clsMovement* m : nextMovements) {
            if (!m || m->Loading) continue;
            if (m->TransferTake) {
                text += Line(QStringLiteral("V") + Nn(TransferFlagOf(position)));
                text += MakeTransferPositionCheck(position, QStringLiteral("H00S"));
            }
            if (gSequenceFlags.isEmpty()) {
                text += Line(QStringLiteral("H") + cell + QStringLiteral("c00"));
            } else {
                if (first) text += MakeSbxCallLine(position->Cell, gVer1104 ? gMaxCells - 1 : 0, {}, true);
                text += Line(QStringLiteral("V") + Nn(gSequenceFlags.value(m->SeqIndex)));
                text += Line(QStringLiteral("H00c00"));
            }
            first = false;
        }
        // The closing lines stand last, behind the tests of every next movement, so they are
        // reached when none of those tests has ended the subroutine.
        text += closingText + Return();
        StoreSbr(number, text);
    }
    return Line(QStringLiteral("s") + Nn(number), description);
}

int FindLidWaitingPosition(clsPosition* position) {
    // Without an assumed location the robot is taken to stand at the position itself, as
    // the lid routines do.
    const int location = LocationOr(PositionIndex(position));
    const int c = ServedPlaceOfIndex(location);
    const int p = ServedPlaceOf(position);
    // A robot assumed to stand at another position is already out of the lid's way and stays
    // there. The same answer is given when the position is not served by this robot.
    if (c != p || p == 0) return location;
    auto other = [&](clsPosition* q) { return q != position; };
    // The search starts beside the position: from place 3 it looks at 2 and 1, then at 4 and
    // onwards. Ovens and chains are allowed as waiting places here.
    if (clsPosition* w = FourPasses(p - 1, -1, p + 1, 1, true, other)) return PositionIndex(w);
    // At an unloading position staying put is accepted without a note in the log.
    if (!IsUnloadingPosition(position))
        LogStay(Translate(QStringLiteral("Could not find suitable non-interference position to go to")), position);
    return location;
}

QString MakeGoToNonInterferencePosition() {
    // With no location assumed, the robot is taken to be at its second served position. If that is
    // a chain, the chain's last position is used, or the first served position when the robot
    // serves just two.
    if (gRobotPositionsStart == 0) {
        clsPosition* s = ServedAt(2);
        if (s && s->Typ() == QStringLiteral("Chain")) {
            if (ServedCount() == 2)
                s = ServedAt(1);
            else if (!s->ID.isEmpty())
                s = LinePositionOfId(ChainEndOf(s->ID.front()));
        }
        gRobotPositionsStart = PositionIndex(s);
    }
    const int c = ServedPlaceOfIndex(gRobotPositionsStart);
    // Both directions start at the robot's own place, so a suitable present position is chosen
    // before any other. From place 3 the strict order is 3, 2, 1, then 3, 4 and onwards.
    clsPosition* chosen = c == 0 ? nullptr : FourPasses(c, -1, c, 1, true, [](clsPosition*) { return true; });
    if (!chosen) {
        LogStay(Translate(QStringLiteral("Could not find suitable non-interference position to go to")),
                PositionAtLine(gRobotPositionsStart));
        return {};
    }
    return MakeGoToPosition(PositionIndex(chosen), false, false);
}

QString MakeGoToTakeWaitingPosition(clsPosition* source, clsAccessory* lid) {
    if (!source) return {};
    // An internal lid is handled as no lid at all, which leaves the source itself open as a
    // waiting place.
    if (lid && lid->Typ() == kInternalLid) lid = nullptr;
    if (gRobotPositionsStart == 0) gRobotPositionsStart = PositionIndex(source);
    int c = ServedPlaceOfIndex(gRobotPositionsStart);
    const int p = ServedPlaceOf(source);
    // With several outgoing transfers the assumed location is given up together with gLastX, and
    // the search direction is reckoned as if the robot stood at its first place.
    if (gOutgoingTransfers.size() > 1) {
        gLastX.clear();
        gRobotPositionsStart = 0;
        c = 1;
    }
    // The search first goes from the source towards the robot: source at place 3 and robot at 6
    // gives 3, 4, 5 and onwards, then 3, 2, 1. With the robot at the same place or to the left,
    // the left side comes first.
    const int d = p < c ? 1 : -1;
    // The source is ruled out when it has a lid, since the robot would stand where the lid has to
    // move.
    auto allowed = [&](clsPosition* q) { return !lid || q != source; };
    clsPosition* chosen = p == 0 ? nullptr : FourPasses(p, d, p, -d, false, allowed);
    if (!chosen) {
        LogStay(TranslateMake(QStringLiteral("Could not find suitable position to go to for waiting to take basket.")),
                ServedAt(c));
        return {};
    }
    // Waiting at the source itself is the one case that asks for offset coordinates, if the source
    // needs them, and passes true as the last argument.
    if (chosen == source)
        return MakeGoToPosition(PositionIndex(chosen), NeedsOffsetCoordinates(gMakeRobot.get(), source, false), true);
    return MakeGoToPosition(PositionIndex(chosen), false, false);
}

QChar ChainEndOf(QChar positionId) {
    int chain = 0;
    const QString ids = FindChainOfPosition(QString(positionId), &chain);
    return ids.isEmpty() ? positionId : ids.back();
}

} // namespace orbel
