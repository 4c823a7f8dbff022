// A basket's record in the project database: written when it leaves the line, inside the
// session that counts it; unfinished at a session's end; the limits of what memory holds; a
// database that refuses the write keeps the basket until it takes it.
#include "RecordsFixture.h"

#include "generator/ValidationLog.h"
#include "model/objects/BasketsDatabase.h"
#include "platform/Database.h"
#include "platform/SettingsStore.h"
#include "platform/TextFile.h"
#include "records/Alarms.h"
#include "records/BasketRecord.h"
#include "records/MasterDatabase.h"
#include "records/ProjectDatabase.h"
#include "records/Sessions.h"
#include "shell/ShellGlobals.h"
#include "support/UnprivilegedRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <functional>
#include <memory>
#include <poll.h>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orbel::test {
namespace {

class BasketRecord : public RecordsFixture {
protected:
    void SetUp() override {
        RecordsFixture::SetUp();
        gOperator = QStringLiteral("Operator1");
    }
    void TearDown() override {
        gSessionID = 0;
        gOperator.clear();
        CloseBasketsDatabase();
        RecordsFixture::TearDown();
    }
    // A line of the wizard with its project database (made after the line: a new
    // installation closes the one open).
    void Line(int robots) {
        BuildLine(robots, 6);
        ASSERT_TRUE(CreateProjectDatabase(product.Path(QStringLiteral("Installations/Line.qvg"))));
    }
    static int Count(const QString& sql, const QVariantList& params = {}) {
        return gBasketsDatabase()->Scalar(sql, params).toInt();
    }
    // The make's records for one basket: taken at the loading position, a stay in "02 Tank".
    void LoadAndDip() {
        Unit(1).CodeNumber = 2;
        Unit(1).CodeKnown = true;
        Send(QStringLiteral("*17[T%1]Take from 01 Loading").arg(Id(1)));
        Seconds(20);
        Send(QStringLiteral("*18[P%1]Put Basket on 02 Tank").arg(Id(2)));
        Seconds(30);
    }
    void Unload() {
        const int last = static_cast<int>(gLinePositions.Objects().size());
        Send(QStringLiteral("*14[T%1]Take from 02 Tank").arg(Id(2)));
        Seconds(15);
        Send(QStringLiteral("*15[P%1]Put Basket on Unloading").arg(Id(last)));
        Seconds(5);
        Send(QStringLiteral("*16[U%1]Unload").arg(Id(last)));
    }
    void BasketsThroughTheLine(int baskets) {
        for (int i = 0; i < baskets; ++i) {
            LoadAndDip();
            Unload();
        }
    }
    int BoxesSaying(const QString& fragment) const {
        int n = 0;
        for (const auto& shown : product.prompter.shown)
            n += shown.text.contains(fragment) ? 1 : 0;
        return n;
    }
    // The file's mode as a user sets it: 0644, or 0444.
    static void SetWritable(const QString& path, bool writable) {
        QFileDevice::Permissions mode =
            QFileDevice::ReadOwner | QFileDevice::ReadUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        if (writable) mode |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
        ASSERT_TRUE(QFile::setPermissions(path, mode));
    }
    static bool WalIndexRefuses(const QString& path) {
        const QFileInfo shm(path + QStringLiteral("-shm"));
        return shm.exists() && !shm.isWritable();
    }
    // The project's database opened while its file may not be written; the session goes on
    // in it (the project's own opening writes no session row).
    void OpenReadOnlySpell(const QString& path, int session) { OpenReadOnlySpell(path, path, session); }
    // The same where the file whose mode changes (real) is reached through a link (path).
    void OpenReadOnlySpell(const QString& real, const QString& path, int session) {
        SetWritable(real, false);
        ASSERT_TRUE(OpenBasketsDatabase(path)) << product.prompter.Texts().join('|').toStdString();
        gSessionID = session;
        product.prompter.shown.clear();
        product.prompter.ExpectBox(QStringLiteral("The basket could not be written to the database."));
    }
    // A line in a session, its database closed (to be opened in the case's own way). The path of
    // the database.
    QString LineWithSessionClosed(int& session) {
        Line(1);
        StartReading();
        AddTreatment(QStringLiteral("01-03"));
        const QString path = gBasketsDatabase()->Path();
        session = WriteSessionRecord(true, false);
        CloseBasketsDatabase();
        return path;
    }
    QStringList UserFolders() const { return {product.ProductFolder(), product.ConfigFolder()}; }
    // A spell in which the database refuses its writes: begun and ended by the user, what the
    // box says while it lasts, a box expected at the opening (empty: none) and the WAL index it
    // leaves read-only (empty: none).
    struct Spell {
        std::function<void()> begin, end;
        QString named, toldAtOpening, refusingIndex;
    };
    // The project's database opened during the spell: 10 baskets held and said once, 10 written
    // within seconds of its end, 5 more written as they leave; 15 in the file after the user's
    // process, every visit with its basket.
    void SpellLosesNoBasket(const QString& path, int session, const Spell& spell) {
        const UnprivilegedRun run = RunAsUnprivilegedUser(UserFolders(), [&] {
            spell.begin();
            if (!spell.toldAtOpening.isEmpty()) product.prompter.ExpectBox(spell.toldAtOpening);
            ASSERT_TRUE(OpenBasketsDatabase(path)) << product.prompter.Texts().join('|').toStdString();
            EXPECT_EQ(BoxesSaying(spell.toldAtOpening), spell.toldAtOpening.isEmpty() ? 0 : 1)
                << product.prompter.Texts().join('|').toStdString();
            gSessionID = session;
            product.prompter.shown.clear();
            product.prompter.ExpectBox(QStringLiteral("The basket could not be written to the database."));
            BasketsThroughTheLine(10);
            EXPECT_EQ(UnsavedBasketCount(), 10);
            EXPECT_EQ(BoxesSaying(QStringLiteral("could not be written")), 1) << "said once";
            if (!spell.refusingIndex.isEmpty()) {
                EXPECT_TRUE(WalIndexRefuses(spell.refusingIndex))
                    << "SQLite made the WAL index with the file's mode of then";
            }
            EXPECT_TRUE(product.prompter.Saw(spell.named)) << "the box names what refuses";

            spell.end();
            Seconds(10);
            EXPECT_EQ(UnsavedBasketCount(), 0) << "written before the next basket left the line";
            EXPECT_TRUE(product.prompter.Saw(QStringLiteral("Held baskets written to the database: 10")))
                << product.prompter.Texts().join('|').toStdString();
            if (!spell.refusingIndex.isEmpty()) {
                EXPECT_FALSE(WalIndexRefuses(spell.refusingIndex));
            }
            BasketsThroughTheLine(5);
            WriteSessionRecord(false, true);
            EXPECT_EQ(UnsavedBasketCount(), 0);
            EXPECT_EQ(BoxesSaying(QStringLiteral("could not be written")), 1);
            EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Baskets WHERE SessionID = ?"), {session}),
                      15);
        });
        if (!run.ran) GTEST_SKIP() << run.skipped.toStdString();
        ASSERT_TRUE(OpenBasketsDatabase(path));
        EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Baskets")), 15) << "none lost";
        EXPECT_EQ(Count(QStringLiteral(
                      "SELECT count(*) FROM Visits WHERE BasketsID NOT IN (SELECT Counter FROM Baskets)")),
                  0);
    }
    // The read-only spell (0444, then 0644) of the file SQLite opens, real.
    static Spell FileSpell(const QString& real) {
        return {[real] { SetWritable(real, false); }, [real] { SetWritable(real, true); },
                real + QStringLiteral("-shm"), QString(), real};
    }
    static QString SideFile(const QString& path) {
        return QFileInfo(path).absolutePath() + QLatin1Char('/') + QFileInfo(path).completeBaseName() +
               QStringLiteral(" Unwritten Baskets.qvb");
    }
};

