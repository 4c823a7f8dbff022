// Records of the project text file written by hand, field by field, as the format
// describes them: each is read into its object and written again byte for byte; records of
// older files load with the values a new object has; broken files load what they can and
// say what was left out.

#include "support/TestProduct.h"

#include "generator/ProgrammerVersions.h"
#include "model/files/ProjectTextFile.h"
#include "model/installation/ClearInstallation.h"
#include "model/installation/GeneratorOptions.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/ModelTree.h"
#include "model/objects/RecordFields.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsBarCodeReader.h"
#include "model/objects/clsInstrument.h"
#include "model/objects/clsInstrumentsBus.h"
#include "model/objects/clsMaintenance.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsRobot.h"
#include "model/queries/InstallationServices.h"
#include "shell/ProjectSettings.h"
#include "platform/TextFile.h"
#include "shell/ShellGlobals.h"

#include <gtest/gtest.h>

using namespace orbel;

namespace {

// Builds project text from short helpers and checks it against the live model in both directions.
// The first fixture hangs one record at a time below a bare position and compares the object's
// members, or its rewritten text, with the fields put in. The second writes a whole project to
// disk, loads it and looks at the node count, the boxes shown and the text that a save gives. Both
// work on the global installation, so each test starts from a cleared one and clears it again. A
// box has to be announced to the prompter before the step that shows it.
const QString E = QString(QChar(27));

// Fields each closed by ESC.
QString F(const QStringList& fields) {
    // The last field gets its ESC too, so results can be joined with + and still read as one run
    // of fields. An empty string gives a lone ESC, which keeps its place in the record; F({"a",
    // ""}) is a, ESC, ESC.
    QString out;
    for (const QString& f : fields)
        out += f + E;
    return out;
}

// The per-code thresholds of an instrument: code 1 has its own pair, every other code the
// defaults given.
QString PerCode(const QString& min1, const QString& max1, const QString& min, const QString& max) {
    // Gives 128 fields: the pair of code 1, then 63 equal pairs for codes 2 to 64. The order is
    // minimum before maximum within each code.
    QStringList f{min1, max1};
    for (int code = 2; code <= 64; ++code)
        f << min << max;
    return F(f);
}

// Four empty fields, left, top, width, height, border style, back style, back colour.
QString Control(const QString& left, const QString& top, const QString& width, const QString& height,
                const QString& border, const QString& backStyle, const QString& backColor) {
    // The four empty fields hold places in the record. Without them left would be read four fields
    // too early and everything after it would shift.
    return F({{}, {}, {}, {}, left, top, width, height, border, backStyle, backColor});
}

struct RecordCase {
    // Shown by SCOPED_TRACE when a comparison fails, since the loop over the cases has no other
    // way to say which record broke.
    const char* name;
    QString className;
    QString rest; // the record after its class name
};

std::vector<RecordCase> RecordCases() {
    // The instrument stays first, because AnInstrumentRecordGivesItsSettings takes it by index 0.
    // Flags are written as -1 for true and 0 for false, and a line break inside a text as a single
    // \r, because \r\n separates the lines of the file. A bar code reader has its port field
    // between the description and the control fields.
    return {
        {"instrument",
         QStringLiteral("Instrument"),
         F({"7K", "Temperature", "Tank 3, Temperature", "Bath\rsecond line"}) +
             Control("120", "340", "600", "400", "1", "0", "12632256") +
             F({"20", "55.5", "80", "TLK43", "3.5", "0", QStringLiteral("\u00B0C"), "-1", "-1", "Arial", "-1", "0",
                "8.25", "2", "0"}) +
             PerCode("21", "79", "20", "80")},
        {"manual instrument without device",
         QStringLiteral("Instrument"),
         F({"8K", "Conductivity", "Tank 3, Conductivity", ""}) + Control("0", "0", "450", "300", "0", "1", "255") +
             F({"0", "50", "100", "", "0", "-1", "mS", "0", "0", "MS Sans Serif", "0", "-1", "10", "1", "-1"}) +
             PerCode("0", "100", "0", "100")},
        {"maintenance",
         QStringLiteral("Maintenance"),
         F({"9K", "", "Maintenance, Tank 3", ""}) + Control("10", "20", "240", "240", "0", "0", "12632256") +
             F({"Change the filter\rand the seal", "Open the lid", "5", "6", "7", "8", "150", "200.5", "45", "46000",
                "-1", "3", "7.5", "46005.25"})},
        {"bar code reader",
         QStringLiteral("Bar Code Reader"),
         F({"10K", "Bar Code Reader", "Loading reader", "At the door"}) + F({"4"}) +
             Control("100", "200", "400", "400", "1", "1", "16777215") +
             F({"Barcode1.ico", "255", "-1", "0", "-1", "-1", "0", "-1"})},
        {"fixed bar code reader without port",
         QStringLiteral("Bar Code Reader"),
         F({"11K", "Bar Code Reader", "Bar Code Reader", ""}) + F({"0"}) +
             Control("0", "0", "0", "0", "0", "0", "0") + F({"Barcode2.ico", "0", "0", "-1", "0", "0", "0", "0"})},
    };
}

class RecordKinds : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears what an earlier test may have left in the globals, so that the three nodes added
        // below are the first, second and third of the tree.
        ClearInstallation();
        gProgrammerVersionFiles = {product.Path(QStringLiteral("Codes/Ver 12.01.qvs"))};
        // A bare tree as a file gives it: installation, line, position.
        gLoadingInstallation = kTrue;
        // The keys 1K to 3K stay clear of those in the hand-written records, which begin at 7K
        // here. The position is the third node at depth two, and the expected record head is built
        // on both facts.
        root = Add(nullptr, QStringLiteral("Installation"), QStringLiteral("1K"));
        line = Add(root, QStringLiteral("Cleaning Line"), QStringLiteral("2K"));
        position = Add(line, QStringLiteral("Position"), QStringLiteral("3K"));
        position->SetText(QStringLiteral("Tank 3"));
    }
    void TearDown() override {
        // The flag is global and would otherwise leak into the next test, where new objects would
        // still be treated as parts of a file being loaded.
        gLoadingInstallation = kFalse;
        // Runs while the product member still exists, as a fixture's members are destroyed after
        // TearDown.
        ClearInstallation();
        gProgrammerVersionFiles.clear();
        // Read from a project's blocks and kept when it is closed: put back to what a new
        // project has, for the next test.
        gAlertsTimerInterval = 10000;
        gRobotsWidth = 0;
    }
    ModelObject* Add(ModelObject* parent, const QString& className, const QString& key) {
        // A null parent makes the node the root of the tree. The key is set after the node is
        // added, so it replaces whatever key the node had until then.
        auto obj = CreateObjectOfClass(className);
        ModelObject* node = AddObjectNode(parent, parent ? tvwChild : tvwLast, obj);
        node->SetKey(key);
        return node;
    }
    // Reads the record below the position as the loader does and gives the object.
    ModelObject* Read(const QString& className, const QString& rest) {
        // The class name is not part of rest, as it is needed beforehand to create the object.
        // ReadData therefore starts at the key field, and the node takes its key from there, such
        // as 7K.
        auto obj = CreateObjectOfClass(className);
        ModelObject* node = AddObjectNode(position, tvwChild, obj);
        node->ReadData(rest);
        return node;
    }
    test::TestProduct product;
    ModelObject *root = nullptr, *line = nullptr, *position = nullptr;
};

