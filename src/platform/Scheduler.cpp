#include "platform/Scheduler.h"

#include "platform/ErrorGuard.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <algorithm>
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

QtScheduler& RealScheduler() {
    static QtScheduler s;
    return s;
}
Scheduler* current = nullptr;

} // namespace

Scheduler& gScheduler() {
    return current ? *current : RealScheduler();
}
void SetScheduler(Scheduler* scheduler) {
    current = scheduler;
}
std::uint32_t timeGetTime() {
    return gScheduler().Now();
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

Scheduler::Scheduler() { LiveSchedulers().insert(this); }
Scheduler::~Scheduler() { LiveSchedulers().erase(this); }
bool Scheduler::Alive(const Scheduler* s) { return s && LiveSchedulers().count(s) > 0; }

Timer::~Timer() {
    if (id_ && Scheduler::Alive(armedOn_)) armedOn_->Disarm(id_);
}

void Timer::SetInterval(int ms) {
    // Armed on the present scheduler, which lives while it is the present one: nothing to do.
    if (ms == interval_ && id_ && armedOn_ == &gScheduler()) return;
    interval_ = ms;
    Rearm();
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
    id_ = armedOn_->Arm(interval_, true, [this] {
        if (onTick_) Guard("Timer tick", onTick_);
    });
}

QDateTime VirtualScheduler::DefaultStart() {
    return QDateTime(QDate(2026, 1, 5), QTime(8, 0));
}

namespace {
// Heap order: the earliest due time on top, then the earliest armed.
bool Later(std::int64_t dueA, std::uint64_t orderA, std::int64_t dueB, std::uint64_t orderB) {
    return dueA != dueB ? dueA > dueB : orderA > orderB;
}
} // namespace

void VirtualScheduler::Push(std::int64_t due, std::uint64_t order, TimerId id) {
    heap_.push_back(Due{due, order, id});
    std::push_heap(heap_.begin(), heap_.end(),
                   [](const Due& a, const Due& b) { return Later(a.due, a.order, b.due, b.order); });
}

void VirtualScheduler::PopTop() {
    std::pop_heap(heap_.begin(), heap_.end(),
                  [](const Due& a, const Due& b) { return Later(a.due, a.order, b.due, b.order); });
    heap_.pop_back();
}

TimerId VirtualScheduler::Arm(int intervalMs, bool repeat, std::function<void()> callback) {
    // Timers armed and disarmed again and again leave stale entries behind: rebuild the heap
    // from the live timers before they outweigh them.
    if (heap_.size() > 64 && heap_.size() > 4 * timers_.size()) {
        heap_.clear();
        for (const auto& [tid, e] : timers_)
            heap_.push_back(Due{e.due, e.order, tid});
        std::make_heap(heap_.begin(), heap_.end(),
                       [](const Due& a, const Due& b) { return Later(a.due, a.order, b.due, b.order); });
    }
    TimerId id = nextId_++;
    int interval = intervalMs < 1 ? 1 : intervalMs;
    const std::uint64_t order = nextOrder_++;
    timers_[id] = Entry{now_ + interval, interval, repeat, order,
                        std::make_unique<std::function<void()>>(std::move(callback))};
    Push(now_ + interval, order, id);
    return id;
}

void VirtualScheduler::Disarm(TimerId id) {
    const auto it = timers_.find(id);
    if (it == timers_.end()) return;
    if (firing_ > 0) retired_.push_back(std::move(it->second.callback));
    timers_.erase(it);
}

void VirtualScheduler::Advance(std::int64_t ms) {
    const std::int64_t end = now_ + (ms < 0 ? 0 : ms);
    while (!heap_.empty()) {
        const Due top = heap_.front();
        const auto it = timers_.find(top.id);
        // An entry whose timer was disarmed or has fired since it was pushed goes.
        if (it == timers_.end() || it->second.order != top.order) {
            PopTop();
            continue;
        }
        if (top.due > end) break;
        PopTop();
        Entry& e = it->second;
        // A handler that sleeps has already moved the clock on: time never goes back.
        now_ = std::max(now_, e.due);
        std::function<void()>* callback = e.callback.get();
        if (e.repeat) {
            e.due += e.interval;
            e.order = nextOrder_++;
            Push(e.due, e.order, top.id);
        } else {
            // Fired once and forgotten; the callback lives until the outermost handler ends.
            retired_.push_back(std::move(e.callback));
            timers_.erase(it);
        }
        ++firing_;
        struct Fired {
            VirtualScheduler& s;
            ~Fired() {
                if (--s.firing_ == 0) s.retired_.clear();
            }
        } fired{*this};
        (*callback)();
    }
    now_ = std::max(now_, end);
}

} // namespace orbel
