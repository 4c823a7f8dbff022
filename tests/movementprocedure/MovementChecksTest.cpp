/*
 * Checks the generator functions that write program lines for robot movements: minimum and maximum
 * times, FIFO and conveyor checks, liftout, agitation restarts, timers and messages. Where a model
 * is needed, a test builds a line, adds a treatment, prepares the robot and only then calls a Make
 * function, comparing the returned lines and the subroutine stored on the way. Numbers of
 * subroutines, flags, timers and messages are handed out by text key in global lists, so the tests
 * look them up by key after the call instead of fixing them.
 */
#include "ProcedureFixture.h"

#include "generator/MainRoutine.h"
#include "generator/ProgramCheck.h"

using namespace orbel;

namespace {

class MovementChecksTest : public test::ProcedureFixture {
protected:
    // One robot on eight positions (0 loading, 1 to 6 tanks, 7 unloading), movements analysed.
    void PrepareSimpleLine(const QString& sequence = QStringLiteral("0123457")) {
        BuildLine(1, 8);
        // The default sequence leaves out tank 6, so 5 is followed directly by 7 and the movement
        // "57" exists.
        AddTreatment(sequence, QStringLiteral("01-01"));
        PrepareRobot(1);
    }
    // The two lists hold the whole program text of a routine under its number, while PrgKeys leads
    // from a key to that number. Tests check that a number is above 0 before they use it to fetch
    // a text.
    static QString Sbr(int n) { return gSBR->Description(n); }
    static QString Sub(int n) { return gSUB->Description(n); }
    static int SbrOf(const QString& key) { return gSBR->PrgKeys.Value(key); }
    // Every Y coordinate of the robot taken by a user coordinate.
    static void FillYCoordinates() {
        // Only coordinates of type 0, the free ones, are changed. Those already assigned to a
        // position keep their type and number, so positions prepared earlier still find theirs.
        for (int i = 1; i <= 63; ++i)
            if (clsCoordinate* c = gMakeRobot->Coord(1, i); c && c->Typ() == 0) c->SetTyp(clsCoordinate::kUser);
    }
};

} // namespace

// The largest time that can be written is 99 minutes 59 seconds, or 5999 seconds. From 6000 on the
// text stays at that value instead of wrapping, and a negative time is written as zero.
TEST_F(MovementChecksTest, TimesAreWrittenInMinutesAndSecondsAndNeverOverflow) {
    const struct {
        int seconds;
        const char* text;
    } cases[] = {{0, "'00\"00"},  {5, "'00\"05"},    {60, "'01\"00"},   {90, "'01\"30"},
                 {5999, "'99\"59"}, {6000, "'99\"59"}, {72000, "'99\"59"}, {-3, "'00\"00"}};
    for (const auto& c : cases)
        EXPECT_EQ(SecondsTimeText(c.seconds), QString::fromUtf8(c.text)) << c.seconds;
}

