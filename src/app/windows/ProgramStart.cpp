/*
 * Supplies the windows for the program's start: a start window, a tree window loaded without being
 * shown, and the main window. The tree comes before the main window because the wiring of the main
 * window takes it as an argument. Steps that act on the main window test for it first, so they can
 * also be called before it exists. The end of the file reports which start steps have an override
 * here.
 */
#include "app/windows/ProgramStart.h"

#include "app/windows/ProgramWiring.h"
#include "app/windows/frmMain.h"
#include "editors/windows/frmTree.h"
#include "generator/ProgrammingToolLink.h"
#include "model/objects/CoordinateTable.h"
#include "shell/HelpService.h"
#include "shell/HookStatus.h"
#include "shell/ShellGlobals.h"
#include "shell/ShortcutTable.h"
#include "shell/windows/FormHelpers.h"
#include "shell/windows/frmStart.h"

#include <QAction>
#include <QApplication>
#include <QLabel>

namespace orbel {

// Constructor and destructor are defined here because the unique_ptr members need the complete
// window types, which the header only declares.
ProgramStartHooks::ProgramStartHooks() = default;

ProgramStartHooks::~ProgramStartHooks() {
    if (start_) delete start_.data();
    // A tree with a parent is left to that parent; without one it would leak. The members go after
    // this body in reverse order of declaration, so the main window is destroyed before the window
    // placement.
    if (tree_ && !tree_->parent()) delete tree_.data();
}

void ProgramStartHooks::ShowStartWindow() {
    // Every window from the first on opens where the placement of windows puts it.
    if (!placement_) placement_ = std::make_unique<WindowPlacement>();
    start_ = new frmStart;
    start_->SetWhiteBackground();
    start_->show();
    // Lets the window paint now, since the start goes on without returning to the event loop.
    QApplication::processEvents();
}

void ProgramStartHooks::CloseStartWindow() {
    if (start_) start_->close();
}

void ProgramStartHooks::LoadTreeWindow() {
    // Loaded without being shown: the tree follows the model from the start.
    if (!tree_) tree_ = new frmTree;
}

void ProgramStartHooks::ShowMainWindow() {
    main_ = std::make_unique<frmMain>();
    // Wiring comes before show(), so the hooks are in place when the first events arrive. The tree
    // may be null, and WireProgram then leaves out the tree and editor views.
    WireProgram(*main_, tree_.data());
    main_->show();
    QApplication::processEvents();
}

void ProgramStartHooks::EnableControls() {
    if (main_) main_->EnableControls();
}

void ProgramStartHooks::ShowTipsAtStart(bool afterHelpPage) {
    if (main_) main_->ShowTipsAtStart(afterHelpPage);
}

void ProgramStartHooks::LoginOperator(OperatorTable* table) {
    // The login runs first because the panel text is read from gOperator afterwards.
    StartUpHooks::LoginOperator(table);
    if (main_) main_->Panel(QStringLiteral("Operator"))->setText(' ' + gOperator);
}

void ProgramStartHooks::EnterSupervisorMode() {
    // With a main window the mode is entered through its menu command; before that the base class
    // handles it.
    if (main_)
        main_->RunCommand(QStringLiteral("mnuEnter"));
    else
        StartUpHooks::EnterSupervisorMode();
}

void ProgramStartHooks::ReadShortcuts() {
    gReadShortcuts();
}

void ProgramStartHooks::ShowHelpTopic(const QString& page) {
    // The namespace is spelled out because the plain name would find this member and call itself
    // without end. The two functions below do the same.
    orbel::ShowHelpTopic(page);
}

void ProgramStartHooks::SetDefaultCoordinateBases() {
    orbel::SetDefaultCoordinateBases();
}

void ProgramStartHooks::EndProgrammingTool() {
    orbel::EndProgrammingTool();
}

namespace {

// &ProgramStartHooks::X names StartUpHooks' member while the program's start does not
// override X: the overload taking the base's member pointer is then the exact match.
template <class R, class... A> constexpr bool Overridden(R (ProgramStartHooks::*)(A...)) {
    return true;
}
template <class R, class... A> constexpr bool Overridden(R (StartUpHooks::*)(A...)) {
    return false;
}

} // namespace

void ListStartUpHooks(HookList& list) {
    list.Add("StartUp.ShowStartWindow", Overridden(&ProgramStartHooks::ShowStartWindow));
    list.Add("StartUp.CloseStartWindow", Overridden(&ProgramStartHooks::CloseStartWindow));
    list.Add("StartUp.ReadShortcuts", Overridden(&ProgramStartHooks::ReadShortcuts));
    list.Add("StartUp.LoadTreeWindow", Overridden(&ProgramStartHooks::LoadTreeWindow));
    // ProgramStartHooks declares no LoadTimerWindow, so the pointer has the base's type, the
    // second overload is taken and the entry is listed as not set.
    list.Add("StartUp.LoadTimerWindow", Overridden(&ProgramStartHooks::LoadTimerWindow));
    list.Add("StartUp.ShowMainWindow", Overridden(&ProgramStartHooks::ShowMainWindow));
    list.Add("StartUp.EnableControls", Overridden(&ProgramStartHooks::EnableControls));
    list.Add("StartUp.ShowTipsAtStart", Overridden(&ProgramStartHooks::ShowTipsAtStart));
    list.Add("StartUp.ShowHelpTopic", Overridden(&ProgramStartHooks::ShowHelpTopic));
    list.Add("StartUp.SetDefaultCoordinateBases", Overridden(&ProgramStartHooks::SetDefaultCoordinateBases));
    list.Add("StartUp.EndProgrammingTool", Overridden(&ProgramStartHooks::EndProgrammingTool));
}

} // namespace orbel
