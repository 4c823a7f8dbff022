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
    // A synchronous read holds the timer while it waits for its answer: no tick comes and the
    // timer reads as disabled. The wait runs the event loop, where polling may be switched off
    // (or on): when the last hold ends the timer runs as the last switch asked, never as it
    // was before the wait.
    virtual void Hold(bool held) = 0;
};

// Holds the timer (when there is one) for its lifetime.
class InstrumentTimerHold {
public:
    explicit InstrumentTimerHold(InstrumentTimer* timer) : timer_(timer) {
        if (timer_) timer_->Hold(true);
    }
    ~InstrumentTimerHold() {
        if (timer_) timer_->Hold(false);
    }
    InstrumentTimerHold(const InstrumentTimerHold&) = delete;
    InstrumentTimerHold& operator=(const InstrumentTimerHold&) = delete;

private:
    InstrumentTimer* timer_;
};

// A timer of the injectable scheduler (virtual time in tests).
class SchedulerInstrumentTimer : public InstrumentTimer {
public:
    // Designed disabled with 500 ms.
    SchedulerInstrumentTimer() { timer_.SetInterval(500); }
    void SetHandler(std::function<void()> onTick) override { timer_.SetHandler(std::move(onTick)); }
    void SetInterval(int ms) override { timer_.SetInterval(ms); }
    int Interval() const override { return timer_.Interval(); }
    void SetEnabled(bool enabled) override {
        wanted_ = enabled;
        timer_.SetEnabled(enabled && holds_ == 0);
    }
    bool Enabled() const override { return timer_.Enabled(); }
    void Hold(bool held) override {
        holds_ += held ? 1 : -1;
        timer_.SetEnabled(wanted_ && holds_ == 0);
    }

private:
    Timer timer_;
    bool wanted_ = false;
    int holds_ = 0;
};

} // namespace orbel
