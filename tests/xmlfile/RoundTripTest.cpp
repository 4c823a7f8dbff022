#include "XmlFixture.h"

#include "model/IOConnections.h"
#include "model/ModelQueries.h"
#include "model/clsAccessory.h"
#include "model/clsInstrument.h"
#include "model/clsInstrumentsBus.h"
#include "model/clsPanel.h"
#include "model/clsProgrammer.h"
#include "records/RegisterInstruments.h"

#include <QRegularExpression>

namespace orbel::test {
namespace {

// Gives the installation one of each thing the text form keeps and the XML form does not.
void AddWhatOnlyTheTextFormKeeps() {
    clsRobot* r1 = gRobots.Objects().front();
    gLoadingInstallation = kTrue;
    // A DPU input.
    gDPUInputs.Add(QStringLiteral("D1"), gLinePositions.At(2));
    // A unit output wired to an input of the same unit.
    r1->Programmer()->Output(15)->ConnectInput(r1->Programmer()->Input(15));
    // A coordinate that is not needed.
    r1->Coord(0, 3)->Needed = false;
    // Coordinate bases other than the defaults.
    gCoordinateBases[1] = 7;
    // Default cell associations.
    gDefaultCellAssociations = gLinePositions.At(2)->ID + QStringLiteral(":5") + QChar(27);
    // An instrument on the bus that triggers alarms, and its registration timer.
    gLoadingInstallation = kFalse; // the instrument gets its key
    auto instrument = CreateObject<clsInstrument>(clsInstrument::kClassName);
    clsInstrument* ins = AddObjectNode(gLinePositions.At(2), tvwChild, std::move(instrument));
    gLoadingInstallation = kTrue;
    ins->TriggerAlarm = true;
    auto* bus = ObjectsOfClass<clsInstrumentsBus>(clsInstrumentsBus::kClassName, nullptr, true).front();
    bus->ConnectTo(ins);
    gRegisterInstruments.push_back({QStringLiteral("3"), 7000});
    // The robot's memory-cell descriptions and saved inputs, the "Special" mark of a master
    // basket, an accessory's basket count.
    r1->Cells = QStringLiteral("cell texts");
    r1->SavedInputs = QStringLiteral("0101");
    GetAllMasterBaskets().front()->Unique = true;
    ObjectsOfClass<clsAccessory>(clsAccessory::kClassName, nullptr, true).front()->SetBasketsCount(12);
    gLoadingInstallation = kFalse;
}

// What the XML form loses of the text form: each a pattern of the text form and what the
// text form reads after the project went through the XML form. Every loss must occur in the
// fixture, or the test no longer shows it.
struct Loss {
    const char* what;
    const char* pattern;
    const char* replacement;
};
// In a replacement, "$1" stands for the first group.
const Loss kLosses[] = {
    {"DPU inputs", "\\r\\n\\d+K\\x1bD1(?=\\r\\n)", ""},
    {"wire from an output to an input", "\\r\\n\\d+K\\x1b15\\x1b15Input\\x1b[^\\r\\n]*", ""},
    {"coordinate bases", "(\\[Coordinates Location\\]\\r\\n)7\\x1b", "$15\x1b"},
    {"Needed of a coordinate", "(X3=1234\\.5\\x1b\\d+K\\x1b3\\x1b0\\x1b0\\x1b)0\\x1b", "$1-1\x1b"},
    {"default cell associations", "(\\[DefaultCellAssociations\\] = )[^\\r\\n]+", "$1"},
    {"TriggerAlarm of a connected instrument", "(\\[Instruments\\]\\r\\n\\d+K\\x1b\\d+K\\x1b)-1\\x1b",
     "$10\x1b"},
    {"robot's saved inputs and cells", "\\x1b0101\\x1b\\[Cells\\]=cell texts\\x1b", "\x1b\x1b[Cells]=\x1b"},
    {"\"Special\" mark of a master basket", "(\\tMaster Basket\\x1b(?:[^\\x1b\\r\\n]*\\x1b){6})1\\x1b",
     "$10\x1b"},
    {"basket count of an accessory", "(\\tAccessory\\x1b(?:[^\\x1b\\r\\n]*\\x1b){4})12\\x1b", "$10\x1b"},
};

QString WithXmlLosses(QString text) {
    for (const Loss& loss : kLosses) {
        const QRegularExpression re(QString::fromLatin1(loss.pattern));
        const QRegularExpressionMatch m = re.match(text);
        EXPECT_TRUE(m.hasMatch()) << "the fixture does not show the loss: " << loss.what;
        if (!m.hasMatch()) continue;
        QString replacement = QString::fromLatin1(loss.replacement);
        replacement.replace(QStringLiteral("$1"), m.captured(1));
        text.replace(m.capturedStart(), m.capturedLength(), replacement);
    }
    return text;
}

TEST_F(XmlFixture, SavedXmlPassesTheSchemaAndLoadsBackToTheTextLessItsDocumentedLosses) {
    BuildInstallation();
    AddWhatOnlyTheTextFormKeeps();
    // The project as the text file holds it: saved and opened again (the trailer is not part
    // of the text built).
    gProjectFile = Install(QStringLiteral("Plant.qvg"));
    ASSERT_TRUE(SaveEquipment(false, false));
    ASSERT_TRUE(LoadEquipment(Install(QStringLiteral("Plant.qvg"))));
    const QString textBefore = GetInstallationString(false);

    // Saved as XML beside it, accepted by the schema.
    ASSERT_TRUE(SaveEquipmentXML(false, false, false));
    const QString xmlPath = Install(QStringLiteral("Plant.qvgx"));
    QString messages;
    EXPECT_EQ(Xmllint(ProcessSchemaPath(), xmlPath, &messages), 0) << messages.toStdString();

    // Opened from the XML file and built as text again.
    ASSERT_TRUE(LoadEquipmentXML(xmlPath));
    EXPECT_TRUE(product.prompter.shown.empty()) << "no message while a valid file loads";
    const QString textAfter = GetInstallationString(false);
    const QString expected = WithXmlLosses(textBefore);
    if (expected != textAfter) {
        const QStringList e = expected.split(QStringLiteral("\r\n"));
        const QStringList g = textAfter.split(QStringLiteral("\r\n"));
        for (qsizetype i = 0; i < std::max(e.size(), g.size()); ++i) {
            const QString le = i < e.size() ? e[i] : QString();
            const QString lg = i < g.size() ? g[i] : QString();
            if (le != lg) {
                ADD_FAILURE() << "first difference in line " << i << "\n expected: " << le.toStdString()
                              << "\n got:      " << lg.toStdString();
                break;
            }
        }
    }
    // Saving the XML form again gives the same document: nothing more is lost.
    EXPECT_EQ(GetInstallationXML(false),
              ReadUtf8(xmlPath).replace(kXmlLockedMarker, QStringLiteral("Locked=\"0\"")));
}

} // namespace
} // namespace orbel::test
