#pragma once
// Graphic steps shared by the drawn equipment classes (positions, spacers, liquids, user
// objects, accessories, readers): hiding a picture, showing a picture in a box, moving
// dependent children along.

#include <QString>
#include <QStringList>

namespace orbel {

class GraphicControl;
class ModelObject;

// The label styles kept while the picture is hidden: hiding makes the label transparent
// without border (it stays shown, so its caption stays visible); showing restores the
// styles remembered the first time.
class HiddenLabelStyles {
public:
    void Apply(GraphicControl& control, bool visible);

private:
    bool saved_ = false;
    int back_ = 1;
    int border_ = 0;
};

// Shows the picture of a bare name in a box (positions, spacers): an empty name or a picture
// that cannot be loaded leaves an opaque label with a single-line border and the image
// behind it; a loaded picture gives a transparent label without border, image in front.
// Returns the name to store ("" when the picture did not load).
QString ApplyBoxPicture(GraphicControl* control, const QString& name);

// The order in which Zorder moves the label and the image control; the element moved second
// ends outermost.
enum class ZorderSteps {
    LabelOnTop, // back: label, image; front: image, label (panels, modules, liquids, user objects)
    ImageFirst, // back: image, label; front: image, label (positions, spacers)
    LabelFirst, // back: label, image; front: label, image (accessories)
};
// Sends the label and image control to the back (toBack) or brings them to the front.
// Nothing without a control.
void ZorderLabelAndImage(GraphicControl* control, bool toBack, ZorderSteps steps = ZorderSteps::LabelOnTop);

// Moves every direct child of one of the classes by the offset, keeping its size.
void ShiftChildControls(ModelObject* parent, const QStringList& classes, float dx, float dy);
// Brings every accessory at any level below node to the front.
void BringAccessoriesToFront(ModelObject* node);

} // namespace orbel
