/*
 * Checks how a robot's program sections give out numbers: the bounds of a section, when a key gets
 * its old number back, and what a full section does. Most tests build a line, start a make and
 * make a robot, in that order, and then ask GetPrgNumber or FindFreePrgNumber. The answers depend
 * on global state, such as the current robot's sections, gConfigFlags and the last number given,
 * so the order of requests within a test matters. The prompter records the boxes shown, which are
 * compared along with the numbers; 0 is the answer to a request that got nothing.
 */
#include "GeneratorFixture.h"

#include "generator/ProgramCheck.h"

#include <algorithm>
#include <vector>

using namespace orbel;
using orbel::test::GeneratorFixture;

namespace {

// The ASSERT in FillMessages ends only that helper, not the test that called it, so its callers
// ask HasFatalFailure() before they go on.
class Sections : public GeneratorFixture {
protected:
    // One robot being made, every message number given out.
    void FillMessages() {
        BuildLine(1, 4);
        StartMake();
        MakeRobot(1);
        // Each key is new, so "text 1" gets 1 and "text 99" gets 99, and the section is then
        // exactly full.
        for (int k = 1; k <= 99; ++k)
            ASSERT_EQ(GetPrgNumber(QString(), QStringLiteral("text %1").arg(k), QStringLiteral("MMM")), k);
    }
};

} // namespace

// Rebuilds the section catalogue under both settings of gVer1104 and compares it with a fixed
// table. The setting has to change before InitializeDescriptions, since that call builds the
// sections the loop then looks up.
TEST_F(Sections, CatalogueBoundsAndNames) {
    BuildLine(1, 4);
    clsProgrammer* unit = Robot(1)->Programmer();
    struct Case {
        const char* code;
        const char* name;
        int lower, upper;
    };
    // Only HCR and NNN begin at 0, so for them 0 is a real entry as well as the "nothing found"
    // answer. The coordinates end at 63, one short of the usual 64.
    const Case cases[] = {{"PRG", "Programs", 1, 66},          {"SUB", "Subroutines", 1, 64},
                          {"PRC", "Procedures", 1, 64},        {"SBX", "Indirect Subroutines", 1, 64},
                          {"SBR", "Reserved Subroutines", 1, 64}, {"MMM", "Messages", 1, 99},
                          {"PRN", "Procedure Names", 1, 64},   {"TMR", "Timers", 1, 64},
                          {"OOO", "Outputs", 1, 64},           {"FFF", "Flags", 1, 64},
                          {"III", "Inputs", 1, 64},            {"XXX", "X Coordinates", 1, 63},
                          {"YYY", "Y Coordinates", 1, 63},     {"HCR", "Historic Cells", 0, 65},
                          {"NNN", "Numbers", 0, 64}};
    for (bool ver1104 : {false, true}) {
        gVer1104 = ver1104;
        unit->InitializeDescriptions();
        for (const Case& c : cases) {
            auto s = unit->PrgItem(QString::fromLatin1(c.code));
            // This is an ASSERT because the next lines dereference the section.
            ASSERT_TRUE(s) << c.code;
            EXPECT_EQ(s->Lower(), c.lower) << c.code;
            EXPECT_EQ(s->Upper(), c.upper) << c.code;
            EXPECT_EQ(s->Parent(), unit);
            EXPECT_EQ(unit->ItemNames().Value(QString::fromLatin1(c.code)), QString::fromLatin1(c.name));
        }
        // CCC is the one section tested here whose presence follows the setting; a code without a
        // section gives a pointer that tests false.
        EXPECT_EQ(static_cast<bool>(unit->PrgItem(QStringLiteral("CCC"))), ver1104);
        EXPECT_EQ(unit->ItemNames().Value(QStringLiteral("OFL")), QStringLiteral("Local Flags"));
        EXPECT_EQ(unit->ItemNames().Value(QStringLiteral("IPC")), QStringLiteral("Common Physical Inputs"));
        // The sections stand in catalogue order.
        EXPECT_EQ(unit->PrgItems().Keys().mid(0, 3), (QStringList{"PRG", "SUB", "PRC"}));
    }
    // Outside the bounds: empty on reading, ignored on writing.
    auto prg = unit->PrgItem(QStringLiteral("PRG"));
    // PRG runs from 1 to 66, so 67 and 0 are the nearest numbers outside on either side.
    prg->SetDescription(67, QStringLiteral("x"));
    prg->SetDescription(0, QStringLiteral("x"));
    EXPECT_TRUE(prg->Description(67).isEmpty());
    EXPECT_TRUE(prg->Description(0).isEmpty());
    // One item for each number from 1 to 66: the write to 67 did not make the array grow.
    EXPECT_EQ(prg->Arr().items.size(), 66u);
}