TEST_F(MovementChecksTest, MinimumTimeOfOvensFifosAndCriticalPositions) {
    BuildLine(1, 8);
    AddTreatment(QStringLiteral("01(23)457"), QStringLiteral("01-01"));
    PrepareRobot(1);
    clsPosition* oven = Pos('5');
    oven->SetTyp(QStringLiteral("Oven"));
    oven->SetMinTime(120);
    // With 120 seconds and four baskets the expected times are 4 x 120 = 480 seconds, '08"00, for
    // the whole oven and 120 / 4 = 30 seconds for one basket's share. Without a movement and
    // without asking for the share, the plain 120 seconds remain.
    oven->SetMaxBaskets(4);
    clsPosition* tank = Pos('4');
    tank->SetMinTime(100);
    // Filled by hand, not taken from the treatment. It is also passed together with the oven
    // although it names 3 and 4: the position given as argument decides which time is used.
    clsMovement plain;
    plain.Movement = QStringLiteral("34");
    clsMovement fifo;
    fifo.Movement = QStringLiteral("12");
    fifo.FIFOput = true;
    fifo.FIFOp = QStringLiteral("23");

    // The whole oven when a movement puts into it, one basket's share without one.
    EXPECT_EQ(MinimumTimeText(oven, &plain, false, 0), QStringLiteral("'08\"00"));
    EXPECT_EQ(MinimumTimeText(oven, nullptr, true, 0), QStringLiteral("'00\"30"));
    EXPECT_EQ(MinimumTimeText(oven, &plain, true, 0), QStringLiteral("'00\"30"));
    EXPECT_EQ(MinimumTimeText(oven, nullptr, false, 0), QStringLiteral("'02\"00"));
    // A FIFO put waits for all its places.
    EXPECT_EQ(MinimumTimeText(tank, &fifo, false, 0), QStringLiteral("'03\"20"));
    // A critical residence time shorter than the minimum time cuts it.
    tank->SetRespectMax(40);
    EXPECT_EQ(MinimumTimeText(tank, &plain, false, 0), QStringLiteral("'00\"40"));
    // The critical time of 40 seconds cuts only when a movement is given; without one the full 100
    // seconds are written. That is why the code times below, asked without a movement, are not cut
    // either.
    EXPECT_EQ(MinimumTimeText(tank, nullptr, false, 0), QStringLiteral("'01\"40"));
    // A basket code's own time, the position's time when the code has none.
    tank->SetCodeMinTime(3, 75);
    EXPECT_EQ(MinimumTimeText(tank, nullptr, false, 3), QStringLiteral("'01\"15"));
    EXPECT_EQ(MinimumTimeText(tank, nullptr, false, 4), QStringLiteral("'01\"40"));
    // Four baskets of half an hour: more minutes than the unit can write.
    oven->SetMinTime(1800);
    // 4 x 1800 seconds are 120 minutes and end at the upper limit, while the share of 1800 / 4 =
    // 450 seconds still fits as '07"30.
    EXPECT_EQ(MinimumTimeText(oven, &plain, false, 0), QStringLiteral("'99\"59"));
    EXPECT_EQ(MinimumTimeText(oven, nullptr, true, 0), QStringLiteral("'07\"30"));
}

TEST_F(MovementChecksTest, SbxCallsByProgrammerVersion) {
    PrepareSimpleLine();
    // Asking for the number under the same key and list as the generator makes both meet at one
    // subroutine, whatever number it has.
    const int clear = GetPrgNumber(QStringLiteral("Clear Flags used by Sbx"), QStringLiteral("Clear Flags used by Sbx"),
                                   QStringLiteral("SBR"));
    // The case value is written only when gVer1104 is set and the value is not 0. A comment gets
    // exactly one semicolon, whether or not it brings its own, and the call that clears the flags
    // has to stand before the Sbx call.
    const struct {
        bool ver1104;
        int caseValue;
        const char* comment;
        bool clear;
        QStringList lines;
    } cases[] = {
        {true, 63, "", false, {"E05-63"}},
        {false, 63, "", false, {"E05"}},
        {true, 0, "note", false, {"E05;note"}},
        {true, 7, ";note", true, {"s" + Nn(clear) + ";Clear Flags used by Sbx", "E05-07;note"}},
    };
    for (const auto& c : cases) {
        gVer1104 = c.ver1104;
        EXPECT_EQ(Lines(MakeSbxCallLine(5, c.caseValue, QString::fromLatin1(c.comment), c.clear)), c.lines)
            << c.ver1104 << " " << c.caseValue;
    }
}

