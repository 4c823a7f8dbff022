/*
 * Checks how coordinates take types and descriptions, how a robot's coordinate table is bounded
 * and freed, and how generator options react to being switched. Each test first makes a
 * TestProduct, whose prompter hands out answers queued before a call and records what was shown.
 * The tests needing a model build a small tree under an Installation root. Much of the tested
 * state is global, so flags such as gLoadingInstallation are put back straight after the call they
 * were meant for.
 */
#include "support/TestProduct.h"

#include "generator/ProgrammerVersions.h"
#include "model/installation/ClearInstallation.h"
#include "model/installation/GeneratorOptions.h"
#include "model/objects/CoordinateTable.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/ModelTree.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsRobot.h"
#include "model/queries/InstallationServices.h"
#include "shell/ShellGlobals.h"

#include <gtest/gtest.h>

using namespace orbel;

TEST(Coordinate, TypeAndDescriptionRules) {
    test::TestProduct product;
    clsCoordinate c;
    // The tag "undefined" does not count as a description worth keeping: type 5 replaces it with
    // its own text, and no answer is queued for a question.
    c.SetTag(QStringLiteral("undefined"));
    c.SetTyp(5);
    EXPECT_EQ(c.Tag(), QStringLiteral("Unhook Left"));
    EXPECT_TRUE(c.Offset);

    // Changing a set type asks whether the description follows; No keeps it.
    clsCoordinate centre;
    centre.SetTag(QStringLiteral("A Center"));
    centre.SetTyp(1);
    product.prompter.AnswerMessage(MsgResult::No);
    centre.SetTyp(2);
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("Change coordinate description also?")));
    EXPECT_EQ(centre.Tag(), QStringLiteral("A Center"));
    // No protects only the description. The type still moves from 1 to 2, and Offset follows the
    // new type.
    EXPECT_EQ(centre.Typ(), 2);
    EXPECT_TRUE(centre.Offset);

    // While loading nothing is asked.
    const auto shown = product.prompter.shown.size();
    // Comparing the number of prompts catches any question, whatever its wording. The flag is
    // global, so it is cleared before anything else runs.
    gLoadingInstallation = kTrue;
    centre.SetTyp(1);
    gLoadingInstallation = kFalse;
    EXPECT_EQ(product.prompter.shown.size(), shown);
    // Going back from type 2 to type 1 clears Offset, so the flag follows the type while loading
    // too.
    EXPECT_FALSE(centre.Offset);

    // A description naming a type types an untyped coordinate; "User" or a longer text not.
    for (const auto& [text, type] :
         {std::pair{QStringLiteral("low"), 28}, std::pair{QStringLiteral("User"), 0},
          std::pair{QStringLiteral("A Low"), 0}}) {
        // A fresh coordinate in each pass, because only an untyped one takes its type from the
        // text. "low" finds type 28 and keeps its lower case.
        clsCoordinate d;
        d.SetTag(text);
        EXPECT_EQ(d.Typ(), type) << text.toStdString();
        EXPECT_EQ(d.Tag(), text);
    }

    c.Reset();
    EXPECT_EQ(c.Typ(), 0);
    EXPECT_FALSE(c.Loc.has_value());
    EXPECT_TRUE(c.Tag().isEmpty());
}

TEST(Coordinate, RobotTableAndBases) {
    test::TestProduct product;
    ClearInstallation();
    std::unique_ptr<ModelObject> root = CreateObjectOfClass(QStringLiteral("Installation"));
    ModelObject* r = AddObjectNode(nullptr, tvwLast, root);
    std::unique_ptr<ModelObject> robotObj = CreateObjectOfClass(QStringLiteral("Robot"));
    auto* robot = dynamic_cast<clsRobot*>(AddObjectNode(r, tvwChild, robotObj));
    ASSERT_NE(robot, nullptr);
    // Indexes 0 and 64 lie just outside the table and give null, not a neighbouring entry; 63 is
    // still inside.
    EXPECT_EQ(robot->Coord(0, 64), nullptr);
    EXPECT_EQ(robot->Coord(1, 0), nullptr);
    ASSERT_NE(robot->Coord(1, 63), nullptr);
    EXPECT_EQ(robot->Coord(1, 63)->Index, 63);
    EXPECT_EQ(robot->Coord(1, 63)->ax, 1);

    // Removing a position frees the coordinates that point at it.
    std::unique_ptr<ModelObject> lineObj = CreateObjectOfClass(QStringLiteral("Cleaning Line"));
    ModelObject* line = AddObjectNode(r, tvwChild, lineObj);
    std::unique_ptr<ModelObject> posObj = CreateObjectOfClass(QStringLiteral("Position"));
    ModelObject* pos = AddObjectNode(line, tvwChild, posObj);
    robot->Coord(0, 3)->SetCoordinate(12.5, pos, false, false, 1, true, false, 100);
    robot->Coordinates.FreeCoordinatesOf(pos);
    // Type 0 is also what Reset leaves, so a freed coordinate reads as untyped.
    EXPECT_EQ(robot->Coord(0, 3)->Typ(), 0);

    // One base is spoilt first, so the comparison proves that the defaults are written: entry 4
    // must go from 1 back to 110.
    gCoordinateBases[4] = 1;
    SetDefaultCoordinateBases();
    EXPECT_EQ(gCoordinateBases, (std::array<double, 8>{0, 5, 500, 10, 110, 40, 80, 30}));
    ClearInstallation();
}

