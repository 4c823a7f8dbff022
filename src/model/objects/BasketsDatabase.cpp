/*
 * Keeps the one open logging database and the path of an awaited one in function-local statics,
 * created at first use. Setting a database runs through the close, which also clears the awaited
 * path.
 */
#include "model/objects/BasketsDatabase.h"

#include "platform/Database.h"

namespace orbel {

namespace {
std::unique_ptr<Database>& Holder() {
    static std::unique_ptr<Database> db;
    return db;
}
QString& Awaited() {
    static QString path;
    return path;
}
} // namespace

Database* gBasketsDatabase() {
    return Holder().get();
}

void SetBasketsDatabase(std::unique_ptr<Database> db) {
    CloseBasketsDatabase();
    Holder() = std::move(db);
}

// The reference follows the stored path, so it reads empty after a close.
const QString& AwaitedBasketsDatabase() {
    return Awaited();
}

void AwaitBasketsDatabase(const QString& path) {
    Awaited() = path;
}

void CloseBasketsDatabase() {
    Awaited().clear();
    try {
        if (Holder()) Holder()->Close();
    } catch (...) {
        // Closing never stops the caller.
    }
    // Runs after a failed Close too, so gBasketsDatabase gives nullptr afterwards.
    Holder().reset();
}

bool HookCreateProjectDatabase(const QString& projectPath) {
    return gCreateProjectDatabase ? gCreateProjectDatabase(projectPath) : true;
}

} // namespace orbel
