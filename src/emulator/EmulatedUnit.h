#pragma once
// The emulated programming unit of one robot during a simulation: it loads the robot's
// block of the program file into a program tree and runs it one instruction per tick of its
// instruction timer, under the unit's buttons PROGR, START, STEP, STOP and EDIT, with a call
// stack, waits, a historic register of cells and memory timers. Every record it makes leaves
// through SendUnitRecord into the line link's receive buffer, where the tracker follows it as
// it follows a real unit. No window: the unit's window shows the tree, the description menus
// and the button captions that this class keeps as plain data.

#include "emulator/ProgramTree.h"
#include "emulator/UnitIOPanel.h"
#include "generator/UnitOperands.h"
#include "model/objects/clsProgrammer.h"
#include "platform/Scheduler.h"
#include "shell/Event.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace orbel {

class clsProgrammer;
class clsRobot;

// The description menus of a loaded program, each item captioned "NN = text"; an empty list
// shows the menu's "No ... found" item (the captions of those items are given here too).
struct DescriptionMenus {
    enum Menu { Inputs, Outputs, Timers, CoordinateX, CoordinateY, Cells, Flags, kMenus };
    static const std::array<QString, kMenus>& Keys();       // "Inputs = " ...
    static const std::array<QString, kMenus>& EmptyItems(); // "No Input Descriptions found" ...
    std::array<QStringList, kMenus> items;
    QStringList messages;   // "NN = text" of each non-empty message
    QStringList procedures; // "NN = name"
    // The historic register list: one row per cell, "NN" then its value and description.
    struct Row {
        QString number, value, description;
        bool used = false, bold = false;
        int color = kRgbBlack;
    };
    std::vector<Row> historic;
    QStringList historicItems; // "i = NN"
};

class EmulatedUnit : public PanelOwner {
public:
    enum Button { PROGR = 0, START = 1, STEP = 2, STOP = 3, EDIT = 4 };

    // Binds to the unit: a new I/O panel, the unit's tracker state cleared.
    explicit EmulatedUnit(clsProgrammer* client);
    ~EmulatedUnit() override;
    EmulatedUnit(const EmulatedUnit&) = delete;
    EmulatedUnit& operator=(const EmulatedUnit&) = delete;

    // The emulator hung on a unit, or nullptr.
    static EmulatedUnit* Of(const clsProgrammer* unit);
    clsProgrammer* Client() const { return client_; }
    clsRobot* Robot() const;
    UnitIOPanel& IOs() { return *ios_; }
    void Remove();
    // The window's unload: the next program kept for the next run, the debug log written.
    void Unload();
    // Emulation Mode: the robot's real port closed at the end of the run.
    void CloseEmulationPort();

    // Loading.
    void SetProgram(const QString& block);
    const QString& Program() const { return program_; }
    void BuildProgramTree();
    ProgramNode* DecodeRoutine(ProgramNode* routine, QString& text, std::vector<ProgramNode*>& problems);
    static QString TextBetween(const QString& text, const QString& startMarker, const QString& endMarker);
    static QString StripComments(QString& text, bool inPlace);
    void BuildDescriptionMenus(const QString& configuration);
    void BuildMessageMenus(const QString& messagePart);
    ProgramTree& Nodes() { return nodes_; }
    // The historic rows show the cells as they are now.
    const DescriptionMenus& Menus() const;
    // A cell changed since the menus were last read: a view has rows to show again.
    bool HistoricChanged() const { return anyStaleRow_; }
    const std::vector<ProgramNode*>& Problems() const { return problems_; }

