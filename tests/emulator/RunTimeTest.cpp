// The run-time clock on virtual time: move times of every shipped robot type against the
// motion formulas written out here, the output and basket ticks at a factor, timed outputs,
// lids, liftouts, agitations, chain steps and the collision neighbours.

#include "editors/Layout.h"
#include "emulator/AccessorySimulation.h"
#include "emulator/ChainStepping.h"
#include "emulator/EmulatorGlobals.h"
#include "emulator/RobotMotion.h"
#include "emulator/RunTimeClock.h"
#include "emulator/UnitIOPanel.h"
#include "generator/CoordinateScale.h"
#include "link/InstructionEffects.h"
#include "link/LinkFixture.h"
#include "model/objects/IOConnections.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsCoordinate.h"
#include "model/objects/clsMasterBasket.h"
#include "model/objects/clsPosition.h"
#include "model/queries/IOLookups.h"
#include "model/queries/InstallationServices.h"
#include "model/queries/RobotSpeeds.h"
#include "platform/Database.h"
#include "records/Alarms.h"
#include "records/Baskets.h"
#include "shell/NameTables.h"
#include "support/MotionReference.h"

#include <QTemporaryDir>
#include <cmath>
#include <memory>

namespace orbel::test {
namespace {

using Reference = MotionReference;

struct Speeds {
    double acc[2], max[2], brake[2], round[2];
};
Speeds SpeedsOf(const QString& path, const QString& type) {
    Speeds s{};
    auto db = Database::Open(path, {}, OpenOptions{true, false, false, 1000});
    db->Query(QStringLiteral("SELECT * FROM \"Robot Data\" WHERE \"Type\" = ?"), {type},
              [&](const Statement& r) {
                  s.acc[0] = r.Value(QStringLiteral("AccConstX")).toDouble();
                  s.acc[1] = r.Value(QStringLiteral("AccConstY")).toDouble();
                  s.max[0] = r.Value(QStringLiteral("MaxSpeedX")).toDouble() / 60 * 1000;
                  s.max[1] = r.Value(QStringLiteral("MaxSpeedY")).toDouble() / 60 * 1000;
                  s.brake[0] = r.Value(QStringLiteral("BrakingX")).toDouble();
                  s.brake[1] = r.Value(QStringLiteral("BrakingY")).toDouble();
                  s.round[0] = r.Value(QStringLiteral("RoundoffX")).toDouble();
                  s.round[1] = r.Value(QStringLiteral("RoundoffY")).toDouble();
              });
    return s;
}

class RunTime : public LinkFixture {
protected:
    void SetUp() override {
        LinkFixture::SetUp();
        AttachAccessorySimulation();
        AttachLayout();
    }
    void TearDown() override {
        gRunTimeClock().Stop();
        gEmulators.Clear();
        panels.clear();
        gBaskets().Remove();
        gChainStepIndex.Clear();
        gLidsResponseTime = 3;
        gChainStepTime = 6;
        LinkFixture::TearDown();
    }
    clsAccessory* AddAccessory(clsPosition* p, const QString& type) {
        auto o = CreateObjectOfClass(QStringLiteral("Accessory"));
        o->SetTyp(type);
        return dynamic_cast<clsAccessory*>(AddObjectNode(p, tvwChild, o));
    }
    clsBasket* PutBasket(clsPosition* p) {
        clsBasket* b = gBaskets().Add();
        b->Move(100, 500, 600, 600);
        p->Baskets.Add(b);
        b->SetPosition(p);
        return b;
    }
    void Panels(int robots) {
        for (int r = 1; r <= robots; ++r) {
            panels.push_back(std::make_unique<UnitIOPanel>(&Unit(r)));
            gEmulators.Add(&Unit(r));
        }
    }
    static clsPosition* Pos(int lineIndex) { return gLinePositions.At(lineIndex - 1); }
    std::vector<std::unique_ptr<UnitIOPanel>> panels;
};

// Every shipped robot type, both axes, a table of distances, nominal speeds 4 and 2: the
// move time, its end speed and the braking time carried to the next move agree with the
// formulas; two moves on one axis carry speed and braking time, a move between them on the
// other axis resets both.
TEST_F(RunTime, MoveTimesOfEveryShippedTypeFollowTheMotionFormulas) {
    BuildLine(1);
    clsRobot& robot = *Robot(1);
    const QString path = RobotDataPath();
    QMap<QString, QString> weights;
    const QStringList types = ReadRobotTypes(path, weights);
    ASSERT_EQ(types.size(), 17);
    for (const QString& type : types) {
        ASSERT_TRUE(ReadRobotSpeedData(robot, type + QLatin1Char(' '))) << type.toStdString();
        const Speeds s = SpeedsOf(path, type);
        for (int nominal : {4, 2})
            for (int axis : {0, 1})
                for (double distance : {0.0, 3.0, 120.0, 850.0, 4000.0, 17500.0}) {
                    robot.NominalSpeed = nominal;
                    robot.motion.lastAxis = -1;
                    robot.motion.location = {0, 0};
                    const auto a = static_cast<std::size_t>(axis);
                    const double top = nominal / 4.0 * s.max[a];
                    const Reference first =
                        MoveReference(distance, 0, top, s.max[a], s.acc[a], s.brake[a], s.round[a]);
                    const double t1 = CalculateMoveTime(robot, distance, axis);
                    EXPECT_NEAR(t1, std::max(first.time, 0.001), 1e-9)
                        << type.toStdString() << axis << distance;
                    // The same axis again, twice as far: from the end speed, less the braking time.
                    const Reference second = MoveReference(distance, first.endSpeed, top, s.max[a], s.acc[a],
                                                           s.brake[a], s.round[a]);
                    const double t2 = CalculateMoveTime(robot, 2 * distance, axis);
                    EXPECT_NEAR(t2, std::max(second.time - first.brakingTime, 0.001), 1e-9)
                        << type.toStdString() << axis << distance;
                    // The other axis between: the next move on this axis starts afresh.
                    CalculateMoveTime(robot, 500, 1 - axis);
                    const double t3 = CalculateMoveTime(robot, distance, axis);
                    EXPECT_NEAR(t3, std::max(first.time, 0.001), 1e-9)
                        << type.toStdString() << axis << distance;
                }
    }
    // Half the nominal speed is half the top speed: a long move settles at it.
    ASSERT_TRUE(ReadRobotSpeedData(robot, types.front()));
    robot.NominalSpeed = 2;
    robot.motion.lastAxis = -1;
    robot.motion.location = {0, 0};
    const Reference slow =
        MoveReference(1e5, 0, robot.motion.maxSpeed[0] / 2, robot.motion.maxSpeed[0],
                      robot.motion.accConst[0], robot.motion.braking[0], robot.motion.roundoff[0]);
    EXPECT_NEAR(1e5 / slow.time, robot.motion.maxSpeed[0] / 2, robot.motion.maxSpeed[0] * 0.01);
    EXPECT_NEAR(CalculateMoveTime(robot, 1e5, 0), slow.time, 1e-6);
    // The lift speeds outside 1 to 254.
    EXPECT_EQ(robot.LiftOutSpeed(0), 0.0f);
    EXPECT_EQ(robot.LiftOutSpeed(255), 0.0f);
    EXPECT_TRUE(product.prompter.shown.empty()) << product.prompter.Texts().join('|').toStdString();
}

// Speed data that would divide by zero are refused with a message naming the type; the
// robot keeps the data it had.
TEST_F(RunTime, ARobotTypeWithoutAccelerationIsRefused) {
    BuildLine(1);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Robot Data.qvb"));
    {
        auto db = Database::Open(path, {}, OpenOptions{false, false, true, 1000});
        db->Exec(QStringLiteral(
            "CREATE TABLE \"Robot Data\" (\"Type\" TEXT, \"AccConstX\" REAL, \"AccConstY\" REAL, "
            "\"MaxSpeedX\" REAL, \"MaxSpeedY\" REAL, \"BrakingX\" REAL, \"BrakingY\" REAL, "
            "\"RoundoffX\" REAL, \"RoundoffY\" REAL)"));
        db->Exec(QStringLiteral("INSERT INTO \"Robot Data\" VALUES ('ZERO', 0, 0.4, 36, 15, 150, 80, 6, 4)"));
        db->Exec(
            QStringLiteral("INSERT INTO \"Robot Data\" VALUES ('GOOD', 0.5, 0.4, 36, 15, 150, 80, 6, 4)"));
    }
    clsRobot& robot = *Robot(1);
    ASSERT_TRUE(ReadRobotSpeedData(robot, QStringLiteral("GOOD"), path));
    product.prompter.ExpectBox(QStringLiteral("The speed data of robot type ZERO must be above 0: AccConstX"));
    EXPECT_FALSE(ReadRobotSpeedData(robot, QStringLiteral("ZERO"), path));
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("ZERO")))
        << product.prompter.Texts().join('|').toStdString();
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("AccConstX")));
    EXPECT_EQ(robot.motion.accConst[0], 0.5);
    product.prompter.ExpectBox(QStringLiteral("Robot type not found"));
    EXPECT_FALSE(ReadRobotSpeedData(robot, QStringLiteral("NONE"), path));
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("Robot type not found")));
}

