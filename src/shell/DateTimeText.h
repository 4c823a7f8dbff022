#pragma once
// The fixed date, time and duration formats of the program's reports, windows and files.
// Dates are OLE automation dates, as the logging databases store them: days since
// 1899-12-30 as a real number whose fraction is the time of day. Times are shown to the
// whole second; every field has leading zeros. No helper changes its argument.

#include "platform/OleDate.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace orbel {

// Local date and time <-> OLE automation date: ToOleDate, FromOleDate (platform/OleDate.h).

QString DateText(double date);        // yyyy-mm-dd
QString TimeText(double date);        // hh:mm:ss of the time of day
QString DateAndTimeText(double date); // DateText + " " + TimeText
// yyyy-mmm-dd with the month's abbreviated name in the current language; empty for a
// value of 1 or below (no date set).
QString MonthDateText(double date);
QString DateTimeText(double date); // MonthDateText + " " + hh:mm:ss, trimmed
QString MinSecText(double date);   // mm:ss of the time of day (hours dropped)
// mm:ss, preceded by "hh:" unless hoursWhenNeeded is set and the hour is 0.
QString ShortTimeText(double date, bool hoursWhenNeeded);

inline QString DateText(const QDateTime& d) {
    return DateText(ToOleDate(d));
}
inline QString TimeText(const QDateTime& d) {
    return TimeText(ToOleDate(d));
}
inline QString DateAndTimeText(const QDateTime& d) {
    return DateAndTimeText(ToOleDate(d));
}

// Whole seconds as texts; empty for a negative value or NaN (no value).
QString SecondsToHMS(double seconds);       // hours:mm:ss, hours not wrapped (at least two digits)
QString SecondsToTimeOfDay(double seconds); // hh:mm:ss, hours modulo 24
// mm:ss of a residence time; from one hour on the minutes go on counting (75:00), so a
// long residence is never shown as a short one.
QString ResidenceText(double seconds);

// A duration in days: "ddd:" when it has whole days, then hh:mm:ss ("001:12:00:00").
QString DurationText(double days);

// ((whole days * 24 + hour) * 60 + minute) * 60 + second.
long long TimeToSeconds(double date);
// TimeToSeconds of a value taken as a date (a number, a date, a time or a text such as
// "10:30:15" or "2010-03-01 10:30"); 0 when the value is not a date.
long long DateToSeconds(const QVariant& value);
// Seconds (rounded to whole seconds) as a date value in days.
double SecondsToDays(double seconds);
// The days as hours rounded to one decimal and " Hours" ("12.5 Hours").
QString HoursText(double days);

} // namespace orbel
