#include "generator/ValidationLog.h"

#include "platform/Scheduler.h"
#include "platform/TextFile.h"
#include "shell/DateTimeText.h"

namespace orbel {

void WriteValidationLog(const QString& text) {
    if (gValidationLogPath.isEmpty()) return;
    AppendTextFile(gValidationLogPath,
                   QStringLiteral("\r\n") + DateAndTimeText(CurrentDateTime()) + QLatin1Char('\t') + text);
}

} // namespace orbel
