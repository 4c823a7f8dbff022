#pragma once
// The two folders every other path is built from. The installation folder is the
// program's own folder (its parent when that path contains "source"); the product
// folder is its parent. Paths keep their case.

#include <QString>

namespace orbel {

QString InstallationPath();    // without a closing separator
QString ProductFolder();       // parent of the installation folder
QString InstallationsFolder(); // ProductFolder() + "/Installations"

// The program file: the running executable; under a test product folder the file of the
// program's name in the installation folder, as a delivered product has it.
QString ProgramFilePath();
inline const QString kProgramFileName = QStringLiteral("OrbelProject");

// Whether the program folder's path names a source tree ("source" in any case).
bool ProgramFolderIsSource();
// The installation folder for a given program folder: made absolute, its parent when
// the path contains "source" in any letter case. The case is kept.
QString InstallationPathFor(const QString& programFolder);

// Tests point the folders at a temporary product copy.
void SetInstallationPathForTests(const QString& installationFolder);

} // namespace orbel
