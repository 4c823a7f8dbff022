/*
 * Runs the installation-wide services against a real model tree and checks what they leave in the
 * positions, the global lists and the message boxes. Each test first calls BuildLine, which
 * empties the model and lets the wizard create robots and positions, then adds treatments or
 * object properties, and only then calls the service. Results are mostly read back as a string of
 * position IDs, so one comparison shows both the hits and the misses. Model, hooks and prompter
 * are shared state, so expected boxes and hooks have to be set before the call that uses them.
 */
#include "LineOrderFixture.h"

#include "model/objects/ModelQueries.h"
#include "model/objects/clsInstallation.h"

using namespace orbel;

namespace {

class InstallationServicesTest : public test::LineOrderFixture {
protected:
    // Walks gASSP and keeps the IDs whose position satisfies pick, so the result follows the order
    // of gASSP and is empty when nothing matches. pick is a plain function pointer: lambdas passed
    // here cannot capture anything.
    static QString Marked(bool (*pick)(const clsPosition*)) {
        QString out;
        for (QChar id : gASSP)
            if (pick(Pos(id))) out += id;
        return out;
    }
};

} // namespace

// The dash hands the basket from robot 1 to robot 2, so "012-234" transfers on 2 and "01-1234" on
// 1. ICP starts after the lowest transfer position and runs up to the highest, which leaves only
// 2. Both treatments end on 4, so robot 2 unhooks there, while robot 1 unhooks on the transfer
// positions.
TEST_F(InstallationServicesTest, TwoRobotsMarkTransferAndInterferencePositions) {
    BuildLine(2, 7); // IDs 0-6
    AddTreatment(QStringLiteral("012-234"));
    AddTreatment(QStringLiteral("01-1234"));
    for (int width : {0, 1}) {
        // Width 1 widens the interference area by one position on either side, from 1-2 to 0-3.
        // The second pass runs on the same model, so detection also has to cope with flags left by
        // the first.
        gRobotsWidth = width;
        DetectTransferPositions();
        EXPECT_EQ(Marked([](const clsPosition* p) { return p->Transfer == 1; }), QStringLiteral("12"));
        EXPECT_EQ(Marked([](const clsPosition* p) { return p->ICP == 1; }), QStringLiteral("2"));
        EXPECT_EQ(Marked([](const clsPosition* p) { return p->Interference; }),
                  width ? QStringLiteral("0123") : QStringLiteral("12"));
        EXPECT_EQ(Marked([](const clsPosition* p) { return p->UnhookLeft == 2; }), QStringLiteral("4"));
        EXPECT_EQ(Marked([](const clsPosition* p) { return p->UnhookLeft == 1; }), QStringLiteral("12"));
    }

    // The marks: bold tree nodes on transfer positions, drawn marks on transfer and ICP ones,
    // only while the menu item is checked.
    std::vector<clsPosition*> drawn;
    bool checked = true;
    // Both hooks hold references to locals of this test, so they must not be called after its body
    // ends. Changing checked later is enough to switch the menu state.
    gLineOrderHooks().markTransferPositionsChecked = [&] { return checked; };
    gLineOrderHooks().drawTransferMarks = [&](const std::vector<clsPosition*>& p) { drawn = p; };
    MarkTransferPositions();
    EXPECT_EQ(drawn, (std::vector<clsPosition*>{Pos('1'), Pos('2')}));
    EXPECT_EQ(Marked([](const clsPosition* p) { return p->Bold(); }), QStringLiteral("12"));
    checked = false;
    // drawn still holds two positions here, so it can only become empty if the draw hook is called
    // again with an empty list. Skipping the call would leave the old marks standing.
    MarkTransferPositions();
    EXPECT_TRUE(drawn.empty());
    EXPECT_EQ(Marked([](const clsPosition* p) { return p->Bold(); }), QString());
}

