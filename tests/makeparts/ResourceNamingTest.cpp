/*
 * Checks how the naming steps of a make give outputs, inputs, flags, time cells and doors their
 * numbers and descriptions. Apart from the first test, which numbers the positions' cells outside
 * a make, each test builds a line, sets the wiring, types or treatments it needs, and runs the
 * naming after StartMake and StartRobot. Results are read from sections such as gOOO, gIII and
 * gFFF, from the items kept per robot and line index, and from lookup tables such as
 * gLidClosedInput. The wiring must be complete before the naming runs, because descriptions are
 * built from the connected objects.
 */
#include "MakeFixture.h"

#include "generator/ValidationLog.h"
#include "model/objects/clsIOModule.h"
#include "model/queries/IOLookups.h"
#include "platform/TextFile.h"

using namespace orbel;

namespace {

class ResourceNamingTest : public test::MakeFixture {
protected:
    OutputBase* Out(int n, int robot = 1) { return OutputByNumber(n, Robot(robot)); }
    InputBase* In(int n, int robot = 1) { return InputByNumber(n, Robot(robot)); }
    clsAccessory* Accessory(clsPosition* p, const QString& type) {
        return AddChild<clsAccessory>(p, clsAccessory::kClassName, type);
    }
    // The make's tables are read by this index, which counts from 1: the position found by at(3)
    // in the line's object list has index 4.
    static int LineIndex(QChar id) { return LineIndexOfId(id); }
    // Two robots handing over at position 3; robot 1 named. The hand-over's line index.
    int NameHandOverLine(const QString& handOverType, int trolleyWidth) {
        // BuildLine empties the model, so the type, the treatment and the globals are set after
        // it. The hyphen divides the treatment between the robots, 0123 for robot 1 and 3467 for
        // robot 2, which makes position 3 the hand-over.
        BuildLine(2, 8);
        if (!handOverType.isEmpty()) Pos('3')->SetTyp(handOverType);
        AddTreatment(QStringLiteral("0123-3467"), QStringLiteral("01-01"));
        gConfigFlags = 20;
        gRobotsWidth = trolleyWidth;
        StartMake();
        StartRobot(1);
        // Only robot 1 is named. Callers still read robot 2's transfer and interference flags,
        // because this run also fills in the other side of the hand-over.
        NameResources();
        EXPECT_EQ(Pos('3')->Transfer, 1);
        return LineIndex('3');
    }
};

} // namespace

TEST_F(ResourceNamingTest, CellsRestartAfterSixtyTwoAndSkipLoadingAndUnloading) {
    BuildLine(1, 72); // a loading station, 70 tanks, an unloading station
    // With a record already present the recreation asks before replacing it, so the answer is
    // queued first. Tests further down clear the record and queue no answer.
    gDefaultCellAssociations = QStringLiteral("0:1\x1b");
    product.prompter.AnswerMessage(MsgResult::Yes);
    RecreateCellAssociations();
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("Recreate Position cell associations?")));

    const std::vector<clsPosition*> line = gLinePositions.Objects();
    ASSERT_EQ(line.size(), 72u);
    // Tank n gets cell (n - 1) mod 62 + 1: tank 62 keeps 62, tank 63 starts again at 1, and tank
    // 70 gets 69 mod 62 + 1 = 8. The two stations have cell 0 and use up no number.
    EXPECT_EQ(line[0]->Cell, 0);
    EXPECT_EQ(line[1]->Cell, 1);
    EXPECT_EQ(line[62]->Cell, 62);
    EXPECT_EQ(line[63]->Cell, 1); // the 63rd tank
    EXPECT_EQ(line[70]->Cell, 8);
    EXPECT_EQ(line[71]->Cell, 0);
    const QString esc = QStringLiteral("\x1b");
    // The record holds one entry per position, the ID, a colon and the cell, closed by the escape
    // character. A station's entry has nothing after the colon.
    EXPECT_TRUE(gDefaultCellAssociations.startsWith(line[0]->ID + QStringLiteral(":") + esc + line[1]->ID +
                                                    QStringLiteral(":1") + esc));
    EXPECT_TRUE(gDefaultCellAssociations.endsWith(line[71]->ID + QStringLiteral(":") + esc));

    // No keeps the recorded cells.
    line[1]->Cell = 40;
    // The copy is taken while the record still gives cell 1 for this tank and the tank itself
    // holds 40. After the answer No both stay as they are, so neither is rewritten from the other.
    const QString kept = gDefaultCellAssociations;
    product.prompter.AnswerMessage(MsgResult::No);
    RecreateCellAssociations();
    EXPECT_EQ(line[1]->Cell, 40);
    EXPECT_EQ(gDefaultCellAssociations, kept);
}

