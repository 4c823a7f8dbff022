#include "XmlFixture.h"

#include "model/installation/RegisterInstruments.h"
#include "model/objects/IOConnections.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsInstrument.h"
#include "model/objects/clsInstrumentsBus.h"
#include "model/objects/clsPanel.h"
#include "model/objects/clsProgrammer.h"

#include <QFileInfo>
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
// text form reads after the project went through the XML form ("$1" stands for the first
// group). The installation built in code shows every one of them.
struct Loss {
    const char* what;
    const char* pattern;
    const char* replacement;
};
const Loss kLosses[] = {
    {"registered instruments",
     "(\\[Register Instruments\\])(\\r\\n[^\\r\\n\\[][^\\r\\n]*)+(?=\\r\\n\\[End Instruments\\])", "$1"},
    {"DPU inputs", "(\\[DPUinputs\\])(\\r\\n[^\\r\\n\\[][^\\r\\n]*)+(?=\\r\\n\\[DPUinputs\\]END)", "$1"},
    {"wires from outputs to inputs", "\\r\\n\\d+K\\x1b\\d+\\x1b\\d+Input\\x1b[^\\r\\n]*", ""},
    {"coordinate bases",
     "(\\[Coordinates "
     "Location\\])\\r\\n[^\\r\\n]*\\r\\n[^\\r\\n]*\\r\\n[^\\r\\n]*\\r\\n[^\\r\\n]*\\r\\n[^\\r\\n]*"
     "\\r\\n[^\\r\\n]*\\r\\n[^\\r\\n]*(?=\\r\\n)",
     "$1\r\n5\x1b\r\n500\x1b\r\n10\x1b\r\n110\x1b\r\n40\x1b\r\n80\x1b\r\n30\x1b"},
    {"Needed of a coordinate",
     "([XY]\\d+=[^\\x1b\\r\\n]*\\x1b[^\\x1b\\r\\n]*\\x1b\\d+\\x1b-?\\d\\x1b-?\\d\\x1b)0\\x1b", "$1-1\x1b"},
    {"default cell associations", "(\\[DefaultCellAssociations\\] = )[^\\r\\n]+", "$1"},
    {"robot's saved inputs and cells",
     "(\\tRobot\\x1b[^\\r\\n]*\\x1b)[^\\x1b\\r\\n]+\\x1b\\[Cells\\]=[^\\x1b\\r\\n]*\\x1b|(\\tRobot\\x1b[^"
     "\\r\\n]*\\x1b)\\x1b\\[Cells\\]=[^\\x1b\\r\\n]+\\x1b",
     "$1\x1b[Cells]=\x1b"},
    {"\"Special\" mark of a master basket", "(\\tMaster Basket\\x1b(?:[^\\x1b\\r\\n]*\\x1b){6})1\\x1b",
     "$10\x1b"},
    {"basket count of an accessory", "(\\tAccessory\\x1b(?:[^\\x1b\\r\\n]*\\x1b){4})[1-9]\\d*\\x1b",
     "$10\x1b"},
    {"an instrument's font size other than a whole number",
     "(\\tInstrument\\x1b(?:[^\\x1b\\r\\n]*\\x1b){27})8\\.25\\x1b", "$18\x1b"},
};

// The text with every loss applied as often as it occurs; with requireEach every loss must
// change the text at least once.
QString WithXmlLosses(QString text, bool requireEach) {
    for (const Loss& loss : kLosses) {
        const QRegularExpression re(QString::fromLatin1(loss.pattern));
        bool changed = false;
        qsizetype from = 0;
        for (QRegularExpressionMatch m = re.match(text, from); m.hasMatch(); m = re.match(text, from)) {
            QString replacement = QString::fromLatin1(loss.replacement);
            const QString group = m.captured(1).isNull() ? m.captured(2) : m.captured(1);
            replacement.replace(QStringLiteral("$1"), group);
            if (replacement != m.captured(0)) changed = true;
            text.replace(m.capturedStart(), m.capturedLength(), replacement);
            from = m.capturedStart() + replacement.size();
        }
        if (requireEach) {
            EXPECT_TRUE(changed) << "the fixture does not show the loss: " << loss.what;
        }
    }
    return text;
}

// Saves the open project as XML (checked by xmllint against the schema), opens the XML file
// and expects the text form back, less the losses.
void ExpectXmlRoundTrip(XmlFixture& test, const QString& xmlPath, bool requireEachLoss) {
    const QString textBefore = GetInstallationString(false);
    ASSERT_TRUE(SaveEquipmentXML(false, false, false));
    QString messages;
    EXPECT_EQ(XmlFixture::Xmllint(ProcessSchemaPath(), xmlPath, &messages), 0) << messages.toStdString();
    ASSERT_TRUE(LoadEquipmentXML(xmlPath));
    EXPECT_TRUE(test.Prompter().shown.empty()) << "no message while a valid file loads";
    const QString textAfter = GetInstallationString(false);
    const QString expected = WithXmlLosses(textBefore, requireEachLoss);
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
    EXPECT_EQ(GetInstallationXML(false), XmlFixture::ReadUtf8(xmlPath));
}

TEST_F(XmlFixture, TheTextFixturesGoThroughTheXmlForm) {
    for (const QString& source : {FixturePath(QStringLiteral("Two Robot Line.qvg")),
                                  StagedProduct() + QStringLiteral("/Installations/Sample Line.qvg")}) {
        SCOPED_TRACE(source.toStdString());
        const QString path = Install(QFileInfo(source).fileName());
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(source, path));
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
        ASSERT_TRUE(LoadEquipment(path));
        product.prompter.shown.clear();
        ExpectXmlRoundTrip(*this, path + QLatin1Char('x'), false);
    }
}

TEST_F(XmlFixture, SavedXmlPassesTheSchemaAndLoadsBackToTheTextLessItsDocumentedLosses) {
    BuildInstallation();
    AddWhatOnlyTheTextFormKeeps();
    // The project as the text file holds it: saved and opened again (the trailer is not part
    // of the text built).
    gProjectFile = Install(QStringLiteral("Plant.qvg"));
    ASSERT_TRUE(SaveEquipment(false, false));
    ASSERT_TRUE(LoadEquipment(Install(QStringLiteral("Plant.qvg"))));
    product.prompter.shown.clear();
    ExpectXmlRoundTrip(*this, Install(QStringLiteral("Plant.qvgx")), true);
}

} // namespace
} // namespace orbel::test
