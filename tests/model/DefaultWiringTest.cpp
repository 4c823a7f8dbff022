/*
 * Checks the automatic wiring of a cleaning line and the timed responses built on top of it. The
 * tests build a line, give it a treatment, add equipment to positions and call
 * MakeDefaultConnections, then look up which input or output number an action received. Those
 * concerned with responses call MakeDefaultResponses afterwards, because a response refers to an
 * input that must already be wired. Settings such as gCheckUSandIR and gChainStepTime are globals
 * and are set before the call that reads them. The last test runs the result against an emulated
 * panel.
 */
#include "IOWiringFixture.h"

#include "model/objects/ModelQueries.h"
#include "model/objects/clsBasketCodeReader.h"
#include "model/objects/clsCleaningLine.h"
#include "model/queries/InstallationServices.h"

using namespace orbel;

namespace {

class DefaultWiringTest : public test::IOWiringFixture {
protected:
    // Gives null when the accessory has no output for the action, which the tests use to recognise
    // equipment left unwired.
    static OutputBase* OutputOf(clsAccessory* a, const QString& action = io::Activation) {
        return FindOutputOfAction(a, action);
    }
};

TEST_F(DefaultWiringTest, OpticalReaderOfTheLoadingStationTakesTheFirstInputs) {
    BuildLine(1, 5); // 0 loading, 1-3 tanks, 4 unloading
    EmptyPositions();
    // The treatment lists the position ids in the order a basket visits them, and the same ids
    // serve as arguments to Pos.
    ASSERT_TRUE(AddTreatment(QStringLiteral("01234")));
    auto reader = CreateObject<clsBasketCodeReader>(clsBasketCodeReader::kClassName);
    reader->SetTyp(QStringLiteral("5 sensors"));
    clsBasketCodeReader* r = AddObjectNode(Pos('0'), tvwChild, std::move(reader));
    ASSERT_TRUE(r);
    clsAccessory* us = AddAccessory(Pos('1'), QStringLiteral("Ultrasound"));

    EXPECT_TRUE(MakeDefaultConnections());

    // A reader with five sensors takes five consecutive inputs, which are handed out before the
    // basket detection of any station. That is why the loading station ends up on 7 and the
    // unloading station on 8, with input 6 left free.
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(Unit(1)->Input(k)->Object(), r) << k;
        EXPECT_EQ(Unit(1)->Input(k)->Action, io::Activated) << k;
    }
    EXPECT_EQ(Unit(1)->Input(6)->Object(), nullptr);
    EXPECT_EQ(InputNumberOfAction(Pos('0'), io::DetectedBasket), 7);
    EXPECT_EQ(InputNumberOfAction(Pos('4'), io::DetectedBasket), 8);
    EXPECT_EQ(OutputNumberOfAction(us, io::Activation), 1);
    EXPECT_TRUE(PanelIOModules().empty());
    // Five reader inputs, two basket detections and one ultrasound output make 8.
    EXPECT_EQ(ListIOConnections(), 8);

    // Clearing takes two calls, one for outputs and one for inputs. It drops the connected objects
    // but leaves the Action text on the input, so an input with an action is not necessarily in
    // use.
    RemoveOutputConnections();
    ClearAllInputConnections();
    EXPECT_EQ(ListIOConnections(), 0);
    EXPECT_EQ(Unit(1)->Input(7)->Action, io::DetectedBasket); // the action stays
}

