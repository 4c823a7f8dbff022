/*
 * Turns a program file's control marks into line ends in a single pass, looking at neighbouring
 * characters to avoid doubled breaks.
 */
#include "generator/ProgramFileView.h"

#include "platform/TextFile.h"

namespace orbel {

QString ProgramFileDisplayText(const QString& fileText) {
    static constexpr QChar kEsc(27), kStx(2), kCr(13), kLf(10);
    QString out;
    out.reserve(fileText.size());
    const auto atLineStart = [&out] { return out.isEmpty() || out.back() == kLf; };
    for (qsizetype i = 0; i < fileText.size(); ++i) {
        const QChar c = fileText.at(i);
        if (c == kEsc) continue;
        if (c == kStx) {
            // A CR just before has already ended the line, so "A", CR, STX, "B" gives two lines
            // without a blank one between.
            if (!atLineStart()) out += kLf;
        } else if (c == kCr) {
            // The LF of a pair is copied by the last branch.
            const bool pairedWithLf = i + 1 < fileText.size() && fileText.at(i + 1) == kLf;
            const bool afterStx = i > 0 && fileText.at(i - 1) == kStx;
            if (!pairedWithLf && !afterStx) out += kLf;
        } else {
            out += c;
        }
    }
    return out;
}

QString ProgramFileDisplayTextOf(const QString& path) {
    QString text;
    if (!TryReadTextFile(path, &text)) return {};
    return ProgramFileDisplayText(text);
}

} // namespace orbel
