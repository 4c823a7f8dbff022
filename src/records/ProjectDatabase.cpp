#include "records/ProjectDatabase.h"

#include "model/files/Revisions.h"
#include "platform/Database.h"
#include "platform/LineBreak.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"
#include "records/BasketRecord.h"
#include "records/LoggingDatabases.h"
#include "records/MasterDatabase.h"
#include "records/Sessions.h"
#include "shell/Folders.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

#include <QFile>
#include <QFileInfo>

namespace orbel {

namespace {}

QString ProjectDatabasePath(const QString& projectPath) {
    if (projectPath.isEmpty()) return {};
    const QFileInfo fi(projectPath);
    return fi.absolutePath() + QLatin1Char('/') + BaseNameWithoutRevision(projectPath) +
           QStringLiteral(".qvb");
}

namespace {
bool gEndsProgram = false;
bool gFolderRefused = false;

void RemoveDatabaseFile(const QString& path) {
    // A journal left beside a replaced file would be read into the new one. A name is removed
    // whatever its file's mode: nothing is opened or changed through it.
    for (const QString& f : {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")})
        QFile::remove(f);
}
} // namespace

bool BasketsDatabaseEndsProgram() {
    return gEndsProgram;
}

namespace {
// A fresh copy of the master at path, opening with the master's credential. False when the
// master is missing or the copy fails.
bool CopyMasterTo(const QString& path) {
    const QString master = MasterDatabasePath();
    if (!QFileInfo::exists(master)) return false;
    try {
        RemoveDatabaseFile(path);
        CopyDatabaseFile(master, path);
    } catch (const OrbelError&) {
        return false;
    }
    // The copy carries the master's verifier: the master's credential opens it.
    const QString token = GetSetting(kDatabaseFilesSection, master);
    if (!token.isEmpty()) SaveSetting(kDatabaseFilesSection, path, token);
    return true;
}

// Every writer needs these tables: a file without them is not a logging database.
void SayNotALoggingDatabase(const QString& path) {
    MsgBox(Translate(QStringLiteral("The file is not a logging database:")) + kCrLf + path + kCrLf + kCrLf +
               Translate(QStringLiteral("It is left as it is; nothing is written to it.")),
           MsgButtons::OK, MsgIcon::Exclamation);
}
// The folder of the database file (a link's target) when this user may not create files in
// it; empty otherwise.
QString FolderRefusing(const QString& path) {
    const QFileInfo real(QFileInfo(path).canonicalFilePath().isEmpty() ? path
                                                                       : QFileInfo(path).canonicalFilePath());
    const QFileInfo folder(real.absolutePath());
    return folder.isWritable() ? QString() : folder.absoluteFilePath();
}

// The database's folder refuses the log it needs: the user is told which folder, why and what
// to do. Opened (read as it stands): the baskets are kept until it may be written; not
// opened: nothing is written from this session, and the program goes on.
void SayFolderRefuses(const QString& path, const QString& folder, bool opened) {
    gFolderRefused = true;
    MsgBox(Translate(QStringLiteral("The database cannot be written:")) + kCrLf + path + kCrLf + kCrLf +
               FolderRefusesText(folder) + kCrLf + kCrLf +
               (opened
                    ? Translate(QStringLiteral("Until then every basket is kept and written as soon as the "
                                               "folder allows it."))
                    : Translate(QStringLiteral("It cannot be read either: every basket that leaves "
                                               "the line is kept, and written as soon as the folder "
                                               "allows the database to open."))),
           MsgButtons::OK, MsgIcon::Exclamation, folder);
}

// The database is there but cannot be opened: the user is told which file or folder is at
// fault, why, and what to do; nothing is written to it from this session.
void SayCannotOpen(const QString& path, const QString& error) {
    gFolderRefused = true;
    const WalObstacle obstacle = Database::ObstacleOf(path);
    QString cause;
    if (!QFileInfo(path).isFile())
        cause =
            Translate(QStringLiteral("The name holds no file:")) + kCrLf + path + kCrLf +
            Translate(QStringLiteral("Remove or rename what stands there, or restore the database file."));
    else if (!obstacle.log.isEmpty())
        cause =
            Translate(QStringLiteral("Its log holds records that are not yet in the file:")) + kCrLf +
            obstacle.log + kCrLf +
            Translate(QStringLiteral("A program that wrote the database ended without closing it; the log "
                                     "is read through an index made beside it, which cannot be made now.")) +
            kCrLf + kCrLf + WalObstacleText(obstacle);
    else if (obstacle.Any())
        cause = WalObstacleText(obstacle);
    else if (!QFileInfo(path).isReadable())
        cause = Translate(QStringLiteral("This user may not read the file.")) + kCrLf +
                Translate(QStringLiteral("Let this user read and write it."));
    else
        cause = error;
    MsgBox(Translate(QStringLiteral("The database cannot be opened:")) + kCrLf + path + kCrLf + kCrLf +
               cause + kCrLf + kCrLf +
               Translate(QStringLiteral("Until then every basket that leaves the line is kept, and written "
                                        "as soon as the database opens.")),
           MsgButtons::OK, MsgIcon::Exclamation, obstacle.file.isEmpty() ? obstacle.folder : obstacle.file);
}

// The database is read as it stands: the user is told what keeps it from its log and index,
// and that every basket is kept until the way is clear.
void SayReadAsItStands(const QString& path, const WalObstacle& obstacle) {
    if (obstacle.file.isEmpty()) {
        SayFolderRefuses(path, obstacle.folder.isEmpty() ? QFileInfo(path).absolutePath() : obstacle.folder,
                         true);
        return;
    }
    gFolderRefused = true;
    MsgBox(Translate(QStringLiteral("The database cannot be written:")) + kCrLf + path + kCrLf + kCrLf +
               WalObstacleText(obstacle) + kCrLf + kCrLf +
               Translate(QStringLiteral("Until then every basket is kept and written as soon as the way is "
                                        "clear.")),
           MsgButtons::OK, MsgIcon::Exclamation, obstacle.file);
}
} // namespace

bool BasketsDatabaseRefusedByItsFolder() {
    return gFolderRefused;
}

bool OpenBasketsDatabase(const QString& databasePath) {
    gEndsProgram = false;
    gFolderRefused = false;
    CloseBasketsDatabase();
    QString path = databasePath;
    if (path.isEmpty()) {
        path = ProjectDatabasePath(gProjectFile);
        if (path.isEmpty()) return false;
        if (!QFileInfo::exists(path)) {
            // The same file in the installation's "Databases" folder stands in for a missing one.
            path = InstallationPath() + QStringLiteral("/Databases/") + QFileInfo(path).fileName();
            if (!QFileInfo::exists(path)) return false;
        }
    }
    LoggingDatabaseOpening opened = OpenLoggingDatabase(path, false);
    if (opened.endProgram) {
        gEndsProgram = true;
        return false;
    }
    if (!opened.db) {
        if (opened.failure == DbErrorKind::NotFound) return false;
        if (opened.failure == DbErrorKind::CannotOpen) {
            SayCannotOpen(path, opened.error);
            AwaitBasketsDatabase(path);
            return false;
        }
        if (opened.failure == DbErrorKind::Busy)
            MsgBox(Translate(QStringLiteral("The database is opened!")) + kCrLf +
                       Translate(
                           QStringLiteral("You need to close the database before launching Orbel Project!")) +
                       kCrLf + path,
                   MsgButtons::OK, MsgIcon::Exclamation);
        else if (opened.failure == DbErrorKind::NotADatabase)
            SayNotALoggingDatabase(path);
        else if (const QString folder = FolderRefusing(path); !folder.isEmpty()) {
            SayFolderRefuses(path, folder, false);
            AwaitBasketsDatabase(path);
        } else
            MsgBox(Translate(QStringLiteral("Please contact Orbel")) + kCrLf + kCrLf + opened.error,
                   MsgButtons::OK, MsgIcon::Exclamation,
                   Translate(QStringLiteral("Unforeseen Error")) + ' ' + QString::number(opened.code));
        return false;
    }
    if (!IsLoggingDatabase(*opened.db)) {
        // An empty file (zero bytes, or a database without a single table) held nothing: it is
        // made anew. Anything else is someone's data and stays as it is.
        const bool empty = opened.db->Tables().isEmpty() && !opened.db->HasPassword();
        opened.db.reset();
        if (!empty) {
            SayNotALoggingDatabase(path);
            return false;
        }
        MsgBox(Translate(QStringLiteral("The database is empty:")) + kCrLf + path + kCrLf + kCrLf +
                   Translate(QStringLiteral("It held nothing and is made anew from the master database.")),
               MsgButtons::OK, MsgIcon::Information);
        if (!CopyMasterTo(path)) return false;
        opened = OpenLoggingDatabase(path, false);
        gEndsProgram = opened.endProgram;
        if (!opened.db || !IsLoggingDatabase(*opened.db)) return false;
    }
    try {
        // Lost baskets cost more than the time of a full synchronisation.
        opened.db->SetWalFullSync(true);
    } catch (const OrbelError&) {
        // A read-only file keeps its journal; its writes fail and are kept in memory.
    }
    // What keeps the database from its log and index: said at once, not at the first basket.
    if (opened.db->ReadAsItStands()) SayReadAsItStands(path, Database::ObstacleOf(path));
    SetBasketsDatabase(std::move(opened.db));
    // Records an earlier run could not write are written in now.
    WriteInKeptBaskets();
    return true;
}

bool OpenAwaitedBasketsDatabase() {
    if (gBasketsDatabase()) return true;
    const QString path = AwaitedBasketsDatabase();
    if (path.isEmpty()) return false;
    // Tried without a word: the fault was said when the project opened.
    LoggingDatabaseOpening opened = OpenLoggingDatabase(path, false);
    // A password no longer known, and not given: asked once, not at every try.
    if (opened.endProgram) AwaitBasketsDatabase({});
    if (!opened.db || !IsLoggingDatabase(*opened.db)) return false;
    try {
        opened.db->SetWalFullSync(true);
    } catch (const OrbelError&) {
        // Read as it stands: its writes fail and are held as in a read-only spell.
    }
    SetBasketsDatabase(std::move(opened.db));
    WriteInKeptBaskets();
    WriteLateSessionRecord();
    return true;
}

bool CreateProjectDatabase(const QString& projectPath) {
    CloseBasketsDatabase();
    if (projectPath.isEmpty()) return false;
    const QFileInfo fi(projectPath);
    const QString path =
        fi.absolutePath() + QLatin1Char('/') + BaseNameWithoutRevision(projectPath) + QStringLiteral(".qvb");
    if (!CopyMasterTo(path)) return false;
    return OpenBasketsDatabase(path);
}

} // namespace orbel
