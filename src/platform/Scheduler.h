#pragma once
// The millisecond clock, the date and the timers of the program. The program runs on real
// time (QElapsedTimer, QTimer and the system clock); tests and benchmarks run on a virtual
// scheduler that fires due timers in a fixed order (due time, then arming order) as fast as
// it can, and whose date is a fixed start plus the virtual milliseconds, so a virtual run
// writes the same dates every time.

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

namespace orbel {

using TimerId = std::uint64_t;

class Timer;

class Scheduler {
public:
    Scheduler();
    virtual ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    // Whether s is a scheduler that still exists: a timer that outlives the scheduler it
    // was armed on (a test's virtual time) must not reach back into it.
    static bool Alive(const Scheduler* s);
    // Milliseconds since an arbitrary start, wrapping like timeGetTime.
    virtual std::uint32_t Now() = 0;
    // Arms a timer; a repeating one fires every intervalMs until stopped.
    virtual TimerId Arm(int intervalMs, bool repeat, std::function<void()> callback) = 0;
    virtual void Disarm(TimerId id) = 0;
    // Arms a Timer's repeating tick: Arm of a callback that runs it, unless the scheduler
    // runs the tick itself (the virtual scheduler does, a tick being most of what it fires).
    virtual TimerId ArmTimer(int intervalMs, Timer& timer);
    // Blocks for ms (virtual: advances the clock, firing what falls due).
    virtual void Sleep(int ms) = 0;
    // The local date and time (virtual: the start date plus the virtual milliseconds).
    virtual QDateTime CurrentDateTime() = 0;
    // The same instant as milliseconds since 1970 UTC, without a time-zone conversion (a
    // local date reads the zone data at every call): for measuring spans many times a second.
    virtual std::int64_t CurrentEpochMs() = 0;

    // The virtual milliseconds of a scheduler that keeps them (null for real time): the clock
    // is read at every record of every unit, and Now() through this needs no virtual call.
    const std::int64_t* VirtualMs() const { return virtualMs_; }

protected:
    const std::int64_t* virtualMs_ = nullptr;
};

namespace detail {
// The scheduler SetScheduler set, read inline: the clock is read at every record and every tick.
inline Scheduler* presentScheduler = nullptr;
// Its virtual milliseconds (null on real time), kept beside it: timeGetTime reads the clock
// with one load less than through the scheduler.
inline const std::int64_t* presentVirtualMs = nullptr;
Scheduler& RealTimeScheduler();
} // namespace detail

inline Scheduler& gScheduler() {
    return detail::presentScheduler ? *detail::presentScheduler : detail::RealTimeScheduler();
}
void SetScheduler(Scheduler* scheduler); // nullptr restores the real-time scheduler

// The classic millisecond clock. Always written in place: every record of every unit reads
// it, and the compiler left it a call in the largest callers.
[[gnu::always_inline]] inline std::uint32_t timeGetTime() {
    if (const std::int64_t* ms = detail::presentVirtualMs) return static_cast<std::uint32_t>(*ms);
    return gScheduler().Now();
}

// The local date and time of the current scheduler. Nothing else reads the wall clock, so
// a virtual run stamps its files, records and reports with the same dates every time.
QDateTime CurrentDateTime();
std::int64_t CurrentEpochMs();
QDate CurrentDate();
QTime CurrentTime();

// A timer in the form the windows use it: an interval, an enabled switch and a handler.
// Disabled or with interval 0 it never fires. Changing the interval while enabled re-arms;
// setting the interval it already runs at leaves it alone (a handler that resets its own
// interval on every tick keeps its rhythm and costs no re-arming).
// Each tick is an entry point and runs through the error guard: a tick that throws is
// reported (shown in a source run) and the timer goes on firing.
class Timer {
public:
    Timer() = default;
    explicit Timer(std::function<void()> onTick) : onTick_(std::move(onTick)) {}
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void SetHandler(std::function<void()> onTick) { onTick_ = std::move(onTick); }
    void SetInterval(int ms) {
        // Armed on the present scheduler, which lives while it is the present one: nothing to do.
        // Inline: a unit sets its interval again at every tick.
        // (The present scheduler compared as it is kept: the real-time one only when none is set.)
        Scheduler* const present = detail::presentScheduler;
        if (ms == interval_ && id_ && (armedOn_ == present || (!present && armedOn_ == &detail::RealTimeScheduler())))
            return;
        interval_ = ms;
        Rearm();
    }
    int Interval() const { return interval_; }
    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_; }

private:
    friend class Scheduler;
    friend class VirtualScheduler;
    void Rearm();
    // One tick, run through the error guard.
    void Fire();
    std::function<void()> onTick_;
    int interval_ = 0;
    bool enabled_ = false;
    TimerId id_ = 0;
    Scheduler* armedOn_ = nullptr;
};

// Virtual time for tests and benchmarks.
class VirtualScheduler : public Scheduler {
public:
    VirtualScheduler() { virtualMs_ = &now_; }
    std::uint32_t Now() override { return static_cast<std::uint32_t>(now_); }
    TimerId Arm(int intervalMs, bool repeat, std::function<void()> callback) override;
    TimerId ArmTimer(int intervalMs, Timer& timer) override;
    void Disarm(TimerId id) override;
    void Sleep(int ms) override { Advance(ms); }
    // The start's epoch milliseconds are kept: converting a local date back to the epoch
    // reads the time zone file every time, and a run asks for the date at every record.
    // The date of the present millisecond is kept too: a basket made and stamped in one take
    // asks for it twice, and each local date made anew reads the zone file again.
    QDateTime CurrentDateTime() override {
        if (dateMs_ != now_ || !date_.isValid()) {
            date_ = start_;
            date_.setMSecsSinceEpoch(startMs_ + now_);
            dateMs_ = now_;
        }
        return date_;
    }
    std::int64_t CurrentEpochMs() override { return startMs_ + static_cast<std::int64_t>(now_); }

