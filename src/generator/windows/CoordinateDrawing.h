#pragma once
// The robots' coordinates drawn over the installation as items of the main graphic's scene:
// a vertical line per X coordinate and a horizontal line per Y coordinate, each with a small
// label whose tooltip tells the coordinate's details. The coordinates window draws them; the
// main graphic only lends its scene.

namespace orbel {

// gDrawAxes: the last choice of axes, kept for redraws.
struct DrawAxes {
    bool x = true;
    bool y = true;
};
inline DrawAxes gDrawAxes;

// With ask, asks first which axes are drawn.
void DrawCoordinates(bool ask);
// Removes every coordinate line and label from the scene.
void ClearCoordinateLabels();
// The number of coordinate labels on the scene (visible or not).
int CoordinateLabelCount();

} // namespace orbel
