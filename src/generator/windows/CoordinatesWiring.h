#pragma once

namespace orbel {

class frmMain;

// "Coordinates Location" opens the coordinates window; "Draw Coordinates" draws the robots'
// coordinates on the main graphic and hides the equipment's pictures while they are drawn.
void AttachCoordinates(frmMain& main);

} // namespace orbel
