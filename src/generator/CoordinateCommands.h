#pragma once
// What the coordinates window does to the tables, without the window: the text of a
// coordinate's node, renumbering, removing and the editing of the coordinate bases.

#include <QString>
#include <vector>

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

// One entry of the popup that "Change Type" and "Change associated Position" open.
struct CoordinateChoice {
    int index = 0; // the type number, or the position's place in the line from 1
    QString caption;
    bool checked = false;
    bool enabled = true;
};
// The types with a name, each checked when it is the coordinate's and offered for its axis.
std::vector<CoordinateChoice> CoordinateTypeChoices(const clsCoordinate& c);
// The line positions in line order, the coordinate's own checked; when it has a position, a
// last entry that removes the association.
std::vector<CoordinateChoice> CoordinatePositionChoices(const clsCoordinate& c);
// The chosen type, set as the type's own setter does (it may ask about the description).
void ChooseCoordinateType(clsCoordinate& c, int type);
// The chosen entry of the position choices; then asks whether the description follows.
void ChooseCoordinatePosition(clsCoordinate& c, int index);
// "Change physical location": asks the location in centimetres and sets the physical and the
// graphic location. title: the item's caption. False when nothing changed.
bool ChangeCoordinateLocation(clsCoordinate& c, const clsRobot* robot, const QString& title);
// "Change graphical location": asks the graphic value in twips.
bool ChangeCoordinateGraphic(clsCoordinate& c, const clsRobot* robot, const QString& title);
// "Add X-coordinate", "Add Y-coordinate" and "Copy as new coordinate": asks a free index of the
// axis for the robot of the current coordinate and makes a user coordinate there, with copy a
// copy of the current one. The new index, 0 when none was given.
int AddCoordinate(const clsCoordinate& current, int axis, const QString& title, bool copy);
// "Clear all coordinates" with its question: locations, graphic values and types go, the
// descriptions stay. False when answered No.
bool ClearAllCoordinates(const QString& title);

} // namespace orbel

namespace orbel {

// The question of which axes: 0 cancelled, 1 X, 2 Y, 3 both.
int AskAxes(const QString& title);

// While the coordinates are drawn the positions' backgrounds and the pictures of liquids,
// accessories and instruments are hidden; false restores what was saved.
void HideEquipmentGraphics(bool hide);

} // namespace orbel
