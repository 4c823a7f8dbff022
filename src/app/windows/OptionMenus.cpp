/*
 * Keeps the option globals and the check marks of their menu items in step. A click changes a
 * global and the change is announced through a notification hook, which rewrites the marks from
 * the globals; loading or clearing a project reaches the window through further hooks. The marks
 * are thus a copy and the globals hold the state. The hooks keep a raw window pointer, so
 * RemoveOptionMenus has to run when the window goes.
 */
#include "app/windows/OptionMenus.h"

#include "app/windows/frmMain.h"
#include "model/files/ProjectTextFile.h"
#include "model/installation/ClearInstallation.h"
#include "model/installation/DisplayOptions.h"
#include "model/installation/GeneratorOptions.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelHooks.h"
#include "model/queries/InstallationServices.h"
#include "model/wiring/DefaultWiring.h"
#include "platform/Prompter.h"

#include <QAction>

namespace orbel {

namespace {

void Check(frmMain& w, const QString& id, bool on) {
    if (QAction* a = w.Item(id)) a->setChecked(on);
}

// Rewrites the marks from the globals whatever they showed before, so it can be called again at
// will.
void Mirror(frmMain& w) {
    Check(w, QStringLiteral("mnuAcceptMoreThanOneBasket"), gAcceptMoreThanOneBasket);
    // One number drives two items: 2 checks item 1 and unchecks item 0, and 0 leaves both
    // unchecked.
    Check(w, QStringLiteral("mnuCheckUS(0)"), gCheckUSandIR == 1);
    Check(w, QStringLiteral("mnuCheckUS(1)"), gCheckUSandIR == 2);
    for (int i = 0; i <= 2; ++i)
        Check(w, QStringLiteral("mnuPosWidths(%1)").arg(i), gRobotsWidth == i);
    Check(w, QStringLiteral("mnuCloseLids"), gCloseLids);
    Check(w, QStringLiteral("mnuCreateBasketAuthorization"), gCreateBasketAuthorization);
    Check(w, QStringLiteral("mnuInvert"), gRightToLeft != 0);
    Check(w, QStringLiteral("mnuTransparent"), gPositionsVisible);
    // The programmer version a project chose: its entry becomes the checked one.
    for (int i = 1; QAction* a = w.Item(QStringLiteral("mnuUsedVersion(%1)").arg(i)); ++i)
        if (a->text() == gSelectedProgrammerVersion && !a->isChecked()) {
            // The click is made only for a matching entry that is not yet checked, so an ordinary
            // option change does not run the version command again.
            const int configFlags = gConfigFlags;
            w.mnuUsedVersion_Click(i);
            gConfigFlags = configFlags; // the project's count, not a new choice's
            break;
        }
}

} // namespace

void InstallOptionMenus(frmMain& w) {
    frmMain* window = &w;
    auto mirror = [window] {
        Mirror(*window);
        window->UpdateValueMenus();
    };
    // The three notifications share one handler, which also recomputes the value menus after the
    // marks.
    gGeneratorOptionsChanged = mirror;
    gPositionsVisibleChanged = mirror;
    gLayoutDirectionChanged = mirror;
    gProjectFileHooks().enableControls = [window] { window->EnableControls(); };
    gProjectFileHooks().populateRotationTimes = [window] { window->EnableControls(); };
    gClearInstallationHooks().enableControls = [window] { window->EnableControls(); };
    gClearInstallationHooks().updateValueMenus = [window] { window->UpdateValueMenus(); };
    // The model's counts and times changed (robots added or removed, configured counts).
    gModelHooks().updateValueMenus = [window] { window->UpdateValueMenus(); };

    w.SetCommand(QStringLiteral("mnuAcceptMoreThanOneBasket"), [] { ToggleAcceptMoreThanOneBasket(256); });
    for (int i = 0; i <= 1; ++i)
        w.SetCommand(QStringLiteral("mnuCheckUS(%1)").arg(i), [i] {
            // The two items exclude each other, and clicking the active one switches the check
            // off. For item 1, a value of 2 becomes 0, while 0 or 1 becomes 2.
            gCheckUSandIR = gCheckUSandIR == i + 1 ? 0 : i + 1;
            NotifyGeneratorOptionsChanged();
        });
    for (int i = 0; i <= 2; ++i)
        w.SetCommand(QStringLiteral("mnuPosWidths(%1)").arg(i), [i] { SetRobotsWidth(i); });
    w.SetCommand(QStringLiteral("mnuCloseLids"), [] {
        gCloseLids = !gCloseLids;
        NotifyGeneratorOptionsChanged();
    });
    w.SetCommand(QStringLiteral("mnuCreateBasketAuthorization"), [window] {
        gCreateBasketAuthorization = !gCreateBasketAuthorization;
        // Switching off also resets gIncludeBasketAuthorization. Switching on leaves it alone and,
        // while it is 0, tells the user that the program has to be made again.
        if (!gCreateBasketAuthorization) {
            gIncludeBasketAuthorization = 0;
        } else if (gIncludeBasketAuthorization == 0) {
            QAction* item = window->Item(QStringLiteral("mnuCreateBasketAuthorization"));
            MsgBox(QStringLiteral("You need to recreate the program!"), MsgButtons::OK, MsgIcon::Information,
                   item ? item->text() : QString());
        }
        NotifyGeneratorOptionsChanged();
    });
    w.SetCommand(QStringLiteral("mnuInvert"), [] { SetRightToLeft(gRightToLeft == 0); });
    w.SetCommand(QStringLiteral("mnuTransparent"), [] { SetPositionsVisible(!gPositionsVisible); });
    // No notification has come yet, so the marks are set once by hand from what the globals hold
    // now.
    Mirror(w);
}

// Has to clear the same hooks InstallOptionMenus sets: a hook added there with the window pointer
// needs its line here. ShellTie calls this when the main window is destroyed.
void RemoveOptionMenus() {
    gGeneratorOptionsChanged = nullptr;
    gPositionsVisibleChanged = nullptr;
    gLayoutDirectionChanged = nullptr;
    gProjectFileHooks().enableControls = nullptr;
    gProjectFileHooks().populateRotationTimes = nullptr;
    gClearInstallationHooks().enableControls = nullptr;
    gClearInstallationHooks().updateValueMenus = nullptr;
    gModelHooks().updateValueMenus = nullptr;
}

} // namespace orbel
