#include "ProcedureFixture.h"

using namespace orbel;

namespace {

class RobotTravelTest : public test::ProcedureFixture {
protected:
    static int Index(QChar id) { return LineIndexOfId(id); }
    static QString CenterX(QChar id) { return "X" + Nn(CoordinateNumber(kCoordCenter, Pos(id))); }
    // The robot stands at id, within the procedure of the movement.
    static void StandAt(QChar id, const QString& movement) {
        gMakeMovement = MovementOf(movement);
        ASSERT_TRUE(gMakeMovement) << movement.toStdString();
        gRobotPositionsStart = Index(id);
    }
    static int Message(const QString& key) { return gMMM->PrgKeys.Value(key); }
    static int Ipf(int robot, QChar id) { return MakeItemsOf(Robot(robot)).Ipf(Index(id)); }

    // One robot; the loading stations 0 and 1 each behind a door with a closed-door input.
    void LineWithTwoLoadingDoors() {
        BuildLine(1, 8);
        Pos('1')->SetTyp(QStringLiteral("Loading"));
        AddTreatment(QStringLiteral("023457"), QStringLiteral("01-01"));
        AddTreatment(QStringLiteral("123457"), QStringLiteral("02-02"));
        for (int k = 0; k < 2; ++k) {
            clsAccessory* door = Wired(Pos(QChar('0' + k)), QStringLiteral("Door"), 9 + k);
            In(9 + k)->SetObject(door);
            In(9 + k)->Action = io::Closed;
        }
        PrepareRobot(1);
        ASSERT_EQ(gDoors.size(), 3u);
    }
    // Two robots handing over at 3, with a trolley wider than a position.
    void TwoRobotLine(int robot) {
        BuildLine(2, 8);
        AddTreatment(QStringLiteral("0123-3467"), QStringLiteral("01-01"));
        gConfigFlags = 20;
        gRobotsWidth = 1;
        PrepareRobot(robot);
    }
};

} // namespace

TEST_F(RobotTravelTest, OutsideAProcedureTheXLineIsAlwaysWritten) {
    BuildLine(1, 8);
    AddTreatment(QStringLiteral("0123457"), QStringLiteral("01-01"));
    PrepareRobot(1);
    EXPECT_EQ(Lines(MakeGoToPosition(Index('3'), false, false)), QStringList{CenterX('3')});
    EXPECT_EQ(Lines(MakeGoToPosition(Index('3'), false, false)), QStringList{CenterX('3')});
    const QStringList unhook = Lines(MakeGoToPosition(Index('3'), true, false));
    EXPECT_GT(FindCoordinateIndex(kCoordUnhookRight, Pos('3')), 0);
    EXPECT_EQ(unhook, QStringList{"X" + Nn(FindCoordinateIndex(kCoordUnhookRight, Pos('3')))});
    Robot(1)->SetGrip(QStringLiteral("Square"));
    EXPECT_EQ(Lines(MakeGoToPosition(Index('4'), true, false)), QStringList{CenterX('4')});
    EXPECT_TRUE(MakeGoToPosition(0, false, true).isEmpty());
    EXPECT_TRUE(MakeGoToPosition(gASSP.size() + 1, false, true).isEmpty());
    EXPECT_EQ(FindCoordinateIndex(kCoordCenter, nullptr), 0);
}

TEST_F(RobotTravelTest, SameTargetWritesNoXLineUnlessForced) {
    BuildLine(1, 8);
    AddTreatment(QStringLiteral("0123457"), QStringLiteral("01-01"));
    PrepareRobot(1);
    StandAt('2', QStringLiteral("34"));
    EXPECT_EQ(Lines(MakeGoToPosition(Index('3'), false, false)), QStringList{CenterX('3')});
    EXPECT_EQ(gRobotPositionsStart, Index('3'));
    EXPECT_EQ(gLastX, CenterX('3').mid(1));
    EXPECT_TRUE(MakeGoToPosition(Index('3'), false, false).isEmpty());
    EXPECT_EQ(Lines(MakeGoToPosition(Index('3'), false, true)), QStringList{CenterX('3')});
    // The unhook coordinate is another X.
    const QStringList unhook = Lines(MakeGoToPosition(Index('3'), true, false));
    EXPECT_EQ(unhook, QStringList{"X" + Nn(FindCoordinateIndex(kCoordUnhookRight, Pos('3')))});
}