TEST_F(InstallationServicesTest, WithoutTreatmentsNothingIsMarked) {
    BuildLine(2, 5);
    DetectTransferPositions();
    EXPECT_EQ(Marked([](const clsPosition* p) {
                  return p->Transfer || p->ICP || p->Interference || p->UnhookLeft;
              }),
              QString());

    // Building again empties the model, so nothing from the two-robot line remains. With one robot
    // there is nobody to hand over to, yet the robot still unhooks at the end: both alternatives
    // of the closing group, 3 and 4, get its number.
    BuildLine(1, 5);
    AddTreatment(QStringLiteral("0123(34)"));
    DetectTransferPositions();
    EXPECT_EQ(Marked([](const clsPosition* p) { return p->Transfer || p->ICP || p->Interference; }),
              QString());
    EXPECT_EQ(Marked([](const clsPosition* p) { return p->UnhookLeft == 1; }), QStringLiteral("34"));
}

TEST_F(InstallationServicesTest, ChainsOvensAndDenomination) {
    BuildLine(1, 8); // 0 Loading, 1-6 tanks, 7 Unloading
    const char* types[] = {"Chain", "Chain", "Oven", "Chain", "Tank", "Chain"};
    // k runs from 0 to 5 and gives the IDs 1 to 6, so the loading and unloading positions keep
    // their types.
    for (int k = 0; k < 6; ++k)
        Pos(QChar('1' + k))->SetTyp(QString::fromLatin1(types[k]));
    // An oven does not break a chain but a tank does: 1, 2 and 4 join across the oven on 3, while
    // the tank on 5 makes 6 a chain of its own. Chain numbers count from 1, hence 2 for position
    // 6.
    IdentifyChainsAndConveyors();
    EXPECT_EQ(gChains, (QStringList{QStringLiteral("124"), QStringLiteral("6")}));
    EXPECT_EQ(gOvens, QStringList{QStringLiteral("3")});
    int number = 0;
    EXPECT_EQ(FindChainOfPosition(QStringLiteral("6"), &number), QStringLiteral("6"));
    EXPECT_EQ(number, 2);

    QString letters;
    for (QChar id : gASSP)
        letters += Pos(id)->Denomination();
    EXPECT_EQ(GetDenominationString(), letters + QStringLiteral(" + ")); // one robot without type
}

TEST_F(InstallationServicesTest, RobotsWithoutTypeAreListedInOneMessage) {
    BuildLine(2, 5);
    // Only the opening sentence is announced here; the complete text with the robot names is
    // compared below from the recorded box.
    product.prompter.ExpectBox(QStringLiteral("You need to define the Type for each Robot."));
    EXPECT_FALSE(CheckRobotTypesDefined());
    ASSERT_EQ(product.prompter.shown.size(), 1u);
    const auto robots = gRobots.Objects();
    EXPECT_EQ(product.prompter.shown[0].text,
              QStringLiteral("You need to define the Type for each Robot.\r\n") + robots[0]->Text() +
                  QStringLiteral(", ") + robots[1]->Text());
    EXPECT_EQ(product.prompter.shown[0].title, QStringLiteral("Automatic Program"));
    EXPECT_EQ(product.prompter.shown[0].icon, MsgIcon::Exclamation);
}

TEST_F(InstallationServicesTest, RobotsWithoutGripAreListed) {
    BuildLine(2, 5);
    const auto robots = gRobots.Objects();
    gLoadingInstallation = kTrue; // no question to apply the grip to all robots
    robots[0]->SetGrip(QStringLiteral("Hook"));
    gLoadingInstallation = kFalse;
    product.prompter.ExpectBox(QStringLiteral("You need to define the Gripping device for each Robot."));
    // Only robots[1] still lacks a grip, so the message must name it alone, without a separator.
    EXPECT_FALSE(CheckGripsDefined());
    ASSERT_EQ(product.prompter.shown.size(), 1u);
    EXPECT_EQ(product.prompter.shown[0].text,
              QStringLiteral("You need to define the Gripping device for each Robot.\r\n") +
                  robots[1]->Text());
    robots[1]->SetGrip(QStringLiteral("Hook"));
    EXPECT_TRUE(CheckGripsDefined());
}

