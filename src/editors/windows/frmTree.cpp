/*
 * Shows the model's objects as a tree in a window of its own and turns clicks, keys, drags and
 * menu commands into edits of the model. A row the user picks goes through CurrentChanged to
 * SelectObject; commands then act on SelectedNode(), and EnableEditMenus works out the menu states
 * again. ShowSelected runs the opposite way, from a chosen object to the highlighted row.
 * Expansion is mirrored between view and nodes, with syncing_ breaking the loop and removing_
 * muting row changes that come from deletions. AttachTreeWindow connects a finished window to the
 * main window and to the hooks through which the editing code calls back.
 */
#include "editors/windows/frmTree.h"

#include "editors/Connections.h"
#include "editors/InstallationTreeModel.h"
#include "editors/Selection.h"
#include "editors/TreeCaption.h"
#include "editors/TreeEditing.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelHooks.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/ObjectKinds.h"
#include "model/objects/clsInstallation.h"
#include "model/objects/clsMasterBasket.h"
#include "model/objects/clsPosition.h"
#include "model/queries/InstallationServices.h"
#include "platform/ErrorGuard.h"
#include "platform/Scheduler.h"
#include "shell/Folders.h"
#include "shell/HelpService.h"
#include "shell/HookStatus.h"
#include "shell/NameTables.h"
#include "shell/ShellGlobals.h"
#include "shell/SymbolImages.h"
#include "shell/Translate.h"
#include "shell/windows/Capture.h"
#include "shell/windows/FormHelpers.h"
#include "shell/windows/HelpToolsMenu.h"
#include "shell/windows/MainWindowHost.h"
#include "shell/windows/frmDesc.h"
#include "shell/windows/frmReport.h"
#include "shell/windows/frmShortcuts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTreeView>
#include <utility>

namespace orbel {

namespace {
// Set by the constructor and cleared by the destructor, so it names the window built last.
frmTree* treeWindow = nullptr;
// The untranslated caption, read again when the language changes.
const char* const kTagProperty = "tag";
} // namespace

// Null before a window is built and after it is destroyed, so a caller has to test the result.
frmTree* gTreeWindow() {
    return treeWindow;
}

// The tree control: the mouse-down state of the window, the drag of a node and its drop
// (before, after or on the row under the pointer, as the view's indicator shows; Shift
// drops as a child, Ctrl copies).
class TreeBox : public QTreeView {
public:
    // Mouse tracking makes move events arrive without a pressed button; without it the tooltip in
    // mouseMoveEvent would be updated only during a drag or a held click.
    explicit TreeBox(frmTree* owner) : QTreeView(owner), owner_(owner) {
        setDragEnabled(true);
        setAcceptDrops(true);
        setDropIndicatorShown(true);
        setDragDropMode(QAbstractItemView::DragDrop);
        setDefaultDropAction(Qt::MoveAction);
        setMouseTracking(true);
    }
    // Set while a drag that began in this tree is running, else null. The drop handlers use it to
    // tell such a drag from a foreign one, and EnableEditMenus passes its state on to the edit
    // mode.
    ObjectRef<ModelObject> dragged;

protected:
    // The window handles the press before the view does, so the clicked object is already selected
    // and the menus fit it when a right click opens the Edit menu. While the logger runs the press
    // stops here, and the view neither changes its row nor starts a drag.
    void mousePressEvent(QMouseEvent* event) override {
        owner_->MouseDown(event->position().toPoint(), event->button());
        if (gLoggerRunning) return;
        QTreeView::mousePressEvent(event);
        if (event->button() == Qt::RightButton && owner_->EditMenu()->isEnabled()) {
            owner_->EditMenu()->setDefaultAction(owner_->Action(QStringLiteral("mnuID")));
            owner_->EditMenu()->popup(event->globalPosition().toPoint());
        }
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        // The hint needs option 3, a row under the pointer, and neither the logger nor the
        // simulation running. Otherwise an empty text removes the hint left by an earlier move.
        const bool tips = TreeOptionChecked(3) && !gLoggerRunning && !gSimulation &&
                          indexAt(event->position().toPoint()).isValid();
        setToolTip(tips ? Translate(QStringLiteral("Right-Click for Description, Type and Add/Remove menus"))
                        : QString());
        QTreeView::mouseMoveEvent(event);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        QTreeView::mouseDoubleClickEvent(event);
        Guard("tvwBox_DblClick", [this] { owner_->tvwBox_DblClick(); });
    }
    // The base call runs the whole drag and returns after the drop or the cancel, so dragged holds
    // for exactly that time and is reset on both outcomes. An object that CanDrag rejects, or a
    // mode without editing, ends here before a drag exists.
    void startDrag(Qt::DropActions actions) override {
        ModelObject* node = owner_->Model()->NodeAt(currentIndex());
        if (!CanDrag(node) || !TreeEditMode::Current().EditAllowed()) return;
        dragged = node;
        QTreeView::startDrag(actions);
        dragged.reset();
        owner_->EnableEditMenus();
    }
    void dragEnterEvent(QDragEnterEvent* event) override {
        QTreeView::dragEnterEvent(event);
        // Qt sends move events only to a widget that accepted the enter event, so a drag of our
        // own is accepted even where the base class would refuse it; dragMoveEvent then judges row
        // by row.
        if (dragged) event->accept();
    }
    void dragMoveEvent(QDragMoveEvent* event) override {
        QTreeView::dragMoveEvent(event); // places the drop indicator
        ModelObject* target = owner_->Model()->NodeAt(indexAt(event->position().toPoint()));
        const bool shift = event->modifiers() & Qt::ShiftModifier;
        const bool ctrl = event->modifiers() & Qt::ControlModifier;
        // The indicator counts as the user's choice: in the middle of a row the drop makes a
        // child, at its upper or lower edge a sibling. Shift forces a child at the edges too. The
        // base call above must come first, because OnItem reads the indicator it places.
        if (!dragged || !DropAllowed(dragged.get(), target, shift || OnItem(), ctrl)) {
            event->ignore();
            return;
        }
        event->setDropAction(ctrl ? Qt::CopyAction : Qt::MoveAction);
        event->accept();
    }
    // Place and keys are read before anything changes. With the indicator below a row and no key
    // held, after is true and child and ctrl are false: a move to just behind the target. With it
    // above the row, after is false; with it on the row, child is true.
    void dropEvent(QDropEvent* event) override {
        ModelObject* target = owner_->Model()->NodeAt(indexAt(event->position().toPoint()));
        const bool ctrl = event->modifiers() & Qt::ControlModifier;
        const bool child = (event->modifiers() & Qt::ShiftModifier) || OnItem();
        const bool after = dropIndicatorPosition() == QAbstractItemView::BelowItem;
        ModelObject* source = dragged.get();
        // The view must not remove the dragged rows itself: the model moved or copied them.
        event->setDropAction(Qt::CopyAction);
        event->accept();
        // The base dropEvent is not called, so its tidying is done here: the view leaves its
        // dragging state and the repaint wipes the drop indicator.
        setState(NoState);
        viewport()->update();
        Guard("tvwBox_OLEDragDrop", [&] { DropTreeNode(source, target, after, child, ctrl); });
        // The drag is over before the menus are computed, otherwise EnableEditMenus would still
        // report one in progress.
        dragged.reset();
        owner_->EnableEditMenus();
    }

private:
    // Meaningful only after the base dragMoveEvent has placed the indicator for the current
    // pointer position.
    bool OnItem() const { return dropIndicatorPosition() == QAbstractItemView::OnItem; }
    frmTree* owner_;
};

// The order of the connections below matters, since Qt calls the receivers of a signal in the
// order they were connected.
frmTree::frmTree(QWidget* parent) : QMainWindow(parent) {
    treeWindow = this;
    setObjectName(QStringLiteral("frmTree"));
    setWindowFlag(Qt::Window);
    resize(300, 560);

    tvwBox_ = new TreeBox(this);
    tvwBox_->setObjectName(QStringLiteral("tvwBox"));
    tvwBox_->setHeaderHidden(true);
    tvwBox_->setUniformRowHeights(true);
    tvwBox_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvwBox_->setIconSize(QSize(16, 16));
    tvwBox_->installEventFilter(this);
    model_ = new InstallationTreeModel(gNodes(), tvwBox_);
    // A removed row moves the view's current row to a neighbour: that is no choice of the
    // user, so it selects nothing (counted before the view's own handlers run).
    connect(model_, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this] { ++removing_; });
    // The view connects its own handlers here. The counter above is connected earlier and
    // therefore rises before the view reacts to a removal; the handlers for rowsRemoved further
    // down are connected later and run after the view has settled.
    tvwBox_->setModel(model_);
    setCentralWidget(tvwBox_);

