#include "editors/windows/EditorViews.h"

#include "editors/Selection.h"
#include "editors/windows/MainGraphic.h"
#include "editors/windows/frmTree.h"
#include "model/files/ProjectTextFile.h"
#include "model/installation/ClearInstallation.h"
#include "model/objects/ModelHooks.h"
#include "model/objects/ModelTree.h"
#include "platform/ErrorGuard.h"
#include "shell/ShellGlobals.h"
#include "shell/windows/FormHelpers.h"
#include "shell/windows/MainWindowHost.h"

#include <QLabel>
#include <QPointer>
#include <QTreeView>
#include <QVBoxLayout>

namespace orbel {

namespace {

QPointer<MainGraphic> mainGraphic;

// Lives as a child of the main window and undoes the ties when the main window goes.
class EditorViewsTie : public QObject, public TreeObserver {
public:
    EditorViewsTie(MainWindowHost& main, frmTree& tree, MainGraphic* graphic)
        : QObject(&main), main_(&main), tree_(&tree), graphic_(graphic) {
        listener_ = AddSelectionListener([this](ModelObject* node) { Selected(node); });
        gNodes().AddObserver(this);
    }
    ~EditorViewsTie() override {
        gNodes().RemoveObserver(this);
        RemoveSelectionListener(listener_);
        gModelHooks().redrawMain = nullptr;
        gModelHooks().showInstallationPicture = nullptr;
        gClearInstallationHooks().clearMainPicture = nullptr;
        gProjectFileHooks().showMainPicture = nullptr;
        gProjectFileHooks().refreshAfterLoad = nullptr;
    }

    void ShowTree() {
        // The tree is an editing window: shown in Supervisor Mode only, as the file commands do.
        if (!tree_ || gNodes().Count() == 0 || !gSupervisorMode) return;
        tree_->show();
        tree_->raise();
        tree_->TreeCaption(gNodes().Root());
    }

    // An installation root arriving in an empty tree: show the tree once the opening is over.
    void NodeInserted(ModelObject* node) override {
        if (node->Parent() || gNodes().TopLevel().size() != 1) return;
        QMetaObject::invokeMethod(
            this, [this] { Guard("ShowTree", [this] { ShowTree(); }); }, Qt::QueuedConnection);
    }

private:
    void Selected(ModelObject* node) {
        if (graphic_) graphic_->ShowSelection(node);
        if (tree_) tree_->ShowSelected(node);
        if (!main_) return;
        // The status text names the selected object, or the installation on the bare graphic.
        ModelObject* named = node ? node : gNodes().Root();
        if (QLabel* source = main_->Panel(QStringLiteral("Source")))
            source->setText(named ? named->Text() : QString());
        main_->EnableControls();
    }

    QPointer<MainWindowHost> main_;
    QPointer<frmTree> tree_;
    QPointer<MainGraphic> graphic_;
    int listener_ = 0;
};

} // namespace

MainGraphic* gMainGraphic() {
    return mainGraphic.data();
}

void AttachEditorViews(MainWindowHost& main, frmTree& tree) {
    // The graphic fills the picture area.
    auto* picBox = main.findChild<QWidget*>(QStringLiteral("picBox"));
    if (!picBox) picBox = main.centralWidget();
    auto* layout = new QVBoxLayout(picBox);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* graphic = new MainGraphic(picBox);
    layout->addWidget(graphic);
    mainGraphic = graphic;
    QPointer<MainGraphic> view(graphic);
    QPointer<QWidget> area(picBox);
    QPointer<frmTree> treeWindow(&tree);
    gModelHooks().redrawMain = [view] {
        if (view) view->Redraw();
    };
    gModelHooks().showInstallationPicture = [view](const QString& file) {
        if (view) view->SetBackgroundPicture(file);
    };
    gClearInstallationHooks().clearMainPicture = [view] {
        if (view) view->SetBackgroundPicture({});
    };
    // The project readers hide the picture area while they read and show it when done (also
    // after a project was closed), then have the views start from the top.
    gProjectFileHooks().showMainPicture = [area](bool show) {
        if (area) area->setVisible(show);
    };
    gProjectFileHooks().refreshAfterLoad = [view, treeWindow] {
        if (view) view->Redraw();
        if (treeWindow) treeWindow->tvwBox()->scrollToTop();
    };

    // The tree window belongs to the main window and starts beside it; a placement stored
    // from an earlier run takes precedence.
    const bool visible = tree.isVisible();
    tree.setParent(&main, tree.windowFlags() | Qt::Window);
    const QRect frame = main.frameGeometry();
    tree.setGeometry(frame.right() + 8, main.geometry().top(), tree.width(), main.geometry().height());
    RestoreFormPosition(&tree);
    if (visible) tree.show();

    auto* tie = new EditorViewsTie(main, tree, graphic);
    main.SetCommand(QStringLiteral("mnuTree"), [tie] { tie->ShowTree(); });
    // The file commands show the tree after opening or making a project and hide it on closing.
    main.showTree = [tie, treeWindow](bool show) {
        if (show)
            tie->ShowTree();
        else if (treeWindow)
            treeWindow->hide();
    };
    if (gNodes().Count() > 0) tie->NodeInserted(gNodes().Root());
}

} // namespace orbel
