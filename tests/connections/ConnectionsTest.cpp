// The wiring editor: the list rows of the three modes, connecting and removing, moving a
// connection, the tables, the DPU list, the default wiring and the response objects.

#include "model/IOWiringFixture.h"

#include "editors/Connections.h"
#include "model/files/ProjectTextFile.h"
#include "model/installation/ClearInstallation.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/clsInstrument.h"
#include "model/objects/clsInstrumentsBus.h"
#include "model/objects/clsPanel.h"
#include "platform/TextFile.h"
#include "shell/Folders.h"

#include <QDir>
#include <QFile>
#include <map>

using namespace orbel;

namespace {

// Drives the wiring editor against a line built in memory and compares its list rows, table texts,
// return values and message boxes with the model behind them. A typical path builds a line, wires
// it directly or with ConnectPair, takes a snapshot with Rows, and hands one row of it to
// ChangeConnection or RemoveConnection. Questions are answered by the prompter, so the answers
// must be queued before the call that asks. Supervisor mode, the project file name and the learnt
// user actions are global; SetUp and TearDown bracket them so that one test does not colour the
// next.
class ConnectionsTest : public test::IOWiringFixture {
protected:
    // The editing calls refuse to work outside supervisor mode, so it is on from the start; the
    // test of the refusal switches it off itself.
    void SetUp() override { gSupervisorMode = kTrue; }
    void TearDown() override {
        gSupervisorMode = kFalse;
        gProjectFile.clear();
        // Building output rows can learn unknown actions as a side effect. Left in place, "Blow
        // Air" would still be known to a later test and upset one that counts or lists the user
        // actions.
        ClearUserDefinedActions();
        IOWiringFixture::TearDown();
    }
    static std::vector<ConnectionListRow> Rows(ConnectMode m) { return ConnectionRows(m); }
    // Matches by address, not by text, so two accessories with the same name stay distinct. The
    // result points into the caller's vector and is valid only as long as that vector is. It is
    // null when nothing in the list leads to the target, so callers that dereference it at once
    // must have made the connection first.
    static const ConnectionListRow* RowTo(const std::vector<ConnectionListRow>& rows, const WeakTarget* to) {
        for (const ConnectionListRow& r : rows)
            if (r.to == to) return &r;
        return nullptr;
    }
    clsInstrument* AddInstrument(ModelObject* parent, const QString& name, float number) {
        auto in = CreateObject<clsInstrument>(clsInstrument::kClassName);
        // The node takes over the unique_ptr; from here on the raw pointer it returns is the way
        // to reach the instrument.
        clsInstrument* added = AddObjectNode(parent, tvwChild, std::move(in));
        added->SetText(name);
        added->FamilyName = QStringLiteral("TLK43");
        added->InstrumentNumber = number;
        return added;
    }
    // Returns the first instruments bus under the panel and creates one only if there is none.
    // Calling it twice therefore gives the same bus; a test that needs a second one has to create
    // it itself.
    clsInstrumentsBus* Bus() {
        clsInstrumentsBus* bus = nullptr;
        // The cast leaves the variable null for each child of another type, so the loop goes on
        // until a bus turns up.
        for (ModelObject* c : Panel()->Children())
            if ((bus = dynamic_cast<clsInstrumentsBus*>(c))) return bus;
        auto b = CreateObject<clsInstrumentsBus>(clsInstrumentsBus::kClassName);
        return AddObjectNode(Panel(), tvwChild, std::move(b));
    }
};

TEST_F(ConnectionsTest, InstrumentRowsMarkDuplicateNumbersPerBus) {
    BuildLine(1, 4);
    clsInstrumentsBus* bus = Bus();
    ASSERT_TRUE(bus);
    // The tanks' own thermometers reached the bus when they were made; only the cases count.
    for (ModelObject* own : bus->Connections.Objects())
        bus->RemoveConnectionTo(own);
    struct Case {
        QString name;
        float number;
        bool duplicate;
    };
    // Number 5 occurs twice and both rows must be marked. 7.1 and 7.2 share their whole part but
    // are different numbers, and 0 occurs twice without being marked, so an instrument without a
    // number is no duplicate.
    const std::vector<Case> cases{{QStringLiteral("Tank 1 Temp"), 5, true},    {QStringLiteral("Tank 2 Temp"), 5, true},
                                  {QStringLiteral("Ch 1"), 7.1f, false},         {QStringLiteral("Ch 2"), 7.2f, false},
                                  {QStringLiteral("Nothing A"), 0, false},       {QStringLiteral("Nothing B"), 0, false}};
    std::vector<clsInstrument*> made;
    // The rows are later compared with the cases by index, so this also fixes the order: rows
    // appear in the order in which the instruments were connected.
    for (const Case& c : cases) {
        made.push_back(AddInstrument(Pos('1'), c.name, c.number));
        ConnectPair(ConnectMode::Instruments, bus, made.back());
    }
    made[0]->Min = 0;
    made[0]->SetV = 55;
    made[0]->max = 80;
    made[0]->Unit = QStringLiteral("\u00B0C");
    // Rows hold finished texts, so the limits and the unit have to be set before the list is
    // built.
    const auto rows = Rows(ConnectMode::Instruments);
    ASSERT_EQ(rows.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name.toStdString());
        // A valid colour is the second sign of a duplicate; rows without one carry an invalid
        // colour.
        EXPECT_EQ(rows[i].color.isValid(), cases[i].duplicate);
        const QString mark = QStringLiteral(" Duplicate Instrument number = 5");
        // Counting instead of searching makes sure that the mark is appended once to each of the
        // two rows, not once per partner found or per pass.
        EXPECT_EQ(rows[i].toText.count(mark), cases[i].duplicate ? 1 : 0) << rows[i].toText.toStdString();
        EXPECT_TRUE(rows[i].toText.startsWith(cases[i].name));
    }
    // The number is padded to two digits, 5 becoming 05, while the limits 0, 55 and 80 are printed
    // without decimals.
    EXPECT_EQ(rows[0].actionText, QStringLiteral("TLK43 N\u00B005    Min=0 Set=55 Max=80 \u00B0C - No Alarms"));
    EXPECT_EQ(rows[0].fromText, Panel()->Text() + QStringLiteral(", ") + bus->Text());
}

