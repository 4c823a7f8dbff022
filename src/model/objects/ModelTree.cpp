/*
 * Owns the model objects as a forest of roots and keeps two indexes over it: order_ lists the
 * nodes in order of adding, and keys_ finds them by key. Insert links a subtree into both, Detach
 * takes it out, and MoveNode is one after the other. These and Clear raise gModelRevision, which
 * kept query results are checked against, and tell the observers. Removal leaves null slots in
 * order_ that are closed up before it is read by position. AddObjectNode inserts into the shared
 * tree and then sees to the key, numbering and image.
 */
#include "model/objects/ModelTree.h"

#include "model/objects/DefaultLooks.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/OwnedList.h"

#include <algorithm>
#include <array>

namespace orbel {

namespace {
// Calls each observer of the list as it stood before the first call: one may come or go
// during the calls. A tree has a few observers (its views): they are copied on the stack, as a
// moving robot tells its graphic at every step.
template <class Call> void TellObservers(const std::vector<TreeObserver*>& observers, const Call& call) {
    constexpr std::size_t kInPlace = 8;
    const std::size_t count = observers.size();
    if (count == 0) return;
    if (count > kInPlace) {
        for (TreeObserver* o : std::vector<TreeObserver*>(observers))
            call(o);
        return;
    }
    std::array<TreeObserver*, kInPlace> copy{};
    std::copy_n(observers.begin(), count, copy.begin());
    for (std::size_t i = 0; i < count; ++i)
        call(copy[i]);
}
} // namespace

ModelTree& gNodes() {
    // Never destroyed: objects still in the tree at exit are not torn down piecemeal.
    static auto* tree = new ModelTree;
    return *tree;
}

// Observers are dropped first so that none is called during teardown, and the nodes are unlinked
// before they are destroyed so that none still points to this tree.
ModelTree::~ModelTree() {
    observers_.clear();
    for (auto& r : roots_)
        Unlink(r.get());
    roots_.clear();
}

void ModelTree::IndexKey(ModelObject* node) {
    if (!node->key_.isEmpty()) keys_[node->key_].push_back(node);
}

// Looks the node up under its present key, so it must run before key_ changes. An emptied list is
// removed along with its key.
void ModelTree::UnindexKey(ModelObject* node) {
    if (node->key_.isEmpty()) return;
    auto it = keys_.find(node->key_);
    if (it == keys_.end()) return;
    std::erase(it->second, node);
    if (it->second.empty()) keys_.erase(it);
}

void ModelTree::KeyChanging(ModelObject* node, const QString& newKey) {
    UnindexKey(node);
    node->key_ = newKey;
    IndexKey(node);
}

// Takes node and its whole subtree out of both indexes without destroying anything. The slot in
// order_ is set to null rather than erased, as erasing would make the orderIndex_ of all later
// nodes wrong.
void ModelTree::Unlink(ModelObject* node) {
    if (node->tree_ == this) {
        UnindexKey(node);
        // Clear empties order_ before it unlinks, so the stored index can lie beyond the end; then
        // no hole is counted.
        if (node->orderIndex_ < order_.size() && order_[node->orderIndex_] == node) {
            order_[node->orderIndex_] = nullptr;
            ++holes_;
        }
    }
    node->tree_ = nullptr;
    for (auto& c : node->children_)
        Unlink(c.get());
}

// Takes ownership only on success: each refusal returns before obj is moved from, so the caller
// still holds the object. Without a relative the node becomes the last root and relationship is
// ignored.
ModelObject* ModelTree::Insert(ModelObject* relative, int relationship, std::unique_ptr<ModelObject>& obj) {
    if (!obj || obj->tree_) return nullptr;
    ModelObject* node = obj.get();
    ModelObject* parent = nullptr;
    std::size_t at = 0;
    if (!relative) {
        at = roots_.size();
    } else {
        if (relative->tree_ != this) return nullptr;
        if (relationship == tvwChild) {
            parent = relative;
            at = parent->children_.size();
        } else {
            parent = relative->parent_;
            int idx = relative->IndexInParent();
            std::size_t count = parent ? parent->children_.size() : roots_.size();
            switch (relationship) {
            case tvwFirst:
                at = 0;
                break;
            case tvwLast:
                at = count;
                break;
            // For a relative at index 2, tvwNext inserts at 3 and tvwPrevious at 2, which pushes
            // the relative to 3.
            case tvwNext:
                at = static_cast<std::size_t>(idx + 1);
                break;
            case tvwPrevious:
                at = static_cast<std::size_t>(idx);
                break;
            default:
                return nullptr;
            }
        }
    }
    auto& list = parent ? parent->children_ : roots_;
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), std::move(obj));
    ++gModelRevision;
    node->parent_ = parent;
    // The whole subtree is appended to order_, parent before children, wherever it sits among its
    // siblings. The index is the slot number with holes counted, so it matches order_ as it
    // stands.
    std::function<void(ModelObject*)> link = [&](ModelObject* n) {
        n->tree_ = this;
        n->orderIndex_ = order_.size();
        order_.push_back(n);
        IndexKey(n);
        for (auto& c : n->children_)
            link(c.get());
    };
    link(node);
    if (node->nodeImage_.isEmpty()) node->nodeImage_ = node->ClassName();
    TellObservers(observers_, [node](TreeObserver* o) { o->NodeInserted(node); });
    return node;
}

