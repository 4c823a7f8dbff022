// Elements of the project XML file written by hand, attribute by attribute: each is read
// into its object and written again unchanged; documents that cannot be loaded are refused
// with a message naming what is wrong, and the open project stays.

#include "XmlFixture.h"

#include "model/objects/clsBarCodeReader.h"
#include "model/objects/clsInstrument.h"
#include "model/objects/clsMaintenance.h"

#include <QRegularExpression>

namespace orbel::test {
namespace {

// className is the string CreateObjectOfClass takes, and it can differ from the tag in element:
// "Bar Code Reader" is made for a Bar_Code_Reader element. name only labels the trace of a failing
// case.
struct ElementCase {
    const char* name;
    QString className;
    QString element;
};

// The first entry is also read by index in AnInstrumentElementGivesItsSettings, which checks its
// values one by one, so a new case belongs after it.
const ElementCase kElements[] = {
    {"instrument", QStringLiteral("Instrument"),
     QStringLiteral(
         "<Instrument ID=\"7\" Family=\"TLK43\" Type=\"Temperature\" Unit=\"\u00B0C\" Decimals=\"2\" "
         "InstrumentNumber=\"3.5\" Text=\"Tank 3, Temperature\" Fixed=\"1\" Visible=\"0\" Manual=\"1\" "
         "TriggerAlarm=\"1\" MinDefault=\"20\" MaxDefault=\"80\" FontName=\"Arial\" FontBold=\"1\" "
         "FontItalic=\"0\" FontSize=\"9\" ReportValues=\"0\" Description=\"Bath&lt;br /&gt;second line\">"
         "<AlarmMinPerCode Code1=\"21\"/><AlarmMaxPerCode Code2=\"75.5\"/>"
         "<Control Left=\"120\" Top=\"340\" Width=\"600\" Height=\"400\" Borderstyle=\"1\" Backcolor=\"255\"/>"
         "</Instrument>")},
    {"instrument with the defaults", QStringLiteral("Instrument"),
     QStringLiteral("<Instrument ID=\"8\" Family=\"TDA04/08\" Type=\"Level\" Unit=\"mm\" Decimals=\"1\" "
                    "InstrumentNumber=\"0\" Text=\"Level\" MinDefault=\"0\" MaxDefault=\"100\" "
                    "FontName=\"MS Sans Serif\" FontBold=\"0\" FontItalic=\"0\" FontSize=\"8\" "
                    "ReportValues=\"1\"><AlarmMinPerCode/><AlarmMaxPerCode/>"
                    "<Control Left=\"0\" Top=\"0\" Width=\"450\" Height=\"300\" Backstyle=\"1\" "
                    "Backcolor=\"13158600\"/></Instrument>")},
    {"maintenance", QStringLiteral("Maintenance"),
     QStringLiteral("<Maintenance ID=\"9\" Text=\"Maintenance, Tank 3\" Message=\"Change the filter&lt;br "
                    "/&gt;and the seal\" Instructions=\"Open the lid\" Prewarn1=\"5\" Prewarn2=\"6\" "
                    "Prewarn3=\"7\" Prewarn4=\"8\" Prewarn5=\"3\" BasketsHandled=\"150\" "
                    "OperationTime=\"200.5\" CalendarInterval=\"45\" CalendarDate=\"46000\" "
                    "GeneratesAlarm=\"1\" Periodicity=\"7.5\" HourReset=\"46005.25\">"
                    "<Control Left=\"10\" Top=\"20\" Width=\"240\" Height=\"240\" Backcolor=\"12632256\"/>"
                    "</Maintenance>")},
    {"bar code reader", QStringLiteral("Bar Code Reader"),
     QStringLiteral("<Bar_Code_Reader ID=\"10\" Type=\"Bar Code Reader\" Text=\"Loading reader\" "
                    "Image=\"Barcode1.ico\" Fixed=\"1\" Visible=\"1\" Manual=\"1\" Obligatory=\"0\" "
                    "Stretch=\"0\" BasketCodePosition=\"5\" PortNumber=\"4\" Description=\"At the door\">"
                    "<Control Left=\"100\" Top=\"200\" Width=\"400\" Height=\"400\" Borderstyle=\"1\" "
                    "Backstyle=\"1\" Backcolor=\"16777215\"/></Bar_Code_Reader>")},
};

class RecordKindsXml : public XmlFixture {
protected:
    void SetUp() override {
        XmlFixture::SetUp();
        BuildInstallation(); // master baskets with codes 1 to 3 and 5
    }
    // The document's text as the program writes documents.
    static QString Normal(const QString& xml) {
        // Parsing the literal and writing it again takes differences of mere formatting out of the
        // comparison, as the object's output goes through XmlDocumentText too. Text that does not
        // parse records a failure and gives an empty string; EXPECT is used because ASSERT cannot
        // return from a function with a value.
        XmlParseError error;
        XmlDocPtr doc = ParseXmlText(xml.toUtf8(), QStringLiteral("case.xml"), &error);
        EXPECT_TRUE(doc) << error.reason.toStdString();
        return doc ? XmlDocumentText(doc.get()) : QString();
    }
};

TEST_F(RecordKindsXml, EachElementIsWrittenBackUnchanged) {
    for (const ElementCase& c : kElements) {
        SCOPED_TRACE(c.name);
        // The element is wrapped in a root R because ReadDataXML gets the first child of the root,
        // while MakeDataXML gets a root to write under. Both documents then have the same shape.
        XmlDocPtr in = ParseXmlText((QStringLiteral("<R>") + c.element + QStringLiteral("</R>")).toUtf8(),
                                    QStringLiteral("in.xml"));
        ASSERT_TRUE(in);
        auto made = CreateObjectOfClass(c.className);
        ModelObject* object = AddObjectNode(Position(3), tvwChild, made);
        ASSERT_NE(object, nullptr);
        // The flag is global, so it is set for the read alone and cleared at once; otherwise the
        // next case would add its node as if an installation were loading.
        gLoadingInstallation = kTrue;
        object->ReadDataXML(XmlChildElements(XmlRoot(in.get())).front());
        gLoadingInstallation = kFalse;
        XmlDocPtr out = ParseXmlText(QByteArrayLiteral("<R/>"), QStringLiteral("out.xml"));
        ASSERT_TRUE(out);
        object->MakeDataXML(XmlRoot(out.get()));
        // Whole documents are compared, so an attribute that is added, dropped or changed on the
        // way fails the case. The instrument with the defaults has no Fixed, Visible or Manual in
        // its element, and the writer has to leave them out as well.
        EXPECT_EQ(XmlDocumentText(out.get()), Normal(QStringLiteral("<R>") + c.element + QStringLiteral("</R>")));
        object->Remove();
    }
}

// Checks the values in the object, which a round trip alone would not prove: an attribute misread
// and written back the same way would pass there.
TEST_F(RecordKindsXml, AnInstrumentElementGivesItsSettings) {
    XmlDocPtr in = ParseXmlText((QStringLiteral("<R>") + kElements[0].element + QStringLiteral("</R>")).toUtf8(),
                                QStringLiteral("in.xml"));
    ASSERT_TRUE(in);
    auto made = CreateObject<clsInstrument>(clsInstrument::kClassName);
    clsInstrument* ins = AddObjectNode(Position(3), tvwChild, std::move(made));
    ins->ReadDataXML(XmlChildElements(XmlRoot(in.get())).front());
    EXPECT_EQ(ins->Key(), QStringLiteral("7K"));
    // The parser turns the escaped text of the attribute into "Bath<br />second line", and reading
    // the element turns the break into a carriage return and line feed.
    EXPECT_EQ(ins->Description(), QStringLiteral("Bath\r\nsecond line"));
    EXPECT_TRUE(ins->Manual);
    EXPECT_FALSE(ins->Visible());
    // The element gives a minimum for Code1 only and a maximum for Code2 only. Code 1 thus has the
    // limits 21 and 80 (MaxDefault), code 2 the limits 20 (MinDefault) and 75.5.
    EXPECT_EQ(ins->Amin(1), 21.0);
    EXPECT_EQ(ins->Amin(2), 20.0) << "codes without their own value take the default";
    EXPECT_EQ(ins->Amax(2), 75.5);
    EXPECT_EQ(ins->Amax(1), 80.0);
    EXPECT_EQ(ins->FamilyName, QStringLiteral("TLK43"));
}

class BrokenXml : public XmlFixture {
protected:
    // SaveEquipmentXML is given no path, so gProjectFile has to be set before the call; the file
    // is then expected at xmlPath, the same name with an x added. Its text is kept in saved as the
    // sound document that the tests damage or compare with.
    void SetUp() override {
        XmlFixture::SetUp();
        BuildInstallation();
        gProjectFile = Install(QStringLiteral("Plant.qvg"));
        xmlPath = Install(QStringLiteral("Plant.qvgx"));
        ASSERT_TRUE(SaveEquipmentXML(false, false, false));
        saved = ReadUtf8(xmlPath);
    }
    QString xmlPath, saved;
};

TEST_F(BrokenXml, WhatCannotBeLoadedIsRefusedAndTheOpenProjectStays) {
    // edit damages a copy of the saved document in place, and told is the beginning of the message
    // the refusal must show.
    struct Case {
        const char* name;
        std::function<void(QString&)> edit;
        QString told;
    };
    const std::vector<Case> cases = {
        {"ID not a whole number",
         [](QString& x) { x.replace(QRegularExpression(QStringLiteral("<Robot ID=\"\\d+\"")), QStringLiteral("<Robot ID=\"1,5\"")); },
         QStringLiteral("An object's ID is not a whole number: <Robot ID=\"1,5\">")},
        {"no installation",
         [](QString& x) {
             const qsizetype a = x.indexOf(QStringLiteral("<Installation "));
             // 15 is the length of "</Installation>", so b lies just behind the closing tag and
             // the whole element is cut out, leaving the rest of the document well formed.
             const qsizetype b = x.indexOf(QStringLiteral("</Installation>")) + 15;
             x.remove(a, b - a);
         },
         QStringLiteral("The file holds no installation.")},
        {"document type",
         [](QString& x) { x.replace(QStringLiteral("<Root "), QStringLiteral("<!DOCTYPE Root>\n<Root ")); },
         QStringLiteral("A project file may not hold a document type declaration (DOCTYPE).")},
    };
    // Taken once, before the first case, so every later case also shows that the refusals before
    // it left nothing behind.
    const int nodes = gNodes().Count();
    const QString text = GetInstallationString(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString xml = saved;
        c.edit(xml);
        // Stops the test if the edit found nothing to replace, for instance after a change in how
        // the file is written; the load would then be tried on a sound document.
        ASSERT_NE(xml, saved);
        WriteUtf8(xmlPath, xml);
        // Messages of the previous case are dropped, so that the last one shown belongs to this
        // load.
        product.prompter.shown.clear();
        gValidationRunning = kFalse;
        product.prompter.AnswerMessage(MsgResult::OK); // the schema may object first
        product.prompter.AnswerMessage(MsgResult::OK);
        product.prompter.ExpectBox(c.told);
        EXPECT_FALSE(LoadEquipmentXML(xmlPath));
        ASSERT_FALSE(product.prompter.shown.empty());
        // The refusal is the last message, since one about the schema may come before it. Only its
        // beginning is compared, which leaves room for further details after it.
        const auto& refusal = product.prompter.shown.back();
        EXPECT_EQ(refusal.title, QStringLiteral("Could not load document!"));
        EXPECT_TRUE(refusal.text.startsWith(c.told)) << refusal.text.toStdString();
        EXPECT_EQ(gNodes().Count(), nodes);
        // An equal node count could hide a replaced or altered node, so the complete text form is
        // compared too.
        EXPECT_EQ(GetInstallationString(false), text) << "the open project stays as it was";
    }
}

// The depth is checked when saving: a file that could not be opened again must not replace a good
// one on disk.
TEST_F(BrokenXml, ATreeTooDeepToReadBackIsNotWritten) {
    ModelObject* parent = Position(3);
    gLoadingInstallation = kTrue; // no default children
    for (int level = 0; level < 260; ++level) {
        auto made = CreateObjectOfClass(QStringLiteral("Accessory"));
        // Each new accessory becomes the parent of the next, which gives a single chain of 260
        // levels below the position instead of 260 siblings.
        parent = AddObjectNode(parent, tvwChild, made);
        ASSERT_NE(parent, nullptr);
    }
    // Cleared before the save, so that SaveEquipmentXML runs as it does for an open project and
    // not as during a load.
    gLoadingInstallation = kFalse;
    product.prompter.shown.clear();
    product.prompter.AnswerMessage(MsgResult::OK);
    product.prompter.ExpectBox(QStringLiteral("The installation is nested too deeply to be saved as XML."));
    EXPECT_FALSE(SaveEquipmentXML(false, false, false));
    // saved was read in SetUp, before the chain was built, so equal text means that the failed
    // save neither emptied nor partly rewrote the file.
    EXPECT_EQ(ReadUtf8(xmlPath), saved) << "the file on disk stays";
    ASSERT_EQ(product.prompter.shown.size(), 1u);
    EXPECT_TRUE(product.prompter.shown[0].text.startsWith(
        QStringLiteral("The installation is nested too deeply to be saved as XML.")));
}

} // namespace
} // namespace orbel::test
