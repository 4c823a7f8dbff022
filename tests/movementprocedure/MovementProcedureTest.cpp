#include "ProcedureFixture.h"

#include "generator/CoordinateCreation.h"
#include "generator/MainRoutine.h"
#include "generator/TakeSteps.h"

#include <QRegularExpression>
#include <map>
#include <utility>

using namespace orbel;

namespace {

class MovementProcedureTest : public test::ProcedureFixture {
protected:
    void SimpleLine(const QString& sequence = QStringLiteral("0123457")) {
        BuildLine(1, 8);
        AddTreatment(sequence, QStringLiteral("01-01"));
        PrepareRobot(1);
    }
    // Two robots handing over at 3.
    // The hand-over on '3', an oven of two baskets when asked.
    void HandOverLine(int robot, const QString& sequence = QStringLiteral("0123-3467"), bool oven = false) {
        BuildLine(2, 8);
        if (oven) {
            Pos('3')->SetTyp(QStringLiteral("Oven"));
            Pos('3')->SetMaxBaskets(2);
        }
        AddTreatment(sequence, QStringLiteral("01-01"));
        gConfigFlags = 20;
        PrepareRobot(robot);
    }
    // Every numbered resource of the robot's sections: descriptions and keys.
    static std::map<QString, QString> Sections() {
        std::map<QString, QString> all;
        for (const auto& item : {gPRC, gSBR, gSUB, gMMM, gFFF, gHCR, gTMR, gNNN, gXXX, gYYY}) {
            if (!item) continue;
            for (int n = item->Lower(); n <= item->Upper(); ++n)
                all[item->Name + QString::number(n)] = item->Description(n);
            for (const auto& [key, number] : item->PrgKeys)
                all[item->Name + QLatin1Char('#') + key] = QString::number(number);
        }
        return all;
    }
    static QString Generate(clsMovement* m) {
        MakeMovementProcedureCall(m, {}, QStringLiteral("H"));
        return Procedure(m);
    }
    static qsizetype IndexOf(const QStringList& lines, const QString& line, qsizetype from = 0) {
        return lines.indexOf(line, from);
    }
};

} // namespace

TEST_F(MovementProcedureTest, CallLinesByPrefixAndCell) {
    SimpleLine();
    clsMovement* m = MovementOf(QStringLiteral("23"));
    ASSERT_TRUE(m);
    const QString nn = Nn(m->Index);
    const QString sourceCell = Nn(Pos('2')->Cell);
    const struct {
        const char* cell;
        const char* prefix;
        QString line;
        QString cellAfter;
    } cases[] = {
        {"", "H", "H" + sourceCell + "P" + nn, sourceCell},
        {"", "K", "K" + sourceCell + "P" + nn, sourceCell},
        {"07", "K", "K07P" + nn, "07"},
        {"00", "H", "H00P" + nn, "00"},
        {"05", "", "P" + nn, ""},
    };
    for (const auto& c : cases) {
        QString cell = QString::fromLatin1(c.cell);
        QString prefix = QString::fromLatin1(c.prefix);
        EXPECT_EQ(Lines(MakeMovementProcedure(m, cell, prefix)), QStringList{c.line}) << c.cell << c.prefix;
        EXPECT_EQ(cell, c.cellAfter) << c.cell << c.prefix;
    }
}

TEST_F(MovementProcedureTest, AProcedureIsGeneratedOnceAndStoredInItsNumber) {
    SimpleLine();
    clsMovement* m = MovementOf(QStringLiteral("23"));
    ASSERT_TRUE(m);
    EXPECT_EQ(Procedure(m), kReserved);
    const QString first = MakeMovementProcedureCall(m, {}, QStringLiteral("H"));
    const QStringList lines = Lines(Procedure(m));
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.front(), "=" + Nn(m->Index));
    EXPECT_EQ(lines.back(), QStringLiteral("R"));
    EXPECT_TRUE(IsPrgDefined(QStringLiteral("PRC"), m->Index));
    EXPECT_EQ(gMakeMovement, nullptr); // the generation state ends with the procedure

    // Another caller: the call only, and nothing in the sections changes.
    const auto before = Sections();
    EXPECT_EQ(Lines(MakeMovementProcedureCall(m, QStringLiteral("05"), QStringLiteral("K"))),
              QStringList{"K05P" + Nn(m->Index)});
    EXPECT_EQ(MakeMovementProcedureCall(m, {}, QStringLiteral("H")), first);
    EXPECT_TRUE(Sections() == before);
}

