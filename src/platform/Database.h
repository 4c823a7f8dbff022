#pragma once
// The database layer: SQLite files standing where the original kept Jet databases.
//
// - Statements take bound parameters only; table and field names are checked against the
//   file's own schema and quoted, so no text typed by a user ever becomes SQL.
// - SQLite has no file password: a database's password is checked against a salted
//   PBKDF2-SHA256 verifier kept in the database itself (table "PasswordVerifier"). A file
//   without a verifier has "no password defined" and opens with any password.
// - Dates are stored as OLE automation dates (days since 1899-12-30, REAL), so that stored
//   queries can compare them as numbers.

#include "platform/ErrorGuard.h"
#include "platform/OleDate.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace orbel {

// What went wrong, in the terms callers act on.
enum class DbErrorKind {
    Other,
    NotFound,      // no file at the path
    CannotOpen,    // a file is there, but it (or what its log and index need) cannot be opened
    WrongPassword, // the file has a password and it was not the one given
    Busy,          // opened exclusively elsewhere, or locked
    NotExclusive,  // the operation needs the file opened exclusively
    ReadOnly,      // the file or the handle is read-only
    NotADatabase,  // the file is not a database
    NoSuchTable,
    NoSuchField,
    Constraint, // a required field, a unique index or a relation refused the row
};

class DatabaseError : public OrbelError {
public:
    DatabaseError(DbErrorKind kind, const QString& message, int sqliteCode = 0)
        : OrbelError(message), kind_(kind), code_(sqliteCode) {}
    DbErrorKind Kind() const { return kind_; }
    int SqliteCode() const { return code_; }

private:
    DbErrorKind kind_;
    int code_;
};

// Password verifiers ("pbkdf2-sha256$iterations$salt-hex$hash-hex"), also used for
// operator passwords and remembered database passwords.
QString MakePasswordVerifier(const QString& password, int iterations = 0); // 0: the default count
bool CheckPasswordVerifier(const QString& password, const QString& verifier);
bool LooksLikePasswordVerifier(const QString& text);
// The rounds a new verifier is made with when none are asked for: 60,000. A verifier keeps
// its own count, so one made with other rounds is still checked right. Only the test
// programs lower it (every case starts the program, which makes and checks a few verifiers,
// each a sixth of a second at full rounds); 0 or less restores the default.
int DefaultPasswordRounds();
void SetDefaultPasswordRounds(int rounds);

// Field kinds of the original's schema.
enum class FieldType { AutoNumber, Long, Integer, Double, Date, YesNo, Text, Memo };

struct FieldDef {
    FieldDef(QString name_, FieldType type_ = FieldType::Text, int size_ = 0, bool required_ = false,
             QVariant defaultValue_ = {}, bool allowZeroLength_ = true)
        : name(std::move(name_)), type(type_), size(size_), required(required_),
          defaultValue(std::move(defaultValue_)), allowZeroLength(allowZeroLength_) {}
    FieldDef(const char* name_, FieldType type_ = FieldType::Text, int size_ = 0, bool required_ = false,
             QVariant defaultValue_ = {}, bool allowZeroLength_ = true)
        : FieldDef(QString::fromUtf8(name_), type_, size_, required_, std::move(defaultValue_),
                   allowZeroLength_) {}
    QString name;
    FieldType type = FieldType::Text;
    int size = 0; // text width; 0: unlimited
    bool required = false;
    QVariant defaultValue; // null: none
    bool allowZeroLength = true;
};

struct IndexDef {
    QString name;
    QStringList fields;
    bool unique = false;
};

// A relation: fields of this table refer to fields of another.
struct RelationDef {
    QStringList fields;
    QString foreignTable;
    QStringList foreignFields;
    bool cascadeDelete = false;
};

struct TableDef {
    TableDef(QString name_, std::vector<FieldDef> fields_, QStringList primaryKey_ = {},
             std::vector<IndexDef> indexes_ = {}, std::vector<RelationDef> relations_ = {})
        : name(std::move(name_)), fields(std::move(fields_)), primaryKey(std::move(primaryKey_)),
          indexes(std::move(indexes_)), relations(std::move(relations_)) {}
    QString name;
    std::vector<FieldDef> fields;
    QStringList primaryKey; // empty: the AutoNumber field when there is one
    std::vector<IndexDef> indexes;
    std::vector<RelationDef> relations;
};

