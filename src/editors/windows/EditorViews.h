#pragma once
// Ties the installation views to the main window: the main graphic fills the main window's
// picture area, the tree window becomes a window owned by the main window and placed beside
// it, "Show Installation Tree" shows it, and a selection made in either view updates the
// other, the status-bar panel "Source" and the main window's menu states. When an
// installation appears in the empty tree (a project opened or made), the tree window shows.

namespace orbel {

class frmTree;
class MainGraphic;
class MainWindowHost;

// Once per main window; the ties end with the main window.
void AttachEditorViews(MainWindowHost& main, frmTree& tree);

// The main graphic of the main window while it exists.
MainGraphic* gMainGraphic();

} // namespace orbel
