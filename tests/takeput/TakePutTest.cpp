// The take and the put of a movement procedure on small lines built by the new-installation
// wizard: which lines each step writes, and the edge cases where steps stay silent.

#include "movementprocedure/ProcedureFixture.h"

#include "generator/MainRoutine.h"
#include "generator/MovementChecks.h"
#include "generator/MovementProcedure.h"
#include "generator/PutSteps.h"
#include "generator/TakeSteps.h"
#include "model/objects/clsIOModule.h"
#include "model/objects/clsPanel.h"
#include "model/queries/IOLookups.h"
#include "shell/ProjectSettings.h"

#include <memory>

using namespace orbel;

namespace {

class TakePutTest : public test::ProcedureFixture {
protected:
    void TearDown() override {
        ResetMovementProcedureState();
        gMakeMovement = nullptr;
        gReleasingGrip = true;
        gRobotFifos.clear();
        gInfraredPWM = 0;
        gSprayRampTime = 10;
        gSelectedProgrammerVersion.clear();
        legs_.clear();
        ProcedureFixture::TearDown();
    }

    // The wizard's line with one treatment; robot n named and its movements analysed.
    void Line(int robots, int positions, const QString& sequence,
              const QString& grip = QStringLiteral("Tong")) {
        BuildLine(robots, positions);
        SetGrips(grip);
        AddTreatment(sequence, QStringLiteral("01-01"));
        gConfigFlags = 20;
    }
    static void SetGrips(const QString& grip) {
        gLoadingInstallation = kTrue;
        for (clsRobot* r : gRobots.Objects())
            r->SetGrip(grip);
        gLoadingInstallation = kFalse;
    }
    // Two robots handing over into the chain 3-4-5: robot 1 puts on 3, robot 2 takes from 5.
    void ChainHandOverLine() {
        BuildLine(2, 8);
        SetGrips(QStringLiteral("Tong"));
        SetTypesOf(QStringLiteral("345"), QStringLiteral("Chain"));
        AddTreatment(QStringLiteral("0123-3456"), QStringLiteral("01-01"));
        gConfigFlags = 20;
    }
    static void Make(int robot = 1) { PrepareRobot(robot); }

    // A leg of a movement that passes positions without deposit: not the last leg has no
    // deposit, every leg after the first starts with the basket on the hook.
    clsMovement* Leg(const QString& text, bool noDeposit, bool fromNoDep) {
        auto leg = std::make_unique<clsMovement>();
        leg->Movement = text;
        leg->NoDeposit = noDeposit;
        leg->FromNoDep = fromNoDep;
        leg->SeqIndex = 1;
        legs_.push_back(std::move(leg));
        return legs_.back().get();
    }

    // The generation state of one procedure and what its take and put work on, prepared as
    // the procedure prepares it.
    static MovementContext Context(clsMovement* m) { return PrepareMovementContext(m); }
    static QStringList Take(clsMovement* m) {
        MovementContext c = Context(m);
        MakeTakeSteps(c);
        return Lines(c.body);
    }
    static QStringList Put(clsMovement* m) {
        MovementContext c = Context(m);
        MakePutSteps(c);
        return Lines(c.body);
    }
    static QStringList TakeAndPut(clsMovement* m) {
        MovementContext c = Context(m);
        MakeTakeSteps(c);
        MakePutSteps(c);
        return Lines(c.body);
    }
    static bool Has(const QStringList& lines, const QString& instruction) {
        for (const QString& l : lines)
            if (l == instruction || l.startsWith(instruction + QLatin1Char(';'))) return true;
        return false;
    }
    static bool HasStarting(const QStringList& lines, const QString& start) {
        for (const QString& l : lines)
            if (l.startsWith(start)) return true;
        return false;
    }
    // The place of the first line that is the instruction (with or without comment); -1.
    static qsizetype Place(const QStringList& lines, const QString& instruction, qsizetype from = 0) {
        for (qsizetype k = from; k < lines.size(); ++k)
            if (lines[k] == instruction || lines[k].startsWith(instruction + QLatin1Char(';'))) return k;
        return -1;
    }

    // Wires output n of robot 1 (an IO-module output above the unit's own) to a new
    // accessory of the type at the position.
    void Wire(int n, clsPosition* p, const QString& type) {
        ASSERT_TRUE(Out(n)) << n;
        Wired(p, type, n);
    }
    static void SetTypesOf(const QString& ids, const QString& type) {
        for (QChar id : ids)
            Pos(id)->SetTyp(type);
        IdentifyChainsAndConveyors();
    }
    static void SetTimes(clsPosition* p, int minTime, int respectMax) {
        gLoadingInstallation = kTrue;
        p->SetMinTime(minTime);
        p->SetRespectMax(respectMax);
        gLoadingInstallation = kFalse;
    }
    static QString Time(int seconds) { return SecondsTimeText(seconds); }

