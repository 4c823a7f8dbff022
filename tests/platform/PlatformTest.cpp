#include "platform/ErrorGuard.h"
#include "platform/Prompter.h"
#include "platform/Scheduler.h"
#include "platform/SettingsStore.h"
#include "platform/TextFile.h"
#include "shell/ShellGlobals.h"
#include "support/TestProduct.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace orbel;

TEST(VirtualScheduler, FiresByDueTimeThenArmingOrder) {
    test::TestProduct product(false);
    VirtualScheduler& s = product.scheduler;
    std::vector<std::string> fired;
    s.Arm(30, false, [&] { fired.push_back("a30"); });
    s.Arm(10, false, [&] { fired.push_back("b10"); });
    s.Arm(30, false, [&] { fired.push_back("c30"); });
    s.Arm(20, true, [&] { fired.push_back("r20"); });
    s.Advance(40);
    std::vector<std::string> want{"b10", "r20", "a30", "c30", "r20"};
    EXPECT_EQ(fired, want);
    EXPECT_EQ(s.Now(), 40u);
}

TEST(VirtualScheduler, TimerClassFollowsEnabledAndInterval) {
    test::TestProduct product(false);
    int ticks = 0;
    Timer t([&] { ++ticks; });
    t.SetInterval(100);
    product.scheduler.Advance(500);
    EXPECT_EQ(ticks, 0) << "a disabled timer never fires";
    t.SetEnabled(true);
    product.scheduler.Advance(1000);
    EXPECT_EQ(ticks, 10);
    t.SetInterval(0);
    product.scheduler.Advance(1000);
    EXPECT_EQ(ticks, 10) << "interval 0 stops the timer";
}

TEST(VirtualScheduler, HandlerMayDisarmItself) {
    test::TestProduct product(false);
    int ticks = 0;
    Timer t;
    t.SetHandler([&] {
        if (++ticks == 3) t.SetEnabled(false);
    });
    t.SetInterval(10);
    t.SetEnabled(true);
    product.scheduler.Advance(1000);
    EXPECT_EQ(ticks, 3);
}

// A handler that sleeps (a port restarted after a pause) moves the clock on inside the tick;
// the time seen after it, by the next timers and by the caller, never goes back.
TEST(VirtualScheduler, ASleepInsideATickNeverTurnsTheClockBack) {
    test::TestProduct product(false);
    VirtualScheduler& s = product.scheduler;
    std::vector<std::uint32_t> seen;
    s.Arm(10, false, [&] {
        s.Sleep(500);
        seen.push_back(s.Now());
    });
    s.Arm(20, false, [&] { seen.push_back(s.Now()); }); // falls due during the sleep
    s.Arm(600, false, [&] { seen.push_back(s.Now()); });
    s.Advance(100);
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{20, 510}));
    EXPECT_EQ(s.Now(), 510u) << "the clock stays where the sleep left it";
    s.Advance(100);
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{20, 510, 600}));
    EXPECT_EQ(s.Now(), 610u);
}

// A tick is an entry point: what it throws goes through the error guard, and the timer
// fires on. A delivered run passes the error over; a source run shows it once per throw.
TEST(VirtualScheduler, ATickThatThrowsIsPassedOverAndTheTimerFiresOn) {
    struct Case {
        const char* run;
        VBool trapErrors;
        std::size_t shown;
    };
    for (const Case& c : {Case{"delivered", kTrue, 0}, Case{"source", kFalse, 2}}) {
        SCOPED_TRACE(c.run);
        test::TestProduct product(false);
        if (c.shown) {
            product.prompter.ExpectBox(QStringLiteral("tank 3 has no level switch"));
            product.prompter.ExpectBox(QStringLiteral("unknown error"));
        }
        const VBool saved = gTrapErrors;
        gTrapErrors = c.trapErrors;
        int ticks = 0;
        Timer t([&] {
            ++ticks;
            if (ticks == 2) throw OrbelError(QStringLiteral("tank 3 has no level switch"));
            if (ticks == 3) throw 42; // not even an exception class
        });
        t.SetInterval(10);
        t.SetEnabled(true);
        EXPECT_NO_THROW(product.scheduler.Advance(100));
        gTrapErrors = saved;
        EXPECT_EQ(ticks, 10) << "seven ticks after the last throw";
        EXPECT_TRUE(t.Enabled());
        EXPECT_EQ(product.prompter.shown.size(), c.shown);
        if (c.shown) {
            EXPECT_TRUE(product.prompter.Saw("tank 3 has no level switch"));
            EXPECT_TRUE(product.prompter.Saw("unknown error"));
        }
    }
}

