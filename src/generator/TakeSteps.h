#pragma once
// The first half of a movement procedure's body: everything the robot does from the start
// of the procedure until the basket hangs on the hook above the source and the robot is
// ready to carry it away (conveyors, waits for the source's minimum time, lids, travel,
// grip down, accessories, rotation and spraying, the lift, the chain hand-over).
//
// Also the resource keys the frame, the take and the put of a procedure meet on, and the
// small line pieces they share.

#include <QString>
#include <initializer_list>
#include <vector>

namespace orbel {

class clsAccessory;
class clsMovement;
class clsPosition;
class clsRobot;
struct MovementContext;

// Appends the take's lines to context.body.
void MakeTakeSteps(MovementContext& context);

// Whether the take of the movement from the source leaves early while another position's
// maximum residence time runs: not from a loading, not in a leg after a dip without deposit
// (the basket is on the hook), not from an oven's end.
bool TakeChecksCriticalTimes(const clsMovement* movement, const clsPosition* source);
// The lines that leave the procedure unless the source's own time is nearly over, one pair
// for every position with a maximum residence time that the robot serves, other than the
// source and the destination.
QString CriticalTimeChecks(const clsPosition* source, const clsPosition* destination);

// -- resource keys of the movement procedures (0 when the section has no number left) ----
// Common flag "Flag for Transfer Position" + " " + ID.
int TransferPositionFlag(const clsPosition* position);
// Common flag "Flag for Position Occupied" + " " + ID.
int PositionOccupiedFlag(const clsPosition* position);
// Common flag "Flag for Basket in Conveyor Loading" + ": " + ID.
int ConveyorLoadingFlag(const clsPosition* position);
// Common flag "Flag for Minimum Time in" + " " + ID (described with the chain's name for a
// chain position).
int MinimumTimeFlag(const clsPosition* position);
// Common flag "Flag for Any TRP occupied" + " " + robot id.
int AnyTrpOccupiedFlag(const clsRobot* robot);
// Common flag "Flag for Chain Synch" + " " + from's id + " > " + to's id; 0 without both.
int ChainSynchFlag(const clsRobot* from, const clsRobot* to);
// Common flag "Flag for Chain not empty" + " " + chain (the IDs of the chain).
int ChainNotEmptyFlag(const QString& chainText);
// Cell "Decremental counter for FIFO" + " " + ID.
int FifoCounterCell(const clsPosition* position);

// -- shared pieces ----------------------------------------------------------------------
// "*" + message, the lines, "*00".
QString MessageBlock(int message, const QString& lines);
// The wait until the chain holding the position (or the oven itself) has finished its step:
// the "Waiting for Chain" message around the "Step Not Reached" input of the oven or of the
// chain's last position. Empty when the position is neither an oven nor on a chain.
QString ChainReadyBlock(const clsPosition* position);
// The robot's hook rotation time in whole seconds (10 when none is stored).
int RotationSeconds(const clsRobot* robot);
// An entry of a per-position table of the make (by line index); 0 outside the table.
int TableEntry(const std::vector<int>& table, int index);
// An entry of the liftout's input or output table. Not connected to this robot's unit, the
// line would read or drive number 00 and its wait for the cycle's end would never end: no
// program then, the liftout and its position named with the connection (`action`) to make.
int LiftoutConnection(const std::vector<int>& table, int index, const clsAccessory* liftout,
                      const clsPosition* position, const char* action);
// The "Stopped Position" input of the first agitation the output drives (0 when none).
int AgitationStoppedInput(int output);
// The grip is one of the names (exact comparison).
bool GripIsOneOf(const QString& grip, std::initializer_list<const char*> names);
// A position of type "Chain" or "Oven".
bool IsChainOrOvenPosition(const clsPosition* position);
// The cell the take from a chain's end keeps the basket's code in until the put.
int ChainTakeCell(const clsPosition* chainEnd);

} // namespace orbel
