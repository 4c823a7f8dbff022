#pragma once
// The main window: the menu bar built from the menu tree, the status bar panels, key
// handling and the exit road. Menu states come from EnableControls (core); commands of
// other subsystems are attached with SetCommand.

#include "app/MenuStates.h"
#include "platform/LocalClock.h"
#include "shell/ExitRoad.h"
#include "shell/windows/MainWindowHost.h"

#include <QIcon>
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

class frmMain : public MainWindowHost, public ExitHooks {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // MainWindowHost
    QAction* Item(const QString& id) const override;
    QMenu* Menu(const QString& id) const override;
    QLabel* Panel(const QString& key) const override;
    QPushButton* DebugButton() const override { return cmdDebug_; }
    void SetCommand(const QString& id, std::function<void()> command) override;
    bool Click(const QString& id) override;
    void RunCommand(const QString& id) override;
    // Whether a user could choose the item now: it and every menu above it enabled and
    // shown (the Edit and Instrument menus are popups of the graphic, hidden on the bar).
    // why, when given, names what stops it.
    bool Offered(const QString& id, QString* why = nullptr) const;
    // A command attached, or one of the menu arrays the window handles itself.
    bool HasCommand(const QString& id) const override;
    void EnableControls() override;
    void UpdateValueMenus() override;
    // The ids of every item that is no submenu, in no particular order.
    QStringList CommandItems() const;
    // The untranslated caption of an item ("" when it has none).
    QString Tag(const QString& id) const;
    // Chooses the Language menu's item whose language is this one (any letter case); a
    // language without an item is only made the translator's.
    void SelectLanguage(const QString& language);

    void ApplyFrameState(const FrameState& state);
    void SetControls();
    void UpdateRecentMenus();
    void RefreshCaption();
    void LoadOptions();
    void LoadLanguageMenu();
    void ChangeLanguage(int index);
    void mnuUsedVersion_Click(int index);

    // Called by the close box, Esc and File > "Exit" before the window goes.
    void ExitProgram();
    // The Tip of the Day unless the user switched it off (the start road, after the login), in
    // front; afterHelpPage: the start has just shown a help page, read first (see the body).
    void ShowTipsAtStart(bool afterHelpPage);

    // The help page of a topic ("": the contents).
    std::function<void(const QString& page)> onHelpTopic;

    // ExitHooks (AskSaveChanges is MainWindowHost's too)
    bool SimulateInstrumentsChecked() override;
    void ToggleSimulateInstruments() override;
    void BringSimulationToFront() override;
    void ClickStartPanel() override;
    bool InstallationLoaded() override;
    MsgResult AskSaveChanges() override;
    std::function<MsgResult()> askSaveChanges;

    // The application's own hooks (the further subsystems' are MainWindowHost's).
    std::function<void()> onRenameAllObjects; // rename in the new language
    std::function<void()> onLanguageChanged;  // other windows' captions retranslated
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
    void RebuildMenuArray(const QString& name, const QString& parent, int count,
                          const std::function<void(QAction*, int)>& fill) override {
        RebuildArray(name, parent, count, fill);
    }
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
    LocalClock localClock_;
    bool leaving_ = false;
    QIcon myIcon_; // the window's normal icon, put back outside the Logger and a Simulation
};

// The main window while it exists.
frmMain* gMainWindow();

} // namespace orbel
