#include "platform/Database.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimeZone>
#include <QUrl>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orbel {

// ---------------------------------------------------------------- password verifiers

namespace {
constexpr int kDefaultIterations = 60000;
int gDefaultIterations = kDefaultIterations;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

QByteArray Derive(const QString& password, const QByteArray& salt, int iterations) {
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations,
                                              kHashBytes);
}

// Compares without an early exit, so the time taken says nothing about the match.
bool SameBytes(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}
} // namespace

int DefaultPasswordRounds() {
    return gDefaultIterations;
}

void SetDefaultPasswordRounds(int rounds) {
    gDefaultIterations = rounds > 0 ? rounds : kDefaultIterations;
}

QString MakePasswordVerifier(const QString& password, int iterations) {
    if (iterations <= 0) iterations = gDefaultIterations;
    QByteArray salt(kSaltBytes, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), kSaltBytes / 4);
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toHex()),
             QString::fromLatin1(Derive(password, salt, iterations).toHex()));
}

bool LooksLikePasswordVerifier(const QString& text) {
    const QStringList parts = text.split('$');
    return parts.size() == 4 && parts[0] == QLatin1String("pbkdf2-sha256") && parts[1].toInt() > 0 &&
           !parts[2].isEmpty() && parts[3].size() == kHashBytes * 2;
}

bool CheckPasswordVerifier(const QString& password, const QString& verifier) {
    if (!LooksLikePasswordVerifier(verifier)) return false;
    const QStringList parts = verifier.split('$');
    const int iterations = parts[1].toInt();
    if (iterations > 10'000'000) return false; // a damaged verifier must not hang the program
    const QByteArray salt = QByteArray::fromHex(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromHex(parts[3].toLatin1());
    return SameBytes(Derive(password, salt, iterations), expected);
}

// ---------------------------------------------------------------- errors

namespace {
DbErrorKind KindOf(int rc) {
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return DbErrorKind::Busy;
    case SQLITE_READONLY:
        return DbErrorKind::ReadOnly;
    case SQLITE_NOTADB:
        return DbErrorKind::NotADatabase;
    case SQLITE_CONSTRAINT:
        return DbErrorKind::Constraint;
    case SQLITE_CANTOPEN:
        // A missing file is found before SQLite is asked: what SQLite cannot open is there.
        return DbErrorKind::CannotOpen;
    default:
        return DbErrorKind::Other;
    }
}

QString ColumnName(sqlite3_stmt* stmt, int i) {
    return QString::fromUtf8(sqlite3_column_name(stmt, i));
}
} // namespace

void Database::Fail(int rc, const QString& context) const {
    QString msg = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(rc));
    throw DatabaseError(KindOf(rc), context + QStringLiteral(": ") + msg + QStringLiteral(" (") + path_ + ')',
                        rc);
}

// ---------------------------------------------------------------- statements

Statement::Statement(Database* db, sqlite3_stmt* stmt, bool kept) : db_(db), stmt_(stmt), kept_(kept) {}

Statement::Statement(Statement&& o) noexcept
    : db_(o.db_), stmt_(o.stmt_), kept_(o.kept_), stepped_(o.stepped_), names_(std::move(o.names_)),
      named_(o.named_) {
    o.stmt_ = nullptr;
}

Statement& Statement::operator=(Statement&& o) noexcept {
    if (this != &o) {
        Release();
        db_ = o.db_;
        stmt_ = o.stmt_;
        kept_ = o.kept_;
        stepped_ = o.stepped_;
        names_ = std::move(o.names_);
        named_ = o.named_;
        o.stmt_ = nullptr;
    }
    return *this;
}

Statement::~Statement() {
    Release();
}

void Statement::Release() {
    if (!stmt_) return;
    if (!kept_ || !db_ || !db_->GiveBack(stmt_)) sqlite3_finalize(stmt_);
    stmt_ = nullptr;
}

const QStringList& Statement::Names() const {
    if (!named_) {
        names_.clear();
        const int n = sqlite3_column_count(stmt_);
        for (int i = 0; i < n; ++i)
            names_ << ColumnName(stmt_, i);
        named_ = true;
    }
    return names_;
}

Statement& Statement::Bind(int index, const QVariant& v) {
    int rc;
    if (!v.isValid() || v.isNull()) {
        rc = sqlite3_bind_null(stmt_, index);
    } else {
        switch (v.metaType().id()) {
        case QMetaType::Bool:
            // Yes/No fields hold -1 and 0, as the original's truth values.
            rc = sqlite3_bind_int(stmt_, index, v.toBool() ? -1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Long:
            rc = sqlite3_bind_int64(stmt_, index, v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(stmt_, index, v.toDouble());
            break;
        case QMetaType::QDateTime:
            rc = sqlite3_bind_double(stmt_, index, ToOleDate(v.toDateTime()));
            break;
        case QMetaType::QDate:
            rc = sqlite3_bind_double(stmt_, index, ToOleDate(v.toDate().startOfDay()));
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            rc = sqlite3_bind_blob(stmt_, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray s = v.toString().toUtf8();
            rc = sqlite3_bind_text(stmt_, index, s.constData(), int(s.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    if (rc != SQLITE_OK) db_->Fail(rc, QStringLiteral("bind"));
    return *this;
}

Statement& Statement::BindAll(const QVariantList& values) {
    for (int i = 0; i < values.size(); ++i)
        Bind(i + 1, values[i]);
    return *this;
}

bool Statement::Next() {
    const int rc = sqlite3_step(stmt_);
    if (!stepped_) {
        // The first step prepares the statement anew when the schema has changed since.
        stepped_ = true;
        named_ = false;
    }
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
        // A file read as it stands that changed under the step may have given a row of no
        // state the file ever had: it is refused, and the next statement reads the file anew.
        if (db_->asItStands_ && db_->Changed()) {
            sqlite3_reset(stmt_);
            throw DatabaseError(DbErrorKind::Busy,
                                QStringLiteral("The database was written by another program while it was "
                                               "read: ") +
                                    db_->path_,
                                SQLITE_BUSY);
        }
        return rc == SQLITE_ROW;
    }
    sqlite3_reset(stmt_);
    db_->FailStatement(rc, QStringLiteral("step"));
}

void Statement::Run() {
    while (Next()) {
    }
}

void Statement::Reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    stepped_ = false;
}

int Statement::FieldIndex(const QString& field) const {
    const QStringList& names = Names();
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

bool Statement::HasField(const QString& field) const {
    return FieldIndex(field) >= 0;
}
QStringList Statement::FieldNames() const {
    return Names();
}

QVariant Statement::Value(int i) const {
    switch (sqlite3_column_type(stmt_, i)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt_, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt_, i));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i)),
                                          sqlite3_column_bytes(stmt_, i)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt_, i)),
                                   sqlite3_column_bytes(stmt_, i)));
    default:
        return QVariant();
    }
}

