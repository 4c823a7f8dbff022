/*
 * Sets the styles, stacking and offsets of drawn equipment through GraphicControl, which carries a
 * label and an image, and reaches dependent objects by walking the model tree. The free functions
 * keep no state; HiddenLabelStyles does, so one instance has to stay with one control.
 */
#include "model/objects/EquipmentGraphics.h"

#include "model/objects/ImageFiles.h"
#include "model/objects/ModelObject.h"
#include "model/objects/ModelQueries.h"

namespace orbel {

void HiddenLabelStyles::Apply(GraphicControl& control, bool visible) {
    // The first call captures the styles whichever visibility it asks for; a style changed on the
    // control later is replaced by the captured one at the next showing.
    if (!saved_) {
        saved_ = true;
        back_ = control.BackStyle;
        border_ = control.BorderStyle;
    }
    control.ImageVisible = visible;
    control.BackStyle = visible ? back_ : 0;
    control.BorderStyle = visible ? border_ : 0;
}

QString ApplyBoxPicture(GraphicControl* control, const QString& name) {
    // The size lookup doubles as the load test, so a name with a folder part counts as not loaded.
    // The result does not depend on having a control.
    const bool loaded = !name.isEmpty() && PictureSizeTwips(name).has_value();
    if (control) {
        control->Picture = loaded ? name : QString();
        control->BackStyle = loaded ? 0 : 1;
        control->BorderStyle = loaded ? 0 : 1;
        if (loaded)
            control->ImageToFront();
        else
            control->ImageToBack();
    }
    return loaded ? name : QString();
}

void ZorderLabelAndImage(GraphicControl* c, bool toBack, ZorderSteps steps) {
    if (!c) return;
    // For example, LabelOnTop towards the front gives false: image first, then label, so the label
    // ends above it.
    const bool labelFirst = toBack ? steps != ZorderSteps::ImageFirst : steps == ZorderSteps::LabelFirst;
    if (labelFirst) {
        toBack ? c->LabelToBack() : c->LabelToFront();
        toBack ? c->ImageToBack() : c->ImageToFront();
    } else {
        toBack ? c->ImageToBack() : c->ImageToFront();
        toBack ? c->LabelToBack() : c->LabelToFront();
    }
}

void ShiftChildControls(ModelObject* parent, const QStringList& classes, float dx, float dy) {
    // Walked in place, without a list of the children: a robot shifts what it carries at every
    // step of every move, and most carry nothing. Moving a child leaves its siblings as they are.
    for (int i = 0; i < parent->ChildCount(); ++i) {
        ModelObject* child = parent->Child(i);
        if (!classes.contains(child->ClassName())) continue;
        if (GraphicControl* c = child->Control())
            child->Move(c->label.Left + dx, c->label.Top + dy, c->label.Width, c->label.Height);
    }
}

void BringAccessoriesToFront(ModelObject* node) {
    for (ModelObject* child : node->Children())
        for (ModelObject* a : GetObjectsOfClass(QStringLiteral("Accessory"), child, true))
            a->Zorder(0);
}

} // namespace orbel