TEST_F(ConnectionsTest, AnInstrumentMovesToTheChosenBusAndIsNeverOnTwo) {
    BuildLine(1, 3);
    clsInstrumentsBus* first = Bus();
    // Created directly because Bus() would hand back the first bus again.
    auto b = CreateObject<clsInstrumentsBus>(clsInstrumentsBus::kClassName);
    clsInstrumentsBus* second = AddObjectNode(Panel(), tvwChild, std::move(b));
    clsInstrument* in = AddInstrument(Pos('1'), QStringLiteral("pH"), 3);
    EXPECT_TRUE(ConnectPair(ConnectMode::Instruments, first, in));
    // The second connection succeeds and takes the instrument off the first bus by itself; no
    // removal is needed beforehand. Repeating the same pair afterwards returns false.
    EXPECT_TRUE(ConnectPair(ConnectMode::Instruments, second, in));
    EXPECT_FALSE(first->Connections.Contains(in));
    EXPECT_TRUE(second->Connections.Contains(in));
    EXPECT_FALSE(ConnectPair(ConnectMode::Instruments, second, in)); // exists already
}

TEST_F(ConnectionsTest, OutputAndInputRowsFollowTheWiring) {
    BuildLine(2, 5);
    EmptyPositions();
    clsAccessory* lid = AddAccessory(Pos('1'), QStringLiteral("Lid"));
    clsAccessory* us = AddAccessory(Pos('1'), QStringLiteral("Ultrasound"));
    clsIOModule* module = AddIOModule();
    // The counts of configured inputs and outputs come from this call, so it follows the adding of
    // a module and precedes the wiring and listing.
    CountIOModules();
    ASSERT_TRUE(ConnectPair(ConnectMode::Outputs, Unit(1)->Output(5), lid));
    ASSERT_TRUE(ConnectPair(ConnectMode::Outputs, module->Output(2), us));
    Unit(1)->Output(5)->Action = io::Opening;
    ASSERT_TRUE(ConnectPair(ConnectMode::Inputs, Unit(2)->Input(3), Pos('1')));
    Unit(2)->Input(3)->Action = io::DetectedBasket;

    const auto outputs = Rows(ConnectMode::Outputs);
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_EQ(outputs[0].fromText, Robot(1)->Text() + QStringLiteral(", Output 05"));
    EXPECT_EQ(outputs[0].toText, lid->Text());
    EXPECT_EQ(outputs[0].actionText, io::Opening);
    // Module outputs are numbered on after the robot's 16, so output 2 of the module is shown as
    // 16 + 2 = 18, and without a robot's name in front.
    EXPECT_EQ(outputs[1].fromText, QStringLiteral("Output 18"));
    const auto inputs = Rows(ConnectMode::Inputs);
    ASSERT_EQ(inputs.size(), 1u);
    EXPECT_EQ(inputs[0].fromText, Robot(2)->Text() + QStringLiteral(", Input 03"));
    // Input rows offer no check box. The check belongs to the reporting of an accessory's values,
    // which hangs on the output side.
    EXPECT_FALSE(inputs[0].hasCheck);

    // An unknown action of a connection is learnt as a user action of its mode.
    Unit(1)->Output(5)->Action = QStringLiteral("Blow Air");
    // Called for its side effect alone: building the list is what learns the action, and it is
    // filed under the mode of that list, so the inputs do not get to know it.
    Rows(ConnectMode::Outputs);
    EXPECT_TRUE(UserActions(QStringLiteral("Outputs")).contains(QStringLiteral("Blow Air")));
    EXPECT_FALSE(UserActions(QStringLiteral("Inputs")).contains(QStringLiteral("Blow Air")));

    // A new object replaces the one an input read before; the list keeps one row.
    ASSERT_TRUE(ConnectPair(ConnectMode::Inputs, Unit(2)->Input(3), Pos('2')));
    EXPECT_EQ(Rows(ConnectMode::Inputs).size(), 1u);
    // The action belongs to the input and not to the object it reads, so it survives the exchange
    // of Pos('1') for Pos('2').
    EXPECT_EQ(Unit(2)->Input(3)->Action, io::DetectedBasket);
    // Removing takes the input's object; its action stays.
    ASSERT_TRUE(RemoveConnection(ConnectMode::Inputs, Rows(ConnectMode::Inputs)[0]));
    EXPECT_EQ(Unit(2)->Input(3)->Object(), nullptr);
    EXPECT_EQ(Unit(2)->Input(3)->Action, io::DetectedBasket);
}

