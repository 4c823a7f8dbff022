#pragma once
// The two fixed programs of every robot: program 65 brings the robot into a defined state,
// program 66 visits every coordinate the robot uses once so that each can be tried out.

#include <QList>

namespace orbel {

class clsPosition;

// Axis argument of CoordinateIndexes.
enum class CoordinateAxis { X, Y, Derived };

// Every index 1..63 of the robot's coordinates on axis with the type at the position
// (without position when none), increasing. Derived: Y for types above 14, else X; type 0
// then gives none.
QList<int> CoordinateIndexes(int type, const clsPosition* position, CoordinateAxis axis = CoordinateAxis::Derived);

// Program 65 of gMakeRobot, stored in its PRG section.
void MakeStartupProgram();
// Program 66 of gMakeRobot, stored in its PRG section.
void MakeCoordinatesProgram();

} // namespace orbel
