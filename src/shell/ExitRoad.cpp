#include "shell/ExitRoad.h"

#include "platform/ErrorGuard.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

namespace orbel {

bool ConfirmExit(ExitHooks& hooks) {
    if (hooks.SimulateInstrumentsChecked()) hooks.ToggleSimulateInstruments();
    // A locked project may be left without questions, but never while the Logger holds
    // baskets in memory: then it takes the same road as an unlocked project.
    if (gProjectLocked && !gLoggerRunning) return false;
    if (gLoggerRunning || gSimulation) {
        if (!gLoggerRunning)
            MsgBox(Translate(QStringLiteral("You need to leave Logger or Simulation to enable Exit")),
                   MsgButtons::OK, MsgIcon::Information, Translate(QStringLiteral("Cannot Exit now")));
        if (gSimulation) Guard("frmSimulation", [&] { hooks.BringSimulationToFront(); });
        return true;
    }
    if (!hooks.InstallationLoaded()) return false;
    if (MsgBox(Translate(QStringLiteral("Are you sure you want to exit?")), MsgButtons::YesNo,
               MsgIcon::Question) == MsgResult::No)
        return true;
    return hooks.AskSaveChanges() == MsgResult::Cancel;
}

bool QueryUnload(UnloadCause cause, ExitHooks& hooks) {
    if (cause != UnloadCause::CloseBox) return false;
    if (gLoggerRunning) {
        hooks.ClickStartPanel();
        return true;
    }
    return ConfirmExit(hooks);
}

bool ExitCommand(ExitHooks& hooks) {
    return !ConfirmExit(hooks);
}

} // namespace orbel