TEST_F(BasketRecord, ABasketThatLeavesTheLineInASessionIsOneRowWithItsVisitsInOrder) {
    Line(1);
    StartReading();
    AddTreatment(QStringLiteral("01-03"));
    const int session = WriteSessionRecord(true, false);
    ASSERT_NE(session, 0);
    LoadAndDip();
    ASSERT_EQ(gBaskets().Count(), 1);
    clsBasket* basket = gBaskets().Item(1);
    const int visits = basket->Visits().Count();
    QStringList visited;
    for (int i = 1; i <= visits; ++i)
        visited << basket->Visits().Item(i)->Post()->Text();
    Unload();
    EXPECT_EQ(gBaskets().Count(), 0) << "the unloaded basket left the line";
    Seconds(10);
    EXPECT_EQ(WriteSessionRecord(false, true), 0);

    Database& db = *gBasketsDatabase();
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Session")), 1);
    db.Query(QStringLiteral("SELECT * FROM Session"), {}, [&](const Statement& st) {
        EXPECT_EQ(st.Value(QStringLiteral("Mode")).toInt(), 1);
        EXPECT_EQ(st.Value(QStringLiteral("Baskets")).toInt(), 1);
        EXPECT_FALSE(st.Value(QStringLiteral("End")).isNull());
        const QString stepStop = st.Value(QStringLiteral("StepStop")).toString();
        EXPECT_EQ(stepStop.count(QChar(27)), 1);
        EXPECT_TRUE(stepStop.endsWith(QChar(27)));
        EXPECT_EQ(st.Value(QStringLiteral("Operator")).toString(), QStringLiteral("Operator1"));
    });
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Baskets WHERE SessionID = ?"), {session}), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT Remark FROM Baskets")), 0) << "a normal exit has no remark";
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Alarms WHERE Type = 11")), 0);
    ASSERT_GE(visits, 1);
    QStringList written;
    int n = 0;
    db.Query(QStringLiteral("SELECT Counter, Name FROM Visits ORDER BY Counter"), {},
             [&](const Statement& st) {
                 EXPECT_EQ(st.Value(QStringLiteral("Counter")).toInt(), ++n);
                 written << st.Value(QStringLiteral("Name")).toString();
             });
    EXPECT_EQ(written.mid(0, visited.size()), visited);
    EXPECT_TRUE(written.contains(Pos(2)->Text()));
}

