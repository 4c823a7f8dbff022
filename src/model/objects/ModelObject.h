#pragma once
// The installation model: every equipment object derives from ModelObject, which is at the
// same time its node in the installation tree (ordered children owned by the parent, node key
// "nK", node text, image, bold, expanded) and carries the common object protocol.
//
// How to add a model class (one class per file, src/model/clsXxx.h/.cpp):
//   1. Derive from ModelObject; the constructor passes the stored class name
//      (ModelObject(kClassName)), sets its Types/default type without reactions (StoreTyp),
//      makes its graphic control (CreateControl) when it is drawn, and registers its
//      allowed-children rows: RegisterAllowedObjects(ClassName(), {"Accessory[Pump], Module; 3; 0; 0;",
//      ...}).
//   2. Override only the protocol members the class has. The defaults do what a call of a
//      missing member does: nothing, none, 0 (Move, Zorder, Image, CopyObject ...), except
//      Operation (the installation's hours) and BasketsCount (the parent's count).
//   3. Override SetNode() for the node setter's reactions; skip them while gLoadingInstallation.
//   4. In the .cpp, register the class with the factory once:
//        static const ClassRegistration reg{"Position", [] { return std::make_unique<clsPosition>(); }};
//      No other file needs to change; CreateObjectOfClass("Position") then makes it.
//   5. Cross references to other objects are ObjectRef<T> (weak: empty once the target is gone).
//   6. Change node texts, images and graphic state only through the setters, which tell the
//      observers (tree window, main graphic) about the change.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <vector>

struct _xmlNode; // libxml2 element (xmlNode)

namespace orbel {

// ---------------------------------------------------------------------------------------
// Weak references: every model object (and any other object derived from WeakTarget) has a
// unique id for the run; ObjectRef<T> holds the id and finds the object only while it lives.

class ModelObject;

class WeakTarget {
public:
    WeakTarget();
    WeakTarget(const WeakTarget&) = delete;
    WeakTarget& operator=(const WeakTarget&) = delete;
    virtual ~WeakTarget();
    std::uint64_t WeakId() const { return weakId_; }
    // The object as a node of the installation tree, if it is one: references to tree nodes are
    // resolved without a walk through the class tree.
    virtual ModelObject* AsModelObject() { return nullptr; }
    static WeakTarget* Lookup(std::uint64_t id);

private:
    std::uint64_t weakId_;
};

// The registry's slots, read in place by every lookup: a reference is resolved many times per
// record on a running line, so the probe is inlined. Ids are handed out in sequence and spread
// the living objects over the slots; linear probing, at most half full, an empty slot has id 0.
// Plain data, constant-initialised and never freed: objects that outlive static destruction
// still find it.
struct WeakTargetSlot {
    std::uint64_t id = 0;
    WeakTarget* target = nullptr;
};
struct WeakTargetSlots {
    WeakTargetSlot* entries = nullptr;
    std::size_t mask = 0;
};
extern constinit WeakTargetSlots gWeakTargetSlots;

// How many weak targets have been destroyed so far: what resolved a set of references once
// (a per-record list of robots) may keep the objects it found while this stays the same.
inline constinit std::uint64_t gWeakTargetsDestroyed = 0;

inline WeakTarget* WeakTarget::Lookup(std::uint64_t id) {
    const WeakTargetSlots table = gWeakTargetSlots;
    if (!table.entries) return nullptr;
    for (std::size_t i = id & table.mask;; i = (i + 1) & table.mask) {
        const WeakTargetSlot& s = table.entries[i];
        if (s.id == id) return s.target;
        if (s.id == 0) return nullptr;
    }
}

template <class T> class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(std::nullptr_t) {}
    ObjectRef(T* p) : id_(p ? static_cast<const WeakTarget*>(p)->WeakId() : 0) {}
    T* get() const {
        WeakTarget* target = id_ ? WeakTarget::Lookup(id_) : nullptr;
        if (!target) return nullptr;
        if constexpr (std::is_same_v<T, WeakTarget>) {
            return target;
        } else if constexpr (std::is_same_v<T, ModelObject>) {
            return target->AsModelObject();
        } else {
            // Most references name an object of exactly their class: that needs no walk through
            // the class tree. An object being destroyed already has the type of the base whose
            // destructor runs, so it still takes the checked road below.
            if (typeid(*target) == typeid(T)) return static_cast<T*>(target);
            return dynamic_cast<T*>(target);
        }
    }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const ObjectRef& o) const { return id_ == o.id_; }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { id_ = 0; }

