/*
 * Carries out the Help and Tools commands, mostly by handing each to the helper that does the
 * work. Symbols and About go through ShowOwned, which keeps one window of each kind in a static
 * pointer. Commands that need an installation or a database path do nothing without it.
 */
#include "shell/windows/HelpToolsMenu.h"

#include "platform/ErrorGuard.h"
#include "shell/HelpService.h"
#include "shell/OpenWithShell.h"
#include "shell/windows/Capture.h"
#include "shell/windows/FormHelpers.h"
#include "shell/windows/frmAbout.h"
#include "shell/windows/frmReport.h"
#include "shell/windows/frmShortcuts.h"
#include "shell/windows/frmSymbols.h"
#include "shell/windows/frmTip.h"

#include <QPointer>

namespace orbel {

namespace {
// Shows a window without waiting, owned by owner, one at a time.
template <class Window> void ShowOwned(QWidget* owner, QPointer<Window>& window) {
    // The window deletes itself on closing, which resets the QPointer, so the next call builds a
    // new one. While it is open, the call only brings it forward and the owner passed is ignored.
    if (!window) {
        window = new Window(owner);
        // Having a parent would otherwise embed the widget in its owner; the flag keeps it a
        // separate window.
        window->setWindowFlag(Qt::Window);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
    window->activateWindow();
}
} // namespace

void mnuHelpContents_Click() {
    ShowHelpTopic({});
}

void mnuOperatorsQuick_Click() {
    ShowHelpTopic(QStringLiteral("Operator Tour.htm"));
}

void mnuTips_Click(QWidget* owner) {
    ShowTips(owner);
}

void mnuSymbols_Click(QWidget* owner) {
    static QPointer<frmSymbols> window;
    ShowOwned(owner, window);
}

void mnuAbout_Click(QWidget* owner) {
    static QPointer<frmAbout> window;
    ShowOwned(owner, window);
}

void mnuShortcuts_Click(QWidget* mainWindow) {
    gShowShortCuts(mainWindow);
}

void mnuAllShortcuts_Click(bool installationExists) {
    if (installationExists) gShowAllShortCuts();
}

void mnuOpenDatabse_Click(const QString& databasePath) {
    if (!databasePath.isEmpty()) OpenWithShell(QStringLiteral("open"), databasePath);
}

void mnuWhole_Click() {
    CaptureForm(nullptr);
}

void mnuCapture_Click(QWidget* mainWindow) {
    CaptureForm(mainWindow);
}

void mnuStructure_Click() {
    ShowReport(QStringLiteral("Structure"));
}

void mnuDisappeared_Click(const QString& menuCaption) {
    RescueDisappearedWindows(menuCaption);
}

void mnuPositionIDs_Click(bool installationExists, const PositionIdAlphabets& ids,
                          const QString& menuCaption) {
    if (!installationExists) return;
    WritePositionIds(ids, menuCaption);
}

} // namespace orbel