TEST_F(BasketRecord, ASessionEndingWithABasketOnATankWritesItUnfinished) {
    Line(1);
    StartReading();
    AddTreatment(QStringLiteral("01-03"));
    WriteSessionRecord(true, false);
    LoadAndDip();
    WriteSessionRecord(false, true);
    EXPECT_EQ(gBaskets().Count(), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Baskets WHERE Remark = -1")), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Alarms WHERE Type = 11 AND Description LIKE ?"),
                    {QStringLiteral("Unfinished basket N° % in ") + Pos(2)->Text()}),
              1);
    EXPECT_EQ(
        Count(QStringLiteral("SELECT count(*) FROM BasketAlarms JOIN Baskets ON BasketID = Baskets.Counter "
                             "JOIN Alarms ON AlarmID = Alarms.Counter WHERE Alarms.Type = 11")),
        1);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Visits WHERE Residence > 0")), 1)
        << "its last visit was closed";
}

TEST_F(BasketRecord, AHundredBasketsOrAlarmsAreHeldAndOneMoreWritesTheOrphans) {
    Line(1);
    WriteSessionRecord(true, false);
    for (int i = 0; i < 100; ++i)
        gBaskets().Add()->SetCode(1);
    for (int i = 0; i < 100; ++i)
        RaiseAlarm(Pos(2), 7, QStringLiteral("Alarm %1").arg(i), nullptr);
    CheckNumberOfBasketsAndAlarms();
    EXPECT_EQ(gBaskets().Count(), 100);
    EXPECT_EQ(gAlarms().Count(), 100);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Baskets")), 0);

    clsBasket* held = gBaskets().Add();
    held->SetPosition(Pos(3));
    Pos(3)->Baskets.Add(held);
    RaiseAlarm(Pos(2), 7, QStringLiteral("Alarm 100"), nullptr);
    CheckNumberOfBasketsAndAlarms();
    EXPECT_EQ(gBaskets().Count(), 1) << "the basket on a position stays";
    EXPECT_EQ(gBaskets().Item(1), held);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Baskets")), 100);
    EXPECT_EQ(gAlarms().Count(), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Alarms WHERE Type = 7")), 101);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Alarms WHERE Type = 11")), 100)
        << "an orphan never left the line: it is written unfinished";
}

TEST_F(BasketRecord, ADatabaseThatRefusesTheWriteKeepsTheBasketUntilItTakesIt) {
    Line(1);
    StartReading();
    AddTreatment(QStringLiteral("01-03"));
    const QString path = ProjectDatabasePath(product.Path(QStringLiteral("Installations/Line.qvg")));
    WriteSessionRecord(true, false);
    const int session = gSessionID;
    OpenOptions readOnly;
    readOnly.readOnly = true;
    SetBasketsDatabase(Database::Open(path, DefaultDatabasePassword(), readOnly));
    LoadAndDip();
    product.prompter.shown.clear();
    product.prompter.ExpectBox(QStringLiteral("The basket could not be written to the database."));
    Unload();
    LoadAndDip();
    Unload();
    EXPECT_EQ(gBaskets().Count(), 2) << "both baskets are kept";
    EXPECT_EQ(UnsavedBasketCount(), 2);
    int messages = 0;
    for (const auto& s : product.prompter.shown)
        messages += s.text.contains(QStringLiteral("could not be written")) ? 1 : 0;
    EXPECT_EQ(messages, 1) << "said once";

    SetBasketsDatabase(Database::Open(path, DefaultDatabasePassword()));
    gSessionID = session;
    RetryUnsavedBaskets();
    EXPECT_EQ(UnsavedBasketCount(), 0);
    EXPECT_EQ(gBaskets().Count(), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Baskets")), 2);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Visits")),
              Count(QStringLiteral(
                  "SELECT count(*) FROM Visits WHERE BasketsID IN (SELECT Counter FROM Baskets)")));
}