TEST_F(MovementChecksTest, FifoFullCheckLeavesWhenAPlaceIsFree) {
    PrepareSimpleLine();
    // Positions without cells: the FIFO always counts as full.
    Pos('0')->Cell = 0;
    Pos('7')->Cell = 0;
    const QStringList calls = Lines(MakeFifoFullCheck(QStringLiteral("07")));
    // Subroutine and flag share one key text but live in different lists, so their numbers are
    // independent of each other.
    const int n = SbrOf(QStringLiteral("Flag for FIFO full: 07"));
    const int ff = gFFF->PrgKeys.Value(QStringLiteral("Flag for FIFO full: 07"));
    ASSERT_GT(n, 0);
    EXPECT_GT(ff, gConfigFlags); // a local flag
    EXPECT_EQ(calls, (QStringList{"s" + Nn(n) + ";FIFO full: 07", "V" + Nn(ff),
                                  "H00c00;Next destination is occupied FIFO 07"}));
    // Without a cell a place gets no K line, so nothing stands between the b and B lines of the
    // flag and the routine always reaches the second.
    EXPECT_EQ(Lines(Sbr(n)), (QStringList{"?" + Nn(n) + ";FIFO full: 07", "b" + Nn(ff), "B" + Nn(ff), "R"}));

    Lines(MakeFifoFullCheck(QStringLiteral("23")));
    const int m = SbrOf(QStringLiteral("Flag for FIFO full: 23"));
    const QString f = Nn(gFFF->PrgKeys.Value(QStringLiteral("Flag for FIFO full: 23")));
    // Here both places have cells. Their K lines stand in the order of the FIFO between the two
    // flag lines, so a free place can leave the routine before the B line is reached.
    EXPECT_EQ(Lines(Sbr(m)), (QStringList{"?" + Nn(m) + ";FIFO full: 23", "b" + f, "K" + Nn(Pos('2')->Cell) + "c00",
                                          "K" + Nn(Pos('3')->Cell) + "c00", "B" + f, "R"}));
}

TEST_F(MovementChecksTest, DisableDecrementSubroutineSetsItsLocalFlag) {
    PrepareSimpleLine();
    const QString n = MakeDisableDecrementSbr();
    const int flag = gFFF->PrgKeys.Value(QStringLiteral("Disable Decrement of FIFO counters"));
    EXPECT_GT(flag, gConfigFlags);
    EXPECT_EQ(Lines(Sbr(n.toInt())), (QStringList{"?" + n + ";Disable Decrement of FIFO counters",
                                                 "B" + Nn(flag) + ";Disable Decrement of FIFO counters", "R"}));
    // A second request returns the number already made for the key.
    EXPECT_EQ(MakeDisableDecrementSbr(), n);
}

TEST_F(MovementChecksTest, MaximumTimeCheckReadsThePositionsTimerAndIsMadeOnce) {
    PrepareSimpleLine();
    clsPosition* critical = Pos('4');
    critical->SetRespectMax(300);
    // The limit has to be set before this call, since its value is written into the subroutine.
    const QString call = MakeMaxTimeCheck(critical);
    // The key ends with the position's ID, whereas the visible description below ends with its
    // text. Renaming a position therefore changes the description but not the key.
    const int n = SbrOf(QStringLiteral("Check position with Maximum Time 4"));
    ASSERT_GT(n, 0);
    const QString description = QStringLiteral("Check position with Maximum Time ") + critical->Text();
    EXPECT_EQ(Lines(call), QStringList{"H" + Nn(critical->Cell) + "S" + Nn(n) + ";" + description});
    const QStringList body = Lines(Sbr(n));
    ASSERT_GE(body.size(), 4);
    EXPECT_EQ(body[0], "?" + Nn(n) + ";" + description);
    // The position's own timer, which runs its basket's time, is the one tested.
    EXPECT_EQ(body[1], "e" + Nn(critical->Cell) + "'00\"30;Max Time in " + critical->Text() + " = 300 seconds");
    // Then the take from the position (its procedure generated on the way).
    const clsMovement* take = MovementOf(QStringLiteral("45"));
    // The take from 4 is the movement to the next position of the sequence, 5. Its Index is the
    // procedure number that the P in the line refers to, and making the check also has to define
    // that procedure, or the line would call an empty number.
    ASSERT_TRUE(take);
    EXPECT_EQ(body[2], "H" + Nn(critical->Cell) + "P" + Nn(take->Index));
    EXPECT_TRUE(IsPrgDefined(QStringLiteral("PRC"), take->Index));
    EXPECT_EQ(body.back(), QStringLiteral("R"));

    // Asked again: the call only.
    const QString stored = Sbr(n);
    // The same call text comes back and the stored subroutine is not written again, so several
    // movements can ask for the check of one position.
    EXPECT_EQ(MakeMaxTimeCheck(critical), call);
    EXPECT_EQ(Sbr(n), stored);
}