// One output drives a lid and another drives two pumps at once, to show both forms of description
// and the per-position tables that later steps look outputs up in.
TEST_F(ResourceNamingTest, OutputsNameTheirAccessoriesAndFillThePositionTables) {
    BuildLine(1, 8);
    clsPosition* tank = gLinePositions.Objects().at(3); // line index 4
    clsAccessory* lid = Accessory(tank, QStringLiteral("Lid"));
    OutputBase* o5 = Out(5);
    // The pointers are checked with ASSERT because the next lines use them; a failed lookup ends
    // the test here.
    ASSERT_TRUE(lid && o5);
    o5->Action = QStringLiteral("Opening");
    o5->ConnectTo(lid, false);
    clsAccessory* pump1 = Accessory(Pos('2'), QStringLiteral("Pump"));
    clsAccessory* pump2 = Accessory(Pos('2'), QStringLiteral("Pump"));
    pump1->SetText(QStringLiteral("Pump One"));
    pump2->SetText(QStringLiteral("Pump Two"));
    Out(6)->Action = QStringLiteral("Activation");
    Out(6)->ConnectTo(pump1, false);
    Out(6)->ConnectTo(pump2, false);

    StartMake();
    StartRobot(1);
    NameOutputs();
    EXPECT_EQ(gLidOpeningOutput[4], 5);
    EXPECT_EQ(gOOO->Description(5), QStringLiteral("Opening: ") + lid->Text());
    // For Activation the action is left out and the texts of the connected accessories are joined
    // with a bar, while Opening stands before the lid's text with a colon.
    EXPECT_EQ(gOOO->Description(6), QStringLiteral("Pump One | Pump Two"));
    EXPECT_EQ(MakeItemsOf(Robot(1)).O(4), (QList<int>{5}));
    EXPECT_EQ(MakeItemsOf(Robot(1)).O(LineIndex('2')), (QList<int>{6}));
    // The accessories of an output keep the order in which they were connected.
    EXPECT_EQ(gOutputAccessories(1, 6), (std::vector<clsAccessory*>{pump1, pump2}));
}

// Output 20 lies above the 16 configured inputs but within the 24 configured outputs. A naming
// loop bounded by the number of inputs would leave it without a name.
TEST_F(ResourceNamingTest, OutputsAboveTheConfiguredInputsAreNamedToo) {
    BuildLine(1, 8);
    ModelObject* panel = FirstNodeOfClass(QStringLiteral("Control Panel"));
    ASSERT_NE(panel, nullptr);
    AddChild(panel, clsIOModule::kClassName);
    CountIOModules();
    PanelIOModules(); // numbers the modules
    gConfigInputs = 16;
    gConfigOutputs = 24;
    clsAccessory* agitation = Accessory(Pos('3'), QStringLiteral("Agitation"));
    agitation->SetText(QStringLiteral("Agitation Tank 3"));
    OutputBase* o20 = Out(20);
    ASSERT_NE(o20, nullptr);
    // Makes sure the output really belongs to the added module, so that the test does not pass on
    // an ordinary output.
    ASSERT_TRUE(o20->IsModuleOutput());
    o20->Action = QStringLiteral("Activation");
    o20->ConnectTo(agitation, false);

    StartMake();
    StartRobot(1);
    NameOutputs();
    EXPECT_EQ(gOOO->Description(20), QStringLiteral("Agitation Tank 3"));
    EXPECT_EQ(gAgitationOutput[LineIndex('3')], 20);
}