TEST_F(InstallationServicesTest, CheckAllSequencesStopsAtTheFirstRefusal) {
    BuildLine(1, 5);
    product.prompter.ExpectBox(QStringLiteral("No robot sequences found!"));
    EXPECT_FALSE(CheckAllSequences());
    ASSERT_EQ(product.prompter.shown.size(), 1u);
    EXPECT_EQ(product.prompter.shown[0].text, QStringLiteral("No robot sequences found!"));
    EXPECT_EQ(product.prompter.shown[0].title, QStringLiteral("Checking Sequences"));

    AddTreatment(QStringLiteral("01234"));
    AddTreatment(QStringLiteral("0134"));
    AddTreatment(QStringLiteral("0234"));
    QStringList checked;
    // Refusing the second sequence shows that the check stops there: "0234" must never reach the
    // hook. The list records the calls in order.
    gMasterBasketHooks().checkLineSequence = [&](const QString& s, const QString&, clsMasterBasket*, int) {
        checked << s;
        return s != QStringLiteral("0134");
    };
    EXPECT_FALSE(CheckAllSequences());
    // Master baskets are taken in the reverse of tree order: the oldest first.
    EXPECT_EQ(checked, (QStringList{QStringLiteral("01234"), QStringLiteral("0134")}));

    // The list is emptied so that the count below covers this run alone; with no refusal all three
    // sequences are asked.
    checked.clear();
    gMasterBasketHooks().checkLineSequence = [&](const QString& s, const QString&, clsMasterBasket*, int) {
        checked << s;
        return true;
    };
    EXPECT_TRUE(CheckAllSequences());
    EXPECT_EQ(checked.size(), 3);
}

TEST_F(InstallationServicesTest, CopyMakesNewObjectsAndMoveKeepsThem) {
    BuildLine(1, 5);
    clsPosition* source = Pos('2');
    source->SetExpanded(true);
    source->SetText(QStringLiteral("My tank"));
    const int childrenBefore = source->ChildCount();
    auto liquid = CreateObjectOfClass(QStringLiteral("Liquid"));
    ModelObject* sourceLiquid = AddObjectNode(source, tvwChild, liquid);
    ASSERT_NE(sourceLiquid, nullptr);
    // Taken after the liquid was added, so any key number above it must have been given out during
    // the copy.
    const long counter = gNodeKeyCounter;

    // The source serves as its own reference node: tvwNext places the copy directly behind it,
    // under the same parent.
    ModelObject* copy = CopyNodeTo(source, tvwNext, source, true);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(gLoadingInstallation);
    EXPECT_EQ(copy->ClassName(), QStringLiteral("Position"));
    EXPECT_EQ(copy->Typ(), source->Typ());
    EXPECT_EQ(copy->Text(), QStringLiteral("My tank"));
    EXPECT_TRUE(copy->Expanded());
    EXPECT_EQ(copy->PreviousSibling(), source);
    // The same children, copied once each with new keys; no default children of its own.
    ASSERT_EQ(copy->ChildCount(), childrenBefore + 1);
    for (int k = 0; k < copy->ChildCount(); ++k) {
        EXPECT_NE(copy->Child(k), source->Child(k));
        EXPECT_EQ(copy->Child(k)->ClassName(), source->Child(k)->ClassName());
        EXPECT_EQ(copy->Child(k)->Text(), source->Child(k)->Text());
        EXPECT_GT(copy->Child(k)->KeyNumber(), counter);
    }
    EXPECT_GT(copy->KeyNumber(), counter);

    // Moving hangs the same objects elsewhere with their keys.
    const QString key = source->Key();
    ModelObject* line = source->Parent();
    // With the last argument false the node itself is rehung. It already belongs to this parent,
    // so the visible change is its place: it becomes the last child, behind its copy.
    ModelObject* moved = CopyNodeTo(source, tvwChild, line, false);
    EXPECT_EQ(moved, source);
    EXPECT_EQ(source->Key(), key);
    EXPECT_EQ(line->LastChild(), source);
    EXPECT_EQ(sourceLiquid->Parent(), source);
    // Not into its own subtree.
    EXPECT_EQ(CopyNodeTo(source, tvwChild, sourceLiquid, false), nullptr);
    EXPECT_EQ(CopyNodeTo(source, tvwChild, sourceLiquid, true), nullptr);
    // Both refused calls must leave the tree as it was, with the source still under the line.
    EXPECT_EQ(source->Parent(), line);
}