// Output 7 drives two accessories; output 5 drives one. Moving 5's connection to 7.
TEST_F(ConnectionsTest, MovingAnOutputSwapsOrAddsAsAnswered) {
    for (MsgResult answer : {MsgResult::Yes, MsgResult::No}) {
        SCOPED_TRACE(answer == MsgResult::Yes ? "Yes" : "No");
        // The line is built anew in each pass, because the answer Yes leaves the outputs rewired
        // and the No pass needs the same start.
        BuildLine(1, 4);
        EmptyPositions();
        clsAccessory* a = AddAccessory(Pos('1'), QStringLiteral("Pump"));
        clsAccessory* b = AddAccessory(Pos('2'), QStringLiteral("Pump"));
        clsAccessory* c = AddAccessory(Pos('2'), QStringLiteral("Ultrasound"));
        OutputBase* o5 = Unit(1)->Output(5);
        OutputBase* o7 = Unit(1)->Output(7);
        o5->ConnectTo(a, false);
        o5->Action = io::Activation;
        o7->ConnectTo(b, false);
        o7->ConnectTo(c, false);
        o7->Action = io::InverseActivation;
        const auto rows = Rows(ConnectMode::Outputs);
        // Copied by value, so that the row handed over does not depend on the list.
        const ConnectionListRow row = *RowTo(rows, a);
        // Two answers for two questions in this order: first the new output number, then what to
        // do because output 7 is already in use.
        product.prompter.AnswerInput(QStringLiteral("7"));
        product.prompter.AnswerMessage(answer);
        ASSERT_TRUE(ChangeConnection(ConnectMode::Outputs, row, rows, ChangeCaption(ConnectMode::Outputs, row)));
        ASSERT_FALSE(product.prompter.shown.empty());
        const auto& question = product.prompter.shown.back();
        EXPECT_EQ(question.title, QStringLiteral("Change Output 5 -> 7"));
        EXPECT_TRUE(question.text.contains(QStringLiteral("already connected  2 times.")));
        if (answer == MsgResult::Yes) {
            // Yes exchanges the complete lists together with the actions: output 7 gets the one
            // accessory of 5 and Activation, output 5 gets both accessories of 7 and
            // InverseActivation.
            EXPECT_EQ(o7->Connections(), (std::vector<WeakTarget*>{a}));
            EXPECT_EQ(o5->Connections(), (std::vector<WeakTarget*>{b, c}));
            EXPECT_EQ(o5->Action, io::InverseActivation);
            EXPECT_EQ(o7->Action, io::Activation);
        } else {
            // No appends the moved accessory behind the two already there. An output has a single
            // action for all its connections, so the Activation that comes along replaces
            // InverseActivation for b and c as well.
            EXPECT_EQ(o7->Connections(), (std::vector<WeakTarget*>{b, c, a}));
            EXPECT_EQ(o5->ConnectionCount(), 0);
            EXPECT_EQ(o5->Action, QString()); // lost with its last connection
            EXPECT_EQ(o7->Action, io::Activation);
        }
        // The next pass looks at the last box shown, which must not be one left over from this
        // pass.
        product.prompter.shown.clear();
    }
}