// A basket the Logger did not know until a robot took it from a tank (the Logger joined the
// line late) is timed from that moment on both clocks: written unfinished when the Logger
// stops, its time in line is the time it was followed, and it carries its "Unfinished basket"
// alarm although the Logger's stop ends the run before the session writes it.
TEST_F(BasketRecord, ABasketJoinedLateIsTimedFromItsTakeAndWrittenWithItsAlarmAtTheLoggersStop) {
    Seconds(600); // the program has run a while: its uptime is no basket's time in line
    Line(1);
    StartReading();
    WriteSessionRecord(true, false);
    Send(QStringLiteral("*14[T%1]Take from 02 Tank").arg(Id(2)));
    ASSERT_EQ(gBaskets().Count(), 1) << "a basket made where none was known";
    Seconds(20);
    Send(QStringLiteral("*18[P%1]Put Basket on 03 Tank").arg(Id(3)));
    Seconds(28);
    gLoggerRunning = kFalse; // the Logger's stop, before the session writes what is left
    WriteSessionRecord(false, true);
    EXPECT_EQ(gBaskets().Count(), 0);
    ASSERT_EQ(Count(QStringLiteral("SELECT count(*) FROM Baskets")), 1);
    const double days =
        gBasketsDatabase()->Scalar(QStringLiteral("SELECT TimeInLine FROM Baskets")).toDouble();
    EXPECT_NEAR(days * 86400.0, 48.0, 1.0);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Baskets WHERE Remark = -1")), 1);
    EXPECT_EQ(
        Count(QStringLiteral("SELECT count(*) FROM BasketAlarms JOIN Alarms ON AlarmID = Alarms.Counter "
                             "WHERE Alarms.Type = 11 AND Alarms.Description LIKE 'Unfinished basket N° %'")),
        1);
    EXPECT_EQ(RaiseAlarm(Pos(2), 11, QStringLiteral("after the session"), nullptr), nullptr)
        << "outside a session's end a stopped Logger raises nothing";
}

// A database file that could not be written when the project opened stays refused by that
// connection after its permission returns: the held baskets' next try opens it anew and
// every one of them is written before the session ends.
TEST_F(BasketRecord, ADatabaseMadeWritableDuringTheRunTakesEveryHeldBasket) {
    Line(1);
    StartReading();
    AddTreatment(QStringLiteral("01-03"));
    const QString path = gBasketsDatabase()->Path();
    WriteSessionRecord(true, false);
    CloseBasketsDatabase();
    WriteBlock block(path);
    ASSERT_TRUE(block.Blocked());
    ASSERT_TRUE(OpenBasketsDatabase(path)) << product.prompter.Texts().join('|').toStdString();
    ASSERT_FALSE(gBasketsDatabase()->Writable());
    product.prompter.ExpectBox(QStringLiteral("The basket could not be written to the database."));
    for (int i = 0; i < 2; ++i) {
        LoadAndDip();
        Unload();
    }
    EXPECT_EQ(UnsavedBasketCount(), 2);

    block.Lift();
    LoadAndDip();
    Unload();
    EXPECT_EQ(UnsavedBasketCount(), 0) << "the held ones went in with the next basket";
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Baskets")), 3);
    EXPECT_TRUE(gBasketsDatabase()->Writable());
    EXPECT_EQ(gBasketsDatabase()->JournalMode(), QStringLiteral("wal"));
    WriteSessionRecord(false, true);
    EXPECT_EQ(gBaskets().Count(), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Baskets")), 3) << "none lost";
}

// Baskets the database still refuses when the project closes are kept in a side file and
// said; the next opening of the database writes them in, alarms and visits renumbered.
TEST_F(BasketRecord, BasketsStillRefusedAtTheEndAreKeptAndWrittenInAtTheNextOpening) {
    Line(1);
    StartReading();
    AddTreatment(QStringLiteral("01-03"));
    const QString path = gBasketsDatabase()->Path();
    gBasketsDatabase()->Exec(QStringLiteral("INSERT INTO Alarms (Type, Description) VALUES (1, 'earlier')"));
    WriteSessionRecord(true, false);
    CloseBasketsDatabase();
    WriteBlock block(path);
    ASSERT_TRUE(block.Blocked());
    ASSERT_TRUE(OpenBasketsDatabase(path));
    product.prompter.ExpectBox(QStringLiteral("The basket could not be written to the database."));
    LoadAndDip();
    Unload();
    LoadAndDip(); // left on its tank: written unfinished, with its alarm, at the session's end
    WriteSessionRecord(false, true);
    EXPECT_EQ(UnsavedBasketCount(), 2);
    int visits = 0;
    for (clsBasket* b : gBaskets().Objects())
        visits += b->Visits().Count();

    product.prompter.shown.clear();
    product.prompter.ExpectBox(QStringLiteral("Baskets not written to the database: 2"));
    EXPECT_EQ(KeepUnwrittenBaskets(), 2);
    ASSERT_EQ(product.prompter.shown.size(), 1u);
    const QString side = QFileInfo(path).absolutePath() + QStringLiteral("/Line Unwritten Baskets.qvb");
    EXPECT_TRUE(product.prompter.shown.front().text.contains(side))
        << product.prompter.shown.front().text.toStdString();
    EXPECT_TRUE(QFileInfo::exists(side));
    EXPECT_EQ(UnsavedBasketCount(), 0);
    EXPECT_EQ(gBaskets().Count(), 0);

    CloseBasketsDatabase();
    block.Lift();
    product.prompter.shown.clear();
    ASSERT_TRUE(OpenBasketsDatabase(path));
    EXPECT_TRUE(product.prompter.Saw(
        QStringLiteral("Baskets kept from an earlier run were written to the database: 2")));
    EXPECT_FALSE(QFileInfo::exists(side));
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Baskets")), 2);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Visits")), visits);
    EXPECT_EQ(Count(QStringLiteral(
                  "SELECT count(*) FROM Visits WHERE BasketsID NOT IN (SELECT Counter FROM Baskets)")),
              0);
    EXPECT_EQ(
        Count(QStringLiteral("SELECT count(*) FROM BasketAlarms JOIN Baskets ON BasketID = Baskets.Counter "
                             "JOIN Alarms ON AlarmID = Alarms.Counter WHERE Alarms.Type = 11")),
        1)
        << "the link names the alarm's new number";
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Alarms WHERE Description = 'earlier'")), 1);
    product.prompter.shown.clear();
    CloseBasketsDatabase();
    ASSERT_TRUE(OpenBasketsDatabase(path));
    EXPECT_TRUE(product.prompter.shown.empty()) << "written in once";
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Baskets")), 2);
}

