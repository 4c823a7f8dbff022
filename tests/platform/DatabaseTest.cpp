#include "platform/Database.h"
#include "support/TestProduct.h"
#include "support/UnprivilegedRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace orbel;
using orbel::test::RunAsUnprivilegedUser;
using orbel::test::UnprivilegedRun;
using orbel::test::WriteBlock;

namespace {

// Stands for "opened without error" in the tables of cases below.
constexpr auto kOpened = static_cast<DbErrorKind>(-1);

class DatabaseTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString Path(const QString& name) const { return dir.path() + '/' + name; }

    std::unique_ptr<Database> Create(const QString& name, const QString& password = {}) {
        OpenOptions o;
        o.create = true;
        o.exclusive = !password.isEmpty();
        auto db = Database::Open(Path(name), {}, o);
        if (!password.isEmpty()) db->ChangePassword(password);
        TableDef people{QStringLiteral("People Table"),
                        {{"Counter", FieldType::AutoNumber},
                         {"Name", FieldType::Text, 200},
                         {"Born", FieldType::Date},
                         {"Weight", FieldType::Double},
                         {"Active", FieldType::YesNo, 0, true, QVariant(0)}},
                        {},
                        {{"ByName", {"Name"}, false}},
                        {}};
        db->CreateTable(people);
        return db;
    }

    static DbErrorKind KindOfOpen(const QString& path, const QString& password, const OpenOptions& o = {}) {
        return KindOfOpenWith([&] { Database::Open(path, password, o); });
    }
    static DbErrorKind KindOfOpenWith(const std::function<void()>& open) {
        try {
            open();
        } catch (const DatabaseError& e) {
            return e.Kind();
        }
        return kOpened;
    }
};

} // namespace

