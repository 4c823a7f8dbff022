#pragma once
// The automatic layout of the main graphic: every object of the installation placed from a
// handful of proportions (the spacing settings GraphicsLayout(-1..5), the margin, the line
// divisor and the drawing direction). All values are twips inside the picture area; in
// right-to-left drawing the horizontal axis runs from the right edge to the left, so an
// object meant to occupy [x, x + w] along the drawing direction gets left = x + w (its
// visual left edge). Objects that are Fixed keep their place: the layout calls Move
// regardless and each object decides.

#include <QString>
#include <functional>

namespace orbel {

class ModelObject;
class clsPosition;
class clsAccessory;

// The drawing area of the main graphic (SW and SH) and the main window's inner height less
// the status bar (where pumps stand), set by the main graphic whenever it is resized.
struct PictureArea {
    double width = 12000;
    double height = 9000;
};
inline PictureArea gPictureArea;

// The size of the basket picture template, from which every basket picture takes its size.
struct BasketTemplate {
    double width = 6000;
    double height = 4500;
};
inline BasketTemplate gBasketTemplate;

// Top of the robots' band above the first and the second row of a divided line, less the
// robots' top margin (kept for the robots' coordinates).
inline long gRobotsTop = 0;
inline long gRobotsTop2 = 0;

// What the layout asks of the windows. Empty hooks do nothing.
struct LayoutHooks {
    std::function<void()> clearDrawings;         // everything drawn on the graphic goes
    std::function<void()> clearCoordinateLabels; // the robots' coordinate labels go
    std::function<bool()> drawCoordinatesChecked; // Graphics > "Draw Coordinates"
    std::function<void()> drawCoordinates;
    std::function<void()> enableControls;
    std::function<QString()> defaultPositioningCaption; // title of the question on fixed objects
};
LayoutHooks& gLayoutHooks();

// The whole layout. Asks first whether fixed objects are to be unfixed (not during a
// validation run). The flag is passed on to the positions and changes nothing else.
void DefaultPositioning(bool flag);
void MoveControlPanels();
void MoveBasketPositions(bool flag);
void SizeBasketPicture();
void MoveRobotsAndAccessories(bool flag);
// The gauges of each position's instruments in a column under it; unplacedOnly: only the
// gauges without a size (a file that never placed them), the others keep their places.
void PlaceInstrumentControls(bool unplacedOnly = false);
// nullptr: every line position; a position's node: that position.
void MoveAllAccessories(ModelObject* node);
// Whether the object takes part in fixing all objects (robots and the structural containers
// do not).
bool Fixable(const ModelObject* o);
// Sets Fixed on every object that takes part.
void Fixation(bool fix);
// The coordinate system of the picture area for the drawing direction: the area's width
// becomes the mirror axis of right-to-left drawing.
void ResizeBackground(double width, double height);

// Lays out the accessories and readers directly below the position around its box; with
// only given (an external liftout), just that one.
void LayoutPositionAccessories(clsPosition& position, clsAccessory* only);

// Connects the layout to the model's seams: a position that moves (clsPosition::MoveTo)
// lays out its accessories here. The program's wiring calls it (AttachGraphicsMenus), as
// does anything that moves positions without the main window; it listens once however
// often it is called.
void AttachLayout();

// The left coordinate of an object occupying [x, x + w] along the drawing direction.
float LeadingLeft(float x, float w);

} // namespace orbel
