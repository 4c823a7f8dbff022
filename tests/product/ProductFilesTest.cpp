// The shipped product folder as the build stages it: every database opens, holds the
// tables and fields the program reads, and no password stands anywhere in clear.
#include "platform/Database.h"
#include "platform/TextFile.h"
#include "shell/NameTables.h"
#include "support/TestProduct.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace orbel;

namespace {

// The documented default database password and the demo operator's password.
const QString kDefaultDatabasePassword = QStringLiteral("wimbrox");
// ProgramTest's Start types the same password for Operator1, so the two must change together,
// along with the verifier stored in the databases.
const QString kDemoOperatorPassword = QStringLiteral("Demo-2026");

QString Staged(const QString& rel) {
    return test::StagedProduct() + '/' + rel;
}

// Opened read-only, so these checks do not alter the staged folder. The caller owns the
// connection, and a wrong password comes out as a DatabaseError.
std::unique_ptr<Database> OpenStaged(const QString& rel, const QString& password = {}) {
    OpenOptions ro;
    ro.readOnly = true;
    return Database::Open(Staged(rel), password, ro);
}

// The ASSERT returns from this function only: a missing table skips its own fields, while the
// caller goes on to its next table. Missing fields are reported one by one, and extra fields pass.
void ExpectFields(Database& db, const QString& table, const QStringList& fields) {
    ASSERT_TRUE(db.TableExists(table)) << table.toStdString() << " in " << db.Path().toStdString();
    for (const QString& f : fields)
        EXPECT_TRUE(db.FieldExists(table, f)) << table.toStdString() << "." << f.toStdString();
}

// The logging tables every master and project database carries.
void ExpectLoggingSchema(Database& db) {
    ExpectFields(db, "Baskets",
                 {"Counter", "SessionID", "Name", "Description", "Simulation", "Result", "Created", "Code",
                  "BarCodes", "Barcode", "Entered", "Exited", "SimFactor", "Difference", "TimeInLine",
                  "Remark"});
    ExpectFields(db, "BasketAlarms", {"BasketID", "AlarmID"});
    ExpectFields(db, "Alarms",
                 {"Counter", "SessionID", "Time", "Resetted", "ResTime", "Acknowledged", "AckTime",
                  "ObjectID", "Name", "Description", "Type"});
    ExpectFields(db, "Visits",
                 {"BasketsID", "Counter", "Name", "Description", "Entered", "Residence", "Post", "PostIndex",
                  "ExtLiftPrg"});
    ExpectFields(
        db, "Visit Values",
        {"BasketID", "VisitID", "InstrumentID", "Manual", "LatestUpdate", "Average", "Min", "Max", "Values"});
    ExpectFields(db, "Visit Exposures", {"BasketsID", "VisitID", "AccessoryID", "Total", "Values"});
    ExpectFields(db, "Values", {"SessionID", "InstrumentID", "Manual", "InstrumentNumber", "Value", "Time"});
    ExpectFields(
        db, "Session",
        {"Counter", "Operator", "Start", "End", "Mode", "OperatorClosing", "StepStop", "Baskets", "Log"});
    ExpectFields(db, "Interventions",
                 {"Counter", "SessionID", "Operator", "Comment", "Created", "Name", "Typ", "ix"});
    ExpectFields(db, "Maintenances", {"ix", "Baskets", "Operation", "Reset", "Hour"});
    ExpectFields(db, "Objects", {"ix", "pix", "Name", "BasketCount", "Operation", "Removed"});
    ExpectFields(db, "Operators", {"Operator", "Password"});
}

} // namespace

TEST(ProductFiles, EveryDatabaseOpensWithTheSqliteTool) {
    QDirIterator it(test::StagedProduct(), QDir::Files, QDirIterator::Subdirectories);
    int databases = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Databases are known by their first bytes and not by suffix, as they end in .mdb, .qvb
        // and .dat. A file that is shorter or begins otherwise is skipped.
        if (!f.read(16).startsWith("SQLite format 3")) continue;
        ++databases;
        QProcess p;
        p.start("sqlite3", {"-readonly", path, "PRAGMA integrity_check;"});
        // This fails when the tool cannot be started as well as when it takes longer than 30
        // seconds.
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << path.toStdString();
        // integrity_check prints ok for an intact file and its findings otherwise, so the output
        // is checked beside the exit code.
        EXPECT_EQ(p.readAllStandardOutput().trimmed(), "ok") << path.toStdString();
    }
    // Without the count, a folder with no databases would pass, as the loop would check nothing.
    EXPECT_EQ(databases, 4); // translations, robot data, master and its copy source
}

