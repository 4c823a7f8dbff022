#pragma once
// OLE automation dates, the form in which the databases store dates and durations: whole
// days since 1899-12-30 plus the time of day as a fraction, local clock time without a
// zone. Before the epoch the fraction still counts forward from midnight (-1.25 is
// 1899-12-29 06:00).

#include <QDateTime>

namespace orbel {

// A date and time in any zone is taken at the local clock.
double ToOleDate(const QDateTime& dateTime);
// To the millisecond; invalid for a value that is no number.
QDateTime FromOleDate(double date);

} // namespace orbel