// As a user without privileges (the superuser writes any file): the database's file goes
// read-only (0444) and the project opens during it, so SQLite makes its WAL index read-only too
// and leaves it so when the file's mode comes back. The Logger holds the baskets and says so
// once, naming the files that refuse; the mode back (0644), the held baskets are written within
// seconds without waiting for the next one, the user is told how many, and the next baskets are
// written as they leave.
TEST_F(BasketRecord, AReadOnlySpellOfTheDatabaseLosesNoBasketOfTheSession) {
    int session = 0;
    const QString path = LineWithSessionClosed(session);
    SpellLosesNoBasket(path, session, FileSpell(path));
}

// The same spell where the project's database is a link to the file in another folder: SQLite
// makes the log and index beside the link's target, and they are mended there.
TEST_F(BasketRecord, AReadOnlySpellOfADatabaseReachedThroughALinkLosesNoBasket) {
    int session = 0;
    const QString path = LineWithSessionClosed(session);
    const QString real = product.ProductFolder() + QStringLiteral("/Kept Records/Line.qvb");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(real).absolutePath()));
    ASSERT_TRUE(QFile::rename(path, real));
    ASSERT_TRUE(QFile::link(real, path));
    SpellLosesNoBasket(path, session, FileSpell(real));
}

// As a user without privileges: the database may be written (0644) but not its folder (0555),
// so SQLite can make no log beside it and cannot even read the file by itself. The opening says
// which folder refuses, why and what to do, and the program goes on with the file read as it
// stands; the Logger holds every basket and writes them once the folder may be written (0755).
TEST_F(BasketRecord, AFolderThatRefusesTheDatabasesLogIsNamedAndLosesNoBasket) {
    int session = 0;
    const QString path = LineWithSessionClosed(session);
    const QString folder = QFileInfo(path).absolutePath();
    const auto mode = [folder](mode_t bits) {
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), bits), 0);
    };
    SpellLosesNoBasket(
        path, session,
        {[mode] { mode(0555); }, [mode] { mode(0755); }, folder,
         QStringLiteral("This user may not create files in the database's folder:\r\n") + folder, QString()});
    EXPECT_FALSE(product.prompter.Saw(QStringLiteral("Please contact Orbel")));
}

// The same spell with the program closed during it: the baskets held at the closing are kept in
// the side file; the next program, started after the file's mode came back (its WAL index still
// read-only, as the first one left it), writes them in, says so, removes the side file, and
// writes its own baskets: none lost.
TEST_F(BasketRecord, BasketsKeptAtAClosingInAReadOnlySpellAreWrittenInByTheNextProgram) {
    int session = 0;
    const QString path = LineWithSessionClosed(session);
    const UnprivilegedRun first = RunAsUnprivilegedUser(UserFolders(), [&] {
        OpenReadOnlySpell(path, session);
        BasketsThroughTheLine(3);
        product.prompter.ExpectBox(QStringLiteral("Baskets not written to the database: 3"));
        EXPECT_EQ(KeepUnwrittenBaskets(), 3);
        EXPECT_TRUE(QFileInfo::exists(SideFile(path)));
        CloseBasketsDatabase();
        EXPECT_TRUE(WalIndexRefuses(path)) << "left read-only for the next program";
    });
    if (!first.ran) GTEST_SKIP() << first.skipped.toStdString();
    const UnprivilegedRun second = RunAsUnprivilegedUser(UserFolders(), [&] {
        ResetSettingsStore(); // a program started anew reads the settings from their file
        SetWritable(path, true);
        product.prompter.shown.clear();
        ASSERT_TRUE(OpenBasketsDatabase(path));
        EXPECT_TRUE(product.prompter.Saw(
            QStringLiteral("Baskets kept from an earlier run were written to the database: 3")))
            << product.prompter.Texts().join('|').toStdString();
        EXPECT_FALSE(QFileInfo::exists(SideFile(path)));
        const int next = WriteSessionRecord(true, false);
        BasketsThroughTheLine(2);
        EXPECT_EQ(UnsavedBasketCount(), 0);
        EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Baskets WHERE SessionID = ?"), {next}), 2);
    });
    ASSERT_TRUE(second.ran);
    ASSERT_TRUE(OpenBasketsDatabase(path));
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Baskets")), 5) << "none lost";
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Baskets WHERE SessionID = ?"), {session}), 3);
}

