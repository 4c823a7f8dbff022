#pragma once
// Motorised tank lids and the places the robot waits at: opening and closing a lid (the
// robot steps aside while it moves), the optional subroutine that leaves a lid open when the
// position is used again next, and the searches for a waiting position before a take and a
// non-interference position after a put.

#include <QChar>
#include <QString>
#include <vector>

namespace orbel {

class clsAccessory;
class clsMovement;
class clsPosition;

// Lines opening the position's lid (after the robot has stepped aside).
QString MakeOpenLid(clsPosition* position, clsAccessory* lid);
// Lines closing the position's lid, or the call of the leave-open subroutine.
QString MakeCloseLid(clsPosition* position, clsAccessory* lid);
// The call line of the SBR that closes the lid unless one of the next movements will use
// the position again.
QString MakeLeaveLidOpen(clsPosition* position, const QString& closingText,
                         const std::vector<clsMovement*>& nextMovements);
// Where the robot waits while the position's lid moves: a place in the robot's position list
// (the assumed location itself when nothing suits).
int FindLidWaitingPosition(clsPosition* position);
// Lines taking the robot to a position where it does not hinder others.
QString MakeGoToNonInterferencePosition();
// Lines taking the robot to where it waits before taking at source (lid: the source's lid,
// or nullptr).
QString MakeGoToTakeWaitingPosition(clsPosition* source, clsAccessory* lid);
// The last ID of the chain holding the position, or the ID itself.
QChar ChainEndOf(QChar positionId);

} // namespace orbel