TEST(OleDate, RoundTripsAndKnownValues) {
    struct Case {
        QDateTime dt;
        double ole;
    } cases[] = {
        {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0.0},
        {QDateTime(QDate(1900, 1, 1), QTime(12, 0)), 2.5},
        {QDateTime(QDate(2026, 12, 14), QTime(6, 0)), 46370.25},
        {QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(ToOleDate(c.dt), c.ole) << c.dt.toString().toStdString();
        EXPECT_EQ(FromOleDate(c.ole), c.dt) << c.ole;
    }
    // A value a hair below midnight rounds up to the next day, not to 24:00.
    EXPECT_EQ(FromOleDate(1.0 - 1e-12), QDateTime(QDate(1899, 12, 31), QTime(0, 0)));
    const QDateTime withMs(QDate(2024, 2, 29), QTime(23, 59, 59, 999));
    EXPECT_EQ(FromOleDate(ToOleDate(withMs)), withMs);
    // Before the epoch a rounding up also reaches the next calendar day.
    EXPECT_EQ(FromOleDate(-1.0 - (1.0 - 1e-12)), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    EXPECT_FALSE(FromOleDate(std::nan("")).isValid());
    EXPECT_DOUBLE_EQ(ToOleDate(QDateTime(QDate(2000, 1, 1), QTime(12, 0)).toUTC()),
                     36526.5); // any zone: local clock
}

TEST(PasswordVerifier, ChecksAndHidesThePassword) {
    const QString v = MakePasswordVerifier("s3cret pass", 1000);
    EXPECT_TRUE(LooksLikePasswordVerifier(v));
    EXPECT_FALSE(v.contains("s3cret"));
    EXPECT_FALSE(v.contains(QString::fromLatin1(QByteArray("s3cret").toHex()), Qt::CaseInsensitive));
    EXPECT_TRUE(CheckPasswordVerifier("s3cret pass", v));
    EXPECT_FALSE(CheckPasswordVerifier("S3cret pass", v)); // case counts
    EXPECT_FALSE(CheckPasswordVerifier("", v));
    EXPECT_NE(MakePasswordVerifier("same", 1000), MakePasswordVerifier("same", 1000)); // salted
    // Damaged or foreign texts never match, also not the clear password itself.
    for (const QString& bad : {QString(), QString("s3cret pass"), QString("pbkdf2-sha256$x$00$00"),
                               QString("pbkdf2-sha256$999999999$00$") + QString(64, '0')})
        EXPECT_FALSE(CheckPasswordVerifier("s3cret pass", bad)) << bad.toStdString();
}

// The test programs lower the default rounds; a verifier made at one count is checked at
// that count, whatever the default is by then, and the default comes back when reset.
TEST(PasswordVerifier, KeepsItsRoundsWhateverTheDefault) {
    const int before = DefaultPasswordRounds();
    SetDefaultPasswordRounds(0);
    EXPECT_EQ(DefaultPasswordRounds(), 60000);
    SetDefaultPasswordRounds(1234);
    const QString v = MakePasswordVerifier("pw");
    EXPECT_TRUE(v.startsWith("pbkdf2-sha256$1234$")) << v.toStdString();
    SetDefaultPasswordRounds(-5);
    EXPECT_EQ(DefaultPasswordRounds(), 60000);
    EXPECT_TRUE(CheckPasswordVerifier("pw", v));
    EXPECT_FALSE(CheckPasswordVerifier("pW", v));
    EXPECT_TRUE(MakePasswordVerifier("pw", 2000).startsWith("pbkdf2-sha256$2000$"));
    SetDefaultPasswordRounds(before);
}

TEST_F(DatabaseTest, PasswordStatesAndErrors) {
    Create("nopass.db");
    Create("pass.db", "Right1");
    {
        QFile f(Path("junk.db"));
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(4096, 'x'));
    }
    struct Case {
        const char* file;
        const char* password;
        DbErrorKind expected;
    } cases[] = {
        {"pass.db", "Right1", kOpened},
        {"pass.db", "right1", DbErrorKind::WrongPassword},
        {"pass.db", "", DbErrorKind::WrongPassword},
        {"nopass.db", "anything", kOpened},
        {"nopass.db", "", kOpened},
        {"missing.db", "Right1", DbErrorKind::NotFound},
        {"junk.db", "", DbErrorKind::NotADatabase},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KindOfOpen(Path(c.file), c.password), c.expected) << c.file << " / " << c.password;

    EXPECT_FALSE(Database::Open(Path("nopass.db"), {})->HasPassword()); // "No password defined!"
    EXPECT_TRUE(Database::Open(Path("pass.db"), "Right1")->HasPassword());
    // The verifier table is the layer's own: not listed among the tables.
    EXPECT_EQ(Database::Open(Path("pass.db"), "Right1")->Tables(), QStringList{"People Table"});
}

TEST_F(DatabaseTest, PasswordChangeNeedsExclusiveAccess) {
    Create("pass.db", "Old1");
    {
        auto shared = Database::Open(Path("pass.db"), "Old1");
        try {
            shared->ChangePassword("New1");
            FAIL() << "changed without exclusive access";
        } catch (const DatabaseError& e) {
            EXPECT_EQ(e.Kind(), DbErrorKind::NotExclusive);
        }
        // Someone else is writing to it: the exclusive opening is refused as busy.
        shared->Begin();
        shared->Exec("INSERT INTO [People Table] (Name) VALUES ('w')");
        OpenOptions ex;
        ex.exclusive = true;
        ex.busyTimeoutMs = 50;
        EXPECT_EQ(KindOfOpen(Path("pass.db"), "Old1", ex), DbErrorKind::Busy);
    }
    OpenOptions ex;
    ex.exclusive = true;
    {
        auto db = Database::Open(Path("pass.db"), "Old1", ex);
        // While held exclusively nobody else can open it.
        OpenOptions quick;
        quick.busyTimeoutMs = 50;
        EXPECT_EQ(KindOfOpen(Path("pass.db"), "Old1", quick), DbErrorKind::Busy);
        db->ChangePassword("New1");
    }
    EXPECT_EQ(KindOfOpen(Path("pass.db"), "Old1"), DbErrorKind::WrongPassword);
    EXPECT_EQ(KindOfOpen(Path("pass.db"), "New1"), kOpened);
    {
        auto db = Database::Open(Path("pass.db"), "New1", ex);
        db->ChangePassword({}); // removes the password
    }
    EXPECT_FALSE(Database::Open(Path("pass.db"), "whatever")->HasPassword());
}

TEST_F(DatabaseTest, RememberedTokenOpensUntilThePasswordChanges) {
    Create("pass.db", "Old1");
    QString token;
    {
        auto db = Database::Open(Path("pass.db"), "Old1");
        token = db->PasswordToken();
    }
    EXPECT_FALSE(token.contains("Old1"));
    EXPECT_EQ(KindOfOpenWith([&] { Database::OpenWithToken(Path("pass.db"), token); }), kOpened);
    EXPECT_EQ(KindOfOpenWith([&] { Database::OpenWithToken(Path("pass.db"), "Old1"); }),
              DbErrorKind::WrongPassword);
    {
        OpenOptions ex;
        ex.exclusive = true;
        Database::OpenWithToken(Path("pass.db"), token, ex)->ChangePassword("New1");
    }
    EXPECT_EQ(KindOfOpenWith([&] { Database::OpenWithToken(Path("pass.db"), token); }),
              DbErrorKind::WrongPassword);
    // A file without password opens with any token, also an empty one.
    Create("nopass.db");
    EXPECT_EQ(KindOfOpenWith([&] { Database::OpenWithToken(Path("nopass.db"), {}); }), kOpened);
}

TEST_F(DatabaseTest, RelationsCascadeDeletes) {
    auto db = Create("t.db");
    db->CreateTable({"Session", {{"Counter", FieldType::AutoNumber}, {"Operator", FieldType::Text}}});
    db->CreateTable({"Alarms",
                     {{"Counter", FieldType::AutoNumber}, {"SessionID", FieldType::Long}},
                     {},
                     {{"BySession", {"SessionID"}}},
                     {{{"SessionID"}, "Session", {"Counter"}, true}}});
    db->Exec("INSERT INTO Session (Operator) VALUES ('a')");
    db->Exec("INSERT INTO Alarms (SessionID) VALUES (?)", {db->LastInsertId()});
    EXPECT_THROW(db->Exec("INSERT INTO Alarms (SessionID) VALUES (99)"), DatabaseError); // no such session
    db->Exec("DELETE FROM Session");
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM Alarms").toInt(), 0);
}

TEST_F(DatabaseTest, HostileTextGoesThroughEveryStatementUnharmed) {
    auto db = Create("t.db");
    const QString name = QStringLiteral("O'Brien \"50%\" [x] _%; DROP TABLE \"People Table\";--");
    const QDateTime born(QDate(1970, 5, 6), QTime(7, 8, 9));

    auto rs = db->OpenTable("People Table", {"Name"});
    const qint64 id = rs.Add({{"Name", name}, {"Born", born}, {"Weight", 81.5}, {"Active", true}});
    EXPECT_EQ(id, 1);
    EXPECT_EQ(db->Scalar("SELECT Name FROM [People Table] WHERE Name = ?", {name}).toString(), name);
    EXPECT_EQ(
        db->Scalar("SELECT count(*) FROM [People Table] WHERE Name LIKE ? ESCAPE '\\'", {"%50\\%%"}).toInt(),
        1);
    EXPECT_EQ(FromOleDate(db->Scalar("SELECT Born FROM [People Table]").toDouble()), born);
    EXPECT_EQ(db->Scalar("SELECT Active FROM [People Table]").toInt(), -1); // Yes is -1

    rs.MoveFirst();
    ASSERT_TRUE(rs.FindFirst("name", name)); // field names without case
    rs.Edit({{"Name", name + name}});
    EXPECT_EQ(rs.Value("NAME").toString(), name + name);
    ASSERT_TRUE(rs.Seek({name + name}));
    EXPECT_EQ(RowValue(rs.Current(), "Weight").toDouble(), 81.5);
    rs.Delete();
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM [People Table]").toInt(), 0);
    EXPECT_TRUE(db->TableExists("people table"));

    // Names reach SQL only after the schema knows them.
    EXPECT_THROW(db->OpenTable(name), DatabaseError);
    EXPECT_THROW(rs.Add({{name, 1}}), DatabaseError);
}

TEST_F(DatabaseTest, OrderedWalkSeekAndFind) {
    auto db = Create("t.db");
    auto rs = db->OpenTable("People Table");
    for (const char* n : {"delta", "Alpha", "charlie", "bravo", "alpha"})
        rs.Add({{"Name", n}});

    auto byName = db->OpenTable("People Table", {"Name"});
    QStringList walk;
    for (byName.MoveFirst(); !byName.Eof(); byName.MoveNext())
        walk << byName.Value("Name").toString();
    // Text orders and compares without case; equal keys keep insertion order.
    EXPECT_EQ(walk, (QStringList{"Alpha", "alpha", "bravo", "charlie", "delta"}));

    EXPECT_TRUE(byName.Seek({"CHARLIE"}));
    EXPECT_EQ(byName.Value("Name").toString(), "charlie");
    EXPECT_FALSE(byName.Seek({"echo"}));
    EXPECT_TRUE(byName.Eof());
    EXPECT_TRUE(byName.Seek({"c"}, true));
    EXPECT_EQ(byName.Value("Name").toString(), "charlie");

    EXPECT_TRUE(byName.FindFirst("Name", "ALPHA"));
    EXPECT_EQ(byName.Value("Name").toString(), "Alpha");
    EXPECT_TRUE(byName.FindNext("Name", "alpha"));
    EXPECT_EQ(byName.Value("Name").toString(), "alpha");
    EXPECT_FALSE(byName.FindNext("Name", "alpha"));

    // Deleting inside a walk moves on to the next row.
    byName.MoveFirst();
    byName.Delete();
    EXPECT_EQ(byName.Value("Name").toString(), "alpha");
    EXPECT_EQ(byName.RecordCount(), 4);
}

TEST_F(DatabaseTest, FailedTransactionLeavesNothingBehind) {
    auto db = Create("t.db");
    db->CreateTable({"Visits",
                     {{"BasketsID", FieldType::Long, 0, true}, {"Counter", FieldType::Long, 0, true}},
                     {"BasketsID", "Counter"},
                     {},
                     {}});
    auto work = [&](bool failHalfWay) {
        db->RunInTransaction([&] {
            db->Exec("INSERT INTO [People Table] (Name) VALUES (?)", {"basket"});
            const qint64 basket = db->LastInsertId();
            db->Exec("INSERT INTO Visits (BasketsID, Counter) VALUES (?, ?)", {basket, 1});
            // A second visit with the same number breaks the key half-way.
            db->Exec("INSERT INTO Visits (BasketsID, Counter) VALUES (?, ?)", {basket, failHalfWay ? 1 : 2});
        });
    };
    try {
        work(true);
        FAIL() << "duplicate key accepted";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.Kind(), DbErrorKind::Constraint);
    }
    EXPECT_FALSE(db->InTransaction());
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM [People Table]").toInt(), 0);
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM Visits").toInt(), 0);

    // An exception thrown by the caller's own code rolls back as well; nested work joins in.
    EXPECT_THROW(db->RunInTransaction([&] {
        db->Exec("INSERT INTO [People Table] (Name) VALUES ('x')");
        db->RunInTransaction([&] { db->Exec("INSERT INTO Visits VALUES (9, 9)"); });
        throw std::runtime_error("caller gave up");
    }),
                 std::runtime_error);
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM Visits").toInt(), 0);

    {
        Transaction t(*db);
        db->Exec("INSERT INTO Visits VALUES (1, 1)");
    } // not committed
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM Visits").toInt(), 0);

    work(false);
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM Visits").toInt(), 2);
}

