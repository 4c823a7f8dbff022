#pragma once
// A line run end to end as its user runs it, in the running program:
//
//   Make      Program > Automatic Program, every question at its default
//   Simulate  Simulation > Simulate, at its defaults
//   Stack     the simulation window's first basket stack, typed with every treatment's codes
//   StartAll  "Start all Robots"
//   Run       virtual time until every stacked basket is unloaded or a bound passes
//
// and what a user wants to know of it (LineRunReport): the baskets unloaded, each basket's
// visits against its treatment's sequence, the baskets the line invented (rows of a code the
// stack did not hold, code 0 among them), the baskets left nowhere (on no position, on no
// robot, not unloaded and no longer in the stack) and where the rest stand (position, robot,
// the robot's message and the line its unit is at; the next stacked basket, seen on its loading
// before it is taken, stands there with code 0 and is still stacked). Basket objects the line
// holds on no position and no robot (code 0 among them) are lost, and so is a run in which a
// unit stopped at an execution error (a put onto an occupied position among them).
//
// Typical use, in a test that owns a RunningProgram and a DefaultAnswers prompter:
//
//   LineRun line(program, answers);
//   const LineRunReport run = line.MakeAndRun();
//   EXPECT_TRUE(run.AllThrough()) << run.Describe();
//
// The steps can also be taken one by one (a test that looks at the line between them). While
// a LineRun lives, modal windows the test does not answer (the confirmation of the make's
// settings, a grid the user is sent to) are left with their OK (Acceptor()).

#include "support/ModalAcceptor.h"
#include "support/RunningProgram.h"

#include "platform/Prompter.h"

#include <QString>
#include <QStringList>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace orbel::test {

// A user who presses Enter at every question while `defaults` is on: a message box takes its
// default button, an input box its proposed text, a file dialog its proposed file. Queued
// answers come first. Off, it answers as the plain scripted prompter (first button, cancel).
// Standing answers (a page of instructions that says what to answer to a box) come after the
// queued ones and before the defaults, every time such a box shows.
class DefaultAnswers : public ScriptedPrompter {
public:
    explicit DefaultAnswers(bool defaultsOn = true) : defaults(defaultsOn) {}
    MsgResult Message(const MessageRequest& request) override;
    std::optional<QString> Input(const InputRequest& request) override;
    QString FileDialog(const FileDialogRequest& request) override;

    // Every message box, or input box, whose text or title holds fragment is answered so.
    void AnswerWhenShown(const QString& fragment, MsgResult answer) {
        standingMessages.emplace_back(fragment, answer);
    }
    void AnswerWhenShown(const QString& fragment, const QString& text) {
        standingInputs.emplace_back(fragment, text);
    }

    bool defaults;
    QString lastFile; // the file the last file dialog was answered with
    std::vector<std::pair<QString, MsgResult>> standingMessages;
    std::vector<std::pair<QString, QString>> standingInputs;
};

// One basket written to the logging database while the line ran.
struct UnloadedBasket {
    qint64 counter = 0;
    int code = 0;
    QStringList visited; // the visits' position names, in their order
    QString expected;    // the treatment's visits as readable steps ("A B (C|D) E?")
    bool visitsRight = false;
};

struct LineRunReport {
    bool made = false;      // the make wrote the program file
    bool simulated = false; // the simulation started with a unit per robot
    QString stoppedBefore;  // what kept the run from starting, when it did not
    QString programPath;

    QString stack; // the codes typed in the stack
    int stacked = 0;
    int unloaded = 0;    // baskets of a stacked code written while the line ran
    int visitsRight = 0; // of those, visits in their treatment's order
    int phantom = 0;     // baskets written or standing that the stack never held
    int nowhere = 0;     // stacked baskets neither unloaded, nor standing, nor still stacked
    int stillStacked = 0;
    int loose = 0;         // basket objects on no position and no robot: lost
    int looseCodeZero = 0; // of those, baskets of code 0
    int seconds = 0;       // simulated seconds run

