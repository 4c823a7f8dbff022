#pragma once
// The automatic creation of every robot's coordinate table from the line: a Center (or oven)
// X coordinate and a Low Y coordinate per served position, unhook and slow-down offsets where
// the grip needs them, the common travel heights and the special heights of robot liftouts,
// spray ramps, external liftouts and rotating tongs. A position handed over from one robot to
// the next holds the very same record in both robots' tables.

#include "model/objects/ModelObject.h"

#include <QString>
#include <memory>
#include <vector>

namespace orbel {

class clsCoordinate;
class clsPosition;
class clsRobot;

// Every record made by the last creation run, in order of making.
inline std::vector<std::shared_ptr<clsCoordinate>> gCreatedCoordinates;
// The robot whose table is being filled.
inline ObjectRef<clsRobot> gCoordinateRobot;
// " 05 12 ..." the Y indexes given in the current robot's table in this run.
inline QString gUsedYIndexes;

// The first record of the run with that axis and type at position (any position when none).
clsCoordinate* FindCoordinate(int axis, int type, const ModelObject* position);
// Makes (or, at the hand-over position from the robot before, reuses) one coordinate of
// gCoordinateRobot; index is the preferred index on entry and the used one on return. A full
// axis refuses the coordinate with a message and returns false, leaving the table as it was.
bool AddCoordinate(bool alwaysNew, int axis, int type, clsPosition* position, int& index);
// count Y indexes not in gUsedYIndexes: the first run of consecutive free indexes long enough,
// else the first free ones; empty when none is free.
std::vector<int> FreeCoordinateIndexes(int count, bool downward, int start);
bool NeedsOffsetCoordinates(const clsRobot* robot, const clsPosition* position, bool byDefault);
// The IDs enclosed in square brackets (robot liftouts) in the master baskets' sequences.
QString BracketedSequencePositions();
// The descriptions by the rule again (after a change of language); user coordinates keep theirs.
void RetranslateCoordinateTags(bool ask);
// Rebuilds and recalculates every robot's table.
void CreateCoordinates();

} // namespace orbel
