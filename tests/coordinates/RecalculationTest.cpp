/*
 * Checks the arithmetic that gives a coordinate its physical location Loc, in millimetres, and its
 * place on the drawing, Graph. RecalculateCoordinates() takes three flags, for X, for Y and for
 * graphics only, while CalculateGraphicScale() derives the scale in gGraphicScale() from the
 * position boxes and the bases, which are in centimetres. The tests place records with Put() or
 * CreateCoordinates(), change a box, a base or a position, and recalculate, since a changed input
 * has no effect before that. Unless Silent is set, a recalculation of locations asks first.
 */
#include "CoordinatesFixture.h"

#include "model/objects/clsAccessory.h"

namespace orbel::test {
namespace {

using Recalculation = CoordinatesFixture;

// Puts a record of the type at the cell of robot 1.
clsCoordinate* Put(int axis, int index, int type, clsPosition* p) {
    clsRobot* r = gRobots.Objects().front();
    auto c = std::make_shared<clsCoordinate>();
    c->ax = axis;
    c->SetTyp(type);
    c->Position = p;
    c->Parent = r;
    r->Coordinates.SetCoord(axis, index, c);
    return r->Coord(axis, index);
}

TEST_F(Recalculation, TenPositionsSpreadOverBase2WithUnhooksByBase1) {
    Line(1, 10, QStringLiteral("Unhook"));
    clsPosition* fourth = PosAt(3);
    clsCoordinate* center = Put(0, 4, 1, fourth);
    clsCoordinate* right = Put(0, 34, 2, fourth);
    gGraphicScale().Silent = true;
    fourth->UnhookLeft = 0;
    RecalculateCoordinates(true, true, false);
    // Base 2 is 500 cm, or 5000 mm, spread over the nine gaps between ten positions: 555.6,
    // rounded to 556. The fourth position lies three gaps along, at 1668. The unhook is 5 cm from
    // it by base 1, at 1718 on the right and 1618 on the left.
    EXPECT_EQ(*center->Loc, 1668);
    EXPECT_EQ(*right->Loc, 1718);
    // The left edge of the box plus half its width: the graphic value is the centre of the box.
    EXPECT_EQ(center->Graph, 4000 + 400);
    fourth->UnhookLeft = 1;
    RecalculateCoordinates(true, true, false);
    EXPECT_EQ(*right->Loc, 1618);
    EXPECT_TRUE(LastRecalculationInfo().contains(QStringLiteral("Space between X coordinates = 556 mm")));
}

TEST_F(Recalculation, YLocationsFollowTheDepthBases) {
    Line(1, 6, QStringLiteral("Unhook"));
    gGraphicScale().Silent = true;
    clsPosition* tank = PosAt(1);
    clsPosition* loading = PosAt(0);
    clsPosition* chain = PosAt(2);
    chain->SetTyp(QStringLiteral("Chain"));
    clsPosition* withLiftout = PosAt(3);
    // A position with an external liftout below it.
    std::unique_ptr<ModelObject> acc = CreateObjectOfClass(clsAccessory::kClassName);
    acc->SetTyp(QStringLiteral("External Liftout"));
    // The liftout must hang below the position's node, because the last case depends on finding it
    // there.
    ASSERT_NE(AddObjectNode(withLiftout, tvwChild, acc), nullptr);
    loading->SetTyp(QStringLiteral("Loading"));
    struct Case {
        int type;
        clsPosition* p;
        double loc;
    };
    // Type 28 shows how the position decides the depth: 1100 at a tank, which is base 4 of 110 cm,
    // but 800 at the loading station, 1000 at a chain and 440 above a liftout.
    const std::vector<Case> cases = {
        {28, tank, 1100},   {27, tank, 1000},       {16, nullptr, 400}, {22, tank, 600}, {23, tank, 440},
        {19, tank, 1000},   {28, loading, 800},     {28, chain, 1000},  {28, withLiftout, 440},
    };
    std::vector<clsCoordinate*> made;
    int index = 1;
    for (const Case& c : cases)
        made.push_back(Put(1, index++, c.type, c.p));
    // The Slow Down is set through the tank's Low.
    made[1]->Position = tank;
    RecalculateCoordinates(false, true, false);
    // The value -1 stands for a missing location and matches no expected depth, so an unset one
    // fails instead of being read.
    for (std::size_t k = 0; k < cases.size(); ++k)
        EXPECT_EQ(made[k]->Loc.value_or(-1), cases[k].loc) << "case " << k;
}

TEST_F(Recalculation, OnlyGraphicsNeverChangesALocation) {
    Line(1, 5, QStringLiteral("Unhook"));
    CreateCoordinates();
    clsRobot* r = Robot(1);
    // 4321 is only a marker that no calculation here would give, so any rewritten location shows
    // up.
    for (clsCoordinate* c : r->Coordinates.GetCoordinates())
        if (c->Typ() != 0) c->Loc = 4321;
    // Moving every box gives the graphic calculation real work to do.
    for (clsPosition* p : gLinePositions.Objects())
        p->Control()->label.Left += 100;
    product.prompter.shown.clear();
    RecalculateCoordinates(true, true, true);
    EXPECT_EQ(Messages(), 0); // only graphics asks nothing
    for (clsCoordinate* c : r->Coordinates.GetCoordinates()) {
        if (c->Typ() != 0) {
            EXPECT_EQ(*c->Loc, 4321);
        }
    }
}

TEST_F(Recalculation, RightToLeftIsNegativeAndADividedLineHalvesIt) {
    Line(1, 6, QStringLiteral("Unhook"));
    CalculateGraphicScale();
    const double oneRow = gGraphicScale().Wtwpmm;
    EXPECT_GT(oneRow, 0);
    // Mirror the boxes as right-to-left drawing does.
    int k = 0;
    // The six boxes run from 11000 down to 6000, so the first position is the rightmost.
    // gDirection is set to match, and the scale turns negative because the drawing value falls as
    // the location grows.
    for (clsPosition* p : gLinePositions.Objects())
        p->Control()->label.Left = 11000.0f - 1000.0f * static_cast<float>(k++);
    gDirection = -1;
    CalculateGraphicScale();
    EXPECT_LT(gGraphicScale().Wtwpmm, 0);
    gDirection = 1;
    k = 0;
    // Arranges two rows of three boxes. Positions 0 to 2 lie at the top and 3 to 5 below them,
    // with the same left edges of 1000, 2000 and 3000.
    for (clsPosition* p : gLinePositions.Objects()) {
        const bool second = k >= 3;
        p->Control()->label = {1000.0f + 1000.0f * static_cast<float>(second ? k - 3 : k), second ? 6000.0f : 2000.0f,
                               800, 3000};
        ++k;
    }
    gPictureArea.width = 5000;
    gLineDivisor = 3;
    // The first centre is 1400 and the last 3400, in the lower row. Adding the picture width of
    // 5000 gives a span of 7000, which over 5000 mm is 1.4, and halved 0.7.
    CalculateGraphicScale();
    // End = centre of the last + picture width: (3400 + 5000 - 1400) / 5000 / 2.
    EXPECT_DOUBLE_EQ(gGraphicScale().Wtwpmm, (3400.0 + 5000 - 1400) / 5000 / 2);
    EXPECT_TRUE(gGraphicScale().divided);
    gGraphicScale().Silent = true;
    RecalculateCoordinates(true, true, true);
    EXPECT_TRUE(LastRecalculationInfo().contains(QStringLiteral("GY02 = ")));
}

TEST_F(Recalculation, SinglePositionAndZeroBasesDivideByNothing) {
    Line(1, 3, QStringLiteral("Unhook"));
    // Bases 4 and 2 are the lengths that the height and width scales are divided by. With zero the
    // scales must become 0, and each graphic value falls back to the origin, as gy0 shows below.
    gCoordinateBases[4] = 0;
    gCoordinateBases[2] = 0;
    CreateCoordinates();
    EXPECT_EQ(gGraphicScale().Htwpmm, 0);
    EXPECT_EQ(gGraphicScale().Wtwpmm, 0);
    EXPECT_EQ(Robot(1)->Coord(1, 63)->Graph, gGraphicScale().gy0);
    clsPosition* only = PosAt(1);
    // A single position leaves no gap to spread base 2 over, the other case in which a divisor
    // would be zero.
    gLinePositions.Clear();
    gLinePositions.Add(only->ID, only);
    gGraphicScale().Silent = true;
    RecalculateCoordinates(true, true, false);
    EXPECT_EQ(gGraphicScale().Htwpmm, 0);
    EXPECT_EQ(gGraphicScale().Wtwpmm, 0);
    for (clsCoordinate* c : Robot(1)->Coordinates.GetCoordinates()) {
        if (c->Typ() != 0 && c->ax == 0) {
            // The only position lies at 0, and its offset coordinate 50 mm beside it, from base 1
            // of 5 cm.
            EXPECT_EQ(c->Loc.value_or(0), c->Offset ? 50 : 0);
        }
    }
}

TEST_F(Recalculation, AskedQuestionNoChangesNothing) {
    Line(1, 3, QStringLiteral("Unhook"));
    CreateCoordinates();
    clsCoordinate* c = Robot(1)->Coord(0, 1);
    c->Loc = 7;
    product.prompter.shown.clear();
    product.prompter.AnswerMessage(MsgResult::No);
    EXPECT_FALSE(RecalculateCoordinates(true, false, false));
    EXPECT_EQ(*c->Loc, 7);
    ASSERT_EQ(product.prompter.shown.size(), 1u);
    // Only the X flag was given, so the question names the X coordinates alone.
    EXPECT_TRUE(product.prompter.shown[0].text.endsWith(QStringLiteral("X coordinates")));
}

TEST_F(Recalculation, OffsetsFollowTheirPartnerAfterABaseChange) {
    Line(1, 4, QStringLiteral("Unhook"));
    CreateCoordinates();
    clsRobot* r = Robot(1);
    std::vector<std::pair<clsCoordinate*, double>> before;
    for (clsCoordinate* c : r->Coordinates.GetCoordinates())
        if (c->Offset) before.emplace_back(c, *c->Loc);
    // The graphic values are stored in the same order as before, so that k can match them up in
    // the last loop.
    std::vector<std::int32_t> graphs;
    for (auto& [c, loc] : before)
        graphs.push_back(c->Graph);
    // Base 1 goes from 5 to 8 cm, so an unhook moves 30 mm further from its centre: to a smaller
    // value on the left and a larger one on the right. The graphic value has to stay for offsets
    // on either axis.
    gCoordinateBases[1] = 8;
    ApplyOffsetCoordinates(0);
    std::size_t k = 0;
    for (auto& [c, loc] : before) {
        if (c->ax == 0) {
            auto* p = dynamic_cast<clsPosition*>(c->Position.get());
            EXPECT_EQ(*c->Loc, loc + (p->UnhookLeft == 1 ? -30 : 30));
        }
        EXPECT_EQ(c->Graph, graphs[k++]);
    }
}

} // namespace
} // namespace orbel::test
