// The program file's parts against texts written by hand: the unit block of a robot and of
// an external liftout, the header's keyed fields, the liftout programs and the destinations
// part read back.

#include "MakeFixture.h"

#include "generator/Destinations.h"
#include "generator/ProgramFile.h"
#include "generator/ProgrammerVersions.h"
#include "generator/SequenceAnalysis.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsCoordinate.h"
#include "model/objects/clsPrgItem.h"
#include "model/objects/clsProgrammer.h"

#include <QFile>
#include <QFileInfo>

namespace orbel::test {
namespace {

// Checks the text of the program file's parts by comparing generated strings with literals spelled
// out in full. Each test first builds a line with the fixture, then adds the descriptions,
// accessories or treatments it needs, and calls one generator function; the destinations test
// instead runs the whole make and reads its file back. The generators read global state, so that
// state has to be prepared before the call. In the expected texts E opens a keyed field, C ends a
// line, and S closes a list entry in a unit block but opens a line in a liftout program.
const QChar E(27), C(13), S(2);

// Robot A's unit with a few described numbers and one coordinate per axis.
clsRobot* PrepareRobot() {
    // Takes the first robot of the installation, so BuildLine must have run before.
    clsRobot* r = gRobots.Objects().front();
    r->SetUnitPortNumber(3);
    clsProgrammer* u = r->Programmer();
    u->InitializeDescriptions();
    // The blanks around "Start" and the blank description 2 are deliberate: the expected field is
    // 01Start alone, so texts are trimmed and blank ones get no entry.
    u->PrgItem(QStringLiteral("III"))->SetDescription(1, QStringLiteral(" Start "));
    u->PrgItem(QStringLiteral("III"))->SetDescription(2, QStringLiteral("   "));
    u->PrgItem(QStringLiteral("OOO"))->SetDescription(12, QStringLiteral("Lid"));
    u->PrgItem(QStringLiteral("HCR"))->SetDescription(0, QStringLiteral("Latest"));
    u->PrgItem(QStringLiteral("HCR"))->SetDescription(65, QStringLiteral("Waste"));
    u->PrgItem(QStringLiteral("NNN"))->SetDescription(0, QStringLiteral("Zero"));
    // Clears indices 1 to 63 on both axes, so that only the two coordinates set below can appear
    // in the block.
    for (int axis = 0; axis <= 1; ++axis)
        for (int i = 1; i <= 63; ++i)
            r->Coord(axis, i)->Reset();
    // Written as 0703001250: index 07, type 03, then the value in six digits. The 99.5 below
    // becomes 1228000100, rounded up to 100.
    r->Coord(0, 7)->SetCoordinate(1250.0, nullptr, false, true, 3, true, false, 0);
    r->Coord(1, 12)->SetCoordinate(99.5, nullptr, false, true, 28, true, false, 0);
    return r;
}

TEST_F(MakeTest, RobotBlockOfVersion1201HasEveryField) {
    BuildLine(1, 4);
    clsRobot* r = PrepareRobot();
    // Fields without entries, such as Timers and Flags, still appear with their key. In Coordinate
    // Types a character 3 stands between the X entries and the Y entries.
    const QString expected =
        QStringLiteral("\r\n[") + E + "Port = 3" + C + E + "Name = " + r->Text() + C + E + "Number = 1" + C + E +
        "Run Stop Output = 0" + C + E + "Type = " + r->Typ() + C + E + "Use Prg 65 = -1" + C + E + "With Robot = 1" + C +
        E + "XonXoff = 0" + C + E + "Inputs = 01Start" + S + C + E + "Outputs = 12Lid" + S + C + E + "Timers = " + C + E +
        "Coordinate X = " + C + E + "Coordinate Y = " + C + E + "Cell = 00Latest" + S + "65Waste" + S + C + E +
        "Flags = " + C + E + "Numbers = 00Zero" + S + C + E + "Cases = " + C + E + "Coordinate Types = 0703001250" + S +
        QChar(3) + "1228000100" + S + C + "]\r\n";
    EXPECT_EQ(MakeProgrammerBlock(r), expected);
}

TEST_F(MakeTest, RobotBlockBeforeVersion1104HasNoRobotXonXoffOrCases) {
    BuildLine(1, 4);
    clsRobot* r = PrepareRobot();
    gVer1104 = false;
    const QString block = MakeProgrammerBlock(r);
    // Restored before the checks, because the flag is global and later tests rely on it.
    gVer1104 = true;
    EXPECT_FALSE(block.contains(QStringLiteral("With Robot = 1")));
    EXPECT_FALSE(block.contains(QStringLiteral("XonXoff = 0")));
    EXPECT_FALSE(block.contains(QStringLiteral("Cases = ")));
    // The two fields sit next to each other only if nothing is left in the place of With Robot and
    // XonXoff.
    EXPECT_TRUE(block.contains(E + QStringLiteral("Use Prg 65 = -1") + C + E + QStringLiteral("Inputs = ")));
}

TEST_F(MakeTest, LiftoutBlockAndProgramsPerCodeOfTheMasterBasketsThatVisitIt) {
    BuildLine(1, 6);
    clsPosition* tank = Pos(3);
    auto liftout = CreateObjectOfClass(QStringLiteral("Accessory"));
    liftout->SetTyp(QStringLiteral("External Liftout"));
    auto* a = dynamic_cast<clsAccessory*>(AddObjectNode(tank, tvwChild, liftout));
    ASSERT_NE(a, nullptr);
    AddTreatment(Seq(QStringLiteral("012345")), QStringLiteral("04-05"));
    // This sequence skips place 2, where the liftout hangs, so code 07 must get no program; codes
    // 04 and 05 each get one.
    AddTreatment(Seq(QStringLiteral("01345")), QStringLiteral("07-07"));
    gMakeLiftouts.clear();
    // Fills the global list by hand, since no make runs here to collect the liftouts.
    gMakeLiftouts.emplace_back(a);
    const QString p = QStringLiteral("Program for Basket Code");
    auto program = [&](const char* code, const char* bare) {
        return S + QStringLiteral("#") + code + ";" + p + " " + bare + C + S +
               "S255Y000;Immerge the basket without touching the bottom of the tank" + C + S + "'00\"05;Pause" + C + S +
               "S255Y100;Just below the surface" + C + S + "S150Y120;Basket has exited completely" + C + S +
               "S255Y255;Highest position" + C + S + "J" + C;
    };
    const QString expected = QStringLiteral("\r\n[") + E + "Port = 0" + C + E + "Name = " + a->Text() + C + E +
                             "Number = 1" + C + E + "Type = External Liftout" + C + "]\r\n{" + program("04", "4") +
                             program("05", "5") + "}\r\n";
    EXPECT_EQ(MakeLiftoutPrograms(), expected);
}

TEST_F(MakeTest, HeaderCountsTheLiftoutsAsUnitsButTheInformationTellsThemApart) {
    BuildLine(2, 8);
    AddTreatment(Seq(QStringLiteral("01234-4567")), QStringLiteral("01-01"));
    const QString header = MakeProgramHeader(2, 1);
    EXPECT_TRUE(header.startsWith(E + QStringLiteral("General Info = ")));
    // The keyed count is 3, from 2 robots plus 1 liftout. These fields end in CR LF, unlike those
    // of a unit block.
    const QString keyed = E + QStringLiteral("Programmer Version = Ver 12.01\r\n") + E +
                          QStringLiteral("Number of Robots = 3\r\n") + E + QStringLiteral("ExternalIOs = 0\r\n") + E +
                          QStringLiteral("ConfigInputs = %1\r\n").arg(gConfigInputs) + E +
                          QStringLiteral("ConfigOutputs = %1\r\n").arg(gConfigOutputs) + E +
                          QStringLiteral("ConfigFlags = %1\r\n\r\n").arg(gConfigFlags);
    EXPECT_TRUE(header.endsWith(keyed)) << header.right(200).toStdString();
    // Skips 16 characters, the escape and the 15 of "General Info = ", and stops at the next
    // escape; searching from 1 passes over the leading one.
    const QString info = header.mid(16, header.indexOf(E, 1) - 16);
    // The information's lines are separated by CR alone.
    EXPECT_FALSE(info.left(info.size() - 2).contains(QChar(10)));
    // The CR on both sides makes the match cover a whole line.
    EXPECT_TRUE(info.contains(C + QStringLiteral("Number of Robots = 2") + C));
    EXPECT_TRUE(info.contains(C + QStringLiteral("Number of External Liftouts = 1") + C));
    EXPECT_TRUE(info.contains(QStringLiteral("[QVG = ") + gProjectFile + QStringLiteral("]")));
    EXPECT_TRUE(info.contains(C + QStringLiteral("Installation Structure")));
    EXPECT_TRUE(info.contains(QStringLiteral("LOGIC SCHEME")));
}

TEST_F(MakeTest, WrittenDestinationsReadBackIntoTheSameCells) {
    BuildLine(2, 8);
    AddTreatment(Seq(QStringLiteral("01234-4567")), QStringLiteral("01-02"));
    AddTreatment(Seq(QStringLiteral("01(23)4-4567")), QStringLiteral("03-03"));
    WireAndSave();
    MakeFromMenu();
    ASSERT_TRUE(QFileInfo::exists(ProgramPath())) << answers.Texts().join('|').toStdString();
    // A copy is needed because reading back refills gDestinations; without it the table would be
    // compared with itself.
    const DestinationsTable made = gDestinations;
    // Two empty tables would agree in every cell, so an empty one must stop the test here.
    ASSERT_FALSE(made.Empty());
    EXPECT_TRUE(ReadDestinationsTable(Written()).isEmpty());
    for (int p = 1; p <= gLinePositions.Count(); ++p)
        for (int code = 1; code <= 64; ++code)
            EXPECT_EQ(gDestinations.Cell(p, code), made.Cell(p, code)) << p << " " << code;
    // The remark markers the basket-code programs may leave never reach the file.
    EXPECT_FALSE(Written().contains(QStringLiteral("\u00A7;*")));
}

} // namespace
} // namespace orbel::test