TEST_F(MovementChecksTest, MaximumTimeCheckWithoutTimerSaysSo) {
    PrepareSimpleLine();
    clsPosition* critical = Pos('4');
    critical->SetRespectMax(300);
    // Cell 0 stands for a position without a timer. The subroutine is still made, so that its call
    // stays valid, but it carries a notice in place of the timer test.
    critical->Cell = 0;
    MakeMaxTimeCheck(critical);
    const int n = SbrOf(QStringLiteral("Check position with Maximum Time 4"));
    const QString title = QStringLiteral("Could not find timer for") + critical->Text();
    EXPECT_TRUE(Lines(Sbr(n)).contains(QStringLiteral("§;") + title)) << Sbr(n).toStdString();
}

TEST_F(MovementChecksTest, RobotLiftoutLines) {
    PrepareSimpleLine();
    clsMovement m;
    m.Movement = QStringLiteral("34");
    // Assigns the start and end coordinates of position 3 before the lines are made; the generator
    // then has to use these same numbers.
    const int s = CoordinateNumber(kCoordStartLiftout, Pos('3'));
    const int e = CoordinateNumber(kCoordEndLiftout, Pos('3'));
    EXPECT_EQ(Lines(MakeRobotLiftoutLines(&m, Pos('3'))),
              (QStringList{"Y" + Nn(s), "v250Y" + Nn(e) + ";  End Liftout"}));
    // A movement from a position where nothing was put down waits 5 seconds between the two
    // coordinates.
    m.FromNoDep = true;
    EXPECT_EQ(Lines(MakeRobotLiftoutLines(&m, Pos('3'))),
              (QStringList{"Y" + Nn(s), "'00\"05", "v250Y" + Nn(e) + ";  End Liftout"}));

    // No Y coordinate left for another position: no line the unit would refuse, and no
    // program from this make.
    FillYCoordinates();
    m.FromNoDep = false;
    // Empties the notes first, so that the refusals read below come from this one call.
    ResetMakeNotes();
    EXPECT_EQ(Lines(MakeRobotLiftoutLines(&m, Pos('5'))), QStringList{});
    const QString robot = gMakeRobot->Text().trimmed() + QStringLiteral(": ");
    // Both missing coordinates are reported, not just the first, and no partial line is written.
    EXPECT_EQ(ProgramRefusals(),
              (QStringList{robot + "No starting coordinate for Robot Liftout found! " + Pos('5')->Text(),
                           robot + "No ending coordinate for Robot Liftout found! " + Pos('5')->Text()}));
    // The notes are global; leaving these refusals behind would make a later check believe its
    // program was refused.
    ResetMakeNotes();
}

