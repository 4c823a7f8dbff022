/*
 * Checks the program lines that open and close a tank's lid, and the choice of a place where the
 * robot waits out of the way. A test builds the line with SetUpLine, starts a movement with Begin
 * and then sets gRobotPositionsStart, the line index the robot starts from. The functions under
 * test read this state from globals and also leave results there, such as pending lids or the
 * robot's new position, so a second call in one test starts from what the first one left.
 */
#include "AccessoryLinesFixture.h"

#include "generator/ValidationLog.h"
#include "model/objects/clsPrgItem.h"

#include <QFile>
#include <QTemporaryDir>

using namespace orbel;

namespace {

// A loading station '0', tanks '1' to '5', an unloading station '6'; tank '3' has a lid
// opened by output 5, closed by output 6, with inputs 7 (opened) and 8 (closed).
class LidsAndWaitingTest : public test::AccessoryLinesFixture {
protected:
    // An empty tankType leaves tank '3' with the type StartLine gave it. The lid is kept in the
    // fixture because the tests hand it to the functions together with its position.
    void SetUpLine(const QString& lidType = QStringLiteral("Lid"), const QString& tankType = {}) {
        StartLine(7);
        if (!tankType.isEmpty()) Pos('3')->SetTyp(tankType);
        lid = Accessory(Pos('3'), lidType, QStringLiteral("Lid 3"));
        Wire(5, QStringLiteral("Opening"), lid);
        Wire(6, QStringLiteral("Closing"), lid);
        WireInput(7, QStringLiteral("Opened"), lid);
        WireInput(8, QStringLiteral("Closed"), lid);
    }
    void Begin(const QString& movementIds) {
        StartRobotMake();
        // Cells run from 10 to 16, so a cell number in an expected line names its position: H13
        // belongs to tank '3', H14 to tank '4'.
        for (QChar id : QStringLiteral("0123456")) Pos(id)->Cell = id.digitValue() + 10;
        // The two ids are source and destination: "13" goes from '1' to '3'. The index 3 comes
        // back as "Prc 03" in the validation log.
        movement.Movement = movementIds;
        movement.Index = 3;
        gMakeMovement = &movement;
    }
    static int At(QChar id) { return LineIndexOfId(id); }
    // Looks the coordinate number up instead of fixing it, so the expected X lines hold whatever
    // index the position was given.
    static QString CenterX(QChar id) { return QStringLiteral("X") + TwoDigits(CoordinateNumber(1, Pos(id))); }

    clsAccessory* lid = nullptr;
    clsMovement movement;
};

} // namespace

TEST_F(LidsAndWaitingTest, TheLidWaitingPositionPrefersTanksBelowAndAvoidsInterference) {
    struct Case {
        const char* interference;
        const char* oven;
        QChar location;
        QChar expected;
    };
    // The robot looks for a place near tank '3'. With nothing marked it takes '2'; with '1' and
    // '2' marked it passes over the loading station '0' and goes up to '4'; with '4' and '5'
    // marked as well, '0' is accepted after all.
    const std::vector<Case> cases{
        {"", "", '3', '2'},
        {"12", "", '3', '4'},      // the loading station is no strict choice
        {"1245", "", '3', '0'},    // relaxed: the loading station will do
        {"2", "2", '3', '2'},      // an oven suits even as interference position
        {"", "", '5', '5'},        // a robot elsewhere waits where it is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.interference) + " at " + QString(c.location).toStdString());
        SetUpLine();
        for (QChar id : QString::fromLatin1(c.oven)) Pos(id)->SetTyp(QStringLiteral("Oven"));
        Begin(QStringLiteral("13"));
        for (QChar id : QString::fromLatin1(c.interference)) Pos(id)->Interference = true;
        gRobotPositionsStart = At(c.location);
        EXPECT_EQ(FindLidWaitingPosition(Pos('3')), At(c.expected));
        // Gives the next row a fresh line. The framework calls TearDown once more after the last
        // row but does not repeat SetUp between rows, so what a row needs must come from SetUpLine
        // and Begin.
        TearDown();
    }
}