// At factor 0.1 the output and basket timers tick every 500 ms; a 10 s timed output at
// factor 1 switches back at the first tick after 10 s.
TEST_F(RunTime, OutputAndBasketTicksFollowTheFactor) {
    BuildLine(1);
    gSimulation = kTrue;
    gSimFactor = 0.1;
    RunTimeClock& clock = gRunTimeClock();
    clock.Start(false);
    Ticks(1000);
    EXPECT_EQ(clock.tmrOutputs.Interval(), 500);
    EXPECT_EQ(clock.tmrBask.Interval(), 500);
    const struct {
        double factor;
        int ms;
    } ticks[] = {{0.1, 500}, {0.5, 500}, {0.5005, 500}, {0.8, 800}, {1, 1000}, {2.5, 2500}};
    for (const auto& t : ticks)
        EXPECT_EQ(RunTimeClock::SimulationTickMs(t.factor), t.ms) << t.factor;

    clock.Stop();
    gSimFactor = 1;
    clock.tmrOutputs.SetInterval(1000);
    OutputBase* output = OutputByNumber(3, Robot(1));
    ASSERT_NE(output, nullptr);
    output->SetValue(true);
    const std::int64_t started = product.scheduler.NowMs();
    clock.Start(false);
    output->SetTimerStarted(static_cast<double>(timeGetTime()) / 1000);
    output->Interval = 10;
    gTimedOutputs.Set(QStringLiteral("0103"), ObjectRef<OutputBase>(output));
    Ticks(10999);
    EXPECT_TRUE(output->Value());
    EXPECT_EQ(gTimedOutputs.Count(), 1);
    Ticks(1);
    EXPECT_EQ(product.scheduler.NowMs() - started, 11000);
    EXPECT_FALSE(output->Value());
    EXPECT_EQ(gTimedOutputs.Count(), 0);
}

