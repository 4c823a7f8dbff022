#pragma once
// The I/O panel of an emulated programming unit: the single store of the unit's 64 input,
// 64 output and 64 flag states while a simulation runs. Common cells (inputs and outputs
// above the unit's own up to the configured outputs, flags up to the configured flags) are
// one value mirrored on the panels of every emulated unit; inputs above the configured
// inputs read back the output of the same number. Timed outputs and flags count down on
// two 900 ms timers and switch over when their time has run out.
//
// The panel knows no window: its view listens to cellChanged and layoutChanged.

#include "generator/UnitOperands.h"
#include "model/objects/ModelObject.h"
#include "model/objects/SimulationLink.h"
#include "platform/Scheduler.h"
#include "shell/Event.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

namespace orbel {

class clsProgrammer;

// What the panel needs of its emulator window.
class PanelOwner {
public:
    virtual ~PanelOwner() = default;
    // Executes one instruction on the unit, as its own program would.
    virtual void ExecuteInstruction(const QString& instruction) = 0;
    // Whether the flag is watched (a change stops the simulation).
    virtual bool WatchesFlag(int n) const = 0;
    // Stops every unit: a watched timed flag has switched.
    virtual void StopAll() = 0;
};

class UnitIOPanel : public IOPanel {
public:
    static constexpr int kCells = kUnitIOs;
    static constexpr int kTimerMs = 900;
    enum class Kind { Input, Output, Flag };

    struct Cell {
        bool on = false;
        bool enabled = false; // described by the program or wired to the model
        QString tag;          // the description
        QString toolTip;
        bool italic = false;
        bool bold = false;
    };

    // Binds the panel to the unit (its IOs) and starts the count-down timers.
    explicit UnitIOPanel(clsProgrammer* client = nullptr);
    ~UnitIOPanel() override;
    UnitIOPanel(const UnitIOPanel&) = delete;
    UnitIOPanel& operator=(const UnitIOPanel&) = delete;

    clsProgrammer* Client() const;
    void SetClient(clsProgrammer* client);
    PanelOwner* Parent = nullptr;

    // IOPanel: the inputs as the wiring objects set and read them.
    void SetInput(int n, bool on) override { SetInputs(n, on); }
    bool Input(int n) const override { return Inputs(n); }

    bool Inputs(int n) const { return CellAt(Kind::Input, n).on; }
    bool Outputs(int n) const { return CellAt(Kind::Output, n).on; }
    bool Flags(int n) const { return CellAt(Kind::Flag, n).on; }
    // Switch to v when the cell differs; an input above gConfigInputs switches the output.
    void SetInputs(int n, bool v);
    void SetOutputs(int n, bool v);
    void SetFlags(int n, bool v);

    // Sets the cell to v (no value: switches it over); a common cell, unless common, is set
    // alike on every other emulated unit's panel.
    void ToggleInput(int n, bool common, std::optional<bool> v = std::nullopt);
    void ToggleOutput(int n, bool common, std::optional<bool> v = std::nullopt);
    void ToggleFlag(int n, bool common, std::optional<bool> v = std::nullopt);

    // A user's click on a cell (also the description menus): nothing while the Logger runs
    // or on a disabled cell.
    void ClickInput(int n);
    void ClickOutput(int n);
    void ClickFlag(int n);

    // Switches on the robot's saved inputs; stores the inputs that are on as its saved inputs.
    void LoadSavedInputs();
    void SaveActivatedInputs();

    // One count-down step of a timed output or flag.
    void RefreshTimedOutput(int n);
    void RefreshFlag(int n);
    double TimerStarted(int n) const { return Slot(outputTimers_, n).started; }
    double Interval(int n) const { return Slot(outputTimers_, n).interval; }
    double TimerFlagStarted(int n) const { return Slot(flagTimers_, n).started; }
    double FlagInterval(int n) const { return Slot(flagTimers_, n).interval; }
    void SetTimerStarted(int n, double seconds) { Start(outputTimers_, lastOutputTimer_, n, seconds); }
    void SetInterval(int n, double seconds) { Slot(outputTimers_, n).interval = seconds; }
    void SetTimerFlagStarted(int n, double seconds) { Start(flagTimers_, lastFlagTimer_, n, seconds); }
    void SetFlagInterval(int n, double seconds) { Slot(flagTimers_, n).interval = seconds; }

    // The description of a cell marks it enabled and gives its tooltip ("" clears).
    void Describe(Kind kind, int n, const QString& description);
    // The descriptions of the emulator window's description menus, each caption "NN = text":
    // every cell named is described; the others keep what they had.
    void LoadDescriptions(const QStringList& inputs, const QStringList& outputs, const QStringList& flags);
    // The description captions of a kind, as the panel's menus list them.
    const QStringList& Descriptions(Kind kind) const { return descriptions_[static_cast<int>(kind)]; }
    const Cell& CellAt(Kind kind, int n) const;

    // The window title: "IOs ", the robot's name and the mode.
    QString Title() const;

    // A cell's state or marks changed (the view repaints it).
    Event<Kind, int> cellChanged;
    // A panel about to go (its run ends): its windows show it no longer.
    static inline Event<UnitIOPanel*> destroying;

    // The panel of a unit, or nullptr.
    static UnitIOPanel* Of(const clsProgrammer* unit);
    // The common cells of each kind.
    static bool IsCommon(Kind kind, int n);

private:
    struct TimerSlot {
        double started = 0;  // seconds of the millisecond clock, 0 none
        double interval = 0; // simulated seconds
    };
    using Cells = std::array<Cell, kCells + 1>;
    using Timers = std::array<TimerSlot, kCells + 1>;
    static bool InRange(int n) { return n >= 1 && n <= kCells; }
    Cells& CellsOf(Kind kind);
    const Cells& CellsOf(Kind kind) const;
    TimerSlot& Slot(Timers& timers, int n);
    // The start of a cell's timer; last follows the highest cell ever started.
    void Start(Timers& timers, int& last, int n, double seconds);
    const TimerSlot& Slot(const Timers& timers, int n) const;
    void Paint(Kind kind, int n, bool v);
    void Mirror(Kind kind, int n, bool v);
    void CountDown(Kind kind, int n);
    void MultipleLoadings(int clicked);

    ObjectRef<clsProgrammer> client_; // a unit removed meanwhile is none
    std::array<QStringList, 3> descriptions_;
    Cells inputs_{}, outputs_{}, flags_{};
    Timers outputTimers_{}, flagTimers_{};
    // The highest cell whose timer was ever started (0: none): the cells above it have never
    // had one, and the timers' ticks, which look for running timers, stop there.
    int lastOutputTimer_ = 0, lastFlagTimer_ = 0;
    Timer tmrOutputs, tmrFlags;
};

} // namespace orbel
