#pragma once
// The road from the Program menu's "Automatic Program" to a program file handed to the
// robot-programming tool: the checks and questions before a make, the set-up of the
// make-time state, every generator run once per robot in a fixed order, the written file
// and the hand-over. The same driver serves the Special Program and the recreation of all
// coordinates from the coordinates window.

#include "model/objects/ModelObject.h"
#include "platform/Prompter.h"

#include <QString>
#include <functional>
#include <map>
#include <vector>

namespace orbel {

class clsAccessory;
class clsMasterBasket;

// -- make-time state -------------------------------------------------------------------
// Set when the user cancelled the coordinates question: the make stops.
inline bool gCoordinatesCancelled = false;
// The external liftouts of the installation, collected at the start of the make.
inline std::vector<ObjectRef<clsAccessory>> gMakeLiftouts;
// Validation runs alternate the lid setting: counted for the run by the menu command.
inline int gValidationMakeRuns = 0;
// Set during the first make of a Special Program: no coordinates or cell questions.
inline bool gSpecialFirstMake = false;

// What the make needs of the windows, with harmless defaults; the main window's wiring
// installs the real ones.
struct MakeHost {
    // The status bar panel "Source".
    std::function<void(const QString&)> showSource;
    // Hourglass pointer on (true) or off.
    std::function<void(bool)> busy;
    // Makes the default connections (first argument set, second clear); -1 when done.
    std::function<int()> makeDefaultConnections;
    // The confirmation window, modal; true when cancelled.
    std::function<bool()> confirmCancelled;
    // The coordinates window is unloaded, loaded and unloaded again after a make.
    std::function<void()> reloadCoordinatesWindow;
    // The "Minimum Residence Time" command (asks gDefaultResidenceTime).
    std::function<void()> askMinimumResidenceTime;
    // The message window closed at the end of the command.
    std::function<void()> closeSplash;
    // A main-window menu item's caption as shown (with its value) and its check mark;
    // without a window: the untranslated tag, unchecked.
    std::function<QString(const QString& id)> menuCaption;
    std::function<bool(const QString& id)> menuChecked;
    // The question to save the open project before the Special Program goes on.
    std::function<MsgResult()> askSaveChanges;
    // A program file that neither the tool nor the desktop opens is shown by the program
    // itself (the report window, read-only).
    std::function<void(const QString& path)> showProgramFile;
};
QString MakeMenuCaption(const QString& id);
bool MakeMenuChecked(const QString& id);
MakeHost& gMakeHost();

// -- the command ---------------------------------------------------------------------
// Program > Automatic Program: checks, questions, save dialog, make, hand-over. Returns
// the path written, empty when nothing was.
QString mnuAutomaticProgram_Click();

// -- the driver ----------------------------------------------------------------------
// -1 when the file was written, 0 otherwise.
int MakeAutomaticProgram(const QString& path);
// Set-up of one make. False when the user chose to stop (nothing initialised).
bool InitializeMake();
// Warns about sequences going backwards (all master baskets when none is given); true when
// any was found. The make goes on.
bool CheckBackwardMovements(const clsMasterBasket* masterBasket = nullptr);
// Warns about positions visited three times or more; true when any was found.
bool CheckMultipleVisits();
// -1 to go on, 0 to stop (the user keeps a changed file open in the tool).
int CheckProgrammingToolFile();
void AskCreateCoordinates(bool force);
void RecreateCoordinates(bool withoutQuestion);
// Opens the program file in the tool, or through the desktop when the tool is absent. An
// empty path means the current project's program file.
void StartProgrammingTool(const QString& path);
// The program file of a project: its folder, its name without revision, ".qve".
QString ProgramFileOfProject(const QString& projectPath);

// The five lines of the failed-make message.
QString FailedMakeText();
// The master baskets whose notation failed at the last check, each with its fault: they take
// no part in the program, so their codes are programmed as undefined. Empty when none.
QString LeftOutMasterBasketsText();

// Time spent in each phase of a make, in milliseconds by phase name (summed over the
// robots), when a caller asks for it (the benchmark); nothing is measured otherwise.
inline std::map<QString, double>* gMakePhaseTimes = nullptr;

// The backward-movement test of one sequence (brackets, groups and marks removed).
bool HasBackwardMovement(const QString& sequence);

} // namespace orbel