    BuildMenus();

    // The tree follows the nodes' Expanded flags, and the user's expanding sets them.
    connect(model_, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex& parent, int first, int last) {
                // An inserted row may bring a whole branch with it, so the flags are applied down
                // through its descendants.
                for (int row = first; row <= last; ++row)
                    ApplyExpanded(model_->index(row, 0, parent), true);
            });
    // A reset makes the view forget which rows were open, so the state is rebuilt from the nodes,
    // starting at the top-level rows.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        if (gNodes().Count() == 0) setWindowTitle(TreeCaptionText(nullptr)); // no count of a cleared tree
        for (int row = 0; row < model_->rowCount(); ++row)
            ApplyExpanded(model_->index(row, 0), true);
    });
    connect(model_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& top, const QModelIndex&) { ApplyExpanded(top, false); });
    // Makes the handler for expanded (true) or collapsed (false). Changes made by ApplyExpanded
    // come in with syncing_ set and are ignored, so a node's flag is written here only for the
    // user's own action. The old value of syncing_ is put back rather than false, which keeps
    // nested use correct.
    auto remember = [this](bool expanded) {
        return [this, expanded](const QModelIndex& index) {
            if (syncing_) return;
            if (ModelObject* node = model_->NodeAt(index)) {
                const bool was = std::exchange(syncing_, true);
                node->SetExpanded(expanded);
                syncing_ = was;
                TreeCaption(node);
            }
        };
    };
    connect(tvwBox_, &QTreeView::expanded, this, remember(true));
    connect(tvwBox_, &QTreeView::collapsed, this, remember(false));
    // After the view's own handlers: a neighbour the view made current is not shown selected.
    connect(model_, &QAbstractItemModel::rowsRemoved, this, [this] {
        // The counter falls before the comparison. If the current row no longer stands for the
        // selected object, the highlight is cleared; if the selected object survived and is still
        // current, nothing is touched.
        --removing_;
        if (gNodes().Count() == 0) setWindowTitle(TreeCaptionText(nullptr));
        if (model_->NodeAt(tvwBox_->currentIndex()) != SelectedNode()) ShowSelected(nullptr);
    });
    // The caption names the selected object (the installation without one) as it is now: a
    // rename, a new model or grip, a removal all show at once.
    const auto followCaption = [this] {
        // With an empty tree there is no root to name; the empty caption is set by the reset and
        // removal handlers.
        if (gNodes().Count() == 0) return;
        ModelObject* node = SelectedNode();
        TreeCaption(node ? node : gNodes().Root());
    };
    connect(model_, &QAbstractItemModel::dataChanged, this, followCaption);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, followCaption);
    // The selection model comes into being with setModel, so this connection cannot be made
    // earlier.
    connect(tvwBox_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { CurrentChanged(current); });
    // A click on the row that is already current raises no currentChanged, so the selection is
    // caught up here when it differs. NodeClicked runs for repeated clicks as well, so the object
    // flashes again.
    connect(tvwBox_, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        ModelObject* node = model_->NodeAt(index);
        if (node != SelectedNode()) CurrentChanged(index);
        Guard("tvwBox_NodeClick", [&] { NodeClicked(node); });
    });
    // Rows the model already held when it was created raised no insert signal to the handlers
    // above, so their state is applied once by hand.
    for (int row = 0; row < model_->rowCount(); ++row)
        ApplyExpanded(model_->index(row, 0), true);

    // The pictures of the installation's images folder join the built-in symbols.
    AddImagesFolderSymbols(InstallationPath() + QStringLiteral("/Images"));
    RestoreFormPosition(this);
    setWindowTitle(TreeCaptionText(nullptr));
    EnableEditMenus();
}