QVariant Statement::Value(const QString& field) const {
    const int i = FieldIndex(field);
    if (i < 0) throw DatabaseError(DbErrorKind::NoSuchField, QStringLiteral("No field ") + field);
    return Value(i);
}

QVariant RowValue(const Row& row, const QString& field) {
    for (const auto& [name, value] : row)
        if (name.compare(field, Qt::CaseInsensitive) == 0) return value;
    return {};
}

// ---------------------------------------------------------------- opening

Database::Database(QString path, const OpenOptions& options) : path_(std::move(path)), options_(options) {}

Database::~Database() {
    Close();
}

void Database::Close() {
    DropKept();
    if (!db_) return;
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

void Database::Reopen() {
    if (txDepth_ != 0)
        throw DatabaseError(DbErrorKind::Other, QStringLiteral("reopen in a transaction: ") + path_);
    // A connection that holds the file alone must let it go before another can open it.
    if (options_.exclusive) Close();
    std::unique_ptr<Database> fresh = OpenUnchecked(path_, options_);
    if (db_ && !options_.readOnly && !fresh->Writable()) {
        // The connections of one process share the file's WAL index as the first of them
        // opened it: while this one is open, a read-only index stays read-only.
        fresh.reset();
        Close();
        fresh = OpenUnchecked(path_, options_);
    }
    Close();
    // The statements the opening kept belong to the connection taken over.
    fresh->DropKept();
    db_ = fresh->db_;
    fresh->db_ = nullptr;
    asItStands_ = fresh->asItStands_;
    stamp_ = fresh->stamp_;
    if (walFullSync_ && Writable()) SetWalFullSync(true);
}

namespace {
bool MayWrite(const QByteArray& file) {
    return ::faccessat(AT_FDCWD, file.constData(), W_OK, AT_EACCESS) == 0;
}

const char* const kWalSuffixes[] = {"-wal", "-shm"};
// The names SQLite may open beside a database: its WAL log and index, and a rollback journal.
const char* const kSideSuffixes[] = {"-wal", "-shm", "-journal"};

// A name's state without opening it: its type, identity, size and times ("-" when missing).
QByteArray StateOf(const QByteArray& name, bool followLink) {
    struct stat st {};
    const int rc = followLink ? ::stat(name.constData(), &st) : ::lstat(name.constData(), &st);
    if (rc != 0) return QByteArrayLiteral("-;");
    const qint64 fields[] = {qint64(st.st_mode),        qint64(st.st_dev),         qint64(st.st_ino),
                             qint64(st.st_size),        qint64(st.st_mtim.tv_sec), qint64(st.st_mtim.tv_nsec),
                             qint64(st.st_ctim.tv_sec), qint64(st.st_ctim.tv_nsec)};
    QByteArray state;
    for (const qint64 field : fields) {
        state += QByteArray::number(field);
        state += ' ';
    }
    state += ';';
    return state;
}

// The file and the names beside it: a write by any program changes one of them (a WAL log is
// made before the file is written, and the file's times and size change with each write).
QByteArray Stamp(const QByteArray& file) {
    QByteArray stamp = StateOf(file, true);
    for (const char* suffix : kSideSuffixes)
        stamp += StateOf(file + suffix, false);
    return stamp;
}

// The file SQLite really opens: it follows a link to its target and keeps its log and index
// beside that. The path as given when it leads nowhere (yet).
QByteArray OpenedFile(const QString& path) {
    const QString real = QFileInfo(path).canonicalFilePath();
    return QFile::encodeName(real.isEmpty() ? path : real);
}

// Gives a side file of this user the mode, changed through a descriptor of that very file:
// opened without following a link (a link swapped in for the file is never followed), the
// checks made on what is then changed. A file that is no plain file of this user with a single
// name (a hard link to another file of the user, whose bytes SQLite would then overwrite) is
// left as it is. The descriptor is a path descriptor (O_PATH): it opens nothing for reading,
// so closing it keeps the locks this process holds on the file; closing any other descriptor of
// it would drop SQLite's.
void MendModeOf(const QByteArray& side, mode_t mode) {
    const int fd = ::open(side.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1 &&
        (st.st_mode & S_IWUSR) == 0) {
        // A path descriptor takes no fchmod; its entry in /proc names the same file, never a
        // name looked up again. Nothing more can be done when it fails: the connection stays
        // read-only and says so.
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
        (void)::chmod(self.constData(), mode);
    }
    ::close(fd);
}

// A WAL log or index that SQLite made while the database file could not be written took the
// file's mode of then (read-only) and keeps it when the permission returns: every connection
// after that, in this process or a later one, fails "attempt to write a readonly database".
// Once the file may be written, this user's own log and index get the file's mode back. Only
// their mode changes, which is safe while other connections hold them: a log holding data is
// never removed, and another user's files are left as they are.
void MendWalFileModes(const QString& path) {
    const QByteArray file = OpenedFile(path);
    struct stat db {};
    if (::stat(file.constData(), &db) != 0 || !MayWrite(file)) return;
    for (const char* suffix : kWalSuffixes)
        MendModeOf(file + suffix, (db.st_mode & 0777) | S_IWUSR);
}

// A WAL database whose folder this user may not write: SQLite cannot make the log and index
// it reads through, so the file cannot even be read ("attempt to write a readonly database").
// When no log is left beside it, the file alone holds every committed row and may be read as
// it stands; a log with rows in it would be passed over, and the opening fails as it is.
bool FolderRefusesTheLog(sqlite3* db, const QString& path) {
    const int rc = sqlite3_exec(db, "SELECT 1 FROM main.sqlite_master LIMIT 1", nullptr, nullptr, nullptr);
    if (rc != SQLITE_READONLY_DIRECTORY) return false;
    struct stat log {};
    const QByteArray wal = OpenedFile(path) + "-wal";
    return ::stat(wal.constData(), &log) != 0 || log.st_size == 0;
}

bool Refused(int rc) {
    const int primary = rc & 0xff;
    return primary != SQLITE_OK && primary != SQLITE_BUSY && primary != SQLITE_LOCKED;
}
} // namespace

bool Database::Writable() const {
    if (!db_ || sqlite3_db_readonly(db_, "main") != 0) return false;
    if (!sqlite3_get_autocommit(db_)) return true;
    // The write lock and one changed page, rolled back: what a write needs is opened. A file
    // another connection is writing says nothing either way; the write itself will tell.
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return !Refused(rc);
    sqlite3_stmt* read = nullptr;
    int version = 0;
    rc = sqlite3_prepare_v2(db_, "PRAGMA main.user_version", -1, &read, nullptr);
    if (rc == SQLITE_OK && sqlite3_step(read) == SQLITE_ROW) version = sqlite3_column_int(read, 0);
    sqlite3_finalize(read);
    if (rc == SQLITE_OK) {
        const QByteArray write = "PRAGMA main.user_version = " + QByteArray::number(version);
        rc = sqlite3_exec(db_, write.constData(), nullptr, nullptr, nullptr);
    }
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return !Refused(rc);
}

QStringList Database::RefusingFiles() const {
    QStringList refusing;
    const QByteArray file = OpenedFile(path_);
    if (!MayWrite(file)) refusing << QFile::decodeName(file);
    for (const char* suffix : kWalSuffixes) {
        const QByteArray side = file + suffix;
        if (::access(side.constData(), F_OK) == 0 && !MayWrite(side)) refusing << QFile::decodeName(side);
    }
    return refusing;
}

QString Database::RefusingFolder() const {
    const QByteArray file = OpenedFile(path_);
    const QString folder = QFileInfo(QFile::decodeName(file)).absolutePath();
    if (MayWrite(QFile::encodeName(folder))) return {};
    for (const char* suffix : kWalSuffixes)
        if (::access((file + suffix).constData(), F_OK) != 0) return folder;
    return {};
}

WalObstacle Database::ObstacleOf(const QString& path) {
    WalObstacle obstacle;
    const QByteArray file = OpenedFile(path);
    bool missing = false;
    for (const char* suffix : kSideSuffixes) {
        const QByteArray side = file + suffix;
        struct stat st {};
        if (::lstat(side.constData(), &st) != 0) {
            // No journal is made in WAL mode; a missing log or index is made at the first read.
            missing = missing || std::strcmp(suffix, "-journal") != 0;
            continue;
        }
        if (S_ISREG(st.st_mode) || !obstacle.file.isEmpty()) continue;
        obstacle.file = QFile::decodeName(side);
        obstacle.kind = S_ISDIR(st.st_mode)    ? WalObstacle::Kind::Directory
                        : S_ISFIFO(st.st_mode) ? WalObstacle::Kind::Fifo
                        : S_ISLNK(st.st_mode)  ? WalObstacle::Kind::Link
                                               : WalObstacle::Kind::Other;
    }
    const QString folder = QFileInfo(QFile::decodeName(file)).absolutePath();
    if (missing && !MayWrite(QFile::encodeName(folder))) obstacle.folder = folder;
    struct stat log {};
    const QByteArray wal = file + "-wal";
    if (obstacle.Any() && ::lstat(wal.constData(), &log) == 0 && S_ISREG(log.st_mode) && log.st_size > 0)
        obstacle.log = QFile::decodeName(wal);
    return obstacle;
}

bool Database::Changed() const {
    return Stamp(OpenedFile(path_)) != stamp_;
}

void Database::Refresh() const {
    if (!db_ || !Changed()) return;
    // Only a view that no statement reads is taken anew: a running one would go on reading the
    // old view of the file.
    bool idle = txDepth_ == 0 && sqlite3_get_autocommit(db_) != 0;
    for (sqlite3_stmt* st = sqlite3_next_stmt(db_, nullptr); idle && st; st = sqlite3_next_stmt(db_, st)) {
        bool keptIdle = false;
        for (const KeptStatement& k : kept_)
            keptIdle = keptIdle || (k.stmt == st && !k.running);
        idle = keptIdle;
    }
    if (!idle)
        throw DatabaseError(
            DbErrorKind::Busy,
            QStringLiteral("The database was written by another program while it was read: ") + path_,
            SQLITE_BUSY);
    // The view is this object's cache of the file: taking it anew changes nothing it stands for.
    const_cast<Database*>(this)->Reopen();
}

std::unique_ptr<Database> Database::OpenUnchecked(const QString& path, const OpenOptions& options) {
    const QFileInfo info(path);
    if (!info.exists() && !options.create)
        throw DatabaseError(DbErrorKind::NotFound, QStringLiteral("Database not found: ") + path,
                            SQLITE_CANTOPEN);
    if (info.exists() && !info.isFile())
        throw DatabaseError(DbErrorKind::CannotOpen, QStringLiteral("The database is no file: ") + path,
                            SQLITE_CANTOPEN);
    const WalObstacle obstacle = info.exists() ? ObstacleOf(path) : WalObstacle{};
    if (!obstacle.log.isEmpty())
        throw DatabaseError(DbErrorKind::CannotOpen,
                            QStringLiteral("The database's log holds records that cannot be read: ") +
                                obstacle.log,
                            SQLITE_CANTOPEN);
    if (!options.readOnly && !obstacle.Any()) MendWalFileModes(path);
    std::unique_ptr<Database> db(new Database(path, options));
    // The file read as it stands, by a connection that can only read and never touches the
    // names beside it (a FIFO there would hold a read): every write is refused as by a
    // read-only file, and the opening anew (Reopen) writes once the way is clear. Its stamp is
    // taken first, so that any change from then on is seen.
    const auto readAsItStands = [&db, &path] {
        db->stamp_ = Stamp(OpenedFile(path));
        db->asItStands_ = true;
        const QByteArray uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded() +
                               QByteArrayLiteral("?immutable=1");
        const int rc = sqlite3_open_v2(uri.constData(), &db->db_,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) db->Fail(rc, QStringLiteral("open"));
        sqlite3_extended_result_codes(db->db_, 1);
    };
    if (obstacle.Any()) {
        readAsItStands();
    } else {
        int flags = options.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
        if (options.create && !options.readOnly) flags |= SQLITE_OPEN_CREATE;
        const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db->db_,
                                       flags | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) db->Fail(rc, QStringLiteral("open"));
        sqlite3_extended_result_codes(db->db_, 1);
        if (!options.readOnly && FolderRefusesTheLog(db->db_, path)) {
            // The folder came to refuse between the look and the opening.
            sqlite3_close_v2(db->db_);
            db->db_ = nullptr;
            readAsItStands();
        }
    }
    sqlite3_busy_timeout(db->db_, options.busyTimeoutMs);
    if (options.exclusive) {
        db->Exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
        // Take the lock now, so that an opening elsewhere fails at once and is told.
        if (!options.readOnly) {
            db->Exec(QStringLiteral("BEGIN EXCLUSIVE"));
            db->Exec(QStringLiteral("COMMIT"));
        }
    }
    db->Exec(QStringLiteral("PRAGMA foreign_keys=ON"));
    return db;
}

