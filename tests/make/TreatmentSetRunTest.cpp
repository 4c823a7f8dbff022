// The make judges a line's treatments as a set: the same treatments entered in another order
// are the same line, and the make's checks and the sequence window's give one answer for every
// order.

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

} // namespace
} // namespace orbel::test
