#pragma once
// The main window as the subsystems below the application see it: its menu items, status
// panels and commands, its menu states, and the hooks and events the subsystems fill. The
// application's window (frmMain) implements it; every subsystem's Attach* takes it, so no
// subsystem needs the application to reach the window.

#include "platform/Prompter.h"
#include "shell/Event.h"
#include "shell/MenuInputs.h"

#include <QMainWindow>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QPushButton;

namespace orbel {

class MainWindowHost : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindowHost(QWidget* parent = nullptr);
    ~MainWindowHost() override;

    // The action of a menu item (for a submenu its menu action), or nullptr.
    virtual QAction* Item(const QString& id) const = 0;
    virtual QMenu* Menu(const QString& id) const = 0;
    virtual QLabel* Panel(const QString& key) const = 0;
    // The debug button of the Logger Debug Mode (hidden unless debug mode is on), or nullptr.
    virtual QPushButton* DebugButton() const { return nullptr; }

    // Attaches the command of a menu item (replacing the earlier one).
    virtual void SetCommand(const QString& id, std::function<void()> command) = 0;
    // A user's click on a menu item: the command runs only when the user could choose the
    // item now (it is enabled and shown, and so is every menu above it); otherwise nothing
    // runs and the refusal is reported (ReportRefusedClick). Answers whether it ran.
    virtual bool Click(const QString& id) = 0;
    // The program's own call of a menu command, whatever the state of its item: one command
    // that runs another, or a window's key that stands for a main-menu command.
    virtual void RunCommand(const QString& id) = 0;
    // Makes the elements after the first of a menu array again: count new ones, each given its
    // caption and command by fill (the element and its index, from 1).
    virtual void RebuildMenuArray(const QString& name, const QString& parent, int count,
                                  const std::function<void(QAction*, int)>& fill) = 0;
    // Whether choosing the item runs anything.
    virtual bool HasCommand(const QString& id) const = 0;

    // The menu states from the running state, and the value captions of the menus.
    virtual void EnableControls() = 0;
    virtual void UpdateValueMenus() = 0;
    // Asks whether to save the project's changes: Yes (after saving), No or Cancel.
    virtual MsgResult AskSaveChanges() = 0;

    // Hooks of the subsystems (one owner each; empty: nothing happens).
    // Start-panel and instruments-panel clicks, provided by the Logger and the instrument polling.
    std::function<void()> onStartPanel;
    std::function<void()> onInstrumentsPanel;
    // The graphic's keyboard moves of the selected object (37 left, 38 up, 39 right, 40 down).
    std::function<void(int keyCode)> onTwipCurrentObject;
    std::function<void()> bringSimulationToFront;
    std::function<void(bool shown)> onShowMaintenanceObjects; // "Show all Maintenances" changed
    std::function<void(bool shown)> onShowRobotMessages;      // show or close the robot messages
    std::function<void()> onPortMenus;                        // SetPortMenus with no port lists
    std::function<void(ValueMenuInputs&)> valueInputs;        // the model's values for the value menus
    std::function<void()> onRetranslateCoordinates;           // coordinate descriptions, after a rename
    // The installation tree window shown or hidden (the file commands ask it).
    std::function<void(bool show)> showTree;

    // The window unloading: each subsystem stops its polling and saves what it keeps.
    Event<> onUnload;
    // The menu states were recomputed (EnableControls): lists that follow the selected object
    // are made again.
    Event<> menusRecomputed;
};

// The main window while it exists.
MainWindowHost* gMainWindowHost();

// Where a refused click is told: standard error unless another report is set (the tests make
// it a failure of the running test). An empty report puts standard error back.
void SetRefusedClickReport(std::function<void(const QString& text)> report);
void ReportRefusedClick(const QString& text);

} // namespace orbel
