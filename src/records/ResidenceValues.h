#pragma once
// The residence times and alarms of the positions, by default and per basket code, as the
// residence window edits them: the grid's cells with their tags, the answers of its input
// box, and the colouring of values that differ from their position's default.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace orbel {

class clsPosition;

// An answer of the input box: seconds, "hh:mm:ss", or a number with a decimal part cut off.
struct ResidenceAnswer {
    enum Kind { NoChange, BadFormat, Seconds } kind = NoChange;
    long long seconds = 0;
};
ResidenceAnswer ReadResidenceAnswer(const QString& answer);

// The four values: I MinTime, X RespectMax, N MinProcess, M MaxProcess.
inline const QString kResidenceLetters = QStringLiteral("IXNM");
// The default (code 0) or per-code value of a letter.
long long ResidenceValue(const clsPosition& position, QChar letter, int code);
void SetResidenceValue(clsPosition& position, QChar letter, int code, long long seconds);
// The input box's question for a default or a per-code value.
QString ResidencePrompt(QChar letter, int code);

// One cell of the grid.
struct ResidenceCell {
    QString tag;  // "12", "I12", "K12-3", "I12-3"
    QString text; // shown text
    bool bold = false;
    bool differs = false; // a per-code value unlike its default: yellow
};
// The grid, five cells per row: each line position's header row, then a row per defined code.
// Loading and unloading positions first get a minimum time of 0 for every defined code.
std::vector<ResidenceCell> BuildResidenceGrid();

} // namespace orbel
