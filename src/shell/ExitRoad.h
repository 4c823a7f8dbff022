#pragma once
// What the main window asks and refuses before the program ends: the close box, Esc and
// File > "Exit". The window implements ExitHooks; tests use their own.

#include "platform/Prompter.h"

namespace orbel {

class ExitHooks {
public:
    virtual ~ExitHooks() = default;
    virtual bool SimulateInstrumentsChecked() { return false; }
    virtual void ToggleSimulateInstruments() {}
    virtual void BringSimulationToFront() {}
    // A click on the status panel "Start" while the Logger runs: stops the Logger.
    virtual void ClickStartPanel() {}
    virtual bool InstallationLoaded() { return false; } // the installation tree has nodes
    // Asks whether to save the project's changes: Yes (after saving), No or Cancel.
    virtual MsgResult AskSaveChanges() { return MsgResult::No; }
};

enum class UnloadCause { CloseBox, Other };

// True when the exit must be cancelled.
bool ConfirmExit(ExitHooks& hooks);
// The window's close request; true when it must be cancelled.
bool QueryUnload(UnloadCause cause, ExitHooks& hooks);
// Esc and File > "Exit": true when the main window goes.
bool ExitCommand(ExitHooks& hooks);

} // namespace orbel
