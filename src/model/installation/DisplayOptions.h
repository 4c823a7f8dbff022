#pragma once
// Display options of the main graphic that travel with the project: the line drawn right
// to left ("Right to Left", mnuInvert) and the basket positions shown ("Basket Positions
// Visible", mnuTransparent). The main window's menus mirror this state.

#include "shell/Event.h"
#include "shell/ShellGlobals.h"

#include <functional>

namespace orbel {

inline VBool gRightToLeft = kFalse;
inline bool gPositionsVisible = true;

// Switches the layout direction (gRightToLeft and the robots' gDirection) and lets the
// menus show it (gLayoutDirectionChanged) and the main graphic draw again (gDirectionChanged).
void SetRightToLeft(bool on);
inline std::function<void()> gLayoutDirectionChanged;
// The main graphic (editors) draws everything again in the new direction.
inline Event<> gDirectionChanged;
// The check mark of "Basket Positions Visible"; the graphic is told.
void SetPositionsVisible(bool on);
inline std::function<void()> gPositionsVisibleChanged;

} // namespace orbel
