#pragma once
// The basket position properties grid without its window: one column per line position and
// one row per property, the texts and colours of every cell, what a click on a cell does,
// and the tab-delimited report of the grid. The window (frmPositionProperties) only shows
// what these functions compute and hands the clicks back.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

namespace orbel {

class clsPosition;

// Colour integers (red + 256 green + 65536 blue) of the grid.
constexpr std::int32_t kGridDefaultBack = 200 + 256 * 255 + 65536 * 255; // light cyan
constexpr std::int32_t kGridPink = 255 + 256 * 200 + 65536 * 200;
constexpr std::int32_t kGridLightGreen = 150 + 256 * 255 + 65536 * 150;
constexpr std::int32_t kGridLightYellow = 255 + 256 * 255 + 65536 * 200;

// Rows of the grid: 12 with the graphical properties hidden, else 22.
int PositionGridRowCount(bool hideGraphics);
// The translated label of a row (column 0).
QString PositionGridLabel(int row);
// Row of the memory cell ("Cell in PU"), hidden while there are no default cell associations.
constexpr int kCellRow = 11;
constexpr int kDescriptionRow = 9;

struct GridCell {
    QString text;
    std::int32_t back = kGridDefaultBack; // rows 2 and up
    bool bold = false;
};
// One value cell (row 0 and up) of a position.
GridCell PositionGridCell(int row, const clsPosition& position);

// The whole grid as texts, label row first (the report's content).
std::vector<std::vector<QString>> PositionGridTexts(const std::vector<clsPosition*>& positions,
                                                   bool hideGraphics);
// The report's file name for the open project (or for no project).
QString PositionReportFile();
// The report text: cells joined by TAB, rows ended by CR LF, a line break in a cell " - ",
// a tab in a cell a blank.
QString PositionReportText(const std::vector<std::vector<QString>>& rows);
// Writes the report and tells the user where it went (or why it failed). windowCaption
// titles the message.
bool SavePositionReport(const std::vector<std::vector<QString>>& rows, const QString& windowCaption);

// What a click on a cell needs of the windows around the grid.
struct PositionGridActions {
    std::function<void(const QString& id)> mainCommand; // runs a main-window menu command
    std::function<void()> rename;                       // the selected position's name
    std::function<void()> describe;                     // the selected position's description
    std::function<bool()> acceptMoreThanOneBasket;      // Program menu check mark
    std::function<int()> mainInnerWidth;                // twips
    std::function<int()> mainInnerHeight;               // twips
};
// The edit of a click in Supervisor Mode on row of position (selected first by the caller).
void EditPositionGridCell(int row, clsPosition& position, const PositionGridActions& actions);

// "Cell in PU": asks the cell and stores it when it is 0 or 1 to gMaxCells - 2, the cells
// the naming of resources hands out; then the default cell associations are rebuilt.
void EditPositionCell(clsPosition& position);
// The default cell associations of the line positions: ID, ":", cell, ESC per position.
QString DefaultCellAssociationsText();

} // namespace orbel
