#pragma once
// The scale between the robots' physical coordinates (millimetres) and the main graphic
// (twips), and the recalculation of every coordinate's physical and graphic location from the
// line, the positions' boxes on the graphic and the coordinate bases. Plain state that the
// coordinates window, the drawing and the simulation read; the window need not be shown.

#include <QString>
#include <functional>
#include <vector>

namespace orbel {

class clsRobot;

struct GraphicScale {
    double Wtwpmm = 0; // twips per millimetre along X; negative right to left
    double Htwpmm = 0; // twips per millimetre along Y
    long gx0 = 0;      // graphic X of physical X 0
    long gy0 = 0;      // graphic Y of physical Y 0
    long gy02 = 0;     // the same for the second row of a divided line
    bool divided = false;
    // While true, RecalculateCoordinates asks nothing and does not tell the window.
    bool Silent = false;
};
GraphicScale& gGraphicScale();

// What the recalculation tells the coordinates window. Empty hooks do nothing.
struct CoordinateScaleHooks {
    std::function<void()> refreshTrees;
    std::function<void(const QString& info)> showInfo; // debug error mode only
    std::function<QString()> recalculateCaption;       // caption of "Recalculate all Coordinates"
};
CoordinateScaleHooks& gCoordinateScaleHooks();

// Whether the line is drawn in two rows (a divisor inside the line).
bool LineDivided();
// Sets the scale from the positions' boxes and the picture area; an empty installation leaves it.
void CalculateGraphicScale();
// Physical and graphic values (or, with onlyGraphics, graphic values from the stored physical
// ones) of the chosen axes of robots (all robots when empty). Asks first unless silent or
// only graphics; returns false when the question was answered No.
bool RecalculateCoordinates(bool calcX, bool calcY, bool onlyGraphics, const std::vector<clsRobot*>& robots = {});
// The information text of the last recalculation.
QString LastRecalculationInfo();
// The physical location of every offset coordinate of the axis from its partner, for all robots.
void ApplyOffsetCoordinates(int axis);

} // namespace orbel
