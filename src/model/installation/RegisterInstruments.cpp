/*
 * Turns the instrument block of a project text into the shared list gRegisterInstruments. The path
 * version picks the file, leaves XML projects alone and hands the whole text to the parser. The
 * parser empties the list before it looks for the block, so a text without one leaves no
 * registrations, while a file that is skipped or cannot be read leaves the list as it was.
 */
#include "model/installation/RegisterInstruments.h"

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
    // Without a closing line the block runs to the end of the text.
    if (end < 0) end = projectText.size();
    const QString block = projectText.mid(start + header.size(), end - start - header.size());
    for (QString line : SplitLines(block)) {
        // The comment is cut off before the TAB is looked for, so a TAB inside a comment does not
        // make a registration.
        const qsizetype quote = line.indexOf(QLatin1Char('\''));
        if (quote >= 0) line.truncate(quote);
        line = line.trimmed();
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab < 0) continue;
        // "4,1" and "4.1" name the same instrument; blanks and TABs around the fields do not count.
        QString instrument = line.left(tab).trimmed().remove(QLatin1Char('\t'));
        instrument.replace(QLatin1Char(','), QLatin1Char('.'));
        const QString period = line.mid(tab + 1).trimmed().remove(QLatin1Char('\t'));
        if (instrument.isEmpty() || !IsNumeric(period)) continue;
        const double seconds = std::clamp(Val(period), 5.0, 60.0);
        // A period of 2 is stored as 5000 ms, 7.5 as 7500 and 90 as 60000. Equal instrument
        // numbers are not merged.
        gRegisterInstruments.push_back({instrument, static_cast<int>(std::lround(seconds * 1000))});
    }
}

void ReadRegisterInstruments(const QString& path) {
    const QString file = path.isEmpty() ? gProjectFile : path;
    // An XML project holds its registrations in an element of its own, read when it opened.
    if (file.endsWith(QStringLiteral(".qvgx"), Qt::CaseInsensitive) ||
        file.endsWith(QStringLiteral(".qvgkx"), Qt::CaseInsensitive))
        return;
    QString text;
    if (file.isEmpty() || !TryReadTextFile(file, &text)) return;
    ReadRegisterInstrumentsFromText(text);
}

} // namespace orbel
