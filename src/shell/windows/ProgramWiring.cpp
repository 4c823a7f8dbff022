#include "shell/windows/ProgramWiring.h"

#include "editors/windows/EditorViews.h"
#include "editors/windows/frmPositionProperties.h"
#include "editors/windows/GraphicsMenus.h"
#include "editors/windows/frmTree.h"
#include "shell/windows/FileMenu.h"
#include "shell/windows/frmMain.h"

namespace orbel {

void WireProgram(frmMain& main, frmTree* tree) {
    // Each subsystem attaches its own commands and hooks in one call of its own, in the
    // order the subsystems build on each other.
    AttachFileMenu(main);
    if (tree) AttachEditorViews(main, *tree);
    AttachPositionEditors(main);
    AttachGraphicsMenus(main);
}

} // namespace orbel
