/*
 * Checks text replacement and small formatting helpers, then the conversions between day numbers,
 * seconds and readable times. Dates are doubles that count days from 1899-12-30 with the time of
 * day as the fraction, so expected values are built from fractions of a day. The tests stand
 * alone, except that the default locale set in one of them stays set for the process.
 */
#include "shell/DateTimeText.h"
#include "shell/TextHelpers.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace orbel;

namespace {

// One row of the table. The texts are UTF-8 and are converted to QString before use.
struct ReplaceCase {
    const char* text;
    const char* searched;
    const char* replacement;
    const char* expected;
};

// Replacement repeats until nothing is found, so four blanks become two and then one, and "abb"
// goes through "xab" to "xxa". When the replacement itself holds the searched text this would
// never end, so then a single pass is made.
TEST(ReplaceAll, Cases) {
    const ReplaceCase cases[] = {
        {"banana", "a", "aa", "baanaanaa"}, // replacement holds the searched text: one pass
        {"a    b  c", "  ", " ", "a b c"},  // runs of blanks shrink to one
        {"abb", "ab", "xa", "xxa"},         // occurrences formed by a replacement go too
        {"cost $5", "$", "$$", "cost $$5"}, // a searched text inside any marker is safe
        {"a\u00a3$%!?\u00e5b", "a", "aa", "aa\u00a3$%!?\u00e5b"}, // text holding the old marker
        {"unchanged", "", "x", "unchanged"},                      // empty searched text
        {"AbA", "a", "x", "AbA"},                                 // letter case counts
    };
    for (const auto& c : cases) {
        // A separate variable for each row, because ReplaceAll takes the text by reference and may
        // change it.
        QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(ReplaceAll(text, QString::fromUtf8(c.searched), QString::fromUtf8(c.replacement)),
                  QString::fromUtf8(c.expected))
            << c.text << " / " << c.searched;
    }
}

TEST(ReplaceAll, InPlaceFlagDecidesWhetherTheCallersTextChanges) {
    QString text = "a,b";
    // The result is returned either way. Since false leaves the comma in place, the later call
    // with true still has something to replace.
    EXPECT_EQ(ReplaceAll(text, ",", ".", false), "a.b");
    EXPECT_EQ(text, "a,b");
    EXPECT_EQ(ReplaceAll(text, ",", ".", true), "a.b");
    EXPECT_EQ(text, "a.b");
}

TEST(TextHelpers, RemoveValueBetweenAndCodes) {
    QString t = "xaabby";
    RemoveAllOccurrences(t, "ab"); // "xaabby" -> "xaby" -> "xy"
    EXPECT_EQ(t, "xy");
    // The blanks next to both markers are trimmed from the value.
    EXPECT_EQ(ValueBetween("[Name] = Line 1 ;", "=", ";"), "Line 1");
    EXPECT_EQ(ValueBetween("abc=", "=", ";"), "") << "start marker last in the text";
    EXPECT_EQ(ValueBetween("a;b=c", "=", ";"), "") << "end marker only before the start";
    // Pads to two digits without counting the sign, and never cuts a longer number.
    EXPECT_EQ(FormatTwoDigits(5), "05");
    EXPECT_EQ(FormatTwoDigits(-5), "-05");
    EXPECT_EQ(FormatTwoDigits(123), "123");
    // The euro sign gives 80, its code in the Windows-1252 character set, and not its Unicode
    // value 20AC.
    EXPECT_EQ(CharCodesText(QString::fromUtf8("A\u20ac\n"), true), "41 80 0A");
    EXPECT_EQ(CharCodesText("A\n", false), "065 010");
    // The argument is the number of the highest bit, counted from 0: bits 0 to 3 give 1 + 2 + 4 +
    // 8 = 15, and -1 leaves no bit at all. For 31 the result exceeds a signed 32-bit integer.
    EXPECT_EQ(AllBitsMask(3), 15);
    EXPECT_EQ(AllBitsMask(0), 1);
    EXPECT_EQ(AllBitsMask(-1), 0);
    EXPECT_EQ(AllBitsMask(31), 4294967295.0);
}

constexpr double kHour = 1.0 / 24;
constexpr double kSecond = 1.0 / 86400;

TEST(DateTimeText, FixedFormats) {
    // Month names such as "Mar" follow the default locale, so it is fixed here to keep the
    // expected texts the same on every computer.
    QLocale::setDefault(QLocale::c());
    // 2010-03-05 is day 40242 after 1899-12-30; 08:04:09 in the day.
    const double d = 40242 + 8 * kHour + (4 * 60 + 9) * kSecond;
    EXPECT_EQ(DateText(d), "2010-03-05");
    EXPECT_EQ(TimeText(d), "08:04:09");
    EXPECT_EQ(DateAndTimeText(d), "2010-03-05 08:04:09");
    EXPECT_EQ(MonthDateText(d), "2010-Mar-05");
    EXPECT_EQ(MonthDateText(1), "") << "no date set";
    EXPECT_EQ(DateTimeText(d), "2010-Mar-05 08:04:09");
    EXPECT_EQ(DateTimeText(0.5), "12:00:00") << "time only: no date part, trimmed";
    EXPECT_EQ(MinSecText(d), "04:09");
    const double t = (5 * 60 + 7) * kSecond; // 00:05:07
    // The flag drops the hours only when they are zero; the value at 08:04:09 keeps them.
    EXPECT_EQ(ShortTimeText(t, true), "05:07");
    EXPECT_EQ(ShortTimeText(t, false), "00:05:07");
    EXPECT_EQ(ShortTimeText(d, true), "08:04:09");
    // A time a hair below midnight rounds into the next day, not to "24:00:00".
    EXPECT_EQ(DateAndTimeText(40242 + 1 - 0.1 * kSecond), "2010-03-06 00:00:00");
    // Before 1899-12-30 the fraction still counts forward from midnight.
    EXPECT_EQ(DateAndTimeText(-1.25), "1899-12-29 06:00:00");
}

TEST(DateTimeText, SecondsAndDurations) {
    EXPECT_EQ(SecondsToHMS(3725), "01:02:05");
    // Hours run on past 24 here, while SecondsToTimeOfDay starts again at midnight and turns 25
    // hours into 01:00:00.
    EXPECT_EQ(SecondsToHMS(100 * 3600), "100:00:00");
    EXPECT_EQ(SecondsToHMS(-1), "");
    EXPECT_EQ(SecondsToHMS(std::nan("")), "");
    EXPECT_EQ(SecondsToTimeOfDay(25 * 3600), "01:00:00");
    EXPECT_EQ(ResidenceText(125), "02:05");
    EXPECT_EQ(ResidenceText(3725), "62:05") << "a residence of an hour and more is not shown as minutes";
    EXPECT_EQ(ResidenceText(-3), "");
    // The three-digit day count appears only once a whole day is reached.
    EXPECT_EQ(DurationText(1.5), "001:12:00:00");
    EXPECT_EQ(DurationText(0.5), "12:00:00");
    EXPECT_EQ(HoursText(0.5), "12 Hours");
    // Half an hour plus a tenth of an hour, both written as parts of a day.
    EXPECT_EQ(HoursText(1.0 / 48 + 0.1 / 24), "0.6 Hours");
}

TEST(DateTimeText, SecondsConversionsLeaveTheirArgument) {
    double oneDayOneHour = 1 + kHour;
    // The whole day counts too: 24 + 1 hours.
    EXPECT_EQ(TimeToSeconds(oneDayOneHour), 25 * 3600);
    EXPECT_EQ(oneDayOneHour, 1 + kHour);
    EXPECT_EQ(DateToSeconds(QVariant(QString("10:30:15"))), 10 * 3600 + 30 * 60 + 15);
    EXPECT_EQ(DateToSeconds(QVariant(1.5)), 36 * 3600);
    // Text that is no date, like an empty variant, gives 0 and no error.
    EXPECT_EQ(DateToSeconds(QVariant(QString("not a date"))), 0);
    EXPECT_EQ(DateToSeconds(QVariant()), 0);
    EXPECT_DOUBLE_EQ(SecondsToDays(90000), 1 + kHour);
    // About 11.43 days, which a double cannot hold exactly, so the way back has to round to the
    // whole second.
    EXPECT_EQ(TimeToSeconds(SecondsToDays(987654)), 987654);
}

TEST(DateTimeText, OleDateRoundTrip) {
    QDateTime when(QDate(2026, 12, 14), QTime(9, 30, 15));
    EXPECT_EQ(FromOleDate(ToOleDate(when)), when);
    EXPECT_EQ(DateAndTimeText(when), "2026-12-14 09:30:15");
}

} // namespace
