#pragma once
// The master logging database "Logger Master.qvb" of the installation folder, and its
// table "Operators" as the login reads it.

#include "records/Operators.h"

#include <QString>
#include <memory>

namespace orbel {

class Database;

QString MasterDatabasePath();
// The documented default password of the logging databases.
QString DefaultDatabasePassword();

struct MasterDatabaseOpen {
    std::unique_ptr<Database> db; // nullptr when it could not be opened
    bool endProgram = false;      // the user gave no password: the program must end
};

// Opens the master database with the token kept in the per-user store (section "Files",
// key = the path; the file's own password verifier, never the password), or with the
// default password when none is kept (OpenLoggingDatabase: four password prompts, then
// "Application will end!"). A write-protected file is made writable first. Any other
// failure shows "Please contact Orbel" and gives none; the kept token is then deleted.
MasterDatabaseOpen OpenMasterDatabase();

// The supervisor password's verifier: the master database's token kept after its last
// opening; empty when none is kept (the default password then holds).
QString SupervisorPasswordVerifier();

// Table "Operators" of an open master database.
class MasterOperatorTable : public OperatorTable {
public:
    explicit MasterOperatorTable(std::unique_ptr<Database> db);
    ~MasterOperatorTable() override;
    std::optional<OperatorRow> Find(const QString& name) override;
    void Remove(const QString& name) override;
    void Add(const OperatorRow& row) override;
    std::optional<OperatorRow> First() override;
    std::vector<OperatorRow> All() override;

private:
    std::unique_ptr<Database> db_;
};

} // namespace orbel
