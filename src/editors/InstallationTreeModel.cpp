/*
 * Mirrors a ModelTree as Items whose addresses serve as the internal pointers of Qt's indexes,
 * while items_ leads back from a node to its Item. The constructor copies the whole tree and then
 * registers as observer; later notifications edit the mirror between Qt's begin and end calls.
 * Text, icon, bold and expanded state are not copied: data() reads them from the live node, so
 * NodeChanged only has to announce the row.
 */
#include "editors/InstallationTreeModel.h"

#include "shell/SymbolImages.h"

#include <QFont>

namespace orbel {

// Searches the siblings one by one, so the result stays right after insertions and removals
// without stored row numbers.
int InstallationTreeModel::Item::Row() const {
    if (!parent) return 0;
    for (std::size_t i = 0; i < parent->children.size(); ++i)
        if (parent->children[i].get() == this) return static_cast<int>(i);
    return -1;
}

InstallationTreeModel::InstallationTreeModel(ModelTree& tree, QObject* parent)
    : QAbstractItemModel(parent), tree_(tree) {
    Rebuild();
    tree_.AddObserver(this);
}

InstallationTreeModel::~InstallationTreeModel() {
    tree_.RemoveObserver(this);
}

// Destroys every Item and with it the target of each existing index, so callers wrap it in a model
// reset. The constructor needs none, as no view is attached yet.
void InstallationTreeModel::Rebuild() {
    top_.children.clear();
    items_.clear();
    for (ModelObject* root : tree_.TopLevel())
        top_.children.push_back(Copy(root, &top_));
}

// Registers the whole subtree in items_. The raw pointers stay valid when a children vector grows,
// because only the unique_ptrs move, not the Items.
std::unique_ptr<InstallationTreeModel::Item> InstallationTreeModel::Copy(ModelObject* node, Item* parent) {
    auto item = std::make_unique<Item>();
    item->node = node;
    item->key = node;
    item->parent = parent;
    items_.insert(node, item.get());
    for (ModelObject* child : node->Children())
        item->children.push_back(Copy(child, item.get()));
    return item;
}

// Must run before the Item is erased, since it walks the Item's children.
void InstallationTreeModel::Forget(Item* item) {
    items_.remove(item->key);
    backgrounds_.remove(item->key); // a later node may reuse the address
    for (auto& child : item->children)
        Forget(child.get());
}

// An invalid index stands for the invisible top item, which is how Qt asks for the top-level rows.
InstallationTreeModel::Item* InstallationTreeModel::ItemOf(const QModelIndex& index) const {
    return index.isValid() ? static_cast<Item*>(index.internalPointer()) : const_cast<Item*>(&top_);
}

QModelIndex InstallationTreeModel::IndexOfItem(Item* item) const {
    if (!item || item == &top_) return {};
    const int row = item->Row();
    return row < 0 ? QModelIndex() : createIndex(row, 0, item);
}

QModelIndex InstallationTreeModel::index(int row, int column, const QModelIndex& parent) const {
    Item* p = ItemOf(parent);
    if (column != 0 || row < 0 || row >= static_cast<int>(p->children.size())) return {};
    return createIndex(row, 0, p->children[static_cast<std::size_t>(row)].get());
}

QModelIndex InstallationTreeModel::parent(const QModelIndex& child) const {
    if (!child.isValid()) return {};
    return IndexOfItem(ItemOf(child)->parent);
}

int InstallationTreeModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() && parent.column() != 0) return 0;
    return static_cast<int>(ItemOf(parent)->children.size());
}

int InstallationTreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

QVariant InstallationTreeModel::data(const QModelIndex& index, int role) const {
    ModelObject* node = NodeAt(index);
    if (!node) return {};
    switch (role) {
    case Qt::DisplayRole:
        return node->Text();
    case Qt::DecorationRole: {
        const QIcon icon = SymbolIcon(node->NodeImage());
        return icon.isNull() ? QVariant() : QVariant(icon);
    }
    case Qt::FontRole:
        if (node->Bold()) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case ExpandedRole:
        return node->Expanded();
    case Qt::BackgroundRole:
        return backgrounds_.contains(node) ? QVariant(backgrounds_.value(node)) : QVariant();
    default:
        return {};
    }
}

void InstallationTreeModel::SetBackground(const ModelObject* node, const QColor& colour) {
    backgrounds_.insert(node, colour);
    const QModelIndex index = IndexOf(node);
    if (index.isValid()) emit dataChanged(index, index, {Qt::BackgroundRole});
}

QModelIndex InstallationTreeModel::IndexOf(const ModelObject* node) const {
    return node ? IndexOfItem(items_.value(node)) : QModelIndex();
}

ModelObject* InstallationTreeModel::NodeAt(const QModelIndex& index) const {
    return index.isValid() ? ItemOf(index)->node.get() : nullptr;
}

void InstallationTreeModel::NodeInserted(ModelObject* node) {
    // A parent missing from items_ gives nullptr and leads to the reset below, as does a row
    // beyond the copied children.
    Item* parent = node->Parent() ? items_.value(node->Parent()) : &top_;
    const int row = node->IndexInParent();
    if (!parent || row < 0 || row > static_cast<int>(parent->children.size())) {
        // The copy no longer matches the tree: start again from the tree itself.
        beginResetModel();
        Rebuild();
        endResetModel();
        return;
    }
    beginInsertRows(IndexOfItem(parent), row, row);
    // Copy brings the node's descendants along, so a subtree inserted in one piece needs just this
    // one row announced.
    parent->children.insert(parent->children.begin() + row, Copy(node, parent));
    endInsertRows();
}

void InstallationTreeModel::NodeAboutToBeRemoved(ModelObject* node) {
    Item* item = items_.value(node);
    if (!item) return;
    Item* parent = item->parent;
    const int row = item->Row();
    beginRemoveRows(IndexOfItem(parent), row, row);
    // The order matters: the erase below destroys the Item that Forget reads.
    Forget(item);
    parent->children.erase(parent->children.begin() + row);
    endRemoveRows();
}

void InstallationTreeModel::NodeChanged(ModelObject* node) {
    const QModelIndex index = IndexOf(node);
    if (index.isValid()) emit dataChanged(index, index);
}

void InstallationTreeModel::TreeCleared() {
    beginResetModel();
    Rebuild();
    endResetModel();
}

} // namespace orbel
