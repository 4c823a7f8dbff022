/*
 * Connects maintenance objects with the places they are opened from: the tree, the main graphic,
 * the menus, the report and a due maintenance. Clicks in the tree or the graphic reuse one shared
 * window, while the showWindow hook gives a maintenance a window of its own. Menu, graphic and
 * tree callbacks that need the main window hold it in a QPointer and so see null once it is gone.
 * Interventions, registration timers and the closing of the alarm list are connected here too.
 */
#include "app/windows/RecordsWindowsWiring.h"

#include "app/FileCommands.h"
#include "app/windows/frmMain.h"
#include "editors/GraphicShapes.h"
#include "editors/Selection.h"
#include "editors/TreeEditing.h"
#include "emulator/LoggerControl.h"
#include "emulator/Simulation.h"
#include "link/InstrumentPolling.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelHooks.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/ModelTree.h"
#include "model/objects/ObjectRecords.h"
#include "model/objects/clsMaintenance.h"
#include "records/Interventions.h"
#include "records/Maintenances.h"
#include "records/RegisteredInstruments.h"
#include "records/windows/AlarmWindows.h"
#include "records/windows/MaintenancesReport.h"
#include "records/windows/frmMaintenance.h"
#include "shell/HookStatus.h"
#include "shell/windows/FormHelpers.h"
#include "shell/windows/frmReport.h"

#include <QAction>
#include <QPointer>

