#pragma once
// The project's logging database as the model uses it: the open database its objects' rows
// go to (ObjectRecords, written by the saves). Which file it is, and opening or creating it,
// belong to the records (records/ProjectDatabase.h) and the file commands, which hand the
// open database over here.

#include <QString>
#include <functional>
#include <memory>

namespace orbel {

class Database;

// The open logging database of the project, or nullptr.
Database* gBasketsDatabase();
// Makes db the open logging database; the one open before is closed first.
void SetBasketsDatabase(std::unique_ptr<Database> db);
// Closes it (failures passed over).
void CloseBasketsDatabase();
// The project's database that is there but could not be opened (a fault the user was told
// of): its path, empty when none is awaited. While one is awaited the Logger runs and holds
// the baskets that leave the line until the records open it. Making a database the open one,
// or closing it, ends the wait.
const QString& AwaitedBasketsDatabase();
void AwaitBasketsDatabase(const QString& path);

// A project saved under a new name gets a fresh logging database, made by the records
// (the file commands connect it: AttachProjectDatabase). False when it could not be made.
// Nothing connected: no database is made and the save goes on.
inline std::function<bool(const QString& projectPath)> gCreateProjectDatabase;
bool HookCreateProjectDatabase(const QString& projectPath);

} // namespace orbel