std::unique_ptr<Database> Database::Open(const QString& path, const QString& password,
                                         const OpenOptions& options) {
    auto db = OpenUnchecked(path, options);
    db->CheckPassword(password); // also reads the schema: a file that is no database fails here
    return db;
}

std::unique_ptr<Database> Database::OpenWithToken(const QString& path, const QString& token,
                                                  const OpenOptions& options) {
    auto db = OpenUnchecked(path, options);
    const QString v = db->Verifier();
    if (!v.isEmpty() && v != token)
        throw DatabaseError(DbErrorKind::WrongPassword, QStringLiteral("Not a valid password: ") + path);
    return db;
}

// The first column of every row of a query with at most one text parameter. Usable on
// const handles, for the schema and password look-ups.
QStringList Database::TextColumn(const char* sql, const QString& param) const {
    if (!db_) throw DatabaseError(DbErrorKind::Other, QStringLiteral("Database is closed: ") + path_);
    if (asItStands_) Refresh();
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql, -1, &st, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st);
        Fail(rc, QStringLiteral("schema"));
    }
    const QByteArray p = param.toUtf8();
    if (sqlite3_bind_parameter_count(st) > 0)
        sqlite3_bind_text(st, 1, p.constData(), int(p.size()), SQLITE_TRANSIENT);
    QStringList out;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) Fail(rc, QStringLiteral("schema"));
    return out;
}

