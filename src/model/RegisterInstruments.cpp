/*
 * Fills gRegisterInstruments from one block of the project text, where each entry is a name, a tab
 * and a number of seconds. The path version only fetches the text, from the current project file
 * when no path is given. The list is replaced as a whole, and it ends up empty when the block is
 * absent.
 */
#include "model/RegisterInstruments.h"

#include "platform/NumberText.h"
#include "platform/TextFile.h"
#include "shell/ShellGlobals.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace orbel {

void ReadRegisterInstrumentsFromText(const QString& projectText) {
    gRegisterInstruments.clear();
    const QString header = QStringLiteral("[Register Instruments]");
    const qsizetype start = projectText.indexOf(header);
    if (start < 0) return;
    qsizetype end = projectText.indexOf(QStringLiteral("[End Instruments]"), start);
    // Without the closing header the block runs to the end of the text.
    if (end < 0) end = projectText.size();
    const QString block = projectText.mid(start + header.size(), end - start - header.size());
    for (QString line : SplitLines(block)) {
        const qsizetype quote = line.indexOf(QLatin1Char('\''));
        // An apostrophe starts a remark, so a tab behind it does not make the line an entry.
        if (quote >= 0) line.truncate(quote);
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab < 0) continue;
        const QString instrument = line.left(tab).trimmed();
        if (instrument.isEmpty()) continue;
        // Held between 5 and 60 seconds and stored in milliseconds: "2" gives 5000, "7.5" gives
        // 7500, "90" gives 60000.
        const double seconds = std::clamp(Val(line.mid(tab + 1)), 5.0, 60.0);
        gRegisterInstruments.push_back({instrument, static_cast<int>(std::lround(seconds * 1000))});
    }
}

void ReadRegisterInstruments(const QString& path) {
    const QString file = path.isEmpty() ? gProjectFile : path;
    QString text;
    // Returning here leaves the earlier list in place, as it is cleared only once a text has been
    // read.
    if (file.isEmpty() || !TryReadTextFile(file, &text)) return;
    ReadRegisterInstrumentsFromText(text);
}

} // namespace orbel