TEST_F(MovementChecksTest, SharedAgitationIsRestartedWhereABasketStays) {
    BuildLine(1, 8);
    AddTreatment(QStringLiteral("0123457"), QStringLiteral("01-01"));
    // One output drives the agitations of 2, 3 and 5.
    for (QChar id : {QChar('2'), QChar('3'), QChar('5')})
        Wired(Pos(id), QStringLiteral("Agitation"), 7);
    PrepareRobot(1);
    const QString call = MakeSharedAccessoryRestart(Pos('2'), 7, QStringLiteral("Agitation"), Pos('4'));
    const QString outputDescription = gOOO->Description(7);
    // Two routines work together: one in gSBR, keyed by the output alone, switches output 7 on,
    // and one in gSUB, keyed by source and output, calls it for the cells where a basket may stay.
    const int nn = SbrOf(QStringLiteral("Start ") + outputDescription);
    const int mm = gSUB->PrgKeys.Value(QStringLiteral("From 2 Start ") + outputDescription);
    ASSERT_GT(nn, 0);
    ASSERT_GT(mm, 0);
    const QString subDescription = "From " + Pos('2')->Text() + " Start " + outputDescription;
    EXPECT_EQ(Lines(call), QStringList{"C" + Nn(mm) + ";" + subDescription});
    EXPECT_EQ(Lines(Sbr(nn)), (QStringList{"?" + Nn(nn) + ";Start " + outputDescription, "O07", "R"}));
    const QString c3 = Nn(Pos('3')->Cell), c5 = Nn(Pos('5')->Cell);
    // Source 2 is missing from the list because its basket leaves, and 4 because it does not use
    // the output. The extra c00 line follows cell 3 but not cell 5, the last one.
    EXPECT_EQ(Lines(Sub(mm)), (QStringList{"<" + Nn(mm) + ";" + subDescription, "H" + c3 + "S" + Nn(nn),
                                           "H" + c3 + "c00", "H" + c5 + "S" + Nn(nn), "R"}));

    // A second movement from the same source calls the same routine.
    EXPECT_EQ(MakeSharedAccessoryRestart(Pos('2'), 7, QStringLiteral("Agitation"), Pos('5')), call);

    // From 5 with 2 and 3 hand-over positions of this robot nothing is left to restart: no
    // routine, no call, and the number is given back with its key.
    Pos('2')->Transfer = 1;
    Pos('3')->Transfer = 1;
    EXPECT_TRUE(MakeSharedAccessoryRestart(Pos('5'), 7, QStringLiteral("Agitation"), Pos('4')).isEmpty());
    // The key must be gone too: if it stayed, a later request would find a number with no routine
    // behind it.
    EXPECT_FALSE(gSUB->PrgKeys.Contains(QStringLiteral("From 5 Start ") + outputDescription));
    // No shared output: nothing.
    EXPECT_TRUE(MakeSharedAccessoryRestart(Pos('2'), 9, QStringLiteral("Agitation"), Pos('4')).isEmpty());
}

TEST_F(MovementChecksTest, ConveyorUnloadCheckWithAndWithoutFullInput) {
    BuildLine(1, 8);
    AddTreatment(QStringLiteral("0123457"), QStringLiteral("01-01"));
    clsPosition* unloading = Pos('7');
    // Input 5 has to be tied to the unloading position and given its action before the check is
    // made, as the check looks for it there.
    In(5)->SetObject(unloading);
    In(5)->Action = io::DetectedBasket;
    PrepareRobot(1);
    const QString tag = QStringLiteral(" [7]");
    const QString a = "Remove Basket from " + unloading->Text() + tag;
    const QStringList call = Lines(MakeConveyorUnloadCheck(unloading));
    const int n1 = SbrOf(QStringLiteral("Remove Basket from [7]"));
    ASSERT_GT(n1, 0);
    // The call tests the basket input first. Inside, the subroutine tests input 5 again and calls
    // itself, so it repeats as long as a basket is still detected.
    EXPECT_EQ(call, (QStringList{"l05-05", "H00S" + Nn(n1) + ";" + a}));
    const QStringList body = Lines(Sbr(n1));
    EXPECT_TRUE(body.contains(QStringLiteral("l05-05"))) << Sbr(n1).toStdString();
    EXPECT_TRUE(body.contains("H00S" + Nn(n1) + ";Call Myself")) << Sbr(n1).toStdString();
}

