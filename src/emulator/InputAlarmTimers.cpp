/*
 * Keeps a one-shot timer of one second per robot id, whose tick raises or resets an input alarm.
 * Starting stores a tag and arms the timer; the tick takes the tag, looks up the robot and its
 * unit again, and compares the wait in the unit's previous instruction with the action in the tag.
 * The timers live in one map shared by the functions here: an entry is made at a robot's first
 * start and reused afterwards, and stopping only disables it and empties its tag.
 */
#include "emulator/InputAlarmTimers.h"

#include "model/objects/ModelGlobals.h"
#include "model/objects/clsProgrammer.h"
#include "model/objects/clsRobot.h"
#include "platform/Scheduler.h"
#include "records/Alarms.h"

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

// A second after the wait began: a unit still waiting at its input test raises the alarm
// when the wait and the action disagree (waiting for the input to go off while it alarms when
// active, or the reverse) and resets the active one when they agree.
void Tick(int robotId, InputAlarmTimer& t) {
    // Copied before the original is cleared, because the steps below still read it. The first two
    // characters are the input number and the rest is the action: "07Alarm if active" gives the
    // action "Alarm if active" and an alarm text ending in ", (ix = 07)".
    const QString tag = t.tag;
    t.timer.SetEnabled(false);
    t.tag.clear();
    clsRobot* robot = nullptr;
    for (clsRobot* r : gRobots.Objects())
        if (r->id == robotId) robot = r;
    clsProgrammer* unit = robot ? robot->Programmer() : nullptr;
    if (!unit || tag.size() <= 2) return;
    const QString& previous = unit->PreviousInstruction.Text();
    const bool waitOn = previous.startsWith(QLatin1Char('I'));
    if (!waitOn && !previous.startsWith(QLatin1Char('i'))) return;
    const QString action = tag.mid(2).trimmed();
    const bool ifActive = action == QLatin1String("Alarm if active");
    if (!ifActive && action != QLatin1String("Alarm if not active")) return;
    WeakTarget* object = (ifActive ? unit->pPendingInputAlarm : unit->pPendingInputAlarmNot).get();
    if (!object) return;
    const auto* node = dynamic_cast<const ModelObject*>(object);
    const QString text = (node ? node->OwnName() : QString()) + QStringLiteral(", (ix = ") + tag.left(2) + ')';
    const int type = ifActive ? 21 : 22;
    clsAlarm* active = FindActiveAlarm(object, type, text);
    const bool standing = active && !active->Resetted();
    if (ifActive != waitOn) {
        if (!standing) RaiseAlarm(object, type, text, nullptr);
    } else if (standing) {
        active->SetResetted(true);
    }
}

InputAlarmTimer& TimerOf(int robotId) {
    auto& slot = Timers()[robotId];
    if (!slot) {
        slot = std::make_unique<InputAlarmTimer>();
        slot->timer.SetInterval(1000);
        // The handler keeps a plain pointer, which stays valid because the map holds the timer
        // through a unique_ptr and no entry is erased here.
        InputAlarmTimer* t = slot.get();
        t->timer.SetHandler([t, robotId] { Tick(robotId, *t); });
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
    // Looked up with find, since TimerOf would make a timer for a robot that never had one.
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