TEST_F(RecordKinds, EachRecordIsWrittenBackByteForByte) {
    for (const RecordCase& c : RecordCases()) {
        SCOPED_TRACE(c.name);
        ModelObject* node = Read(c.className, c.rest);
        // The head of a record is the number of its parent in file order, counted from one, then
        // one tab per level of depth and the class name. The position is the third node and its
        // children lie three levels down, hence 0003 and three tabs.
        const QString head = QStringLiteral("\r\n0003") + E + QStringLiteral("\t\t\t") + c.className + E;
        EXPECT_EQ(node->MakeData(), head + c.rest);
        // Takes the node out again, so that each case meets the same bare tree.
        node->Remove();
    }
}

TEST_F(RecordKinds, AnInstrumentRecordGivesItsSettings) {
    // A wrong class makes the cast null, and the ASSERT below then ends the test before the
    // pointer is used.
    auto* ins = dynamic_cast<clsInstrument*>(Read(QStringLiteral("Instrument"), RecordCases()[0].rest));
    ASSERT_NE(ins, nullptr);
    EXPECT_EQ(ins->Key(), QStringLiteral("7K"));
    // The single \r of the record comes back as \r\n in the object; MakeData has to turn it into
    // \r again for the byte comparison to hold.
    EXPECT_EQ(ins->Description(), QStringLiteral("Bath\r\nsecond line"));
    EXPECT_EQ(ins->Control()->label, (TwipsRect{120, 340, 600, 400}));
    EXPECT_EQ(ins->Min, 20.0);
    EXPECT_EQ(ins->SetV, 55.5);
    EXPECT_EQ(ins->max, 80.0);
    EXPECT_EQ(ins->FamilyName, QStringLiteral("TLK43"));
    EXPECT_FLOAT_EQ(ins->InstrumentNumber, 3.5f);
    EXPECT_FALSE(ins->Manual);
    EXPECT_TRUE(ins->Fixed());
    EXPECT_TRUE(ins->TriggerAlarm);
    EXPECT_EQ(ins->FontName, QStringLiteral("Arial"));
    EXPECT_TRUE(ins->FontBold);
    EXPECT_EQ(ins->FontSize, 8.25);
    EXPECT_EQ(ins->Decimals, 2);
    EXPECT_FALSE(ins->ReportValues);
    // Code 1 must give its own pair, 21 and 79. Code 64 is the last pair of the record, so its 80
    // shows that the long run of fields was read without a shift.
    EXPECT_EQ(ins->Amin(1), 21.0);
    EXPECT_EQ(ins->Amax(1), 79.0);
    EXPECT_EQ(ins->Amax(64), 80.0);
}

