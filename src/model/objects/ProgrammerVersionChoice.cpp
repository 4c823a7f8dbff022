/*
 * Stores the chosen file name and sets the flags by text comparison, so they add up: "Ver
 * 11.06.qvs" sets gVer1104 and gVer1106, and an empty name clears all four.
 */
#include "model/objects/ProgrammerVersionChoice.h"

namespace orbel {

void ChooseProgrammerVersion(const QString& fileName) {
    // The version the project file records.
    gSelectedProgrammerVersion = fileName;
    gVer1104 = fileName >= QStringLiteral("Ver 11.04.qvs");
    gVer1106 = fileName >= QStringLiteral("Ver 11.06.qvs");
    gVer1200 = fileName >= QStringLiteral("Ver 12.00.qvs");
    gVer1201 = fileName >= QStringLiteral("Ver 12.01.qvs");
}

} // namespace orbel
