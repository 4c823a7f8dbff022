/*
 * Builds the texts of programs 65 and 66 line by line and stores each in gPRG once it is complete.
 * Both work on gMakeRobot; the coordinates program first asks for the coordinates a position
 * needs, then lists them as X and Y lines through CoordinateIndexes, and drops repeats at the end.
 * gRobotPositions and gRobotMovements must be filled before that, as they decide which lines are
 * written.
 */
#include "generator/StartupPrograms.h"

#include "generator/CoordinateCreation.h"
#include "generator/LidsAndWaiting.h"
#include "generator/MovementProcedure.h"
#include "generator/ResourceNaming.h"
#include "generator/RoutineLines.h"
#include "generator/clsMovement.h"
#include "model/objects/IOConnections.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsCoordinate.h"
#include "model/objects/clsRobot.h"
#include "model/queries/IOLookups.h"

#include <QSet>

namespace orbel {

using namespace routine;

namespace {

// Robot types whose tongs are opened by the startup program.
const QStringList& TongModels() {
    static const QStringList models{QStringLiteral("LM30KQ"), QStringLiteral("LM50V"), QStringLiteral("LM50Q"),
                                    QStringLiteral("LM80V"), QStringLiteral("LM80Q")};
    return models;
}

const QString kSquare = QStringLiteral("Square");

// A negative result becomes 0, so that callers can take 0 alone as no coordinate and fall back on
// a fixed index or leave the line out.
int Coordinate(int type, const clsPosition* position) {
    return std::max(0, CoordinateNumber(type, position));
}

QString MoveLines(QChar axis, const QList<int>& indexes) {
    QString text;
    for (int index : indexes) text += Line(QString(axis) + Nn(index));
    return text;
}
QString YLines(int type, const clsPosition* position) {
    return MoveLines(QLatin1Char('Y'), CoordinateIndexes(type, position));
}
QString XLines(int type, const clsPosition* position) {
    return MoveLines(QLatin1Char('X'), CoordinateIndexes(type, position));
}

bool HasAccessoryOfType(ModelObject* position, const QString& type) {
    bool found = false;
    position->Walk([&](ModelObject* o) {
        if (auto* a = dynamic_cast<clsAccessory*>(o); a && a->Typ() == type) found = true;
    });
    return found;
}

// The whole RobotLiftout text must equal the position's ID. An empty one is passed over first, so
// it cannot match a position whose ID is empty too.
bool LiftsOutAt(const clsPosition* position) {
    for (const clsMovement* m : gRobotMovements)
        if (m && !m->RobotLiftout.isEmpty() && m->RobotLiftout == position->ID) return true;
    return false;
}

// Keeps every coordinate line only at its first place; other lines stay.
QString FirstVisitsOnly(const QString& text) {
    QString kept;
    QSet<QString> seen;
    qsizetype from = 0;
    while (from < text.size()) {
        qsizetype end = text.indexOf(kLineEnd, from);
        // A last line without a line end is taken up to the end of the text, so the loop still
        // comes to an end.
        if (end < 0) end = text.size() - 1;
        const QString line = text.mid(from, end - from + 1);
        from = end + 1;
        const bool coordinate = line.size() > 1 && (line.at(1) == QLatin1Char('X') || line.at(1) == QLatin1Char('Y'));
        if (coordinate) {
            // The key is the line start, the axis letter and two digits, so a description behind
            // the number does not matter: after Y05 a second Y05 is dropped, while X05 is kept.
            const QString head = line.left(4);
            if (seen.contains(head)) continue;
            seen.insert(head);
        }
        kept += line;
    }
    return kept;
}

// The travel-height line of the coordinates program; none when no index could be had (a move
// to a coordinate that does not exist would be tried out as the unit's coordinate 00).
QString OptionalY(int index) {
    return index > 0 ? Line(QStringLiteral("Y") + Nn(index)) : QString();
}

} // namespace

QList<int> CoordinateIndexes(int type, const clsPosition* position, CoordinateAxis axis) {
    QList<int> indexes;
    clsRobot* robot = gMakeRobot.get();
    if (!robot) return indexes;
    int ax = 0;
    if (axis == CoordinateAxis::Derived) {
        if (type == 0) return indexes;
        // Type 14 still gives axis 0 (X); type 15 is the first to give axis 1 (Y).
        ax = type > 14 ? 1 : 0;
    } else {
        ax = axis == CoordinateAxis::Y ? 1 : 0;
    }
    for (int index = 1; index <= CoordinateTable::kSize; ++index) {
        const clsCoordinate* c = robot->Coord(ax, index);
        if (!c || c->Typ() != type) continue;
        // Compared by identity: a null position matches only the coordinates that belong to no
        // position, not those of every position.
        if (c->Position.get() != static_cast<const ModelObject*>(position)) continue;
        indexes.append(index);
    }
    return indexes;
}

void MakeStartupProgram() {
    clsRobot* robot = gMakeRobot.get();
    if (!robot || !gPRG) return;
    QString text = Line(QStringLiteral("#65"), T(QStringLiteral("Startup Program")));
    const QString model = robot->Typ();
    if (model == QStringLiteral("LM30KQ")) text += Line(QStringLiteral("f01"), T(QStringLiteral("Stop Rotation")));
    if (TongModels().contains(model)) text += Line(QStringLiteral("f02"), T(QStringLiteral("Open Tong")));
    if (robot->Grip() != kSquare) {
        const int y = Coordinate(15, nullptr);
        // When no coordinate can be had, index 63 is used, so the move is written in either case.
        text += Line(QStringLiteral("Y") + Nn(y ? y : 63));
    } else {
        const int y = Coordinate(clsCoordinate::kLow, nullptr);
        text += Line(QStringLiteral("Y") + Nn(y ? y : 60));
    }

    // This program belongs to no movement, so the shared movement state is reset before the next
    // call builds its lines; what an earlier movement left there must not find its way into them.
    gRobotPositionsStart = 0;
    gMakeMovement = nullptr;
    text += MakeGoToNonInterferencePosition();
    text += Line(QStringLiteral("S04"));

    for (std::size_t k = 1; k < gDoors.size(); ++k) {
        const clsPosition* p = gDoors[k].position.get();
        if (p && (IsLoadingPosition(p) || IsUnloadingPosition(p)))
            text += Line(QStringLiteral("O") + Nn(gDoors[k].output));
    }
    // This robot's own outputs and the IO modules' outputs.
    for (OutputBase* out : OutputsInSearchOrder(robot))
        if (out->Action == io::InverseActivation && !out->ConnectedAccessories().empty())
            text += Line(QStringLiteral("O") + Nn(out->Number()));
    text += Line(QStringLiteral("J"));
    gPRG->SetDescription(65, text);
}

void MakeCoordinatesProgram() {
    clsRobot* robot = gMakeRobot.get();
    if (!robot || !gPRG) return;
    const QString grip = robot->Grip();
    const QString lineA = OptionalY(Coordinate(grip != kSquare ? 16 : clsCoordinate::kLow, nullptr));
    const QString lineW = OptionalY(Coordinate(15, nullptr));

    QString text = lineA + lineW + TitleBlock(Translate(QStringLiteral("Hook an empty basket on the robot!")));
    text += YLines(15, nullptr) + YLines(16, nullptr);

    // Stays true until a position has really been handled: an ID without a line position is
    // skipped without clearing it. The type 19 lines belong to no position, so they are written
    // once.
    bool first = true;
    for (QChar id : gRobotPositions) {
        clsPosition* p = LinePositionOfId(id);
        if (!p) continue;
        // The number is not used here. The call stands before XLines so that a coordinate it
        // provides is in the table when the table is read; the pairs below keep the same order.
        Coordinate(1, p);
        text += XLines(1, p);
        // With offsets the position has its own type 27 and kLow coordinates; otherwise nullptr
        // selects the ones that belong to no position.
        const bool offsets = NeedsOffsetCoordinates(robot, p, false);
        Coordinate(27, offsets ? p : nullptr);
        text += YLines(27, offsets ? p : nullptr);
        if (first && (grip == QStringLiteral("Rotating Tong") || grip == QStringLiteral("Rotating with Unhook"))) {
            Coordinate(19, nullptr);
            text += YLines(19, nullptr);
        }
        if (offsets) Coordinate(clsCoordinate::kLow, p);
        text += YLines(clsCoordinate::kLow, offsets ? p : nullptr);
        // The grip "Rotating with Unhook" passes this test as well as the one above. Type 5 is
        // listed without being asked for, so its lines appear only where such coordinates exist.
        if (grip.contains(QStringLiteral("Unhook"))) {
            Coordinate(2, p);
            text += XLines(2, p) + XLines(5, p);
        }
        if (LiftsOutAt(p)) {
            Coordinate(23, p);
            Coordinate(22, p);
            text += YLines(23, p) + YLines(22, p);
        }
        if (HasAccessoryOfType(p, QStringLiteral("Spray Ramp"))) {
            Coordinate(21, p);
            text += YLines(21, p);
        }
        if (!lineW.isEmpty() && !text.endsWith(lineW)) text += lineW;
        first = false;
    }
    // The axis is given because user coordinates are wanted from both axes, while the derived axis
    // would list only one of them.
    text += MoveLines(QLatin1Char('X'), CoordinateIndexes(clsCoordinate::kUser, nullptr, CoordinateAxis::X));
    text += MoveLines(QLatin1Char('Y'), CoordinateIndexes(clsCoordinate::kUser, nullptr, CoordinateAxis::Y));

    // Repeats are removed from the whole body at once: a height written by lineA or lineW and
    // listed again by YLines stays only at its first place.
    gPRG->SetDescription(66, Line(QStringLiteral("#66"), T(QStringLiteral("Coordinates for all Serviced Positions"))) +
                                 FirstVisitsOnly(text) + Line(QStringLiteral("J")));
}

} // namespace orbel