    std::vector<std::unique_ptr<clsMovement>> legs_;
};

} // namespace

// A loading take neither checks other positions' critical times nor waits for a minimum
// time at the loading station; a take from a tank does both.
TEST_F(TakePutTest, LoadingTakeSkipsCriticalTimesAndMinimumTime) {
    Line(1, 6, QStringLiteral("012345"));
    SetTimes(Pos('4'), 60, 120); // a critical position beside both movements
    Make();
    clsMovement* loading = MovementOf(QStringLiteral("01"));
    clsMovement* fromTank = MovementOf(QStringLiteral("12"));
    ASSERT_TRUE(loading && fromTank);
    ASSERT_TRUE(loading->Loading);

    const QStringList load = Take(loading);
    EXPECT_FALSE(HasStarting(load, QStringLiteral("e"))) << load.join('\n').toStdString();
    EXPECT_FALSE(HasStarting(load, QStringLiteral("K00c00")));
    EXPECT_FALSE(HasStarting(load, QStringLiteral("W")));
    EXPECT_TRUE(HasStarting(load, QStringLiteral("*")));
    EXPECT_TRUE(load.filter(QStringLiteral("[C0]Assign Basket Code")).size() == 1)
        << load.join('\n').toStdString();

    const QStringList tank = Take(fromTank);
    const QString cell = TwoDigits(Pos('1')->Cell);
    EXPECT_TRUE(Has(tank, QStringLiteral("e") + cell + Time(30) + QStringLiteral(";Check own timer")))
        << tank.join('\n').toStdString();
    EXPECT_TRUE(Has(tank, QStringLiteral("K00c00;Exit because there are critical times to check")));
    EXPECT_TRUE(Has(tank, QStringLiteral("W") + cell));
}

// A leg that starts with the basket on the hook travels nowhere and does not grip again;
// the same movement as a first leg does both.
TEST_F(TakePutTest, LegFromNoDepositHasNoTravelNorGripDown) {
    Line(1, 6, QStringLiteral("012345"));
    Make();
    clsMovement* first = Leg(QStringLiteral("23"), true, false);
    clsMovement* later = Leg(QStringLiteral("23"), true, true);

    const QStringList gripping = Take(first);
    EXPECT_TRUE(Has(gripping, QStringLiteral("F02;Close Tong"))) << gripping.join('\n').toStdString();
    EXPECT_TRUE(Has(gripping, QStringLiteral("S01")));

    const QStringList onHook = Take(later);
    EXPECT_FALSE(HasStarting(onHook, QStringLiteral("X"))) << onHook.join('\n').toStdString();
    EXPECT_FALSE(HasStarting(onHook, QStringLiteral("F02")));
    EXPECT_FALSE(Has(onHook, QStringLiteral("S01")));
    EXPECT_FALSE(Has(onHook, QStringLiteral("A")));
    // The lift is still written.
    EXPECT_TRUE(HasStarting(onHook, QStringLiteral("Y")));
}

// With every Y number of the robot taken, the lift goes to 63 and the empty hook to 62.
TEST_F(TakePutTest, FullYTableLiftsToSixtyThree) {
    Line(1, 6, QStringLiteral("012345"));
    Make();
    for (int i = 1; i <= 63; ++i)
        Robot(1)->Coord(1, i)->SetTyp(40);
    clsMovement* m = MovementOf(QStringLiteral("23"));
    ASSERT_TRUE(m);
    const QStringList take = Take(m);
    ASSERT_FALSE(take.isEmpty());
    EXPECT_TRUE(Has(take, QStringLiteral("Y63"))) << take.join('\n').toStdString();
    const QStringList put = Put(m);
    EXPECT_TRUE(Has(put, QStringLiteral("Y62"))) << put.join('\n').toStdString();
}

// Only the last leg deposits: the legs before it neither slow to the deposit speed nor
// open the grip.
TEST_F(TakePutTest, NoDepositLegPutsNothingDown) {
    Line(1, 6, QStringLiteral("012345"));
    Make();
    const struct {
        bool noDeposit;
        bool down;
    } cases[] = {{true, false}, {false, true}};
    for (const auto& k : cases) {
        const QStringList put = Put(Leg(QStringLiteral("23"), k.noDeposit, true));
        EXPECT_EQ(Has(put, QStringLiteral("S01")), k.down) << put.join('\n').toStdString();
        EXPECT_EQ(Has(put, QStringLiteral("f02;Open Tong")), k.down);
        EXPECT_EQ(Has(put, QStringLiteral("Y") + TwoDigits(gDestLowY)), k.down);
    }
}

