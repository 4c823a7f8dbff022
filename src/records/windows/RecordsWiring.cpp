/*
 * Connects the records code to the rest of the program by filling hooks, events and main window
 * commands with small lambdas. AttachRecords() sets the hooks for clearing, saving, the database
 * steps, the basket labels and the alarm sounds, and calls AttachOperatorCommands() for the menu
 * commands. The lambdas outlive the call, so they hold the main window through a QPointer and test
 * it before touching it after a dialog. Parts of the seams that are null are left unconnected.
 */
#include "records/windows/RecordsWiring.h"

#include "editors/windows/EditorViews.h"
#include "editors/windows/MainGraphic.h"
#include "model/files/ProjectTextFile.h"
#include "model/installation/ClearInstallation.h"
#include "model/objects/BasketsDatabase.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/clsPosition.h"
#include "platform/Database.h"
#include "platform/Sound.h"
#include "records/Alarms.h"
#include "records/BasketRecord.h"
#include "records/Baskets.h"
#include "records/LoggingDatabases.h"
#include "records/MasterDatabase.h"
#include "records/Operators.h"
#include "records/windows/BasketLabelView.h"
#include "records/windows/BasketWindows.h"
#include "records/windows/RecordsWindows.h"
#include "shell/HookStatus.h"
#include "shell/MenuInputs.h"
#include "shell/ShellGlobals.h"
#include "shell/windows/MainWindowHost.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPointer>

