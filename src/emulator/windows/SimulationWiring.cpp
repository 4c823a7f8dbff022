/*
 * Connects the simulation and the Logger to the main window and to the windows a run shows.
 * AttachSimulation fills hook tables with lambdas through which the simulation reaches status
 * text, menus and windows, and leads menu commands and emulator events back into it. Hooks and
 * events can outlive the main window, so the lambdas hold it through a QPointer and the event
 * connections tied to it are undone when it is destroyed. The Logger reuses some simulation hooks,
 * which therefore have to be filled first. ListSimulationHooks reports a selection of these hooks
 * and events by name.
 */
#include "emulator/windows/SimulationWiring.h"

#include "editors/windows/frmPositionProperties.h"
#include "emulator/EmulatorGlobals.h"
#include "emulator/LoggerControl.h"
#include "emulator/ProgrammerDebugger.h"
#include "emulator/RealUnitView.h"
#include "emulator/Simulation.h"
#include "emulator/windows/SimulationWindows.h"
#include "emulator/windows/frmRobotSplash.h"
#include "emulator/windows/frmSimulation.h"
#include "generator/windows/frmCoordinates.h"
#include "link/BasketCommands.h"
#include "link/windows/frmI2C_USB.h"
#include "model/files/ProjectTextFile.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsRobot.h"
#include "platform/ErrorGuard.h"
#include "platform/Scheduler.h"
#include "records/BasketQuickReport.h"
#include "records/HandOver.h"
#include "shell/Folders.h"
#include "shell/HookStatus.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"
#include "shell/windows/MainWindowHost.h"

#include <QAction>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <memory>
#include <optional>

