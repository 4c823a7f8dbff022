/*
 * Checks the program lines that choose which movement a robot makes when it takes a basket from a
 * position. Each test builds a small line, adds treatments written as position sequences, and runs
 * MakeRobot before it looks up procedures, flags or subroutines by name, since their numbers exist
 * only then. Expected lines are put together from those numbers, so a change in numbering alone
 * does not fail a test. The cases go from one plain movement, through a choice by sequence flag
 * and a multiple unloading, to a basket that comes back to its tank before being unloaded.
 */
#include "MainRoutineFixture.h"

#include "generator/AccessoryLines.h"
#include "generator/MovementChecks.h"

#include <algorithm>

using namespace orbel;

namespace {

class TakeChoiceTest : public test::MainRoutineFixture {
protected:
    // Counts the entries of a program section that have a description, so comparing two counts
    // shows whether a call added a routine.
    static int RoutinesIn(const std::shared_ptr<clsPrgItem>& section) {
        int count = 0;
        // Upper() is itself a valid index, hence the inclusive bound.
        for (int n = section->Lower(); n <= section->Upper(); ++n)
            if (!section->Description(n).isEmpty()) ++count;
        return count;
    }
};

} // namespace

TEST_F(TakeChoiceTest, OnePlainMovementIsOneConditionalProcedureCall) {
    BuildLine(1, 6);
    AddTreatment(QStringLiteral("012345"), QStringLiteral("01-01"));
    MakeRobot(1);
    // Taken after MakeRobot, so that only routines added by the direct MakeTakeChoice calls below
    // could change the count.
    const int subs = RoutinesIn(gSUB);
    const std::vector<clsMovement*> takes = MovementsFrom('2');
    ASSERT_EQ(takes.size(), 1u);
    EXPECT_EQ(Lines(MakeTakeChoice(takes, {})), QStringList({"H" + CellOf('2') + "P" + Two(Procedure("23"))}));
    // A cell given as second argument replaces the position's own cell in the H condition; an
    // empty one keeps it.
    EXPECT_EQ(Lines(MakeTakeChoice(takes, QStringLiteral("00"))), QStringList({"H00P" + Two(Procedure("23"))}));
    // A single movement is called directly as a procedure, without a choosing subroutine in
    // between.
    EXPECT_EQ(RoutinesIn(gSUB), subs);
    EXPECT_TRUE(MakeTakeChoice({}, {}).isEmpty());

    // A position taken from twice whose takes were merged into one procedure.
    takes.front()->MultipleTakes = 2;
    const QString warning = QStringLiteral("§;Only one procedure for multiple takes! Manual modification necessary!");
    // The warning is expected on both sides of the call, which itself stays unchanged.
    EXPECT_EQ(Lines(MakeTakeChoice(takes, {})),
              QStringList({warning, "H" + CellOf('2') + "P" + Two(Procedure("23")), warning}));
}

// Sequence 012345 goes from 1 to 2 and 013245 from 1 to 3, so position 1 has two takes and the
// routine must choose between procedures 12 and 13.
TEST_F(TakeChoiceTest, TwoTreatmentsLeavingOnePositionChooseBySequenceFlag) {
    BuildLine(1, 6);
    clsMasterBasket* first = AddTreatment(QStringLiteral("012345"), QStringLiteral("01-01"));
    clsMasterBasket* second = AddTreatment(QStringLiteral("013245"), QStringLiteral("02-02"));
    MakeRobot(1);
    const std::vector<clsMovement*> takes = MovementsFrom('1');
    ASSERT_EQ(takes.size(), 2u);
    const QStringList call = Lines(MakeTakeChoice(takes, {}));
    const clsPosition* s = Pos('1');
    const QString description =
        "Choose routine for take from " + QString(gPositionIdDictionaries.Shown('1')) + " " + s->Text();
    // The subroutine is looked up by the position's key, while the comment written behind the call
    // shows its text.
    const int n = Sub("Choose routine for take from 1 " + s->Key());
    ASSERT_GT(n, 0);
    EXPECT_EQ(call, QStringList({"H" + CellOf('1') + "c" + Two(n) + ";" + description}));

    const int f1 = gSequenceFlags.value(first->SeqIndex);
    const int f2 = gSequenceFlags.value(second->SeqIndex);
    ASSERT_GT(f1, 0);
    ASSERT_GT(f2, 0);
    // With equal flags both V lines would be the same, and the expected text could not tell the
    // two branches apart.
    ASSERT_NE(f1, f2);
    // Only the flag of the basket's own sequence is set; the last treatment has no leave line.
    const QStringList expected = QStringList({"<" + Two(n) + ";" + description}) +
                                 Lines(MakeSbxCallLine(s->Cell, 63, {}, true)) +
                                 QStringList({"V" + Two(f1) + ";" + gFFF->Description(f1), "H00P" + Two(Procedure("12")),
                                              "K" + CellOf('1') + "c00", "V" + Two(f2) + ";" + gFFF->Description(f2),
                                              "H00P" + Two(Procedure("13")), "R"});
    EXPECT_EQ(Lines(gSUB->Description(n)), expected);
    // The main routines call it too.
    EXPECT_TRUE(SubLines(QStringLiteral("Main Routine - 012345 Seq 01")).contains(call.front()));
}

