#include "generator/ParticularSettings.h"

namespace orbel {

int ParticularCaseValue(const clsPosition*) { return 0; }
QString MakeParticularSettings(QString&, clsPosition*, clsPosition*, const QString&, clsAccessory*, bool) { return {}; }

} // namespace orbel
