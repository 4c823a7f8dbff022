#include "platform/Scheduler.h"

#include "platform/ErrorGuard.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <iterator>
#include <unordered_map>
#include <unordered_set>

namespace orbel {

namespace {

// Real time on the Qt event loop.
class QtScheduler : public Scheduler {
public:
    QtScheduler() { clock_.start(); }
    std::uint32_t Now() override { return static_cast<std::uint32_t>(clock_.elapsed()); }

    TimerId Arm(int intervalMs, bool repeat, std::function<void()> callback) override {
        TimerId id = nextId_++;
        auto* t = new QTimer();
        t->setSingleShot(!repeat);
        t->setInterval(intervalMs);
        QObject::connect(t, &QTimer::timeout, [this, id, repeat, cb = std::move(callback)]() {
            if (!repeat) Disarm(id);
            cb();
        });
        timers_[id] = t;
        t->start();
        return id;
    }

    void Disarm(TimerId id) override {
        auto it = timers_.find(id);
        if (it == timers_.end()) return;
        it->second->stop();
        it->second->deleteLater();
        timers_.erase(it);
    }

    void Sleep(int ms) override {
        if (ms > 0) QThread::msleep(static_cast<unsigned long>(ms));
    }

    // The one read of the wall clock in the program.
    QDateTime CurrentDateTime() override { return QDateTime::currentDateTime(); }
    std::int64_t CurrentEpochMs() override { return QDateTime::currentMSecsSinceEpoch(); }

private:
    QElapsedTimer clock_;
    TimerId nextId_ = 1;
    std::unordered_map<TimerId, QTimer*> timers_;
};

} // namespace

Scheduler& detail::RealTimeScheduler() {
    static QtScheduler s;
    return s;
}
void SetScheduler(Scheduler* scheduler) {
    detail::presentScheduler = scheduler;
    detail::presentVirtualMs = scheduler ? scheduler->VirtualMs() : nullptr;
}
QDateTime CurrentDateTime() {
    return gScheduler().CurrentDateTime();
}
std::int64_t CurrentEpochMs() {
    return gScheduler().CurrentEpochMs();
}
QDate CurrentDate() {
    return CurrentDateTime().date();
}
QTime CurrentTime() {
    return CurrentDateTime().time();
}

namespace {
std::unordered_set<const Scheduler*>& LiveSchedulers() {
    static std::unordered_set<const Scheduler*> live;
    return live;
}
} // namespace

TimerId Scheduler::ArmTimer(int intervalMs, Timer& timer) {
    return Arm(intervalMs, true, [&timer] { timer.Fire(); });
}

Scheduler::Scheduler() { LiveSchedulers().insert(this); }
Scheduler::~Scheduler() { LiveSchedulers().erase(this); }
bool Scheduler::Alive(const Scheduler* s) { return s && LiveSchedulers().count(s) > 0; }

Timer::~Timer() {
    if (id_ && Scheduler::Alive(armedOn_)) armedOn_->Disarm(id_);
}

void Timer::SetEnabled(bool enabled) {
    enabled_ = enabled;
    Rearm();
}

void Timer::Rearm() {
    if (id_ && Scheduler::Alive(armedOn_)) armedOn_->Disarm(id_);
    id_ = 0;
    armedOn_ = nullptr;
    if (!enabled_ || interval_ <= 0) return;
    armedOn_ = &gScheduler();
    id_ = armedOn_->ArmTimer(interval_, *this);
}

namespace {
// A Timer's tick, with the guard written out: a tick is most of what a simulation fires, and
// the virtual scheduler's loop runs it in place (a call cost as much as the rest of a firing).
[[gnu::always_inline, gnu::flatten]] inline void Tick(const std::function<void()>& onTick) {
    if (onTick) GuardHere("Timer tick", onTick);
}
} // namespace

void Timer::Fire() {
    Tick(onTick_);
}

QDateTime VirtualScheduler::DefaultStart() {
    return QDateTime(QDate(2026, 1, 5), QTime(8, 0));
}

namespace {
// The slot of a timer is the low half of its id; the high half is the arming's number, so an
// id is never reused and never 0.
constexpr int kSlotBits = 32;
constexpr TimerId kSlotMask = (TimerId{1} << kSlotBits) - 1;
} // namespace

void VirtualScheduler::Queue(std::int64_t due, std::uint64_t order, std::uint32_t slot) {
    // Looked for from the latest: a timer is mostly queued one interval ahead, near the end.
    std::size_t k = count_; // where a new queue goes
    while (k > 0 && At(k - 1).due > due)
        --k;
    if (k > 0 && At(k - 1).due == due) {
        hint_ = &At(k - 1);
        hint_->items.push_back(Queued{order, slot});
        return;
    }
    if (count_ == ring_.size()) {
        // A ring twice the size, the queues from its start.
        std::vector<Bucket> larger(2 * ring_.size());
        for (std::size_t j = 0; j < count_; ++j)
            larger[j] = std::move(At(j));
        ring_ = std::move(larger);
        ringMask_ = ring_.size() - 1;
        first_ = 0;
    }
    // The queues from k on move one place later; the free place's storage comes to k.
    for (std::size_t j = count_; j > k; --j) {
        Bucket& to = At(j);
        Bucket& from = At(j - 1);
        to.due = from.due;
        to.head = from.head;
        std::swap(to.items, from.items);
    }
    ++count_;
    Bucket& made = At(k);
    made.due = due;
    made.head = 0;
    made.items.push_back(Queued{order, slot});
    hint_ = &made;
}

void VirtualScheduler::DropFront() {
    Bucket& front = At(0);
    front.due = kNoDue;
    front.head = 0;
    front.items.clear();
    first_ = (first_ + 1) & ringMask_;
    --count_;
}

VirtualScheduler::Entry* VirtualScheduler::Find(TimerId id) {
    const std::size_t slot = static_cast<std::size_t>(id & kSlotMask);
    if (id == 0 || slot >= slots_.size() || slots_[slot].id != id) return nullptr;
    return &slots_[slot];
}

void VirtualScheduler::Free(std::uint32_t slot) {
    slots_[slot].id = 0;
    slots_[slot].order = 0;
    --armed_;
    // A handler may be running this very callback: the slot waits until the handlers are done.
    if (firing_ > 0)
        retired_.push_back(slot);
    else
        Release(slot);
}

void VirtualScheduler::Release(std::uint32_t slot) {
    // Destroyed once the books are in order: what the callback held may arm or disarm timers.
    const std::function<void()> gone = std::move(*slots_[slot].callback);
    *slots_[slot].callback = nullptr;
    slots_[slot].timer = nullptr;
    freeSlots_.push_back(slot);
}

void VirtualScheduler::ReleaseRetired() {
    while (!retired_.empty()) {
        const std::uint32_t slot = retired_.back();
        retired_.pop_back();
        Release(slot);
    }
}

TimerId VirtualScheduler::Arm(int intervalMs, bool repeat, std::function<void()> callback) {
    return ArmSlot(intervalMs, repeat, std::move(callback), nullptr);
}

TimerId VirtualScheduler::ArmTimer(int intervalMs, Timer& timer) {
    return ArmSlot(intervalMs, true, {}, &timer);
}

TimerId VirtualScheduler::ArmSlot(int intervalMs, bool repeat, std::function<void()> callback, Timer* timer) {
    // Timers armed and disarmed again and again leave stale entries behind: queue the live
    // timers again before the stale entries outweigh them.
    if (queued_ > 64 && queued_ > 4 * armed_) {
        std::vector<std::uint32_t> live;
        for (std::size_t k = 0; k < slots_.size(); ++k)
            if (slots_[k].id != 0) live.push_back(static_cast<std::uint32_t>(k));
        std::sort(live.begin(), live.end(), [this](std::uint32_t a, std::uint32_t b) {
            const Entry& x = slots_[a];
            const Entry& y = slots_[b];
            return x.due != y.due ? x.due < y.due : x.order < y.order;
        });
        while (count_ > 0)
            DropFront();
        queued_ = 0;
        for (const std::uint32_t k : live)
            Push(slots_[k].due, slots_[k].order, k);
    }
    std::uint32_t slot = 0;
    if (freeSlots_.empty()) {
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back().callback = std::make_unique<std::function<void()>>();
    } else {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    }
    const TimerId id = (nextId_++ << kSlotBits) | slot;
    const int interval = intervalMs < 1 ? 1 : intervalMs;
    const std::uint64_t order = nextOrder_++;
    Entry& e = slots_[slot];
    e.due = now_ + interval;
    e.interval = interval;
    e.repeat = repeat;
    e.id = id;
    e.order = order;
    e.timer = timer;
    *e.callback = std::move(callback);
    ++armed_;
    Push(e.due, order, slot);
    return id;
}

void VirtualScheduler::Disarm(TimerId id) {
    if (Find(id)) Free(static_cast<std::uint32_t>(id & kSlotMask));
}

void VirtualScheduler::Advance(std::int64_t ms) {
    const std::int64_t end = now_ + (ms < 0 ? 0 : ms);
    while (count_ > 0) {
        Bucket& front = ring_[first_];
        if (front.head == front.items.size()) {
            DropFront();
            continue;
        }
        const Queued q = front.items[front.head];
        Entry& e = slots_[q.slot];
        // An entry whose timer was disarmed or has fired since it was queued goes.
        if (e.order != q.order) {
            ++front.head;
            --queued_;
            continue;
        }
        if (front.due > end) break;
        ++front.head;
        // A handler that sleeps has already moved the clock on: time never goes back.
        now_ = std::max(now_, e.due);
        Timer* const timer = e.timer;
        std::function<void()>* const callback = e.callback.get();
        if (e.repeat) {
            e.due += e.interval;
            e.order = nextOrder_++;
            Requeue(e.due, e.order, q.slot);
        } else {
            // Fired once and forgotten; the callback lives until the outermost handler ends.
            --queued_;
            e.id = 0;
            e.order = 0;
            --armed_;
            retired_.push_back(q.slot);
        }
        // A Timer's tick needs none of the books below: its handler belongs to the Timer, not
        // to the slot, so nothing it runs can be freed under it.
        if (timer) {
            Tick(timer->onTick_);
            continue;
        }
        ++firing_;
        struct Fired {
            VirtualScheduler& s;
            ~Fired() {
                if (--s.firing_ == 0 && !s.retired_.empty()) s.ReleaseRetired();
            }
        } fired{*this};
        (*callback)();
    }
    now_ = std::max(now_, end);
}

} // namespace orbel
