#pragma once
// The treatment movements information: a report for the engineer of how the master baskets
// became movements (denominations, master baskets, per robot the unique robot sequences
// with their movements and marks, the legend, the destinations table). Also embedded in the
// program file's general information. And the Special Program: a program for the current
// installation that keeps the resource numbers of a program made from another project.

#include <QString>

namespace orbel {

QString MakeTreatmentInfo();
// The movement listing of gMakeRobot.
QString MovementListing();
// The tab-separated columns of the text padded with blanks.
QString AlignColumns(const QString& text);
// The text followed by blanks up to width.
QString PadRight(const QString& text, int width);

// Program > Special Program. Returns the output path written, empty when nothing was.
QString mnuMakeSpecial_Click();
// -1 when the program was written.
int MakeSpecialProgram(const QString& primary, const QString& current, const QString& output);

} // namespace orbel