// A lid with a response time of 10 s opens in 100 ticks of 100 ms at factor 1 and in 50 at
// 0.5; its "Opened" input comes on at the first response refresh after the scaled delay;
// a state above 3 reads closed.
TEST_F(RunTime, ALidOpensOverItsScaledResponseTime) {
    BuildLine(1);
    Panels(1);
    clsAccessory* lid = AddAccessory(Pos(2), QStringLiteral("Lid"));
    ASSERT_NE(lid, nullptr);
    gLidsResponseTime = 10;
    gSimulation = kTrue;
    Ticks(1000); // a response activated at clock 0 would count as none
    RunTimeClock& clock = gRunTimeClock();
    clock.Start(false);
    ASSERT_EQ(gLids.Count(), 1);
    InputBase* input = InputByNumber(5, Robot(1));
    ASSERT_NE(input, nullptr);
    input->Action = io::Opened;
    auto owned = std::make_unique<clsResponseObject>();
    clsResponseObject* ro = owned.get();
    ro->Parent = lid;
    ro->InputO = input;
    ro->InputIndex = 5;
    ro->OL = true;
    ro->Timer = 2.0 / 86400;
    lid->AddResponseObject(std::move(owned));
    gResponseObjects.Add(ro);
    for (double factor : {1.0, 0.5}) {
        gSimFactor = factor;
        GraphicControl* c = lid->Control();
        ASSERT_NE(c, nullptr);
        lid->top = 3000;
        lid->height = 0;
        c->label = {1000, 3000, 1500, 0};
        ResponseObjectsClock responses;
        responses.Start();
        panels[0]->SetInputs(5, false);
        lid->SetLidStatus(1);
        int ticks = 0;
        bool seenOn = false;
        int onAt = 0;
        while (c->label.Height < 1500 && ticks < 400) {
            Ticks(100);
            ++ticks;
            if (!seenOn && panels[0]->Inputs(5)) {
                seenOn = true;
                onAt = ticks * 100;
            }
        }
        EXPECT_NEAR(ticks, 100 * factor, 1) << factor;
        EXPECT_EQ(c->label.Top, 3000 - 1500);
        // The 2 s delay scaled by the factor: the first 900 ms refresh after it.
        const int expected = factor == 1 ? 2700 : 1800;
        EXPECT_EQ(onAt, expected) << factor;
        lid->SetLidStatus(2);
        EXPECT_FALSE(clock.tmrLid[1]->Enabled());
    }
    lid->SetLidStatus(4);
    EXPECT_EQ(lid->LidStatus(), 0);
}

