#include "generator/MainRoutine.h"

namespace orbel {

void MakeMainRoutine() {}

void InsertMainRoutineCalls(clsMasterBasket*, int, const QString&) {}

QString MakeServicedPositionsCheck() { return {}; }

QString MakeInputAlarmCall(QChar, const QString&, const QString&) { return {}; }

} // namespace orbel