namespace orbel {

namespace {

// Login, Supervisor Mode, operators, sessions and the supervisor password: the File and
// Reports commands of the records.
void AttachOperatorCommands(const RecordsSeams& seams) {
    // Set before the test for a main window, so logins can be asked for even without one.
    gShowLoginWindow = [](const LoginRequest& request) { return frmLogin::Ask(request); };
    MainWindowHost* main = seams.mainWindow;
    if (!main) return;
    QPointer<MainWindowHost> window(main);
    // The login is skipped when there is no database, but the operator panel and the controls are
    // refreshed all the same. The window is tested after the dialog because it may have gone in
    // the meantime.
    main->SetCommand(QStringLiteral("mnuLogin"), [window] {
        MasterDatabaseOpen master = OpenMasterDatabase();
        if (master.endProgram) {
            QApplication::exit(1);
            return;
        }
        if (master.db) {
            // The table takes over the database and lives only for this block, so it is gone
            // before the window is refreshed.
            MasterOperatorTable operators(std::move(master.db));
            LoginOperator(operators);
        }
        if (!window) return;
        window->Panel(QStringLiteral("Operator"))->setText(' ' + gOperator);
        window->EnableControls();
    });
    main->SetCommand(QStringLiteral("mnuEnter"), [window] {
        ToggleSupervisorMode(SupervisorPasswordVerifier());
        if (!window) return;
        // The check mark follows the real mode and not the click, since the mode may be unchanged
        // after a refused or cancelled password.
        window->Item(QStringLiteral("mnuEnter"))->setChecked(gSupervisorMode != 0);
        window->activateWindow();
        window->EnableControls();
    });
    main->SetCommand(QStringLiteral("mnuOperators"), [window] {
        frmOperators operators(window);
        operators.exec();
    });
    main->SetCommand(QStringLiteral("mnuChangeServicePass"), [window] {
        MasterDatabaseOpen master = OpenMasterDatabase();
        if (master.endProgram) {
            QApplication::exit(1);
            return;
        }
        // Stays null without a master database; ChangeServicePassword() is then called with a null
        // pointer.
        std::unique_ptr<MasterOperatorTable> operators;
        if (master.db) operators = std::make_unique<MasterOperatorTable>(std::move(master.db));
        ChangeServicePassword(operators.get());
        if (window) window->EnableControls();
    });
    // Not kept anywhere: the sessions window deletes itself on closing.
    main->SetCommand(QStringLiteral("mnuSessions"), [window] { (new frmSessions(window))->show(); });
    // Copied out of the seams, because the command runs long after this call has returned.
    const std::function<bool()> leave = seams.leaveProject;
    const std::function<void()> reopen = seams.reopenProject;
    // The project is left before the window opens, and a false answer stops the command. The inner
    // block destroys the window before the project is opened again.
    main->SetCommand(QStringLiteral("mnuChangePass"), [window, leave, reopen] {
        if (leave && !leave()) return;
        {
            frmPassword password(window);
            password.exec();
        }
        if (reopen) reopen();
        if (window) window->EnableControls();
    });
}

} // namespace

void AttachRecords(const RecordsSeams& seams) {
    gClearInstallationHooks().keepUnwrittenBaskets = [] { KeepUnwrittenBaskets(); };
    gClearInstallationHooks().removeBaskets = [] { gBaskets().Remove(); };
    // Remove() runs on the alarms while the collection still lists them; Clear() comes after the
    // loop that reads it.
    gClearInstallationHooks().resetAlarms = [] {
        for (clsAlarm* a : gAlarms().Objects())
            a->Remove();
        gAlarms().Clear();
    };
    gProjectFileHooks().saveAlarms = [] { SaveAlarms(true); };
    if (seams.fillPostIndex) *seams.fillPostIndex = [] { FillPostIndex(); };
    if (seams.checkDatabaseSize) *seams.checkDatabaseSize = [] { CheckDatabaseSize(); };
    // Asked anew each time the inputs are gathered, so the menus see the database as open or
    // closed at that moment.
    gFrameInputsEvent().Connect(
        [](FrameInputs& in) { in.basketsDatabaseOpen = gBasketsDatabase() != nullptr; },
        QStringLiteral("records"));
    ConnectVisitRecording();
    AttachOperatorCommands(seams);
    // The baskets' labels are drawn on the main graphic while it lives.
    if (MainGraphic* graphic = gMainGraphic()) {
        auto* labels = new BasketLabelView(graphic->Scene());
        QObject::connect(graphic, &QObject::destroyed, [labels] { delete labels; });
        // The label signals carry a basket's number, not a pointer. Lookup() turns it back into an
        // object, and the cast gives null if that is missing or not a basket.
        graphic->labelDropped.Connect(
            [](std::uint64_t basket, ModelObject* target) {
                MoveDroppedObject(dynamic_cast<clsBasket*>(WeakTarget::Lookup(basket)), target);
            },
            QStringLiteral("records"));
        graphic->labelRightPressed.Connect(
            [](std::uint64_t basket) { ShowBasket(dynamic_cast<clsBasket*>(WeakTarget::Lookup(basket))); },
            QStringLiteral("records"));
    }
    if (MainWindowHost* main = seams.mainWindow) {
        // The program's end: records the database still refuses are kept for the next start.
        main->onUnload.Connect([] { KeepUnwrittenBaskets(); }, QStringLiteral("records"));
        QPointer<MainWindowHost> window(main);
        // The cast gives null when the current node is no position, and RefreshConveyorBaskets()
        // is then called with null.
        main->menusRecomputed.Connect(
            [window] {
                if (window) RefreshConveyorBaskets(*window, dynamic_cast<clsPosition*>(gCurrentNode.get()));
            },
            QStringLiteral("records"));
    }
    AlarmHooks& alarms = gAlarmHooks();
    if (MainWindowHost* main = seams.mainWindow) {
        QPointer<MainWindowHost> window(main);
        // Reads the menu item whenever an alarm asks; a missing window or item counts as not
        // audible.
        alarms.audible = [window] {
            const QAction* item = window ? window->Item(QStringLiteral("mnuAudible")) : nullptr;
            return item && item->isChecked();
        };
    }
    // The pointers are captured, not the texts: a path changed later is used at the next sound,
    // and both strings must outlive the hook. It is set only if both are given.
    const QString* trigger = seams.triggerSound;
    const QString* reset = seams.resetSound;
    if (trigger && reset)
        alarms.playSound = [trigger, reset](bool triggered) { PlaySoundFile(triggered ? *trigger : *reset); };
}

// Hands three hooks over under fixed names; the first two are set by AttachRecords() only when its
// seams supply the window or the sound files.
void ListRecordsHooks(HookList& list) {
    list.Add(QStringLiteral("Records.audible"), gAlarmHooks().audible);
    list.Add(QStringLiteral("Records.playSound"), gAlarmHooks().playSound);
    list.Add(QStringLiteral("Records.showBasket"), gShowBasket);
}

} // namespace orbel
