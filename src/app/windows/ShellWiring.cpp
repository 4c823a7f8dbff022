/*
 * Connects the main window with the shell and the model: help, languages, the new-installation
 * wizard, option menus, the structure report and the position IDs. Lower layers call global hooks,
 * and the lambdas behind them act on the window. Those holding it as a raw pointer are cleared by
 * a child object of the window, while the tree window is held in a QPointer because it may be
 * missing or go first. A long listing at the end reports the state of these hooks together with
 * those other subsystems fill.
 */
#include "app/windows/ShellWiring.h"

#include "app/FileCommands.h"
#include "app/MenuStates.h"
#include "app/windows/OptionMenus.h"
#include "app/windows/frmMain.h"
#include "app/windows/frmSettings.h"
#include "editors/InstallationTreeModel.h"
#include "editors/Selection.h"
#include "editors/windows/frmTree.h"
#include "model/files/ProjectTextFile.h"
#include "model/installation/ClearInstallation.h"
#include "model/installation/DisplayOptions.h"
#include "model/installation/NewInstallation.h"
#include "model/objects/BasketsDatabase.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelHooks.h"
#include "model/objects/ModelTree.h"
#include "model/objects/ObjectRecords.h"
#include "model/objects/PositionIds.h"
#include "model/objects/clsInstallation.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsRobot.h"
#include "model/queries/InstallationServices.h"
#include "shell/CompareStrings.h"
#include "shell/HelpService.h"
#include "shell/HookStatus.h"
#include "shell/MainMenuTree.h"
#include "shell/ProjectSettings.h"
#include "shell/ReportText.h"
#include "shell/Translate.h"
#include "shell/TranslatorPX.h"
#include "shell/windows/HelpToolsMenu.h"
#include "shell/windows/TranslateForm.h"
#include "shell/windows/frmHelp.h"
#include "shell/windows/frmReport.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QResizeEvent>

