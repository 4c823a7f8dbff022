/*
 * Compares two texts character by character and shows each difference in a message box that asks
 * whether to go on. Equal texts return 0 at once and leave the labels untouched; otherwise the
 * result is at least 1.
 */
#include "shell/CompareStrings.h"

#include "platform/Prompter.h"

#include <algorithm>

namespace orbel {

int CompareStrings(const QString& first, const QString& second, QString& firstLabel, QString& secondLabel) {
    if (first == second) {
        MsgBox(QStringLiteral("Identical"), MsgButtons::OK, MsgIcon::Information,
               QString::number(first.size()));
        return 0;
    }
    if (firstLabel.isEmpty()) firstLabel = QStringLiteral("String1");
    if (secondLabel.isEmpty()) secondLabel = QStringLiteral("String2");
    const qsizetype n = std::min(first.size(), second.size());
    const QString crlf = QStringLiteral("\r\n");
    int shown = 0;
    // Positions are counted from 1; position n + 1 is where the shorter text ends.
    for (qsizetype i = 1; i <= n + 1; ++i) {
        // mid gives an empty string past the end. "abc" and "abcd" therefore differ at position 4,
        // as nothing against "d".
        const QString a = first.mid(i - 1, 1), b = second.mid(i - 1, 1);
        if (a == b) continue;
        // Starts the excerpt ten characters before the difference, counted from 0: position 25
        // gives 14, position 5 gives 0.
        const qsizetype from = std::max<qsizetype>(1, i - 10) - 1;
        const QString text = QStringLiteral("At position ") + QString::number(i) + QStringLiteral(": ") + a +
                             QStringLiteral("<>") + b + crlf + firstLabel + crlf + first.mid(from, 90) +
                             crlf + secondLabel + crlf + second.mid(from, 90) + crlf + crlf +
                             QStringLiteral("Find next difference?");
        ++shown;
        if (MsgBox(text, MsgButtons::YesNo, MsgIcon::Information,
                   QStringLiteral("Length = ") + QString::number(n), 2) == MsgResult::No)
            break;
    }
    return shown;
}

} // namespace orbel