// The unit offers 16 outputs and each IO module 8, so 16 + 6 * 8 = 64 valves find a place. The
// remaining two of the 66 stay unwired, and the message is shown once for each of them.
TEST_F(DefaultWiringTest, UnitRunsOutIntoNewIOModulesThenOutOfIOs) {
    BuildLine(1, 5);
    EmptyPositions();
    ASSERT_TRUE(AddTreatment(QStringLiteral("01234")));
    std::vector<clsAccessory*> valves;
    for (int k = 0; k < 66; ++k)
        valves.push_back(AddAccessory(Pos('2'), QStringLiteral("Electrovalve")));

    product.prompter.ExpectBox(QStringLiteral("Run out of IOS"));
    MakeDefaultConnections();

    // The vector counts from 0 and outputs from 1: valves[15] is the sixteenth valve, on the last
    // output of the unit itself.
    EXPECT_EQ(OutputNumberOfAction(valves[15], io::Activation), 16);
    const auto modules = PanelIOModules();
    ASSERT_EQ(modules.size(), 6u);
    EXPECT_EQ(OutputOf(valves[16]), modules[0]->Output(1)); // the 17th: a new IO module
    EXPECT_EQ(OutputNumberOfAction(valves[63], io::Activation), 64);
    EXPECT_EQ(OutputOf(valves[64]), nullptr);
    EXPECT_EQ(OutputOf(valves[65]), nullptr);
    EXPECT_EQ(product.prompter.Texts().count(QStringLiteral("Run out of IOS")), 2);
    EXPECT_EQ(gConfigOutputs, 64);
    // Running out of outputs is reported differently from failing to add a module; only the first
    // may happen here.
    EXPECT_FALSE(product.prompter.Saw(QStringLiteral("Could not add more IO modules")));
}

TEST_F(DefaultWiringTest, TransferPositionIsWiredOnModuleIOs) {
    BuildLine(2, 5);
    EmptyPositions();
    // The part before the dash belongs to the first unit and the part after it to the second.
    // Position 2 occurs in both, which makes it the transfer position.
    ASSERT_TRUE(AddTreatment(QStringLiteral("012-234")));
    clsAccessory* own = AddAccessory(Pos('1'), QStringLiteral("Ultrasound"));
    clsAccessory* shared = AddAccessory(Pos('2'), QStringLiteral("Ultrasound"));
    clsAccessory* second = AddAccessory(Pos('3'), QStringLiteral("Ultrasound"));

    MakeDefaultConnections();

    EXPECT_EQ(Pos('2')->Transfer, 1);
    EXPECT_EQ(OutputOf(own), Unit(1)->Output(1));
    EXPECT_EQ(OutputOf(second), Unit(2)->Output(1));
    // Numbers above 16 lie beyond the unit's own outputs. The shared accessory must land there,
    // while those used by a single unit start at output 1 of that unit.
    EXPECT_GT(OutputNumberOfAction(shared, io::Activation), 16);
    EXPECT_TRUE(OutputOf(shared)->IsModuleOutput());
}

// Up to three agitations share one output, so the fourth opens a new group.
TEST_F(DefaultWiringTest, AgitationsGroupByThree) {
    BuildLine(1, 6); // 0 loading, 1-4 tanks, 5 unloading
    EmptyPositions();
    ASSERT_TRUE(AddTreatment(QStringLiteral("012345")));
    std::vector<clsAccessory*> ag;
    for (QChar id : QStringLiteral("1234"))
        ag.push_back(AddAccessory(Pos(id), QStringLiteral("Agitation")));

    MakeDefaultConnections();

    OutputBase* first = OutputOf(ag[0]);
    ASSERT_TRUE(first);
    EXPECT_EQ(OutputOf(ag[1]), first);
    EXPECT_EQ(OutputOf(ag[2]), first);
    EXPECT_EQ(first->ConnectionCount(), 3);
    ASSERT_TRUE(OutputOf(ag[3]));
    EXPECT_NE(OutputOf(ag[3]), first);
    // A group has its stopped-position input on its last member: the third agitation for the full
    // group, and the fourth for the group in which it stands alone. The first one therefore has
    // none.
    EXPECT_NE(InputNumberOfAction(ag[2], io::StoppedPosition), 0);
    EXPECT_NE(InputNumberOfAction(ag[3], io::StoppedPosition), 0);
    EXPECT_EQ(InputNumberOfAction(ag[0], io::StoppedPosition), 0);
    EXPECT_TRUE(product.prompter.shown.empty());
}

