/*
 * Exercises the wiring between units, IO modules and accessories: how inputs and outputs are
 * numbered and looked up, how outputs drive what they are connected to, and how simulated
 * responses set inputs after a delay. Each test builds a small line and wires it by hand through
 * the fixture. The timing tests move a virtual clock forward, then let a refresh carry out the
 * responses that are due, and read the result from the log of a recording panel. Numbers count the
 * 16 inputs or outputs of a unit first and then eight for each module, in panel order.
 */
#include "IOWiringFixture.h"

#include "model/objects/clsExtInput.h"
#include "model/objects/clsExtOutput.h"

using namespace orbel;

namespace {

class IOWiringTest : public test::IOWiringFixture {};

// --- numbering ---------------------------------------------------------------------------

TEST_F(IOWiringTest, NumbersFollowTheUnitsThenEightPerModule) {
    BuildLine(2, 5);
    clsIOModule* m1 = AddIOModule();
    clsIOModule* m2 = AddIOModule();
    ASSERT_TRUE(m1 && m2);
    // 16 numbers for a unit plus two modules of eight make 32. The second robot adds nothing,
    // because both units use the numbers 1 to 16.
    EXPECT_EQ(gConfigInputs, 32);
    EXPECT_EQ(gModuleIOs, 16);

    // Input 25 is module 2's first input; output 3 of module 2 is number 27.
    EXPECT_EQ(InputByNumber(25, nullptr), m2->Input(1));
    EXPECT_EQ(InputNumberOf(m2->Input(1)), 25);
    // The consecutive index counts over the modules alone: 8 of module 1 plus 3 is 11. The 16 of
    // the unit come on top for the output number 27.
    EXPECT_EQ(m2->Output(3)->ConsecutiveIndex(), 11);
    EXPECT_EQ(OutputNumberOf(m2->Output(3)), 27);
    EXPECT_EQ(OutputByNumber(27, Robot(1)), m2->Output(3));
    EXPECT_EQ(InputByNumber(17, Robot(2)), m1->Input(1));

    // Unit numbers need their robot; a unit's own objects above 16 are never reached.
    EXPECT_EQ(InputByNumber(16, Robot(2)), Unit(2)->Input(16));
    // Without a robot it is open which unit number 5 belongs to, so nothing is found, whereas
    // module numbers such as 25 need no robot. Number 33 lies just past the last module.
    EXPECT_EQ(InputByNumber(5, nullptr), nullptr);
    EXPECT_EQ(InputByNumber(33, Robot(1)), nullptr);
    EXPECT_EQ(OutputNumberOf(Unit(1)->Output(12)), 12);
    // An object that is not an input at all has the number 0.
    EXPECT_EQ(InputNumberOf(Robot(1)), 0);

    // Removing module 1 makes module 2 the first once the panel's list is asked for again.
    clsAccessory* pump = AddAccessory(Pos('1'), QStringLiteral("Pump"));
    ASSERT_TRUE(m2->Output(3)->ConnectTo(pump, false));
    m1->Remove();
    // The call is made for its effect: asking for the list renumbers the modules, and the result
    // is not needed.
    Panel()->IOmodules();
    EXPECT_EQ(m2->id, 1);
    // As the first module its output 3 is now 16 + 3 = 19. The connection survives because it
    // belongs to the output object and not to its number.
    EXPECT_EQ(OutputNumberOf(m2->Output(3)), 19);
    EXPECT_TRUE(m2->Output(3)->IsConnectedTo(pump));
}

TEST_F(IOWiringTest, SeventeenthRobotsUnitHasNoInputsOutputsOrPort) {
    BuildLine(16, 17);
    // The unit holds 64 input objects although only the first 16 take part in the numbering.
    EXPECT_EQ(Unit(16)->Inputs().size(), 64u);
    EXPECT_EQ(Unit(16)->PortIndex, 18);
    // The robot is only created and not added to the line. The sixteen robots already there are
    // enough for its unit to come up empty, with port index 0.
    auto extra = CreateObject<clsRobot>(clsRobot::kClassName);
    EXPECT_TRUE(extra->Programmer()->Inputs().empty());
    EXPECT_TRUE(extra->Programmer()->Outputs().empty());
    EXPECT_EQ(extra->Programmer()->PortIndex, 0);
}

// --- lookups -------------------------------------------------------------------------------

TEST_F(IOWiringTest, LookupsByActionFollowTheSearchOrder) {
    BuildLine(2, 5);
    EmptyPositions();
    clsIOModule* m = AddIOModule();
    clsAccessory* usA = AddAccessory(Pos('1'), QStringLiteral("Ultrasound"));
    clsAccessory* usB = AddAccessory(Pos('2'), QStringLiteral("Ultrasound"));
    clsAccessory* pump = AddAccessory(Pos('2'), QStringLiteral("Pump"));

    // One output drives accessories at two positions, while the pump hangs on a module output. The
    // lookups below tell these cases apart.
    OutputBase* out = Unit(2)->Output(4);
    out->ConnectTo(usA, false);
    out->ConnectTo(usB, false);
    out->Action = io::Activation;
    m->Output(1)->ConnectTo(pump, false);
    m->Output(1)->Action = io::Activation;
    Unit(1)->Input(3)->SetObject(usB);
    Unit(1)->Input(3)->Action = io::Feedback;
    m->Input(2)->SetObject(usB);
    m->Input(2)->Action = io::Feedback;

    EXPECT_EQ(FindOutputOfAction(usA, io::Activation), out);
    EXPECT_EQ(FindOutputOfAction(usB, io::Activation), out);
    EXPECT_EQ(OutputNumberOfAction(pump, io::Activation, Robot(1)), 17); // modules searched too
    EXPECT_EQ(FindOutputOfAction(usA, io::Opening), nullptr);
    // Position 2 holds both usB and the pump, each on an activating output. The unit's output is
    // returned because units are searched before modules.
    EXPECT_EQ(FindOutputOfChildAccessory(Pos('2'), io::Activation), out);

    EXPECT_EQ(InputNumberOfAction(usB, io::Feedback), 3);
    // With a robot given, only its own unit and then the modules are searched. Input 3 of unit 1
    // is passed over and the module's input 2 answers with 16 + 2 = 18.
    EXPECT_EQ(InputNumberOfAction(usB, io::Feedback, Robot(2)), 18);
    const auto inputs = GetInputsOfAction(usB, io::Feedback);
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_EQ(inputs[0], Unit(1)->Input(3));
    EXPECT_EQ(inputs[1], m->Input(2));

    // An empty type stands for any accessory. The result counts outputs, not connections, so the
    // output with two ultrasounds appears once.
    EXPECT_EQ(GetOutputsOfAccessoryType(io::Activation, {}).size(), 2u);
    EXPECT_EQ(GetOutputsOfAccessoryType(io::Activation, QStringLiteral("Ultrasound")).size(), 1u);

    ModelObject* position = Pos('1');
    std::vector<ModelObject*> positions;
    const auto others =
        OutputAccessoriesAtOtherPositions(out, position, QStringLiteral("Ultrasound"), &positions);
    ASSERT_EQ(others.size(), 1u);
    EXPECT_EQ(others[0], usB);
    // The list of positions includes the one passed in, although its own accessory is not among
    // the others returned.
    EXPECT_EQ(positions, (std::vector<ModelObject*>{Pos('1'), Pos('2')}));
}

// The inputs reading an object are kept between questions: every change of the wiring, of
// an action or of the structure is seen at the next question.
TEST_F(IOWiringTest, InputsOfAnActionFollowEveryChangeOfTheWiring) {
    BuildLine(2, 5);
    EmptyPositions();
    clsPosition* one = Pos('1');
    clsPosition* two = Pos('2');
    const auto inputs = [](const WeakTarget* object, const QString& action) {
        return GetInputsOfAction(object, action);
    };
    using Inputs = std::vector<InputBase*>;
    Unit(2)->Input(5)->SetObject(one);
    Unit(2)->Input(5)->Action = io::DetectedBasket;
    EXPECT_EQ(inputs(one, io::DetectedBasket), Inputs{Unit(2)->Input(5)});
    EXPECT_TRUE(inputs(two, io::DetectedBasket).empty());
    EXPECT_TRUE(inputs(nullptr, io::DetectedBasket).empty());

    // An input wired later, before the first in search order.
    Unit(1)->Input(7)->SetObject(one);
    Unit(1)->Input(7)->Action = io::DetectedBasket;
    // The result follows the search order and not the order of wiring, so unit 1's input comes
    // first although it was wired second.
    EXPECT_EQ(inputs(one, io::DetectedBasket), (Inputs{Unit(1)->Input(7), Unit(2)->Input(5)}));
    // An action changed in place.
    Unit(2)->Input(5)->Action = io::DetectedBasketConveyorEnd;
    EXPECT_EQ(inputs(one, io::DetectedBasket), Inputs{Unit(1)->Input(7)});
    EXPECT_EQ(inputs(one, io::DetectedBasketConveyorEnd), Inputs{Unit(2)->Input(5)});
    // Moved to another object, released, removed.
    Unit(1)->Input(7)->SetObject(two);
    Unit(1)->Input(7)->Action = io::DetectedBasket;
    EXPECT_TRUE(inputs(one, io::DetectedBasket).empty());
    EXPECT_EQ(inputs(two, io::DetectedBasket), Inputs{Unit(1)->Input(7)});
    Unit(1)->Input(7)->ClearObject();
    EXPECT_TRUE(inputs(two, io::DetectedBasket).empty());
    Unit(2)->Input(5)->Remove();
    EXPECT_TRUE(inputs(one, io::DetectedBasketConveyorEnd).empty());

    // A module added to the panel: its inputs are searched after the units'.
    Unit(2)->Input(1)->SetObject(two);
    Unit(2)->Input(1)->Action = io::DetectedBasket;
    clsIOModule* m = AddIOModule();
    ASSERT_NE(m, nullptr);
    m->Input(3)->SetObject(two);
    m->Input(3)->Action = io::DetectedBasket;
    EXPECT_EQ(inputs(two, io::DetectedBasket), (Inputs{Unit(2)->Input(1), m->Input(3)}));
    // The units' own inputs counted up to the version's number only.
    Unit(2)->Input(12)->SetObject(two);
    Unit(2)->Input(12)->Action = io::DetectedBasket;
    // The fixture's TearDown does not reset this global, so the test puts it back itself. With the
    // limit at 8, input 12 drops out of the result while the module's input stays, and it returns
    // once the limit is restored.
    const int before = gUnitIOs;
    gUnitIOs = 8;
    EXPECT_EQ(inputs(two, io::DetectedBasket), (Inputs{Unit(2)->Input(1), m->Input(3)}));
    gUnitIOs = before;
    EXPECT_EQ(inputs(two, io::DetectedBasket), (Inputs{Unit(2)->Input(1), Unit(2)->Input(12), m->Input(3)}));
    // The object gone with its node: nothing reads it any more.
    two->Remove();
    EXPECT_TRUE(inputs(two, io::DetectedBasket).empty());
    EXPECT_TRUE(inputs(m->Input(3)->Object(), io::DetectedBasket).empty());
}

// --- outputs -------------------------------------------------------------------------------

TEST_F(IOWiringTest, OutputsDriveTheirAccessoriesByAction) {
    BuildLine(1, 5);
    EmptyPositions();
    clsAccessory* pump = AddAccessory(Pos('1'), QStringLiteral("Pump"));
    clsAccessory* lid = AddAccessory(Pos('1'), QStringLiteral("Lid"));
    OutputBase* enable = Unit(1)->Output(1);
    OutputBase* disable = Unit(1)->Output(2);
    OutputBase* opening = Unit(1)->Output(3);
    enable->ConnectTo(pump, false);
    disable->ConnectTo(pump, false);
    // Only this output gets an action that reverses its effect. The first one is left without a
    // set action and passes its value on as it is.
    disable->Action = io::DisablingDevice;
    opening->ConnectTo(lid, false);
    opening->Action = io::Opening;

    enable->SetValue(true);
    EXPECT_TRUE(pump->Value());
    enable->SetValue(false);
    disable->SetValue(true); // a disabling output switched on switches its accessory off
    EXPECT_FALSE(pump->Value());
    // Switching the disabling output off switches the pump on, although the enabling output is
    // still off: the last change decides, and the two are not combined.
    disable->SetValue(false);
    EXPECT_TRUE(pump->Value());

    lid->SetLidStatus(0);
    // With the action Opening the value reaches the lid as a status instead of a plain on or off,
    // so the lid leaves status 0 for 1.
    opening->SetValue(true);
    EXPECT_EQ(lid->LidStatus(), 1);
    EXPECT_EQ(lid->NodeImage(), QStringLiteral("SqCyan_Yellow"));

    // The same value again touches nothing: not the pulse, not the accessories.
    enable->SetValue(true);
    enable->Interval = 5;
    enable->SetTimerStarted(12.5);
    // The pump is switched off behind the output's back. If the repeated value were passed on, the
    // pump would be on again afterwards.
    pump->SetValue(false);
    enable->SetValue(true);
    EXPECT_FALSE(pump->Value());
    EXPECT_EQ(enable->TimerStarted(), 12.5);

    // Ending the pulse switches the output back and clears its interval.
    enable->SetTimerStarted(0);
    EXPECT_FALSE(enable->Value());
    EXPECT_EQ(enable->Interval, 0);
}

TEST_F(IOWiringTest, ConnectingWarnsAboutAccessoriesAtOtherPositions) {
    BuildLine(1, 5);
    EmptyPositions();
    clsAccessory* a = AddAccessory(Pos('1'), QStringLiteral("Ultrasound"));
    clsAccessory* b = AddAccessory(Pos('2'), QStringLiteral("Pump"));
    clsAccessory* c = AddAccessory(Pos('2'), QStringLiteral("Electrovalve"));
    clsIOModule* m = AddIOModule();

    // The message needs both the warn argument and a state other than loading; each of the two
    // middle cases takes away one of these conditions.
    struct Case {
        OutputBase* output;
        bool warn, loading, expectMessage;
    } cases[] = {
        {Unit(1)->Output(1), true, false, true},
        {Unit(1)->Output(2), false, false, false},
        {Unit(1)->Output(3), true, true, false},
        {m->Output(5), true, false, true},
    };
    for (const Case& k : cases) {
        // The prompter keeps collecting messages, so the list is emptied for each case. The last
        // case's messages remain for the checks after the loop.
        product.prompter.shown.clear();
        gLoadingInstallation = k.loading;
        EXPECT_TRUE(k.output->ConnectTo(a, k.warn));
        EXPECT_TRUE(k.output->ConnectTo(b, k.warn));
        EXPECT_TRUE(k.output->ConnectTo(c, k.warn));
        // The flag is global and must be off again before the next case and the checks that
        // follow.
        gLoadingInstallation = false;
        EXPECT_FALSE(k.output->ConnectTo(b, k.warn)); // twice: one connection
        EXPECT_EQ(k.output->ConnectionCount(), 3);
        EXPECT_EQ(!product.prompter.shown.empty(), k.expectMessage) << k.output->Index;
    }
    // The third connection lists both accessories at the other position, first after an
    // empty line; the title names the output's index within its unit or module.
    EXPECT_EQ(
        product.prompter.shown.back().text,
        QStringLiteral("The following accessories do not belong to the same parent as the first connected "
                       "accessory ") +
            Pos('1')->Text() + QStringLiteral(":\r\n\r\n") + b->Text() + QStringLiteral("\r\n") + c->Text());
    // The last message belongs to the module's output, whose number across the line would be 16 +
    // 5 = 21, but the title says 5.
    EXPECT_EQ(product.prompter.shown.back().title, QStringLiteral("Connecting Output 5 to ") + c->Text());
    EXPECT_EQ(product.prompter.shown.back().icon, MsgIcon::Information);

    // This output still has its three connections from the first case. Its action stays as long as
    // one of them is left and is cleared with the last.
    OutputBase* out = Unit(1)->Output(1);
    out->Action = io::Activation;
    out->RemoveConnectionTo(a);
    out->RemoveConnectionTo(b);
    EXPECT_EQ(out->Action, io::Activation);
    out->RemoveConnectionTo(c);
    EXPECT_TRUE(out->Action.isEmpty());
}

TEST_F(IOWiringTest, WiringAnInputToAnOutput) {
    BuildLine(1, 5);
    OutputBase* out = Unit(1)->Output(6);
    InputBase* in = Unit(1)->Input(3);
    out->ConnectInput(in);
    // Connecting the same input again adds no second connection. The wiring is kept on both sides,
    // so the input also knows its output, and each side gets its own action.
    out->ConnectInput(in);
    EXPECT_EQ(out->ConnectionCount(), 1);
    EXPECT_EQ(in->ObjectOutput(), out);
    EXPECT_EQ(out->Action, io::InputConnection);
    EXPECT_EQ(in->Action, io::OutputConnection);
    in->SetObject(nullptr); // no object: no action
    EXPECT_TRUE(in->Action.isEmpty());
}

// --- response objects ----------------------------------------------------------------------

TEST_F(IOWiringTest, ResponseDescribesItself) {
    BuildLine(1, 5);
    clsAccessory* pump = AddAccessory(Pos('1'), QStringLiteral("Pump"));
    // The object is filled by hand and stands outside the tree, which is enough for its text: the
    // input appears by its index alone, with no input object set.
    clsResponseObject ro;
    ro.Parent = pump;
    ro.InputIndex = 21;
    ro.OL = true;
    ro.Inverted = true;
    // The timer is kept in days, so five seconds are 5/86400, and the text turns them back into
    // whole seconds.
    ro.Timer = TimeTextToDays(QStringLiteral("00:00:05"));
    EXPECT_EQ(ro.LongString(), pump->Text() + QStringLiteral(" -> Input 21 OL INV (5 seconds)"));

    ro.OH = true;
    ro.SetOnActivation = true;
    ro.Timer = 0;
    // The marks come in a fixed order, whatever the order of setting them, and a delay of zero
    // leaves out the part in brackets.
    EXPECT_EQ(ro.LongString(), pump->Text() + QStringLiteral(" -> Input 21 OL OH SOA INV"));
}

// One pump switched by output 1 of robot 1's unit, answered on input 4.
class ResponseTimingTest : public test::IOWiringFixture {
protected:
    void SetUp() override {
        BuildLine(1, 5);
        EmptyPositions();
        pump = AddAccessory(Pos('1'), QStringLiteral("Pump"));
        Unit(1)->Output(1)->ConnectTo(pump, false);
        Unit(1)->Output(1)->Action = io::Activation;
        Unit(1)->Input(4)->SetObject(pump);
        Unit(1)->Input(4)->Action = io::Feedback;
        // Responses are written to the unit's panel, so without this step none of the tests below
        // could see an input being set.
        Emulate(1, panel);
        product.scheduler.Advance(1000); // the clock is not at 0 when a simulation runs
    }
    // The order of the flags differs from the function called: here ol comes before oh, there oh
    // comes before ol. Both are bool, so the compiler would not notice a mix-up.
    clsResponseObject* Make(const QString& time, bool ol, bool oh, bool inverted, bool soa) {
        return CreateResponseObject(Unit(1)->Output(1), pump, Pos('1'), Unit(1)->Input(4), time, oh, ol,
                                    inverted, soa);
    }
    clsAccessory* pump = nullptr;
    test::RecordingPanel panel;
    // The clock refreshes only after Start. Tests that do not start it call RefreshResponseObjects
    // themselves and so decide exactly when due responses are carried out.
    ResponseObjectsClock clock;
};

TEST_F(ResponseTimingTest, FiresAfterItsDelayInVirtualTime) {
    clsResponseObject* ro = Make(QStringLiteral("00:00:04"), true, false, false, false);
    ASSERT_NE(ro, nullptr);
    EXPECT_EQ(ro->Robot.get(), Robot(1));
    EXPECT_EQ(ro->InputIndex, 4);
    clock.Start();

    Unit(1)->Output(1)->SetValue(true);
    // The moment of activation doubles as the mark for pending: it is not 0 while the response
    // waits and goes back to 0 when it is done. This is why the clock must not stand at 0 when a
    // response is activated.
    EXPECT_NE(ro->Activated(), 0);
    product.scheduler.Advance(3600);
    EXPECT_TRUE(panel.log.empty());
    product.scheduler.Advance(900); // 4.5 s: the refresh after 4 s sets the input
    EXPECT_EQ(panel.log, (std::vector<std::pair<int, bool>>{{4, true}}));
    EXPECT_EQ(ro->Activated(), 0);
}

TEST_F(ResponseTimingTest, SimulationFactorShortensTheDelay) {
    // Four seconds times 0.5 are two. After 1900 ms the refresh must still do nothing, and at
    // exactly 2000 ms it sets the input. TearDown puts the factor back to 1.
    gSimFactor = 0.5;
    clsResponseObject* ro = Make(QStringLiteral("00:00:04"), true, false, false, false);
    ro->SetActivateValue(true);
    product.scheduler.Advance(1900);
    RefreshResponseObjects();
    EXPECT_TRUE(panel.log.empty());
    product.scheduler.Advance(100);
    RefreshResponseObjects();
    EXPECT_EQ(panel.inputs[4], true);
}

TEST_F(ResponseTimingTest, InvertedWithSetOnActivationGoesOnAtOnceThenOff) {
    // An inverted response ends by switching the input off. Set on activation gives the opposite
    // value at once, so the log shows the input going on first and off after two seconds.
    clsResponseObject* ro = Make(QStringLiteral("00:00:02"), true, false, true, true);
    ro->SetActivateValue(true);
    EXPECT_EQ(panel.log, (std::vector<std::pair<int, bool>>{{4, true}}));
    product.scheduler.Advance(2000);
    RefreshResponseObjects();
    EXPECT_EQ(panel.log, (std::vector<std::pair<int, bool>>{{4, true}, {4, false}}));
}

TEST_F(ResponseTimingTest, ReactsOnlyToItsEdgesAndWithAPanel) {
    // With neither edge chosen the response ignores switching on as well as switching off.
    clsResponseObject* neither = Make(QStringLiteral("00:00:00"), false, false, false, false);
    neither->SetActivateValue(true);
    neither->SetActivateValue(false);
    EXPECT_TRUE(panel.log.empty());

    // This one reacts to switching off only, and passes on the value false of that edge.
    clsResponseObject* off = Make(QStringLiteral("00:00:00"), false, true, false, false);
    off->SetActivateValue(true);
    EXPECT_TRUE(panel.log.empty());
    off->SetActivateValue(false); // no delay: set in the same step
    EXPECT_EQ(panel.log, (std::vector<std::pair<int, bool>>{{4, false}}));

    Unit(1)->IOs = nullptr; // simulation over: no panel, nothing happens
    clsResponseObject* late = Make(QStringLiteral("00:00:00"), true, false, false, false);
    late->SetActivateValue(true);
    EXPECT_EQ(panel.log.size(), 1u);
    // Without a panel the activation is not kept, so the response does not stay pending for a
    // later refresh.
    EXPECT_EQ(late->Activated(), 0);
}

// The refresh skips its work while no response is pending: the count of pending ones follows
// every activation, completion and removal, so that a pending one is never passed over.
TEST_F(ResponseTimingTest, PendingResponsesAreCountedUntilCompletedOrGone) {
    // The counter is shared by all response objects, so the test compares with the value it found
    // instead of with 0.
    const int before = clsResponseObject::PendingCount();
    clsResponseObject* first = Make(QStringLiteral("00:00:03"), true, false, false, false);
    clsResponseObject* second = Make(QStringLiteral("00:00:05"), true, false, false, false);
    first->SetActivateValue(true);
    second->SetActivateValue(true);
    first->SetActivateValue(true); // again while pending: still one
    EXPECT_EQ(clsResponseObject::PendingCount(), before + 2);
    second->Remove(); // gone while pending
    EXPECT_EQ(clsResponseObject::PendingCount(), before + 1);
    product.scheduler.Advance(3000);
    RefreshResponseObjects();
    EXPECT_EQ(panel.log, (std::vector<std::pair<int, bool>>{{4, true}}));
    EXPECT_EQ(clsResponseObject::PendingCount(), before);
    first->SetActivateValue(false); // not its edge: nothing pending
    EXPECT_EQ(clsResponseObject::PendingCount(), before);
    // The count follows the change between 0 and any other moment, whoever makes it, so setting
    // the moment directly keeps it right too.
    first->SetActivated(42.0); // a moment set by hand
    EXPECT_EQ(clsResponseObject::PendingCount(), before + 1);
    first->SetActivated(0); // completed by hand
    EXPECT_EQ(clsResponseObject::PendingCount(), before);
}

TEST_F(ResponseTimingTest, ActivatedAgainWhilePendingTakesTheNewMoment) {
    clsResponseObject* ro = Make(QStringLiteral("00:00:03"), true, false, false, false);
    ro->SetActivateValue(true);
    product.scheduler.Advance(2000);
    // The second activation restarts the three seconds. Four seconds after the first only two have
    // passed since the second, so nothing is due until one more second has gone by.
    ro->SetActivateValue(true);
    product.scheduler.Advance(2000);
    RefreshResponseObjects();
    EXPECT_TRUE(panel.log.empty());
    product.scheduler.Advance(1000);
    RefreshResponseObjects();
    EXPECT_EQ(panel.log.size(), 1u);
}

TEST_F(ResponseTimingTest, RemoveTakesItOutOfItsAccessory) {
    clsResponseObject* a = Make(QStringLiteral("00:00:01"), true, false, false, false);
    clsResponseObject* b = Make(QStringLiteral("00:00:01"), true, false, false, false);
    a->Remove();
    EXPECT_EQ(pump->ResponseObjects(), (std::vector<clsResponseObject*>{b}));
}

// --- IO module -----------------------------------------------------------------------------

TEST_F(IOWiringTest, ModuleRecordHoldsTheHeadOnly) {
    BuildLine(1, 5);
    clsIOModule* m = AddIOModule();
    m->SetDescription(QStringLiteral("Cabinet left"));
    m->Output(2)->ConnectTo(AddAccessory(Pos('1'), QStringLiteral("Pump")), false);
    const QString record = m->MakeData();
    const QString esc(QChar(27));
    const QString head = QStringLiteral("\r\n%1").arg(Panel()->KeyNumber(), 4, 10, QLatin1Char('0')) + esc +
                         QStringLiteral("\t\tIO Module") + esc; // two levels below the root
    ASSERT_TRUE(record.startsWith(head)) << record.toStdString();
    // The two separators in a row enclose an empty field between key and text. The record ends
    // after the description, so the pump wired to output 2 leaves no trace in it.
    EXPECT_EQ(record.mid(head.size()),
              m->Key() + esc + esc + m->Text() + esc + QStringLiteral("Cabinet left") + esc);

    auto read = CreateObject<clsIOModule>(clsIOModule::kClassName);
    // Reading starts behind the head, as the parent number and the class name only serve to place
    // and create the object.
    read->ReadData(record.mid(head.size()));
    EXPECT_EQ(read->Key(), m->Key());
    EXPECT_EQ(read->Text(), m->Text());
    EXPECT_EQ(read->Description(), QStringLiteral("Cabinet left"));
    // The eight outputs come from creating the module and not from the record, so they are there
    // but unconnected.
    EXPECT_EQ(read->Outputs().size(), 8u);
    EXPECT_EQ(read->Output(2)->ConnectionCount(), 0);
    EXPECT_EQ(read->Control(), nullptr);
}

TEST_F(IOWiringTest, ModuleCopyTakesTypeAndDescriptionNotConnections) {
    BuildLine(1, 5);
    clsIOModule* m = AddIOModule();
    m->SetDescription(QStringLiteral("d"));
    m->Output(1)->ConnectTo(AddAccessory(Pos('1'), QStringLiteral("Pump")), false);
    clsIOModule* copy = AddIOModule();
    // The copy goes from the object called to the argument, and the target itself is returned. The
    // target already has its place on the panel and keeps it.
    EXPECT_EQ(m->CopyObject(copy), copy);
    EXPECT_EQ(copy->Description(), QStringLiteral("d"));
    EXPECT_EQ(copy->Output(1)->ConnectionCount(), 0);
}

} // namespace

