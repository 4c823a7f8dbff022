/*
 * Implements a box object with one graphic control, registered under "Spacer" so that it can be
 * created by class name. The constructor makes the control first, since picture, movement,
 * stacking order and record all work on it. A picture name passes through SetImage both when set
 * directly and when read from a record, so image_ and the control's look change together. MakeData
 * and ReadData must keep the same field order: head, control data, image, Fixed, Visible.
 */
#include "model/objects/clsSpacer.h"

#include "model/objects/EquipmentGraphics.h"
#include "model/objects/ImageFiles.h"
#include "model/objects/ModelHooks.h"
#include "model/objects/ObjectRecords.h"
#include "model/objects/RecordFields.h"
#include "model/objects/clsAllowedObject.h"
#include "model/objects/clsPosition.h"
#include "shell/Translate.h"

#include <memory>

namespace orbel {

static const ClassRegistration regSpacer{QStringLiteral("Spacer"),
                                         [] { return std::make_unique<clsSpacer>(); }};

clsSpacer::clsSpacer() : ModelObject(kClassName) {
    GraphicControl* c = CreateControl();
    c->LabelToFront();
    c->Stretch = false;
    c->BackColor = 0x00C8C8C8;
    ApplyBoxPicture(c, QString()); // the look of a spacer without picture, as after reading
    RegisterAllowedObjects(ClassName(), {});
}

void clsSpacer::SetNode() {
    SetText(Translate(kClassName));
}

void clsSpacer::SetImage(const QString& name) {
    image_ = ApplyBoxPicture(control_.get(), AdoptImageName(name));
    GraphicChanged();
}

void clsSpacer::Move(float x, float y, float w, float h) {
    GraphicControl* c = control_.get();
    if (!c || c->Fixed) return;
    // The old corner is taken before the label is overwritten, because the children shift by the
    // difference: Left 100 moved to x 250 shifts them by 150.
    const float oldLeft = c->label.Left, oldTop = c->label.Top;
    // The w and h passed in count only with Stretch. An unstretched image of 300 x 600 moved with
    // w and h of 900 still gives a label of 300 x 600.
    if (!c->Stretch) {
        // An unstretched image keeps its own size, also without a picture.
        w = c->image.Width;
        h = c->image.Height;
    }
    c->label = {x, y, w, h};
    c->image = c->Stretch ? TwipsRect{x, y, w, h} : TwipsRect{x, y, c->image.Width, c->image.Height};
    for (ModelObject* child : Children())
        if (child->ClassName() == QLatin1String("Liquid")) {
            child->Move(0, 0, 0, 0);
            break;
        }
    ShiftChildControls(
        this, {QStringLiteral("Accessory"), QStringLiteral("Maintenance"), QStringLiteral("User Object")},
        x - oldLeft, y - oldTop);
    GraphicChanged();
    HookRedrawMain();
}

void clsSpacer::Zorder(int pos) {
    if (!control_) return;
    ZorderLabelAndImage(control_.get(), pos == 1, ZorderSteps::ImageFirst);
    // Raised after the spacer itself has been restacked, so that it does not cover its
    // accessories.
    if (pos != 1) BringAccessoriesToFront(this);
    GraphicChanged();
}

ModelObject* clsSpacer::CopyObject(ModelObject* target) {
    return CopyCommonSettings(target);
}

void clsSpacer::Remove() {
    // A robot coordinate at the spacer is freed with it.
    if (!gClearingInstallation) FreeRobotCoordinatesOf(this);
    ModelObject::Remove();
}

QString clsSpacer::MakeData() {
    QString record = MakeRecordHead(*this, kClassName, Typ());
    // Left out without a control; ReadData skips the section on the same condition, which keeps
    // the later fields aligned.
    if (control_) record += MakeControlData(*control_);
    FieldWriter w;
    w.Add(image_).AddFlag(Fixed()).AddFlag(Visible());
    record += w.Text();
    return record;
}

void clsSpacer::ReadData(const QString& rest) {
    FieldReader reader(rest);
    if (!ReadObjectHead(reader, *this, [this](const QString& type) { StoreTyp(type); })) return;
    if (control_) {
        ReadControlData(reader, *control_);
        control_->image = {control_->label.Left, control_->label.Top, control_->image.Width,
                           control_->image.Height};
        if (control_->Stretch) control_->image = control_->label;
    }
    const auto image = reader.Next();
    // A record may end early: without an image field the picture and both flags stay as they are.
    if (!image) return;
    SetImage(*image);
    if (auto f = reader.Next()) SetFixed(FieldFlag(*f));
    if (auto f = reader.Next()) SetVisible(FieldFlag(*f));
    GraphicChanged();
}

} // namespace orbel