TEST_F(RobotTravelTest, OvenEndsHaveTheirOwnX) {
    BuildLine(1, 8);
    AddTreatment(QStringLiteral("0123457"), QStringLiteral("01-01"));
    Pos('4')->SetTyp(QStringLiteral("Oven"));
    PrepareRobot(1);
    StandAt('2', QStringLiteral("34"));
    const QStringList loading = Lines(MakeGoToPosition(Index('4'), false, false));
    EXPECT_EQ(loading, QStringList{"X" + Nn(FindCoordinateIndex(kCoordOvenLoadingX, Pos('4')))});
    StandAt('2', QStringLiteral("45"));
    const QStringList unloading = Lines(MakeGoToPosition(Index('4'), false, false));
    EXPECT_EQ(unloading, QStringList{"X" + Nn(FindCoordinateIndex(kCoordOvenUnloadingX, Pos('4')))});
    EXPECT_NE(FindCoordinateIndex(kCoordOvenLoadingX, Pos('4')), FindCoordinateIndex(kCoordOvenUnloadingX, Pos('4')));
}

TEST_F(RobotTravelTest, EachDoorOfTheLoadingAreaIsClosedBeforeEntryAndOpenedAfterExit) {
    LineWithTwoLoadingDoors();
    StandAt('3', QStringLiteral("02"));
    const QStringList entry = Lines(MakeGoToPosition(Index('0'), false, false));
    const QString close = "*" + Nn(Message(QStringLiteral("Close all doors on Loading")));
    const QString denied = "*" + Nn(Message(QStringLiteral("Access not allowed to Loading")));
    EXPECT_EQ(entry,
              (QStringList{close, "I09", "*00", "o09", denied, close, "I10", "*00", "o10", denied, CenterX('0')}));
    EXPECT_EQ(gMMM->Description(Message(QStringLiteral("Close all doors on Loading"))),
              QStringLiteral("Close all doors on Loading"));

    // Moving inside the area: no door lines.
    EXPECT_EQ(Lines(MakeGoToPosition(Index('1'), false, false)), QStringList{CenterX('1')});
    // Leaving it: the doors open again behind the robot.
    const QStringList exit = Lines(MakeGoToPosition(Index('3'), false, false));
    const QString allowed = "*" + Nn(Message(QStringLiteral("Access allowed to Loading")));
    EXPECT_EQ(exit, (QStringList{CenterX('3'), "O09", allowed, "O10", allowed}));

    // Without a travel the release lines are not written, the lines before still are.
    gLastX = CenterX('3').mid(1);
    StandAt('0', QStringLiteral("02"));
    EXPECT_TRUE(MakeGoToPosition(Index('3'), false, false).isEmpty());
    StandAt('3', QStringLiteral("02"));
    gLastX = CenterX('0').mid(1);
    EXPECT_EQ(Lines(MakeGoToPosition(Index('0'), false, false)).size(), 10);
    // Only a loading movement looks at the loading doors.
    StandAt('3', QStringLiteral("23"));
    gLastX.clear();
    EXPECT_EQ(Lines(MakeGoToPosition(Index('0'), false, false)), QStringList{CenterX('0')});
}

TEST_F(RobotTravelTest, LidsStillMovingOnTheWayAreAwaited) {
    BuildLine(1, 8);
    AddTreatment(QStringLiteral("0123457"), QStringLiteral("01-01"));
    clsAccessory* opening = Accessory(Pos('4'), QStringLiteral("Lid"));
    In(3)->SetObject(opening);
    In(3)->Action = io::Opened;
    clsAccessory* closing = Accessory(Pos('2'), QStringLiteral("Lid"));
    In(4)->SetObject(closing);
    In(4)->Action = io::Closed;
    PrepareRobot(1);
    StandAt('1', QStringLiteral("34"));
    gPendingLidOpen.Add(QStringLiteral("4"), Pos('4'));
    gPendingLidClose.Add(QStringLiteral("2"), Pos('2'));
    gPendingLidOpen.Add(QStringLiteral("6"), Pos('6'));

    const QStringList lines = Lines(MakeGoToPosition(Index('5'), false, false));
    const int closedMessage = Message(QStringLiteral("Waiting until lid is closed on2"));
    const int openedMessage = Message(QStringLiteral("Waiting until lid is opened on4"));
    const QString openedText = "Waiting until lid is opened on " + Pos('4')->Text();
    EXPECT_EQ(lines, (QStringList{"*" + Nn(closedMessage), "I04", "*00", "*" + Nn(openedMessage),
                                  "I03;" + openedText, "*00", CenterX('5')}));
    EXPECT_EQ(gMMM->Description(openedMessage), openedText);
    // Awaited lids are no longer pending; the one not passed still is.
    EXPECT_EQ(gPendingLidClose.Count(), 0);
    EXPECT_EQ(gPendingLidOpen.Keys(), QStringList{"6"});
    // Travelling back the other way passes 6 no more.
    EXPECT_EQ(Lines(MakeGoToPosition(Index('3'), false, false)), QStringList{CenterX('3')});
}