TEST(GeneratorOptions, AcceptMoreThanOneBasketAsksOutsideLoading) {
    test::TestProduct product;
    ClearInstallation();
    gAcceptMoreThanOneBasket = false;
    product.prompter.AnswerMessage(MsgResult::No);
    ToggleAcceptMoreThanOneBasket(256);
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("Are you sure you want to disable the option?")));
    EXPECT_FALSE(gAcceptMoreThanOneBasket); // No undoes it

    // A project being read sets the option without a question.
    product.prompter.shown.clear();
    gLoadingInstallation = kTrue;
    ToggleAcceptMoreThanOneBasket();
    gLoadingInstallation = kFalse;
    EXPECT_TRUE(gAcceptMoreThanOneBasket);
    EXPECT_TRUE(product.prompter.shown.empty());

    // Switching off with a position of three baskets: OK resets it to one.
    std::unique_ptr<ModelObject> root = CreateObjectOfClass(QStringLiteral("Installation"));
    ModelObject* r = AddObjectNode(nullptr, tvwLast, root);
    std::unique_ptr<ModelObject> lineObj = CreateObjectOfClass(QStringLiteral("Cleaning Line"));
    ModelObject* line = AddObjectNode(r, tvwChild, lineObj);
    std::unique_ptr<ModelObject> posObj = CreateObjectOfClass(QStringLiteral("Position"));
    auto* pos = dynamic_cast<clsPosition*>(AddObjectNode(line, tvwChild, posObj));
    OrderLinePositions();
    // The option is still on from the loading step above, so the position can hold three baskets
    // when the toggle switches it off.
    pos->SetMaxBaskets(3);
    product.prompter.AnswerMessage(MsgResult::OK);
    ToggleAcceptMoreThanOneBasket();
    EXPECT_FALSE(gAcceptMoreThanOneBasket);
    EXPECT_EQ(pos->MaxBaskets(), 1);
    ClearInstallation();
}

TEST(GeneratorOptions, ProgrammerVersionAndRobotWidth) {
    test::TestProduct product;
    ClearInstallation();
    // A starting value other than the expected 16, so the check shows that choosing the version
    // sets it.
    gUnitIOs = 24;
    SelectProgrammerVersion(QStringLiteral("Ver 11.06.qvs"));
    // The version flags add up: 11.06 sets its own flag and that of 11.04, but not that of the
    // later 12.01.
    EXPECT_TRUE(gVer1104);
    EXPECT_TRUE(gVer1106);
    EXPECT_FALSE(gVer1201);
    EXPECT_EQ(gUnitIOs, 16);
    EXPECT_EQ(gConfigFlags, 48); // no robot, so not the single-robot 0
    EXPECT_EQ(gSelectedProgrammerVersion, QStringLiteral("Ver 11.06.qvs"));
    int moved = 0;
    gMoveRobotsAndAccessories = [&moved] { ++moved; };
    gRobotsWidth = 0;
    SetRobotsWidth(2);
    // The same width again must not move anything, so the counter stays at 1.
    SetRobotsWidth(2);
    EXPECT_EQ(gRobotsWidth, 2);
    EXPECT_EQ(moved, 1);
    // The hook holds a reference to the local counter. Left in place, it would be called after
    // that counter is gone.
    gMoveRobotsAndAccessories = nullptr;
    gRobotsWidth = 0;
}
