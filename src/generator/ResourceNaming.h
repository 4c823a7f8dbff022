#pragma once
// Naming of a robot's resources before its program is generated: every position's cell
// (timer and basket-code cell), the flags robots share at transfer positions and
// interference areas, the descriptions of the inputs and outputs after the equipment they
// are wired to, and, per line position, which input or output drives which function (lid,
// door, liftout, motor, agitation, detector) for the generators to read.

#include "model/objects/ModelObject.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

namespace orbel {

class clsAccessory;
class clsPosition;
class clsRobot;
class InputBase;

// Per robot, by a position's line index (1 = first; index 0 unused), for one make.
struct RobotMakeItems {
    // Output numbers driving accessories of the position, in the order met, each once.
    std::vector<QList<int>> o;
    // Input of the position's detector (the first input wired to the position itself).
    std::vector<int> i;
    // Flag guarding the position (its transfer flag or an interference-area flag).
    std::vector<int> IPF;
    // Dimensioned, never filled.
    std::vector<int> FCL;

    void InitializeMakeItems(int count);
    // Reading an index outside the tables gives none / 0.
    QList<int> O(int p) const;
    int I(int p) const;
    int Ipf(int p) const;
};
// The make items of a robot (made empty on first use).
RobotMakeItems& MakeItemsOf(const clsRobot* robot);

// Per-position tables of the make, by line index.
inline std::vector<int> gLidOpenedInput, gLidClosedInput, gLidOpeningOutput, gLidClosingOutput,
    gLiftoutUpOutput, gLiftoutDownOutput, gLiftoutCycleEndedInput, gMotorOutput, gStepNotReachedInput,
    gUnloadingFullInput, gAgitationOutput;

// The accessories wired to output j (1 to 64) of robot number r, in wiring order.
std::vector<clsAccessory*> gOutputAccessories(int robotNumber, int output);

// A loading or unloading position's door: the first output wired to one of its doors and
// the input of the door's feedback.
struct DoorRow {
    ObjectRef<clsPosition> position;
    int output = 0;
    int input = 0;
    ObjectRef<InputBase> inputObject;
};
// Row 0 is blank; rows 1.. one per position with a door.
inline std::vector<DoorRow> gDoors{DoorRow{}};

inline int gMultiLoadingInput = 0;
inline int gFeedbackDelayTimer = 0;
inline QString gOutgoingTransfers;
inline QString gIncomingTransfers;

// A new make: the per-position tables, the robots' make items and gOutputAccessories empty
// and sized for the present line positions and robots.
void InitializeNamingTables();
// A new robot: gDoors back to its blank row, no feedback delay timer.
void ResetRobotNaming();

// Once per make, before the robots.
void RecreateCellAssociations();
// The positions a robot serves whose minimum time and basket code need a cell and that have
// none (associations kept from before the positions came), in line order, each as
// "Tank 3 (4) has no cell". Their timer would be written as 00, which the unit does not have.
QStringList PositionsWithoutCell();
// The phases of gMakeRobot, in this order.
void CopyCoordinateDescriptions();
void AllocateFlags();
void AllocateTimeCells();
void NameOutputs();
void NameInputs();
void CheckDoors();
// After the robot's program is assembled: its common flags are copied to the other robots.
void CopyItemDescriptions();

} // namespace orbel