TEST_F(ConnectionsTest, MovingAnInputSwapsObjectsActionsAndResponses) {
    BuildLine(1, 4);
    EmptyPositions();
    clsAccessory* lid = AddAccessory(Pos('1'), QStringLiteral("Lid"));
    InputBase* i3 = Unit(1)->Input(3);
    InputBase* i4 = Unit(1)->Input(4);
    i3->SetObject(Pos('1'));
    i3->Action = io::DetectedBasket;
    i4->SetObject(lid);
    i4->Action = io::Opened;
    Unit(1)->Output(1)->ConnectTo(lid, false);
    auto ro = NewUserResponseObject(Unit(1)->Output(1), lid);
    // A response object refers to its input twice, by pointer and by number. Both must follow when
    // the input is moved, or they would name different inputs.
    ro->InputO = i4;
    ro->InputIndex = 4;
    // The raw pointer is taken before ownership passes to the accessory, since ro is empty after
    // the move.
    clsResponseObject* response = ro.get();
    lid->AddResponseObject(std::move(ro));
    CollectResponseObjects();

    const auto rows = Rows(ConnectMode::Inputs);
    const ConnectionListRow row = *RowTo(rows, Pos('1'));
    product.prompter.AnswerInput(QStringLiteral("4"));
    product.prompter.AnswerMessage(MsgResult::Yes);
    ASSERT_TRUE(ChangeConnection(ConnectMode::Inputs, row, rows, ChangeCaption(ConnectMode::Inputs, row)));
    EXPECT_EQ(i4->Object(), Pos('1'));
    EXPECT_EQ(i4->Action, io::DetectedBasket);
    EXPECT_EQ(i3->Object(), lid);
    EXPECT_EQ(i3->Action, io::Opened);
    // The response follows the lid and not the input number: the lid went from input 4 to input 3,
    // so the pointer and the index both change to 3.
    EXPECT_EQ(response->InputO.get(), i3);
    EXPECT_EQ(response->InputIndex, 3);

    // Typing the old number changes nothing and asks nothing more.
    const auto again = Rows(ConnectMode::Inputs);
    const ConnectionListRow same = *RowTo(again, lid);
    product.prompter.shown.clear();
    product.prompter.AnswerInput(QStringLiteral("3"));
    EXPECT_FALSE(ChangeConnection(ConnectMode::Inputs, same, again, ChangeCaption(ConnectMode::Inputs, same)));
    // The one entry is the question for the number itself; the prompter records input questions as
    // well as message boxes.
    EXPECT_EQ(product.prompter.shown.size(), 1u);
}

TEST_F(ConnectionsTest, LocalToCommonWithTwoRobotsWarnsAndCancelChangesNothing) {
    BuildLine(2, 4);
    EmptyPositions();
    AddIOModule();
    CountIOModules();
    clsAccessory* pump = AddAccessory(Pos('1'), QStringLiteral("Pump"));
    Unit(1)->Output(2)->ConnectTo(pump, false);
    const auto rows = Rows(ConnectMode::Outputs);
    const ConnectionListRow row = *RowTo(rows, pump);
    product.prompter.AnswerInput(QStringLiteral("3"));
    product.prompter.AnswerInput(QStringLiteral("2")); // robot B
    // The answers are used up in the order of the questions, so the warning comes after the
    // choices have been typed. Cancelling that late must still leave the pump on output 2 of the
    // first robot.
    product.prompter.AnswerMessage(MsgResult::Cancel);
    EXPECT_FALSE(ChangeConnection(ConnectMode::Outputs, row, rows, ChangeCaption(ConnectMode::Outputs, row)));
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("can generate unexpected results")));
    EXPECT_TRUE(Unit(1)->Output(2)->IsConnectedTo(pump));
}

