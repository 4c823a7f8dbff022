// Small lines of two or three robots with a position that the treatments use in different
// roles (a hand-over for one treatment, a tank for another; a tank of two robots), each made
// from the Program menu with the default answers and run end to end: every stacked basket is
// unloaded with its visits in order, none put onto another and none left behind.
//
// - A hand-over with a lid among a robot's several hand-overs: the put tells the next robot
//   that one of its hand-overs holds a basket as a put without lid does, or the next robot
//   waits for that word for good, and the robot's next hand-over there, which asks that word,
//   puts its basket onto the waiting one.
// - A tank in the stretch between a robot's hand-overs that both robots put baskets on: each
//   robot's put asks whether the other robot's basket stands there.
// - A hand-over onto which the next robot puts a basket of another treatment: the hand-over
//   asks whether that basket stands there.
// - A robot's hand-over that the robot also uses as a tank for another treatment: the robot
//   does not go to wait for a new basket while one of its own stands there.
// - A hand-over among a robot's several reached through a dip without deposit, while the next
//   robot still waits to take from another of them: the put asks whether any of the robot's
//   hand-overs holds a basket, as a put without the dip does, or the next robot's take clears
//   that word under the new basket, a third basket goes onto the other hand-over, its code
//   overwrites the code sent for the second, and the next robot waits for good.
// - A claimed put (onto a tank of both robots, or onto a hand-over the next robot also uses as
//   a tank) of a robot with a position of maximum residence time: the put leaves early while
//   its source's own time is not nearly over, and does so before it claims the destination,
//   or the claim stays set and the robot finds its own claim there for good.
// - A hand-over that the next robot also dips a basket of another treatment into twice in a
//   row: while that robot holds the basket up between the dips, the position stays claimed,
//   or the previous robot hands its basket over onto the one coming back.
// - A tank in the stretch between a robot's hand-overs that the robot dips a basket into twice
//   in a row while the next robot puts there too: the dip back does not wait for the word its
//   own basket set, or it waits for good.
// - A chain's first place among a robot's several hand-overs, onto which the next robot also
//   puts baskets of its own: the chain's step, not a take, carries a basket off there. The step
//   clears the claim on the place (the next robot's own next put there waited for good) and,
//   for a basket handed over there only, tells the previous robot that its hand-overs are free
//   (it waited for good at its next hand-over; told for a basket of the next robot's own, it put
//   its next basket onto one still waiting on its other hand-over). The hand-over onto the chain
//   leaves while any of the robot's hand-overs holds a basket and claims the place, as onto a
//   tank (it waited for the chain only, and put its basket onto the next robot's).
// - An oven among a robot's several hand-overs (with a lid or without): the put into the oven
//   tells the next robot, which waits for any of them to hold a basket, as a put on a tank does,
//   and waits until the last basket handed over is taken; the take from the oven's end clears
//   that word. Untold, the next robot waited for good and never stepped the oven.
// - A hand-over among a robot's several into which the next robot dips a basket of another
//   treatment without deposit: the dip claims the position as a put does, so that the hand-over
//   waits while the dipped basket hangs there (it put its basket onto that one), and the dip
//   waits while a handed-over basket stands there.
// - A robot's hand-over that is also a tank of its own, into which it dips a basket of a third
//   treatment without deposit: the dip asks the position's cell, as the hand-over there does,
//   or it dips onto its own basket standing there.
//
// With every grip the robots' models have, on both robots or on the second only:
//
// - A second robot whose grip keeps the basket, with two hand-overs from the first robot and a
//   tank of its own between them (the later hand-over on a chain's first place or on a tank):
//   the routine leaves while the robot keeps a basket where a new basket would come in, but
//   not for the baskets whose takes come after that place in the routine (it left at the later
//   hand-over for the basket kept in the tank between, whose take it never reached: the line
//   stood still).
// - A robot that dips a basket without deposit into a place of the stretch between the first
//   robot's hand-overs where the other robot leaves baskets of its own (a Hot Air, with its lid,
//   or a tank in the second robot's FIFO; a tank of the first robot's that the second dips
//   into): the dip claims the position as a put there does, and the other robot's put asks for
//   that claim. The dip asked its own cell only, put its basket onto the other robot's, and
//   cleared that robot's word with its take; at the Hot Air each robot closed the lid while
//   the other waited for it to open.
//
// A position that is the hand-over between two different pairs of robots, or where a robot
// leaves its baskets on the previous robot's only hand-over, cannot tell which robot's basket
// stands there: the make refuses, naming the position and what to change.