// The view is a child and is destroyed after this body, when the window's own members are gone.
// Its signals are cut first so that no handler runs on them.
frmTree::~frmTree() {
    // The view lets go of its rows while the window goes: no selection is passed on then.
    disconnect(tvwBox_->selectionModel(), nullptr, this, nullptr);
    disconnect(tvwBox_, nullptr, this, nullptr);
    tvwBox_->removeEventFilter(this);
    // If another window has been built meanwhile, the pointer belongs to that one and stays.
    if (treeWindow == this) treeWindow = nullptr;
}

// -- menus ------------------------------------------------------------------------------------------

QAction* frmTree::AddItem(QMenu* menu, const QString& name, const QString& caption, void (frmTree::*handler)()) {
    // The object name is the key by which Action() finds the entry, and it also gives the error
    // guard its label, such as "mnuRemove_Click". The untranslated caption is kept as a property
    // because the shown text is already translated.
    QAction* a = menu->addAction(Translate(caption));
    a->setObjectName(name);
    a->setProperty(kTagProperty, caption);
    // A null handler leaves the entry unconnected, for callers that need an argument or another
    // target and connect it themselves.
    if (handler)
        connect(a, &QAction::triggered, this, [this, name, handler] {
            const QByteArray where = (name + QStringLiteral("_Click")).toUtf8();
            Guard(where.constData(), [this, handler] { (this->*handler)(); });
        });
    return a;
}

