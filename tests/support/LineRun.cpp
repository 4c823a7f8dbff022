/*
 * Plays a user's session with the line in the running program and measures what came of it. The
 * prompter's answers come from a queue, then from standing answers, then from each question's
 * default. Menu clicks make the program and start the simulation, a list of codes goes into the
 * first stack, and virtual time is stepped until the logging database holds a row for each stacked
 * basket or the bound passes. The report then compares stacked codes with written rows, baskets on
 * the line and codes still stacked, and checks each unloaded basket's visits against its
 * treatment's sequence. The steps share the program path, the stacked counts and the index of the
 * first box of the run, so they build on one another in the order make, simulate, stack, start,
 * run.
 */
#include "support/LineRun.h"

#include "app/windows/frmMain.h"
#include "emulator/EmulatedUnit.h"
#include "emulator/ProgramTree.h"
#include "emulator/Simulation.h"
#include "emulator/windows/SimulationWiring.h"
#include "emulator/windows/frmSimulation.h"
#include "generator/SequenceAnalysis.h"
#include "model/objects/BasketsDatabase.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/clsMasterBasket.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsRobot.h"
#include "platform/Database.h"
#include "records/Baskets.h"
#include "records/ProjectDatabase.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <algorithm>
#include <functional>
#include <set>
#include <gtest/gtest.h>

