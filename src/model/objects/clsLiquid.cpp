/*
 * Draws a tank's bath as a band along the bottom of the nearest graphic above it in the tree and
 * keeps its basket count and hours. The type chosen gives the node text and the band's colour;
 * Move takes the place from the parent's label and carries the child objects along. On loading,
 * the type's defaults come first and the stored control, image and visibility replace them, so
 * that order must stay.
 */
#include "model/objects/clsLiquid.h"

#include "model/objects/DefaultLooks.h"
#include "model/objects/ImageFiles.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ObjectKinds.h"
#include "model/objects/RecordFields.h"
#include "model/objects/clsAllowedObject.h"
#include "model/objects/clsInstallation.h"
#include "shell/Translate.h"

#include <memory>

namespace orbel {

namespace {

const QString& kClass = clsLiquid::kClassName;
const ClassRegistration kRegistration{QStringLiteral("Liquid"), [] { return std::make_unique<clsLiquid>(); }};

} // namespace

clsLiquid::clsLiquid() : ModelObject(kClass) {
    GraphicControl* c = CreateControl();
    c->LabelToFront();
    c->BorderStyle = 1;
    c->BackColor = 200 + 256 * 200 + 65536 * 255;
    SetTypes(ObjectKindTypes(kClass));
    StoreTyp(QStringLiteral("City Water"));
    RegisterAllowedObjects(kClass, {QStringLiteral("Maintenance; 5; 0; 0;")});
}

void clsLiquid::SetTyp(const QString& value) {
    StoreTyp(value);
    // An empty type is stored, but the node text and the colour stay as they were.
    if (value.isEmpty()) return;
    if (HasNode()) SetText(Translate(value));
    if (control_) {
        control_->BackColor = DefaultColorOf(kClass, value);
        GraphicChanged();
    }
}

void clsLiquid::SetNode() {
    SetText(Translate(kClass));
    // Runs after the class name is set, so a type that isn't empty replaces it as the node text.
    SetTyp(Typ());
    if (!gLoadingInstallation) Move(0, 0, 0, 0);
}

double clsLiquid::Operation() const {
    return operation_ + ModelObject::Operation();
}

void clsLiquid::SetImage(const QString& name) {
    // Kept as a file of the images folder like every other picture, so that a saved
    // project opens with the same picture.
    const QString stored = AdoptImageName(name);
    // An empty name skips the size check and so clears the picture; the band then gets its opaque
    // back again.
    if (!stored.isEmpty() && !PictureSizeTwips(stored)) return; // a failed load changes nothing
    if (control_) {
        control_->Picture = stored;
        control_->BackStyle = stored.isEmpty() ? 1 : 0;
        control_->ImageToFront();
        control_->LabelToFront();
    }
    image_ = stored;
    GraphicChanged();
}

void clsLiquid::Move(float, float, float, float) {
    GraphicControl* c = control_.get();
    if (!c) return;
    // The nearest object above with a graphic holds the liquid.
    const GraphicControl* parent = nullptr;
    // Parents without a graphic are passed over; if none has one, the liquid stays where it is.
    for (ModelObject* p = Parent(); p && !parent; p = p->Parent())
        parent = p->Control();
    if (!parent) return;
    const TwipsRect& r = parent->label;
    // A tall position gets a square band, a wide or square one 90% of its height: 1000 wide by
    // 2000 high gives 1000, while 3000 by 1000 gives 900, starting 100 below the top.
    const float h = r.Height > r.Width ? r.Width : 0.9f * r.Height;
    // Taken before the label is overwritten, because the children below are shifted by the
    // difference between the old and the new place.
    const float oldLeft = c->label.Left, oldTop = c->label.Top;
    c->label = {r.Left, r.Top + r.Height - h, r.Width, h};
    c->image = c->label;
    const float d = static_cast<float>(GraphicsLayout(5));
    for (ModelObject* child : Children()) {
        GraphicControl* cc = child->Control();
        if (!cc) continue;
        // A maintenance is set afresh into the band's upper left corner, whatever its place was,
        // and keeps its size. Children of classes not named here don't move.
        if (child->ClassName() == QLatin1String("Maintenance")) {
            child->Move(c->label.Left + d, c->label.Top + d, cc->label.Width, cc->label.Height);
        } else if (child->ClassName() == QLatin1String("Accessory") ||
                   child->ClassName() == QLatin1String("User Object")) {
            // Accessories and user objects keep their place relative to the band.
            child->Move(cc->label.Left + c->label.Left - oldLeft, cc->label.Top + c->label.Top - oldTop,
                        cc->label.Width, cc->label.Height);
        }
    }
    GraphicChanged();
}

ModelObject* clsLiquid::CopyObject(ModelObject* target) {
    return CopyCommonSettings(target);
}

QString clsLiquid::MakeData() {
    QString record = MakeRecordHead(*this, kClass, Typ());
    if (control_) record += MakeControlData(*control_);
    FieldWriter w;
    w.Add(image_).AddFlag(Visible());
    record += w.Text();
    return record;
}

void clsLiquid::ReadData(const QString& rest) {
    FieldReader reader(rest);
    // Node text and colour of the type, replaced below by the stored ones.
    if (!ReadObjectHead(reader, *this)) return;
    if (!ReadControlAndImage(reader, *this)) return;
    // A record that ends before this field leaves the visibility as the control data set it.
    if (auto f = reader.Next()) SetVisible(FieldFlag(*f));
    GraphicChanged();
}

} // namespace orbel
