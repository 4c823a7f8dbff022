#include "ViewsFixture.h"

#include "editors/InstallationTreeModel.h"
#include "editors/TreeCaption.h"
#include "editors/windows/frmTree.h"
#include "model/objects/clsCleaningLine.h"
#include "model/objects/clsPosition.h"

#include <QFont>
#include <QTreeView>
#include <vector>

using namespace orbel;
using orbel::test::ViewsTest;

namespace {

// The item model holds exactly the tree: rows, order, parents, texts and the way back.
void ExpectMirrors(const InstallationTreeModel& model, const QModelIndex& parent,
                   const std::vector<ModelObject*>& nodes) {
    ASSERT_EQ(model.rowCount(parent), static_cast<int>(nodes.size()));
    for (int row = 0; row < static_cast<int>(nodes.size()); ++row) {
        ModelObject* node = nodes[static_cast<std::size_t>(row)];
        const QModelIndex index = model.index(row, 0, parent);
        ASSERT_EQ(model.NodeAt(index), node)
            << "row " << row << " of " << qPrintable(parent.data().toString());
        EXPECT_EQ(model.parent(index), parent);
        EXPECT_EQ(model.IndexOf(node), index);
        EXPECT_EQ(index.data().toString(), node->Text());
        ExpectMirrors(model, index, node->Children());
    }
}

void ExpectMirrorsTree(const InstallationTreeModel& model) {
    ExpectMirrors(model, {}, gNodes().TopLevel());
}

// What the model announced, as "parent text:first-last".
struct Announcements {
    explicit Announcements(InstallationTreeModel& model) {
        auto text = [&model](const QModelIndex& parent) {
            ModelObject* n = model.NodeAt(parent);
            return n ? n->Text() : QStringLiteral("<top>");
        };
        QObject::connect(&model, &QAbstractItemModel::rowsInserted,
                         [this, text](const QModelIndex& p, int f, int l) {
                             inserted << QStringLiteral("%1:%2-%3").arg(text(p)).arg(f).arg(l);
                         });
        QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved,
                         [this, text](const QModelIndex& p, int f, int l) {
                             removed << QStringLiteral("%1:%2-%3").arg(text(p)).arg(f).arg(l);
                         });
        QObject::connect(&model, &QAbstractItemModel::dataChanged,
                         [this, &model](const QModelIndex& top, const QModelIndex&) {
                             changed << model.NodeAt(top)->Text();
                         });
        QObject::connect(&model, &QAbstractItemModel::modelReset, [this] { ++resets; });
    }
    void Clear() {
        inserted.clear(), removed.clear(), changed.clear();
        resets = 0;
    }
    QStringList inserted, removed, changed;
    int resets = 0;
};

} // namespace

TEST_F(ViewsTest, TreeModelFollowsEveryChangeOfTheTree) {
    InstallationTreeModel model;
    Announcements told(model);
    ModelObject* root = Add(nullptr, tvwLast, "Installation", "Plant");
    ModelObject* line = Add(root, tvwChild, "Cleaning Line", "Line");
    ModelObject* p1 = Add(line, tvwChild, "Position", "P1");
    ModelObject* p3 = Add(line, tvwChild, "Position", "P3");
    ExpectMirrorsTree(model);
    EXPECT_EQ(told.inserted, QStringList({"<top>:0-0", "Plant:0-0", "Line:0-0", "Line:1-1"}));

    // Inserted between siblings: the row lands in the middle.
    told.Clear();
    ModelObject* p2 = Add(p3, tvwPrevious, "Position", "P2");
    Add(p2, tvwChild, "Liquid", "Water");
    ExpectMirrorsTree(model);
    EXPECT_EQ(told.inserted, QStringList({"Line:1-1", "P2:0-0"}));

    // Text and bold reach the row.
    told.Clear();
    p1->SetText("Loading");
    p3->SetBold(true);
    EXPECT_EQ(told.changed, QStringList({"Loading", "P3"}));
    EXPECT_EQ(model.IndexOf(p1).data().toString(), "Loading");
    EXPECT_TRUE(model.IndexOf(p3).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(model.IndexOf(p1).data(Qt::FontRole).isValid());

    // A move is a removal and an insertion of the node with its subtree.
    told.Clear();
    ASSERT_TRUE(gNodes().MoveNode(p2, p1, tvwPrevious));
    ExpectMirrorsTree(model);
    EXPECT_EQ(told.removed, QStringList({"Line:1-1"}));
    EXPECT_EQ(told.inserted, QStringList({"Line:0-0"}));
    EXPECT_EQ(model.IndexOf(p2).row(), 0);
    EXPECT_EQ(model.rowCount(model.IndexOf(p2)), 1);

    // A removed node goes with its children.
    told.Clear();
    p2->Remove();
    ExpectMirrorsTree(model);
    EXPECT_EQ(told.removed, QStringList({"P2:0-0", "Line:0-0"}));
    EXPECT_EQ(model.rowCount(model.IndexOf(line)), 2);

    // Emptied at once: one reset, no rows.
    told.Clear();
    gNodes().Clear();
    EXPECT_EQ(told.resets, 1);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.IndexOf(p1).isValid());
}

