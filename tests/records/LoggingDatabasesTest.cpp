// The logging databases: the master made from its copy source, a project's copy beside its
// project without the operators, the password prompts when a remembered credential no longer
// opens a file, and the roll-over of a full project database.
#include "app/StartUp.h"
#include "model/objects/BasketsDatabase.h"
#include "platform/Database.h"
#include "platform/SettingsStore.h"
#include "platform/TextFile.h"
#include "records/LoggingDatabases.h"
#include "records/MasterDatabase.h"
#include "records/ProjectDatabase.h"
#include "shell/Folders.h"
#include "shell/ProjectSettings.h"
#include "shell/ShellGlobals.h"
#include "support/TestProduct.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <map>
#include <sqlite3.h>

namespace orbel::test {
namespace {

// Each test drives the real record functions and checks three things: the files on disk, the
// global open project database and the boxes the scripted prompter recorded. Answers are queued
// before a call and product.prompter.shown is read after it, so a test that calls twice clears
// shown in between. The TestProduct is new for each test, but the project database, project file
// and size limit are globals shared by the whole run.
class LoggingDatabases : public ::testing::Test {
protected:
    // These globals outlive the fixture object, so a value left here would reach the next test.
    // The database is closed in TearDown because product is destroyed only afterwards, so its
    // files are released while it still exists.
    void TearDown() override {
        CloseBasketsDatabase();
        gProjectFile.clear();
        gMaxDatabaseSize = 100;
    }
    // Only builds a path: nothing is created, and the same helper serves project files (.qvg) and
    // their databases (.qvb).
    QString Project(const QString& name) const {
        return product.Path(QStringLiteral("Installations/") + name);
    }
    // Changes the password behind the program's back, as another computer would. It opens with the
    // default password, so it works only while the file still has that one. The handle from Open
    // is a temporary that ends with the statement, so the helper itself keeps no connection.
    static void ChangePassword(const QString& path, const QString& password) {
        OpenOptions exclusive;
        exclusive.exclusive = true;
        Database::Open(path, DefaultDatabasePassword(), exclusive)->ChangePassword(password);
    }
    // Keeps the last line of each input prompt, which is where the number of tries stands; message
    // boxes are skipped. A text such as "a\r\nb" gives "b", and a text without a line break is
    // taken whole.
    QStringList Prompts() const {
        QStringList out;
        for (const auto& s : product.prompter.shown)
            if (s.kind == ScriptedPrompter::Shown::Input) out << s.text.section(QStringLiteral("\r\n"), -1);
        return out;
    }
    TestProduct product;
    StartUpHooks hooks;
};

TEST_F(LoggingDatabases, TheMasterComesFromItsCopySourceAndEveryRevisionSharesAProjectCopyWithoutOperators) {
    // The removal is asserted because the test means nothing unless the master is really gone
    // before EnsureMasterDatabase runs.
    ASSERT_TRUE(QFile::remove(MasterDatabasePath()));
    // Old entries are deleted so that the token found further down can only have been written
    // after this point.
    DeleteSetting(kDatabaseFilesSection);
    StartUp(hooks, {}).EnsureMasterDatabase();
    ASSERT_TRUE(QFileInfo::exists(MasterDatabasePath()));
    ASSERT_TRUE(OpenMasterDatabase().db);
    EXPECT_FALSE(GetSetting(kDatabaseFilesSection, MasterDatabasePath()).isEmpty()) << "its token is kept";

    ASSERT_TRUE(CreateProjectDatabase(Project(QStringLiteral("Plant.qvg"))));
    // The database takes the project's name with another extension: Plant.qvg gives Plant.qvb in
    // the same folder.
    const QString path = Project(QStringLiteral("Plant.qvb"));
    // CreateProjectDatabase leaves the new file open as the global database, which is why it is
    // closed before the file is opened again below.
    ASSERT_NE(gBasketsDatabase(), nullptr);
    EXPECT_EQ(gBasketsDatabase()->Path(), path);
    EXPECT_EQ(gBasketsDatabase()->JournalMode(), QStringLiteral("wal"));
    CloseBasketsDatabase();
    QStringList tables = Database::Open(path, DefaultDatabasePassword())->Tables();
    // Sorted so that the comparison does not depend on the order Tables() returns. A space sorts
    // before a letter, so "Visit Values" comes before "Visits". The list must match exactly, which
    // also proves that no Operators table came along.
    tables.sort();
    EXPECT_EQ(tables,
              (QStringList{"Alarms", "BasketAlarms", "Baskets", "Interventions", "Maintenances", "Objects",
                           "Session", "Values", "Visit Exposures", "Visit Values", "Visits"}));
    // The exact list above names no verifier table, so the password has to be asked for
    // separately.
    EXPECT_TRUE(Database::Open(path, DefaultDatabasePassword())->HasPassword()) << "the verifier table stays";
    EXPECT_EQ(ProjectDatabasePath(Project(QStringLiteral("Plant.3.qvg"))), path) << "revisions share it";

    // A project whose database is missing beside it finds the one of the "Databases" folder.
    QDir().mkpath(InstallationPath() + QStringLiteral("/Databases"));
    // Moving the file, not copying it, leaves nothing beside the project, so only the search in
    // the "Databases" folder can succeed.
    ASSERT_TRUE(QFile::rename(path, InstallationPath() + QStringLiteral("/Databases/Plant.qvb")));
    // Another revision is used on purpose: Plant.2.qvg must first lose its revision number to
    // become Plant.qvb and then be found in the other folder.
    gProjectFile = Project(QStringLiteral("Plant.2.qvg"));
    ASSERT_TRUE(OpenBasketsDatabase());
    EXPECT_EQ(gBasketsDatabase()->Path(), InstallationPath() + QStringLiteral("/Databases/Plant.qvb"));
}

TEST_F(LoggingDatabases, AChangedPasswordIsAskedFourTimesThenTheProgramEnds) {
    // Opened once with the default password first, so that the change on the next line meets a
    // credential that worked until now.
    ASSERT_TRUE(OpenMasterDatabase().db);
    ChangePassword(MasterDatabasePath(), QStringLiteral("Elsewhere-9"));
    for (int i = 0; i < 4; ++i)
        product.prompter.AnswerInput(QStringLiteral("wrong"));
    product.prompter.ExpectBox(QStringLiteral("Application will end!"));
    MasterDatabaseOpen opened = OpenMasterDatabase();
    EXPECT_FALSE(opened.db);
    EXPECT_TRUE(opened.endProgram);
    // Four wrong answers give four prompts counting 4, 3, 2, and the one that would say 1 reads
    // "Last attempt!" instead.
    EXPECT_EQ(Prompts(), (QStringList{"Number of tries left: 4", "Number of tries left: 3",
                                      "Number of tries left: 2", "Last attempt!"}));
    for (const auto& s : product.prompter.shown)
        if (s.kind == ScriptedPrompter::Shown::Input) {
            EXPECT_TRUE(s.password) << "nothing typed is echoed";
            EXPECT_EQ(s.title, MasterDatabasePath());
        }
    EXPECT_EQ(product.prompter.shown.back().text, QStringLiteral("Application will end!"));
    EXPECT_EQ(product.prompter.shown.back().icon, MsgIcon::Critical);

    // Cancel ends at once; the right password opens it and its token is kept, never the password.
    product.prompter.shown.clear();
    // An answer of nullopt stands for Cancel, as opposed to an empty text typed and confirmed.
    product.prompter.AnswerInput(std::nullopt);
    product.prompter.ExpectBox(QStringLiteral("Cannot continue without password for database"));
    opened = OpenMasterDatabase();
    EXPECT_TRUE(opened.endProgram);
    // One prompt only: Cancel is not treated as a wrong entry that leads to the next try.
    EXPECT_EQ(Prompts().size(), 1);
    product.prompter.AnswerInput(QStringLiteral("Elsewhere-9"));
    ASSERT_TRUE(OpenMasterDatabase().db);
    QFile settings(SettingsFilePath());
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    // The raw bytes of the settings file are searched rather than single settings, so a password
    // kept under any section or key would be found.
    const QByteArray stored = settings.readAll();
    EXPECT_FALSE(stored.contains("Elsewhere-9"));
    // Looks for the password written as hex digits too. Both sides are put in upper case, so
    // 456c73 and 456C73, the start of it, count as the same.
    EXPECT_FALSE(stored.toUpper().contains(QByteArray("Elsewhere-9").toHex().toUpper()));

    // A project's copy of that master opens with the master's credential, without a prompt.
    product.prompter.shown.clear();
    // Depends on the successful open above: the master no longer has the default password, so a
    // copy that opens silently must have used the credential kept there.
    EXPECT_TRUE(CreateProjectDatabase(Project(QStringLiteral("Plant.qvg"))));
    EXPECT_TRUE(Prompts().isEmpty());
}

TEST_F(LoggingDatabases, AFullDatabaseIsSavedAwayWholeAndEmptiedOnlyWhenTheUserAgrees) {
    ASSERT_TRUE(CreateProjectDatabase(Project(QStringLiteral("Big.qvg"))));
    Database* db = gBasketsDatabase();
    // One transaction takes all the rows together, so the large inserts are not committed one by
    // one.
    db->RunInTransaction([&] {
        // Ten rows of 10,000,000 zero bytes make 100,000,000 bytes of data, enough for
        // CheckDatabaseSize to ask at the limit of 100. SQLite's zeroblob builds them inside the
        // statement, so no large value has to be bound.
        for (int i = 0; i < 10; ++i)
            db->Exec(QStringLiteral("INSERT INTO \"Visits\" (\"BasketsID\", \"Counter\", \"Description\") "
                                    "VALUES (?, 1, zeroblob(10000000))"),
                     {i + 1});
        // One row in Objects and one in Session show the difference the roll-over makes: the first
        // must survive in the live file, the second must be emptied with the visits.
        db->Exec(QStringLiteral("INSERT INTO \"Objects\" (\"ix\", \"Name\") VALUES (1, 'Line')"));
        db->Exec(QStringLiteral("INSERT INTO \"Session\" (\"Operator\") VALUES ('Operator1')"));
    });
    const QString path = db->Path();
    const QString folder = QFileInfo(path).absolutePath() + QStringLiteral("/Databases");
    // Takes the database as a parameter so that the live file and the saved copy are counted the
    // same way. A table name cannot be a bound value in SQL, so it is put into the text within
    // quotes.
    auto rows = [](Database& d, const char* table) {
        return d.Scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(QString::fromLatin1(table)))
            .toInt();
    };

