/*
 * Joins the subsystems to the main window in one fixed sequence, and can list afterwards which
 * hooks are set. Where a subsystem needs something from the file commands, it is handed over here
 * as a pointer or a callback, so the subsystem need not know the file commands itself. WireProgram
 * comes first in use: a list made before it shows the hooks as they were before wiring.
 */
#include "app/windows/ProgramWiring.h"

#include "editors/windows/EditorViews.h"
#include "editors/windows/frmPositionProperties.h"
#include "editors/windows/GraphicsMenus.h"
#include "editors/windows/frmConnect.h"
#include "editors/windows/frmTree.h"
#include "generator/ProgrammerVersions.h"
#include "generator/windows/ProgramMenuCommands.h"
#include "generator/windows/SequenceWindows.h"
#include "generator/windows/CoordinatesWiring.h"
#include "generator/windows/MakeCommands.h"
#include "emulator/windows/EmulatorWiring.h"
#include "emulator/windows/SimulationWiring.h"
#include "link/windows/InstrumentWindows.h"
#include "link/windows/InstrumentsWiring.h"
#include "link/windows/LinkWiring.h"
#include "records/windows/AlarmWindows.h"
#include "records/windows/AnalyzerWiring.h"
#include "records/windows/RecordsWiring.h"
#include "app/StartUp.h"
#include "shell/RecentFiles.h"
#include "app/FileCommands.h"
#include "app/windows/DebugToolsWiring.h"
#include "app/windows/FileMenu.h"
#include "app/windows/ProgramStart.h"
#include "app/windows/RecordsWindowsWiring.h"
#include "app/windows/ShellWiring.h"
#include "app/windows/frmMain.h"
#include "app/windows/frmValidation.h"

namespace orbel {

void WireProgram(frmMain& main, frmTree* tree) {
    // Each subsystem attaches its own commands and hooks in one call of its own, in the
    // order the subsystems build on each other.
    AttachShell(main, tree);
    AttachFileMenu(main);
    // Without a tree window these two steps are left out and the rest of the wiring still runs.
    if (tree) AttachEditorViews(main, *tree);
    if (tree) AttachTreeWindow(main, *tree);
    AttachGraphicsMenus(main);
    // The colours and images windows open from the Graphics items the graphic leaves to them.
    AttachPositionEditors(main);
    AttachConnections(main);
    AttachProgrammerCodes();
    AttachProgramMenu(main);
    AttachSequenceWindows(main);
    AttachCoordinates(main);
    AttachMakeCommands(main);
    AttachEmulator(main);
    AttachDebugTools(main);
    AttachValidation(main);
    AttachSimulation(main, [](const QString& leadingText) {
        // The answer is cast and not translated, so the numbers AskSaveChanges returns have to
        // agree with those of MsgResult. AttachFileMenu maps the same answers one by one.
        return static_cast<MsgResult>(gFileCommands().AskSaveChanges(leadingText));
    });
    // Link gets the address of the event itself, so it can connect its own listener;
    // ListShellHooks expects one named "link" there.
    AttachLink({&main, &gFileCommands().afterLoad});
    AttachInstruments(main);
    AttachInstrumentWindows(main);
    // The addresses of the hooks are passed, not their present values, so records can fill them
    // in. The two callbacks serve as a pair, one closing the installation and the other opening a
    // file from the recent list.
    AttachRecords({&main, &gTriggerSound, &gResetSound, &gFileCommands().hooks.fillPostIndex,
                   &gFileCommands().hooks.checkDatabaseSize,
                   [] {
                       // Cancel returns false before anything is closed, so the installation stays
                       // open. Any other answer goes on to close it.
                       if (gFileCommands().AskSaveChanges() == kAnswerCancel) return false;
                       gFileCommands().CloseInstallation();
                       return true;
                   },
                   [] {
                       // With an empty recent list nothing is opened.
                       const QStringList recent = UpdateRecentFiles();
                       if (!recent.isEmpty()) gFileCommands().OpenFile(recent.first());
                   }});
    AttachAlarmWindows(main);
    AttachAnalyzer(main);
    // Stands after the emulator and simulation steps because it sets their closeAlarmList hooks
    // only where they are still empty; run earlier, it could not see what those steps set.
    AttachRecordsWindows(main);
}

// The result describes the moment of the call: hooks set or cleared later do not change a list
// already made.
HookList ProgramHooks(frmMain& main) {
    // Each subsystem lists the hooks it owns in one call of its own.
    HookList list;
    ListShellHooks(list, main);
    ListStartUpHooks(list);
    ListGraphicsHooks(list);
    ListConnectionHooks(list);
    ListTreeWindowHooks(list);
    ListProgramMenuHooks(list);
    ListSequenceHooks(list);
    ListCoordinateHooks(list);
    ListMakeHooks(list);
    ListEmulatorHooks(list);
    ListValidationHooks(list);
    ListLinkHooks(list);
    ListInstrumentsHooks(list);
    ListInstrumentWindowsHooks(list);
    ListRecordsHooks(list);
    ListAlarmWindowsHooks(list);
    ListDebugToolsHooks(list);
    ListRecordsWindowsHooks(list, main);
    ListSimulationHooks(list);
    return list;
}

} // namespace orbel