// Creates the entries once; what they show later is set by EnableEditMenus, which finds most of
// them by name. Renaming an entry here therefore means renaming it there, in Click and in
// AttachTreeWindow.
void frmTree::BuildMenus() {
    auto top = [this](const QString& name, const QString& caption) {
        QMenu* m = menuBar()->addMenu(Translate(caption));
        m->setObjectName(name);
        // Menu and menu action carry the same name: findChild looks for the menu, Action() for the
        // action, as with "mnuOptions".
        m->menuAction()->setObjectName(name);
        m->menuAction()->setProperty(kTagProperty, caption);
        menus_.push_back(m);
        // The states follow the model and the mode at the moment the menu opens.
        connect(m, &QMenu::aboutToShow, this, [this] { EnableEditMenus(); });
        return m;
    };
    // Submenus are not put into menus_, whose members are switched together; EnableEditMenus sets
    // the state of each submenu by itself.
    auto sub = [](QMenu* parent, const QString& name, const QString& caption) {
        QMenu* m = parent->addMenu(Translate(caption));
        m->setObjectName(name);
        m->menuAction()->setObjectName(name);
        m->menuAction()->setProperty(kTagProperty, caption);
        return m;
    };

    QMenu* view = top(QStringLiteral("mnuView"), QStringLiteral("View"));
    AddItem(view, QStringLiteral("mnuExpand"), QStringLiteral("Expand All"), &frmTree::ExpandAll);
    AddItem(view, QStringLiteral("mnuCollapse"), QStringLiteral("Collapse All"), &frmTree::CollapseAll);

    mnuEdit_ = top(QStringLiteral("mnuEdit"), QStringLiteral("Edit"));
    AddItem(mnuEdit_, QStringLiteral("mnuID"), QStringLiteral("ID"), &frmTree::mnuID_Click);
    AddItem(mnuEdit_, QStringLiteral("mnuRenameChildren"), QStringLiteral("Rename all Children"),
            &frmTree::mnuRenameChildren_Click);
    AddItem(mnuEdit_, QStringLiteral("mnuPosID"), QStringLiteral("Position ID"), &frmTree::mnuPosID_Click);
    mnuTypes_ = sub(mnuEdit_, QStringLiteral("mnuTypes"), QStringLiteral("Type"));
    mnuGrip_ = sub(mnuEdit_, QStringLiteral("mnuGrip"), QStringLiteral("Grip"));
    AddItem(mnuEdit_, QStringLiteral("mnuCode"), QStringLiteral("Codes"), &frmTree::mnuCode_Click);
    mnuEdit_->addSeparator();
    mnuAdder_ = sub(mnuEdit_, QStringLiteral("mnuAdder"), QStringLiteral("Add  (F4)"));
    AddItem(mnuEdit_, QStringLiteral("mnuInsertSpacer"), QStringLiteral("Insert Spacer"),
            &frmTree::mnuInsertSpacer_Click);
    AddItem(mnuEdit_, QStringLiteral("mnuInsert"), QStringLiteral("Insert"), &frmTree::mnuInsert_Click);
    AddItem(mnuEdit_, QStringLiteral("mnuAddAfter"), QStringLiteral("Add After"), &frmTree::mnuAddAfter_Click);
    AddItem(mnuEdit_, QStringLiteral("mnuRemove"), QStringLiteral("Remove"), &frmTree::mnuRemove_Click);
    mnuEdit_->addSeparator();
    mnuMove_ = sub(mnuEdit_, QStringLiteral("mnuMove"), QStringLiteral("Move"));
    // The position in this list is the number given to MoveTreeNode and the one in the entry's
    // name: 0 First, 1 Up, 2 Down, 3 Last. EnableEditMenus relies on the same numbers, so
    // "mnuMov(1)" must remain Up.
    const char* const moves[] = {"First", "Up", "Down", "Last"};
    for (int i = 0; i < 4; ++i) {
        QAction* a = AddItem(mnuMove_, QStringLiteral("mnuMov(%1)").arg(i), QString::fromLatin1(moves[i]), nullptr);
        connect(a, &QAction::triggered, this, [this, i] {
            Guard("mnuMov_Click", [this, i] {
                if (!EditingRefused()) MoveTreeNode(SelectedNode(), i);
                EnableEditMenus();
            });
        });
    }
    QAction* special = AddItem(mnuEdit_, QStringLiteral("mnuUnique"), QStringLiteral("Special"), &frmTree::mnuUnique_Click);
    special->setCheckable(true);
    AddItem(mnuEdit_, QStringLiteral("mnuDesc"), QStringLiteral("Description"), &frmTree::mnuDesc_Click);

    QMenu* options = top(QStringLiteral("mnuOptions"), QStringLiteral("Options"));
    for (int i = 0; i < kTreeOptions; ++i) {
        const TreeOptionInfo& info = TreeOption(i);
        QAction* a = AddItem(options, QStringLiteral("mnuOpt(%1)").arg(i), QString::fromLatin1(info.caption), nullptr);
        a->setCheckable(true);
        a->setChecked(TreeOptionChecked(i));
        a->setVisible(info.visible);
        // The signal is triggered, not toggled: EnableEditMenus calls setChecked on these entries,
        // and with toggled each refresh that changed a mark would flip the option again.
        connect(a, &QAction::triggered, this, [this, i] { Guard("mnuOpt_Click", [this, i] { mnuOpt_Click(i); }); });
    }

    // This call creates the Tools menu, so the search for "mnuTools" has to follow it. As the menu
    // did not come from top(), its name, caption property, place in menus_ and refresh on opening
    // are added by hand.
    const CaptureActions capture = AddCaptureMenu(this);
    QMenu* tools = findChild<QMenu*>(QStringLiteral("mnuTools"));
    tools->menuAction()->setObjectName(QStringLiteral("mnuTools"));
    tools->menuAction()->setProperty(kTagProperty, QStringLiteral("Tools"));
    menus_.push_back(tools);
    connect(tools, &QMenu::aboutToShow, this, [this] { EnableEditMenus(); });
    // AddItem appends the entry at the end; inserting the same action again moves it in front of
    // the capture entry instead of showing it twice.
    tools->insertAction(capture.whole, AddItem(tools, QStringLiteral("mnuRefresh"),
                                               QStringLiteral("Refresh Denomination String"),
                                               &frmTree::mnuRefresh_Click));
    AddItem(tools, QStringLiteral("mnuuRenameDescendants"), QStringLiteral("Rename all descendants to positions"),
            &frmTree::mnuRenameDescendants_Click);
    AddItem(tools, QStringLiteral("mnuRenameAll"), QStringLiteral("Rename all Objects"), &frmTree::mnuRenameAll_Click);
    QAction* simulate = AddItem(tools, QStringLiteral("mnuSimulate"), QStringLiteral("Simulate Program from PX 7001"),
                                nullptr);
    // Does nothing until SetMainWindow has supplied the main window.
    connect(simulate, &QAction::triggered, this, [this] {
        if (main_) main_->RunCommand(QStringLiteral("mnuSimulate"));
    });
    // Hidden and without a handler, but not idle: the sequenceCaption hook reads its text.
    AddItem(tools, QStringLiteral("mnuSequence"), QStringLiteral("Calculate defualt sequence"), nullptr)
        ->setVisible(false);

    QMenu* help = top(QStringLiteral("mnuHelp"), QStringLiteral("Help"));
    AddItem(help, QStringLiteral("mnuWhat"), QStringLiteral("Help"), nullptr);
    connect(Action(QStringLiteral("mnuWhat")), &QAction::triggered, this,
            [] { ShowHelpTopic(QStringLiteral("Installation Tree.htm")); });
    AddItem(help, QStringLiteral("mnuDenominations"), QStringLiteral("Denominations"), &frmTree::mnuDenominations_Click);
    QAction* symbols = AddItem(help, QStringLiteral("mnuSymbols"), QStringLiteral("Symbols"), nullptr);
    connect(symbols, &QAction::triggered, this, [this] { mnuSymbols_Click(this); });
    QAction* shortcuts = AddItem(help, QStringLiteral("mnuShortcuts"), QStringLiteral("Show Shortcuts"), nullptr);
    connect(shortcuts, &QAction::triggered, this, [this] { gShowShortCuts(this); });

    ApplyShortcuts(this);
    // Ctrl+N and F2 both rename; F4 opens the Add submenu where the mouse went down last.
    Action(QStringLiteral("mnuID"))->setShortcuts({QKeySequence(QStringLiteral("Ctrl+N")), QKeySequence(Qt::Key_F2)});
    connect(mnuAdder_->menuAction(), &QAction::triggered, this, [this] { Guard("F4", [this] { OpenAddPopup(); }); });
    // Restricts the keys to the time this window is active, so that they do not fire while the
    // user works in another window.
    for (QAction* a : findChildren<QAction*>())
        if (!a->shortcut().isEmpty()) a->setShortcutContext(Qt::WindowShortcut);
}

// Returns the first match among all descendants, menu actions included, or null. FillSubmenu
// deletes and recreates its entries, so a pointer to one of those must not be kept across a
// refresh.
QAction* frmTree::Action(const QString& name) const {
    for (QAction* a : findChildren<QAction*>())
        if (a->objectName() == name) return a;
    return nullptr;
}

// A null action is skipped, so a name that is not found does no harm. An empty caption, or
// withCaption false, keeps the text the entry already has. Setting the check mark does not raise
// triggered and so runs no command.
void frmTree::ApplyItem(QAction* action, const TreeMenuItem& item, bool withCaption) {
    if (!action) return;
    action->setVisible(item.visible);
    action->setEnabled(item.enabled);
    if (action->isCheckable()) action->setChecked(item.checked);
    if (withCaption && !item.caption.isEmpty()) action->setText(item.caption);
}

