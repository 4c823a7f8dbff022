#pragma once
// The program text of a programming unit: the form of a line and of a routine, the small
// builders every generator makes its lines with, and the assembly of a robot's sections
// into its finished program (routines in a fixed order, cleaned, with its message table,
// messages cut to the unit's display with a report, uncommented instructions commented).

#include <QChar>
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace orbel {

// Line start and end of a program line.
inline constexpr QChar kLineStart = QChar(2);
inline constexpr QChar kLineEnd = QChar(13);
// Separates the routines from the message table in a robot's program text.
inline constexpr QChar kMessageTableSeparator = QChar(92);

// The assembled program text of each robot, by robot number (element 0 unused).
inline std::vector<QString> gRobotPrograms;
// The characters a unit can show (codes 32 to 126) and the replacements of the others.
inline QString gAllowedCharacters;
inline QHash<QChar, QString> gReplacementCharacters;

// Sizes gRobotPrograms for robots 1..count, every text empty.
void DimensionRobotPrograms(int count);

// -- line builders -------------------------------------------------------------------------
// A number inside an instruction: at least two digits ("05", "64").
QString TwoDigits(int number);
// A time inside an instruction: "'", minutes, '"', seconds, ",", hundredths.
QString TimeValueText(double seconds);
// Chr(2), instruction, ";" and the trimmed comment when there is one, Chr(13).
QString MakePrgLine(const QString& instruction, const QString& comment = {});
QString ClearCellLine(int cell);
QString ReadFlagLine(int flag, const QString& comment);
QString FlagLine(int flag, bool upper, const QString& timeValue = {});
QString WaitFlagLine(int flag, bool upper, int message, const QString& comment);
QString TitleBlock(const QString& title);
// The instruction part of a line text: before the first ";", trimmed; unchanged without ";".
QString StripComment(const QString& line);
QString JoinWithSpaces(const QStringList& items);
// Sorts elements 1.. by lower-case text, ascending and stable; element 0 stays.
void SortArray(std::vector<QString>& items);

// -- assembly ------------------------------------------------------------------------------
// Joins gMakeRobot's routines, cleans the text and stores it with its message table.
void AssembleRobotProgram();
// Comments the uncommented instructions of the stored text and replaces the characters the
// program file reserves.
void CheckInstructionCharacters();

// The steps of the assembly, each on a text.
QString SortSbxCases(const QString& description);
QString RemoveRedundantMessageClears(const QString& text);
QString RemoveRepeatedInstructions(const QString& text);
void ReportTruncatedMessages(const QString& text);

// Makes a message fit the unit's display: characters it cannot show are replaced, and a
// text longer than 40 characters (44 for a tagged message beginning with "[") is cut.
// Returns the note of what was cut (empty when nothing was).
QString NormalizeMessageText(QString& text);
// Loads the allowed characters and the replacement table of "Replacement Characters.qvx".
void ReadReplacementCharacters();

} // namespace orbel