    std::vector<UnloadedBasket> baskets;
    QStringList standing; // "code 1 on Tank 3", "code 2 on Robot 1"
    QStringList robots;   // "Robot 1 says "..." at SUB 03: line"
    QStringList boxes;    // message boxes shown from the start of the run on
    QStringList errors;   // of those, the units' execution errors

    // Every stacked basket unloaded with its visits in order, none invented, none lost, no
    // basket object left on no holder and no execution error.
    bool AllThrough() const {
        return made && simulated && stacked > 0 && unloaded == stacked && visitsRight == unloaded &&
               phantom == 0 && nowhere == 0 && loose == 0 && errors.isEmpty();
    }
    // Everything above in a few lines, for a failure message.
    std::string Describe() const;
};

class LineRun {
public:
    LineRun(RunningProgram& program, DefaultAnswers& answers);
    LineRun(const LineRun&) = delete;
    LineRun& operator=(const LineRun&) = delete;

    ModalAcceptor& Acceptor() { return acceptor_; }
    // The program file the last Make saved (or Simulate was given).
    const QString& ProgramPath() const { return path_; }

    // Program > Automatic Program with default answers (queued answers first; with defaults
    // false, the prompter's own answers); the program file is saved as path (empty: the file
    // the make proposes). True when the file exists.
    bool Make(const QString& path = {}, bool defaults = true);
    // Simulation > Simulate with default answers, the program file path (empty: the one
    // proposed). Without a logging database (a new project never saved) one is made first,
    // as the first save of a new project makes it. True when the simulation runs.
    bool Simulate(const QString& path = {});
    // Whether the visits' position names follow the treatment's sequence (stored IDs, marks
    // as typed): each position once, passed without deposit or not, any one of a group, and
    // dipped into again in a row as often as the robot's grip opens a visit there.
    static bool VisitsInOrder(const QString& sequence, const QStringList& visited);
    // Every treatment's codes, each `rounds` times, in the order of the treatments.
    static QString EveryTreatmentsCodes(int rounds = 1);
    // A line kept full: the baskets of a short run and twelve more stacked behind them, so that
    // its ovens, chains and FIFOs fill, which a few baskets alone may never make them.
    static constexpr int kFullStack = 18;
    // `baskets` codes: every treatment's codes in turn (those up to `highest`), over again
    // until there are as many.
    static QString CodesInTurn(int baskets, int highest = std::numeric_limits<int>::max());
    // The codes typed in the simulation window's first stack (empty: every treatment's codes).
    void Stack(const QString& codes = {});
    // "Start all Robots" of the simulation window.
    void StartAll();
    // Virtual time in steps of stepMs until every stacked basket is unloaded or boundSeconds
    // passed; then the report. The simulation goes on running (Stop ends it).
    LineRunReport Run(int boundSeconds = 4 * 3600, int stepMs = 1000);
    // Simulation > Simulate again: the run ends.
    void Stop();

    // Make, Simulate, Stack, StartAll and Run in one go (stack empty: every treatment's codes
    // once); the simulation is stopped at the end. The program file as in Make.
    LineRunReport MakeAndRun(const QString& stack = {}, int boundSeconds = 4 * 3600,
                             const QString& path = {});

private:
    // The rows written for the stacked codes, each code counted up to its stack; below
    // `stacked` it may be any number below it (the table's rows while it holds fewer).
    int RowsOfStackedCodes(int stacked) const;
    void Report(LineRunReport& report) const;

    RunningProgram& program_;
    DefaultAnswers& answers_;
    ModalAcceptor acceptor_;
    QString path_;
    bool made_ = false;
    bool simulated_ = false;
    QString stack_;
    std::map<int, int> stacked_; // code: baskets stacked
    std::size_t shownAtStart_ = 0;
};

} // namespace orbel::test