TEST_F(RecordKinds, RecordsOfOlderFilesLoadWithTheValuesOfANewObject) {
    // An instrument record that ends after its unit, with the old family name.
    auto* ins = dynamic_cast<clsInstrument*>(
        Read(QStringLiteral("Instrument"), F({"7K", "Temperature", "T", ""}) +
                                               Control("1", "2", "3", "4", "0", "1", "0") +
                                               F({"10", "50", "90", "TDA08", "2,3", "0", "K"})));
    ASSERT_NE(ins, nullptr);
    // The family was renamed: the old name in the record is translated while reading, so the
    // object never keeps TDA08.
    EXPECT_EQ(ins->FamilyName, QStringLiteral("TDA04/08"));
    EXPECT_FLOAT_EQ(ins->InstrumentNumber, 2.3f) << "a comma is a decimal point";
    EXPECT_EQ(ins->Unit, QStringLiteral("K"));
    EXPECT_FALSE(ins->Fixed());
    EXPECT_FALSE(ins->TriggerAlarm);
    EXPECT_EQ(ins->Decimals, 1);
    EXPECT_TRUE(ins->ReportValues);
    EXPECT_EQ(ins->FontSize, 8.25);
    // Without thresholds in the record each code falls back to 0 and 100, not to the instrument's
    // own limits, which are 10 and 90 here.
    EXPECT_EQ(ins->Amin(5), 0.0);
    EXPECT_EQ(ins->Amax(5), 100.0);

    // A maintenance without its last four fields.
    auto* m = dynamic_cast<clsMaintenance*>(
        Read(QStringLiteral("Maintenance"), F({"9K", "", "M", ""}) + Control("1", "2", "3", "4", "0", "0", "0") +
                                                F({"msg", "ins", "1", "2", "3", "4", "10", "20", "30", "0"})));
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->GeneratesAlarm);
    EXPECT_EQ(m->Prewarn(5), 0);
    EXPECT_EQ(m->Criteria(5), 0.0);
    // The criteria that the short record does hold are still read: 10, 20 and 30 are the first
    // three, so the third is 30 while the fifth falls back to 0.
    EXPECT_EQ(m->Criteria(3), 30.0);
    // The value is a date counted in days, and 40000 lies in July 2009. A reset left at zero would
    // fail here.
    EXPECT_GT(m->HourReset, 40000.0) << "the moment of loading";

    // A bar code reader written before the visibility and the kind were stored.
    auto* reader = dynamic_cast<clsBarCodeReader*>(
        Read(QStringLiteral("Bar Code Reader"), F({"10K", "Bar Code Reader", "R", ""}) + F({"3"}) +
                                                    Control("100", "200", "400", "400", "1", "1", "0") +
                                                    F({"Barcode2.ico", "0", "0", "0"})));
    ASSERT_NE(reader, nullptr);
    // Were the port taken as the first control field, left would fall on the last of the four
    // empty fields instead of on 100.
    EXPECT_EQ(reader->Control()->label.Left, 100) << "the port field is no part of the control";
    EXPECT_EQ(reader->Control()->BorderStyle, 1);
    EXPECT_EQ(reader->PortNumber, 3);
    EXPECT_TRUE(reader->PortAssigned);
    // The record stops after the fourth field that follows the control. The missing flags then
    // give a visible reader of the fixed kind, not the hidden one that reading them as 0 would
    // give.
    EXPECT_FALSE(reader->Manual());
    EXPECT_TRUE(reader->Visible());
}