// Observers hear of the removal twice: while the node is still in place, and afterwards by parent
// and row only. The row is worked out before the first call, so an observer must not change that
// list of siblings during it.
void ModelTree::Detach(ModelObject* node, std::unique_ptr<ModelObject>* out) {
    ModelObject* parent = node->parent_;
    int row = node->IndexInParent();
    if (row < 0) return;
    TellObservers(observers_, [node](TreeObserver* o) { o->NodeAboutToBeRemoved(node); });
    auto& list = parent ? parent->children_ : roots_;
    std::unique_ptr<ModelObject> owned = std::move(list[static_cast<std::size_t>(row)]);
    list.erase(list.begin() + row);
    ++gModelRevision;
    owned->parent_ = nullptr;
    Unlink(owned.get());
    TellObservers(observers_, [parent, row](TreeObserver* o) { o->NodeRemoved(parent, row); });
    *out = std::move(owned);
}

std::unique_ptr<ModelObject> ModelTree::Take(ModelObject* node) {
    std::unique_ptr<ModelObject> out;
    if (node && node->tree_ == this) Detach(node, &out);
    return out;
}

bool ModelTree::MoveNode(ModelObject* node, ModelObject* relative, int relationship) {
    if (!node || node->tree_ != this || !relative || relative->tree_ != this) return false;
    // A node cannot go next to itself or into its own subtree: taking it out would take the
    // relative along, leaving no place to insert.
    if (relative == node || relative->IsDescendantOf(node)) return false;
    // The relative's index is read after the removal, so moving A after C in A, B, C inserts at 2
    // and gives B, C, A. The moved subtree goes to the end of the index order.
    std::unique_ptr<ModelObject> owned = Take(node);
    return Insert(relative, relationship, owned) != nullptr;
}

void ModelTree::Clear() {
    // The roots are moved into a local list so that the tree is already empty while the objects
    // are destroyed. Observers get one TreeCleared at the end instead of a notice per node.
    auto roots = std::move(roots_);
    roots_.clear();
    ++gModelRevision;
    order_.clear();
    holes_ = 0;
    keys_.clear();
    for (auto& r : roots)
        Unlink(r.get());
    roots.clear();
    TellObservers(observers_, [](TreeObserver* o) { o->TreeCleared(); });
}

// Closes up order_ and renumbers the nodes: A, null, C becomes A, C, and C's index goes from 2 to
// 1. Unlink relies on index and slot agreeing.
void ModelTree::CloseHoles() const {
    if (holes_ == 0) return;
    std::erase(order_, nullptr);
    for (std::size_t i = 0; i < order_.size(); ++i)
        order_[i]->orderIndex_ = i;
    holes_ = 0;
}

int ModelTree::Count() const {
    return static_cast<int>(order_.size() - holes_);
}

// Returns a copy, so the list itself stays intact if the tree changes while a caller goes through
// it.
std::vector<ModelObject*> ModelTree::Nodes() const {
    CloseHoles();
    return order_;
}

ModelObject* ModelTree::Item(int index) const {
    CloseHoles();
    return index >= 0 && index < Count() ? order_[static_cast<std::size_t>(index)] : nullptr;
}

ModelObject* ModelTree::Root() const {
    // The earliest added node decides, not the first entry of roots_, which may be a root inserted
    // in front later.
    ModelObject* first = Item(0);
    return first ? first->Root() : nullptr;
}

std::vector<ModelObject*> ModelTree::TopLevel() const {
    return OwnedPointers(roots_);
}

ModelObject* ModelTree::FindByKey(const QString& key) const {
    auto it = keys_.find(key);
    if (it == keys_.end() || it->second.empty()) return nullptr;
    if (it->second.size() == 1) return it->second.front();
    // Two nodes share the key: the one added first answers.
    for (ModelObject* o : order_)
        if (o && o->Key() == key) return o;
    return nullptr;
}

void ModelTree::AddObserver(TreeObserver* o) {
    if (std::find(observers_.begin(), observers_.end(), o) == observers_.end()) observers_.push_back(o);
}

void ModelTree::RemoveObserver(TreeObserver* o) {
    std::erase(observers_, o);
}

void ModelTree::TellChanged(ModelObject* node) {
    TellObservers(observers_, [node](TreeObserver* o) { o->NodeChanged(node); });
}

void ModelTree::TellGraphic(ModelObject* node) {
    TellObservers(observers_, [node](TreeObserver* o) { o->GraphicChanged(node); });
}

// ---------------------------------------------------------------------------------------

long KeyNumberOf(const QString& key) {
    // "12K" gives 12; "K", "12" and "-3K" give 0, which stands for no usable number.
    if (!key.endsWith('K')) return 0;
    bool ok = false;
    long n = key.left(key.size() - 1).toLong(&ok);
    return ok && n > 0 ? n : 0;
}

QString NextNodeKey() {
    ++gNodeKeyCounter;
    return QString::number(gNodeKeyCounter) + 'K';
}

// Keeps new keys clear of existing ones: with the counter at 5, "12K" raises it to 12 and the next
// key is "13K", while "3K" changes nothing.
void RaiseNodeKeyCounter(const QString& key) {
    long n = KeyNumberOf(key);
    if (n > gNodeKeyCounter) gNodeKeyCounter = n;
}

ModelObject* AddObjectNode(ModelObject* relative, int relationship, std::unique_ptr<ModelObject>& obj,
                           const QString& text, bool forceKey) {
    if (!obj) return nullptr;
    ModelObject* node = gNodes().Insert(relative, relationship, obj);
    if (!node) return nullptr;
    node->SetNode();
    if (!text.isEmpty()) node->SetText(text);
    // During loading a node gets a new key only with forceKey. Numbering and the default image are
    // skipped then, so gRobots and gLinePositions lack the node until they are next rebuilt.
    if (forceKey || !gLoadingInstallation) node->SetKey(NextNodeKey());
    if (!gLoadingInstallation) {
        if (node->ClassName() == QLatin1String("Robot"))
            RenumberRobots();
        else if (node->ClassName() == QLatin1String("Position"))
            OrderLinePositions();
        SetDefaultImage(node);
    }
    return node;
}

} // namespace orbel