// Connecting the input sets the output's action by itself, as the ASSERT shows. With no accessory
// or object to supply a text, both descriptions have to stay empty.
TEST_F(ResourceNamingTest, AnOutputWiredToAnInputHasNothingToBeNamedAfter) {
    BuildLine(1, 8);
    Out(7)->ConnectInput(In(8));
    ASSERT_EQ(Out(7)->Action, QStringLiteral("Input Connection"));

    StartMake();
    StartRobot(1);
    NameOutputs();
    NameInputs();
    // Neither "Input Connection:" nor "Output Connection:" with nothing after the colon.
    EXPECT_TRUE(gOOO->Description(7).isEmpty()) << gOOO->Description(7).toStdString();
    EXPECT_TRUE(gIII->Description(8).isEmpty()) << gIII->Description(8).toStdString();
}

// Two inputs watch the same unloading station, but the item table holds one input per position.
// Input 3 stays there, and input 4 is found through gUnloadingFullInput instead of replacing it.
TEST_F(ResourceNamingTest, InputsOfAPositionKeepTheFirstDetector) {
    BuildLine(1, 8);
    clsPosition* unloading = gLinePositions.Objects().back();
    In(3)->SetObject(unloading);
    In(3)->Action = QStringLiteral("Detected Basket");
    In(4)->SetObject(unloading);
    In(4)->Action = QStringLiteral("Detected Unloading Full");
    clsAccessory* lid = Accessory(Pos('4'), QStringLiteral("Lid"));
    In(7)->SetObject(lid);
    In(7)->Action = QStringLiteral("Closed");

    StartMake();
    StartRobot(1);
    NameInputs();
    const int p = LineIndex(unloading->ID.front());
    EXPECT_EQ(MakeItemsOf(Robot(1)).I(p), 3);
    EXPECT_EQ(gUnloadingFullInput[p], 4);
    EXPECT_EQ(gIII->Description(4), QStringLiteral("Detected Unloading Full: ") + unloading->Text());
    EXPECT_EQ(gLidClosedInput[LineIndex('4')], 7);
    EXPECT_EQ(gIII->Description(7), QStringLiteral("Closed: ") + lid->Text());
}

// Both doors have an output, but only the loading door has a Feedback input. The unloading door is
// therefore not collected, and the user is told its position.
TEST_F(ResourceNamingTest, DoorsWithoutFeedbackAreLeftOut) {
    BuildLine(1, 6);
    clsPosition* loading = gLinePositions.Objects().front();
    clsPosition* unloading = gLinePositions.Objects().back();
    clsAccessory* door1 = Accessory(loading, QStringLiteral("Door"));
    clsAccessory* door2 = Accessory(unloading, QStringLiteral("Door"));
    Out(9)->Action = QStringLiteral("Activation");
    Out(9)->ConnectTo(door1, false);
    Out(10)->Action = QStringLiteral("Activation");
    Out(10)->ConnectTo(door2, false);
    In(9)->SetObject(door1);
    In(9)->Action = QStringLiteral("Feedback");

    StartMake();
    StartRobot(1);
    NameOutputs();
    NameInputs();
    // The box has to be announced before CheckDoors runs, since it is shown during that call.
    product.prompter.ExpectBox(QStringLiteral("Some Doors could not be included in the automatic program:"));
    CheckDoors();
    // Doors are stored from index 1, so a size of two means one door.
    ASSERT_EQ(gDoors.size(), 2u);
    EXPECT_EQ(gDoors[1].position.get(), loading);
    EXPECT_EQ(gDoors[1].output, 9);
    EXPECT_EQ(gDoors[1].input, 9);
    EXPECT_NE(gFeedbackDelayTimer, 0);
    EXPECT_TRUE(product.prompter.Saw(
        QStringLiteral("Some Doors could not be included in the automatic program:\r\n") +
        unloading->Text()));

    // A validation run writes the warning to its log and shows nothing.
    product.prompter.shown.clear();
    // The same steps run again in validation mode, after the boxes seen so far are cleared, so
    // that any box still shown would be noticed.
    gValidationRunning = kTrue;
    gValidationLogPath = product.Path(QStringLiteral("validation.log"));
    StartRobot(1);
    NameOutputs();
    NameInputs();
    CheckDoors();
    const QString log = ReadTextFile(gValidationLogPath);
    gValidationRunning = kFalse;
    gValidationLogPath.clear();
    EXPECT_TRUE(product.prompter.shown.empty());
    EXPECT_TRUE(
        log.contains(QStringLiteral("Doors on Loading/Unloading\r\nSome Doors could not be included in the "
                                    "automatic program:\r\n") +
                     unloading->Text()))
        << log.toStdString();
    // StartRobot empties the doors before the second run. The size is again two, so the door was
    // collected afresh and not added a second time.
    EXPECT_EQ(gDoors.size(), 2u);
}

