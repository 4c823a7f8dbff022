/*
 * Returns the shared model state to that of an empty installation, leaving settings it does not
 * touch, such as gUnitIOs and gMaxIOs, as they are.
 */
#include "model/objects/ModelGlobals.h"

#include "model/objects/PositionIds.h"
#include "model/objects/clsAllowedObject.h"

namespace orbel {

QString ShortStoredPositionIds() {
    return ShortStoredAlphabet();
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
    // With no modules left, the configured counts fall back to the unit's own, 16 by default.
    gConfigInputs = gUnitIOs;
    gConfigOutputs = gUnitIOs;
}

} // namespace orbel
