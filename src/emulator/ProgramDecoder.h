#pragma once
// Our reading of a unit's program lines, in place of the programming tool's decoder: the
// section names, a readable text for each line and whether the unit could execute it. A line
// can be read when the tracker would interpret its instruction (it matches the chosen
// version's code table); a remark "§" and a line holding only a comment are read too.

#include <QString>
#include <QStringList>

namespace orbel {

// The names of the five program sections, in the order of the letters "#<>=?".
const QStringList& SectionNames();
inline const QString kSectionLetters = QStringLiteral("#<>=?");

// The readable text of a program line (instruction, ";" and comment); error is set when the
// line cannot be read, and the text is then the line itself. The instruction is padded so
// that comments line up; a line without comment shows what its instruction does.
QString DecodeInstruction(const QString& line, bool* error = nullptr);
// Whether a text typed for immediate execution is an instruction of the chosen version.
bool IsImmediateInstruction(const QString& instruction);
// The historic cells of a programmer version ("Ver 11.04"): 64 from 11.04 on, else 30.
int MaxCellsOfVersion(const QString& versionName);

} // namespace orbel

namespace orbel {
// The block of robot n (1-based) in a program file's text: from its opening "[" to the first
// "}" after it; empty when the file has no such block.
QString RobotBlock(const QString& programText, int n);
} // namespace orbel
