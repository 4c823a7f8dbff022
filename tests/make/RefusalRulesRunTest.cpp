// The make's refusal rules, each against the lines it refuses: a rule switched off
// (RefusalRuleOff) lets the make write what it refused, and the simulated line shows whether
// that program would have carried its baskets through. A sound rule refuses only lines that
// cannot run.
//
// RefusalRules.EachRuleRefusesOnlyLinesThatCannotRun makes the project's seeded random lines
// (tests/make/RandomLine.h, as RandomLineRuns builds them): ORBEL_RANDOM_RUNS=N lines (two by
// default), ORBEL_RANDOM_SEED=S the first seed, ORBEL_RANDOM_RUNS_WIDER=1 the wider lines,
// ORBEL_RANDOM_RUNS_SHAPES=1 the shaped lines (both may be asked for together). A
// line refused by one rule alone is made again with that rule off and, written without a
// warning, run with a stack that holds a basket of every treatment (six at least). The table
// printed at the end gives the refusal rate and, for each rule, the lines it refused, those it
// refused alone, and of those the ones written and the ones carried through with the rule off
// (named by seed: the goal is none). ORBEL_RANDOM_RUNS_TELL=1 tells each line's outcome and where a run
// stalled, ORBEL_RANDOM_RUNS_DESCRIBE=1 describes each refused line as built. The test fails for each rule
// that refused, alone, a line that went through with it off (naming the seeds), and when no line
// was made with its only rule off and run: the lines go on past those asked for until one is.

#include "RandomLine.h"

#include "FixtureLines.h"
#include "MakeFixture.h"

#include "generator/ProgramCheck.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsMasterBasket.h"
#include "model/objects/clsRobot.h"
#include "model/queries/IOLookups.h"
#include "support/LineRun.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace orbel::test {
namespace {

class RefusalRules : public RandomLineMake {
protected:
    struct Outcome {
        bool made = false;
        QStringList warnings;
        QStringList fired; // the refusal rules that fired
        QString built;     // what was built, for a failure message
    };

    // The seed's line built anew and made from the menu, as RandomLineRuns makes it.
    Outcome BuildAndMake(std::uint64_t seed, bool wider, bool shapes) {
        QFile::remove(ProgramPath());
        gParticularPositions.clear();
        gIncludeBasketAuthorization = 0;
        AllowSeededBoxes();
        gAcceptMoreThanOneBasket = false;
        RandomLine built(seed, 4, 30, wider, shapes);
        built.Build([this](int robots, int positions, const QString& version) {
            BuildLine(robots, positions, version);
        });
        if (gCreateBasketAuthorization) program.EnterServiceMode();
        const std::size_t before = answers.shown.size();
        Outcome outcome;
        outcome.made = line.Make(ProgramPath());
        outcome.warnings = Warnings(before);
        outcome.fired = FiredRefusalRules();
        outcome.built = built.Describe();
        return outcome;
    }

    // A basket of each treatment in turn, six at least: a treatment none of whose codes is
    // stacked would count as carried through. Each treatment's codes are taken in turn.
    static QString StackOfEveryTreatment() {
        std::vector<QList<int>> treatments;
        for (const clsMasterBasket* mb : GetAllMasterBaskets()) {
            QList<int> codes;
            for (int code : mb->GetCodesCollection())
                if (code >= 1 && code <= 64) codes << code;
            if (!codes.isEmpty()) treatments.push_back(codes);
        }
        QStringList stack;
        const auto count = static_cast<qsizetype>(treatments.size());
        for (qsizetype k = 0; count > 0 && k < std::max<qsizetype>(6, count); ++k) {
            const QList<int>& codes = treatments[static_cast<std::size_t>(k % count)];
            stack << QString::number(codes.at((k / count) % codes.size()));
        }
        return stack.join(QLatin1Char(','));
    }

