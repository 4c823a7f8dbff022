/*
 * Checks how renaming writes numbers, letters and texts for positions, modules, accessories and
 * robots, and how a module reacts to a new type, a move or being fixed. The position tests go
 * through BuildAndRename, which fills the global model with positions, a master basket and gChains
 * before it renames, because the numbers depend on the sequence and the chains as well as on the
 * types. Answers to message and input boxes are queued on product.prompter before the call that
 * asks. Display options reach the model through gModelHooks, which the fixture resets after each
 * test.
 */
#include "ModelFixture.h"
#include "model/objects/ModelHooks.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsModule.h"
#include "model/objects/clsRobot.h"

#include <vector>

using namespace orbel;
using orbel::test::ModelTest;

namespace {

class LineTest : public ModelTest {
protected:
    // The hooks are global and some tests store lambdas that capture their locals by reference, so
    // they have to go before the next test runs.
    ~LineTest() override { gModelHooks() = ModelHooks(); }

    // Positions of types, a master basket from the first to the last ID, chains from the
    // runs of "Chain" positions; then the renaming.
    std::vector<clsPosition*> BuildAndRename(const QStringList& types, const QString& sequence = {}) {
        line = MakeLine();
        auto ps = AddPositions(line, types);
        // gASSP is read only after the positions exist, since it lists their IDs in line order.
        AddMasterBasket(sequence.isEmpty() ? gASSP : sequence);
        QString run;
        // Neighbouring chains collect into one string of IDs: for L, T, T, C, C, C, T, U the run
        // is "345", stored when the tank with ID 6 ends it.
        for (clsPosition* p : ps) {
            if (p->Typ() == QLatin1String("Chain")) {
                run += p->ID;
            } else if (!run.isEmpty()) {
                gChains << run;
                run.clear();
            }
        }
        // A line that ends in a chain has no later position to close the run, so it is stored
        // here.
        if (!run.isEmpty()) gChains << run;
        line->RenameAllPositions(nullptr, false, true);
        return ps;
    }