namespace orbel {

namespace {
// The pointer turns null when the window is deleted, so the show hook then makes a new window
// instead of using a dead one.
QPointer<frmSimulation>& Window() {
    static QPointer<frmSimulation> window;
    return window;
}
} // namespace

frmSimulation* SimulationWindow() {
    return Window().data();
}

// Call it with a live main window. The simulation is captured by reference and the window by
// QPointer, so a hook called after the window has gone finds host null and does without it.
void AttachSimulation(MainWindowHost& main, std::function<MsgResult(const QString&)> askSaveChanges) {
    Simulation& simulation = gSimulationWindow();
    QPointer<MainWindowHost> host(&main);
    SimulationHooks& hooks = simulation.hooks;
    // The window is made at the first show and reused later, since unloadWindow only hides it. Its
    // contents are refreshed and its size adjusted before it is placed beside the main window.
    hooks.show = [host, &simulation] {
        if (!host) return;
        if (!Window()) Window() = new frmSimulation(simulation, host);
        Window()->Refresh();
        Window()->adjustSize();
        Window()->PlaceBeside(*host);
        Window()->show();
        Window()->raise();
    };
    // The status text the run replaced comes back when it ends.
    auto savedStatus = std::make_shared<std::optional<QString>>();
    hooks.unloadWindow = [host, savedStatus] {
        if (Window()) Window()->hide();
        // No saved text means that the run never wrote a status, so the panel is left as it is.
        if (!savedStatus->has_value()) return;
        if (QLabel* panel = host ? host->Panel(QStringLiteral("Source")) : nullptr)
            panel->setText(savedStatus->value());
        // Forgetting the text lets the next run save the status it finds; otherwise the text from
        // before the first run would come back each time.
        savedStatus->reset();
    };
    hooks.closeWindows = [] {
        CloseSimulationWindows();
        // The Logger keeps its robot messages; a simulation's go with it.
        if (!gLoggerRunning) UnloadRobotMessages();
    };
    hooks.enableControls = [host] {
        if (host) host->EnableControls();
    };
    hooks.updateValueMenus = [host] {
        if (host) host->UpdateValueMenus();
    };
    hooks.checkMenu = [host](bool checked) {
        if (QAction* item = host ? host->Item(QStringLiteral("mnuSimulate")) : nullptr)
            item->setChecked(checked);
    };
    hooks.askSaveChanges = std::move(askSaveChanges);
    hooks.simulateInstruments = [host] {
        QAction* item = host ? host->Item(QStringLiteral("mnuSimulateInstruments")) : nullptr;
        return item && item->isChecked();
    };
    hooks.toggleSimulateInstruments = [host] {
        if (host) host->RunCommand(QStringLiteral("mnuSimulateInstruments"));
    };
    // Only the first text of a run saves what it replaces. If the panel shows A and the run writes
    // B and then C, A is kept, and unloadWindow puts A back.
    hooks.status = [host, savedStatus](const QString& text) {
        QLabel* panel = host ? host->Panel(QStringLiteral("Source")) : nullptr;
        if (!panel) return;
        if (!savedStatus->has_value()) *savedStatus = panel->text();
        panel->setText(text);
    };
    // The time between a robot's two unloadings of a simulation shows where the run's status does.
    if (!gHandOverHooks().sourceStatus) {
        // The copied hook shares savedStatus, so text written by the hand-over is also replaced by
        // the old status when the run ends. A hook that was set before is kept.
        gHandOverHooks().sourceStatus = hooks.status;
        QObject::connect(&main, &QObject::destroyed, [] { gHandOverHooks().sourceStatus = nullptr; });
    }
    hooks.closeCoordinates = [] {
        if (CoordinatesWindowExists()) CoordinatesWindow().close();
    };
    hooks.showPositionProperties = [host] { return ShowPositionProperties(host); };
    hooks.stacksChanged = [] {
        if (Window()) Window()->RebuildStacks();
    };
    hooks.labelInfoChanged = [](int i) {
        if (Window()) Window()->ShowLabelInfo(i);
    };
    hooks.robotMessages = [](const QString& text) { ShowRobotMessagesProgress(text); };
    // Used by both the simulation and the Logger. Closing works without a main window, while
    // showing needs one.
    const auto bufferWindow = [host](bool shown) {
        if (!shown)
            UnloadBufferWindow();
        else if (host)
            ShowBufferWindow(host);
    };
    hooks.bufferWindow = bufferWindow;
    // A unit whose call stack ran over (or whose user answered "Stop simulation Now?") ends the
    // run once its instruction is over: the unit goes with the run.
    static Timer ending;
    // Switching the timer off first makes it fire once for a request. The window is closed only if
    // it still exists and a run is loaded, as the run may have ended in the meantime.
    ending.SetHandler([] {
        ending.SetEnabled(false);
        if (Window() && gSimulationWindow().Loaded()) Window()->close();
    });
    // The request only arms this timer. Closing the window directly in the event would take the
    // unit away while its own instruction is still on the call stack.
    ending.SetInterval(1);
    const EventConnection endRequested =
        EmulatedUnit::endSimulationRequested.Connect([] { ending.SetEnabled(true); }, QStringLiteral("emulator"));
    QObject::connect(&main, &QObject::destroyed, [endRequested] {
        EmulatedUnit::endSimulationRequested.Disconnect(endRequested);
        // The timer is static and outlives the main window, so a request still pending is dropped
        // here.
        ending.SetEnabled(false);
    });
    main.SetCommand(QStringLiteral("mnuSimulate"), [&simulation, host] {
        // The item's check is the simulation's, whatever the click did to it.
        if (QAction* item = host ? host->Item(QStringLiteral("mnuSimulate")) : nullptr)
            item->setChecked(simulation.MenuChecked());
        simulation.mnuSimulate_Click();
        // Set once more because the click handler may have changed the run's state. The menu item
        // is looked up again rather than kept from before the call.
        if (QAction* item = host ? host->Item(QStringLiteral("mnuSimulate")) : nullptr)
            item->setChecked(simulation.MenuChecked());
    });
    // The emulator window's "Refresh Program" and its keys for the simulation window's buttons.
    ProgrammerWindowHooks& programmer = gProgrammerWindowHooks();
    // A hook that is already set stays; only empty ones are filled here and below.
    if (!programmer.refreshProgram)
        programmer.refreshProgram = [&simulation](EmulatedUnit& unit) {
            simulation.RefreshProgram(unit.Client());
        };
    if (!programmer.startAll)
        programmer.startAll = [&simulation] {
            // Command1_Click takes 1 to start and 0 to stop, as the stopAll hook below shows.
            Guard("Command1", [&simulation] { simulation.Command1_Click(1); });
        };
    if (!programmer.stopAll)
        programmer.stopAll = [&simulation] {
            Guard("Command1", [&simulation] { simulation.Command1_Click(0); });
        };
    QObject::connect(&main, &QObject::destroyed, [] { gProgrammerWindowHooks() = ProgrammerWindowHooks{}; });
    main.bringSimulationToFront = [] {
        if (Window() && Window()->isVisible()) Window()->raise();
    };
    gProjectFileHooks().simulationCaption = [host] {
        QAction* item = host ? host->Item(QStringLiteral("mnuSimulate")) : nullptr;
        // text() returns a copy, so the menu item keeps its keyboard mark: "&Simulate" gives
        // "Simulate" here. Without the item the translated word stands in.
        return item ? item->text().remove(QLatin1Char('&')) : Translate(QStringLiteral("Simulation"));
    };
    // The first robot took a basket from a loading: its stack places the next.
    const EventConnection took = gTookFromLoading.Connect(
        [&simulation](clsPosition& position) { simulation.DoBasketStacks(position.LineIndex); },
        QStringLiteral("emulator"));
    QObject::connect(&main, &QObject::destroyed, [took] { gTookFromLoading.Disconnect(took); });

    // A unit started with no program to run shows its I/O panel.
    const EventConnection ios = EmulatedUnit::iosRequested.Connect(
        [&simulation](EmulatedUnit* unit) {
            // The event brings a unit, but ShowIOs wants its number, so the emulators are searched
            // from 1 to EmulatorCount. A unit that is not among them shows nothing.
            for (int i = 1; i <= simulation.EmulatorCount(); ++i)
                if (Window() && simulation.Emulator(i) == unit) Window()->ShowIOs(i);
        },
        QStringLiteral("emulator"));
    QObject::connect(&main, &QObject::destroyed, [ios] { EmulatedUnit::iosRequested.Disconnect(ios); });

    // A followed record the program file lacks shows on that robot's info label.
    const EventConnection notInProgram = RealUnitView::notInProgram.Connect(
        [&simulation](EmulatedUnit* unit, const QString& text) {
            // Finds the robot's number by comparing unit pointers, as above; a unit outside this
            // simulation changes no label.
            for (int i = 1; i <= simulation.EmulatorCount(); ++i)
                if (simulation.Emulator(i) == unit) simulation.SetLabelInfo(i, text);
        },
        QStringLiteral("emulator"));
    QObject::connect(&main, &QObject::destroyed,
                     [notInProgram] { RealUnitView::notInProgram.Disconnect(notInProgram); });
    // A unit synchronized again clears its robot's info label.
    const EventConnection synchronized = RealUnitView::synchronized.Connect(
        [&simulation](EmulatedUnit* unit) {
            // The empty text replaces a message left by the notInProgram listener.
            for (int i = 1; i <= simulation.EmulatorCount(); ++i)
                if (simulation.Emulator(i) == unit) simulation.SetLabelInfo(i, QString());
        },
        QStringLiteral("emulator"));
    QObject::connect(&main, &QObject::destroyed,
                     [synchronized] { RealUnitView::synchronized.Disconnect(synchronized); });

    // The basket quick report follows the run: the program file at its start, every change
    // of a stack as a note, written at its end (before the session closes).
    SimulationEventSet& events = SimulationEvents();
    // The three report listeners carry the name "records", which ListSimulationHooks gives for the
    // same events. Change the name in both places together.
    const EventConnection started = events.started.Connect(
        [](const QString& programFile) {
            Guard("quick report",
                  [&programFile] { MakeBasketQuickReport(nullptr, false, {}, {}, programFile); });
        },
        QStringLiteral("records"));
    const EventConnection stackChanged = events.stackChanged.Connect(
        [](const QString& caption, const QString& previous) {
            Guard("quick report", [&] { MakeBasketQuickReport(nullptr, false, caption, previous); });
        },
        QStringLiteral("records"));
    // The second argument is true only here, which marks the end of the report; the start and the
    // stack changes pass false.
    const EventConnection stopped =
        events.stopped.Connect([] { Guard("quick report", [] { MakeBasketQuickReport(nullptr, true); }); },
                               QStringLiteral("records"));
    // The event set is shared and stays when the main window goes. Without these calls, a second
    // AttachSimulation would leave two listeners and handle each event twice.
    QObject::connect(&main, &QObject::destroyed, [started, stackChanged, stopped] {
        SimulationEvents().started.Disconnect(started);
        SimulationEvents().stackChanged.Disconnect(stackChanged);
        SimulationEvents().stopped.Disconnect(stopped);
    });

    // The program ends: a running simulation unloads as its window would.
    main.onUnload.Connect(
        [&simulation] {
            // The check keeps Unload from running when no simulation is loaded.
            if (simulation.Loaded()) simulation.Unload();
        },
        QStringLiteral("emulator"));

    // The Logger.
    LoggerHooks& logger = gLoggerHooks();
    // Takes the hook as it is now, as do showSimulation and closeWindows below. These lines must
    // stay after the simulation hooks are filled, and a later change to those hooks does not reach
    // the Logger.
    logger.enableControls = hooks.enableControls;
    logger.showStartPanel = [host](bool running) {
        QLabel* panel = host ? host->Panel(QStringLiteral("Start")) : nullptr;
        if (!panel) return;
        panel->setFrameShadow(running ? QFrame::Sunken : QFrame::Raised);
        const QString images = InstallationPath() + QStringLiteral("/Images");
        // Without the Images folder only the frame changes, and the panel keeps its present
        // picture.
        if (QDir(images).exists())
            panel->setPixmap(
                QPixmap(images + (running ? QStringLiteral("/orbel.ico") : QStringLiteral("/disabled.ico"))));
    };
    logger.showDebugButton = [host](bool visible) {
        if (QPushButton* b = host ? host->DebugButton() : nullptr) b->setVisible(visible);
    };
    logger.debugButtonOn = [] { return gDebugActive; };
    logger.clickDebugButton = [host] {
        if (QPushButton* b = host ? host->DebugButton() : nullptr) b->click();
    };
    logger.showSimulation = hooks.show;
    // The Logger closes just the coordinates window here, unlike the simulation's own
    // closeWindows, which closes all windows kept for the run.
    logger.closeWindows = hooks.closeCoordinates;
    logger.portMenus = [host] {
        // The handler is optional, so it is tested before the call.
        if (host && host->onPortMenus) host->onPortMenus();
    };
    logger.robotMessages = [](bool running) {
        if (running)
            ShowRobotMessages();
        else
            UnloadRobotMessages();
    };
    logger.bufferWindow = bufferWindow;
    main.onStartPanel = [] { StartPanel_Click(); };
    // Giving main as the context object ends the connection when the main window is destroyed.
    if (QPushButton* debug = main.DebugButton())
        QObject::connect(debug, &QPushButton::clicked, &main, [debug] {
            Guard("cmdDebug", [] { cmdDebug_Click(); });
            // gDebugActive is read after cmdDebug_Click, so the button shows the state that was
            // reached: green with STOP DEBUG while debugging is on, red with START DEBUG while it
            // is off.
            debug->setText(gDebugActive ? QStringLiteral("STOP DEBUG") : QStringLiteral("START DEBUG"));
            debug->setStyleSheet(gDebugActive ? QStringLiteral("background: rgb(0, 255, 0);")
                                              : QStringLiteral("background: rgb(255, 0, 0);"));
        });
}

// Reads the hooks as they stand at the call, so it should run after AttachSimulation to report
// them as filled.
void ListSimulationHooks(HookList& list) {
    const SimulationHooks& hooks = gSimulationWindow().hooks;
    list.Add(QStringLiteral("Simulation.show"), hooks.show);
    list.Add(QStringLiteral("Simulation.checkMenu"), hooks.checkMenu);
    list.Add(QStringLiteral("Simulation.status"), hooks.status);
    list.Add(QStringLiteral("Simulation.closeWindows"), hooks.closeWindows);
    list.Add(QStringLiteral("Simulation.showPositionProperties"), hooks.showPositionProperties);
    list.Add(QStringLiteral("Simulation.stacksChanged"), hooks.stacksChanged);
    list.Add(QStringLiteral("Simulation.labelInfoChanged"), hooks.labelInfoChanged);
    list.Add(QStringLiteral("Simulation.robotMessages"), hooks.robotMessages);
    list.Add(QStringLiteral("Simulation.bufferWindow"), hooks.bufferWindow);
    list.Add(QStringLiteral("HandOver.sourceStatus"), gHandOverHooks().sourceStatus);
    // The name in braces matches the one given to Connect in AttachSimulation; renaming one means
    // renaming the other.
    list.AddEvent(QStringLiteral("EmulatedUnit.endSimulationRequested"), EmulatedUnit::endSimulationRequested,
                  {QStringLiteral("emulator")});
    list.AddEvent(QStringLiteral("BasketCommands.gTookFromLoading"), gTookFromLoading,
                  {QStringLiteral("emulator")});
    const SimulationEventSet& events = SimulationEvents();
    list.AddEvent(QStringLiteral("Simulation.started"), events.started, {QStringLiteral("records")});
    list.AddEvent(QStringLiteral("Simulation.stackChanged"), events.stackChanged,
                  {QStringLiteral("records")});
    list.AddEvent(QStringLiteral("Simulation.stopped"), events.stopped, {QStringLiteral("records")});
    const LoggerHooks& logger = gLoggerHooks();
    list.Add(QStringLiteral("Logger.showStartPanel"), logger.showStartPanel);
    list.Add(QStringLiteral("Logger.showDebugButton"), logger.showDebugButton);
    list.Add(QStringLiteral("Logger.robotMessages"), logger.robotMessages);
    list.Add(QStringLiteral("Logger.bufferWindow"), logger.bufferWindow);
}

} // namespace orbel
