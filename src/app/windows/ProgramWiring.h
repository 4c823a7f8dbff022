#pragma once
// The composition root: the one place where the program installs every hook that a
// lower layer calls and attaches every menu command to its handler. The start road runs
// it once the main window and the tree window exist; tests that need the program's own
// behaviour run it too, never a hook of their own.

#include "shell/HookStatus.h"

namespace orbel {

class frmMain;
class frmTree;

void WireProgram(frmMain& main, frmTree* tree);

// Every hook and menu command the program has, by name, with whether it is set now.
HookList ProgramHooks(frmMain& main);

} // namespace orbel
