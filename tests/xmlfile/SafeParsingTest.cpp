/*
 * Checks that reading XML pulls in nothing from outside the document itself. One test parses
 * documents whose DOCTYPE points to a local file, a DTD or a network address, and looks for traces
 * of them in the parsed text, in the root's attributes and in gInstrumentsFilePath. The other puts
 * such a declaration into a real project file, where the load as a whole must be refused. Both
 * rely on marker files that SetUp writes into the test's folder.
 */
#include "XmlFixture.h"

#include "model/objects/ModelQueries.h"

#include <QUrl>

namespace orbel::test {
namespace {

// A file the documents below try to pull in, and a DTD that would give the root a
// "FilePath" if it were read.
class SafeParsingTest : public XmlFixture {
protected:
    // The marker text file comes first because its URL goes into the DTD. gInstrumentsFilePath is
    // global and is emptied so that a value found later can only come from the test.
    void SetUp() override {
        XmlFixture::SetUp();
        secret = Install(QStringLiteral("secret.txt"));
        WriteUtf8(secret, QStringLiteral("TOPSECRET"));
        dtd = Install(QStringLiteral("defaults.dtd"));
        WriteUtf8(dtd, QStringLiteral("<!ATTLIST Root FilePath CDATA \"from-dtd\">\n"
                                      "<!ENTITY inner SYSTEM \"%1\">\n")
                           .arg(QUrl::fromLocalFile(secret).toString(QUrl::FullyEncoded)));
        gInstrumentsFilePath.clear();
    }
    void TearDown() override {
        gInstrumentsFilePath.clear();
        XmlFixture::TearDown();
    }
    QString secret, dtd;
};

TEST_F(SafeParsingTest, ExternalEntitiesAndDtdsAreNeverResolved) {
    struct Case {
        const char* what;
        QString prolog;
    };
    // URLs, not paths: the product folder's name holds a blank.
    const QString fileUrl = QUrl::fromLocalFile(secret).toString(QUrl::FullyEncoded);
    const QString dtdUrl = QUrl::fromLocalFile(dtd).toString(QUrl::FullyEncoded);
    // QString::arg replaces only a percent sign followed by a digit, so "% p" and "%p;" in the
    // last prolog stay as XML needs them.
    const std::vector<Case> cases = {
        {"external general entity",
         QStringLiteral("<!DOCTYPE Root [<!ENTITY leak SYSTEM \"%1\">]>").arg(fileUrl)},
        {"DOCTYPE naming a local DTD", QStringLiteral("<!DOCTYPE Root SYSTEM \"%1\">").arg(dtdUrl)},
        {"DOCTYPE naming a DTD on the network",
         QStringLiteral("<!DOCTYPE Root SYSTEM \"http://127.0.0.1:9/defaults.dtd\">")},
        {"external parameter entity",
         QStringLiteral("<!DOCTYPE Root [<!ENTITY % p SYSTEM \"%1\"> %p;]>").arg(dtdUrl)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = Install(QStringLiteral("doc.xml"));
        // Only the first prolog declares leak. The other documents get no reference to it, as an
        // undeclared entity could make the parse fail for a different reason.
        const bool usesLeak = c.prolog.contains(QLatin1String("leak"));
        WriteUtf8(path, QStringLiteral("<?xml version=\"1.0\"?>\n") + c.prolog +
                            QStringLiteral("\n<Root><FileStatus/>%1</Root>\n")
                                .arg(usesLeak ? QStringLiteral("<Note>&leak;</Note>") : QString()));
        XmlParseError error;
        XmlDocPtr doc = ParseXmlFile(path, &error);
        // These documents must still parse: outside references are left unresolved, not treated as
        // errors.
        ASSERT_TRUE(doc) << error.reason.toStdString() << "\n" << ReadUtf8(path).toStdString();
        const QString text = XmlDocumentText(doc.get());
        EXPECT_FALSE(text.contains(QLatin1String("TOPSECRET")));
        EXPECT_FALSE(XmlAttribute(XmlRoot(doc.get()), QStringLiteral("FilePath")).has_value());
        // The instruments-file loader takes the root's FilePath: the DTD's default must not
        // reach it.
        EXPECT_EQ(LoadXMLFilePath(path), kTrue);
        EXPECT_TRUE(gInstrumentsFilePath.isEmpty()) << gInstrumentsFilePath.toStdString();
    }
}

TEST_F(SafeParsingTest, AProjectFileWithADocumentTypeIsRefusedAndTheOpenProjectStays) {
    BuildInstallation();
    gProjectFile = Install(QStringLiteral("Plant.qvgx"));
    ASSERT_TRUE(SaveEquipmentXML(false, false, false));
    QString xml = ReadUtf8(gProjectFile);
    // An entity in the robot's element content and a DOCTYPE that declares it.
    xml.replace(QStringLiteral("<Root "),
                QStringLiteral("<!DOCTYPE Root [<!ENTITY leak SYSTEM \"%1\">]>\n<Root ")
                    .arg(QUrl::fromLocalFile(secret).toString(QUrl::FullyEncoded)));
    // The declaration alone would not show whether the entity is expanded, so it is also
    // referenced in the content.
    xml.replace(QStringLiteral("<Connections>"), QStringLiteral("<Connections>&leak;"));
    // Written under a name of its own, so the file of the open project stays as saved.
    const QString path = Install(QStringLiteral("Entity.qvgx"));
    WriteUtf8(path, xml);
    product.prompter.AnswerMessage(MsgResult::OK);
    const int nodes = gNodes().Count();
    product.prompter.ExpectBox(QStringLiteral("may not hold a document type declaration (DOCTYPE)"));
    EXPECT_FALSE(LoadEquipmentXML(path));
    EXPECT_EQ(gNodes().Count(), nodes) << "the open project stays";
    EXPECT_EQ(gRobots.Count(), 2);
    ASSERT_EQ(product.prompter.shown.size(), 1u);
    EXPECT_EQ(product.prompter.shown[0].title, QStringLiteral("Could not load document!"));
    EXPECT_TRUE(product.prompter.shown[0].text.contains(QLatin1String("DOCTYPE")));
    // A message may quote parts of the document, so the marker text must not turn up there either.
    for (const auto& shown : product.prompter.shown)
        EXPECT_FALSE(shown.text.contains(QLatin1String("TOPSECRET")));
}

} // namespace
} // namespace orbel::test
