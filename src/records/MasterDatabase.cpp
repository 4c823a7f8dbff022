/*
 * Opens the installation's master logging database and serves its operators as rows of name and
 * verifier. OpenMasterDatabase yields the connection, and a MasterOperatorTable owns the one it is
 * given for its whole life, running each query on it. The file's path is also the settings key of
 * its token, so the opening and the supervisor verifier must build it the same way, through
 * MasterDatabasePath.
 */
#include "records/MasterDatabase.h"

#include "platform/Database.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"
#include "records/LoggingDatabases.h"
#include "shell/Folders.h"
#include "shell/Translate.h"

#include <QFile>
#include <QFileInfo>

namespace orbel {

namespace {
const QString kFiles = QStringLiteral("Files");

// Steps the statement once per call: nullopt means that no row is left. The query must select both
// columns, as they are read by name.
std::optional<OperatorRow> RowOf(Statement& st) {
    if (!st.Next()) return std::nullopt;
    return OperatorRow{st.Value(QStringLiteral("Operator")).toString(),
                       st.Value(QStringLiteral("Password")).toString()};
}
} // namespace

QString DefaultDatabasePassword() {
    return QStringLiteral("wimbrox");
}

QString MasterDatabasePath() {
    return InstallationPath() + QStringLiteral("/Logger Master.qvb");
}

QString SupervisorPasswordVerifier() {
    return GetSetting(kFiles, MasterDatabasePath());
}

MasterDatabaseOpen OpenMasterDatabase() {
    MasterDatabaseOpen r;
    const QString path = MasterDatabasePath();
    // A write-protected master cannot keep its operators: it is made writable, once.
    const QFileInfo fi(path);
    // A file that does not exist is left to the opening below. Only the owner's write bit is
    // added; the other permissions stay.
    if (fi.isFile() && !fi.isWritable())
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    LoggingDatabaseOpening opened = OpenLoggingDatabase(path, true);
    r.endProgram = opened.endProgram;
    // Only the connection is moved out, so the error text and code can still be read for the
    // message.
    r.db = std::move(opened.db);
    // With endProgram set no message is shown here; the caller learns from the flag that the
    // program must end.
    if (!r.db && !r.endProgram)
        MsgBox(Translate(QStringLiteral("Please contact Orbel")) + QStringLiteral("\r\n\r\n") + opened.error,
               MsgButtons::OK, MsgIcon::Exclamation,
               QStringLiteral("Unforeseen Error ") + QString::number(opened.code));
    // A master that did not open keeps no credential; one that did keeps its own.
    if (!r.db) DeleteSetting(kFiles, path);
    return r;
}

// The connection must not be null: the methods use it unchecked.
MasterOperatorTable::MasterOperatorTable(std::unique_ptr<Database> db) : db_(std::move(db)) {}
// Defined here because the header only declares Database, and unique_ptr needs the complete type
// to delete it.
MasterOperatorTable::~MasterOperatorTable() = default;

// The comparison in ORDER BY yields 1 for the exact spelling and 0 otherwise. With "anna" stored
// before "Anna", "Anna" finds the second row and "ANNA" the first.
std::optional<OperatorRow> MasterOperatorTable::Find(const QString& name) {
    // "Operator" compares without letter case (the column's collation); a row of exactly
    // that name comes first.
    Statement st =
        db_->Prepare(QStringLiteral("SELECT \"Operator\", \"Password\" FROM \"Operators\" WHERE "
                                    "\"Operator\" = ? ORDER BY (\"Operator\" = ? COLLATE BINARY) DESC, "
                                    "rowid LIMIT 1"));
    st.Bind(1, name);
    st.Bind(2, name);
    return RowOf(st);
}

// The binary collation overrides the column's own, so a row that differs only in letter case
// stays.
void MasterOperatorTable::Remove(const QString& name) {
    db_->Exec(QStringLiteral("DELETE FROM \"Operators\" WHERE \"Operator\" = ? COLLATE BINARY"), {name});
}

void MasterOperatorTable::Add(const OperatorRow& row) {
    db_->Exec(QStringLiteral("INSERT INTO \"Operators\" (\"Operator\", \"Password\") VALUES (?, ?)"),
              {row.name, row.verifier});
}

std::optional<OperatorRow> MasterOperatorTable::First() {
    Statement st = db_->Prepare(
        QStringLiteral("SELECT \"Operator\", \"Password\" FROM \"Operators\" ORDER BY rowid LIMIT 1"));
    return RowOf(st);
}

// An empty table gives an empty vector.
std::vector<OperatorRow> MasterOperatorTable::All() {
    std::vector<OperatorRow> out;
    Statement st =
        db_->Prepare(QStringLiteral("SELECT \"Operator\", \"Password\" FROM \"Operators\" ORDER BY rowid"));
    while (std::optional<OperatorRow> row = RowOf(st))
        out.push_back(*row);
    return out;
}

} // namespace orbel