struct OpenOptions {
    bool readOnly = false;
    // Hold the file alone until closed: other openings then get Busy, and the opening
    // itself gets Busy while another connection is writing or holds the file exclusively.
    bool exclusive = false;
    bool create = false; // make an empty database when the file is missing
    int busyTimeoutMs = 1000;
};

class Database;

// What keeps a database from its WAL log and index, seen beside the file SQLite opens without
// opening anything there. A database so kept is read as it stands (its log holding nothing)
// or not at all (its log holding records the file lacks).
struct WalObstacle {
    enum class Kind { None, Directory, Fifo, Link, Other };
    QString file; // a name where SQLite keeps the log or index that holds no plain file
    Kind kind = Kind::None;
    QString folder; // the folder in which the log or index must be made and this user may not
    QString log;    // the log, when it holds records the file lacks
    bool Any() const { return !file.isEmpty() || !folder.isEmpty(); }
};

// One prepared statement. Parameters are bound by position (1-based "?") through Bind or
// by the list given to Exec/Query. Rows are read by field name (case ignored).
class Statement {
public:
    Statement(Statement&&) noexcept;
    Statement& operator=(Statement&&) noexcept;
    ~Statement();

    Statement& Bind(int index, const QVariant& value);
    Statement& BindAll(const QVariantList& values);
    // Steps to the next row; false at the end.
    bool Next();
    // Runs a statement that returns no rows.
    void Run();
    void Reset();

    QVariant Value(const QString& field) const; // throws NoSuchField
    QVariant Value(int column) const;
    bool HasField(const QString& field) const;
    QStringList FieldNames() const;
    int FieldIndex(const QString& field) const; // -1 when absent

private:
    friend class Database;
    Statement(Database* db, sqlite3_stmt* stmt, bool kept = false);
    // Finalized, or given back to its database's kept statements.
    void Release();
    const QStringList& Names() const;
    Database* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    bool kept_ = false;    // one of the database's kept statements
    bool stepped_ = false; // stepped since prepared or reset
    // The fields' names, read when first asked after the statement's first step: a change of
    // the schema prepares the statement anew at that step, its fields with it.
    mutable QStringList names_;
    mutable bool named_ = false;
};

// One row as field name -> value (case of the names as in the table).
using Row = std::vector<std::pair<QString, QVariant>>;
QVariant RowValue(const Row& row, const QString& field); // null when absent

// Table-type access in the manner of a table recordset: an ordered walk over a table's
// rows (by an index's fields or by insertion order), seeks, finds, and row changes.
// The walk is a snapshot of the row ids taken when opened or re-queried; added rows are
// appended to it.
class Recordset {
public:
    bool Eof() const { return pos_ >= static_cast<int>(ids_.size()); }
    bool Bof() const { return pos_ < 0; }
    int RecordCount() const { return static_cast<int>(ids_.size()); }
    void MoveFirst() { pos_ = 0; }
    void MoveLast() { pos_ = static_cast<int>(ids_.size()) - 1; }
    void MoveNext() { ++pos_; }
    void MovePrevious() { --pos_; }
    void Requery();

    QVariant Value(const QString& field) const; // of the current row
    Row Current() const;

    // Positions on the first row (in walk order) whose order fields equal `keys`
    // (Seek "="), or the first whose order fields are >= keys (Seek ">="). False and
    // past the end when none.
    bool Seek(const QVariantList& keys, bool orGreater = false);
    // First/next row (in walk order) whose field equals value (text compares without case).
    bool FindFirst(const QString& field, const QVariant& value);
    bool FindNext(const QString& field, const QVariant& value);

    // Adds a row from field values; returns its AutoNumber (row id) and makes it current.
    qint64 Add(const Row& values);
    // Changes fields of the current row.
    void Edit(const Row& values);
    // Deletes the current row; the walk stays on the following row.
    void Delete();

