/*
 * Gives a control panel module its eight outputs and eight inputs and numbers them after the
 * units' own. The constructor creates them, each pointing back to the module that owns it; the
 * Number methods use that link and the module's id. Outputs and inputs are disconnected by
 * separate methods, and Remove takes the whole module down. The text record carries only the
 * common head.
 */
#include "model/objects/clsIOModule.h"

#include "model/objects/ModelHooks.h"
#include "model/objects/OwnedList.h"
#include "model/objects/RecordFields.h"
#include "model/objects/clsAllowedObject.h"
#include "shell/Translate.h"

namespace orbel {

static const ClassRegistration regIOModule{clsIOModule::kClassName,
                                           [] { return std::make_unique<clsIOModule>(); }};

clsIOModule::clsIOModule() : ModelObject(kClassName) {
    for (int k = 1; k <= kIOs; ++k) {
        auto out = std::make_unique<clsExtOutput>();
        out->SetParent(this);
        out->Index = k;
        outputs_.push_back(std::move(out));
        auto in = std::make_unique<clsExtInput>();
        in->SetParent(this);
        in->Index = k;
        inputs_.push_back(std::move(in));
    }
    RegisterAllowedObjects(ClassName(), {});
}

clsIOModule::~clsIOModule() = default;

clsExtInput* clsIOModule::Input(int b) const {
    return OwnedAt(inputs_, b);
}

clsExtOutput* clsIOModule::Output(int b) const {
    return OwnedAt(outputs_, b);
}

std::vector<clsExtInput*> clsIOModule::Inputs() const {
    return OwnedPointers(inputs_);
}

std::vector<clsExtOutput*> clsIOModule::Outputs() const {
    return OwnedPointers(outputs_);
}

void clsIOModule::SetTyp(const QString& value) {
    StoreTyp(value);
    if (!value.isEmpty() && HasNode()) SetText(Translate(value));
}

void clsIOModule::SetNode() {
    SetText(Translate(kClassName));
}

ModelObject* clsIOModule::CopyObject(ModelObject* target) {
    return CopyCommonSettings(target, false);
}

void clsIOModule::Remove() {
    // The hook runs while the module is still complete; the children, outputs and inputs follow,
    // and the object itself goes last.
    HookMarkObjectRemoved(this);
    RemoveChildren();
    for (auto& o : outputs_)
        o->Remove();
    for (auto& i : inputs_)
        i->Remove();
    // The panel collects its modules from the tree, so the others are numbered again the
    // next time its list is asked for.
    RemoveNodeAndDestroy();
}

void clsIOModule::RemoveConnections() {
    for (auto& o : outputs_)
        o->SwitchOffAndDisconnectAll();
}

void clsIOModule::RemoveInputConnections() {
    for (auto& i : inputs_)
        i->SetObject(nullptr);
}

// The record holds the common head only; the wiring of the module's inputs and outputs is
// saved in the project file's input and output sections.
QString clsIOModule::MakeData() {
    return MakeRecordHead(*this, kClassName, Typ());
}

void clsIOModule::ReadData(const QString& rest) {
    FieldReader reader(rest);
    // StoreTyp is used instead of SetTyp so that reading the type doesn't replace the node text.
    if (!ReadObjectHead(reader, *this, [this](const QString& type) { StoreTyp(type); })) return;
}

int clsExtOutput::ConsecutiveIndex() const {
    // Index 3 of module 2 gives 8 x 1 + 3 = 11. Without a parent the id counts as 0 and the result
    // is Index - 8, which is never above 0.
    return 8 * ((parent_ ? parent_->id : 0) - 1) + Index;
}

int clsExtOutput::Number() const {
    return gUnitIOs + ConsecutiveIndex();
}

int clsExtInput::Number() const {
    // Same arithmetic as for outputs, so an input and an output with the same module and Index
    // share a number.
    return gUnitIOs + 8 * ((parent_ ? parent_->id : 0) - 1) + Index;
}

} // namespace orbel
