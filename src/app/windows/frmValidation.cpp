/*
 * Gives the user a menu for running validation tests and connects the test runner to the rest of
 * the application. The window holds no run state: its commands go to the shared ValidationRuns
 * object, and its check marks and the abort command are set from that object on each refresh.
 * AttachValidation fills the runner's steps with calls into the file commands, the layout, the
 * wiring, the main menu and the simulation, so the runner can drive them without knowing the
 * windows. The steps are emptied again when the main window is destroyed.
 */
#include "app/windows/frmValidation.h"

#include "app/FileCommands.h"
#include "app/ValidationRuns.h"
#include "app/windows/frmMain.h"
#include "editors/Connections.h"
#include "editors/Layout.h"
#include "emulator/Simulation.h"
#include "generator/ValidationLog.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/SimulationLink.h"
#include "model/objects/clsInstallation.h"
#include "model/objects/clsRobot.h"
#include "model/wiring/DefaultWiring.h"
#include "shell/Folders.h"
#include "shell/HookStatus.h"
#include "shell/OpenWithShell.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QVBoxLayout>

namespace orbel {

namespace {
// Marks the actions that stand for tests, so a refresh leaves the commands and the "none defined"
// entry unchecked.
const char* const kTestTag = "validationTest";
}

// Qt::Window makes this a window of its own although the main window owns and deletes it. The
// runner is held by reference and must outlive it.
frmValidation::frmValidation(ValidationRuns& runs, QWidget* owner) : QWidget(owner, Qt::Window), runs_(runs) {
    setObjectName(QStringLiteral("frmValidation"));
    setWindowTitle(Translate(QStringLiteral("Validation")));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    layout->setMenuBar(bar);
    menu_ = bar->addMenu(Translate(QStringLiteral("Validation")));
    // The object name is what Command() searches for. The runner receives the caption as
    // displayed, without its ampersand; text() returns a copy, so removing the character leaves
    // the menu itself alone.
    const auto add = [this](const char* name, const char* caption, auto command) {
        QAction* a = menu_->addAction(Translate(QString::fromLatin1(caption)));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [a, command] { command(a->text().remove(QLatin1Char('&'))); });
    };
    add("mnuStartValidation", "Start Validation", [this](const QString& t) { runs_.StartValidation(t); });
    add("mnuAbortValidation", "Abort Validation", [this](const QString& t) { runs_.AbortValidation(t); });
    add("mnuSeePending", "See pending Validation files", [this](const QString& t) { runs_.SeePending(t); });
    add("mnuRemovePending", "Remove pending Validation files",
        [this](const QString& t) { runs_.RemovePending(t); });
    add("mnuAddAll", "Add all Validation files", [this](const QString& t) { runs_.AddAll(t); });
    menu_->addSeparator();
    // The tests are listed once per window. As the window is deleted on closing, opening it again
    // reads the list anew.
    const QStringList tests = runs_.LoadValidationTests(InstallationPath());
    if (tests.isEmpty()) {
        QAction* none = menu_->addAction(Translate(QStringLiteral("No validation tests defined!")));
        none->setEnabled(false);
    }
    for (const QString& path : tests) {
        QAction* a = menu_->addAction(QFileInfo(path).completeBaseName());
        a->setCheckable(true);
        // The path is kept exactly as the runner supplied it, because the refresh looks for this
        // same string among the pending ones.
        a->setData(path);
        a->setProperty(kTestTag, true);
        connect(a, &QAction::triggered, this, [this, path] { runs_.ToggleValidation(path); });
    }
    resize(320, 60);
    // Comes last because it works on the actions added above.
    RefreshValidationMenus();
}

QAction* frmValidation::Command(const QString& name) const {
    for (QAction* a : menu_->actions())
        if (a->objectName() == name) return a;
    return nullptr;
}

// setChecked does not emit triggered, so bringing the marks in line with the pending list never
// toggles a test.
void frmValidation::RefreshValidationMenus() {
    for (QAction* a : menu_->actions())
        if (a->property(kTestTag).toBool()) a->setChecked(runs_.Pending().contains(a->data().toString()));
    if (QAction* abort = Command(QStringLiteral("mnuAbortValidation"))) abort->setEnabled(runs_.Running());
}