// A WAL index this user may not have back (another's, or as here one no one may write): the
// program cannot mend it, says which file refuses, and keeps every basket; once it may be
// written, the held baskets go in. Needs the superuser: only an immutable file refuses its owner.
TEST_F(BasketRecord, AWalIndexThatRefusesIsNamedAndItsBasketsKeptUntilItMayBeWritten) {
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser makes a file its owner may not write";
    int session = 0;
    const QString path = LineWithSessionClosed(session);
    const QString shm = path + QStringLiteral("-shm");
    {
        QFile made(shm);
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    }
    WriteBlock block(shm);
    ASSERT_TRUE(block.Blocked());
    ASSERT_TRUE(OpenBasketsDatabase(path));
    gSessionID = session;
    product.prompter.shown.clear();
    product.prompter.ExpectBox(QStringLiteral("The basket could not be written to the database."));
    BasketsThroughTheLine(2);
    EXPECT_EQ(UnsavedBasketCount(), 2);
    ASSERT_EQ(BoxesSaying(QStringLiteral("could not be written")), 1);
    EXPECT_TRUE(product.prompter.Saw(shm)) << product.prompter.Texts().join('|').toStdString();
    Seconds(30);
    EXPECT_EQ(UnsavedBasketCount(), 2) << "still refused: kept";

    block.Lift();
    Seconds(10);
    EXPECT_EQ(UnsavedBasketCount(), 0);
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("Held baskets written to the database: 2")));
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Baskets")), 2);
}

// A side file is never left empty beside the database: one that could not be written (a full
// disk) is removed and the next place is used; one found empty at an opening is removed
// without a word, and one at the other place is written in too.
TEST_F(BasketRecord, NoEmptySideFileIsLeftAndEverySideFileIsWrittenIn) {
    int session = 0;
    const QString path = LineWithSessionClosed(session);
    WriteBlock block(path);
    ASSERT_TRUE(block.Blocked());
    ASSERT_TRUE(OpenBasketsDatabase(path));
    gSessionID = session;
    product.prompter.ExpectBox(QStringLiteral("The basket could not be written to the database."));
    BasketsThroughTheLine(2);
    ASSERT_EQ(UnsavedBasketCount(), 2);
    // The folder beside the database takes no new file (as a full disk takes none); its files
    // stay as they are.
    const QString folder = QFileInfo(path).absolutePath();
    const QFileDevice::Permissions folderMode = QFile::permissions(folder);
    std::unique_ptr<WriteBlock> folderBlock;
    if (::geteuid() == 0)
        folderBlock = std::make_unique<WriteBlock>(folder);
    else
        QFile::setPermissions(folder, folderMode & ~(QFileDevice::WriteOwner | QFileDevice::WriteUser |
                                                     QFileDevice::WriteGroup | QFileDevice::WriteOther));
    product.prompter.ExpectBox(QStringLiteral("Baskets not written to the database: 2"));
    EXPECT_EQ(KeepUnwrittenBaskets(), 2);
    folderBlock.reset();
    QFile::setPermissions(folder, folderMode);
    EXPECT_FALSE(QFileInfo::exists(SideFile(path))) << "no empty side file beside the database";
    QString kept;
    for (const auto& shown : product.prompter.shown)
        if (shown.text.contains(QStringLiteral("They are kept in")))
            kept = shown.text.split(QStringLiteral("\r\n")).value(2);
    ASSERT_TRUE(QFileInfo::exists(kept)) << product.prompter.Texts().join('|').toStdString();
    CloseBasketsDatabase();
    block.Lift();

    // An empty file at the place beside the database, as an earlier full disk left it.
    {
        QFile empty(SideFile(path));
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    }
    product.prompter.shown.clear();
    ASSERT_TRUE(OpenBasketsDatabase(path));
    EXPECT_EQ(BoxesSaying(QStringLiteral("Baskets kept from an earlier run were written to the database: 2")),
              1)
        << product.prompter.Texts().join('|').toStdString();
    EXPECT_EQ(product.prompter.shown.size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(SideFile(path)));
    EXPECT_FALSE(QFileInfo::exists(kept));
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Baskets")), 2);
}

