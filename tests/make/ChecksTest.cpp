// The warnings before a make and the model queries the make asks.

#include "MakeFixture.h"

#include "model/objects/clsAccessory.h"
#include "model/queries/MakeQueries.h"

#include <QFile>
#include <QDateTime>
#include <algorithm>

namespace orbel::test {
namespace {

struct BackwardCase {
    const char* sequence;
    bool backward;
};

class Backward : public ::testing::TestWithParam<BackwardCase> {};

TEST_P(Backward, ComparesTheIdsLeftOutsideGroupsAndMarks) {
    EXPECT_EQ(HasBackwardMovement(QString::fromLatin1(GetParam().sequence)), GetParam().backward);
}

INSTANTIATE_TEST_SUITE_P(Sequences, Backward,
                         ::testing::Values(BackwardCase{"0123", false}, BackwardCase{"0132", true},
                                           // A group is taken out whole, so its order does not count.
                                           BackwardCase{"0(32)4", false}, BackwardCase{"04(12)5", false},
                                           BackwardCase{"05(12)3", true},
                                           // Robot separators, liftout brackets and no-deposit marks go.
                                           BackwardCase{"012-234", false}, BackwardCase{"01[3]*2", true},
                                           BackwardCase{"", false}));

TEST_F(MakeTest, BackwardAndRepeatedVisitsAreWarnedInADeliveredRunOnly) {
    BuildLine(1, 6);
    AddTreatment(Seq(QStringLiteral("0132145")), QStringLiteral("01-01"));
    gTrapErrors = kTrue;
    answers.ExpectBox(QStringLiteral("The following sequences contain backwards movements:"));
    EXPECT_TRUE(CheckBackwardMovements());
    EXPECT_FALSE(CheckMultipleVisits());
    EXPECT_TRUE(answers.Saw(QStringLiteral("The following sequences contain backwards movements:")));
    AddTreatment(Seq(QStringLiteral("0121215")), QStringLiteral("02-02"));
    answers.shown.clear();
    answers.ExpectBox(QStringLiteral("The following sequences contain more than two visits to the same position:"));
    EXPECT_TRUE(CheckMultipleVisits());
    EXPECT_TRUE(answers.Saw(QStringLiteral("(Positions ") + TranslateSeq(Seq(QStringLiteral("1")), true) +
                            QStringLiteral(")")));
    // A source run goes on silently.
    answers.shown.clear();
    gTrapErrors = kFalse;
    EXPECT_TRUE(CheckBackwardMovements());
    gTrapErrors = kTrue;
    EXPECT_TRUE(answers.shown.empty());
}

TEST_F(MakeTest, HotAirLidsAreThoseOfTransferOrFirstTreatmentPositions) {
    BuildLine(1, 8);
    auto lidOf = [](clsPosition* p) {
        auto o = CreateObjectOfClass(QStringLiteral("Accessory"));
        o->SetTyp(QStringLiteral("Lid"));
        return dynamic_cast<clsAccessory*>(AddObjectNode(p, tvwChild, o));
    };
    Pos(2)->SetTyp(QStringLiteral("Hot Air"));
    Pos(6)->SetTyp(QStringLiteral("Hot Air"));
    clsAccessory* first = lidOf(Pos(2));
    lidOf(Pos(6)); // a hot-air position further down the line, no transfer
    lidOf(Pos(3)); // an ordinary tank
    // A hot-air position may bring its own lid too: every lid found is the first position's.
    const std::vector<clsAccessory*> lids = GetHotAirLids();
    ASSERT_FALSE(lids.empty());
    EXPECT_NE(std::find(lids.begin(), lids.end(), first), lids.end());
    for (clsAccessory* lid : lids)
        EXPECT_EQ(lid->Parent(), Pos(2));
}

TEST(LatestToolFileOfProject, NewestProgramFileWhoseNameHoldsTheProject) {
    QTemporaryDir dir;
    // Each file gets its own modification time: written one after the other, they could
    // share one on a coarse clock or a fast machine.
    const QDateTime base(QDate(2026, 3, 1), QTime(12, 0));
    auto write = [&dir, &base](const char* name, int minute, const QByteArray& bytes = "x") {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // Written out first: a write still buffered would stamp the file again at its close.
        ASSERT_TRUE(f.flush());
        ASSERT_TRUE(f.setFileTime(base.addSecs(60 * minute), QFileDevice::FileModificationTime));
    };
    write("Plant old.qve", 0);
    write("Other.qve", 1);
    write("plant new.qve", 2);
    write("Plant.qvg", 2);
    EXPECT_EQ(LatestToolFile(dir.path(), QStringLiteral("Plant")), dir.filePath(QStringLiteral("plant new.qve")));
    // A newer file left empty is passed over.
    write("Plant empty.qve", 3, QByteArray());
    EXPECT_EQ(LatestToolFile(dir.path(), QStringLiteral("Plant")), dir.filePath(QStringLiteral("plant new.qve")));
    EXPECT_EQ(LatestToolFile(dir.path(), QStringLiteral("Nothing")), QString());
    EXPECT_EQ(LatestToolFile(QString(), QStringLiteral("Plant")), QString());
}

} // namespace
} // namespace orbel::test