TEST_F(DatabaseTest, BackupCopyOpensWithSameRowsAndPassword) {
    auto db = Create("src.db", "Pw12");
    const QString name = QStringLiteral("it's 100% [ok]");
    db->Exec("INSERT INTO [People Table] (Name, Weight) VALUES (?, ?)", {name, 3.25});
    db->SetWalFullSync(true);
    EXPECT_EQ(db->JournalMode().toLower(), "wal");
    EXPECT_EQ(db->Scalar("PRAGMA synchronous").toInt(), 2); // FULL
    db->BackupTo(Path("copy.db"));
    EXPECT_THROW(db->BackupTo(Path("src.db")), DatabaseError);
    // The file itself named through a link to its folder: refused, its log left where it is.
    ASSERT_TRUE(QFile::link(dir.path(), Path("alias")));
    EXPECT_THROW(db->BackupTo(Path("alias/src.db")), DatabaseError);
    EXPECT_TRUE(QFileInfo::exists(Path("src.db-wal")));
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM [People Table]").toInt(), 1);
    db.reset();

    CopyDatabaseFile(Path("copy.db"), Path("copy2.db"));
    for (const char* file : {"copy.db", "copy2.db"}) {
        EXPECT_EQ(KindOfOpen(Path(file), "wrong"), DbErrorKind::WrongPassword) << file;
        auto copy = Database::Open(Path(file), "Pw12");
        EXPECT_EQ(copy->Scalar("SELECT Name FROM [People Table] WHERE Weight = ?", {3.25}).toString(), name);
        EXPECT_EQ(copy->Scalar("SELECT count(*) FROM [People Table]").toInt(), 1);
    }
    EXPECT_THROW(CopyDatabaseFile(Path("nothing.db"), Path("x.db")), DatabaseError);
}

