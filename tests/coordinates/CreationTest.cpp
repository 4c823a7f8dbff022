/*
 * Builds a line, lets CreateCoordinates() fill the robots' tables and compares the occupied cells
 * with the expected index, type and position. Each axis has cells 1 to 63, and type 0 marks a free
 * one. Everything the creation depends on, such as position types, the basket or sequence string
 * and gCoordinateBases, has to be set before it runs. Some tests call the index search or
 * AddCoordinate() directly and must then set the globals these read, gUsedYIndexes and
 * gCoordinateRobot, themselves.
 */
#include "CoordinatesFixture.h"

#include "model/objects/clsMasterBasket.h"

#include <algorithm>

namespace orbel::test {
namespace {

using Creation = CoordinatesFixture;

TEST_F(Creation, UnhookGripGivesCentersUnhooksSlowDownsLowsAndCommons) {
    Line(1, 5, QStringLiteral("Unhook"));
    CreateCoordinates();
    clsRobot* r = Robot(1);
    // The loading station comes last in the range; the unloading station is unhooked left.
    const QString order = [&] {
        QString ids;
        for (int i = 1; i <= 5; ++i)
            ids += dynamic_cast<clsPosition*>(r->Coord(0, i)->Position.get())->ID;
        return ids;
    }();
    QStringList x, y;
    // Used() gives one text for each occupied cell: axis and index, type name, then position ID,
    // as in "X01 Center A".
    for (int i = 1; i <= 5; ++i) {
        clsPosition* p = Pos(order.mid(i - 1, 1));
        const QString id = p->ID;
        x << QStringLiteral("X%1 Center %2").arg(i, 2, 10, QLatin1Char('0')).arg(id);
        y << QStringLiteral("Y%1 Low %2").arg(i, 2, 10, QLatin1Char('0')).arg(id);
    }
    // An offset coordinate sits 30 cells above its main one: the position with X03 and Y03 also
    // has X33 and Y33. A second loop keeps the X list in index order, which is how it is compared.
    for (int i = 1; i <= 5; ++i) {
        clsPosition* p = Pos(order.mid(i - 1, 1));
        x << QStringLiteral("X%1 %2 %3").arg(i + 30).arg(p->UnhookLeft == 1 ? "Unhook Left" : "Unhook Right").arg(p->ID);
        y << QStringLiteral("Y%1 Slow Down %2").arg(i + 30).arg(p->ID);
    }
    // The common coordinates belong to no position, which the text shows as "-".
    y << QStringLiteral("Y62 Over Position Without Basket -") << QStringLiteral("Y63 Over Position With Basket -");
    // All indexes have two digits, so sorting as text is the same as sorting by index.
    std::sort(y.begin(), y.end());
    EXPECT_EQ(Used(r, 0), x);
    EXPECT_EQ(Used(r, 1), y);
    EXPECT_EQ(r->Coord(0, 1)->Tag(), r->Coord(0, 1)->Position->Text() + QStringLiteral(" Center"));
    EXPECT_EQ(r->Coord(1, 31)->Tag(), r->Coord(1, 31)->Position->Text() + QStringLiteral(" Slow Down"));
    EXPECT_EQ(r->Coord(1, 63)->Tag(), QStringLiteral("Over Position With Basket"));
    EXPECT_TRUE(r->Coord(1, 63)->Common);
    EXPECT_TRUE(r->Coord(0, 31)->Offset);
    EXPECT_EQ(r->Coord(0, 31)->Parent.get(), r);
}

TEST_F(Creation, SquareGripPutsLoadingLastAndGivesItsOffsetsByTheBases) {
    // A loads; the others are tanks (the sequence unloads at A too, where it began).
    Line(1, 4, QStringLiteral("Square"));
    const QString a = PosAt(0)->ID, b = PosAt(1)->ID, c = PosAt(2)->ID, d = PosAt(3)->ID;
    PosAt(3)->SetTyp(QStringLiteral("Tank"));
    clsRobot* r = Robot(1);
    CreateCoordinates();
    ASSERT_TRUE(PosAt(0)->Loading);
    // The loading position A is counted last and gets index 4 although it is the first on the
    // line. Its offsets therefore lie at X34 and Y34 and its own Low at Y04.
    const QStringList centers{"X01 Center " + b, "X02 Center " + c, "X03 Center " + d, "X04 Center " + a};
    const QStringList x = Used(r, 0);
    EXPECT_EQ(x.mid(0, 4), centers);
    EXPECT_TRUE(x.contains("X34 Unhook Right " + a)) << x.join(',').toStdString();
    const QStringList y = Used(r, 1);
    EXPECT_TRUE(y.contains(QStringLiteral("Y63 Over Position With Basket -")));
    EXPECT_TRUE(y.contains(QStringLiteral("Y61 Slow Down -")));
    EXPECT_TRUE(y.contains(QStringLiteral("Y60 Low -")));
    EXPECT_TRUE(y.contains("Y34 Slow Down " + a)) << y.join(',').toStdString();
    EXPECT_TRUE(y.contains("Y04 Low " + a));
    // Y62, the height without a basket, stays free for this grip, while the Unhook grip fills it.
    EXPECT_EQ(r->Coord(1, 62)->Typ(), 0);
    // Base 6 equal to base 4: no position needs offsets or its own Low.
    gCoordinateBases[6] = gCoordinateBases[4];
    // The second run has to replace the first result. The exact comparisons below would fail on a
    // leftover X34, Y04 or Y34.
    CreateCoordinates();
    EXPECT_EQ(Used(r, 0), centers);
    EXPECT_EQ(Used(r, 1), (QStringList{"Y60 Low -", "Y61 Slow Down -", "Y63 Over Position With Basket -"}));
}

TEST_F(Creation, HandOverPositionSharesOneRecordBetweenTwoRobots) {
    Line(2, 9, QStringLiteral("Unhook"));
    // The fifth character is put on both sides of the dash, so that position ends the first
    // robot's part and begins the second's. With "ABCDEFGHI" the result is "ABCDE-EFGHI" and E is
    // the hand-over.
    Basket(gASSP.left(5) + QStringLiteral("-") + gASSP.mid(4));
    CreateCoordinates();
    clsRobot* r1 = Robot(1);
    clsRobot* r2 = Robot(2);
    clsPosition* handOver = nullptr;
    for (clsPosition* p : gLinePositions.Objects())
        if (p->Transfer == 1) handOver = p;
    ASSERT_NE(handOver, nullptr);
    clsCoordinate* first = nullptr;
    clsCoordinate* second = nullptr;
    int secondIndex = 0;
    // Looks on each robot's X axis for the Center, type 1, of the hand-over position. The two
    // indexes may differ, and only the second is needed later.
    for (int i = 1; i <= 63; ++i) {
        if (r1->Coord(0, i)->Position.get() == handOver && r1->Coord(0, i)->Typ() == 1) first = r1->Coord(0, i);
        if (r2->Coord(0, i)->Position.get() == handOver && r2->Coord(0, i)->Typ() == 1) {
            second = r2->Coord(0, i);
            secondIndex = i;
        }
    }
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second); // the very same record
    // Seen from robot 2 the record still names robot 1 as its parent, so Parent does not tell in
    // whose table a record was found.
    EXPECT_EQ(second->Parent.get(), r1);
    EXPECT_EQ(r2->Coordinates.Shared(0, secondIndex).get(), first);
    // The next Center of robot 2 takes the index after the shared one.
    EXPECT_EQ(r2->Coord(0, secondIndex + 1)->Typ(), 1);
    // A recalculation changes the shared record for both.
    first->Loc = -1;
    // Both values are set to -1 through the first robot and read back through the second, so a
    // pass means that the recalculation reached the shared record.
    first->Graph = -1;
    RecalculateCoordinates(true, true, false);
    EXPECT_GE(*second->Loc, 0);
    EXPECT_GT(second->Graph, 0);
}

TEST_F(Creation, ChainGetsCoordinatesOnlyAtItsEnds) {
    Line(1, 7, QStringLiteral("Unhook"));
    // Positions 1 to 4 form the chain. Its ends, 1 and 4, keep their Center while 2 and 3 get
    // none, which leaves five of the seven positions.
    for (int k = 1; k <= 4; ++k)
        PosAt(k)->SetTyp(QStringLiteral("Chain"));
    CreateCoordinates();
    QStringList centers;
    // Drops the first two words, so "X01 Center B" leaves "B". Both lists are sorted because the
    // index order differs from the order on the line.
    for (const QString& s : Used(Robot(1), 0))
        if (s.contains(QLatin1String("Center"))) centers << s.section(QLatin1Char(' '), 2);
    centers.sort();
    QStringList expected;
    for (int k : {0, 1, 4, 5, 6})
        expected << PosAt(k)->ID;
    expected.sort();
    EXPECT_EQ(centers, expected);
}

TEST_F(Creation, FullAxisRefusesTheCoordinateAndKeepsIndex63) {
    Line(1, 3, QStringLiteral("Unhook"));
    clsRobot* r = Robot(1);
    // AddCoordinate() works on gCoordinateRobot, which is set by hand because CreateCoordinates()
    // does not run in this test.
    gCoordinateRobot = r;
    r->Coordinates.ClearCoordinates();
    // Fills the whole Y axis with User coordinates, type 40, that have no position. Each call gets
    // its own index variable, so the loop counter cannot be altered.
    for (int i = 1; i <= 63; ++i) {
        int index = i;
        ASSERT_TRUE(AddCoordinate(true, 1, 40, nullptr, index));
    }
    clsCoordinate* last = r->Coord(1, 63);
    const QString before = last->Tag();
    product.prompter.shown.clear();
    int index = 5;
    product.prompter.ExpectBox(QStringLiteral("No free coordinate index left"));
    // Index 5 is taken and no other is free. The call must fail and leave cell 63 with the same
    // record, type and description.
    EXPECT_FALSE(AddCoordinate(true, 1, 28, PosAt(1), index));
    EXPECT_EQ(r->Coord(1, 63), last);
    EXPECT_EQ(last->Typ(), 40);
    EXPECT_EQ(last->Tag(), before);
    ASSERT_EQ(Messages(), 1);
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("No free coordinate index left")));
}