TEST_F(RobotTravelTest, StopLightsTowardsThePreviousRobot) {
    TwoRobotLine(2);
    ASSERT_EQ(gRobotPositions.front(), QChar('3'));
    const QChar first = gRobotPositions[0], second = gRobotPositions[1], third = gRobotPositions[2];
    ASSERT_NE(Ipf(2, second), 0);
    const QString sbrKey = QStringLiteral("Stop Light for ") + QString::number(Robot(1)->id);

    // Into its first position: a plain call.
    StandAt(third, QStringLiteral("46"));
    QStringList lines = Lines(MakeGoToPosition(Index(first), false, false));
    const int n = gSBR->PrgKeys.Value(sbrKey);
    ASSERT_GT(n, 0);
    const QString description = "Stop Light for " + Robot(1)->Text();
    EXPECT_EQ(lines, (QStringList{"s" + Nn(n) + ";" + description, CenterX(first)}));
    const int f = Index(first);
    const int waiting = Message(QStringLiteral("Waiting at") + Robot(1)->Key());
    EXPECT_EQ(Lines(gSBR->Description(n)),
              (QStringList{"?" + Nn(n) + ";" + description, "B" + Nn(MakeItemsOf(Robot(2)).Ipf(f + 1)),
                           "*" + Nn(waiting), "u" + Nn(MakeItemsOf(Robot(1)).Ipf(f - 1)), "*00", "R"}));
    EXPECT_EQ(gMMM->Description(waiting), "Waiting at " + Robot(1)->Text());

    // Into its second position for a movement that does not start at the first: test, then a
    // conditional call.
    StandAt(third, QStringLiteral("46"));
    lines = Lines(MakeGoToPosition(Index(second), false, false));
    EXPECT_EQ(lines, (QStringList{"V" + Nn(Ipf(2, first)), "K00S" + Nn(n) + ";" + description, CenterX(second)}));
    // Leaving the two positions: its flag is released after the travel.
    lines = Lines(MakeGoToPosition(Index(third), false, false));
    EXPECT_EQ(lines, (QStringList{CenterX(third), "b" + Nn(Ipf(2, second))}));
    // A movement that takes at the first position writes nothing on the way to the second.
    StandAt(first, QStringLiteral("34"));
    EXPECT_EQ(Lines(MakeGoToPosition(Index(second), false, false)), QStringList{CenterX(second)});
}

TEST_F(RobotTravelTest, StopLightsTowardsTheNextRobot) {
    TwoRobotLine(1);
    const QChar last = gRobotPositions.back();
    const QChar secondLast = gRobotPositions[gRobotPositions.size() - 2];
    const QChar before = gRobotPositions[gRobotPositions.size() - 3];
    ASSERT_NE(Ipf(1, secondLast), 0);
    const QString sbrKey = QStringLiteral("Stop Light for ") + QString::number(Robot(2)->id);
    const QString description = "Stop Light for " + Robot(2)->Text();

    // At a procedure's start, where the robot may still stand beside the transfer position
    // holding this stop light from a put there, it takes it only when it does not hold it.
    StandAt(before, QStringLiteral("12"));
    QStringList lines = Lines(MakeGoToPosition(Index(secondLast), false, false));
    const int n = gSBR->PrgKeys.Value(sbrKey);
    ASSERT_GT(n, 0);
    const int l = Index(last);
    const QString own = Nn(MakeItemsOf(Robot(1)).Ipf(l - 1));
    EXPECT_EQ(lines, (QStringList{"V" + own, "K00S" + Nn(n) + ";" + description, CenterX(secondLast)}));
    const QString theirs = Nn(MakeItemsOf(Robot(2)).Ipf(l + 1));
    const int waiting = Message(QStringLiteral("Waiting at") + Robot(2)->Key());
    EXPECT_EQ(Lines(gSBR->Description(n)),
              (QStringList{"?" + Nn(n) + ";" + description, "*" + Nn(waiting), "u" + theirs, "*00", "B" + own,
                           "V" + theirs, "K00c00", "b" + own, "H00S" + Nn(n), "R"}));
    // Beside the transfer position, where its put leaves it holding this stop light when the
    // transfer position was occupied, the robot goes on holding it; it takes it when it does not.
    lines = Lines(MakeGoToPosition(Index(last), false, false));
    EXPECT_EQ(lines, (QStringList{"V" + own, "K00S" + Nn(n) + ";" + description, CenterX(last)}));
    lines = Lines(MakeGoToPosition(Index(before), false, false));
    EXPECT_EQ(lines, (QStringList{CenterX(before), "b" + Nn(Ipf(1, secondLast))}));
    // From further away it holds none.
    lines = Lines(MakeGoToPosition(Index(last), false, false));
    EXPECT_EQ(lines, (QStringList{"s" + Nn(n) + ";" + description, CenterX(last)}));
    StandAt(secondLast, QStringLiteral("12"));
    gLastX.clear();
    lines = Lines(MakeGoToPosition(Index(before), false, false));
    EXPECT_EQ(lines, (QStringList{CenterX(before), "b" + Nn(Ipf(1, secondLast))}));
    // Back beside the transfer position from where a travel left it: only while a basket stands
    // on the transfer position.
    lines = Lines(MakeGoToPosition(Index(secondLast), false, false));
    EXPECT_EQ(lines, (QStringList{"V" + Nn(Ipf(1, last)), "H00S" + Nn(n) + ";" + description, CenterX(secondLast)}));
}

