#pragma once
// Validation runs: a list of test projects (the "Validations" folder below the installation
// folder) worked through unattended. Each is opened, laid out, wired, made and simulated with
// a random basket stack until its run ends; everything of note goes into one log. No window:
// the validation window is a view over this, and the program's steps come through hooks.

#include "platform/Scheduler.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace orbel {

// The steps of one run, done by the program around (each harmless when empty).
struct ValidationSteps {
    std::function<bool(const QString& path)> open; // the open project saved and closed, the test opened
    std::function<QString()> versionCaption;       // the menu item "Use Programmer Version"
    std::function<void()> layOut;                  // default names, unfixed, default layout
    std::function<bool()> connect;                 // default connections with response objects
    std::function<void()> makeProgram;             // Automatic Program
    std::function<void()> save;
    std::function<void()> closeProject;
    std::function<void()> makeResponses;
    std::function<bool()> startSimulation;              // true when the simulate item is checked after
    std::function<QString()> stackCaption;              // the first basket-stack item's caption
    std::function<void(const QString& codes)> setStack; // the first loading's basket stack
    std::function<void()> startRobots;                  // simulated instruments on, all robots started
    std::function<void()> unloadSimulation;
    std::function<void()> refreshMenus;
    std::function<void()> closeWindow;
    std::function<void(const QString& path)> openReport; // the finished log opened with the shell
};

class ValidationRuns {
public:
    static constexpr int kMaxStartTries = 5;
    static constexpr int kEndInterval = 3000;
    ValidationRuns();

    ValidationSteps steps;

    // The test files of the folder (not "logger.qvg"), in the folder's order; also resets the
    // list, the basket number and the running flag.
    QStringList LoadValidationTests(const QString& installationFolder);
    const QStringList& Tests() const { return tests_; }
    const QStringList& Pending() const { return pending_; }
    // False when the path is already pending.
    bool AddValidation(const QString& path);
    // A test entry clicked: taken off when pending, added otherwise.
    void ToggleValidation(const QString& path);
    bool Running() const;

    // The menu commands; titles are the items' captions.
    void StartValidation(const QString& title);
    void AbortValidation(const QString& title);
    void SeePending(const QString& title) const;
    void RemovePending(const QString& title);
    void AddAll(const QString& title);

    void StartNextValidation();
    // The simulation window closed by the user during a run (title: the Simulation menu's
    // caption): with two or more tests still waiting the user is told to abort the list.
    void UserClosedSimulation(const QString& title);
    // The test file of the run in progress.
    const QString& Current() const { return current_; }
    // Ends the current run: the text is logged and the ending timer switched on.
    void EndRun(const QString& text);
    // Switches the ending timer on for good (an end the basket stacks cannot take back).
    void RequestEnd();
    // The basket stacks' end: armed switches the ending timer on; disarmed switches it off only
    // when the stacks themselves switched it on.
    void ArmStacksEnd(bool armed);
    Timer tmrValidate;
    void tmrValidate_Timer();
    // The units end a run past its time limit at their next instruction; this watch ends it
    // only when none of them executes any more (all stopped), once the limit is well past.
    Timer tmrLimit;
    static constexpr double kIdleGrace = 60; // simulated seconds past the limit

    // The basket codes of a run: count draws from the codes of all master baskets.
    static QStringList DrawBasketCodes(const QList<int>& pool, int count);

private:
    // Errors passed over while a run is in progress, raised otherwise.
    void FollowRunErrorMode();
    QString folder_;
    QStringList tests_, pending_;
    QString failingPath_;
    QString current_;
    int failedStarts_ = 0;
    bool started_ = false;     // the current run got its simulation going
    bool stacksArmed_ = false; // the ending timer runs because the basket stacks armed it
};

ValidationRuns& gValidationRuns();

} // namespace orbel
