#include "editors/windows/frmTree.h"

#include "editors/InstallationTreeModel.h"
#include "editors/Selection.h"
#include "editors/TreeCaption.h"
#include "platform/ErrorGuard.h"
#include "shell/Translate.h"
#include "shell/windows/FormHelpers.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTreeView>
#include <utility>

namespace orbel {

namespace {
frmTree* treeWindow = nullptr;
}

frmTree* gTreeWindow() {
    return treeWindow;
}

frmTree::frmTree(QWidget* parent) : QMainWindow(parent) {
    treeWindow = this;
    setObjectName(QStringLiteral("frmTree"));
    setWindowFlag(Qt::Window);
    resize(300, 560);

    tvwBox_ = new QTreeView(this);
    tvwBox_->setObjectName(QStringLiteral("tvwBox"));
    tvwBox_->setHeaderHidden(true);
    tvwBox_->setUniformRowHeights(true);
    tvwBox_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    model_ = new InstallationTreeModel(gNodes(), tvwBox_);
    // A removed row moves the view's current row to a neighbour: that is no choice of the
    // user, so it selects nothing (counted before the view's own handlers run).
    connect(model_, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this] { ++removing_; });
    tvwBox_->setModel(model_);
    setCentralWidget(tvwBox_);

    QMenu* view = menuBar()->addMenu(Translate(QStringLiteral("View")));
    view->setObjectName(QStringLiteral("mnuView"));
    view->menuAction()->setProperty("tag", QStringLiteral("View")); // retranslated on a change of language
    QAction* expand = view->addAction(Translate(QStringLiteral("Expand All")));
    expand->setObjectName(QStringLiteral("mnuExpand"));
    expand->setProperty("tag", QStringLiteral("Expand All"));
    expand->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
    connect(expand, &QAction::triggered, this, [this] { Guard("mnuExpand_Click", [this] { ExpandAll(); }); });
    QAction* collapse = view->addAction(Translate(QStringLiteral("Collapse All")));
    collapse->setObjectName(QStringLiteral("mnuCollapse"));
    collapse->setProperty("tag", QStringLiteral("Collapse All"));
    collapse->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    connect(collapse, &QAction::triggered, this,
            [this] { Guard("mnuCollapse_Click", [this] { CollapseAll(); }); });

    // The tree follows the nodes' Expanded flags, and the user's expanding sets them.
    connect(model_, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex& parent, int first, int last) {
                for (int row = first; row <= last; ++row)
                    ApplyExpanded(model_->index(row, 0, parent), true);
            });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        if (gNodes().Count() == 0) setWindowTitle(TreeCaptionText(nullptr)); // no count of a cleared tree
        for (int row = 0; row < model_->rowCount(); ++row)
            ApplyExpanded(model_->index(row, 0), true);
    });
    connect(model_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& top, const QModelIndex&) { ApplyExpanded(top, false); });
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
        --removing_;
        if (gNodes().Count() == 0) setWindowTitle(TreeCaptionText(nullptr));
        if (model_->NodeAt(tvwBox_->currentIndex()) != SelectedNode()) ShowSelected(nullptr);
    });
    connect(tvwBox_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { CurrentChanged(current); });
    connect(tvwBox_, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        if (model_->NodeAt(index) != SelectedNode()) CurrentChanged(index);
    });
    for (int row = 0; row < model_->rowCount(); ++row)
        ApplyExpanded(model_->index(row, 0), true);

    RestoreFormPosition(this);
    setWindowTitle(TreeCaptionText(nullptr));
}

frmTree::~frmTree() {
    // The view lets go of its rows while the window goes: no selection is passed on then.
    disconnect(tvwBox_->selectionModel(), nullptr, this, nullptr);
    disconnect(tvwBox_, nullptr, this, nullptr);
    if (treeWindow == this) treeWindow = nullptr;
}

void frmTree::ApplyExpanded(const QModelIndex& index, bool withChildren) {
    ModelObject* node = model_->NodeAt(index);
    if (!node) return;
    const bool was = std::exchange(syncing_, true);
    if (tvwBox_->isExpanded(index) != node->Expanded()) tvwBox_->setExpanded(index, node->Expanded());
    syncing_ = was;
    if (withChildren)
        for (int row = 0; row < model_->rowCount(index); ++row)
            ApplyExpanded(model_->index(row, 0, index), true);
}

void frmTree::CurrentChanged(const QModelIndex& index) {
    if (syncing_ || removing_ > 0) return;
    Guard("tvwBox_NodeClick", [&] {
        ModelObject* node = model_->NodeAt(index);
        if (!node) return;
        SelectObject(node);
        TreeCaption(node);
    });
}

void frmTree::ShowSelected(ModelObject* node) {
    const QModelIndex index = model_->IndexOf(node);
    if (index == tvwBox_->currentIndex() && (index.isValid() == tvwBox_->selectionModel()->hasSelection()))
        return;
    // The row is opened through the nodes' own flags, so that tree and model agree.
    if (node)
        for (ModelObject* p = node->Parent(); p; p = p->Parent())
            if (!p->Expanded()) p->SetExpanded(true);
    const bool was = std::exchange(syncing_, true);
    if (index.isValid()) {
        tvwBox_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        tvwBox_->scrollTo(index);
    } else {
        tvwBox_->selectionModel()->clearSelection();
        tvwBox_->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    syncing_ = was;
    if (node) TreeCaption(node);
}

void frmTree::TreeCaption(ModelObject* node) {
    if (node) setWindowTitle(TreeCaptionText(node));
}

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
    if (ModelObject* root = gNodes().Root()) root->SetExpanded(true);
    TreeCaption(gNodes().Root());
}

void frmTree::closeEvent(QCloseEvent* event) {
    // The window stays for the whole run: closing only hides it.
    SaveFormPosition(this);
    event->accept();
    if (parentWidget()) parentWidget()->activateWindow();
}

void frmTree::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        hide();
        if (parentWidget()) parentWidget()->activateWindow();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

} // namespace orbel
