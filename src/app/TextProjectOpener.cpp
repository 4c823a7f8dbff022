/*
 * Loads a project text and then its baskets database, and registers itself as the project opener
 * while static objects are built.
 */
#include "app/TextProjectOpener.h"

#include "model/files/ProjectForms.h"
#include "model/files/ProjectTextFile.h"
#include "model/objects/ObjectRecords.h"
#include "records/ProjectDatabase.h"
#include "shell/ShellGlobals.h"

namespace orbel {

namespace {
// Installed when the program starts, unless another loader is installed first.
const bool kInstalled = [] {
    static TextProjectOpener opener;
    if (!gProjectOpener()) SetProjectOpener(&opener);
    return true;
}();
} // namespace

bool OpenTextProject(const QString& path) {
    if (!LoadEquipment(path)) return false;
    // Read from the installation just loaded, so it must follow LoadEquipment.
    gSavedProjectText = GetInstallationString(false);
    gBackupProjectText = gSavedProjectText;
    // A database that does not open leaves the result true.
    if (OpenBasketsDatabase()) LoadRecordsFromDatabase();
    return true;
}

void TextProjectOpener::OpenFile(const QString& path) {
    OpenTextProject(path);
}

} // namespace orbel
