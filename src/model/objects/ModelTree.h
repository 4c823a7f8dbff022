#pragma once
// The installation tree: top-level nodes (normally one installation root), the node
// collection in the order nodes were added (gNodes index order), node keys, and the
// observers that views (tree window, main graphic) attach to.

#include "model/objects/ModelObject.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace orbel {

// Relationship codes of AddObjectNode (as the tree control's).
enum TreeRelationship { tvwFirst = 0, tvwLast = 1, tvwNext = 2, tvwPrevious = 3, tvwChild = 4 };

// Observers of model changes. Called after the change unless named "AboutTo".
class TreeObserver {
public:
    virtual ~TreeObserver() = default;
    // node arrives with its whole subtree (a moved node brings its children).
    virtual void NodeInserted(ModelObject* node) { (void)node; }
    virtual void NodeAboutToBeRemoved(ModelObject* node) { (void)node; }
    // parent nullptr: a top-level node; row: its former index.
    virtual void NodeRemoved(ModelObject* parent, int row) { (void)parent, (void)row; }
    // Key, text, image, bold or expanded changed.
    virtual void NodeChanged(ModelObject* node) { (void)node; }
    virtual void GraphicChanged(ModelObject* node) { (void)node; }
    // The whole tree was emptied.
    virtual void TreeCleared() {}
};

class ModelTree {
public:
    ModelTree() = default;
    ~ModelTree();
    ModelTree(const ModelTree&) = delete;
    ModelTree& operator=(const ModelTree&) = delete;

    // Hangs obj in at relationship to relative (nullptr: a new top-level node). Returns
    // nullptr and leaves obj with the caller when relative is not in this tree.
    ModelObject* Insert(ModelObject* relative, int relationship, std::unique_ptr<ModelObject>& obj);
    // Takes a node with its subtree out of the tree (observers told); the caller owns it.
    std::unique_ptr<ModelObject> Take(ModelObject* node);
    // Moves node with its subtree (same object, same key) to relationship of relative; the
    // observers see a removal and an insertion. False, nothing moved, when relative is the
    // node itself, lies below it or is not in this tree.
    bool MoveNode(ModelObject* node, ModelObject* relative, int relationship);
    // Empties the tree (objects destroyed without their Remove).
    void Clear();

    // Node collection in index order (order of adding).
    int Count() const;
    ModelObject* Item(int index) const; // 0-based
    std::vector<ModelObject*> Nodes() const;
    // The first node of the collection's root, or nullptr.
    ModelObject* Root() const;
    std::vector<ModelObject*> TopLevel() const;
    ModelObject* FindByKey(const QString& key) const;

    void AddObserver(TreeObserver* o);
    void RemoveObserver(TreeObserver* o);

    // Used by ModelObject to announce changes.
    // A moving robot changes its graphic at every step and a basket its node at every put,
    // mostly with no view attached: whether anyone observes is asked where the change is told.
    void NotifyChanged(ModelObject* node) {
        if (!observers_.empty()) TellChanged(node);
    }
    void NotifyGraphic(ModelObject* node) {
        if (!observers_.empty()) TellGraphic(node);
    }

private:
    friend class ModelObject;
    void TellChanged(ModelObject* node);
    void TellGraphic(ModelObject* node);
    void Detach(ModelObject* node, std::unique_ptr<ModelObject>* out);
    void Unlink(ModelObject* node); // tree_ = nullptr over the subtree
    // The key index: a project's records find their parents by key while it loads, so a
    // lookup must not walk the tree.
    void IndexKey(ModelObject* node);
    void UnindexKey(ModelObject* node);
    void KeyChanging(ModelObject* node, const QString& newKey);
    std::vector<std::unique_ptr<ModelObject>> roots_;
    // Every linked node in the order it was added. An unlinked node leaves a hole (nullptr)
    // at once, so no entry outlives its object; the holes are closed when the order is next
    // read, so removing many nodes costs no more than removing one each.
    void CloseHoles() const;
    mutable std::vector<ModelObject*> order_;
    mutable std::size_t holes_ = 0;
    std::unordered_map<QString, std::vector<ModelObject*>> keys_;
    std::vector<TreeObserver*> observers_;
};

// The installation tree of the program: the node collection.
ModelTree& gNodes();

// Next key from gNodeKeyCounter: the counter grows by 1, the key is its number and "K".
QString NextNodeKey();
// After a stored key is read: the counter takes the key's number when higher.
void RaiseNodeKeyCounter(const QString& key);
// The number of a key "12K" (0 when it is no key).
long KeyNumberOf(const QString& key);

// Hangs obj into the tree (steps of the protocol): the node is added at relationship to
// relative, obj's SetNode runs (default node text, reactions), text replaces the node text
// when not empty, the node gets the next key when forceKey or outside loading, and outside
// loading robots are renumbered, positions ordered and the default image set. Returns the
// object (now owned by the tree) or nullptr, leaving obj with the caller, when the node
// cannot be added.
ModelObject* AddObjectNode(ModelObject* relative, int relationship, std::unique_ptr<ModelObject>& obj,
                           const QString& text = {}, bool forceKey = false);
template <class T>
T* AddObjectNode(ModelObject* relative, int relationship, std::unique_ptr<T> obj, const QString& text = {},
                 bool forceKey = false) {
    std::unique_ptr<ModelObject> o(obj.release());
    return static_cast<T*>(AddObjectNode(relative, relationship, o, text, forceKey));
}

} // namespace orbel