    // The date a virtual run starts at unless a test sets another: Monday 5 January 2026,
    // 08:00:00 local time (a working day, far from a change of summer time).
    static QDateTime DefaultStart();
    // The date at virtual millisecond 0; CurrentDateTime follows it with the clock.
    void SetStart(const QDateTime& start) {
        start_ = start;
        startMs_ = start.toMSecsSinceEpoch();
        date_ = QDateTime();
    }
    QDateTime Start() const { return start_; }

    // Moves the clock forward by ms, firing every timer that falls due on the way.
    void Advance(std::int64_t ms);
    // Fires the timers due now, without moving the clock.
    void RunDue() { Advance(0); }
    std::int64_t NowMs() const { return now_; }
    std::size_t ArmedCount() const { return armed_; }

private:
    // Due timers wait in queues, one per due time, kept by due time in a ring (the earliest
    // first; a timer is mostly queued one interval ahead, behind every other queue, where a
    // new queue goes at the end without moving the others). Every arming and every firing
    // of a repeating timer takes a new, greater order, so a timer joins its queue at the end
    // and each queue stays in arming order without a sort. An entry whose timer was disarmed
    // or fired since it was queued is stale and skipped when it reaches the front: it is live
    // exactly when its order is the timer's present order (a timer gone has order 0, which
    // no entry has).
    // Timers live in slots reused after they go, and an id names its slot: a firing finds
    // its timer by index, without a hashed lookup. A slot keeps its callback's storage for the
    // timers that reuse it, so re-arming a timer allocates nothing.
    struct Entry {
        // What a firing reads first.
        std::int64_t due = 0;
        std::uint64_t order = 0; // arming order, for equal due times; 0: no live timer
        int interval = 0;
        bool repeat = false;
        // A Timer's tick is run directly (its Timer outlives the arming: it disarms itself
        // as it goes); any other timer runs its callback.
        Timer* timer = nullptr;
        TimerId id = 0; // 0: the slot is free (or waits to be freed)
        // Held apart from the slots, which a handler arming a timer may move.
        std::unique_ptr<std::function<void()>> callback;
    };
    struct Queued {
        std::uint64_t order;
        std::uint32_t slot;
    };
    // The due time of a place in the ring that holds no queue: no timer is ever due then.
    static constexpr std::int64_t kNoDue = std::numeric_limits<std::int64_t>::min();
    // A place in the ring keeps its entries' storage when its queue goes, for the queue that
    // takes the place next.
    struct Bucket {
        std::int64_t due = kNoDue;
        std::size_t head = 0; // the entries before it have gone
        std::vector<Queued> items;
    };
    TimerId ArmSlot(int intervalMs, bool repeat, std::function<void()> callback, Timer* timer);
    // The k-th queue from the earliest.
    Bucket& At(std::size_t k) { return ring_[(first_ + k) & ringMask_]; }
    // Queues a timer at the end of the queue of its due time. The queue is nearly always
    // there already (a repeating timer joins the one its fellows joined): that is looked for
    // inline, and a new queue made out of line.
    void Push(std::int64_t due, std::uint64_t order, std::uint32_t slot) {
        ++queued_;
        Requeue(due, order, slot);
    }
    // Push of an entry that stands in for one just taken off the front (queued_ unchanged).
    void Requeue(std::int64_t due, std::uint64_t order, std::uint32_t slot) {
        // The queue the last timer joined: the timers of one due time mostly go on together
        // to the same next one. (A place whose queue has gone or moved holds another due
        // time, or none: then the queue is looked for.)
        if (hint_) {
            std::vector<Queued>& items = hint_->items;
            if (hint_->due == due && items.size() != items.capacity()) [[likely]] {
                items.push_back(Queued{order, slot});
                return;
            }
        }
        Queue(due, order, slot);
    }
    // Push without the hint: the queue of the due time found, or made.
    [[gnu::noinline]] void Queue(std::int64_t due, std::uint64_t order, std::uint32_t slot);
    Bucket* hint_ = nullptr; // a place in ring_
    // The earliest queue, emptied, goes; its place keeps its storage.
    void DropFront();
    Entry* Find(TimerId id);
    void Free(std::uint32_t slot);
    void Release(std::uint32_t slot);
    void ReleaseRetired();
    std::int64_t now_ = 0;
    QDateTime start_ = DefaultStart();
    std::int64_t startMs_ = start_.toMSecsSinceEpoch();
    QDateTime date_; // CurrentDateTime at dateMs_ (invalid: none kept)
    std::int64_t dateMs_ = 0;
    std::uint64_t nextId_ = 1;
    std::uint64_t nextOrder_ = 1;
    std::vector<Entry> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::size_t armed_ = 0;
    // The queues: count_ of them from ring_[first_] on, wrapping; the size a power of two.
    std::vector<Bucket> ring_ = std::vector<Bucket>(8);
    // The ring's size less one, kept: the size of a vector of buckets is a division.
    std::size_t ringMask_ = 7;
    std::size_t first_ = 0;
    std::size_t count_ = 0;
    std::size_t queued_ = 0; // entries in the queues, live or stale
    // A handler may disarm its own timer (or one whose handler it was called from): the slots
    // of timers gone while a handler runs keep their callbacks until the outermost handler
    // has returned, and only then are freed for reuse.
    int firing_ = 0;
    std::vector<std::uint32_t> retired_;
};

} // namespace orbel