// An unloading put clears the code cell of the source and runs the unloading conveyor for
// ten seconds.
TEST_F(TakePutTest, UnloadingPutClearsTheCellAndRunsTheConveyor) {
    Line(1, 6, QStringLiteral("012345"));
    Wire(7, Pos('5'), QStringLiteral("Conveyor Motor"));
    Make();
    clsMovement* m = MovementOf(QStringLiteral("45"));
    ASSERT_TRUE(m && m->Unloading);
    const QStringList put = Put(m);
    const QString clear = QStringLiteral("a00-") + TwoDigits(Pos('4')->Cell);
    EXPECT_GE(Place(put, clear), 0) << put.join('\n').toStdString();
    EXPECT_TRUE(Has(put, QStringLiteral("o07"))); // stopped before the basket touches down
    EXPECT_TRUE(Has(put, QStringLiteral("T07") + Time(10) + QStringLiteral(",00")));
    EXPECT_FALSE(HasStarting(put, QStringLiteral("M")));
}

// An infrared on an IO-module output with a PWM of 60 %: the duty line, then the timed
// output for the destination's minimum time.
TEST_F(TakePutTest, InfraredOnModuleOutputGetsItsDuty) {
    Line(1, 6, QStringLiteral("012345"));
    ModelObject* panel = FirstNodeOfClass(clsPanel::kClassName);
    ASSERT_TRUE(panel);
    AddChild(panel, clsIOModule::kClassName);
    CountIOModules();
    PanelIOModules();
    const int n = gUnitIOs + 1;
    Wire(n, Pos('3'), QStringLiteral("Infrared"));
    SetTimes(Pos('3'), 90, 0);
    gInfraredPWM = 60;
    Make();
    clsMovement* m = MovementOf(QStringLiteral("23"));
    ASSERT_TRUE(m);
    const QStringList put = Put(m);
    const qsizetype duty = Place(put, QStringLiteral("m") + TwoDigits(n) + QStringLiteral("-06"));
    ASSERT_GE(duty, 0) << put.join('\n').toStdString();
    EXPECT_EQ(Place(put, QStringLiteral("T") + TwoDigits(n) + Time(90) + QStringLiteral(",00"), duty),
              duty + 1);
}

// The spray ramp sprays for the stored ramp time in whole seconds, between the "visit
// ends" message and the take message.
TEST_F(TakePutTest, SprayRampWaitsTheStoredSeconds) {
    const struct {
        int seconds;
        const char* wait;
    } cases[] = {{60, "'01\"00"}, {10, "'00\"10"}, {125, "'02\"05"}};
    for (const auto& k : cases) {
        Line(1, 6, QStringLiteral("012345"));
        Wire(8, Pos('2'), QStringLiteral("Spray Ramp"));
        gSprayRampTime = k.seconds;
        Make();
        clsMovement* m = MovementOf(QStringLiteral("23"));
        ASSERT_TRUE(m);
        const QStringList take = Take(m);
        const qsizetype on = Place(take, QStringLiteral("O08"));
        ASSERT_GE(on, 0) << take.join('\n').toStdString();
        EXPECT_EQ(take.value(on + 1), QString::fromLatin1(k.wait)) << k.seconds;
        EXPECT_EQ(Place(take, QStringLiteral("o08"), on), on + 2);
        const int visitEnd = gMMM->PrgKeys.Value(QStringLiteral("Take before terminating visit2"));
        const int takeFrom = gMMM->PrgKeys.Value(QStringLiteral("Take from2"));
        ASSERT_GT(visitEnd, 0);
        EXPECT_TRUE(gMMM->Description(visitEnd).startsWith(QStringLiteral("[b2]")));
        EXPECT_LT(Place(take, QStringLiteral("*") + TwoDigits(visitEnd)), on);
        EXPECT_GT(Place(take, QStringLiteral("*") + TwoDigits(takeFrom)), on);
        TearDown();
    }
}

// A rotating tong turns the basket in the liquid for the robot's rotation time in whole
// seconds (10 when none is stored), at the source and at the destination.
TEST_F(TakePutTest, RotationLastsTheStoredSeconds) {
    const struct {
        int seconds;
        const char* wait;
    } cases[] = {{60, "'01\"00"}, {0, "'00\"10"}, {7, "'00\"07"}};
    for (const auto& k : cases) {
        Line(1, 6, QStringLiteral("012345"), QStringLiteral("Rotating Tong"));
        AddChild(Pos('2'), QStringLiteral("Liquid"));
        AddChild(Pos('3'), QStringLiteral("Liquid"));
        Robot(1)->RotationTime = k.seconds;
        Make();
        clsMovement* m = MovementOf(QStringLiteral("23"));
        ASSERT_TRUE(m);
        const QStringList take = Take(m);
        const qsizetype start = Place(take, QStringLiteral("F01"));
        ASSERT_GE(start, 0) << take.join('\n').toStdString();
        EXPECT_EQ(take.value(start + 1), QString::fromLatin1(k.wait)) << k.seconds;

        const QStringList put = Put(m);
        const qsizetype turn = Place(put, QStringLiteral("F01"));
        const qsizetype stop = Place(put, QStringLiteral("f01;Stop Rotation"), turn);
        ASSERT_GE(turn, 0) << put.join('\n').toStdString();
        ASSERT_GT(stop, turn);
        EXPECT_EQ(put.value(stop - 1), QString::fromLatin1(k.wait));
        TearDown();
    }
}

