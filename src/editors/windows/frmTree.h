#pragma once
// The installation tree window: the model's tree shown as it is (texts, bold, expanded
// state), browsed and selected. Selecting a node makes it the selected object of the
// program (SelectObject); the window lives for the whole run and closing it only hides it.

#include <QMainWindow>

class QTreeView;
class QModelIndex;

namespace orbel {

class InstallationTreeModel;
class ModelObject;

class frmTree : public QMainWindow {
    Q_OBJECT
public:
    explicit frmTree(QWidget* parent = nullptr);
    ~frmTree() override;

    QTreeView* tvwBox() const { return tvwBox_; }
    InstallationTreeModel* Model() const { return model_; }

    // Caption for a node ("Installation Tree" and its detail); nothing without a node.
    void TreeCaption(ModelObject* node);
    // Shows the node as the tree's selected row (nullptr: no row), without selecting again.
    void ShowSelected(ModelObject* node);
    void ExpandAll();
    // Collapses every node, then expands the root.
    void CollapseAll();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ApplyExpanded(const QModelIndex& index, bool withChildren);
    void CurrentChanged(const QModelIndex& index);
    void SetAllExpanded(bool expanded);

    InstallationTreeModel* model_;
    QTreeView* tvwBox_;
    bool syncing_ = false; // the view is being made to follow the model
    int removing_ = 0;     // rows are being removed
};

// The tree window while it exists.
frmTree* gTreeWindow();

} // namespace orbel