TEST_F(ConnectionsTest, ConnectionsTableLinesRepeatThePairedInput) {
    BuildLine(1, 3);
    EmptyPositions();
    // The path need not exist, since the table is only composed as text here. The connections
    // table takes the project's name into its own, whereas the instruments table takes just the
    // folder.
    gProjectFile = QStringLiteral("/plant/Line 7.qvg");
    clsAccessory* a = AddAccessory(Pos('1'), QStringLiteral("Pump"));
    clsAccessory* b = AddAccessory(Pos('1'), QStringLiteral("Ultrasound"));
    a->SetText(QStringLiteral("P1"));
    b->SetText(QStringLiteral("U1"));
    // Gives the X in the Report column of P1; U1 keeps the default and its column stays empty.
    a->ReportValues = true;
    OutputBase* o1 = Unit(1)->Output(1);
    o1->ConnectTo(a, false);
    o1->ConnectTo(b, false);
    o1->Action = io::Activation;
    // Outputs and inputs share a table line by number. Input 1 therefore stands beside output 1,
    // and is printed again for each further accessory of that output.
    Unit(1)->Input(1)->SetObject(Pos('1'));
    Unit(1)->Input(1)->Action = io::DetectedBasket;
    const QString path = TablePath(TableKind::Connections);
    EXPECT_EQ(path, QStringLiteral("/plant/Line 7-Connections.qvt"));
    EXPECT_EQ(TablePath(TableKind::Instruments), QStringLiteral("/plant/Instruments.qvt"));
    const QStringList lines = ConnectionsTable(path).split(QStringLiteral("\r\n"));
    const QString robot = Robot(1)->Text();
    const QString pos = Pos('1')->Text();
    // Checked by hand: the header, the robot's heading, output 1's two accessories each
    // with input 1's fields, output 2 empty, then the common heading.
    const QStringList expected{
        QStringLiteral("/plant/Line 7-Connections.qvt"),
        QString(),
        QStringLiteral("Ouputs to Accessories: Many to Many"),
        QStringLiteral("Inputs to Objects: Many to One"),
        QString(),
        robot + QStringLiteral("\tLocal Outputs\tAction\tReport\t\tLocal Inputs\tAction"),
        QStringLiteral("01\tP1\tActivation\tX\t01\t") + pos + QStringLiteral("\tDetected Basket"),
        QStringLiteral("01\tU1\tActivation\t\t01\t") + pos + QStringLiteral("\tDetected Basket"),
        QStringLiteral("02\t\t\t\t02\t\t"),
    };
    ASSERT_GE(lines.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(lines[i], expected[i]) << i;
    // No IO module was added, so the common heading has no lines below it and ends the table.
    EXPECT_EQ(lines.last(), QStringLiteral("External\tCommon Outputs\tAction\tReport\t\tCommon Inputs\tAction"));
    // The first five lines are title and notes. From the robot's heading on, each line that is not
    // empty must have seven fields, hence six TABs, or the columns would shift.
    for (const QString& l : lines.mid(5)) {
        if (!l.isEmpty()) {
            EXPECT_EQ(l.count('\t'), 6) << l.toStdString();
        }
    }
}

TEST_F(ConnectionsTest, TablesGoToReportsWithoutAProject) {
    BuildLine(1, 3);
    // The tanks of a built line bring thermometers of their own, which have to go before the table
    // can report that there is none.
    for (ModelObject* in : GetInstruments())
        in->Remove();
    EXPECT_EQ(TablePath(TableKind::ResponseObjects), InstallationPath() + QStringLiteral("/Reports/Response Objects.qvt"));
    QDir().mkpath(InstallationPath() + QStringLiteral("/Reports"));
    EXPECT_TRUE(ExportTable(TableKind::Instruments, QStringLiteral("Export Instruments Table")))
        << product.prompter.Texts().join(QLatin1Char('|')).toStdString();
    const QString text = ReadTextFile(InstallationPath() + QStringLiteral("/Reports/Instruments.qvt"));
    EXPECT_TRUE(text.endsWith(QStringLiteral("No Instruments defined"))) << text.toStdString();
    // A successful export also ends with a box, titled with the caption passed in.
    EXPECT_EQ(product.prompter.shown.back().title, QStringLiteral("Export Instruments Table"));
}

TEST_F(ConnectionsTest, DPUListExportsOneLinePerObjectAndImportsWhatItCan) {
    BuildLine(1, 4);
    QString text = DPUListText();
    QStringList lines = text.split(QStringLiteral("\r\n"));
    // Five lines and the column line at index 5 come before the data, so data lines begin at index
    // 6.
    ASSERT_GE(lines.size(), 6);
    EXPECT_EQ(lines[5], QStringLiteral("InpID\tNodID\tNode (Do not delete this line)"));
    int objects = 0;
    // Counts independently of the exporter, by asking each object of the tree whether it takes
    // IDs.
    gInstallation->Walk([&](ModelObject* o) { objects += TakesDPUInputs(o) ? 1 : 0; });
    EXPECT_EQ(lines.size() - 6, objects);
    for (const QString& l : lines.mid(6))
        EXPECT_TRUE(l.startsWith(QStringLiteral("--\t"))) << l.toStdString();

    // One ID filled in, one malformed line, one unknown key: the good line is imported, the
    // others are passed over without a word.
    const QString key = Pos('2')->Key();
    // The pattern includes the TABs on both sides, so the whole key field is matched and a longer
    // key that merely contains this one is left alone.
    text.replace(QStringLiteral("--\t") + key + '\t', QStringLiteral("D17\t") + key + '\t');
    text += QStringLiteral("\r\nbroken line without tabs\r\nD99\t9999K\tGone");
    WriteTextFile(DPUListPath(), text);
    // The return value is the number of IDs imported: of the three lines changed or added only D17
    // counts.
    EXPECT_EQ(ImportDPUList(QStringLiteral("Import DPU list")), 1);
    EXPECT_EQ(gDPUInputs.Item(QStringLiteral("D17")), Pos('2'));
    EXPECT_EQ(NodeTextWithDPUs(Pos('2')), Pos('2')->Text() + QStringLiteral(" (DPUs: D17)"));
    EXPECT_FALSE(product.prompter.Saw(QStringLiteral("broken line without tabs")));
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("Imported 1 IDs")));

    // The imported association is saved with the project and read back.
    const QString saved = GetInstallationString(false);
    // The key is noted before ClearModel, because the position itself is gone afterwards. The
    // loaded line has new objects, so keys are compared and not addresses.
    const QString key2 = Pos('2')->Key();
    ClearModel();
    ASSERT_TRUE(LoadEquipment(QStringLiteral("/nowhere/Line.qvg"), saved));
    ASSERT_NE(gDPUInputs.Item(QStringLiteral("D17")), nullptr);
    EXPECT_EQ(gDPUInputs.Item(QStringLiteral("D17"))->Key(), key2);

    // All data lines deleted: every association goes, no box.
    product.prompter.shown.clear();
    // The file replaces the whole set of associations rather than adding to it, so a list with
    // nothing below the column line empties it.
    WriteTextFile(DPUListPath(), lines.mid(0, 6).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    EXPECT_EQ(ImportDPUList(QStringLiteral("Import DPU list")), 0);
    EXPECT_EQ(gDPUInputs.Count(), 0);
    EXPECT_TRUE(product.prompter.shown.empty());
}

