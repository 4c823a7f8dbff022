#include "link/windows/InstrumentWindows.h"

#include "editors/Selection.h"
#include "editors/windows/EditorViews.h"
#include "editors/windows/MainGraphic.h"
#include "link/windows/InstrumentGaugeView.h"
#include "model/ModelQueries.h"
#include "model/clsInstrument.h"
#include "shell/HookStatus.h"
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

} // namespace

void AttachInstrumentWindows(MainWindowHost& main) {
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
