#pragma once
// The main window's File menu on the file commands: "New Installation", "Open", "Save",
// "Lock", "New Revision", "Save As" and "Close", the save-changes question of the exit
// road, the project opener of start-up and the recent-files menu, and the five-minute
// backup timer, which lives as long as the window.

namespace orbel {

class frmMain;

void AttachFileMenu(frmMain& window);

} // namespace orbel