    // Cancel is tried first because it must leave the database full, so the same data then serves
    // the run that is agreed to.
    product.prompter.AnswerMessage(MsgResult::Cancel);
    CheckDatabaseSize();
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("Max Size = 100 MB")));
    // The global is asked again here and below rather than using db, so the checks hold even if
    // the roll-over opens the database anew.
    EXPECT_EQ(rows(*gBasketsDatabase(), "Visits"), 10) << "Cancel changes nothing";
    // The listing of a folder that does not exist is empty as well, so this passes whether or not
    // the folder was made.
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());

    product.prompter.AnswerMessage(MsgResult::OK);
    CheckDatabaseSize();
    const QStringList saved = QDir(folder).entryList(QDir::Files);
    ASSERT_EQ(saved.size(), 1);
    // The leading space matters: the copy's name is the old file name with something put in front
    // of it, separated by a space.
    EXPECT_TRUE(saved.front().endsWith(QStringLiteral(" Big.qvb")));
    {
        // The inner scope closes the copy before the live database is examined.
        auto copy = Database::Open(folder + '/' + saved.front(), DefaultDatabasePassword());
        EXPECT_EQ(rows(*copy, "Visits"), 10);
        EXPECT_EQ(rows(*copy, "Session"), 1);
    }
    EXPECT_EQ(rows(*gBasketsDatabase(), "Visits"), 0);
    EXPECT_EQ(rows(*gBasketsDatabase(), "Session"), 0);
    EXPECT_EQ(rows(*gBasketsDatabase(), "Objects"), 1) << "the objects' names stay for the records to come";
    // Deleting rows in SQLite normally leaves the freed pages in the file. A fall from about
    // 100,000,000 bytes to under 1,000,000 therefore shows that the space was given back, not just
    // that the rows went.
    EXPECT_LT(QFileInfo(path).size(), 1'000'000) << "compacted in place";
    // A second roll-over of the same day keeps the first copy.
    EXPECT_NE(RollOverName(path), folder + '/' + saved.front());
}