    // A stack of every treatment (StackOfEveryTreatment), run until all are through or nothing
    // moves for half an hour (at most four simulated hours).
    // With `tell`, a run that stalls is described.
    bool RunsThrough(bool tell) {
        answers.AnswerInput(QStringLiteral("10")); // residence times at 10 %
        bool through = false;
        if (line.Simulate(ProgramPath())) {
            line.Stack(StackOfEveryTreatment());
            line.StartAll();
            LineRunReport report;
            QStringList before;
            int still = 0;
            for (int seconds = 0; seconds < 4 * 3600 && still < 1800;) {
                report = line.Run(600);
                seconds += report.seconds;
                if (report.unloaded >= report.stacked || !gSimulation) break;
                QStringList now = report.standing;
                now << QString::number(report.baskets.size());
                still = now == before ? still + 600 : 0;
                before = now;
            }
            through = report.AllThrough();
            if (tell && !through) std::printf("%s\n", report.Describe().c_str());
            line.Stop();
        }
        gOrbelMode = kFalse;
        return through;
    }
};

struct RuleTally {
    int fired = 0, alone = 0, writtenOff = 0, throughOff = 0;
    QStringList throughSeeds;
};

// The lines go on past the ones asked for, up to this many more, until one refused by a rule
// alone was made with that rule off and run: a test that ran no line has shown nothing.
constexpr int kMoreSeedsForARuleOff = 150;

TEST_F(RefusalRules, EachRuleRefusesOnlyLinesThatCannotRun) {
    const int count = EnvironmentNumber("ORBEL_RANDOM_RUNS", 2);
    const auto first = static_cast<std::uint64_t>(EnvironmentNumber("ORBEL_RANDOM_SEED", 1));
    const bool wider = EnvironmentNumber("ORBEL_RANDOM_RUNS_WIDER", 0) != 0;
    const bool shapes = EnvironmentNumber("ORBEL_RANDOM_RUNS_SHAPES", 0) != 0;
    const bool tell = qEnvironmentVariableIsSet("ORBEL_RANDOM_RUNS_TELL");
    const auto end = first + static_cast<std::uint64_t>(std::max(count, 0));
    int lines = 0, refused = 0, byNoRule = 0, warned = 0, written = 0, runOff = 0;
    std::map<QString, RuleTally> rules;
    std::map<QString, int> otherRefusals; // refusals no rule names, by the box's first words
    for (std::uint64_t seed = first; seed < end || (runOff == 0 && seed < end + kMoreSeedsForARuleOff);
         ++seed) {
        ++lines;
        const Outcome made = BuildAndMake(seed, wider, shapes);
        if (made.made) {
            ++(made.warnings.isEmpty() ? written : warned);
            continue;
        }
        ++refused;
        for (const QString& rule : made.fired)
            ++rules[rule].fired;
        if (made.fired.isEmpty()) {
            ++byNoRule;
            ++otherRefusals[made.warnings.isEmpty() ? QStringLiteral("(no box)") : made.warnings.front().left(90)];
        }
        if (tell)
            std::printf("seed %llu refused: %s\n", static_cast<unsigned long long>(seed),
                        qPrintable(made.fired.isEmpty() ? made.warnings.join(QStringLiteral(" | ")).left(300)
                                                        : made.fired.join(QStringLiteral(" | "))));
        if (qEnvironmentVariableIsSet("ORBEL_RANDOM_RUNS_DESCRIBE")) std::printf("%s\n", qPrintable(made.built));
        if (made.fired.size() != 1) continue;
        const QString rule = made.fired.front();
        RuleTally& tally = rules[rule];
        ++tally.alone;
        const RefusalRuleOff off(rule);
        const Outcome again = BuildAndMake(seed, wider, shapes);
        if (!again.made || !again.warnings.isEmpty()) {
            if (tell)
                std::printf("seed %llu with \"%s\" off: %s\n", static_cast<unsigned long long>(seed), qPrintable(rule),
                            qPrintable((again.made ? QStringLiteral("warned: ") : QStringLiteral("refused: ")) +
                                       again.warnings.join(QStringLiteral(" | ")).left(300)));
            continue;
        }
        ++tally.writtenOff;
        ++runOff;
        const bool through = RunsThrough(tell);
        if (through) {
            ++tally.throughOff;
            tally.throughSeeds << QString::number(seed);
        }
        if (tell)
            std::printf("seed %llu with \"%s\" off: %s\n%s\n", static_cast<unsigned long long>(seed),
                        qPrintable(rule), through ? "through" : "stalled", qPrintable(again.built));
    }
    EXPECT_FALSE(RefusalRuleIsOff(QString::fromLatin1(refusal_rule::kGripHandOver)));

    std::printf(
        "%d %s lines from seed %llu: %d refused (%.1f %%; %d by no rule), %d written with a warning, %d "
        "written; %d made with their only rule off and run\n",
        lines, wider ? (shapes ? "wider shaped" : "wider") : (shapes ? "shaped" : "plain"),
        static_cast<unsigned long long>(first), refused, lines > 0 ? 100.0 * refused / lines : 0.0, byNoRule,
        warned, written, runOff);
    std::printf("%-52s %6s %6s %8s %8s  %s\n", "rule", "fired", "alone", "off:made", "off:thru", "seeds through");
    for (const auto& [rule, t] : rules)
        std::printf("%-52s %6d %6d %8d %8d  %s\n", qPrintable(rule), t.fired, t.alone, t.writtenOff, t.throughOff,
                    qPrintable(t.throughSeeds.join(QLatin1Char(' '))));
    for (const auto& [text, n] : otherRefusals)
        std::printf("refused by no rule, %d: %s\n", n, qPrintable(text));

    EXPECT_GT(runOff, 0) << "no line from seed " << first << " to "
                         << first + static_cast<std::uint64_t>(lines) - 1
                         << " was refused by one rule alone and made with that rule off";
    // A rule that refuses a line its program would carry through is too wide.
    for (const auto& [rule, t] : rules)
        EXPECT_EQ(t.throughOff, 0)
            << "\"" << rule.toStdString()
            << "\" refused, alone, lines that carry every basket through with it off: seeds "
            << t.throughSeeds.join(QLatin1Char(' ')).toStdString()
            << (wider ? " ORBEL_RANDOM_RUNS_WIDER=1" : "") << (shapes ? " ORBEL_RANDOM_RUNS_SHAPES=1" : "");
}

// Two robots take from one chain's end, each in a treatment of its own: the first loads the
// chain and takes from its end (01-01), and hands the baskets of 02-02 over into the chain for
// the second to take from its end. Program > Default Connections puts the chain's motor where
// both units drive it (an IO module): the make is not refused for the motor. It is refused by
// name all the same: each unit follows only the baskets it put on the chain or was handed over,
// so that with the rule off each treatment alone runs through and the two together stand still
// (each robot's chain step finds the other's basket at the end).
class ChainEndOfTwoRobots : public MakeTest {
protected:
    clsAccessory* BuildAndWire() {
        BuildLine(2, 7);
        for (int i : {3, 4})
            Pos(i)->SetTyp(QStringLiteral("Chain"));
        auto* motor = dynamic_cast<clsAccessory*>(fixture::AddAccessory(Pos(4), QStringLiteral("Chain Motor")));
        IdentifyChainsAndConveyors();
        AddTreatment(Seq(QStringLiteral("01234-456")), QStringLiteral("01-01"));
        AddTreatment(Seq(QStringLiteral("012-2356")), QStringLiteral("02-02"));
        answers.AnswerMessage(MsgResult::OK);
        program.ClickOffered(QStringLiteral("mnuIOSConnections"));
        gSavedProjectText = GetInstallationString(false);
        return motor;
    }
};

TEST_F(ChainEndOfTwoRobots, DefaultConnectionsGiveBothUnitsTheMotorAndTheMakeNamesTheChain) {
    clsAccessory* motor = BuildAndWire();
    ASSERT_NE(motor, nullptr);
    for (clsRobot* robot : gRobots.Objects())
        EXPECT_NE(FindOutputOfAction(motor, QStringLiteral("Chain Motor"), robot), nullptr)
            << robot->Text().toStdString();
    answers.ExpectBox(QStringLiteral("Chain 1 (") + Pos(4)->Text() +
                      QStringLiteral("): Another robot takes from the end of this chain too: ") +
                      gRobots.Objects().front()->Text());
    answers.ExpectBox(QStringLiteral("The project could not be created."));
    MakeFromMenu();
    EXPECT_FALSE(QFileInfo::exists(ProgramPath()));
    EXPECT_FALSE(answers.Texts().join(QLatin1Char(' ')).contains(QStringLiteral("Not connected")));
    EXPECT_EQ(FiredRefusalRules(), QStringList{QString::fromLatin1(refusal_rule::kChainEndOfTwoRobots)});
}

struct StackRun {
    const char* stack;
    bool through;
};

class ChainEndOfTwoRobotsRuleOff : public ChainEndOfTwoRobots, public ::testing::WithParamInterface<StackRun> {};

TEST_P(ChainEndOfTwoRobotsRuleOff, EachTreatmentAloneRunsTheTwoTogetherStandStill) {
    BuildAndWire();
    const RefusalRuleOff off(QString::fromLatin1(refusal_rule::kChainEndOfTwoRobots));
    const LineRunReport run = line.MakeAndRun(QString::fromLatin1(GetParam().stack), 4 * 3600, ProgramPath());
    ASSERT_TRUE(run.made);
    EXPECT_EQ(run.AllThrough(), GetParam().through) << run.Describe();
}

INSTANTIATE_TEST_SUITE_P(Stacks, ChainEndOfTwoRobotsRuleOff,
                         ::testing::Values(StackRun{"1,1,1", true}, StackRun{"2,2,2", true},
                                           StackRun{"1,2", false}),
                         [](const ::testing::TestParamInfo<StackRun>& info) {
                             return std::string(info.param.through ? "Alone" : "Together") +
                                    std::to_string(info.index);
                         });

// Each refusal of a chain below, made with its rule switched off and run: the line stands
// still, or carries through only the baskets of a treatment the refusal is not about.
//  - An external liftout at the chain's end: no put is made there, so the liftout is never
//    raised and the take from the end waits for the end of its cycle for good.
//  - A chain end without a motor: the chain never steps.
//  - A treatment that takes its basket off the chain at its first place, into a group, where
//    the robot takes the other treatments' baskets from the chain's end, as the third robot of
//    seed 828 of the wider random lines: the chain carries the basket on to its end, and it
//    leaves the chain there with the visits out of order, or is put on another basket. A stack
//    of the other treatment alone goes through (as the seed's stack of six baskets did, which
//    held no basket of the treatment leaving early).
struct ChainRuleRun {
    const char* name;
    const char* rule;
    const char* stack;
    bool through;
};

class ChainRefusalRuleOff : public MakeTest, public ::testing::WithParamInterface<ChainRuleRun> {
protected:
    // Two robots; the chain on the third and fourth positions, the hand-over at its first place.
    void BuildChainLine(bool motor, bool liftout, const QString& leaving) {
        BuildLine(2, 8);
        for (int i : {2, 3})
            gLinePositions.At(i)->SetTyp(QStringLiteral("Chain"));
        if (motor) fixture::AddAccessory(gLinePositions.At(3), QStringLiteral("Chain Motor"));
        if (liftout) fixture::AddAccessory(gLinePositions.At(3), QStringLiteral("External Liftout"));
        IdentifyChainsAndConveyors();
        AddTreatment(Seq(QStringLiteral("012-234567")), QStringLiteral("01-01"));
        if (!leaving.isEmpty()) AddTreatment(Seq(leaving), QStringLiteral("02-02"));
        WireAndSave();
    }
};

TEST_P(ChainRefusalRuleOff, StandsStillOrCarriesOnlyTheOtherTreatment) {
    const QString rule = QString::fromLatin1(GetParam().rule);
    if (rule == QLatin1String(refusal_rule::kLiftoutOnConveyor))
        BuildChainLine(true, true, {});
    else if (rule == QLatin1String(refusal_rule::kChainWithoutMotor))
        BuildChainLine(false, false, {});
    else
        BuildChainLine(true, false, QStringLiteral("012-2(45)67"));
    // Made with every rule on, the line is refused by this rule alone.
    answers.ExpectBox(QStringLiteral("The program cannot be made:"));
    answers.ExpectBox(QStringLiteral("The project could not be created."));
    EXPECT_FALSE(line.Make(ProgramPath()));
    EXPECT_EQ(FiredRefusalRules(), QStringList{rule});
    const RefusalRuleOff off(rule);
    const LineRunReport run = line.MakeAndRun(QString::fromLatin1(GetParam().stack), 4 * 3600, ProgramPath());
    ASSERT_TRUE(run.made) << run.Describe();
    EXPECT_EQ(run.AllThrough(), GetParam().through) << run.Describe();
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ChainRefusalRuleOff,
    ::testing::Values(ChainRuleRun{"LiftoutAtTheEnd", refusal_rule::kLiftoutOnConveyor, "1,1,1", false},
                      ChainRuleRun{"EndWithoutMotor", refusal_rule::kChainWithoutMotor, "1,1,1", false},
                      ChainRuleRun{"LeftIntoAGroup", refusal_rule::kChainSequence, "2,2,2", false},
                      ChainRuleRun{"LeftIntoAGroupAmongTheOther", refusal_rule::kChainSequence, "1,2,1,2", false},
                      ChainRuleRun{"LeftIntoAGroupTheOtherAlone", refusal_rule::kChainSequence, "1,1,1", true}),
    [](const ::testing::TestParamInfo<ChainRuleRun>& info) { return std::string(info.param.name); });

} // namespace
} // namespace orbel::test