    const QString& Table() const { return table_; }

private:
    friend class Database;
    Recordset(Database* db, QString table, QStringList order);
    qint64 CurrentId() const;
    QString Field(const QString& field) const; // the stored name; throws NoSuchField
    bool Matches(qint64 id, const QString& field, const QVariant& value) const;
    Database* db_;
    QString table_;
    QStringList order_;
    QStringList fields_; // as stored, read once when opened
    std::vector<qint64> ids_;
    int pos_ = 0;
};

class Database {
public:
    // Opens the file and checks the password. Throws DatabaseError: NotFound,
    // WrongPassword, Busy (held exclusively elsewhere), NotADatabase, Other.
    static std::unique_ptr<Database> Open(const QString& path, const QString& password,
                                          const OpenOptions& options = {});
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& Path() const { return path_; }
    bool ReadOnly() const { return options_.readOnly; }
    bool Exclusive() const { return options_.exclusive; }

    // Password state: false is "No password defined!".
    bool HasPassword() const;
    // Gives the file a new password (empty: no password). Needs an exclusive opening.
    void ChangePassword(const QString& newPassword);
    // Whether a password opens this file (without opening it again).
    bool PasswordMatches(const QString& password) const;

    // A remembered credential: the file's own verifier as read after an opening with the
    // password (empty when none is defined). The settings store keeps this token, never
    // the password or its hex; it opens the file until its password is changed.
    QString PasswordToken() const { return Verifier(); }
    static std::unique_ptr<Database> OpenWithToken(const QString& path, const QString& token,
                                                   const OpenOptions& options = {});

    // Statements. Prepare gives a statement of the caller's own; Exec, Query and Scalar keep
    // the statements of the texts they run (a plain read or change of rows, or a transaction's
    // mark) prepared, reset and unbound between runs, until the database closes.
    Statement Prepare(const QString& sql);
    void Exec(const QString& sql, const QVariantList& params = {});
    // Runs a query and calls onRow for each row.
    void Query(const QString& sql, const QVariantList& params,
               const std::function<void(const Statement&)>& onRow);
    // First field of the first row, or null.
    QVariant Scalar(const QString& sql, const QVariantList& params = {});
    qint64 LastInsertId() const;
    int Changes() const;

    // Schema.
    QStringList Tables() const; // user tables, the password table left out
    bool TableExists(const QString& table) const;
    QStringList Fields(const QString& table) const; // empty when no such table
    bool FieldExists(const QString& table, const QString& field) const;
    // The table's name as stored (case as created), or empty.
    QString StoredTableName(const QString& table) const;
    QString StoredFieldName(const QString& table, const QString& field) const;
    void CreateTable(const TableDef& def);
    void AddField(const QString& table, const FieldDef& field);
    void DropField(const QString& table, const QString& field);
    void DropTable(const QString& table);
    void CreateIndex(const QString& table, const IndexDef& index);

    // Table-type access. `order` names the fields of the walk (an index's fields);
    // empty: insertion order.
    Recordset OpenTable(const QString& table, const QStringList& order = {});

    // Transactions. Nested calls run inside the outer transaction (savepoints).
    void Begin();
    void Commit();
    void Rollback();
    bool InTransaction() const;
    // Runs work in a transaction: committed when it returns, rolled back and rethrown when
    // it throws.
    void RunInTransaction(const std::function<void()>& work);

    // Journal: WAL with synchronous=FULL (logging databases), or the default rollback
    // journal.
    void SetWalFullSync(bool on);
    QString JournalMode();

    // A second connection on the same file that can only read: opened read-only with
    // `query_only` on, so that nothing run on it (a query a user typed) can change the file,
    // the journal or the settings of this connection. The password was checked by this one.
    std::unique_ptr<Database> OpenReader() const;
    // What in a text of statements is not a plain read: each refused statement's name
    // ("PRAGMA synchronous", "BEGIN", "SAVEPOINT", "ATTACH", "DETACH", "INSERT", ...), in
    // order; empty when every statement only reads. Nothing of the text takes effect, not
    // even the pragmas that act while prepared. A text that does not prepare throws.
    QStringList NotPlainReads(const QString& sql);