// The flag for the hand-over must have the same number for both robots, since one robot's part
// ends at position 3 and the other's begins there. The number also has to lie within the 20
// configured flags.
TEST_F(ResourceNamingTest, TwoRobotsShareTheTransferFlag) {
    const int p = NameHandOverLine({}, 1);
    const int flag = MakeItemsOf(Robot(1)).Ipf(p);
    EXPECT_GE(flag, 1);
    EXPECT_LE(flag, gConfigFlags);
    EXPECT_EQ(MakeItemsOf(Robot(2)).Ipf(p), flag);
    EXPECT_EQ(gOutgoingTransfers, QStringLiteral("3"));
    EXPECT_EQ(gFFF->Description(flag), QStringLiteral("Transfer Position ") + Pos('3')->Text());
    // PrgKeys finds a flag's number by its key. The number is kept here to compare it with the one
    // robot 2 finds under the same key.
    const int minimumTime = gFFF->PrgKeys.Value(QStringLiteral("Flag for Minimum Time in 3"));
    EXPECT_NE(minimumTime, 0);
    CopyItemDescriptions();

    // These two checks come before robot 2 is named: its section already holds the transfer flag,
    // under the same number and description, once CopyItemDescriptions and StartRobot have run.
    StartRobot(2);
    EXPECT_EQ(gFFF->PrgKeys.Value(QStringLiteral("Flag for Transfer Position 3")), flag);
    EXPECT_EQ(gFFF->Description(flag), QStringLiteral("Transfer Position ") + Pos('3')->Text());
    NameResources();
    EXPECT_EQ(gIncomingTransfers, QStringLiteral("3"));
    EXPECT_EQ(gFFF->PrgKeys.Value(QStringLiteral("Flag for Minimum Time in 3")), minimumTime);
}

// Every case expects a transfer flag. The interference flags also need a trolley width other than
// 0, and a hand-over of type Oven has neither them nor a minimum time flag.
TEST_F(ResourceNamingTest, InterferenceAndMinimumTimeFlagsOfTheHandOver) {
    struct Case {
        const char* type;
        int width;
        bool interference;
        bool minimumTime;
    } cases[] = {{"", 1, true, true}, {"", 0, false, true}, {"Oven", 1, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.width));
        const int p = NameHandOverLine(QString::fromLatin1(c.type), c.width);
        EXPECT_NE(MakeItemsOf(Robot(1)).Ipf(p), 0);
        // The interference flags belong to the neighbours of the hand-over. With position 3 at
        // index 4, robot 1 has its flag at index 3 and robot 2 has its own at index 5.
        EXPECT_EQ(MakeItemsOf(Robot(1)).Ipf(p - 1) != 0, c.interference);
        EXPECT_EQ(MakeItemsOf(Robot(2)).Ipf(p + 1) != 0, c.interference);
        EXPECT_EQ(gFFF->PrgKeys.Contains(QStringLiteral("Flag for Minimum Time in 3")), c.minimumTime);
    }
}

