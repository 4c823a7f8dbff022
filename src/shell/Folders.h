#pragma once
// The two folders every other path is built from. The installation folder is the
// program's own folder (its parent when that path contains "source"); the product
// folder is its parent. Paths keep their case.

#include <QString>

namespace orbel {

QString InstallationPath();    // without a closing separator
QString ProductFolder();       // parent of the installation folder
QString InstallationsFolder(); // ProductFolder() + "/Installations"
QString ProgramFilePath();     // the running program file

// Whether the program folder's path names a source tree ("source" in any case).
bool ProgramFolderIsSource();

// Tests point the folders at a temporary product copy.
void SetInstallationPathForTests(const QString& installationFolder);

} // namespace orbel
