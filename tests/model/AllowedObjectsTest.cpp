/*
 * Checks how rule rows such as "Position, Module; 50; 1; 0;" turn into clsAllowedObject entries,
 * how the resulting lists are shared per class, and how FindAllowedObject turns them into a number
 * of children that may still be added. The first test needs no model and works on a local
 * AllowedObjectList. The other two build a line first, because creating objects is what registers
 * the rules they look up through AllowedObjectsOf or FindAllowedObject.
 */
#include "ModelFixture.h"
#include "model/objects/clsAllowedObject.h"

using namespace orbel;
using orbel::test::ModelTest;

namespace {

struct RowCase {
    const char* row;
    bool viaAdd; // AddAllowedObject (appends "; 1; 1; 1;") instead of Read
    const char* name;
    const char* objTyp;
    const char* typ;
    double max, min, def;
    const char* key;
};

// The counts stand in the order max, min, default, so "50; 1; 0" gives max 50, min 1, def 0. A
// missing, blank or non-numeric count reads as 0, as in the Spacer and IO Module rows. With
// viaAdd, "Robot" takes 1, 1, 1 from the appended text, while "Robot; 16; 1; 1;" keeps its own
// numbers because they come first. The key keeps both separators even when a part is empty.
const RowCase kRows[] = {
    {"Accessory[Pump], Module; 3; 0; 0;", false, "Accessory", "Pump", "Module", 3, 0, 0,
     "Accessory, Pump, Module"},
    {"Position, Module; 50; 1; 0;", false, "Position", "", "Module", 50, 1, 0, "Position, , Module"},
    {"  Accessory [ Vertical Door after ] ;10;0;0;", false, "Accessory", "Vertical Door after", "", 10, 0, 0,
     "Accessory, Vertical Door after, "},
    {"Robot", true, "Robot", "", "", 1, 1, 1, "Robot, , "},
    {"Robot; 16; 1; 1;", true, "Robot", "", "", 16, 1, 1, "Robot, , "},
    {"Spacer; 25; x; ;", false, "Spacer", "", "", 25, 0, 0, "Spacer, , "},
    {"IO Module; 6; 0;", false, "IO Module", "", "", 6, 0, 0, "IO Module, , "},
};

TEST(AllowedObjectRow, ParsesNameTypesCountsAndKey) {
    for (const RowCase& c : kRows) {
        SCOPED_TRACE(c.row);
        AllowedObjectList list;
        if (c.viaAdd)
            AddAllowedObject(QString::fromLatin1(c.row), &list);
        else
            clsAllowedObject().Read(QString::fromLatin1(c.row), &list);
        // Stops here if the row added no rule, since Rules()[0] below needs one.
        ASSERT_EQ(list.Count(), 1);
        const clsAllowedObject& r = list.Rules()[0];
        EXPECT_EQ(r.Name, QString::fromLatin1(c.name));
        EXPECT_EQ(r.ObjTyp, QString::fromLatin1(c.objTyp));
        EXPECT_EQ(r.Typ, QString::fromLatin1(c.typ));
        EXPECT_EQ(r.max, c.max);
        EXPECT_EQ(r.Min, c.min);
        EXPECT_EQ(r.Def, c.def);
        EXPECT_EQ(r.Key, QString::fromLatin1(c.key));
    }
}

// The list belongs to the class and not to the object: the same pointer comes back after a second
// Module is made. A class that allows nothing still has a list, with a count of 0 as for Spacer,
// whereas after ClearModel the lookup gives null. Callers have to tell these two results apart.
TEST_F(ModelTest, RulesAreRegisteredOncePerClassUntilCleared) {
    MakeLine();
    auto rules = AllowedObjectsOf(QStringLiteral("Installation"));
    ASSERT_TRUE(rules);
    ASSERT_EQ(rules->Count(), 7);
    EXPECT_EQ(rules->Rules()[0].Key, QStringLiteral("Robot, , "));
    EXPECT_EQ(rules->Rules()[6].Key, QStringLiteral("Accessory, , "));
    auto module = CreateObjectOfClass(QStringLiteral("Module"));
    auto moduleRules = AllowedObjectsOf(QStringLiteral("Module"));
    ASSERT_EQ(moduleRules->Count(), 24);
    CreateObjectOfClass(QStringLiteral("Module"));
    EXPECT_EQ(AllowedObjectsOf(QStringLiteral("Module")), moduleRules) << "a second object takes the list";
    auto panel = CreateObjectOfClass(QStringLiteral("Control Panel"));
    const clsAllowedObject* io =
        AllowedObjectsOf(QStringLiteral("Control Panel"))->Item(QStringLiteral("IO Module, , "));
    ASSERT_TRUE(io);
    EXPECT_EQ(io->max, 6) << "(64 - 16) / 8";
    auto spacer = CreateObjectOfClass(QStringLiteral("Spacer"));
    EXPECT_EQ(AllowedObjectsOf(QStringLiteral("Spacer"))->Count(), 0);
    ClearModel();
    EXPECT_FALSE(AllowedObjectsOf(QStringLiteral("Module")));
}

// FindAllowedObject over a small line: the parent, the child asked for, both modes.
TEST_F(ModelTest, FindAllowedObjectPicksTheMostSpecificRuleAndCountsRoom) {
    clsCleaningLine* line = MakeLine();
    auto tanks = AddPositions(line, QStringList(10, QStringLiteral("Tank")));
    auto* loading = AddPositions(line, {QStringLiteral("Loading")})[0];
    auto* oven = AddPositions(line, {QStringLiteral("Oven")})[0];
    auto* carello = Add(line, QStringLiteral("Module"));
    carello->SetTyp(
        QStringLiteral("Carello")); // default answers: Yes (loading), input cancelled: 5 positions
    auto* chainMotorOwner = AddPositions(line, {QStringLiteral("Oven")})[0];
    Add(chainMotorOwner, QStringLiteral("Accessory"), QStringLiteral("Chain Motor"));
    auto* spacer = Add(line, QStringLiteral("Spacer"));
    (void)loading;
    // A tank gets its liquid by default; this one has lost it.
    FindNodeOfClass(tanks[0], QStringLiteral("Liquid"))->Remove();

    // The value bounded is expected when the last argument of FindAllowedObject is true, unbounded
    // when it is false. The 13 in the third label matches the ten tanks, one loading and two ovens
    // added directly to the line; the carriage's own five positions are not in it. A result of 0
    // covers both a child with no matching rule and a rule that is already used up, as with the
    // second chain motor.
    struct Case {
        const char* what;
        ModelObject* parent;
        const char* cls;
        const char* typ;
        int bounded, unbounded;
    } cases[] = {
        {"tank without liquid: rule Liquid, , Tank", tanks[0], "Liquid", "", 1, 1},
        {"oven has no liquid rule", oven, "Liquid", "", 0, 0},
        {"positions of any type: Position, , (125 - 13)", line, "Position", "Tank", 3, 115},
        {"loading positions: Position, Loading, ", line, "Position", "Loading", 1, 9},
        {"carriage takes loading positions", carello, "Position", "Loading", 5, 5},
        {"carriage takes no tank", carello, "Position", "Tank", 0, 0},
        {"a second cleaning line", root, "Cleaning Line", "", 0, 0},
        {"a second chain motor below an oven", chainMotorOwner, "Accessory", "Chain Motor", 0, 0},
        {"a spacer takes nothing", spacer, "Accessory", "", 0, 0},
        {"an unknown child class", line, "Robot", "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FindAllowedObject(c.parent, QString::fromLatin1(c.cls), QString::fromLatin1(c.typ), true),
                  c.bounded);
        EXPECT_EQ(FindAllowedObject(c.parent, QString::fromLatin1(c.cls), QString::fromLatin1(c.typ), false),
                  c.unbounded);
    }
}

} // namespace
