#include "link/windows/InstrumentWindows.h"

#include "editors/Selection.h"
#include "editors/windows/EditorViews.h"
#include "editors/windows/MainGraphic.h"
#include "link/InstrumentCommands.h"
#include "link/windows/InstrumentGaugeView.h"
#include "link/windows/frmInstrument.h"
#include "link/windows/frmUnits.h"
#include "model/ModelQueries.h"
#include "model/clsInstrument.h"
#include "shell/HookStatus.h"
#include "shell/ShellGlobals.h"
#include "shell/windows/MainWindowHost.h"

namespace orbel {

namespace {

// The instrument whose gauge was selected last, or none.
clsInstrument* GetCurrentInstrument() {
    auto* instrument = dynamic_cast<clsInstrument*>(SelectedNode());
    return instrument && instrument->Control() ? instrument : nullptr;
}

void ResizeCurrent(double factor) {
    if (clsInstrument* instrument = GetCurrentInstrument()) instrument->ResizeInstrumentControl(factor);
}

// The instrument dialog for the selected instrument, not modal, owned by the main window.
void InstrumentSetting(MainWindowHost& main) {
    clsInstrument* instrument = GetCurrentInstrument();
    if (!instrument) return;
    frmInstrument& dialog = InstrumentDialog(&main);
    dialog.SetInstrument(instrument);
    dialog.show();
    dialog.raise();
}

// A flag of the selected instrument toggled; the menu's checks follow.
void Toggle(MainWindowHost& main, const std::function<void(clsInstrument&)>& change, bool refresh) {
    clsInstrument* instrument = GetCurrentInstrument();
    if (!instrument) return;
    change(*instrument);
    main.EnableControls();
    if (refresh) RefreshConnections();
}

} // namespace

void AttachInstrumentWindows(MainWindowHost& main) {
    MainWindowHost* host = &main;
    for (const char* id : {"mnuVal", "mnuMin", "mnuMax", "mnuDecimal"})
        main.SetCommand(QString::fromLatin1(id), [host] { InstrumentSetting(*host); });
    main.SetCommand(QStringLiteral("mnuUnit"), [host] {
        clsInstrument* instrument = GetCurrentInstrument();
        if (!instrument) return;
        frmUnits units(host);
        units.SetInstrument(instrument);
        units.exec();
    });
    main.SetCommand(QStringLiteral("mnuNumber"), [] {
        if (clsInstrument* instrument = GetCurrentInstrument()) EnterInstrumentNumber(*instrument);
    });
    main.SetCommand(QStringLiteral("mnuGenerate"), [host] {
        Toggle(
            *host, [](clsInstrument& i) { i.TriggerAlarm = !i.TriggerAlarm; }, true);
    });
    main.SetCommand(QStringLiteral("mnuRegisterVisit"), [host] {
        Toggle(
            *host, [](clsInstrument& i) { i.ReportValues = !i.ReportValues; }, false);
    });
    main.SetCommand(QStringLiteral("mnuManual"), [host] {
        Toggle(
            *host,
            [](clsInstrument& i) {
                i.SetManual(!i.Manual);
                const QString shown = i.DisplayValue();
                i.ResetNeedles(shown, true);
                if (!i.Manual && gLoggerRunning) i.SetValue(std::nullopt);
                i.GraphicChanged();
            },
            true);
    });
    main.SetCommand(QStringLiteral("mnuSmallerIns"), [] { ResizeCurrent(0.9); });
    main.SetCommand(QStringLiteral("mnuLargerIns"), [] { ResizeCurrent(1.1); });
    main.SetCommand(QStringLiteral("mnuResetNeedles"), [] {
        for (auto* instrument : ObjectsOfClass<clsInstrument>(clsInstrument::kClassName, nullptr, true)) {
            const QString shown = instrument->DisplayValue();
            instrument->ResetNeedles(shown, true);
            instrument->GraphicChanged();
        }
    });
    // The gauges are drawn on the main graphic while it lives.
    if (MainGraphic* graphic = gMainGraphic()) {
        auto* gauges = new InstrumentGaugeView(graphic);
        QObject::connect(graphic, &QObject::destroyed, [gauges] { delete gauges; });
    }
}

void ListInstrumentWindowsHooks(HookList& list) {
    list.Add(QStringLiteral("Instruments.gaugeTextHeight"), gGaugeTextHeight);
}

} // namespace orbel