TEST_F(Creation, FreeIndexesTakeTheFirstLongEnoughRunDownwards) {
    struct Case {
        QString used;
        int count;
        std::vector<int> expected;
    };
    // The search starts at 59 and needs neighbouring cells. With 58 used and two wanted, 59 alone
    // is too short, so 57 and 56 are taken. With 59, 57 and 55 used, 58 and 56 are single gaps and
    // the run begins at 54.
    const std::vector<Case> cases = {
        {QString(), 4, {59, 58, 57, 56}},
        {QStringLiteral(" 58"), 2, {57, 56}},
        {QStringLiteral(" 58 56"), 2, {55, 54}},
        {QStringLiteral(" 59 57 55"), 2, {54, 53}},
    };
    for (const Case& c : cases) {
        // Used indexes are held as text, each one a space followed by two digits.
        gUsedYIndexes = c.used;
        EXPECT_EQ(FreeCoordinateIndexes(c.count, true, 59), c.expected) << c.used.toStdString();
    }
    gUsedYIndexes.clear();
    for (int i = 1; i <= 63; ++i)
        if (i != 7 && i != 9) gUsedYIndexes += QStringLiteral(" %1").arg(i, 2, 10, QLatin1Char('0'));
    // This call, without the downward search, returns the free cells in rising order. It asked for
    // three and got two, so a caller must look at the size of the result.
    EXPECT_EQ(FreeCoordinateIndexes(3, false, 0), (std::vector<int>{7, 9}));
    gUsedYIndexes += QStringLiteral(" 07 09");
    EXPECT_TRUE(FreeCoordinateIndexes(1, true, 59).empty());
}

