#include "generator/StartupPrograms.h"

namespace orbel {

QList<int> CoordinateIndexes(int, const clsPosition*, CoordinateAxis) { return {}; }
void MakeStartupProgram() {}
void MakeCoordinatesProgram() {}

} // namespace orbel