TEST_F(MovementProcedureTest, UnloadingProcedureClearsTheMessageLast) {
    SimpleLine();
    const QStringList lines = Lines(Generate(MovementOf(QStringLiteral("57"))));
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[lines.size() - 2], QStringLiteral("*00"));
    EXPECT_EQ(lines.back(), QStringLiteral("R"));
}

TEST_F(MovementProcedureTest, BasketComingBackChecksAndOccupiedDestination) {
    SimpleLine();
    // A movement whose destination is reserved for a basket that comes back, and one that puts
    // the basket back where it was taken.
    clsMovement there;
    there.Movement = QStringLiteral("34");
    there.SeqIndex = 1;
    there.CheckFlags = {40};
    there.Index = GetPrgNumber(QStringLiteral("Reserved"), QStringLiteral("test there"), QStringLiteral("PRC"));
    clsMovement back = there;
    back.Movement = QStringLiteral("33");
    back.Index = GetPrgNumber(QStringLiteral("Reserved"), QStringLiteral("test back"), QStringLiteral("PRC"));

    const QStringList lines = Lines(Generate(&there));
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[1], QStringLiteral("V40;0123457"));
    EXPECT_EQ(lines[2], QStringLiteral("H00c00;The position has been reserved for a basket coming back"));
    const QString exit = "H" + Nn(Pos('4')->Cell) + "c00;Exit if destination is occupied (" + Pos('4')->Text() + ")";
    EXPECT_TRUE(lines.contains(exit));

    const QStringList same = Lines(Generate(&back));
    EXPECT_FALSE(same.contains(QStringLiteral("V40;0123457")));
    EXPECT_FALSE(same.join('\n').contains(QStringLiteral("Exit if destination is occupied")));
}

// The hand-over into an oven asks only whether the basket put there last still stands at the
// oven's entry (the next robot steps the oven and frees it), then claims the chain synch.
TEST_F(MovementProcedureTest, HandOverIntoAnOvenStartsWithTheOvensEntryThenTheChainSynchFlag) {
    HandOverLine(1, QStringLiteral("0123-3467"), true);
    clsMovement* m = MovementOf(QStringLiteral("23"));
    ASSERT_TRUE(m && m->TransferPut);
    const int synch = ChainSynchFlag(Robot(1), Robot(2));
    ASSERT_GT(synch, 0);
    const QStringList lines = Lines(Generate(m));
    ASSERT_GE(lines.size(), 4);
    const int entry = ConveyorLoadingFlag(Pos('3'));
    ASSERT_GT(entry, 0);
    EXPECT_EQ(lines.mid(1, 3), (QStringList{"V" + Nn(entry),
                                            "H00c00;" + Pos('3')->Text() + ": Basket in Conveyor Loading",
                                            "B" + Nn(synch)}));
    const QString text = lines.join('\n');
    EXPECT_FALSE(text.contains(QStringLiteral("Exit if destination is occupied")));
    EXPECT_FALSE(text.contains(QStringLiteral("Wait destination is free")));
}

// A hand-over into an oven that dips without deposit on its way asks for the oven's entry
// among its checks before the take, never inside its legs: there the basket is on the hook.
TEST_F(MovementProcedureTest, HandOverIntoAnOvenWithADipAsksForTheOvensEntryBeforeItsLegs) {
    HandOverLine(1, QStringLiteral("012*3-3467"), true);
    clsMovement* m = MovementOf(QStringLiteral("13"));
    ASSERT_TRUE(m && m->TransferPut);
    ASSERT_EQ(m->Intermediate, QStringLiteral("2"));
    const QStringList lines = Lines(Generate(m));
    const QString leave = "H00c00;" + Pos('3')->Text() + ": Basket in Conveyor Loading";
    const qsizetype first = IndexOf(lines, leave);
    ASSERT_GE(first, 1) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[first - 1], "V" + Nn(ConveyorLoadingFlag(Pos('3'))));
    const qsizetype legs = IndexOf(lines, "§;No deposit in " + Pos('2')->Text());
    ASSERT_GT(legs, first);
    EXPECT_EQ(IndexOf(lines, leave, legs), -1) << lines.join('\n').toStdString();
}

