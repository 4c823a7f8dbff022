/*
 * Ties the main window and the shared file commands together in both directions. Menu items call
 * into FileCommands, and FileCommands reaches back through its hooks to refresh captions, menus
 * and pictures or to close other windows. The hooks hold the window as a raw pointer, so they may
 * not outlive it; a handler on the window's destroyed signal clears them and puts the previous
 * project opener back.
 */
#include "app/windows/FileMenu.h"

#include "app/FileCommands.h"
#include "app/windows/frmMain.h"
#include "model/files/ProjectTextFile.h"
#include "model/files/Revisions.h"
#include "platform/ErrorGuard.h"
#include "shell/windows/FormHelpers.h"
#include "shell/windows/frmHelp.h"

#include <QAction>
#include <QApplication>
#include <QWidget>
#include <memory>

namespace orbel {

namespace {
// A missing item and an unchecked one both give null, so a caller needs a single test before
// acting on the item.
QAction* Checked(frmMain& w, const char* id) {
    QAction* a = w.Item(QString::fromLatin1(id));
    return a && a->isChecked() ? a : nullptr;
}
} // namespace

void AttachFileMenu(frmMain& window) {
    frmMain* w = &window;
    FileCommands& commands = gFileCommands();
    AttachProjectDatabase();
    FileCommandHooks& h = commands.hooks;
    h.enableControls = [w] { w->EnableControls(); };
    h.updateRecentMenus = [w] { w->UpdateRecentMenus(); };
    h.refreshCaption = [w] { w->RefreshCaption(); };
    h.setCaption = [w](const QString& caption) { w->setWindowTitle(caption); };
    h.focusMainWindow = [w] {
        if (w->isVisible()) w->activateWindow();
    };
    h.showMainPicture = [w](bool show) {
        if (auto* picture = w->findChild<QWidget*>(QStringLiteral("picBox"))) picture->setVisible(show);
    };
    h.disableItem = [w](const QString& id) {
        if (QAction* a = w->Item(id)) a->setEnabled(false);
    };
    h.paintCoordinatesOff = [w] {
        // trigger() acts like a click and so runs the item's command, and only when the item is
        // checked. The hook below uses setChecked(false), which changes the mark without
        // triggering the command.
        if (QAction* a = Checked(*w, "mnuPaintCoordinates")) a->trigger();
    };
    h.uncheckPaintCoordinates = [w] {
        if (QAction* a = w->Item(QStringLiteral("mnuPaintCoordinates"))) a->setChecked(false);
    };
    // The help page window stands in for the desktop's browser, which no project's opening
    // closes: a page being read stays while another project opens.
    h.unloadWindows = [w](const QStringList& keep) {
        // Windows with a parent widget are passed over, as are those whose object name is in keep.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != w && !top->parentWidget() && !keep.contains(top->objectName()) &&
                top->objectName() != QLatin1String(kHelpPageWindowName))
                top->close();
    };
    // The connection is kept so that the destroyed handler can take it back. The name "app" is one
    // of the listeners ListShellHooks expects on afterLoad.
    const EventConnection loaded = commands.afterLoad.Connect(
        [w] {
            if (w->onPortMenus) w->onPortMenus();
            if (w->isVisible()) w->activateWindow();
            w->UpdateValueMenus();
        },
        QStringLiteral("app"));
    h.endProgram = [] { QApplication::exit(1); };
    // After a project was read: the recent files and the caption; after a save: the window's
    // placement, kept for the next start.
    gProjectFileHooks().refreshRecentFiles = [w] {
        w->UpdateRecentMenus();
        w->RefreshCaption();
    };
    gProjectFileHooks().saveMainWindowPlacement = [w] { SaveFormPosition(w); };

    const auto attach = [w](const char* id, std::function<void()> command) {
        w->SetCommand(QString::fromLatin1(id), std::move(command));
    };
    attach("mnuNew", [&commands] { commands.mnuNew_Click(); });
    attach("mnuOpen", [&commands] { commands.mnuOpen_Click(); });
    attach("mnuSave", [&commands] { commands.mnuSave_Click(); });
    attach("mnuLock", [&commands] { commands.mnuLock_Click(); });
    attach("mnuNewRev", [&commands] { commands.mnuNewRev_Click(); });
    attach("mnuSaveAs", [&commands] { commands.mnuSaveAs_Click(); });
    attach("mnuClose", [&commands] { commands.mnuClose_Click(); });

    // An answer other than Cancel or Yes counts as No.
    w->askSaveChanges = [&commands] {
        const int answer = commands.AskSaveChanges();
        return answer == kAnswerCancel ? MsgResult::Cancel
               : answer == kAnswerYes  ? MsgResult::Yes
                                       : MsgResult::No;
    };
    ProjectOpener* before = gProjectOpener();
    SetProjectOpener(&commands);

    // The backup timer and the hooks go with the window.
    auto* backup = new BackupTimer;
    // When destroyed is emitted the frmMain part of the object is already gone, so the handler
    // works on captured values and globals and leaves w alone. The previous opener comes back only
    // if these commands are still the current one; if they were also the previous one, as after a
    // second attach, the opener becomes null.
    QObject::connect(w, &QObject::destroyed, [backup, before, loaded, &commands] {
        delete backup;
        commands.hooks = FileCommandHooks{};
        gProjectFileHooks().refreshRecentFiles = nullptr;
        gProjectFileHooks().saveMainWindowPlacement = nullptr;
        commands.afterLoad.Disconnect(loaded);
        if (gProjectOpener() == &commands) SetProjectOpener(before == &commands ? nullptr : before);
    });
}

} // namespace orbel