// Replaces the content of the submenu. Entries are numbered from 0 in the order of items, giving
// names such as "mnuType(0)" and "mnuType(1)".
void frmTree::FillSubmenu(QMenu* menu, const QString& itemName, const std::vector<TreeMenuItem>& items,
                          void (frmTree::*handler)(const QString& tag)) {
    menu->clear();
    int index = 0;
    for (const TreeMenuItem& item : items) {
        QAction* a = menu->addAction(item.caption);
        a->setObjectName(QStringLiteral("%1(%2)").arg(itemName).arg(index++));
        a->setData(item.tag);
        // Only the entry in force becomes checkable, so the others show no empty box. This has to
        // precede ApplyItem, which sets the mark on checkable entries alone.
        a->setCheckable(item.checked);
        ApplyItem(a, item, false);
        // Copied because the items belong to the caller: in EnableEditMenus they sit in a local
        // value that is gone when the user clicks.
        const QString tag = item.tag;
        connect(a, &QAction::triggered, this, [this, handler, tag, itemName] {
            const QByteArray where = (itemName + QStringLiteral("_Click")).toUtf8();
            Guard(where.constData(), [&] {
                // The mode is tested again at the click, as it may have changed since the menu was
                // filled. An entry with an empty tag runs no command; the menus are refreshed
                // either way.
                if (!EditingRefused() && !tag.isEmpty()) (this->*handler)(tag);
                EnableEditMenus();
            });
        });
    }
}

// The one place where the states of the menus are set. The decision is made by the free function
// of the same name from the selected node and the edit mode; this method carries the result over
// to the actions.
void frmTree::EnableEditMenus() {
    const TreeBox* box = static_cast<const TreeBox*>(tvwBox_);
    ModelObject* node = SelectedNode();
    // An object for which HasNode() is false is treated as no selection.
    if (node && !node->HasNode()) node = nullptr;
    const TreeEditMenus s = orbel::EnableEditMenus(node, TreeEditMode::Current(bool(box->dragged)));
    // The common state is laid on first and then overridden for Edit, Tools and Options, so these
    // lines cannot change places.
    for (QMenu* m : menus_)
        m->menuAction()->setEnabled(s.menusEnabled);
    mnuEdit_->menuAction()->setEnabled(s.edit);
    if (QMenu* tools = findChild<QMenu*>(QStringLiteral("mnuTools"))) tools->menuAction()->setEnabled(s.tools);
    if (QAction* options = Action(QStringLiteral("mnuOptions"))) options->setEnabled(s.options);
    tvwBox_->setEnabled(true);
    for (int i = 0; i < kTreeOptions; ++i)
        if (QAction* a = Action(QStringLiteral("mnuOpt(%1)").arg(i))) a->setChecked(TreeOptionChecked(i));
    const bool nodeItems = s.computed;
    // Gives every Edit entry the same state as a base. With nothing computed the method ends with
    // them all disabled, and the submenus keep their earlier, now unreachable content. Otherwise
    // the lines below refine the entries one by one.
    for (QAction* a : mnuEdit_->actions())
        if (!a->isSeparator()) a->setEnabled(nodeItems);
    if (!nodeItems) return;
    ApplyItem(Action(QStringLiteral("mnuRenameChildren")), s.renameChildren);
    ApplyItem(Action(QStringLiteral("mnuPosID")), s.posId);
    ApplyItem(mnuMove_->menuAction(), s.move, false);
    ApplyItem(Action(QStringLiteral("mnuMov(0)")), s.first, false);
    ApplyItem(Action(QStringLiteral("mnuMov(1)")), s.up, false);
    ApplyItem(Action(QStringLiteral("mnuMov(2)")), s.down, false);
    ApplyItem(Action(QStringLiteral("mnuMov(3)")), s.last, false);
    ApplyItem(Action(QStringLiteral("mnuCode")), s.codes);
    ApplyItem(Action(QStringLiteral("mnuUnique")), s.special, false);
    ApplyItem(mnuGrip_->menuAction(), s.grip);
    FillSubmenu(mnuGrip_, QStringLiteral("mnuGrips"), s.grip.items, &frmTree::mnuGrips_Click);
    ApplyItem(mnuTypes_->menuAction(), s.type);
    FillSubmenu(mnuTypes_, QStringLiteral("mnuType"), s.type.items, &frmTree::mnuType_Click);
    ApplyItem(Action(QStringLiteral("mnuRemove")), s.add.remove);
    ApplyItem(Action(QStringLiteral("mnuInsert")), s.add.insert);
    ApplyItem(Action(QStringLiteral("mnuAddAfter")), s.add.addAfter);
    ApplyItem(Action(QStringLiteral("mnuInsertSpacer")), s.add.insertSpacer, false);
    ApplyItem(mnuAdder_->menuAction(), s.adder);
    FillSubmenu(mnuAdder_, QStringLiteral("mnuAdd"), s.adder.items, &frmTree::mnuAdd_Click);
    // Keeps one disabled entry in the submenu when there is nothing to add, under the name the
    // first real entry would have.
    if (s.adder.items.empty()) {
        QAction* placeholder = mnuAdder_->addAction(Translate(QStringLiteral("Add")));
        placeholder->setObjectName(QStringLiteral("mnuAdd(0)"));
        placeholder->setEnabled(false);
    }
    ApplyItem(Action(QStringLiteral("mnuID")), s.id);
    ApplyItem(Action(QStringLiteral("mnuDesc")), TreeMenuItem{});
}

// Triggers an entry by name under the same conditions a user meets in the menus. Returns false
// when it is not found, disabled or hidden; true means that it was triggered, not that the model
// changed.
bool frmTree::Click(const QString& name) {
    EnableEditMenus();
    QAction* a = Action(name);
    if (!a || !a->isEnabled() || !a->isVisible()) return false;
    // Climbs through the enclosing menus and stops at the first parent that is not one. For
    // "mnuMov(0)" it tests Move, then Edit, and ends at the menu bar, so an enabled entry inside a
    // disabled menu is still refused.
    for (QWidget* w = qobject_cast<QWidget*>(a->parent()); w; w = w->parentWidget()) {
        auto* m = qobject_cast<QMenu*>(w);
        if (!m) break;
        if (!m->menuAction()->isEnabled() || !m->menuAction()->isVisible()) return false;
    }
    a->trigger();
    return true;
}

// Asked again by the commands themselves because they can be reached past the menus: the main
// window's "mnuID" command, for example, calls mnuID_Click directly.
bool frmTree::EditingRefused() const {
    return !TreeEditMode::Current().EditAllowed();
}