// A project database made by an older master: the upgrade brings it to what the master has
// (the fields it lacked, the tables the older master had not, its indexes), says which two
// fields it added, drops the operators and the empty old reading fields, and keeps every row.
TEST_F(LoggingDatabases, AnOlderProjectDatabaseGainsWhatTheMasterHasAndKeepsEveryRow) {
    const QString path = Project(QStringLiteral("Older.qvb"));
    OpenOptions create;
    create.create = true;
    {
        // The scope ends this connection, so the older layout is complete on disk before it is
        // read and upgraded through others.
        auto db = Database::Open(path, DefaultDatabasePassword(), create);
        const QByteArray sql = ReadTextFile(FixturePath(QStringLiteral("databases/Older Project.sql"))).toUtf8();
        char* error = nullptr;
        // The script holds a whole database, and sqlite3_exec runs all statements of a text in one
        // call. The message pointer stays null on success, hence the test before it is printed.
        ASSERT_EQ(sqlite3_exec(db->Handle(), sql.constData(), nullptr, nullptr, &error), SQLITE_OK)
            << (error ? error : "");
    }
    // Every row of every table, as the fields the older file had.
    const auto rowsOf = [](Database& db, const QString& table, const QStringList& fields) {
        // Cells are fetched by field name, not by position, so fields added by the upgrade do not
        // disturb the comparison. With the fields Counter and Name, a row 1, 'a' becomes "1|a".
        // The order by rowid keeps the rows of two readings in step.
        QStringList rows;
        db.Query(QStringLiteral("SELECT * FROM ") + Database::QuoteName(table) + QStringLiteral(" ORDER BY rowid"),
                 {}, [&](const Statement& row) {
                     QStringList cells;
                     for (const QString& f : fields)
                         cells << row.Value(f).toString();
                     rows << cells.join(QLatin1Char('|'));
                 });
        return rows;
    };
    std::map<QString, std::pair<QStringList, QStringList>> before; // table: fields, rows
    {
        auto db = Database::Open(path, DefaultDatabasePassword());
        for (const QString& table : db->Tables())
            before[table] = {db->Fields(table), rowsOf(*db, table, db->Fields(table))};
    }
    // Guards the later comparison: operator[] on the map makes an empty entry for a table that is
    // missing, and this would then report 0 rows instead of 2.
    ASSERT_EQ(before[QStringLiteral("Baskets")].second.size(), 2u);

    // Cleared first so that finding it true afterwards can only come from this upgrade.
    gPostIndexAdded = false;
    product.prompter.shown.clear();
    auto db = Database::Open(path, DefaultDatabasePassword());
    UpgradeDatabase(*db, false);
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("Added new field 'Log' to 'Session' table")));
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("Added new field 'BarCodes' to 'Baskets' table")));
    EXPECT_TRUE(gPostIndexAdded);

    auto master = Database::Open(MasterDatabasePath(), DefaultDatabasePassword());
    // The check runs from the master to the project only: everything the master has must be there,
    // while extra tables or fields of the older file are not counted against it.
    for (const QString& table : master->Tables()) {
        if (table == QStringLiteral("Operators")) continue;
        ASSERT_TRUE(db->TableExists(table)) << table.toStdString();
        for (const QString& field : master->Fields(table))
            EXPECT_TRUE(db->FieldExists(table, field)) << (table + '.' + field).toStdString();
    }
    QStringList masterIndexes;
    // Indexes that SQLite makes itself for UNIQUE or PRIMARY KEY have no sql text, so the last
    // condition leaves only those created by a statement.
    master->Query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name <> 'Operators' "
                                 "AND sql IS NOT NULL"),
                  {}, [&](const Statement& row) { masterIndexes << row.Value(0).toString(); });
    // Without this, an empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(masterIndexes.isEmpty());
    for (const QString& index : masterIndexes)
        EXPECT_EQ(db->Scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = ?"), {index}).toInt(), 1)
            << index.toStdString();
    EXPECT_FALSE(db->TableExists(QStringLiteral("Operators"))) << "the operators stay in the master";
    EXPECT_FALSE(db->FieldExists(QStringLiteral("Values"), QStringLiteral("Name"))) << "empty old layout dropped";
    EXPECT_FALSE(db->FieldExists(QStringLiteral("Values"), QStringLiteral("Values")));

    // Two tables are left out: Operators no longer exists, and the old field list of Values would
    // ask for fields that have been dropped. The rest are read with their old fields only.
    for (const auto& [table, old] : before) {
        if (table == QStringLiteral("Operators") || table == QStringLiteral("Values")) continue;
        EXPECT_EQ(rowsOf(*db, table, old.first), old.second) << table.toStdString();
    }
    // The rows that were there take the new fields' defaults.
    EXPECT_EQ(db->Scalar(QStringLiteral("SELECT SimFactor FROM Baskets WHERE Counter = 2")).toDouble(), 1.0);
    EXPECT_EQ(db->Scalar(QStringLiteral("SELECT PostIndex FROM Visits WHERE Counter = 2")).toInt(), 0);
    // The writers of the tables the older master lacked find them.
    db->Exec(QStringLiteral("INSERT INTO Interventions (SessionID, Operator, Typ, ix) VALUES (1, 'Alice', 2, 4)"));
    db->Exec(QStringLiteral("INSERT INTO Maintenances (ix, Baskets, Hour) VALUES (5, 10, 1.5)"));

    // Upgraded once, the file has nothing more to gain.
    product.prompter.shown.clear();
    // A second run over the same file must be silent and must leave the rows of Baskets as they
    // were.
    UpgradeDatabase(*db, false);
    EXPECT_TRUE(product.prompter.shown.empty());
    EXPECT_EQ(rowsOf(*db, QStringLiteral("Baskets"), before[QStringLiteral("Baskets")].first),
              before[QStringLiteral("Baskets")].second);
}

} // namespace
} // namespace orbel::test