TEST_F(DatabaseTest, SchemaChangesAndVacuum) {
    auto db = Create("t.db");
    db->AddField("people table", {"Remark", FieldType::Text, 2, false, QVariant(QString())});
    db->AddField("People Table", {"SimFactor", FieldType::Double, 0, true, QVariant(1)});
    EXPECT_TRUE(db->FieldExists("People Table", "remark"));
    EXPECT_EQ(db->StoredFieldName("People Table", "simfactor"), "SimFactor");
    db->Exec("INSERT INTO [People Table] (Name) VALUES ('a')");
    EXPECT_EQ(db->Scalar("SELECT SimFactor FROM [People Table]").toDouble(), 1.0);
    // Text width is kept.
    EXPECT_THROW(db->Exec("INSERT INTO [People Table] (Remark) VALUES ('abc')"), DatabaseError);
    db->DropField("People Table", "Remark");
    EXPECT_FALSE(db->FieldExists("People Table", "Remark"));

    db->Exec("CREATE TABLE Filler (x TEXT)");
    for (int i = 0; i < 200; ++i)
        db->Exec("INSERT INTO Filler VALUES (?)", {QString(1000, 'x')});
    db->DropTable("Filler");
    const qint64 before = QFileInfo(Path("t.db")).size();
    db->Vacuum();
    EXPECT_LT(QFileInfo(Path("t.db")).size(), before);
    EXPECT_FALSE(db->TableExists("Filler"));
    EXPECT_THROW(db->DropTable("Filler"), DatabaseError);
}

TEST_F(DatabaseTest, ReadOnlyOpeningNeverWrites) {
    Create("t.db");
    OpenOptions ro;
    ro.readOnly = true;
    auto db = Database::Open(Path("t.db"), {}, ro);
    try {
        db->Exec("INSERT INTO [People Table] (Name) VALUES ('x')");
        FAIL() << "wrote through a read-only opening";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.Kind(), DbErrorKind::ReadOnly);
    }
}

