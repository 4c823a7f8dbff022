#pragma once
// The tools around a simulation, attached once by the composition root: the Simulation
// menu's commands, the emulator windows (debugger) shown at a stop line or at a click on a
// robot, the view that follows a real unit in its emulator window, and the cycle chart.

namespace orbel {

class frmMain;
class HookList;

void AttachDebugTools(frmMain& main);
void ListDebugToolsHooks(HookList& list);

} // namespace orbel