TEST(ProductFiles, TranslationDatabase) {
    auto db = OpenStaged("Translation Files/Orbel Software Translations.mdb");
    ExpectFields(*db, "Languages", {"language"});
    QStringList languages;
    // The checks below rely on the rowid order: entry 0 names the column of the source text, and
    // mid(1) gives the languages it is translated into.
    db->Query("SELECT language FROM Languages ORDER BY rowid", {},
              [&](const Statement& st) { languages << st.Value(0).toString(); });
    ASSERT_GE(languages.size(), 3);
    EXPECT_EQ(languages[0], "Original");
    EXPECT_EQ(languages[1], "English");
    // Each language after the first needs a column of its own name: rows Original, English and X
    // call for the columns Original, Size, Source, Page, English and X.
    ExpectFields(*db, "Translations", QStringList{"Original", "Size", "Source", "Page"} + languages.mid(1));
    // Main window and start-up phrases are translated in every language.
    for (const char* phrase : {"File", "Exit", "Operator", "Application will end!", "Could not find file",
                               "No Baskets database found!", "Sorry, incorrect password or Operator name."})
        for (const QString& lang : languages.mid(1))
            EXPECT_FALSE(db->Scalar(QString("SELECT %1 FROM Translations WHERE Original = ?")
                                        .arg(Database::QuoteName(lang)),
                                    {phrase})
                             .toString()
                             .isEmpty())
                << phrase << " / " << lang.toStdString();
    // Counts the rows that break either rule, so 0 means none do: Size must be the character count
    // of Original, 4 for "File", and Original must hold no double quote.
    EXPECT_EQ(
        db->Scalar("SELECT count(*) FROM Translations WHERE Size <> length(Original) OR Original LIKE '%\"%'")
            .toInt(),
        0);
}

TEST(ProductFiles, RobotData) {
    auto db = OpenStaged("Orbel Project/Robot Data.qvb");
    const QStringList fields{"Type",      "MaxWeight", "Grip",     "Order",    "AccConstX", "AccConstY",
                             "MaxSpeedX", "MaxSpeedY", "BrakingX", "BrakingY", "RoundoffX", "RoundoffY"};
    ExpectFields(*db, "Robot Data", fields);
    for (const char* type : {"TQ52", "TQ52S", "LM30CJ", "LM30KQ", "LM50Q"}) {
        auto st = db->Prepare("SELECT * FROM [Robot Data] WHERE Type = ?");
        st.Bind(1, type);
        // Values can be read only once Next has found a row, so an absent type ends the test here.
        ASSERT_TRUE(st.Next()) << type;
        for (const QString& f : fields)
            EXPECT_FALSE(st.Value(f).isNull()) << type << "." << f.toStdString();
        EXPECT_GT(st.Value("MaxSpeedX").toDouble(), 0) << type;
        EXPECT_GT(st.Value("AccConstY").toDouble(), 0) << type;
    }
    EXPECT_EQ(db->Scalar("SELECT Grip FROM [Robot Data] WHERE Type = ?", {"LM50Q"}).toString(), "Tong");
    EXPECT_EQ(db->Scalar("SELECT Grip FROM [Robot Data] WHERE Type = ?", {"LM30KQ"}).toString(),
              "Rotating Tong");
}

