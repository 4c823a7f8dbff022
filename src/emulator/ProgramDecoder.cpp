#include "emulator/ProgramDecoder.h"

#include "generator/ProgrammerVersions.h"
#include "link/UnitTracker.h"

#include <algorithm>

namespace orbel {

namespace {
constexpr int kInstructionWidth = 14;
} // namespace

const QStringList& SectionNames() {
    static const QStringList names{QStringLiteral("Programs"), QStringLiteral("Subroutines"),
                                   QStringLiteral("Indirect Subroutines"), QStringLiteral("Procedures"),
                                   QStringLiteral("Reserved Subroutines")};
    return names;
}

bool IsImmediateInstruction(const QString& instruction) {
    QString text = instruction.trimmed();
    return PassesInstructionFilter(text);
}

QString DecodeInstruction(const QString& line, bool* error) {
    const qsizetype semicolon = line.indexOf(QLatin1Char(';'));
    // Cut and trimmed in place: every line of a program passes here as it loads.
    const QStringView code = (semicolon < 0 ? QStringView(line) : QStringView(line).left(semicolon)).trimmed();
    const QString instruction = code.toString();
    const bool remark = instruction.isEmpty() || instruction == QStringLiteral("§");
    const bool bad = !remark && !IsImmediateInstruction(instruction);
    if (error) *error = bad;
    if (bad) return line;
    if (instruction.isEmpty()) return line.mid(semicolon);
    if (semicolon >= 0) {
        // The instruction in its column, then the comment as written: made in one piece.
        const QStringView comment = QStringView(line).mid(semicolon);
        QString shown;
        shown.reserve(std::max<qsizetype>(instruction.size(), kInstructionWidth) + comment.size());
        shown.append(instruction);
        if (shown.size() < kInstructionWidth) shown.resize(kInstructionWidth, QLatin1Char(' '));
        shown.append(comment);
        return shown;
    }
    const QString shown = instruction.leftJustified(kInstructionWidth);
    return (shown + gProgrammerCodeDescriptions.Value(InstructionPatternKey(instruction))).trimmed();
}

int MaxCellsOfVersion(const QString& versionName) {
    bool ok = false;
    const double number = versionName.right(5).trimmed().toDouble(&ok);
    return ok && number >= 11.04 - 1e-9 ? 64 : 30;
}

} // namespace orbel

namespace orbel {
QString RobotBlock(const QString& programText, int n) {
    // A block opens with "[" and ESC. The escape is looked for alone, the bracket before it
    // then checked: searching for a single character is many times faster than for the pair,
    // and every block before the robot's is searched through (a large line's file is long).
    const QChar escape(27);
    qsizetype at = -1; // the bracket of the last opening found
    for (int i = 0; i < n; ++i) {
        qsizetype e = at + 1;
        do {
            e = programText.indexOf(escape, e + 1);
            if (e < 0) return {};
        } while (programText.at(e - 1) != QLatin1Char('['));
        at = e - 1;
    }
    const qsizetype end = programText.indexOf(QLatin1Char('}'), at);
    return end < 0 ? programText.mid(at) : programText.mid(at, end - at + 1);
}
} // namespace orbel