// An external liftout at factor 0.01 strokes down in 2 steps and comes to rest at its lower
// end; an agitation switched off puts its baskets back at their top.
TEST_F(RunTime, LiftoutStrokesAndAgitationsMoveTheirBaskets) {
    BuildLine(1);
    clsAccessory* liftout = AddAccessory(Pos(3), QStringLiteral("External Liftout"));
    clsAccessory* agitation = AddAccessory(Pos(2), QStringLiteral("Agitation"));
    ASSERT_TRUE(liftout && agitation);
    gSimulation = kTrue;
    gSimFactor = 0.01;
    RunTimeClock& clock = gRunTimeClock();
    clock.Start(false);
    ASSERT_EQ(liftout->LiftoutIndex, 1);
    liftout->StartingPosition = 1000;
    liftout->EndingPosition = 2000;
    GraphicControl* c = liftout->Control();
    ASSERT_NE(c, nullptr);
    c->label.Top = 1000;
    clsBasket* lifted = PutBasket(Pos(3));
    liftout->LiftoutIncrement(false, 1, false);
    std::vector<float> tops{c->label.Top};
    for (int i = 0; i < 10; ++i) {
        Ticks(15);
        if (c->label.Top != tops.back()) tops.push_back(c->label.Top);
    }
    EXPECT_EQ(tops, (std::vector<float>{1500, 2000}));
    EXPECT_EQ(liftout->LiftoutDirection, 0);
    EXPECT_FALSE(clock.tmrLiftouts[1]->Enabled());
    EXPECT_EQ(lifted->Label.picture.Top, 2000);
    // A simulation's start shows the liftouts under positions in state 1; at rest they stand
    // at the upper end of the stroke again, in state 0.
    ExternalLiftoutsGraphics(true);
    EXPECT_EQ(liftout->LidStatus(), 1);
    ExternalLiftoutsGraphics(false);
    EXPECT_EQ(liftout->LidStatus(), 0);
    EXPECT_EQ(c->label.Top, 1000);

    gSimFactor = 1;
    std::vector<clsBasket*> baskets{PutBasket(Pos(2)), PutBasket(Pos(2))};
    agitation->Agitate(false);
    Ticks(1100);
    EXPECT_NE(baskets[0]->Label.picture.Top, 500);
    EXPECT_TRUE(clock.tmrAgitation[1]->Enabled());
    agitation->Agitate(true);
    for (clsBasket* b : baskets)
        EXPECT_EQ(b->Label.picture.Top, 500);
    EXPECT_FALSE(clock.tmrAgitation[1]->Enabled());
}

