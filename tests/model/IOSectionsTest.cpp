// The wiring's sections of the project text file ("[All Responses]", "[Inputs]",
// "[External Inputs]", "[Outputs]", "[External Outputs]") as the project file writes and
// reads them.
#include "IOWiringFixture.h"

#include "model/files/ProjectTextFile.h"
#include "platform/TextFile.h"

using namespace orbel;

namespace {

class IOSectionsTest : public test::IOWiringFixture {
protected:
    // The text from header up to the next line starting with "[" (or the end).
    static QString Section(const QString& text, const QString& header) {
        // The line break in front of the header makes it match only at the start of a line. The
        // result begins with that break and leaves out the one before the next section, which is
        // why an empty section equals the break plus its header.
        const auto at = text.indexOf(QStringLiteral("\r\n") + header);
        if (at < 0) return {};
        // The search starts behind the section's own header, which would otherwise be at risk of
        // being taken for the next one. Without a following section the length -1 takes everything
        // up to the end.
        const auto end = text.indexOf(QStringLiteral("\r\n["), at + 2 + header.size());
        return text.mid(at, end < 0 ? -1 : end - at);
    }
    // Writes the project text and reads it back into a fresh model.
    QString SaveAndReload(const QString& text) {
        const QString path = product.Path(QStringLiteral("Installations/Wiring.qvg"));
        WriteTextFile(path, text + QStringLiteral("\r\n"));
        // An EXPECT is used because the function returns a value, and the ASSERT macros only work
        // in functions returning void.
        EXPECT_TRUE(LoadEquipment(path));
        return path;
    }
    const QString esc = QString(QChar(27));
};

TEST_F(IOSectionsTest, OutputLinesKeepWiredInputsOnTheOutputsSide) {
    BuildLine(1, 5);
    EmptyPositions();
    AddIOModule();
    clsIOModule* m2 = AddIOModule();
    clsAccessory* pump = AddAccessory(Pos('1'), QStringLiteral("Pump"));
    pump->ReportValues = true;
    OutputBase* out = Unit(1)->Output(5);
    out->ConnectTo(pump, false);
    // Wiring an input sets the output's action to InputConnection, so the pump's line expected
    // below carries that action although it was connected first.
    out->ConnectInput(Unit(1)->Input(3));
    m2->Output(1)->ConnectInput(m2->Input(2));

    const QString text = GetInstallationString(false);
    const QString robot = Robot(1)->Key();
    EXPECT_TRUE(Section(text, QStringLiteral("[Outputs]"))
                    .startsWith(QStringLiteral("\r\n[Outputs]\r\n16") + esc + "16" + esc + "32" + esc + "32" +
                                esc + "64" + esc + "0" + esc));
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n") + robot + esc + "5" + esc + pump->Key() + esc + "-1" +
                              esc + io::InputConnection + esc));
    // The input is written by its number with two digits: input 3 of the unit becomes "03Input".
    EXPECT_TRUE(
        text.contains(QStringLiteral("\r\n") + robot + esc + "5" + esc + "03Input" + esc + "0" + esc));
    // Module 2's input 2 is written with its number across the whole line: 16 for the unit, 8 for
    // the first module and 2 more give 26. The output on the same line, in contrast, is counted
    // within its module.
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n[External Outputs]\r\n") + m2->Key() + esc + "1" + esc +
                              "26Input" + esc + "0" + esc + io::InputConnection + esc));
    // The inputs wired to outputs are not written among the inputs.
    EXPECT_EQ(Section(text, QStringLiteral("[Inputs]")), QStringLiteral("\r\n[Inputs]"));
    EXPECT_EQ(Section(text, QStringLiteral("[External Inputs]")), QStringLiteral("\r\n[External Inputs]"));
}

