#pragma once
// The main window's Graphics menu (drawing direction, margins, spacings, line division,
// background picture, transfer marks, fixing, default positioning, basket positions shown),
// the Display submenus of the Edit and Instrument menus, Edit > "Register Activation",
// Tools > "Remove all Accessories and Instruments", the keyboard nudge of the selected object
// and the main graphic's descriptions, popups and transfer marks.

#include <functional>

namespace orbel {

class HookList;
class MainWindowHost;

// Windows of other parts that these menus open; empty hooks do nothing.
struct GraphicsMenuHooks {
    std::function<void()> showDefaultColors;      // "Objects Default Colors", not blocking
    std::function<void()> showDefaultImages;      // "Objects Default Images", not blocking
    std::function<bool()> showActivatedColors;    // modal; true when the colours were changed
    std::function<void()> testConnectedOutputs;   // after the activated colours window closed
    std::function<void(bool on)> drawCoordinates; // "Draw Coordinates" checked or unchecked
};
GraphicsMenuHooks& gGraphicsMenuHooks();

// Once per main window, after the main graphic is in place.
void AttachGraphicsMenus(MainWindowHost& main);
// The graphic's hooks and events by name, with whether each is set (the composition root's
// listing): the layout's, the Graphics menu's, the display options' and the object click.
void ListGraphicsHooks(HookList& list);

// The public entries of the Graphics and Display menus.
void mnuInvert_Click();
void mnuMargin_Click(int index);
void mnuRemoveFixed_Click();
void mnuAllObjects_Click();
void mnuTransparent_Click();
void VerticalSpaces(int index);
void TwipCurrentObject(int keyCode);
// Every line position's caption: its shown ID while "Mark Positions with ID" is set.
void MarkIDsOnPositions();

} // namespace orbel
