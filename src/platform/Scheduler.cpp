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

TimerId VirtualScheduler::Arm(int intervalMs, bool repeat, std::function<void()> callback) {
    TimerId id = nextId_++;
    int interval = intervalMs < 1 ? 1 : intervalMs;
    timers_[id] = Entry{now_ + interval, interval, repeat, nextOrder_++, std::move(callback)};
    return id;
}

void VirtualScheduler::Disarm(TimerId id) {
    timers_.erase(id);
}

void VirtualScheduler::Advance(std::int64_t ms) {
    const std::int64_t end = now_ + (ms < 0 ? 0 : ms);
    for (;;) {
        // The next timer: earliest due, then earliest armed.
        auto next = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it) {
            if (it->second.due > end) continue;
            if (next == timers_.end() || it->second.due < next->second.due ||
                (it->second.due == next->second.due && it->second.order < next->second.order))
                next = it;
        }
        if (next == timers_.end()) break;
        // A handler that sleeps has already moved the clock on: time never goes back.
        now_ = std::max(now_, next->second.due);
        TimerId id = next->first;
        auto callback = next->second.callback; // the handler may disarm or re-arm itself
        if (next->second.repeat) {
            next->second.due += next->second.interval;
            next->second.order = nextOrder_++;
        } else {
            timers_.erase(next);
        }
        (void)id;
        callback();
    }
    now_ = std::max(now_, end);
}

} // namespace orbel