    // Execution.
    // One step of the cycle; a non-empty immediate text is executed in place of the current
    // line, in its context, without moving on. Final: the unit's own calls at every tick are
    // direct.
    void ExecuteInstruction(const QString& immediate = {}) final;
    QString Message(int n) const;
    QString ProcedureName(int n) const;
    ProgramNode* CurrentNode() const { return currentNode_; }
    void SetCurrentNode(ProgramNode* node);
    void ClearHistoric();
    const std::vector<std::int16_t>& Historic() const { return cells_; }
    void SetHistoric(int index, int v);
    void UpdateHistoricCell(int index, int v);
    int NextProgram() const { return np_; }
    void LetNextProgram(int v);
    // Every emulated unit's next program.
    static void SetNextProgram(int v);
    int CurrentProgram() const { return cp_; }
    void LetCurrentProgram(int v);
    int Code() const { return cd_; }
    void LetCode(int v);
    int Status() const { return status_; }
    void SetStatus(int i) { cmdBox_Click(i); }
    // The run state alone, as a window or the view of a real unit shows it (no command).
    void LetStatus(int i) { status_ = i; }
    int PendingWait() const { return pendingWait_; }
    void ResetStartCaption() { startCaption_ = QStringLiteral("START"); }
    // The first button's caption as a real unit's countdown shows it ("mm:ss", or "START").
    void ShowStartCaption(const QString& caption) { startCaption_ = caption; }
    void cmdBox_Click(int index);
    // The unit's side of its window's EnableControls: a given status (0 and above) becomes the
    // run state; when the state differs from the one of the last call, "Refresh Program",
    // the instruction timer (in a simulation) and the captions follow it. Called after every
    // button and by a remote logger's commands, whether or not the window exists.
    void EnableControls(int status = -1);
    // "Refresh Program" enabled: from entering edit mode until the unit leaves the stopped
    // state; always while the Logger runs.
    bool RefreshEnabled() const;
    void UpdateButtons();
    // The status button and label of this unit on the simulation window.
    QString ButtonCaption() const;
    QString ButtonToolTip() const;
    QString StartCaption() const { return startCaption_; }
    QString EditCaption() const { return editRequested_ ? QStringLiteral("JMP") : QStringLiteral("EDIT"); }
    QString NextProgramMenuCaption() const {
        return QStringLiteral("Next Program = ") + QString::number(np_);
    }
    QString CodeMenuCaption() const { return QStringLiteral("Code Cell = ") + QString::number(cd_); }
    void SendUnitRecord(const QString& text);
    // STX, the text, CR, and with a value STX "|" value CR, as one record.
    void SendFramedRecord(QStringView text, const QString* value);
    // Simulated seconds since start (seconds of the millisecond clock).
    static double ElapsedSimSeconds(double start);
    static double NowSeconds();

    QSet<QString> WatchFlags, WatchCells;
    QString DebugLog;
    bool Restart = true;
    bool ProgrammerStarted = false;
    std::vector<ProgramNode*> CallStack() const { return callStack_; }
    QSet<ProgramNode*> StopLines;
    Timer tmrInstruction;
    void InstructionTick();

    // Memory timers 1..64.
    double TimerStart(int n) const { return timers_.at(static_cast<std::size_t>(n)).start; }
    double TimerDuration(int n) const { return timers_.at(static_cast<std::size_t>(n)).duration; }

    // What the line made of one of the unit's records cannot be (a basket put onto a position
    // that holds all it takes): reported as the unit's own execution errors are, with the
    // record as the line; the unit stops and asks whether the simulation ends.
    void ReportLineError(const QString& record, const QString& description) { ExecutionError(record, description); }

    // PanelOwner
    bool WatchesFlag(int n) const override;
    void StopAll() override;