QString Database::Verifier() const {
    if (!TableExists(kPasswordTable)) return {};
    const QStringList v = TextColumn("SELECT Verifier FROM \"PasswordVerifier\" LIMIT 1");
    return v.isEmpty() ? QString() : v.first();
}

void Database::CheckPassword(const QString& password) {
    const QString v = Verifier();
    if (v.isEmpty()) return; // no password defined: any password opens the file
    if (!CheckPasswordVerifier(password, v))
        throw DatabaseError(DbErrorKind::WrongPassword, QStringLiteral("Not a valid password: ") + path_);
}

bool Database::HasPassword() const {
    return !Verifier().isEmpty();
}

bool Database::PasswordMatches(const QString& password) const {
    const QString v = Verifier();
    return v.isEmpty() || CheckPasswordVerifier(password, v);
}

void Database::ChangePassword(const QString& newPassword) {
    if (!options_.exclusive)
        throw DatabaseError(DbErrorKind::NotExclusive,
                            QStringLiteral("Could not open in exclusive mode: ") + path_);
    RunInTransaction([&] {
        Exec(
            QStringLiteral("CREATE TABLE IF NOT EXISTS \"%1\" (Verifier TEXT NOT NULL)").arg(kPasswordTable));
        Exec(QStringLiteral("DELETE FROM \"%1\"").arg(kPasswordTable));
        if (!newPassword.isEmpty())
            Exec(QStringLiteral("INSERT INTO \"%1\" (Verifier) VALUES (?)").arg(kPasswordTable),
                 {MakePasswordVerifier(newPassword)});
    });
}

// ---------------------------------------------------------------- statements on the database

Statement Database::Prepare(const QString& sql) {
    if (!db_) throw DatabaseError(DbErrorKind::Other, QStringLiteral("Database is closed: ") + path_);
    if (asItStands_) Refresh();
    sqlite3_stmt* st = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(db_, utf8.constData(), int(utf8.size()), &st, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st);
        FailStatement(rc, QStringLiteral("prepare"));
    }
    return Statement(this, st);
}

void Database::FailStatement(int rc, const QString& context) const {
    // A table or field the statement names and the file lacks, found when it is prepared (or
    // prepared anew after a change of the schema).
    const QString msg = QString::fromUtf8(sqlite3_errmsg(db_));
    if (msg.startsWith(QLatin1String("no such table")))
        throw DatabaseError(DbErrorKind::NoSuchTable, msg + QStringLiteral(" (") + path_ + ')', rc);
    if (msg.startsWith(QLatin1String("no such column")))
        throw DatabaseError(DbErrorKind::NoSuchField, msg + QStringLiteral(" (") + path_ + ')', rc);
    Fail(rc, context);
}

