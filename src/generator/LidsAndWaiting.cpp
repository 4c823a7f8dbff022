#include "generator/LidsAndWaiting.h"

namespace orbel {

QString MakeOpenLid(clsPosition*, clsAccessory*) { return {}; }
QString MakeCloseLid(clsPosition*, clsAccessory*) { return {}; }
QString MakeLeaveLidOpen(clsPosition*, const QString&, const std::vector<clsMovement*>&) { return {}; }
int FindLidWaitingPosition(clsPosition*) { return 0; }
QString MakeGoToNonInterferencePosition() { return {}; }
QString MakeGoToTakeWaitingPosition(clsPosition*, clsAccessory*) { return {}; }
QChar ChainEndOf(QChar positionId) { return positionId; }

} // namespace orbel
