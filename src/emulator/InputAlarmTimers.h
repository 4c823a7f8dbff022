#pragma once
// The robots' input-alarm timers: an "I" or "i" wait on an alarm input arms its robot's
// timer for one second with the input number and the action as tag. While it runs, the
// next record of the unit decides the alarm; at its own tick a unit still waiting raises the
// alarm when the wait and the action disagree and resets it when they agree.

#include <QString>

namespace orbel {

void StartInputAlarmTimer(int robotId, const QString& tag);
bool InputAlarmTimerRunning(int robotId);
QString InputAlarmTimerTag(int robotId);
// Disables the timer and empties its tag.
void StopInputAlarmTimer(int robotId);
void StopAllInputAlarmTimers();

} // namespace orbel