// The layout gives a lid the top it starts from and an external liftout both ends of its
// stroke: from its own top down by 0.9 of a basket's height (not its 100-twip bar). A stroke
// started without ends asks the layout for them; it goes down to the lower end and back up.
TEST_F(RunTime, TheLayoutSetsTheLidsStartAndTheLiftoutsStroke) {
    BuildLine(1);
    clsAccessory* lid = AddAccessory(Pos(2), QStringLiteral("Lid"));
    clsAccessory* liftout = AddAccessory(Pos(3), QStringLiteral("External Liftout"));
    ASSERT_TRUE(lid && liftout);
    gBasketTemplate.height = 800;
    Pos(2)->MoveAccessories(nullptr);
    ASSERT_TRUE(lid->LidStart.has_value());
    EXPECT_EQ(*lid->LidStart, lid->Control()->label.Top);
    // A liftout laid out once has its ends; the stroke is asked for them when they are missing.
    liftout->StartingPosition.reset();
    liftout->EndingPosition.reset();
    gSimulation = kTrue;
    gSimFactor = 0.01;
    RunTimeClock& clock = gRunTimeClock();
    clock.Start(false);
    GraphicControl* c = liftout->Control();
    ASSERT_NE(c, nullptr);
    liftout->LiftoutIncrement(false, 1, false);
    ASSERT_TRUE(liftout->StartingPosition && liftout->EndingPosition);
    EXPECT_FLOAT_EQ(*liftout->EndingPosition - *liftout->StartingPosition, 0.9f * 800);
    EXPECT_EQ(c->label.Height, 100) << "the bar itself stays 100 twips high";
    Ticks(100);
    EXPECT_FLOAT_EQ(c->label.Top, *liftout->EndingPosition);
    EXPECT_EQ(liftout->NodeImage(), QStringLiteral("SqCyan_Red"));
    liftout->LiftoutIncrement(false, -1, false);
    Ticks(7000);
    EXPECT_FLOAT_EQ(c->label.Top, *liftout->StartingPosition);
    EXPECT_EQ(liftout->NodeImage(), QStringLiteral("SqCyan_Green"));
}