// Numbers are given out along the treatment, from loading to unloading, with inputs and outputs
// counted separately. The loading station takes input 1, its door input 2 and output 1, then the
// ultrasound output 2 and input 3, and so on up to input 8 and output 8. Adding or reordering any
// equipment here shifts every number after it.
TEST_F(DefaultWiringTest, StationsTanksLidsLiftoutsAndManualItems) {
    BuildLine(1, 5);
    EmptyPositions();
    ASSERT_TRUE(AddTreatment(QStringLiteral("01234")));
    // With 2 the ultrasound feedback is wired as FeedbackInversed; the responses test below uses 1
    // and gets Feedback.
    gCheckUSandIR = 2;
    clsAccessory* door = AddAccessory(Pos('0'), QStringLiteral("Door"));
    clsAccessory* conveyor = AddAccessory(Pos('4'), QStringLiteral("Conveyor Motor"));
    clsAccessory* lamp = AddAccessory(Pos('4'), QStringLiteral("Lamp"));
    clsAccessory* us = AddAccessory(Pos('1'), QStringLiteral("Ultrasound"));
    clsAccessory* lid = AddAccessory(Pos('2'), QStringLiteral("Lid"));
    clsAccessory* liftout = AddAccessory(Pos('3'), QStringLiteral("External Liftout"));
    clsAccessory* strayDoor = AddAccessory(Pos('3'), QStringLiteral("Door"));
    // Switched on beforehand so that the check further down shows the wiring itself turning them
    // off.
    lid->ReportValues = liftout->ReportValues = conveyor->ReportValues = true;

    MakeDefaultConnections();

    EXPECT_EQ(InputNumberOfAction(Pos('0'), io::DetectedBasket), 1);
    EXPECT_EQ(InputNumberOfAction(door, io::Closed), 2);
    EXPECT_EQ(OutputNumberOfAction(door, io::AccessPermission), 1);
    EXPECT_EQ(OutputNumberOfAction(us, io::Activation), 2);
    EXPECT_EQ(InputNumberOfAction(us, io::FeedbackInversed), 3);
    EXPECT_EQ(InputNumberOfAction(lid, io::Opened), 4);
    EXPECT_EQ(OutputNumberOfAction(lid, io::Opening), 3);
    EXPECT_EQ(InputNumberOfAction(lid, io::Closed), 5);
    EXPECT_EQ(OutputNumberOfAction(lid, io::Closing), 4);
    EXPECT_EQ(InputNumberOfAction(liftout, io::CycleEnded), 6);
    EXPECT_EQ(OutputNumberOfAction(liftout, io::Upstroke), 5);
    EXPECT_EQ(OutputNumberOfAction(liftout, io::Downstroke), 6);
    EXPECT_EQ(InputNumberOfAction(Pos('4'), io::DetectedBasket), 7);
    EXPECT_EQ(OutputNumberOfAction(conveyor, io::Activation), 7);
    EXPECT_EQ(InputNumberOfAction(Pos('4'), io::DetectedUnloadingFull), 8);
    EXPECT_EQ(OutputNumberOfAction(lamp, io::AlarmActivation), 8);
    EXPECT_FALSE(lid->ReportValues || liftout->ReportValues || conveyor->ReportValues);

    // A door is wired at the loading station, but the one at tank position 3 has no default
    // wiring. It gets no input, and the user is told to connect it by hand.
    EXPECT_EQ(InputNumberOfAction(strayDoor, io::Closed), 0);
    EXPECT_TRUE(product.prompter.Saw(
        QStringLiteral("You have to connect and create code manually for this item!\r\n") +
        strayDoor->Text()));
}

// EmptyPositions is not called here, unlike in the other tests, because the tanks must keep their
// default liquid. Demineralized water turns the pump's action into DisablingDevice, another liquid
// leaves Activation, and at the loading station the output is connected with an empty action.
TEST_F(DefaultWiringTest, PumpActionFollowsTheTanksLiquid) {
    BuildLine(1, 5); // tanks have a liquid by default
    ASSERT_TRUE(AddTreatment(QStringLiteral("01234")));
    auto liquids = GetObjectsOfClass(QStringLiteral("Liquid"), Pos('1'));
    ASSERT_FALSE(liquids.empty());
    liquids.front()->SetTyp(QStringLiteral("Demineralized Water"));
    clsAccessory* disabled = AddAccessory(Pos('1'), QStringLiteral("Pump"));
    clsAccessory* enabled = AddAccessory(Pos('2'), QStringLiteral("Pump"));
    clsAccessory* plain = AddAccessory(Pos('0'), QStringLiteral("Pump"));

    MakeDefaultConnections();

    EXPECT_NE(OutputOf(disabled, io::DisablingDevice), nullptr);
    EXPECT_NE(OutputOf(enabled, io::Activation), nullptr);
    EXPECT_NE(FindOutputOfAction(plain, QString()), nullptr); // not a tank: no action
}

