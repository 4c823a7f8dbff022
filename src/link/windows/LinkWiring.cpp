#include "link/windows/LinkWiring.h"

#include "editors/Layout.h"
#include "editors/windows/EditorViews.h"
#include "editors/windows/MainGraphic.h"
#include "link/InstructionEffects.h"
#include "link/PortHost.h"
#include "link/ReceiveBuffer.h"
#include "link/TrackerEffects.h"
#include "link/windows/CounterLabelView.h"
#include "link/windows/InstrumentWindows.h"
#include "link/windows/frmGreenLeaf.h"
#include "model/files/ProjectTextFile.h"
#include "model/objects/ModelTree.h"
#include "model/objects/clsInstrument.h"
#include "shell/HookStatus.h"
#include "shell/ShellGlobals.h"
#include "shell/windows/MainWindowHost.h"

namespace orbel {

namespace {
// Once a project is read every gauge is laid out in the box its file gave it (its height
// kept), and a gauge the file left without a size is placed under its position, as a new
// instrument's. Neither is a change the user made: a project that was as saved stays so.
void PlaceUnplacedGauges() {
    std::vector<clsInstrument*> sized;
    bool unplaced = false;
    for (ModelObject* node : gNodes().Nodes())
        if (auto* instrument = dynamic_cast<clsInstrument*>(node))
            if (const GraphicControl* c = instrument->Control()) {
                if (c->label.Width > 0 && c->label.Height > 0)
                    sized.push_back(instrument);
                else
                    unplaced = true;
            }
    if (sized.empty() && !unplaced) return;
    const bool asSaved = gSavedProjectText == GetInstallationString(false);
    for (clsInstrument* instrument : sized)
        instrument->Resize(true);
    if (unplaced) PlaceInstrumentControls(true);
    if (asSaved) gSavedProjectText = GetInstallationString(false);
}
} // namespace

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
        // The project's own port numbers go to the ports, then to the Ports menu, which shows
        // and tests what the ports hold: made before them, it would name the ports of the
        // project open before.
        const EventConnection refresh = afterLoad->Connect(
            [main] {
                gPortHost().RefreshControls();
                SetPortMenus(*main);
            },
            QStringLiteral("link"));
        const EventConnection gauges = afterLoad->Connect([] { PlaceUnplacedGauges(); }, QStringLiteral("link"));
        QObject::connect(main, &QObject::destroyed, [afterLoad, refresh, gauges] {
            afterLoad->Disconnect(refresh);
            afterLoad->Disconnect(gauges);
        });
    }
    main->SetCommand(QStringLiteral("mnuShowPorts"), [main] { ShowPortsWindow(main); });
}

void ListLinkHooks(HookList& list) {
    list.Add(QStringLiteral("Link.trackerEffects"), TrackerEffectsSet());
}

} // namespace orbel