TEST_F(MovementProcedureTest, HandOverWaitsUntilTheTransferPositionIsFree) {
    HandOverLine(1);
    clsMovement* m = MovementOf(QStringLiteral("23"));
    ASSERT_TRUE(m && m->TransferPut);
    const QStringList lines = Lines(Generate(m));
    const QString waitText = "Wait destination is free (" + Pos('3')->Text() + ")";
    const int message = gMMM->PrgKeys.Value(QStringLiteral("Wait destination is free3"));
    const int trf = TransferPositionFlag(Pos('3'));
    const qsizetype at = IndexOf(lines, "*" + Nn(message));
    ASSERT_GE(at, 1);
    EXPECT_EQ(lines.mid(at, 3), (QStringList{"*" + Nn(message), "u" + Nn(trf) + ";" + waitText, "*00"}));
    EXPECT_EQ(gMMM->Description(message), waitText);
}

TEST_F(MovementProcedureTest, HandOverSendsTheCodeToTheNextRobotFromVersion1104) {
    const struct {
        const char* version;
        bool toNext;
    } cases[] = {{"Ver 11.04.qvs", true}, {"Ver 12.01.qvs", true}, {"Ver 09.10.qvs", true}, {"Ver 09.00.qvs", false}, {"Ver 8.00.qvs", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        HandOverLine(1);
        gSelectedProgrammerVersion = QString::fromLatin1(c.version);
        const QStringList lines = Lines(Generate(MovementOf(QStringLiteral("23"))));
        const QString cell = Nn(Pos('2')->Cell);
        const QString send = c.toNext ? "D" + cell + "-02;Send Code " + Robot(1)->Text() + " > " + Robot(2)->Text()
                                      : "D" + cell + ";Send Code " + Robot(1)->Text() + " > All Robots!!!";
        const qsizetype at = IndexOf(lines, send);
        EXPECT_GE(at, 0) << lines.join('\n').toStdString();
        // The code then leaves the robot's positions.
        EXPECT_EQ(lines.value(at + 1).section(';', 0, 0), "a00-" + cell);
        ResetMovementRun();
    }
}

TEST_F(MovementProcedureTest, FifoPutStartsTheCounterWithTheNumberOfPlaces) {
    BuildLine(1, 8);
    AddTreatment(QStringLiteral("01(234)57"), QStringLiteral("01-01"));
    PrepareRobot(1);
    gRobotFifos = QStringList{QStringLiteral("234")};
    clsMovement* m = MovementOf(QStringLiteral("12"));
    ASSERT_TRUE(m && m->FIFOput);
    ASSERT_EQ(m->FIFOp, QStringLiteral("234"));
    const QStringList lines = Lines(Generate(m));
    const int cc = FifoCounterCell(Pos('2'));
    ASSERT_GT(cc, 0);
    EXPECT_TRUE(lines.contains("a03-" + Nn(cc) + ";Start decremental counter for FIFO " + Pos('2')->Text()))
        << lines.join('\n').toStdString();
    EXPECT_EQ(gNNN->Description(3), QStringLiteral("Start decremental counter for FIFO 234"));
    gRobotFifos.clear();
}

TEST_F(MovementProcedureTest, TakeFromAFifoDisablesTheCounterDecrementWhenItCannotGoOn) {
    BuildLine(1, 8);
    AddTreatment(QStringLiteral("01(23)457"), QStringLiteral("01-01"));
    PrepareRobot(1);
    clsMovement* m = MovementOf(QStringLiteral("24"));
    ASSERT_TRUE(m && m->FIFOtake);
    const QStringList lines = Lines(Generate(m));
    const int counter = FifoCounterCell(Pos('2'));
    const int sbr = gSBR->PrgKeys.Value(QStringLiteral("Disable Decrement of FIFO counters"));
    const int local = gFFF->PrgKeys.Value(QStringLiteral("Disable Decrement of FIFO counters"));
    ASSERT_GT(sbr, 0);
    ASSERT_GT(local, gConfigFlags);
    const QString c4 = Nn(Pos('4')->Cell);
    const QStringList expected{
        "H" + Nn(counter) + "c00;" + Pos('2')->Text() + " Exit if FIFO counter has not finished",
        "H" + c4 + "S" + Nn(sbr) + ";Disable Decrement of FIFO counters",
        "H" + c4 + "c00;Exit if destination is occupied (" + Pos('4')->Text() + ")",
        "b" + Nn(local),
    };
    const qsizetype at = IndexOf(lines, expected.front());
    ASSERT_GE(at, 1) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.mid(at, 4), expected);
}

