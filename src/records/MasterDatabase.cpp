#include "records/MasterDatabase.h"

#include "platform/Database.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"
#include "shell/Folders.h"
#include "shell/Translate.h"

namespace orbel {

namespace {
const QString kFiles = QStringLiteral("Files");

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
    auto opened = [&](std::unique_ptr<Database> db) {
        SaveSetting(kFiles, path, db->PasswordToken());
        r.db = std::move(db);
        return std::move(r);
    };
    // The kept token, else the default password; a wrong one means the password has changed.
    try {
        const QString token = SupervisorPasswordVerifier();
        return opened(token.isEmpty() ? Database::Open(path, DefaultDatabasePassword())
                                      : Database::OpenWithToken(path, token));
    } catch (const DatabaseError& e) {
        if (e.Kind() != DbErrorKind::WrongPassword) {
            MsgBox(QString::number(e.SqliteCode()) + ' ' + Translate(QStringLiteral("Unforeseen Error")) +
                       QStringLiteral("\r\n") + QString::fromUtf8(e.what()),
                   MsgButtons::OK, MsgIcon::Critical);
            return r;
        }
    }
    for (int left = 3; left > 0; --left) {
        const QString prompt =
            Translate(QStringLiteral("Password for Master database has changed")) + QStringLiteral("\r\n") +
            (left == 1 ? Translate(QStringLiteral("Last attempt!"))
                       : Translate(QStringLiteral("Number of tries left")) + ' ' + QString::number(left));
        const QString typed = InputBoxEx(prompt, path, {}, true).value_or(QString());
        if (typed.isEmpty()) {
            MsgBox(Translate(QStringLiteral("Cannot continue without password for database")) +
                       QStringLiteral("\r\n") + path,
                   MsgButtons::OK, MsgIcon::Critical, Translate(QStringLiteral("Application will end!")));
            r.endProgram = true;
            return r;
        }
        try {
            return opened(Database::Open(path, typed));
        } catch (const DatabaseError& e) {
            if (e.Kind() != DbErrorKind::WrongPassword) return r;
        }
    }
    return r;
}

MasterOperatorTable::MasterOperatorTable(std::unique_ptr<Database> db) : db_(std::move(db)) {}
MasterOperatorTable::~MasterOperatorTable() = default;

std::optional<OperatorRow> MasterOperatorTable::Find(const QString& name) {
    // "Operator" compares without letter case (the column's collation).
    Statement st = db_->Prepare(QStringLiteral("SELECT \"Operator\", \"Password\" FROM \"Operators\" WHERE "
                                               "\"Operator\" = ? ORDER BY rowid LIMIT 1"));
    st.Bind(1, name);
    return RowOf(st);
}

void MasterOperatorTable::Remove(const QString& name) {
    db_->Exec(QStringLiteral("DELETE FROM \"Operators\" WHERE \"Operator\" = ?"), {name});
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

} // namespace orbel
