#pragma once
// The horizontal travel of the robot inside a generated procedure: the X line to the target
// position, preceded by what must hold before the robot may go there (doors of the loading
// and unloading areas closed, lids on the way at rest, the neighbour robot out of the shared
// zone) and followed by what it releases once it has left. The travel keeps the robot's
// assumed location and the last X coordinate written, so that a travel to where the robot
// already is writes no X line.

#include <QString>

namespace orbel {

class clsPosition;

// The travel to the position at targetIndex (place in gASSP; 0 writes nothing). unhook: the
// "Unhook Right" coordinate instead of the centre; force: the X line even when it equals
// the last one written.
QString MakeGoToPosition(int targetIndex, bool unhook, bool force);
// After a hand-over to the next robot: the travel out of the zone that robot's stop light
// guards (nothing without that stop light).
QString MakeGiveWay();
// The wait lines of a put on the transfer position to the next robot, for while that position
// (transferFlag) is occupied. A robot that put a basket beside the transfer position while it
// was occupied stands there holding the next robot's stop light, which that robot needs to
// take the basket: while the position is occupied it leaves the zone, then waits (a
// subroutine: description and key name it). Without that stop light the wait as it is.
QString MakeWaitOutsideNextZone(int transferFlag, const QString& description, const QString& key,
                                const QString& wait);
// Before a robot between two others waits for its next basket: a robot that gives way to the
// next robot into the previous robot's zone would wait there holding the previous robot's stop
// light, keeping that robot from putting the basket it waits for. Once the next robot has
// taken the basket, it goes beside the transfer position to the next robot instead and
// releases that stop light (nothing where the place it gives way to is outside that zone).
QString MakeWaitBesideNextTransfer();
// A robot wider than a position between two others that has no place to wait for its next
// basket outside the previous robot's zone: the make warns that the line can stand still.
void CheckPlaceToWait();
// Whether a travel to the position takes a stop light towards a neighbour (the robot's place
// beside a transfer position, with robots wider than a position).
bool IsStopLightPlace(const clsPosition* p);
// The door lines of an area ("Loading" or "Unloading"): closing and locking before entry
// (close) or opening after exit.
QString MakeDoorLines(const QString& area, bool close);
// The call of the stop-light subroutine towards the previous (next) robot, creating it on
// first use; conditional calls only when the last test allows it.
QString MakeStopLightPrevious(bool conditional);
QString MakeStopLightNext(bool conditional);
// Waiting lines for a lid commanded to open (close) on a position: its pending entry is
// settled and the robot waits for the lid's end state.
QString MakeWaitLidOpened(clsPosition* position);
QString MakeWaitLidClosed(clsPosition* position);

} // namespace orbel