// As a user without privileges: a WAL database opened while its file was read-only (0444) gets
// its WAL index and log made with that mode, and SQLite keeps them so. With the file's mode
// back (0644), the connection opened anew (the read-only one let go first: one process's
// connections share the index) gives them the file's mode and writes; Writable tells which
// connection can write, and RefusingFiles what refuses while the spell lasts.
TEST_F(DatabaseTest, AWalIndexMadeWhileTheFileWasReadOnlyIsMendedWhenTheFileIsWritableAgain) {
    Create("t.db")->SetWalFullSync(true);
    const QString path = Path("t.db");
    const QString insert = QStringLiteral("INSERT INTO [People Table] (Name) VALUES ('x')");
    const UnprivilegedRun run = RunAsUnprivilegedUser({dir.path()}, [&] {
        const QFileDevice::Permissions readable =
            QFileDevice::ReadOwner | QFileDevice::ReadUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        ASSERT_TRUE(QFile::setPermissions(path, readable));
        auto db = Database::Open(path, {});
        EXPECT_FALSE(db->Writable());
        try {
            db->Exec(insert);
            ADD_FAILURE() << "wrote a read-only file";
        } catch (const DatabaseError& e) {
            EXPECT_EQ(e.Kind(), DbErrorKind::ReadOnly) << e.what();
        }
        EXPECT_EQ(db->RefusingFiles(), (QStringList{path, path + "-wal", path + "-shm"}));

        ASSERT_TRUE(QFile::setPermissions(path, readable | QFileDevice::WriteOwner | QFileDevice::WriteUser));
        EXPECT_FALSE(QFileInfo(path + "-shm").isWritable()) << "the index keeps the mode it was made with";
        db->Reopen();
        EXPECT_TRUE(db->Writable());
        EXPECT_TRUE(db->RefusingFiles().isEmpty()) << db->RefusingFiles().join(',').toStdString();
        db->Exec(insert);
        db->Close();
        auto next = Database::Open(path, {});
        next->Exec(insert);
        EXPECT_EQ(next->Scalar("SELECT count(*) FROM [People Table]").toInt(), 2);
    });
    if (!run.ran) GTEST_SKIP() << run.skipped.toStdString();
}

// The same spell where the database's path is a link to the file in another folder: SQLite
// keeps the log and index beside the link's target, and they are mended there.
TEST_F(DatabaseTest, AWalIndexBesideALinksTargetIsMendedWhenTheFileIsWritableAgain) {
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("real")));
    Create("real/t.db")->SetWalFullSync(true);
    const QString real = Path("real/t.db");
    const QString link = Path("t.db");
    ASSERT_TRUE(QFile::link(real, link));
    const QString insert = QStringLiteral("INSERT INTO [People Table] (Name) VALUES ('x')");
    const UnprivilegedRun run = RunAsUnprivilegedUser({dir.path()}, [&] {
        const QFileDevice::Permissions readable =
            QFileDevice::ReadOwner | QFileDevice::ReadUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        ASSERT_TRUE(QFile::setPermissions(real, readable));
        auto db = Database::Open(link, {});
        EXPECT_THROW(db->Exec(insert), DatabaseError);
        ASSERT_TRUE(QFileInfo::exists(real + "-shm")) << "beside the target";
        EXPECT_FALSE(QFileInfo::exists(link + "-shm"));
        EXPECT_EQ(db->RefusingFiles(), (QStringList{real, real + "-wal", real + "-shm"}));

        ASSERT_TRUE(QFile::setPermissions(real, readable | QFileDevice::WriteOwner | QFileDevice::WriteUser));
        db->Reopen();
        EXPECT_TRUE(db->Writable()) << db->RefusingFiles().join(',').toStdString();
        db->Exec(insert);
        db->Close();
        Database::Open(link, {})->Exec(insert);
        EXPECT_EQ(Database::Open(real, {})->Scalar("SELECT count(*) FROM [People Table]").toInt(), 2);
    });
    if (!run.ran) GTEST_SKIP() << run.skipped.toStdString();
}

// A WAL index that is a link, or a second name of another file of the user, while the database
// may be written again: the mend leaves it as it is, so the file it leads to keeps its mode and
// its bytes (SQLite would write its index into a file made writable). The file is the user's
// own and read-only, as a WAL index made in a read-only spell is.
class WalIndexInPlace : public DatabaseTest, public ::testing::WithParamInterface<bool> {};

TEST_P(WalIndexInPlace, KeepsItsTargetsModeAndBytes) {
    const bool hardLink = GetParam();
    Create("t.db")->SetWalFullSync(true);
    const QString path = Path("t.db");
    const QString own = Path("own.key");
    const QByteArray bytes(4096, '\x5a');
    const UnprivilegedRun run = RunAsUnprivilegedUser({dir.path()}, [&] {
        {
            QFile file(own);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(bytes), bytes.size());
        }
        ASSERT_TRUE(QFile::setPermissions(own, QFileDevice::ReadOwner | QFileDevice::ReadUser));
        const QByteArray shm = QFile::encodeName(path + "-shm");
        ASSERT_EQ(hardLink ? ::link(QFile::encodeName(own).constData(), shm.constData())
                           : ::symlink(QFile::encodeName(own).constData(), shm.constData()),
                  0);
        try {
            auto db = Database::Open(path, {});
            db->Exec("INSERT INTO [People Table] (Name) VALUES ('x')");
        } catch (const DatabaseError&) { // refused: the index cannot be had
        }
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(own).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, static_cast<mode_t>(0400));
        QFile file(own);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), bytes);
    });
    if (!run.ran) GTEST_SKIP() << run.skipped.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Links, WalIndexInPlace, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "HardLink" : "SymbolicLink");
                         });