namespace {
// Whether a text's statement may be kept and run again as it is: a read, a change of rows or
// a transaction's mark. A pragma or a change of the schema is prepared at each run (a pragma
// may act while it is prepared, not when it runs).
bool Keepable(const QString& sql) {
    static const QLatin1StringView kWords[] = {
        QLatin1StringView("SELECT"),    QLatin1StringView("INSERT"),  QLatin1StringView("UPDATE"),
        QLatin1StringView("DELETE"),    QLatin1StringView("REPLACE"), QLatin1StringView("BEGIN"),
        QLatin1StringView("COMMIT"),    QLatin1StringView("END"),     QLatin1StringView("ROLLBACK"),
        QLatin1StringView("SAVEPOINT"), QLatin1StringView("RELEASE")};
    qsizetype start = 0;
    while (start < sql.size() && sql.at(start).isSpace())
        ++start;
    qsizetype end = start;
    while (end < sql.size() && sql.at(end).isLetter())
        ++end;
    const QStringView first = QStringView(sql).sliced(start, end - start);
    for (const QLatin1StringView word : kWords)
        if (first.compare(word, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Kept statements of one database at most: a program runs a few dozen texts again and again.
constexpr qsizetype kMaxKept = 64;
} // namespace

Statement Database::Kept(const QString& sql) {
    if (!db_) throw DatabaseError(DbErrorKind::Other, QStringLiteral("Database is closed: ") + path_);
    if (asItStands_) Refresh();
    const auto it = kept_.find(sql);
    if (it != kept_.end()) {
        if (it->running) return Prepare(sql);
        it->running = true;
        return Statement(this, it->stmt, true);
    }
    Statement st = Prepare(sql);
    if (!Keepable(sql)) return st;
    if (kept_.size() >= kMaxKept) DropKept();
    kept_.insert(sql, KeptStatement{st.stmt_, true});
    st.kept_ = true;
    return st;
}

bool Database::GiveBack(sqlite3_stmt* stmt) {
    for (KeptStatement& k : kept_) {
        if (k.stmt != stmt) continue;
        // Reset, it holds no lock and no read of the file; unbound, it holds no copy of a value.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        k.running = false;
        return true;
    }
    return false;
}

void Database::DropKept() {
    for (const KeptStatement& k : std::as_const(kept_))
        if (!k.running) sqlite3_finalize(k.stmt);
    kept_.clear();
}

void Database::Exec(const QString& sql, const QVariantList& params) {
    Statement st = Kept(sql);
    st.BindAll(params);
    st.Run();
}

void Database::Query(const QString& sql, const QVariantList& params,
                     const std::function<void(const Statement&)>& onRow) {
    Statement st = Kept(sql);
    st.BindAll(params);
    while (st.Next())
        onRow(st);
}

QVariant Database::Scalar(const QString& sql, const QVariantList& params) {
    Statement st = Kept(sql);
    st.BindAll(params);
    return st.Next() && !st.FieldNames().isEmpty() ? st.Value(0) : QVariant();
}

qint64 Database::LastInsertId() const {
    return sqlite3_last_insert_rowid(db_);
}
int Database::Changes() const {
    return sqlite3_changes(db_);
}

// ---------------------------------------------------------------- schema

QString Database::QuoteName(const QString& name) {
    QString q = name;
    q.replace('"', QLatin1String("\"\""));
    return '"' + q + '"';
}

QStringList Database::Tables() const {
    QStringList out =
        TextColumn("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' "
                   "ORDER BY rowid");
    out.removeIf([](const QString& n) { return n.compare(kPasswordTable, Qt::CaseInsensitive) == 0; });
    return out;
}

QString Database::StoredTableName(const QString& table) const {
    const QStringList names =
        TextColumn("SELECT name FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE", table);
    return names.isEmpty() ? QString() : names.first();
}

bool Database::TableExists(const QString& table) const {
    return !StoredTableName(table).isEmpty();
}

QStringList Database::Fields(const QString& table) const {
    const QString stored = StoredTableName(table);
    return stored.isEmpty() ? QStringList() : TextColumn("SELECT name FROM pragma_table_info(?)", stored);
}

QString Database::StoredFieldName(const QString& table, const QString& field) const {
    for (const QString& f : Fields(table))
        if (f.compare(field, Qt::CaseInsensitive) == 0) return f;
    return {};
}

bool Database::FieldExists(const QString& table, const QString& field) const {
    return !StoredFieldName(table, field).isEmpty();
}

QString Database::RequireTable(const QString& table) const {
    const QString stored = StoredTableName(table);
    if (stored.isEmpty())
        throw DatabaseError(DbErrorKind::NoSuchTable,
                            QStringLiteral("No table ") + table + QStringLiteral(" in ") + path_);
    return stored;
}

QString Database::RequireField(const QString& table, const QString& field) const {
    const QString stored = StoredFieldName(table, field);
    if (stored.isEmpty())
        throw DatabaseError(DbErrorKind::NoSuchField,
                            QStringLiteral("No field ") + field + QStringLiteral(" in ") + table);
    return stored;
}

namespace {
// A default value as SQL literal text. Only numbers and texts reach here, and texts are
// quoted with their quotes doubled.
QString DefaultLiteral(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Double:
        return QString::number(v.toDouble(), 'g', 17);
    default: {
        QString s = v.toString();
        s.replace('\'', QLatin1String("''"));
        return '\'' + s + '\'';
    }
    }
}

QString FieldSql(const FieldDef& f, bool soleKey) {
    QString s = Database::QuoteName(f.name) + ' ';
    switch (f.type) {
    case FieldType::AutoNumber:
        s += soleKey ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT") : QStringLiteral("INTEGER");
        return s;
    case FieldType::Long:
    case FieldType::Integer:
    case FieldType::YesNo:
        s += QStringLiteral("INTEGER");
        break;
    case FieldType::Double:
    case FieldType::Date:
        s += QStringLiteral("REAL");
        break;
    case FieldType::Text:
    case FieldType::Memo:
        // Text compares without case, as the original's engine did.
        s += QStringLiteral("TEXT COLLATE NOCASE");
        break;
    }
    if (f.required) s += QStringLiteral(" NOT NULL");
    if (f.defaultValue.isValid() && !f.defaultValue.isNull())
        s += QStringLiteral(" DEFAULT ") + DefaultLiteral(f.defaultValue);
    const QString q = Database::QuoteName(f.name);
    if (f.type == FieldType::Text && f.size > 0)
        s += QStringLiteral(" CHECK (length(%1) <= %2)").arg(q).arg(f.size);
    if ((f.type == FieldType::Text || f.type == FieldType::Memo) && !f.allowZeroLength)
        s += QStringLiteral(" CHECK (%1 <> '')").arg(q);
    return s;
}

QString NameList(const QStringList& names) {
    QStringList q;
    for (const QString& n : names)
        q << Database::QuoteName(n);
    return q.join(QStringLiteral(", "));
}
} // namespace

void Database::CreateTable(const TableDef& def) {
    QStringList parts;
    QStringList key = def.primaryKey;
    bool autoKey = false;
    if (key.isEmpty())
        for (const FieldDef& f : def.fields)
            if (f.type == FieldType::AutoNumber) {
                key = {f.name};
                autoKey = true;
                break;
            }
    for (const FieldDef& f : def.fields)
        parts << FieldSql(f, autoKey && f.name == key.first());
    if (!key.isEmpty() && !autoKey) parts << QStringLiteral("PRIMARY KEY (") + NameList(key) + ')';
    for (const RelationDef& r : def.relations) {
        QString s = QStringLiteral("FOREIGN KEY (") + NameList(r.fields) + QStringLiteral(") REFERENCES ") +
                    QuoteName(r.foreignTable) + QStringLiteral(" (") + NameList(r.foreignFields) + ')';
        if (r.cascadeDelete) s += QStringLiteral(" ON DELETE CASCADE");
        parts << s;
    }
    RunInTransaction([&] {
        Exec(QStringLiteral("CREATE TABLE ") + QuoteName(def.name) + QStringLiteral(" (") + parts.join(", ") +
             ')');
        for (const IndexDef& ix : def.indexes)
            CreateIndex(def.name, ix);
    });
}

void Database::CreateIndex(const QString& table, const IndexDef& index) {
    const QString stored = RequireTable(table);
    QStringList fields;
    for (const QString& f : index.fields)
        fields << RequireField(stored, f);
    Exec(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
             .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(), QuoteName(stored + '.' + index.name),
                  QuoteName(stored), NameList(fields)));
}

void Database::AddField(const QString& table, const FieldDef& field) {
    const QString stored = RequireTable(table);
    Exec(QStringLiteral("ALTER TABLE ") + QuoteName(stored) + QStringLiteral(" ADD COLUMN ") +
         FieldSql(field, false));
}

void Database::DropField(const QString& table, const QString& field) {
    const QString stored = RequireTable(table);
    Exec(QStringLiteral("ALTER TABLE ") + QuoteName(stored) + QStringLiteral(" DROP COLUMN ") +
         QuoteName(RequireField(stored, field)));
}

void Database::DropTable(const QString& table) {
    Exec(QStringLiteral("DROP TABLE ") + QuoteName(RequireTable(table)));
}

// ---------------------------------------------------------------- transactions

void Database::Begin() {
    if (txDepth_ == 0)
        // Writers take the write lock at once, so that a busy file fails before any work.
        Exec(options_.readOnly ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"));
    else
        Exec(QStringLiteral("SAVEPOINT sp%1").arg(txDepth_));
    ++txDepth_;
}

void Database::Commit() {
    if (txDepth_ == 0) return;
    if (txDepth_ == 1)
        Exec(QStringLiteral("COMMIT"));
    else
        Exec(QStringLiteral("RELEASE sp%1").arg(txDepth_ - 1));
    --txDepth_;
}

void Database::Rollback() {
    if (txDepth_ == 0) return;
    --txDepth_;
    if (txDepth_ == 0) {
        // A failed statement may already have ended the transaction.
        if (!sqlite3_get_autocommit(db_)) Exec(QStringLiteral("ROLLBACK"));
    } else {
        Exec(QStringLiteral("ROLLBACK TO sp%1").arg(txDepth_));
        Exec(QStringLiteral("RELEASE sp%1").arg(txDepth_));
    }
}

bool Database::InTransaction() const {
    return txDepth_ > 0;
}

void Database::RunInTransaction(const std::function<void()>& work) {
    Begin();
    try {
        work();
    } catch (...) {
        Rollback();
        throw;
    }
    try {
        Commit();
    } catch (...) {
        Rollback();
        throw;
    }
}

Transaction::~Transaction() {
    if (!done_) {
        try {
            db_.Rollback();
        } catch (...) { // nothing more can be done while unwinding
        }
    }
}

void Transaction::Commit() {
    db_.Commit();
    done_ = true;
}

// ---------------------------------------------------------------- journal, compaction, copies

void Database::SetWalFullSync(bool on) {
    walFullSync_ = on;
    Exec(on ? QStringLiteral("PRAGMA journal_mode=WAL") : QStringLiteral("PRAGMA journal_mode=DELETE"));
    Exec(on ? QStringLiteral("PRAGMA synchronous=FULL") : QStringLiteral("PRAGMA synchronous=NORMAL"));
}

QString Database::JournalMode() {
    return Scalar(QStringLiteral("PRAGMA journal_mode")).toString();
}

std::unique_ptr<Database> Database::OpenReader() const {
    OpenOptions reader;
    reader.readOnly = true;
    reader.busyTimeoutMs = options_.busyTimeoutMs;
    auto db = OpenUnchecked(path_, reader);
    db->Exec(QStringLiteral("PRAGMA query_only=ON"));
    return db;
}

namespace {
// Refuses, while a statement is prepared, whatever it would do beyond reading, and notes it.
// An empty name asks the caller to name the statement by its first word.
int PlainReadAuthorizer(void* user, int action, const char* a1, const char*, const char*, const char*) {
    auto* names = static_cast<QStringList*>(user);
    const QString first = QString::fromUtf8(a1 ? a1 : "");
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_PRAGMA:
        // A pragma reads or sets the connection's state: none is a plain read.
        names->append(QStringLiteral("PRAGMA ") + first);
        break;
    case SQLITE_TRANSACTION:
        names->append(first.toUpper());
        break;
    case SQLITE_SAVEPOINT:
        names->append(first.compare(QLatin1String("BEGIN"), Qt::CaseInsensitive) == 0
                          ? QStringLiteral("SAVEPOINT")
                      : first.compare(QLatin1String("RELEASE"), Qt::CaseInsensitive) == 0
                          ? QStringLiteral("RELEASE")
                          : QStringLiteral("ROLLBACK TO"));
        break;
    case SQLITE_ATTACH:
        names->append(QStringLiteral("ATTACH"));
        break;
    case SQLITE_DETACH:
        names->append(QStringLiteral("DETACH"));
        break;
    case SQLITE_INSERT:
        // A row of the schema table is a CREATE: named by its first word.
        names->append(first.startsWith(QLatin1String("sqlite_")) ? QString() : QStringLiteral("INSERT"));
        break;
    case SQLITE_UPDATE:
        names->append(QStringLiteral("UPDATE"));
        break;
    case SQLITE_DELETE:
        names->append(QStringLiteral("DELETE"));
        break;
    default:
        names->append(QString());
        break;
    }
    // Denied, not only noted: some pragmas take effect while they are prepared.
    return SQLITE_DENY;
}

QString FirstWord(const char* sql) {
    const QString text = QString::fromUtf8(sql ? sql : "").trimmed();
    const qsizetype end = text.indexOf(QRegularExpression(QStringLiteral("[^A-Za-z_]")));
    return (end < 0 ? text : text.left(end)).toUpper();
}
} // namespace

QStringList Database::NotPlainReads(const QString& sql) {
    if (!db_) throw DatabaseError(DbErrorKind::Other, QStringLiteral("Database is closed: ") + path_);
    const QByteArray utf8 = sql.toUtf8();
    const char* at = utf8.constData();
    const char* end = at + utf8.size();
    QStringList refused;
    QStringList actions;
    sqlite3_set_authorizer(db_, &PlainReadAuthorizer, &actions);
    struct Reset {
        sqlite3* db;
        ~Reset() { sqlite3_set_authorizer(db, nullptr, nullptr); }
    } reset{db_};
    while (at < end) {
        actions.clear();
        sqlite3_stmt* st = nullptr;
        const char* tail = nullptr;
        const int rc = sqlite3_prepare_v2(db_, at, int(end - at), &st, &tail);
        if ((rc & 0xff) == SQLITE_AUTH || (rc != SQLITE_OK && !actions.isEmpty())) {
            // Refused while prepared: the statement is named and the rest is not looked at.
            sqlite3_finalize(st);
            QString name;
            for (const QString& a : actions)
                if (name.isEmpty()) name = a;
            if (name.isEmpty()) name = FirstWord(at);
            if (!refused.contains(name)) refused << name;
            break;
        }
        if (rc != SQLITE_OK) {
            sqlite3_finalize(st);
            Fail(rc, QStringLiteral("prepare"));
        }
        if (st) {
            if (!actions.isEmpty() || !sqlite3_stmt_readonly(st)) {
                QString name;
                for (const QString& a : actions)
                    if (name.isEmpty()) name = a;
                if (name.isEmpty()) name = FirstWord(sqlite3_sql(st));
                if (!refused.contains(name)) refused << name;
            }
            sqlite3_finalize(st);
        }
        if (!tail || tail == at) break;
        at = tail;
    }
    return refused;
}

void Database::Vacuum() {
    Exec(QStringLiteral("VACUUM"));
}

namespace {
void Backup(sqlite3* from, const QString& target, const std::function<void(int, const QString&)>& fail) {
    // A journal left beside the replaced file would be read into the copy.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(target + QLatin1String(suffix));
    sqlite3* to = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(target).constData(), &to,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(to);
        fail(rc, QStringLiteral("copy to ") + target);
    }
    sqlite3_backup* b = sqlite3_backup_init(to, "main", from, "main");
    if (!b) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(to));
        sqlite3_close_v2(to);
        QFile::remove(target);
        throw DatabaseError(DbErrorKind::Other,
                            QStringLiteral("copy to ") + target + QStringLiteral(": ") + msg);
    }
    rc = sqlite3_backup_step(b, -1);
    sqlite3_backup_finish(b);
    if (rc == SQLITE_DONE) rc = sqlite3_errcode(to);
    sqlite3_close_v2(to);
    if (rc != SQLITE_OK && rc != SQLITE_DONE) {
        QFile::remove(target);
        fail(rc, QStringLiteral("copy to ") + target);
    }
}
} // namespace

