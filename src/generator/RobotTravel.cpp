#include "generator/RobotTravel.h"

namespace orbel {

QString MakeGoToPosition(int, bool, bool) { return {}; }
QString MakeDoorLines(const QString&, bool) { return {}; }
QString MakeStopLightPrevious(bool) { return {}; }
QString MakeStopLightNext(bool) { return {}; }
QString MakeWaitLidOpened(clsPosition*) { return {}; }
QString MakeWaitLidClosed(clsPosition*) { return {}; }

} // namespace orbel
