/*
 * Represents a module of the installation: a rectangle on the drawing that is also the parent of
 * positions, accessories and instruments in the object tree. Setting its type in the tree can
 * discard the children and, for a Carello, create new positions after asking the user. Moving it
 * carries the children along by the same distance. MakeData and ReadData store and restore head,
 * control data and two flags in one fixed order. During loading SetTyp only stores the type, so
 * that no question is asked and no children are replaced.
 */
#include "model/objects/clsModule.h"

#include "model/objects/EquipmentGraphics.h"
#include "model/objects/ModelHooks.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/ModelTree.h"
#include "model/objects/ObjectKinds.h"
#include "model/objects/RecordFields.h"
#include "model/objects/clsAllowedObject.h"
#include "model/objects/clsCleaningLine.h"
#include "model/objects/clsInstallation.h"
#include "model/objects/clsPanel.h"
#include "model/objects/clsPosition.h"
#include "platform/Prompter.h"
#include "shell/Translate.h"

namespace orbel {

static const ClassRegistration reg{QStringLiteral("Module"), [] { return std::make_unique<clsModule>(); }};

// Shifts label and image together and leaves their sizes alone. An instrument that is null, has no
// control or is fixed stays untouched.
void MoveInstrumentControl(ModelObject* instrument, float left, float top) {
    if (GraphicControl* c = instrument ? instrument->Control() : nullptr) {
        if (c->Fixed) return;
        c->label.Left = left;
        c->label.Top = top;
        c->image.Left = left;
        c->image.Top = top;
        instrument->GraphicChanged();
    }
}

clsModule::clsModule() : ModelObject(kClassName) {
    GraphicControl* c = CreateControl();
    // Label and image start from the same rectangle, and Move keeps them equal.
    c->image = c->label;
    c->BorderStyle = 1;
    SetTypes({QStringLiteral("Carello"), QStringLiteral("Module")});
    StoreTyp(QStringLiteral("Module"));
    // The kinds of children a module accepts. The Loading and Unloading positions that SetTyp
    // creates for a Carello are among them.
    RegisterAllowedObjects(ClassName(), {
                                            QStringLiteral("Position, Module; 50; 1; 0;"),
                                            QStringLiteral("Accessory[User Accessory]; 10; 0; 1;"),
                                            QStringLiteral("Instrument; 10; 0; 0;"),
                                            QStringLiteral("Maintenance; 10; 0; 0;"),
                                            QStringLiteral("User Object; 10; 0; 0;"),
                                            QStringLiteral("Spacer; 25; 0; 0;"),
                                            QStringLiteral("Accessory[Door]; 1; 0; 0;"),
                                            QStringLiteral("Accessory[Pump], Module; 3; 0; 0;"),
                                            QStringLiteral("Accessory[Skim Ramp], Module; 1; 0; 0;"),
                                            QStringLiteral("Accessory[Spray Ramp], Module; 3; 0; 0;"),
                                            QStringLiteral("Accessory[Electrovalve], Module; 10; 0; 0;"),
                                            QStringLiteral("Accessory[Agitation], Module; 1; 0; 0;"),
                                            QStringLiteral("Accessory[External Liftout], Module; 1; 0; 0;"),
                                            QStringLiteral("Accessory[Infrared], Module; 10; 0; 1;"),
                                            QStringLiteral("Accessory[Conveyor Motor], Module; 1; 0; 0;"),
                                            QStringLiteral("Accessory[Lid], Module; 1; 0; 1;"),
                                            QStringLiteral("Accessory[Internal Lid], Module; 1; 0; 0;"),
                                            QStringLiteral("Accessory[Chain Motor], Module; 1; 0; 0;"),
                                            QStringLiteral("Accessory[Lamp]; 10; 0; 0;"),
                                            QStringLiteral("Instrument[Temperature]; 5; 0; 1;"),
                                            QStringLiteral("Position[Loading], Carello; 10; 2; 5;"),
                                            QStringLiteral("Position[Unloading], Carello; 10; 2; 5;"),
                                            QStringLiteral("Bar Code Reader; 10; 0; 0;"),
                                            QStringLiteral("Optical Basket Code Reader; 10; 0; 0;"),
                                        });
}

double clsModule::Operation() const {
    return gInstallation ? gInstallation->Operation() : 0;
}

void clsModule::SetNode() {
    SetText(Translate(ClassName()));
    // Applies the stored type again now that the node exists. For a Carello this brings up the
    // questions of SetTyp, unless the installation is being loaded.
    SetTyp(typ_);
}

void clsModule::SetTyp(const QString& value) {
    if (value.isEmpty()) return;
    // Stored before the checks, so an object without a node or one being loaded still takes the
    // type, without any effect on its children.
    typ_ = value;
    if (gLoadingInstallation || !HasNode()) return;
    // These two types start empty: whatever the module held is removed.
    if (value == QLatin1String("Module") || value == QLatin1String("Chain")) {
        RemoveChildren();
        return;
    }
    if (value != QLatin1String("Carello")) return;
    const QString title = Translate(QStringLiteral("Adding new Carrello"));
    const bool loading = MsgBox(Translate(QStringLiteral("Press 'Yes' for Loading, 'No' for Unloading!")),
                                MsgButtons::YesNo, MsgIcon::Question, title) == MsgResult::Yes;
    const QString positionType = loading ? QStringLiteral("Loading") : QStringLiteral("Unloading");
    // Both questions come before RemoveChildren. Without an answer here the change still goes on,
    // with 5 positions.
    auto count =
        HookInputNumericValue(title, Translate(QStringLiteral("Enter number of positions.")), 1, 20, 5, 1);
    const int n = count ? static_cast<int>(*count) : 5;
    RemoveChildren();
    clsPosition* first = nullptr;
    for (int i = 0; i < n; ++i) {
        auto p = CreateObject<clsPosition>(clsPosition::kClassName);
        // Stops at the first position that cannot be created; those added so far remain.
        if (!p) break;
        // The position gets its type before it enters the tree, so it is already a loading or
        // unloading position when its node is made.
        p->SetTyp(positionType);
        clsPosition* added = AddObjectNode(this, tvwChild, std::move(p));
        // Remembers the first new position, from which the renaming below starts.
        if (!first) first = added;
    }
    // The hook decides whether to rename. Renaming also needs a cleaning line and at least one
    // position that was really added.
    if (HookRenameAfterChanges() && gCleaningLine && first)
        gCleaningLine->RenameAllPositions(first, true, true);
}

void clsModule::Remove() {
    // The order matters: the removal is marked while the object is still whole, then the children
    // go, and the module itself goes last. Nothing may use this object after the final call.
    HookMarkObjectRemoved(this);
    RemoveChildren();
    RemoveNodeAndDestroy();
}

void clsModule::SetVisible(bool visible) {
    if (control_) hidden_.Apply(*control_, visible);
    GraphicChanged();
}

ModelObject* clsModule::CopyObject(ModelObject* target) {
    // A target of another class becomes nullptr in the cast and is passed on as such.
    return CopyCommonSettings(dynamic_cast<clsModule*>(target), false);
}

void clsModule::Move(float x, float y, float w, float h) {
    // A fixed module stays where it is, and so do its children, since the loop below is not
    // reached.
    if (control_->Fixed) return;
    // The old corner must be read before the rectangles are overwritten, because the shift of the
    // children is computed from it.
    const float oldLeft = control_->label.Left, oldTop = control_->label.Top;
    control_->label = {x, y, w, h};
    control_->image = {x, y, w, h};
    GraphicChanged();
    // Moving from 100, 50 to 130, 40 gives a shift of 30 and -10, so a child at 110, 60 goes to
    // 140, 50. A new width or height of the module does not change the size or spacing of the
    // children.
    const float dx = x - oldLeft, dy = y - oldTop;
    for (ModelObject* c : Children()) {
        GraphicControl* cc = c->Control();
        if (!cc) continue;
        // Instruments only have their corner moved through the helper; other children run their
        // own Move with their present size, which lets them carry their own children along.
        if (c->ClassName() == QLatin1String("Instrument"))
            MoveInstrumentControl(c, cc->label.Left + dx, cc->label.Top + dy);
        else
            c->Move(cc->label.Left + dx, cc->label.Top + dy, cc->label.Width, cc->label.Height);
    }
    HookRedrawMain();
}

void clsModule::MoveAccessories() {
    // Children that are not positions are skipped.
    for (ModelObject* c : Children())
        if (auto* p = dynamic_cast<clsPosition*>(c)) p->MoveAccessories(nullptr);
}

void clsModule::Zorder(int pos) {
    ZorderLabelAndImage(control_.get(), pos != 0);
    GraphicChanged();
}

void clsModule::RenameAccessories(const QString& typ) {
    auto accessories = GetObjectsOfClass(QStringLiteral("Accessory"), this, false, typ);
    // A number is added only when there are at least two of the type: a single pump is named
    // "Pump, " and the module text, two become "Pump 1, " and "Pump 2, " with it. The module text
    // must therefore be set before this runs.
    const bool numbered = accessories.size() >= 2;
    int i = 0;
    for (ModelObject* a : accessories) {
        ++i;
        QString text = Translate(a->Typ());
        if (numbered) text += ' ' + QString::number(i);
        a->SetText(text + QStringLiteral(", ") + Text());
    }
}

void clsModule::RenameAllAccessories() {
    // Runs type by type so that the numbering starts at 1 for each. The two user types are left
    // out and keep their texts.
    for (const QString& t : ObjectKindTypes(QStringLiteral("Accessory")))
        if (t != QLatin1String("User Accessory") && t != QLatin1String("User Object")) RenameAccessories(t);
}

} // namespace orbel

// -- text record --------------------------------------------------------------------------------

namespace orbel {

QString clsModule::MakeData() {
    FieldWriter w;
    // ReadData expects the fixed flag first and the visible flag second, after the control data.
    w.AddFlag(Fixed()).AddFlag(Visible());
    return MakeRecordHead(*this, kClassName, Typ()) + MakeControlData(*control_) + w.Text();
}

void clsModule::ReadData(const QString& rest) {
    FieldReader reader(rest);
    // Without a readable head nothing further is taken from the record, and control and flags keep
    // their values.
    if (!ReadObjectHead(reader, *this)) return;
    ReadControlData(reader, *control_);
    // Each flag is optional: a record that ends early leaves the present setting.
    if (const auto f = reader.Next()) SetFixed(FieldFlag(*f));
    if (const auto f = reader.Next()) SetVisible(FieldFlag(*f));
    GraphicChanged();
}

} // namespace orbel