void Database::BackupTo(const QString& target) {
    // Named through a link, too: the copy would first remove the live file's log and index.
    if (QFileInfo(target).absoluteFilePath() == QFileInfo(path_).absoluteFilePath() ||
        QFile::encodeName(QFileInfo(target).canonicalFilePath()) == OpenedFile(path_))
        throw DatabaseError(DbErrorKind::Other,
                            QStringLiteral("A database cannot be copied onto itself: ") + path_);
    Backup(db_, target, [this](int rc, const QString& what) { Fail(rc, what); });
}

void CopyDatabaseFile(const QString& source, const QString& target) {
    OpenOptions ro;
    ro.readOnly = true;
    // Opened below the password check: the copy carries the verifier unchanged.
    Database::OpenUnchecked(source, ro)->BackupTo(target);
}

// ---------------------------------------------------------------- table-type access

Recordset Database::OpenTable(const QString& table, const QStringList& order) {
    const QString stored = RequireTable(table);
    QStringList fields;
    for (const QString& f : order)
        fields << RequireField(stored, f);
    Recordset rs(this, stored, fields);
    rs.Requery();
    return rs;
}

Recordset::Recordset(Database* db, QString table, QStringList order)
    : db_(db), table_(std::move(table)), order_(std::move(order)), fields_(db_->Fields(table_)) {}