// Robot k is tested against k - 1 first, then k + 1: never 1 against 3.
TEST_F(RunTime, CollisionsAreTestedBetweenNeighboursOnly) {
    const struct {
        int k, n;
        std::vector<int> neighbours;
    } cases[] = {{1, 1, {}}, {1, 3, {2}}, {2, 3, {1, 3}}, {3, 3, {2}}, {2, 2, {1}}};
    for (const auto& c : cases)
        EXPECT_EQ(CollisionNeighbours(c.k, c.n), c.neighbours) << c.k << "/" << c.n;
    // Robot 3's trolley over robot 1's raises nothing; robot 2 over both collides with 1.
    BuildLine(3);
    gSimulation = kTrue;
    gAlarms().Clear();
    Robot(1)->Move(1000, 300, 900, 600);
    Robot(2)->Move(8000, 300, 900, 600);
    Robot(3)->Move(1100, 300, 900, 600);
    CheckCollision(*Robot(1));
    CheckCollision(*Robot(3));
    EXPECT_EQ(gAlarms().Count(), 0);
    Robot(2)->Move(1050, 300, 900, 600);
    const std::int32_t own = Robot(1)->Backcolor();
    CheckCollision(*Robot(2));
    EXPECT_EQ(Robot(1)->Backcolor(), 255);
    ASSERT_EQ(gAlarms().Count(), 2);
    EXPECT_NE(FindActiveAlarm(Robot(2), 0, QStringLiteral("Collision with ") + Robot(1)->Text()), nullptr);
    EXPECT_NE(FindActiveAlarm(Robot(1), 0, QStringLiteral("Collision with ") + Robot(2)->Text()), nullptr);
    EXPECT_EQ(FindActiveAlarm(Robot(3), 0, {}), nullptr);
    // The flash runs on the clock: 600 ms later the trolleys have their own colours back.
    Ticks(600);
    EXPECT_EQ(Robot(1)->Backcolor(), own);
    gAlarms().Clear();
    // Robot 2 taken off the list of robots: robots 1 and 3 are neighbours now, and collide.
    clsRobot* const first = Robot(1);
    clsRobot* const third = Robot(3);
    gRobots.RemoveAll(Robot(2));
    CheckCollision(*third);
    ASSERT_EQ(gAlarms().Count(), 2);
    EXPECT_NE(FindActiveAlarm(third, 0, QStringLiteral("Collision with ") + first->Text()), nullptr);
    EXPECT_NE(FindActiveAlarm(first, 0, QStringLiteral("Collision with ") + third->Text()), nullptr);
    Ticks(600);
    gAlarms().Clear();
}

// Each step of a move takes the grip along: across the line the hook follows the trolley at
// its own height, on a lift it hangs at the step's height, above the line's top too.
TEST_F(RunTime, AMoveStepTakesTheGripAlong) {
    BuildLine(1, 4);
    clsRobot& robot = *Robot(1);
    ASSERT_NE(robot.Control(), nullptr);
    robot.motion.maxSpeed = {1000, 1000};
    robot.motion.accConst = {0.5, 0.5};
    robot.motion.braking = {100, 100};
    robot.motion.roundoff = {1, 1};
    robot.Baskets.Clear();
    const struct {
        int axis;
        double location;    // where the robot goes (millimetres)
        std::int32_t graph; // and where that is on the graphic
        float trolleyTop;
    } cases[] = {{0, 3000, 6000, 1000}, {0, 500, 500, 1000}, {1, 800, 6000, 1000}, {1, 100, -5000, -3000.5f}};
    for (const auto& k : cases) {
        robot.Move(2000, k.trolleyTop, 900, 1200);
        robot.MoveGrip();
        const TwipsRect before = robot.Hook().rect;
        clsCoordinate* c = robot.Coord(k.axis, 3);
        c->SetCoordinate(k.location, Pos(2), false, false, 1, true, false, k.graph);
        MovementInstruction(robot, c, 0);
        ASSERT_TRUE(robot.move.active) << k.axis << " " << k.graph;
        ASSERT_NE(robot.move.current, robot.move.start) << k.axis << " " << k.graph;
        const TwipsRect& trolley = robot.Trolley().rect;
        const TwipsRect& hook = robot.Hook().rect;
        if (k.axis == 0) {
            EXPECT_EQ(trolley.Left, robot.move.current) << k.graph;
            EXPECT_EQ(hook.Left,
                      trolley.Left + static_cast<float>(gDirection) * (trolley.Width - hook.Width) / 2)
                << k.graph;
            EXPECT_EQ(hook.Top, before.Top) << k.graph;
        } else {
            EXPECT_EQ(hook.Top, robot.move.current - hook.Height) << k.graph;
            EXPECT_EQ(hook.Left, before.Left) << k.graph;
        }
        FinishCurrentMovement(robot);
    }
}

