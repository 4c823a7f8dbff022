#include "IOWiringFixture.h"

#include "model/IOSections.h"

using namespace orbel;

namespace {

class IOSectionsTest : public test::IOWiringFixture {
protected:
    static QString After(const QString& text, const QString& header) {
        const auto at = text.indexOf(header);
        return at < 0 ? QString() : text.mid(at + header.size());
    }
    static QString Sections() { return MakeResponseSection() + MakeInputSections() + MakeOutputSections(); }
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
    out->ConnectInput(Unit(1)->Input(3));
    m2->Output(1)->ConnectInput(m2->Input(2));

    const QString text = MakeOutputSections();
    const QString robot = Robot(1)->Key();
    EXPECT_TRUE(text.startsWith(QStringLiteral("\r\n[Outputs]\r\n16") + esc + "16" + esc + "32" + esc + "32" +
                                esc + "64" + esc + "0" + esc));
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n") + robot + esc + "5" + esc + pump->Key() + esc + "-1" +
                              esc + io::InputConnection + esc));
    EXPECT_TRUE(
        text.contains(QStringLiteral("\r\n") + robot + esc + "5" + esc + "03Input" + esc + "0" + esc));
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n[External Outputs]\r\n") + m2->Key() + esc + "1" + esc +
                              "26Input" + esc + "0" + esc + io::InputConnection + esc));
    // The inputs wired to outputs are not written among the inputs.
    EXPECT_EQ(MakeInputSections(), QStringLiteral("\r\n[Inputs]\r\n[External Inputs]"));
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
    ASSERT_FALSE(PanelIOModules().empty());
    ASSERT_GT(gResponseObjects.Count(), 0);
    const QString written = Sections();
    const int connections = ListIOConnections();

    RemoveOutputConnections();
    ClearAllInputConnections();
    for (InputBase* in : InputsInSearchOrder())
        in->Action.clear();
    ASSERT_EQ(ListIOConnections(), 0);

    ReadOutputLines(After(written, QStringLiteral("[Outputs]")));
    ReadInputLines(
        After(written.left(written.indexOf(QStringLiteral("\r\n[Outputs]"))), QStringLiteral("[Inputs]")));
    const QString responses = After(written.left(written.indexOf(QStringLiteral("\r\n[Inputs]"))),
                                    QStringLiteral("[All Responses]"));
    EXPECT_EQ(ReadResponseLines(responses), 0);

    EXPECT_EQ(ListIOConnections(), connections);
    EXPECT_EQ(Sections(), written);
    EXPECT_TRUE(product.prompter.shown.empty());
}

TEST_F(IOSectionsTest, ResponseLinesOfOlderFilesAndMissingObjects) {
    BuildLine(1, 5);
    EmptyPositions();
    clsAccessory* pump = AddAccessory(Pos('1'), QStringLiteral("Pump"));
    const QString robot = Robot(1)->Key();
    const QString lines = QStringLiteral("\r\n") + robot + esc + "0" + esc + pump->Key() + esc + "4" + esc +
                          "1" + esc + "0" + esc + "1" + esc + "0" + esc + "5,78703703703704E-05" +
                          esc + // no tenth field
                          QStringLiteral("\r\n") + robot + esc + "0" + esc + "999K" + esc + "4" + esc + "0" +
                          esc + "0" + esc + "1" + esc + "0" + esc + "0" + esc + "0" + esc;
    EXPECT_EQ(ReadResponseLines(lines), 1);

    const auto read = pump->ResponseObjects();
    ASSERT_EQ(read.size(), 1u);
    EXPECT_TRUE(read[0]->UserDefined);
    EXPECT_TRUE(read[0]->Inverted);
    EXPECT_TRUE(read[0]->OL);
    EXPECT_NEAR(read[0]->DelaySeconds(), 5, 1e-9);
    EXPECT_EQ(read[0]->InputO.get(), Unit(1)->Input(4));
    EXPECT_EQ(read[0]->Name, pump->Text());
    ASSERT_EQ(product.prompter.shown.size(), 1u);
    EXPECT_EQ(product.prompter.shown[0].title, QStringLiteral("Error - Response Objects"));
    EXPECT_EQ(product.prompter.shown[0].text,
              QStringLiteral(
                  "There were errors loading response objects.\r\n1 Response Objects were not loaded.\r\n"
                  "2 Response Objects were defined.\r\n\r\nChoose: Create Response Objects (Simulation)"));
}

} // namespace
