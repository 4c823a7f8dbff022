#include "generator/AccessoryLines.h"

namespace orbel {

QString MakeAccessoryActivation(clsPosition*, const QString&, const QString&, bool) { return {}; }
QString MakeSharedOutputStop(clsPosition*, int, const QString&) { return {}; }
void RegisterFeedbackInput(clsAccessory*) {}
QString MakeAccessorySubroutine(int, const QString&, const QString&, const QString&) { return {}; }
QString MakePendingUltrasounds(int) { return {}; }
QString MakeFeedbackChecks(clsAccessory*, const QString&) { return {}; }
OutputBase* FindAlarmOutput(ModelObject*) { return nullptr; }
QString MakeAlarmLines(const QString&, const QString&, const QString&, const QString&, ModelObject*) { return {}; }
void MakeIOModuleProgram() {}
void MakeInputFaultRoutine(ModelObject*, const QString&) {}

} // namespace orbel
