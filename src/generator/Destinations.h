#pragma once
// The destinations table: for a basket of a given code at a given line position, the IDs
// of the positions it may go to next. Built from the movements of a make and written into
// the program file; read back when a program file is loaded. The blocking test moves copies
// of the line's baskets along it to tell whether a new basket would leave baskets stuck.
//
// A cell is empty (no movement), one ID, a path (intermediate IDs first, destination last),
// or IDs after a leading "|" (alternatives: any free one) or "/" (a multiple take).

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace orbel {

class clsMovement;
class clsPosition;

// Cells by line index (1 .. number of line positions; 0 unused) and basket code 0 to 64.
// Code 0 holds the header IDs of a table read from a file.
struct DestinationsTable {
    std::vector<std::array<QString, 65>> cells;
    bool Empty() const;
    QString Cell(int lineIndex, int code) const;
    void SetCell(int lineIndex, int code, const QString& text);
    // Empty cells for the present line positions.
    void Reset();
};
inline DestinationsTable gDestinations;

// The table text of the movements (header "Cod" and the starting IDs, then one line per
// code in use), lines separated by CR LF and columns by TAB; also fills gDestinations.
QString MakeDestinationsTable(const std::vector<clsMovement*>& movements);
// The closing part of a program file: CR LF, "[Destinations Table]", CR LF, the table,
// CR LF, "[Destinations Table]END".
QString DestinationsTableSection(const std::vector<clsMovement*>& movements);

// Fills gDestinations from the text of a program file. Returns the table lines it could not
// place (a code outside 0 to 64, a column whose ID is not a line position); they are left
// out of the table and reported, never taken for another cell.
QStringList ReadDestinationsTable(const QString& fileText);

// Whether the basket about to be taken in at position, carrying code, lets the line drain:
// true when it does (or the first move is not possible), false when baskets would be left
// stuck; no value outside the maker's service mode or while the Logger runs.
std::optional<bool> CheckBlocking(clsPosition* position, int code);
// Moves the position's test baskets one step; code 0: the code of its first test basket.
bool MoveTestBaskets(clsPosition* position, int code);

} // namespace orbel
