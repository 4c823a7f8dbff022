#pragma once
// The wall-clock date of the line link (the start of a unit's step/stop interval, the
// watchdog's log entries). Virtual runs take it from the virtual clock, so that they repeat
// to the byte.

#include <QDateTime>

namespace orbel {

QDateTime LinkNow();

} // namespace orbel