TEST_F(Creation, BracketedPositionGetsLiftoutHeights) {
    Line(1, 5, QStringLiteral("Unhook"));
    // Sets the second position of the sequence in brackets, turning "ABC" into "A[B]C".
    Sequence(gASSP.left(1) + QStringLiteral("[") + gASSP.mid(1, 1) + QStringLiteral("]") + gASSP.mid(2));
    EXPECT_EQ(BracketedSequencePositions(), gASSP.mid(1, 1));
    CreateCoordinates();
    const QStringList y = Used(Robot(1), 1);
    const QString b = gASSP.mid(1, 1);
    // The two heights take the free cells from 59 downwards, start first and end below it.
    EXPECT_TRUE(y.contains("Y59 Start Liftout " + b)) << y.join(',').toStdString();
    EXPECT_TRUE(y.contains("Y58 End Liftout " + b));
}

TEST_F(Creation, RetranslatingWithoutTypedCoordinatesAsksNothing) {
    Line(1, 3, QStringLiteral("Unhook"));
    product.prompter.shown.clear();
    // No coordinate has a type yet, so there is nothing to translate and no question may appear.
    RetranslateCoordinateTags(true);
    EXPECT_EQ(Messages(), 0) << product.prompter.Texts().join('|').toStdString();
    CreateCoordinates();
    // A description changed by hand is lost on Yes: it is built again from the position's text and
    // the type name.
    Robot(1)->Coord(0, 1)->SetTag(QStringLiteral("changed"));
    product.prompter.AnswerMessage(MsgResult::Yes);
    RetranslateCoordinateTags(true);
    EXPECT_EQ(Robot(1)->Coord(0, 1)->Tag(), Robot(1)->Coord(0, 1)->Position->Text() + QStringLiteral(" Center"));
}

} // namespace
} // namespace orbel::test