// A WAL index no one may write (as another user's that cannot be given back): SQLite calls the
// connection writable and refuses its writes; Writable says so, and RefusingFiles names it.
TEST_F(DatabaseTest, WritableTellsTheTruthWhereTheWalIndexRefuses) {
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser makes a file its owner may not write";
    Create("t.db")->SetWalFullSync(true);
    const QString path = Path("t.db");
    {
        QFile shm(path + "-shm");
        ASSERT_TRUE(shm.open(QIODevice::WriteOnly));
    }
    WriteBlock block(path + "-shm");
    ASSERT_TRUE(block.Blocked());
    auto db = Database::Open(path, {});
    EXPECT_FALSE(db->Writable());
    EXPECT_EQ(db->RefusingFiles(), QStringList{path + "-shm"});
    db->Reopen();
    EXPECT_FALSE(db->Writable());
    EXPECT_THROW(db->Exec("INSERT INTO [People Table] (Name) VALUES ('x')"), DatabaseError);
    block.Lift();
    db->Reopen();
    EXPECT_TRUE(db->Writable());
    db->Exec("INSERT INTO [People Table] (Name) VALUES ('x')");
}

// Whatever stands where SQLite keeps a database's WAL log or index and is no file (a directory,
// a FIFO) keeps the database from them: the file is read as it stands, without a look at that
// name (a FIFO would hold a read), its writes are refused, and what stands there is named. Once
// it is gone, the opening anew writes. A log with records the file lacks is never passed over:
// such an opening fails, naming the log. What SQLite cannot open is never taken for a missing
// file.
struct InTheWay {
    const char* name;
    const char* suffix;
    WalObstacle::Kind kind;
};

void PrintTo(const InTheWay& c, std::ostream* os) {
    *os << c.name;
}

class SideNameInTheWay : public DatabaseTest, public ::testing::WithParamInterface<InTheWay> {};

TEST_P(SideNameInTheWay, IsNamedTheFileReadAsItStandsAndWrittenOnceItIsGone) {
    const InTheWay c = GetParam();
    Create("t.db")->SetWalFullSync(true);
    const QString path = Path("t.db");
    const QString insert = QStringLiteral("INSERT INTO [People Table] (Name) VALUES ('x')");
    Database::Open(path, {})->Exec(insert);
    const QString side = path + QLatin1String(c.suffix);
    const QByteArray name = QFile::encodeName(side);
    ASSERT_EQ(c.kind == WalObstacle::Kind::Fifo ? ::mkfifo(name.constData(), 0644)
                                                : ::mkdir(name.constData(), 0755),
              0);
    const WalObstacle obstacle = Database::ObstacleOf(path);
    EXPECT_EQ(obstacle.file, side);
    EXPECT_EQ(obstacle.kind, c.kind);
    EXPECT_TRUE(obstacle.log.isEmpty());
    auto db = Database::Open(path, {});
    EXPECT_TRUE(db->ReadAsItStands());
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM [People Table]").toInt(), 1);
    EXPECT_FALSE(db->Writable());
    try {
        db->Exec(insert);
        ADD_FAILURE() << "wrote past " << c.name;
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.Kind(), DbErrorKind::ReadOnly) << e.what();
    }
    ASSERT_EQ(::remove(name.constData()), 0);
    db->Reopen();
    EXPECT_FALSE(db->ReadAsItStands());
    EXPECT_TRUE(db->Writable());
    db->Exec(insert);
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM [People Table]").toInt(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Names, SideNameInTheWay,
    ::testing::Values(InTheWay{"DirectoryAsLog", "-wal", WalObstacle::Kind::Directory},
                      InTheWay{"FifoAsIndex", "-shm", WalObstacle::Kind::Fifo},
                      InTheWay{"FifoAsLog", "-wal", WalObstacle::Kind::Fifo},
                      InTheWay{"DirectoryAsIndex", "-shm", WalObstacle::Kind::Directory}),
    [](const ::testing::TestParamInfo<InTheWay>& info) { return std::string(info.param.name); });

TEST_F(DatabaseTest, ALogWithRecordsOutOfReachFailsTheOpeningAndIsNamed) {
    Create("t.db")->SetWalFullSync(true);
    const QString path = Path("t.db");
    // A writer that ends without closing the file leaves its records in the log.
    ASSERT_TRUE(orbel::test::RunInChildProcess([&] {
        auto writer = Database::Open(path, {});
        writer->Exec("PRAGMA wal_autocheckpoint=0");
        writer->Exec("INSERT INTO [People Table] (Name) VALUES ('in the log')");
        std::fflush(nullptr);
        ::_exit(0);
    }));
    ASSERT_GT(QFileInfo(path + "-wal").size(), 0);
    ASSERT_TRUE(QFile::remove(path + "-shm")); // made anew from the log by the next opening
    ASSERT_EQ(::mkfifo(QFile::encodeName(path + "-shm").constData(), 0644), 0);
    EXPECT_EQ(Database::ObstacleOf(path).log, path + "-wal");
    try {
        Database::Open(path, {});
        ADD_FAILURE() << "opened without the log's records";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.Kind(), DbErrorKind::CannotOpen);
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(path + "-wal")) << e.what();
    }
    ASSERT_TRUE(QFile::remove(path + "-shm"));
    EXPECT_EQ(Database::Open(path, {})->Scalar("SELECT count(*) FROM [People Table]").toInt(), 1)
        << "the log's record, once the index can be made";
    // A directory where the file should be is no missing file.
    ASSERT_TRUE(QDir().mkdir(Path("folder.db")));
    EXPECT_EQ(KindOfOpen(Path("folder.db"), {}), DbErrorKind::CannotOpen);
}

