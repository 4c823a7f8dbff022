/*
 * Connects the emulator, the cycle chart and the Simulation menu to the main window.
 * AttachDebugTools fills program-wide hook tables and event lists with lambdas, and since those
 * outlive the window, what it installs there itself is taken out again when the window is
 * destroyed. The lambdas share their state through shared pointers and watch the windows through
 * QPointer, which turns null when a window goes. ListDebugToolsHooks reports which of these hooks
 * are filled.
 */
#include "app/windows/DebugToolsWiring.h"

#include "app/windows/frmMain.h"
#include "editors/GraphicShapes.h"
#include "emulator/CycleChart.h"
#include "emulator/EmulatedUnit.h"
#include "emulator/ProgrammerDebugger.h"
#include "emulator/RealUnitView.h"
#include "emulator/windows/SimulationWindows.h"
#include "emulator/windows/frmCycle.h"
#include "emulator/windows/frmProgrammer.h"
#include "generator/SimulationMenu.h"
#include "generator/windows/ProgramMenuCommands.h"
#include "model/files/ProjectTextFile.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/clsRobot.h"
#include "shell/HookStatus.h"
#include "shell/ShellGlobals.h"

#include <QAction>
#include <QPointer>
#include <memory>

namespace orbel {

namespace {
// The emulator window of a unit, made on the main window at the first showing.
void ShowProgrammer(EmulatedUnit& unit, QWidget* owner) {
    frmProgrammer* window = frmProgrammer::Of(unit, owner);
    OpenedBySimulation(window);
    // Controls and marks are brought up to date before the window is shown.
    window->EnableControls();
    window->RefreshMarks();
    // A unit without a current node leaves the selection as it is.
    if (ProgramNode* current = unit.CurrentNode()) window->SelectNode(current);
    window->show();
    window->raise();
}
} // namespace

void AttachDebugTools(frmMain& main) {
    // Each menu command holds a share, so the object lives as long as any command that uses it.
    auto items = std::make_shared<MainWindowProgramMenu>(main);
    QPointer<frmMain> window(&main);

    // The Simulation menu.
    main.SetCommand(QStringLiteral("mnuMakeResponse"), [items] { mnuMakeResponse_Click(*items); });
    main.SetCommand(QStringLiteral("mnuClearORS"), [items] { mnuClearORS_Click(*items); });
    main.SetCommand(QStringLiteral("mnuLidsResponseTime"), [items] { mnuLidsResponseTime_Click(*items); });
    main.SetCommand(QStringLiteral("mnuExternalLiftoutResponseTime"),
                    [items] { mnuExternalLiftoutResponseTime_Click(*items); });
    main.SetCommand(QStringLiteral("mnuChainStepTime"), [items] { mnuChainStepTime_Click(*items); });
    main.SetCommand(QStringLiteral("mnuRobotSpeed"), [items] { mnuRobotSpeed_Click(*items); });
    ProjectFileHooks& file = gProjectFileHooks();
    // A caption supplier installed earlier is kept, and then no clean-up is connected either, so
    // this window never removes a hook it did not set.
    if (!file.makeResponseCaption) {
        file.makeResponseCaption = [window] {
            QAction* a = window ? window->Item(QStringLiteral("mnuMakeResponse")) : nullptr;
            return a ? a->text() : QString();
        };
        QObject::connect(&main, &QObject::destroyed,
                         [] { gProjectFileHooks().makeResponseCaption = nullptr; });
    }

    // The cycle chart of a simulation in cycle mode: one chart window on the main window.
    CycleChartHooks& cycle = gCycleChartHooks();
    // The start hook stands for the whole table: when it is filled, none of the chart hooks is
    // replaced.
    if (!cycle.start) {
        // One pointer shared by all the chart hooks. It turns null when the chart is destroyed, so
        // the next make() builds a new one.
        auto chart = std::make_shared<QPointer<frmCycle>>();
        // The chart's time runs from its first start ("Start all Robots").
        auto first = std::make_shared<double>(0);
        // Returns null once the main window is gone, so callers must check. The rows and the
        // number of robots are read when the chart is made; the start time is read through the
        // shared pointer at each call, so a value set later still counts.
        const auto make = [window, chart, first]() -> frmCycle* {
            if (!window) return nullptr;
            if (!*chart)
                *chart = new frmCycle(
                    CycleRowsOfLine(), gRobots.Count(),
                    [first] { return EmulatedUnit::ElapsedSimSeconds(*first); }, window);
            return chart->data();
        };
        cycle.start = [make, first] {
            if (!CycleChartActive()) return;
            frmCycle* c = make();
            if (!c) return;
            // Set only while the chart has not started; a further start keeps the time origin, so
            // movements already drawn stay in step with new ones.
            if (!c->Chart().Started()) *first = EmulatedUnit::NowSeconds();
            c->Starter();
        };
        cycle.draw = [chart](int robot, QChar from, QChar to, const QString& basket, int movement,
                             bool transfer) {
            // Draws only on a chart that exists and never makes one, unlike start and the two show
            // hooks.
            if (*chart && CycleChartActive()) (*chart)->Draw(robot, from, to, basket, movement, transfer);
        };
        cycle.showCycleTime = [make] {
            if (frmCycle* c = make()) {
                c->CycleTime().showNormal();
                c->CycleTime().raise();
            }
        };
        cycle.showChart = [make] {
            if (frmCycle* c = make()) {
                c->showNormal();
                c->raise();
            }
        };
        cycle.closeWindows = [chart] {
            // The shared pointer is emptied before Unload, so a draw that arrives during the
            // closing no longer reaches this window.
            frmCycle* c = chart->data();
            *chart = nullptr;
            if (c) c->Unload();
        };
        // Puts an empty table in place of all the chart hooks at once, which also lets go of the
        // shared chart pointer and start time.
        QObject::connect(&main, &QObject::destroyed, [] { gCycleChartHooks() = CycleChartHooks{}; });
    }

    // A real unit followed in its emulator window while the debug switch is on.
    ConnectRealUnitViews();

    // The emulator window: made when its unit first asks (a stop line, a decoding problem;
    // the window then follows its unit's requests itself) and shown at a click on the robot
    // while a simulation runs.
    const EventConnection shown = EmulatedUnit::showRequested.Connect(
        [window](EmulatedUnit* unit) {
            // Only the first request is served here; a unit that already has a window is left
            // alone.
            if (window && unit && !frmProgrammer::Existing(unit)) ShowProgrammer(*unit, window);
        },
        QStringLiteral("emulator"));
    const EventConnection clicked = gObjectClicked().Connect(
        [window](ModelObject* object, DrawnShape::Kind) {
            // Clicks on drawn objects count only during a simulation; at other times they open
            // nothing.
            if (!window || !gSimulation) return;
            auto* robot = dynamic_cast<clsRobot*>(object);
            // Objects that are not robots, and robots whose programmer has no emulated unit, give
            // null and are passed over.
            EmulatedUnit* unit = robot ? EmulatedUnit::Of(robot->Programmer()) : nullptr;
            if (unit) ShowProgrammer(*unit, window);
        },
        QStringLiteral("emulator"));
    // Both events belong to the program and not to the window, so the connections are kept by
    // value and taken off by hand.
    QObject::connect(&main, &QObject::destroyed, [shown, clicked] {
        EmulatedUnit::showRequested.Disconnect(shown);
        gObjectClicked().Disconnect(clicked);
    });
}

void ListDebugToolsHooks(HookList& list) {
    ProgrammerWindowHooks& programmer = gProgrammerWindowHooks();
    list.Add(QStringLiteral("ProgrammerWindow.refreshProgram"), programmer.refreshProgram);
    list.Add(QStringLiteral("ProgrammerWindow.startAll"), programmer.startAll);
    list.Add(QStringLiteral("ProgrammerWindow.stopAll"), programmer.stopAll);
    ListRealUnitViewHooks(list);
    list.Add(QStringLiteral("CycleChart.start"), gCycleChartHooks().start);
    list.Add(QStringLiteral("CycleChart.draw"), gCycleChartHooks().draw);
    list.Add(QStringLiteral("CycleChart.showCycleTime"), gCycleChartHooks().showCycleTime);
    list.Add(QStringLiteral("CycleChart.closeWindows"), gCycleChartHooks().closeWindows);
    // The label has to match the one AttachDebugTools connects under.
    list.AddEvent(QStringLiteral("EmulatedUnit.showRequested"), EmulatedUnit::showRequested, {"emulator"});
}

} // namespace orbel
