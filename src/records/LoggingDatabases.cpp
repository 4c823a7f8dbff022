/*
 * Turns a path into an open, upgraded logging database, and later offers to save a full one away
 * and empty it. OpenLoggingDatabase tries one credential per round, stores the token of the one
 * that works and hands the file to UpgradeDatabase, which adds single fields first and then what
 * else the master's schema holds. An upgrade that adds "PostIndex" sets gPostIndexAdded;
 * FillPostIndex consumes that flag and needs the open baskets database and the line positions by
 * then. CheckDatabaseSize gets a free name from RollOverName before it copies anything. Structural
 * steps run through PassOver, so a file can come out partly upgraded.
 */
#include "records/LoggingDatabases.h"

#include "model/objects/BasketsDatabase.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/clsPosition.h"
#include "platform/LineBreak.h"
#include "platform/Prompter.h"
#include "platform/Scheduler.h"
#include "platform/SettingsStore.h"
#include "records/MasterDatabase.h"
#include "shell/ProjectSettings.h"
#include "shell/Translate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <cmath>

namespace orbel {

namespace {

// The count of prompts already answered decides the last line: 0 gives "Number of tries left: 4",
// 2 gives 2, and 3 gives "Last attempt!". The 4 here must stay equal to the limit in
// OpenLoggingDatabase, or the text promises tries that do not come.
QString PasswordPrompt(bool isMaster, int tries) {
    QString text = Translate(isMaster ? QStringLiteral("Password for Master database has changed")
                                      : QStringLiteral("Password for Baskets database has changed"));
    text += kCrLf + Translate(QStringLiteral("Remember that a password is case sensitive!")) + kCrLf + kCrLf;
    if (4 - tries > 1)
        text += Translate(QStringLiteral("Number of tries left")) + QStringLiteral(": ") +
                QString::number(4 - tries);
    else
        text += Translate(QStringLiteral("Last attempt!"));
    return text;
}

// Only OrbelError is swallowed; any other exception goes on to the caller. The first throw also
// ends the rest of the same step, so put into one step only what may be skipped together.
template <class F> void PassOver(const F& step) {
    try {
        step();
    } catch (const OrbelError&) {
        // A structural step that fails leaves the file as it was; the next step goes on.
    }
}

// Adds the field when the table exists and lacks it; true when added.
bool AddMissing(Database& db, const QString& table, const FieldDef& field) {
    // False covers both a missing table and a field already there, so a caller that reacts to true
    // does so only in the run that really added the field.
    if (!db.TableExists(table) || db.FieldExists(table, field.name)) return false;
    db.AddField(table, field);
    return true;
}
} // namespace

bool IsLoggingDatabase(const Database& db) {
    return db.TableExists(QStringLiteral("Session")) && db.TableExists(QStringLiteral("Baskets"));
}

LoggingDatabaseOpening OpenLoggingDatabase(const QString& path, bool isMaster) {
    LoggingDatabaseOpening r;
    const QString token = GetSetting(kDatabaseFilesSection, path);
    // Once the user has typed a password it takes precedence over the stored token and the default
    // one in each later round.
    std::optional<QString> typed;
    // Counts the prompts shown. The first failure finds 0 and asks; the fifth finds 4 and ends,
    // after four answers.
    int tries = 0;
    for (;;) {
        try {
            std::unique_ptr<Database> db;
            if (typed)
                db = Database::Open(path, *typed);
            else if (!token.isEmpty())
                db = Database::OpenWithToken(path, token);
            else
                db = Database::Open(path, DefaultDatabasePassword());
            // The file's own verifier opens it next time, until its password changes.
            SaveSetting(kDatabaseFilesSection, path, db->PasswordToken());
            // Someone else's file is refused by the caller as it is: nothing is added or dropped.
            if (isMaster || IsLoggingDatabase(*db)) UpgradeDatabase(*db, isMaster);
            // Handed over last, after the token is stored and the upgrade is done; until then the
            // local pointer closes the file again when something throws.
            r.db = std::move(db);
            return r;
        } catch (const DatabaseError& e) {
            // Tested before the kind of error, so after four answers a failure of another kind
            // ends the program as well.
            if (tries == 4) {
                MsgBox(Translate(QStringLiteral("Application will end!")), MsgButtons::OK, MsgIcon::Critical);
                r.endProgram = true;
                return r;
            }
            // Asking again helps only against a wrong password. Other failures go back with their
            // kind, text and SQLite code, and endProgram stays false so that the caller can
            // decide.
            if (e.Kind() != DbErrorKind::WrongPassword) {
                r.failure = e.Kind();
                r.error = QString::fromUtf8(e.what());
                r.code = e.SqliteCode();
                return r;
            }
            const std::optional<QString> answer =
                InputBoxEx(PasswordPrompt(isMaster, tries), path, QStringLiteral("****"), true);
            ++tries;
            // An empty answer counts as a cancel and is not tried as a password, so it ends at
            // once even when tries are left.
            if (!answer || answer->isEmpty()) {
                MsgBox(Translate(QStringLiteral("Cannot continue without password for database")) + kCrLf +
                           path,
                       MsgButtons::OK, MsgIcon::Critical, Translate(QStringLiteral("Application will end!")));
                r.endProgram = true;
                return r;
            }
            typed = *answer;
        }
    }
}

namespace {
const QString kSchemaSource = QStringLiteral("master_schema");

// One row of the master's sqlite_master. For an index, name is its own and table is the table it
// belongs to; for a table both are the same.
struct SchemaObject {
    QString type, name, table, sql;
};

// Asks main explicitly, because the attached master holds an index of the same name and must not
// count as a hit. The comparison ignores case, as SQLite does for index names.
bool IndexExists(Database& db, const QString& name) {
    return db.Scalar(
                 QStringLiteral("SELECT count(*) FROM main.sqlite_master WHERE type = 'index' AND name = ? "
                                "COLLATE NOCASE"),
                 {name})
               .toInt() > 0;
}

// The fields of a master's table that the file's table lacks, added as the master defines
// them (a required field without a default cannot be added to rows that exist: it comes
// without the requirement).
void AddMissingFields(Database& db, const QString& table) {
    struct Column {
        QString name, type, defaultSql;
        bool required;
    };
    // Collected completely before the first ALTER TABLE, so the table is not changed while a query
    // over a schema is still running.
    std::vector<Column> columns;
    db.Query(QStringLiteral("SELECT name, type, \"notnull\", dflt_value FROM pragma_table_info(?, ?)"),
             {table, kSchemaSource}, [&](const Statement& row) {
                 // SQLite refuses to add a NOT NULL column without a default, so required is set
                 // only when both are there. A master column "NOT NULL DEFAULT 0" keeps both
                 // parts; one with just NOT NULL is added as a nullable column.
                 columns.push_back({row.Value(0).toString(), row.Value(1).toString(), row.Value(3).toString(),
                                    row.Value(2).toInt() != 0 && !row.Value(3).isNull()});
             });
    for (const Column& c : columns) {
        if (db.FieldExists(table, c.name)) continue;
        QString sql = QStringLiteral("ALTER TABLE ") + Database::QuoteName(db.StoredTableName(table)) +
                      QStringLiteral(" ADD COLUMN ") + Database::QuoteName(c.name) + QLatin1Char(' ') +
                      c.type;
        if (c.required) sql += QStringLiteral(" NOT NULL");
        if (!c.defaultSql.isEmpty()) sql += QStringLiteral(" DEFAULT ") + c.defaultSql;
        // One step per column: a column that SQLite rejects does not keep the following ones out.
        PassOver([&] { db.Exec(sql); });
    }
}

// What the master holds that a file made by an older master lacks: whole tables (made
// empty), fields and indexes. The file's rows stay as they are; the operators stay in the
// master.
void AddWhatTheMasterHas(Database& db) {
    // Only a logging database is completed: an empty file or another program's database is
    // for the caller to refuse or make anew, never to be filled with tables here.
    if (!db.TableExists(QStringLiteral("Session")) || !db.TableExists(QStringLiteral("Baskets"))) return;
    const QString master = MasterDatabasePath();
    // Without a master there is nothing to compare with, and the master itself needs no completing
    // from its own schema.
    if (!QFileInfo(master).isFile() || QFileInfo(master) == QFileInfo(db.Path())) return;
    // Not passed over here: when the attach fails, the error leaves this function and ends in the
    // PassOver around its call, so no later step works on a schema that is not there.
    db.Exec(QStringLiteral("ATTACH DATABASE ? AS ") + Database::QuoteName(kSchemaSource), {master});
    std::vector<SchemaObject> objects;
    PassOver([&] {
        // Tables before indexes.
        db.Query(QStringLiteral("SELECT type, name, tbl_name, sql FROM ") +
                     Database::QuoteName(kSchemaSource) +
                     QStringLiteral(".sqlite_master WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite_%' "
                                    "AND type IN ('table', 'index') ORDER BY type DESC, rowid"),
                 {}, [&](const Statement& row) {
                     objects.push_back({row.Value(0).toString(), row.Value(1).toString(),
                                        row.Value(2).toString(), row.Value(3).toString()});
                 });
    });
    // The list is complete before anything is created. The descending order puts "table" before
    // "index", so an index finds the table it needs already made.
    for (const SchemaObject& o : objects) {
        // Compares the owning table rather than the object's own name, so the indexes of these two
        // tables are left out along with them. Otherwise the operators' table that UpgradeDatabase
        // has just dropped would come back.
        if (o.table.compare(QStringLiteral("Operators"), Qt::CaseInsensitive) == 0 ||
            o.table.compare(kPasswordTable, Qt::CaseInsensitive) == 0)
            continue;
        PassOver([&] {
            if (o.type == QLatin1String("table")) {
                // The master's stored CREATE text carries no schema name, so running it creates
                // the table in the main file. A table that exists is only given its missing
                // columns.
                if (!db.TableExists(o.name))
                    db.Exec(o.sql);
                else
                    AddMissingFields(db, o.name);
            } else if (db.TableExists(o.table) && !IndexExists(db, o.name)) {
                db.Exec(o.sql);
            }
        });
    }
    // The connection lives on with the caller; without this the master would stay attached to it.
    db.Exec(QStringLiteral("DETACH DATABASE ") + Database::QuoteName(kSchemaSource));
}
} // namespace

void UpgradeDatabase(Database& db, bool isMaster) {
    const QString values = QStringLiteral("Values");
    // These additions share one step, so a failure in one also skips the later ones and the
    // removal of the old fields below.
    PassOver([&] {
        AddMissing(db, values, {"Time", FieldType::Date});
        AddMissing(db, values, {"Value", FieldType::Double});
        AddMissing(db, values, {"InstrumentNumber", FieldType::Text, 12});
        AddMissing(db, values, {"Manual", FieldType::YesNo, 0, false, 0});
        // The two old fields go only while the table has no rows, since dropping a column would
        // lose what the rows hold in it.
        if (db.TableExists(values) &&
            db.Scalar(QStringLiteral("SELECT count(*) FROM \"Values\"")).toInt() == 0) {
            if (db.FieldExists(values, values)) db.DropField(values, values);
            if (db.FieldExists(values, QStringLiteral("Name"))) db.DropField(values, QStringLiteral("Name"));
        }
    });
    PassOver([&] { AddMissing(db, QStringLiteral("Maintenances"), {"Hour", FieldType::Double}); });
    PassOver([&] {
        // The message appears only when the field was added by this call, so the next opening of
        // the same file is silent.
        if (AddMissing(db, QStringLiteral("Session"),
                       {"Log", FieldType::Text, 255, false, QStringLiteral("0")}))
            MsgBox(QStringLiteral("Added new field 'Log' to 'Session' table"), MsgButtons::OK,
                   MsgIcon::Information);
    });
    PassOver([&] {
        if (AddMissing(db, QStringLiteral("Baskets"),
                       {"BarCodes", FieldType::Memo, 0, false, QStringLiteral("0")}))
            MsgBox(QStringLiteral("Added new field 'BarCodes' to 'Baskets' table"), MsgButtons::OK,
                   MsgIcon::Information);
    });
    PassOver([&] { AddMissing(db, QStringLiteral("Objects"), {"Removed", FieldType::Long}); });
    PassOver([&] {
        AddMissing(db, QStringLiteral("Visit Values"), {"Manual", FieldType::YesNo, 0, false, 0});
        AddMissing(db, QStringLiteral("Visit Values"), {"LatestUpdate", FieldType::Date, 0, false, 0});
    });
    PassOver([&] {
        if (AddMissing(db, QStringLiteral("Visits"), {"PostIndex", FieldType::Long, 0, false, 0}))
            gPostIndexAdded = true;
    });
    // The operators live in the master only: a project's copy must not carry their verifiers.
    if (!isMaster)
        PassOver([&] {
            if (db.TableExists(QStringLiteral("Operators"))) db.DropTable(QStringLiteral("Operators"));
        });
    PassOver([&] {
        AddMissing(db, QStringLiteral("Visits"), {"ExtLiftPrg", FieldType::Text, 2, false, QString()});
    });
    PassOver([&] {
        const QString baskets = QStringLiteral("Baskets");
        // Required fields need their default here, because existing baskets must get a value at
        // once: 0 for the two dates, 1 for the factor.
        AddMissing(db, baskets, {"Exited", FieldType::Date, 0, true, 0});
        AddMissing(db, baskets, {"SimFactor", FieldType::Double, 0, true, 1});
        AddMissing(db, baskets, {"Difference", FieldType::Date, 0, true, 0});
    });
    // A file older than the fields above may lack whole tables the writers need (a missing
    // table would lose every record written to it).
    if (!isMaster) PassOver([&] { AddWhatTheMasterHas(db); });
}

void FillPostIndex() {
    Database* db = gBasketsDatabase();
    // Without an open database the flag stays set, so a later call can still do the work.
    if (!gPostIndexAdded || !db) return;
    // Cleared before the updates, which makes this a single attempt per added field, whether or
    // not they succeed.
    gPostIndexAdded = false;
    PassOver([&] {
        // One transaction for all positions. Only visits whose index is NULL or 0 are touched, so
        // an index already written is kept.
        db->RunInTransaction([&] {
            for (clsPosition* p : gLinePositions.Objects())
                db->Exec(QStringLiteral("UPDATE \"Visits\" SET \"PostIndex\" = ? WHERE \"Post\" = ? AND "
                                        "(\"PostIndex\" IS NULL OR \"PostIndex\" = 0)"),
                         {static_cast<qint64>(p->KeyNumber()), p->LineIndex});
        });
    });
}

QString RollOverName(const QString& databasePath) {
    const QFileInfo fi(databasePath);
    const QString folder = fi.absolutePath() + QStringLiteral("/Databases/");
    const QDateTime now = CurrentDateTime();
    const QString day = now.toString(QStringLiteral("yyyy-MM-dd"));
    // For "Line.qvb" this gives "Databases/yyyy-MM-dd Line.qvb". completeBaseName cuts only the
    // last extension, so "Line.A.qvb" keeps "Line.A".
    QString name = folder + day + ' ' + fi.completeBaseName() + QStringLiteral(".qvb");
    if (!QFileInfo::exists(name)) return name;
    // A second roll-over the same day must not replace the first day's copy.
    const QString stamp = now.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
    name = folder + stamp + ' ' + fi.completeBaseName() + QStringLiteral(".qvb");
    // Two roll-overs within the same second are told apart by a number that starts at 2:
    // "yyyy-MM-dd HH-mm-ss (2) Line.qvb". The time uses hyphens because Windows allows no colon in
    // a file name.
    for (int n = 2; QFileInfo::exists(name); ++n)
        name =
            folder + stamp + QStringLiteral(" (%1) ").arg(n) + fi.completeBaseName() + QStringLiteral(".qvb");
    return name;
}

void CheckDatabaseSize() {
    Database* db = gBasketsDatabase();
    if (!db) return;
    // The open database itself is measured, wherever its project lies; what its journal holds
    // still belongs to it.
    const QString path = db->Path();
    const QFileInfo fi(path);
    const QStorageInfo drive(fi.absolutePath());
    // Only a warning: the size check below goes on either way. The limit is 200 MB, counted in
    // millions of bytes as in the text shown.
    if (drive.isValid() && drive.bytesAvailable() < 200'000'000) {
        MsgBox(Translate(QStringLiteral("Free Space on this drive is low!")) + kCrLf + kCrLf +
                   Translate(QStringLiteral("Current Save Drive is")) + ' ' + drive.rootPath() + kCrLf +
                   Translate(QStringLiteral("Free Space")) + QStringLiteral(": ") +
                   QString::number(drive.bytesAvailable() / 1'000'000) + QStringLiteral(" MB") + kCrLf +
                   Translate(QStringLiteral("It is recommended that you free some space on the drive when "
                                            "this session has finished.")),
               MsgButtons::OK, MsgIcon::Information, path);
    }
    // The log stands beside the file SQLite opens, a link's target.
    const QString opened = fi.canonicalFilePath().isEmpty() ? path : fi.canonicalFilePath();
    // Committed pages may still sit in the write-ahead log, so the file alone can look too small.
    // A log that does not exist adds 0.
    const qint64 bytes = fi.size() + QFileInfo(opened + QStringLiteral("-wal")).size();
    const long long size = std::llround(static_cast<double>(bytes) / 1'000'000.0);
    // Rounded to whole megabytes first. With a maximum of 100, 99.4 MB becomes 99 and returns,
    // while 99.5 MB becomes 100 and asks.
    if (size <= gMaxDatabaseSize - 1) return;
    PassOver([&] { QDir().mkpath(fi.absolutePath() + QStringLiteral("/Databases")); });
    // Chosen before the question, so the name the user agrees to is the one the copy gets.
    const QString saved = RollOverName(path);
    const MsgResult answer = MsgBox(
        Translate(QStringLiteral("Current Size")) + QStringLiteral(" = ") + QString::number(size) +
            QStringLiteral(" MB") + kCrLf + Translate(QStringLiteral("Max Size")) + QStringLiteral(" = ") +
            QString::number(gMaxDatabaseSize) + QStringLiteral(" MB") + kCrLf +
            Translate(QStringLiteral("Current Database will be saved as")) + kCrLf + saved + kCrLf + kCrLf +
            Translate(QStringLiteral("This Process can take some time...please wait until finished")) + kCrLf,
        MsgButtons::OKCancel, MsgIcon::Information, path);
    if (answer != MsgResult::OK) return;
    gPrompter().BeginWait(
        Translate(QStringLiteral("This Process can take some time...please wait until finished")));
    try {
        // Only a complete copy allows the history to be emptied.
        db->BackupTo(saved);
        // Must stay after the backup: a copy that throws jumps to the handler and no row is
        // deleted.
        db->RunInTransaction([&] {
            for (const QString& table : db->Tables()) {
                // These two tables describe the installation and its running counters rather than
                // its history, and LoadMaintenancesTable joins them.
                if (table.compare(QStringLiteral("Objects"), Qt::CaseInsensitive) == 0 ||
                    table.compare(QStringLiteral("Maintenances"), Qt::CaseInsensitive) == 0)
                    continue;
                db->Exec(QStringLiteral("DELETE FROM ") + Database::QuoteName(table));
            }
        });
        // Deleting rows leaves free pages in the file, so only this makes it smaller. It stands
        // outside the transaction because SQLite refuses VACUUM within one.
        db->Vacuum();
        // The compacted pages reach the file itself, not only its journal.
        db->Scalar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    } catch (const OrbelError& e) {
        // The wait display ends before the message box opens; the successful path ends it
        // separately below.
        gPrompter().EndWait();
        MsgBox(Translate(QStringLiteral("Current Database will be saved as")) + kCrLf + saved + kCrLf +
                   kCrLf + QString::fromUtf8(e.what()),
               MsgButtons::OK, MsgIcon::Exclamation, path);
        return;
    }
    gPrompter().EndWait();
}

} // namespace orbel
