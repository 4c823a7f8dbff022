#include "generator/MovementProcedure.h"

namespace orbel {

QString MakeMovementProcedure(clsMovement*, QString&, QString&, clsMovement*) { return {}; }
QString MakeMovementProcedureCall(clsMovement*, const QString&, const QString&) { return {}; }
void SetMovementCoordinates(clsPosition*, clsPosition*) {}
int CoordinateNumber(int, const clsPosition*) { return 0; }
int FindCoordinateIndex(int, const clsPosition*) { return 0; }
clsAccessory* FindLid(const clsPosition*) { return nullptr; }
clsAccessory* FindExternalLiftout(const clsPosition*) { return nullptr; }
int PositionIndex(const clsPosition*) { return 0; }
clsPosition* PositionAtIndex(int) { return nullptr; }
void ResetMovementProcedureState() {}
void AttachMovementProcedures() {}

} // namespace orbel
