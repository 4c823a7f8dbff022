#include "generator/windows/MakeCommands.h"

#include "shell/windows/frmMain.h"

namespace orbel {

void AttachMakeCommands(frmMain&) {}

} // namespace orbel
