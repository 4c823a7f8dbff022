#pragma once
// The instrument timer (tmrInstruments): one instrument served per tick. Polling reaches it
// through this seam so that the run-time clock, which owns the program's other run-time
// timers, can take it over; until then a timer of the scheduler serves.

#include "platform/Scheduler.h"

#include <functional>

namespace orbel {

class InstrumentTimer {
public:
    virtual ~InstrumentTimer() = default;
    virtual void SetHandler(std::function<void()> onTick) = 0;
    virtual void SetInterval(int ms) = 0;
    virtual int Interval() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool Enabled() const = 0;
};

// A timer of the injectable scheduler (virtual time in tests).
class SchedulerInstrumentTimer : public InstrumentTimer {
public:
    // Designed disabled with 500 ms.
    SchedulerInstrumentTimer() { timer_.SetInterval(500); }
    void SetHandler(std::function<void()> onTick) override { timer_.SetHandler(std::move(onTick)); }
    void SetInterval(int ms) override { timer_.SetInterval(ms); }
    int Interval() const override { return timer_.Interval(); }
    void SetEnabled(bool enabled) override { timer_.SetEnabled(enabled); }
    bool Enabled() const override { return timer_.Enabled(); }

private:
    Timer timer_;
};

} // namespace orbel
