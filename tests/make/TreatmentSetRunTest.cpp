// The make judges a line's treatments as a set, and only those it writes programs for.
//
// The same treatments entered in another order are the same line: the make's checks and the
// sequence window's give one answer for every order. A treatment the make leaves out (its
// notation fails: it takes no part in the program) neither refuses the line nor lets it
// through, and a treatment that passes an oven without deposit does not leave the oven: a
// basket dipped there keeps its own code. The lines below are made without a refusal and carry
// every stacked basket through, each on its own way, also where the treatments are handed over
// at an oven and past it.

#include "FixtureLines.h"
#include "MakeFixture.h"

#include "generator/ProgramCheck.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/PositionIds.h"
#include "model/objects/clsMasterBasket.h"
#include "model/objects/clsPosition.h"
#include "model/queries/InstallationServices.h"
#include "support/LineRun.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace orbel::test {
namespace {

class TreatmentSet : public MakeTest {
protected:
    // The treatments anew, in the order given, coded 01-01, 02-02 and so on.
    static void EnterTreatments(const QStringList& sequences) {
        for (clsMasterBasket* mb : GetAllMasterBaskets())
            mb->Remove();
        int code = 1;
        for (const QString& s : sequences) {
            const QString codes = QStringLiteral("%1-%1").arg(code, 2, 10, QLatin1Char('0'));
            ++code;
            ASSERT_NE(AddTreatment(Seq(s), codes), nullptr);
        }
    }
    // Whether a box shown since the answers were cleared holds the text.
    bool Shown(const QString& fragment) const {
        return std::any_of(answers.shown.begin(), answers.shown.end(),
                           [&fragment](const auto& s) { return s.text.contains(fragment); });
    }
};

// Positions 0 and 1 load, 2 is a tank, 3 and 4 unload; the treatments end at 3, at 4 and at
// either. Every order passes the sequence window's check of each treatment and the make's
// check of them all, and the line is made and carries its baskets through.
TEST_F(TreatmentSet, TheChecksGiveOneAnswerForTheTreatmentsInAnyOrder) {
    BuildLine(1, 5);
    gLinePositions.At(1)->SetTyp(QStringLiteral("Loading"));
    gLinePositions.At(3)->SetTyp(QStringLiteral("Unloading"));
    QStringList order{QStringLiteral("(01)23"), QStringLiteral("(01)24"), QStringLiteral("(01)2(34)")};
    std::sort(order.begin(), order.end());
    int orders = 0;
    do {
        SCOPED_TRACE(order.join(' ').toStdString());
        EnterTreatments(order);
        if (HasFatalFailure()) return;
        answers.shown.clear();
        EXPECT_TRUE(CheckAllSequences()) << "the sequence window's check of every treatment";
        EXPECT_TRUE(CheckLoadingsAndUnloadingsMatch()) << "the make's check";
        EXPECT_FALSE(Shown(QStringLiteral("Loadings/Unloadings do not match!")))
            << answers.Texts().join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(FiredRefusalRules(), QStringList());
        ResetFiredRefusalRules();
        ++orders;
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(orders, 6);
    // The last order, "(01)24" and "(01)23" before "(01)2(34)", made and run.
    WireAndSave();
    const LineRunReport run =
        line.MakeAndRun(QStringLiteral("1,2,3,1,2,3,1,2,3"), 4 * 3600, ProgramPath());
    EXPECT_TRUE(run.AllThrough()) << run.Describe();
    EXPECT_EQ(FiredRefusalRules(), QStringList());
}

struct SetLine {
    const char* name;
    int robots;
    int positions;
    std::vector<const char*> sequences; // line indexes as digits, marks as typed
    std::vector<int> ovens;             // line indexes (from 0) of ovens, each with its chain motor
    const char* stack;                  // the codes stacked
    const char* leftOut;                // a treatment the make leaves out, and says so; or none
};

std::ostream& operator<<(std::ostream& os, const SetLine& l) {
    return os << l.name;
}

class LineOfTreatments : public TreatmentSet, public ::testing::WithParamInterface<SetLine> {};

TEST_P(LineOfTreatments, IsMadeAndCarriesEveryStackedBasketThroughItsOwnWay) {
    const SetLine& c = GetParam();
    BuildLine(c.robots, c.positions);
    for (int i : c.ovens) {
        clsPosition* oven = gLinePositions.At(i);
        oven->SetTyp(QStringLiteral("Oven"));
        fixture::AddAccessory(oven, QStringLiteral("Chain Motor"));
    }
    if (!c.ovens.empty()) IdentifyChainsAndConveyors();
    const QString fault = QStringLiteral("The Robot must always deposit on a FIFO.");
    if (c.leftOut) answers.ExpectBox(fault); // told as the treatment is entered
    QStringList sequences;
    for (const char* s : c.sequences)
        sequences << QString::fromLatin1(s);
    EnterTreatments(sequences);
    if (HasFatalFailure()) return;
    WireAndSave();
    const QString head = QStringLiteral("These master baskets take no part in the program:");
    if (c.leftOut) answers.ExpectBox(head);
    answers.shown.clear();
    const LineRunReport run = line.MakeAndRun(QString::fromLatin1(c.stack), 4 * 3600, ProgramPath());
    TellRun(c.name, run);
    EXPECT_TRUE(run.AllThrough()) << run.Describe();
    EXPECT_EQ(FiredRefusalRules(), QStringList());
    if (!c.leftOut) {
        EXPECT_FALSE(Shown(head));
        return;
    }
    // The make's last word names the treatment left out and why.
    const auto told = std::find_if(answers.shown.begin(), answers.shown.end(),
                                   [&head](const auto& s) { return s.text.startsWith(head); });
    ASSERT_NE(told, answers.shown.end()) << answers.Texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(told->text.contains(TranslateSeq(Seq(QString::fromLatin1(c.leftOut)), true) +
                                    QStringLiteral(" - ") + fault))
        << told->text.toStdString();
}

// A treatment that dips a FIFO without deposit is left out: its baskets are no robot's to bring
// to the position where the first robot hands over. A treatment that dips the oven and goes on
// another way after it puts no basket on the oven's conveyor: eighteen baskets fed, each goes
// its own way. A robot that takes baskets over from an oven and, for another treatment, past
// it waits for either: waiting for the oven alone it never took the basket handed over past
// it, and the previous robot, whose hand-overs hold one basket at a time, put none into the
// oven either; the line stood after its first basket.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineOfTreatments,
    ::testing::Values(SetLine{"LeftOutTreatmentOnTheHandOver", 2, 5, {"0123-34", "0(1*1)34", "013-34"}, {},
                              "1,3,1,3,1,3,1,3,1,3,1,3,1,3,1,3,1,3", "0(1*1)34"},
                      SetLine{"DipIntoTheOvenOfTheSecondRobot", 4, 9, {"01-123-345-5678", "01-12*3-35-578"}, {2},
                              "1,2,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1,2", nullptr},
                      SetLine{"DipIntoTheOvenAndHandOverPastIt", 4, 9, {"0123-345-56-678", "012*4-45-56-68"}, {2},
                              "1,2,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1,2", nullptr},
                      SetLine{"HandOversOnTheOvenAndPastIt", 2, 5, {"012-234", "013-34"}, {2},
                              "1,2,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1,2", nullptr},
                      SetLine{"HandOversOnTheOvenAndPastItFourRobots", 4, 9, {"012-234-456-678", "013-34-46-68"}, {2},
                              "1,2,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1,2", nullptr},
                      SetLine{"DipIntoTheOvenAndHandOverPastItFourRobots", 4, 9, {"012-234-456-678", "012*3-34-46-68"},
                              {2}, "1,2,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1,2", nullptr}),
    [](const ::testing::TestParamInfo<SetLine>& info) { return std::string(info.param.name); });

} // namespace
} // namespace orbel::test