// -- commands ------------------------------------------------------------------------------------------

void frmTree::mnuID_Click() {
    if (EditingRefused()) return;
    // The orbel:: prefix reaches the free function. The bare name would find this member, which
    // takes no argument.
    orbel::mnuID_Click(SelectedNode());
    EnableEditMenus();
}

void frmTree::mnuDesc_Click() {
    if (EditingRefused()) return;
    orbel::mnuDesc_Click(SelectedNode());
}

void frmTree::mnuRemove_Click() {
    if (EditingRefused()) return;
    RemoveTreeObject(SelectedNode());
    EnableEditMenus();
}

void frmTree::mnuInsert_Click() {
    if (EditingRefused()) return;
    // Insert and Add After differ only in the relation passed, tvwPrevious here and tvwNext there.
    // Neither names a reference object, whereas mnuAdd_Click passes the selected node with
    // tvwChild.
    AddTreeObject(nullptr, tvwPrevious);
    EnableEditMenus();
}

void frmTree::mnuAddAfter_Click() {
    if (EditingRefused()) return;
    AddTreeObject(nullptr, tvwNext);
    EnableEditMenus();
}

void frmTree::mnuInsertSpacer_Click() {
    if (EditingRefused()) return;
    AddTreeObject(nullptr, tvwPrevious, QStringLiteral("Spacer"));
    EnableEditMenus();
}

// This handler and those for types and grips do not test the edit mode or refresh the menus,
// because the connection made in FillSubmenu does both around them. A direct call would have to do
// the same.
void frmTree::mnuAdd_Click(const QString& tag) {
    const auto [className, type] = SplitAddTag(tag);
    AddTreeObject(SelectedNode(), tvwChild, className, type);
}

void frmTree::mnuType_Click(const QString& tag) {
    ChangeObjectType(SelectedNode(), tag);
}

void frmTree::mnuGrips_Click(const QString& tag) {
    ChangeGrip(SelectedNode(), tag);
}

void frmTree::mnuPosID_Click() {
    if (EditingRefused()) return;
    // The cast gives null when the selected object is not a position, and ChangePositionId is then
    // called with null.
    ChangePositionId(dynamic_cast<clsPosition*>(SelectedNode()));
    EnableEditMenus();
}

void frmTree::mnuCode_Click() {
    if (EditingRefused()) return;
    ChangeCodes(SelectedNode());
    EnableEditMenus();
}

void frmTree::mnuUnique_Click() {
    if (EditingRefused()) return;
    ToggleSpecial(SelectedNode());
    EnableEditMenus();
}

void frmTree::mnuRenameChildren_Click() {
    if (EditingRefused()) return;
    RenameAllChildrenOf(SelectedNode());
}

void frmTree::mnuRenameDescendants_Click() {
    if (EditingRefused()) return;
    RenameDescendantsToPositions();
}

void frmTree::mnuRenameAll_Click() {
    if (EditingRefused()) return;
    RenameAllObjects();
    EnableEditMenus();
}

void frmTree::mnuRefresh_Click() {
    if (EditingRefused()) return;
    // An empty tree has no root, and the command then changes nothing.
    if (ModelObject* root = gNodes().Root()) root->SetText(GetDenominationString());
}

// Works without the EditingRefused test of the editing commands, since it only fills and shows the
// report window.
void frmTree::mnuDenominations_Click() {
    frmReport& report = ReportWindow();
    report.SetTyp(QStringLiteral("Text"));
    report.setWindowTitle(Action(QStringLiteral("mnuDenominations"))->text());
    report.Report(DenominationsText());
    report.show();
    report.raise();
}

// Qt has flipped the entry's check mark by the time this runs. The stored option is what counts,
// and EnableEditMenus sets the mark from it again.
void frmTree::mnuOpt_Click(int index) {
    ToggleTreeOption(index);
}

// The keyboard's way to the Add submenu. The states are refreshed before they are tested, because
// no menu has been opened that would have done it.
void frmTree::OpenAddPopup() {
    if (gSimulation || gLoggerRunning) return;
    EnableEditMenus();
    if (!mnuAdder_->menuAction()->isEnabled() || !mnuEdit_->menuAction()->isEnabled()) return;
    // The stored point is in viewport coordinates. After a click on empty space it is (0, 0), so
    // the menu opens at the upper left corner of the tree.
    mnuAdder_->popup(tvwBox_->viewport()->mapToGlobal(lastMouseDown_));
}

// The object being dragged, not the selected one; null when no drag is running.
ModelObject* frmTree::Node() const {
    return static_cast<const TreeBox*>(tvwBox_)->dragged.get();
}

void frmTree::SetMainWindow(MainWindowHost* main) {
    main_ = main;
}

void frmTree::tvwBox_DblClick() {
    ModelObject* node = SelectedNode();
    // The returned word says what is left for the main window to do; an empty one means nothing
    // more. For "instruments" the connect command is run unless the logger or simulation is
    // active. The two menu words open a menu at the pointer, and "edit menu" stands for the main
    // window's mnuView.
    const QString done = TreeDoubleClick(node);
    if (!main_ || done.isEmpty()) return;
    if (done == QLatin1String("instruments")) {
        if (!gLoggerRunning && !gSimulation) main_->RunCommand(QStringLiteral("mnuConnectInstruments"));
    } else if (done == QLatin1String("instrument menu") || done == QLatin1String("edit menu")) {
        // Brings the main window's menu states up to date before one of its menus is opened.
        main_->EnableControls();
        const QString menu = done == QLatin1String("edit menu") ? QStringLiteral("mnuView") : QStringLiteral("mnuInstrument");
        if (QMenu* m = main_->Menu(menu)) m->popup(QCursor::pos());
    }
    EnableEditMenus();
}

// Uses the class name as the key of the picture, so a picture set for a single node is replaced by
// that of its class.
void frmTree::ResetTreeAllIcons() {
    for (ModelObject* node : gNodes().Nodes())
        node->SetNodeImage(node->ClassName());
}