    // Asked by the unit of the simulation around it: the emulator window shown, the run ended
    // (call stack overflow, "Stop simulation Now?").
    static inline Event<EmulatedUnit*> showRequested;
    static inline Event<> endSimulationRequested;
    // A report to show in the report window: its caption and its text.
    static inline Event<const QString&, const QString&> reportRequested;
    // A unit started with neither a current nor a next program: its I/O panel is shown.
    static inline Event<EmulatedUnit*> iosRequested;
    // A unit about to go: its windows go with it.
    static inline Event<EmulatedUnit*> destroying;
    // A unit's program was loaded again: views drop every node of the old tree they hold.
    static inline Event<EmulatedUnit*> programLoaded;

private:
    struct Step; // what one instruction did
    // A line the unit only reports, a cell test, a speed, a message, a call of a routine found
    // at loading or a return, executed from the work decoded with its node; false (nothing
    // done) for any other line.
    // Written into the tick that calls it: most ticks run only this.
    [[gnu::always_inline]] inline bool RunDecodedLine(ProgramNode& node);
    // One tick of the instruction timer, written into InstructionTick.
    [[gnu::always_inline]] inline void Tick();
    // Whether the unit runs an instruction now (no trapped error in the Logger, no validation
    // run out of time, a program loaded).
    [[gnu::always_inline]] inline bool MayExecute();
    // The instruction of the current line, as ExecuteInstruction() runs it.
    [[gnu::always_inline]] inline void ExecuteCurrentLine();
    // A button's command (ESC, its letters, CR) as ExecuteInstruction(command) executes it:
    // only its record is sent, found once per unit (a stopped unit is started again often).
    void ExecuteCommand(Button button);
    std::array<PreparedRecordRef, 5> commandRecords_{};
    // Any instruction, read from its text. Kept out of line: most ticks never come here.
    [[gnu::noinline]] void ExecuteInFull(const QString& immediate);
    void Dispatch(Step& s);
    void FinishInstruction(Step& s);
    // The end of an instruction that goes on past work (the line executed, or the routine a
    // call entered, or the call line a return came back to): work's mark and, for a routine,
    // its header's record; then the line after work becomes current.
    void GoPast(ProgramNode* work);
    // A call of a routine found at loading, or a return to a calling line, executed as in
    // full; false (nothing done) for one read in full (a routine not found, a call stack that
    // would overflow, a return with nothing to return to).
    [[gnu::noinline]] bool RunCall(ProgramNode& node, bool always);
    [[gnu::noinline]] bool RunReturn(ProgramNode& node);
    // A line of the work decoded at loading that asks for more than its record (an output, a
    // cell moved, a timer started, a stop, the program's end, a jump to its routine's end), run
    // as in full.
    [[gnu::noinline]] bool RunLineWork(ProgramNode& node);
    // The work of "#" (its node, null when read from a text alone), "O"/"o", "T"/"t", "M" and
    // "c", read from the instruction.
    void EnterProgram(ProgramNode* node);
    void SetOutput(const QString& t);
    void TimeOutput(const QString& t);
    void MoveCell(const QString& t);
    void StartTimer(const QString& t);
    // Each call line's routine, found once the program is loaded.
    void FindCallees();
    // The line that comes next becomes current (stay: the unit waits on its line).
    [[gnu::always_inline]] inline void MoveTo(ProgramNode* next, bool stay);
    void PushCall(ProgramNode* node);
    void PopCall();
    void CallRoutine(Step& s, const QString& key, const QString& missingText, bool show);
    void ReturnFromRoutine(Step& s);
    // The return of ReturnFromRoutine with a call on the stack: the call line returned to.
    ProgramNode* ReturnToCaller();
    void SetRoutineKey(QStringView section, QStringView number);
    void CaseLabel(Step& s);
    void EndOfProgram();
    // Emulation Mode: the robot's real port opened, XON sent.
    void OpenEmulationPort();
    void ReadInputs(Step& s);
    // A single read of a loading's detector takes the code its basket stack presents.
    void TakeStackCode(int n);
    void Pause(Step& s);
    void TimerWait(Step& s);
    // Whether memory timer n (in range) still runs, with the time it has left; a timer that
    // has run out is ended here (the unit no longer waits on it).
    bool TimerRunsOn(int n, double& remaining);
    void CancelWait();
    void WatchCell(int index);
    void WatchFlag(int n);
    void Stop();
    // The box of edit mode ("Edit and Save the program in PX 7000"), with a beep.
    void ShowEditBox();
    // Robots in the middle of a move take one step (a unit left stepping or stopped).
    static void IncrementMovingRobots();
    void AskNextProgram(bool allow65 = true);
    int Cell(int index) const;
    void SetCell(int index, int v);
    void RefreshRow(int index);
    void ShowCell(int index) const; // the row of a cell made from its value
    UnitIOPanel& PanelFor(UnitIOPanel::Kind kind, int n);
    // A timed output on the activator of the installation's fixed reader: a reading of the
    // stacks' next basket code (the next program when they have none) is simulated.
    void ActivateBarcodeReader(int n);
    void ExecutionError(const QString& text, const QString& description);
    // The message as the unit keeps it (Message copies it); out of range throws.
    const QString& MessageAt(int n) const;

