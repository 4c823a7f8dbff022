/*
 * Runs NewInstallation with prepared answers and checks the tree, the keys and the globals it
 * leaves behind. Build queues the number of robots and then the number of positions, in the order
 * the two questions come up. The tests compare the types along the line with the list from Line,
 * and each starts from an empty model. A hook shows whether the project settings were opened,
 * which happens only after both questions were answered.
 */
#include "model/installation/GeneratorOptions.h"
#include "model/installation/NewInstallation.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelTree.h"
#include "model/objects/PositionIds.h"
#include "model/objects/clsInstallation.h"
#include "model/objects/clsMasterBasket.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsRobot.h"
#include "shell/ShellGlobals.h"
#include "shell/VersionText.h"
#include "support/TestProduct.h"

#include <gtest/gtest.h>

using namespace orbel;

namespace {

class NewInstallationTest : public ::testing::Test {
protected:
    void SetUp() override { ClearModel(); }
    void TearDown() override {
        ClearModel();
        // The hooks outlive a test, while the lambdas stored in them refer to its local variables,
        // so they are emptied here.
        gNewInstallationHooks() = {};
    }
    static void ClearModel() {
        gNodes().Clear();
        ResetModelGlobals();
    }
    // The prompter hands out answers in the order they were queued, so the robots must come before
    // the positions.
    bool Build(int robots, int positions) {
        product.prompter.AnswerInput(QString::number(robots));
        product.prompter.AnswerInput(QString::number(positions));
        return NewInstallation();
    }
    static QStringList LineTypes() {
        QStringList types;
        for (clsPosition* p : gLinePositions.Objects())
            types << p->Typ();
        return types;
    }
    // An unknown key gives an empty string, so a wrong key shows up as a failed comparison and not
    // as a crash.
    static QString ClassOfKey(const QString& key) {
        ModelObject* o = gNodes().FindByKey(key);
        return o ? o->ClassName() : QString();
    }

    test::TestProduct product;
};

// Builds the expected types: one Loading, the given number of tanks, one Unloading. Line(8)
// therefore stands for ten positions.
QStringList Line(int tanks) {
    QStringList t{QStringLiteral("Loading")};
    for (int k = 0; k < tanks; ++k)
        t << QStringLiteral("Tank");
    return t << QStringLiteral("Unloading");
}

} // namespace

TEST_F(NewInstallationTest, TwoRobotsTenPositionsBuildTheTreeWithItsKeys) {
    bool settingsShown = false;
    gNewInstallationHooks().showProjectSettings = [&] { settingsShown = true; };
    ASSERT_TRUE(Build(2, 10));

    // Both questions asked through the prompter with their titles, and nothing else (the
    // objects are renamed without asking).
    ASSERT_EQ(product.prompter.shown.size(), 2u);
    EXPECT_EQ(product.prompter.shown[0].title, QStringLiteral("Number of Robots"));
    EXPECT_EQ(product.prompter.shown[1].title, QStringLiteral("Number of Basket Positions"));
    EXPECT_TRUE(product.prompter.shown[1].text.startsWith(QStringLiteral("Loading and Unloading included!")));

    // Keys in order of creation; the panel's bus is keyed before the panel itself.
    EXPECT_EQ(ClassOfKey(QStringLiteral("1K")), QStringLiteral("Installation"));
    EXPECT_EQ(ClassOfKey(QStringLiteral("2K")), QStringLiteral("Master Basket"));
    EXPECT_EQ(ClassOfKey(QStringLiteral("3K")), QStringLiteral("Instruments Bus"));
    EXPECT_EQ(ClassOfKey(QStringLiteral("4K")), QStringLiteral("Control Panel"));
    EXPECT_EQ(ClassOfKey(QStringLiteral("5K")), QStringLiteral("Robot"));
    EXPECT_EQ(ClassOfKey(QStringLiteral("6K")), QStringLiteral("Robot"));
    EXPECT_EQ(ClassOfKey(QStringLiteral("7K")), QStringLiteral("Cleaning Line"));
    EXPECT_EQ(ClassOfKey(QStringLiteral("8K")), QStringLiteral("Position"));

    ModelObject* root = gNodes().Root();
    ASSERT_EQ(root, gInstallation);
    EXPECT_TRUE(root->Expanded());
    QStringList rootChildren;
    for (ModelObject* c : root->Children())
        rootChildren << c->ClassName();
    // The bus with key 3K is missing here because it does not hang directly below the root,
    // although it was given a key before the panel.
    EXPECT_EQ(rootChildren, (QStringList{QStringLiteral("Master Basket"), QStringLiteral("Control Panel"),
                                         QStringLiteral("Robot"), QStringLiteral("Robot"),
                                         QStringLiteral("Cleaning Line")}));
    EXPECT_EQ(gRobots.Count(), 2);
    EXPECT_EQ(LineTypes(), Line(8));

    // The long alphabet names the line; the template follows the line order.
    EXPECT_TRUE(gUsesLongSequence);
    EXPECT_EQ(gAllowedPositionIds, LongStoredAlphabet());
    // Ten positions take the first ten IDs of the alphabet, 0 to 9.
    EXPECT_EQ(gASSP, QStringLiteral("0123456789"));
    clsMasterBasket* t = GetDefaultMasterBasket();
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->Template);
    EXPECT_EQ(t->Codes(), QStringLiteral("Template"));
    EXPECT_EQ(t->Sequence(), gASSP);
    EXPECT_EQ(t->Text(), QStringLiteral("Template: 0123456789"));
    // The template is found by GetDefaultMasterBasket but is not counted among the master baskets.
    EXPECT_TRUE(GetAllMasterBaskets().empty());
    EXPECT_TRUE(gLatestRevisionOpen);
    EXPECT_EQ(gFileProducedWith, VersionText(true, false, true));
    EXPECT_TRUE(settingsShown);
}

// The line gets at least one position more than there are robots. Five robots with three positions
// are raised to six, which leaves four tanks between Loading and Unloading; one robot with three
// positions needs no more and keeps one tank.
TEST_F(NewInstallationTest, PositionsAreOneMoreThanRobotsAtLeast) {
    struct Case {
        int robots, positions, tanks;
    } cases[] = {{1, 3, 1}, {5, 3, 4}, {2, 10, 8}};
    for (const Case& c : cases) {
        // SetUp runs once for the whole test, so each case has to empty the model itself or the
        // robots and positions of the last one would be counted again.
        ClearModel();
        ASSERT_TRUE(Build(c.robots, c.positions));
        EXPECT_EQ(LineTypes(), Line(c.tanks)) << c.robots << " robots, " << c.positions << " positions";
        EXPECT_EQ(gRobots.Count(), c.robots);
    }
}

// The first round cancels the question about robots, the second answers it with 2 and cancels the
// one about positions. Both must end without nodes, without an installation and without the
// settings.
TEST_F(NewInstallationTest, NothingEnteredEndsWithAnEmptyInstallation) {
    for (int answered = 0; answered < 2; ++answered) {
        ClearModel();
        bool settingsShown = false;
        gNewInstallationHooks().showProjectSettings = [&] { settingsShown = true; };
        if (answered) product.prompter.AnswerInput(QStringLiteral("2"));
        product.prompter.AnswerInput(std::nullopt);
        EXPECT_FALSE(NewInstallation());
        EXPECT_EQ(gNodes().Count(), 0);
        EXPECT_EQ(gInstallation, nullptr);
        EXPECT_FALSE(settingsShown);
    }
}