// A full disk (here no file may grow) while the database refuses the baskets: no place takes
// them and the user is told so; no side file is left at either place, empty.
TEST_F(BasketRecord, AFullDiskLeavesNoEmptySideFile) {
    int session = 0;
    const QString path = LineWithSessionClosed(session);
    ASSERT_TRUE(RunInChildProcess([&] {
        ASSERT_TRUE(OpenBasketsDatabase(path));
        gSessionID = session;
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
        const rlimit before = limit;
        limit.rlim_cur = 1;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
        product.prompter.ExpectBox(QStringLiteral("The basket could not be written to the database."));
        product.prompter.ExpectBox(QStringLiteral("They could not be kept in a file either"));
        BasketsThroughTheLine(2);
        const int held = UnsavedBasketCount();
        const int kept = KeepUnwrittenBaskets();
        ::setrlimit(RLIMIT_FSIZE, &before);
        EXPECT_EQ(held, 2);
        EXPECT_EQ(kept, 0);
        EXPECT_TRUE(product.prompter.Saw(QStringLiteral("They could not be kept in a file either")));
        EXPECT_FALSE(QFileInfo::exists(SideFile(path)));
        EXPECT_EQ(QDir(product.ConfigFolder())
                      .entryList({QStringLiteral("*Unwritten Baskets*")}, QDir::Files | QDir::Hidden)
                      .size(),
                  0);
    }));
}

TEST_F(BasketRecord, TheSessionsListShowsStoppedTimesAsShareOfTheSession) {
    Line(2);
    gOperator = QStringLiteral("A-B");
    WriteSessionRecord(true, false);
    for (int n = 1; n <= 2; ++n)
        Unit(n).backcolor = 3; // running: nothing more is booked at the end
    Seconds(60);
    Robot(1)->StepStop = 30;
    Robot(2)->StepStop = 0;
    WriteSessionRecord(false, false);
    EXPECT_EQ(gBasketsDatabase()->Scalar(QStringLiteral("SELECT StepStop FROM Session")).toString(),
              QStringLiteral("30\x1b"
                             "0\x1b"));
    const std::vector<SessionRow> rows = ListSessions();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].stopped, (QStringList{"00:00:30 (50%)", "00:00:00 (0%)"}));
    EXPECT_EQ(rows[0].duration, QStringLiteral("00:01:00"));
    EXPECT_FALSE(rows[0].closedByAnother);
    EXPECT_TRUE(SessionsText(SessionHeader(), rows).contains(QStringLiteral("\r\nA to B\t")));

    // A row the program never closed.
    gBasketsDatabase()->Exec(QStringLiteral("INSERT INTO Session (Operator, Start) VALUES ('X', 46000)"));
    const std::vector<SessionRow> open = ListSessions();
    ASSERT_EQ(open.size(), 2u);
    EXPECT_EQ(open[1].duration, QStringLiteral("??:??:??"));
    EXPECT_EQ(open[1].stopped, (QStringList{"00:00:00 (0%)", "00:00:00 (0%)"}));
}

