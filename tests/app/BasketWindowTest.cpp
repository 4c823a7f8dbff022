// The basket window reached as an operator reaches it: a right click on a basket's label on
// the drawing, or an oven's Edit > Baskets; its remove buttons and what they leave in the
// project's logging database.
#include "support/BasketLabels.h"
#include "support/RunningProgram.h"

#include "app/windows/frmMain.h"
#include "editors/GraphicShapes.h"
#include "editors/windows/EditorViews.h"
#include "editors/windows/MainGraphic.h"
#include "model/objects/BasketsDatabase.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/clsPosition.h"
#include "platform/Database.h"
#include "records/Baskets.h"
#include "records/windows/BasketWindows.h"
#include "shell/MainMenuTree.h"

#include <QAction>
#include <QApplication>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace orbel::test {
namespace {

int BasketRows() {
    return gBasketsDatabase()->Scalar(QStringLiteral("SELECT COUNT(*) FROM Baskets")).toInt();
}

class BasketWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(program.Started()) << answers.Texts().join('|').toStdString();
        ASSERT_TRUE(program.OpenSample());
        for (clsPosition* p : gLinePositions.Objects())
            if (p->Typ() == QStringLiteral("Tank") && p->Control() && p->Control()->Visible) tanks.push_back(p);
        ASSERT_GE(tanks.size(), 2u);
    }
    void TearDown() override { program.CloseOtherWindows(); }

    // A coded basket standing on a position (or, without one, whose label was left over the
    // position's drawing, as a refused put leaves it), with a running visit.
    clsBasket* BasketAt(clsPosition* position, bool placed, int code) {
        clsBasket* b = gBaskets().Add();
        b->SetCode(code);
        b->MoveBasketControl(position);
        if (placed) {
            position->Baskets.Add(b);
            b->SetPosition(position);
            if (clsVisit* v = b->Visits().Add(position)) {
                v->SetResidence(95);
                b->ResidenceTimeScale(v);
            }
        }
        QApplication::processEvents();
        return b;
    }

    ScriptedPrompter answers;
    RunningProgram program{answers};
    std::vector<clsPosition*> tanks;
};

// The right button on a basket's picture or on its residence time opens the basket's window;
// each basket has one window, which a second click brings back; the left button opens none.
TEST_F(BasketWindow, ARightClickOnABasketsLabelOpensItsOneWindow) {
    clsBasket* first = BasketAt(tanks[0], true, 1);
    clsBasket* second = BasketAt(tanks[1], true, 2);
    QGraphicsItem* picture = LabelItem(*first, false);
    QGraphicsItem* residence = LabelItem(*first, true);
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(residence, nullptr);
    ASSERT_FALSE(residence->sceneBoundingRect().isEmpty());

    Press(picture, Qt::LeftButton);
    EXPECT_TRUE(BasketWindows().empty()) << "the left button drags or selects, it opens nothing";
    EXPECT_FALSE(program.Main().Menu(QStringLiteral("mnuView"))->isVisible());

    Press(picture, Qt::RightButton);
    std::vector<frmBasket*> open = BasketWindows();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open.front()->Basket(), first);
    EXPECT_EQ(open.front()->windowTitle(), QStringLiteral("Basket ") + QString::number(first->Index()));
    EXPECT_FALSE(program.Main().Menu(QStringLiteral("mnuView"))->isVisible())
        << "the Edit menu of the tank beneath does not open";

    Press(residence, Qt::RightButton);
    EXPECT_EQ(BasketWindows().size(), 1u) << "the same basket's window is reused";

    Press(LabelItem(*second, true), Qt::RightButton);
    open = BasketWindows();
    ASSERT_EQ(open.size(), 2u);
    EXPECT_TRUE(open[0]->Basket() == second || open[1]->Basket() == second);

    // A basket leaving the line closes its window.
    gBaskets().RemoveItem(second);
    open = BasketWindows();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open.front()->Basket(), first);
}