// The data lines as the installer leaves them: a line needs two TABs (its node text may be
// empty, also on the last line), blanks around the lines and the IDs go, a line with fewer
// fields is passed over without a box, and the only box counts what was imported.
TEST_F(ConnectionsTest, DPUListImportTakesLinesWithTwoTabsAndTrimsOnlyBlanks) {
    BuildLine(1, 4);
    const QString a = gLinePositions.At(0)->Key(), b = gLinePositions.At(1)->Key(),
                  c = gLinePositions.At(2)->Key();
    struct Case {
        const char* name;
        QStringList lines;                   // after the column line
        std::map<QString, QString> imported; // ID -> node key
    };
    // Only blanks may be trimmed, not TABs. "D7", TAB, key, TAB, blank must keep its last TAB to
    // count as two; a trim of all white space would leave one TAB and lose the line, just as D5 is
    // passed over.
    const std::vector<Case> cases{
        {"one TAB", {QStringLiteral("D1\t") + a}, {}},
        {"empty node text on the last line",
         {QStringLiteral("D1\t") + a + QStringLiteral("\tTank"),
          QStringLiteral("D2\t") + b + QStringLiteral("\t")},
         {{QStringLiteral("D1"), a}, {QStringLiteral("D2"), b}}},
        {"blanks before and after",
         {QStringLiteral("   D3 \t") + a + QStringLiteral("\tTank"),
          QStringLiteral("D4\t") + c + QStringLiteral("\t   "), QStringLiteral("  ")},
         {{QStringLiteral("D3"), a}, {QStringLiteral("D4"), c}}},
        {"all three",
         {QStringLiteral("D5\t") + a, QStringLiteral(" D6\t") + b + QStringLiteral("\tx "),
          QStringLiteral("D7\t") + c + QStringLiteral("\t ")},
         {{QStringLiteral("D6"), b}, {QStringLiteral("D7"), c}}},
    };
    // The head comes from the exporter itself, so the importer gets the same first six lines it
    // would find in a real list.
    const QString head = DPUListText().split(QStringLiteral("\r\n")).mid(0, 6).join(QStringLiteral("\r\n"));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        WriteTextFile(DPUListPath(), head + QStringLiteral("\r\n") + k.lines.join(QStringLiteral("\r\n")));
        product.prompter.shown.clear();
        EXPECT_EQ(ImportDPUList(QStringLiteral("Import DPU list")), static_cast<int>(k.imported.size()));
        std::map<QString, QString> got;
        for (int i = 0; i < gDPUInputs.Count(); ++i)
            got[gDPUInputs.KeyAt(i)] = gDPUInputs.At(i)->Key();
        // Comparing the complete map also shows that nothing remains from the case before: after
        // D1 and D2, the next import holds D3 and D4 alone.
        EXPECT_EQ(got, k.imported);
        const QStringList shown = product.prompter.Texts();
        if (k.imported.empty()) {
            EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
        } else {
            EXPECT_EQ(shown, QStringList{QStringLiteral("Imported %1 IDs").arg(k.imported.size())});
        }
    }
}