// Another program writes a database read as it stands (here it clears the way to the index,
// writes and closes, and the way is blocked again): the next read takes the file as it is now,
// its count is the file's and the file reads sound. A read that the other program's write
// crosses fails rather than give a row of no state the file ever had.
TEST_F(DatabaseTest, AFileReadAsItStandsIsReadAnewOnceAnotherProgramWroteIt) {
    Create("t.db")->SetWalFullSync(true);
    const QString path = Path("t.db");
    const QString shm = path + "-shm";
    const QString insert = QStringLiteral("INSERT INTO [People Table] (Name) VALUES ('x')");
    {
        auto made = Database::Open(path, {});
        for (int i = 0; i < 3; ++i)
            made->Exec(insert);
    }
    ASSERT_TRUE(QDir().mkdir(shm));
    auto db = Database::Open(path, {});
    ASSERT_TRUE(db->ReadAsItStands());
    const auto count = [&db] { return db->Scalar("SELECT count(*) FROM [People Table]").toInt(); };
    EXPECT_EQ(count(), 3);
    const auto anotherProgramWrites = [&](int rows) {
        EXPECT_TRUE(orbel::test::RunInChildProcess([&] {
            ASSERT_TRUE(QDir().rmdir(shm));
            {
                auto writer = Database::Open(path, {});
                for (int i = 0; i < rows; ++i)
                    writer->Exec(insert);
            } // the last connection: its log goes into the file and is removed
            ASSERT_FALSE(QFileInfo::exists(path + "-wal"));
            ASSERT_TRUE(QDir().mkdir(shm));
        }));
    };
    anotherProgramWrites(40);
    EXPECT_EQ(count(), 43);
    EXPECT_EQ(db->Scalar("PRAGMA quick_check").toString(), QStringLiteral("ok"));
    EXPECT_TRUE(db->ReadAsItStands()) << "the index is still out of reach";

    int rows = 0;
    try {
        db->Query("SELECT Name FROM [People Table]", {}, [&](const Statement&) {
            if (++rows == 1) anotherProgramWrites(1);
        });
        ADD_FAILURE() << "a read crossed by a write went on";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.Kind(), DbErrorKind::Busy) << e.what();
    }
    EXPECT_EQ(rows, 1) << "no row read after the write";
    EXPECT_EQ(count(), 44);
    EXPECT_EQ(db->Scalar("PRAGMA quick_check").toString(), QStringLiteral("ok"));
}

