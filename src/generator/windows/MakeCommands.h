#pragma once

namespace orbel {

class frmMain;

// "Automatic Program", "Special Program", "Start PX 7001" and "Treatment Movements Info",
// with the make's window services.
void AttachMakeCommands(frmMain& main);

} // namespace orbel
