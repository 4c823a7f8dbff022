/*
 * Appends entries to the validation log, each led by its own line break, so the last line stays
 * open until the next entry.
 */
#include "generator/ValidationLog.h"

#include "platform/Scheduler.h"
#include "platform/TextFile.h"
#include "shell/DateTimeText.h"

namespace orbel {

void WriteValidationLog(const QString& text) {
    // The repeat filter is asked before the blank check, so it can hold back blank entries too.
    if (gValidationLogPath.isEmpty() || (gValidationLogRepeats && gValidationLogRepeats(text))) return;
    if (text.trimmed().isEmpty()) {
        AppendTextFile(gValidationLogPath, QStringLiteral("\r\n"));
        return;
    }
    AppendTextFile(gValidationLogPath,
                   QStringLiteral("\r\n") + DateAndTimeText(CurrentDateTime()) + QLatin1Char('\t') + text);
}

QString ValidationLogPathIn(const QString& installationFolder) {
    return installationFolder + QStringLiteral("/Validations/Validation Log.txt");
}

} // namespace orbel