// "Remove and Save" writes the basket's record before it leaves the line; "Remove" drops it
// without one. Both take it off what holds it and close the window.
TEST_F(BasketWindow, RemoveAndRemoveAndSaveActOnTheDatabase) {
    ASSERT_NE(gBasketsDatabase(), nullptr) << "the sample's logging database";
    const int rows = BasketRows();

    clsBasket* left = BasketAt(tanks[0], false, 3);
    Press(LabelItem(*left, false), Qt::RightButton);
    ASSERT_EQ(BasketWindows().size(), 1u);
    frmBasket* w = BasketWindows().front();
    ASSERT_TRUE(w->cmdBox[2]->isEnabled()) << "a basket nothing holds";
    w->cmdBox[2]->click();
    EXPECT_TRUE(BasketWindows().empty());
    EXPECT_EQ(gBaskets().Count(), 0);
    ASSERT_EQ(BasketRows(), rows + 1);
    Statement row = gBasketsDatabase()->Prepare(
        QStringLiteral("SELECT Code, Remark FROM Baskets ORDER BY Counter DESC LIMIT 1"));
    ASSERT_TRUE(row.Next());
    EXPECT_EQ(row.Value(0).toInt(), 3);
    EXPECT_NE(row.Value(1).toInt(), 0) << "it never left the line: written unfinished";

    clsBasket* dropped = BasketAt(tanks[0], false, 4);
    Press(LabelItem(*dropped, false), Qt::RightButton);
    ASSERT_EQ(BasketWindows().size(), 1u);
    BasketWindows().front()->cmdBox[1]->click();
    EXPECT_TRUE(BasketWindows().empty());
    EXPECT_EQ(gBaskets().Count(), 0);
    EXPECT_EQ(BasketRows(), rows + 1) << "Remove writes nothing";

    // A basket on a position: Refresh offers "Remove", which takes it off the position.
    clsBasket* placed = BasketAt(tanks[1], true, 5);
    Press(LabelItem(*placed, false), Qt::RightButton);
    ASSERT_EQ(BasketWindows().size(), 1u);
    w = BasketWindows().front();
    EXPECT_FALSE(w->cmdBox[1]->isEnabled());
    w->cmdBox[0]->click();
    ASSERT_TRUE(w->cmdBox[1]->isEnabled());
    w->cmdBox[1]->click();
    EXPECT_EQ(tanks[1]->Baskets.Count(), 0);
    EXPECT_EQ(gBaskets().Count(), 0);
    EXPECT_EQ(BasketRows(), rows + 1);
}

// Edit > Baskets of an oven lists its baskets with their step on its conveyor; an entry opens
// the basket's window. Any other object lists none.
TEST_F(BasketWindow, AnOvensEditBasketsListsItsBasketsAndOpensTheirWindows) {
    clsPosition* oven = tanks[0];
    oven->SetTyp(QStringLiteral("Oven"));
    clsBasket* older = BasketAt(oven, true, 1);
    clsBasket* newer = BasketAt(oven, true, 2);
    older->PositionOrder = 2;
    MainGraphic* graphic = gMainGraphic();
    frmMain& main = program.Main();
    const auto rightClick = [graphic, &main](clsPosition* position) {
        const QRectF box = ViewRect(position->Control()->label);
        // Above the baskets' labels, which stand at the bottom of the drawing.
        const QPoint at = graphic->mapFromScene(box.center() + QPointF(0, -box.height() / 3));
        QTest::mouseMove(graphic->viewport(), at);
        QTest::mousePress(graphic->viewport(), Qt::RightButton, {}, at);
        QApplication::processEvents();
        QMenu* edit = main.Menu(QStringLiteral("mnuView"));
        EXPECT_TRUE(edit->isVisible()) << "the Edit menu pops up";
        edit->close();
    };
    rightClick(oven);
    ASSERT_TRUE(main.Item(QStringLiteral("mnuConveyorBaskets"))->isVisible());
    EXPECT_FALSE(main.Item(QStringLiteral("mnuBasket(0)"))->isVisible());
    ASSERT_NE(main.Item(QStringLiteral("mnuBasket(2)")), nullptr);
    EXPECT_EQ(main.Item(QStringLiteral("mnuBasket(3)")), nullptr);
    EXPECT_EQ(main.Item(QStringLiteral("mnuBasket(1)"))->text(),
              QStringLiteral("P01 ") + older->Name + QStringLiteral(" Step 2"));
    EXPECT_EQ(main.Item(QStringLiteral("mnuBasket(2)"))->text(),
              QStringLiteral("P02 ") + newer->Name + QStringLiteral(" Step 0"));

    ASSERT_TRUE(main.Click(QStringLiteral("mnuBasket(2)")));
    std::vector<frmBasket*> open = BasketWindows();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open.front()->Basket(), newer);
    EXPECT_TRUE(open.front()->lblBox->text().contains(QStringLiteral("Conveyor steps to Exit = ") +
                                                     QString::number(oven->MaxBaskets())));

    rightClick(tanks[1]);
    EXPECT_FALSE(main.Item(QStringLiteral("mnuConveyorBaskets"))->isVisible());
    EXPECT_EQ(main.Item(QStringLiteral("mnuBasket(1)")), nullptr);
    EXPECT_TRUE(main.Item(QStringLiteral("mnuBasket(0)"))->isVisible());
}

} // namespace
} // namespace orbel::test
