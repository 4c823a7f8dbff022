/*
 * Turns timer ticks into steps of the simulation or the Logger: a handler finds the object its
 * element serves and hands the work to the robot, lid, agitation, liftout, chain or instrument
 * code. Element i of an array and item i of the matching object list belong together, so the
 * refresh methods number objects from 1 and rebuild the timers in the same pass. Start and Stop
 * both end in that rebuild, which also drops whatever was still armed. A robot move uses two
 * timers, one for steps and one for its end, and either handler disarms the other.
 */
#include "emulator/RunTimeClock.h"

#include "emulator/AccessorySimulation.h"
#include "emulator/ChainStepping.h"
#include "emulator/EmulatorGlobals.h"
#include "emulator/InputAlarmTimers.h"
#include "emulator/RobotMotion.h"
#include "link/InstrumentLink.h"
#include "model/objects/IOConnections.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/ModelTree.h"
#include "model/objects/SimulationLink.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsInstallation.h"
#include "model/objects/clsRobot.h"
#include "platform/ErrorGuard.h"
#include "records/AlarmList.h"
#include "records/Baskets.h"
#include "records/RegisteredInstruments.h"
#include "shell/ProjectSettings.h"
#include "shell/ShellGlobals.h"

#include <cmath>

namespace orbel {

namespace {

bool Running() {
    return gSimulation || gLoggerRunning;
}

// Items are counted from 1 like the timer elements. An entry whose object is gone yields nullptr
// and keeps its place, so later items still match their timers; callers must test the result.
template <class T> T* ItemOf(const ObjectRefList<T>& list, int i) {
    const auto& refs = list.Refs();
    if (i < 1 || i > static_cast<int>(refs.size())) return nullptr;
    return refs[static_cast<std::size_t>(i) - 1].get();
}

// Without an installation the list is empty, and a refresh then leaves only element 0 in its
// array.
std::vector<clsAccessory*> AccessoriesOfType(const QString& type) {
    std::vector<clsAccessory*> out;
    if (!gInstallation) return out;
    for (ModelObject* o : GetObjectsOfClass(QStringLiteral("Accessory"), nullptr, true, type))
        if (auto* a = dynamic_cast<clsAccessory*>(o)) out.push_back(a);
    return out;
}

} // namespace

RunTimeClock& gRunTimeClock() {
    static RunTimeClock clock;
    return clock;
}

// Rebuilding with count 0 makes just element 0 of each array. The refresh and unload methods rely
// on it being there, and the tag list gets an empty entry 0 to stay parallel to tmrRegInstr.
RunTimeClock::RunTimeClock() {
    // The design elements.
    Rebuild(tmrRobots, 0, 0, true, &RunTimeClock::tmrRobots_Timer);
    Rebuild(tmrFinishMovement, 0, 0, true, &RunTimeClock::tmrFinishMovement_Timer);
    Rebuild(tmrLid, 0, 100, false, &RunTimeClock::tmrLid_Timer);
    Rebuild(tmrAgitation, 0, 200, false, &RunTimeClock::tmrAgitation_Timer);
    Rebuild(tmrLiftouts, 0, 0, false, &RunTimeClock::tmrLiftouts_Timer);
    Rebuild(tmrChains, 0, 0, true, &RunTimeClock::tmrChains_Timer);
    Rebuild(tmrRegInstr, 0, 0, false, &RunTimeClock::tmrRegInstr_Timer);
    tmrRegInstrTag.assign(1, QString());
    tmrOutputs.SetHandler([this] { tmrOutputs_Timer(); });
    tmrOutputs.SetInterval(1000);
    tmrBask.SetHandler([this] { tmrBask_Timer(); });
    tmrBask.SetInterval(1000);
    tmrAlerts.SetHandler([this] { tmrAlerts_Timer(); });
    tmrAlerts.SetInterval(gAlertsTimerInterval > 0 ? gAlertsTimerInterval : 10000);
    tmrPopup.SetHandler([] {});
}

// A count of 3 leaves four elements, 0 to 3. Each handler keeps its own number, so elements must
// not change places, and a pointer to element 1 or above is dead after a rebuild.
void RunTimeClock::Rebuild(TimerArray& array, int count, int interval, bool enabled,
                           void (RunTimeClock::*handler)(int)) {
    // Element 0 stays; every other element is destroyed and made again from its design state.
    if (array.empty()) {
        auto design = std::make_unique<Timer>();
        Timer* t = design.get();
        // The raw pointer stays good when the owner moves into the array, because the Timer itself
        // does not move.
        design->SetHandler([t] { t->SetEnabled(false); });
        design->SetInterval(interval);
        design->SetEnabled(enabled);
        array.push_back(std::move(design));
    }
    array.resize(1);
    for (int i = 1; i <= count; ++i) {
        auto element = std::make_unique<Timer>([this, handler, i] { (this->*handler)(i); });
        element->SetInterval(interval);
        element->SetEnabled(enabled);
        array.push_back(std::move(element));
    }
}

// Robot timers are enabled with interval 0, so they wait until a move sets an interval. The
// external liftouts are renumbered here too: the first found gets LiftoutIndex 1 and element 1.
void RunTimeClock::RefreshRobotTimers() {
    Rebuild(tmrRobots, gRobots.Count(), 0, true, &RunTimeClock::tmrRobots_Timer);
    Rebuild(tmrFinishMovement, gRobots.Count(), 0, true, &RunTimeClock::tmrFinishMovement_Timer);
    StopAllInputAlarmTimers();
    tmrLiftouts[0]->SetEnabled(false);
    gExternalLiftouts.Clear();
    const std::vector<clsAccessory*> liftouts = AccessoriesOfType(QStringLiteral("External Liftout"));
    for (std::size_t k = 0; k < liftouts.size(); ++k) {
        gExternalLiftouts.Add(liftouts[k]);
        liftouts[k]->LiftoutIndex = static_cast<int>(k) + 1;
    }
    Rebuild(tmrLiftouts, static_cast<int>(liftouts.size()), 0, false, &RunTimeClock::tmrLiftouts_Timer);
}

// Both kinds share one numbering: with three "Lid" and two "Internal Lid" objects the internal
// ones get 4 and 5. Their timers have an interval but stay off until enabled.
void RunTimeClock::RefreshLidTimers() {
    gLids.Clear();
    std::vector<clsAccessory*> lids = AccessoriesOfType(QStringLiteral("Lid"));
    for (clsAccessory* a : AccessoriesOfType(QStringLiteral("Internal Lid")))
        lids.push_back(a);
    for (std::size_t k = 0; k < lids.size(); ++k) {
        gLids.Add(lids[k]);
        lids[k]->LidIndex = static_cast<int>(k) + 1;
        lids[k]->Zorder(0);
    }
    Rebuild(tmrLid, static_cast<int>(lids.size()), 100, false, &RunTimeClock::tmrLid_Timer);
}

void RunTimeClock::RefreshAgitationTimers() {
    gAgitations.Clear();
    const std::vector<clsAccessory*> agitations = AccessoriesOfType(QStringLiteral("Agitation"));
    for (std::size_t k = 0; k < agitations.size(); ++k) {
        clsAccessory* a = agitations[k];
        gAgitations.Add(a);
        a->BasketTop = 0;
        a->AgitationDirection = -1;
        a->AgitationIndex = static_cast<int>(k) + 1;
        a->Zorder(0);
    }
    Rebuild(tmrAgitation, static_cast<int>(agitations.size()), 200, false, &RunTimeClock::tmrAgitation_Timer);
}

void RunTimeClock::RefreshChainTimers() {
    Rebuild(tmrChains, static_cast<int>(gChains.size()), 0, true, &RunTimeClock::tmrChains_Timer);
    gChainStepIndex.Clear();
}

void RunTimeClock::RefreshAll() {
    RefreshChainTimers();
    RefreshRobotTimers();
    RefreshAgitationTimers();
    RefreshLidTimers();
}

void RunTimeClock::Start(bool logger) {
    tmrOutputs.SetEnabled(true);
    tmrBask.SetEnabled(true);
    // Read again at every start, so a changed setting takes effect; zero or less gives 10 seconds.
    tmrAlerts.SetInterval(gAlertsTimerInterval > 0 ? gAlertsTimerInterval : 10000);
    tmrAlerts.SetEnabled(logger);
    RefreshAll();
}

// The rebuild replaces the robot timers with idle ones, so no pending step or finish tick survives
// the stop.
void RunTimeClock::Stop() {
    tmrOutputs.SetEnabled(false);
    tmrBask.SetEnabled(false);
    tmrAlerts.SetEnabled(false);
    RefreshAll();
}

// A factor of 2 gives 2000, 0.5625 gives 562 (from 562.5), and 0.25 gives 250, raised to 500.
int RunTimeClock::SimulationTickMs(double factor) {
    const auto ms = static_cast<int>(std::nearbyint(1000.0 * factor));
    return ms < 500 ? 500 : ms;
}

void RunTimeClock::tmrRobots_Timer(int i) {
    Timer* self = Element(tmrRobots, i);
    if (!self || self->Interval() == 0) return;
    CpuTimeScope scope(CpuCounter::Robots);
    clsRobot* robot = ItemOf(gRobots, i);
    if (!robot) {
        self->SetInterval(0);
        return;
    }
    // Once a step has come, the steps themselves carry the move to its end.
    if (Timer* finish = Element(tmrFinishMovement, i)) finish->SetInterval(0);
    // Cleared before the step, because MovementIncrement arms this timer again when the move goes
    // on; clearing it afterwards would halt the move.
    self->SetInterval(0);
    if (robot->PerformingMovement) MovementIncrement(*robot, false);
}

// Both timers are disarmed first, so no step follows the finish. A robot no longer performing a
// movement is left alone.
void RunTimeClock::tmrFinishMovement_Timer(int i) {
    Timer* self = Element(tmrFinishMovement, i);
    if (!self || self->Interval() == 0) return;
    self->SetInterval(0);
    if (Timer* robots = Element(tmrRobots, i)) robots->SetInterval(0);
    clsRobot* robot = ItemOf(gRobots, i);
    if (robot && robot->PerformingMovement) FinishCurrentMovement(*robot);
}

void RunTimeClock::tmrLid_Timer(int i) {
    CpuTimeScope scope(CpuCounter::Lids);
    Timer* self = Element(tmrLid, i);
    if (!self) return;
    // The interval is not cleared as for robots; the element switches itself off once neither
    // simulation nor Logger runs, or its lid is gone.
    clsAccessory* lid = Running() ? ItemOf(gLids, i) : nullptr;
    if (!lid) {
        self->SetEnabled(false);
        return;
    }
    LidIncrement(*lid);
}

void RunTimeClock::tmrAgitation_Timer(int i) {
    CpuTimeScope scope(CpuCounter::Agitations);
    Timer* self = Element(tmrAgitation, i);
    if (!self) return;
    clsAccessory* a = Running() ? ItemOf(gAgitations, i) : nullptr;
    if (!a) {
        self->SetEnabled(false);
        return;
    }
    Agitate(*a, false);
}

void RunTimeClock::tmrLiftouts_Timer(int i) {
    CpuTimeScope scope(CpuCounter::Liftouts);
    Timer* self = Element(tmrLiftouts, i);
    if (!self) return;
    clsAccessory* a = Running() ? ItemOf(gExternalLiftouts, i) : nullptr;
    if (!a) {
        self->SetEnabled(false);
        return;
    }
    LiftoutIncrement(*a, false, 0, false);
}

// Does not ask Running() and leaves the interval as it is: here only a zero interval keeps an
// existing element from stepping its chain.
void RunTimeClock::tmrChains_Timer(int i) {
    Timer* self = Element(tmrChains, i);
    if (!self || self->Interval() == 0) return;
    StepChain(i, false);
}

void RunTimeClock::LoadRegistrationTimer(const QString& tag, int intervalMs) {
    // The size before the push is the new element's number: 1 when only element 0 exists. Timer
    // and tag must be added together to share it.
    const int i = static_cast<int>(tmrRegInstr.size());
    auto element = std::make_unique<Timer>([this, i] { tmrRegInstr_Timer(i); });
    element->SetInterval(intervalMs);
    element->SetEnabled(true);
    tmrRegInstr.push_back(std::move(element));
    tmrRegInstrTag.push_back(tag);
}

// All go at once; removing a single element would shift the others away from the numbers their
// handlers hold.
void RunTimeClock::UnloadRegistrationTimers() {
    tmrRegInstr.resize(1);
    tmrRegInstrTag.resize(1);
}

void RunTimeClock::tmrRegInstr_Timer(int i) {
    if (i < 1 || i >= static_cast<int>(tmrRegInstrTag.size())) return;
    // The tag is copied: writing the row may reach code that reloads the timers.
    const QString tag = tmrRegInstrTag[static_cast<std::size_t>(i)];
    WriteRegisteredValue(tag);
}

void RunTimeClock::tmrOutputs_Timer() {
    CpuTimeScope scope(CpuCounter::Outputs);
    const double factor = gSimFactor > 0 ? gSimFactor : 1.0;
    const double now = timeGetTime() / 1000.0;
    // The outputs still running are gathered in a new list, so nothing is erased from the one
    // being walked. Destroyed outputs and those with no start time drop out.
    OrderedDictionary<ObjectRef<OutputBase>> kept;
    for (const auto& [key, ref] : gTimedOutputs.Entries()) {
        OutputBase* o = ref.get();
        if (!o || o->TimerStarted() == 0) continue;
        const double elapsed = std::abs(o->TimerStarted() - now);
        // Times are in seconds, and the factor stretches the interval: with factor 2 an output of
        // 10 s expires after more than 20 s on the clock.
        if (elapsed / factor > o->Interval) {
            o->SetTimerStarted(0);
            continue;
        }
        if (o->Interval == 0) continue;
        kept.Add(key, ref);
    }
    gTimedOutputs = std::move(kept);
    // Set at every tick, so a factor changed during the simulation counts from the next one.
    if (gSimulation) tmrOutputs.SetInterval(SimulationTickMs(gSimFactor));
}

void RunTimeClock::tmrBask_Timer() {
    CpuTimeScope scope(CpuCounter::Baskets);
    for (clsBasket* b : gBaskets().Objects())
        b->OnTimer();
    if (gSimulation) tmrBask.SetInterval(SimulationTickMs(gSimFactor));
}

void RunTimeClock::tmrAlerts_Timer() {
    CpuTimeScope scope(CpuCounter::Alerts);
    // The checks come first, so that the reload follows whatever they recorded.
    AlertChecks();
    ReloadAlarmWindow();
}

void RunTimeClock::AlertChecks() {
    // Counted even when the method returns early, so the count can pass 5 while there is nothing
    // to check; hence the test below is for 5 or more.
    ++alertTicks_;
    if (!gInstallation || gNodes().Count() == 0) return;
    if (!gUseInstrumentsFile) CheckAllInstruments();
    // Residence and maintenance are checked at every fifth call only, about every 50 s with a 10 s
    // timer; calls from outside the timer count as well.
    if (alertTicks_ >= 5) {
        alertTicks_ = 0;
        CheckAllBasketsResidence();
        gInstallation->CheckAllMaintenances();
    }
}

} // namespace orbel
