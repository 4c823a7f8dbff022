/*
 * Implements a free symbol that is created under three class names but always carries the class
 * name "User Object". Its type, node text and picture depend on each other: setting the type can
 * bring in a default picture, and setting a picture rewrites the node text. gLoadingInstallation
 * holds back these side effects during a load, so that sizes and pictures come from the record.
 * Records are written under an older name, which MapOldType turns back into the present type on
 * reading.
 */
#include "model/objects/clsUserObject.h"

#include "model/objects/DefaultLooks.h"
#include "model/objects/ImageFiles.h"
#include "model/objects/ModelHooks.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/RecordFields.h"
#include "model/objects/clsAllowedObject.h"
#include "model/objects/clsInstallation.h"
#include "shell/Translate.h"

#include <memory>

namespace orbel {

static const ClassRegistration regUserObject{QStringLiteral("User Object"),
                                             [] { return std::make_unique<clsUserObject>(); }};
static const ClassRegistration regFreeGraphic{QStringLiteral("Free Graphic"),
                                              [] { return std::make_unique<clsUserObject>(); }};
static const ClassRegistration regNotConnectable{QStringLiteral("Not Connectable"),
                                                 [] { return std::make_unique<clsUserObject>(); }};

clsUserObject::clsUserObject() : ModelObject(kClassName) {
    GraphicControl* c = CreateControl();
    c->LabelToFront();
    c->BorderStyle = 0;
    c->image = c->label;
    SetTypes(QStringList{kClassName});
    StoreTyp(kClassName);
    RegisterAllowedObjects(ClassName(), {
                                            QStringLiteral("Instrument; 10; 0; 1;"),
                                            QStringLiteral("Accessory; 10; 0; 0;"),
                                            QStringLiteral("Maintenance; 10; 0; 0;"),
                                            QStringLiteral("User Object; 20; 0; 0;"),
                                        });
}

QString clsUserObject::MapOldType(const QString& type) {
    // Text records carry "Not Connectable" as the type of every user object; older files
    // "User Not Connectable" or "Free Graphic". All stand for the one type.
    if (type == QLatin1String("User Not Connectable") || type == QLatin1String("Free Graphic") ||
        type == kRecordName)
        return kClassName;
    return type;
}

// Stores the type first, then builds the node text from it and the parent's text: "User Object"
// below a parent "Tank 3" reads "User Object, Tank 3" when the translation leaves the word
// unchanged.
void clsUserObject::SetTyp(const QString& value) {
    StoreTyp(value);
    if (HasNode()) {
        const QString parentText = Parent() ? Parent()->Text() : QString();
        SetText(Translate(value) + QStringLiteral(", ") + parentText);
    }
    // The default picture is for the plain type only, and not during a load, where it would
    // compete with the picture named in the record.
    if (!gLoadingInstallation && HasNode() && value == kClassName) SetDefaultImage(this);
}

void clsUserObject::SetNode() {
    // Setting the stored type again runs the steps that SetTyp skips as long as there is no node.
    SetTyp(Typ());
}

double clsUserObject::Operation() const {
    // operation_ is added to the installation's running value: 5 stored and 120 current give 125,
    // and without an installation the result is 5.
    return operation_ + (gInstallation ? gInstallation->CurrentOperation() : 0.0);
}

void clsUserObject::SetImage(const QString& name) {
    const QString stored = AdoptImageName(name);
    const std::optional<QSizeF> picture = stored.isEmpty() ? std::nullopt : PictureSizeTwips(stored);
    // The name is kept even when the picture cannot be loaded.
    image_ = stored;
    if (GraphicControl* c = control_.get()) {
        c->Picture = picture ? stored : QString();
        // Both styles follow the name, not the loaded picture: a name whose picture cannot be
        // loaded still gets the look of an object with an image, while an empty name gets the box
        // look.
        c->BackStyle = stored.isEmpty() ? 1 : 0;
        c->BorderStyle = stored.isEmpty() ? 1 : 0;
        c->ImageToFront();
        // Outside a load the object takes the natural size of its picture and loses its
        // stretching; without a loadable picture the old size stays. During a load the size
        // already set is left alone.
        if (!gLoadingInstallation) {
            c->Stretch = false;
            if (picture) {
                c->label.Width = static_cast<float>(picture->width());
                c->label.Height = static_cast<float>(picture->height());
                c->image.Width = c->label.Width;
                c->image.Height = c->label.Height;
            }
        }
    }
    // Replaces the text made by SetTyp: base name "Pump" below a position "Rinse 4" gives "Pump,
    // Rinse 4", and just "Pump" when no Position is found above. An empty name leaves the text as
    // it was.
    if (!gLoadingInstallation && HasNode() && !stored.isEmpty()) {
        QString text = Translate(BaseNameOfImage(stored));
        if (ModelObject* position = FindParentOfClass(this, QStringLiteral("Position")))
            text += QStringLiteral(", ") + position->Text();
        SetText(text);
    }
    GraphicChanged();
}

void clsUserObject::Move(float x, float y, float w, float h) {
    GraphicControl* c = control_.get();
    if (!c || c->Fixed) return;
    // Must be computed before the label is overwritten, or the children would shift by zero.
    const float dx = x - c->label.Left, dy = y - c->label.Top;
    c->label = {x, y, w, h};
    // The image takes the given size whether or not Stretch is set, so label and image stay
    // congruent.
    c->image = {x, y, w, h};
    // Collects each class among the direct children once, so that children of every kind move
    // along: two instruments and one accessory give a list of two names.
    QStringList classes;
    for (ModelObject* child : Children())
        if (!classes.contains(child->ClassName())) classes << child->ClassName();
    ShiftChildControls(this, classes, dx, dy);
    GraphicChanged();
    HookRedrawMain();
}

ModelObject* clsUserObject::CopyObject(ModelObject* target) {
    return CopyCommonSettings(target);
}

QString clsUserObject::MakeData() {
    // The record name stands for both class and type, so the object's own Typ() is not written
    // here.
    QString record = MakeRecordHead(*this, kRecordName, kRecordName);
    record += FieldWriter().Add(static_cast<qint64>(basketsCount_)).Text();
    if (control_) record += MakeControlData(*control_);
    FieldWriter w;
    w.Add(image_).AddFlag(Visible()).AddFlag(Stretch());
    record += w.Text();
    return record;
}

void clsUserObject::ReadData(const QString& rest) {
    FieldReader reader(rest);
    // Goes through SetTyp instead of StoreTyp so that an existing node gets its text as well.
    if (!ReadObjectHead(reader, *this, [this](const QString& type) { SetTyp(MapOldType(type)); })) return;
    const auto count = reader.Next();
    if (!count) return;
    basketsCount_ = Whole32(*count);
    if (!ReadControlAndImage(reader, *this)) return;
    if (auto f = reader.Next()) SetVisible(FieldFlag(*f));
    // Read after the image, because SetImage clears Stretch outside a load and would undo the
    // stored flag.
    if (auto f = reader.Next()) SetStretch(FieldFlag(*f));
    GraphicChanged();
}

} // namespace orbel
