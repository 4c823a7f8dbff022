#pragma once
// The debugger of one emulated unit, as its window drives it: stop lines, the next
// instruction set by hand, run-to and step over, typed instructions, the code cell and the
// historic cells edited, the call stack of a real unit, and which commands are enabled in
// each run state. No window: the emulator window is a view over this and the unit.

#include "emulator/EmulatedUnit.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace orbel {

// What the debugger asks of the program around it (the simulation window's commands).
struct ProgrammerWindowHooks {
    // During a simulation: the robot's block read again from the program file and reloaded.
    std::function<void(EmulatedUnit&)> refreshProgram;
    // The simulation window's "start all" and "stop all" buttons (keys S and Z).
    std::function<void()> startAll, stopAll;
};
ProgrammerWindowHooks& gProgrammerWindowHooks();

class ProgrammerDebugger {
public:
    explicit ProgrammerDebugger(EmulatedUnit& unit);
    ~ProgrammerDebugger();
    ProgrammerDebugger(const ProgrammerDebugger&) = delete;
    ProgrammerDebugger& operator=(const ProgrammerDebugger&) = delete;

    EmulatedUnit& Unit() const { return unit_; }
    ProgramNode* Selected() const { return selected_; }
    void Select(ProgramNode* node) { selected_ = node; }
    // The line the unit stands on (a real unit's while the Logger runs).
    ProgramNode* Current() const;

    // Which commands are enabled, from EnableControls.
    struct Controls {
        bool help = true, immediate = true, stepInto = false, runToSelected = false, toggleStopLine = false,
             refreshProgram = false, setNext = true, stepOver = true, codeCell = true, synchronize = false;
        bool instructionTimer = false;
        int backColor = kRgbWhite; // the colour of the run state's button
    };
    // A given status (0 and above) becomes the run state first.
    const Controls& EnableControls(int status = -1);
    const Controls& State() const { return controls_; }
    static int ButtonColor(int button);

    // The commands; the titles are the menu items' captions.
    void ToggleStopLine();
    bool SetNextInstruction(const QString& title);
    bool RunToSelectedLine(const QString& title);
    void StepOver(const QString& title);
    void StepInto() { unit_.cmdBox_Click(EmulatedUnit::STEP); }
    void Start() { unit_.cmdBox_Click(EmulatedUnit::START); }
    void ExecuteImmediateInstruction();
    const QString& LastImmediate() const { return lastImmediate_; }
    void CodeCell(const QString& title);
    void EditHistoricCell(int n);
    QString HistoricToolTip(int n) const;
    // Refreshing a real unit: the steps written to a text file in the installation folder and
    // offered to open; the path, empty when nothing was written.
    QString RefreshRealUnitInstructions(const QString& caption);
    void RefreshProgram(const QString& caption);
    // Writes the stop command and the state request to the real unit's port, when open.
    bool SynchronizeWithPU();

    // A ticked historic-cell or flag description watches its number ("K" and the number):
    // the unit stops when it changes. The caption is the item's ("NN = text"); the new tick.
    bool ToggleWatch(DescriptionMenus::Menu menu, const QString& caption, bool ticked);

    // The Call Stack menu: captions of the entries, from node indexes of five digits each.
    QStringList CallStackItems(const QString& keys, std::vector<ProgramNode*>* nodes = nullptr) const;
    // The node of a tree index (ProgramTree::IndexOf).
    ProgramNode* NodeOfIndex(int index) const;
    int IndexOfNode(const ProgramNode* node) const;

    // The colour a line is painted with: stop lines red, else its own background.
    int BackColorOf(const ProgramNode* node) const;
    bool RunToPending() const { return runTo_; }

private:
    bool InCurrentRoutine(ProgramNode* line, const QString& title) const;
    static ProgramNode* LineOf(ProgramNode* node);
    void StopLineReached(EmulatedUnit* unit);

    EmulatedUnit& unit_;
    ProgramNode* selected_ = nullptr;
    Controls controls_;
    bool runTo_ = false;
    ProgramNode* runToAdded_ = nullptr; // the stop line a run-to set, removed when it ends
    QString lastImmediate_ = QStringLiteral("N");
    EventConnection shown_ = 0;
};

} // namespace orbel
