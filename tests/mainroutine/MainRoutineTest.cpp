#include "MainRoutineFixture.h"

#include "generator/MovementChecks.h"
#include "generator/ProgramCheck.h"

using namespace orbel;

namespace {

class MainRoutineTest : public test::MainRoutineFixture {
protected:
    // The procedure call of a movement when its source holds a basket.
    static QString Take(const QString& movement) {
        return "H" + CellOf(movement[0]) + "P" + Two(Procedure(movement));
    }
    // Output n of robot 1 drives the oven's chain motor (the one it got with its type).
    static void ConnectOvenMotor(clsPosition* oven, int n) {
        auto* motor = dynamic_cast<clsAccessory*>(
            FindNodeOfClass(oven, QStringLiteral("Accessory"), QStringLiteral("Chain Motor")));
        ASSERT_NE(motor, nullptr);
        OutputBase* out = OutputByNumber(n, Robot(1));
        ASSERT_NE(out, nullptr);
        out->Action = QStringLiteral("Chain Motor");
        out->ConnectTo(motor, false);
    }
};

} // namespace

TEST_F(MainRoutineTest, OneRobotStraightLineVisitsItsPositionsBackwards) {
    BuildLine(1, 6);
    AddTreatment(QStringLiteral("012345"), QStringLiteral("01-05"));
    MakeRobot(1);

    const int main = Sub(QStringLiteral("Main Routine"));
    const int loading = Sub(QStringLiteral("Basket on Loading?"));
    const int serviced = Sub(QStringLiteral("Check if serviced positions are empty"));
    ASSERT_GT(main, 0);
    ASSERT_GT(loading, 0);
    ASSERT_GT(serviced, 0);
    EXPECT_EQ(SubLines(QStringLiteral("Main Routine")),
              QStringList({"<" + Two(main) + ";Main Routine", Take("45"), Take("34"), Take("23"), Take("12"),
                           "C" + Two(loading) + ";Basket on Loading?",
                           "C" + Two(serviced) + ";Check if serviced positions are empty", "R"}));
    // The loading reads the code into cell 64 and takes from there.
    const QStringList onLoading = SubLines(QStringLiteral("Basket on Loading?"));
    ASSERT_GE(onLoading.size(), 5);
    EXPECT_EQ(onLoading.mid(0, 3), QStringList({"<" + Two(loading) + ";Basket on Loading?", "a00-64;Clear Cell", "l00-00"}));
    EXPECT_TRUE(onLoading[3].endsWith(";Read Next Program"));
    EXPECT_EQ(onLoading.mid(4), QStringList({"H64P" + Two(Procedure("01")), "R"}));

    // Every defined code calls the main routine; the others still stop.
    for (int code = 1; code <= 5; ++code)
        EXPECT_EQ(Lines(gPRG->Description(code)),
                  QStringList({"#" + Two(code) + ";" + GetAllMasterBaskets().front()->Text(), "C" + Two(main) + ";Main Routine", "J"}))
            << code;
    EXPECT_TRUE(gPRG->Description(6).contains(QStringLiteral("!;Programmed Stop")));
    EXPECT_EQ(GetAllMasterBaskets().front()->PrioritySUBX, main);
    EXPECT_EQ(GetAllMasterBaskets().front()->PriorityString, QStringLiteral("012345"));

    // No FIFO: no counters and no call of their decrement.
    EXPECT_TRUE(gRobotFifos.isEmpty());
    EXPECT_EQ(Number(gSBR, QStringLiteral("Decrement FIFO counters")), 0);
    EXPECT_TRUE(gReducedMovementsText.isEmpty());
}

