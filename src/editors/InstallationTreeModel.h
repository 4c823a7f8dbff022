#pragma once
// The installation tree as a Qt item model: one row per node of the model tree, in the
// tree's order, showing the node's text, its image (a key of the tree image list) and its
// bold state. The model follows the tree through its observer notifications: it keeps its
// own copy of the tree's shape, so that each change reaches the views as the matching
// insertion, removal or change of rows.

#include "model/objects/ModelTree.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QHash>
#include <memory>
#include <vector>

namespace orbel {

class InstallationTreeModel : public QAbstractItemModel, public TreeObserver {
    Q_OBJECT
public:
    // The node's Expanded flag (bool) and the node itself (ModelObject*, as a pointer value).
    static constexpr int ExpandedRole = Qt::UserRole + 1;

    explicit InstallationTreeModel(ModelTree& tree = gNodes(), QObject* parent = nullptr);
    ~InstallationTreeModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The row of a node (invalid for nullptr or a node outside the tree).
    QModelIndex IndexOf(const ModelObject* node) const;
    // The background of a node's row (an invalid colour: the view's own).
    void SetBackground(const ModelObject* node, const QColor& colour);
    // The node of a row; nullptr for an invalid index.
    ModelObject* NodeAt(const QModelIndex& index) const;

    // TreeObserver
    void NodeInserted(ModelObject* node) override;
    void NodeAboutToBeRemoved(ModelObject* node) override;
    void NodeChanged(ModelObject* node) override;
    void TreeCleared() override;

private:
    struct Item {
        ObjectRef<ModelObject> node; // empty for the invisible top item
        const ModelObject* key = nullptr;
        Item* parent = nullptr;
        std::vector<std::unique_ptr<Item>> children;
        int Row() const;
    };
    Item* ItemOf(const QModelIndex& index) const;
    QModelIndex IndexOfItem(Item* item) const;
    std::unique_ptr<Item> Copy(ModelObject* node, Item* parent);
    void Forget(Item* item);
    void Rebuild();

    ModelTree& tree_;
    Item top_;
    QHash<const ModelObject*, Item*> items_;
    QHash<const ModelObject*, QColor> backgrounds_;
};

} // namespace orbel
