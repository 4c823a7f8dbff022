// Small lines whose baskets pass from robot to robot, made from the Program menu with the
// default answers and run end to end: the stop lights between robots wider than a position
// let the neighbour in (a robot of two positions never leaves its neighbour's zone; a robot
// that only loads and hands over stands at the transfer position after its put; a robot
// whose two positions are both transfer positions; a robot never waits on an oven beside a
// transfer position; the lid of a transfer position is closed before the previous robot may
// open it again; a robot that put a basket beside the transfer position while the next robot
// had not yet taken the last one waits for it outside that robot's zone, not beside the
// basket holding the stop light that robot needs; a robot between two others with too few
// positions to wait outside both zones waits for its next basket beside the next robot's
// transfer position once that robot has taken the last, not in the previous robot's zone
// holding the stop light that robot needs to bring it; a robot that spans three places, with
// one flag for both stop lights, lets the next robot go first when it comes from its first
// position; a robot that gives way where it already stands, at the start of a chain, takes no
// stop light that no travel would release; a robot that put a basket beside the transfer
// position while the next robot was taking the last one from it, and stands there with the
// stop light it took for that put, goes on to the transfer position holding it, not waiting for
// the next robot, which by then waits for it to enter its second position; a robot that
// unhooked its basket on the transfer position and goes back over its centre to close the lid
// keeps the stop light it took coming there, not waiting for the next robot, which has set its
// flag to come and take that basket; a robot that starts a procedure (its take from the
// previous transfer position) still standing beside the next transfer position with the stop
// light it took for its put there goes on holding it, not waiting for the next robot, which
// has set its flag to come and take the basket on the transfer position), and a basket dipped
// back into the tank it was just taken from. Each line carries every stacked basket through, in
// order. A robot between two others with no place to wait for its next basket outside the
// previous robot's zone is written with a warning that names it.
// A basket dipped twice in a row into the transfer position by the robot taking over holds the
// position for that robot.
// A make whose treatments start or end at different positions, or come back to a loading
// position after their start, is refused, naming them.

#include "FixtureLines.h"
#include "MakeFixture.h"

#include "generator/ProgramCheck.h"
#include "model/objects/BasketsDatabase.h"
#include "platform/Database.h"

#include <QFile>
#include <algorithm>
#include <map>