TEST_F(MovementProcedureTest, PositionsPassedWithoutDepositMakeOneLegEach) {
    SimpleLine(QStringLiteral("0124*5*67"));
    clsMovement* m = MovementOf(QStringLiteral("26"));
    ASSERT_TRUE(m);
    ASSERT_EQ(m->Intermediate, QStringLiteral("45"));
    const QStringList lines = Lines(Generate(m));
    auto title = [](QChar id) { return QStringLiteral("No deposit in ") + Pos(id)->Text(); };
    auto rule = [](const QString& t) { return QStringLiteral("§;") + QString(t.size(), QLatin1Char('=')); };
    // Exit checks of the positions passed, from the last to the first.
    const qsizetype exit5 =
        IndexOf(lines, "H" + Nn(Pos('5')->Cell) + "c00;Exit if no deposit position is occupied (" + Pos('5')->Text() + ")");
    const qsizetype exit4 =
        IndexOf(lines, "H" + Nn(Pos('4')->Cell) + "c00;Exit if no deposit position is occupied (" + Pos('4')->Text() + ")");
    ASSERT_GE(exit5, 1);
    EXPECT_GT(exit4, exit5);
    // Titles of three lines before the first two legs, one rule before the last.
    const qsizetype first = IndexOf(lines, "§;" + title('4'));
    const qsizetype second = IndexOf(lines, "§;" + title('5'));
    ASSERT_GT(first, exit4);
    ASSERT_GT(second, first);
    EXPECT_EQ(lines[first - 1], rule(title('4')));
    EXPECT_EQ(lines[first + 1], rule(title('4')));
    EXPECT_EQ(lines[second - 1], rule(title('5')));
    EXPECT_EQ(lines[second + 1], rule(title('5')));
    const qsizetype last = IndexOf(lines, rule(title('6')), second + 2);
    ASSERT_GT(last, second);
    EXPECT_NE(lines.value(last + 1), "§;" + title('6'));
    // One routine: one header, one return.
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^=\\d\\d"))).size(), 1);
    EXPECT_EQ(lines.count(QStringLiteral("R")), 1);
    // Each leg travels to its own destination; the first leg travels to the source first.
    const QString x2 = "X" + Nn(FindCoordinateIndex(kCoordCenter, Pos('2')));
    const QString x4 = "X" + Nn(FindCoordinateIndex(kCoordCenter, Pos('4')));
    const QString x6 = "X" + Nn(FindCoordinateIndex(kCoordCenter, Pos('6')));
    EXPECT_GT(IndexOf(lines, x2, first), first);
    EXPECT_LT(IndexOf(lines, x4, first), second);
    EXPECT_GT(IndexOf(lines, x6, last), last);
    // No destination checks inside the legs.
    EXPECT_EQ(lines.filter(QStringLiteral("Exit if destination is occupied")).size(), 1);
}

TEST_F(MovementProcedureTest, CriticalPositionsAreCheckedOnceEachAndNeverNested) {
    SimpleLine();
    Pos('4')->SetRespectMax(200);
    Pos('5')->SetRespectMax(200);
    clsMovement* m = MovementOf(QStringLiteral("12"));
    const QStringList lines = Lines(Generate(m));
    const int check4 = gSBR->PrgKeys.Value(QStringLiteral("Check position with Maximum Time 4"));
    const int check5 = gSBR->PrgKeys.Value(QStringLiteral("Check position with Maximum Time 5"));
    ASSERT_GT(check4, 0);
    ASSERT_GT(check5, 0);
    EXPECT_TRUE(lines.contains("H" + Nn(Pos('4')->Cell) + "S" + Nn(check4) + ";Check position with Maximum Time " +
                               Pos('4')->Text()));
    EXPECT_TRUE(lines.contains("H" + Nn(Pos('5')->Cell) + "S" + Nn(check5) + ";Check position with Maximum Time " +
                               Pos('5')->Text()));
    // The takes from the critical positions were generated on the way, without checks of
    // their own (a check never generates another check).
    clsMovement* from5 = MovementOf(QStringLiteral("57"));
    ASSERT_TRUE(IsPrgDefined(QStringLiteral("PRC"), from5->Index));
    EXPECT_FALSE(Procedure(from5).contains(QStringLiteral("Check position with Maximum Time")));
    EXPECT_FALSE(gMaxTimeCheckBusy);
    // A procedure generated at the top checks the critical positions other than its own.
    const QStringList from3 = Lines(Generate(MovementOf(QStringLiteral("34"))));
    EXPECT_EQ(from3.filter(QStringLiteral("Check position with Maximum Time")).size(), 1);
}