TEST_F(RecordKinds, AnObligatoryReaderIsToldOnceAndSavedWithoutIt) {
    // The last but one field is the obligatory flag, set to -1 here.
    const QString rest = F({"10K", "Bar Code Reader", "R", ""}) + F({"0"}) + Control("0", "0", "0", "0", "0", "0", "0") +
           F({"Barcode1.ico", "0", "0", "0", "-1", "-1", "-1", "0"});
    // Announced before Read, because the notice appears while the record is being read.
    product.prompter.ExpectBox(QStringLiteral("IMPORTANT NOTICE FOR BARCODE READER"));
    auto* reader = dynamic_cast<clsBarCodeReader*>(Read(QStringLiteral("Bar Code Reader"), rest));
    ASSERT_NE(reader, nullptr);
    ASSERT_EQ(product.prompter.shown.size(), 1u);
    EXPECT_EQ(product.prompter.shown[0].title, QStringLiteral("IMPORTANT NOTICE FOR BARCODE READER"));
    EXPECT_FALSE(reader->Obligatory);
    // Of the four closing flags -1, -1, -1, 0 the third is written as 0. A file saved this way no
    // longer brings up the notice when it is loaded again.
    EXPECT_TRUE(reader->MakeData().endsWith(F({"-1", "-1", "0", "0"})));
}

TEST_F(RecordKinds, AnAccessoryWithoutOwnerFieldKeepsItsPort) {
    const QString graphic = Control("1", "2", "3", "4", "0", "1", "0");
    // The first tail goes from the flag -1 straight to the port, the second has an empty field
    // between them. The port is closed by character 5 instead of ESC, and both tails must give
    // port 7.
    for (const QString& tail : {F({"Pump.ico", "0", "0", "0", "-1"}) + QStringLiteral("7\x05"),
                                F({"Pump.ico", "0", "0", "0", "-1", ""}) + QStringLiteral("7\x05")}) {
        auto* acc = dynamic_cast<clsAccessory*>(
            Read(QStringLiteral("Accessory"), F({"12K", "Pump", "Pump", "", "0"}) + graphic + tail));
        ASSERT_NE(acc, nullptr);
        EXPECT_EQ(acc->PortNumber, 7);
        EXPECT_TRUE(acc->PortAssigned);
        EXPECT_TRUE(acc->Visible());
        acc->Remove();
    }
}

// -- whole files ---------------------------------------------------------------------------------

