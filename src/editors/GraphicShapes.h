#pragma once
// What the main graphic draws for one model object, worked out from its graphic state in
// twips: the label box (back colour, border, caption), the image control, a robot's trolley
// and hook, a lamp's round shape. Each shape carries its pixel rectangle and its stacking
// value; the view only turns shapes into items.

#include "model/ModelObject.h"

#include <QColor>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <vector>

namespace orbel {

// The graphic is drawn at 15 twips per pixel.
constexpr double kTwipsPerPixel = 15.0;
QRectF PixelRect(const TwipsRect& twips);

// The colour of a colour integer (red + 256 green + 65536 blue). A system colour (high bit
// set, index in the low byte) gives the usual desktop colour of that index.
QColor ColorOfCode(std::int32_t code);

// Text colour of a label (blue, as the label template).
inline const QColor kLabelTextColor{0, 0, 255};
// Label font size in pixels (Verdana 9.75 points at 96 dots per inch).
constexpr int kLabelFontPixels = 13;

struct DrawnShape {
    enum Kind { Label, Image, Trolley, Hook, Lamp };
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

} // namespace orbel
