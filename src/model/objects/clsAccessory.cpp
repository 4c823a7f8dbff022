/*
 * Keeps an accessory's type, look, place and text record in step. SetTyp is the centre: it swaps
 * the lamp shape in or out, empties the children and sets default colours, so whatever is specific
 * to one accessory must be applied after it. ReadData follows that order and ends by placing the
 * accessory through Move. The wanted colour and styles are kept in members beside the graphic
 * control, so that hiding and showing can restore them. Most graphic setters report their change
 * through GraphicChanged.
 */
#include "model/objects/clsAccessory.h"

#include "model/objects/DefaultLooks.h"
#include "model/objects/EquipmentGraphics.h"
#include "model/objects/ImageFiles.h"
#include "model/objects/ModelHooks.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/ModelTree.h"
#include "model/objects/ObjectKinds.h"
#include "model/objects/ObjectRecords.h"
#include "model/objects/OwnedList.h"
#include "model/objects/RecordFields.h"
#include "model/objects/clsAllowedObject.h"
#include "model/objects/clsInstallation.h"
#include "shell/Translate.h"

#include <cmath>

namespace orbel {

namespace {

const ClassRegistration regAccessory{QStringLiteral("Accessory"),
                                     [] { return std::make_unique<clsAccessory>(); }};

const QString kLamp = QStringLiteral("Lamp");
const QString kUserAccessory = QStringLiteral("User Accessory");
const QString kActivator = QStringLiteral("Activator");
const QString kExternalLiftout = QStringLiteral("External Liftout");
// Types whose picture keeps its own size (a substring test, as the names are matched).
const QString kUnstretchedTypes = QStringLiteral(
    "Pump, Electrovalve, Conveyor Motor, Lid, Internal Lid, Chain Motor, Activator, User Accessory");
// The port of an external liftout: element 18 + its index of the serial ports' list.
constexpr int kLiftoutPortBase = 18;
// The character that closes the port field of a record.
const QChar kPortEnd = QChar(5);

} // namespace

clsAccessory::clsAccessory() : ModelObject(kClassName) {
    GraphicControl* c = CreateControl();
    c->LabelToFront();
    // The picture starts with the label's rectangle; Move and SetImage keep the two together
    // later.
    c->image = c->label;
    // 210 in each of the three colour bytes, a light grey (13816530). The control must exist by
    // now to take the colour too.
    SetColor(210 + 256 * 210 + 65536 * 210);
    // The control's initial styles are remembered so that SetVisible(true) has something to
    // restore.
    backstyle_ = c->BackStyle;
    borderstyle_ = c->BorderStyle;
    SetTypes(ObjectKindTypes(ClassName()));
    // StoreTyp only records the type. SetTyp would also remove children and set default colours.
    StoreTyp(QStringLiteral("Ultrasound"));
    RegisterAllowedObjects(ClassName(), {
                                            QStringLiteral("Instrument; 10; 0; 1;"),
                                            QStringLiteral("Accessory; 10; 0; 0;"),
                                            QStringLiteral("Maintenance; 10; 0; 0;"),
                                            QStringLiteral("User Object; 10; 0; 0;"),
                                        });
}

clsAccessory::~clsAccessory() = default;

std::vector<clsResponseObject*> clsAccessory::ResponseObjects() const {
    // The pointers stay owned by this accessory and become invalid once ClearResponseObjects or
    // Remove has run.
    return OwnedPointers(ors_);
}

void clsAccessory::AddResponseObject(std::unique_ptr<clsResponseObject> ro) {
    // A null object is ignored; otherwise the accessory takes ownership and becomes its parent.
    if (!ro) return;
    ro->Parent = this;
    ors_.push_back(std::move(ro));
}

void clsAccessory::ClearResponseObjects() {
    ors_.clear();
}

double clsAccessory::Operation() const {
    // The stored value is relative to the installation's current operation: 2 stored and 10
    // current give 12. Without an installation the stored value stands alone.
    return operation_ + (gInstallation ? gInstallation->CurrentOperation() : 0.0);
}

// -- look ---------------------------------------------------------------------------------------

std::int32_t clsAccessory::Color() const {
    // A loaded lamp carries the colour that is shown, so it goes before the stored one.
    return lamp_ ? lamp_->FillColor : color_;
}

void clsAccessory::SetColor(std::int32_t color) {
    // Written to the member, the control and the lamp alike, so that the colour survives when a
    // lamp is loaded or unloaded.
    color_ = color;
    if (control_) control_->BackColor = color;
    if (lamp_) lamp_->FillColor = color;
    GraphicChanged();
}

void clsAccessory::SetBackstyle(int style) {
    // The member holds the style that SetVisible(true) puts back after the control was made
    // transparent.
    backstyle_ = style;
    if (control_) control_->BackStyle = style;
    GraphicChanged();
}

void clsAccessory::SetBorderstyle(int style) {
    borderstyle_ = style;
    if (control_) control_->BorderStyle = style;
    GraphicChanged();
}

void clsAccessory::SetVisible(bool visible) {
    // Hiding changes only the control. The remembered styles stay untouched, which is what lets a
    // later call with true restore them.
    if (!control_) return;
    control_->ImageVisible = visible;
    // The label stays shown; hidden it is transparent and without border.
    control_->BackStyle = visible ? backstyle_ : 0;
    control_->BorderStyle = visible ? borderstyle_ : 0;
    GraphicChanged();
}

void clsAccessory::LoadLamp() {
    LampShape shape;
    // The lamp starts as a square of fixed size at the label's top left corner, or at 0, 0 without
    // a control.
    shape.rect = {control_ ? control_->label.Left : 0, control_ ? control_->label.Top : 0, kLampSize,
                  kLampSize};
    shape.FillColor = control_ ? control_->BackColor : color_;
    lamp_ = shape;
    if (control_) {
        // The label is raised first because the lamp copies the resulting depth.
        control_->LabelToFront();
        lamp_->Z = control_->LabelZ;
    }
}

void clsAccessory::UnloadLamp() {
    lamp_.reset();
}

void clsAccessory::SetTyp(const QString& value) {
    // Typ() still gives the old type here. Leaving the lamp type must be handled before StoreTyp
    // overwrites it.
    if (Typ() == kLamp) {
        UnloadLamp();
        SetVisible(true);
        if (HasNode()) SetNodeImage(kClassName);
    }
    StoreTyp(value);
    if (value == kLamp) {
        LoadLamp();
        SetVisible(false);
        if (HasNode()) SetNodeImage(kLamp);
    }
    // Children go even when the same type is set again, so they have to be added after the type,
    // and after SetNode, which calls SetTyp too.
    RemoveAllChildren();
    // While an installation is loaded, the text and the picture come from the record, so no
    // defaults are set and no redrawing is asked for.
    if (!gLoadingInstallation && HasNode()) {
        if (value == kUserAccessory) SetText(Translate(kUserAccessory));
        SetDefaultImage(this);
        // Laying out a position's accessories again belongs to the main graphic.
        HookRedrawMain();
    }
    // A type without an activation colour gets 0.
    ActivatedColor = ActivationColorOf(kClassName, value).value_or(0);
    // A lamp keeps the colour LoadLamp took from the control; other types take the default colour
    // of the new type.
    if (value != kLamp)
        SetColor(DefaultColorOf(kClassName, value));
    else
        SetVisible(false);
    if (value == kExternalLiftout) {
        lidStatus_ = 0; // a new liftout starts at rest, its look untouched
        int count = 0;
        bool counted = false;
        // StoreTyp has already run, so this accessory is among those found if it is in the tree;
        // otherwise one is added for it. With two other liftouts the index is 3 either way, and
        // the port control is 18 + 3 = 21.
        for (ModelObject* o : GetObjectsOfClass(kClassName, nullptr, true, kExternalLiftout)) {
            ++count;
            if (o == this) counted = true;
        }
        LiftoutIndex = counted ? count : count + 1;
        PortControl = kLiftoutPortBase + LiftoutIndex;
    }
    if (value == QLatin1String("Agitation")) AgitationDirection = -1;
}

void clsAccessory::SetNode() {
    // The base class goes first: the steps of SetTyp that depend on HasNode are skipped until
    // there is a node, so the type is applied once more afterwards.
    ModelObject::SetNode();
    SetTyp(Typ());
}

void clsAccessory::SetImage(const QString& name) {
    const QString stored = AdoptImageName(name);
    const std::optional<QSizeF> picture = stored.isEmpty() ? std::nullopt : PictureSizeTwips(stored);
    // The name is kept even when the images folder has no such picture.
    image_ = stored;
    // Nothing of the control changes when the picture cannot be loaded, so the look it had stays.
    if (picture && control_) {
        control_->Picture = stored;
        control_->Stretch = !kUnstretchedTypes.contains(Typ());
        // An unstretched picture dictates the size, and the label follows it so that both cover
        // the same area.
        if (!control_->Stretch) {
            control_->label.Width = static_cast<float>(picture->width());
            control_->label.Height = static_cast<float>(picture->height());
            control_->image.Width = control_->label.Width;
            control_->image.Height = control_->label.Height;
        }
        // Going through the setters also changes the remembered styles, so showing the accessory
        // again does not bring a background or border back behind the picture.
        SetBackstyle(0);
        SetBorderstyle(0);
        control_->ImageToFront();
    }
    // A user accessory is named after its picture and position: base name "Fan" in a position
    // called "Tank 3" gives "Fan, Tank 3" if the translation leaves the name as it is. During
    // loading the text from the record stands.
    if (!gLoadingInstallation && HasNode() && Typ() == kUserAccessory) {
        QString text = Translate(BaseNameOfImage(stored));
        if (ModelObject* position = FindParentOfClass(Parent(), QStringLiteral("Position")))
            text += QStringLiteral(", ") + position->Text();
        SetText(text);
    }
    GraphicChanged();
}

void clsAccessory::SetActivatedImage(const QString& name) {
    const QString stored = AdoptImageName(name);
    // A name whose picture cannot be loaded changes nothing. An empty name passes and clears the
    // activated picture.
    if (!stored.isEmpty() && !PictureSizeTwips(stored)) return;
    if (control_) {
        // The control takes the activated picture for the moment; the normal one is put back below
        // if it loads. Without a normal picture the activated one stays on show. The background
        // style goes to the control only, not to the remembered member.
        control_->Picture = stored;
        control_->BackStyle = stored.isEmpty() ? 1 : 0;
    }
    activatedImage_ = stored;
    if (!image_.isEmpty() && control_ && PictureSizeTwips(image_)) control_->Picture = image_;
    GraphicChanged();
}

// -- graphic ------------------------------------------------------------------------------------

void clsAccessory::Move(float x, float y, float w, float h, bool forced) {
    GraphicControl* c = control_.get();
    if (!c) return;
    // A fixed accessory moves only when forced. During loading it still takes its rectangle, but
    // the children, the picture's rectangle and the rounded height and top are left as they are.
    if (c->Fixed && !forced) {
        if (gLoadingInstallation) {
            c->label = {x, y, w, h};
            if (lamp_) lamp_->rect = {x, y, w, h};
            GraphicChanged();
        }
        return;
    }
    // The old corner is needed further down to work out how far the children must shift, and the
    // label is overwritten before that.
    const float oldLeft = c->label.Left, oldTop = c->label.Top;
    // A width or height of 0 means keep the present one.
    if (w == 0) w = lamp_ ? lamp_->rect.Width : c->label.Width;
    if (h == 0) h = lamp_ ? lamp_->rect.Height : c->label.Height;
    const bool hasPicture = !c->Picture.isEmpty();
    const std::optional<QSizeF> pictureSize =
        hasPicture && !c->Stretch ? PictureSizeTwips(c->Picture) : std::nullopt;
    // The picture's own size overrides the size the caller asked for.
    if (pictureSize) {
        w = static_cast<float>(pictureSize->width());
        h = static_cast<float>(pictureSize->height());
    }
    // From a label of 300 by 300, a request for 300 by 450 leaves the width unchanged, so the side
    // becomes 450; a request for 400 by 450 takes the width, 400.
    if (lamp_) {
        // A lamp stays round: the changed side decides.
        const float side = w == c->label.Width ? h : w;
        w = h = side;
        lamp_->rect = {x, y, side, side};
        lamp_->Z = c->LabelZ + 1;
    }
    if (hasPicture) {
        if (c->Stretch) {
            c->image = {x, y, w, h};
        } else {
            // The picture's own size; the image control's only when the picture does not
            // load (while a file is read the image control has no size yet).
            if (!pictureSize) {
                w = c->image.Width;
                h = c->image.Height;
            }
            c->image = {x, y, w, h};
        }
    }
    c->label = {x, y, w, h};
    // Children move by the same distance: from left 1000 to 1200 they shift by 200. Only the
    // listed classes are shifted; instruments, though allowed as children, are not among them.
    ShiftChildControls(this, {kClassName, QStringLiteral("Maintenance"), QStringLiteral("User Object")},
                       x - oldLeft, y - oldTop);
    // The whole-number copies follow the final rectangle, rounded to the nearest with halves away
    // from zero.
    height = static_cast<std::int32_t>(std::lround(c->label.Height));
    top = static_cast<std::int32_t>(std::lround(c->label.Top));
    GraphicChanged();
}

void clsAccessory::AddToBasketsCount() {
    for (ModelObject* o : GetObjectsOfClass(kClassName, this, true))
        o->SetBasketsCount(o->BasketsCount() + 1);
}

ModelObject* clsAccessory::CopyObject(ModelObject* target) {
    return CopyCommonSettings(target);
}

void clsAccessory::Remove() {
    // Outputs and inputs refer to the accessory weakly: they forget it once it is gone.
    if (HasNode()) HookMarkObjectRemoved(this);
    // Children are removed while this accessory still has its node.
    RemoveAllChildren();
    // While the whole installation is emptied, the inputs and outputs go too: searching them
    // for every accessory would make clearing a large project slow.
    if (!gClearingInstallation) DisconnectFromIOs();
    ors_.clear();
    UnloadLamp();
    // Must stay last: the object may be gone after this call, so no member may be touched.
    RemoveNodeAndDestroy();
}

// -- text record --------------------------------------------------------------------------------

QString clsAccessory::MakeData() {
    QString record = MakeRecordHead(*this, kClassName, Typ());
    record += FieldWriter().Add(static_cast<qint64>(basketsCount_)).Text();
    if (control_) {
        // The record has room for the control's rectangle only, so the lamp's is copied into the
        // label first. Writing a record therefore changes the control.
        if (lamp_) control_->label = lamp_->rect;
        record += MakeControlData(*control_);
    }
    FieldWriter w;
    w.Add(image_);
    w.Add(static_cast<qint64>(ActivatedColor));
    w.AddFlag(Fixed());
    w.AddFlag(Stretch());
    w.AddFlag(Visible());
    const ModelObject* owner = Parent();
    // The field is written even when empty, so that the number of fields before the port stays the
    // same for every type.
    w.Add(Typ() == kActivator && owner ? owner->Key() : QString());
    record += w.Text();
    // The port ends with its own mark instead of ESC. 0 stands for no port, and ReadData leaves
    // the port unassigned on reading it.
    record += QString::number(PortAssigned ? PortNumber : 0) + kPortEnd;
    return record;
}

void clsAccessory::ReadData(const QString& rest) {
    // The port closes the record with its own mark and follows the last separator, whether
    // the owner field before it was written or not (older records end before it).
    std::optional<QString> port;
    QString fields = rest;
    if (const qsizetype end = rest.lastIndexOf(kPortEnd); end >= 0) {
        // The port begins after the last ESC before its mark, or at the very start when there is
        // none. The remaining fields keep that ESC, so the last of them still counts as complete.
        const qsizetype start = rest.lastIndexOf(kEsc, end) + 1;
        port = rest.mid(start, end - start);
        fields = rest.left(start);
        if (const int number = Whole32(*port); number != 0) {
            PortNumber = number;
            PortAssigned = true;
        }
    }
    FieldReader reader(fields);
    // The head comes first because it sets the type through SetTyp, which creates the lamp and the
    // default colours that the following fields overwrite. With an incomplete head the reading
    // ends, though a port found above is already stored.
    if (!ReadObjectHead(reader, *this)) return;
    const auto count = reader.Next();
    if (!count) return;
    basketsCount_ = WholePart32(*count);
    if (control_) {
        ReadControlData(reader, *control_);
        // ReadControlData writes straight into the control, so the members and the lamp are
        // brought into line here. Otherwise SetVisible would later restore the defaults of the
        // type.
        color_ = control_->BackColor;
        if (lamp_) lamp_->FillColor = color_;
        backstyle_ = control_->BackStyle;
        borderstyle_ = control_->BorderStyle;
    }
    if (auto f = reader.Next()) {
        if (!f->isEmpty()) SetImage(*f);
    }
    if (auto f = reader.Next()) {
        // An empty field keeps the activation colour that SetTyp chose.
        if (!f->isEmpty()) ActivatedColor = Whole32(*f);
    }
    if (auto f = reader.Next()) SetFixed(FieldFlag(*f));
    // Comes after SetImage, which derives the stretching from the type, so the recorded value
    // wins.
    if (auto f = reader.Next()) SetStretch(FieldFlag(*f));
    // Comes after the styles and the picture, because showing the accessory puts the remembered
    // styles back on the control.
    if (auto f = reader.Next()) SetVisible(FieldFlag(*f));
    if (auto f = reader.Next()) {
        if (f->size() > 1)
            if (auto* owner = dynamic_cast<ActivatorOwner*>(gNodes().FindByKey(*f))) {
                if (dynamic_cast<ModelObject*>(owner)->ClassName() == QLatin1String("Bar Code Reader"))
                    owner->SetActivator(this);
            }
    }
    PlaceAfterReading();
}

void clsAccessory::PlaceAfterReading() {
    GraphicControl* c = control_.get();
    if (!c) return;
    if (lamp_) {
        lamp_->rect.Left = c->label.Left;
        lamp_->rect.Top = c->label.Top;
        // If either side is below the minimum, both are set to it, so a lamp recorded without a
        // size can still be seen.
        if (c->label.Width < kLampMinimum || c->label.Height < kLampMinimum) {
            c->label.Width = kLampMinimum;
            c->label.Height = kLampMinimum;
        }
        lamp_->rect.Width = c->label.Width;
        lamp_->rect.Height = c->label.Height;
    }
    const TwipsRect r = c->label;
    // Not forced, so a fixed accessory takes the short way through Move, which leaves the
    // picture's rectangle alone. The branches below set it for that case too.
    Move(r.Left, r.Top, r.Width, r.Height, false);
    if (c->Stretch) {
        c->image = c->label;
    } else if (auto size = PictureSizeTwips(c->Picture)) {
        c->image = {c->label.Left, c->label.Top, static_cast<float>(size->width()),
                    static_cast<float>(size->height())};
    } else {
        // Without a loadable picture only the place is known; the picture's size stays as it was.
        c->image.Left = c->label.Left;
        c->image.Top = c->label.Top;
    }
    GraphicChanged();
}

} // namespace orbel
