/*
 * Runs the commands that edit coordinates, without their window. Each one asks through
 * product.prompter and then changes a robot's table, a single record or gCoordinateBases. The
 * answers must be queued in the order of the questions before the command is called. The result
 * tells the caller what happened: an index or true for a change, 0 or false when the user cancels
 * or declines.
 */
#include "CoordinatesFixture.h"

#include "generator/CoordinateCommands.h"

#include <map>

namespace orbel::test {
namespace {

using WindowCommands = CoordinatesFixture;

TEST_F(WindowCommands, NodeTextShowsIndexCentimetresAndDescription) {
    // A record on its own is enough for the node text; it needs neither a robot nor a table.
    clsCoordinate c;
    c.ax = 1;
    c.Index = 5;
    // Loc is in millimetres and the text in centimetres with four digits, so 1100 becomes 0110.
    // The 1105 below is 110.5 cm and rounds to the even 110.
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
    // The new number is asked for first. Cell 7 is occupied, so the question whether to switch
    // follows.
    product.prompter.AnswerInput(QStringLiteral("7"));
    product.prompter.AnswerMessage(MsgResult::Yes);
    EXPECT_EQ(ChangeCoordinateNumber(*r, 0, 5), 7);
    // The records themselves change cells, so pointers to them stay good, and each Index has to
    // follow its new cell.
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
    // The former X07 record has left the table, so from here on only x5 is used.
    EXPECT_EQ(r->Coord(0, 7), x5);
    EXPECT_EQ(r->Coord(0, 5)->Typ(), 0);
    // Cancel changes nothing.
    product.prompter.AnswerInput(QStringLiteral("1"));
    product.prompter.AnswerMessage(MsgResult::Cancel);
    // Cell 1 is occupied, so the question comes up again. The result 0 means that no number was
    // changed.
    EXPECT_EQ(ChangeCoordinateNumber(*r, 0, 7), 0);
    EXPECT_EQ(r->Coord(0, 7), x5);
    // A free target: the coordinate moves and its old cell is freed.
    product.prompter.AnswerInput(QStringLiteral("20"));
    // Cell 20 is free, so no message needs an answer.
    EXPECT_EQ(ChangeCoordinateNumber(*r, 0, 7), 20);
    EXPECT_EQ(r->Coord(0, 20), x5);
    EXPECT_EQ(r->Coord(0, 7)->Typ(), 0);
}

TEST_F(WindowCommands, Base1From5To8MovesEveryUnhookBy30mmAndKeepsGraphics) {
    Line(1, 5, QStringLiteral("Unhook"));
    CreateCoordinates();
    clsRobot* r = Robot(1);
    // X32 is the unhook of the position at index 2, since offsets lie 30 cells above the centres.
    auto* left = dynamic_cast<clsPosition*>(r->Coord(0, 32)->Position.get());
    left->UnhookLeft = 1; // one unhook on the left
    gGraphicScale().Silent = true;
    // The side was changed after the creation, so the locations are calculated again before they
    // are recorded. Otherwise X32 would still lie on its former side. Silent is then reset for the
    // command under test.
    RecalculateCoordinates(true, true, false);
    gGraphicScale().Silent = false;
    struct Seen {
        clsCoordinate* c;
        double loc;
        std::int32_t graph;
    };
    std::vector<Seen> before;
    // Keeps the state of each occupied cell, so the loop below can also show that the centres and
    // the Y coordinates did not move.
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
            // From 5 to 8 cm is 30 mm. The left unhook moves towards smaller values, the others
            // towards larger ones.
            shift = s.c->Position.get() == left ? -30 : 30;
            ++moved;
        }
        EXPECT_EQ(*s.c->Loc, s.loc + shift);
    }
    // Each of the five positions has one unhook. The count proves that the shifted branch was
    // really taken.
    EXPECT_EQ(moved, 5);
}

TEST_F(WindowCommands, BaseRangesRefuseOutOfRangeValues) {
    Line(1, 3, QStringLiteral("Unhook"));
    // 0 is accepted for this base, while a value above base 4 is not.
    product.prompter.AnswerInput(QStringLiteral("0"));
    EXPECT_TRUE(EditCoordinateBase(3, QStringLiteral("Slowdown Offset (cm)")));
    EXPECT_EQ(gCoordinateBases[3], 0);
    product.prompter.AnswerInput(QStringLiteral("120")); // above base 4 = 110
    // A refused value brings the question back, so a second answer is needed. The empty one
    // cancels it, and the base keeps its last accepted value, 0.
    product.prompter.AnswerInput(std::nullopt);
    product.prompter.ExpectBox(QStringLiteral("Value out of range = 120"));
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
    // The freed cell still holds a record that knows its robot, so callers can go on reading its
    // type without a null check.
    EXPECT_EQ(r->Coord(0, 1)->Parent.get(), r);
}

