#pragma once
// The shell's own commands and hooks: what the main window's Help, Tools, Reports and
// Language menus need of the model and the translator, what the settings, the project
// readers and the report window ask of the main window, and the main window's menu states
// applied to the tree window. Installed once by the composition root.

namespace orbel {

class frmMain;
class frmTree;
class HookList;

void AttachShell(frmMain& main, frmTree* tree);
// The shell's hooks by name with whether each is set (the composition root's listing).
void ListShellHooks(HookList& list, frmMain& main);

} // namespace orbel