// A movement that dips without deposit checks the critical positions once, before its
// destination: a check in a leg could fill the destination found free (the basket then put on
// top of another) or take another basket while the robot holds the dipped one.
TEST_F(MovementProcedureTest, ADipWithoutDepositChecksTheCriticalPositionsOnceBeforeItsDestination) {
    SimpleLine(QStringLiteral("0124*5*67"));
    Pos('1')->SetRespectMax(200);
    clsMovement* m = MovementOf(QStringLiteral("26"));
    ASSERT_TRUE(m);
    ASSERT_EQ(m->Intermediate, QStringLiteral("45"));
    const QStringList lines = Lines(Generate(m));
    const QStringList checks = lines.filter(QStringLiteral("Check position with Maximum Time"));
    ASSERT_EQ(checks.size(), 1) << lines.join('\n').toStdString();
    const qsizetype check = IndexOf(lines, checks.front());
    const qsizetype destination = IndexOf(lines, "H" + Nn(Pos('6')->Cell) + "c00;Exit if destination is occupied (" +
                                                     Pos('6')->Text() + ")");
    ASSERT_GE(destination, 0) << lines.join('\n').toStdString();
    EXPECT_LT(check, destination);
}

TEST_F(MovementProcedureTest, CoordinatesOfAMovement) {
    SimpleLine();
    // A common coordinate and a position's coordinate of one type are different coordinates.
    const int common = CoordinateNumber(kCoordLow, nullptr);
    const int own = CoordinateNumber(kCoordLow, Pos('3'));
    ASSERT_GT(common, 0);
    ASSERT_GT(own, 0);
    EXPECT_NE(common, own);
    EXPECT_EQ(CoordinateNumber(kCoordLow, nullptr), common);
    EXPECT_EQ(FindCoordinateIndex(kCoordLow, Pos('3')), own);
    const clsCoordinate* c = gMakeRobot->Coord(1, own);
    EXPECT_EQ(c->Tag(), Pos('3')->Text() + QStringLiteral(" Low"));
    EXPECT_FALSE(c->Common);
    EXPECT_TRUE(gMakeRobot->Coord(1, common)->Common);
    EXPECT_EQ(gYYY->Description(own), c->Tag());
    EXPECT_TRUE(gMakeRobot->Coord(1, CoordinateNumber(kCoordSlowDown, Pos('3')))->Offset);

    // Only an Unhook Left at a position: it serves where Unhook Right is asked for.
    EXPECT_EQ(FindCoordinateIndex(kCoordUnhookRight, Pos('4')), 0);
    const int left = CoordinateNumber(kCoordUnhookLeft, Pos('4'));
    EXPECT_EQ(FindCoordinateIndex(kCoordUnhookRight, Pos('4')), left);
    EXPECT_EQ(CoordinateNumber(kCoordUnhookRight, Pos('4')), left);

    // A robot without a free X coordinate gets 0.
    for (int i = 1; i <= 63; ++i)
        if (clsCoordinate* x = gMakeRobot->Coord(0, i); x->Typ() == 0) x->SetTyp(clsCoordinate::kUser);
    EXPECT_EQ(CoordinateNumber(kCoordCenter, Pos('6')), 0);

    // The movement's six numbers.
    SetMovementCoordinates(Pos('3'), Pos('5'));
    EXPECT_EQ(gSourceCenterX, FindCoordinateIndex(kCoordCenter, Pos('3')));
    EXPECT_EQ(gSourceLowY, FindCoordinateIndex(kCoordLow, NeedsOffsetCoordinates(gMakeRobot.get(), Pos('3'), true)
                                                               ? Pos('3')
                                                               : nullptr));
}