TEST_F(RobotTravelTest, NoStopLightsWithOneRobotOrANarrowTrolley) {
    TwoRobotLine(2);
    const QChar first = gRobotPositions[0], third = gRobotPositions[2];
    gRobotsWidth = 0;
    StandAt(third, QStringLiteral("46"));
    EXPECT_EQ(Lines(MakeGoToPosition(Index(first), false, false)), QStringList{CenterX(first)});
    EXPECT_FALSE(gSBR->PrgKeys.Contains(QStringLiteral("Stop Light for ") + QString::number(Robot(1)->id)));

    BuildLine(1, 8);
    AddTreatment(QStringLiteral("0123457"), QStringLiteral("01-01"));
    gRobotsWidth = 1;
    PrepareRobot(1);
    StandAt('3', QStringLiteral("34"));
    for (QChar id : QStringLiteral("0125671"))
        EXPECT_EQ(Lines(MakeGoToPosition(Index(id), false, false)), QStringList{CenterX(id)}) << id.toLatin1();
}

TEST_F(RobotTravelTest, ClosedLidWaitLeavesASharedUltrasoundPendingWhileAnotherLidOpens) {
    BuildLine(1, 8);
    AddTreatment(QStringLiteral("0123457"), QStringLiteral("01-01"));
    // One ultrasound output for the tanks 2 and 4, both with lids.
    for (QChar id : {QChar('2'), QChar('4')}) {
        Wired(Pos(id), QStringLiteral("Ultrasound"), 7);
        Accessory(Pos(id), QStringLiteral("Lid"));
    }
    PrepareRobot(1);
    StandAt('3', QStringLiteral("34"));
    gPendingLidClose.Add(QStringLiteral("2"), Pos('2'));
    gPendingLidOpen.Add(QStringLiteral("4"), Pos('4'));
    const QStringList lines = Lines(MakeWaitLidClosed(Pos('2')));
    const int message = Message(QStringLiteral("Waiting until lid is closed on2"));
    // Only the wait: the ultrasound is not restarted while the lid of 4 is open.
    EXPECT_EQ(lines, (QStringList{"*" + Nn(message), "I00", "*00"}));
    EXPECT_TRUE(gPendingUltrasounds.Contains(QStringLiteral("7K")));
    EXPECT_FALSE(gPendingLidClose.Contains(QStringLiteral("2")));

    // With no other lid opening the wait restarts it and it is pending no more.
    gPendingUltrasounds.Clear();
    gPendingLidOpen.Clear();
    gPendingLidClose.Add(QStringLiteral("2"), Pos('2'));
    const QStringList restarted = Lines(MakeWaitLidClosed(Pos('2')));
    EXPECT_GT(restarted.size(), 3);
    EXPECT_EQ(restarted.mid(0, 3), (QStringList{"*" + Nn(message), "I00", "*00"}));
    EXPECT_FALSE(gPendingUltrasounds.Contains(QStringLiteral("7K")));
}