// "Change Type" offers the named types, those of the coordinate's axis and "User"; "Change
// associated Position" the line positions and, for a coordinate with a position, the removal
// of the association.
TEST_F(WindowCommands, TypeAndPositionChoicesFollowTheAxisAndThePosition) {
    Line(1, 3, QStringLiteral("Unhook"));
    CreateCoordinates();
    clsRobot* r = Robot(1);
    clsCoordinate* x = r->Coord(0, 1);
    ASSERT_EQ(x->Typ(), 1);
    const std::vector<CoordinateChoice> types = CoordinateTypeChoices(*x);
    // Each choice carries its type number in index. The map makes the checks independent of the
    // order in the list, and at() throws when an expected type is not offered.
    std::map<int, CoordinateChoice> byType;
    for (const CoordinateChoice& c : types)
        byType[c.index] = c;
    EXPECT_EQ(byType.count(6), 0u) << "no name, never offered";
    EXPECT_TRUE(byType.at(1).checked && byType.at(1).enabled);
    EXPECT_TRUE(byType.at(5).enabled);
    // A type of the other axis stays in the list with its caption but cannot be chosen.
    EXPECT_FALSE(byType.at(28).enabled) << "a Y type";
    EXPECT_TRUE(byType.at(40).enabled);
    EXPECT_EQ(byType.at(28).caption, QStringLiteral("Low"));

    ASSERT_EQ(x->Position.get(), PosAt(1));
    const std::vector<CoordinateChoice> positions = CoordinatePositionChoices(*x);
    // Three line positions and the removal entry, which is there because x has a position.
    ASSERT_EQ(positions.size(), 4u);
    EXPECT_EQ(positions[0].caption, PosAt(0)->Text());
    EXPECT_FALSE(positions[0].checked);
    EXPECT_TRUE(positions[1].checked);
    EXPECT_EQ(positions[3].caption, QStringLiteral("Remove association to Position ") + PosAt(1)->Text());

    // Another position; its description follows when asked.
    product.prompter.AnswerMessage(MsgResult::Yes);
    // The choice is counted from 1 while PosAt() counts from 0, so 3 means PosAt(2). The removal
    // entry comes after the positions and is 4.
    ChooseCoordinatePosition(*x, 3);
    EXPECT_EQ(x->Position.get(), PosAt(2));
    EXPECT_EQ(x->Tag(), PosAt(2)->Text() + QStringLiteral(" Center"));
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("Change coordinate description also?")));
    // The last entry removes it; the description is kept when answered No.
    product.prompter.AnswerMessage(MsgResult::No);
    ChooseCoordinatePosition(*x, 4);
    EXPECT_EQ(x->Position.get(), nullptr);
    EXPECT_EQ(x->Tag(), PosAt(2)->Text() + QStringLiteral(" Center"));
    // With the association gone the removal entry is no longer offered.
    EXPECT_EQ(CoordinatePositionChoices(*x).size(), 3u);
}

// "Change physical location" takes centimetres and places the coordinate on the graphic by
// the scale; the same value again changes nothing.
TEST_F(WindowCommands, PhysicalLocationInCentimetresMovesTheGraphicValue) {
    Line(1, 3, QStringLiteral("Unhook"));
    CreateCoordinates();
    clsRobot* r = Robot(1);
    clsCoordinate* x = r->Coord(0, 1);
    GraphicScale& scale = gGraphicScale();
    // The scale is set by hand to give simple numbers: 123 cm are 1230 mm, and the graphic value
    // becomes 2 * 1230 + 100 = 2560.
    scale.Wtwpmm = 2;
    scale.gx0 = 100;
    product.prompter.shown.clear();
    // The caption is taken before the change, because the question shows the coordinate as it was
    // when asked.
    const QString caption = CoordinateCaption(*x, r);
    product.prompter.AnswerInput(QStringLiteral("123"));
    EXPECT_TRUE(ChangeCoordinateLocation(*x, r, QStringLiteral("Change physical location (cm)")));
    EXPECT_EQ(x->Loc.value_or(-1), 1230);
    EXPECT_EQ(x->Graph, 2 * 1230 + 100);
    ASSERT_FALSE(product.prompter.shown.empty());
    EXPECT_TRUE(product.prompter.shown.front().text.startsWith(
        QStringLiteral("Change physical location (cm)\r\n") + caption));
    // Entering the present value again and cancelling both return false, so the caller knows that
    // nothing has changed.
    product.prompter.AnswerInput(QStringLiteral("123"));
    EXPECT_FALSE(ChangeCoordinateLocation(*x, r, QStringLiteral("Change physical location (cm)")));
    product.prompter.AnswerInput(std::nullopt);
    EXPECT_FALSE(ChangeCoordinateLocation(*x, r, QStringLiteral("Change physical location (cm)")));
    EXPECT_EQ(x->Loc.value_or(-1), 1230);
}

