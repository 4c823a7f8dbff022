#pragma once

namespace orbel {

class HookList;
class MainWindowHost;

// "Coordinates Location" opens the coordinates window; "Draw Coordinates" draws the robots'
// coordinates on the main graphic and hides the equipment's pictures while they are drawn.
void AttachCoordinates(MainWindowHost& main);
// The coordinates' hooks by name, with whether each is set (the composition root's listing).
void ListCoordinateHooks(HookList& list);

} // namespace orbel