TEST_F(ConnectionsTest, TypedDPUIdsAreCheckedBeforeTheyAreKept) {
    BuildLine(1, 3);
    struct Case {
        std::optional<QString> answer;
        bool added;
        QString message;
    };
    // The cases build on each other and their order matters. " A1 " is kept without its blanks,
    // which is what makes the following "A1" a repeat. A TAB inside an ID is refused; it separates
    // the fields of the DPU list.
    const std::vector<Case> cases{{QStringLiteral("  "), false, {}},
                                  {QStringLiteral(" A1 "), true, {}},
                                  {QStringLiteral("A1"), false, QStringLiteral("The ID has already been used!")},
                                  {QStringLiteral("B\t2"), false, QStringLiteral("control characters")}};
    for (const Case& c : cases) {
        product.prompter.shown.clear();
        product.prompter.AnswerInput(c.answer);
        // The box is announced before the call that raises it, and only for the cases that have a
        // message.
        if (!c.message.isEmpty())
            product.prompter.ExpectBox(c.message);
        EXPECT_EQ(AskDPUInput(Pos('1'), QStringLiteral("DPU Input")), c.added) << c.answer->toStdString();
        if (!c.message.isEmpty()) {
            EXPECT_TRUE(product.prompter.Saw(c.message));
        }
    }
    EXPECT_EQ(KeysOfNode(Pos('1')), QStringList{QStringLiteral("A1")});
    EXPECT_FALSE(AskDPUInput(Robot(1), QStringLiteral("DPU Input"))); // robots take no IDs
}

TEST_F(ConnectionsTest, DefaultConnectionsRemoveTheIOModulesAfterTheQuestion) {
    BuildLine(1, 4);
    ASSERT_TRUE(AddTreatment(QStringLiteral("0123")));
    AddIOModule();
    AddIOModule();
    CountIOModules();
    // Two modules bring the inputs to 32; once they are removed the count is back at 16.
    ASSERT_EQ(gConfigInputs, 32);

    product.prompter.AnswerMessage(MsgResult::Cancel);
    // Zero stands for nothing done, here after Cancel, and -1 for a completed run. The modules are
    // removed only after the question is confirmed, so both are still there.
    EXPECT_EQ(IOSConnections(true, false, QStringLiteral("Default Connections")), 0);
    EXPECT_EQ(PanelIOModules().size(), 2u);
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("This action will remove all IO modules.")));

    product.prompter.AnswerMessage(MsgResult::OK);
    EXPECT_EQ(IOSConnections(true, false, QStringLiteral("Default Connections")), -1);
    EXPECT_TRUE(PanelIOModules().empty());
    EXPECT_EQ(gConfigInputs, 16);
    EXPECT_EQ(gConfigOutputs, 16);
    EXPECT_GT(ListIOConnections(), 0);

    product.prompter.shown.clear();
    // With this flag set the default wiring runs through to -1 without showing a single box.
    gValidationRunning = kTrue;
    EXPECT_EQ(IOSConnections(true, false, QStringLiteral("Default Connections")), -1);
    EXPECT_TRUE(product.prompter.shown.empty());
}

TEST_F(ConnectionsTest, DefaultConnectionsNeedAMasterBasket) {
    BuildLine(1, 3);
    for (clsMasterBasket* mb : GetAllMasterBaskets())
        mb->Remove();
    product.prompter.ExpectBox(QStringLiteral("Cannot connect without having any master baskets!"));
    // Gives the same zero as a cancelled question, so only the box tells the two apart.
    EXPECT_EQ(IOSConnections(true, false, QStringLiteral("Default Connections")), 0);
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("Cannot connect without having any master baskets!")));
}

TEST_F(ConnectionsTest, OutputTestSwitchesOnlyConnectedOutputsAndClosesLids) {
    BuildLine(1, 3);
    EmptyPositions();
    clsAccessory* lid = AddAccessory(Pos('1'), QStringLiteral("Lid"));
    Unit(1)->Output(3)->ConnectTo(lid, false);
    Unit(1)->Output(3)->Action = io::Opening;
    std::vector<bool> seen;
    // The outputs are on only while the test waits, so their values have to be sampled inside the
    // wait. Output 3 is connected and output 4 is not.
    gWiringHooks().waitWithoutYielding = [&](int ms) {
        seen.push_back(Unit(1)->Output(3)->Value());
        seen.push_back(Unit(1)->Output(4)->Value());
        EXPECT_EQ(ms, 100);
    };
    TestOutputs(true);
    // The lambda holds a reference to the local vector, so the hook must be taken out before the
    // test returns.
    gWiringHooks() = {};
    // Exactly two values also prove that there was a single wait.
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_FALSE(Unit(1)->Output(3)->Value());
    EXPECT_EQ(lid->LidStatus(), 0);
}