TEST_F(ViewsTest, TreeModelShowsTheOpenedSampleAndFollowsItsClearing) {
    InstallationTreeModel before; // made before the project opens
    LoadSample();
    InstallationTreeModel after; // made when the tree is already there
    ExpectMirrorsTree(before);
    ExpectMirrorsTree(after);
    ModelObject* root = gNodes().Root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(before.index(0, 0).data().toString(), root->Text());
    EXPECT_EQ(root->ChildCount(), 6); // two master baskets, panel, two robots, the line
    EXPECT_TRUE(before.IndexOf(root).data(InstallationTreeModel::ExpandedRole).toBool());
    EXPECT_TRUE(before.IndexOf(gCleaningLine).data(InstallationTreeModel::ExpandedRole).toBool());

    ClearInstallation();
    EXPECT_EQ(before.rowCount(), 0);
    EXPECT_EQ(after.rowCount(), 0);
    LoadSample(); // and a second opening fills it again
    ExpectMirrorsTree(before);
}

TEST_F(ViewsTest, TreeWindowShowsExpandedNodesAndKeepsTheirFlags) {
    frmTree tree;
    EXPECT_EQ(gTreeWindow(), &tree);
    LoadSample();
    QTreeView* view = tree.tvwBox();
    InstallationTreeModel* model = tree.Model();
    ModelObject* root = gNodes().Root();
    ModelObject* tank = Node("Tank");
    ASSERT_NE(tank, nullptr);
    // As the project reader left them: the root and the line open, the rest closed.
    EXPECT_TRUE(view->isExpanded(model->IndexOf(root)));
    EXPECT_TRUE(view->isExpanded(model->IndexOf(gCleaningLine)));
    EXPECT_FALSE(view->isExpanded(model->IndexOf(tank)));

    // The user's expanding is kept in the node, and the node's flag reaches the view.
    view->expand(model->IndexOf(tank));
    EXPECT_TRUE(tank->Expanded());
    gCleaningLine->SetExpanded(false);
    EXPECT_FALSE(view->isExpanded(model->IndexOf(gCleaningLine)));

    tree.ExpandAll();
    for (ModelObject* n : gNodes().Nodes()) {
        if (n->ChildCount() > 0) {
            EXPECT_TRUE(view->isExpanded(model->IndexOf(n))) << qPrintable(n->Text());
        }
    }
    tree.CollapseAll();
    EXPECT_TRUE(view->isExpanded(model->IndexOf(root)));
    EXPECT_FALSE(view->isExpanded(model->IndexOf(gCleaningLine)));
    EXPECT_FALSE(gCleaningLine->Expanded());
    EXPECT_EQ(tree.windowTitle(), TreeCaptionText(root));
    EXPECT_TRUE(tree.windowTitle().startsWith("Installation Tree - "));
    EXPECT_TRUE(tree.windowTitle().endsWith(QString::number(gNodes().Count()) + " Objects"));
}

TEST_F(ViewsTest, SelectingARowSelectsTheObjectAndTheOtherWayRound) {
    frmTree tree;
    LoadSample();
    QTreeView* view = tree.tvwBox();
    InstallationTreeModel* model = tree.Model();
    std::vector<ModelObject*> told;
    const int listener = AddSelectionListener([&told](ModelObject* n) { told.push_back(n); });

    // A row chosen in the tree: the object and its control become the current ones.
    auto* loading = dynamic_cast<clsPosition*>(Node("Loading"));
    ASSERT_NE(loading, nullptr);
    view->setCurrentIndex(model->IndexOf(loading));
    EXPECT_EQ(gCurrentNode.get(), loading);
    EXPECT_EQ(gCurrentControl, loading->Control());
    EXPECT_EQ(told, std::vector<ModelObject*>{loading});
    EXPECT_TRUE(tree.windowTitle().startsWith("Installation Tree - Position Index = 0, ID = "))
        << qPrintable(tree.windowTitle());

    // An object without graphic control: no current control.
    view->setCurrentIndex(model->IndexOf(gNodes().Root()));
    EXPECT_EQ(gCurrentNode.get(), gNodes().Root());
    EXPECT_EQ(gCurrentControl, nullptr);

    // Selected elsewhere: the tree opens the way to the row and shows it, without passing
    // the selection on a second time.
    ModelObject* accessory = NodeOfClass("Accessory");
    ASSERT_NE(accessory, nullptr);
    ASSERT_FALSE(accessory->Parent()->Expanded());
    told.clear();
    SelectObject(accessory);
    EXPECT_EQ(told, std::vector<ModelObject*>{accessory});
    tree.ShowSelected(accessory);
    EXPECT_EQ(view->currentIndex(), model->IndexOf(accessory));
    EXPECT_TRUE(accessory->Parent()->Expanded());
    EXPECT_EQ(told.size(), 1u);

    // The selected object removed: nothing stays selected.
    accessory->Remove();
    EXPECT_EQ(gCurrentNode.get(), nullptr);
    EXPECT_EQ(gCurrentControl, nullptr);
    RemoveSelectionListener(listener);
}