// "Add X-coordinate" proposes the first free index and refuses a used one; "Copy as new
// coordinate" copies the type, position and locations.
TEST_F(WindowCommands, AddAndCopyMakeCoordinatesAtFreeIndexes) {
    Line(1, 3, QStringLiteral("Unhook"));
    CreateCoordinates();
    clsRobot* r = Robot(1);
    clsCoordinate* centre = r->Coord(0, 1);
    // Gives the source distinct values, so that the copy below can be recognised by them.
    centre->Loc = 700;
    centre->Graph = 1500;
    int firstFree = 0;
    for (int i = 1; !firstFree && i <= CoordinateTable::kSize; ++i)
        if (r->Coord(0, i)->Typ() == 0) firstFree = i;
    // Guarantees that index 1 is in use, because the first answer below has to be refused.
    ASSERT_GT(firstFree, 1);
    product.prompter.shown.clear();
    product.prompter.AnswerInput(QStringLiteral("1")); // used: refused, asked again
    product.prompter.AnswerInput(QString::number(firstFree));
    product.prompter.ExpectBox(QStringLiteral("Value out of range = 1"));
    // With false at the end a plain User coordinate is made: type and description do not come from
    // centre, but the new record belongs to the same robot.
    EXPECT_EQ(AddCoordinate(*centre, 0, QStringLiteral("Add X-coordinate"), false), firstFree);
    clsCoordinate* user = r->Coord(0, firstFree);
    EXPECT_EQ(user->Typ(), clsCoordinate::kUser);
    EXPECT_EQ(user->Tag(), QStringLiteral("User"));
    EXPECT_EQ(user->Parent.get(), r);
    EXPECT_TRUE(product.prompter.shown.front().text.contains(QStringLiteral("Already used. 01")));

    product.prompter.shown.clear();
    // The first addition took firstFree. The test expects the cell after it to be the next free
    // one, and that number to be proposed.
    product.prompter.AnswerInput(QString::number(firstFree + 1));
    const int copied = AddCoordinate(*centre, 0, QStringLiteral("Copy as new coordinate"), true);
    ASSERT_EQ(copied, firstFree + 1);
    EXPECT_EQ(product.prompter.shown.front().defaultText, QString::number(firstFree + 1))
        << "the first free index";
    clsCoordinate* copy = r->Coord(0, copied);
    EXPECT_EQ(copy->Typ(), centre->Typ());
    EXPECT_EQ(copy->Position.get(), centre->Position.get());
    EXPECT_EQ(copy->Loc.value_or(-1), 700);
    EXPECT_EQ(copy->Graph, 1500);
    EXPECT_EQ(copy->Tag(), centre->Tag());
    // A copy takes over the description as it is, so there is nothing to ask about it.
    EXPECT_FALSE(product.prompter.Saw(QStringLiteral("Change coordinate description also?")));
}

TEST_F(WindowCommands, ClearAllKeepsOnlyTheDescriptions) {
    Line(1, 3, QStringLiteral("Unhook"));
    CreateCoordinates();
    clsRobot* r = Robot(1);
    const QString tag = r->Coord(0, 1)->Tag();
    product.prompter.AnswerMessage(MsgResult::No);
    EXPECT_FALSE(ClearAllCoordinates(QStringLiteral("Clear all coordinates")));
    EXPECT_NE(r->Coord(0, 1)->Typ(), 0);
    product.prompter.AnswerMessage(MsgResult::Yes);
    EXPECT_TRUE(ClearAllCoordinates(QStringLiteral("Clear all coordinates")));
    EXPECT_TRUE(Used(r, 0).isEmpty());
    EXPECT_TRUE(Used(r, 1).isEmpty());
    // The description outlives the clearing although the type is gone. The location is present and
    // 0, which value_or(-1) tells apart from a missing one.
    EXPECT_EQ(r->Coord(0, 1)->Tag(), tag);
    EXPECT_EQ(r->Coord(0, 1)->Loc.value_or(-1), 0);
}

} // namespace
} // namespace orbel::test