TEST_F(Sections, SameKeySameNumberAndSharedFlagKeys) {
    BuildLine(2, 4);
    // Splits the 64 flags: 1 to 48 are common, 49 to 64 are local.
    gConfigFlags = 48;
    StartMake();
    MakeRobot(1);
    struct Case {
        const char* section;
        const char* key;
        bool local;
        int expected;
    };
    // Keys are exact; the first description stays; a local and a common request share the
    // flag keys; "Sbr" is the SBR section.
    const Case cases[] = {
        {"OOO", "Pump on", false, 1}, {"OOO", "Pump on", false, 1}, {"OOO", "pump on", false, 2},
        {"FFF", "Busy", true, 49},    {"FFF", "Busy", false, 49},   {"FFF", "Door", false, 1},
        {"Sbr", "Wait", false, 1},    {"SBR", "Wait", false, 1},    {"NNN", "First", false, 1},
        {"HCR", "Free", false, 1},
    };
    // The rows build on each other and must keep their order. "Busy" is first asked for as a local
    // flag and gets 49, so the later common request finds that key and returns 49 too. No common
    // number has been used by then, which is why "Door" gets 1. HCR and NNN also give 1 first,
    // although their lower bound is 0.
    for (const Case& c : cases)
        EXPECT_EQ(GetPrgNumber(QStringLiteral("first"), QString::fromLatin1(c.key), QString::fromLatin1(c.section),
                               c.local),
                  c.expected)
            << c.section << ' ' << c.key;
    // A known key returns its number before the description matters, so "second" is not stored.
    EXPECT_EQ(GetPrgNumber(QStringLiteral("second"), QStringLiteral("Pump on"), QStringLiteral("OOO")), 1);
    EXPECT_EQ(gOOO->Description(1), QStringLiteral("first"));
    // An empty description is the key itself.
    const int n = GetPrgNumber(QString(), QStringLiteral("Lift up"), QStringLiteral("TMR"));
    EXPECT_EQ(gTMR->Description(n), QStringLiteral("Lift up"));
    EXPECT_EQ(Messages(), 0);
}

// With gConfigFlags at 0 and a single robot, the make settles on 10 common flags, so local flags
// begin at 11. The two ranges are searched separately: after local flag 11 the next common request
// still gets 2.
TEST_F(Sections, OneRobotGetsTenCommonFlags) {
    BuildLine(1, 4);
    gConfigFlags = 0;
    StartMake();
    MakeRobot(1);
    EXPECT_EQ(GetPrgNumber(QString(), QStringLiteral("common"), QStringLiteral("FFF"), false), 1);
    EXPECT_EQ(gConfigFlags, 10);
    EXPECT_EQ(GetPrgNumber(QString(), QStringLiteral("local"), QStringLiteral("FFF"), true), 11);
    EXPECT_EQ(GetPrgNumber(QString(), QStringLiteral("common 2"), QStringLiteral("FFF"), false), 2);
}