// The basket code goes to the next robot from programmer version 11.04 on, to all robots
// before; the hand-over clears the cell and marks the transfer position.
TEST_F(TakePutTest, HandOverSendsTheCode) {
    const struct {
        const char* version;
        bool toNext;
    } cases[] = {{"Ver 11.04.qvs", true}, {"Ver 12.01.qvs", true}, {"Ver 9.00.qvs", false}};
    for (const auto& k : cases) {
        Line(2, 8, QStringLiteral("0123-3467"));
        Make();
        gSelectedProgrammerVersion = QString::fromLatin1(k.version);
        clsMovement* m = MovementOf(QStringLiteral("23"));
        ASSERT_TRUE(m && m->TransferPut);
        const QStringList put = Put(m);
        const QString cell = TwoDigits(Pos('2')->Cell);
        const QString send =
            k.toNext ? QStringLiteral("D") + cell + QStringLiteral("-02") : QStringLiteral("D") + cell;
        const qsizetype at = Place(put, send);
        ASSERT_GE(at, 0) << k.version << '\n' << put.join('\n').toStdString();
        EXPECT_TRUE(put[at].contains(QStringLiteral("Send Code")));
        EXPECT_EQ(put[at].endsWith(QStringLiteral("!!!")), !k.toNext);
        EXPECT_EQ(put.value(at + 1), QStringLiteral("a00-") + cell + QStringLiteral(";Clear Cell"));
        EXPECT_TRUE(Has(put, QStringLiteral("B") + TwoDigits(TransferPositionFlag(Pos('3')))));
        TearDown();
    }
}

// An oven's cell holds the reading of its conveyor's end (65), not the code of the basket taken
// from it: the basket goes on with the lowest code of the oven's treatments, so that a later
// take chosen by code (a position shared with another treatment) finds its way. It is written
// before the code moves on or is handed to the next robot; an unloading needs none.
TEST_F(TakePutTest, TheBasketTakenFromAnOvenGoesOnWithACodeOfItsTreatments) {
    const struct {
        const char* sequence;
        int robots;
        const char* movement;
        const char* codeLeaves; // the line that takes the code from the oven's cell
    } cases[] = {{"012345", 1, "23", "M"}, {"0123-3467", 2, "23", "D"}, {"012", 1, "12", nullptr}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.sequence);
        BuildLine(k.robots, 8);
        SetGrips(QStringLiteral("Tong"));
        AddTreatment(QString::fromLatin1(k.sequence), QStringLiteral("05-07"));
        gConfigFlags = 20;
        const QChar oven = QChar::fromLatin1(k.movement[0]);
        SetTypesOf(QString(oven), QStringLiteral("Oven"));
        Make();
        gSelectedProgrammerVersion = QStringLiteral("Ver 12.01.qvs");
        clsMovement* m = MovementOf(QString::fromLatin1(k.movement));
        ASSERT_TRUE(m);
        const QStringList put = Put(m);
        const QString cell = TwoDigits(Pos(oven)->Cell);
        const qsizetype code = Place(put, QStringLiteral("a05-") + cell);
        if (!k.codeLeaves) {
            ASSERT_TRUE(m->Unloading);
            EXPECT_EQ(code, -1) << put.join('\n').toStdString();
            TearDown();
            continue;
        }
        ASSERT_GE(code, 0) << put.join('\n').toStdString();
        EXPECT_TRUE(put[code].endsWith(QStringLiteral(";") + gHCR->Description(Pos(oven)->Cell)));
        EXPECT_TRUE(put.value(code + 1).startsWith(QString::fromLatin1(k.codeLeaves) + cell))
            << put.join('\n').toStdString();
        TearDown();
    }
}

// A put on a FIFO of three positions starts its counter at 3; number 3 is described with
// every FIFO group of three positions.
TEST_F(TakePutTest, FifoPutStartsTheCounter) {
    Line(1, 8, QStringLiteral("01(234)5"));
    Make();
    gRobotFifos = QStringList{QStringLiteral("234"), QStringLiteral("56"), QStringLiteral("789")};
    clsMovement* m = MovementOf(QStringLiteral("12"));
    ASSERT_TRUE(m && m->FIFOput);
    ASSERT_EQ(m->FIFOp, QStringLiteral("234"));
    const QStringList put = Put(m);
    const int cc = FifoCounterCell(Pos('2'));
    EXPECT_TRUE(Has(put, QStringLiteral("a03-") + TwoDigits(cc))) << put.join('\n').toStdString();
    EXPECT_EQ(gNNN->Description(3), QStringLiteral("Start decremental counter for FIFO 234, 789"));
}

