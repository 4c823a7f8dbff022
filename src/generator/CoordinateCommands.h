#pragma once
// What the coordinates window does to the tables, without the window: the text of a
// coordinate's node, renumbering, removing and the editing of the coordinate bases.

#include <QString>

namespace orbel {

class clsCoordinate;
class clsRobot;

// "Y 05 - 0110 cm - A Low" (in a source run the graphic value replaces " cm").
QString CoordinateNodeText(const clsCoordinate& c);
// The robot's node text, " - " and the node text; empty without a robot.
QString CoordinateCaption(const clsCoordinate& c, const clsRobot* robot);
// Puts a fresh record of type 0 into the cell of robot at axis and index.
void FreeCoordinateCell(clsRobot& robot, int axis, int index);
// "Change Number": asks for the new index of the coordinate (cell axis/index of robot); a used
// target asks whether to switch (Yes) or replace (No). Returns the new index, 0 for nothing.
int ChangeCoordinateNumber(clsRobot& robot, int axis, int index);
// "Remove" with its question; true when removed.
bool RemoveCoordinate(clsRobot& robot, int axis, int index);
// Asks for base i (1 to 6) in its range; a change applies the offsets (1, 3) or recalculates
// (2; 4, 5, 6). title: the base's label. False when cancelled.
bool EditCoordinateBase(int base, const QString& title);

} // namespace orbel

namespace orbel {

// The question of which axes: 0 cancelled, 1 X, 2 Y, 3 both.
int AskAxes(const QString& title);

// While the coordinates are drawn the positions' backgrounds and the pictures of liquids,
// accessories and instruments are hidden; false restores what was saved.
void HideEquipmentGraphics(bool hide);

} // namespace orbel
