#include "generator/TakeChoice.h"

namespace orbel {

QString MakeTakeChoice(const std::vector<clsMovement*>&, const QString&, bool) { return {}; }
QString MakeTakeChoiceSub(const std::vector<clsMovement*>&, const QString&) { return {}; }
QString MakeMultipleTakesSub(const std::vector<clsMovement*>&, const QString&) { return {}; }
QString MakeFifoPutSub(const std::vector<clsMovement*>&, const QString&, const QString&) { return {}; }
QString MakeMultipleUnloadingSub(const std::vector<clsMovement*>&, const QString&) { return {}; }
QString MakeChariotAlarm(clsModule*, const QString&) { return {}; }
QString MakeMultipleLoadingCheck(const QString&) { return {}; }

} // namespace orbel
