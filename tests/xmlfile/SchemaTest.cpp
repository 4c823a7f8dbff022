/*
 * Checks how the process schema is loaded, how documents are validated against it and how a saved
 * project refers to it. The fixture loads the schema before each test, so a test starts from that
 * state and then swaps the schema, the document or a global flag. Faults are followed through two
 * channels: the return value, and the message boxes which the scripted prompter collects in
 * "shown". That list grows over a test, so an unchanged size after a further call means that the
 * call was silent.
 */
#include "XmlFixture.h"

#include <QFileInfo>

namespace orbel::test {
namespace {

using SchemaTest = XmlFixture;

TEST_F(SchemaTest, XmlSupportIsOnExactlyWhenTheSchemaLoads) {
    EXPECT_TRUE(LoadProcessSchema(ProcessSchemaPath()));
    EXPECT_EQ(gXmlEnabled, kTrue);

    struct Case {
        const char* what;
        QString name;
        QString text; // empty: no file
    };
    const std::vector<Case> cases = {
        {"missing file", QStringLiteral("none.xsd"), {}},
        {"not XML", QStringLiteral("broken.xsd"), QStringLiteral("<xs:schema")},
        {"XML but no schema", QStringLiteral("plain.xsd"), QStringLiteral("<Root/>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Switched on again before each case, so that kFalse afterwards can only come from the
        // failed load.
        gXmlEnabled = kTrue;
        if (!c.text.isEmpty()) WriteUtf8(Install(c.name), c.text);
        EXPECT_FALSE(LoadProcessSchema(Install(c.name)));
        EXPECT_EQ(gXmlEnabled, kFalse);
    }
}

TEST_F(SchemaTest, TheSchemaFileItselfLoadsAsXmlWithoutFilePath) {
    // A marker: the schema is readable XML but carries no file path, so the load succeeds and must
    // leave this variable untouched.
    gInstrumentsFilePath = QStringLiteral("kept");
    EXPECT_EQ(LoadXMLFilePath(ProcessSchemaPath()), kTrue);
    EXPECT_EQ(gInstrumentsFilePath, QStringLiteral("kept"));
    gInstrumentsFilePath.clear();
}

// A document whose root is not "Root" is refused by the schema, through xmllint and through
// ValidateXML, which names the document (its blanks shown as blanks) in a warning.
TEST_F(SchemaTest, ADocumentWhoseRootIsNotRootIsRejected) {
    // The blank in the name matters: the check of the box's first line below would fail if the
    // path were shown with an escape such as %20.
    const QString path = Install(QStringLiteral("My Plant.qvgx"));
    WriteUtf8(path, QStringLiteral(
                        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Project><FileStatus/></Project>\n"));
    EXPECT_NE(Xmllint(ProcessSchemaPath(), path), 0);

    XmlDocPtr doc = ParseXmlFile(path);
    ASSERT_TRUE(doc);
    product.prompter.AnswerMessage(MsgResult::OK);
    product.prompter.ExpectBox(QStringLiteral("No matching global declaration available"));
    EXPECT_FALSE(ValidateXML(doc.get(), ProcessSchemaPath()));
    ASSERT_EQ(product.prompter.shown.size(), 1u);
    EXPECT_EQ(product.prompter.shown[0].title, QStringLiteral("Validation against schema Process.xsd"));
    EXPECT_TRUE(product.prompter.shown[0].text.startsWith(path + QStringLiteral("\r\n\r\n")))
        << product.prompter.shown[0].text.toStdString();
    EXPECT_EQ(product.prompter.shown[0].icon, MsgIcon::Exclamation);

    // During a validation run nothing is shown.
    gValidationRunning = kTrue;
    // The same document fails again, but the flag keeps the box away, so the count stays at the
    // one box from before.
    EXPECT_FALSE(ValidateXML(doc.get(), ProcessSchemaPath()));
    EXPECT_EQ(product.prompter.shown.size(), 1u);
    // A schema that cannot be loaded gives false silently.
    gValidationRunning = kFalse;
    // The flag is off again here, so the silence comes from the schema that cannot be loaded.
    EXPECT_FALSE(ValidateXML(doc.get(), Install(QStringLiteral("none.xsd"))));
    EXPECT_EQ(product.prompter.shown.size(), 1u);
}

TEST_F(SchemaTest, LoadingAFileThatBreaksTheSchemaWarnsAndGoesOn) {
    BuildInstallation();
    gProjectFile = Install(QStringLiteral("Plant.qvgx"));
    ASSERT_TRUE(SaveEquipmentXML(false, false, false));
    QString xml = ReadUtf8(gProjectFile);
    // The file stays well-formed and only breaks the schema, which separates the validation
    // warning from a parse error.
    xml.replace(QStringLiteral("<Connections>"), QStringLiteral("<Connections Unknown=\"1\">"));
    WriteUtf8(gProjectFile, xml);
    product.prompter.AnswerMessage(MsgResult::OK);
    product.prompter.ExpectBox(QStringLiteral("The attribute 'Unknown' is not allowed."));
    // A breach of the schema costs one warning and not the load: the result is true and both
    // robots are there afterwards.
    EXPECT_TRUE(LoadEquipmentXML(gProjectFile));
    ASSERT_EQ(product.prompter.shown.size(), 1u);
    EXPECT_EQ(product.prompter.shown[0].title, QStringLiteral("Validation against schema Process.xsd"));
    EXPECT_EQ(gRobots.Count(), 2);
}

// The document element and its form: declaration, "Root" with the schema instance namespace
// and the schema's full path, two blanks per level.
TEST_F(SchemaTest, TheDocumentNamesItsSchemaWhenTheSchemaExists) {
    BuildInstallation();
    const QString text = GetInstallationXML(false);
    EXPECT_TRUE(text.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Root "
                                               "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                               "xsi:noNamespaceSchemaLocation=\"") +
                                ProcessSchemaPath() + QStringLiteral("\">\n  <FileStatus ")))
        << text.left(300).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\n  <Installation ID=\"1\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("\n    <Cleaning_Line ")));

    // The schema's existence is looked up when the document is created, so removing the file is
    // enough to lose the location attribute. With no children yet, the root is written as one
    // closed tag.
    QFile::remove(ProcessSchemaPath());
    NewProcessDocument();
    const QString bare = XmlDocumentText(gXmlDocument().get());
    EXPECT_EQ(bare, QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                   "<Root xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"/>\n"));
}

} // namespace
} // namespace orbel::test
