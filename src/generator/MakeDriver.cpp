#include "generator/MakeDriver.h"

namespace orbel {

MakeHost& gMakeHost() {
    static MakeHost host;
    return host;
}

QString mnuAutomaticProgram_Click() { return {}; }
int MakeAutomaticProgram(const QString&) { return 0; }
bool InitializeMake() { return true; }
bool CheckBackwardMovements(const clsMasterBasket*) { return false; }
bool CheckMultipleVisits() { return false; }
int CheckProgrammingToolFile() { return -1; }
void AskCreateCoordinates(bool) {}
void RecreateCoordinates(bool) {}
void StartProgrammingTool(const QString&) {}
QString ProgramFileOfProject(const QString&) { return {}; }
bool HasBackwardMovement(const QString&) { return false; }

} // namespace orbel
