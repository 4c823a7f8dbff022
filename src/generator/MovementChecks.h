#pragma once
// The helpers of the movement procedures: small pieces of text (times, message numbers,
// output numbers) and the subroutines they call, each created once per robot (its number
// comes from its key; its text is built only while that number holds no routine yet) with
// the call line returned every time.

#include <QString>
#include <functional>

namespace orbel {

class clsAccessory;
class clsMovement;
class clsPosition;

// The number of the routine of key in section "SUB" or "SBR"; while that number holds no
// routine yet, its text is built: the header ("<" or "?" + NN with the description), body(),
// "R". A body that asks for the same routine again gets the number without a second build.
// 0 when the section has run out.
int MakeRoutineOnce(const QString& section, const QString& description, const QString& key,
                    const std::function<QString()>& body);

// A time in seconds as instruction time text "'" + MM + '"' + SS. The unit's time has two
// minute digits: longer times are written as the longest time it can hold ('99"59), never
// as a malformed instruction; negative times as '00"00.
QString SecondsTimeText(int seconds);
// The same for a time of a position (for code, 0: all codes); a time cut to the longest is
// noted for the make's report.
QString PositionTimeText(const clsPosition* position, int code, long long seconds);

// The minimum residence time of a position as time text: its MinTime (or its CodeMinTime of
// code, when code > 0 and that is set); with a movement, multiplied by the FIFO's positions
// of a FIFO put, by an oven's MaxBaskets (unless perBasket), or cut to RespectMax; perBasket
// divides an oven's time by its MaxBaskets.
QString MinimumTimeText(const clsPosition* position, const clsMovement* movement, bool perBasket, int code);

// The take ("[T") or put ("[P") message of a position; sets the robot's basket state.
int MakeTakePutMessage(const clsPosition* position, bool carriesBasket);
// The visit start ("[B") or end ("[T") message of a position.
int MakeVisitMessage(const clsPosition* position, bool end);

// The lines of a basket deposited at the destination: its message, the activation of its
// accessories (or the particular settings), its timer, and the unloading message.
QString MakeDepositLines(clsAccessory* externalLiftout, clsAccessory* lid, const QString& time, clsPosition* destination,
                         clsMovement* movement, int destinationIndex, bool visitStart);
// The timer (or minimum-time flag) lines of a position that receives a basket.
QString MakePositionTimerLines(clsAccessory* externalLiftout, const QString& time, clsPosition* position,
                               clsMovement* movement);

// The SBR that disables the decrement of the FIFO counters; its number as two-digit text.
QString MakeDisableDecrementSbr();
// The check that a FIFO (its position IDs) is full, through its own SBR and local flag.
QString MakeFifoFullCheck(const QString& fifoIds);
// The call of the SBR that checks a position with a maximum residence time.
QString MakeMaxTimeCheck(clsPosition* position);
// The check of the unloading conveyor before a basket is put on it.
QString MakeConveyorUnloadCheck(clsPosition* position);
// Restarts an output shared with accessories of the type at other positions that hold a
// basket (through a SUB per source and output).
QString MakeSharedAccessoryRestart(clsPosition* source, int output, const QString& accessoryType,
                                   clsPosition* destination);
// The lines of a robot liftout at a position.
QString MakeRobotLiftoutLines(const clsMovement* movement, clsPosition* position);
// The first output of the robot's outputs of a position that drives an accessory of the
// type, 0 when none.
int OutputOfAccessoryType(const clsPosition* position, const QString& accessoryType);
// The call of the basket-code SBX in cell with a case value; with clear, the call of the SBR
// that clears the flags the SBX use comes first.
QString MakeSbxCallLine(int cell, int caseValue, const QString& comment, bool clear);

} // namespace orbel
