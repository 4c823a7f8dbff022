#include "emulator/InputAlarmTimers.h"

#include "platform/Scheduler.h"

#include <map>
#include <memory>

namespace orbel {

namespace {

struct InputAlarmTimer {
    Timer timer;
    QString tag;
};

std::map<int, std::unique_ptr<InputAlarmTimer>>& Timers() {
    static std::map<int, std::unique_ptr<InputAlarmTimer>> timers;
    return timers;
}

InputAlarmTimer& TimerOf(int robotId) {
    auto& slot = Timers()[robotId];
    if (!slot) {
        slot = std::make_unique<InputAlarmTimer>();
        slot->timer.SetInterval(1000);
        InputAlarmTimer* t = slot.get();
        t->timer.SetHandler([t] {
            t->timer.SetEnabled(false);
            t->tag.clear();
        });
    }
    return *slot;
}

} // namespace

void StartInputAlarmTimer(int robotId, const QString& tag) {
    InputAlarmTimer& t = TimerOf(robotId);
    t.tag = tag;
    t.timer.SetEnabled(false);
    t.timer.SetEnabled(true);
}

bool InputAlarmTimerRunning(int robotId) {
    const auto it = Timers().find(robotId);
    return it != Timers().end() && it->second->timer.Enabled();
}

QString InputAlarmTimerTag(int robotId) {
    const auto it = Timers().find(robotId);
    return it == Timers().end() ? QString() : it->second->tag;
}

void StopInputAlarmTimer(int robotId) {
    const auto it = Timers().find(robotId);
    if (it == Timers().end()) return;
    it->second->timer.SetEnabled(false);
    it->second->tag.clear();
}

void StopAllInputAlarmTimers() {
    for (auto& [id, t] : Timers()) {
        t->timer.SetEnabled(false);
        t->tag.clear();
    }
}

} // namespace orbel
