/*
 * Assembles the version line from the translated word "Version", the version numbers and the
 * optional parts.
 */
#include "shell/VersionText.h"

#include "platform/Prompter.h"
#include "platform/Scheduler.h"
#include "shell/Folders.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

#include <QDate>
#include <QFileInfo>

namespace orbel {

QString VersionText(bool withRevision, bool withDate, bool withTitle) {
    QString text = Translate(QStringLiteral("Version")) + ' ' + QString::number(kVersionMajor) + '.' +
                   QString::number(kVersionMinor);
    // The title is put in front while the text still ends in the minor number, so the revision can
    // be appended directly after it.
    if (withTitle) text = kAppTitle + ' ' + text;
    if (withRevision) text += '.' + QString::number(kVersionRevision);
    if (withDate) {
        QDate date = IsSourceRun() ? CurrentDate() : QFileInfo(ProgramFilePath()).lastModified().date();
        if (date.isValid()) {
            // The month names stay English in every language. The validity test above keeps
            // month() within 1 to 12, and so the index within the table.
            static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
            text += QStringLiteral(" - ") + QString::fromLatin1(kMonths[date.month() - 1]) + ' ' +
                    QStringLiteral("%1").arg(date.year(), 4, 10, QChar('0'));
        }
    }
    if (IsSourceRun()) text += QStringLiteral(" (develop)");
    return text;
}

} // namespace orbel