    clsCleaningLine* line = nullptr;
};

const QString L = QStringLiteral("Loading"), U = QStringLiteral("Unloading"), T = QStringLiteral("Tank"),
              C = QStringLiteral("Chain");

// In the first case the three chains share number 3 as 03.1 to 03.3 and the next tank goes on with
// 04. In the second the sequence groups IDs 0 and 1 for loading, so both get numbers of their own
// and the tanks start again at 01; a single loading position has no number.
TEST_F(LineTest, PositionsAreNumberedWithChainsCountedOnceAndSubIndexed) {
    struct Case {
        const char* what;
        QStringList types;
        QString sequence; // "" = all IDs in line order
        QStringList texts;
    } cases[] = {
        {"one chain",
         {L, T, T, C, C, C, T, U},
         {},
         {"Loading", "01 Tank", "02 Tank", "03.1 Chain", "03.2 Chain", "03.3 Chain", "04 Tank", "Unloading"}},
        {"two loading positions",
         {L, L, T, T, U},
         QStringLiteral("(01)234"),
         {"01 Loading", "02 Loading", "01 Tank", "02 Tank", "Unloading"}},
        {"two chains separated by a tank",
         {L, T, C, C, T, C, C, U},
         {},
         {"Loading", "01 Tank", "02.1 Chain", "02.2 Chain", "03 Tank", "04.1 Chain", "04.2 Chain",
          "Unloading"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto ps = BuildAndRename(c.types, c.sequence);
        EXPECT_EQ(Texts(ps), c.texts);
        // The next case builds its own root and counts its IDs from 0 again, so the model is
        // emptied first.
        ClearModel();
    }
}

TEST_F(LineTest, ShownIdsPrefixTheText) {
    gModelHooks().showPositionIds = [] { return true; };
    auto ps = BuildAndRename({L, T, T, T, U});
    EXPECT_EQ(ps[3]->ID, QStringLiteral("3"));
    EXPECT_EQ(ps[3]->Text(), QStringLiteral("3: 03 Tank"));
    EXPECT_EQ(ps[0]->Text(), QStringLiteral("0: Loading"));
}

// Renamed protects the words after the number, while the number itself is worked out anew: 02 as a
// tank, 02.1 as the first of a chain, none as the only loading position.
TEST_F(LineTest, UserNamesSurviveRenumbering) {
    auto ps = BuildAndRename({L, T, T, C, C, T, U});
    ps[2]->SetText(QStringLiteral("02 Degreaser"));
    ps[2]->Renamed = true;
    line->RenameAllPositions(nullptr, false, true);
    EXPECT_EQ(ps[2]->Text(), QStringLiteral("02 Degreaser")) << "number kept";

    // It becomes the first of a chain.
    ps[2]->SetTyp(C);
    ps[2]->SetText(QStringLiteral("02 Degreaser")); // a new type names the node after it
    // The run grows from "34" to "234", since the changed position stands directly before the old
    // chain.
    gChains = QStringList{ps[2]->ID + ps[3]->ID + ps[4]->ID};
    line->RenameAllPositions(nullptr, false, true);
    EXPECT_EQ(ps[2]->Text(), QStringLiteral("02.1 Degreaser"));

    // It becomes the only loading position (the sequence now starts at it).
    gInstallation->GetAllMasterBaskets()[0]->SetSequence(ps[2]->ID + QStringLiteral("56"));
    ps[0]->SetTyp(T);
    ps[2]->SetTyp(L);
    ps[2]->SetText(QStringLiteral("02.1 Degreaser"));
    gChains.clear();
    line->RenameAllPositions(nullptr, false, true);
    EXPECT_EQ(ps[2]->Text(), QStringLiteral("Degreaser"));
}

// With a start position and false, only that position is written; with true the writing runs on to
// the end of the line. Numbers still count from the start of the line, so the third position
// becomes "02 Tank" and not 01. The last flag decides on the text: false leaves "x" and fills only
// Enumerator.
TEST_F(LineTest, StartPositionLimitsTheRenaming) {
    auto ps = BuildAndRename({L, T, T, T, U});
    for (auto* p : ps)
        p->SetText(QStringLiteral("x"));
    line->RenameAllPositions(ps[2], false, true);
    EXPECT_EQ(Texts(ps), (QStringList{"x", "x", "02 Tank", "x", "x"}));
    line->RenameAllPositions(ps[2], true, true);
    EXPECT_EQ(Texts(ps), (QStringList{"x", "x", "02 Tank", "03 Tank", "Unloading"}));
    line->RenameAllPositions(nullptr, false, false);
    EXPECT_EQ(ps[1]->Text(), QStringLiteral("x")) << "numbers only";
    EXPECT_EQ(ps[1]->Enumerator, QStringLiteral("01"));
}

// Letters follow the order of the modules below the line. An accessory type that occurs twice in a
// module gets numbers, one that occurs once gets none, and the user accessory keeps its own text.
TEST_F(LineTest, ModulesAreLetteredAndTheirAccessoriesNamed) {
    line = MakeLine();
    std::vector<clsModule*> modules;
    for (int i = 0; i < 4; ++i)
        modules.push_back(Add<clsModule>(line, QStringLiteral("Module")));
    clsModule* b = modules[1];
    Add(b, QStringLiteral("Accessory"), QStringLiteral("Pump"));
    Add(b, QStringLiteral("Accessory"), QStringLiteral("Door"));
    Add(b, QStringLiteral("Accessory"), QStringLiteral("Pump"));
    auto* user = Add(b, QStringLiteral("Accessory"), QStringLiteral("User Accessory"));
    user->SetText(QStringLiteral("My gadget"));
    line->RenameAllModules();
    QStringList names;
    for (auto* m : modules)
        names << m->Text();
    EXPECT_EQ(names, (QStringList{"Module A", "Module B", "Module C", "Module D"}));
    QStringList acc;
    for (auto* a : b->Children())
        acc << a->Text();
    EXPECT_EQ(acc, (QStringList{"Pump 1, Module B", "Door, Module B", "Pump 2, Module B", "My gadget"}));
}

TEST_F(LineTest, CarriageAsksForItsPositionsAndModuleTypeClearsThem) {
    line = MakeLine();
    auto* m = Add<clsModule>(line, QStringLiteral("Module"));
    EXPECT_EQ(m->Typ(), QStringLiteral("Module"));
    EXPECT_EQ(m->ChildCount(), 0);
    // The spacer is there to be replaced: exactly five children, all of type Unloading, show that
    // it is gone.
    Add(m, QStringLiteral("Spacer"));
    // Both answers are queued first because SetTyp asks inside the call. No chooses Unloading, and
    // the empty input gives five positions.
    product.prompter.AnswerMessage(MsgResult::No);
    product.prompter.AnswerInput(QString());
    m->SetTyp(QStringLiteral("Carello"));
    ASSERT_EQ(m->ChildCount(), 5);
    for (auto* c : m->Children())
        EXPECT_EQ(c->Typ(), QStringLiteral("Unloading"));
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("Press 'Yes' for Loading, 'No' for Unloading!")));
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("Enter number of positions.")));
    EXPECT_EQ(gLinePositions.Count(), 5);
    EXPECT_TRUE(gLinePositions.At(0)->Carrello);

    // Setting the same type again asks anew and replaces the five positions by three.
    product.prompter.AnswerMessage(MsgResult::Yes);
    product.prompter.AnswerInput(QStringLiteral("3"));
    m->SetTyp(QStringLiteral("Carello"));
    EXPECT_EQ(m->ChildCount(), 3);
    EXPECT_EQ(m->Child(0)->Typ(), QStringLiteral("Loading"));

    m->SetTyp(QStringLiteral("Module"));
    EXPECT_EQ(m->ChildCount(), 0);

    // Reading sets the type without asking or removing.
    Add(m, QStringLiteral("Spacer"));
    const auto asked = product.prompter.shown.size();
    gLoadingInstallation = kTrue;
    m->SetTyp(QStringLiteral("Carello"));
    gLoadingInstallation = kFalse;
    EXPECT_EQ(m->ChildCount(), 1);
    EXPECT_EQ(product.prompter.shown.size(), asked);
}