// A line drawn in two rows (divisor 2 of 4 positions): a move across the divisor makes the
// robot jump to the other row's edge with its grip and carried basket; a move within a row
// keeps its left on the row's band; an undivided line moves nothing.
TEST_F(RunTime, RobotsChangeRowsWhereTheLineIsDivided) {
    BuildLine(1, 4);
    clsRobot& robot = *Robot(1);
    ASSERT_NE(robot.Control(), nullptr);
    gRobotsTop = 1000;
    gRobotsTop2 = 5000;
    gPictureArea.width = 12000;
    robot.motion.maxSpeed = {1000, 1000};
    robot.motion.accConst = {0.5, 0.5};
    robot.motion.braking = {100, 100};
    robot.motion.roundoff = {1, 1};
    clsBasket* basket = gBaskets().Add();
    basket->Move(100, 500, 600, 600);
    robot.Baskets.Add(basket);
    basket->SetRobot(&robot);
    clsCoordinate* c = robot.Coord(0, 1);
    const struct {
        int divisor, from, to;
        float left, top; // where the move starts; the trolley's top
        bool jump;
    } cases[] = {
        {2, 1, 3, 0, 5000, true},     // into the second row: its leading edge
        {2, 4, 2, 12000, 1000, true}, // back into the first: the far edge
        {2, 3, 4, 2000, 5000, false}, // within the second row
        {2, 1, 2, 2000, 1000, false}, // within the first row
        {0, 1, 3, 2000, 3000, false}, // one row: nothing moves
    };
    for (const auto& k : cases) {
        gLineDivisor = k.divisor;
        robot.Move(2000, 3000, 900, 1200);
        robot.MoveGrip();
        basket->Move(7000, 7000, 0, 0);
        ASSERT_EQ(Pos(k.to)->LineIndex, k.to);
        robot.CurrentPosition = Pos(k.from);
        c->SetCoordinate(100.0, Pos(k.to), false, false, 1, true, false, 4000);
        MovementInstruction(robot, c, 0);
        EXPECT_EQ(robot.move.start, k.left) << k.from << "->" << k.to;
        EXPECT_EQ(robot.Trolley().rect.Top, k.top) << k.from << "->" << k.to;
        EXPECT_EQ(robot.Control()->label.Top, k.top + gRobotShapeOffset) << k.from << "->" << k.to;
        EXPECT_EQ(basket->Label.picture.Top, k.jump ? robot.Hook().rect.Top : 7000) << k.from << "->" << k.to;
        FinishCurrentMovement(robot);
    }

    // A lift to a coordinate over a position is drawn from the second row's origin while the
    // robot stands in the second row with a grip that does not unhook.
    gGraphicScale().gy0 = 1000;
    gGraphicScale().gy02 = 6000;
    robot.Baskets.Clear();
    clsCoordinate* lift = robot.Coord(1, 2);
    const struct {
        int divisor, type;
        float trolleyTop;
        QString grip;
        float target;
    } lifts[] = {
        {2, 15, 5000, QStringLiteral("Hook"), 8000}, // second row: shifted
        {2, 16, 5000, QStringLiteral("Hook"), 8000},
        {2, 15, 1000, QStringLiteral("Hook"), 3000},   // first row
        {2, 15, 5000, QStringLiteral("Unhook"), 3000}, // an unhooking grip
        {2, 1, 5000, QStringLiteral("Hook"), 3000},    // a coordinate of its position
        {0, 15, 5000, QStringLiteral("Hook"), 3000},   // one row
    };
    for (const auto& k : lifts) {
        gLineDivisor = k.divisor;
        robot.SetGrip(k.grip);
        robot.Move(2000, k.trolleyTop, 900, 1200);
        robot.CurrentPosition.reset();
        lift->SetCoordinate(500.0, Pos(2), false, false, k.type, true, false, 3000);
        MovementInstruction(robot, lift, 0);
        ASSERT_TRUE(robot.move.target.has_value());
        EXPECT_EQ(*robot.move.target, k.target)
            << k.type << " " << k.grip.toStdString() << " " << k.trolleyTop;
        FinishCurrentMovement(robot);
    }
    gGraphicScale() = {};
    gPictureArea = {};
    gRobotsTop = gRobotsTop2 = 0;
}

