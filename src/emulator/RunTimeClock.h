#pragma once
// The run-time clock of simulations and of the Logger: every time-driven step (robot moves,
// lids, agitations, external liftouts, chain steps, timed outputs, basket clocks, alarm
// checks) runs from its timers on the one user-interface thread, in virtual time under
// tests. Timers that serve one object each are arrays whose element 0 serves nothing and
// whose elements 1..n are rebuilt from the installation; an element with interval 0 is idle,
// and the handlers disarm themselves.

#include "model/objects/ModelObject.h"
#include "platform/ProfilingCounters.h"
#include "platform/Scheduler.h"

#include <QString>
#include <memory>
#include <vector>

namespace orbel {

class clsAccessory;

// The lids ("Lid", then "Internal Lid") and the agitations, item i served by element i of
// tmrLid and tmrAgitation; rebuilt with the arrays.
inline ObjectRefList<clsAccessory> gLids;
inline ObjectRefList<clsAccessory> gAgitations;

using TimerArray = std::vector<std::unique_ptr<Timer>>;

class RunTimeClock {
public:
    RunTimeClock();
    RunTimeClock(const RunTimeClock&) = delete;
    RunTimeClock& operator=(const RunTimeClock&) = delete;

    // The arrays, element 0 included.
    TimerArray tmrRobots, tmrFinishMovement, tmrLid, tmrAgitation, tmrLiftouts, tmrChains;
    // The registration timers of registered instruments: element i writes the value of the
    // instrument whose number is tmrRegInstrTag[i]. Loaded and unloaded only by the
    // registration reader, never by the refreshes below.
    TimerArray tmrRegInstr;
    std::vector<QString> tmrRegInstrTag;
    Timer tmrOutputs, tmrBask, tmrAlerts, tmrPopup;

    // Element i of an array, or nullptr when it does not exist. Inline: every robot move asks
    // for its timers.
    static Timer* Element(TimerArray& array, int i) {
        if (i < 0 || i >= static_cast<int>(array.size())) return nullptr;
        return array[static_cast<std::size_t>(i)].get();
    }

    // Rebuild the arrays from the installation (a simulation load, a Logger start or stop).
    void RefreshRobotTimers();
    void RefreshLidTimers();
    void RefreshAgitationTimers();
    void RefreshChainTimers();
    void RefreshAll();

    // The next registration timer element: tag, interval, enabled.
    void LoadRegistrationTimer(const QString& tag, int intervalMs);
    // Every registration timer element but the design element 0 unloaded.
    void UnloadRegistrationTimers();

    // A simulation or the Logger starts: timed outputs run and the arrays are rebuilt; alarm
    // checks run with the Logger only. Stop switches both off.
    void Start(bool logger);
    void Stop();

    // Handlers, public so that other parts may run a tick at once.
    void tmrRobots_Timer(int i);
    void tmrFinishMovement_Timer(int i);
    void tmrLid_Timer(int i);
    void tmrAgitation_Timer(int i);
    void tmrLiftouts_Timer(int i);
    void tmrChains_Timer(int i);
    void tmrRegInstr_Timer(int i);
    void tmrOutputs_Timer();
    void tmrBask_Timer();
    void tmrAlerts_Timer();
    // The alert tick's checks without the alarm list's reload (the list's own Refresh runs them).
    void AlertChecks();

    // The output and basket ticks of a simulation: 1000 ms times the factor, rounded half
    // to even, at least 500 ms.
    static int SimulationTickMs(double factor);
    int AlertTicks() const { return alertTicks_; }

private:
    void Rebuild(TimerArray& array, int count, int interval, bool enabled,
                 void (RunTimeClock::*handler)(int));
    int alertTicks_ = 0;
};

RunTimeClock& gRunTimeClock();

} // namespace orbel