private:
    std::uint64_t id_ = 0;
};

namespace detail {
inline constinit std::uint64_t refListRevisions = 0;
}

// A list of weak references in order; dead entries are skipped by Objects().
template <class T> class ObjectRefList {
public:
    void Add(T* p) {
        items_.push_back(ObjectRef<T>(p));
        Changed();
    }
    void Clear() {
        items_.clear();
        Changed();
    }
    bool Contains(const T* p) const {
        for (const auto& r : items_)
            if (r.get() == p && p) return true;
        return false;
    }
    void RemoveAll(const T* p) {
        std::erase_if(items_, [p](const ObjectRef<T>& r) { return r.get() == p; });
        Changed();
    }
    // Changes with every change of the list, to a value no list had before (0: never changed).
    std::uint64_t Revision() const { return revision_; }
    // The living objects in order.
    std::vector<T*> Objects() const {
        std::vector<T*> out;
        out.reserve(items_.size());
        for (const auto& r : items_)
            if (T* p = r.get()) out.push_back(p);
        return out;
    }
    int Count() const { return static_cast<int>(Objects().size()); }
    const std::vector<ObjectRef<T>>& Refs() const { return items_; }

private:
    void Changed() { revision_ = ++detail::refListRevisions; }
    std::vector<ObjectRef<T>> items_;
    std::uint64_t revision_ = 0;
};

// ---------------------------------------------------------------------------------------
// Graphic state of a drawn object, in twips: the label (lblBox element) and the image control
// (imgBox element of the same index) that the main graphic draws.

struct TwipsRect {
    float Left = 0, Top = 0, Width = 0, Height = 0;
    bool operator==(const TwipsRect&) const = default;
};

class GraphicControl {
public:
    // Takes the next index: highest index in use + 1.
    GraphicControl();
    ~GraphicControl();
    GraphicControl(const GraphicControl&) = delete;
    GraphicControl& operator=(const GraphicControl&) = delete;

    int Index() const { return index_; }
    static std::vector<int> IndicesInUse();
    static std::size_t CountInUse();

    TwipsRect label;                     // place and size of the label
    TwipsRect image;                     // place and size of the image control
    int BorderStyle = 0;                 // 0 none, 1 single line
    int BackStyle = 1;                   // 0 transparent, 1 opaque
    std::int32_t BackColor = 0x00C8C8C8; // colour integer: red + 256 green + 65536 blue
    QString Caption;
    QString Picture;          // file name shown by the image control ("" = none)
    bool Stretch = false;     // the image control stretches its picture
    bool Visible = true;      // label shown
    bool ImageVisible = true; // image control shown
    bool Fixed = false;       // pinned: Move leaves it where it is
    std::int64_t LabelZ = 0;  // higher is in front
    std::int64_t ImageZ = 0;

    // z-order helpers: 0 to the front, 1 to the back.
    void LabelToFront() { LabelZ = NextZ(true); }
    void LabelToBack() { LabelZ = NextZ(false); }
    void ImageToFront() { ImageZ = NextZ(true); }
    void ImageToBack() { ImageZ = NextZ(false); }

private:
    static std::int64_t NextZ(bool front);
    int index_;
};

// ---------------------------------------------------------------------------------------