TEST(ProductFiles, MasterDatabaseAndItsCopySource) {
    for (const char* file : {"Orbel Project/Logger Master.qvb", "Orbel Project/QVtemp.dat"}) {
        SCOPED_TRACE(file);
        try {
            OpenStaged(file, "not the password");
            // Reached only if the open succeeds. The catch then demands WrongPassword, so another
            // database error, such as one for a missing file, does not pass for a refused
            // password.
            ADD_FAILURE() << "opened with a wrong password";
        } catch (const DatabaseError& e) {
            EXPECT_EQ(e.Kind(), DbErrorKind::WrongPassword);
        }
        auto db = OpenStaged(file, kDefaultDatabasePassword);
        EXPECT_TRUE(db->HasPassword());
        ExpectLoggingSchema(*db);
        for (const char* table : {"Baskets", "Alarms", "Visits", "Session", "Values", "Objects"})
            EXPECT_EQ(db->Scalar(QString("SELECT count(*) FROM %1").arg(Database::QuoteName(table))).toInt(),
                      0);
        // One ordinary operator, whose password is kept as a verifier.
        auto ops = db->OpenTable("Operators");
        ASSERT_EQ(ops.RecordCount(), 1);
        EXPECT_EQ(ops.Value("Operator").toString(), "Operator1");
        const QString stored = ops.Value("Password").toString();
        EXPECT_TRUE(LooksLikePasswordVerifier(stored));
        // The stored text is not the password, so comparing the two directly would fail. The check
        // above tests its form, and this one whether it belongs to the demo password.
        EXPECT_TRUE(CheckPasswordVerifier(kDemoOperatorPassword, stored));
    }
    // The master made from its copy source, as the start does, opens alike.
    test::TestProduct product;
    const QString master = product.Path("Orbel Project/Logger Master.qvb");
    // The master is removed first, so that the one opened below can only come from the copy. This
    // is done under TestProduct's path rather than through Staged.
    QFile::remove(master);
    CopyDatabaseFile(product.Path("Orbel Project/QVtemp.dat"), master);
    auto copy = Database::Open(master, kDefaultDatabasePassword);
    ExpectLoggingSchema(*copy);
}

TEST(ProductFiles, NoPasswordInClear) {
    QStringList secrets;
    for (const QString& s : {kDefaultDatabasePassword, kDemoOperatorPassword}) {
        // Each password is searched for in three forms: as text, and as hex digits in upper and
        // lower case, where a z is 7A in one and 7a in the other.
        secrets << s << QString::fromLatin1(s.toLatin1().toHex().toUpper())
                << QString::fromLatin1(s.toLatin1().toHex());
    }
    // The staged folder and the text sources it is built from.
    int files = 0;
    for (const QString& root : {test::StagedProduct(), QDir::cleanPath(test::FixturePath("../../product"))}) {
        QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.endsWith("/OrbelProject")) continue; // the program itself
            // The user's documentation names the supervisor password the databases ship with
            // (a person must be able to start); no file stores it.
            if (path.endsWith("/Help/English/Supervisor Mode.htm")) continue;
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            ++files;
            for (const QString& s : secrets) {
                // This check compares raw bytes, which works in binary files too. The next one
                // decodes the file and ignores case, so a password in other capitals is found as
                // well.
                EXPECT_FALSE(bytes.contains(s.toUtf8())) << path.toStdString();
                EXPECT_FALSE(QString::fromUtf8(bytes).contains(s, Qt::CaseInsensitive)) << path.toStdString();
            }
        }
    }
    // Guards against wrong roots: an empty walk would find no password and pass.
    EXPECT_GT(files, 10);
}

TEST(ProductFiles, BasicUnitsAndProgrammerVersion) {
    const QString units = ReadTextFile(Staged("Orbel Project/Basic Units.qvi"));
    EXPECT_TRUE(units.startsWith("[Temperature]\r\n"));
    // The pattern needs a character before the LF, so it cannot match an LF at the very start; the
    // startsWith check above covers that spot.
    EXPECT_FALSE(units.contains(QRegularExpression("[^\r]\n"))); // CR LF line ends only
    EXPECT_GE(InstrumentKindsFromBasicUnits(units).size(), 5);
    // Every unit line is a name, ESC and a symbol; the degree sign is Windows-1252.
    EXPECT_TRUE(units.contains(QString("Degrees Celsius") + QChar(27) + QString::fromUtf8("°C\r\n")));

    const QStringList codes = QDir(Staged("Codes")).entryList({"*.qvs"}, QDir::Files);
    ASSERT_EQ(codes.size(), 1);
    EXPECT_TRUE(QRegularExpression("^Ver \\d\\d\\.\\d\\d\\.qvs$").match(codes[0]).hasMatch())
        << codes[0].toStdString();
    // For "Ver 11.04.qvs", mid(4, 5) is "11.04". Comparing as text works because the pattern above
    // fixes two digits on each side of the point, so "12.00" sorts after "11.04".
    EXPECT_GE(codes[0].mid(4, 5), "11.04");
    EXPECT_TRUE(ReadTextFile(Staged("Codes/" + codes[0])).contains("\r\n[Codes]\r\n"));
}