TEST_F(MovementProcedureTest, RotationAndSprayTimesComeFromTheStoredSeconds) {
    BuildLine(1, 8);
    AddTreatment(QStringLiteral("0123457"), QStringLiteral("01-01"));
    AddChild(Pos('3'), QStringLiteral("Liquid"));
    Wired(Pos('4'), QStringLiteral("Spray Ramp"), 6);
    PrepareRobot(1);
    gSprayRampTime = 60;
    Robot(1)->RotationTime = 60;
    gLoadingInstallation = kTrue;
    Robot(1)->SetGrip(QStringLiteral("Rotating Tong"));
    gLoadingInstallation = kFalse;
    const QStringList rotation = Lines(Generate(MovementOf(QStringLiteral("34"))));
    const qsizetype start = IndexOf(rotation, QStringLiteral("F01;Start Rotation"));
    ASSERT_GE(start, 0) << rotation.join('\n').toStdString();
    EXPECT_EQ(rotation.value(start + 1), QStringLiteral("'01\"00"));

    const QStringList spray = Lines(Generate(MovementOf(QStringLiteral("45"))));
    const qsizetype on = IndexOf(spray, QStringLiteral("O06"));
    ASSERT_GE(on, 0) << spray.join('\n').toStdString();
    EXPECT_EQ(spray.value(on + 1), QStringLiteral("'01\"00"));
    gSprayRampTime = 0;
}

TEST_F(MovementProcedureTest, HandOverWithSeveralTransferPositionsChecksThemAll) {
    BuildLine(2, 8);
    AddTreatment(QStringLiteral("0123-3567"), QStringLiteral("01-01"));
    AddTreatment(QStringLiteral("0124-4567"), QStringLiteral("02-02"));
    gConfigFlags = 20;
    PrepareRobot(1);
    ASSERT_EQ(gOutgoingTransfers, QStringLiteral("34"));
    clsMovement* m = MovementOf(QStringLiteral("23"));
    ASSERT_TRUE(m && m->TransferPut);
    const QStringList lines = Lines(Generate(m));
    const int any = AnyTrpOccupiedFlag(Robot(1));
    ASSERT_GT(any, 0);
    const qsizetype at = IndexOf(lines, "V" + Nn(any));
    ASSERT_GE(at, 1) << lines.join('\n').toStdString();
    // Any hand-over position occupied, then this one (the last one is left to the flag).
    EXPECT_EQ(lines.mid(at, 3), (QStringList{"V" + Nn(any), "H00c00", "H" + Nn(Pos('3')->Cell) + "c00"}));
    EXPECT_FALSE(lines.contains("H" + Nn(Pos('4')->Cell) + "c00"));
    EXPECT_FALSE(lines.join('\n').contains(QStringLiteral("Wait destination is free")));
}

// 04 Tank lies between the first robot's hand-overs: the second robot puts baskets of one
// treatment there (its FIFO with 05 Tank) and the first dips baskets of the other into it on
// the way to its hand-over. Each robot's cell tells its own baskets only: both claim the
// position's flag before they go for the basket, and the dip's take frees it.
TEST_F(MovementProcedureTest, ADipAndTheOtherRobotsPutIntoOnePlaceBothClaimIt) {
    BuildLine(2, 7);
    AddTreatment(QStringLiteral("01*2-2(34)56"), QStringLiteral("01-01"));
    AddTreatment(QStringLiteral("0123*4-456"), QStringLiteral("02-02"));
    gConfigFlags = 20;
    for (const auto& [robot, movement] : {std::pair{1, "24"}, std::pair{2, "23"}}) {
        PrepareRobot(robot);
        const int flag = PositionOccupiedFlag(Pos('3'));
        ASSERT_GT(flag, 0) << robot;
        clsMovement* m = MovementOf(QString::fromLatin1(movement));
        ASSERT_TRUE(m) << robot;
        const QStringList lines = Instructions(Generate(m));
        const qsizetype asked = lines.indexOf("V" + Nn(flag));
        ASSERT_GE(asked, 0) << robot << "\n" << lines.join('\n').toStdString();
        EXPECT_EQ(lines.value(asked + 1), QStringLiteral("H00c00")) << robot;
        const qsizetype claimed = lines.indexOf("B" + Nn(flag), asked);
        const qsizetype travels = lines.indexOf(QRegularExpression(QStringLiteral("^X\\d\\d$")));
        EXPECT_GT(claimed, asked) << robot;
        EXPECT_LT(claimed, travels) << robot << "\n" << lines.join('\n').toStdString();
        if (robot == 1) {
            EXPECT_GT(lines.lastIndexOf("b" + Nn(flag)), travels) << lines.join('\n').toStdString();
        }
    }
}
