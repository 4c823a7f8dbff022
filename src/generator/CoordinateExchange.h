#pragma once
// All robots' coordinates and the coordinate bases as one tab-delimited text table beside the
// project file, for a spreadsheet, and the reading of such a table back.

#include <QString>

namespace orbel {

// The table's text (lines joined by CR LF, no final line break).
QString CoordinatesTableText();
// The default file: the project's folder, its base name, "-", "Coordinates" (translated), ".xls".
QString CoordinatesTablePath();
// Writes the table and offers to open it; the text when written, empty when the project has
// no file yet. title: the caption of the export command.
QString CoordinatesTable(const QString& title);
// Reads a table into the bases and the coordinates. The whole table is interpreted first: a
// table with any problem shows "Problems interpreting" and changes nothing. False then.
bool ImportCoordinatesTableFile(const QString& path, const QString& title);
// The import command: asks for the file (only when the project has a file).
void ImportCoordinatesTable(const QString& title);
// Base i's label as the coordinates window shows it (translated name and " (cm)").
QString CoordinateBaseLabel(int base);

} // namespace orbel