// --- default responses -------------------------------------------------------------------

TEST_F(DefaultWiringTest, ChainStepTimeGivesTheDetectedBasketResponseTime) {
    // Halves are rounded to the nearest even second: 5 gives 2.5 and becomes 2, 7 gives 3.5 and
    // becomes 4, 3 gives 1.5 and becomes 2. Ordinary rounding would fail on the first case.
    struct Case {
        int step;
        QString half;
    } cases[] = {{5, "00:00:02"}, {6, "00:00:03"}, {7, "00:00:04"}, {3, "00:00:02"}, {60, "00:00:30"}};
    for (const Case& c : cases)
        EXPECT_EQ(HalfTimeText(c.step), c.half) << c.step;
    EXPECT_EQ(SecondsToTimeText(75), QStringLiteral("00:01:15"));

    BuildLine(1, 5);
    EmptyPositions();
    ASSERT_TRUE(AddTreatment(QStringLiteral("01234")));
    Pos('2')->SetTyp(QStringLiteral("Chain"));
    EmptyPositions();
    clsAccessory* motor = AddAccessory(Pos('2'), QStringLiteral("Chain Motor"));
    IdentifyChainsAndConveyors();
    // Has to be set before the responses are made, since both delays checked below derive from it:
    // the full step of 5 seconds and its half, 2.
    gChainStepTime = 5;

    MakeDefaultConnections();
    ASSERT_NE(OutputOf(motor, io::ChainMotor), nullptr);
    ASSERT_EQ(InputNumberOfAction(motor, io::StepNotReached), 17);
    ASSERT_NE(InputNumberOfAction(Pos('2'), io::DetectedBasket), 0);

    EXPECT_FALSE(MakeDefaultResponses(false));
    std::map<QString, double> seconds;
    // A map keyed by action would hide two responses for the same input, which is why the total in
    // gResponseObjects is checked as well.
    for (clsResponseObject* ro : motor->ResponseObjects())
        seconds[ro->InputO->Action] = ro->DelaySeconds();
    EXPECT_NEAR(seconds[io::StepNotReached], 5, 1e-6);
    EXPECT_NEAR(seconds[io::DetectedBasket], 2, 1e-6);
    EXPECT_EQ(gResponseObjects.Count(), 2);
}

TEST_F(DefaultWiringTest, ResponsesForFeedbackSkimRampsAndLids) {
    BuildLine(1, 5);
    EmptyPositions();
    ASSERT_TRUE(AddTreatment(QStringLiteral("01234")));
    gCheckUSandIR = 1;
    clsAccessory* ramp = AddAccessory(Pos('1'), QStringLiteral("Skim Ramp"));
    clsAccessory* halfLid = AddAccessory(Pos('2'), QStringLiteral("Lid"));
    MakeDefaultConnections();
    // A lid with an opening output and no closing output gets no responses.
    FindOutputOfAction(halfLid, io::Closing)->RemoveConnectionTo(halfLid);

    // Check only: true, nothing made; the earlier non-user responses are gone, the user's stay.
    clsResponseObject* user =
        CreateResponseObject(nullptr, ramp, Pos('1'), nullptr, "00:00:01", false, true, false, false);
    // This flag is what separates the two otherwise identical responses: MakeDefaultResponses
    // discards the unmarked one even when it only checks.
    user->UserDefined = true;
    CreateResponseObject(nullptr, ramp, Pos('1'), nullptr, "00:00:01", false, true, false, false);
    EXPECT_TRUE(MakeDefaultResponses(true));
    EXPECT_EQ(ramp->ResponseObjects(), (std::vector<clsResponseObject*>{user}));

    // The return value depends on the mode: the check above answers true, while the call that
    // really creates the responses answers false.
    EXPECT_FALSE(MakeDefaultResponses(false));
    const auto made = ramp->ResponseObjects();
    // The user's response stays at index 0, so the generated ones start at 1. Both watch the same
    // Feedback input and differ only in their delay.
    ASSERT_EQ(made.size(), 3u); // the user's, pass 1 (no delay), pass 4 (one second)
    EXPECT_EQ(made[1]->InputO->Action, io::Feedback);
    EXPECT_EQ(made[1]->Timer, 0);
    EXPECT_EQ(made[2]->InputO->Action, io::Feedback);
    EXPECT_NEAR(made[2]->DelaySeconds(), 1, 1e-6);
    EXPECT_EQ(made[1]->Name, ramp->Text());
    EXPECT_TRUE(halfLid->ResponseObjects().empty());

    // Passing true removes the user-defined response too, which the earlier calls had kept.
    RemoveResponseObjects(true);
    EXPECT_TRUE(ramp->ResponseObjects().empty());
    EXPECT_EQ(gResponseObjects.Count(), 0);
}

} // namespace