class Chains : public RunTime {
protected:
    // The chain-and-oven line: positions 4 to 6 (line order) a chain, position 7 an oven.
    void BuildChainLine() {
        BuildLine(1, 9);
        for (int i : {3, 4, 5})
            gLinePositions.At(i)->SetTyp(QStringLiteral("Chain"));
        gLinePositions.At(6)->SetTyp(QStringLiteral("Oven"));
        IdentifyChainsAndConveyors();
        // The robot serves the whole line.
        clsMasterBasket* mb = AddMasterBasket(true);
        ASSERT_NE(mb, nullptr);
        gLoadingInstallation = kTrue;
        mb->SetCodes(QStringLiteral("01-01"));
        gLoadingInstallation = kFalse;
        mb->SetSequence(gASSP.left(9));
        mb->CalculatePseudos();
        RenumberAllSequencs();
        ASSERT_EQ(gChains.size(), 1);
        ASSERT_EQ(gChains.front().size(), 3);
        gChainStepTime = 10;
        gSimFactor = 1;
        SetTrackerEffects(&full);
        gRunTimeClock().Start(false);
    }
    static clsPosition* Where(clsBasket* b) {
        for (clsPosition* p : gLinePositions.Objects())
            if (p->Baskets.Contains(b)) return p;
        return nullptr;
    }
    InstructionEffects full;
};

// After the unit's chain step the chain's timer ticks every 1600 ms; the fifth call (the
// tracker's and four ticks, 6.4 s later) hands each basket on by one position, from the
// second-last position backwards.
TEST_F(Chains, AStepHandsTheBasketsOnAtTheFifthPart) {
    gSimulation = kTrue;
    BuildChainLine();
    clsBasket* first = PutBasket(Pos(4));
    clsBasket* second = PutBasket(Pos(5));
    // The unit's message with the chain step command.
    AnalyzeBufferBlock(Unit(1), QByteArray("\x02*05[S1]Chain step\r"));
    Timer* timer = gRunTimeClock().tmrChains[1].get();
    EXPECT_EQ(timer->Interval(), 1600);
    EXPECT_TRUE(Pos(4)->MovingChain);
    Ticks(6399);
    EXPECT_EQ(Where(first), Pos(4));
    EXPECT_EQ(gChainStepIndex.Value(QStringLiteral("K1")), 4);
    Ticks(1);
    EXPECT_EQ(Where(first), Pos(5));
    EXPECT_EQ(Where(second), Pos(6));
    EXPECT_FALSE(Pos(4)->MovingChain);
    EXPECT_FALSE(gChainStepIndex.Contains(QStringLiteral("K1")));
    // Later ticks find no step asked and move nothing.
    Ticks(5000);
    EXPECT_EQ(Where(first), Pos(5));
}

TEST_F(Chains, WithTheLoggerOneCallCompletesTheStepAndOnePositionMovesNothing) {
    gLoggerRunning = kTrue;
    BuildChainLine();
    clsBasket* basket = PutBasket(Pos(4));
    TrackedUnit u{*Robot(1), Unit(1), 1};
    full.StepConveyor(u, 1);
    EXPECT_EQ(Where(basket), Pos(5));
    // A chain of one position.
    gChains.front() = gChains.front().left(1);
    gChainStepIndex.Set(QStringLiteral("K1"), 0);
    clsBasket* alone = PutBasket(Pos(4));
    StepChain(1, false);
    EXPECT_EQ(Where(alone), Pos(4));
}

} // namespace
} // namespace orbel::test