TEST_F(Sections, LocalFlagsRunOutIntoCommonFlagsThenNothing) {
    BuildLine(2, 4);
    gConfigFlags = 48;
    StartMake();
    MakeRobot(1);
    // Takes all 16 local flags, 49 to 64, so that the next local request has to look elsewhere.
    for (int k = 49; k <= 64; ++k)
        ASSERT_EQ(GetPrgNumber(QString(), QStringLiteral("local %1").arg(k), QStringLiteral("FFF"), true), k);
    // The highest free common flag serves instead, with an information message.
    EXPECT_EQ(GetPrgNumber(QString(), QStringLiteral("one more"), QStringLiteral("FFF"), true), 48);
    ASSERT_EQ(Messages(), 1);
    EXPECT_EQ(product.prompter.shown[0].text,
              QStringLiteral("Run out of Local Flags\r\nUsing Common Flag instead of Local!"));
    EXPECT_EQ(product.prompter.shown[0].icon, MsgIcon::Information);
    EXPECT_EQ(product.prompter.shown[0].title, Robot(1)->Text());
    // The borrowed common flag is stored like any other, so 48 is taken from here on.
    EXPECT_EQ(gFFF->Description(48), QStringLiteral("one more"));

    // Flag 48 already belongs to "one more", so filling 1 to 47 leaves the whole section without a
    // free number.
    for (int k = 1; k <= 47; ++k)
        gFFF->SetDescription(k, QStringLiteral("used"));
    product.prompter.shown.clear();
    product.prompter.ExpectBox(QStringLiteral("Run out of Common Flags"));
    product.prompter.ExpectBox(QStringLiteral("Run out of Flags"));
    // The local range is full, so the request tries the common range and then gives up. Each of
    // the two steps has its own box, in this order.
    EXPECT_EQ(GetPrgNumber(QString(), QStringLiteral("none left"), QStringLiteral("FFF"), true), 0);
    EXPECT_EQ(product.prompter.Texts(), (QStringList{"Run out of Common Flags", "Run out of Flags"}));
    // The key keeps its 0: asking again says nothing more.
    EXPECT_EQ(GetPrgNumber(QString(), QStringLiteral("none left"), QStringLiteral("FFF"), true), 0);
    EXPECT_EQ(Messages(), 2);
}

// Shows that the rotation is shared between robots while the occupied numbers are each robot's
// own. Robot 2 starts at 4 only because robot 1 stopped at 3.
TEST_F(Sections, ProceduresRotateAcrossRobotsAndRunOut) {
    BuildLine(2, 4);
    gConfigFlags = 48;
    StartMake();
    MakeRobot(1);
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(GetPrgNumber(QString(), QStringLiteral("move %1").arg(k), QStringLiteral("PRC")), k);
    MakeRobot(2);
    // Robot 2's procedures continue after robot 1's, up to 64, then start at 1 again.
    for (int k = 4; k <= 64; ++k)
        ASSERT_EQ(GetPrgNumber(QString(), QStringLiteral("move %1").arg(k), QStringLiteral("PRC")), k);
    // 1 is free in robot 2's section although robot 1 uses its own 1, so the wrap is no shortage
    // and shows no box.
    EXPECT_EQ(GetPrgNumber(QString(), QStringLiteral("move 65"), QStringLiteral("PRC")), 1);
    EXPECT_EQ(Messages(), 0);
    // Robot 2's own sections still have 2 and 3 free; then each request runs out and the
    // fourth shortage is silent.
    product.prompter.ExpectBox(QStringLiteral("Run out of Procedures"));
    // Robot 2 now holds 4 to 64 and 1, which is 62 numbers; 2 and 3 are the last two.
    EXPECT_EQ(GetPrgNumber(QString(), QStringLiteral("move 66"), QStringLiteral("PRC")), 2);
    EXPECT_EQ(GetPrgNumber(QString(), QStringLiteral("move 67"), QStringLiteral("PRC")), 3);
    // Four new keys meet a full section. Each gets 0, but only the first three show a box.
    for (int k = 68; k <= 71; ++k)
        EXPECT_EQ(GetPrgNumber(QString(), QStringLiteral("move %1").arg(k), QStringLiteral("PRC")), 0);
    EXPECT_EQ(product.prompter.Texts(), (QStringList{"Run out of Procedures", "Run out of Procedures",
                                                     "Run out of Procedures"}));
    EXPECT_EQ(product.prompter.shown[0].icon, MsgIcon::Exclamation);
    // The counter goes on after the boxes stop, so it reads 4 against three texts.
    EXPECT_EQ(gRunOutPRC, 4);
}

// With one robot the numbers begin at 1, so 64 requests fill the section exactly. The 65th finds
// nothing free after the wrap and gets 0.
TEST_F(Sections, SixtyFifthProcedureOfOneRobot) {
    BuildLine(1, 4);
    StartMake();
    MakeRobot(1);
    for (int k = 1; k <= 64; ++k)
        ASSERT_EQ(GetPrgNumber(QString(), QStringLiteral("move %1").arg(k), QStringLiteral("PRC")), k);
    product.prompter.ExpectBox(QStringLiteral("Run out of Procedures"));
    EXPECT_EQ(GetPrgNumber(QString(), QStringLiteral("move 65"), QStringLiteral("PRC")), 0);
    EXPECT_EQ(product.prompter.Texts(), QStringList{"Run out of Procedures"});
}

