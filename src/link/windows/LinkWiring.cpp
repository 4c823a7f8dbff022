#include "link/windows/LinkWiring.h"

#include "link/PortHost.h"
#include "link/ReceiveBuffer.h"
#include "link/TrackerEffects.h"
#include "link/windows/frmGreenLeaf.h"
#include "shell/HookStatus.h"

namespace orbel {

void AttachLink(const LinkSeams& seams) {
    // -- Seams shared with other subsystems: each wraps what was set before it, never
    // -- replaces it (instrument polling stops in the same unloading).
    if (seams.onUnload) {
        std::function<void()> before = *seams.onUnload;
        *seams.onUnload = [before] {
            if (before) before();
            gReceiveBuffer().tmrRead.SetEnabled(false);
        };
    }
    if (seams.afterLoad) {
        std::function<void()> before = *seams.afterLoad;
        *seams.afterLoad = [before] {
            if (before) before();
            gPortHost().RefreshControls();
        };
    }
    // -- end of the shared seams.

    QWidget* owner = seams.mainWindow;
    if (seams.setCommand)
        seams.setCommand(QStringLiteral("mnuShowPorts"), [owner] { ShowPortsWindow(owner); });
}

void ListLinkHooks(HookList& list) {
    list.Add(QStringLiteral("Link.trackerEffects"), TrackerEffectsSet());
}

} // namespace orbel
