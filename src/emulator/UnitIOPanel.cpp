/*
 * Holds the input, output and flag states of one emulated unit and lets them act on each other.
 * Calls arrive at the Set and Click methods, go through the Toggle methods and end in Paint, which
 * stores the state and raises cellChanged. The Toggle methods also carry common cells to the other
 * panels through Mirror, and outputs back to inputs. Two timers step the running count-downs
 * through CountDown, which switches a cell by the same Set methods once its time is up. Mirror
 * finds the other panels through their units' IOs pointer, so SetClient must have bound them
 * first.
 */
#include "emulator/UnitIOPanel.h"

#include "emulator/EmulatorGlobals.h"
#include "generator/SequenceAnalysis.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsProgrammer.h"
#include "model/objects/clsRobot.h"
#include "model/queries/IOLookups.h"
#include "platform/ProfilingCounters.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

#include <algorithm>
#include <cmath>

namespace orbel {

namespace {

// timeGetTime counts milliseconds and wraps to 0 after about 49.7 days. CountDown subtracts a
// slot's start from this value, so starts must be taken from the same clock.
double ClockSeconds() {
    return timeGetTime() / 1000.0;
}

// Runs a timer handler and adds its run time to its profiling counter.
template <class F> void Profiled(CpuCounter counter, F f) {
    CpuTimeScope scope(counter);
    f();
}

} // namespace

UnitIOPanel::UnitIOPanel(clsProgrammer* client) {
    // Only the cells whose timer runs have anything to count down: most have none.
    tmrOutputs.SetHandler([this] {
        Profiled(CpuCounter::Outputs, [this] {
            for (int n = 1; n <= lastOutputTimer_; ++n)
                if (outputTimers_[static_cast<std::size_t>(n)].started != 0) RefreshTimedOutput(n);
        });
    });
    tmrFlags.SetHandler([this] {
        Profiled(CpuCounter::Flags, [this] {
            for (int n = 1; n <= lastFlagTimer_; ++n)
                if (flagTimers_[static_cast<std::size_t>(n)].started != 0) RefreshFlag(n);
        });
    });
    tmrOutputs.SetInterval(kTimerMs);
    tmrFlags.SetInterval(kTimerMs);
    tmrOutputs.SetEnabled(true);
    tmrFlags.SetEnabled(true);
    SetClient(client);
}

UnitIOPanel::~UnitIOPanel() {
    // Raised first, while the panel still has its cells and its unit, so listeners can let go of
    // it in a whole state.
    destroying(this);
    tmrOutputs.SetEnabled(false);
    tmrFlags.SetEnabled(false);
    if (clsProgrammer* unit = client_.get(); unit && unit->IOs == this) unit->IOs = nullptr;
}

clsProgrammer* UnitIOPanel::Client() const {
    return client_.get();
}

void UnitIOPanel::SetClient(clsProgrammer* client) {
    // The old unit is released only if it still points here; another panel may have been bound to
    // it since, and that binding must stay.
    if (clsProgrammer* unit = client_.get(); unit && unit->IOs == this) unit->IOs = nullptr;
    client_ = client;
    if (client) client->IOs = this;
}

UnitIOPanel* UnitIOPanel::Of(const clsProgrammer* unit) {
    return unit ? dynamic_cast<UnitIOPanel*>(unit->IOs) : nullptr;
}

// With gUnitIOs 16 and gConfigOutputs 32, inputs and outputs 17 to 32 are common, while 16 and 33
// are not.
bool UnitIOPanel::IsCommon(Kind kind, int n) {
    if (kind == Kind::Flag) return n >= 1 && n <= gConfigFlags;
    return n > gUnitIOs && n <= gConfigOutputs;
}

UnitIOPanel::Cells& UnitIOPanel::CellsOf(Kind kind) {
    return kind == Kind::Input ? inputs_ : kind == Kind::Output ? outputs_ : flags_;
}

const UnitIOPanel::Cells& UnitIOPanel::CellsOf(Kind kind) const {
    return kind == Kind::Input ? inputs_ : kind == Kind::Output ? outputs_ : flags_;
}

const UnitIOPanel::Cell& UnitIOPanel::CellAt(Kind kind, int n) const {
    // Cell 0 stands for every number outside the panel: always off.
    static const Cell none;
    return InRange(n) ? CellsOf(kind)[static_cast<std::size_t>(n)] : none;
}

// A number outside 1 to kCells lands in slot 0 instead of past the array. The ticks and CountDown
// begin at cell 1, so slot 0 is never counted down.
UnitIOPanel::TimerSlot& UnitIOPanel::Slot(Timers& timers, int n) {
    return timers[InRange(n) ? static_cast<std::size_t>(n) : 0];
}

const UnitIOPanel::TimerSlot& UnitIOPanel::Slot(const Timers& timers, int n) const {
    return timers[InRange(n) ? static_cast<std::size_t>(n) : 0];
}

// A start of 0 stops the count-down and leaves last alone. last only grows: starts on cells 5 and
// then 3 leave it at 5, so a tick looks at cells 1 to 5.
void UnitIOPanel::Start(Timers& timers, int& last, int n, double seconds) {
    Slot(timers, n).started = seconds;
    if (seconds != 0 && InRange(n)) last = std::max(last, n);
}

// With gConfigInputs 32, SetInputs(40, true) turns output 40 on, and ToggleOutput then brings
// input 40 along. An equal state returns early, so repeated calls leave a running output timer
// alone.
void UnitIOPanel::SetInputs(int n, bool v) {
    if (!InRange(n) || Inputs(n) == v) return;
    if (n > gConfigInputs)
        ToggleOutput(n, false, v);
    else
        ToggleInput(n, false, v);
}

void UnitIOPanel::SetOutputs(int n, bool v) {
    if (InRange(n) && Outputs(n) != v) ToggleOutput(n, false, v);
}

void UnitIOPanel::SetFlags(int n, bool v) {
    if (InRange(n) && Flags(n) != v) ToggleFlag(n, false, v);
}

// The caller must have checked n. An output's tooltip may still hold the remaining seconds written
// by CountDown, so it goes back to the description.
void UnitIOPanel::Paint(Kind kind, int n, bool v) {
    Cell& cell = CellsOf(kind)[static_cast<std::size_t>(n)];
    cell.on = v;
    cell.italic = false;
    if (kind == Kind::Output) cell.toolTip = cell.tag;
    cellChanged(kind, n);
}

// Passes common as true, so the receiving panels set their cell without mirroring it again;
// otherwise two panels would call each other without end.
void UnitIOPanel::Mirror(Kind kind, int n, bool v) {
    for (clsProgrammer* unit : gEmulators.Objects()) {
        UnitIOPanel* other = Of(unit);
        if (!other || other == this) continue;
        if (kind == Kind::Input)
            other->ToggleInput(n, true, v);
        else if (kind == Kind::Output)
            other->ToggleOutput(n, true, v);
        else
            other->ToggleFlag(n, true, v);
    }
}

void UnitIOPanel::ToggleInput(int n, bool common, std::optional<bool> v) {
    if (!InRange(n)) return;
    const bool state = v.value_or(!Inputs(n));
    Paint(Kind::Input, n, state);
    if (!common && IsCommon(Kind::Input, n)) Mirror(Kind::Input, n, state);
}

void UnitIOPanel::ToggleOutput(int n, bool common, std::optional<bool> v) {
    if (!InRange(n)) return;
    const bool state = v.value_or(!Outputs(n));
    // A switch from a click, a call or another panel cancels this cell's count-down, so an old
    // timer cannot flip the new state later.
    outputTimers_[static_cast<std::size_t>(n)] = {};
    Paint(Kind::Output, n, state);
    if (!common && IsCommon(Kind::Output, n)) Mirror(Kind::Output, n, state);
    // The input of the same number reads the output back.
    if (n > gConfigInputs) ToggleInput(n, true, state);
}

void UnitIOPanel::ToggleFlag(int n, bool common, std::optional<bool> v) {
    if (!InRange(n)) return;
    const bool state = v.value_or(!Flags(n));
    flagTimers_[static_cast<std::size_t>(n)] = {};
    Paint(Kind::Flag, n, state);
    if (!common && IsCommon(Kind::Flag, n)) Mirror(Kind::Flag, n, state);
}

void UnitIOPanel::ClickInput(int n) {
    if (gLoggerRunning || !CellAt(Kind::Input, n).enabled) return;
    ToggleInput(n, false);
    MultipleLoadings(n);
}

// For robot 1, keeps input LLinput as the OR of the basket detectors at loading positions. With
// detectors 3 and 4, switching 3 off while 4 is on leaves LLinput on. A click on an input that is
// no such detector changes nothing here.
void UnitIOPanel::MultipleLoadings(int clicked) {
    clsRobot* robot = Client() ? Client()->Parent() : nullptr;
    if (!robot || robot->Index() != 1 || LLinput == 0 || clicked == LLinput) return;
    std::vector<int> loadings;
    for (int i = 1; i <= gConfigInputs; ++i) {
        const InputBase* input = InputByNumber(i, robot);
        if (!input || input->Action != QLatin1String("Detected Basket")) continue;
        if (IsLoadingPosition(dynamic_cast<const clsPosition*>(input->ObjectNode()))) loadings.push_back(i);
    }
    if (std::find(loadings.begin(), loadings.end(), clicked) == loadings.end()) return;
    bool any = false;
    for (int i : loadings)
        any = any || Inputs(i);
    SetInputs(LLinput, any);
}

void UnitIOPanel::ClickOutput(int n) {
    if (gLoggerRunning || !CellAt(Kind::Output, n).enabled) return;
    ToggleOutput(n, false);
    if (!Parent) return;
    // Outputs(n) is read after the toggle, so the instruction carries the new state: output 5
    // going on gives O05, going off o05.
    const QString instruction =
        QString(Outputs(n) ? QLatin1Char('O') : QLatin1Char('o')) + QString::number(n).rightJustified(2, '0');
    Parent->ExecuteInstruction(instruction);
}

void UnitIOPanel::ClickFlag(int n) {
    if (gLoggerRunning || !CellAt(Kind::Flag, n).enabled) return;
    ToggleFlag(n, false);
}

void UnitIOPanel::LoadSavedInputs() {
    clsRobot* robot = Client() ? Client()->Parent() : nullptr;
    if (!robot) return;
    for (const QString& element : robot->SavedInputs.split(QLatin1Char(','))) {
        bool number = false;
        const int m = element.trimmed().toInt(&number);
        // Inputs are only switched on here; one that is on but not listed stays on. The text "3,
        // 7,x" sets 3 and 7 and skips x.
        if (number && m >= 1 && m <= gMaxIOs) SetInputs(m, true);
    }
}

void UnitIOPanel::SaveActivatedInputs() {
    clsRobot* robot = Client() ? Client()->Parent() : nullptr;
    if (!robot) return;
    QStringList on;
    // Robot 1 also saves the inputs above the unit's own. When they are loaded again, SetInputs
    // mirrors the common ones to the other panels.
    const int last = robot->Index() == 1 ? gMaxIOs : gUnitIOs;
    for (int n = 1; n <= last && n <= kCells; ++n)
        if (Inputs(n)) on << QString::number(n);
    robot->SavedInputs = on.join(QLatin1Char(','));
}

void UnitIOPanel::RefreshTimedOutput(int n) {
    if (n < 1) return;
    CountDown(Kind::Output, n);
}

void UnitIOPanel::RefreshFlag(int n) {
    CountDown(Kind::Flag, n);
}

void UnitIOPanel::CountDown(Kind kind, int n) {
    if (!InRange(n)) return;
    const bool output = kind == Kind::Output;
    TimerSlot& slot =
        output ? outputTimers_[static_cast<std::size_t>(n)] : flagTimers_[static_cast<std::size_t>(n)];
    if (slot.started == 0) return;
    const double factor = gSimFactor > 0 ? gSimFactor : 1.0;
    // Clock time divided by the factor gives simulated time. With interval 10, factor 0.5 and 4
    // clock seconds gone, elapsed is 8, fraction is 0.8 and the tooltip shows 2 seconds left.
    const double elapsed = std::abs(ClockSeconds() - slot.started) / factor;
    const double fraction = slot.interval == 0 ? 1.0 : elapsed / slot.interval;
    Cell& cell = CellsOf(kind)[static_cast<std::size_t>(n)];
    if (fraction > 0.99) {
        slot.started = 0;
        // An interval of 0 ends at the first step without switching the cell.
        if (slot.interval != 0) {
            slot.interval = 0;
            // The switch clears the timer and puts the description back as tooltip.
            if (output)
                SetOutputs(n, !Outputs(n));
            else
                SetFlags(n, !Flags(n));
        }
        cell.italic = cell.bold = false;
        cell.toolTip = cell.tag;
        if (!output && Parent && Parent->WatchesFlag(n) && !gLoggerRunning) Parent->StopAll();
    } else {
        cell.italic = cell.bold = true;
        cell.toolTip = cell.tag + QStringLiteral(": ") +
                       QString::number(std::lround(slot.interval - elapsed)) + QLatin1Char(' ') +
                       Translate(QStringLiteral("seconds"));
    }
    cellChanged(kind, n);
    const bool shared = output ? n > gUnitIOs && n <= gConfigInputs : n <= gConfigFlags;
    if (!shared) return;
    // Copies the count-down's marks and tooltip only. The on state is not written here; it travels
    // through Mirror when a common cell switches.
    for (clsProgrammer* unit : gEmulators.Objects()) {
        UnitIOPanel* other = Of(unit);
        if (!other || other == this) continue;
        Cell& mirrored = other->CellsOf(kind)[static_cast<std::size_t>(n)];
        mirrored.toolTip = cell.toolTip;
        mirrored.italic = cell.italic;
        mirrored.bold = cell.bold;
        other->cellChanged(kind, n);
    }
}

void UnitIOPanel::Describe(Kind kind, int n, const QString& description) {
    if (!InRange(n)) return;
    Cell& cell = CellsOf(kind)[static_cast<std::size_t>(n)];
    // This gates clicks only: the Set methods and the timers also switch a cell that has no
    // description.
    cell.enabled = !description.isEmpty();
    cell.tag = description;
    cell.toolTip = description;
    cellChanged(kind, n);
}

void UnitIOPanel::LoadDescriptions(const QStringList& inputs, const QStringList& outputs,
                                   const QStringList& flags) {
    // The order must match Kind, because k is cast to it below.
    const std::array<const QStringList*, 3> lists = {&inputs, &outputs, &flags};
    for (int k = 0; k < 3; ++k) {
        descriptions_[static_cast<std::size_t>(k)] = *lists[static_cast<std::size_t>(k)];
        for (const QString& caption : *lists[static_cast<std::size_t>(k)]) {
            // Splits at the first separator: "05 = Lid = open" describes cell 5 as "Lid = open".
            // Captions without a separator or a number are skipped.
            const qsizetype equals = caption.indexOf(QStringLiteral(" = "));
            if (equals < 0) continue;
            bool number = false;
            const int n = caption.left(equals).trimmed().toInt(&number);
            if (number && n != 0) Describe(static_cast<Kind>(k), n, caption.mid(equals + 3));
        }
    }
}

QString UnitIOPanel::Title() const {
    clsRobot* robot = Client() ? Client()->Parent() : nullptr;
    QString title = Translate(QStringLiteral("IOs ")) + (robot ? robot->Text() : QString());
    if (gEmulatorMode)
        title += QStringLiteral(" - ") + Translate(QStringLiteral("Emulation Mode"));
    else if (gDebugMode)
        title += QStringLiteral(" - Debug Control Center");
    else
        title += QStringLiteral(" - ") + Translate(QStringLiteral("Simulation Mode"));
    return title;
}

} // namespace orbel