TEST_F(LidsAndWaitingTest, AnInternalLidOpensAndClosesWithoutTravel) {
    SetUpLine(QStringLiteral("Internal Lid"));
    Begin(QStringLiteral("13"));
    gRobotPositionsStart = At('3');
    // The opposite output goes off before the wanted one goes on, so opening and closing are not
    // driven together. Closing adds a line on input 7, "Opened", and not on input 8.
    EXPECT_EQ(Instructions(MakeOpenLid(Pos('3'), lid)), (QStringList{"o06", "O05"}));
    EXPECT_TRUE(gPendingLidOpen.Contains(Pos('3')->ID));
    EXPECT_EQ(Instructions(MakeCloseLid(Pos('3'), lid)), (QStringList{"o05", "O06", "i07"}));
    EXPECT_TRUE(gPendingLidClose.Contains(Pos('3')->ID));
}

TEST_F(LidsAndWaitingTest, AMotorisedLidIsOpenedFromTheWaitingPosition) {
    SetUpLine();
    Begin(QStringLiteral("13"));
    gRobotPositionsStart = At('3');
    const QStringList lines = Instructions(MakeOpenLid(Pos('3'), lid));
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines.contains(CenterX('2')));
    // The lid's two outputs must come last: the robot has to be on its way to '2' before the lid
    // under it moves.
    EXPECT_EQ(lines.mid(lines.size() - 2), (QStringList{"o06", "O05"}));
}

TEST_F(LidsAndWaitingTest, ASourceLidStaysOpenWhenTheNextMovementUsesThePositionAgain) {
    SetUpLine(QStringLiteral("Internal Lid"));
    Begin(QStringLiteral("36")); // to the last position: never a next movement
    clsMovement back;
    back.Movement = QStringLiteral("31");
    // The second movement starts at '3' again, which is the reason to leave the lid open. The list
    // holds pointers to local objects, so it is emptied before they go out of scope.
    gRobotMovements = {&movement, &back};
    gRobotPositionsStart = At('3');
    gCloseLids = true;

    const QStringList call = Lines(MakeCloseLid(Pos('3'), lid));
    ASSERT_EQ(call.size(), 1);
    ASSERT_TRUE(call[0].startsWith(QStringLiteral("s")));
    EXPECT_EQ(call[0].section(';', 1), QStringLiteral("Leave lid open on ") + Pos('3')->Text());
    EXPECT_TRUE(gLidLeftOpenCheck);
    // The call "sNN" carries the subroutine's number in its second and third characters. The body
    // repeats that number in its header, puts a line on cell 13 (tank '3') ahead of the three
    // ordinary closing lines, and ends with R.
    EXPECT_EQ(Instructions(gSBR->Description(call[0].mid(1, 2).toInt())),
              (QStringList{QStringLiteral("?") + call[0].mid(1, 2), "H13c00", "o05", "O06", "i07", "R"}));

    // Without the option the lid is simply closed.
    gCloseLids = false;
    // Reset by hand, or the flag set by the first call would hide whether the second call sets it.
    gLidLeftOpenCheck = false;
    EXPECT_EQ(Instructions(MakeCloseLid(Pos('3'), lid)), (QStringList{"o05", "O06", "i07"}));
    EXPECT_FALSE(gLidLeftOpenCheck);
    gRobotMovements.clear();
}

TEST_F(LidsAndWaitingTest, AHotAirSourceIsAlwaysClosed) {
    SetUpLine(QStringLiteral("Internal Lid"), QStringLiteral("Hot Air"));
    Begin(QStringLiteral("34"));
    clsMovement back;
    back.Movement = QStringLiteral("31");
    gRobotMovements = {&movement, &back};
    // The option is on and "31" uses the tank again, as in the test before, so the tank's type is
    // what makes the lid close at once.
    gCloseLids = true;
    EXPECT_EQ(Instructions(MakeCloseLid(Pos('3'), lid)), (QStringList{"o05", "O06", "i07"}));
    EXPECT_FALSE(gLidLeftOpenCheck);
    gRobotMovements.clear();
}

