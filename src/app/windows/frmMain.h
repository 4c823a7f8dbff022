#pragma once
// The main window: the menu bar built from the menu tree, the status bar panels, key
// handling and the exit road. Menu states come from EnableControls (core); commands of
// other subsystems are attached with SetCommand.

#include "shell/ExitRoad.h"
#include "app/MenuStates.h"

#include <QIcon>
#include <QMainWindow>
#include <functional>
#include <map>
#include <memory>

class QAction;
class QColor;
class QLabel;
class QMenu;
class QPushButton;

namespace orbel {

class Timer;

class frmMain : public QMainWindow, public ExitHooks {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // The action of a menu item (for a submenu its menu action), or nullptr.
    QAction* Item(const QString& id) const;
    QMenu* Menu(const QString& id) const;
    QLabel* Panel(const QString& key) const;

    // Attaches the command of a menu item (replacing the earlier one).
    void SetCommand(const QString& id, std::function<void()> command);
    // Runs the command of a menu item as a click does.
    void Click(const QString& id);
    // Whether choosing the item runs anything (a command attached, or one of the menu
    // arrays the window handles itself).
    bool HasCommand(const QString& id) const;
    // The ids of every item that is no submenu, in no particular order.
    QStringList CommandItems() const;
    // The untranslated caption of an item ("" when it has none).
    QString Tag(const QString& id) const;
    // Chooses the Language menu's item whose language is this one (any letter case); a
    // language without an item is only made the translator's.
    void SelectLanguage(const QString& language);

    void EnableControls();
    void ApplyFrameState(const FrameState& state);
    void SetControls();
    void UpdateValueMenus();
    void UpdateRecentMenus();
    void RefreshCaption();
    void LoadOptions();
    void LoadLanguageMenu();
    void ChangeLanguage(int index);
    void mnuUsedVersion_Click(int index);

    // Called by the close box, Esc and File > "Exit" before the window goes.
    void ExitProgram();

    // Start-panel and instruments-panel clicks and the graphic's keyboard moves, provided
    // by the Logger, the instrument polling and the graphic.
    std::function<void()> onStartPanel;
    std::function<void()> onInstrumentsPanel;
    std::function<void(int keyCode)> onTwipCurrentObject;
    std::function<void(const QString& page)> onHelpTopic;

    // ExitHooks
    bool SimulateInstrumentsChecked() override;
    void ToggleSimulateInstruments() override;
    void BringSimulationToFront() override;
    void ClickStartPanel() override;
    bool InstallationLoaded() override;
    MsgResult AskSaveChanges() override;
    std::function<MsgResult()> askSaveChanges;
    std::function<void()> bringSimulationToFront;

    // Further hooks of other subsystems.
    std::function<void(bool shown)> onShowMaintenanceObjects; // "Show all Maintenances" changed
    std::function<void(bool shown)> onShowRobotMessages;      // show or close the robot messages
    std::function<void()> onRenameAllObjects;                 // rename in the new language
    std::function<void()> onPortMenus;                        // SetPortMenus with no port lists
    std::function<void()> onVersionChosen;                    // further reactions to a version choice
    std::function<void(ValueMenuInputs&)> valueInputs;        // the model's values for the value menus
    std::function<void()> onUnload;                           // stop polling, save placement
    std::function<void()> onLanguageChanged;                  // other windows' captions retranslated
    std::function<void()> onRetranslateCoordinates;           // coordinate descriptions, after a rename
    // The selected object's tree node gets this background (a position's, see EnableControls).
    std::function<void(const QColor&)> onSelectedNodeBackground;

    // -1 when a Simulation is chosen in a source run; read by the graphic's mouse handling.
    bool mSimulationInSourceRun = false;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildMenus();
    void BuildStatusBar();
    void AttachOwnCommands();
    void TranslateMenus(bool languageChange);
    void RebuildArray(const QString& name, const QString& parent, int count,
                      const std::function<void(QAction*, int)>& fill);
    bool HandleKey(QKeyEvent* key);
    void ClickIfAllowed(const QString& id); // a key's menu command, when its item is enabled
    void Triggered(QAction* action);

    std::map<QString, QAction*> actions_;
    std::map<QString, QMenu*> menus_;
    std::map<QString, QString> tags_; // untranslated captions by id
    std::map<QString, std::function<void()>> commands_;
    std::map<QString, QLabel*> panels_;
    QLabel* lblDebug_ = nullptr;
    QPushButton* cmdDebug_ = nullptr;
    QLabel* imgSplash_ = nullptr;
    QWidget* picBox_ = nullptr;
    std::unique_ptr<Timer> clock_;
    bool leaving_ = false;
    QIcon myIcon_; // the window's normal icon, put back outside the Logger and a Simulation
};

// The main window while it exists.
frmMain* gMainWindow();

} // namespace orbel
