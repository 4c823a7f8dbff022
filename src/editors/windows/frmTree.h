#pragma once
// The installation tree window: the model's tree shown as it is (texts, symbols, bold,
// expanded state), browsed and selected, and edited through its Edit menu (also the popup
// of a right click), drag and drop, and its keys. Selecting a node makes it the selected
// object of the program (SelectObject); the window lives for the whole run and closing it
// only hides it. The menu states and the commands are the plain logic of TreeEditing.

#include <QMainWindow>
#include <QPoint>
#include <vector>

class QTreeView;
class QModelIndex;
class QMenu;
class QAction;

namespace orbel {

class InstallationTreeModel;
class ModelObject;
class HookList;
class MainWindowHost;
struct TreeMenuItem;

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

    // Recomputes every menu's state for the selected node (EnableEditMenus).
    void EnableEditMenus();
    // An item of the window by its name ("mnuRemove", "mnuOpt(4)", "mnuAdd(2)").
    QAction* Action(const QString& name) const;
    QMenu* EditMenu() const { return mnuEdit_; }
    QMenu* AddMenu() const { return mnuAdder_; }
    // Runs an item as a click does, only when it is enabled and shown after the state was
    // recomputed; false otherwise.
    bool Click(const QString& name);
    // Option click (toggle, store, position IDs).
    void mnuOpt_Click(int index);
    // The rename and description entries for the selected node (also the graphic's Edit menu's).
    void mnuID_Click();
    void mnuDesc_Click();
    void tvwBox_DblClick();
    // Every node's symbol back to its class's.
    void ResetTreeAllIcons();
    // Shows the graphics of the objects shifted for a moment.
    void FlashControls(const std::vector<ModelObject*>& objects);
    // F4: the Add submenu as a popup at the last mouse-down.
    void OpenAddPopup();
    // The node being dragged; nullptr outside a drag.
    ModelObject* Node() const;
    QPoint LastMouseDown() const { return lastMouseDown_; }

    // The main window whose menus the double-click and the tools use (set by the wiring).
    void SetMainWindow(MainWindowHost* main);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TreeBox;
    void BuildMenus();
    QAction* AddItem(QMenu* menu, const QString& name, const QString& caption, void (frmTree::*handler)());
    void ApplyItem(QAction* action, const TreeMenuItem& item, bool withCaption = true);
    void FillSubmenu(QMenu* menu, const QString& itemName, const std::vector<TreeMenuItem>& items,
                     void (frmTree::*handler)(const QString& tag));
    void ApplyExpanded(const QModelIndex& index, bool withChildren);
    void CurrentChanged(const QModelIndex& index);
    void SetAllExpanded(bool expanded);
    void MouseDown(const QPoint& pos, Qt::MouseButton button);
    void NodeClicked(ModelObject* node);
    bool EditingRefused() const;

    // Commands.
    void mnuRemove_Click();
    void mnuInsert_Click();
    void mnuAddAfter_Click();
    void mnuInsertSpacer_Click();
    void mnuPosID_Click();
    void mnuCode_Click();
    void mnuUnique_Click();
    void mnuRenameChildren_Click();
    void mnuRenameDescendants_Click();
    void mnuRenameAll_Click();
    void mnuRefresh_Click();
    void mnuDenominations_Click();
    void mnuAdd_Click(const QString& tag);
    void mnuType_Click(const QString& tag);
    void mnuGrips_Click(const QString& tag);

    InstallationTreeModel* model_;
    QTreeView* tvwBox_;
    MainWindowHost* main_ = nullptr;
    QMenu* mnuEdit_ = nullptr;
    QMenu* mnuAdder_ = nullptr;
    QMenu* mnuTypes_ = nullptr;
    QMenu* mnuGrip_ = nullptr;
    QMenu* mnuMove_ = nullptr;
    std::vector<QMenu*> menus_;
    QPoint lastMouseDown_;
    bool syncing_ = false; // the view is being made to follow the model
    int removing_ = 0;     // rows are being removed
};

// The tree window while it exists.
frmTree* gTreeWindow();

// Installs the tree window's hooks (its options as the model reads them, its image list, the
// captions the model uses as titles) and its ties to the main window. Once per program.
void AttachTreeWindow(MainWindowHost& main, frmTree& tree);
// The tree editing's hooks by name, with whether each is set (the composition root's listing).
void ListTreeWindowHooks(HookList& list);

} // namespace orbel