TEST_F(IOSectionsTest, DefaultWiringSurvivesWritingAndReading) {
    BuildLine(2, 6);
    EmptyPositions();
    ASSERT_TRUE(AddTreatment(QStringLiteral("0123-345")));
    gCheckUSandIR = 1;
    for (QChar id : QStringLiteral("1234"))
        AddAccessory(Pos(id), QStringLiteral("Ultrasound"));
    AddAccessory(Pos('2'), QStringLiteral("Lid"));
    AddAccessory(Pos('4'), QStringLiteral("Skim Ramp"));
    MakeDefaultConnections();
    MakeDefaultResponses(false);
    // These two checks keep the test from passing on an empty wiring, where writing and reading
    // would trivially agree.
    ASSERT_FALSE(PanelIOModules().empty());
    ASSERT_GT(gResponseObjects.Count(), 0);
    const QString written = GetInstallationString(false);
    // The counts are taken before the reload, which replaces the model they describe.
    const int connections = ListIOConnections();
    const int responses = gResponseObjects.Count();

    SaveAndReload(written);
    EXPECT_EQ(ListIOConnections(), connections);
    EXPECT_EQ(gResponseObjects.Count(), responses);
    EXPECT_EQ(GetInstallationString(false), written);
    EXPECT_TRUE(product.prompter.shown.empty()) << product.prompter.Texts().join("|").toStdString();
}

TEST_F(IOSectionsTest, ResponseLinesOfOlderFilesAndMissingObjects) {
    BuildLine(1, 5);
    EmptyPositions();
    clsAccessory* pump = AddAccessory(Pos('1'), QStringLiteral("Pump"));
    const QString pumpKey = pump->Key();
    const QString pumpText = pump->Text();
    const QString robot = Robot(1)->Key();
    // The first line stops after nine fields and gives the delay as a fraction of a day with a
    // decimal comma: 5,787E-05 times 86400 is 5 seconds. The second names a key that no object
    // has. The third ends too early to define a response at all.
    const QString lines = QStringLiteral("\r\n") + robot + esc + "0" + esc + pumpKey + esc + "4" + esc +
                          "1" + esc + "0" + esc + "1" + esc + "0" + esc + "5,78703703703704E-05" +
                          esc + // no tenth field
                          QStringLiteral("\r\n") + robot + esc + "0" + esc + "999K" + esc + "4" + esc + "0" +
                          esc + "0" + esc + "1" + esc + "0" + esc + "0" + esc + "0" + esc +
                          QStringLiteral("\r\n") + robot + esc + "0" + esc; // nothing after the owner
    QString text = GetInstallationString(false);
    const QString header = QStringLiteral("\r\n[All Responses]");
    ASSERT_TRUE(text.contains(header));
    // The lines start with a line break and end without one, so they fit between the header and
    // whatever followed it.
    text.replace(header, header + lines);
    product.prompter.ExpectBox(QStringLiteral("There were errors loading response objects."));
    SaveAndReload(text);

    // The pump is found again by the key copied earlier, since loading builds a new model and the
    // old pointer is of no use.
    auto* read = dynamic_cast<clsAccessory*>(gNodes().FindByKey(pumpKey));
    ASSERT_NE(read, nullptr);
    const auto responses = read->ResponseObjects();
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_TRUE(responses[0]->UserDefined) << "a line without its tenth field is the user's";
    EXPECT_TRUE(responses[0]->Inverted);
    EXPECT_TRUE(responses[0]->OL);
    // The stored fraction is rounded, so the delay is compared with a tolerance.
    EXPECT_NEAR(responses[0]->DelaySeconds(), 5, 1e-9);
    EXPECT_EQ(responses[0]->InputO.get(), Unit(1)->Input(4));
    EXPECT_EQ(responses[0]->Name, pumpText);
    ASSERT_EQ(product.prompter.shown.size(), 1u);
    EXPECT_EQ(product.prompter.shown[0].title, QStringLiteral("Error - Response Objects"));
    // Two of the three lines count as defined, the pump's and the one with the unknown key, and
    // only the latter was not loaded. The line that ends after the owner is not counted.
    EXPECT_EQ(product.prompter.shown[0].text,
              QStringLiteral(
                  "There were errors loading response objects.\r\n1 Response Objects were not loaded.\r\n"
                  "2 Response Objects were defined.\r\n\r\nChoose: Create Response Objects (Simulation)"));
}

} // namespace