// The slow-down over the destination is not written again when the procedure already holds
// exactly that line (source and destination sharing one common coordinate).
TEST_F(TakePutTest, SlowDownAlreadyInTheBodyIsNotRepeated) {
    Line(1, 6, QStringLiteral("012345"));
    Make();
    clsMovement* m = MovementOf(QStringLiteral("23"));
    ASSERT_TRUE(m);
    for (bool already : {false, true}) {
        MovementContext c = Context(m);
        const QString slow = QStringLiteral("Y") + TwoDigits(gDestSlowY);
        if (already) c.body = MakePrgLine(slow);
        MakePutSteps(c);
        const QStringList lines = Lines(c.body);
        const qsizetype down = Place(lines, QStringLiteral("S01"));
        ASSERT_GT(down, 0);
        EXPECT_EQ(lines.mid(0, down).count(slow), 1) << already << '\n' << lines.join('\n').toStdString();
    }
}

// A movement passing a position without deposit, through its whole procedure: the first leg
// grips and keeps the basket, the second starts with the basket on the hook and puts it down.
TEST_F(TakePutTest, LegsOfAProcedureGripOnceAndReleaseOnce) {
    Line(1, 6, QStringLiteral("012*345"));
    Make();
    clsMovement* m = MovementOf(QStringLiteral("13"));
    ASSERT_TRUE(m && m->NoDeposit);
    MakeMovementProcedureCall(m);
    const QStringList lines = Lines(Procedure(m));
    qsizetype firstLeg = -1, secondLeg = -1;
    for (qsizetype k = 0; k < lines.size(); ++k)
        if (lines[k].startsWith(QStringLiteral("§;="))) {
            if (firstLeg < 0 && k + 2 < lines.size()) firstLeg = k + 3;
            secondLeg = k + 1;
        }
    ASSERT_GT(firstLeg, 0) << lines.join('\n').toStdString();
    ASSERT_GT(secondLeg, firstLeg);
    const QStringList one = lines.mid(firstLeg, secondLeg - 1 - firstLeg);
    const QStringList two = lines.mid(secondLeg);
    const struct {
        const char* line;
        int first, second;
    } counts[] = {{"F02;Close Tong", 1, 0}, {"f02;Open Tong", 0, 1}, {"S01", 1, 1}};
    for (const auto& k : counts) {
        EXPECT_EQ(one.count(QString::fromUtf8(k.line)), k.first) << k.line << '\n'
                                                                 << one.join('\n').toStdString();
        EXPECT_EQ(two.count(QString::fromUtf8(k.line)), k.second) << k.line << '\n'
                                                                  << two.join('\n').toStdString();
    }
    // The second leg's first travel goes to the destination after the lift.
    const qsizetype lift =
        two.indexOf(QStringLiteral("Y") + TwoDigits(CoordinateNumber(kCoordOverWithBasket, nullptr)));
    ASSERT_GE(lift, 0) << two.join('\n').toStdString();
    for (qsizetype k = 0; k < lift; ++k)
        EXPECT_FALSE(two[k].startsWith(QLatin1Char('X'))) << two[k].toStdString();
}

// Each position with a critical residence time beside source and destination adds its own
// pair of timer check and exit.
TEST_F(TakePutTest, EveryCriticalPositionAddsItsCheck) {
    Line(1, 8, QStringLiteral("01234567"));
    SetTimes(Pos('4'), 60, 120);
    SetTimes(Pos('5'), 60, 120);
    SetTimes(Pos('2'), 60, 120); // the source itself is not checked
    Make();
    clsMovement* m = MovementOf(QStringLiteral("23"));
    ASSERT_TRUE(m);
    const QStringList take = Take(m);
    const QString check =
        QStringLiteral("e") + TwoDigits(Pos('2')->Cell) + Time(30) + QStringLiteral(";Check own timer");
    EXPECT_EQ(take.count(check), 2) << take.join('\n').toStdString();
    EXPECT_EQ(take.count(QStringLiteral("K00c00;Exit because there are critical times to check")), 2);
}

