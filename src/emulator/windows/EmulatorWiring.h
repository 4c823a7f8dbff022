#pragma once
// The emulator's commands and hooks, attached once by the composition root: the option
// "Show Robot Messages" shows and closes the robot messages window, which follows every
// robot's caption while it is ticked.

namespace orbel {

class MainWindowHost;

void AttachEmulator(MainWindowHost& main);

} // namespace orbel
