/*
 * Sets the display switches before calling the listeners, so that these read the new state;
 * gDirection becomes -1 for right to left, otherwise 1.
 */
#include "model/installation/DisplayOptions.h"

#include "model/objects/clsRobot.h"

namespace orbel {

void SetRightToLeft(bool on) {
    gRightToLeft = ToVBool(on);
    gDirection = on ? -1 : 1;
    if (gLayoutDirectionChanged) gLayoutDirectionChanged();
    gDirectionChanged();
}

void SetPositionsVisible(bool on) {
    gPositionsVisible = on;
    if (gPositionsVisibleChanged) gPositionsVisibleChanged();
}

} // namespace orbel
