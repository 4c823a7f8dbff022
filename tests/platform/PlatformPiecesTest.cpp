/*
 * Exercises the small platform services against concrete values: stored settings, number reading
 * and writing, sound, in-place text changes and the local clock. Where a service is a quicker
 * route to something Qt already does, the test runs both on the same input and compares the
 * results, so Qt's answer is the rule. Settings, the sound switch, the current scheduler and the
 * TZ variable are reached through free functions and outlive a single object. Tests that need a
 * product build a TestProduct first, and those that change the sound switch, scheduler or zone set
 * them again before they end.
 */
#include "platform/LocalClock.h"
#include "platform/NumberText.h"
#include "platform/Scheduler.h"
#include "platform/SettingsStore.h"
#include "platform/Sound.h"
#include "platform/SystemInfo.h"
#include "platform/TextInPlace.h"
#include "support/TestProduct.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <ctime>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <string>

using namespace orbel;

namespace {

TEST(SettingsStore, PersistsPrivatelyUnderTheApplicationTitle) {
    test::TestProduct product(false);
    SaveSetting("Globals", "Path", "/home/u/Plants/Line A.qvg");
    // Commas, a semicolon, an equals sign and a space after a comma can all mean something in an
    // INI file. The whole text must come back as one value, neither split into a list nor cut at
    // the semicolon.
    SaveSetting("Global", "Default Images", "Tank,Oven, Robot;x=1");
    // The slash and backslash belong to the section's name. They must not turn into nested groups,
    // or the lookup by the same name further down would miss.
    SaveSetting("frm/Main\\X", "Left", "120");
    QString file = SettingsFilePath();
    EXPECT_EQ(QFileInfo(file).fileName(), "Orbel Project.ini");
    // Masks out the owner's bits and requires the rest to be zero: neither group nor others may
    // read or write the file.
    EXPECT_EQ(QFileInfo(file).permissions() &
                  (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              0);
    ResetSettingsStore(); // read back from the file, not from memory
    EXPECT_EQ(GetSetting("Globals", "Path"), "/home/u/Plants/Line A.qvg");
    EXPECT_EQ(GetSetting("Global", "Default Images"), "Tank,Oven, Robot;x=1") << "a list stays one text";
    EXPECT_EQ(GetSetting("frm/Main\\X", "Left"), "120");
    // Given a section alone, the call removes the keys in it, so the next lookup falls back to the
    // default passed with it.
    DeleteSetting("Globals");
    EXPECT_EQ(GetSetting("Globals", "Path", "gone"), "gone");
}

// A value the store holds is not written again, but what another program wrote into the file
// meanwhile is seen: the program's value is written over it.
TEST(SettingsStore, AValueHeldIsNotRewrittenUnlessTheFileChanged) {
    test::TestProduct product(false);
    SaveSetting("Globals", "Path", "alpha");
    const QString file = SettingsFilePath();
    // Stamps the file with a time relative to now and returns the stamp as Qt reads it back.
    // Comparing two values read the same way avoids differences from the file system's time
    // resolution.
    const auto age = [&file](int seconds) {
        const auto now = std::filesystem::file_time_type::clock::now();
        std::filesystem::last_write_time(file.toStdString(), now + std::chrono::seconds(seconds));
        return QFileInfo(file).lastModified();
    };
    // A minute in the past leaves no doubt: a rewrite would move the stamp to the present, however
    // fast the test runs.
    const QDateTime before = age(-60);
    SaveSetting("Globals", "Path", "alpha");
    EXPECT_EQ(QFileInfo(file).lastModified(), before) << "the same value, the file untouched";

    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray text = f.readAll();
    f.close();
    ASSERT_TRUE(text.contains("Path=alpha"));
    // Both values have five characters, so the file keeps its length and a check of size alone
    // would not notice the change.
    text.replace("Path=alpha", "Path=beta!");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
    f.close();
    // Moves the stamp a minute ahead, well away from the one the store last met, so the change
    // shows even on a file system with coarse times.
    age(60);
    SaveSetting("Globals", "Path", "alpha");
    // Without this the value held in memory could answer "alpha" although the file still said
    // "beta!".
    ResetSettingsStore();
    EXPECT_EQ(GetSetting("Globals", "Path"), "alpha");
}

TEST(SettingsStore, NumbersAndTruthValues) {
    test::TestProduct product(false);
    SaveSettingBool("Menus", "mnuA", true);
    SaveSettingBool("Menus", "mnuB", false);
    // Truth is stored as the text "-1" and falsehood as "0"; reading is wider, as the "5" below
    // shows.
    EXPECT_EQ(GetSetting("Menus", "mnuA"), "-1");
    EXPECT_EQ(GetSetting("Menus", "mnuB"), "0");
    SaveSetting("Menus", "mnuC", "5");
    EXPECT_TRUE(GetSettingBool("Menus", "mnuC", false)) << "any non-zero value is true";
    EXPECT_TRUE(GetSettingBool("Menus", "absent", true));
    SaveSettingNumber("Options", "Rate", 2.5);
    EXPECT_EQ(GetSetting("Options", "Rate"), "2.5");
    EXPECT_EQ(GetSettingNumber("Options", "Rate", 0), 2.5);
    EXPECT_EQ(GetSettingNumber("Options", "absent", 7), 7);
}

TEST(NumberText, ParsingAndWriting) {
    EXPECT_EQ(ParseNumber(" 1,5 "), 1.5);
    EXPECT_EQ(ParseNumber("-2e3"), -2000);
    // ParseNumber wants the whole text to be one finite decimal number. "12abc" fails for its tail
    // and "1e999" because it exceeds the range of a double, while Val below accepts the leading
    // 12.
    for (const char* bad : {"", "abc", "1.2.3", "inf", "nan", "0x10", "1e999", "12abc"})
        EXPECT_FALSE(ParseNumber(bad).has_value()) << bad;
    EXPECT_EQ(Val("12abc"), 12);
    EXPECT_EQ(Val("  -3,5 kg"), -3.5);
    EXPECT_EQ(Val("abc"), 0);
    EXPECT_EQ(NumberText(1.5), "1.5");
    EXPECT_EQ(NumberText(-1), "-1");
    // The sum is really 0.30000000000000004; rounded to 15 significant digits it is written as
    // 0.3.
    EXPECT_EQ(NumberText(0.1 + 0.2), "0.3");
    EXPECT_EQ(NumberText(-0.0), "0");
    EXPECT_TRUE(TruthOf("True", false));
    EXPECT_FALSE(TruthOf("0", true));
    // A text that is neither a number nor a known word yields the default, so the default here is
    // the answer expected.
    EXPECT_TRUE(TruthOf("what", true));
}

// Whole values are written and whole numbers read without the general conversions, with the
// results those give: the general format with 15 significant digits, and the leading number.
TEST(NumberText, WholeValuesGiveWhatTheGeneralFormsGive) {
    // The values sit around the limit of 15 digits: 999999999999999 is still written in full,
    // while 1e15 needs 16 digits and takes the exponent form. 9007199254740993 is 2^53 + 1, which
    // a double cannot hold, so it is already rounded to 9007199254740992 here.
    std::vector<double> values{1,
                               -1,
                               7,
                               100,
                               -4096,
                               65536,
                               12345678901234,
                               999999999999999,
                               -999999999999999,
                               1e15,
                               -1e15,
                               1e16,
                               123456789012345678.0,
                               9007199254740993.0,
                               0.5,
                               -2.5,
                               1e-5,
                               123.25,
                               1e300};
    // The fixed seed gives the same numbers on every run, so a failure can be repeated.
    std::mt19937_64 random(32);
    for (int i = 0; i < 20000; ++i) {
        // The remainder is taken unsigned, giving 0 to 1999999999999999, and the shift makes that
        // -1000000000000000 to 999999999999999. These magnitudes stay below 2^53, so the
        // conversion to double is exact.
        const auto whole = static_cast<qint64>(random() % 2000000000000000ULL) - 1000000000000000LL;
        values.push_back(static_cast<double>(whole));
        // Adds short numbers, which the wide range would rarely produce. The remainder keeps the
        // sign: -1234567 gives -34567.
        values.push_back(static_cast<double>(whole % 100000));
    }
    for (double v : values) {
        if (v == 0) continue; // written "0", also -0
        EXPECT_EQ(NumberText(v), QLocale::c().toString(v, 'g', 15)) << v;
    }

    struct Case {
        const char* text;
        double value;
    };
    // Val stops at the first character that cannot continue the number: "12e" has no exponent
    // digits and stays 12, while "12e3" is 12000. The long entries reach past what a double holds
    // exactly, and the last lies one below the smallest 64-bit integer, so it cannot be gathered
    // in one.
    for (const Case& c : std::vector<Case>{{"123", 123},
                                           {" 42", 42},
                                           {"+5", 5},
                                           {"007", 7},
                                           {"-12", -12},
                                           {"12abc", 12},
                                           {"12 13", 12},
                                           {"12.5", 12.5},
                                           {"12,5", 12.5},
                                           {"12e3", 12000},
                                           {"12e", 12},
                                           {"12E-1", 1.2},
                                           {"5.", 5},
                                           {".5", 0.5},
                                           {"-", 0},
                                           {"", 0},
                                           {"123456789012345678", 123456789012345678.0},
                                           {"1234567890123456789", 1234567890123456789.0},
                                           {"-9223372036854775809", -9223372036854775809.0}})
        EXPECT_EQ(Val(QString::fromLatin1(c.text)), c.value) << c.text;
    // Needs its own check because -0.0 == 0.0 holds, so an equality test would not notice a lost
    // sign.
    EXPECT_TRUE(std::signbit(Val("-0")));
}

// The fast reading of whole numbers gives exactly what the general reading gives, for every
// form a record's number may take.
TEST(NumberText, WholeNumbersReadAsTheGeneralReadingReadsThem) {
    // 2147483647 is the largest int and 2147483648 the first that overflows, though both have ten
    // digits; length alone cannot decide between them.
    for (const char* text : {"0", "05", "99", "123456789", "1234567890", "2147483647", "2147483648", "-5", "+5",
                             " 5", "5 ", "", " ", "-", "1a", "a1", "0x1F", "1.5", "1,5", "00000000001", "Hi",
                             "Lo", "\t7"}) {
        const QString s = QString::fromLatin1(text);
        // Starts as true so that a failed reading which forgets to clear the flag is caught on
        // texts such as "Hi".
        bool ok = true;
        bool expectedOk = false;
        const int expected = s.toInt(&expectedOk);
        EXPECT_EQ(ToInt(s, &ok), expected) << text;
        EXPECT_EQ(ok, expectedOk) << text;
    }
    // Digits other than the Latin ones take the general road as well.
    const QString arabic = QString(QChar(0x0663));
    EXPECT_EQ(ToInt(arabic), arabic.toInt());
}

TEST(SystemInfo, NamesTheMachineAndTheUser) {
    EXPECT_FALSE(ComputerName().isEmpty());
    EXPECT_FALSE(UserName().isEmpty());
}

TEST(Sound, MissingFilesAndSilentMachinesNeverFail) {
    test::TestProduct product(false);
    EXPECT_FALSE(PlaySoundFile(product.Path("Sounds/Trigger.wav")));
    QFile wav(product.Path("Reset.wav"));
    ASSERT_TRUE(wav.open(QIODevice::WriteOnly));
    // Four bytes make the file exist without holding any sound to play.
    wav.write("RIFF");
    wav.close();
    PlaySoundFile(wav.fileName()); // no sound device here: returns false, never throws or blocks
    SetSoundEnabled(false);
    EXPECT_FALSE(PlaySoundFile(wav.fileName()));
    // The switch is not tied to this test's objects, so it is turned on again for whatever runs
    // next in the process.
    SetSoundEnabled(true);
}

// A text resized in its own storage reads as the library's resize leaves it; a text whose
// storage is shared, borrowed or too small is resized by the library, and a copy sharing the
// old storage keeps its characters.
TEST(TextInPlace, ResizeInPlaceReadsAsResize) {
    struct Case {
        const char* name;
        // A function rather than a finished text: each call builds a new one, so the expected text
        // and the one under test start alike but are prepared separately.
        QString (*make)();
        qsizetype size;
    };
    // fromRawData does not copy, so these characters must outlive every text made from them; being
    // static ensures that.
    static const QChar kBorrowed[] = {u'a', u'b', u'c'};
    const Case cases[] = {
        {"shorter", [] { return QStringLiteral("abcdef") + QString(); }, 2},
        {"empty", [] { return QStringLiteral("abcdef") + QString(); }, 0},
        {"the same", [] { return QStringLiteral("abcdef") + QString(); }, 6},
        {"longer within room",
         [] {
             QString s = QStringLiteral("abcdef") + QString();
             s.reserve(64);
             return s;
         },
         20},
        {"longer than room", [] { return QString(QStringLiteral("ab")).append(QLatin1Char('c')); }, 500},
        {"up to the room's last place",
         [] {
             QString s = QStringLiteral("abc") + QString();
             // The requested size equals the reserved room, so the end mark has to fit just behind
             // the last reserved character.
             s.reserve(8);
             return s;
         },
         8},
        {"literal", [] { return QStringLiteral("abcdef"); }, 3},
        {"borrowed", [] { return QString::fromRawData(kBorrowed, 3); }, 2},
        {"null", [] { return QString(); }, 4},
        {"negative", [] { return QStringLiteral("abcdef") + QString(); }, -1},
    };
    for (const Case& c : cases) {
        for (const bool shared : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (shared ? ", shared" : ""));
            QString expected = c.make();
            const QString before = expected;
            expected.resize(c.size);
            QString text = c.make();
            // Taken before the resize, this second reference makes the storage shared; writing
            // into it in place would change the sharer too, which the check below would show.
            const QString sharer = shared ? text : QString();
            ResizeInPlace(text, c.size);
            EXPECT_EQ(text.size(), expected.size());
            // Characters gained by growing have no defined value, so only the surviving ones are
            // compared: from 6 to 20 that is the first 6, from 6 to 2 the first 2.
            const qsizetype kept = std::min(before.size(), text.size());
            EXPECT_EQ(QStringView(text).left(kept), QStringView(before).left(kept));
            if (shared) {
                EXPECT_EQ(sharer, before);
            }
            // The end mark follows the characters, as the library's text keeps it.
            EXPECT_EQ(text.utf16()[text.size()], u'\0');
        }
    }
}

// A text compared with a literal in place answers as ==, for every way two texts differ.
TEST(TextInPlace, IsTextAnswersAsEquality) {
    // The pairs differ in the first letter, the last letter, case or length. A null text equals an
    // empty literal, and U+0100 lies outside Latin-1, so no single byte can match it.
    const struct {
        QString text;
        const char* literal;
    } cases[] = {
        {QStringLiteral("Oven"), "Oven"},   {QStringLiteral("Tank"), "Oven"},  {QStringLiteral("Ovem"), "Oven"},
        {QStringLiteral("oven"), "Oven"},   {QStringLiteral("Oven "), "Oven"}, {QStringLiteral("Ove"), "Oven"},
        {QString(), ""},                    {QStringLiteral(""), ""},           {QString(), "Oven"},
        {QString::fromLatin1("\xC4ren"), "\xC4ren"}, {QStringLiteral("\u0100ren"), "\xC4ren"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " / " + c.literal);
        // The view reads each byte as one Latin-1 character, so \xC4 is U+00C4; compared as a
        // plain char pointer, Qt would take the bytes as UTF-8.
        const QLatin1StringView literal(c.literal);
        EXPECT_EQ(IsText(c.text, literal), c.text == literal);
    }
    // The loop only shows that IsText and == agree; these two lines fix the answers themselves.
    EXPECT_TRUE(IsText(QStringLiteral("Oven"), QLatin1StringView("Oven")));
    EXPECT_FALSE(IsText(QStringLiteral("Tank"), QLatin1StringView("Oven")));
}

// The status bar's clock reads the local date and time every second without converting the
// clock each time: it gives what the scheduler's own date gives at every reading, through
// midnight, both changes of summer time and a clock set back. (In a zone with summer time.)
TEST(LocalClock, GivesTheSchedulersLocalDateAndTimeAtEveryReading) {
    // The zone and the scheduler are given back however the test ends.
    struct Restore {
        QByteArray zone = qgetenv("TZ");
        // qgetenv returns an empty array both for an unset variable and for an empty one, so this
        // flag decides between restoring and removing it.
        bool hadZone = qEnvironmentVariableIsSet("TZ");
        ~Restore() {
            SetScheduler(nullptr);
            if (hadZone)
                qputenv("TZ", zone);
            else
                qunsetenv("TZ");
            tzset();
        }
    } restore;
    qputenv("TZ", "Europe/Berlin");
    // The C library keeps its own zone data and takes up a changed TZ here, so the call has to
    // follow each change to the variable.
    tzset();
    struct Case {
        const char* what;
        QDateTime startUtc;
    };
    // Starts are given in UTC because a local time can be ambiguous: on 25 October 2026, 02:30 in
    // Berlin comes twice.
    const auto utc = [](int month, int day, int h, int m, int s, int ms) {
        return QDateTime(QDate(2026, month, day), QTime(h, m, s, ms), Qt::UTC);
    };
    // One clock serves all the cases, so what it keeps from one is carried into the next. The last
    // case jumps from October back to a millisecond before the first case's start.
    LocalClock clock;
    for (const Case& c : {Case{"a working morning", utc(1, 5, 7, 0, 0, 0)},
                          Case{"midnight", utc(1, 5, 22, 58, 31, 250)},
                          Case{"summer time begins (02:00 is 03:00)", utc(3, 29, 0, 58, 45, 500)},
                          Case{"summer time ends (03:00 is 02:00 again)", utc(10, 25, 0, 58, 40, 0)},
                          Case{"the clock set back", utc(1, 5, 6, 59, 59, 999)}}) {
        VirtualScheduler scheduler;
        SetScheduler(&scheduler);
        scheduler.SetStart(c.startUtc.toLocalTime());
        // 400 steps of 737 ms cover almost five minutes, enough to cross each change. For
        // midnight, the start is 23:58:31.250 in Berlin, and reading 121, after 89177 ms, is the
        // first of the new day at 00:00:00.427.
        for (int k = 0; k < 400; ++k) {
            const LocalClock::Reading read = clock.Now();
            // Virtual time moves only through Advance, so both readings belong to the same instant
            // and can be compared to the millisecond.
            const QDateTime now = CurrentDateTime();
            ASSERT_EQ(read.date, now.date()) << c.what << " at " << k;
            ASSERT_EQ(read.time, now.time()) << c.what << " at " << k;
            // 737 shares no factor with 1000, so the readings fall at shifting places within the
            // second, and some seconds are read twice.
            scheduler.Advance(737);
        }
        // The scheduler is destroyed at the end of this pass, so it is withdrawn first and no
        // later call reaches it.
        SetScheduler(nullptr);
    }
}

} // namespace
