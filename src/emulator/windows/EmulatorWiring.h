#pragma once
// The emulator's commands and hooks, attached once by the composition root: the option
// "Show Robot Messages" shows and closes the robot messages window, which follows every
// robot's caption while it is ticked. It makes the run-time clock, gives a loaded project its
// robot timers and the accessories their movement in time.

namespace orbel {

class HookList;
class MainWindowHost;

void AttachEmulator(MainWindowHost& main);
void ListEmulatorHooks(HookList& list);

} // namespace orbel