// The date of a virtual run is its start plus the virtual milliseconds, in handlers too
// (a tick sees its own due time); the real-time scheduler gives the system clock.
TEST(VirtualScheduler, TheDateFollowsTheVirtualClock) {
    test::TestProduct product(false);
    VirtualScheduler& s = product.scheduler;
    EXPECT_EQ(VirtualScheduler::DefaultStart(), QDateTime(QDate(2026, 1, 5), QTime(8, 0)));
    EXPECT_EQ(CurrentDateTime(), VirtualScheduler::DefaultStart());
    std::vector<QTime> seen;
    Timer t([&] { seen.push_back(CurrentTime()); });
    t.SetInterval(1500);
    t.SetEnabled(true);
    s.Advance(3999);
    t.SetEnabled(false);
    EXPECT_EQ(seen, (std::vector<QTime>{QTime(8, 0, 1, 500), QTime(8, 0, 3)}));
    EXPECT_EQ(CurrentDateTime(), QDateTime(QDate(2026, 1, 5), QTime(8, 0, 3, 999)));
    s.Advance(16 * 3600 * 1000);
    EXPECT_EQ(CurrentDate(), QDate(2026, 1, 6)) << "past midnight the date turns";
    EXPECT_EQ(CurrentTime(), QTime(0, 0, 3, 999));
    s.SetStart(QDateTime(QDate(2030, 6, 30), QTime(23, 0)));
    EXPECT_EQ(CurrentDateTime(), QDateTime(QDate(2030, 7, 1), QTime(15, 0, 3, 999))) << "a set start";

    SetScheduler(nullptr);
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime real = CurrentDateTime();
    EXPECT_LE(before, real);
    EXPECT_LE(real, QDateTime::currentDateTime());
    SetScheduler(&s);
}

TEST(ScriptedPrompter, AnswersFromQueueAndRecords) {
    test::TestProduct product(false);
    product.prompter.AnswerMessage(MsgResult::No);
    EXPECT_EQ(MsgBox("Save Changes?", MsgButtons::YesNoCancel, MsgIcon::Question), MsgResult::No);
    EXPECT_EQ(MsgBox("Second", MsgButtons::YesNo), MsgResult::Yes) << "empty queue answers the first button";
    product.prompter.AnswerInput(QString("12"));
    EXPECT_EQ(InputBox("Value"), "12");
    EXPECT_EQ(InputBox("Cancelled"), "");
    ASSERT_EQ(product.prompter.shown.size(), 4u);
    EXPECT_EQ(product.prompter.shown[0].title, "Orbel Project")
        << "a message without title shows the app title";
    EXPECT_TRUE(product.prompter.Saw("Save Changes?"));
}