// A stackmover switches its basket detector on before gripping at a loading station and
// off once the basket is lifted.
TEST_F(TakePutTest, StackmoverDetectorAroundTheLoadingTake) {
    Line(1, 6, QStringLiteral("012345"), QStringLiteral("Stackmover"));
    Make();
    clsMovement* m = MovementOf(QStringLiteral("01"));
    ASSERT_TRUE(m && m->Loading);
    const QStringList take = Take(m);
    const qsizetype on = Place(take, QStringLiteral("F01;Basket detector ON"));
    const qsizetype grip = Place(take, QStringLiteral("F02;Close Tong"));
    const qsizetype lift =
        Place(take, QStringLiteral("Y") + TwoDigits(CoordinateNumber(kCoordOverWithBasket, nullptr)));
    const qsizetype off = Place(take, QStringLiteral("f01;Basket detector OFF"));
    ASSERT_GE(on, 0) << take.join('\n').toStdString();
    EXPECT_LT(on, grip);
    EXPECT_LT(grip, lift);
    EXPECT_EQ(off, lift + 1);
}

// An external liftout at the destination: raised before the take, awaited at rest before
// the put, then started with the basket's code and its upstroke enabled after the stored
// immersion time in whole seconds.
TEST_F(TakePutTest, ExternalLiftoutImmersesForTheStoredSeconds) {
    const struct {
        int seconds;
        const char* time;
    } cases[] = {{75, "'01\"15"}, {5, "'00\"05"}};
    for (const auto& k : cases) {
        Line(1, 6, QStringLiteral("012345"));
        clsAccessory* liftout =
            Wired(Pos('3'), QStringLiteral("External Liftout"), 9, QStringLiteral("Upstroke"));
        Out(10)->Action = QStringLiteral("Downstroke");
        Out(10)->ConnectTo(liftout, false);
        In(6)->SetObject(liftout);
        In(6)->Action = QStringLiteral("Cycle Ended");
        RenumberRobots();
        ASSERT_EQ(gExternalLiftouts.Count(), 1);
        gExtLiftoutImmersionTime = k.seconds;
        Make();
        clsMovement* m = MovementOf(QStringLiteral("23"));
        ASSERT_TRUE(m);
        const QStringList lines = TakeAndPut(m);
        EXPECT_EQ(Place(lines, QStringLiteral("O09;Upstroke")), 0) << lines.join('\n').toStdString();
        const qsizetype rest = Place(lines, QStringLiteral("I06"));
        ASSERT_GT(rest, 0);
        EXPECT_EQ(lines.value(rest + 1), QStringLiteral("o10"));
        EXPECT_EQ(lines.value(rest + 2), QStringLiteral("o09"));
        const qsizetype run = Place(lines, QStringLiteral("z01-") + TwoDigits(Pos('2')->Cell));
        ASSERT_GT(run, rest);
        EXPECT_EQ(lines.value(run + 1), QStringLiteral("O10;Downstroke"));
        EXPECT_EQ(lines.value(run + 2), QStringLiteral("i06;Check not at End of Cycle"));
        EXPECT_EQ(lines.value(run + 3), QStringLiteral("t09") + QString::fromLatin1(k.time) +
                                            QStringLiteral(",00;Enable Upstroke after Immersion time"));
        gExtLiftoutImmersionTime = 5;
        TearDown();
    }
}

// A hand-over with several transfer positions towards the next robot and no lid: the put
// marks "any transfer position occupied", the transfer position, and its occupation.
TEST_F(TakePutTest, HandOverAmongSeveralTransferPositionsMarksAllThree) {
    BuildLine(2, 8);
    SetGrips(QStringLiteral("Tong"));
    AddTreatment(QStringLiteral("0123-3467"), QStringLiteral("01-01"));
    AddTreatment(QStringLiteral("0124-4567"), QStringLiteral("02-02"));
    gConfigFlags = 20;
    Make();
    ASSERT_EQ(gOutgoingTransfers, QStringLiteral("34"));
    // Position 4 lies in the zone both robots reach (its interference common position is
    // robot 1's), so it is also marked occupied.
    ASSERT_EQ(Pos('4')->ICP, 1);
    clsMovement* m = MovementOf(QStringLiteral("24"));
    ASSERT_TRUE(m && m->TransferPut);
    const QStringList put = Put(m);
    const qsizetype any = Place(put, QStringLiteral("B") + TwoDigits(AnyTrpOccupiedFlag(Robot(1))));
    ASSERT_GE(any, 0) << put.join('\n').toStdString();
    EXPECT_EQ(put.value(any + 1), QStringLiteral("B") + TwoDigits(TransferPositionFlag(Pos('4'))));
    EXPECT_EQ(put.value(any + 2), QStringLiteral("B") + TwoDigits(PositionOccupiedFlag(Pos('4'))));
}