    clsProgrammer* client_ = nullptr;
    // The robot of client_, found once: the robot owns its unit (made with it, never handed
    // over, gone with it), so it lives as long as client_ does, and the unit's parent is
    // never changed. Looking it up through the unit's weak reference cost a hash and a cast
    // at every tick.
    clsRobot* robot_ = nullptr;
    // What every tick reads and writes comes first, together: the unit's large tables below
    // would otherwise spread it over cache lines of its own.
    ProgramNode* currentNode_ = nullptr;
    int cp_ = 0, np_ = 0, cd_ = 0, status_ = 0;
    int robotNumber_ = 0;     // the robot's place in gRobots, found at the first record
    bool overflowed_ = false; // the call stack ran over: the run ends
    int pendingWait_ = 0;
    std::vector<std::int16_t> cells_;
    ProgramTree nodes_;
    std::unique_ptr<UnitIOPanel> ios_;
    QString program_;
    // The rows whose cells changed since the menus were read.
    mutable std::vector<bool> staleRows_;
    mutable bool anyStaleRow_ = false;
    mutable DescriptionMenus menus_;
    std::vector<ProgramNode*> problems_;
    std::vector<bool> cellUsed_;
    struct MemoryTimer {
        double start = 0, duration = 0;
    };
    std::array<MemoryTimer, kUnitTimers + 1> timers_{};
    double pauseStart_ = 0;
    bool editRequested_ = false;
    bool refreshEnabled_ = false;
    int controlsStatus_ = -1; // the run state of the last EnableControls
    std::vector<ProgramNode*> callStack_;
    // The calls the stack holds at most: the call that would be one more ends the run.
    static constexpr std::size_t kMaxCallDepth = 16;
    QString routineKey_;
    int waitingForInput_ = 0, waitingForFlag_ = 0;
    std::array<QString, kUnitMessages + 1> messages_{};
    // What the unit does with each message beyond sending it, found when the messages load: a
    // bracketed message is otherwise read at every run of its line only to be found plain.
    enum class MessageCommand : std::uint8_t {
        None,       // sent only
        Validation, // "[U": ends a validation run while one runs
        ActedOn,    // "[RC]" or "[HH]": always acted on
    };
    std::array<MessageCommand, kUnitMessages + 1> messageCommands_{};
    std::array<QString, 65> procedures_{};
    QString startCaption_ = QStringLiteral("START");
    int ownCase_ = 0;         // without a client
    QByteArray recordBytes_;  // a record not framed on the stack, its storage kept from one to the next
    // With prepared, the bytes are that record's, framed.
    void SendUnitBytes(QByteArrayView bytes, const PreparedRecordRef* prepared = nullptr);
    // SendUnitBytes of a prepared record's bytes, written into the tick.
    [[gnu::always_inline]] inline void SendPreparedBytes(const PreparedRecordRef& record);
    // keep: where the record found for a text with a value is kept.
    void SendFramedRecord(QStringView text, QStringView tail, const QString* value,
                          const PreparedRecordRef* prepared = nullptr, PreparedRecordRef* keep = nullptr);
    // The record a step sends, when that is its line's own instruction with the value it read
    // and the line's kept record is of that value; false (nothing sent) for any other.
    bool SendValueRecord(const Step& s);
    // A line's prepared record sent as its bytes are kept; false (nothing sent) for a line
    // without one or with a record too long to be kept so. Written into its callers: a unit
    // sends a routine's header at every call.
    [[gnu::always_inline]] inline bool SendPreparedRecord(const PreparedRecordRef& record);
    // The record prepared for what a step sends, when that is a line's own instruction (with
    // its message); null for any other record.
    const PreparedRecordRef* LineRecord(const Step& s);
    // The record of a message line with its message, made once per line and set of messages;
    // null unless message is the line's message as the unit keeps it.
    const PreparedRecordRef* MessageRecord(ProgramNode& node, QStringView message);
    std::uint64_t messagesRevision_ = 1;
    int& Case() { return client_ ? client_->CurrentCase : ownCase_; }
};

} // namespace orbel