// A warning or error box is reported unless an expectation declared before it covers its text
// or title; an expected box that never came is reported when the prompter ends, an allowed
// one is not. Other boxes are never reported.
TEST(ScriptedPrompter, ReportsWarningBoxesNobodyDeclared) {
    using Script = std::function<void(ScriptedPrompter&)>;
    const auto box = [](ScriptedPrompter& p, const char* text, MsgIcon icon, const char* title = "") {
        p.Message({QString::fromLatin1(text), QString::fromLatin1(title), MsgButtons::OK, icon, 1});
    };
    struct Case {
        const char* name;
        Script script;
        QStringList reports;
    } cases[] = {
        {"undeclared warning and error",
         [&](ScriptedPrompter& p) {
             box(p, "Level low", MsgIcon::Exclamation);
             box(p, "Port lost", MsgIcon::Critical, "Link");
         },
         {QStringLiteral("Unexpected warning box \"Orbel Project\": Level low"),
          QStringLiteral("Unexpected error box \"Link\": Port lost")}},
        {"plain, question and information boxes",
         [&](ScriptedPrompter& p) {
             box(p, "Saved", MsgIcon::None);
             box(p, "Save Changes?", MsgIcon::Question);
             box(p, "Done", MsgIcon::Information);
         },
         {}},
        {"expected by text, then by title, for the rest of the prompter's life",
         [&](ScriptedPrompter& p) {
             p.ExpectBox(QStringLiteral("Level"));
             p.ExpectBox(QStringLiteral("Tank 3"));
             box(p, "Level low", MsgIcon::Exclamation);
             box(p, "Level high", MsgIcon::Critical);
             box(p, "No switch", MsgIcon::Exclamation, "Tank 3");
         },
         {}},
        {"declared after the box came",
         [&](ScriptedPrompter& p) {
             box(p, "Level low", MsgIcon::Exclamation);
             p.ExpectBox(QStringLiteral("Level low"));
         },
         {QStringLiteral("Unexpected warning box \"Orbel Project\": Level low"),
          QStringLiteral("Expected box not shown: Level low")}},
        {"expected box that never came; another box does not stand in for it",
         [&](ScriptedPrompter& p) {
             p.ExpectBox(QStringLiteral("Level low"));
             box(p, "Port lost", MsgIcon::Critical);
         },
         {QStringLiteral("Unexpected error box \"Orbel Project\": Port lost"),
          QStringLiteral("Expected box not shown: Level low")}},
        {"allowed box that came or did not",
         [&](ScriptedPrompter& p) {
             p.AllowBox(QStringLiteral("Port lost"));
             p.AllowBox(QStringLiteral("Level low"));
             box(p, "Port lost", MsgIcon::Critical);
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList reports;
        SetUnexpectedBoxReport([&](const QString& text) { reports << text; });
        {
            ScriptedPrompter prompter;
            c.script(prompter);
        }
        // Back to the test program's own report: a failure naming the box.
        SetUnexpectedBoxReport([](const QString& text) { ADD_FAILURE() << text.toStdString(); });
        EXPECT_EQ(reports, c.reports);
    }
}

TEST(TextFile, Cp1252RoundTripAndCrLf) {
    test::TestProduct product(false);
    QString path = product.Path("t.txt");
    QString text = QString::fromUtf8("Caf\u00e9 \u20ac 5\u00b0C \u2013 \u201cquoted\u201d") + "\r\nline2";
    WriteTextFile(path, text);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    EXPECT_EQ(bytes, QByteArray("Caf\xe9 \x80 5\xb0"
                                "C \x96 \x93quoted\x94\r\nline2"));
    EXPECT_EQ(ReadTextFile(path), text);
    EXPECT_EQ(EncodeCp1252(QString::fromUtf8("\u4e2d")), QByteArray("?"));
}

// Records are decoded into one reused text, one after another: each decoding leaves exactly
// its bytes' characters whatever the text held, and a copy taken before keeps its own.
TEST(TextFile, DecodingIntoAReusedTextLeavesOnlyTheNewCharacters) {
    struct Row {
        QByteArray bytes;
        QString text;
    } rows[] = {
        {"X01", QStringLiteral("X01")},
        {"Y02", QStringLiteral("Y02")}, // the same length
        {"H01P02", QStringLiteral("H01P02")},
        {"J", QStringLiteral("J")},
        {"", QString()},
        {"\x80\x81\x9f\xff", QString::fromUtf8("\u20ac\u0081\u0178\u00ff")}, // the euro, an undefined byte
        {"\x80\x81\x9f\xfe", QString::fromUtf8("\u20ac\u0081\u0178\u00fe")},
    };
    QString reused;
    QString copy;
    for (const Row& r : rows) {
        copy = reused;
        const QString before = reused;
        DecodeCp1252Into(reused, r.bytes);
        EXPECT_EQ(reused, r.text) << r.bytes.toStdString();
        EXPECT_EQ(copy, before) << "a copy keeps its text";
    }
}

TEST(TextFile, FailedWriteKeepsOldFile) {
    test::TestProduct product(false);
    QString path = product.Path("keep.txt");
    WriteTextFile(path, "old");
    QFile::setPermissions(path, QFile::ReadOwner);
    EXPECT_THROW(WriteTextFile(path, "new"), std::exception);
    EXPECT_EQ(ReadTextFile(path), "old");
}

// A database's files are SQLite's alone: a list exported or a text read where the user named one
// of them (an "All Files" dialog) neither opens nor replaces it, whatever the case of its name;
// a name that only resembles one is written and read as any other.
TEST(TextFile, ADatabasesFilesAreNeitherReadNorWrittenAsText) {
    test::TestProduct product(false);
    const QByteArray bytes("SQLite format 3\0\x10\0", 20);
    for (const char* name : {"Line.qvb", "Line.QVB", "Line.qvb-wal", "Line.qvb-shm", "Line.qvb-journal"}) {
        SCOPED_TRACE(name);
        const QString path = product.Path(QString::fromLatin1(name));
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        EXPECT_TRUE(IsDatabaseFileName(path));
        QString text;
        EXPECT_FALSE(TryReadTextFile(path, &text));
        EXPECT_THROW(WriteTextFile(path, "Alarms\r\n"), OrbelError);
        EXPECT_THROW(AppendTextFile(path, "Alarms\r\n"), OrbelError);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), bytes);
    }
    for (const char* name : {"Line.qvb.qvt", "Line.qvbx", "Line-wal.txt"}) {
        const QString path = product.Path(QString::fromLatin1(name));
        EXPECT_FALSE(IsDatabaseFileName(path)) << name;
        WriteTextFile(path, "Alarms");
        EXPECT_EQ(ReadTextFile(path), "Alarms") << name;
    }
}