// A small project written by hand: settings, the tree, the tail sections and the trailer.
QString HandWrittenProject(const QString& records, const QString& tail = {}) {
    const QString crlf = QStringLiteral("\r\n");
    QString t = QStringLiteral("[Settings]") + crlf + QStringLiteral("Saved using language = English") + crlf +
                QStringLiteral("[Settings]END") + crlf + QStringLiteral("[DPUinputs]") + crlf +
                QStringLiteral("[DPUinputs]END") + crlf + QStringLiteral("[Register Instruments]") + crlf +
                QStringLiteral("[End Instruments]") + crlf + QStringLiteral("Right to Left = 0") + E +
                QStringLiteral("Positions Visible = 1");
    // Nodes are numbered in the order they are written: installation 1, panel 2, bus 3, robot 4. A
    // child names its parent by that number, so the bus carries 0002, and a record passed in
    // begins with node 5.
    t += crlf + QStringLiteral("0000") + E + F({"Installation", "1K", "", "Installation", ""});
    t += crlf + QStringLiteral("0001") + E + QStringLiteral("\tControl Panel") + E + F({"2K", "", "Panel", ""});
    t += crlf + QStringLiteral("0002") + E + QStringLiteral("\t\tInstruments Bus") + E + F({"3K", "", "Bus", ""}) +
         F({"0"});
    t += crlf + QStringLiteral("0001") + E + QStringLiteral("\tRobot") + E + F({"4K", "", "Robot 1", ""});
    // Each record must bring its own leading \r\n, as no line above ends with one.
    t += records;
    t += crlf + QStringLiteral("[Programmer Version] = ver 12.01.qvs");
    t += crlf + QStringLiteral("[Robots Width]") + crlf + QStringLiteral("5000");
    t += crlf + QStringLiteral("[All Responses]") + crlf + QStringLiteral("[Inputs]") + crlf +
         QStringLiteral("[External Inputs]") + crlf + QStringLiteral("[Outputs]") + crlf +
         F({"16", "8", "0", "0", "64", "0"}) + crlf + QStringLiteral("[External Outputs]") + crlf +
         QStringLiteral("[Instruments]") + crlf + QStringLiteral("[Coordinates Location]");
    t += tail;
    t += crlf + QStringLiteral("[Limit to one basket] = 0") + crlf + QStringLiteral("[DefaultCellAssociations] = ");
    // The trailer has to be the last line and has no line break after it; the loader takes its
    // absence as a sign that the file was cut.
    t += crlf + crlf + QStringLiteral("[DateAndUser = 14.12.2026 09:30 \u00A7 PC\\user]");
    return t;
}

class BrokenFiles : public RecordKinds {
protected:
    bool Load(const QString& text) {
        const QString path = product.Path(QStringLiteral("Broken.qvg"));
        WriteTextFile(path, text);
        // Drops the boxes of earlier loads, so that Warning sees those of this load alone.
        product.prompter.shown.clear();
        return LoadEquipment(path);
    }
    QString Warning() const {
        // Other boxes are passed over. An empty result means that no box began with the loading
        // warning.
        for (const auto& s : product.prompter.shown)
            if (s.text.startsWith(QStringLiteral("Not everything in the project could be loaded:"))) return s.text;
        return {};
    }
};