void Recordset::Requery() {
    ids_.clear();
    QString sql =
        QStringLiteral("SELECT rowid FROM ") + Database::QuoteName(table_) + QStringLiteral(" ORDER BY ");
    for (const QString& f : order_)
        sql += Database::QuoteName(f) + QStringLiteral(", ");
    sql += QStringLiteral("rowid");
    db_->Query(sql, {}, [this](const Statement& st) { ids_.push_back(st.Value(0).toLongLong()); });
    pos_ = 0;
}

QString Recordset::Field(const QString& field) const {
    for (const QString& f : fields_)
        if (f.compare(field, Qt::CaseInsensitive) == 0) return f;
    throw DatabaseError(DbErrorKind::NoSuchField, QStringLiteral("No field ") + field + " in " + table_);
}

qint64 Recordset::CurrentId() const {
    if (Eof() || Bof())
        throw DatabaseError(DbErrorKind::Other, QStringLiteral("No current record in ") + table_);
    return ids_[size_t(pos_)];
}

Row Recordset::Current() const {
    Statement st = db_->Prepare(QStringLiteral("SELECT * FROM ") + Database::QuoteName(table_) +
                                QStringLiteral(" WHERE rowid = ?"));
    st.Bind(1, CurrentId());
    Row row;
    if (!st.Next()) throw DatabaseError(DbErrorKind::Other, QStringLiteral("Record is deleted in ") + table_);
    const QStringList names = st.FieldNames();
    for (int i = 0; i < names.size(); ++i)
        row.emplace_back(names[i], st.Value(i));
    return row;
}

