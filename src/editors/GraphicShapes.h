#pragma once
// What the main graphic draws for one model object, worked out from its graphic state in
// twips: the label box (back colour, border, caption), the image control, a robot's trolley
// and hook, a lamp's round shape. Each shape carries its pixel rectangle and its stacking
// value; the view only turns shapes into items.

#include "model/objects/ModelObject.h"
#include "shell/Event.h"

#include <QColor>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <vector>

namespace orbel {

// The graphic is drawn at 15 twips per pixel.
constexpr double kTwipsPerPixel = 15.0;
QRectF PixelRect(const TwipsRect& twips);
// Where a rectangle of the model shows on the screen: in right-to-left drawing a control's
// left coordinate is measured from the picture area's right edge (gPictureArea.width) and is
// its visual left edge; sizes, text and pictures are never mirrored.
QRectF ViewRect(const TwipsRect& twips);
// A model left coordinate as a visual one (twips from the area's left edge), and back.
float VisualLeft(float left);
float ModelLeft(float visualLeft);

// The colour of a colour integer (red + 256 green + 65536 blue). A system colour (high bit
// set, index in the low byte) gives the usual desktop colour of that index.
QColor ColorOfCode(std::int32_t code);

// Text colour of a label (blue, as the label template).
inline const QColor kLabelTextColor{0, 0, 255};
// Label font size in pixels (Verdana 9.75 points at 96 dots per inch).
constexpr int kLabelFontPixels = 13;

struct DrawnShape {
    // The last kinds are parts drawn over an object by other views, never by ShapesOf: the
    // gauge's value and unit labels and its minimum, set-point and maximum marks, and a basket's
    // residence time (whose object is what holds the basket).
    enum Kind {
        Label,
        Image,
        Trolley,
        Hook,
        Lamp,
        GaugeValue,
        GaugeUnit,
        GaugeMin,
        GaugeSet,
        GaugeMax,
        Residence
    };
    Kind kind = Label;
    QRectF rect; // pixels
    double z = 0;
    // Label: filled with back when opaque, framed when border, caption inside.
    bool opaque = false;
    QColor back;
    bool border = false;
    QString caption;
    QColor fore = kLabelTextColor;
    // Image: the picture file (an existing file of the images folder); Hook: the key of the
    // tree image list. stretch: the picture fills rect, else it keeps its natural size.
    QString picture;
    bool stretch = false;
};

// The shapes of an object, hidden ones left out; none for an object without graphic control.
std::vector<DrawnShape> ShapesOf(const ModelObject& object);

// -- pointer on the graphic ------------------------------------------------------------------

// Editing on the graphic (moving, resizing, pressing, nudging) is allowed in Supervisor Mode
// while neither the Logger nor a Simulation runs, and during a Simulation of a source run.
bool GraphicEditingAllowed();

// The resize handle under a point of a control W x H (x, y inside it, twips, measured on the
// screen): 0 none, 1 top-left corner, then clockwise to 8 the left edge; the band along the
// edges is 50 twips. pointer: 0 default, 6 NE-SW, 7 N-S, 8 NW-SE, 9 W-E. In right-to-left
// drawing only the right edge, the bottom-right corner and the bottom edge (4, 5, 6) resize.
struct ResizeHandle {
    int handle = 0;
    int pointer = 0;
};
constexpr float kHandleBand = 50;
ResizeHandle HandleAt(float x, float y, float W, float H, bool rightToLeft);
// The handle an object offers at that point: none for objects whose size follows their
// picture, maintenance objects, liquids, fixed positions and accessories, and lids.
ResizeHandle ObjectHandleAt(const ModelObject& object, float x, float y);
// The rectangle (on the screen, twips) a resize drag gives: from the anchor corner the
// handle leaves in place to the pointer, the held axis kept.
TwipsRect ResizedRect(const TwipsRect& screenRect, int handle, float px, float py, bool rightToLeft);

// The description of an object shown as tooltip, in the status-bar panel "Source" and as
// the caption of Edit > "Name"; nullptr: the installation's name.
QString ObjectInfoText(const ModelObject* node);
// The position a click on the object inserts into a sequence: the object itself or its
// nearest enclosing position; nullptr when there is none.
const ModelObject* EnclosingPosition(const ModelObject* node);

// A click on an object of the main graphic (the button released where it went down, or
// elsewhere on the object without a move): the object and the shape of it that was pressed.
// The graphic has selected the object (and fed the sequence being edited) before; the
// baskets, the maintenances, the gauges and the emulator's windows listen.
using ObjectClickEvent = Event<ModelObject*, DrawnShape::Kind>;
ObjectClickEvent& gObjectClicked();

} // namespace orbel