// A hand-over into a chain: after the lift the robot gives up its claim on the chain, goes to
// the chain's first position and waits until it is free; before the touch-down it claims the
// chain and waits for the neighbour's claim to go; the claim is released at the very end.
TEST_F(TakePutTest, HandOverIntoAChainClaimsTheChain) {
    ChainHandOverLine();
    Make();
    clsMovement* m = MovementOf(QStringLiteral("23"));
    ASSERT_TRUE(m && m->TransferPut);
    const QString mine = TwoDigits(ChainSynchFlag(Robot(1), Robot(2)));
    const QString theirs = TwoDigits(ChainSynchFlag(Robot(2), Robot(1)));
    const QString free = QStringLiteral("u") + TwoDigits(TransferPositionFlag(Pos('3')));
    ASSERT_NE(mine, QStringLiteral("00"));
    ASSERT_NE(theirs, QStringLiteral("00"));

    MovementContext c = Context(m);
    MakeTakeSteps(c);
    const QStringList take = Lines(c.body);
    const qsizetype release = Place(take, QStringLiteral("b") + mine);
    ASSERT_GE(release, 0) << take.join('\n').toStdString();
    EXPECT_TRUE(take.value(release + 1).startsWith(QLatin1Char('X')));
    EXPECT_EQ(take.value(release + 2), free);

    MakePutSteps(c);
    const QStringList put = Lines(c.body).mid(take.size());
    const qsizetype claim = Place(put, QStringLiteral("B") + mine);
    ASSERT_GE(claim, 0) << put.join('\n').toStdString();
    EXPECT_EQ(put.value(claim + 1), QStringLiteral("u") + theirs);
    EXPECT_FALSE(HasStarting(put, QStringLiteral("X")));
    EXPECT_EQ(put.back(), QStringLiteral("b") + mine);
}

// A basket taken from the end of a chain: its code is kept in the temporary cell, and the
// chain is checked and stepped on; the accessories switched on so far are not checked here.
TEST_F(TakePutTest, TakeFromAChainKeepsTheCodeAside) {
    ChainHandOverLine();
    clsAccessory* motor = Accessory(Pos('5'), QStringLiteral("Chain Motor"));
    OutputBase* out = OutputByNumber(11, Robot(2));
    ASSERT_TRUE(out);
    out->Action = QStringLiteral("Chain Motor");
    out->ConnectTo(motor, false);
    Make(2);
    clsMovement* m = MovementOf(QStringLiteral("56"));
    ASSERT_TRUE(m) << gRobotMovements.size();
    const QStringList take = Take(m);
    const QString keep = QStringLiteral("M") + TwoDigits(Pos('5')->Cell) + QStringLiteral("-") +
                         TwoDigits(gMaxCells) + QStringLiteral(";Temporary storage of Basket Code");
    const qsizetype at = Place(take, keep);
    ASSERT_GE(at, 0) << take.join('\n').toStdString();
    EXPECT_EQ(Place(take, QStringLiteral("V") + TwoDigits(ChainNotEmptyFlag(QStringLiteral("345"))), at),
              at + 2);
    EXPECT_TRUE(gActivatedAccessories.IsEmpty());
}

// A basket taken from a chain's end onto an external liftout: the take keeps its code aside
// (beside the loading's cell when the chain loads the line, where the code of a basket just
// read at its first place may wait) and steps the chain, so the end's cell holds the next
// basket's code or none. The liftout's program and the destination's code come from the cell
// the take filled.
TEST_F(TakePutTest, TakeFromAChainsEndPutsTheCodeTheTakeKeptAside) {
    const struct {
        const char* chain;
        int kept;
    } cases[] = {{"12", gMaxCells}, {"012", gMaxCells - 1}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.chain);
        Line(1, 6, QStringLiteral("012345"));
        SetTypesOf(QString::fromLatin1(k.chain), QStringLiteral("Chain"));
        Wired(Pos('2'), QStringLiteral("Chain Motor"), 11, QStringLiteral("Chain Motor"));
        clsAccessory* liftout = Wired(Pos('3'), QStringLiteral("External Liftout"), 9, QStringLiteral("Upstroke"));
        Out(10)->Action = QStringLiteral("Downstroke");
        Out(10)->ConnectTo(liftout, false);
        In(6)->SetObject(liftout);
        In(6)->Action = QStringLiteral("Cycle Ended");
        RenumberRobots();
        Make();
        clsMovement* m = MovementOf(QStringLiteral("23"));
        ASSERT_TRUE(m);
        const QStringList lines = TakeAndPut(m);
        const QString kept = TwoDigits(k.kept);
        const qsizetype take =
            Place(lines, QStringLiteral("M") + TwoDigits(Pos('2')->Cell) + QLatin1Char('-') + kept);
        ASSERT_GE(take, 0) << lines.join('\n').toStdString();
        EXPECT_GT(Place(lines, QStringLiteral("z01-") + kept), take) << lines.join('\n').toStdString();
        EXPECT_EQ(lines.back(), QStringLiteral("M") + kept + QLatin1Char('-') + TwoDigits(Pos('3')->Cell));
        TearDown();
    }
}