QVariant Recordset::Value(const QString& field) const {
    const QString f = Field(field);
    return db_->Scalar(QStringLiteral("SELECT ") + Database::QuoteName(f) + QStringLiteral(" FROM ") +
                           Database::QuoteName(table_) + QStringLiteral(" WHERE rowid = ?"),
                       {CurrentId()});
}

bool Recordset::Matches(qint64 id, const QString& field, const QVariant& value) const {
    return db_
        ->Scalar(QStringLiteral("SELECT 1 FROM ") + Database::QuoteName(table_) +
                     QStringLiteral(" WHERE rowid = ? AND ") + Database::QuoteName(field) +
                     QStringLiteral(" = ?"),
                 {id, value})
        .isValid();
}

bool Recordset::Seek(const QVariantList& keys, bool orGreater) {
    if (keys.isEmpty() || keys.size() > order_.size())
        throw DatabaseError(DbErrorKind::Other, QStringLiteral("Seek needs the index fields of ") + table_);
    // The row-value comparison follows the fields' own collation, as the walk's order does.
    QStringList lhs, marks;
    for (int i = 0; i < keys.size(); ++i) {
        lhs << Database::QuoteName(order_[i]);
        marks << QStringLiteral("?");
    }
    const QString cond =
        QStringLiteral("(") + lhs.join(", ") + (orGreater ? ") >= (" : ") = (") + marks.join(", ") + ')';
    QVariantList params = keys;
    const QString sql = QStringLiteral("SELECT 1 FROM ") + Database::QuoteName(table_) +
                        QStringLiteral(" WHERE rowid = ? AND ") + cond;
    Statement st = db_->Prepare(sql);
    for (pos_ = 0; !Eof(); ++pos_) {
        st.Reset();
        st.Bind(1, ids_[size_t(pos_)]);
        for (int i = 0; i < keys.size(); ++i)
            st.Bind(i + 2, keys[i]);
        if (st.Next()) return true;
    }
    return false;
}

bool Recordset::FindFirst(const QString& field, const QVariant& value) {
    pos_ = -1;
    return FindNext(field, value);
}

bool Recordset::FindNext(const QString& field, const QVariant& value) {
    const QString f = Field(field);
    for (++pos_; !Eof(); ++pos_)
        if (Matches(ids_[size_t(pos_)], f, value)) return true;
    return false;
}

qint64 Recordset::Add(const Row& values) {
    QStringList names, marks;
    QVariantList params;
    for (const auto& [name, value] : values) {
        const QString f = Field(name);
        names << Database::QuoteName(f);
        marks << QStringLiteral("?");
        params << value;
    }
    const QString sql =
        names.isEmpty()
            ? QStringLiteral("INSERT INTO ") + Database::QuoteName(table_) + QStringLiteral(" DEFAULT VALUES")
            : QStringLiteral("INSERT INTO ") + Database::QuoteName(table_) + QStringLiteral(" (") +
                  names.join(", ") + QStringLiteral(") VALUES (") + marks.join(", ") + ')';
    db_->Exec(sql, params);
    const qint64 id = db_->LastInsertId();
    ids_.push_back(id);
    pos_ = static_cast<int>(ids_.size()) - 1;
    return id;
}

void Recordset::Edit(const Row& values) {
    if (values.empty()) return;
    QStringList sets;
    QVariantList params;
    for (const auto& [name, value] : values) {
        const QString f = Field(name);
        sets << Database::QuoteName(f) + QStringLiteral(" = ?");
        params << value;
    }
    params << CurrentId();
    db_->Exec(QStringLiteral("UPDATE ") + Database::QuoteName(table_) + QStringLiteral(" SET ") +
                  sets.join(", ") + QStringLiteral(" WHERE rowid = ?"),
              params);
}

void Recordset::Delete() {
    db_->Exec(QStringLiteral("DELETE FROM ") + Database::QuoteName(table_) +
                  QStringLiteral(" WHERE rowid = ?"),
              {CurrentId()});
    ids_.erase(ids_.begin() + pos_);
}

} // namespace orbel