// A robot goes to wait for a new basket only when none of its positions holds one: a basket
// left in a tank would otherwise stay there until the next basket is loaded.
TEST_F(MainRoutineTest, ServicedPositionsCheckLeavesWhileAnyOfTheRobotsPositionsHoldsABasket) {
    BuildLine(1, 6);
    AddTreatment(QStringLiteral("012345"), QStringLiteral("01-05"));
    MakeRobot(1);
    const QStringList lines = SubLines(QStringLiteral("Check if serviced positions are empty"));
    const int n = Sub(QStringLiteral("Check if serviced positions are empty"));
    ASSERT_GE(lines.size(), 11);
    QStringList expected{"<" + Two(n) + ";Check if serviced positions are empty"};
    for (QChar id : QStringLiteral("543210")) {
        // The tanks have cells; the loading and the unloading have none here.
        if (id != QLatin1Char('0') && id != QLatin1Char('5')) {
            EXPECT_NE(Pos(id)->Cell, 0) << id.toLatin1();
        }
        expected << "H" + CellOf(id) + "c00;" + Pos(id)->Text() + " Not Empty";
    }
    EXPECT_EQ(lines.mid(0, 7), expected);
    // Robot 1 waits for a basket on its single loading (no input wired: 00).
    EXPECT_EQ(lines.mid(lines.size() - 4),
              QStringList({"*" + Two(Message(QStringLiteral("Waiting for basket"))), "I00", "*00", "R"}));
    // Asked again, only the call comes back.
    const QString before = gSUB->Description(n);
    EXPECT_EQ(Lines(MakeServicedPositionsCheck()), QStringList({"C" + Two(n) + ";Check if serviced positions are empty"}));
    EXPECT_EQ(gSUB->Description(n), before);
}

// The chain start, the take from a chain's end and the oven's start all come after the check:
// a basket on a chain or in an oven keeps the robot in its main routine too. An oven's cell
// holds the reading of its conveyor's end, so its baskets are told by its own input.
TEST_F(MainRoutineTest, ServicedPositionsCheckLeavesWhileAChainOrAnOvenHoldsABasket) {
    BuildLine(1, 9);
    SetTypes(QStringLiteral("345"), QStringLiteral("Chain"));
    SetTypes(QStringLiteral("6"), QStringLiteral("Oven"));
    AddTreatment(QStringLiteral("012345678"), QStringLiteral("01-01"));
    Wire(12, Pos('6'), QStringLiteral("Oven is not Empty"));
    MakeRobot(1);
    const QStringList lines = SubLines(QStringLiteral("Check if serviced positions are empty"));
    const QStringList notEmpty = lines.filter(QStringLiteral(" Not Empty"));
    for (QChar id : QStringLiteral("345"))
        EXPECT_TRUE(notEmpty.contains("H" + CellOf(id) + "c00;" + Pos(id)->Text() + " Not Empty")) << id.toLatin1();
    const qsizetype oven = lines.indexOf(QStringLiteral("l12-12;Oven is not Empty"));
    ASSERT_GE(oven, 0) << lines.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(lines.value(oven + 1), "H00c00;" + Pos('6')->Text() + " Not Empty");
    EXPECT_FALSE(lines.contains("H" + CellOf('6') + "c00;" + Pos('6')->Text() + " Not Empty"));
}