namespace {

TEST_F(IOWiringTest, RemovedAccessoryLeavesNoWiringBehind) {
    BuildLine(1, 5);
    EmptyPositions();
    clsIOModule* m = AddIOModule();
    clsAccessory* pump = AddAccessory(Pos('1'), QStringLiteral("Pump"));
    clsAccessory* valve = AddAccessory(Pos('1'), QStringLiteral("Electrovalve"));
    // The casts give the braced list one element type, which the loop needs. One output belongs to
    // a unit and one to a module, because the removal has to reach both.
    for (OutputBase* o :
         {static_cast<OutputBase*>(Unit(1)->Output(1)), static_cast<OutputBase*>(m->Output(1))}) {
        o->ConnectTo(pump, false);
        o->Action = io::Activation;
    }
    // This output has a second accessory, so the removal of the pump must take away one connection
    // without clearing the action.
    Unit(1)->Output(2)->ConnectTo(pump, false);
    Unit(1)->Output(2)->ConnectTo(valve, false);
    Unit(1)->Output(2)->Action = io::Activation;
    m->Input(1)->SetObject(pump);
    m->Input(1)->Action = io::Feedback;

    pump->Remove();

    // Losing the last connection through a removal clears the action, just as RemoveConnectionTo
    // does.
    EXPECT_TRUE(Unit(1)->Output(1)->Action.isEmpty());
    EXPECT_TRUE(m->Output(1)->Action.isEmpty());
    EXPECT_EQ(Unit(1)->Output(2)->Action, io::Activation); // still drives the valve
    EXPECT_EQ(m->Input(1)->Object(), nullptr);
    EXPECT_TRUE(m->Input(1)->Action.isEmpty());
}

} // namespace
