#pragma once
// The debug view of a real unit: while the main window's debug switch is on, the tracker
// hands every executed-instruction record and every run report to the unit's emulator window,
// which keeps its program tree on the line the unit executes. The emulator's view fills these.

#include "link/TrackerEffects.h"

#include <QString>
#include <functional>

namespace orbel {

struct DebugViewHooks {
    std::function<void(TrackedUnit&, const QString&)> followProgramTree;
    // False: the report names a routine the program lacks (the rest of its block waits).
    std::function<bool(TrackedUnit&, const QString&)> followStatus;
    std::function<void(clsProgrammer&)> clear;
};
DebugViewHooks& gDebugViewHooks();

} // namespace orbel