#include "FixtureLines.h"
#include "MakeFixture.h"

#include "model/objects/RobotGrips.h"
#include "model/objects/clsRobot.h"

#include <QFile>
#include <algorithm>
#include <functional>
#include <iterator>
#include <tuple>

namespace orbel::test {
namespace {

struct SharedPositionLine {
    const char* name;
    int robots;
    int positions;
    std::vector<const char*> sequences; // line indexes as digits, marks as typed
    std::vector<int> lids = {};         // line indexes (from 0) of tanks with a lid
    const char* stack = nullptr;        // the codes stacked; none: every treatment's, three times
    std::vector<std::pair<int, int>> minTimes = {}; // line index (from 0), seconds
    std::vector<std::pair<int, int>> maxTimes = {}; // line index (from 0), maximum residence seconds
    std::vector<int> chain = {};                    // line indexes (from 0) of a chain, motor under the last
    std::vector<int> ovens = {};                    // line indexes (from 0) of ovens of two baskets
    std::vector<std::pair<int, const char*>> types = {}; // line index (from 0), another position type
};

std::ostream& operator<<(std::ostream& os, const SharedPositionLine& l) {
    return os << l.name;
}

class SharedPositionLines : public MakeTest {
protected:
    // The robots' models and grips (the wizard's when none) are chosen before the line's
    // positions and treatments, as the user goes through the tree.
    void Build(const SharedPositionLine& c, const std::function<void()>& chooseRobots = {}) {
        BuildLine(c.robots, c.positions);
        if (chooseRobots) chooseRobots();
        if (HasFatalFailure()) return;
        for (int i : c.lids)
            fixture::AddAccessory(gLinePositions.At(i), QStringLiteral("Lid"));
        for (const auto& [i, seconds] : c.minTimes)
            gLinePositions.At(i)->SetMinTime(seconds);
        for (const auto& [i, seconds] : c.maxTimes)
            gLinePositions.At(i)->SetRespectMax(seconds);
        for (int i : c.chain)
            gLinePositions.At(i)->SetTyp(QStringLiteral("Chain"));
        if (!c.chain.empty())
            fixture::AddAccessory(gLinePositions.At(c.chain.back()), QStringLiteral("Chain Motor"));
        for (int i : c.ovens) {
            gLinePositions.At(i)->SetTyp(QStringLiteral("Oven"));
            gLinePositions.At(i)->SetMaxBaskets(2);
        }
        // As the tree changes a type: a Hot Air comes with its lid.
        for (const auto& [i, type] : c.types)
            gLinePositions.At(i)->SetTyp(QString::fromLatin1(type));
        if (!c.chain.empty() || !c.ovens.empty()) IdentifyChainsAndConveyors();
        AddTreatments(c.sequences);
        if (HasFatalFailure()) return;
        WireAndSave();
    }
};

class SharedPositionRun : public SharedPositionLines, public ::testing::WithParamInterface<SharedPositionLine> {};

TEST_P(SharedPositionRun, EveryStackedBasketGoesThroughInOrder) {
    const SharedPositionLine& c = GetParam();
    Build(c);
    if (HasFatalFailure()) return;
    const QString stack = c.stack ? QString::fromLatin1(c.stack) : LineRun::EveryTreatmentsCodes(3);
    const LineRunReport run = line.MakeAndRun(stack, 2 * 3600, ProgramPath());
    TellRun(c.name, run);
    EXPECT_TRUE(run.AllThrough()) << run.Describe();
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SharedPositionRun,
    ::testing::Values(SharedPositionLine{"LiddedHandOverAmongTwoHandOvers", 2, 6, {"012-2345", "013-345"}, {2}},
                      SharedPositionLine{"LiddedHandOverOnlyOneTreatmentStacked", 2, 6, {"012-2345", "013-345"},
                                         {2}, "1,1,1"},
                      SharedPositionLine{"TankOfBothRobotsBetweenTheHandOvers", 2, 5, {"023-34", "01-124"}},
                      SharedPositionLine{"HandOverOntoWhichTheNextRobotPuts", 2, 5, {"012-234", "01-1234"}},
                      SharedPositionLine{"HandOverThatIsTheRobotsOwnTank", 2, 6, {"012-2345", "023-345"}, {},
                                         "1,2,1,2", {{2, 120}}},
                      SharedPositionLine{"DipWithoutDepositOnTheWayToOneOfTwoHandOvers", 2, 5,
                                         {"012-24", "01*3-34"}, {}, "1,2,1,2,1,2", {{2, 120}}},
                      // Each claimed put below leaves early while the source's own time is
                      // not nearly over, as long as another position of the robot's has a
                      // maximum time.
                      SharedPositionLine{"ClaimedHandOverWhileAnotherPositionHasAMaximumTime", 2, 6,
                                         {"012-235", "0123-35"}, {}, nullptr, {{2, 120}}, {{1, 300}}},
                      SharedPositionLine{"ClaimedTankWhileAnotherPositionHasAMaximumTime", 2, 5,
                                         {"0123-34", "01-124"}, {}, nullptr, {{1, 120}}, {{3, 300}}},
                      SharedPositionLine{"ClaimedHandOverReachedThroughADipWhileAnotherPositionHasAMaximumTime",
                                         2, 7, {"012-2346", "013*4-46"}, {}, nullptr, {{1, 120}}, {{2, 300}}},
                      SharedPositionLine{"TankOfBothRobotsClaimedWhileAnotherPositionHasAMaximumTime", 2, 6,
                                         {"0134-45", "02-235"}, {}, nullptr, {{1, 120}}, {{2, 600}}},
                      // A's basket on 04 Tank waits for its hand-over onto 05 Tank while B's basket
                      // on the hand-over 03 Tank waits to go into 04 Tank.
                      SharedPositionLine{"TankOfBothRobotsBetweenTwoHandOversOfTheFirst", 2, 6,
                                         {"0134-45", "02-235"}, {}, "2,1,2,1,2,1", {{1, 120}, {2, 120}}},
                      SharedPositionLine{"TankOfBothRobotsBetweenTwoHandOversOfTheFirstWithAMaximumTime", 2, 6,
                                         {"0134-45", "02-235"}, {}, "2,1,2,1,2,1", {{1, 120}, {2, 120}}, {{2, 600}}},
                      SharedPositionLine{"HandOverThatIsTheNextRobotsReDipTank", 2, 5, {"0123-34", "012-2334"}, {},
                                         "2,1,2,1", {{3, 300}}},
                      SharedPositionLine{"TankOfBothRobotsThatTheFirstReDipsInto", 2, 6, {"012-2345", "01334-45"}, {},
                                         "1,2,1,2", {{3, 300}}},
                      // A hands over on 03 Tank and onto the chain's first place.
                      SharedPositionLine{"ChainAmongTheHandOvers", 2, 6, {"012-2345", "013-345"}, {}, "2,1,2,1",
                                         {}, {}, {3, 4}},
                      // B puts its baskets from 03 Tank onto the chain's first place too, and steps
                      // the chain while the next basket waits on 03 Tank.
                      SharedPositionLine{"ChainThatTheNextRobotLoadsTooAmongTheHandOvers", 2, 7,
                                         {"012-23456", "013-3456"}, {}, "1,1,1,1,1,1", {{5, 300}}, {}, {3, 4}},
                      // A hands over onto the chain while B's basket stands there.
                      SharedPositionLine{"HandOverOntoTheChainWhileTheNextRobotsBasketStandsThere", 2, 6,
                                         {"012-2345", "013-345"}, {}, "2,1,1,1,2,1", {{4, 300}}, {}, {3, 4}},
                      // The same hand-overs with the treatments' order swapped, so that the
                      // chain's first place is A's second hand-over.
                      SharedPositionLine{"HandOverOntoAChainAmongTwoHandOvers", 2, 6, {"013-345", "012-2345"}, {},
                                         nullptr, {}, {}, {3, 4}},
                      SharedPositionLine{"ChainOntoWhichTheNextRobotPutsFromTheOtherHandOver", 2, 6,
                                         {"013-345", "012-2345"}, {}, nullptr, {{2, 120}}, {}, {3, 4}},
                      SharedPositionLine{"OvenAmongTwoHandOvers", 2, 6, {"013-345", "012-245"}, {}, "1,1,1",
                                         {}, {}, {}, {3}},
                      SharedPositionLine{"LiddedOvenAmongTwoHandOvers", 2, 6, {"013-345", "012-245"}, {3},
                                         "1,1,2,1,2,1", {}, {}, {}, {3}},
                      // B dips the basket taken over on 03 Tank without deposit in 04 Tank, A's
                      // other hand-over, with a lid and without.
                      SharedPositionLine{"DipWithoutDepositInTheLiddedOtherHandOver", 2, 6,
                                         {"013-345", "012-23*45"}, {3}, "2,1,2,1,2,1"},
                      SharedPositionLine{"DipWithoutDepositInTheOtherHandOver", 2, 6, {"013-345", "012-23*45"},
                                         {}, "2,1,2,1,2,1"},
                      // B dips the second treatment's baskets into 04 Tank, A's hand-over of the
                      // first, on their way from 03 Tank, and holds each there for two minutes.
                      SharedPositionLine{"HandOverIntoWhichTheNextRobotDipsWithoutDeposit", 2, 6,
                                         {"013-345", "012-23*45"}, {}, "2,1,2,1,2,1", {{3, 120}}},
                      // A hands the first treatment's baskets over on 03 Tank, keeps the second's
                      // there for two minutes, and dips the third's into it on the way.
                      SharedPositionLine{"RobotsOwnTankAndHandOverThatItDipsInto", 2, 6,
                                         {"012-245", "0123-345", "01*2*3-345"}, {}, "2,3,2,3,2,3", {{2, 120}}}),
    [](const ::testing::TestParamInfo<SharedPositionLine>& info) { return std::string(info.param.name); });

// A robot model for each grip; a robot of another model with that grip would run alike.
struct Grip {
    const char* model;
    const char* grip;
    const char* name;
};

const Grip kEveryGrip[] = {
    {"LQ03W", "Magnetic", "Magnetic"},
    {"TQ52", "Unhook", "Unhook"},
    {"TQ52", "Square", "Square"},
    {"LM20K", "Rotating (No release of basket)", "Rotating"},
    {"LM20KB", "Rotating with position (No release of basket)", "RotatingWithPosition"},
    {"LM20KBE", "Rotating with Unhook", "RotatingWithUnhook"},
    {"LM30KQ", "Rotating Tong", "RotatingTong"},
    {"LM50Q", "Tong", "Tong"},
    {"LM50V", "Stackmover", "Stackmover"},
};

enum class Gripped { EveryRobot, SecondRobot };

using GrippedLine = std::tuple<SharedPositionLine, Grip, Gripped>;

class SharedPositionRunWithEveryGrip : public SharedPositionLines,
                                       public ::testing::WithParamInterface<GrippedLine> {
protected:
    // The model and its grip, as the user chooses them in the tree, for the robots named.
    static void GiveGrip(const Grip& g, Gripped robots) {
        const auto all = gRobots.Objects();
        gLoadingInstallation = kTrue;
        for (std::size_t k = robots == Gripped::EveryRobot ? 0 : 1; k < all.size(); ++k) {
            all[k]->SetTyp(QString::fromLatin1(g.model));
            all[k]->SetGrip(QString::fromLatin1(g.grip));
        }
        gLoadingInstallation = kFalse;
        for (std::size_t k = robots == Gripped::EveryRobot ? 0 : 1; k < all.size(); ++k)
            ASSERT_EQ(all[k]->Grip(), QString::fromLatin1(g.grip)) << g.model;
    }
};

TEST_P(SharedPositionRunWithEveryGrip, EveryStackedBasketGoesThroughInOrder) {
    const auto& [c, grip, robots] = GetParam();
    Build(c, [&] { GiveGrip(grip, robots); });
    if (HasFatalFailure()) return;
    const LineRunReport run = line.MakeAndRun(LineRun::EveryTreatmentsCodes(3), 4 * 3600, ProgramPath());
    TellRun(c.name, run);
    EXPECT_TRUE(run.AllThrough()) << grip.grip << "\n" << run.Describe();
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SharedPositionRunWithEveryGrip,
    ::testing::Combine(
        ::testing::Values(
            // B takes the first treatment's baskets over on the chain's first place and the
            // second's on 02 Tank, and keeps those in 03 Tank between.
            SharedPositionLine{.name = "KeptBetweenTwoHandOversOneOnAChain",
                               .robots = 2,
                               .positions = 6,
                               .sequences = {"0123-345", "01-12345"},
                               .chain = {3, 4}},
            SharedPositionLine{"KeptBetweenTwoHandOvers", 2, 6, {"0123-345", "01-12345"}},
            // A dips the second treatment's baskets into the Hot Air (with its lid), where B puts
            // the first treatment's baskets in its FIFO with the IR Dryer.
            SharedPositionLine{.name = "DipIntoAHotAirOfTheNextRobotsFifo",
                               .robots = 2,
                               .positions = 7,
                               .sequences = {"01*2-2(34)56", "0123*4-456"},
                               .types = {{3, "Hot Air"}, {4, "IR Dryer"}}},
            SharedPositionLine{"DipIntoATankOfTheNextRobotsFifo", 2, 7, {"01*2-2(34)56", "0123*4-456"}},
            // B dips the second treatment's baskets into 03 Tank, where A keeps the first's for
            // five minutes.
            SharedPositionLine{.name = "DipIntoATankOfThePreviousRobot",
                               .robots = 2,
                               .positions = 6,
                               .sequences = {"0123-345", "01-12*345"},
                               .minTimes = {{2, 300}}}),
        ::testing::ValuesIn(kEveryGrip), ::testing::Values(Gripped::EveryRobot, Gripped::SecondRobot)),
    [](const ::testing::TestParamInfo<GrippedLine>& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name +
               (std::get<2>(info.param) == Gripped::EveryRobot ? "_EveryRobot" : "_SecondRobot");
    });

// The table above holds every grip a robot model has: a grip added to the models is run too.
TEST_F(SharedPositionLines, EveryGripOfTheModelsIsRun) {
    BuildLine(1, 3);
    clsRobot* robot = gRobots.Objects().front();
    QStringList missing;
    for (const QString& model : robot->Types())
        for (const QString& grip : GripsOfRobotType(model))
            if (std::none_of(std::begin(kEveryGrip), std::end(kEveryGrip),
                             [&](const Grip& g) { return grip == QLatin1String(g.grip); }))
                missing << model + QStringLiteral(": ") + grip;
    EXPECT_FALSE(robot->Types().isEmpty());
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QStringLiteral(", ")).toStdString();
}

// A position whose roles the hand-over flags cannot tell apart: no program; the position is
// named with what to change.
struct UntellableLine {
    const char* name;
    int robots;
    int positions;
    std::vector<const char*> sequences;
    int shared; // line index (from 0) of the position named
    const char* reason;
    const char* change;
    std::vector<const char*> warnings = {}; // the boxes the make shows before it refuses
};

std::ostream& operator<<(std::ostream& os, const UntellableLine& l) {
    return os << l.name;
}

class UntellableRoles : public SharedPositionLines, public ::testing::WithParamInterface<UntellableLine> {};

TEST_P(UntellableRoles, AreRefusedNamingThePosition) {
    const UntellableLine& c = GetParam();
    Build({c.name, c.robots, c.positions, c.sequences});
    if (HasFatalFailure()) return;
    for (const char* warning : c.warnings)
        answers.ExpectBox(QString::fromLatin1(warning));
    const QString head = QStringLiteral("The program cannot be made:");
    answers.ExpectBox(head);
    answers.ExpectBox(QStringLiteral("The project could not be created."));
    MakeFromMenu();
    EXPECT_FALSE(QFile::exists(ProgramPath()));
    const auto it = std::find_if(answers.shown.begin(), answers.shown.end(),
                                 [&](const auto& s) { return s.text.startsWith(head); });
    ASSERT_NE(it, answers.shown.end()) << answers.Texts().join(QStringLiteral(" | ")).toStdString();
    const clsPosition* shared = gLinePositions.At(c.shared);
    const QString named = shared->Text() + QStringLiteral(" (") + TranslateSeq(shared->ID, true) +
                          QStringLiteral("): ") + QString::fromLatin1(c.reason) + QLatin1Char(' ') +
                          QString::fromLatin1(c.change);
    EXPECT_TRUE(it->text.contains(named)) << it->text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Lines, UntellableRoles,
    ::testing::Values(
        // Robot 1 hands over to robot 2 there for one treatment, robot 2 to robot 3 for another.
        UntellableLine{"HandOverBetweenTwoPairsOfRobots", 3, 6, {"012-23-345", "01-12-245"}, 2,
                       "The position is the hand-over between two different pairs of robots.",
                       "Let every treatment hand over there between the same robots."},
        // Robot 2 brings a basket back onto the only place robot 1 hands over on.
        UntellableLine{"BasketLeftOnTheOnlyHandOverByTheNextRobot", 2, 6, {"012-2345", "012-2325"}, 2,
                       "The robot leaves baskets of another treatment where the previous robot hands baskets "
                       "over to it, and that robot cannot tell they are there.",
                       "Let the robot leave its baskets on another position.",
                       {"The following sequences contain backwards movements:",
                        "The following sequences contain more than two visits to the same position:"}}),
    [](const ::testing::TestParamInfo<UntellableLine>& info) { return std::string(info.param.name); });

} // namespace
} // namespace orbel::test
