/*
 * Takes the program back to the state without a project, in one fixed sequence. Activity on the
 * model is stopped first, then settings and options are reset, the baskets database is closed, the
 * object tree is removed and the shared collections and sizes get their starting values. Windows
 * and neighbouring subsystems take part through hooks, which may be empty. NewInstallation runs
 * this before it builds a new tree.
 */
#include "model/installation/ClearInstallation.h"

#include "model/installation/DisplayOptions.h"
#include "model/installation/GeneratorOptions.h"
#include "model/installation/RegisterInstruments.h"
#include "model/objects/BasketsDatabase.h"
#include "model/objects/CoordinateTable.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/ModelTree.h"
#include "model/objects/ObjectRecords.h"
#include "model/objects/SimulationLink.h"
#include "model/objects/clsAccessory.h"
#include "model/wiring/DefaultWiring.h"
#include "model/wiring/PendingConnections.h"
#include "shell/ProjectSettings.h"
#include "shell/ShellGlobals.h"

namespace orbel {

ClearInstallationHooks& gClearInstallationHooks() {
    static ClearInstallationHooks hooks;
    return hooks;
}

namespace {
void Call(const std::function<void()>& f) {
    if (f) f();
}

// Resets gClearingInstallation however the removal ends.
struct ClearingScope {
    ClearingScope() { gClearingInstallation = true; }
    ~ClearingScope() { gClearingInstallation = false; }
};
} // namespace

void ClearInstallation() {
    auto& hooks = gClearInstallationHooks();
    Call(hooks.simulateInstrumentsOff);

    SetDefaultSettings();
    gPhysicalBasketNumber = kFalse;
    gRestartNumberingOnEachCart = kFalse;
    gNodeKeyCounter = 0;
    Call(hooks.stopInstrumentPolling);
    Call(hooks.updateValueMenus);

    Call(hooks.clearMainPicture);
    SetRightToLeft(false);
    gDefaultResidenceTime = QTime(0, 0);
    gMargin = 1;
    ClearGeneratorOptions();
    gLineDivisor = 0;

    gProjectLocked = kFalse;
    gLatestRevisionOpen = kFalse;
    gSavedProjectText.clear();
    gBackupProjectText.clear();
    TakeConnectionsAsCurrent();

    const std::array<int, 7> layout{5, 15, 20, 5, 30, 45, 15};
    // The indexes of GraphicsLayout start at -1, hence the shift by one: index -1 gets layout[0] =
    // 5 and index 5 gets layout[6] = 15.
    for (int i = -1; i <= 5; ++i)
        GraphicsLayout(i) = layout[static_cast<std::size_t>(i + 1)];
    SetDefaultCoordinateBases();

    Call(hooks.keepUnwrittenBaskets);
    CloseBasketsDatabase();
    // The instrument registrations belong to the project, like its instruments.
    gRegisterInstruments.clear();

    Call(hooks.clearUserDefinedIOActions);
    RemoveResponseObjects(true);

    {
        ClearingScope clearing;
        if (gNodes().Count() > 0) {
            // The root is removed while the tree still holds its nodes; Clear afterwards also
            // covers a tree that has nodes but no root.
            if (ModelObject* root = gNodes().Root()) root->Remove();
        }
        gNodes().Clear();
        Call(hooks.removeBaskets);
    }
    Call(hooks.resetAlarms);

    // The derived collections, rules and keys; then the unit sizes of a new project.
    ResetModelGlobals();
    gDPUInputs.Clear();
    gUsesLongSequence = false;
    gDefaultCellAssociations.clear();
    gMaxIOs = 64;
    gUnitIOs = 16;
    gModuleIOs = 0;
    gConfigInputs = 16;
    gConfigOutputs = 16;
    gMaxCells = 64;
    gConfigFlags = 0;
    // These pointers refer to objects of the tree just removed, so they must not outlive it.
    gInstallation = nullptr;
    gCleaningLine = nullptr;

    if (!gValidationRunning) gSimFactor = 1;
    gProjectFile.clear();
    gASSP.clear();
    Call(hooks.enableControls);
}

} // namespace orbel
