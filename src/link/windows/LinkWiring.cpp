#include "link/windows/LinkWiring.h"

#include "editors/windows/EditorViews.h"
#include "editors/windows/MainGraphic.h"
#include "link/InstructionEffects.h"
#include "link/PortHost.h"
#include "link/ReceiveBuffer.h"
#include "link/TrackerEffects.h"
#include "link/windows/CounterLabelView.h"
#include "link/windows/frmGreenLeaf.h"
#include "shell/HookStatus.h"
#include "shell/windows/MainWindowHost.h"

namespace orbel {

void AttachLink(const LinkSeams& seams) {
    // The effects of every executed instruction: basket commands, outputs, messages, counters.
    static InstructionEffects basketCommands;
    if (!TrackerEffectsSet()) SetTrackerEffects(&basketCommands);
    // The counters' labels are drawn on the main graphic while it lives.
    if (MainGraphic* graphic = gMainGraphic()) {
        auto* counters = new CounterLabelView(graphic);
        QObject::connect(graphic, &QObject::destroyed, [counters] { delete counters; });
    }
    MainWindowHost* main = seams.mainWindow;
    if (!main) return;
    main->onUnload.Connect([] { gReceiveBuffer().tmrRead.SetEnabled(false); }, QStringLiteral("link"));
    if (seams.afterLoad) {
        // The project-loaded event outlives a main window: the listener goes with it.
        Event<>* afterLoad = seams.afterLoad;
        const EventConnection refresh =
            afterLoad->Connect([] { gPortHost().RefreshControls(); }, QStringLiteral("link"));
        QObject::connect(main, &QObject::destroyed, [afterLoad, refresh] { afterLoad->Disconnect(refresh); });
    }
    main->SetCommand(QStringLiteral("mnuShowPorts"), [main] { ShowPortsWindow(main); });
}

void ListLinkHooks(HookList& list) {
    list.Add(QStringLiteral("Link.trackerEffects"), TrackerEffectsSet());
}

} // namespace orbel
