#include "generator/ProgramFile.h"

namespace orbel {

int WriteAutomaticProgram(const QString&) { return 0; }
QString MakeProgramHeader(int, int) { return {}; }
QString MakeGeneralInfo(int, int) { return {}; }
QString MakeProgrammerBlock(const clsRobot*, const clsAccessory*, int) { return {}; }
QString MakeLiftoutPrograms() { return {}; }
void MakeInstallationStructure(const ModelObject*, int, QString&) {}
QString SectionList(const QString&, const clsRobot*, int) { return {}; }
QString CoordinateTypesList(const clsRobot*) { return {}; }

} // namespace orbel
