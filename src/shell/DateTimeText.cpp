/*
 * Turns OLE date values (days since 1899-12-30) and counts of seconds into display text, and
 * converts between days and seconds. Functions that take a date go through Split, which rounds to
 * whole seconds once, so that date and time parts agree. Those that take seconds check NoValue
 * first and give an empty text for negative or unusable input. Hms does the common hh:mm:ss layout
 * for both groups.
 */
#include "shell/DateTimeText.h"

#include "platform/NumberText.h"
#include "shell/TextHelpers.h"

#include <QLocale>
#include <cmath>

namespace orbel {

namespace {
constexpr long long kSecondsPerDay = 86400;
const QDate kOleEpoch(1899, 12, 30);
constexpr double kLargestDate = 2958465; // 9999-12-31, the last date the formats can show

// A date value as whole days and the seconds of its time of day, rounded to the second.
// Before the epoch the fraction still counts forward from the day's midnight (-1.25 is
// 1899-12-29 06:00), as OLE automation dates have it.
struct DaySeconds {
    long long days = 0;
    long long seconds = 0;
};

DaySeconds Split(double date) {
    // Unusable input becomes day 0 at 00:00:00, so callers get a valid date instead of an error.
    if (!std::isfinite(date) || std::fabs(date) > kLargestDate) return {};
    double whole = std::trunc(date);
    // -1.25 gives day -1 and 0.25 * 86400 = 21600 seconds, 06:00.
    DaySeconds r{static_cast<long long>(whole), std::llround(std::fabs(date - whole) * kSecondsPerDay)};
    // Rounding can reach a full day: 0.999999 is 86399.9 seconds, rounds to 86400 and becomes day
    // 1 at 00:00:00. Without the carry the time would read 24:00:00.
    if (r.seconds >= kSecondsPerDay) {
        r.seconds -= kSecondsPerDay;
        r.days += 1;
    }
    return r;
}

// hours is passed separately so that the caller decides whether it wraps at 24; seconds is the
// full count, from which minutes and seconds are taken. Hms(1, 3725) gives 01:02:05.
QString Hms(long long hours, long long seconds) {
    const long long minutes = seconds / 60 % 60, rest = seconds % 60;
    if (hours >= 0 && hours < 100 && minutes >= 0 && rest >= 0) {
        // The common case in one piece: every basket's residence is written every second.
        const auto digit = [](long long d) { return QChar(static_cast<char16_t>(u'0' + d)); };
        const QChar text[8] = {digit(hours / 10),   digit(hours % 10),   QLatin1Char(':'), digit(minutes / 10),
                               digit(minutes % 10), QLatin1Char(':'),    digit(rest / 10), digit(rest % 10)};
        return QString(text, 8);
    }
    QString out = FormatTwoDigits(hours);
    out.reserve(out.size() + 6);
    out += QLatin1Char(':');
    out += FormatTwoDigits(seconds / 60 % 60);
    out += QLatin1Char(':');
    out += FormatTwoDigits(seconds % 60);
    return out;
}

bool NoValue(double seconds) {
    return !std::isfinite(seconds) || seconds < 0 || seconds > kLargestDate * kSecondsPerDay;
}
} // namespace

QString DateText(double date) {
    QDate d = kOleEpoch.addDays(Split(date).days);
    return QStringLiteral("%1-%2-%3")
        .arg(d.year(), 4, 10, QChar('0'))
        .arg(FormatTwoDigits(d.month()), FormatTwoDigits(d.day()));
}

QString TimeText(double date) {
    long long s = Split(date).seconds;
    return Hms(s / 3600, s);
}

QString DateAndTimeText(double date) {
    return DateText(date) + ' ' + TimeText(date);
}

QString MonthDateText(double date) {
    // Written as a negation so that NaN also gives an empty text. DateTimeText then trims the
    // blank and shows the time alone: 0.5 gives 12:00:00.
    if (!(date > 1)) return {};
    QDate d = kOleEpoch.addDays(Split(date).days);
    return QStringLiteral("%1-%2-%3")
        .arg(d.year(), 4, 10, QChar('0'))
        .arg(QLocale().monthName(d.month(), QLocale::ShortFormat), FormatTwoDigits(d.day()));
}

QString DateTimeText(double date) {
    return (MonthDateText(date) + ' ' + ShortTimeText(date, false)).trimmed();
}

QString MinSecText(double date) {
    long long s = Split(date).seconds;
    return FormatTwoDigits(s / 60 % 60) + ':' + FormatTwoDigits(s % 60);
}

QString ShortTimeText(double date, bool hoursWhenNeeded) {
    long long s = Split(date).seconds;
    long long hours = s / 3600;
    QString minSec = MinSecText(date);
    // 0.01 is 864 seconds: 14:24 with the flag, 00:14:24 without.
    if (hoursWhenNeeded && hours == 0) return minSec;
    return FormatTwoDigits(hours) + ':' + minSec;
}

QString SecondsToHMS(double seconds) {
    if (NoValue(seconds)) return {};
    long long s = std::llround(seconds);
    return Hms(s / 3600, s);
}

QString SecondsToTimeOfDay(double seconds) {
    if (NoValue(seconds)) return {};
    long long s = std::llround(seconds);
    // Wraps at midnight: 90000 seconds give 01:00:00, where SecondsToHMS gives 25:00:00.
    return Hms(s / 3600 % 24, s);
}

QString ResidenceText(double seconds) {
    if (NoValue(seconds)) return {};
    long long s = std::llround(seconds);
    // Minutes are not wrapped into hours: 3725 seconds give 62:05.
    return FormatTwoDigits(s / 60) + ':' + FormatTwoDigits(s % 60);
}

QString DurationText(double days) {
    if (!std::isfinite(days)) return {};
    if (std::fabs(days) > kLargestDate) return {};
    // The range was tested above, and the negated value takes the positive path, so this recurses
    // once.
    if (days < 0) return QChar('-') + DurationText(-days);
    long long total = std::llround(days * kSecondsPerDay);
    long long wholeDays = total / kSecondsPerDay;
    long long rest = total % kSecondsPerDay;
    QString text;
    // Days appear from one full day on: 1.5 gives 001:12:00:00, 0.5 gives 12:00:00.
    if (wholeDays > 0) text = QStringLiteral("%1:").arg(wholeDays, 3, 10, QChar('0'));
    return text + Hms(rest / 3600, rest);
}

long long TimeToSeconds(double date) {
    DaySeconds s = Split(date);
    return s.days * kSecondsPerDay + s.seconds;
}

// Numbers are dates in days, so 2 gives 172800. Times count from midnight, with milliseconds
// dropped. Unreadable text and other types give 0, the same as midnight of day 0.
long long DateToSeconds(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return TimeToSeconds(ToOleDate(value.toDateTime()));
    case QMetaType::QDate:
        return TimeToSeconds(ToOleDate(QDateTime(value.toDate(), QTime(0, 0))));
    case QMetaType::QTime:
        return value.toTime().isValid() ? value.toTime().msecsSinceStartOfDay() / 1000 : 0;
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return TimeToSeconds(value.toDouble());
    case QMetaType::QString: {
        QString t = value.toString().trimmed();
        // Tried before the time formats, so "0.5" is half a day, 43200 seconds.
        if (auto n = ParseNumber(t)) return TimeToSeconds(*n);
        for (const char* f : {"H:mm:ss", "H:mm"}) {
            QTime time = QTime::fromString(t, QString::fromLatin1(f));
            if (time.isValid()) return time.msecsSinceStartOfDay() / 1000;
        }
        for (const char* f : {"yyyy-MM-dd H:mm:ss", "yyyy-MM-dd H:mm", "yyyy-MM-dd"}) {
            QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(f));
            if (dt.isValid()) return TimeToSeconds(ToOleDate(dt));
        }
        return 0;
    }
    default:
        return 0;
    }
}

double SecondsToDays(double seconds) {
    if (!std::isfinite(seconds) || std::fabs(seconds) > kLargestDate * kSecondsPerDay) return 0;
    long long s = std::llround(seconds);
    // Whole days and the remainder are converted separately: 90000 seconds give 1 + 3600 / 86400,
    // about 1.0417.
    return static_cast<double>(s / kSecondsPerDay) + static_cast<double>(s % kSecondsPerDay) / kSecondsPerDay;
}

QString HoursText(double days) {
    // Rounds to tenths of an hour: 1.02 days are 24.48 hours and become 24.5.
    double hours = std::round(days * 24 * 10) / 10;
    return NumberText(hours) + QStringLiteral(" Hours");
}

} // namespace orbel
