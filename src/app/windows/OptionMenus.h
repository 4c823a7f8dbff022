#pragma once
// The main window's menus that show project and generator options ("Accept More than one
// Basket", "Include checking of Ultrasounds and Infrareds", "Robot Trolley Width", "Close
// Lids depending on next movement", "Include Basket Authorization", "Right to Left", "Basket
// Positions Visible"): their clicks change the options' state and their check marks mirror
// it, also after a project is read or the installation cleared.

namespace orbel {

class frmMain;

void InstallOptionMenus(frmMain& window);
// Detaches the hooks the window installed (the window goes).
void RemoveOptionMenus();

} // namespace orbel
