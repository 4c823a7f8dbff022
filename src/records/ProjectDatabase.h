#pragma once
// The project's logging database: a copy of "Logger Master.qvb" beside the project file,
// with the project's base name and the extension ".qvb". Open while a project is open and
// its database could be opened. The open database itself is held by the model
// (model/BasketsDatabase.h: gBasketsDatabase, CloseBasketsDatabase), which writes its
// objects' rows to it.

#include "model/BasketsDatabase.h"

#include <QString>

namespace orbel {

// The database path of a project file: its folder, its project name (without revision
// part: all revisions share one database) and ".qvb".
QString ProjectDatabasePath(const QString& projectPath);

// Opens the project's logging database (empty path: the one of gProjectFile) with the
// logging databases' password; WAL with full synchronisation. False when the file is
// missing or cannot be opened.
bool OpenBasketsDatabase(const QString& databasePath = {});
// Replaces the project's database by a fresh copy of the master database and opens it.
// False when the project path is empty or the master database is missing.
bool CreateProjectDatabase(const QString& projectPath);

} // namespace orbel