namespace orbel::test {
namespace {

// A project database that holds nothing (zero bytes, or a database without a table) is said
// and made anew from the master; a file that is not a logging database (a text file, another
// program's database) is refused by name and left as it was.
TEST_F(LoggingDatabases, AnEmptyDatabaseIsMadeAnewAndAForeignFileIsRefusedAndKept) {
    // One row of the table below. madeAnew chooses which set of expectations applies: replaced
    // with a notice, or refused and left untouched.
    struct Case {
        const char* name;
        QByteArray content; // written as the file; "sqlite:" + SQL makes a database
        bool madeAnew;
    };
    const Case cases[] = {
        {"zero bytes", QByteArray(), true},
        {"a database without tables", "sqlite:", true},
        {"a text file", "Baskets of the early shift\r\n12 ok\r\n", false},
        {"another program's database", "sqlite:CREATE TABLE Notes (x); INSERT INTO Notes VALUES (1);", false},
        // Tables of the same names as ours, which an upgrade would drop or widen.
        {"a database with an Operators table",
         "sqlite:CREATE TABLE Operators (Operator TEXT, Password TEXT); INSERT INTO Operators VALUES ('Ann', "
         "'x');",
         false},
        {"a database with Baskets and Visits but no Session",
         "sqlite:CREATE TABLE Baskets (Counter INTEGER PRIMARY KEY, Name TEXT); CREATE TABLE Visits (Counter "
         "INTEGER); CREATE TABLE Operators (Operator TEXT); INSERT INTO Baskets VALUES (1, 'a');",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one path, so the database opened by the case before must be closed
        // before its files are removed.
        CloseBasketsDatabase();
        const QString project = Project(QStringLiteral("Plant.qvg"));
        const QString path = Project(QStringLiteral("Plant.qvb"));
        // SQLite keeps its write-ahead log and shared memory in files with these endings. One left
        // by an earlier case would be taken as belonging to the new file. The results are ignored
        // because there may be nothing to remove.
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(path + QLatin1String(suffix));
        if (c.content.startsWith("sqlite:")) {
            OpenOptions make;
            make.create = true;
            auto db = Database::Open(path, QString(), make);
            // Skips the 7 characters of "sqlite:". For the case without tables nothing remains, so
            // no statement runs.
            const QString sql = QString::fromUtf8(c.content.mid(7));
            // A plain split at each semicolon is enough because none of the cases has one inside a
            // quoted text.
            for (const QString& statement : sql.split(';', Qt::SkipEmptyParts))
                if (!statement.trimmed().isEmpty()) db->Exec(statement);
        } else {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        // The content is read after the block above has closed its handle and before the program
        // sees the file, so it is the state to compare with.
        QFile before(path);
        ASSERT_TRUE(before.open(QIODevice::ReadOnly));
        const QByteArray bytes = before.readAll();
        before.close();
        const QByteArray hash = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
        gProjectFile = project;
        product.prompter.shown.clear();
        // The refusal box is announced only for the foreign files, as the other cases must show a
        // mere notice.
        if (!c.madeAnew) product.prompter.ExpectBox(QStringLiteral("The file is not a logging database:"));
        const bool opened = OpenBasketsDatabase(path);
        EXPECT_EQ(opened, c.madeAnew) << product.prompter.Texts().join('|').toStdString();
        // Exactly one box in either case, so front() below is certain to be the one meant.
        ASSERT_EQ(product.prompter.shown.size(), 1u) << product.prompter.Texts().join('|').toStdString();
        const auto& said = product.prompter.shown.front();
        EXPECT_TRUE(said.text.contains(path)) << said.text.toStdString();
        if (c.madeAnew) {
            EXPECT_TRUE(said.text.contains(QStringLiteral("The database is empty:"))) << said.text.toStdString();
            EXPECT_EQ(said.icon, MsgIcon::Information);
            ASSERT_NE(gBasketsDatabase(), nullptr);
            EXPECT_TRUE(gBasketsDatabase()->TableExists(QStringLiteral("Session")));
            // A written row proves more than an existing table: the new database is open and takes
            // records.
            gBasketsDatabase()->Exec(QStringLiteral("INSERT INTO Session (Operator, Start, Mode) VALUES ('A', 46000, 1)"));
            EXPECT_EQ(gBasketsDatabase()->Scalar(QStringLiteral("SELECT count(*) FROM Session")).toInt(), 1)
                << "the session row is written";
            EXPECT_EQ(gBasketsDatabase()->JournalMode(), QStringLiteral("wal"));
        } else {
            EXPECT_TRUE(said.text.contains(QStringLiteral("The file is not a logging database:")))
                << said.text.toStdString();
            EXPECT_EQ(said.icon, MsgIcon::Exclamation);
            EXPECT_EQ(gBasketsDatabase(), nullptr);
            QFile after(path);
            ASSERT_TRUE(after.open(QIODevice::ReadOnly));
            // Read again through a new QFile, so the comparison uses what is on disk now and not
            // the bytes read earlier.
            const QByteArray now = after.readAll();
            EXPECT_EQ(QCryptographicHash::hash(now, QCryptographicHash::Sha256).toHex(), hash.toHex())
                << "the file is left as it was";
            EXPECT_EQ(now, bytes);
            EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-wal"))) << "no journal was made beside it";
        }
    }
}

} // namespace
} // namespace orbel::test