// An agitation is stopped in its rest position before a basket goes in or out; after the put
// it runs for the destination's minimum time, or simply on when its output also agitates
// another position.
TEST_F(TakePutTest, AgitationRestsForTheBasketAndRunsAfterThePut) {
    for (bool shared : {false, true}) {
        Line(1, 6, QStringLiteral("012345"));
        clsAccessory* here = Wired(Pos('3'), QStringLiteral("Agitation"), 5);
        In(4)->SetObject(here);
        In(4)->Action = QStringLiteral("Stopped Position");
        if (shared) Out(5)->ConnectTo(Accessory(Pos('4'), QStringLiteral("Agitation")), false);
        SetTimes(Pos('3'), 45, 0);
        Make();
        clsMovement* into = MovementOf(QStringLiteral("23"));
        clsMovement* outOf = MovementOf(QStringLiteral("34"));
        ASSERT_TRUE(into && outOf);

        const QStringList put = Put(into);
        const qsizetype off = Place(put, QStringLiteral("o05"));
        const qsizetype rest = Place(put, QStringLiteral("i04"));
        ASSERT_GE(off, 0) << put.join('\n').toStdString();
        EXPECT_GT(rest, off);
        EXPECT_LT(rest, Place(put, QStringLiteral("Y") + TwoDigits(gDestLowY)));
        const QString run =
            shared ? QStringLiteral("O05") : QStringLiteral("T05") + Time(45) + QStringLiteral(",00");
        EXPECT_GT(Place(put, run), rest) << shared << '\n' << put.join('\n').toStdString();

        const QStringList take = Take(outOf);
        const qsizetype stop = Place(take, QStringLiteral("o05"));
        ASSERT_GE(stop, 0) << take.join('\n').toStdString();
        EXPECT_EQ(take.value(stop + 1), QStringLiteral("Y") + TwoDigits(gSourceSlowY));
        EXPECT_EQ(take.value(stop + 2), QStringLiteral("i04"));
        TearDown();
    }
}

// A skim ramp runs ten seconds on its own timer before the basket is taken.
TEST_F(TakePutTest, SkimRampRunsTenSecondsBeforeTheTake) {
    Line(1, 6, QStringLiteral("012345"));
    Wired(Pos('2'), QStringLiteral("Skim Ramp"), 6);
    Make();
    clsMovement* m = MovementOf(QStringLiteral("23"));
    ASSERT_TRUE(m);
    const QStringList take = Take(m);
    const int tt = gTMR->PrgKeys.Value(QStringLiteral("Timer for Skim Ramp"));
    ASSERT_GT(tt, 0) << take.join('\n').toStdString();
    const qsizetype start = Place(take, QStringLiteral("c") + TwoDigits(tt) + Time(10));
    ASSERT_GE(start, 0) << take.join('\n').toStdString();
    EXPECT_EQ(take.mid(start + 1, 3), QStringList({QStringLiteral("O06"), QStringLiteral("W") + TwoDigits(tt),
                                                   QStringLiteral("o06")}));
}

// A destination with a lid: opened while the basket is taken, closed once the code has moved
// to the destination's cell, and its closed state awaited before the procedure ends.
TEST_F(TakePutTest, DestinationLidOpensDuringTheTakeAndClosesAfterThePut) {
    Line(1, 6, QStringLiteral("012345"));
    clsAccessory* lid = Wired(Pos('3'), QStringLiteral("Lid"), 11, QStringLiteral("Opening"));
    Out(12)->Action = QStringLiteral("Closing");
    Out(12)->ConnectTo(lid, false);
    In(7)->SetObject(lid);
    In(7)->Action = QStringLiteral("Opened");
    In(8)->SetObject(lid);
    In(8)->Action = QStringLiteral("Closed");
    Make();
    clsMovement* m = MovementOf(QStringLiteral("23"));
    ASSERT_TRUE(m);
    const QStringList lines = TakeAndPut(m);
    const qsizetype open = Place(lines, QStringLiteral("O11"));
    ASSERT_GT(open, 0) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.value(open - 1), QStringLiteral("o12"));
    EXPECT_LT(open,
              Place(lines, QStringLiteral("Y") + TwoDigits(CoordinateNumber(kCoordOverWithBasket, nullptr))));
    const qsizetype moved = Place(lines, QStringLiteral("M") + TwoDigits(Pos('2')->Cell) +
                                             QStringLiteral("-") + TwoDigits(Pos('3')->Cell));
    const qsizetype close = Place(lines, QStringLiteral("O12"), open);
    ASSERT_GT(moved, open);
    EXPECT_GT(close, moved);
    EXPECT_EQ(lines.value(close - 1), QStringLiteral("o11"));
    EXPECT_EQ(lines.value(close + 1), QStringLiteral("i07"));
    EXPECT_GT(Place(lines, QStringLiteral("I08"), close), close);
}
