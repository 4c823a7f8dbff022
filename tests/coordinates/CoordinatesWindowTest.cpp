// The coordinates window as a user works it: presses on the trees, its menus and popups, the
// definitions picture, the information of a recalculation, its keys and its placement.
#include "CoordinatesFixture.h"

#include "generator/CoordinateCommands.h"
#include "generator/windows/frmCoordinates.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace orbel::test {
namespace {

// Questions are answered in advance through product.prompter, and delays pass when
// product.scheduler is advanced, so the tests wait for neither a person nor a clock.
class CoordinatesWindowTest : public CoordinatesFixture {
protected:
    // CoordinatesWindow() makes a window when there is none, so the existence check keeps this
    // from creating one just to delete it. The window goes before the base fixture takes down the
    // data it shows, and gTrapErrors is put back because one test switches it to kFalse.
    void TearDown() override {
        if (CoordinatesWindowExists()) delete &CoordinatesWindow();
        gTrapErrors = kTrue;
        CoordinatesFixture::TearDown();
    }
    // The window on a one-robot line with its coordinates made, shown.
    frmCoordinates& Open() {
        // The line and its coordinates must exist before the window is first requested, because
        // the tests expect the trees to be filled already.
        Line(1, 4, QStringLiteral("Unhook"));
        CreateCoordinates();
        frmCoordinates& w = CoordinatesWindow();
        w.show();
        // Keys reach a window's shortcuts while it is the active one.
        QApplication::setActiveWindow(&w);
        // Delivers the pending show and activation events, so that the keys and presses of the
        // tests meet a window that is laid out and active.
        QApplication::processEvents();
        return w;
    }
    // A tree receives mouse events on its viewport, and visualItemRect() answers in viewport
    // coordinates, so both must be used together. The node has to lie in an expanded branch, since
    // a hidden item has no rectangle to press. The node is read again for the release, so it must
    // survive the press.
    static void Press(frmCoordinates& w, int axis, QTreeWidgetItem* node, Qt::MouseButton button) {
        QTreeWidget* tree = w.Tree(axis);
        QTest::mousePress(tree->viewport(), button, {}, tree->visualItemRect(node).center());
        QTest::mouseRelease(tree->viewport(), button, {}, tree->visualItemRect(node).center());
        QApplication::processEvents();
    }
    // Axis 0 is the X tree and 1 the Y tree. The top-level item is the first robot and its
    // children are its coordinates, counted from 0.
    static QTreeWidgetItem* Node(frmCoordinates& w, int axis, int child) {
        return w.Tree(axis)->topLevelItem(0)->child(child);
    }
};

TEST_F(CoordinatesWindowTest, APressOnACoordinateOffersItsMenuForItsAxis) {
    frmCoordinates& w = Open();
    EXPECT_FALSE(w.CoordinateMenu()->menuAction()->isVisible()) << "hidden until a coordinate is pressed";
    EXPECT_FALSE(w.Action("mnuToolsAddX")->isEnabled());
    QTreeWidgetItem* node = Node(w, 0, 0);
    Press(w, 0, node, Qt::RightButton);
    EXPECT_TRUE(w.CoordinateMenu()->menuAction()->isVisible());
    EXPECT_TRUE(w.CoordinateMenu()->isVisible()) << "the right button pops it up";
    // An open popup takes the mouse input in Qt, so it is closed before the later press on the
    // other tree.
    w.CoordinateMenu()->close();
    clsCoordinate* c = w.Current();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(w.Action("mnuName")->text(), node->text(0));
    EXPECT_EQ(w.Action("mnuChangeTyp")->text(), QStringLiteral("Change Type (Center)"));
    EXPECT_EQ(w.Action("mnuChangePosition")->text(),
              QStringLiteral("Change associated Position (") + c->Position->Text() + QLatin1Char(')'));
    EXPECT_EQ(w.Action("mnuChangeLoc")->text(), QStringLiteral("Change physical location (cm)"));
    // The two menus treat the other axis differently: the coordinate menu hides its add entry,
    // while the Tools menu keeps the entry and disables it.
    EXPECT_TRUE(w.Action("mnuAddX")->isVisible());
    EXPECT_FALSE(w.Action("mnuAddY")->isVisible());
    EXPECT_FALSE(w.Action("mnuChangeGraph")->isVisible());
    EXPECT_TRUE(w.Action("mnuToolsAddX")->isEnabled());
    EXPECT_FALSE(w.Action("mnuToolsAddY")->isEnabled());
    // A robot's node offers nothing.
    Press(w, 1, w.Tree(1)->topLevelItem(0), Qt::LeftButton);
    EXPECT_FALSE(w.CoordinateMenu()->menuAction()->isVisible());
    EXPECT_EQ(w.Current(), nullptr);
}

TEST_F(CoordinatesWindowTest, ChangeTypePopsUpTheTypesOnceItsMenuClosed) {
    frmCoordinates& w = Open();
    QTreeWidgetItem* node = Node(w, 0, 0);
    Press(w, 0, node, Qt::LeftButton);
    clsCoordinate* c = w.Current();
    ASSERT_NE(c, nullptr);
    // The trigger only schedules the types menu. It stays closed until the scheduler has advanced
    // 50 ms, which gives the first menu time to close.
    w.Action("mnuChangeTyp")->trigger();
    EXPECT_FALSE(w.TypesMenu()->isVisible());
    product.scheduler.Advance(50);
    QApplication::processEvents();
    ASSERT_TRUE(w.TypesMenu()->isVisible());
    QAction* head = w.Action("mnuType(0)");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->text(), CoordinateCaption(*c, Robot(1)));
    EXPECT_EQ(w.TypesMenu()->defaultAction(), head);
    // The number in the action's name is the type: 1 is Center, the present type of this
    // coordinate, 28 is refused on the X axis and 40 is User.
    EXPECT_TRUE(w.Action("mnuType(1)")->isChecked());
    EXPECT_FALSE(w.Action("mnuType(28)")->isEnabled()) << "a Y type";
    // The answer is queued before the trigger because the question about the description comes up
    // while the new type is being applied.
    product.prompter.AnswerMessage(MsgResult::No); // the description stays
    const QString tag = c->Tag();
    w.Action("mnuType(40)")->trigger();
    w.TypesMenu()->close();
    EXPECT_EQ(c->Typ(), clsCoordinate::kUser);
    EXPECT_EQ(c->Tag(), tag);
    EXPECT_EQ(w.CurrentNode()->text(0), CoordinateNodeText(*c));