TEST_F(TakeChoiceTest, MultipleUnloadingTriesEveryFreeUnloadingPosition) {
    BuildLine(1, 7);
    // The bracketed group gives one movement for each member, 4 to 5 and 4 to 6, and both belong
    // to the same multiple unloading.
    AddTreatment(QStringLiteral("01234(56)"), QStringLiteral("01-01"));
    // Only position 5 gets a detector, on input 10. That is why l10-10 stands before procedure 45
    // and no such line before 46.
    Wire(10, Pos('5'), QStringLiteral("Basket Detector"));
    MakeRobot(1);
    const std::vector<clsMovement*> takes = MovementsFrom('4');
    ASSERT_EQ(takes.size(), 2u);
    ASSERT_EQ(takes.front()->MultipleU, QStringLiteral("56"));
    const clsPosition* s = Pos('4');
    const QString description =
        "Multiple Unloadings " + s->Text() + " > " + Pos('5')->Text() + " / " + Pos('6')->Text();
    const int n = Sub("Multiple Unloadings " + s->Key() + " > 5 / 6");
    ASSERT_GT(n, 0);
    const QString call = "H" + CellOf('4') + "c" + Two(n) + ";" + description;
    EXPECT_TRUE(SubLines(QStringLiteral("Main Routine")).contains(call));
    // MakeRobot has already made subroutine n; making the choice again must give the same call
    // with the same number.
    EXPECT_EQ(Lines(MakeTakeChoice(takes, {})), QStringList({call}));

    // No chariot lines; the unloading without an input is tried without reading one. A put
    // that did not happen while an unloading position is free is no alarm: the routine is left.
    const QString unloaded = ";Exit if basket was unloaded";
    const QStringList expected =
        QStringList({"<" + Two(n) + ";" + description, "l10-10", "K00P" + Two(Procedure("45")),
                     "K" + CellOf('4') + "c00" + unloaded, "K00P" + Two(Procedure("46")),
                     "K" + CellOf('4') + "c00" + unloaded, "l10-10",
                     "K00c00;Exit if an unloading position is free"}) +
        Lines(MakeAlarmLines(QStringLiteral("No Free Unloading Position"), "H" + CellOf('4') + "c" + Two(n), {},
                             QStringLiteral("No Free Unloading Position"), Pos('5'))) +
        QStringList{"R"};
    EXPECT_EQ(Lines(gSUB->Description(n)), expected);
    EXPECT_EQ(Number(gSBR, QStringLiteral("Unloading Chariot is not present")), 0);
    EXPECT_FALSE(gMainRoutineMode);
}

// A basket dipped twice into one tank and then unloaded into a multiple unloading: the first
// take (flag of the tank clear) is the dip back into it, the take of the basket coming back
// (flag set) is the multiple unloading's routine, whose procedures reset the flag.
TEST_F(TakeChoiceTest, TheBasketComingBackGoesIntoTheMultipleUnloading) {
    BuildLine(1, 7);
    // The repeated 4 adds a movement from 4 to itself, so position 4 has three takes: 44, 45 and
    // 46.
    AddTreatment(QStringLiteral("01244(56)"), QStringLiteral("01-01"));
    MakeRobot(1);
    const std::vector<clsMovement*> takes = MovementsFrom('4');
    ASSERT_EQ(takes.size(), 3u);
    const int flag = Flag(QStringLiteral("4 Reserved for coming back"));
    ASSERT_GT(flag, 0);
    // Starts at 1 because the first take is the dip back into the tank; just the two unloading
    // movements are checked for resetting the flag.
    for (std::size_t i = 1; i < takes.size(); ++i)
        EXPECT_EQ(takes[i]->UnsetFlags, QList<int>{flag}) << takes[i]->Movement.toStdString();

    const clsPosition* s = Pos('4');
    const int n = Sub("Sub for multiple takes from 4 Seq 1");
    const int unloading = Sub("Multiple Unloadings " + s->Key() + " > 5 / 6");
    ASSERT_GT(n, 0);
    ASSERT_GT(unloading, 0);
    const QStringList lines = Lines(gSUB->Description(n));
    // Must stop the test on a wrong size, because the lines are read by index below.
    ASSERT_EQ(lines.size(), 6) << lines.join('\n').toStdString();
    // The two characters at offset 4 are the cell number the generator picked for this routine.
    // Both branches must test that same cell, so it is read from the output instead of being fixed
    // here.
    const QString tt = lines[2].mid(4, 2);
    EXPECT_EQ(lines[1], "V" + Two(flag));
    EXPECT_EQ(lines[3], "K" + tt + "P" + Two(Procedure("44")));
    EXPECT_TRUE(lines[4].startsWith("H" + tt + "c" + Two(unloading) + ";")) << lines[4].toStdString();
    const QString call = "H" + CellOf('4') + "c" + Two(n) + ";";
    const QStringList main = SubLines(QStringLiteral("Main Routine"));
    // Compares only the start of the line, up to the semicolon, so the description behind the call
    // is left open.
    EXPECT_TRUE(std::any_of(main.begin(), main.end(), [&](const QString& l) { return l.startsWith(call); }));
}