TEST_F(Sections, MessagesWrapAfterNinetyNine) {
    FillMessages();
    if (HasFatalFailure()) return;
    product.prompter.ExpectBox(QStringLiteral("Run out of Messages"));
    EXPECT_EQ(GetPrgNumber(QString(), QStringLiteral("text 100"), QStringLiteral("MMM")), 0);
    // The rotation has passed 99 and stands at 1 again, even though the request itself got no
    // number.
    EXPECT_EQ(gLastMMM, 1);
    EXPECT_EQ(product.prompter.Texts(), QStringList{"Run out of Messages"});
    // Message numbers never take the shortage limit of the routines.
    for (int k = 0; k < 4; ++k)
        GetPrgNumber(QString(), QStringLiteral("more %1").arg(k), QStringLiteral("MMM"));
    // One box for "text 100" and one for each of the four further keys; procedures would have gone
    // silent after three.
    EXPECT_EQ(Messages(), 5);
}

// A message in brackets is how the logger follows a basket (take, put, visit, chain step):
// left at 00 the basket is lost to the logger, and the make's last word names the shortage.
// Any other message 00 only clears the unit's display.
TEST_F(Sections, AMessageTheLoggerFollowsLeftAt00IsNamedInTheMakesLastWord) {
    // The section has to be full beforehand, so that every description below ends at 00 and only
    // its form decides what is reported.
    FillMessages();
    if (HasFatalFailure()) return;
    product.prompter.ExpectBox(QStringLiteral("Run out of Messages"));
    product.prompter.ExpectBox(QStringLiteral("The program cannot run as written:"));
    struct Case {
        const char* description;
        bool named;
    };
    for (const Case c : {Case{"Waiting for basket", false}, Case{"[T3]Take from 03 Tank", true},
                         Case{"[U5]Chain step", true}}) {
        SCOPED_TRACE(c.description);
        // Boxes and notes of the previous case have to go, or an unnamed case after a named one
        // would still be reported.
        product.prompter.shown.clear();
        ResetMakeNotes();
        const QString description = QString::fromLatin1(c.description);
        // The description is also the key. Each case therefore asks for a new key and searches the
        // full section instead of getting a remembered 0.
        EXPECT_EQ(GetPrgNumber(description, description, QStringLiteral("MMM")), 0);
        ReportMakeNotes(QString());
        const QStringList told = product.prompter.Texts();
        // The shortage box always comes; ReportMakeNotes adds a second one only for a bracketed
        // message. The ASSERT also guards the back() below.
        ASSERT_EQ(told.size(), c.named ? 2 : 1) << told.join('|').toStdString();
        if (c.named) {
            EXPECT_TRUE(told.back().endsWith(QStringLiteral("\r\nA: Run out of Messages"))) << told.back().toStdString();
        }
    }
}