namespace {

TEST_F(DefaultWiringTest, OvenAndMultipleLoadings) {
    BuildLine(1, 6); // 0 loading, 1-4 tanks, 5 unloading
    EmptyPositions();
    Pos('1')->SetTyp(QStringLiteral("Loading"));
    Pos('3')->SetTyp(QStringLiteral("Oven"));
    EmptyPositions();
    // The brackets group positions 0 and 1 as alternative loading stations, and the check below
    // makes sure both were marked as such before anything is wired.
    ASSERT_TRUE(AddTreatment(QStringLiteral("(01)2345")));
    ASSERT_TRUE(Pos('0')->Loading && Pos('1')->Loading);
    clsAccessory* motor = AddAccessory(Pos('3'), QStringLiteral("Chain Motor"));

    MakeDefaultConnections();

    // Two loading stations: inputs 1 and 2 detect their baskets, then the line's input.
    EXPECT_EQ(InputNumberOfAction(gCleaningLine, io::DetectedBasketMultipleLoadings), 4);
    EXPECT_EQ(OutputNumberOfAction(motor, io::ChainMotor), 1);
    // The chain's step input and the oven's two basket inputs are numbered from 17 on, while the
    // oven's OvenNotEmpty input takes a low number among the ordinary ones.
    EXPECT_EQ(InputNumberOfAction(motor, io::StepNotReached), 17);
    EXPECT_EQ(InputNumberOfAction(Pos('3'), io::DetectedBasketConveyorEnd), 18);
    EXPECT_EQ(InputNumberOfAction(Pos('3'), io::OvenNotEmpty), 5);
    EXPECT_EQ(InputNumberOfAction(Pos('3'), io::DetectedBasket), 19);
}

// A single response on the liftout covers both strokes. Going down clears the CycleEnded input at
// once; going up sets it only after the upstroke time has passed.
TEST_F(DefaultWiringTest, LiftoutStrokesSwitchItsCycleEndedInput) {
    BuildLine(1, 5);
    EmptyPositions();
    ASSERT_TRUE(AddTreatment(QStringLiteral("01234")));
    clsAccessory* liftout = AddAccessory(Pos('2'), QStringLiteral("External Liftout"));
    gExtLiftoutUpstrokeTime = 3;
    MakeDefaultConnections();
    MakeDefaultResponses(false);
    const int cycleEnded = InputNumberOfAction(liftout, io::CycleEnded);
    ASSERT_NE(cycleEnded, 0);
    ASSERT_EQ(liftout->ResponseObjects().size(), 1u);

    test::RecordingPanel panel;
    Emulate(1, panel);
    product.scheduler.Advance(1000);
    ResponseObjectsClock clock;
    clock.Start();
    // Forced on first, as otherwise the input would already be off and the downstroke check would
    // prove nothing.
    panel.inputs[cycleEnded] = true;

    FindOutputOfAction(liftout, io::Downstroke)->SetValue(true);
    EXPECT_FALSE(panel.Input(cycleEnded)); // the stroke down clears the end of cycle
    FindOutputOfAction(liftout, io::Upstroke)->SetValue(true);
    EXPECT_FALSE(panel.Input(cycleEnded)); // set on activation: off until the stroke is up
    // Goes 600 ms past the upstroke time of 3 seconds, and the response can only fire because the
    // clock was started above.
    product.scheduler.Advance(3600);
    EXPECT_TRUE(panel.Input(cycleEnded));
}

} // namespace