    // The positions, and the association removed.
    w.Action("mnuChangePosition")->trigger();
    product.scheduler.Advance(50);
    QApplication::processEvents();
    // The same menu and action names now stand for positions. Entries 1 to Count() are the line
    // positions, so the removal follows them: with four positions it is mnuType(5).
    const int last = gLinePositions.Count() + 1;
    QAction* remove = w.Action(QStringLiteral("mnuType(%1)").arg(last));
    ASSERT_NE(remove, nullptr);
    EXPECT_TRUE(remove->text().startsWith(QStringLiteral("Remove association to Position")));
    product.prompter.AnswerMessage(MsgResult::No);
    remove->trigger();
    w.TypesMenu()->close();
    EXPECT_EQ(c->Position.get(), nullptr);
}

TEST_F(CoordinatesWindowTest, AddedAndCopiedCoordinatesBecomeCurrent) {
    frmCoordinates& w = Open();
    Press(w, 1, Node(w, 1, 0), Qt::LeftButton);
    clsCoordinate* y = w.Current();
    ASSERT_NE(y, nullptr);
    int free = 0;
    // A free cell still returns a record, with type 0, so no null check is needed. The loop stops
    // at the first such cell because free is then no longer 0.
    for (int i = 1; !free && i <= CoordinateTable::kSize; ++i)
        if (Robot(1)->Coord(1, i)->Typ() == 0) free = i;
    product.prompter.AnswerInput(QString::number(free));
    w.Action("mnuAddY")->trigger();
    ASSERT_NE(w.CurrentNode(), nullptr);
    EXPECT_EQ(w.Current(), Robot(1)->Coord(1, free));
    // The index is padded to two digits, so a free index of 5 must read "Y 05 - ".
    EXPECT_TRUE(
        w.CurrentNode()->text(0).startsWith(QStringLiteral("Y %1 - ").arg(free, 2, 10, QLatin1Char('0'))));
    EXPECT_TRUE(w.CurrentNode()->text(0).endsWith(QStringLiteral(" - User")));

    // The added coordinate became current, so the first node is pressed again to make y the source
    // of the copy. The node is looked up anew instead of being kept from before the addition.
    Press(w, 1, Node(w, 1, 0), Qt::LeftButton);
    // The cell at free is taken by now. The test relies on the one after it being unused as well,
    // otherwise the number would be refused.
    product.prompter.AnswerInput(QString::number(free + 1));
    w.Action("mnuCopy")->trigger();
    EXPECT_EQ(w.Current(), Robot(1)->Coord(1, free + 1));
    EXPECT_EQ(w.Current()->Typ(), y->Typ());
    // The title of the last prompt names the source, Y 01, and not the index that the copy will
    // get.
    EXPECT_TRUE(
        product.prompter.shown.back().title.startsWith(QStringLiteral("Copy as new coordinate Y 01")));
}

