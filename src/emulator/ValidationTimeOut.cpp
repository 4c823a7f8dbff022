#include "emulator/ValidationTimeOut.h"

#include "emulator/EmulatedUnit.h"
#include "generator/ValidationLog.h"
#include "model/objects/clsRobot.h"
#include "shell/ShellGlobals.h"

#include <QString>
#include <cmath>

namespace orbel {

bool ValidationTimeOutStops() {
    if (!gValidationRunning) return false;
    if (EmulatedUnit::ElapsedSimSeconds(gValidationStartTime) <= gValidationTimeLimit) return false;
    // The run is ending already: its units stand still until the ending timer unloads it.
    if (gValidationEnding && gValidationEnding()) return true;
    LogValidationTimeOut();
    if (gEndValidationRun) gEndValidationRun();
    return false;
}

void LogValidationTimeOut() {
    // Raised, so the units run on a little while the run ends; past it again they stand still.
    gValidationTimeLimit += 10;
    const QString bar(30, QLatin1Char('!'));
    const long long minutes = static_cast<long long>(std::floor(gValidationTimeLimit / 60));
    WriteValidationLog(bar);
    WriteValidationLog(QStringLiteral("Validation timed out because of too long time ") +
                       QString::number(minutes) + QStringLiteral(" minutes!"));
    WriteValidationLog(QStringLiteral("gUnloadedBaskets = ") + QString::number(gUnloadedBaskets));
    WriteValidationLog(QString());
    WriteValidationLog(QString());
    WriteValidationLog(bar);
}

} // namespace orbel
