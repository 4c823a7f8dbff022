#pragma once
// The commands of the main window's "Simulation" menu that prepare a simulation: the
// response objects made from the connections or cleared, and the three times the simulated
// accessories and new response objects use. The items are reached through ProgramMenuItems.

#include "generator/ProgramMenu.h"

namespace orbel {

// The longest time each item accepts, in seconds.
constexpr int kMaxLidsResponseTime = 60;
constexpr int kMaxUpstrokeTime = 3599;
constexpr int kMaxChainStepTime = 60;

// "Create Response Objects": asks first outside validation runs, then makes the response
// objects of every accessory anew. True when they were made.
bool mnuMakeResponse_Click(ProgramMenuItems& items);
// "Clear All Response Objects": asks, then removes them all. True when removed.
bool mnuClearORS_Click(ProgramMenuItems& items);
void mnuLidsResponseTime_Click(ProgramMenuItems& items);
void mnuExternalLiftoutResponseTime_Click(ProgramMenuItems& items);
void mnuChainStepTime_Click(ProgramMenuItems& items);
// "Calculate Cycle Time" (hidden): only tells where the cycle time is calculated.
void mnuRobotSpeed_Click(ProgramMenuItems& items);

} // namespace orbel