namespace orbel {

namespace {

// Gives null for a null pointer and for an object of another class, so callers can pass whatever
// node was clicked or selected.
clsMaintenance* AsMaintenance(ModelObject* o) {
    return dynamic_cast<clsMaintenance*>(o);
}

// Opening a second maintenance replaces the one shown, as the window is shared. raise() is needed
// because show() does not bring forward a window that is already visible.
void ShowInSharedWindow(clsMaintenance* m, QWidget* owner) {
    if (!m) return;
    frmMaintenance& window = SharedMaintenanceWindow(owner);
    window.SetMaintenanceObject(m);
    window.show();
    window.raise();
}

// Shows or hides the OK pictures and brings every panel to the front.
void ShowMaintenanceObjects(bool shown) {
    // Set before the loop, so that a panel reading it while refreshing sees the new state.
    gShowAllMaintenances = shown;
    for (ModelObject* o : GetMaintenances()) {
        if (clsMaintenance* m = AsMaintenance(o)) {
            m->RefreshPanel();
            m->Zorder(0);
        }
    }
    // One redraw after the loop covers the whole set of panels.
    HookRedrawMain();
}

// Without a window or a menu item the answer is true, so maintenances count as shown by default.
bool ShowAllChecked(const QPointer<frmMain>& main) {
    const QAction* item = main ? main->Item(QStringLiteral("mnuShowMaintenances")) : nullptr;
    return !item || item->isChecked();
}

} // namespace

void AttachRecordsWindows(frmMain& main) {
    QPointer<frmMain> window(&main);
    AttachMaintenanceRecords();
    gShowAllMaintenances = ShowAllChecked(window);

    gMaintenanceHooks().showWindow = [window](clsMaintenance& m, bool due) {
        // A maintenance that already has a window gets no second one: its controls are refreshed,
        // and it is moved onto the screen only when the maintenance is due. A new window is kept
        // on the screen in both cases.
        if (frmMaintenance* open = OpenMaintenanceWindowOf(m)) {
            open->EnableControls();
            if (due) KeepFormOnScreen(open);
            return;
        }
        auto* opened = new frmMaintenance(window);
        // The window frees itself on closing, so nobody here keeps its pointer. It is registered
        // before it gets its object.
        opened->setAttribute(Qt::WA_DeleteOnClose);
        RegisterMaintenanceWindow(opened);
        opened->SetMaintenanceObject(&m);
        opened->show();
        KeepFormOnScreen(opened);
    };
    gMaintenanceRecordHooks().closeWindows = [] { CloseAllMaintenanceWindows(); };
    gTreeEditingHooks().openMaintenance = [window](ModelObject* o) {
        ShowInSharedWindow(AsMaintenance(o), window);
    };
    main.onShowMaintenanceObjects = [](bool shown) { ShowMaintenanceObjects(shown); };
    gFileCommands().hooks.showMaintenanceObjects = [window] {
        // The menu's check mark is read at the time of the call, so the file commands need not
        // know the current setting.
        ShowMaintenanceObjects(ShowAllChecked(window));
    };

    // A click on a maintenance's panel on the main graphic opens it.
    gObjectClicked().Connect(
        [window](ModelObject* o, DrawnShape::Kind) {
            // The event reports clicks on other kinds of object as well; those are ignored here.
            if (clsMaintenance* m = AsMaintenance(o)) {
                ShowInSharedWindow(m, window);
                m->Zorder(0);
            }
        },
        QStringLiteral("records"));

    main.SetCommand(QStringLiteral("mnuMaintenance"), [window] {
        ModelObject* node = gCurrentNode.get();
        if (!node) return;
        // The selected maintenance itself comes first, then the first maintenance among its direct
        // children, and a new one is added only when neither exists. A robot with two maintenances
        // therefore opens the first of them, and deeper levels are not searched.
        ModelObject* found = AsMaintenance(node) ? node : nullptr;
        if (!found) {
            for (ModelObject* child : node->Children()) {
                if (AsMaintenance(child)) {
                    found = child;
                    break;
                }
            }
        }
        if (found) {
            // The object is selected before the double click is carried out, so both act on the
            // same node.
            SelectObject(found);
            TreeDoubleClick(found);
            return;
        }
        // A new maintenance under the selected object; adding it opens the window.
        if (ModelObject* added = AddTreeObject(node, tvwChild, clsMaintenance::kClassName)) added->Zorder(0);
    });
    main.SetCommand(QStringLiteral("mnuMaintenances"), [] { ShowReport(QStringLiteral("Maintenances")); });
    main.SetCommand(QStringLiteral("mnuResetMaintenances"), [window] {
        const QAction* item = window ? window->Item(QStringLiteral("mnuResetMaintenances")) : nullptr;
        // text() returns a copy, so taking out the shortcut mark leaves the menu's own caption as
        // it was. Without the item the caption is empty.
        ResetAllMaintenances(item ? item->text().remove(QLatin1Char('&')) : QString());
    });
    frmReport::MaintenancesReport() = [](frmReport& report) { FillMaintenancesReport(report); };
    frmReport::MaintenancesEnter() = [](frmReport& report) { OpenReportedMaintenance(report); };

    // "Maintenance Done" is recorded as an intervention of type 1 on the maintenance's owner.
    gMaintenanceRecordHooks().recordIntervention = [](ModelObject* object, const QString& name,
                                                      const QString& comment) {
        clsIntervention done;
        done.Object = ObjectRef<ModelObject>(object);
        done.Typ = 1;
        done.Name = name;
        done.Comment = comment;
        done.Save();
    };

    // Polling the instruments starts and stops the registration timers.
    gInstrumentPolling().hooks.registerValues = [](bool start) { gRegistrationTimers().Reload(!start); };

    // A simulation and the Logger begin and end without the alarm list of the session before.
    SimulationHooks& simulation = gSimulationWindow().hooks;
    // A handler set earlier is kept. The one given here captures nothing, so it does not depend on
    // the main window's life.
    if (!simulation.closeAlarmList) simulation.closeAlarmList = [] { CloseAlarmWindow(); };
    LoggerHooks& logger = gLoggerHooks();
    if (!logger.closeAlarmList) logger.closeAlarmList = [] { CloseAlarmWindow(); };
}

void ListRecordsWindowsHooks(HookList& list, frmMain& main) {
    // The maintenance hooks of the main window, the file commands, the report and the tree
    // stand in the lists of their owners; these are the maintenance objects' own.
    (void)main;
    // raiseDueAlarm is not set by AttachRecordsWindows but is listed here with the other
    // maintenance hooks, so its state shows who is still to attach.
    list.Add(QStringLiteral("Maintenance.raiseDueAlarm"), gMaintenanceHooks().raiseDueAlarm);
    list.Add(QStringLiteral("Maintenance.showWindow"), gMaintenanceHooks().showWindow);
    list.Add(QStringLiteral("Maintenance.recordIntervention"), gMaintenanceRecordHooks().recordIntervention);
    list.Add(QStringLiteral("Simulation.closeAlarmList"), gSimulationWindow().hooks.closeAlarmList);
    list.Add(QStringLiteral("Logger.closeAlarmList"), gLoggerHooks().closeAlarmList);
}

} // namespace orbel