TEST_F(BrokenFiles, EachFaultIsToldAndTheRestLoads) {
    const QString crlf = QStringLiteral("\r\n");
    const QString pump = crlf + QStringLiteral("0004") + E + QStringLiteral("\t\tAccessory") + E +
                         F({"5K", "Pump", "Pump", ""});
    struct Case {
        const char* name;
        QString text;
        QString told; // a line of the warning; empty: no warning
        // The root counts too: installation, panel, bus, robot and pump make 5. A record that is
        // left out must not add to it.
        int nodes;    // nodes loaded
    };
    const QString good = HandWrittenProject(pump);
    const std::vector<Case> cases = {
        {"sound file", good, {}, 5},
        {"parent missing",
         HandWrittenProject(pump + crlf + QStringLiteral("0099") + E + QStringLiteral("\t\tAccessory") + E +
                            F({"6K", "Lid", "Lid", ""})),
         QStringLiteral("Line 14: Accessory 6K (parent not found)"), 5},
        {"unknown class",
         HandWrittenProject(pump + crlf + QStringLiteral("0004") + E + QStringLiteral("\t\tTeleporter") + E +
                            F({"6K", "", "T", ""})),
         QStringLiteral("Line 14: Teleporter 6K (unknown class)"), 5},
        {"cut before the trailer", good.left(good.indexOf(QStringLiteral("[Limit to one basket]"))),
         QStringLiteral("The file ends before its last line: it may have been cut short."), 5},
        {"value beyond its field",
         QString(good).replace(QStringLiteral("[Robots Width]\r\n5000"), QStringLiteral("[Robots Width]\r\n99999999999")),
         QStringLiteral("Values out of range were limited: 1"), 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.told.isEmpty()) product.prompter.ExpectBox(c.told);
        // A fault does not make the load fail; it returns true and reports through the warning.
        // Each load also has to replace the tree before it, or the count would grow from case to
        // case.
        EXPECT_TRUE(Load(c.text));
        EXPECT_EQ(gNodes().Count(), c.nodes);
        if (c.told.isEmpty()) {
            EXPECT_TRUE(Warning().isEmpty()) << Warning().toStdString();
        } else {
            // Compares whole lines of the warning, so a message ending in "limited: 1" is not
            // satisfied by one ending in "limited: 10".
            EXPECT_TRUE(Warning().split(crlf).contains(c.told)) << Warning().toStdString();
        }
    }
}

TEST_F(BrokenFiles, NumbersBeyondTheirFieldAreLimitedNeverWrapped) {
    const QString text = HandWrittenProject({});
    product.prompter.ExpectBox(QStringLiteral("Values out of range were limited: 2"));
    ASSERT_TRUE(Load(QString(text)
                         .replace(QStringLiteral("[Robots Width]\r\n5000"), QStringLiteral("[Robots Width]\r\n99999999999"))
                         .replace(QStringLiteral("[Limit to one basket] = 0"), QStringLiteral("[Limit to one basket] = 1e26"))));
    // 99999999999 cut down to its low 32 bits would be 1215752191, a width that looks plausible.
    // The limit gives 2147483647 instead.
    EXPECT_EQ(gRobotsWidth, INT32_MAX);
    // The flag in the file has the opposite sense of the variable: limiting to one basket means
    // that more than one is not accepted.
    EXPECT_FALSE(gAcceptMoreThanOneBasket) << "a huge value is still a set flag";
    EXPECT_TRUE(Warning().contains(QStringLiteral("Values out of range were limited: 2")));
}

TEST_F(BrokenFiles, OutputsWithoutTheirCountsLineStillWireTheModules) {
    const QString crlf = QStringLiteral("\r\n");
    // The pump is node 5 below the robot, and the module is node 6 below the panel, hence its
    // 0002. The rows further down name them by the keys 5K and 6K.
    const QString records = crlf + QStringLiteral("0004") + E + QStringLiteral("\t\tAccessory") + E +
                            F({"5K", "Pump", "Pump", ""}) + crlf + QStringLiteral("0002") + E +
                            QStringLiteral("\t\tIO Module") + E + F({"6K", "", "IO Module 1", ""});
    QString text = HandWrittenProject(records);
    // The row takes the place of the counts line, so it directly follows the section heading. It
    // reads: the robot 4K, its output 3, the target 5K, a 0 and the action.
    text.replace(QStringLiteral("[Outputs]") + crlf + F({"16", "8", "0", "0", "64", "0"}),
                 QStringLiteral("[Outputs]") + crlf + F({"4K", "3", "5K", "0", "Activation"}));
    text.replace(QStringLiteral("[External Outputs]"),
                 QStringLiteral("[External Outputs]") + crlf + F({"6K", "2", "5K", "0", "Activation"}));
    ASSERT_TRUE(Load(text));
    const QString saved = GetInstallationString(false);
    // The leading \r\n ties the match to the start of a line, so the row must stand in the saved
    // text exactly as it was given.
    EXPECT_TRUE(saved.contains(crlf + F({"4K", "3", "5K", "0", "Activation"}))) << "the unit's output";
    EXPECT_TRUE(saved.contains(crlf + F({"6K", "2", "5K", "0", "Activation"}))) << "the module's output";
}