class ModelTree;
class HiddenLabelStyles;
enum class ZorderSteps;

class ModelObject : public WeakTarget {
public:
    explicit ModelObject(QString className);
    ~ModelObject() override;
    ModelObject* AsModelObject() override { return this; }

    // -- common object protocol ------------------------------------------------------------
    // The stored class name, fixed at construction.
    const QString& ClassName() const { return className_; }
    // The type within the class. The default setter only stores it.
    virtual QString Typ() const { return typ_; }
    virtual void SetTyp(const QString& value) { typ_ = value; }
    virtual QStringList Types() const { return types_; }
    // The node setter's reactions, run by AddObjectNode right after the object got its node:
    // default: node text = the translated class name.
    virtual void SetNode();
    // The graphic control, or nullptr.
    virtual GraphicControl* Control() const { return control_.get(); }
    virtual QString Description() const { return description_; }
    virtual void SetDescription(const QString& text) { description_ = text; }
    // Operating hours; objects without their own answer the installation's.
    virtual double Operation() const;
    virtual void SetOperation(double hours) { (void)hours; }
    // Baskets handled; objects without their own counter answer their parent's.
    virtual std::int32_t BasketsCount() const;
    virtual void SetBasketsCount(std::int32_t count) { (void)count; }
    // Graphic members (twips). Defaults: nothing / none.
    virtual void Move(float x, float y, float w, float h) { (void)x, (void)y, (void)w, (void)h; }
    virtual void Zorder(int pos) { (void)pos; }
    virtual bool Visible() const { return false; }
    virtual void SetVisible(bool visible) { (void)visible; }
    virtual bool Fixed() const { return false; }
    virtual void SetFixed(bool fixed) { (void)fixed; }
    virtual QString Image() const { return {}; }
    virtual void SetImage(const QString& name) { (void)name; }
    virtual QString Caption() const { return {}; }
    virtual void SetCaption(const QString& text) { (void)text; }
    virtual std::int32_t Color() const { return 0; }
    virtual void SetColor(std::int32_t color) { (void)color; }
    // Copies the class's own settings into target (same class, with a node); nullptr when the
    // class cannot copy.
    virtual ModelObject* CopyObject(ModelObject* target) {
        (void)target;
        return nullptr;
    }
    // Removes the object with its subtree. When the object is in the tree it is destroyed:
    // do not touch it afterwards.
    virtual void Remove();
    // Default: nothing (classes that have the member call RemoveAllChildren()).
    virtual void RemoveChildren() {}
    // Project file records (written by the project-file code).
    virtual QString MakeData() { return {}; }
    virtual void ReadData(const QString& rest) { (void)rest; }
    virtual _xmlNode* MakeDataXML(_xmlNode* parent) {
        (void)parent;
        return nullptr;
    }
    virtual void ReadDataXML(_xmlNode* element) { (void)element; }

    // -- tree (the object is its own node) -------------------------------------------------
    bool HasNode() const { return tree_ != nullptr; } // linked into the tree
    ModelObject* Parent() const { return parent_; }
    int ChildCount() const { return static_cast<int>(children_.size()); }
    ModelObject* Child(int index) const; // 0-based; nullptr out of range
    ModelObject* FirstChild() const { return Child(0); }
    ModelObject* LastChild() const { return Child(ChildCount() - 1); }
    std::vector<ModelObject*> Children() const;
    ModelObject* NextSibling() const;
    ModelObject* PreviousSibling() const;
    int IndexInParent() const; // among the parent's children (or the top-level nodes)
    ModelObject* Root() const;
    bool IsDescendantOf(const ModelObject* ancestor) const;
    // Depth first, parent before children: this and everything below.
    void Walk(const std::function<void(ModelObject*)>& visit);

