#pragma once
// The programmer version of the project: the version files found in the product folder's
// "Codes" folder (the generator reads the folder and fills the list) and the flags of the
// chosen version, which the programming unit's memory map and the generator read. The
// project file records the choice itself (gSelectedProgrammerVersion) with the generator's
// options (model/installation/GeneratorOptions.h).

#include <QString>
#include <QStringList>

namespace orbel {

// The file name of the programmer version in use, such as "Ver 12.01.qvs" (the caption of
// the checked "Use Programmer Version" entry); empty when none is chosen.
inline QString gSelectedProgrammerVersion;
inline QStringList gProgrammerVersionFiles; // full paths, newest version first
inline bool gVer1104 = false;
inline bool gVer1106 = false;
inline bool gVer1200 = false;
inline bool gVer1201 = false;

// The version choice: the flags follow the chosen file name (such as "Ver 11.04.qvs").
void ChooseProgrammerVersion(const QString& fileName);

} // namespace orbel