void AttachValidation(frmMain& main) {
    // The steps are stored in an object that can outlive the main window, so they hold a guarded
    // pointer and test it before each use.
    QPointer<frmMain> host(&main);
    // One slot shared by the menu command and the steps. The inner pointer becomes null when the
    // window deletes itself, so each of them sees at once that it has gone.
    auto window = std::make_shared<QPointer<frmValidation>>();
    ValidationRuns& runs = gValidationRuns();
    ValidationSteps& s = runs.steps;
    // An open project is saved and closed first. Success is judged by which project is loaded
    // afterwards; comparing QFileInfo objects matches the file itself, so a different spelling of
    // the same path still counts.
    s.open = [](const QString& path) {
        FileCommands& files = gFileCommands();
        if (!gProjectFile.isEmpty()) {
            files.Save();
            files.mnuClose_Click();
        }
        files.OpenFile(path);
        return QFileInfo(gProjectFile) == QFileInfo(path);
    };
    s.versionCaption = [host] {
        QAction* a = host ? host->Item(QStringLiteral("mnuUseVersion")) : nullptr;
        return a ? a->text().remove(QLatin1Char('&')) : QString();
    };
    s.layOut = [] {
        if (gInstallation) gInstallation->RenameAllChildren(nullptr, false);
        Fixation(false);
        DefaultPositioning(true);
    };
    // Any result other than 0 from IOSConnections counts as success.
    s.connect = [host] {
        QAction* a = host ? host->Item(QStringLiteral("mnuIOSConnections")) : nullptr;
        return IOSConnections(false, false, a ? a->text().remove(QLatin1Char('&')) : QString()) != 0;
    };
    s.makeProgram = [host] {
        if (host) host->RunCommand(QStringLiteral("mnuAutomaticProgram"));
    };
    s.save = [] {
        if (!gProjectFile.isEmpty()) gFileCommands().Save();
    };
    s.closeProject = [] {
        if (!gProjectFile.isEmpty()) gFileCommands().mnuClose_Click();
    };
    s.makeResponses = [] { MakeDefaultResponses(false); };
    // The same menu command starts and ends the simulation, so it runs only while the item is
    // unchecked; unloadSimulation uses it the other way round. The state is read again afterwards
    // because the command may not have led to a running simulation.
    s.startSimulation = [host] {
        if (host && !gSimulationWindow().MenuChecked()) host->RunCommand(QStringLiteral("mnuSimulate"));
        return gSimulationWindow().MenuChecked();
    };
    // Index 1 is the second stack, so at least two must exist; otherwise the caption is empty, and
    // setStack does nothing.
    s.stackCaption = [] {
        const auto& stacks = gSimulationWindow().Stacks();
        return stacks.size() > 1 ? stacks[1].caption : QString();
    };
    s.setStack = [](const QString& codes) {
        if (gSimulationWindow().Stacks().size() > 1) gSimulationWindow().UpdateBasketStack(codes, 1);
    };
    s.startRobots = [host] {
        Simulation& simulation = gSimulationWindow();
        // The hook toggles, so it is called only when instruments are reported as not simulated;
        // calling it regardless would switch them off. Without the hooks this step is skipped and
        // the button is still clicked.
        if (simulation.hooks.simulateInstruments && !simulation.hooks.simulateInstruments() &&
            simulation.hooks.toggleSimulateInstruments)
            simulation.hooks.toggleSimulateInstruments();
        simulation.Command1_Click(1);
    };
    s.unloadSimulation = [host] {
        if (host && gSimulationWindow().MenuChecked()) host->RunCommand(QStringLiteral("mnuSimulate"));
    };
    s.refreshMenus = [window, host] {
        if (*window) (*window)->RefreshValidationMenus();
        if (host) host->EnableControls();
    };
    // Closing also deletes the window, as it is created with WA_DeleteOnClose, and the shared slot
    // then becomes null.
    s.closeWindow = [window] {
        if (*window) (*window)->close();
    };
    s.openReport = [](const QString& path) {
        OpenWithShell(QStringLiteral("open"), path, QString(), QString());
    };
    gEndValidationRun = [&runs] { runs.RequestEnd(); };
    gArmValidationEnd = [&runs](bool armed) { runs.ArmStacksEnd(armed); };
    // The run counts as ending for as long as the runner's timer is enabled.
    gValidationEnding = [&runs] { return runs.tmrValidate.Enabled(); };
    gUserClosedValidationRun = [&runs, host] {
        QMenu* menu = host ? host->Menu(QStringLiteral("mnuSimulation")) : nullptr;
        runs.UserClosedSimulation(menu ? menu->title().remove(QLatin1Char('&')) : QString());
    };

    main.SetCommand(QStringLiteral("mnuValidation"), [host, window, &runs] {
        if (!host) return;
        // At most one window exists: a second choice of the command only brings the open one to
        // the front.
        if (!*window) {
            *window = new frmValidation(runs, host);
            (*window)->setAttribute(Qt::WA_DeleteOnClose);
        }
        (*window)->show();
        (*window)->raise();
    });
    // When destroyed is emitted the frmMain part of the object is already gone, so this works on
    // globals alone. Replacing the steps also releases the pointers they captured.
    QObject::connect(&main, &QObject::destroyed, [] {
        gValidationRuns().steps = ValidationSteps{};
        gEndValidationRun = nullptr;
        gArmValidationEnd = nullptr;
        gValidationEnding = nullptr;
        gUserClosedValidationRun = nullptr;
    });
}

void ListValidationHooks(HookList& list) {
    // The steps are read at the time of the call, so before AttachValidation, or once the main
    // window has gone, the list shows them unset.
    const ValidationSteps& s = gValidationRuns().steps;
    list.Add(QStringLiteral("Validation.open"), s.open);
    list.Add(QStringLiteral("Validation.startSimulation"), s.startSimulation);
    list.Add(QStringLiteral("Validation.refreshMenus"), s.refreshMenus);
    list.Add(QStringLiteral("Validation.gEndValidationRun"), gEndValidationRun);
    list.Add(QStringLiteral("Validation.gArmValidationEnd"), gArmValidationEnd);
    list.Add(QStringLiteral("Validation.gValidationEnding"), gValidationEnding);
    list.Add(QStringLiteral("Validation.gUserClosedValidationRun"), gUserClosedValidationRun);
}

} // namespace orbel
