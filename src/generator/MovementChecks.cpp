#include "generator/MovementChecks.h"

namespace orbel {

QString SecondsTimeText(int) { return {}; }
QString MinimumTimeText(const clsPosition*, const clsMovement*, bool, int) { return {}; }
int MakeTakePutMessage(const clsPosition*, bool) { return 0; }
int MakeVisitMessage(const clsPosition*, bool) { return 0; }
QString MakeDepositLines(clsAccessory*, clsAccessory*, const QString&, clsPosition*, clsMovement*, int, bool) {
    return {};
}
QString MakePositionTimerLines(clsAccessory*, const QString&, clsPosition*, clsMovement*) { return {}; }
QString MakeDisableDecrementSbr() { return {}; }
QString MakeFifoFullCheck(const QString&) { return {}; }
QString MakeMaxTimeCheck(clsPosition*) { return {}; }
QString MakeConveyorUnloadCheck(clsPosition*) { return {}; }
QString MakeSharedAccessoryRestart(clsPosition*, int, const QString&, clsPosition*) { return {}; }
QString MakeRobotLiftoutLines(const clsMovement*, clsPosition*) { return {}; }
int OutputOfAccessoryType(const clsPosition*, const QString&) { return 0; }
QString MakeSbxCallLine(int, int, const QString&, bool) { return {}; }

} // namespace orbel