TEST_F(BrokenFiles, ARecordThatCannotBeWrittenFailsTheSave) {
    ASSERT_TRUE(Load(HandWrittenProject({})));
    // SaveEquipment takes its target from this global, so it has to point at the loaded file for
    // the comparison below to mean anything.
    gProjectFile = product.Path(QStringLiteral("Broken.qvg"));
    const QString before = ReadTextFile(gProjectFile);
    // A robot with a coordinate table cell that throws cannot be provoked from outside; a
    // record whose class throws while it is built stands for any failing record.
    auto bad = CreateObjectOfClass(QStringLiteral("Throwing Record"));
    ASSERT_NE(bad, nullptr);
    // Hung below the root, so the save meets it while it walks the tree and builds the records.
    AddObjectNode(gNodes().Root(), tvwChild, bad);
    product.prompter.shown.clear();
    product.prompter.ExpectBox(QStringLiteral("The project was not saved: a record could not be written."));
    EXPECT_FALSE(SaveEquipment(false, false));
    EXPECT_EQ(ReadTextFile(gProjectFile), before) << "the file stays as it was";
    ASSERT_EQ(product.prompter.shown.size(), 1u);
    EXPECT_TRUE(product.prompter.shown[0].text.startsWith(
        QStringLiteral("The project was not saved: a record could not be written.")));
}

class ThrowingRecord : public ModelObject {
public:
    ThrowingRecord() : ModelObject(QStringLiteral("Throwing Record")) {}
    // Overrides the step in which a node builds its record, so the exception arises in the middle
    // of a save, after loading went well.
    QString MakeData() override { throw std::runtime_error("record broke"); }
};
// Registers the class during static initialisation, before the tests run. The test above can
// therefore create it by name, although the class is declared below it.
const ClassRegistration regThrowing{QStringLiteral("Throwing Record"), [] { return std::make_unique<ThrowingRecord>(); }};

TEST_F(BrokenFiles, NewInstrumentsReachTheBusAndRemovedPositionsFreeTheirCoordinates) {
    const QString crlf = QStringLiteral("\r\n");
    // The line is node 5 below the installation, and the tank names it as parent with 0005.
    ASSERT_TRUE(Load(HandWrittenProject(crlf + QStringLiteral("0001") + E + QStringLiteral("\tCleaning Line") + E +
                                        F({"5K", "", "Line", ""}) + crlf + QStringLiteral("0005") + E +
                                        QStringLiteral("\t\tPosition") + E + F({"6K", "Tank", "Tank 1", ""}))));
    auto* tank = dynamic_cast<clsPosition*>(gNodes().FindByKey(QStringLiteral("6K")));
    ASSERT_NE(tank, nullptr);
    // A new instrument, outside loading, is connected to the panel's bus at once.
    auto ins = CreateObjectOfClass(QStringLiteral("Instrument"));
    ModelObject* instrument = AddObjectNode(tank, tvwChild, ins);
    ASSERT_NE(instrument, nullptr);
    // The text is made from the position's text and the instrument's type, with a comma between
    // them.
    EXPECT_EQ(instrument->Text(), QStringLiteral("Tank 1, Temperature"));
    // The row holds the key of the bus, the key of the instrument and 0. It must come right after
    // the heading, where the loaded file had no rows.
    EXPECT_TRUE(GetInstallationString(false).contains(QStringLiteral("[Instruments]") + crlf +
                                                      F({"3K", instrument->Key(), "0"})));
    // A robot coordinate at the position is freed when the position goes.
    clsRobot* robot = gRobots.Objects().front();
    robot->Coord(0, 5)->SetCoordinate(1234, tank, false, false, 1, true, false, 0);
    // Makes sure that the coordinate was really set; otherwise the 0 expected after the removal
    // would prove nothing.
    ASSERT_NE(robot->Coord(0, 5)->Typ(), 0);
    tank->Remove();
    EXPECT_EQ(robot->Coord(0, 5)->Typ(), 0);
    // Axis 0 is written as X, so index 5 with the value 1234 would appear as X5=1234.
    EXPECT_FALSE(GetInstallationString(false).contains(QStringLiteral("X5=1234")));
}

} // namespace
