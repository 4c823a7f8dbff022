#include "records/ProjectDatabase.h"

#include "model/Revisions.h"
#include "platform/Database.h"
#include "records/MasterDatabase.h"
#include "shell/ShellGlobals.h"

#include <QFile>
#include <QFileInfo>

namespace orbel {

QString ProjectDatabasePath(const QString& projectPath) {
    if (projectPath.isEmpty()) return {};
    const QFileInfo fi(projectPath);
    return fi.absolutePath() + QLatin1Char('/') + BaseNameWithoutRevision(projectPath) + QStringLiteral(".qvb");
}

bool OpenBasketsDatabase(const QString& databasePath) {
    CloseBasketsDatabase();
    const QString path = databasePath.isEmpty() ? ProjectDatabasePath(gProjectFile) : databasePath;
    if (path.isEmpty() || !QFileInfo::exists(path)) return false;
    try {
        auto db = Database::Open(path, DefaultDatabasePassword());
        db->SetWalFullSync(true);
        SetBasketsDatabase(std::move(db));
        return true;
    } catch (const OrbelError&) {
        return false;
    }
}

bool CreateProjectDatabase(const QString& projectPath) {
    CloseBasketsDatabase();
    if (projectPath.isEmpty()) return false;
    const QString master = MasterDatabasePath();
    if (!QFileInfo::exists(master)) return false;
    const QString path = ProjectDatabasePath(projectPath);
    try {
        if (QFileInfo::exists(path) && !QFile::remove(path)) return false;
        CopyDatabaseFile(master, path);
    } catch (const OrbelError&) {
        return false;
    }
    return OpenBasketsDatabase(path);
}

} // namespace orbel