namespace orbel::test {

// --- the user who presses Enter ----------------------------------------------------------------

namespace {

// Turns the request's default button number into the result that button gives. The number counts
// from the left, so YesNoCancel with default 2 gives No.
MsgResult DefaultButton(const MessageRequest& r) {
    // Clamped to 1..3 and shifted to 0..2, so 0 means the first button and 7 the third. In a
    // two-button box both 2 and 3 land on the second.
    const int k = std::clamp(r.defaultButton, 1, 3) - 1;
    switch (r.buttons) {
    case MsgButtons::OK:
        return MsgResult::OK;
    case MsgButtons::OKCancel:
        return k == 0 ? MsgResult::OK : MsgResult::Cancel;
    case MsgButtons::AbortRetryIgnore:
        return k == 0 ? MsgResult::Abort : k == 1 ? MsgResult::Retry : MsgResult::Ignore;
    case MsgButtons::YesNoCancel:
        return k == 0 ? MsgResult::Yes : k == 1 ? MsgResult::No : MsgResult::Cancel;
    case MsgButtons::YesNo:
        return k == 0 ? MsgResult::Yes : MsgResult::No;
    case MsgButtons::RetryCancel:
        return k == 0 ? MsgResult::Retry : MsgResult::Cancel;
    }
    return MsgResult::OK;
}

// Switches the prompter's defaults on for one step and back to what they were.
class DefaultsOn {
public:
    // The old value is saved in the initializer list, before the body switches the defaults on.
    explicit DefaultsOn(DefaultAnswers& answers) : answers_(answers), was_(answers.defaults) {
        answers.defaults = true;
    }
    // Runs on every way out of the step, early returns included, so a prompter that had its
    // defaults off gets them off again.
    ~DefaultsOn() { answers_.defaults = was_; }
    DefaultsOn(const DefaultsOn&) = delete;
    DefaultsOn& operator=(const DefaultsOn&) = delete;

private:
    DefaultAnswers& answers_;
    bool was_;
};

} // namespace

namespace {

// Looks for the first entry, in the order added, whose fragment occurs in the text or the title;
// case counts. The pointer leads into the caller's vector and holds only until that vector
// changes; null means no entry fits.
template <class Answer>
const Answer* StandingAnswer(const std::vector<std::pair<QString, Answer>>& standing, const QString& text,
                             const QString& title) {
    for (const auto& [fragment, answer] : standing)
        if (text.contains(fragment) || title.contains(fragment)) return &answer;
    return nullptr;
}

} // namespace

// The queue is looked at before the base class answers, because that call may use up the last
// queued answer. The base is called even when its result is then dropped, so the request passes
// through the scripted prompter in every case.
MsgResult DefaultAnswers::Message(const MessageRequest& request) {
    const bool queued = !messageAnswers.empty();
    const MsgResult scripted = ScriptedPrompter::Message(request);
    if (queued) return scripted;
    if (const MsgResult* standing = StandingAnswer(standingMessages, request.text, request.title))
        return *standing;
    return defaults ? DefaultButton(request) : scripted;
}

// Same order as for message boxes: queued, standing, then the proposed text, or the base's answer
// when the defaults are off.
std::optional<QString> DefaultAnswers::Input(const InputRequest& request) {
    const bool queued = !inputAnswers.empty();
    std::optional<QString> scripted = ScriptedPrompter::Input(request);
    if (queued) return scripted;
    if (const QString* standing = StandingAnswer(standingInputs, request.prompt, request.title))
        return *standing;
    return defaults ? std::optional<QString>(request.defaultText) : scripted;
}

// Files have no standing answers: a queued answer wins, otherwise the proposed folder and name are
// joined. The result is kept in lastFile, from which LineRun::Make learns where the program was
// saved.
QString DefaultAnswers::FileDialog(const FileDialogRequest& request) {
    const bool queued = !fileAnswers.empty();
    const QString scripted = ScriptedPrompter::FileDialog(request);
    lastFile = queued || !defaults ? scripted : request.initialDir + QLatin1Char('/') + request.fileName;
    return lastFile;
}

// --- the treatment's visits --------------------------------------------------------------------

namespace {

// One visit of a treatment: any one of its positions (a FIFO or a multiple loading or
// unloading holds several), optional for a position passed without deposit.
struct VisitStep {
    QStringList names;
    bool optional = false;
};

// Whether a dip of robot `robot` into the position opens a visit of its own: a grip that turns
// the basket in the position's liquid opens the visit with the turn, at every dip, where a put
// elsewhere carries on with the visit the basket is still in (a basket put back where it stood).
// The put onto the line's unloading is turned in no liquid.
bool TurnOpensAVisit(int robot, QChar id, bool unloading) {
    const std::vector<clsRobot*> robots = gRobots.Objects();
    // Robots are numbered from 1 here, so robot 1 is element 0 of the list. A sequence with more
    // parts than there are robots ends in false instead of reading past the list.
    if (unloading || robot < 1 || robot > static_cast<int>(robots.size())) return false;
    clsPosition* p = gLinePositions.Item(QString(id));
    return p &&
           robots[static_cast<std::size_t>(robot - 1)]->Grip().contains(QLatin1String("rotating"),
                                                                        Qt::CaseInsensitive) &&
           FindNodeOfClass(p, QStringLiteral("Liquid")) != nullptr;
}

// The visits a basket of the sequence registers, in order: each position once where the
// sequence stays on it (a transfer position ends one robot's part and begins the next), as
// often as the grip opens a visit where the basket is dipped into it again in a row
// (TurnOpensAVisit), only positions that register visits.
std::vector<VisitStep> TreatmentSteps(const QString& sequence) {
    // Walks the sequence one character at a time. With A, B and C registering visits, "AB-BC"
    // gives A B C, since the second B only hands the basket to the next robot. "ABBC" gives A B B
    // C if robot 1's grip turns the basket in B's liquid, and A B C if not.
    std::vector<VisitStep> steps;
    bool inGroup = false;
    bool handedOver = false; // a robot's part ended since the previous position
    int robot = 1;
    QChar previous;
    // Gives an empty name for an unknown position and for one that registers no visit; the loop
    // below makes no step of an empty name.
    auto name = [](QChar id) {
        const clsPosition* p = gLinePositions.Item(QString(id));
        return p && p->RegisterVisit ? p->Text() : QString();
    };
    for (qsizetype k = 0; k < sequence.size(); ++k) {
        const QChar c = sequence.at(k);
        if (c == QLatin1Char('-')) {
            handedOver = true;
            // Each dash starts the next robot's part, so the number always names the robot that
            // serves the current character; TurnOpensAVisit needs it to find the right grip.
            ++robot;
        }
        // These marks leave `previous` alone, so a position on both sides of a dash or bracket
        // still counts as the same one in a row.
        if (c == QLatin1Char('-') || c == QLatin1Char('[') || c == QLatin1Char(']')) continue;
        if (c == QLatin1Char('(')) {
            inGroup = true;
            // The step is pushed empty and filled by the positions up to the closing bracket,
            // which become alternatives of one visit.
            steps.push_back({});
            continue;
        }
        if (c == QLatin1Char(')')) {
            inGroup = false;
            // A group in which no position registers visits is dropped, since a step without names
            // could match no visit.
            if (!steps.empty() && steps.back().names.isEmpty()) steps.pop_back();
            // Cleared so that the first position after a group is never taken for a repeat of the
            // one before it.
            previous = QChar();
            continue;
        }
        if (c == QLatin1Char('*')) {
            // A star inside a group changes nothing; one after the closing bracket makes the whole
            // group optional.
            if (!inGroup && !steps.empty()) steps.back().optional = true;
            continue;
        }
        const QString n = name(c);
        if (inGroup) {
            if (!n.isEmpty() && !steps.back().names.contains(n)) steps.back().names << n;
            continue;
        }
        const bool again = c == previous;
        // A repeat right after a dash is the next robot taking the basket from the transfer
        // position, not a second dip. The flag is cleared below, so a further repeat by that robot
        // does count as a dip.
        const bool dippedAgain = again && !handedOver;
        handedOver = false;
        if (again) {
            // The last character of the sequence is taken as the line's unloading, where a turn
            // opens no visit.
            if (dippedAgain && !n.isEmpty() && TurnOpensAVisit(robot, c, k + 1 == sequence.size()))
                steps.push_back({{n}, false});
            continue;
        }
        // Remembered even when the position registers no visit, so that repeats are judged by the
        // sequence and not by the steps made from it.
        previous = c;
        if (!n.isEmpty()) steps.push_back({{n}, false});
    }
    return steps;
}

// Writes alternatives as (C|D) and puts a question mark after an optional step, so a failed basket
// can be compared by eye with the names it visited.
QString StepsText(const std::vector<VisitStep>& steps) {
    QStringList out;
    for (const VisitStep& s : steps) {
        QString t = s.names.size() > 1 ? QLatin1Char('(') + s.names.join(QLatin1Char('|')) + QLatin1Char(')')
                                       : s.names.value(0);
        if (s.optional) t += QLatin1Char('?');
        out << t;
    }
    return out.join(QLatin1Char(' '));
}

// Matches steps from i on against visits from j on, and both must end together, so a missing or an
// extra visit fails. An optional step is first skipped and, if the rest does not fit, tried as
// visited. With steps A B? C, the visits A C fit by skipping B; for A B C the skip fails at B and
// the second try succeeds.
bool Matches(const std::vector<VisitStep>& steps, std::size_t i, const QStringList& visited, qsizetype j) {
    if (i == steps.size()) return j == visited.size();
    if (steps[i].optional && Matches(steps, i + 1, visited, j)) return true;
    return j < visited.size() && steps[i].names.contains(visited[j]) && Matches(steps, i + 1, visited, j + 1);
}

} // namespace

bool LineRun::VisitsInOrder(const QString& sequence, const QStringList& visited) {
    return Matches(TreatmentSteps(sequence), 0, visited, 0);
}

namespace {

const clsMasterBasket* TreatmentOfCode(int code) {
    for (clsMasterBasket* m : ObjectsOfClass<clsMasterBasket>(QStringLiteral("Master Basket"), nullptr, true))
        if (m->GetCodesCollection().contains(code)) return m;
    return nullptr;
}

// Counts how often each code occurs: "1, 2,1" gives 1 twice and 2 once. Entries that are no
// number, and code 0, are dropped, so stacked_ never holds code 0.
std::map<int, int> CountCodes(const QString& codes) {
    std::map<int, int> out;
    for (const QString& c : codes.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (const int code = c.trimmed().toInt(); code != 0) ++out[code];
    return out;
}

// The codes still in the simulation's stacks (with several loadings, each loading's dealt
// code too).
int StillStacked() {
    if (!gSimulation) return 0;
    const Simulation& simulation = gSimulationWindow();
    const auto& stacks = simulation.Stacks();
    // An empty loadings string counts as one loading.
    const std::size_t loadings =
        static_cast<std::size_t>(std::max<qsizetype>(simulation.LoadingsString().size(), 1));
    int count = 0;
    // Index 0 is passed over. One loading reads stack 1 alone; two loadings read stacks 1 to 3,
    // the first from its tag and the others from their captions.
    for (std::size_t i = 1; i < stacks.size() && i <= (loadings > 1 ? loadings + 1 : 1); ++i)
        for (const auto& [code, n] : CountCodes(i == 1 ? stacks[i].tag : stacks[i].caption))
            count += n;
    return count;
}

// The robot is asked first, so a basket that has both a robot and a position is reported on the
// robot.
QString PlaceOf(const clsBasket& b) {
    if (clsRobot* r = b.Robot()) return QStringLiteral("on ") + r->Text();
    if (clsPosition* p = b.Position()) return QStringLiteral("on ") + p->Text();
    return QStringLiteral("nowhere");
}

} // namespace

// --- the run -----------------------------------------------------------------------------------

LineRun::LineRun(RunningProgram& program, DefaultAnswers& answers) : program_(program), answers_(answers) {}

bool LineRun::Make(const QString& path, bool defaults) {
    // Saved and restored by hand, because DefaultsOn can only switch the defaults on and this step
    // may also run with them off.
    const bool was = answers_.defaults;
    answers_.defaults = defaults;
    // Cleared so that a file from an earlier dialog is not taken for this make's result when no
    // file dialog shows.
    answers_.lastFile.clear();
    if (!path.isEmpty()) answers_.AnswerFile(path);
    program_.ClickOffered(QStringLiteral("mnuAutomaticProgram"));
    QApplication::processEvents();
    answers_.defaults = was;
    path_ = answers_.lastFile;
    made_ = !path_.isEmpty() && QFileInfo::exists(path_);
    return made_;
}

bool LineRun::Simulate(const QString& path) {
    // Set before anything else, so that questions asked in any part of this step take their
    // defaults.
    DefaultsOn on(answers_);
    if (!gBasketsDatabase() && !gProjectFile.isEmpty()) CreateProjectDatabase(gProjectFile);
    if (!path.isEmpty()) answers_.AnswerFile(path);
    program_.ClickOffered(QStringLiteral("mnuSimulate"));
    QApplication::processEvents();
    // The tests run from left to right, so the window is used only once a simulation and its
    // window are known to exist. A unit count that differs from the robot count is a failed start.
    simulated_ = gSimulation && SimulationWindow() && gSimulationWindow().EmulatorCount() == gRobots.Count();
    if (!path.isEmpty()) path_ = path;
    return simulated_;
}

QString LineRun::EveryTreatmentsCodes(int rounds) {
    QStringList codes;
    const QStringList all = Simulation::GetCodes().split(QLatin1Char('|'), Qt::SkipEmptyParts);
    for (int r = 0; r < rounds; ++r)
        for (const QString& c : all)
            if (c.toInt() != 0) codes << c;
    return codes.join(QLatin1Char(','));
}

// Deals the codes round and round: with codes 1, 2, 3, a highest of 2 and five baskets, the result
// is 1,2,1,2,1. If no code is left after the filter, the result is empty.
QString LineRun::CodesInTurn(int baskets, int highest) {
    QStringList codes = EveryTreatmentsCodes().split(QLatin1Char(','), Qt::SkipEmptyParts);
    codes.removeIf([highest](const QString& c) { return c.toInt() > highest; });
    QStringList stack;
    for (int k = 0; k < baskets && !codes.isEmpty(); ++k)
        stack << codes.at(k % codes.size());
    return stack.join(QLatin1Char(','));
}

// The ASSERT macros return from this function only, so a caller has to ask for a fatal failure
// before it goes on, as MakeAndRun does.
void LineRun::Stack(const QString& codes) {
    frmSimulation* window = SimulationWindow();
    ASSERT_NE(window, nullptr) << "no simulation runs";
    QMenu* stacks = window->StacksMenu();
    ASSERT_TRUE(stacks->isEnabled());
    ASSERT_FALSE(stacks->actions().isEmpty());
    stack_ = codes.isEmpty() ? EveryTreatmentsCodes() : codes;
    stacked_ = CountCodes(stack_);
    // The answer has to be queued before the menu action is triggered, because the question comes
    // up while the trigger runs.
    answers_.AnswerInput(stack_);
    stacks->actions().front()->trigger();
}

void LineRun::StartAll() {
    frmSimulation* window = SimulationWindow();
    ASSERT_NE(window, nullptr) << "no simulation runs";
    // Taken before the click, so that boxes raised by the start itself belong to the run.
    shownAtStart_ = answers_.shown.size();
    window->StartAll()->click();
}

int LineRun::RowsOfStackedCodes(int stacked) const {
    Database* db = gBasketsDatabase();
    if (!db) return 0;
    // Asked after every step of a run: while the table holds fewer rows than were stacked, its
    // rows are the answer's bound and the grouping below cannot reach the stack.
    const int all = db->Scalar(QStringLiteral("SELECT COUNT(*) FROM \"Baskets\"")).toInt();
    if (all < stacked) return all;
    int rows = 0;
    // Each code counts no further than its stack. With code 1 stacked twice and code 2 once, three
    // rows of 1 and one of 2 give 2 + 1 = 3; surplus rows of 1 cannot stand in for a missing 2,
    // and codes never stacked add nothing.
    db->Query(QStringLiteral("SELECT \"Code\", COUNT(*) AS \"N\" FROM \"Baskets\" GROUP BY \"Code\""), {},
              [this, &rows](const Statement& row) {
                  const auto it = stacked_.find(row.Value(QStringLiteral("Code")).toInt());
                  if (it != stacked_.end())
                      rows += std::min(it->second, row.Value(QStringLiteral("N")).toInt());
              });
    return rows;
}

// Needs a stepMs above 0, or the bound is never reached, and a boundSeconds of at most 2147483, or
// the product in milliseconds overflows an int. With nothing stacked no time passes at all.
LineRunReport LineRun::Run(int boundSeconds, int stepMs) {
    LineRunReport report;
    int stacked = 0;
    for (const auto& [code, n] : stacked_)
        stacked += n;
    int elapsedMs = 0;
    // The cheap time check comes before the database query. The loop also ends if the simulation
    // goes away during a step.
    for (; elapsedMs < boundSeconds * 1000 && gSimulation && RowsOfStackedCodes(stacked) < stacked;
         elapsedMs += stepMs)
        program_.Product().scheduler.Advance(stepMs);
    report.seconds = elapsedMs / 1000;
    Report(report);
    return report;
}

// Expects a fresh report, since the counts and lists are added to. It reads the live simulation,
// so it has to run before Stop to show stacks and robots.
void LineRun::Report(LineRunReport& report) const {
    report.made = made_;
    report.simulated = simulated_;
    report.programPath = path_;
    report.stack = stack_;
    for (const auto& [code, n] : stacked_)
        report.stacked += n;
    report.stillStacked = StillStacked();

    // The baskets written: each stacked code as many times as it was stacked, the rest invented.
    std::map<int, int> written;
    if (Database* db = gBasketsDatabase()) {
        db->Query(QStringLiteral("SELECT \"Counter\", \"Code\" FROM \"Baskets\" ORDER BY \"Counter\""), {},
                  [&report](const Statement& row) {
                      UnloadedBasket b;
                      b.counter = row.Value(QStringLiteral("Counter")).toLongLong();
                      b.code = row.Value(QStringLiteral("Code")).toInt();
                      report.baskets.push_back(b);
                  });
        // The visits are read in a second pass, when the list of baskets no longer grows and
        // references into it stay valid.
        for (UnloadedBasket& b : report.baskets) {
            db->Query(QStringLiteral(
                          "SELECT \"Name\" FROM \"Visits\" WHERE \"BasketsID\" = ? ORDER BY \"Counter\""),
                      {b.counter}, [&b](const Statement& row) {
                          b.visited << row.Value(QStringLiteral("Name")).toString();
                      });
            const auto it = stacked_.find(b.code);
            const int held = it == stacked_.end() ? 0 : it->second;
            // Rows come in counter order, so the surplus is the latest ones: with code 1 stacked
            // twice, the third row of code 1 is invented. Its visits are not checked, and Describe
            // lists it with an empty treatment.
            if (++written[b.code] > held) {
                ++report.phantom;
                continue;
            }
            ++report.unloaded;
            const clsMasterBasket* treatment = TreatmentOfCode(b.code);
            // A basket whose code belongs to no treatment stays counted as unloaded but not as
            // right, which is enough to make AllThrough false.
            if (!treatment) continue;
            const std::vector<VisitStep> steps = TreatmentSteps(treatment->Sequence());
            b.expected = StepsText(steps);
            b.visitsRight = Matches(steps, 0, b.visited, 0);
            if (b.visitsRight) ++report.visitsRight;
        }
    }

    // The baskets in the line: where they stand; those beyond their code's stack are invented.
    // A basket of code 0 on a loading whose stack still deals a code there is that stack's next
    // basket: the first robot saw it on the loading's detector, and the line learns its code
    // when it is taken. It is still stacked, not invented (one a loading).
    std::map<int, int> placed;
    std::set<const clsPosition*> dealt;
    for (clsBasket* b : gBaskets().Objects()) {
        report.standing << QStringLiteral("code %1 %2").arg(b->Code()).arg(PlaceOf(*b));
        // A basket on no holder is not counted as placed, so if it came from the stack it shows up
        // under nowhere as well.
        if (!b->Robot() && !b->Position()) {
            ++report.loose;
            if (b->Code() == 0) ++report.looseCodeZero;
            continue;
        }
        // The insert comes last, so a loading is marked only when all the other conditions hold. A
        // second basket of code 0 on the same loading falls through and is counted as invented.
        if (const clsPosition* p = b->Position(); b->Code() == 0 && gSimulation && IsLoadingPosition(p) &&
                                                  gSimulationWindow().PendingStackCode(p) && dealt.insert(p).second)
            continue;
        const auto it = stacked_.find(b->Code());
        const int held = it == stacked_.end() ? 0 : it->second;
        // Rows written and baskets standing share one allowance per code. With two stacked, one
        // written and two standing, the first standing basket makes 1 + 1 = 2 and fits, the second
        // makes 3 and is invented.
        if (written[b->Code()] + ++placed[b->Code()] > held) ++report.phantom;
    }
    // What is neither written, nor standing, nor still stacked is lost.
    int accounted = report.stillStacked;
    // Capped per code, so that surplus baskets of one code do not hide the loss of another. With
    // three of code 1 stacked, one written, one standing and none still stacked, one is nowhere.
    for (const auto& [code, n] : stacked_)
        accounted += std::min(n, written[code] + placed[code]);
    report.nowhere = std::max(0, report.stacked - accounted);

    if (gSimulation)
        for (int i = 1; i <= gSimulationWindow().EmulatorCount(); ++i) {
            // Units are numbered from 1, like the robots in a sequence.
            EmulatedUnit* unit = gSimulationWindow().Emulator(i);
            if (!unit) continue;
            const clsRobot* robot = unit->Robot();
            const ProgramNode* line = unit->CurrentNode();
            report.robots << QStringLiteral("%1 says \"%2\" at %3: %4")
                                 .arg(robot ? robot->Text() : QString::number(i),
                                      robot ? robot->Message : QString(),
                                      line && line->parent ? line->parent->text.simplified() : QString(),
                                      line ? line->text.simplified() : QString());
        }
    // A unit's execution error ends its text with the question whether the simulation stops.
    const QString stopQuestion = Translate(QStringLiteral("Stop simulation Now?"));
    // After a start this begins at the first box of the run. If StartAll was never called the
    // index is still 0, and every box shown so far is listed.
    for (std::size_t k = shownAtStart_; k < answers_.shown.size(); ++k) {
        const ScriptedPrompter::Shown& shown = answers_.shown[k];
        if (shown.kind != ScriptedPrompter::Shown::Message) continue;
        const QString box = shown.title + QStringLiteral(": ") + shown.text.simplified();
        report.boxes << box;
        // Compared in the program's current language and on the raw text, while the listed box has
        // its white space collapsed. An error stands in both lists.
        if (shown.text.endsWith(stopQuestion)) report.errors << box;
    }
}

void LineRun::Stop() {
    // The same menu entry starts and ends a simulation, so without this check a Stop with nothing
    // running would start one.
    if (!gSimulation) return;
    DefaultsOn on(answers_);
    program_.ClickOffered(QStringLiteral("mnuSimulate"));
    QApplication::processEvents();
}

LineRunReport LineRun::MakeAndRun(const QString& stack, int boundSeconds, const QString& path) {
    LineRunReport report;
    // Fills in what is known up to the failed step and adds every text shown so far, so that the
    // reason can be read from the failure message.
    auto stopped = [&](const QString& why) {
        Report(report);
        report.stoppedBefore =
            why + QStringLiteral("; shown: ") + answers_.Texts().join(QStringLiteral(" | "));
        return report;
    };
    if (!Make(path)) return stopped(QStringLiteral("the make wrote no program"));
    // Hands on the path the make really saved to, which with an empty `path` is the one its dialog
    // proposed.
    if (!Simulate(path_)) return stopped(QStringLiteral("the simulation did not start"));
    Stack(stack);
    // Stack returns nothing, so its failure is seen through the test's state; a fatal failure from
    // earlier in the same test stops the run here too.
    if (::testing::Test::HasFatalFailure()) return stopped(QStringLiteral("no stack"));
    StartAll();
    report = Run(boundSeconds);
    // Comes after the report is taken, because the stacks and the robots' lines can be read only
    // while the simulation runs.
    Stop();
    return report;
}

// Puts the totals first, then only what helps to explain a failure: errors, baskets whose visits
// were not confirmed, what still stands, the robots and the boxes. Baskets with the right visits
// are left out, so a good run stays short.
std::string LineRunReport::Describe() const {
    QString out =
        QStringLiteral(
            "made %1, simulated %2%3\n  stack %4: %5 stacked, %6 unloaded, %7 with visits in order, "
            "%8 invented, %9 nowhere")
            .arg(made ? QStringLiteral("yes") : QStringLiteral("no"),
                 simulated ? QStringLiteral("yes") : QStringLiteral("no"),
                 stoppedBefore.isEmpty() ? QString()
                                         : QStringLiteral(" (") + stoppedBefore + QLatin1Char(')'),
                 stack)
            .arg(stacked)
            .arg(unloaded)
            .arg(visitsRight)
            .arg(phantom)
            .arg(nowhere);
    out += QStringLiteral(", %1 still stacked, %2 on no holder (%3 of code 0), after %4 s")
               .arg(stillStacked)
               .arg(loose)
               .arg(looseCodeZero)
               .arg(seconds);
    for (const QString& e : errors)
        out += QStringLiteral("\n  execution error: ") + e;
    for (const UnloadedBasket& b : baskets)
        if (!b.visitsRight)
            out += QStringLiteral("\n  basket %1 code %2 visited [%3], its treatment: [%4]")
                       .arg(b.counter)
                       .arg(b.code)
                       .arg(b.visited.join(QLatin1Char(' ')), b.expected);
    if (!standing.isEmpty()) out += QStringLiteral("\n  standing: ") + standing.join(QStringLiteral(", "));
    for (const QString& r : robots)
        out += QStringLiteral("\n  ") + r;
    if (!boxes.isEmpty()) out += QStringLiteral("\n  boxes: ") + boxes.join(QStringLiteral(" | "));
    return out.toStdString();
}

} // namespace orbel::test