// A robot made again because a message the logger follows was left at 00 numbers those
// messages first, in the order they were asked for; its display messages take what is left and
// the rotation ends where it ended the first time, so the next robot is numbered as before.
// Only when the logger's messages alone exceed the section does the make's last word name it.
TEST_F(Sections, MadeAgainTheMessagesTheLoggerFollowsAreNumberedFirst) {
    BuildLine(1, 4);
    // The last word is due only in the case of 100 followed messages, so both boxes are allowed
    // for all cases and Saw() decides at the end.
    product.prompter.AllowBox(QStringLiteral("Run out of Messages"));
    product.prompter.AllowBox(QStringLiteral("The program cannot run as written:"));
    struct Case {
        int display, followed;
        bool named;
    };
    // 99 and 1: the display messages fill the section, and the followed one is left at 00 until it
    // goes first. 60 and 60: the first make numbers 39 followed messages, 61 to 99, and leaves 21
    // at 00; the second gives them 1 to 60. 0 and 100: one is left over whatever the order.
    for (const Case c : {Case{99, 1, false}, Case{60, 60, false}, Case{0, 100, true}}) {
        SCOPED_TRACE(testing::Message() << c.display << " display, " << c.followed << " followed");
        // The robot's messages: the display ones first, then those the logger follows.
        const auto makeRobot = [&c] {
            // Goes through the whole make again, so that both passes ask for the same keys in the
            // same order and can be compared.
            StartMake();
            MakeRobot(1);
            std::vector<int> followed;
            for (int k = 1; k <= c.display; ++k)
                GetPrgNumber(QString(), QStringLiteral("text %1").arg(k), QStringLiteral("MMM"));
            for (int k = 1; k <= c.followed; ++k) {
                const QString take = QStringLiteral("[T%1]Take from %1").arg(k);
                followed.push_back(GetPrgNumber(take, take, QStringLiteral("MMM")));
            }
            return followed;
        };
        ResetMakeNotes();
        makeRobot();
        const int lastFirstTime = gLastMMM;
        // A copy, so the first make's list stands whatever the second make does to the map.
        const LoggerMessages asked = gLoggerMessages[Robot(1)->id];
        ASSERT_TRUE(asked.leftAt00);
        // The list holds every followed message asked for, those that did get a number included;
        // otherwise the second make could not put them all in front.
        ASSERT_EQ(static_cast<int>(asked.asked.size()), c.followed);
        // This has to be in place before the robot is made again. It is cleared afterwards so that
        // the first make of the next case starts without a preferred order.
        gLoggerMessagesFirst[Robot(1)->id] = asked.asked;
        ResetMakeNotes();
        const std::vector<int> followed = makeRobot();
        gLoggerMessagesFirst.clear();
        // At most 99 can be numbered; of 100 followed messages the last has no number to compare.
        for (int k = 0; k < std::min(c.followed, 99); ++k)
            EXPECT_EQ(followed[static_cast<std::size_t>(k)], k + 1);
        EXPECT_EQ(gLastMMM, lastFirstTime);
        // Drops the shortage boxes of both makes, so that only the last word can be seen below.
        product.prompter.shown.clear();
        ReportMakeNotes(QString());
        EXPECT_EQ(product.prompter.Saw(QStringLiteral("The program cannot run as written:")), c.named);
    }
}

TEST_F(Sections, ReservedCellsAndNumbers) {
    BuildLine(2, 4);
    StartMake();
    // Each robot has its own sections, so cell 1 is free again for robot 2. Cell 64 is described
    // for robot 1 but empty for robot 2, and this moves the search from the top.
    for (int robot : {1, 2}) {
        MakeRobot(robot);
        EXPECT_EQ(gHCR->Description(0), QStringLiteral("Cell 00 is for latest lecture.")) << robot;
        EXPECT_EQ(gHCR->Description(65), QStringLiteral("This is the 'Waste Basket' cell")) << robot;
        EXPECT_EQ(gHCR->Description(64).isEmpty(), robot == 2);
        EXPECT_EQ(FindFreePrgNumber(QStringLiteral("HCR")), 1);
        // With true the search runs downwards. 65 is the waste basket and 64 is taken for robot 1,
        // which leaves 63; robot 2 gets 64.
        EXPECT_EQ(FindFreePrgNumber(QStringLiteral("HCR"), true), robot == 1 ? 63 : 64);
        EXPECT_EQ(FindFreePrgNumber(QStringLiteral("NNN")), 1);
        // Finding a cell also reserves it, so a second search would not return 1 again.
        EXPECT_EQ(gHCR->Description(1), kReserved);
    }
    EXPECT_EQ(gRobotPositions, PositionsOfRobot(2));
    EXPECT_EQ(gRobotPositionsStart, 0);
    // A run-out key keeps cell 0's own description.
    for (int n = 1; n <= 65; ++n)
        if (gHCR->Description(n).isEmpty()) gHCR->SetDescription(n, QStringLiteral("used"));
    product.prompter.ExpectBox(QStringLiteral("Run out of Historic Cells"));
    // The answer 0 is also the number of a real cell. The description "late" must not be written
    // there, which the next line checks.
    EXPECT_EQ(GetPrgNumber(QStringLiteral("late"), QStringLiteral("late"), QStringLiteral("HCR")), 0);
    EXPECT_EQ(gHCR->Description(0), QStringLiteral("Cell 00 is for latest lecture."));
    EXPECT_EQ(product.prompter.Texts(), QStringList{"Run out of Historic Cells"});
}

