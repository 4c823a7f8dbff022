#include "editors/ViewsFixture.h"

#include "app/windows/ProgramWiring.h"
#include "app/windows/frmMain.h"
#include "editors/windows/frmTree.h"
#include "generator/CoordinateCreation.h"
#include "generator/CoordinateScale.h"
#include "generator/windows/CoordinateDrawing.h"
#include "generator/windows/frmCoordinates.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsRobot.h"

#include <QAction>
#include <QLabel>
#include <QTreeWidget>

namespace orbel::test {
namespace {

using CoordinatesWiring = ViewsTest;

TEST_F(CoordinatesWiring, DrawCoordinatesAndTheWindowThroughTheMenus) {
    frmMain main;
    auto* tree = new frmTree;
    WireProgram(main, tree);
    main.show();
    LoadSample();
    QApplication::processEvents();
    CreateCoordinates();
    ASSERT_GT(gRobots.Count(), 0);
    // Graphics and Program are Supervisor Mode's menus.
    gSupervisorMode = kTrue;
    main.EnableControls();

    // "Draw Coordinates" on: both axes; the positions' backgrounds become transparent.
    product.prompter.AnswerMessage(MsgResult::Yes);
    clsPosition* first = gLinePositions.At(0);
    const int backStyle = first->Control()->BackStyle;
    main.Click(QStringLiteral("mnuPaintCoordinates"));
    int used = 0;
    for (clsRobot* r : gRobots.Objects())
        for (int axis = 0; axis < 2; ++axis)
            for (int i = 1; i <= 63; ++i)
                if (r->Coord(axis, i)->Typ() > 0 && r->Coord(axis, i)->Graph > 0) ++used;
    EXPECT_EQ(CoordinateLabelCount(), used);
    EXPECT_EQ(first->Control()->BackStyle, 0);
    // Off: the labels go and the background comes back.
    main.Click(QStringLiteral("mnuPaintCoordinates"));
    EXPECT_EQ(CoordinateLabelCount(), 0);
    EXPECT_EQ(first->Control()->BackStyle, backStyle);

    // "Coordinates Location" opens the window with one root per robot in each tree.
    main.Click(QStringLiteral("mnuCoordinatesLoc"));
    ASSERT_TRUE(CoordinatesWindowExists());
    frmCoordinates& window = CoordinatesWindow();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.Tree(0)->topLevelItemCount(), gRobots.Count());
    EXPECT_EQ(window.Tree(1)->topLevelItemCount(), gRobots.Count());
    QTreeWidgetItem* node = window.Tree(0)->topLevelItem(0)->child(0);
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->text(0).startsWith(QStringLiteral("X 01 - ")));

    // A recalculation in the debug error mode shows its figures in the window; its question
    // is titled with the window's item.
    gTrapErrors = kFalse;
    product.prompter.AnswerMessage(MsgResult::Yes);
    window.Action(QStringLiteral("mnuRecalculateX"))->trigger();
    gTrapErrors = kTrue;
    EXPECT_TRUE(window.Info()->text().startsWith(QStringLiteral("ScaleWidth = ")))
        << window.Info()->text().toStdString();
    ASSERT_FALSE(product.prompter.shown.empty());
    EXPECT_EQ(product.prompter.shown.back().title,
              window.Action(QStringLiteral("mnuRecalculateAll"))->text());
    window.close();
    delete &window;
    gCoordinateScaleHooks() = {};
}

} // namespace
} // namespace orbel::test