    // Compaction in place.
    void Vacuum();
    // A consistent copy of the whole file through the backup API (replaces `target`).
    void BackupTo(const QString& target);

    void Close();
    // Opens the file anew on this object, with its options and the journal SetWalFullSync
    // chose: a connection opened while the file could not be written stays read-only after
    // the permission returns. The new connection is opened after this one is closed when it
    // could not write beside it (this process's connections share the file's WAL index, and
    // one opened read-only keeps it so). Throws as Open does; not inside a transaction.
    void Reopen();
    // Whether this connection can write the file: tried with a change rolled back, since
    // SQLite calls a connection writable that its WAL index (`-shm`) or log (`-wal`) refuses.
    // Inside a transaction the connection's own word is taken.
    bool Writable() const;
    // The files of this database that exist and this user may not write: the file SQLite
    // opens (a link's target), its WAL log, its WAL index (for telling the user what refuses).
    QStringList RefusingFiles() const;
    // The folder of the file SQLite opens when this user may not make files in it and the
    // database needs to (its WAL log and index are not both there, or a journal is made at each
    // write); empty otherwise. Such a database opens all the same: with no log left beside it
    // the file is read as it stands and every write is refused, as for a read-only file.
    QString RefusingFolder() const;
    // Whether this connection reads the file as it stands (its log and index out of reach):
    // every write is refused, and the view is taken anew before a read whenever the file or
    // anything beside it changed (another program wrote it), so no read meets a changed file.
    bool ReadAsItStands() const { return asItStands_; }
    // What keeps the database at path from its log and index now.
    static WalObstacle ObstacleOf(const QString& path);
    sqlite3* Handle() const { return db_; }

    // Quotes an identifier that the schema knows (checked by the callers above).
    static QString QuoteName(const QString& name);
    [[noreturn]] void Fail(int rc, const QString& context) const;
    // The same for a statement that failed to prepare or to run: a missing table or field is
    // told as such.
    [[noreturn]] void FailStatement(int rc, const QString& context) const;

private:
    friend void CopyDatabaseFile(const QString& source, const QString& target);
    friend class Statement;
    Database(QString path, const OpenOptions& options);
    static std::unique_ptr<Database> OpenUnchecked(const QString& path, const OpenOptions& options);
    void CheckPassword(const QString& password);
    QString Verifier() const;
    QStringList TextColumn(const char* sql, const QString& param = {}) const;
    QString RequireTable(const QString& table) const;
    QString RequireField(const QString& table, const QString& field) const;
    // The kept statement of a text (prepared and kept on its first run), or one of its own
    // while the kept one runs (a query run from within its own rows) or for a text not kept.
    Statement Kept(const QString& sql);
    // Takes a kept statement back, reset and unbound; false when it is not kept (any more).
    bool GiveBack(sqlite3_stmt* stmt);
    // Finalizes the kept statements that are not running; the running ones are left to
    // their holders.
    void DropKept();
    // A view read as it stands is taken anew when the file changed since, before a statement
    // starts; one that cannot be taken anew at that moment (a read of it still runs) fails.
    // Called only for such a view: the writes of a writable connection pay no look at the file.
    void Refresh() const;
    // Whether the file or a name beside it changed since the view was taken.
    bool Changed() const;

    struct KeptStatement {
        sqlite3_stmt* stmt = nullptr;
        bool running = false;
    };
    QHash<QString, KeptStatement> kept_;

    QString path_;
    OpenOptions options_;
    sqlite3* db_ = nullptr;
    int txDepth_ = 0;
    bool walFullSync_ = false;
    bool asItStands_ = false;
    QByteArray stamp_; // the file and the names beside it as they stood when the view was taken
};

// A transaction that rolls back unless committed (scope guard).
class Transaction {
public:
    explicit Transaction(Database& db) : db_(db) { db_.Begin(); }
    ~Transaction();
    void Commit();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Database& db_;
    bool done_ = false;
};

// Copies a closed database file through the backup API (no password needed: the verifier
// travels with the copy).
void CopyDatabaseFile(const QString& source, const QString& target);

// Name of the table that holds a database's password verifier.
inline const QString kPasswordTable = QStringLiteral("PasswordVerifier");

} // namespace orbel
