#include "model/objects/ModelObject.h"

#include "model/objects/EquipmentGraphics.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelHooks.h"
#include "model/objects/ModelTree.h"
#include "model/objects/OwnedList.h"
#include "model/objects/clsInstallation.h"
#include "shell/Translate.h"

#include <QHash>
#include <algorithm>
#include <map>
#include <set>

namespace orbel {

// ---------------------------------------------------------------------------------------
// Weak targets. The registry is never destroyed, so objects that outlive static
// destruction still find it.

constinit WeakTargetSlots gWeakTargetSlots;

namespace {

// Ids are handed out in sequence, so the id itself spreads the living objects over the slots:
// a lookup is nearly always one probe. Linear probing, at most half full; a removal shifts the
// entries that follow it back, so no slot is ever left as a tombstone. The slots are published
// in gWeakTargetSlots, where the inlined lookup reads them.
class TargetTable {
public:
    void Insert(std::uint64_t id, WeakTarget* target) {
        if (2 * (count_ + 1) > slots_.size()) Grow();
        Place(id, target);
        ++count_;
    }
    void Erase(std::uint64_t id) {
        if (slots_.empty()) return;
        std::size_t hole = id & mask_;
        while (slots_[hole].id != id) {
            if (slots_[hole].id == 0) return;
            hole = (hole + 1) & mask_;
        }
        for (std::size_t next = (hole + 1) & mask_; slots_[next].id != 0; next = (next + 1) & mask_) {
            // An entry may fill the hole when its home slot does not lie after the hole, on
            // the way round from the hole to where the entry stands.
            const std::size_t home = slots_[next].id & mask_;
            const bool homeAfterHole =
                hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
            if (homeAfterHole) continue;
            slots_[hole] = slots_[next];
            hole = next;
        }
        slots_[hole] = WeakTargetSlot{};
        --count_;
    }

private:
    void Place(std::uint64_t id, WeakTarget* target) {
        std::size_t i = id & mask_;
        while (slots_[i].id != 0)
            i = (i + 1) & mask_;
        slots_[i] = WeakTargetSlot{id, target};
    }
    void Grow() {
        std::vector<WeakTargetSlot> old(slots_.empty() ? 1024 : 2 * slots_.size());
        old.swap(slots_);
        mask_ = slots_.size() - 1;
        for (const WeakTargetSlot& s : old)
            if (s.id != 0) Place(s.id, s.target);
        gWeakTargetSlots = WeakTargetSlots{slots_.data(), mask_};
    }
    std::vector<WeakTargetSlot> slots_;
    std::size_t mask_ = 0;
    std::size_t count_ = 0;
};

// Never destroyed, so objects that outlive static destruction still find it.
TargetTable& Targets() {
    static auto* table = new TargetTable;
    return *table;
}
std::uint64_t gNextWeakId = 0;
} // namespace

WeakTarget::WeakTarget() : weakId_(++gNextWeakId) {
    Targets().Insert(weakId_, this);
}
WeakTarget::~WeakTarget() {
    Targets().Erase(weakId_);
    ++gWeakTargetsDestroyed;
}

// ---------------------------------------------------------------------------------------
// Graphic controls

namespace {
std::set<int>& ControlIndices() {
    static auto* s = new std::set<int>;
    return *s;
}
std::int64_t gFrontZ = 0;
std::int64_t gBackZ = 0;
} // namespace

GraphicControl::GraphicControl() {
    auto& used = ControlIndices();
    index_ = used.empty() ? 1 : *used.rbegin() + 1;
    used.insert(index_);
    LabelToFront();
    ImageToFront();
}

GraphicControl::~GraphicControl() {
    ControlIndices().erase(index_);
    // The selection must not keep pointing at an unloaded control.
    if (gCurrentControl == this) gCurrentControl = nullptr;
}

std::vector<int> GraphicControl::IndicesInUse() {
    return {ControlIndices().begin(), ControlIndices().end()};
}

std::size_t GraphicControl::CountInUse() {
    return ControlIndices().size();
}

std::int64_t GraphicControl::NextZ(bool front) {
    return front ? ++gFrontZ : --gBackZ;
}

// ---------------------------------------------------------------------------------------
// ModelObject

ModelObject::ModelObject(QString className) : className_(std::move(className)) {}

ModelObject::~ModelObject() {
    // Children go first, while their parent is still whole.
    while (!children_.empty())
        children_.pop_back();
    if (gCurrentNode.get() == this) gCurrentNode.reset();
}

void ModelObject::SetNode() {
    SetText(Translate(ClassName()));
}

double ModelObject::Operation() const {
    const ModelObject* root = gInstallation;
    return root && root != this ? root->Operation() : 0.0;
}

std::int32_t ModelObject::BasketsCount() const {
    return parent_ ? parent_->BasketsCount() : 0;
}

void ModelObject::Remove() {
    HookMarkObjectRemoved(this);
    RemoveAllChildren();
    RemoveNodeAndDestroy();
}

void ModelObject::SetControlStretch(bool stretch) {
    if (!control_) return;
    control_->Stretch = stretch;
    GraphicChanged();
}

void ModelObject::SetControlCaption(const QString& text) {
    if (!control_) return;
    control_->Caption = text;
    GraphicChanged();
}

void ModelObject::SetControlColor(std::int32_t color) {
    if (!control_) return;
    control_->BackColor = color;
    GraphicChanged();
}

void ModelObject::ZorderControl(int pos, ZorderSteps steps) {
    if (!control_) return;
    ZorderLabelAndImage(control_.get(), pos == 1, steps);
    GraphicChanged();
}

void ModelObject::SetControlVisible(HiddenLabelStyles& hidden, bool visible) {
    if (!control_) return;
    hidden.Apply(*control_, visible);
    GraphicChanged();
}

ModelObject* ModelObject::CopyCommonSettings(ModelObject* target, bool withImage) const {
    if (!target) return nullptr;
    target->SetTyp(Typ());
    target->SetDescription(Description());
    if (withImage) target->SetImage(Image());
    return target;
}

void ModelObject::RemoveAllChildren() {
    while (ModelObject* first = FirstChild()) {
        first->Remove();
        // A child whose Remove left its node must not stop the loop.
        if (FirstChild() == first) first->RemoveNodeAndDestroy();
    }
}

void ModelObject::RemoveNodeAndDestroy() {
    ReleaseControl();
    if (tree_) {
        std::unique_ptr<ModelObject> self = tree_->Take(this);
        // self goes out of scope here and destroys the object.
    } else if (parent_) {
        // Hung below a parent that is outside the tree: the parent still owns it.
        ModelObject* p = parent_;
        auto it = std::find_if(p->children_.begin(), p->children_.end(),
                               [this](const auto& c) { return c.get() == this; });
        if (it != p->children_.end()) {
            std::unique_ptr<ModelObject> self = std::move(*it);
            p->children_.erase(it);
            ++gModelRevision;
            self->parent_ = nullptr;
        }
    }
}

GraphicControl* ModelObject::CreateControl() {
    control_ = std::make_unique<GraphicControl>();
    control_->Visible = true;
    control_->ImageVisible = true;
    return control_.get();
}

ModelObject* ModelObject::Child(int index) const {
    return index >= 0 && index < ChildCount() ? children_[static_cast<std::size_t>(index)].get() : nullptr;
}

std::vector<ModelObject*> ModelObject::Children() const {
    return OwnedPointers(children_);
}

int ModelObject::IndexInParent() const {
    if (parent_) {
        for (int i = 0; i < parent_->ChildCount(); ++i)
            if (parent_->children_[static_cast<std::size_t>(i)].get() == this) return i;
        return -1;
    }
    if (tree_) {
        auto top = tree_->TopLevel();
        auto it = std::find(top.begin(), top.end(), this);
        return it == top.end() ? -1 : static_cast<int>(it - top.begin());
    }
    return -1;
}

ModelObject* ModelObject::NextSibling() const {
    int i = IndexInParent();
    if (i < 0) return nullptr;
    if (parent_) return parent_->Child(i + 1);
    auto top = tree_->TopLevel();
    return i + 1 < static_cast<int>(top.size()) ? top[static_cast<std::size_t>(i + 1)] : nullptr;
}

ModelObject* ModelObject::PreviousSibling() const {
    int i = IndexInParent();
    if (i <= 0) return nullptr;
    if (parent_) return parent_->Child(i - 1);
    return tree_->TopLevel()[static_cast<std::size_t>(i - 1)];
}

ModelObject* ModelObject::Root() const {
    const ModelObject* n = this;
    while (n->parent_)
        n = n->parent_;
    return const_cast<ModelObject*>(n);
}

bool ModelObject::IsDescendantOf(const ModelObject* ancestor) const {
    for (const ModelObject* p = parent_; p; p = p->parent_)
        if (p == ancestor) return true;
    return false;
}

void ModelObject::Walk(const std::function<void(ModelObject*)>& visit) {
    visit(this);
    // Copy: a visitor may not change the children, but be safe against appends.
    for (ModelObject* c : Children())
        c->Walk(visit);
}

void ModelObject::SetKey(const QString& key) {
    if (tree_)
        tree_->KeyChanging(this, key);
    else
        key_ = key;
    if (tree_) tree_->NotifyChanged(this);
}

long ModelObject::KeyNumber() const {
    return KeyNumberOf(key_);
}

void ModelObject::SetText(const QString& text) {
    text_ = text;
    if (tree_) tree_->NotifyChanged(this);
}

void ModelObject::SetNodeImage(const QString& image) {
    nodeImage_ = image;
    if (tree_) tree_->NotifyChanged(this);
}

void ModelObject::SetBold(bool bold) {
    bold_ = bold;
    if (tree_) tree_->NotifyChanged(this);
}

void ModelObject::SetExpanded(bool expanded) {
    expanded_ = expanded;
    if (tree_) tree_->NotifyChanged(this);
}

void ModelObject::GraphicChanged() {
    if (tree_) tree_->NotifyGraphic(this);
}

// ---------------------------------------------------------------------------------------
// Factory

namespace {
std::map<QString, ObjectMaker>& Makers() {
    static auto* m = new std::map<QString, ObjectMaker>;
    return *m;
}
} // namespace

ClassRegistration::ClassRegistration(const QString& name, ObjectMaker maker) {
    Makers()[name] = std::move(maker);
}

std::unique_ptr<ModelObject> CreateObjectOfClass(const QString& name, bool fromXml) {
    QString n = name;
    if (fromXml) n.replace('_', ' ');
    auto it = Makers().find(n);
    if (it == Makers().end()) return nullptr;
    return it->second();
}

QStringList RegisteredClassNames() {
    QStringList out;
    for (const auto& [name, maker] : Makers())
        out << name;
    return out;
}

} // namespace orbel
