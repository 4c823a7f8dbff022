// Every fixture line of the make run end to end as its user runs it: made with the default
// answers, simulated with every treatment's codes stacked twice, run on virtual time until
// every basket is unloaded. Each basket comes through with its visits in its treatment's
// order; the line invents none and loses none. A line with basket authorization runs in the
// maker's service mode, which answers the authorization.

#include "FixtureLines.h"
#include "MakeFixture.h"

#include "editors/Selection.h"
#include "editors/windows/frmTree.h"
#include "generator/ProgramCheck.h"
#include "model/objects/IOConnections.h"
#include "model/objects/clsBasketCodeReader.h"
#include "model/queries/IOLookups.h"

#include <QAction>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <string>
#include <tuple>

namespace orbel::test {
namespace {

class FixtureRun : public MakeTest, public ::testing::WithParamInterface<FixtureLine> {
protected:
    // The fixture line built, made and run with `baskets` baskets stacked (0: every
    // treatment's codes twice).
    LineRunReport BuildAndRun(int baskets, int boundSeconds) {
        const FixtureLine& c = GetParam();
        BuildLine(c.robots, c.positions, QString::fromLatin1(c.version));
        c.build();
        WireAndSave();
        if (gCreateBasketAuthorization) program.EnterServiceMode();
        if (c.answer) c.answer(answers);
        const QString stack = baskets > 0 ? LineRun::CodesInTurn(baskets) : LineRun::EveryTreatmentsCodes(2);
        const LineRunReport run = line.MakeAndRun(stack, boundSeconds, ProgramPath());
        TellRun(c.name, run);
        return run;
    }
};

TEST_P(FixtureRun, EveryStackedBasketGoesThroughInOrder) {
    const LineRunReport run = BuildAndRun(0, 4 * 3600);
    EXPECT_TRUE(run.AllThrough()) << run.Describe();
}

// Kept full, eighteen baskets stacked: the oven and the FIFO fill behind the first baskets, and
// every basket still goes through.
TEST_P(FixtureRun, KeptFullEveryStackedBasketGoesThrough) {
    const LineRunReport run = BuildAndRun(LineRun::kFullStack, 12 * 3600);
    EXPECT_EQ(run.stacked, LineRun::kFullStack);
    EXPECT_TRUE(run.AllThrough()) << run.Describe();
}

INSTANTIATE_TEST_SUITE_P(Installations, FixtureRun, ::testing::ValuesIn(FixtureLines()),
                         [](const ::testing::TestParamInfo<FixtureLine>& info) {
                             return std::string(info.param.name);
                         });

// Lines of two robots whose first robot asks for the authorization of each basket it takes in,
// run in the maker's service mode, which answers it. The answer reaches the asking robot's unit
// only (the second robot would run it as its next program, a program no basket has there),
// and it is the code the make chose for the authorization: where the treatments take 63, the
// authorization has another code. The service mode's test of whether the line can take the
// basket lets a chain carry its baskets to its end.
struct AuthorizedLine {
    const char* name;
    int positions;
    const char* sequence;           // line indexes, as FixtureLines types them
    std::vector<const char*> codes; // of one treatment each, all of that sequence
    int chainFrom, chainTo;         // a chain's line indexes, its motor under the last; 0: none
    int authorization;              // the code the make chooses
};

class AuthorizedLineRun : public MakeTest, public ::testing::WithParamInterface<AuthorizedLine> {};

TEST_P(AuthorizedLineRun, EveryStackedBasketGoesThroughInOrder) {
    const AuthorizedLine& c = GetParam();
    BuildLine(2, c.positions);
    if (c.chainTo > 0) {
        for (int i = c.chainFrom; i <= c.chainTo; ++i)
            gLinePositions.At(i)->SetTyp(QStringLiteral("Chain"));
        fixture::AddAccessory(gLinePositions.At(c.chainTo), QStringLiteral("Chain Motor"));
        IdentifyChainsAndConveyors();
    }
    for (const char* codes : c.codes)
        AddTreatment(Seq(QString::fromLatin1(c.sequence)), QString::fromLatin1(codes));
    gCreateBasketAuthorization = true;
    WireAndSave();
    program.EnterServiceMode();
    const LineRunReport run = line.MakeAndRun(LineRun::EveryTreatmentsCodes(2), 4 * 3600, ProgramPath());
    EXPECT_EQ(gIncludeBasketAuthorization, c.authorization);
    EXPECT_TRUE(run.AllThrough()) << run.Describe();
}

INSTANTIATE_TEST_SUITE_P(
    Installations, AuthorizedLineRun,
    ::testing::Values(AuthorizedLine{"TwoRobots", 5, "0123-34", {"01-02"}, 0, 0, 63},
                      AuthorizedLine{"TwoRobotsWhoseCodesTake63", 5, "0123-34", {"01-01", "63-63"}, 0, 0, 62},
                      AuthorizedLine{"TwoRobotsAndAChain", 7, "01234-456", {"01-02"}, 2, 3, 63}),
    [](const ::testing::TestParamInfo<AuthorizedLine>& info) { return std::string(info.param.name); });

class LineRunAfterEditing : public MakeTest {
protected:
    // One robot's line with an oven of two baskets on its fourth position, served by two
    // treatments (codes 01 and 02), wired and saved.
    clsPosition* LineWithOven(int positions, const QString& first, const QString& second) {
        BuildLine(1, positions);
        clsPosition* oven = Pos(4);
        oven->SetTyp(QStringLiteral("Oven"));
        oven->SetMaxBaskets(2);
        IdentifyChainsAndConveyors();
        AddTreatment(Seq(first), QStringLiteral("01-01"));
        AddTreatment(Seq(second), QStringLiteral("02-02"));
        WireAndSave();
        return oven;
    }
    // The robot of this model, with the model's grip; the grip keeps the basket on the hook.
    static void GiveGripThatKeepsTheBasket(clsRobot* robot, const char* model) {
        gLoadingInstallation = kTrue;
        robot->SetTyp(QString::fromLatin1(model));
        gLoadingInstallation = kFalse;
        ASSERT_TRUE(robot->Grip().contains(QStringLiteral("No release of basket")))
            << robot->Grip().toStdString();
    }
    // The make refuses before writing: the box naming the object and what to change, then the
    // project's, and no program written.
    void ExpectMakeRefused(const QString& naming) {
        answers.ExpectBox(naming);
        answers.ExpectBox(QStringLiteral("The project could not be created."));
        MakeFromMenu();
        EXPECT_FALSE(QFileInfo::exists(ProgramPath()));
    }
};

// The chain of ChainsAndOven steps every basket from its first position to its end, and the
// last baskets leave the chain and the oven once the stack is empty.
TEST_F(LineRunAfterEditing, TheChainStepsEveryBasketToItsEnd) {
    const FixtureLine& chains = FixtureLines()[2];
    ASSERT_STREQ(chains.name, "ChainsAndOven");
    BuildLine(chains.robots, chains.positions, QString::fromLatin1(chains.version));
    chains.build();
    WireAndSave();
    const QString chain = Pos(4)->Text();
    const LineRunReport run = line.MakeAndRun(QStringLiteral("1,1,1"), 4 * 3600, ProgramPath());
    ASSERT_TRUE(run.AllThrough()) << run.Describe();
    for (const UnloadedBasket& b : run.baskets)
        EXPECT_EQ(b.visited.count(chain), 3) << b.visited.join(' ').toStdString();
}

// What the make cannot write a working program for, it refuses before writing, naming the
// object and what to change.
TEST_F(LineRunAfterEditing, AChainWithoutItsMotorIsRefusedByName) {
    BuildLine(1, 9);
    for (int i : {3, 4, 5})
        gLinePositions.At(i)->SetTyp(QStringLiteral("Chain"));
    IdentifyChainsAndConveyors();
    AddTreatment(Seq(QStringLiteral("012345678")), QStringLiteral("01-01"));
    WireAndSave();
    ExpectMakeRefused(QStringLiteral("Add a Chain Motor to the last position of the chain: Chain 1"));
}

// An oven without its chain motor (the tree keeps the motor an oven gets with its type, but a
// project file read may have none): its step would pulse output 00 and never move the
// conveyor, so the baskets would stay in the oven. The make names the oven and what to add;
// with the motor added (and connected) the line runs through.
TEST_F(LineRunAfterEditing, AnOvenWithoutItsMotorIsRefusedByName) {
    BuildLine(1, 6);
    clsPosition* oven = Pos(3);
    // As a project file's reader sets the type: no children made.
    gLoadingInstallation = kTrue;
    oven->SetTyp(QStringLiteral("Oven"));
    oven->SetMaxBaskets(2);
    gLoadingInstallation = kFalse;
    IdentifyChainsAndConveyors();
    AddTreatment(Seq(QStringLiteral("012345")), QStringLiteral("01-01"));
    ASSERT_EQ(FindNodeOfClass(oven, QStringLiteral("Accessory"), QStringLiteral("Chain Motor")), nullptr);
    WireAndSave();
    ExpectMakeRefused(QStringLiteral("Add a Chain Motor to the oven: ") + oven->Text() +
                      QStringLiteral(" (") + gPositionIdDictionaries.Shown(oven->ID.front()) +
                      QLatin1Char(')'));

    fixture::AddAccessory(oven, QStringLiteral("Chain Motor"));
    WireAndSave();
    const LineRunReport run = line.MakeAndRun(LineRun::EveryTreatmentsCodes(3), 4 * 3600, ProgramPath());
    EXPECT_TRUE(run.AllThrough()) << run.Describe();
}

// An external liftout hung on the place a chain brings its baskets to (the tree lets any
// accessory hang below any position): only a put runs the liftout's cycle, and the take before
// that put raises the liftout, so the take from the chain's end would wait for the end of a
// cycle for good, the baskets standing on the chain. The make names the position and what to
// take away. An oven's baskets are put and taken at its one position, as a tank's: its liftout
// is raised and run by the puts, and the line carries every basket through.
struct LiftoutCase {
    const char* type;
    int ovenBaskets; // for an oven
};

class LiftoutWhereBasketsAreTaken : public LineRunAfterEditing, public ::testing::WithParamInterface<LiftoutCase> {
protected:
    clsPosition* BuildWithLiftout() {
        BuildLine(1, 7);
        clsPosition* end = gLinePositions.At(3);
        if (QLatin1String(GetParam().type) == QLatin1String("Chain")) {
            gLinePositions.At(2)->SetTyp(QStringLiteral("Chain"));
            end->SetTyp(QStringLiteral("Chain"));
            fixture::AddAccessory(end, QStringLiteral("Chain Motor"));
        } else {
            end->SetTyp(QStringLiteral("Oven"));
            end->SetMaxBaskets(GetParam().ovenBaskets);
        }
        fixture::AddAccessory(end, QStringLiteral("External Liftout"));
        IdentifyChainsAndConveyors();
        AddTreatment(Seq(QStringLiteral("0123456")), QStringLiteral("01-01"));
        WireAndSave();
        return end;
    }
};

TEST_P(LiftoutWhereBasketsAreTaken, IsRefusedByNameOnAChainAndRunsThroughOnAnOven) {
    clsPosition* end = BuildWithLiftout();
    if (QLatin1String(GetParam().type) == QLatin1String("Chain")) {
        ExpectMakeRefused(QStringLiteral("Take away the External Liftout of the chain's position: ") + end->Text() +
                          QStringLiteral(" (") + gPositionIdDictionaries.Shown(end->ID.front()) + QLatin1Char(')'));
        return;
    }
    const LineRunReport run = line.MakeAndRun(QStringLiteral("1,1,1,1"), 4 * 3600, ProgramPath());
    EXPECT_TRUE(run.AllThrough()) << run.Describe();
    EXPECT_TRUE(FiredRefusalRules().isEmpty()) << FiredRefusalRules().join(QLatin1Char(' ')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Positions, LiftoutWhereBasketsAreTaken,
                         ::testing::Values(LiftoutCase{"Chain", 0}, LiftoutCase{"Oven", 1}, LiftoutCase{"Oven", 3}),
                         [](const ::testing::TestParamInfo<LiftoutCase>& info) {
                             return std::string(info.param.type) +
                                    (info.param.ovenBaskets > 0 ? std::to_string(info.param.ovenBaskets) : std::string());
                         });

// A chain carries each basket to its last position. A treatment that takes its basket off at an
// earlier place of the chain, to the next position or into a group, finds it gone, and the
// basket stands at the chain's end, where no procedure takes its code. The make names the chain
// and the treatment (not the chain's motor, which is at the chain's end).
class LeavingAChainBeforeItsEnd : public LineRunAfterEditing, public ::testing::WithParamInterface<const char*> {};

TEST_P(LeavingAChainBeforeItsEnd, IsRefusedByName) {
    BuildLine(1, 7);
    for (int i : {2, 3})
        gLinePositions.At(i)->SetTyp(QStringLiteral("Chain"));
    fixture::AddAccessory(gLinePositions.At(3), QStringLiteral("Chain Motor"));
    IdentifyChainsAndConveyors();
    AddTreatment(Seq(QStringLiteral("0123456")), QStringLiteral("01-01"));
    AddTreatment(Seq(QString::fromLatin1(GetParam())), QStringLiteral("02-02"));
    WireAndSave();
    ExpectMakeRefused(QStringLiteral("Chain 1: The chain carries its baskets to its last position, but a treatment "
                                     "takes them off before: 02-02: ") +
                      TranslateSeq(Seq(QString::fromLatin1(GetParam())), true));
    EXPECT_EQ(FiredRefusalRules(), QStringList{QString::fromLatin1(refusal_rule::kChainSequence)});
}

INSTANTIATE_TEST_SUITE_P(Leaving, LeavingAChainBeforeItsEnd, ::testing::Values("012456", "012(45)6"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.index == 0 ? "ToTheNextPosition" : "IntoAGroup");
                         });

// Baskets taken from a multiple loading and put, through a dip, straight onto a multiple
// unloading: the put on the unloading positions tested cells they do not have and left its
// basket there unloaded, so no basket ever went through. The make names the treatment.
TEST_F(LineRunAfterEditing, FromAMultipleLoadingStraightToAMultipleUnloadingIsRefusedByName) {
    BuildLine(1, 5);
    gLinePositions.At(1)->SetTyp(QStringLiteral("Loading"));
    gLinePositions.At(3)->SetTyp(QStringLiteral("Unloading"));
    AddTreatment(Seq(QStringLiteral("(01)2*(34)")), QStringLiteral("01-01"));
    WireAndSave();
    ExpectMakeRefused(QStringLiteral("A: A treatment goes from a multiple loading straight to a multiple unloading: "
                                     "01-01: ") +
                      TranslateSeq(Seq(QStringLiteral("(01)2*(34)")), true) +
                      QStringLiteral(" Let it put its baskets on a position between them."));
}

// A robot whose grip keeps the basket on the hook (a rotating grip without release) leaves its
// routine while one of its positions holds a basket, and runs again with the next basket. The
// first robot's next basket comes from the loading: its hand-overs carry every basket through.
// A robot between two others would wait with the basket it keeps for a next basket handed
// over, which waits on the transfer position for it: the make names the robot, its grip and
// what to change, and made all the same the line stands still.
class GripThatKeepsTheBasket : public LineRunAfterEditing, public ::testing::WithParamInterface<const char*> {
protected:
    // The make refuses a robot between two that keeps the basket, naming it and its grip.
    void ExpectMiddleRobotRefused(const clsRobot* middle) {
        ExpectMakeRefused(
            QStringLiteral("A robot that takes its baskets over from the previous robot cannot keep them "
                           "on the hook and hand them on: it would not run again for the next basket "
                           "handed over. Give the robot a releasing grip, or let it hand each basket "
                           "straight on to one position: ") +
            middle->Text() + QStringLiteral(" (") + middle->Grip() + QLatin1Char(')'));
    }
};

TEST_P(GripThatKeepsTheBasket, TheFirstRobotHandingOverCarriesEveryBasketThrough) {
    BuildLine(2, 5);
    ASSERT_NO_FATAL_FAILURE(GiveGripThatKeepsTheBasket(gRobots.Objects().front(), GetParam()));
    AddTreatment(Seq(QStringLiteral("0123-34")), QStringLiteral("01-01"));
    WireAndSave();
    const LineRunReport run = line.MakeAndRun(QStringLiteral("1,1,1"), 4 * 3600, ProgramPath());
    EXPECT_TRUE(run.AllThrough()) << run.Describe();
}

// The first robot's hand-over on a position with a lid: the lid stays open over the hook, and
// the next robot is told of the basket only once the lid has closed.
TEST_P(GripThatKeepsTheBasket, TheFirstRobotHandingOverOnAPositionWithALidIsRefusedByName) {
    BuildLine(2, 5);
    clsRobot* first = gRobots.Objects().front();
    ASSERT_NO_FATAL_FAILURE(GiveGripThatKeepsTheBasket(first, GetParam()));
    fixture::AddAccessory(Pos(4), QStringLiteral("Lid"));
    AddTreatment(Seq(QStringLiteral("0123-34")), QStringLiteral("01-01"));
    WireAndSave();
    ExpectMakeRefused(QStringLiteral("A grip that keeps the basket cannot hand it over on a position with a lid, "
                                     "which stays open over the hook; take the lid away or give the robot a "
                                     "releasing grip: ") +
                      first->Text() + QStringLiteral(" (") + first->Grip() + QStringLiteral("), ") + Pos(4)->Text() +
                      QStringLiteral(" (") + gPositionIdDictionaries.Shown(Pos(4)->ID.front()) + QLatin1Char(')'));
    // Made all the same, the line loses its baskets on the transfer position.
    const RefusalRuleOff off(QString::fromLatin1(refusal_rule::kGripHandOver));
    const LineRunReport run = line.MakeAndRun(QStringLiteral("1,1,1"), 4 * 3600, ProgramPath());
    EXPECT_TRUE(run.made);
    EXPECT_FALSE(run.AllThrough()) << run.Describe();
}

TEST_P(GripThatKeepsTheBasket, ARobotBetweenTwoHandingOverIsRefusedByName) {
    BuildLine(3, 7);
    clsRobot* middle = gRobots.Objects().at(1);
    ASSERT_NO_FATAL_FAILURE(GiveGripThatKeepsTheBasket(middle, GetParam()));
    AddTreatment(Seq(QStringLiteral("0123-345-56")), QStringLiteral("01-01"));
    WireAndSave();
    ExpectMiddleRobotRefused(middle);
    // Made all the same, the line stands still.
    const RefusalRuleOff off(QString::fromLatin1(refusal_rule::kGripHandOver));
    const LineRunReport run = line.MakeAndRun(QStringLiteral("1,1,1"), 4 * 3600, ProgramPath());
    EXPECT_TRUE(run.made);
    EXPECT_FALSE(run.AllThrough()) << run.Describe();
}

// A robot between two others whose only place between its hand-overs is an oven, and which
// hands the baskets of a second treatment straight on. Made all the same, the baskets handed
// straight on go through, and two baskets through the oven stand still: a line that carries
// only the first kind is lucky in its stack, not safe.
TEST_P(GripThatKeepsTheBasket, ARobotBetweenTwoWhoseOnlyPlaceIsAnOvenIsRefusedByName) {
    BuildLine(3, 7);
    clsRobot* middle = gRobots.Objects().at(1);
    ASSERT_NO_FATAL_FAILURE(GiveGripThatKeepsTheBasket(middle, GetParam()));
    Pos(4)->SetTyp(QStringLiteral("Oven"));
    fixture::AddAccessory(Pos(4), QStringLiteral("Chain Motor"));
    IdentifyChainsAndConveyors();
    AddTreatment(Seq(QStringLiteral("012-234-456")), QStringLiteral("01-01"));
    AddTreatment(Seq(QStringLiteral("012-24-456")), QStringLiteral("02-02"));
    WireAndSave();
    ExpectMiddleRobotRefused(middle);
    EXPECT_EQ(FiredRefusalRules(), QStringList{QString::fromLatin1(refusal_rule::kGripHandOver)});
    const RefusalRuleOff off(QString::fromLatin1(refusal_rule::kGripHandOver));
    const LineRunReport straightOn = line.MakeAndRun(QStringLiteral("2,2,2"), 4 * 3600, ProgramPath());
    EXPECT_TRUE(straightOn.AllThrough()) << straightOn.Describe();
    const LineRunReport throughTheOven = line.MakeAndRun(QStringLiteral("1,1"), 4 * 3600, ProgramPath());
    EXPECT_TRUE(throughTheOven.made);
    EXPECT_FALSE(throughTheOven.AllThrough()) << throughTheOven.Describe();
}

// A robot between two others that takes each basket over and hands it straight on to one
// position keeps nothing between its hand-overs: the basket it holds is the one the next robot
// takes. Made, the line carries a dozen baskets through, also where it takes them over from
// two positions. A dip on the way, or a second hand-over, keeps a basket where the robot
// leaves its routine: refused by name, and made all the same the line stands still.
struct StraightOn {
    const char* name;
    int positions;
    std::vector<const char*> sequences;
    const char* stack;
    bool refused;
};

class MiddleRobotThatKeepsTheBasket
    : public LineRunAfterEditing,
      public ::testing::WithParamInterface<std::tuple<const char*, StraightOn>> {};

TEST_P(MiddleRobotThatKeepsTheBasket, RunsWhereItHandsEveryBasketStraightOn) {
    const auto& [model, c] = GetParam();
    BuildLine(3, c.positions);
    clsRobot* middle = gRobots.Objects().at(1);
    ASSERT_NO_FATAL_FAILURE(GiveGripThatKeepsTheBasket(middle, model));
    AddTreatments(c.sequences);
    if (HasFatalFailure()) return;
    WireAndSave();
    if (!c.refused) {
        const LineRunReport run = line.MakeAndRun(QString::fromLatin1(c.stack), 4 * 3600, ProgramPath());
        EXPECT_TRUE(run.AllThrough()) << run.Describe();
        return;
    }
    answers.ExpectBox(
        QStringLiteral("A robot that takes its baskets over from the previous robot cannot keep them "
                       "on the hook and hand them on: it would not run again for the next basket "
                       "handed over. Give the robot a releasing grip, or let it hand each basket "
                       "straight on to one position: ") +
        middle->Text() + QStringLiteral(" (") + middle->Grip() + QLatin1Char(')'));
    answers.ExpectBox(QStringLiteral("The project could not be created."));
    MakeFromMenu();
    EXPECT_FALSE(QFileInfo::exists(ProgramPath()));
    EXPECT_EQ(FiredRefusalRules(), QStringList{QString::fromLatin1(refusal_rule::kGripHandOver)});
    const RefusalRuleOff off(QString::fromLatin1(refusal_rule::kGripHandOver));
    const LineRunReport run = line.MakeAndRun(QString::fromLatin1(c.stack), 4 * 3600, ProgramPath());
    EXPECT_TRUE(run.made);
    EXPECT_FALSE(run.AllThrough()) << run.Describe();
}

INSTANTIATE_TEST_SUITE_P(
    Models, MiddleRobotThatKeepsTheBasket,
    ::testing::Combine(
        ::testing::Values("LM20K", "LM20KB"),
        ::testing::Values(
            StraightOn{"StraightOn", 6, {"02-24-45"}, "1,1,1,1,1,1,1,1,1,1,1,1", false},
            StraightOn{"FromTwoTakeOvers", 7, {"02-24-46", "03-34-46"}, "1,2,1,2,1,2,1,2,1,2,1,2", false},
            StraightOn{"DippedOnTheWay", 7, {"02-23*4-46"}, "1,1,1,1,1,1", true},
            StraightOn{"ToTwoHandOvers", 7, {"02-24-46", "02-25-56"}, "1,2,1,2,1,2", true})),
    [](const ::testing::TestParamInfo<std::tuple<const char*, StraightOn>>& info) {
        return std::string(std::get<0>(info.param)) + std::get<1>(info.param).name;
    });

// The first robot with that grip hands its baskets over into an oven after a tank of its own:
// the next robot starts the oven, which the basket kept in the tank waits for. A dozen baskets
// go through.
TEST_P(GripThatKeepsTheBasket, TheFirstRobotHandingOverIntoAnOvenCarriesEveryBasketThrough) {
    BuildLine(2, 7);
    ASSERT_NO_FATAL_FAILURE(GiveGripThatKeepsTheBasket(gRobots.Objects().front(), GetParam()));
    Pos(4)->SetTyp(QStringLiteral("Oven"));
    Pos(4)->SetMaxBaskets(2);
    fixture::AddAccessory(Pos(4), QStringLiteral("Chain Motor"));
    IdentifyChainsAndConveyors();
    AddTreatment(Seq(QStringLiteral("0123-3456")), QStringLiteral("01-01"));
    WireAndSave();
    const LineRunReport run =
        line.MakeAndRun(QStringLiteral("1,1,1,1,1,1,1,1,1,1,1,1"), 4 * 3600, ProgramPath());
    EXPECT_TRUE(run.AllThrough()) << run.Describe();
}

// The robot with that grip and two ovens, the second after a tank of its own or straight after
// the first: the routine starts both in every pass, also one it leaves for a basket it keeps,
// and a full stack goes through.
class GripThatKeepsTheBasketWithTwoOvens
    : public LineRunAfterEditing,
      public ::testing::WithParamInterface<std::tuple<const char*, const char*>> {};

TEST_P(GripThatKeepsTheBasketWithTwoOvens, CarriesEveryBasketThrough) {
    const auto& [model, sequence] = GetParam();
    BuildLine(1, 8);
    ASSERT_NO_FATAL_FAILURE(GiveGripThatKeepsTheBasket(gRobots.Objects().front(), model));
    for (int i : {4, 6}) {
        Pos(i)->SetTyp(QStringLiteral("Oven"));
        Pos(i)->SetMaxBaskets(2);
        fixture::AddAccessory(Pos(i), QStringLiteral("Chain Motor"));
    }
    IdentifyChainsAndConveyors();
    AddTreatment(Seq(QString::fromLatin1(sequence)), QStringLiteral("01-01"));
    WireAndSave();
    const LineRunReport run =
        line.MakeAndRun(LineRun::CodesInTurn(LineRun::kFullStack), 12 * 3600, ProgramPath());
    EXPECT_TRUE(run.AllThrough()) << run.Describe();
}

INSTANTIATE_TEST_SUITE_P(Models, GripThatKeepsTheBasketWithTwoOvens,
                         ::testing::Combine(::testing::Values("LM20K", "LM20KB"),
                                            ::testing::Values("01234567", "0123567")),
                         [](const ::testing::TestParamInfo<std::tuple<const char*, const char*>>& info) {
                             return std::string(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) == std::string("01234567") ? "EachAfterATank"
                                                                                        : "OvenAfterOven");
                         });

// A longer line of that grip with two ovens, kept full: Loading, Hot Air, four tanks, an oven,
// a tank, an IR dryer, a tank, an oven for four baskets and Unloading; one treatment passes
// only the second oven, the other both. The robot keeps a basket in the tank before the second
// oven while the first oven's baskets come out behind it: every pass that leaves its routine
// for the basket it keeps still starts the ovens, so the basket the second oven holds at its
// entry moves on and the kept one goes in. Eighteen baskets stacked go through.
TEST_P(GripThatKeepsTheBasket, TwoOvensKeptFullCarryEveryBasketThrough) {
    BuildLine(1, 12);
    ASSERT_NO_FATAL_FAILURE(GiveGripThatKeepsTheBasket(gRobots.Objects().front(), GetParam()));
    Pos(2)->SetTyp(QStringLiteral("Hot Air"));
    Pos(9)->SetTyp(QStringLiteral("IR Dryer"));
    for (int i : {7, 11})
        Pos(i)->SetTyp(QStringLiteral("Oven"));
    Pos(11)->SetMaxBaskets(4);
    for (int i : {7, 11})
        fixture::AddAccessory(Pos(i), QStringLiteral("Chain Motor"));
    IdentifyChainsAndConveyors();
    // Line indexes as hexadecimal digits: "A" the eleventh position, "B" the twelfth.
    const auto ids = [](const char* indexes) {
        QString out;
        for (const char* c = indexes; *c; ++c)
            out += gASSP.at(QString(QLatin1Char(*c)).toInt(nullptr, 16));
        return out;
    };
    AddTreatment(ids("01235789AB"), QStringLiteral("01-01"));
    AddTreatment(ids("02346789AB"), QStringLiteral("02-02"));
    WireAndSave();
    const LineRunReport run =
        line.MakeAndRun(LineRun::CodesInTurn(LineRun::kFullStack), 8 * 3600, ProgramPath());
    EXPECT_EQ(run.stacked, LineRun::kFullStack);
    EXPECT_TRUE(run.AllThrough()) << run.Describe();
}

// The same grip on the robot that takes the baskets over from a transfer: it takes the next
// basket there only once it has unloaded the one it holds, and then takes it even though the
// basket's code was read while it still held the other.
TEST_P(GripThatKeepsTheBasket, TakingOverFromATransferCarriesEveryBasketThrough) {
    BuildLine(2, 5);
    clsRobot* second = gRobots.Objects().back();
    ASSERT_NO_FATAL_FAILURE(GiveGripThatKeepsTheBasket(second, GetParam()));
    // The next basket reaches the transfer while the robot still holds one, and the transfer's
    // maximum time lets the robot leave its wait there to read that basket's code.
    Pos(4)->SetMinTime(300);
    Pos(3)->SetRespectMax(Pos(3)->MinTime() + 120);
    AddTreatment(Seq(QStringLiteral("02-234")), QStringLiteral("01-01"));
    WireAndSave();
    const LineRunReport run = line.MakeAndRun(QStringLiteral("1,1,1"), 4 * 3600, ProgramPath());
    EXPECT_TRUE(run.AllThrough()) << run.Describe();
}

// The last robot with that grip takes its baskets over from the hand-over, keeps each in a
// tank and then puts it into an oven: the pass that takes a basket over starts the oven, as
// the one loading does for the first robot.
TEST_P(GripThatKeepsTheBasket, TheLastRobotWaitingForAnOvenCarriesEveryBasketThrough) {
    BuildLine(2, 7);
    ASSERT_NO_FATAL_FAILURE(GiveGripThatKeepsTheBasket(gRobots.Objects().back(), GetParam()));
    Pos(5)->SetTyp(QStringLiteral("Oven"));
    Pos(5)->SetMaxBaskets(2);
    Pos(5)->SetMinTime(100);
    fixture::AddAccessory(Pos(5), QStringLiteral("Chain Motor"));
    IdentifyChainsAndConveyors();
    AddTreatment(Seq(QStringLiteral("012-23456")), QStringLiteral("01-01"));
    WireAndSave();
    const LineRunReport run =
        line.MakeAndRun(LineRun::CodesInTurn(LineRun::kFullStack), 12 * 3600, ProgramPath());
    EXPECT_TRUE(run.AllThrough()) << run.Describe();
}

INSTANTIATE_TEST_SUITE_P(Models, GripThatKeepsTheBasket, ::testing::Values("LM20K", "LM20KB"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

// The same grip putting on a chain or into an oven. A chain is started inside the robot's
// routine, and an oven entered straight from the loading (or from a dip on the way) is started
// before the robot takes its next basket. An oven entered from a tank is started before the
// routine leaves for the basket the robot keeps, also where a multiple loading takes the basket
// in at its second place. Each line carries a full stack through.
struct KeptBasketConveyor {
    const char* name;
    const char* type;     // "Chain" (two places, motor under the second) or "Oven"
    int entry;            // the line index (from 1) of its first place
    const char* sequence; // line indexes from 0
};

class GripThatKeepsTheBasketOnAConveyor
    : public LineRunAfterEditing,
      public ::testing::WithParamInterface<std::tuple<const char*, KeptBasketConveyor>> {};

TEST_P(GripThatKeepsTheBasketOnAConveyor, CarriesAFullStackThrough) {
    const auto [model, c] = GetParam();
    BuildLine(1, 6);
    clsRobot* robot = gRobots.Objects().front();
    ASSERT_NO_FATAL_FAILURE(GiveGripThatKeepsTheBasket(robot, model));
    clsPosition* entry = Pos(c.entry);
    entry->SetTyp(QString::fromLatin1(c.type));
    clsPosition* motorPlace = entry;
    if (QLatin1String(c.type) == QLatin1String("Chain")) {
        motorPlace = Pos(c.entry + 1);
        motorPlace->SetTyp(QStringLiteral("Chain"));
    }
    fixture::AddAccessory(motorPlace, QStringLiteral("Chain Motor"));
    IdentifyChainsAndConveyors();
    AddTreatment(Seq(QString::fromLatin1(c.sequence)), QStringLiteral("01-01"));
    WireAndSave();
    const LineRunReport run =
        line.MakeAndRun(LineRun::CodesInTurn(LineRun::kFullStack), 12 * 3600, ProgramPath());
    EXPECT_TRUE(run.AllThrough()) << run.Describe();
}

INSTANTIATE_TEST_SUITE_P(ModelsAndConveyors, GripThatKeepsTheBasketOnAConveyor,
                         ::testing::Combine(::testing::Values("LM20K", "LM20KB"),
                                            ::testing::Values(
                                                KeptBasketConveyor{"ChainAfterATank", "Chain", 3, "012345"},
                                                KeptBasketConveyor{"OvenAfterTheLoading", "Oven", 2, "012345"},
                                                KeptBasketConveyor{"OvenAfterADip", "Oven", 3, "01*2345"},
                                                KeptBasketConveyor{"OvenAfterATank", "Oven", 3, "012345"},
                                                KeptBasketConveyor{"OvenAfterAMultipleLoading", "Oven", 4,
                                                                   "(01)2345"})),
                         [](const ::testing::TestParamInfo<std::tuple<const char*, KeptBasketConveyor>>& info) {
                             return std::string(std::get<0>(info.param)) + std::get<1>(info.param).name;
                         });

TEST_F(LineRunAfterEditing, AnOvenWhoseTreatmentsPartAfterItIsRefusedByName) {
    clsPosition* oven = LineWithOven(8, QStringLiteral("0123457"), QStringLiteral("0123467"));
    ExpectMakeRefused(oven->Text() +
                      QStringLiteral(": The treatments that pass this oven go on to different positions"));
}

// Two treatments that leave the oven for the same place, each through a FIFO of its own: the
// take from the oven is chosen by the basket's code, which the oven does not keep (its cell holds
// the reading at the conveyor's end), so no take was chosen and the baskets stayed in the oven.
TEST_F(LineRunAfterEditing, AnOvenTakenThroughDifferentFifosIsRefusedByName) {
    answers.ExpectBox(QStringLiteral("Chain or Oven positions are not allowed in FIFOs!"));
    clsPosition* oven = LineWithOven(8, QStringLiteral("01(234)7"), QStringLiteral("012(34)7"));
    ExpectMakeRefused(oven->Text() + QStringLiteral(": The treatments that pass this oven are taken from it in "
                                                    "different ways"));
}

// Treatments that differ before the oven and go the same way after it run through.
TEST_F(LineRunAfterEditing, AnOvenServedByTwoTreatmentsThatGoOnAlikeCarriesEveryBasketThrough) {
    LineWithOven(7, QStringLiteral("0123456"), QStringLiteral("013456"));
    const LineRunReport run = line.MakeAndRun(LineRun::EveryTreatmentsCodes(2), 4 * 3600, ProgramPath());
    EXPECT_TRUE(run.AllThrough()) << run.Describe();
}

// An external liftout added to a tank in the tree, the default connections made again, and
// the program made without reopening the project: the put runs the liftout's cycle the take
// waits for, and every basket comes through.
TEST_F(LineRunAfterEditing, ExternalLiftoutAddedInTheTreeCarriesEveryBasketThrough) {
    BuildLine(1, 6);
    AddTreatment(Seq(QStringLiteral("012345")), QStringLiteral("01-02"));
    WireAndSave();
    // Add > Accessory (External Liftout) on the third position, as in the tree window.
    frmTree* tree = gTreeWindow();
    ASSERT_NE(tree, nullptr);
    SelectObject(Pos(3));
    QApplication::processEvents();
    tree->EnableEditMenus();
    QAction* add = nullptr;
    for (QAction* a : tree->findChildren<QAction*>())
        if (a->objectName().startsWith(QStringLiteral("mnuAdd(")) &&
            a->data().toString() == QStringLiteral("Accessory[External Liftout"))
            add = a;
    ASSERT_NE(add, nullptr);
    ASSERT_TRUE(tree->Click(add->objectName()));
    ASSERT_NE(FindNodeOfClass(Pos(3), QStringLiteral("Accessory"), QStringLiteral("External Liftout")),
              nullptr);
    // Program > Default Connections, its question answered OK.
    answers.AnswerMessage(MsgResult::OK);
    program.ClickOffered(QStringLiteral("mnuIOSConnections"));
    gSavedProjectText = GetInstallationString(false);

    const LineRunReport run = line.MakeAndRun(LineRun::EveryTreatmentsCodes(2), 4 * 3600, ProgramPath());
    EXPECT_TRUE(Written().contains(QStringLiteral(";Downstroke"))) << "the put runs the liftout's cycle";
    EXPECT_TRUE(run.AllThrough()) << run.Describe();
}

// A basket dipped without deposit stays on the hook until the robot puts it down: the leg
// from the dip is not left early for another position's maximum time, else the basket would
// be taken on by the other treatment's movement from that tank.
TEST_F(LineRunAfterEditing, ABasketDippedWithoutDepositGoesOnWithItsOwnTreatment) {
    BuildLine(1, 6);
    Pos(3)->SetMinTime(120);
    Pos(2)->SetRespectMax(Pos(2)->MinTime() + 120);
    AddTreatment(Seq(QStringLiteral("012345")), QStringLiteral("01-01"));
    AddTreatment(Seq(QStringLiteral("012*45")), QStringLiteral("02-02"));
    WireAndSave();
    const LineRunReport run = line.MakeAndRun(LineRun::EveryTreatmentsCodes(2), 4 * 3600, ProgramPath());
    EXPECT_TRUE(run.AllThrough()) << run.Describe();
}

// The basket at an oven's conveyor end has had its time: the oven's timer counts the step
// of the baskets behind it. The take from the end is not left for another position's
// maximum time, else the oven would be started against the basket at its end.
TEST_F(LineRunAfterEditing, TheBasketAtAnOvensEndIsTakenBeforeTheOvenStartsAgain) {
    BuildLine(1, 6);
    clsPosition* oven = Pos(4);
    oven->SetTyp(QStringLiteral("Oven"));
    oven->SetMaxBaskets(2);
    oven->SetMinTime(240);
    IdentifyChainsAndConveyors();
    Pos(2)->SetRespectMax(Pos(2)->MinTime() + 120);
    AddTreatment(Seq(QStringLiteral("012345")), QStringLiteral("01-01"));
    WireAndSave();
    const LineRunReport run = line.MakeAndRun(LineRun::EveryTreatmentsCodes(4), 4 * 3600, ProgramPath());
    EXPECT_TRUE(run.AllThrough()) << run.Describe();
}

// A multiple loading in a line whose unit's own inputs are used up: the default wiring gives
// the input that tells a basket stands on any of the loadings a number on an IO module, and
// the basket stacks drive it there, so the robot takes its baskets.
TEST_F(LineRunAfterEditing, AMultipleLoadingWiredOnAnIOModuleTakesItsBaskets) {
    BuildLine(1, 10);
    for (int i = 3; i <= 9; ++i)
        fixture::AddAccessory(Pos(i), QStringLiteral("Lid"));
    AddTreatment(Seq(QStringLiteral("(01)23456789")), QStringLiteral("01-02"));
    WireAndSave();
    int any = 0;
    for (int n = 1; n <= gConfigInputs; ++n)
        if (const InputBase* input = InputByNumber(n, gRobots.Objects().front());
            input && input->Action == QStringLiteral("Detected Basket on any Multiple Loadings"))
            any = n;
    ASSERT_GT(any, gUnitIOs) << "the line's own inputs leave it none of the unit's";
    const LineRunReport run = line.MakeAndRun(LineRun::EveryTreatmentsCodes(2), 4 * 3600, ProgramPath());
    EXPECT_TRUE(run.AllThrough()) << run.Describe();
}

// A robot that hands its baskets over into a chain's first place, each dipped without deposit
// on its way there: the dip is a leg of its own and the put on the chain a hand-over like any
// other (touch down, release, the next robot told), so the next robot steps the chain on and
// the first robot's next basket finds the chain's first place free.
TEST_F(LineRunAfterEditing, ABasketDippedOnItsWayIntoAChainIsHandedOver) {
    BuildLine(2, 9);
    for (int i : {5, 6})
        gLinePositions.At(i)->SetTyp(QStringLiteral("Chain"));
    fixture::AddAccessory(gLinePositions.At(6), QStringLiteral("Chain Motor"));
    IdentifyChainsAndConveyors();
    gLinePositions.At(7)->SetMinTime(300);
    AddTreatment(Seq(QStringLiteral("01(23)4*5-5678")), QStringLiteral("01-02"));
    WireAndSave();
    const LineRunReport run = line.MakeAndRun(LineRun::EveryTreatmentsCodes(3), 4 * 3600, ProgramPath());
    EXPECT_TRUE(run.AllThrough()) << run.Describe();
    const QString dip = gLinePositions.At(4)->Text();
    for (const UnloadedBasket& b : run.baskets)
        EXPECT_TRUE(b.visited.contains(dip)) << b.visited.join(' ').toStdString();
}

// A line whose treatments leave code 01 to none of them: the units do not start on a program no
// basket has (its "Undefined Basket Code" stops them) but on the line's first code, and the
// baskets stacked go through.
TEST_F(LineRunAfterEditing, ALineWithoutCodeOneStartsOnItsFirstCode) {
    BuildLine(2, 8);
    AddTreatment(Seq(QStringLiteral("01234-4567")), QStringLiteral("05-07"));
    AddTreatment(Seq(QStringLiteral("0124-4567")), QStringLiteral("03-03"));
    WireAndSave();
    const LineRunReport run = line.MakeAndRun(LineRun::EveryTreatmentsCodes(2), 4 * 3600, ProgramPath());
    EXPECT_TRUE(run.AllThrough()) << run.Describe();
}

// Lines whose ovens (each with its chain motor) once stranded their baskets:
// - two ovens of one name (as the type gives it): each oven's conveyor is stepped by its own
//   motor, so the baskets of the first oven reach its end too;
// - an oven where one robot hands its baskets to the next: the first robot takes no basket
//   for the oven while the last one it put there still stands at the oven's entry (the next
//   robot has not stepped the oven yet), else its put would stop at the occupied entry for good;
// - an oven whose baskets go on to a tank that another treatment uses too: the oven's cell
//   holds the reading of its conveyor's end, not a code, so the basket goes on with a code of
//   the oven's treatment, by which the tank's take is chosen;
// - an oven and a tank feeding one tank: when the tank's basket went there first, the basket
//   at the oven's end waits, and the oven is not started against it (the robot, the only one
//   that can clear the way, stopped at the alarm of the basket that hinders the motor).
struct OvenLine {
    const char* name;
    int robots, positions;
    std::vector<int> ovens; // positions (from 1)
    int maxBaskets, minTime; // of each oven; 0: as the type gives them
    const char* sequence;    // line indexes, as FixtureLines types them
    int rounds;              // of the treatments' codes in the stack
    const char* other = nullptr; // a second treatment's sequence (code 02), if any
};

class OvenLineRun : public MakeTest, public ::testing::WithParamInterface<OvenLine> {};

TEST_P(OvenLineRun, EveryStackedBasketGoesThroughInOrder) {
    const OvenLine& c = GetParam();
    BuildLine(c.robots, c.positions);
    for (int k : c.ovens) {
        clsPosition* oven = Pos(k);
        oven->SetTyp(QStringLiteral("Oven"));
        if (c.maxBaskets > 0) oven->SetMaxBaskets(c.maxBaskets);
        if (c.minTime > 0) oven->SetMinTime(c.minTime);
        fixture::AddAccessory(oven, QStringLiteral("Chain Motor"));
        ASSERT_EQ(oven->Text(), Pos(c.ovens.front())->Text()) << "ovens are named by their type";
    }
    IdentifyChainsAndConveyors();
    AddTreatment(Seq(QString::fromLatin1(c.sequence)), QStringLiteral("01-01"));
    if (c.other) AddTreatment(Seq(QString::fromLatin1(c.other)), QStringLiteral("02-02"));
    WireAndSave();
    const LineRunReport run = line.MakeAndRun(LineRun::EveryTreatmentsCodes(c.rounds), 4 * 3600, ProgramPath());
    EXPECT_TRUE(run.AllThrough()) << run.Describe();
}

INSTANTIATE_TEST_SUITE_P(
    Installations, OvenLineRun,
    ::testing::Values(OvenLine{"TwoOvensOfOneName", 1, 8, {3, 5}, 0, 0, "01234567", 3},
                      OvenLine{"AnOvenBetweenTwoRobots", 2, 8, {5}, 1, 900, "01234-4567", 4},
                      OvenLine{"AnOvenBeforeATankOfTwoTreatments", 1, 6, {2}, 0, 0, "01245", 2, "02345"},
                      OvenLine{"AnOvenAndATankFeedingOneTank", 1, 6, {2}, 1, 0, "02345", 3, "01345"}),
    [](const ::testing::TestParamInfo<OvenLine>& info) { return std::string(info.param.name); });

// A loading with an optical basket code reader: its sensors carry the basket's code to the
// unit in binary. Codes the sensors can tell run through; codes above them are named by the
// make, with the reader, since such a basket would be read as another code. With two loadings
// and the reader under the first only, each loading's basket comes through with its own code.
struct ReaderLine {
    const char* name;
    const char* sensors; // the reader's type
    const char* warned;  // the codes named, nullptr when none is
    // The treatments' line indexes: with "(01)" both first positions load, the reader under
    // the first only; the second loading's baskets are told by the stack's next code.
    const char* first = "012345";
    const char* second = "01345";
    bool authorization = false;
};

void PrintTo(const ReaderLine& c, std::ostream* os) {
    *os << c.name;
}

class LoadingWithAReader : public MakeTest, public ::testing::WithParamInterface<ReaderLine> {};

TEST_P(LoadingWithAReader, CodesItReadsGoThroughAndTheOthersAreNamed) {
    const ReaderLine& c = GetParam();
    BuildLine(1, 6);
    auto reader = CreateObjectOfClass(clsBasketCodeReader::kClassName);
    reader->SetTyp(QString::fromLatin1(c.sensors));
    AddObjectNode(Pos(1), tvwChild, reader);
    const bool twoLoadings = QString::fromLatin1(c.first).startsWith(QLatin1String("(01)"));
    if (twoLoadings) Pos(2)->SetTyp(QStringLiteral("Loading"));
    AddTreatment(Seq(QString::fromLatin1(c.first)), QStringLiteral("01-02"));
    AddTreatment(Seq(QString::fromLatin1(c.second)), QStringLiteral("03-05"));
    gCreateBasketAuthorization = c.authorization;
    WireAndSave();
    if (c.authorization) program.EnterServiceMode();
    if (c.warned) {
        answers.ExpectBox(QStringLiteral("(") + Pos(1)->Text() +
                          QStringLiteral("): its sensors read the codes up to 01; codes it cannot read: ") +
                          QString::fromLatin1(c.warned));
        EXPECT_TRUE(line.Make(ProgramPath()));
        return;
    }
    const LineRunReport run = line.MakeAndRun(LineRun::EveryTreatmentsCodes(2), 4 * 3600, ProgramPath());
    EXPECT_TRUE(run.AllThrough()) << run.Describe();
    if (!twoLoadings) return;
    // On a real line the second loading's basket is not under the first one's sensors: the
    // routine that reads its code must not read them.
    QFile file(ProgramPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(file.readAll());
    EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("\\?\\d\\d;Read Next Program\r"))), 2);
    EXPECT_EQ(text.count(QStringLiteral("@01-03")), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Sensors, LoadingWithAReader,
    ::testing::Values(ReaderLine{"ThreeSensorsReadEveryCode", "3 sensors", nullptr},
                      ReaderLine{"OneSensorReadsCodeOneOnly", "1 sensor", "02, 03, 04, 05"},
                      ReaderLine{"TwoLoadingsTheFirstWithAReader", "3 sensors", nullptr, "(01)2345", "(01)345"},
                      ReaderLine{"TwoLoadingsTheFirstWithAReaderAndAuthorization", "3 sensors", nullptr,
                                 "(01)2345", "(01)345", true}),
    [](const ::testing::TestParamInfo<ReaderLine>& info) { return std::string(info.param.name); });

} // namespace
} // namespace orbel::test