namespace orbel::test {
namespace {

struct HandOverLine {
    const char* name;
    int robots;
    int positions;
    int width; // gRobotsWidth: above 0, stop lights guard the transfers
    std::vector<const char*> sequences; // line indexes as digits, marks as typed
    std::vector<int> ovens = {};          // line indexes (from 0) of ovens, each with its chain motor
    std::vector<int> lids = {};           // line indexes (from 0) of tanks with a lid
    std::vector<std::pair<int, int>> minTimes = {}; // line index (from 0), seconds
    std::vector<int> chain = {};                    // line indexes (from 0) of a chain, motor under the last
    const char* model = nullptr;                    // every robot's model (and its grip), or the wizard's
};

std::ostream& operator<<(std::ostream& os, const HandOverLine& l) {
    return os << l.name;
}

// Lines of robots wider than a position (or not): each sequence one treatment, codes 01-01,
// 02-02 and so on.
class RobotLine : public MakeTest {
protected:
    void TearDown() override {
        gRobotsWidth = 0;
        MakeTest::TearDown();
    }
};

class HandOverRun : public RobotLine, public ::testing::WithParamInterface<HandOverLine> {};

TEST_P(HandOverRun, EveryStackedBasketGoesThroughInOrder) {
    const HandOverLine& c = GetParam();
    BuildLine(c.robots, c.positions);
    for (int i : c.ovens) {
        clsPosition* oven = gLinePositions.At(i);
        oven->SetTyp(QStringLiteral("Oven"));
        fixture::AddAccessory(oven, QStringLiteral("Chain Motor"));
    }
    for (int i : c.lids)
        fixture::AddAccessory(gLinePositions.At(i), QStringLiteral("Lid"));
    for (const auto& [i, seconds] : c.minTimes)
        gLinePositions.At(i)->SetMinTime(seconds);
    for (int i : c.chain)
        gLinePositions.At(i)->SetTyp(QStringLiteral("Chain"));
    if (!c.chain.empty()) {
        fixture::AddAccessory(gLinePositions.At(c.chain.back()), QStringLiteral("Chain Motor"));
        IdentifyChainsAndConveyors();
    }
    if (c.model) {
        gLoadingInstallation = kTrue;
        for (clsRobot* r : gRobots.Objects())
            r->SetTyp(QString::fromLatin1(c.model));
        gLoadingInstallation = kFalse;
    }
    AddTreatments(c.sequences);
    if (HasFatalFailure()) return;
    gRobotsWidth = c.width;
    WireAndSave();
    const LineRunReport run = line.MakeAndRun(LineRun::EveryTreatmentsCodes(3), 2 * 3600, ProgramPath());
    TellRun(c.name, run);
    EXPECT_TRUE(run.AllThrough()) << run.Describe();
}

INSTANTIATE_TEST_SUITE_P(
    Lines, HandOverRun,
    ::testing::Values(HandOverLine{"RobotLoadingAndHandingOverOnly", 2, 6, 1, {"01-12345"}},
                      HandOverLine{"RobotTakingOverAndUnloadingOnly", 2, 6, 1, {"01234-45"}},
                      HandOverLine{"RobotBetweenTwoTransfers", 3, 7, 1, {"0123-34-456"}},
                      HandOverLine{"HandOverStraightFromTheLoading", 2, 6, 1, {"02-2345", "012-2345"}},
                      HandOverLine{"DipBackIntoTheTankJustLeft", 2, 5, 0, {"01-122*4"}},
                      HandOverLine{"OvenBesideTheTransferIsNoPlaceToWait", 2, 6, 1, {"0123-345"}, {4}},
                      HandOverLine{"RobotOfFivePositionsBetweenTwo", 3, 9, 1, {"012-23456-678"}},
                      HandOverLine{"LidOfTheTransferClosedBeforeItIsFree", 2, 6, 1, {"012-2345"}, {}, {2}},
                      HandOverLine{"PutBesideTheTransferThenWaitOutsideTheZone", 3, 7, 1, {"0123-345-56"}, {}, {},
                                   {{5, 600}}},
                      HandOverLine{"RobotOfFourPositionsBetweenTwo", 3, 8, 1, {"0123-3456-67"}},
                      HandOverLine{"RobotOfFourPositionsBetweenTwoOfTwoTreatments", 3, 8, 1,
                                   {"012-2345-567", "02-235-57"}},
                      HandOverLine{"RobotOfThreePositionsOutOfLineBetweenTwo", 3, 7, 1, {"012-245-56"}},
                      HandOverLine{"RobotOfThreePlacesInARowBetweenTwo", 3, 7, 1, {"012-234-456"}},
                      HandOverLine{"TwoRobotsOfThreePlacesInARowBetweenTwo", 4, 8, 1, {"012-234-456-67"}},
                      HandOverLine{"GivingWayWhereItStandsTakesNoStopLight", 3, 8, 1, {"012-234-45"}, {}, {}, {},
                                   {2, 3}},
                      HandOverLine{"FromBesideTheTransferOntoItHoldingTheStopLight", 3, 10, 1, {"0123-3456-6789"}, {},
                                   {}, {{4, 75}, {5, 400}, {6, 100}, {7, 60}}},
                      HandOverLine{"UnhookedOnTheTransferHoldingTheStopLight", 3, 9, 1,
                                   {"012-2345-5678", "012-2345-578"}, {}, {4, 5}, {{5, 60}}, {}, "LM20KBE"},
                      HandOverLine{"ProcedureStartedBesideTheTransferHoldingTheStopLight", 3, 7, 1, {"02-2345-56"},
                                   {}, {2, 3}, {{2, 294}, {4, 159}, {5, 269}}}),
    [](const ::testing::TestParamInfo<HandOverLine>& info) { return std::string(info.param.name); });

// A basket taken from a chain's end, by the robot after the one that loads the chain, stays its
// own code's minimum time in the tank it is put into, a particular position: the put chose the
// tank's times by the code in the end's cell, which the take had stepped on to the next basket
// (or left empty: then the basket stayed no minimum time at all).
TEST_F(RobotLine, ABasketTakenFromAChainsEndStaysItsOwnMinimumTimeInTheNextTank) {
    BuildLine(2, 6);
    for (int i : {2, 3})
        gLinePositions.At(i)->SetTyp(QStringLiteral("Chain"));
    fixture::AddAccessory(gLinePositions.At(3), QStringLiteral("Chain Motor"));
    IdentifyChainsAndConveyors();
    clsPosition* tank = gLinePositions.At(4);
    const std::map<int, int> minimum = {{1, 500}, {2, 900}};
    for (const auto& [code, seconds] : minimum)
        tank->SetCodeMinTime(code, seconds);
    ASSERT_NE(AddTreatment(Seq(QStringLiteral("012-2345")), QStringLiteral("01-02")), nullptr);
    ASSERT_TRUE(tank->IndividualTimes());
    WireAndSave();
    const LineRunReport run = line.MakeAndRun(QStringLiteral("1,2,2,1"), 3 * 3600, ProgramPath());
    ASSERT_TRUE(run.AllThrough()) << run.Describe();
    ASSERT_NE(gBasketsDatabase(), nullptr);
    int visits = 0;
    gBasketsDatabase()->Query(
        QStringLiteral(
            "SELECT \"Baskets\".\"Code\", \"Visits\".\"Residence\" FROM \"Visits\" JOIN \"Baskets\" "
            "ON \"Baskets\".\"Counter\" = \"Visits\".\"BasketsID\" WHERE \"Visits\".\"Name\" = ?"),
        {tank->Text()}, [&](const Statement& row) {
            ++visits;
            const int code = row.Value(0).toInt();
            const double seconds = row.Value(1).toDouble() * 86400.0;
            EXPECT_GE(seconds, minimum.at(code) - 1) << "code " << code;
        });
    EXPECT_EQ(visits, 4);
}

// A basket the robot taking over dips twice in a row into the transfer position holds the
// position while the robot has it raised: the previous robot learns the position free from the
// take that carries the basket on. Told by the take of the first dip, it put its next basket
// there, and the robot put the raised one on top of it (one basket lost). The make warns of the
// transfer position's third visit in the treatment's text.
TEST_F(RobotLine, ABasketDippedTwiceInARowIntoTheTransferPositionHoldsIt) {
    BuildLine(2, 7);
    AddTreatments({"0123-33456"});
    if (HasFatalFailure()) return;
    gRobotsWidth = 1;
    WireAndSave();
    const QString warning = QStringLiteral("The following sequences contain more than two visits to the same position:");
    answers.ExpectBox(warning);
    const LineRunReport run = line.MakeAndRun(LineRun::EveryTreatmentsCodes(3), 2 * 3600, ProgramPath());
    EXPECT_TRUE(run.AllThrough()) << run.Describe();
    EXPECT_TRUE(std::any_of(answers.shown.begin(), answers.shown.end(),
                            [&](const auto& shown) { return shown.text.startsWith(warning); }));
}

// The robot that puts a basket on a transfer position with a lid tells the next robot only
// once the lid has closed: told before, the next robot opened the lid for its take while it
// was closing, and the robot waited for it to close for good (in its stop light, which the
// next robot waited for). Directly and through a dip without deposit.
class LidOfATransferPosition : public RobotLine, public ::testing::WithParamInterface<const char*> {};

TEST_P(LidOfATransferPosition, IsClosedBeforeTheNextRobotIsTold) {
    BuildLine(2, 6);
    fixture::AddAccessory(gLinePositions.At(2), QStringLiteral("Lid"));
    AddTreatments({GetParam()});
    if (HasFatalFailure()) return;
    WireAndSave();
    MakeFromMenu();
    const std::vector<ProgramBlock> blocks = ReadProgramBlocks(Written());
    ASSERT_FALSE(blocks.empty()) << answers.Texts().join(QStringLiteral(" | ")).toStdString();
    const QString transfer = QStringLiteral("Transfer Position ") + gLinePositions.At(2)->Text();
    int puts = 0;
    for (const ProgramRoutine& r : blocks.front().routines) {
        if (!r.header.contains(QStringLiteral("(Put on Transfer position)"))) continue;
        ++puts;
        qsizetype closed = -1, told = -1;
        for (qsizetype k = 0; k < static_cast<qsizetype>(r.lines.size()); ++k) {
            const ProgramLine& l = r.lines[static_cast<std::size_t>(k)];
            if (l.instruction.startsWith(QLatin1Char('I')) && l.text.contains(QStringLiteral("Closed"))) closed = k;
            if (l.instruction.startsWith(QLatin1Char('B')) && l.text.endsWith(transfer)) told = k;
        }
        EXPECT_GE(closed, 0) << r.header.toStdString();
        EXPECT_GT(told, closed) << r.header.toStdString();
    }
    EXPECT_EQ(puts, 1);
}

INSTANTIATE_TEST_SUITE_P(Lines, LidOfATransferPosition, ::testing::Values("012-2345", "01*2-2345"));

// A robot between two others, wider than a position, whose only positions are its transfer
// positions and the place beside the first: wherever it waits for its next basket it keeps
// the previous robot, which brings it, from its transfer position (written without a word,
// such a line stood still: the previous robot waited at its stop light, the robot for a
// basket). The make writes the program and warns, naming each such robot. A robot with a
// position further on waits there, and one that spans three places lets its neighbours by:
// the make says nothing of them.
struct MiddleRobotLine {
    const char* name;
    int robots;
    int positions;
    std::vector<const char*> sequences;
    QStringList warned; // the robots named
};

std::ostream& operator<<(std::ostream& os, const MiddleRobotLine& l) {
    return os << l.name;
}

class MiddleRobotPlaceToWait : public RobotLine, public ::testing::WithParamInterface<MiddleRobotLine> {};

TEST_P(MiddleRobotPlaceToWait, TheMakeWarnsNamingEveryRobotWithoutOne) {
    const MiddleRobotLine& c = GetParam();
    BuildLine(c.robots, c.positions);
    AddTreatments(c.sequences);
    if (HasFatalFailure()) return;
    gRobotsWidth = 1;
    WireAndSave();
    const QString head = QStringLiteral("The program can stand still:");
    if (!c.warned.isEmpty()) answers.ExpectBox(head);
    ASSERT_TRUE(line.Make(ProgramPath())) << answers.Texts().join(QStringLiteral(" | ")).toStdString();
    const auto it = std::find_if(answers.shown.begin(), answers.shown.end(),
                                 [&](const auto& s) { return s.text.startsWith(head); });
    if (c.warned.isEmpty()) {
        EXPECT_EQ(it, answers.shown.end());
        return;
    }
    ASSERT_NE(it, answers.shown.end()) << answers.Texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(it->icon, MsgIcon::Exclamation);
    const QString reason = QStringLiteral(
        "Wider than a position, the robot has no position to wait at for its next basket outside the stop light "
        "of the previous robot. Let it serve a position between the place beside its first position and its "
        "last position, or choose a narrower Robot Trolley Width.");
    QStringList named;
    for (const QString& l : it->text.split(QStringLiteral("\r\n")).mid(1)) {
        ASSERT_TRUE(l.endsWith(QStringLiteral(": ") + reason)) << l.toStdString();
        named << l.left(l.indexOf(QLatin1Char(':')));
    }
    EXPECT_EQ(named, c.warned);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, MiddleRobotPlaceToWait,
    ::testing::Values(MiddleRobotLine{"OnlyThePlaceBesideTheFirstPosition", 3, 7, {"012-235-56"}, {"B"}},
                      MiddleRobotLine{"TwoSuchRobots", 4, 10, {"012-235-568-89"}, {"B", "C"}},
                      MiddleRobotLine{"APositionPastThePlaceBesideTheFirst", 3, 7, {"012-245-56"}, {}},
                      MiddleRobotLine{"ThreePlacesInARow", 3, 7, {"012-234-456"}, {}}),
    [](const ::testing::TestParamInfo<MiddleRobotLine>& info) { return std::string(info.param.name); });

// A make refused before it begins: the box that names the causes (it begins with head), and no
// program written.
class RefusedMake : public MakeTest {
protected:
    const ScriptedPrompter::Shown* Refusal(const QString& head) {
        answers.ExpectBox(head);
        MakeFromMenu();
        EXPECT_FALSE(QFile::exists(ProgramPath()));
        const auto it = std::find_if(answers.shown.begin(), answers.shown.end(),
                                     [&](const auto& s) { return s.text.startsWith(head); });
        if (it == answers.shown.end()) {
            ADD_FAILURE() << answers.Texts().join(QStringLiteral(" | ")).toStdString();
            return nullptr;
        }
        EXPECT_TRUE(it->text.endsWith(QStringLiteral("The program was not written.")));
        EXPECT_EQ(it->icon, MsgIcon::Critical);
        return &*it;
    }
};

// Without one loading and one unloading for every treatment, no position counts as either:
// the robots would never look for a basket on the loading.
TEST_F(RefusedMake, TreatmentsStartingAtDifferentPositionsAreRefusedByName) {
    BuildLine(1, 5);
    AddTreatment(Seq(QStringLiteral("01234")), QStringLiteral("01-01"));
    AddTreatment(Seq(QStringLiteral("1234")), QStringLiteral("02-02"));
    WireAndSave();
    const auto* box =
        Refusal(QStringLiteral("The program cannot be made:\r\nLoadings/Unloadings do not match!"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(
        box->text.contains(QStringLiteral("01-01: ") + TranslateSeq(Seq(QStringLiteral("01234")), true)));
    EXPECT_TRUE(
        box->text.contains(QStringLiteral("02-02: ") + TranslateSeq(Seq(QStringLiteral("1234")), true)));
    EXPECT_TRUE(
        box->text.contains(QStringLiteral("Let every treatment start at the same loading positions and end "
                                          "at the same unloading positions, or at some of them.")));
}

// The same loadings or unloadings, listed in another order in a group, or a treatment that ends
// at one of another's multiple unloading: the treatments match, and the line is made and
// carries a dozen baskets through.
struct GroupInAnotherOrder {
    const char* name;
    int typed;         // the line index (from 0) of the position given the group's type
    const char* type;  // "Loading" or "Unloading"
    const char* first; // the two treatments, line indexes from 0
    const char* second;
};

class GroupsInAnotherOrder : public RefusedMake, public ::testing::WithParamInterface<GroupInAnotherOrder> {
protected:
    void TearDown() override {
        gOrbelMode = kFalse;
        RefusedMake::TearDown();
    }
};

TEST_P(GroupsInAnotherOrder, MatchAndCarryEveryBasketThrough) {
    const GroupInAnotherOrder& c = GetParam();
    BuildLine(1, 7);
    gLinePositions.At(c.typed)->SetTyp(QString::fromLatin1(c.type));
    AddTreatment(Seq(QString::fromLatin1(c.first)), QStringLiteral("01-01"));
    AddTreatment(Seq(QString::fromLatin1(c.second)), QStringLiteral("02-02"));
    WireAndSave();
    const LineRunReport run =
        line.MakeAndRun(QStringLiteral("1,2,1,2,1,2,1,2,1,2,1,2"), 4 * 3600, ProgramPath());
    EXPECT_TRUE(run.AllThrough()) << run.Describe();
    EXPECT_TRUE(FiredRefusalRules().isEmpty()) << FiredRefusalRules().join(QLatin1Char(' ')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Groups, GroupsInAnotherOrder,
    ::testing::Values(GroupInAnotherOrder{"MultipleLoading", 1, "Loading", "(01)23456", "(10)2356"},
                      GroupInAnotherOrder{"MultipleUnloading", 5, "Unloading", "01234(56)", "0124(65)"},
                      GroupInAnotherOrder{"OneOfAMultipleUnloading", 5, "Unloading", "01234(56)", "01246"},
                      GroupInAnotherOrder{"OneOfAMultipleUnloadingFirst", 5, "Unloading", "01236",
                                          "01234(56)"}),
    [](const ::testing::TestParamInfo<GroupInAnotherOrder>& info) { return std::string(info.param.name); });

// A treatment that comes back to a loading position after its start would have its basket taken
// there for a new one (and the program waited on a timer the loading does not have): the make
// is refused before it begins, naming the treatment and the loading.
struct BackToLoading {
    const char* name;
    const char* other; // a treatment that leaves its loading for good
    const char* sequence;
    const char* loading; // the position named
};

std::ostream& operator<<(std::ostream& os, const BackToLoading& c) {
    return os << c.name;
}

class TreatmentBackToItsLoading : public RefusedMake, public ::testing::WithParamInterface<BackToLoading> {};

TEST_P(TreatmentBackToItsLoading, IsRefusedByName) {
    const BackToLoading& c = GetParam();
    BuildLine(1, 5);
    AddTreatment(Seq(QString::fromLatin1(c.other)), QStringLiteral("01-01"));
    AddTreatment(Seq(QString::fromLatin1(c.sequence)), QStringLiteral("02-03"));
    WireAndSave();
    const auto* box =
        Refusal(QStringLiteral("The program cannot be made:\r\n"
                               "These treatments go back to a loading position after their start:"));
    ASSERT_NE(box, nullptr);
    const clsPosition* loading = gLinePositions.Item(Seq(QString::fromLatin1(c.loading)));
    ASSERT_NE(loading, nullptr);
    const QStringList lines = box->text.split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.at(2), QStringLiteral("02-03: ") +
                               TranslateSeq(Seq(QString::fromLatin1(c.sequence)), true) +
                               QStringLiteral(" - ") + loading->Text() + QStringLiteral(" (") +
                               TranslateSeq(loading->ID, true) + QLatin1Char(')'));
    EXPECT_FALSE(box->text.contains(QStringLiteral("01-01")));
    EXPECT_TRUE(box->text.contains(
        QStringLiteral("Let each treatment visit its loading position only at its start.")));
}

INSTANTIATE_TEST_SUITE_P(Treatments, TreatmentBackToItsLoading,
                         ::testing::Values(BackToLoading{"PutBackOnIt", "01234", "0101234", "0"},
                                           BackToLoading{"PassingItWithoutDeposit", "01234", "010*234", "0"},
                                           BackToLoading{"OneOfSeveralLoadings", "(01)234", "(01)2134", "1"}),
                         [](const ::testing::TestParamInfo<BackToLoading>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace orbel::test