TEST_F(CoordinatesWindowTest, DefinitionsShowThePictureInsteadOfTheTrees) {
    frmCoordinates& w = Open();
    EXPECT_EQ(w.HelpButton()->text(), QStringLiteral("Help"));
    // F1 opens the definitions and the Help button closes them further down, so both ways in and
    // out have to work on the same state.
    QTest::keyClick(&w, Qt::Key_F1);
    EXPECT_TRUE(w.DefinitionsShown());
    EXPECT_FALSE(w.Tree(0)->isVisible());
    EXPECT_FALSE(w.Tree(1)->isVisible());
    for (QMenu* menu : w.findChildren<QMenu*>()) {
        if (menu->title() == QStringLiteral("Tools")) {
            EXPECT_FALSE(menu->menuAction()->isEnabled());
        }
    }
    EXPECT_EQ(w.HelpButton()->text(), QStringLiteral("Close Help"));
    const auto* picture = w.findChild<QLabel*>(QStringLiteral("imgHelp"));
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->isVisible());
    // A label can be visible without an image, so this also proves that the picture was really
    // loaded.
    EXPECT_FALSE(picture->pixmap().isNull());
    w.HelpButton()->click();
    EXPECT_FALSE(w.DefinitionsShown());
    EXPECT_TRUE(w.Tree(0)->isVisible());
    EXPECT_FALSE(picture->isVisible());
    EXPECT_EQ(w.HelpButton()->text(), QStringLiteral("Help"));
}

TEST_F(CoordinatesWindowTest, TheRecalculationInfoGoesAfterAMinute) {
    frmCoordinates& w = Open();
    w.ShowInfo(QStringLiteral("GX0 = 100"));
    EXPECT_EQ(w.Info()->text(), QStringLiteral("GX0 = 100"));
    // The scheduler counts milliseconds. 59999 and then 1 make 60000, which pins the limit
    // exactly: the text is still there just before the minute and gone at it.
    product.scheduler.Advance(59999);
    EXPECT_EQ(w.Info()->text(), QStringLiteral("GX0 = 100"));
    product.scheduler.Advance(1);
    EXPECT_TRUE(w.Info()->text().isEmpty());
}

// "Defaults" and "Clear all coordinates" belong to the debug error mode.
TEST_F(CoordinatesWindowTest, DefaultsAndClearAllOnlyInTheDebugErrorMode) {
    frmCoordinates& delivered = Open();
    // isVisibleTo() tells whether the button would show if its window did. The second window below
    // is never shown, so isVisible() would be false there in either mode.
    EXPECT_FALSE(delivered.DefaultsButton()->isVisibleTo(&delivered));
    EXPECT_FALSE(delivered.Action("mnuClearAll")->isVisible());
    // Deleting the window makes the next CoordinatesWindow() build a new one under the changed
    // flag. The reference delivered must not be used after this.
    delete &delivered;

    gTrapErrors = kFalse;
    frmCoordinates& debug = CoordinatesWindow();
    EXPECT_TRUE(debug.DefaultsButton()->isVisibleTo(&debug));
    EXPECT_TRUE(debug.Action("mnuClearAll")->isVisible());
    // Any value other than the default 500 would do; it makes the effect of the click visible.
    gCoordinateBases[2] = 900;
    debug.DefaultsButton()->click();
    EXPECT_EQ(gCoordinateBases[2], 500);
    product.prompter.AnswerMessage(MsgResult::Yes);
    debug.Action("mnuClearAll")->trigger();
    // The robot's own node stays in each tree and only its coordinates disappear.
    EXPECT_EQ(debug.Tree(0)->topLevelItem(0)->childCount(), 0);
    EXPECT_EQ(debug.Tree(1)->topLevelItem(0)->childCount(), 0);
}

TEST_F(CoordinatesWindowTest, KeysFoldTheTreesAndEscClosesKeepingThePlacement) {
    frmCoordinates& w = Open();
    QTreeWidgetItem* robot = w.Tree(0)->topLevelItem(0);
    ASSERT_TRUE(robot->isExpanded()) << "fewer than four robots";
    // The tree gets the focus first, then Ctrl+X folds the robot's node and Ctrl+W unfolds it
    // again.
    w.Tree(0)->setFocus();
    QTest::keyClick(w.Tree(0), Qt::Key_X, Qt::ControlModifier);
    EXPECT_FALSE(robot->isExpanded());
    QTest::keyClick(w.Tree(0), Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(robot->isExpanded());

    w.setGeometry(40, 50, 700, 520);
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    // Without the deletion CoordinatesWindow() would hand back the same window, whose size is
    // still set, and the check would prove nothing about the stored placement. Only the size is
    // compared, not the position on the screen.
    delete &w;
    frmCoordinates& again = CoordinatesWindow();
    EXPECT_EQ(again.size(), QSize(700, 520));
}

} // namespace
} // namespace orbel::test
