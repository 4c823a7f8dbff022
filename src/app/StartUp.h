#pragma once
// The program's start, step by step in its fixed order. Each step is a public member so
// tests can run it alone; Run() runs them all. A fatal condition shows its message and
// ends the start before the main window (Run() then returns a non-zero exit code).
// What other subsystems provide (windows, translator, databases, project loader) is
// reached through StartUpHooks.

#include "records/Operators.h"
#include "shell/ShellGlobals.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace orbel {

// Kept messages, translated once at start.
inline QString gMsgApplicationWillEnd;
inline QString gMsgPleaseContact;
inline QString gMsgIncorrectLogin;
// Alarm sounds in the installation's "Sounds" folder; empty when missing.
inline QString gResetSound;
inline QString gTriggerSound;

// The value that follows `key` in a settings text: the rest of the key's line after
// `marker`, trimmed; empty when the key or the marker is absent. The key is found
// without regard to letter case.
QString ReadSettingValue(const QString& text, const QString& key, const QString& marker);

// Settings of an older "Project.ini" that are taken over for the run.
struct ProjectIniSettings {
    std::optional<VBool> saveSimulatedBaskets;
    std::optional<int> instrumentPollMs;             // 300..2000
    std::optional<int> ignoreConsecutiveEmptyValues; // at least 2
    std::optional<VBool> saveBasketsOfCode0;
    std::optional<VBool> showMaintenanceWindowOnDue;
    std::optional<VBool> showMaintenanceWindowOnPrewarn;
    std::optional<int> alarmsRefreshMs;
    std::optional<VBool> generateMaintenanceAlarms;
    std::optional<QString> portProvider;
};
// The settings found in an old "Project.ini" text.
ProjectIniSettings ParseProjectIni(const QString& contents);
// Puts the settings found into the project settings (the instrument poll and alarm check
// intervals are the run-time timers' intervals); the others keep their values.
void ApplyProjectIniSettings(const ProjectIniSettings& settings);

struct ProjectIniTakeOver {
    bool found = false;
    QString message; // the notice shown, titled "Removal of Project.ini"
    ProjectIniSettings settings;
};
// Takes over "Project.ini" of the installation folder: writes the notice before the old
// contents, keeps the result as "Backup of Project.ini" and removes "Project.ini".
ProjectIniTakeOver TakeOverProjectIni(const QString& installFolder);

// What start-up needs of windows and of subsystems that come later in the start.
class StartUpHooks {
public:
    virtual ~StartUpHooks() = default;
    virtual void ShowStartWindow() {}
    virtual void CloseStartWindow() {}
    virtual void ReadShortcuts() {}
    virtual void LoadTreeWindow() {}
    virtual void LoadTimerWindow() {}
    virtual void ShowMainWindow() {}
    virtual void EnableControls() {}
    // The Tip of the Day, once the operator has logged in and the project is open (unless the
    // user switched it off), so that it stands over the main window and never under the login;
    // afterHelpPage: the start has just shown a help page (the Quick Tour of a first login),
    // which is read first.
    virtual void ShowTipsAtStart(bool afterHelpPage) { (void)afterHelpPage; }
    virtual void ShowHelpTopic(const QString& page) { (void)page; }
    virtual void SetDefaultCoordinateBases() {}
    // The master database's operator table, or nullptr when it cannot be opened; sets
    // endProgram when the program must end (no password given).
    virtual std::unique_ptr<OperatorTable> OpenMasterDatabase(bool& endProgram);
    // The "Login Operator" command (table may be nullptr: no login happens).
    virtual void LoginOperator(OperatorTable* table);
    // The "Supervisor Mode" command.
    virtual void EnterSupervisorMode();
    // Asks the robot-programming tool to end before a fatal stop.
    virtual void EndProgrammingTool() {}
};

class StartUp {
public:
    // arguments: the command-line arguments after the program name.
    StartUp(StartUpHooks& hooks, QStringList arguments);

    // Runs every step; 0 when the main window is up, else the exit code of a fatal stop.
    int Run();

    // The steps, in order. Each throws FatalStop on a fatal condition.
    void FixErrorMode();
    void InitGlobals();
    void EnableXml();
    void ReadLastProject();
    void EnsureMasterDatabase();
    void RenewDefaultOperator();
    QString ProjectPathFromCommandLine() const;
    void LogOperatorIn();
    void AskForMissingProject(const QString& projectPath);
    void OpenProject(const QString& projectPath);

    // Thrown by a step that ends the program (after its message has been shown).
    struct FatalStop {
        int exitCode;
    };

private:
    template <class F> void step(const char* where, const F& f);
    [[noreturn]] void Fatal(const QString& text, const QString& title, bool endTool, int exitCode = 1);
    StartUpHooks& hooks_;
    QStringList arguments_;
    std::unique_ptr<OperatorTable> master_;
};

// Where the master database is copied from when "Logger Master.qvb" is missing: "QVtemp.dat"
// of the installation folder, delivered with the program.
QString MasterDatabaseTemplatePath();

} // namespace orbel
