#pragma once
// Returns the program to the state without installation: what runs on the model stops,
// the project settings and every installation-wide value return to their defaults, the
// logging database closes, every object of the tree is removed, the shared collections are
// emptied and the open project file is forgotten.

#include <functional>

namespace orbel {

// What clearing asks of the windows and of the neighbouring subsystems; empty hooks do
// nothing.
struct ClearInstallationHooks {
    std::function<void()> simulateInstrumentsOff; // "Simulate Instruments" off when checked
    std::function<void()> stopInstrumentPolling;  // the instrument timer disabled
    std::function<void()> updateValueMenus;       // value captions rewritten
    std::function<void()> clearMainPicture;       // the main graphic's picture removed
    std::function<void()> clearUserDefinedIOActions;
    std::function<void()> keepUnwrittenBaskets; // before the database closes: held records kept
    std::function<void()> removeBaskets;        // every basket still in the line
    std::function<void()> resetAlarms;   // a new empty alarm list, alarm window re-initialised
    std::function<void()> enableControls;
};
ClearInstallationHooks& gClearInstallationHooks();

void ClearInstallation();

} // namespace orbel
