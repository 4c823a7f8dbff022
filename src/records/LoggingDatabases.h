#pragma once
// What both logging databases share: the opening with the credential remembered for the
// file and the password prompts when it no longer opens it, the upgrade of older files, and
// the size check that saves a full project database away and empties it.

#include "platform/Database.h"

#include <QString>
#include <memory>

namespace orbel {

// Section of the per-user store that keeps, per database path, the file's verifier token.
inline const QString kDatabaseFilesSection = QStringLiteral("Files");

struct LoggingDatabaseOpening {
    std::unique_ptr<Database> db; // nullptr when not opened
    bool endProgram = false;      // the password was not given: the program must end
    DbErrorKind failure = DbErrorKind::Other;
    QString error; // the failure's description
    int code = 0;
};

// Opens a logging database shared: with the token kept for its path, else the default
// password. A wrong one means the password has changed: it is asked four times at most
// (the tries left, then "Last attempt!"); a fifth failure shows "Application will end!",
// an empty or cancelled answer "Cannot continue without password for database"; both ask
// the caller to end. On success the file's token is kept and the file upgraded.
// A project file that is no logging database (IsLoggingDatabase) is opened as it is, never
// changed, so that the caller can refuse it untouched.
LoggingDatabaseOpening OpenLoggingDatabase(const QString& path, bool isMaster);

// Whether the file holds the tables of a logging database (Session and Baskets).
bool IsLoggingDatabase(const Database& db);

// Brings an older file to the present schema: fields added where missing, and a project
// database loses the operators' table. Every step that fails is passed over.
void UpgradeDatabase(Database& db, bool isMaster);

// Set when an upgrade has just added "PostIndex" to the visits.
inline bool gPostIndexAdded = false;
// Visits of such a database get the node number of the line position of their "Post".
void FillPostIndex();

// The saved name of a full database: "Databases" beside it, today's date, a blank and its
// base name; a second one of the same day has the time too.
QString RollOverName(const QString& databasePath);
// The open project database measured against "Max Database Size": above it the user may
// save it away whole (a consistent copy) and go on with it emptied of every logging row but
// the objects and the maintenances, compacted in place. Warns when the drive is nearly full.
void CheckDatabaseSize();

} // namespace orbel