// A process killed while it writes baskets leaves whole records only: every committed basket
// with its five visits, every link with its basket and its alarm, and a file whose integrity
// check passes.
TEST_F(BasketRecord, AKilledWriterLeavesOnlyWholeBaskets) {
    Line(1);
    const QString path = gBasketsDatabase()->Path();
    const QString token = gBasketsDatabase()->PasswordToken(); // no key derivation in the child
    CloseBasketsDatabase();
    std::mt19937 random(35);
    std::uniform_int_distribution<int> moment(10, 150);
    int committedBefore = 0;
    for (int round = 0; round < 20; ++round) {
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeEnds[0]);
            try {
                auto db = Database::OpenWithToken(path, token);
                db->SetWalFullSync(true);
                SetBasketsDatabase(std::move(db));
                for (int n = 0; n < 100000; ++n) {
                    clsBasket* b = gBaskets().Add();
                    b->SetCode(1);
                    b->TimeInLine = 0.01;
                    for (int p = 2; p <= 6; ++p)
                        b->Visits().Add(Pos(p));
                    if (clsAlarm* a =
                            RaiseAlarm(Pos(2), 7, QStringLiteral("Round %1 %2").arg(round).arg(n), b))
                        if (!b->Alarms.Contains(a)) b->Alarms.Add(a);
                    if (SaveBasket(*b) != BasketSaved::Written) _exit(3);
                    gBaskets().RemoveItem(b);
                    const char done = 1;
                    if (write(pipeEnds[1], &done, 1) != 1) _exit(4);
                }
            } catch (...) {
                _exit(2);
            }
            _exit(0);
        }
        close(pipeEnds[1]);
        // The kill's moment counts from the writer's first commit, so that a slow machine
        // (sanitizers, a loaded CI) still kills a writer that is writing.
        int reported = 0;
        char byte = 0;
        pollfd first{pipeEnds[0], POLLIN, 0};
        ASSERT_EQ(poll(&first, 1, 120'000), 1) << "round " << round << ": no basket committed";
        ASSERT_EQ(read(pipeEnds[0], &byte, 1), 1) << "round " << round << ": the writer ended";
        ++reported;
        usleep(static_cast<useconds_t>(moment(random)) * 1000);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status)) << "round " << round << " ended by itself: " << WEXITSTATUS(status);
        while (read(pipeEnds[0], &byte, 1) == 1)
            ++reported;
        close(pipeEnds[0]);

        auto db = Database::OpenWithToken(path, token);
        EXPECT_EQ(db->Scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"))
            << round;
        const int baskets = db->Scalar(QStringLiteral("SELECT count(*) FROM Baskets")).toInt();
        EXPECT_EQ(db->Scalar(QStringLiteral("SELECT count(*) FROM Visits")).toInt(), 5 * baskets) << round;
        EXPECT_EQ(db->Scalar(QStringLiteral("SELECT count(*) FROM BasketAlarms WHERE BasketID NOT IN "
                                            "(SELECT Counter FROM Baskets) OR AlarmID NOT IN "
                                            "(SELECT Counter FROM Alarms)"))
                      .toInt(),
                  0)
            << round;
        EXPECT_EQ(db->Scalar(QStringLiteral("SELECT count(*) FROM Baskets WHERE Counter NOT IN "
                                            "(SELECT BasketID FROM BasketAlarms)"))
                      .toInt(),
                  0)
            << "each basket with its alarm's link, round " << round;
        EXPECT_GE(baskets, committedBefore + reported) << "every basket committed before the kill is there";
        committedBefore = baskets;
    }
    EXPECT_GT(committedBefore, 0);
}

// A basket's label dropped on a tree node, by a supervisor only: on a position or a robot the
// label goes there; on the unloading position the basket is written and leaves the line.
TEST_F(BasketRecord, ALabelDroppedOnTheUnloadingPositionWritesTheBasketAndTakesItOut) {
    Line(1);
    StartReading();
    AddTreatment(QStringLiteral("01-03"));
    LoadAndDip();
    ASSERT_EQ(gBaskets().Count(), 1);
    clsBasket* basket = gBaskets().Item(1);
    clsPosition* unloading = gLinePositions.Objects().back();
    EXPECT_FALSE(MoveDroppedObject(basket, unloading)) << "outside Supervisor Mode nothing moves";
    EXPECT_EQ(gBaskets().Count(), 1);
    gSupervisorMode = kTrue;
    EXPECT_FALSE(MoveDroppedObject(basket, gNodes().Root())) << "neither a position nor a robot";
    EXPECT_TRUE(MoveDroppedObject(basket, Pos(3))) << "the label goes onto the tank";
    EXPECT_EQ(gBaskets().Count(), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Baskets")), 0);
    EXPECT_TRUE(MoveDroppedObject(basket, unloading));
    gSupervisorMode = kFalse;
    EXPECT_EQ(gBaskets().Count(), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Baskets")), 1);
    EXPECT_TRUE(BasketsOn(Pos(2)).empty());
}

} // namespace
} // namespace orbel::test

namespace orbel::test {
namespace {

// During a validation run the basket collection counts what it made and what left; a line that
// goes on producing after the stacks are done is ended once it made more than allowed.
TEST_F(BasketRecord, AValidationRunCountsItsBasketsAndEndsAnOverproducingLine) {
    const QString log = product.Path(QStringLiteral("Validation Log.txt"));
    gValidationLogPath = log;
    gValidationRunning = kTrue;
    gCreatedBaskets = 0;
    gUnloadedBaskets = 0;
    gBasketsToLoad = 1;
    gMaxValidationBaskets = 2;
    int ended = 0;
    gEndValidationRun = [&ended] { ++ended; };
    clsBasket* first = gBaskets().Add();
    gBaskets().RemoveItem(first);
    EXPECT_EQ(gCreatedBaskets, 1);
    EXPECT_EQ(gUnloadedBaskets, 1);
    gBaskets().Add();
    EXPECT_EQ(ended, 0) << "two made are still allowed";
    gBaskets().Add();
    EXPECT_EQ(ended, 1);
    QString text;
    ASSERT_TRUE(TryReadTextFile(log, &text));
    EXPECT_TRUE(text.endsWith(
        QStringLiteral("\tValidation timed out because of too many baskets produced 3!\r\n\r\n")))
        << text.toStdString();
    // Outside a run nothing is counted.
    gValidationRunning = kFalse;
    gBaskets().Add();
    EXPECT_EQ(gCreatedBaskets, 3);
    gBaskets().Remove();
    gEndValidationRun = nullptr;
    gValidationLogPath.clear();
}

} // namespace
} // namespace orbel::test
