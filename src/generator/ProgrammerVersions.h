#pragma once
// The programmer-version files of the product folder's "Codes" folder and the version
// choice of the main window's "Use Programmer Version" menu.

#include <QString>
#include <QStringList>

namespace orbel {

inline QStringList gProgrammerVersionFiles; // full paths, ordered by version
inline bool gVer1104 = false;
inline bool gVer1106 = false;
inline bool gVer1200 = false;
inline bool gVer1201 = false;

struct CodesFiles {
    QStringList files;        // "qvs" files of version 11.04 and later, ordered by version
    bool folderEmpty = false; // the folder holds no file at all
};

// Reads the "Codes" folder. A 12-character name ("Ver 9.10.qvs") is first copied to the
// name with "0" after its fourth character, so that versions sort as text.
CodesFiles ReadCodesFiles(const QString& codesFolder);

// The version choice: the flags follow the chosen file name (such as "Ver 11.04.qvs").
void ChooseProgrammerVersion(const QString& fileName);

} // namespace orbel
