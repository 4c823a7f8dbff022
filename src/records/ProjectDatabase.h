#pragma once
// The project's logging database: a copy of "Logger Master.qvb" beside the project file,
// with the project's base name and the extension ".qvb". Open while a project is open and
// its database could be opened. The open database itself is held by the model
// (model/objects/BasketsDatabase.h: gBasketsDatabase, CloseBasketsDatabase), which writes its
// objects' rows to it.

#include "model/objects/BasketsDatabase.h"

#include <QString>

namespace orbel {

// The database path of a project file: its folder, its project name (without revision
// part: all revisions share one database) and ".qvb".
QString ProjectDatabasePath(const QString& projectPath);

// Opens the project's logging database (empty path: the one of gProjectFile, else the same
// file in the installation's "Databases" folder) with the credential kept for its path and
// the password prompts (OpenLoggingDatabase); WAL with full synchronisation. False when the
// file is missing or cannot be opened ("The database is opened!" when another program holds
// it); the upgrade removes the operators' table of a project's copy.
bool OpenBasketsDatabase(const QString& databasePath = {});
// Whether the last opening ended in a password not given: the program must end.
bool BasketsDatabaseEndsProgram();
// Whether the last opening met a fault it said, naming the file or folder, the cause and what
// to do (a folder that refuses the database's log, a log out of reach, a name in the way): the
// program goes on, and while the database cannot be opened it is awaited.
bool BasketsDatabaseRefusedByItsFolder();
// Opens the awaited project database (AwaitedBasketsDatabase: there, but not opened when the
// project opened), without a word when it still cannot be; once open, the records kept in its
// side file are written in and a run going on gets its session row. True when a project
// database is open.
bool OpenAwaitedBasketsDatabase();
// Replaces the project's database by a fresh copy of the master database and opens it.
// False when the project path is empty or the master database is missing.
bool CreateProjectDatabase(const QString& projectPath);

} // namespace orbel