TEST_F(LidsAndWaitingTest, UltrasoundsSharedWithAnotherTankWaitForTheLid) {
    SetUpLine(QStringLiteral("Internal Lid"));
    clsAccessory* us3 = Accessory(Pos('3'), QStringLiteral("Ultrasound"));
    clsAccessory* us4 = Accessory(Pos('4'), QStringLiteral("Ultrasound"));
    Wire(9, QStringLiteral("Activation"), us3);
    // Both ultrasounds hang on output 9. Opening the lid of '3' must therefore switch it off
    // first, which also stops tank '4', and the output is noted as pending.
    Wire(9, QStringLiteral("Activation"), us4);
    Begin(QStringLiteral("31"));
    gDestinationMinTime = QStringLiteral("'01\"00");

    EXPECT_EQ(Instructions(MakeOpenLid(Pos('3'), lid)), (QStringList{"o09", "o06", "O05"}));
    EXPECT_TRUE(gPendingUltrasounds.Contains(QStringLiteral("9K")));
    // The source's own ultrasound is not restarted; the other tank's is, when it holds a basket.
    const QStringList calls = Lines(MakePendingUltrasounds(0));
    ASSERT_EQ(calls.size(), 1);
    // Cell 14 is tank '4'. A restart for the source itself would have named cell 13.
    EXPECT_TRUE(calls[0].startsWith(QStringLiteral("H14S")));
    EXPECT_EQ(calls[0].section(';', 1), QStringLiteral("Activate pending ultrasounds ") + Pos('4')->Text());
}

TEST_F(LidsAndWaitingTest, TheNonInterferencePositionIsTheNearestSuitableOne) {
    SetUpLine();
    Begin(QStringLiteral("13"));
    gMakeMovement = nullptr; // the startup program
    gRobotPositionsStart = At('6');
    EXPECT_EQ(Instructions(MakeGoToNonInterferencePosition()), QStringList{CenterX('5')});
    gRobotPositionsStart = 0; // unknown: the robot's second position
    EXPECT_EQ(Instructions(MakeGoToNonInterferencePosition()), QStringList{CenterX('1')});

    // Standing at a suitable position already: it stays, no X line.
    gMakeMovement = &movement;
    gRobotPositionsStart = At('3');
    // gLastX holds the number without its letter, hence mid(1). It says that the robot already
    // stands on that coordinate.
    gLastX = CenterX('3').mid(1);
    EXPECT_FALSE(Instructions(MakeGoToNonInterferencePosition()).join(' ').contains(QLatin1Char('X')));
}

TEST_F(LidsAndWaitingTest, TheTakeWaitingPositionLeavesALiddedSourceFree) {
    SetUpLine();
    Begin(QStringLiteral("31"));
    gRobotPositionsStart = At('5');
    EXPECT_TRUE(Instructions(MakeGoToTakeWaitingPosition(Pos('3'), lid)).contains(CenterX('4')));
    // The first call moves the robot's position in the globals, so the start is put back. gLastX
    // is cleared too, or a remembered coordinate could suppress the X line expected next.
    gRobotPositionsStart = At('5');
    gLastX.clear();
    // Without a lid the robot waits over the source itself.
    EXPECT_TRUE(Instructions(MakeGoToTakeWaitingPosition(Pos('3'), nullptr)).join(' ').contains(QLatin1Char('X')));
    EXPECT_EQ(gRobotPositionsStart, At('3'));
}

TEST_F(LidsAndWaitingTest, ChainEndOfAnOrdinaryPositionIsItself) {
    SetUpLine();
    EXPECT_EQ(ChainEndOf('3'), QChar('3'));
}

TEST_F(LidsAndWaitingTest, WithNowhereToWaitTheRobotStaysAndAValidationRunLogsIt) {
    SetUpLine();
    Begin(QStringLiteral("13"));
    // Marks everything but '3' itself, the loading and unloading stations included, so that even
    // the relaxed choice finds nothing.
    for (QChar id : QStringLiteral("012456")) Pos(id)->Interference = true;
    gRobotPositionsStart = At('3');
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    gValidationLogPath = dir.filePath(QStringLiteral("validation.log"));
    gValidationRunning = kTrue;
    EXPECT_EQ(FindLidWaitingPosition(Pos('3')), At('3'));
    gValidationRunning = kFalse;
    // The path points into the temporary folder, which is deleted when the test ends, so it must
    // not stay in the global.
    gValidationLogPath.clear();
    QFile log(dir.filePath(QStringLiteral("validation.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains(Robot(1)->Text() + QStringLiteral(" - Prc 03, ") + Pos('1')->Text() +
                              QStringLiteral(" > ") + Pos('3')->Text()));
    EXPECT_TRUE(text.contains(QStringLiteral("Could not find suitable non-interference position to go to")));
    EXPECT_TRUE(text.contains(QStringLiteral("Remaining on current position. ") + Pos('3')->Text()));
}
