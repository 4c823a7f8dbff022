/*
 * Connects the make with the main window. AttachMakeCommands fills the functions of gMakeHost,
 * through which the generator reaches menus, questions, the status panel and other windows, and
 * ties the menu commands to the make's entry points. The functions hold the window and a shared
 * menu adapter, so they are emptied again when the main window is destroyed. ShowProgramFile is
 * one of these services and can also be called directly; it reuses a single window between calls.
 */
#include "generator/windows/MakeCommands.h"

#include "editors/Connections.h"
#include "generator/MakeDriver.h"
#include "generator/MovementProcedure.h"
#include "generator/ProgramFileView.h"
#include "generator/TreatmentInfo.h"
#include "generator/windows/ProgramMenuCommands.h"
#include "generator/windows/frmConfirm.h"
#include "generator/windows/frmCoordinates.h"
#include "model/queries/InstallationServices.h"
#include "shell/HookStatus.h"
#include "shell/Translate.h"
#include "shell/windows/MainWindowHost.h"
#include "shell/windows/frmDesc.h"
#include "shell/windows/frmReport.h"
#include "shell/windows/frmStart.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>
#include <memory>

namespace orbel {

namespace {
// The program file's window is a viewer the user reads and leaves: a Close button under the
// text, beside Esc.
void AddCloseButton(frmReport& window) {
    // The text view must be taken out first: setCentralWidget deletes the widget it replaces, and
    // the view would go with it. Adding it to the column then makes the new frame its parent.
    QWidget* view = window.takeCentralWidget();
    auto* frame = new QWidget(&window);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    // The stretch factor gives the text all spare height, while the button row keeps its own.
    column->addWidget(view, 1);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(6, 4, 6, 6);
    row->addStretch(1);
    auto* close = new QPushButton(Translate(QStringLiteral("Close")), frame);
    close->setObjectName(QStringLiteral("cmdClose"));
    QObject::connect(close, &QPushButton::clicked, &window, &QWidget::close);
    row->addWidget(close);
    column->addLayout(row);
    window.setCentralWidget(frame);
}
} // namespace

frmReport* ShowProgramFile(const QString& path) {
    // A window of its own: the shared report window keeps its font and its report.
    static QPointer<frmReport> window;
    // The QPointer turns null when the window is deleted, so the next call builds a new one. The
    // button is added only on building; repeating it for an existing window would nest another
    // frame with a second button.
    if (!window) {
        window = new frmReport();
        AddCloseButton(*window);
    }
    window->SetTyp(QStringLiteral("Program File"));
    window->Report(ProgramFileDisplayTextOf(path));
    window->txtBox->setReadOnly(true);
    window->txtBox->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Puts the view back at the top of the file.
    window->txtBox->moveCursor(QTextCursor::Start);
    window->setWindowTitle(Translate(QStringLiteral("Program File")) + QStringLiteral(": ") +
                           QFileInfo(path).fileName());
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

void AttachMakeCommands(MainWindowHost& main) {
    // Shared by the functions below and alive as long as one of them holds it. The adapter keeps a
    // reference to the main window, so none of them may run after that window is gone.
    auto items = std::make_shared<MainWindowProgramMenu>(main);
    MainWindowHost* window = &main;
    MakeHost& host = gMakeHost();
    host.showSource = [window](const QString& text) {
        // A window without this panel simply shows no source text.
        if (QLabel* panel = window->Panel(QStringLiteral("Source"))) panel->setText(text);
    };
    host.busy = [](bool on) {
        // Qt stacks override cursors, so every call with true needs its own call with false; a
        // missing one leaves the wait cursor on.
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    host.makeDefaultConnections = [items] {
        return IOSConnections(true, false, items->Caption(QStringLiteral("mnuIOSConnections")));
    };
    // The sense is reversed here: the dialog answers true for "go on", the host asks whether the
    // user cancelled.
    host.confirmCancelled = [items, window] { return !ConfirmAutomaticProgram(*items, window); };
    host.askMinimumResidenceTime = [items] {
        // The menu captions are refreshed after the entry, as the menu command itself does.
        mnuCycle_Click(*items);
        items->RefreshValues();
    };
    host.menuCaption = [items](const QString& id) { return items->Caption(id); };
    host.menuChecked = [items](const QString& id) { return items->Checked(id); };
    host.askSaveChanges = [window] { return window->AskSaveChanges(); };
    host.showProgramFile = [](const QString& path) { ShowProgramFile(path); };
    // After a make the coordinates window is unloaded, loaded and unloaded again: an open one
    // goes with the tables it showed, and the load computes the graphic scale anew.
    host.reloadCoordinatesWindow = [window] {
        // Without the check, the call could load a window merely to delete it.
        if (CoordinatesWindowExists()) delete &CoordinatesWindow();
        delete &CoordinatesWindow(window);
    };
    host.closeSplash = [] { CloseStatusSplash(); };
    gLineOrderHooks().automaticProgramCaption = [items] { return items->Caption(QStringLiteral("mnuAutomaticProgram")); };
    // The handler captures nothing, because the main window's own part is already destroyed when
    // the signal arrives. Assigning a fresh MakeHost empties all its functions at once, including
    // those holding the window pointer.
    QObject::connect(&main, &QObject::destroyed, [] {
        gMakeHost() = MakeHost{};
        gLineOrderHooks().automaticProgramCaption = nullptr;
    });

    // The procedures still reserved when a robot's program is assembled are generated then.
    AttachMovementProcedures();

    main.SetCommand(QStringLiteral("mnuAutomaticProgram"), [] { mnuAutomaticProgram_Click(); });
    main.SetCommand(QStringLiteral("mnuMakeSpecial"), [] { mnuMakeSpecial_Click(); });
    main.SetCommand(QStringLiteral("mnuPX7001"), [] { StartProgrammingTool(QString()); });
    main.SetCommand(QStringLiteral("mnuTreatmentInfo"), [items, window] {
        // Made anew at each click, so the text follows the present state of the model.
        const QString text = MakeTreatmentInfo();
        EditDescription(window, items->Caption(QStringLiteral("mnuTreatmentInfo")), text, true);
    });
}

// Lists the functions that AttachMakeCommands sets in the host; one added there needs a line here
// as well, or the listing will not show it.
void ListMakeHooks(HookList& list) {
    const MakeHost& host = gMakeHost();
    list.Add("MakeHost.showSource", host.showSource);
    list.Add("MakeHost.busy", host.busy);
    list.Add("MakeHost.makeDefaultConnections", host.makeDefaultConnections);
    list.Add("MakeHost.confirmCancelled", host.confirmCancelled);
    list.Add("MakeHost.reloadCoordinatesWindow", host.reloadCoordinatesWindow);
    list.Add("MakeHost.askMinimumResidenceTime", host.askMinimumResidenceTime);
    list.Add("MakeHost.closeSplash", host.closeSplash);
    list.Add("MakeHost.menuCaption", host.menuCaption);
    list.Add("MakeHost.menuChecked", host.menuChecked);
    list.Add("MakeHost.askSaveChanges", host.askSaveChanges);
    list.Add("MakeHost.showProgramFile", host.showProgramFile);
}

} // namespace orbel
