#include "CoordinatesFixture.h"

#include "generator/CoordinateCommands.h"

namespace orbel::test {
namespace {

using WindowCommands = CoordinatesFixture;

TEST_F(WindowCommands, NodeTextShowsIndexCentimetresAndDescription) {
    clsCoordinate c;
    c.ax = 1;
    c.Index = 5;
    c.Loc = 1100;
    c.SetTag(QStringLiteral("A Low"));
    EXPECT_EQ(CoordinateNodeText(c), QStringLiteral("Y 05 - 0110 cm - A Low"));
    c.Loc = 1105; // half to even
    c.ax = 0;
    EXPECT_EQ(CoordinateNodeText(c), QStringLiteral("X 05 - 0110 cm - A Low"));
}

TEST_F(WindowCommands, ChangeNumberSwitchesOnYesAndReplacesOnNo) {
    Line(1, 8, QStringLiteral("Unhook"));
    CreateCoordinates();
    clsRobot* r = Robot(1);
    clsCoordinate* x5 = r->Coord(0, 5);
    clsCoordinate* x7 = r->Coord(0, 7);
    product.prompter.AnswerInput(QStringLiteral("7"));
    product.prompter.AnswerMessage(MsgResult::Yes);
    EXPECT_EQ(ChangeCoordinateNumber(*r, 0, 5), 7);
    EXPECT_EQ(r->Coord(0, 7), x5);
    EXPECT_EQ(r->Coord(0, 5), x7);
    EXPECT_EQ(x5->Index, 7);
    EXPECT_EQ(x7->Index, 5);
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("Switch coordinates?")));
    // Back, then replace: the former X07 is gone and cell 05 is free.
    product.prompter.AnswerInput(QStringLiteral("5"));
    product.prompter.AnswerMessage(MsgResult::Yes);
    ChangeCoordinateNumber(*r, 0, 7);
    product.prompter.AnswerInput(QStringLiteral("7"));
    product.prompter.AnswerMessage(MsgResult::No);
    EXPECT_EQ(ChangeCoordinateNumber(*r, 0, 5), 7);
    EXPECT_EQ(r->Coord(0, 7), x5);
    EXPECT_EQ(r->Coord(0, 5)->Typ(), 0);
    // Cancel changes nothing.
    product.prompter.AnswerInput(QStringLiteral("1"));
    product.prompter.AnswerMessage(MsgResult::Cancel);
    EXPECT_EQ(ChangeCoordinateNumber(*r, 0, 7), 0);
    EXPECT_EQ(r->Coord(0, 7), x5);
    // A free target: the coordinate moves and its old cell is freed.
    product.prompter.AnswerInput(QStringLiteral("20"));
    EXPECT_EQ(ChangeCoordinateNumber(*r, 0, 7), 20);
    EXPECT_EQ(r->Coord(0, 20), x5);
    EXPECT_EQ(r->Coord(0, 7)->Typ(), 0);
}

TEST_F(WindowCommands, Base1From5To8MovesEveryUnhookBy30mmAndKeepsGraphics) {
    Line(1, 5, QStringLiteral("Unhook"));
    CreateCoordinates();
    clsRobot* r = Robot(1);
    auto* left = dynamic_cast<clsPosition*>(r->Coord(0, 32)->Position.get());
    left->UnhookLeft = 1; // one unhook on the left
    gGraphicScale().Silent = true;
    RecalculateCoordinates(true, true, false);
    gGraphicScale().Silent = false;
    struct Seen {
        clsCoordinate* c;
        double loc;
        std::int32_t graph;
    };
    std::vector<Seen> before;
    for (clsCoordinate* c : r->Coordinates.GetCoordinates())
        if (c->Typ() != 0) before.push_back({c, *c->Loc, c->Graph});
    product.prompter.AnswerInput(QStringLiteral("8"));
    ASSERT_TRUE(EditCoordinateBase(1, QStringLiteral("Unhook Offset (cm)")));
    EXPECT_EQ(gCoordinateBases[1], 8);
    int moved = 0;
    for (const Seen& s : before) {
        EXPECT_EQ(s.c->Graph, s.graph);
        double shift = 0;
        if (s.c->ax == 0 && s.c->Offset) {
            shift = s.c->Position.get() == left ? -30 : 30;
            ++moved;
        }
        EXPECT_EQ(*s.c->Loc, s.loc + shift);
    }
    EXPECT_EQ(moved, 5);
}

TEST_F(WindowCommands, BaseRangesRefuseOutOfRangeValues) {
    Line(1, 3, QStringLiteral("Unhook"));
    product.prompter.AnswerInput(QStringLiteral("0"));
    EXPECT_TRUE(EditCoordinateBase(3, QStringLiteral("Slowdown Offset (cm)")));
    EXPECT_EQ(gCoordinateBases[3], 0);
    product.prompter.AnswerInput(QStringLiteral("120")); // above base 4 = 110
    product.prompter.AnswerInput(std::nullopt);
    EXPECT_FALSE(EditCoordinateBase(3, QStringLiteral("Slowdown Offset (cm)")));
    EXPECT_EQ(gCoordinateBases[3], 0);
}

TEST_F(WindowCommands, RemoveAsksAndFreesTheCell) {
    Line(1, 3, QStringLiteral("Unhook"));
    CreateCoordinates();
    clsRobot* r = Robot(1);
    product.prompter.AnswerMessage(MsgResult::No);
    EXPECT_FALSE(RemoveCoordinate(*r, 0, 1));
    EXPECT_NE(r->Coord(0, 1)->Typ(), 0);
    product.prompter.AnswerMessage(MsgResult::Yes);
    EXPECT_TRUE(RemoveCoordinate(*r, 0, 1));
    EXPECT_EQ(r->Coord(0, 1)->Typ(), 0);
    EXPECT_EQ(r->Coord(0, 1)->Parent.get(), r);
}

} // namespace
} // namespace orbel::test