TEST_F(ResourceNamingTest, TimeCellsAndTheRobotsOwnCells) {
    BuildLine(1, 6);
    AddTreatment(QStringLiteral("012345"), QStringLiteral("01-01"));
    gDefaultCellAssociations.clear();
    RecreateCellAssociations();
    // An entry is a two-digit cell number followed by a name and closed by a colon, so 30Counter
    // names cell 30.
    Robot(1)->Cells = QStringLiteral("30Counter:31Spare");
    StartMake();
    StartRobot(1);
    NameResources();
    const clsPosition* tank = Pos('2');
    // The timer and the basket code of a tank use the same cell number, each in its own section.
    EXPECT_EQ(gTMR->Description(tank->Cell), QStringLiteral("Minimum Time in ") + tank->Text());
    EXPECT_EQ(gHCR->Description(tank->Cell), QStringLiteral("Code for Basket in ") + tank->Text());
    EXPECT_EQ(gHCR->Description(30), QStringLiteral("Counter"));
    EXPECT_TRUE(gHCR->Description(31).isEmpty()); // not closed by ":"
}

// Positions 3, 4 and 5 form one chain. Its step time is kept in the cell of the last position and
// the first has no timer, while the basket codes are still held for each place separately.
TEST_F(ResourceNamingTest, AChainHasOneStepTimerAndACodeCellPerPosition) {
    BuildLine(1, 8);
    for (QChar id : QStringLiteral("345"))
        Pos(id)->SetTyp(QStringLiteral("Chain"));
    // The chains are identified only after the types are set, because the grouping depends on
    // them.
    IdentifyChainsAndConveyors();
    AddTreatment(QStringLiteral("01234567"), QStringLiteral("01-01"));
    gDefaultCellAssociations.clear();
    RecreateCellAssociations();
    StartMake();
    StartRobot(1);
    NameResources();
    EXPECT_TRUE(gTMR->Description(Pos('3')->Cell).isEmpty());
    EXPECT_EQ(gTMR->Description(Pos('5')->Cell), QStringLiteral("Minimum Time for chain step in Chain 1"));
    for (QChar id : QStringLiteral("345"))
        EXPECT_EQ(gHCR->Description(Pos(id)->Cell), QStringLiteral("Code for Basket in ") + Pos(id)->Text());
}

TEST_F(ResourceNamingTest, InputsOfAccessoriesAndOfOtherObjects) {
    BuildLine(1, 8);
    clsAccessory* liftout = Accessory(Pos('2'), QStringLiteral("External Liftout"));
    clsAccessory* motor = Accessory(Pos('3'), QStringLiteral("Chain Motor"));
    ModelObject* panel = FirstNodeOfClass(QStringLiteral("Control Panel"));
    // Each row wires one input. The object is held by a base type that accessories, the cleaning
    // line and the control panel share, so one loop can connect them all.
    struct Wire {
        int input;
        WeakTarget* object;
        const char* action;
    } wires[] = {{5, liftout, "Cycle Ended"},
                 {6, motor, "Step Not Reached"},
                 {7, gCleaningLine, "Detected Chariot"},
                 {8, panel, "Alarm if active"},
                 {9, panel, ""}};
    for (const Wire& w : wires) {
        In(w.input)->SetObject(w.object);
        In(w.input)->Action = QString::fromLatin1(w.action);
    }
    StartMake();
    StartRobot(1);
    NameInputs();
    EXPECT_EQ(gLiftoutCycleEndedInput[LineIndex('2')], 5);
    EXPECT_EQ(gIII->Description(5), QStringLiteral("Cycle Ended: ") + liftout->Text());
    EXPECT_EQ(gStepNotReachedInput[LineIndex('3')], 6);
    EXPECT_EQ(gMultiLoadingInput, 7);
    EXPECT_EQ(gIII->Description(7), QStringLiteral("Detected Chariot ") + gCleaningLine->Text());
    EXPECT_EQ(gIII->Description(8), QStringLiteral("Alarm if active: ") + panel->Text());
    // With an empty action the description is the object's text alone, without a leading colon.
    EXPECT_EQ(gIII->Description(9), panel->Text());
    EXPECT_EQ(gFeedbackDelayTimer, 0); // only accessories of a position need the delay
}