namespace orbel {

namespace {

// Copies the node and everything below it into plain values, so the report can work without
// pointers into the model. The robot type and grip keep their defaults for nodes that are not
// robots.
StructureNode StructureOf(const ModelObject& node) {
    StructureNode out;
    out.text = node.Text();
    out.className = node.ClassName();
    if (const auto* robot = dynamic_cast<const clsRobot*>(&node)) {
        out.robotTyp = robot->Typ();
        out.robotGrip = robot->Grip();
    }
    out.description = node.Description();
    out.basketsCount = node.BasketsCount();
    out.operation = node.Operation();
    // Each child is copied with its own subtree, in the model's order. A node without children
    // ends the recursion.
    for (const ModelObject* child : node.Children())
        out.children.push_back(StructureOf(*child));
    return out;
}

// Both alphabets with their shown forms; the project's own alphabet is made current again
// afterwards, since asking for an alphabet makes its shown forms the current ones.
PositionIdAlphabets CurrentAlphabets() {
    PositionIdAlphabets ids;
    // Translates character by character with the forms that are current at the moment of the call,
    // so it must follow directly on the request for the alphabet it belongs to.
    const auto shown = [](const QString& sequence) {
        QString out;
        for (QChar c : sequence)
            out += gPositionIdDictionaries.Shown(c);
        return out;
    };
    ids.shortSequence = GetAllowedPositionsSequence(true);
    // Has to come before the long alphabet is asked for; afterwards the short sequence would be
    // looked up with the long one's forms.
    ids.shortFriendly = shown(ids.shortSequence);
    ids.longSequence = GetAllowedPositionsSequenceLONG();
    ids.longFriendly = shown(ids.longSequence);
    // The call is made for its side effect and the returned sequence is dropped. Without a project
    // file there is no alphabet to go back to, and the long one stays current.
    if (!gProjectFile.isEmpty()) GetAllowedPositionsSequence(false);
    return ids;
}

// Undoes the hooks when the main window goes, so nothing calls into a window that is gone.
class ShellTie : public QObject {
public:
    // As a child of the main window the tie is deleted by Qt together with it, so nobody has to
    // call or own it.
    explicit ShellTie(frmMain& main) : QObject(&main) {}
    // Runs while the window is being destroyed, so it touches global hooks and not the window. A
    // global hook that AttachShell sets with the window pointer needs its counterpart here. Hooks
    // that are members of frmMain are not listed because they go with it.
    ~ShellTie() override {
        NewInstallationHooks& wizard = gNewInstallationHooks();
        // The chain empties the last hook and passes the empty value on to the ones before it.
        wizard.enableControls = wizard.populateRotationTimes = wizard.selectFirstProgrammerVersion = nullptr;
        wizard.showProjectSettings = nullptr;
        RemoveOptionMenus();
        gCurrentLanguage = nullptr;
        gChangeLanguage = nullptr;
        gSettingsRefreshCaption = nullptr;
        gStructureReportSource().tree = nullptr;
        gHelpHooks().showContents = nullptr;
        gHelpHooks().showProgress = nullptr;
        gModelHooks().setBusy = nullptr;
        // The destroyed handler in AttachFileMenu resets this whole structure too. Clearing an
        // empty hook again changes nothing, so the two do not depend on which runs first.
        FileCommandHooks& h = gFileCommands().hooks;
        h.loginOperator = h.layoutMainWindow = nullptr;
        h.compareStrings = nullptr;
    }
};

// The subsystems above the generator and the editors, expected to listen to the main
// window's seams.
const QStringList kLaterSubsystems = {QStringLiteral("emulator"), QStringLiteral("link"),
                                      QStringLiteral("records")};

} // namespace

void AttachShell(frmMain& main, frmTree* tree) {
    frmMain* w = &main;
    // Becomes null by itself when the tree window is deleted, and starts as null when the program
    // is wired without one; the callbacks below test it on each call.
    QPointer<frmTree> treeWindow(tree);
    // Owned by the main window through its parent, which is why the pointer is not kept.
    new ShellTie(main);

    // The hourglass while the model works through the whole installation.
    gModelHooks().setBusy = [](bool busy) {
        // Qt keeps override cursors on a stack, so each call with true needs one with false. After
        // two calls with true and one with false the hourglass is still shown.
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };

    // Help: pages of the current language, the contents window, progress in "Source".
    main.onHelpTopic = [](const QString& page) { ShowHelpTopic(page); };
    // Help progress is written to the "Source" panel through a raw window pointer; ShellTie clears
    // showProgress when the window goes.
    InstallHelpWindows([w](const QString& text) { w->Panel(QStringLiteral("Source"))->setText(text); });

    // What the new-installation wizard asks of the main window.
    NewInstallationHooks& wizard = gNewInstallationHooks();
    wizard.enableControls = [w] { w->EnableControls(); };
    wizard.populateRotationTimes = [w] { w->EnableControls(); };
    // The main window is passed along, so the settings are shown on its behalf.
    wizard.showProjectSettings = [w] { ShowProjectSettings(w); };
    wizard.selectFirstProgrammerVersion = [w] {
        // Counts up from 1 until an index has no item, so the entries must be numbered without
        // gaps. Disabled entries are skipped: with 1 and 2 disabled and 3 enabled, entry 3 is
        // clicked. If none is enabled the selection stays as it is.
        for (int i = 1; QAction* a = w->Item(MenuArrayId(QStringLiteral("mnuUsedVersion"), i)); ++i)
            if (a->isEnabled()) {
                w->mnuUsedVersion_Click(i);
                return;
            }
    };
    // Sets further global hooks with the window pointer; ShellTie undoes them through
    // RemoveOptionMenus.
    InstallOptionMenus(main);

    // The file commands: an unknown operator logs in; the window lays itself out again.
    FileCommandHooks& files = gFileCommands().hooks;
    // Going through the menu command gives the same login as a click on the item. The command is
    // looked up when the hook runs, so it may be attached after this line.
    files.loginOperator = [w] { w->RunCommand(QStringLiteral("mnuLogin")); };
    files.layoutMainWindow = [w] {
        // Old and new size are the same, so the window runs its resize handling without changing
        // its size. sendEvent delivers at once, which is why the event may live on the stack; a
        // posted event would have to be allocated.
        QResizeEvent resize(w->size(), w->size());
        QApplication::sendEvent(w, &resize);
    };
    files.compareStrings = [](const QString& fresh, const QString& saved) {
        // The labels stand in the order of the texts: "New" belongs to fresh and "Saved" to saved.
        QString first = QStringLiteral("New"), second = QStringLiteral("Saved");
        CompareStrings(fresh, saved, first, second);
    };

    // Language: projects carry the language they were saved in and switch to it on load.
    gCurrentLanguage = [] { return gTranslator ? gTranslator->CurrentLanguage() : QStringLiteral("English"); };
    gChangeLanguage = [w](const QString& language) { w->SelectLanguage(language); };
    main.onRenameAllObjects = [w] {
        // Without an installation there is nothing to rename, and the coordinates and the graphic
        // are left alone as well.
        if (!gInstallation) return;
        // The objects are renamed first because the steps after it show their names: the
        // coordinate descriptions are made again from them, and the redraw comes last to pick up
        // both.
        gInstallation->RenameAllChildren(nullptr, true);
        // The coordinate descriptions carry position names and type names of the old language.
        if (w->onRetranslateCoordinates) w->onRetranslateCoordinates();
        HookRedrawMain();
    };
    main.onLanguageChanged = [treeWindow] {
        // The language can change while no tree window exists; there is then nothing to translate.
        if (!treeWindow) return;
        // The tree's own items keep their caption in "tag"; the capture menu it shares with
        // other windows keeps it in the form tag.
        for (QAction* a : treeWindow->findChildren<QAction*>()) {
            // The "tag" property wins and the form tag is asked only when it is empty.
            QString tag = a->property("tag").toString();
            if (tag.isEmpty()) tag = TagOf(a);
            // Translating from the tag and not from the text now shown means that switching
            // languages repeatedly never translates a translation. Actions without a tag keep
            // their text.
            if (!tag.isEmpty()) a->setText(TranslateTreeMenuTag(tag));
        }
        // The add, type and grip lists are made for the selected node in the language of the
        // moment: make them again.
        treeWindow->EnableEditMenus();
        // An empty tree has no root, so there is no caption to renew.
        if (ModelObject* root = gNodes().Root()) treeWindow->TreeCaption(root);
    };

    // The settings window refreshes the caption when the path option changes.
    gSettingsRefreshCaption = [w] { w->RefreshCaption(); };

    // The selected position's tree node shows whether it respects its maximum time.
    main.onSelectedNodeBackground = [treeWindow](const QColor& colour) {
        // Both conditions are tested on each call, since the tree may be closed or nothing may be
        // selected when the colour arrives.
        if (treeWindow && SelectedNode()) treeWindow->Model()->SetBackground(SelectedNode(), colour);
    };

    // Reports and help commands that need the model.
    gStructureReportSource().tree = []() -> std::optional<StructureNode> {
        // An empty tree gives no value at all, which the report can tell apart from an
        // installation that has a root and no children.
        if (!gNodes().Root()) return std::nullopt;
        return StructureOf(*gNodes().Root());
    };
    // The alphabets are worked out at the click and not when wiring, so they belong to the project
    // that is open then.
    main.SetCommand(QStringLiteral("mnuPositionIDs"), [w] {
        mnuPositionIDs_Click(gInstallation != nullptr, CurrentAlphabets(),
                             w->Item(QStringLiteral("mnuPositionIDs"))->text());
    });
}

// Add takes a hook and records whether it is set; AddEvent takes an event and the names of the
// listeners expected on it. The names given to Connect must therefore match the ones used here.
// The hooks are read at the time of the call, so the listing tells something about the wiring only
// after it has run.
void ListShellHooks(HookList& list, frmMain& main) {
    list.Add("frmMain.onStartPanel", main.onStartPanel);
    list.Add("frmMain.onInstrumentsPanel", main.onInstrumentsPanel);
    list.Add("frmMain.onTwipCurrentObject", main.onTwipCurrentObject);
    list.Add("frmMain.onHelpTopic", main.onHelpTopic);
    list.Add("frmMain.askSaveChanges", main.askSaveChanges);
    list.Add("frmMain.bringSimulationToFront", main.bringSimulationToFront);
    list.Add("frmMain.onShowMaintenanceObjects", main.onShowMaintenanceObjects);
    list.Add("frmMain.onShowRobotMessages", main.onShowRobotMessages);
    list.Add("frmMain.onRenameAllObjects", main.onRenameAllObjects);
    list.Add("frmMain.onPortMenus", main.onPortMenus);
    list.Add("frmMain.valueInputs", main.valueInputs);
    // Several subsystems may listen to this event, so being connected at all is not enough: the
    // three named in kLaterSubsystems are expected.
    list.AddEvent("frmMain.onUnload", main.onUnload, kLaterSubsystems);
    // Edit > Baskets of an oven (records).
    list.AddEvent("frmMain.menusRecomputed", main.menusRecomputed, {"records"});
    list.Add("frmMain.onLanguageChanged", main.onLanguageChanged);
    list.Add("frmMain.onRetranslateCoordinates", main.onRetranslateCoordinates);
    list.Add("frmMain.onSelectedNodeBackground", main.onSelectedNodeBackground);
    list.Add("frmMain.showTree", main.showTree);
    // Each subsystem adds what it knows to the inputs of the menu states.
    list.AddEvent("MenuStates.frameInputs", gFrameInputsEvent(), kLaterSubsystems);

    // The hooks of this structure come from several places: AttachFileMenu sets captions, recent
    // files and item states, AttachShell sets loginOperator, layoutMainWindow and compareStrings,
    // and AttachRecordsWindows sets showMaintenanceObjects.
    const FileCommandHooks& f = gFileCommands().hooks;
    list.Add("FileCommands.loginOperator", f.loginOperator);
    list.Add("FileCommands.enableControls", f.enableControls);
    list.Add("FileCommands.updateRecentMenus", f.updateRecentMenus);
    list.Add("FileCommands.refreshCaption", f.refreshCaption);
    list.Add("FileCommands.setCaption", f.setCaption);
    list.Add("FileCommands.focusMainWindow", f.focusMainWindow);
    list.Add("FileCommands.showMainPicture", f.showMainPicture);
    list.Add("FileCommands.layoutMainWindow", f.layoutMainWindow);
    list.Add("FileCommands.showTree", f.showTree);
    list.Add("FileCommands.unloadWindows", f.unloadWindows);
    list.Add("FileCommands.disableItem", f.disableItem);
    list.Add("FileCommands.paintCoordinatesOff", f.paintCoordinatesOff);
    list.Add("FileCommands.uncheckPaintCoordinates", f.uncheckPaintCoordinates);
    // "app" is the name AttachFileMenu connects under; its listener updates the port and value
    // menus after a load.
    list.AddEvent("FileCommands.afterLoad", gFileCommands().afterLoad, {"app", "link", "records"});
    list.Add("FileCommands.fillPostIndex", f.fillPostIndex);
    list.Add("FileCommands.showMaintenanceObjects", f.showMaintenanceObjects);
    list.Add("FileCommands.checkDatabaseSize", f.checkDatabaseSize);
    list.Add("FileCommands.endProgram", f.endProgram);
    list.Add("FileCommands.compareStrings", f.compareStrings);

    const HelpHooks& help = gHelpHooks();
    list.Add("Help.showContents", help.showContents);
    list.Add("Help.showProgress", help.showProgress);

    list.Add("Settings.gCurrentLanguage", gCurrentLanguage);
    list.Add("Settings.gChangeLanguage", gChangeLanguage);
    list.Add("Settings.gBackupTimerEnabled", gBackupTimerEnabled);
    list.Add("Settings.gSettingsRefreshCaption", gSettingsRefreshCaption);
    list.Add("Settings.gMarkIDsOnPositions", gMarkIDsOnPositions);

    list.Add("StructureReport.tree", gStructureReportSource().tree);
    list.Add("StructureReport.connections", gStructureReportSource().connections);
    // This hook and the next belong to the report class itself and are filled by
    // AttachRecordsWindows.
    list.Add("frmReport.MaintenancesReport", frmReport::MaintenancesReport());
    list.Add("frmReport.MaintenancesEnter", frmReport::MaintenancesEnter());
    list.Add("frmReport.ExportTabDelimited", frmReport::ExportTabDelimited());

    // AttachShell sets four of these; layoutNewInstallation and setPortMenus are left for others
    // to fill.
    const NewInstallationHooks& wizard = gNewInstallationHooks();
    list.Add("NewInstallation.selectFirstProgrammerVersion", wizard.selectFirstProgrammerVersion);
    list.Add("NewInstallation.enableControls", wizard.enableControls);
    list.Add("NewInstallation.layoutNewInstallation", wizard.layoutNewInstallation);
    list.Add("NewInstallation.setPortMenus", wizard.setPortMenus);
    list.Add("NewInstallation.populateRotationTimes", wizard.populateRotationTimes);
    list.Add("NewInstallation.showProjectSettings", wizard.showProjectSettings);

    // updateValueMenus and enableControls come from InstallOptionMenus, and the remaining entries
    // are not set by the shell's own wiring.
    const ClearInstallationHooks& clear = gClearInstallationHooks();
    list.Add("ClearInstallation.simulateInstrumentsOff", clear.simulateInstrumentsOff);
    list.Add("ClearInstallation.stopInstrumentPolling", clear.stopInstrumentPolling);
    list.Add("ClearInstallation.updateValueMenus", clear.updateValueMenus);
    list.Add("ClearInstallation.clearMainPicture", clear.clearMainPicture);
    list.Add("ClearInstallation.clearUserDefinedIOActions", clear.clearUserDefinedIOActions);
    list.Add("ClearInstallation.keepUnwrittenBaskets", clear.keepUnwrittenBaskets);
    list.Add("ClearInstallation.removeBaskets", clear.removeBaskets);
    list.Add("ClearInstallation.resetAlarms", clear.resetAlarms);
    list.Add("ClearInstallation.enableControls", clear.enableControls);

    // Two files of the main window share this structure: the File menu sets refreshRecentFiles and
    // saveMainWindowPlacement, the option menus set enableControls and populateRotationTimes. Each
    // clears its own entries and leaves the other's.
    const ProjectFileHooks& project = gProjectFileHooks();
    list.Add("ProjectFile.showMainPicture", project.showMainPicture);
    list.Add("ProjectFile.refreshAfterLoad", project.refreshAfterLoad);
    list.Add("ProjectFile.refreshRecentFiles", project.refreshRecentFiles);
    list.Add("ProjectFile.populateRotationTimes", project.populateRotationTimes);
    list.Add("ProjectFile.refreshRobotTimers", project.refreshRobotTimers);
    list.Add("ProjectFile.sizeBasketPicture", project.sizeBasketPicture);
    list.Add("ProjectFile.markPositionsWithId", project.markPositionsWithId);
    list.Add("ProjectFile.saveMainWindowPlacement", project.saveMainWindowPlacement);
    list.Add("ProjectFile.saveAlarms", project.saveAlarms);
    list.Add("ProjectFile.enableControls", project.enableControls);
    list.Add("ProjectFile.makeResponseCaption", project.makeResponseCaption);
    list.Add("ProjectFile.simulationCaption", project.simulationCaption);

    // setBusy is set in AttachShell and updateValueMenus by the option menus; both are cleared
    // again when the window goes.
    const ModelHooks& model = gModelHooks();
    list.Add("Model.markObjectRemoved", model.markObjectRemoved);
    list.Add("Model.redrawMain", model.redrawMain);
    list.Add("Model.updateValueMenus", model.updateValueMenus);
    list.Add("Model.showInstallationPicture", model.showInstallationPicture);
    list.Add("Model.showPositionIds", model.showPositionIds);
    list.Add("Model.setShowPositionIds", model.setShowPositionIds);
    list.Add("Model.renameAfterChanges", model.renameAfterChanges);
    list.Add("Model.renameAllCaption", model.renameAllCaption);
    list.Add("Model.addTreeImage", model.addTreeImage);
    list.Add("Model.setBusy", model.setBusy);
    list.Add("ObjectRecords.gSaveMaintenancesToDatabase", gSaveMaintenancesToDatabase);
    list.Add("ObjectRecords.gLoadMaintenancesFromDatabase", gLoadMaintenancesFromDatabase);

    const LineOrderHooks& line = gLineOrderHooks();
    list.Add("LineOrder.markTransferPositionsChecked", line.markTransferPositionsChecked);
    list.Add("LineOrder.drawTransferMarks", line.drawTransferMarks);
    list.Add("LineOrder.automaticProgramCaption", line.automaticProgramCaption);

    list.Add("BasketsDatabase.gCreateProjectDatabase", gCreateProjectDatabase);
    // This event and the next expect a listener under the name "editors".
    list.AddEvent("DisplayOptions.gDirectionChanged", gDirectionChanged, {QStringLiteral("editors")});
    list.AddEvent("clsPosition.gLayoutPositionAccessories", gLayoutPositionAccessories,
                  {QStringLiteral("editors")});

    // Every menu item runs a command (the items without one are shown disabled).
    for (const QString& id : main.CommandItems())
        list.Add(QStringLiteral("command ") + id, main.HasCommand(id));
}

} // namespace orbel