// The mode of a WAL index made in a read-only spell is given back while this process holds the
// database open, through a descriptor that opens nothing: closing any other descriptor of the
// index would drop every lock this process holds on it, and another program would take the
// index for one no one holds and make it anew under this one. After the mend, another process
// still finds the index held by this one.
TEST_F(DatabaseTest, TheLocksHeldOnTheWalIndexOutliveTheMendOfItsMode) {
    Create("t.db")->SetWalFullSync(true);
    const QString path = Path("t.db");
    const QByteArray shm = QFile::encodeName(path + "-shm");
    auto db = Database::Open(path, {});
    db->Exec("INSERT INTO [People Table] (Name) VALUES ('x')");
    const pid_t self = ::getpid();
    const auto heldByThisProcess = [&] {
        EXPECT_TRUE(orbel::test::RunInChildProcess([&] {
            // Asked without taking anything: who holds a lock that a write lock on the whole
            // index would meet.
            const int fd = ::open(shm.constData(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            struct flock lock {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            ASSERT_EQ(::fcntl(fd, F_GETLK, &lock), 0);
            ::close(fd);
            EXPECT_NE(lock.l_type, F_UNLCK) << "no lock held on the index";
            EXPECT_EQ(lock.l_pid, self);
        }));
    };
    heldByThisProcess();
    ASSERT_EQ(::chmod(shm.constData(), 0444), 0); // as a read-only spell leaves it
    db->Reopen();
    struct stat st {};
    ASSERT_EQ(::stat(shm.constData(), &st), 0);
    EXPECT_NE(st.st_mode & S_IWUSR, 0u) << "the mode given back";
    EXPECT_TRUE(db->Writable());
    heldByThisProcess();
    db->Exec("INSERT INTO [People Table] (Name) VALUES ('y')");
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM [People Table]").toInt(), 2);
}

// The statements Exec, Query and Scalar run are kept prepared between runs: a run that failed
// (a refused row, a missing table) leaves the next run of the same text right, a value bound
// in one run is never seen by the next, a change of the schema is followed (a new field read
// by its name, a table dropped and made again), a query may run its own text again from
// within its rows, and closing or reopening the file lets it go (an exclusive opening finds
// the file free).
TEST_F(DatabaseTest, KeptStatementsRunAgainAfterErrorsSchemaChangesAndReopening) {
    OpenOptions alone;
    alone.create = true;
    alone.exclusive = true;
    auto db = Database::Open(Path("kept.db"), {}, alone);
    db->Exec("CREATE TABLE Codes (Code INTEGER NOT NULL, Name TEXT)");
    db->Exec("CREATE UNIQUE INDEX ByCode ON Codes (Code)");
    const QString insert = QStringLiteral("INSERT INTO Codes (Code, Name) VALUES (?, ?)");
    const QString count = QStringLiteral("SELECT count(*) FROM Codes WHERE Code = ?");
    db->Exec(insert, {1, "one"});
    const struct {
        QVariantList values;
        std::optional<DbErrorKind> failure;
    } runs[] = {
        {{1, "again"}, DbErrorKind::Constraint},
        {{QVariant(), "none"}, DbErrorKind::Constraint},
        {{2, "two"}, std::nullopt},
        {{2, "twice"}, DbErrorKind::Constraint},
        {{3}, std::nullopt}, // the name not given is null, not the last run's
    };
    for (const auto& run : runs) {
        try {
            db->Exec(insert, run.values);
            EXPECT_FALSE(run.failure) << run.values.first().toInt();
        } catch (const DatabaseError& e) {
            ASSERT_TRUE(run.failure) << e.what();
            EXPECT_EQ(e.Kind(), *run.failure);
        }
    }
    EXPECT_EQ(db->Scalar("SELECT group_concat(Code || '=' || ifnull(Name, '-'), ' ') FROM Codes").toString(),
              "1=one 2=two 3=-");
    EXPECT_EQ(db->Scalar(count, {2}).toInt(), 1);
    EXPECT_EQ(db->Scalar(count).toInt(), 0) << "a parameter not given is null";

    // A query runs its own text again from within its rows.
    QStringList seen;
    db->Query("SELECT Code FROM Codes ORDER BY Code", {}, [&](const Statement& row) {
        int inner = 0;
        db->Query("SELECT Code FROM Codes ORDER BY Code", {}, [&](const Statement&) { ++inner; });
        seen << QStringLiteral("%1:%2").arg(row.Value("code").toInt()).arg(inner);
    });
    EXPECT_EQ(seen.join(' '), "1:3 2:3 3:3");

    // The schema changes under the kept statements.
    const QString all = QStringLiteral("SELECT * FROM Codes ORDER BY Code");
    auto fields = [&] {
        QStringList names;
        db->Query(all, {}, [&](const Statement& row) { names = row.FieldNames(); });
        return names.join(',');
    };
    EXPECT_EQ(fields(), "Code,Name");
    db->AddField("Codes", {"Remark", FieldType::Text, 0, false, QVariant("r")});
    EXPECT_EQ(fields(), "Code,Name,Remark");
    QString remark;
    db->Query(all, {}, [&](const Statement& row) { remark = row.Value("Remark").toString(); });
    EXPECT_EQ(remark, "r");
    db->DropTable("Codes");
    for (const auto& [sql, params] : {std::pair{count, QVariantList{1}}, std::pair{all, QVariantList{}}}) {
        try {
            db->Scalar(sql, params);
            ADD_FAILURE() << "read a dropped table: " << qPrintable(sql);
        } catch (const DatabaseError& e) {
            EXPECT_EQ(e.Kind(), DbErrorKind::NoSuchTable) << e.what();
        }
    }
    db->Exec("CREATE TABLE Codes (Code INTEGER, Name TEXT)");
    db->Exec(insert, {7, "seven"});
    EXPECT_EQ(db->Scalar(count, {7}).toInt(), 1);

    // Reopened (the exclusive connection lets the file go first) and closed.
    db->Reopen();
    db->Exec(insert, {8, "eight"});
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM Codes").toInt(), 2);
    db->Close();
    EXPECT_THROW(db->Exec(insert, {9, "nine"}), DatabaseError);
    EXPECT_EQ(KindOfOpen(Path("kept.db"), {}, alone), kOpened) << "a closed database still held the file";
}

// A pragma may act when it is prepared: set again, it is prepared again and acts again.
TEST_F(DatabaseTest, PragmasSetAgainActAgain) {
    auto db = Create("t.db");
    for (const bool on : {true, false, true, false}) {
        db->SetWalFullSync(on);
        EXPECT_EQ(db->Scalar("PRAGMA synchronous").toInt(), on ? 2 : 1) << on; // FULL or NORMAL
        EXPECT_EQ(db->JournalMode().toLower(), on ? "wal" : "delete") << on;
    }
    for (const char* level : {"FULL", "OFF", "FULL", "OFF"}) {
        db->Exec(QStringLiteral("PRAGMA synchronous=") + level);
        EXPECT_EQ(db->Scalar("PRAGMA synchronous").toInt(), qstrcmp(level, "FULL") == 0 ? 2 : 0) << level;
    }
    for (const char* on : {"ON", "OFF", "ON"}) {
        db->Exec(QStringLiteral("PRAGMA foreign_keys=") + on);
        EXPECT_EQ(db->Scalar("PRAGMA foreign_keys").toInt(), qstrcmp(on, "ON") == 0 ? 1 : 0) << on;
    }
}
