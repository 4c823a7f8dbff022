#pragma once
// What the make checks before it calls itself done: every instruction it writes matches the
// pattern its programmer version gives for it, routines that a shortage of numbers left as
// 00 are named in the make's last word, and minimum times longer than the unit's time can
// hold are reported once.

#include "model/objects/OrderedDictionary.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace orbel {

// -- the written program ----------------------------------------------------------------------

struct ProgramLine {
    QString instruction; // without the comment
    QString text;        // the line as written, without its start and end characters
};
struct ProgramRoutine {
    QString header; // the header line ("<05;Main Routine"); empty before the first header
    std::vector<ProgramLine> lines;
};
struct ProgramBlock {
    QString unit; // the unit's name from its block ("A", "B", ...)
    std::vector<ProgramRoutine> routines;
};

// The units' programs of a program file's text: each unit's instructions up to its message
// table, cut at every routine header. Remark lines ("§" alone) are left out.
std::vector<ProgramBlock> ReadProgramBlocks(const QString& programFileText);

// Whether an instruction calls a routine numbered 00: "C00", "s00", or "H"/"K" with a cell
// and "S00" or "P00" ("c00" after a cell leaves the routine and calls nothing).
bool CallsRoutineZero(const QString& instruction);

// -- the patterns -------------------------------------------------------------------------------

// The instruction table of the project's programmer version; empty when its file cannot
// be read.
OrderedDictionary<QString> ChosenProgrammerCodes();

struct RefusedLine {
    QString unit, routine, line;
    QString reason; // what the unit would say of it; empty for a pattern refused
};
// The lines of the text whose instruction does not match its pattern in codes.
std::vector<RefusedLine> RefusedProgramLines(const QString& programFileText,
                                             const OrderedDictionary<QString>& codes);

// The lines of the text that name a number the unit's tables do not have (a timer 00, a cell
// above the last, ...), each with what the unit would say when it came to it. maxCells: the
// unit's historic cells; units: the units a basket code may be sent to.
std::vector<RefusedLine> OutOfRangeProgramLines(const QString& programFileText, int maxCells, int units);

// The make's check of the text it is about to write: the refusals noted by the generators
// (RefuseProgram), then every line against the chosen version's table and the unit's tables. Whatever stops it is
// named (unit, routine, line) in one message and in the validation log. False when the
// program must not be written.
bool CheckProgramLines(const QString& programFileText);

// After the cell associations were kept or made: every position that needs a cell has one.
// Otherwise the make stops before it generates anything, naming the positions (a message
// and a validation log entry). False when the program must not be made.
bool CheckPositionCells();

// Every treatment starts at the same loading (or group of loadings) and ends at the same
// unloading. Otherwise the make stops before it generates anything, naming the treatments.
// False when the program must not be made.
bool CheckLoadingsAndUnloadingsMatch();

// No treatment comes back to a loading position after its start: a basket put there would be
// taken for a new one. Otherwise the make stops before it generates anything, naming the
// treatments and the loading positions. False when the program must not be made.
bool CheckTreatmentsLeaveTheLoading();

// -- shortages and times of one make ---------------------------------------------------------

// A new make: nothing noted yet.
void ResetMakeNotes();
// The notes taken so far are kept (MarkMakeNotes) and taken back to (BackToMarkedMakeNotes)
// when the robots are made again: what the second making notes stands for the first's.
void MarkMakeNotes();
void BackToMarkedMakeNotes();
// -- refusal rules ------------------------------------------------------------------------------

// Every refusal enforces a rule, named by a key. A rule can be switched off for a while
// (RefusalRuleOff): its refusals are still noted as fired, but stop nothing, so that a test
// can see whether the lines the rule refuses would run. No rule is off outside such a scope.
namespace refusal_rule {
inline const char* const kGripHandOver = "grip keeps the basket at a hand-over";
inline const char* const kGripBeforeOven = "grip keeps the basket before an oven";
inline const char* const kOvenWaysPart = "treatments go different ways after an oven";
inline const char* const kOvenTakesDiffer = "treatments are taken from an oven in different ways";
inline const char* const kOvenWithoutMotor = "oven without a chain motor";
inline const char* const kChainWithoutMotor = "chain end without a chain motor";
inline const char* const kChainEndOfTwoRobots = "two robots take from one chain end";
inline const char* const kLiftoutOnConveyor = "external liftout on a chain or oven";
inline const char* const kRobotLiftoutCoordinates = "robot liftout without its coordinates";
inline const char* const kChainSequence = "chain entered or left out of turn";
inline const char* const kMultipleLoadingToUnloading = "multiple loading straight to a multiple unloading";
inline const char* const kLoadingsUnloadings = "Loadings/Unloadings do not match";
inline const char* const kBackToLoading = "treatment goes back to a loading";
inline const char* const kPositionCells = "position without a cell";
inline const char* const kHandOverOfTwoPairs = "hand-over between two pairs of robots";
inline const char* const kBasketOnTheHandOver = "basket left where the previous robot hands over";
// "Not connected: <action>" is a rule of its own for each action.
QString NotConnected(const QString& action);
} // namespace refusal_rule

// While it lives, the rule's refusals stop nothing (for a test; scopes nest).
class RefusalRuleOff {
public:
    explicit RefusalRuleOff(QString rule);
    ~RefusalRuleOff();
    RefusalRuleOff(const RefusalRuleOff&) = delete;
    RefusalRuleOff& operator=(const RefusalRuleOff&) = delete;

private:
    QString rule_;
};
bool RefusalRuleIsOff(const QString& rule);
// The rules that refused in the last make (switched off or not), each once, in the order met.
QStringList FiredRefusalRules();
// A new make from the menu: no rule fired yet.
void ResetFiredRefusalRules();

// A section of gMakeRobot ran out and left a number 00 that the program cannot run with
// (called with the run-out text; not for messages, whose 00 only clears the display, unless
// the logger follows the baskets by them, nor for coordinates, whose 00 the operand check
// refuses).
void NoteRunOut(const QString& runOutText);
// A line of gMakeRobot's program cannot be written as the unit needs it (an input or a
// coordinate it would have to leave without a number): the generator leaves the line out
// and the make writes no program.
// rule: the key of the rule the refusal enforces (refusal_rule).
void RefuseProgram(const QString& reason, const QString& rule);
// The same for a connection the unit lacks: "Not connected: <action> <object> (<position>)",
// the action translated, so that the user knows what to connect where (the rule
// refusal_rule::NotConnected(action)).
void RefuseNotConnected(const QString& action, const QString& object, const QString& position);
// The refusals noted so far in this make.
QStringList ProgramRefusals();
// gMakeRobot's program is written, but the line can stand still for a reason the user can
// change (the reason names it): told once the file is written.
void WarnOfStandStill(const QString& reason);
// A minimum time longer than the unit can hold was cut to the longest it can.
void NoteTimeCut(const QString& position, int code, int seconds, const QString& written);

// The make's last words once its file is written: the minimum times that were cut, the
// reasons the line can stand still, and, when a shortage left numbers 00, that the program
// cannot run as written and why (each a message and a validation log entry).
void ReportMakeNotes(const QString& programFileText);

} // namespace orbel