TEST_F(MovementChecksTest, ConveyorUnloadCheckRunsTheMotorWhenTheEndIsFull) {
    BuildLine(1, 8);
    AddTreatment(QStringLiteral("0123457"), QStringLiteral("01-01"));
    clsPosition* unloading = Pos('7');
    In(5)->SetObject(unloading);
    In(5)->Action = io::DetectedBasket;
    In(6)->SetObject(unloading);
    // A second input on the same position reports that the end of the conveyor is full. Together
    // with the wired motor it changes the check: the call goes to the motor routine, which in turn
    // calls the one for removing the basket.
    In(6)->Action = io::DetectedUnloadingFull;
    Wired(unloading, QStringLiteral("Conveyor Motor"), 8);
    PrepareRobot(1);
    const QString tag = QStringLiteral(" [7]");
    const QString a = "Remove Basket from " + unloading->Text() + tag;
    const QString b = "Starting Conveyor Motor " + unloading->Text() + tag;
    const QStringList call = Lines(MakeConveyorUnloadCheck(unloading));
    const int n1 = SbrOf(QStringLiteral("Remove Basket from [7]"));
    const int n2 = SbrOf(QStringLiteral("Starting Conveyor Motor [7]"));
    ASSERT_GT(n2, 0);
    EXPECT_EQ(call, (QStringList{"l05-05", "H00S" + Nn(n2) + ";" + b}));
    // Message keys join the text and the ID without a space, unlike the subroutine keys above,
    // which put the ID in brackets.
    const int message = gMMM->PrgKeys.Value(QStringLiteral("Starting Conveyor Motor7"));
    const int motor = gMotorOutput[static_cast<std::size_t>(LineIndexOfId('7'))];
    // The order matters: the full end is tested first, and only then do the message, the motor
    // line and the 10 second wait follow. Input 5 is then tested again and the routine calls
    // itself while a basket is still there. The closing *00 comes before the return.
    EXPECT_EQ(Lines(Sbr(n2)),
              (QStringList{"?" + Nn(n2) + ";" + b, "l06-06", "H00S" + Nn(n1) + ";" + a, "*" + Nn(message),
                           "T" + Nn(motor) + "'00\"10,00", "'00\"10", "l05-05", "H00S" + Nn(n2) + ";Call Myself",
                           "*00", "R"}));
    EXPECT_TRUE(Lines(Sbr(n1)).contains(QStringLiteral("l06-06")));
}

TEST_F(MovementChecksTest, PositionTimerLines) {
    BuildLine(1, 8);
    AddTreatment(QStringLiteral("0123457"), QStringLiteral("01-01"));
    PrepareRobot(1);
    clsPosition* tank = Pos('3');
    const QString time = QStringLiteral("'01\"30");
    clsMovement put;
    put.Movement = QStringLiteral("23");
    EXPECT_EQ(Lines(MakePositionTimerLines(nullptr, time, tank, &put)), QStringList{"c" + Nn(tank->Cell) + time});
    // A put without deposit keeps the same timer line and only gains a comment, whereas an
    // unloading writes none.
    put.NoDeposit = true;
    EXPECT_EQ(Lines(MakePositionTimerLines(nullptr, time, tank, &put)),
              QStringList{"c" + Nn(tank->Cell) + time + ";Immersion pause " + tank->Text()});
    put.NoDeposit = false;
    put.Unloading = true;
    EXPECT_TRUE(MakePositionTimerLines(nullptr, time, tank, &put).isEmpty());
    put.Unloading = false;
    // A hand-over sets the minimum-time flag and starts the logger's timer.
    put.TransferPut = true;
    const QStringList handOver = Lines(MakePositionTimerLines(nullptr, time, tank, &put));
    // Flag and timer get their numbers during the call above, so they can be looked up only
    // afterwards. The hand-over timer comes from gTMR under its own key and is not the cell of the
    // position.
    const int flag = gFFF->PrgKeys.Value(QStringLiteral("Flag for Minimum Time in 3"));
    const int tt = gTMR->PrgKeys.Value(QStringLiteral("(Needed only for logger to display basket time)"));
    EXPECT_EQ(handOver, (QStringList{"Q" + Nn(flag) + time,
                                     "c" + Nn(tt) + time + ";(Needed only for logger to display basket time)"}));
    // Ovens and unloading stations have no timer line.
    Pos('4')->SetTyp(QStringLiteral("Oven"));
    // The movement is still marked as a hand-over here, so the type of the position wins over that
    // mark.
    EXPECT_TRUE(MakePositionTimerLines(nullptr, time, Pos('4'), &put).isEmpty());
    EXPECT_TRUE(MakePositionTimerLines(nullptr, time, Pos('7'), &put).isEmpty());
}