TEST_F(MainRoutineTest, PriorityGroupsGiveTheMainRoutinesTheirTitles) {
    struct Case {
        const char* second;          // the second treatment's sequence (codes 02)
        QStringList keys;            // the main routines' keys, in order
        const char* reduced;         // the reduced-movements text
    } cases[] = {
        // Backwards from 2 to 1: another priority string, two main routines.
        {"021345", {"Main Routine - 012345 Seq 01", "Main Routine - 021345 Seq 02"}, "Reduced number of movements: 10 => 8"},
        // Forwards with a gap: the same priority string, one routine for all.
        {"01345", {"Main Routine - All Sequences"}, "Reduced number of movements: 9 => 6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second);
        BuildLine(1, 6);
        clsMasterBasket* first = AddTreatment(QStringLiteral("012345"), QStringLiteral("01-01"));
        clsMasterBasket* second = AddTreatment(QString::fromLatin1(c.second), QStringLiteral("02-02"));
        MakeRobot(1);
        QList<int> numbers;
        for (const QString& key : c.keys) {
            numbers << Sub(key);
            ASSERT_GT(numbers.back(), 0) << key.toStdString();
            EXPECT_EQ(SubLines(key).front(), "<" + Two(numbers.back()) + ";" + key);
            EXPECT_EQ(SubLines(key).back(), QStringLiteral("R"));
        }
        EXPECT_EQ(first->PrioritySUBX, numbers.front());
        EXPECT_EQ(second->PrioritySUBX, numbers.back());
        EXPECT_EQ(Lines(gPRG->Description(1)).at(1), "C" + Two(numbers.front()) + ";" + c.keys.front());
        EXPECT_EQ(Lines(gPRG->Description(2)).at(1), "C" + Two(numbers.back()) + ";" + c.keys.back());
        EXPECT_EQ(gReducedMovementsText, QString::fromLatin1(c.reduced));
        TearDown();
    }
}

TEST_F(MainRoutineTest, AFifoOfThreeGetsCountersAndAFindFirstFreeSubroutine) {
    BuildLine(1, 7);
    AddTreatment(QStringLiteral("01(234)56"), QStringLiteral("01-01"));
    MakeRobot(1);
    EXPECT_EQ(gRobotFifos, QStringList({QStringLiteral("234")}));

    // The counters, one per FIFO position, decremented unless disabled.
    const int decrement = Number(gSBR, QStringLiteral("Decrement FIFO counters"));
    ASSERT_GT(decrement, 0);
    const int disable = Number(gFFF, QStringLiteral("Disable Decrement of FIFO counters"));
    QStringList expected{"?" + Two(decrement) + ";Decrement FIFO counters",
                         "V" + Two(disable) + ";Disable Decrement of FIFO counters", "H00c00"};
    for (QChar id : QStringLiteral("234")) {
        const int counter = Number(gHCR, "Decremental counter for FIFO " + QString(id));
        ASSERT_GT(counter, 0);
        expected << "-" + Two(counter) + ";Decrement FIFO counter " + QString(gPositionIdDictionaries.Shown(id)) + " " +
                        Pos(id)->Text();
    }
    expected << "R";
    EXPECT_EQ(SbrLines(QStringLiteral("Decrement FIFO counters")), expected);

    const QStringList main = SubLines(QStringLiteral("Main Routine"));
    ASSERT_GE(main.size(), 3);
    EXPECT_EQ(main[1], "s" + Two(decrement) + ";Decrement FIFO counters");

    // The take from 1 puts on the first free place of the FIFO.
    const QString call = main.filter(QStringLiteral("Find First free position in FIFO 234 from")).value(0);
    ASSERT_FALSE(call.isEmpty());
    EXPECT_TRUE(call.startsWith("H" + CellOf('1') + "c"));
    const int fifo = call.mid(4, 2).toInt();
    const QString head = Lines(gSUB->Description(fifo)).value(0);
    EXPECT_EQ(head, "<" + Two(fifo) + call.mid(6));
    const QString from = Pos('1')->Text() + " > ";
    EXPECT_EQ(Lines(gSUB->Description(fifo)).mid(1),
              QStringList({"K" + CellOf('2') + "P" + Two(Procedure("12")) + ";" + from + Pos('2')->Text(),
                           "K" + CellOf('1') + "c00",
                           "K" + CellOf('3') + "P" + Two(Procedure("13")) + ";" + from + Pos('3')->Text(),
                           "K" + CellOf('1') + "c00",
                           "K" + CellOf('4') + "P" + Two(Procedure("14")) + ";" + from + Pos('4')->Text(), "R"}));
}

TEST_F(MainRoutineTest, MultipleLoadingIsCheckedThroughOneSubroutine) {
    BuildLine(1, 6);
    AddTreatment(QStringLiteral("(01)2345"), QStringLiteral("01-01"));
    MakeRobotUpToMainRoutine(1);
    gMultiLoadingInput = 9;
    MakeMainRoutine();

    const QString key = QStringLiteral("Check multiple loadings 01");
    const int n = Sub(key);
    ASSERT_GT(n, 0);
    const QStringList check = SubLines(key);
    const QString read = Lines(MakeBasketCodeReading(Pos('0'))).value(0);
    EXPECT_EQ(check, QStringList({"<" + Two(n) + ";Check multiple loadings", "a00-63;Clear Cell",
                                  "a00-64;Clear Cell", "l00-00", read, "H64P" + Two(Procedure("02")),
                                  "H63c00;Cell for Take from Multiple Loading",
                                  "a00-64;Clear Cell", "l00-00", read, "H64P" + Two(Procedure("12")), "R"}));
    EXPECT_EQ(gHCR->Description(63), QStringLiteral("Cell for Take from Multiple Loading"));
    // The main routine reads the input of any loading and calls the check; no single loading SUB.
    const QStringList main = SubLines(QStringLiteral("Main Routine"));
    EXPECT_TRUE(main.contains(QStringLiteral("l09-09")));
    EXPECT_TRUE(main.contains("H00c" + Two(n) + ";Check multiple loadings"));
    EXPECT_EQ(Sub(QStringLiteral("Basket on Loading?")), 0);
}

TEST_F(MainRoutineTest, TwoLoadingsWithoutTheMultipleLoadingInputShareOneBasketOnLoadingSubroutine) {
    // Without the input of any multiple loading the SUB is written for each loading in turn:
    // it holds the loading handled last (the first in priority order) and the main routine
    // calls it once.
    BuildLine(1, 6);
    AddTreatment(QStringLiteral("(01)2345"), QStringLiteral("01-01"));
    MakeRobot(1);
    const int n = Sub(QStringLiteral("Basket on Loading?"));
    ASSERT_GT(n, 0);
    EXPECT_EQ(Sub(QStringLiteral("Check multiple loadings 01")), 0);
    const QStringList main = SubLines(QStringLiteral("Main Routine"));
    EXPECT_EQ(main.filter(QStringLiteral(";Basket on Loading?")), QStringList({"C" + Two(n) + ";Basket on Loading?"}));
    const QStringList onLoading = SubLines(QStringLiteral("Basket on Loading?"));
    EXPECT_EQ(onLoading.mid(onLoading.size() - 2), QStringList({"H64P" + Two(Procedure("02")), "R"}));
    EXPECT_FALSE(onLoading.contains("H64P" + Two(Procedure("12"))));
}

TEST_F(MainRoutineTest, AnOvenIsWaitedForAndStartedOnceForEveryMainRoutine) {
    struct Case {
        bool notEmptyInput;
        bool conveyorEndInput;
    } cases[] = {{false, false}, {true, false}, {true, true}, {false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.notEmptyInput << c.conveyorEndInput);
        BuildLine(1, 6);
        SetTypes(QStringLiteral("3"), QStringLiteral("Oven"));
        AddTreatment(QStringLiteral("012345"), QStringLiteral("01-01"));
        AddTreatment(QStringLiteral("021345"), QStringLiteral("02-02")); // a second priority group
        if (c.notEmptyInput) Wire(12, Pos('3'), QStringLiteral("Oven is not Empty"));
        if (c.conveyorEndInput) Wire(13, Pos('3'), QStringLiteral("Detected Basket Conveyor End"));
        ConnectOvenMotor(Pos('3'), 9);
        ResetMakeNotes();
        MakeRobot(1);

        const QString key = QStringLiteral("Wait and start oven3");
        const int oven = Number(gSBR, key);
        ASSERT_GT(oven, 0);
        const QString comment = QStringLiteral(";Wait and start oven 3");
        const QStringList call = c.notEmptyInput ? QStringList({"l12-12", "H00S" + Two(oven) + comment})
                                                 : QStringList({"s" + Two(oven) + comment});
        for (const char* routine : {"Main Routine - 012345 Seq 01", "Main Routine - 021345 Seq 02"}) {
            const QStringList main = SubLines(QString::fromLatin1(routine));
            // The oven's conveyor end is read into its cell before its take; without its input
            // no line reads it, and the make writes no program.
            const qsizetype at = main.indexOf("M00-" + CellOf('3'));
            ASSERT_GE(at, 0) << routine;
            EXPECT_FALSE(main.join(' ').contains(QStringLiteral("??"))) << routine;
            EXPECT_EQ(main.mid(at + 1, 1), QStringList({Take("34")}));
            if (c.conveyorEndInput) {
                EXPECT_EQ(main.mid(at - 1, 1), QStringList({"l13-13;Detected Basket Conveyor End"}))
                    << routine;
            }
            EXPECT_EQ(ProgramRefusals(),
                      c.conveyorEndInput
                          ? QStringList()
                          : QStringList({QStringLiteral("A: Not connected: Detected Basket Conveyor End ") +
                                         Pos('3')->Text()}));
            EXPECT_EQ(main.mid(main.size() - 1 - call.size()), call + QStringList{"R"}) << routine;
        }
        const QStringList sbr = SbrLines(key);
        const int step = Number(gSBR, "Flag for Chain Motor " + Pos('3')->Text());
        ASSERT_GT(step, 0);
        // A basket on the conveyor's end is one the main routine could not take yet: the oven
        // is left as it is until a later pass (the robot clears the way first) instead of
        // stopping the robot at the alarm of the basket that hinders the motor.
        const QStringList leave =
            c.conveyorEndInput ? QStringList({"l13-13", "H00c00;Exit if oven unloading position is occupied"})
                               : QStringList();
        const int alarm = Number(gSBR, QStringLiteral("Basket hinders the chain motor to start!3"));
        const QStringList alarmCall =
            c.conveyorEndInput
                ? QStringList({"l13-13", "H00S" + Two(alarm) + ";Basket hinders the chain motor to start! " +
                                             Pos('3')->Text()})
                : QStringList();
        EXPECT_EQ(sbr, QStringList({"?" + Two(oven) + comment}) + leave +
                           QStringList({"*" + Two(Message(QStringLiteral("Waiting for minimum time in3"))),
                                        "W" + CellOf('3'), "*00",
                                        "c" + CellOf('3') + MinimumTimeText(Pos('3'), nullptr, true, 0)}) +
                           alarmCall +
                           QStringList({"s" + Two(step) + ";Chain Motor " + Pos('3')->Text(), "R"}));
        TearDown();
    }
}

// The oven's step pulses the output of its chain motor: an oven without a motor connected for
// the robot would pulse output 00 and never move. The make refuses it, naming the oven and
// what to add or connect.
TEST_F(MainRoutineTest, AnOvenWithoutAConnectedMotorIsRefusedByName) {
    struct Case {
        bool motor, connected;
        const char* refusal; // followed by the oven's name and ID
    } cases[] = {{false, false, "A: Add a Chain Motor to the oven: "},
                 {true, false, "A: Not connected: Chain Motor "},
                 {true, true, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.motor << c.connected);
        BuildLine(1, 6);
        SetTypes(QStringLiteral("3"), QStringLiteral("Oven"));
        AddTreatment(QStringLiteral("012345"), QStringLiteral("01-01"));
        Wire(13, Pos('3'), QStringLiteral("Detected Basket Conveyor End"));
        if (!c.motor)
            while (ModelObject* motor =
                       FindNodeOfClass(Pos('3'), QStringLiteral("Accessory"), QStringLiteral("Chain Motor")))
                motor->Remove();
        if (c.connected) ConnectOvenMotor(Pos('3'), 9);
        ResetMakeNotes();
        MakeRobot(1);
        EXPECT_EQ(ProgramRefusals(), c.refusal ? QStringList({QString::fromLatin1(c.refusal) +
                                                              Pos('3')->Text() + QStringLiteral(" (3)")})
                                               : QStringList());
        TearDown();
    }
}

// An oven's cell keeps no code: the treatments that pass it must go on alike after it, else a
// basket would go on as another treatment's, and the make refuses. An oven that is one place of
// a group (a FIFO) goes on after the group, whichever place the basket took: no parting.
TEST_F(MainRoutineTest, AnOvenThatIsOnePlaceOfAGroupGoesOnAfterTheGroup) {
    struct Case {
        const char* first;
        const char* second;
        bool refused;
    } cases[] = {{"0123456", "012456", true}, {"01(23)456", "012456", false}, {"01(23)456", "0123456", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " " << c.second);
        BuildLine(1, 7);
        // The sequence check warns of an oven in a FIFO; the make goes on.
        product.prompter.AllowBox(QStringLiteral("Chain or Oven positions are not allowed in FIFOs!"));
        SetTypes(QStringLiteral("2"), QStringLiteral("Oven"));
        AddTreatment(QString::fromLatin1(c.first), QStringLiteral("01-01"));
        AddTreatment(QString::fromLatin1(c.second), QStringLiteral("02-02"));
        Wire(13, Pos('2'), QStringLiteral("Detected Basket Conveyor End"));
        ConnectOvenMotor(Pos('2'), 9);
        ResetMakeNotes();
        MakeRobot(1);
        EXPECT_EQ(FiredRefusalRules().contains(QString::fromLatin1(refusal_rule::kOvenWaysPart)), c.refused);
        TearDown();
    }
}

TEST_F(MainRoutineTest, InputAlarmCallNeedsAnInputOfTheAction) {
    BuildLine(1, 6);
    AddTreatment(QStringLiteral("012345"), QStringLiteral("01-01"));
    MakeRobot(1);
    const QString phrase = QStringLiteral("Basket hinders the chain motor to start!");
    EXPECT_TRUE(MakeInputAlarmCall('3', phrase, QStringLiteral("Detected Basket Conveyor End")).isEmpty());

    Wire(11, Pos('3'), QStringLiteral("Detected Basket Conveyor End"));
    const QString comment = phrase + " " + Pos('3')->Text();
    const QStringList call = Lines(MakeInputAlarmCall('3', phrase, QStringLiteral("Detected Basket Conveyor End")));
    const int n = Number(gSBR, phrase + "3");
    ASSERT_GT(n, 0);
    EXPECT_EQ(call, QStringList({"l11-11", "H00S" + Two(n) + ";" + comment}));
    const QStringList sbr = SbrLines(phrase + "3");
    ASSERT_GE(sbr.size(), 3);
    EXPECT_EQ(sbr.front(), "?" + Two(n) + ";" + comment);
    EXPECT_EQ(sbr[1], "*" + Two(Message("[a3]" + phrase)));
    EXPECT_EQ(gMMM->Description(Message("[a3]" + phrase)), "[a3]" + phrase);
    EXPECT_TRUE(sbr.contains("H00S" + Two(n) + ";Call Myself"));
    EXPECT_TRUE(sbr.contains(QStringLiteral("l11-11")));
    EXPECT_EQ(sbr.back(), QStringLiteral("R"));
    // A second request only calls it.
    EXPECT_EQ(Lines(MakeInputAlarmCall('3', phrase, QStringLiteral("Detected Basket Conveyor End"))), call);
}

TEST_F(MainRoutineTest, AMiddleRobotOnlyWaitsForTheBasketOfItsLeftNeighbour) {
    BuildLine(3, 9);
    AddTreatment(QStringLiteral("0123-345-5678"), QStringLiteral("01-01"));
    MakeRobot(1);
    MakeRobot(2);
    const QStringList lines = SubLines(QStringLiteral("Check if serviced positions are empty"));
    ASSERT_GE(lines.size(), 7);
    // Its own tank and the basket handed over to it keep it in its main routine; the hand-over
    // to its right neighbour does not, that basket is the neighbour's to take.
    EXPECT_EQ(lines.filter(QStringLiteral("Not Empty")),
              QStringList({"H" + CellOf('4') + "c00;" + Pos('4')->Text() + " Not Empty",
                           "H" + CellOf('3') + "c00;" + Pos('3')->Text() + " Not Empty"}));
    const int flag = Number(gFFF, QStringLiteral("Flag for Transfer Position 3"));
    ASSERT_GT(flag, 0);
    EXPECT_EQ(lines.mid(lines.size() - 4),
              QStringList({"*" + Two(Message(QStringLiteral("Waiting for basket"))), "U" + Two(flag), "*00", "R"}));
}

// A robot that takes its baskets from an oven waits for the oven to fill when the oven is the
// only place it takes over at. Where the previous robot hands baskets over past the oven too,
// a wait on the oven alone never saw them (and the previous robot, whose hand-overs hold one
// basket at a time, put none into the oven either): it waits for the word that any of them
// holds a basket, which a put into the oven sets as well.
TEST_F(MainRoutineTest, ARobotTakingFromAnOvenWaitsForEveryPlaceItTakesOverAt) {
    struct Case {
        std::vector<const char*> sequences;
        bool anyHandOver; // waits for any hand-over, not for the oven alone
    } cases[] = {{{"012-234"}, false}, {{"012-234", "013-34"}, true}, {{"012-234", "012*3-34"}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sequences.back());
        BuildLine(2, 5);
        SetTypes(QStringLiteral("2"), QStringLiteral("Oven"));
        int code = 1;
        for (const char* s : c.sequences) {
            AddTreatment(QString::fromLatin1(s), QStringLiteral("%1-%1").arg(code, 2, 10, QLatin1Char('0')));
            ++code;
        }
        Wire(12, Pos('2'), QStringLiteral("Oven is not Empty"), 2);
        gConfigFlags = 20;
        MakeRobot(1);
        MakeRobot(2);
        const QStringList lines = SubLines(QStringLiteral("Check if serviced positions are empty"));
        const int flag = Flag("Flag for Any TRP occupied " + QString::number(Robot(1)->id));
        if (c.anyHandOver) {
            ASSERT_GT(flag, 0);
        }
        const QString wait = c.anyHandOver ? "U" + Two(flag) : QStringLiteral("I12;Oven is not Empty");
        EXPECT_EQ(lines.mid(lines.size() - 4),
                  QStringList({"*" + Two(Message(QStringLiteral("Waiting for basket"))), wait, "*00", "R"}))
            << lines.join('\n').toStdString();
        TearDown();
    }
}

TEST_F(MainRoutineTest, AChainNoProcedureStartedIsStartedOnceByTheMainRoutine) {
    BuildLine(1, 8);
    SetTypes(QStringLiteral("345"), QStringLiteral("Chain"));
    AddTreatment(QStringLiteral("01234567"), QStringLiteral("01-01"));
    MakeRobot(1);
    const QStringList main = SubLines(QStringLiteral("Main Routine"));
    const QString start = Lines(MakeChainStartSub(QStringLiteral("345"))).front();
    const QString moved = "b" + Two(Flag(QStringLiteral("Flag for chain moved 345")));
    EXPECT_EQ(main.count(start), 1);
    const qsizetype at = main.indexOf(start);
    ASSERT_GE(at, 0);
    EXPECT_EQ(main.value(at + 1), moved);
    // Started where the main routine meets the chain first, after the take from its end.
    EXPECT_LT(main.indexOf(Take("56")), at);
}

// A robot whose grip keeps the basket, with two hand-overs from the previous robot (the chain's
// first place and 02 Tank) and its own tank between them: the routine leaves while the robot
// keeps a basket before each hand-over, for the places served before it only. Before the
// chain's first place it left for the tank between too, whose take comes after it: the kept
// basket was never taken on.
TEST_F(MainRoutineTest, AGripThatKeepsTheBasketLeavesOnlyForThePlacesServedBeforeTheHandOver) {
    BuildLine(2, 6);
    SetTypes(QStringLiteral("34"), QStringLiteral("Chain"));
    gLoadingInstallation = kTrue;
    Robot(2)->SetTyp(QStringLiteral("LM20K"));
    Robot(2)->SetGrip(QStringLiteral("Rotating (No release of basket)"));
    gLoadingInstallation = kFalse;
    ASSERT_EQ(Robot(2)->Grip(), QStringLiteral("Rotating (No release of basket)"));
    AddTreatment(QStringLiteral("0123-345"), QStringLiteral("01-01"));
    AddTreatment(QStringLiteral("01-12345"), QStringLiteral("02-02"));
    gConfigFlags = 20; // the flags both robots share: hand-overs, claims, the chain's
    MakeRobot(1);
    MakeRobot(2);
    const QStringList main = SubLines(QStringLiteral("Main Routine - All Sequences"));
    const qsizetype keptTake = main.indexOf(Take(QStringLiteral("23")));
    const qsizetype handOverTake = main.indexOf(Take(QStringLiteral("12")));
    ASSERT_GE(keptTake, 0) << main.join('\n').toStdString();
    ASSERT_GT(handOverTake, keptTake) << main.join('\n').toStdString();
    const auto leaves = [&](qsizetype from, qsizetype to) {
        return main.mid(from, to - from).filter(QStringLiteral(";No release of rotating basket"));
    };
    const auto leave = [](QChar id) { return "H" + CellOf(id) + "c00;No release of rotating basket"; };
    EXPECT_EQ(leaves(0, keptTake), QStringList{leave('4')});
    EXPECT_EQ(leaves(keptTake, handOverTake), (QStringList{leave('2'), leave('3'), leave('4')}));
}