TEST_F(Sections, CoordinatesRunOut) {
    BuildLine(1, 4);
    StartMake();
    MakeRobot(1);
    clsRobot* robot = Robot(1);
    // Type 0 is what makes a coordinate free. Only free ones are set to 40, so positions the line
    // already uses keep their type.
    for (int axis = 0; axis <= 1; ++axis)
        for (int i = 1; i <= 63; ++i)
            if (robot->Coord(axis, i)->Typ() == 0) robot->Coord(axis, i)->SetTyp(40);
    // Frees a single point on axis 1, the one searched as "Y"; axis 0 stays full for the "X"
    // search.
    robot->Coord(1, 12)->SetTyp(0);
    EXPECT_EQ(FindFreePrgNumber(QStringLiteral("Y")), 12);
    EXPECT_EQ(robot->Coord(1, 12)->Typ(), 0); // nothing is marked
    EXPECT_EQ(Messages(), 0);
    EXPECT_EQ(FindFreePrgNumber(QStringLiteral("X")), 0);
    ASSERT_EQ(product.prompter.Texts(), QStringList{"Run of coordinates"});
    EXPECT_EQ(product.prompter.shown[0].title, kAppTitle);
    // Without a robot being made there is nothing to give.
    gMakeRobot.reset();
    EXPECT_EQ(FindFreePrgNumber(QStringLiteral("OOO")), 0);
    EXPECT_EQ(GetPrgNumber(QString(), QStringLiteral("k"), QStringLiteral("OOO")), 0);
}

TEST_F(Sections, DefinedRoutines) {
    BuildLine(1, 4);
    StartMake();
    MakeRobot(1);
    // A complete routine: a head line with its number, one instruction and the closing R line.
    const QString sub = MakePrgLine(QStringLiteral("<05"), QStringLiteral("Wait")) +
                        MakePrgLine(QStringLiteral("O01")) + MakePrgLine(QStringLiteral("R"));
    gSUB->SetDescription(5, sub);
    gSBR->SetDescription(5, sub);
    gPRC->SetDescription(6, kReserved);
    struct Case {
        const char* section;
        int number;
        bool defined;
    };
    // The section code may be in lower case. The same text counts as defined in SUB but not in
    // SBR, and a reserved or empty procedure is not defined.
    const Case cases[] = {{"SUB", 5, true},  {"sub", 5, true},  {"SBR", 5, false},
                          {"PRC", 6, false}, {"PRC", 7, false}, {"OOO", 5, false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsPrgDefined(QString::fromLatin1(c.section), c.number), c.defined) << c.section << c.number;
    // Cutting the last character removes the carriage return that ends the R line, and the routine
    // no longer counts as complete.
    gSUB->SetDescription(5, sub.chopped(1));
    EXPECT_FALSE(IsPrgDefined(QStringLiteral("SUB"), 5));
}

TEST_F(Sections, KeepNumberingReservesAndScansLowestFree) {
    BuildLine(1, 4);
    StartMake();
    MakeRobot(1);
    EXPECT_EQ(GetPrgNumber(QString(), QStringLiteral("a"), QStringLiteral("PRC")), 1);
    EXPECT_EQ(GetPrgNumber(QString(), QStringLiteral("b"), QStringLiteral("PRC")), 2);
    // Gives procedure 1 a body and leaves 2 without one, so that the snapshot holds both kinds.
    gPRC->SetDescription(1, MakePrgLine(QStringLiteral("=01")) + MakePrgLine(QStringLiteral("R")));
    gTakeSnapshot = true;
    SnapshotSections();
    ASSERT_EQ(gSectionSnapshots.count(Robot(1)->id), 1u);

    // The second make finds the first one's keys again; the routines are reserved until made.
    gKeepNumbering = true;
    StartMake();
    // The snapshot goes in after StartMake and before MakeRobot, so that MakeRobot already finds
    // the old keys and turns their routines into reserved ones, even the finished body of
    // procedure 1.
    Robot(1)->Programmer()->SetPrgItems(gSectionSnapshots[Robot(1)->id]);
    MakeRobot(1);
    EXPECT_EQ(gPRC->Description(1), kReserved);
    EXPECT_EQ(gPRC->Description(2), kReserved);
    EXPECT_EQ(GetPrgNumber(QString(), QStringLiteral("b"), QStringLiteral("PRC")), 2);
    // Takes 3 by hand, without a key. The new key "c" must step over it and the reserved 1 and 2,
    // and gets 4.
    gPRC->SetDescription(3, QStringLiteral("x"));
    EXPECT_EQ(GetPrgNumber(QString(), QStringLiteral("c"), QStringLiteral("PRC")), 4);
    // The rotation is not used while numbering is kept; the number came from a search for the
    // lowest free one.
    EXPECT_EQ(gLastPRC, 0);
}