TEST_F(MovementChecksTest, ChainHandOverTimeIsReadAtTheSequenceIndex) {
    BuildLine(1, 8);
    AddTreatment(QStringLiteral("0123457"), QStringLiteral("01-01"));
    PrepareRobot(1);
    clsPosition* chain = Pos('3');
    chain->SetTyp(QStringLiteral("Chain"));
    clsMovement put;
    put.Movement = QStringLiteral("23");
    put.TransferPut = true;
    // The time of a chain is looked up with this index, which is why the loop below stores its
    // seconds under entry 2. The '09"00 passed in does not reach the flag line.
    put.SeqIndex = 2;
    // Called once for its side effect, so that the flag has its number before the loop compares
    // with it.
    MakePositionTimerLines(nullptr, QStringLiteral("'09\"00"), chain, &put);
    const int flag = gFFF->PrgKeys.Value(QStringLiteral("Flag for Minimum Time in 3"));
    ASSERT_GT(flag, 0);
    const struct {
        int seconds;
        const char* time;
    } cases[] = {{40, "'00\"30"}, {31, "'00\"21"}, {20, "'00\"15"}, {10, "'00\"09"}, {5, "'00\"05"}};
    // The flag gets a shortened time, with less taken off when the time is short: 40 and 31
    // seconds lose 10, 20 loses 5, 10 loses 1, and 5 stays as it is.
    for (const auto& c : cases) {
        chain->SetCodeMinTime(2, c.seconds);
        // value(0) gives an empty string for an empty list, so a missing line fails the comparison
        // instead of stopping the test program.
        EXPECT_EQ(Lines(MakePositionTimerLines(nullptr, QStringLiteral("'09\"00"), chain, &put)).value(0),
                  "Q" + Nn(flag) + QString::fromUtf8(c.time))
            << c.seconds;
    }
}

TEST_F(MovementChecksTest, DepositLinesOfAnUnloading) {
    PrepareSimpleLine();
    clsMovement* unload = MovementOf(QStringLiteral("57"));
    ASSERT_TRUE(unload);
    const QStringList lines = Lines(MakeDepositLines(nullptr, nullptr, QStringLiteral("'00\"10"), Pos('7'), unload,
                                                     LineIndexOfId('7'), false));
    // As with the motor message, these keys end directly with the position's ID. Both messages are
    // made by the call above and must already exist here.
    const int put = gMMM->PrgKeys.Value(QStringLiteral("Put Basket on7"));
    const int unloaded = gMMM->PrgKeys.Value(QStringLiteral("Unload the basket on7"));
    ASSERT_GE(lines.size(), 2);
    // The put message has to come first and the unloaded message last, with the steps of the
    // deposit between them.
    EXPECT_EQ(lines.front(), "*" + Nn(put));
    EXPECT_EQ(lines.back(), "*" + Nn(unloaded));
    // The tag in front of a message joins a letter and the position's ID: U for unloading, B for
    // the start of a visit. The end of a visit and a take share the T, so the letter alone does
    // not tell these two apart.
    EXPECT_EQ(gMMM->Description(unloaded), "[U7]Unload the basket on " + Pos('7')->Text());
    EXPECT_EQ(gMMM->Description(MakeVisitMessage(Pos('3'), false)), "[B3]Start visit in " + Pos('3')->Text());
    EXPECT_EQ(gMMM->Description(MakeVisitMessage(Pos('3'), true)), "[T3]End visit in " + Pos('3')->Text());
    EXPECT_EQ(gMMM->Description(MakeTakePutMessage(Pos('3'), true)), "[T3]Take from " + Pos('3')->Text());
}
