/*
 * Models the control panel: its box or picture in the drawing, its child objects, its text record
 * and the IO modules that extend the units' inputs and outputs. AddIOModule appends to ioModules_
 * and updates the global IO counts, while IOmodules rebuilds that list from the tree and renumbers
 * the ids. GetInput rebuilds the list before it looks up a number; GetOutput reads the list as it
 * stands. Moving, hiding or removing the panel reaches its children as well.
 */
#include "model/objects/clsPanel.h"

#include "model/objects/DefaultLooks.h"
#include "model/objects/EquipmentGraphics.h"
#include "model/objects/ImageFiles.h"
#include "model/objects/ModelHooks.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/ModelTree.h"
#include "model/objects/ObjectKinds.h"
#include "model/objects/RecordFields.h"
#include "model/objects/clsAllowedObject.h"
#include "model/objects/clsIOModule.h"
#include "model/objects/clsInstallation.h"
#include "model/objects/clsInstrumentsBus.h"
#include "platform/Prompter.h"
#include "shell/Folders.h"
#include "shell/Translate.h"

#include <QFileInfo>

namespace orbel {

static const ClassRegistration reg{QStringLiteral("Control Panel"),
                                   [] { return std::make_unique<clsPanel>(); }};

clsPanel::clsPanel() : ModelObject(kClassName) {
    CreateControl();
    SetTypes(ObjectKindTypes(ClassName()));
    StoreTyp(types_.size() > 1 ? types_[1] : QString());
    // The division rounds down, so 20 spare IOs give 2 modules. It must come before the rules
    // below, one of which carries the capacity.
    capacity_ = (gMaxIOs - gUnitIOs) / 8;
    RegisterAllowedObjects(ClassName(), {
                                            QStringLiteral("Maintenance; 5; 0; 0;"),
                                            QStringLiteral("Accessory; 10; 0; 0;"),
                                            QStringLiteral("Instrument; 10; 0; 0;"),
                                            QStringLiteral("Instruments Bus; 1; 1; 0;"),
                                            QStringLiteral("IO Module; %1; 0; 0;").arg(capacity_),
                                            QStringLiteral("User Object; 10; 0; 0;"),
                                        });
    control_->BorderStyle = 1;
    control_->BackColor = 0x00FFFF; // yellow: red 255, green 255
}

std::int32_t clsPanel::BasketsCount() const {
    return Parent() ? Parent()->BasketsCount() : 0;
}

double clsPanel::Operation() const {
    // SetOperation replaces just the stored part. Passing it a value returned here would count the
    // installation's current operation twice.
    return storedOperation_ + (gInstallation ? gInstallation->CurrentOperation() : 0);
}

bool clsPanel::AddIOModule(clsIOModule* module) {
    return AddIOModule(module, nullptr);
}

clsIOModule* clsPanel::AddIOModule(std::unique_ptr<clsIOModule> module) {
    // The plain pointer is taken first because a successful add empties module. When the panel is
    // full, module still owns the object and destroys it on return.
    clsIOModule* m = module.get();
    return AddIOModule(m, &module) ? m : nullptr;
}

bool clsPanel::AddIOModule(clsIOModule* module, std::unique_ptr<clsIOModule>* owned) {
    if (!module) return false;
    // References to destroyed modules go first; otherwise they would count against the capacity
    // and push up the new id.
    std::erase_if(ioModules_, [](const ObjectRef<clsIOModule>& r) { return !r; });
    const int n = static_cast<int>(ioModules_.size());
    if (n >= capacity_) {
        MsgBox(Translate(QStringLiteral("Could not add more IO modules")), MsgButtons::OK,
               MsgIcon::Exclamation, QString::number(n));
        return false;
    }
    // Hanging a module into the tree needs its ownership, so one without a node is refused when it
    // comes through the plain pointer overload.
    if (!module->HasNode()) {
        if (!owned) return false;
        std::unique_ptr<ModelObject> o(owned->release());
        if (!AddObjectNode(this, tvwChild, o)) return false;
    }
    ioModules_.push_back(ObjectRef<clsIOModule>(module));
    const int count = static_cast<int>(ioModules_.size());
    module->id = count;
    // With two modules the inputs reach gUnitIOs + 16. The outputs are raised to at least that
    // number and stay as they are when already higher.
    gConfigInputs = gUnitIOs + 8 * count;
    if (gConfigOutputs < gConfigInputs) gConfigOutputs = gConfigInputs;
    gModuleIOs = 8 * count;
    HookUpdateValueMenus();
    return true;
}

std::vector<clsIOModule*> clsPanel::IOmodules() {
    // The tree decides the order here, so a module's id can change on this call after modules were
    // removed or inserted.
    auto modules = ObjectsOfClass<clsIOModule>(QStringLiteral("IO Module"), this, true);
    ioModules_.clear();
    int id = 0;
    for (clsIOModule* m : modules) {
        m->id = ++id;
        ioModules_.push_back(ObjectRef<clsIOModule>(m));
    }
    return modules;
}

namespace {
// Module (1..) and bit (1..8) of a panel-wide number above the units' own; false when none.
bool SplitIONumber(int number, int& module, int& bit) {
    // Eight bits per module: gUnitIOs + 8 gives k = 8, module 1, bit 8; gUnitIOs + 9 gives k = 9,
    // module 16 / 8 = 2, bit 9 - 8 = 1.
    int k = number - gUnitIOs;
    if (k <= 0) return false;
    module = (k + 7) / 8;
    bit = k - 8 * (module - 1);
    return true;
}
} // namespace

clsExtInput* clsPanel::GetInput(int number) {
    int m = 0, b = 0;
    if (!SplitIONumber(number, m, b)) return nullptr;
    auto modules = IOmodules();
    if (m > static_cast<int>(modules.size())) return nullptr;
    return modules[static_cast<std::size_t>(m - 1)]->Input(b);
}

clsExtOutput* clsPanel::GetOutput(int number, clsIOModule** module) {
    int m = 0, b = 0;
    if (!SplitIONumber(number, m, b)) return nullptr;
    // The list is not rebuilt here, so the result follows the latest AddIOModule or IOmodules
    // call. The caller's module pointer is written only when a module is found.
    if (m > static_cast<int>(ioModules_.size())) return nullptr;
    clsIOModule* io = ioModules_[static_cast<std::size_t>(m - 1)].get();
    if (!io) return nullptr;
    if (module) *module = io;
    return io->Output(b);
}

void clsPanel::SetVisible(bool visible) {
    if (control_) hidden_.Apply(*control_, visible);
    GraphicChanged();
    for (ModelObject* c : Children())
        c->SetVisible(visible);
}

void clsPanel::SetImage(const QString& given) {
    QString name = AdoptImageName(given);
    control_->Stretch = true;
    // A name whose picture does not load counts as no picture: image_ is emptied too, and the
    // background and border return to those of the plain box.
    const bool loaded = !name.isEmpty() && DefaultImageLoads(name);
    control_->Picture = loaded ? name : QString();
    control_->BackStyle = loaded ? 0 : 1;
    control_->BorderStyle = loaded ? 0 : 1;
    if (loaded)
        control_->ImageToFront();
    else
        control_->ImageToBack();
    image_ = loaded ? name : QString();
    GraphicChanged();
}

void clsPanel::SetTyp(const QString& value) {
    typ_ = value;
    if (!value.isEmpty()) {
        control_->BackColor = DefaultColorOf(ClassName(), value);
        GraphicChanged();
    }
}

void clsPanel::SetNode() {
    SetText(Translate(ClassName()));
    // While an installation is loading, the translated text is enough and no bus is made.
    // Otherwise a panel without an instruments bus gets one.
    if (gLoadingInstallation) return;
    SetText(ClassName());
    bool hasBus = false;
    for (ModelObject* c : Children())
        if (c->ClassName() == QLatin1String("Instruments Bus")) hasBus = true;
    if (!hasBus) {
        auto bus = CreateObjectOfClass(QStringLiteral("Instruments Bus"));
        AddObjectNode(this, tvwChild, bus);
    }
}

void clsPanel::Remove() {
    HookMarkObjectRemoved(this);
    // Weak references are collected first, because removing a child changes the child list being
    // walked and may destroy others in it.
    std::vector<ObjectRef<ModelObject>> children;
    for (ModelObject* c : Children())
        children.emplace_back(c);
    for (const auto& c : children)
        if (ModelObject* o = c.get()) o->Remove();
    ioModules_.clear();
    RemoveNodeAndDestroy();
}

void clsPanel::Move(float x, float y, float w, float h) {
    if (control_->Fixed) return;
    // The old corner must be read before the label is overwritten, as the children move by the
    // difference: a panel going from left 100 to 150 takes an accessory from 120 to 170.
    const float oldLeft = control_->label.Left, oldTop = control_->label.Top;
    // An unstretched picture keeps its own size; without a picture the box takes the size.
    if (!control_->Stretch && !control_->Picture.isEmpty()) {
        w = control_->image.Width;
        h = control_->image.Height;
    }
    control_->label = {x, y, w, h};
    if (control_->Stretch)
        control_->image = {x, y, w, h};
    else
        control_->image.Left = x, control_->image.Top = y;
    GraphicChanged();
    for (ModelObject* c : Children()) {
        const QString& cls = c->ClassName();
        if (cls != QLatin1String("Accessory") && cls != QLatin1String("Maintenance") &&
            cls != QLatin1String("User Object"))
            continue;
        if (GraphicControl* cc = c->Control())
            c->Move(cc->label.Left + x - oldLeft, cc->label.Top + y - oldTop, cc->label.Width,
                    cc->label.Height);
    }
    HookRedrawMain();
}

ModelObject* clsPanel::CopyObject(ModelObject* target) {
    return CopyCommonSettings(dynamic_cast<clsPanel*>(target));
}

void clsPanel::Zorder(int pos) {
    ZorderLabelAndImage(control_.get(), pos != 0);
    GraphicChanged();
}

void clsPanel::RenameDescendants() {
    for (ModelObject* c : Children())
        c->Walk([](ModelObject* o) {
            // An image "door.open.bmp" gives "door.open", since just the last suffix is cut off,
            // and that name is then translated.
            const QString image = o->NodeImage();
            o->SetText(image.isEmpty() ? Translate(QStringLiteral("User Object"))
                                       : Translate(QFileInfo(image).completeBaseName()));
        });
}

} // namespace orbel

// -- text record --------------------------------------------------------------------------------

namespace orbel {

QString clsPanel::MakeData() {
    FieldWriter w;
    // ReadData takes these fields back in the same order. A position's record has fixed before
    // visible, so the two layouts are not interchangeable.
    w.Add(image_).AddFlag(Visible()).AddFlag(Fixed());
    return MakeRecordHead(*this, kClassName, Typ()) + MakeControlData(*control_) + w.Text();
}

void clsPanel::ReadData(const QString& rest) {
    FieldReader reader(rest);
    if (!ReadObjectHead(reader, *this)) return;
    ReadControlData(reader, *control_);
    SetImage(reader.Next().value_or(QString()));
    // SetImage has just turned stretching on, so the picture takes the rectangle of the box.
    control_->image = control_->label;
    // A record that ends early leaves the visible and fixed states as they are.
    if (const auto f = reader.Next()) SetVisible(FieldFlag(*f));
    if (const auto f = reader.Next()) SetFixed(FieldFlag(*f));
    GraphicChanged();
}

} // namespace orbel