// Shifts the graphics of the objects, waits briefly and puts them back. A label at 1200, 600 goes
// to 1300, 700 with its image at the same point, then both return to their own stored places. Null
// objects and those without a control are skipped. An object should be listed once: a second entry
// would store the shifted place and restore that.
void frmTree::FlashControls(const std::vector<ModelObject*>& objects) {
    // What the flash changes, plus a reference to the object, so that the restoring loop can look
    // it up afresh after the wait.
    struct Kept {
        ObjectRef<ModelObject> object;
        TwipsRect label, image;
        bool visible;
        int backStyle;
    };
    std::vector<Kept> kept;
    for (ModelObject* o : objects) {
        GraphicControl* c = o ? o->Control() : nullptr;
        if (!c) continue;
        kept.push_back({o, c->label, c->image, c->Visible, c->BackStyle});
        // A hidden control is shown for the flash as well; its earlier visibility is restored
        // afterwards.
        c->Visible = true;
        c->BackStyle = 1;
        c->label.Left += 100;
        c->label.Top += 100;
        c->image.Left = c->label.Left;
        c->image.Top = c->label.Top;
        o->GraphicChanged();
    }
    if (kept.empty()) return;
    // Lets the shifted state be painted before the wait. User input is held back here so that
    // another click cannot begin a second flash on top of it.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    gScheduler().Sleep(100);
    for (const Kept& k : kept) {
        // Events ran during the wait, so object and control are fetched and tested again instead
        // of reusing the earlier pointers.
        ModelObject* o = k.object.get();
        GraphicControl* c = o ? o->Control() : nullptr;
        if (!c) continue;
        c->label = k.label;
        c->image = k.image;
        c->Visible = k.visible;
        c->BackStyle = k.backStyle;
        o->GraphicChanged();
    }
}

// -- mouse and keys --------------------------------------------------------------------------------------

void frmTree::MouseDown(const QPoint& pos, Qt::MouseButton button) {
    (void)button;
    if (gLoggerRunning) return;
    // Needed for a press on empty space too, which returns below without a selection change that
    // would refresh the menus.
    EnableEditMenus();
    const QModelIndex index = tvwBox_->indexAt(pos);
    if (!index.isValid()) {
        // Empty space keeps the current selection and only resets the point where the Add menu
        // opens.
        lastMouseDown_ = QPoint(0, 0);
        return;
    }
    lastMouseDown_ = pos;
    // Selects the object before the view has handled the press, which is what lets a right click
    // open a menu for the row under the pointer.
    if (ModelObject* node = model_->NodeAt(index); node && node != SelectedNode()) CurrentChanged(index);
    EnableEditMenus();
}

void frmTree::NodeClicked(ModelObject* node) {
    if (!node) return;
    // Comes before the visibility test, so it also takes effect while the window is hidden; just
    // the flash and the caption are left out then.
    InsertClickedPosition(node);
    if (!isVisible()) return;
    if (node->Control()) {
        FlashControls({node});
    } else if (node->ClassName() == QLatin1String("Module")) {
        // A module without a control of its own is shown by flashing the positions found beneath
        // it.
        std::vector<ModelObject*> positions = GetObjectsOfClass(QStringLiteral("Position"), node, true);
        FlashControls(positions);
    }
    TreeCaption(node);
}

