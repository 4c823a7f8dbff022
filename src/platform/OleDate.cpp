/*
 * Converts local times to and from day counts whose sign applies to the date, while the fraction
 * is a magnitude.
 */
#include "platform/OleDate.h"

#include <cmath>

namespace orbel {

namespace {
const QDate kOleEpoch(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;
} // namespace

double ToOleDate(const QDateTime& dateTime) {
    const QDateTime local = dateTime.toLocalTime();
    const double days = static_cast<double>(kOleEpoch.daysTo(local.date()));
    const double frac = local.time().msecsSinceStartOfDay() / kMsPerDay;
    // 1899-12-28 18:00 is day -2 and 0.75, stored as -2.75.
    return days >= 0 ? days + frac : days - frac;
}

QDateTime FromOleDate(double date) {
    if (!std::isfinite(date) || std::fabs(date) > 3e6) return {}; // beyond 9999-12-31
    double whole = std::trunc(date);
    qint64 ms = std::llround(std::fabs(date - whole) * kMsPerDay);
    if (ms >= static_cast<qint64>(kMsPerDay)) { // rounding reached the next midnight
        ms = 0;
        // Also right before the epoch: a value just above -2 has whole -1, and its next midnight
        // is day 0.
        whole += 1;
    }
    return QDateTime(kOleEpoch.addDays(static_cast<qint64>(whole)), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

} // namespace orbel