    QString Key() const { return key_; }
    void SetKey(const QString& key);
    long KeyNumber() const; // the number of "12K"; 0 without key
    QString Text() const { return text_; }
    void SetText(const QString& text);
    // The object's own name: its node text without what the tree adds to it for showing (a
    // line position's ID while the tree shows IDs). Records store this, never the shown text,
    // so that one object keeps one name in the records whatever the tree's options.
    virtual QString OwnName() const { return text_; }
    QString NodeImage() const { return nodeImage_; }
    void SetNodeImage(const QString& image);
    bool Bold() const { return bold_; }
    void SetBold(bool bold);
    bool Expanded() const { return expanded_; }
    void SetExpanded(bool expanded);

    // Tells the observers that the graphic state changed.
    void GraphicChanged();

protected:
    // Stores the type without reactions (constructors, readers).
    void StoreTyp(const QString& value) { typ_ = value; }
    void SetTypes(const QStringList& types) { types_ = types; }
    // Loads the label and image control pair (next index, brought to the front, shown).
    GraphicControl* CreateControl();
    void ReleaseControl() { control_.reset(); }
    // Remove on each first child until the node has none.
    void RemoveAllChildren();
    // The steps of Remove after the children are gone: observers, node out of the tree,
    // controls unloaded. Destroys the object when it was in the tree.
    void RemoveNodeAndDestroy();
    // Graphic members of the classes whose graphic state is their control: none / nothing
    // without a control. The setters tell the observers, except SetControlFixed (pinning
    // changes nothing drawn).
    bool ControlVisible() const { return control_ && control_->ImageVisible; }
    bool ControlFixed() const { return control_ && control_->Fixed; }
    bool ControlStretch() const { return control_ && control_->Stretch; }
    QString ControlCaption() const { return control_ ? control_->Caption : QString(); }
    std::int32_t ControlColor() const { return control_ ? control_->BackColor : 0; }
    void SetControlFixed(bool fixed) {
        if (control_) control_->Fixed = fixed;
    }
    void SetControlStretch(bool stretch);
    void SetControlCaption(const QString& text);
    void SetControlColor(std::int32_t color);
    // Label and image to the back (pos 1) or to the front (any other) in the given steps.
    void ZorderControl(int pos, ZorderSteps steps);
    // Shows or hides the picture; the label stays shown with the styles hidden keeps.
    void SetControlVisible(HiddenLabelStyles& hidden, bool visible);
    // The CopyObject of most classes: type and description (and the image withImage) into
    // target; nullptr without target.
    ModelObject* CopyCommonSettings(ModelObject* target, bool withImage = true) const;

    QString typ_;
    QStringList types_;
    QString description_;
    std::unique_ptr<GraphicControl> control_;

private:
    friend class ModelTree;
    QString className_;
    QString key_, text_, nodeImage_;
    bool bold_ = false;
    bool expanded_ = false;
    ModelObject* parent_ = nullptr;
    ModelTree* tree_ = nullptr;
    std::size_t orderIndex_ = 0; // place in the tree's collection of nodes
    std::vector<std::unique_ptr<ModelObject>> children_;
};

// ---------------------------------------------------------------------------------------
// Factory: classes register a maker under one or more names (see the note at the top).

using ObjectMaker = std::function<std::unique_ptr<ModelObject>()>;

struct ClassRegistration {
    ClassRegistration(const QString& name, ObjectMaker maker);
};

// A new object of the class registered under name; nullptr for an unknown name. With fromXml,
// every "_" in the name stands for a blank. Names compare exactly.
std::unique_ptr<ModelObject> CreateObjectOfClass(const QString& name, bool fromXml = false);
// Typed convenience: nullptr when the name makes another class.
template <class T> std::unique_ptr<T> CreateObject(const QString& name) {
    auto o = CreateObjectOfClass(name);
    if (auto* t = dynamic_cast<T*>(o.get())) {
        o.release();
        return std::unique_ptr<T>(t);
    }
    return nullptr;
}
QStringList RegisteredClassNames();

} // namespace orbel