TEST(SettingsStore, PathKeysStayFlatAndFileIsPrivate) {
    test::TestProduct product(false);
    SaveSetting("Recent", "/home/u/Plant\\A.qvg", "1");
    EXPECT_EQ(GetSetting("Recent", "/home/u/Plant\\A.qvg"), "1");
    auto all = GetAllSettings("Recent");
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].first, "/home/u/Plant\\A.qvg");
    EXPECT_EQ(GetSetting("Recent", "missing", "dflt"), "dflt");
    EXPECT_EQ(QFileInfo(SettingsFilePath()).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
}

TEST(TextFile, ReadOnlyFolderRefusesAndKeepsOldFile) {
    test::TestProduct product(false);
    QString dir = product.Path("ro");
    QDir().mkpath(dir);
    WriteTextFile(dir + "/p.qvg", "old");
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_THROW(WriteTextFile(dir + "/p.qvg", "new"), std::exception);
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(ReadTextFile(dir + "/p.qvg"), "old");
}

TEST(VirtualScheduler, ATimerOutlivingItsSchedulerLeavesItAlone) {
    auto timer = std::make_unique<Timer>([] {});
    auto virtualTime = std::make_unique<VirtualScheduler>();
    SetScheduler(virtualTime.get());
    timer->SetInterval(50);
    timer->SetEnabled(true);
    SetScheduler(nullptr);
    virtualTime.reset();      // the scheduler it was armed on is gone
    timer->SetEnabled(false); // must not reach the destroyed scheduler
    timer.reset();
    SUCCEED();
}

// A handler that sets its timer's interval back to the rate it already runs at (an
// instruction tick does so every time) keeps the timer's rhythm; a new rate re-arms it, and
// timers falling due together still fire in arming order, a repeating one taking a new place
// behind the others at each firing.
TEST(VirtualScheduler, AnUnchangedIntervalKeepsTheRhythmAndEqualDueTimesKeepArmingOrder) {
    test::TestProduct product(false);
    VirtualScheduler& s = product.scheduler;
    std::vector<std::int64_t> at;
    Timer t;
    t.SetHandler([&] {
        at.push_back(s.NowMs());
        t.SetInterval(at.size() < 3 ? 100 : 250);
    });
    t.SetInterval(100);
    t.SetEnabled(true);
    s.Advance(40);
    t.SetInterval(100); // from outside, too
    s.Advance(860);
    EXPECT_EQ(at, (std::vector<std::int64_t>{100, 200, 300, 550, 800}));
    t.SetEnabled(false);

    std::vector<std::string> fired;
    s.Arm(10, true, [&] { fired.push_back("r"); });
    s.Arm(20, false, [&] { fired.push_back("o"); });
    s.Arm(10, true, [&] { fired.push_back("q"); });
    s.Advance(30);
    EXPECT_EQ(fired, (std::vector<std::string>{"r", "q", "o", "r", "q", "r", "q"}));
}
