/*
 * Puts the model's shared state back to its starting values and builds the short set of position
 * ids as one string.
 */
#include "model/ModelGlobals.h"

#include "model/clsAllowedObject.h"

namespace orbel {

// Gives the digits, A to Z and the codes 191 to 219, in that order: 10 + 26 + 29 = 65 characters.
QString ShortStoredPositionIds() {
    QString s;
    for (int c = 48; c <= 57; ++c)
        s += QChar(c);
    for (int c = 65; c <= 90; ++c)
        s += QChar(c);
    for (int c = 191; c <= 219; ++c)
        s += QChar(c); // Windows-1252 equals Latin-1 here
    return s;
}

void ResetModelGlobals() {
    gNodeKeyCounter = 0;
    gLoadingInstallation = kFalse;
    gCurrentNode.reset();
    gCurrentControl = nullptr;
    gRobots.Clear();
    gLinePositions.Clear();
    gExternalLiftouts.Clear();
    gResponseObjects.Clear();
    gChains.clear();
    gOvens.clear();
    gDPUInputs.Clear();
    AllowedObjectsMap().clear();
    gAllowedPositionIds = ShortStoredPositionIds();
    gUsesLongSequence = false;
    gASSP.clear();
    gModuleIOs = 0;
    // With gModuleIOs at 0, both counts start from gUnitIOs alone.
    gConfigInputs = gUnitIOs;
    gConfigOutputs = gUnitIOs;
}

} // namespace orbel