// Children shift by the offset of their parent and keep their size: from (100, 100) to (200, 300)
// is (100, 200), so the inner module goes from (150, 120) to (250, 320). Once the outer module is
// fixed, Move changes neither of them.
TEST_F(LineTest, FixedModuleStaysAndMovingCarriesItsChildren) {
    line = MakeLine();
    auto* m = Add<clsModule>(line, QStringLiteral("Module"));
    auto* inner = Add<clsModule>(m, QStringLiteral("Module"));
    m->Move(100, 100, 500, 300);
    inner->Move(150, 120, 40, 40);
    m->Move(200, 300, 500, 300);
    EXPECT_EQ(m->Control()->label, (TwipsRect{200, 300, 500, 300}));
    EXPECT_EQ(m->Control()->image, (TwipsRect{200, 300, 500, 300}));
    EXPECT_EQ(inner->Control()->label, (TwipsRect{250, 320, 40, 40})) << "moved by the same offset";
    m->SetFixed(true);
    m->Move(0, 0, 10, 10);
    EXPECT_EQ(m->Control()->label, (TwipsRect{200, 300, 500, 300}));
    EXPECT_EQ(inner->Control()->label, (TwipsRect{250, 320, 40, 40}));
}

TEST_F(LineTest, RenameAllChildrenLettersRobotsByTypeOrLeavesAllOnCancel) {
    line = MakeLine();
    std::vector<ModelObject*> robots;
    for (const char* t : {"R100", "R200", "R100"})
        robots.push_back(Add(root, QStringLiteral("Robot"), QString::fromLatin1(t)));
    Add(line, QStringLiteral("Position"), L);
    bool idsShown = true;
    // Getter and setter share idsShown, so the renaming reads back what it has switched itself.
    gModelHooks().showPositionIds = [&] { return idsShown; };
    std::vector<bool> shownSwitches;
    gModelHooks().setShowPositionIds = [&](bool on) {
        idsShown = on;
        shownSwitches.push_back(on);
    };

    const QString before = robots[0]->Text();
    product.prompter.AnswerMessage(MsgResult::Cancel);
    root->RenameAllChildren(nullptr, false);
    EXPECT_EQ(robots[0]->Text(), before);
    EXPECT_TRUE(idsShown) << "cancel leaves the option";
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("This action will rename and renumber")));

    root->RenameAllChildren(nullptr, false); // default answer: OK
    QStringList names;
    for (auto* r : robots)
        names << r->Text();
    // The letters run on over all robots and do not restart for each type, so the second R100 gets
    // C.
    EXPECT_EQ(names, (QStringList{"R100 A", "R200 B", "R100 C"}));
    EXPECT_TRUE(idsShown) << "the IDs come back once the names are written";
    // The list is not cleared after the cancelled run, so exactly two entries also show that
    // cancelling switched nothing.
    EXPECT_EQ(shownSwitches, (std::vector<bool>{false, true})) << "off while renaming, on afterwards";
    EXPECT_EQ(line->Text(), QStringLiteral("Cleaning Line"));
}

} // namespace