// Escape acts on the press, Delete on the release. Returning true keeps the key from the view; the
// early false lets it through untouched while the simulation or logger runs and for automatic
// repeats, so holding Delete down removes one object, not a series.
bool frmTree::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tvwBox_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            hide();
            if (parentWidget()) parentWidget()->activateWindow();
            return true;
        }
    }
    if (watched == tvwBox_ && event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (gSimulation || gLoggerRunning || key->isAutoRepeat()) return false;
        if (key->key() == Qt::Key_Delete) {
            // Goes through Click, so the key removes nothing when the Remove entry is disabled or
            // hidden.
            Guard("tvwBox_KeyUp", [this] { Click(QStringLiteral("mnuRemove")); });
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// -- selection and view ---------------------------------------------------------------------------------

void frmTree::ApplyExpanded(const QModelIndex& index, bool withChildren) {
    ModelObject* node = model_->NodeAt(index);
    if (!node) return;
    // setExpanded raises the view's expanded or collapsed signal; with syncing_ set, the handlers
    // made by remember do not write it back as the user's action.
    const bool was = std::exchange(syncing_, true);
    if (tvwBox_->isExpanded(index) != node->Expanded()) tvwBox_->setExpanded(index, node->Expanded());
    syncing_ = was;
    if (withChildren)
        for (int row = 0; row < model_->rowCount(index); ++row)
            ApplyExpanded(model_->index(row, 0, index), true);
}

void frmTree::CurrentChanged(const QModelIndex& index) {
    // Two kinds of change are no choice of the user: rows made current by ShowSelected, and the
    // neighbour the view moves to during a removal.
    if (syncing_ || removing_ > 0) return;
    Guard("tvwBox_NodeClick", [&] {
        ModelObject* node = model_->NodeAt(index);
        // A change to no row ends here, so losing the current row does not deselect the object.
        if (!node) return;
        SelectObject(node);
        TreeCaption(node);
        EnableEditMenus();
    });
}

// Makes the view show an object that is already selected, or nothing for null. It does not call
// SelectObject itself.
void frmTree::ShowSelected(ModelObject* node) {
    const QModelIndex index = model_->IndexOf(node);
    // Leaves early only when row and highlight both agree: a valid current row that is
    // highlighted, or no row and no highlight. A current row that lost its highlight goes on and
    // gets it back.
    if (index == tvwBox_->currentIndex() && (index.isValid() == tvwBox_->selectionModel()->hasSelection())) {
        EnableEditMenus();
        return;
    }
    // The row is opened through the nodes' own flags, so that tree and model agree.
    if (node)
        for (ModelObject* p = node->Parent(); p; p = p->Parent())
            if (!p->Expanded()) p->SetExpanded(true);
    // Keeps CurrentChanged from taking the following row change for a click.
    const bool was = std::exchange(syncing_, true);
    if (index.isValid()) {
        tvwBox_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        tvwBox_->scrollTo(index);
    } else {
        tvwBox_->selectionModel()->clearSelection();
        // clearSelection removes the highlight but leaves the current row, so that is set to none
        // separately.
        tvwBox_->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    syncing_ = was;
    if (node) TreeCaption(node);
    EnableEditMenus();
}

// Null leaves the title as it is, which lets ExpandAll and CollapseAll pass the root of an empty
// tree.
void frmTree::TreeCaption(ModelObject* node) {
    if (node) setWindowTitle(TreeCaptionText(node));
}

// Writes the nodes' flags throughout the tree without touching the view, which follows them by the
// constructor's connections.
void frmTree::SetAllExpanded(bool expanded) {
    for (ModelObject* root : gNodes().TopLevel())
        root->Walk([expanded](ModelObject* node) { node->SetExpanded(expanded); });
}

void frmTree::ExpandAll() {
    SetAllExpanded(true);
    TreeCaption(gNodes().Root());
}

void frmTree::CollapseAll() {
    SetAllExpanded(false);
    // Opens the root again so that its direct children stay in sight; without this a single row
    // would remain for it.
    if (ModelObject* root = gNodes().Root()) root->SetExpanded(true);
    TreeCaption(gNodes().Root());
}

void frmTree::closeEvent(QCloseEvent* event) {
    // The window stays for the whole run: closing only hides it.
    SaveFormPosition(this);
    event->accept();
    if (parentWidget()) parentWidget()->activateWindow();
}

// -- wiring -------------------------------------------------------------------------------------------

void AttachTreeWindow(MainWindowHost& main, frmTree& tree) {
    // The hooks below are stored globally and can outlive the window. A QPointer turns null when
    // the window is destroyed, so the callbacks test it where a plain pointer would dangle.
    QPointer<frmTree> window(&tree);
    QPointer<MainWindowHost> mainWindow(&main);
    tree.SetMainWindow(&main);
    // The check marks were set when the menus were built, before this read; the EnableEditMenus
    // call further down brings them into line.
    ReadTreeOptions();
    // The Type menus of robots and instruments offer the types read at start.
    for (const QString& c : {QStringLiteral("Robot"), QStringLiteral("Instrument")})
        if (gObjectTypes.contains(c)) SetObjectKindTypes(c, gObjectTypes.value(c));

    ModelHooks& model = gModelHooks();
    model.showPositionIds = [] { return TreeOptionChecked(4); };
    model.setShowPositionIds = [](bool on) { SetShowPositionIds(on); };
    model.renameAfterChanges = [] { return TreeOptionChecked(6); };
    // Reads the entry's text at the moment of the call, so a later change of language shows. The
    // translated constant stands in when the window is gone.
    model.renameAllCaption = [window] {
        QAction* a = window ? window->Action(QStringLiteral("mnuRenameAll")) : nullptr;
        return a ? a->text() : Translate(QStringLiteral("Rename all Objects"));
    };
    model.addTreeImage = [](const QString& key, const QString& file, const QString& tag) {
        const QImage image(file);
        // A file that cannot be read as a picture gives a null image and adds no symbol.
        if (!image.isNull()) AddSymbolPicture({key, tag, image});
    };

    TreeEditingHooks& hooks = gTreeEditingHooks();
    // Builds a callback that returns the current text of the named entry. Keeping the bare
    // character pointers is sound only because the arguments are string literals; a temporary
    // string would be gone when the hook is called.
    auto caption = [window](const char* name, const char* fallback) {
        return [window, name, fallback] {
            QAction* a = window ? window->Action(QString::fromLatin1(name)) : nullptr;
            return a ? a->text() : Translate(QString::fromLatin1(fallback));
        };
    };
    hooks.insertCaption = caption("mnuInsert", "Insert");
    hooks.toolsCaption = caption("mnuTools", "Tools");
    hooks.sequenceCaption = caption("mnuSequence", "Calculate defualt sequence");
    hooks.editDescription = [window](const QString& title, const QString& text) {
        return EditDescription(window, title, text);
    };
    // Brings the check mark of one option into line with its stored value when it is changed from
    // outside the menu.
    hooks.optionChanged = [window](int index) {
        if (!window) return;
        if (QAction* a = window->Action(QStringLiteral("mnuOpt(%1)").arg(index)))
            a->setChecked(TreeOptionChecked(index));
    };
    // Comes after the options are read and the hooks are set, so the first states already rest on
    // both.
    tree.EnableEditMenus();

    // After the test of all connected outputs every node shows its class's symbol again.
    gWiringHooks().resetTreeIcons = [window] {
        if (window) window->ResetTreeAllIcons();
    };

    // Edit > "Name" and "Description" of the graphic's popup are the tree's own entries for
    // the selected object; a description only for an object drawn on the graphic.
    main.SetCommand(QStringLiteral("mnuID"), [window] {
        if (window) window->mnuID_Click();
    });
    main.SetCommand(QStringLiteral("mnuDescription"), [window] {
        if (window && gCurrentControl && NodeOfControl(gCurrentControl)) window->mnuDesc_Click();
    });
}

// Reads the shared hooks as they are at the time of the call, so it has to run after
// AttachTreeWindow to find that function's hooks set. openSequence and openMaintenance are listed
// as well, although AttachTreeWindow does not assign them.
void ListTreeWindowHooks(HookList& list) {
    const TreeEditingHooks& hooks = gTreeEditingHooks();
    list.Add("TreeEditing.editDescription", hooks.editDescription);
    list.Add("TreeEditing.openSequence", hooks.openSequence);
    list.Add("TreeEditing.insertCaption", hooks.insertCaption);
    list.Add("TreeEditing.toolsCaption", hooks.toolsCaption);
    list.Add("TreeEditing.sequenceCaption", hooks.sequenceCaption);
    list.Add("TreeEditing.openMaintenance", hooks.openMaintenance);
    list.Add("TreeEditing.optionChanged", hooks.optionChanged);
}

} // namespace orbel