TEST_F(ConnectionsTest, OutsideSupervisorModeNothingChanges) {
    BuildLine(1, 4);
    ASSERT_TRUE(AddTreatment(QStringLiteral("0123")));
    EmptyPositions();
    clsAccessory* pump = AddAccessory(Pos('1'), QStringLiteral("Pump"));
    gSupervisorMode = kFalse;
    EXPECT_FALSE(ConnectPair(ConnectMode::Outputs, Unit(1)->Output(1), pump));
    EXPECT_EQ(IOSConnections(true, false, QStringLiteral("x")), 0);
    EXPECT_EQ(ListIOConnections(), 0);
    // Switched on just long enough to make a real connection, so that the refused removal and
    // check below have something they could have changed.
    gSupervisorMode = kTrue;
    ASSERT_TRUE(ConnectPair(ConnectMode::Outputs, Unit(1)->Output(1), pump));
    const auto rows = Rows(ConnectMode::Outputs);
    gSupervisorMode = kFalse;
    EXPECT_FALSE(RemoveConnection(ConnectMode::Outputs, rows[0]));
    EXPECT_FALSE(SetRowChecked(rows[0], true));
    // Checking a row would set this flag on the accessory; the refused call must leave it
    // untouched.
    EXPECT_FALSE(pump->ReportValues);
    // While the Logger runs even Supervisor Mode may not edit (a delivered run).
    gSupervisorMode = kTrue;
    gLoggerRunning = kTrue;
    EXPECT_FALSE(RemoveConnection(ConnectMode::Outputs, rows[0]));
    EXPECT_TRUE(Unit(1)->Output(1)->IsConnectedTo(pump));
}

TEST_F(ConnectionsTest, NewResponseObjectsTakeTheTimeOfTheirAction) {
    BuildLine(1, 3);
    EmptyPositions();
    // Three different values, none of them the fallback of 1 second, so that each expected delay
    // shows which setting it was taken from.
    gLidsResponseTime = 7;
    gExtLiftoutUpstrokeTime = 12;
    gChainStepTime = 9;
    struct Case {
        QString action;
        int seconds;
        bool ia, ir;
    };
    const std::vector<Case> cases{{io::Opening, 7, false, false},
                                  {io::Closing, 7, false, false},
                                  {io::Upstroke, 12, true, false},
                                  {io::Downstroke, 1, true, false},
                                  {io::ChainMotor, 9, true, true},
                                  {io::Activation, 1, false, false}};
    clsAccessory* acc = AddAccessory(Pos('1'), QStringLiteral("Lid"));
    for (const Case& c : cases) {
        // The action of the output decides, not the kind of accessory: the same lid gets 7 seconds
        // for Opening but 1 for Activation.
        Unit(1)->Output(1)->Action = c.action;
        auto ro = NewUserResponseObject(Unit(1)->Output(1), acc);
        // The delay is rounded before comparing, so small fractions from its conversion to seconds
        // do not matter.
        EXPECT_EQ(static_cast<int>(std::lround(ro->DelaySeconds())), c.seconds) << c.action.toStdString();
        EXPECT_EQ(ro->SetOnActivation, c.ia);
        EXPECT_EQ(ro->Inverted, c.ir);
        EXPECT_TRUE(ro->UserDefined);
        EXPECT_EQ(ro->Name, acc->Text());
        EXPECT_EQ(ro->Robot.get(), Robot(1));
    }
    const auto seconds = ResponseTimeSeconds();
    EXPECT_EQ(seconds.front(), 0);
    EXPECT_EQ(seconds.back(), 3600);
    // The choices run from 0 to 3600 in uneven steps: 35 is offered once and 31 is not, so the
    // list does not go second by second in that range.
    EXPECT_EQ(std::count(seconds.begin(), seconds.end(), 35), 1);
    EXPECT_EQ(std::count(seconds.begin(), seconds.end(), 31), 0);
}

TEST_F(ConnectionsTest, UserActionsAreKeptPerModeUntilTheInstallationIsCleared) {
    AddUserAction(QStringLiteral("Inputs"), QStringLiteral("  Door Open  "));
    // Blanks around an action are cut off, but a repeated action is not filtered out, so the list
    // holds "Door Open" twice. An action made of blanks alone is dropped.
    AddUserAction(QStringLiteral("Inputs"), QStringLiteral("Door Open"));
    AddUserAction(QStringLiteral("Outputs"), QStringLiteral(" "));
    EXPECT_EQ(UserActions(QStringLiteral("Inputs")), (QStringList{QStringLiteral("Door Open"), QStringLiteral("Door Open")}));
    EXPECT_TRUE(UserActions(QStringLiteral("Outputs")).isEmpty());
    // The user's two entries are added to the 18 built-in input actions, the repeated one
    // included.
    EXPECT_EQ(KnownActions(QStringLiteral("Inputs")).size(), 18 + 2);
    EXPECT_EQ(KnownActions(QStringLiteral("Outputs")).first(), QStringLiteral("Activation"));
}

} // namespace
