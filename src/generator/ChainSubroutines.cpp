#include "generator/ChainSubroutines.h"

namespace orbel {

QString MakeChainStartSub(const QString&) { return {}; }
QString MakeChainStepIfAllowedSub(const QString&) { return {}; }
int MakeChainStepSub(const QString&) { return 0; }
QString MakeChainEmptyCheck(const QString&) { return {}; }
QString MakeChainEndUnload(const QString&) { return {}; }
QString MakeChainSynchSbr(const QString&) { return {}; }
QString MakeChainMotorSbr(int, const QString&) { return {}; }
QString MakeChainMotorPulse(int, int) { return {}; }
QString MakeOvenStepSub(int, const QString&, const QString&) { return {}; }
QString MakeFramedComment(const QString&, QChar) { return {}; }

} // namespace orbel
