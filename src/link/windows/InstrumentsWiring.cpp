/*
 * Connects instrument polling, the clearing of the installation and the basket-code reader's port
 * to the main window. One call fills the hooks of the polling object and of the clearing code,
 * then gives the window its commands, so a menu click goes into polling and polling answers
 * through its hooks on the panel and the menu. The lambdas hold the polling object by reference,
 * so it has to outlive them.
 */
#include "link/windows/InstrumentsWiring.h"

#include "link/BarcodeReader.h"
#include "link/InstrumentFiles.h"
#include "link/InstrumentLink.h"
#include "link/InstrumentPolling.h"
#include "link/PortHost.h"
#include "link/windows/frmBarCode.h"
#include "model/installation/ClearInstallation.h"
#include "model/objects/InstrumentFamily.h"
#include "model/objects/clsBarCodeReader.h"
#include "model/objects/clsInstrument.h"
#include "platform/ErrorGuard.h"
#include "shell/Folders.h"
#include "shell/HookStatus.h"
#include "shell/ShellGlobals.h"
#include "shell/windows/MainWindowHost.h"

#include <QAction>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPointer>

namespace orbel {

void AttachInstruments(MainWindowHost& main) {
    AttachInstrumentRecords();
    InstrumentPolling& polling = gInstrumentPolling();
    // The hooks are kept outside the window, so they hold this guarded pointer: it turns null when
    // the window is destroyed, and each use tests it first.
    QPointer<MainWindowHost> window(&main);

    InstrumentPollingHooks& hooks = polling.hooks;
    hooks.showPanel = [window](bool on) {
        QLabel* panel = window ? window->Panel(QStringLiteral("Instruments")) : nullptr;
        if (!panel) return;
        panel->setFrameShadow(on ? QFrame::Sunken : QFrame::Raised);
        const QString images = InstallationPath() + QStringLiteral("/Images");
        // Without an Images folder the panel keeps its present picture and only the frame shows
        // the state.
        if (QDir(images).exists())
            panel->setPixmap(QPixmap(images + (on ? QStringLiteral("/Instrument Icon.ico")
                                                  : QStringLiteral("/Instrument Disabled.ico"))));
    };
    hooks.checkSimulate = [window](bool checked) {
        if (QAction* item = window ? window->Item(QStringLiteral("mnuSimulateInstruments")) : nullptr)
            item->setChecked(checked);
    };
    hooks.enableControls = [window] {
        if (window) window->EnableControls();
    };
    hooks.readInstrumentsFile = [&polling] { ReadInstrumentsFile(polling, gInstrumentsFilePath); };
    hooks.writeInstrumentsTextFile = [&polling] { WriteInstrumentsTextFile(polling); };

    ClearInstallationHooks& clear = gClearInstallationHooks();
    // Clearing runs the menu command only while simulation is on; with it off the switch is left
    // untouched.
    clear.simulateInstrumentsOff = [&polling] {
        if (gSimulateInstruments) polling.mnuSimulateInstruments_Click();
    };
    // Only the timer stops here, while the window's unloading goes through
    // StartPollingInstruments.
    clear.stopInstrumentPolling = [&polling] { polling.Timer().SetEnabled(false); };

    // Asks for the opposite of the panel's state: with the panel on, polling is told to stop.
    main.onInstrumentsPanel = [&polling] { polling.StartPollingInstruments(!polling.PanelOn(), false); };
    main.onUnload.Connect([&polling] { polling.StartPollingInstruments(false, false); },
                          QStringLiteral("link"));
    main.SetCommand(QStringLiteral("mnuSimulateInstruments"), [&polling, window] {
        polling.mnuSimulateInstruments_Click();
        // The item's own check follows the switch, also when a running Logger refused it.
        if (QAction* item = window ? window->Item(QStringLiteral("mnuSimulateInstruments")) : nullptr)
            item->setChecked(gSimulateInstruments);
    });
    main.SetCommand(QStringLiteral("mnuPollInstruments"), [&polling, window] {
        polling.StartPollingInstruments(!polling.PanelOn(), false);
        if (window) window->EnableControls();
    });
    main.SetCommand(QStringLiteral("mnuBC"), [window] { ShowBarcodeWindow(window); });

    // The reader's port raises its event at the end of a label.
    SerialPort* readerPort = gPortHost().PCC(PortHost::kBarcode);
    // The reader is looked up at each arrival, not once at attaching, so no pointer to a reader of
    // an earlier installation is kept; with no reader nothing is read here. The window is the
    // connection's context, so its destruction ends the connection.
    QObject::connect(readerPort, &SerialPort::Received, &main, [readerPort] {
        Guard("serial port", [readerPort] {
            if (clsBarCodeReader* reader = FirstBarcodeReader()) ReadPort(*reader, readerPort);
        });
    });
}

void ListInstrumentsHooks(HookList& list) {
    list.Add(QStringLiteral("Instruments.records"), InstrumentRecordsAttached());
    const InstrumentPollingHooks& hooks = gInstrumentPolling().hooks;
    list.Add(QStringLiteral("Instruments.showPanel"), hooks.showPanel);
    list.Add(QStringLiteral("Instruments.checkSimulate"), hooks.checkSimulate);
    list.Add(QStringLiteral("Instruments.readInstrumentsFile"), hooks.readInstrumentsFile);
    list.Add(QStringLiteral("Instruments.writeInstrumentsTextFile"), hooks.writeInstrumentsTextFile);
    // The registration of instrument values is the records' (registered instruments).
    list.Add(QStringLiteral("Instruments.registerValues"), hooks.registerValues);
}

} // namespace orbel
