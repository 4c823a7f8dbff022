/*
 * Saves a built installation as XML, often changes the text on disk, loads it again and compares
 * the model, the global options and the message boxes with what was there before. Most tests share
 * the fixture class below, while those that need another installation or their own file name use
 * XmlFixture directly. The model lives in globals which a load fills anew, so objects are looked
 * up again by position, index or key after loading. Replies for the prompter are queued before the
 * call that opens the box.
 */
#include "XmlFixture.h"

#include "model/installation/DisplayOptions.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsInstallation.h"
#include "model/objects/clsPanel.h"
#include "model/objects/clsResponseObject.h"

#include "platform/ErrorGuard.h"
#include "platform/SettingsStore.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace orbel::test {
namespace {

// The project name ends in "qvg" while xmlPath ends in "qvgx": a save puts the XML beside the text
// file by adding an "x", and the tests read the result from xmlPath.
class XmlFileTest : public XmlFixture {
protected:
    void SetUp() override {
        XmlFixture::SetUp();
        BuildInstallation();
        gProjectFile = Install(QStringLiteral("Plant.qvg"));
        xmlPath = Install(QStringLiteral("Plant.qvgx"));
    }
    // Saves, lets the test edit the file's text, and loads it again.
    bool SaveEditLoad(const std::function<void(QString&)>& edit) {
        // A failed save ends here, before the edit, so a stale or absent file is never edited and
        // loaded.
        if (!SaveEquipmentXML(false, false, false)) return false;
        QString xml = ReadUtf8(xmlPath);
        edit(xml);
        WriteUtf8(xmlPath, xml);
        gValidationRunning = kTrue; // hand-made files need not satisfy the schema here
        const bool ok = LoadEquipmentXML(xmlPath);
        // Reset at once, so that a later load in the same test shows its warnings again.
        gValidationRunning = kFalse;
        return ok;
    }
    QString xmlPath;
};

TEST_F(XmlFileTest, ADescriptionOfTwoLinesIsOneAttributeWithABreakTag) {
    // Two kinds of line break go in, CR LF and a lone CR. Each becomes one break tag, escaped
    // inside the attribute, and both come back as CR LF, so the text read is not byte for byte the
    // text set.
    Position(3)->SetDescription(QStringLiteral("first\r\nsecond\rthird"));
    ASSERT_TRUE(SaveEditLoad([](QString&) {}));
    EXPECT_TRUE(ReadUtf8(xmlPath).contains(
        QStringLiteral("Description=\"first&lt;br /&gt;second&lt;br /&gt;third\"")));
    EXPECT_EQ(Position(3)->Description(), QStringLiteral("first\r\nsecond\r\nthird"));
}

TEST_F(XmlFileTest, TheXmlFileStandsBesideTheTextFile) {
    ASSERT_TRUE(SaveEquipmentXML(false, false, false));
    EXPECT_TRUE(QFileInfo::exists(xmlPath));
    EXPECT_EQ(gSavedProjectText, GetInstallationXML(false));
    // With the name already ending in "qvgx" no second "x" may be added, hence the check that
    // "Plant.qvgxx" does not exist.
    gProjectFile = xmlPath; // an XML project keeps its own name
    ASSERT_TRUE(SaveEquipmentXML(false, false, false));
    EXPECT_FALSE(QFileInfo::exists(xmlPath + QLatin1Char('x')));
}

TEST_F(XmlFileTest, LockMarksTheFileAndNewRevisionAndSaveAsDoNot) {
    // The second argument asks for the lock. It shows in three places: the attribute in the file,
    // the owner's write permission taken away, and the flag in memory.
    ASSERT_TRUE(SaveEquipmentXML(false, true, false));
    EXPECT_TRUE(ReadUtf8(xmlPath).contains(QStringLiteral("Locked=\"1\"")));
    EXPECT_FALSE(QFile::permissions(xmlPath) & QFileDevice::WriteOwner);
    EXPECT_EQ(gProjectLocked, kTrue);
    // A locked file is never written again.
    EXPECT_FALSE(SaveEquipmentXML(false, false, false));
    EXPECT_TRUE(ReadUtf8(xmlPath).contains(QStringLiteral("Locked=\"1\"")));

    gProjectFile = Install(QStringLiteral("Plant.Rev 001.qvgx"));
    // The lock is asked for again, but the third argument overrides it: the save succeeds under
    // the new name although the project was locked, and the copy is written with "0".
    ASSERT_TRUE(SaveEquipmentXML(false, true, true));
    EXPECT_TRUE(ReadUtf8(gProjectFile).contains(QStringLiteral("Locked=\"0\"")));

    // Reading a locked file sets the lock in memory.
    gValidationRunning = kTrue;
    // The new revision went to another file, so xmlPath still holds the locked text. TearDown
    // resets the validation flag.
    ASSERT_TRUE(LoadEquipmentXML(xmlPath));
    EXPECT_EQ(gProjectLocked, kTrue);
}

TEST_F(XmlFileTest, AFileThatCannotBeWrittenIsToldWithItsPath) {
    // The folder does not exist, so the file cannot be opened for writing. The box must name the
    // XML path with the added "x", not the project name.
    gProjectFile = Install(QStringLiteral("no such folder/Plant.qvg"));
    product.prompter.AnswerMessage(MsgResult::OK);
    product.prompter.ExpectBox(gProjectFile + QLatin1Char('x'));
    EXPECT_FALSE(SaveEquipmentXML(false, false, false));
    ASSERT_EQ(product.prompter.shown.size(), 1u);
    EXPECT_TRUE(
        product.prompter.shown[0].text.endsWith(QStringLiteral("\r\n") + gProjectFile + QLatin1Char('x')))
        << product.prompter.shown[0].text.toStdString();
    EXPECT_EQ(product.prompter.shown[0].icon, MsgIcon::Exclamation);
    // The text of the last save stays empty, so a failed save does not pass for a saved state.
    EXPECT_TRUE(gSavedProjectText.isEmpty());
}

TEST_F(XmlFileTest, OptionsComeBackAsSaved) {
    gAcceptMoreThanOneBasket = true;
    SetPositionsVisible(false);
    ASSERT_TRUE(SaveEquipmentXML(false, false, false));
    const QString xml = ReadUtf8(xmlPath);
    // The attribute holds the opposite of the variable: true in memory is written as "0", and
    // reading turns it round again. Changing only one side would flip the option on each round
    // trip.
    EXPECT_TRUE(xml.contains(QStringLiteral("AcceptMoreThanOneBasket=\"0\"")));
    // A hidden state is written by leaving the attribute out, so the reader must take its absence
    // as false.
    EXPECT_FALSE(xml.contains(QStringLiteral("PositionsVisible")));
    // Both options are set to the opposite of what was saved, so the checks after the load pass
    // only if the file's values were applied.
    gAcceptMoreThanOneBasket = false;
    SetPositionsVisible(true);
    ASSERT_TRUE(LoadEquipmentXML(xmlPath));
    EXPECT_TRUE(gAcceptMoreThanOneBasket);
    EXPECT_FALSE(gPositionsVisible);
    // These values, apart from the port provider, were set by BuildInstallation before the save.
    EXPECT_EQ(gParticularPositions, QStringLiteral("3"));
    EXPECT_EQ(gIncludeBasketAuthorization, 7);
    EXPECT_FALSE(gCloseLids);
    EXPECT_EQ(gRobotsWidth, 1);
    EXPECT_EQ(gDefaultResidenceTime, QTime(0, 5));
    EXPECT_EQ(gMaxDatabaseSize, 250);
    EXPECT_EQ(gInstrumentsTimerInterval, 700);
    EXPECT_EQ(gAlertsTimerInterval, 30000);
    EXPECT_EQ(gPortProvider, QStringLiteral("Greenleaf"));
}

// Per-code values left out because they equal the position's default come back as that
// default, not as 0 and not as the value a new position starts with; a 0 that differs from
// the default is kept. Numbers may carry a comma.
TEST_F(XmlFileTest, PerCodeValuesLeftOutComeBackAsTheDefault) {
    // The position's default is changed in the file from 180 to 200. The codes had 180 too, so
    // their elements were left out, and they must now follow the new default and read 200. The
    // search starts at the tank's own tag, so that another position's MinTime is not hit; 13 is
    // the length of the text replaced.
    ASSERT_TRUE(SaveEditLoad([](QString& xml) {
        const qsizetype tank =
            xml.indexOf(QStringLiteral("<Position ID=\"%1\"").arg(Position(3)->KeyNumber()));
        ASSERT_GE(tank, 0);
        const qsizetype minTime = xml.indexOf(QStringLiteral("MinTime=\"180\""), tank);
        ASSERT_GT(minTime, tank);
        xml.replace(minTime, 13, QStringLiteral("MinTime=\"200,0\""));
    }));
    clsPosition* tank = Position(3);
    EXPECT_EQ(tank->MinTime(), 200);
    for (int code : {1, 2, 3, 5}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(tank->CodeMinTime(code), 200);
        // Code 3 was given 700 against a default of 600, so it has an entry of its own.
        EXPECT_EQ(tank->CodeMax(code), code == 3 ? 700 : 600);
        // Code 2 was set to 0 while the default is 120. The 0 differs from the default, so it is
        // written and must not turn into 120.
        EXPECT_EQ(tank->CodeMin(code), code == 2 ? 0 : 120);
        // The position's value is 900, but only code 5 was given one, 950. The other codes' 0
        // differs from 900 and therefore has to survive as 0.
        EXPECT_EQ(tank->CodeRespectMax(code), code == 5 ? 950 : 0);
    }
    // A loading position has no per-code elements.
    const QString xml = ReadUtf8(xmlPath);
    // The text is cut from the loading position's type to its closing tag, so that the per-code
    // elements of the tanks do not count.
    const qsizetype loading = xml.indexOf(QStringLiteral("Type=\"Loading\""));
    ASSERT_GE(loading, 0);
    const qsizetype end = xml.indexOf(QStringLiteral("</Position>"), loading);
    EXPECT_FALSE(xml.mid(loading, end - loading).contains(QStringLiteral("<CodeMin")));
}

TEST_F(XmlFileTest, CoordinatesOutsideTheTableAndResponsesWithoutTimerOrMark) {
    clsResponseObject* ro = nullptr;
    ASSERT_TRUE(SaveEditLoad([&](QString& xml) {
        // "X03" belongs to Coord(0, 3) and "Y02" to Coord(1, 2), both given a type by
        // BuildInstallation. "Z" is no axis and 64 lies beyond the table, so neither entry finds a
        // place and both coordinates end up with type 0.
        xml.replace(QStringLiteral("Name=\"X03\""), QStringLiteral("Name=\"Z03\""));
        xml.replace(QStringLiteral("Name=\"Y02\""), QStringLiteral("Name=\"X64\""));
        const qsizetype r = xml.indexOf(QStringLiteral("<ResponseObject "));
        ASSERT_GE(r, 0);
        const qsizetype end = xml.indexOf(QStringLiteral("/>"), r);
        QString element = xml.mid(r, end - r);
        // The blank before the name keeps the pattern from matching a longer attribute name that
        // ends in "Timer", and takes the separator out too.
        element.remove(QRegularExpression(QStringLiteral(" Timer=\"[^\"]*\"")));
        element.remove(QRegularExpression(QStringLiteral(" UserDefined=\"[^\"]*\"")));
        // The length is that of the old element, since the shortened text no longer spans the
        // range to be replaced.
        xml.replace(r, end - r, element);
    }));
    clsRobot* r1 = Robot(1);
    EXPECT_EQ(r1->Coord(0, 3)->Typ(), 0);
    EXPECT_EQ(r1->Coord(1, 2)->Typ(), 0);
    ASSERT_GT(gResponseObjects.Count(), 0);
    // This relies on the first response element in the file being the first object in the
    // collection. Missing attributes read as 0 and false.
    ro = gResponseObjects.Objects().front();
    EXPECT_EQ(ro->Timer, 0.0);
    EXPECT_FALSE(ro->UserDefined);
}

TEST_F(XmlFileTest, ElementsThatAreNoClassArePassedOverWithTheirSubtree) {
    const int positions = gLinePositions.Count();
    ASSERT_TRUE(SaveEditLoad([](QString& xml) {
        // The inner Position is a class the reader knows. It must still not appear, because
        // nothing below an unknown element is read; otherwise it would be attached to a wrong
        // parent.
        xml.replace(QStringLiteral("<Cleaning_Line "),
                    QStringLiteral("<Gadget ID=\"901\" Text=\"g\"><Position ID=\"902\" Type=\"Tank\" "
                                   "Text=\"hidden\"/></Gadget><Cleaning_Line "));
    }));
    // A key is the element's ID followed by "K", so ID 901 would be found as "901K".
    EXPECT_EQ(gNodes().FindByKey(QStringLiteral("901K")), nullptr);
    EXPECT_EQ(gNodes().FindByKey(QStringLiteral("902K")), nullptr);
    EXPECT_EQ(gLinePositions.Count(), positions);
}

// What the reader passes over is told as the text reader tells it: one warning with each
// element's line in the file, what it was and why, and the file's path.
TEST_F(XmlFileTest, ElementsPassedOverAreToldInOneWarning) {
    ASSERT_TRUE(SaveEquipmentXML(false, false, false));
    QString xml = ReadUtf8(xmlPath);
    xml.replace(QStringLiteral("<Cleaning_Line "),
                QStringLiteral("<Gadget ID=\"901\" Text=\"g\"/>\n<Cleaning_Line "));
    const qsizetype tank = xml.indexOf(QStringLiteral("Type=\"Tank\""));
    ASSERT_GT(tank, 0);
    // The second foreign element goes in after the line of the tank's start tag and so becomes a
    // child of the position, which shows that nested elements are reported as well as those near
    // the top.
    const qsizetype tankEnd = xml.indexOf(QLatin1Char('\n'), tank);
    xml.insert(tankEnd + 1,
               QStringLiteral("<Time_Machine ID=\"902\"><Position ID=\"903\"/></Time_Machine>\n"));
    WriteUtf8(xmlPath, xml);
    const auto lineOf = [&xml](const QString& what) {
        return xml.left(xml.indexOf(what)).count(QLatin1Char('\n')) + 1;
    };

    product.prompter.shown.clear();
    // Validation is on here, unlike in SaveEditLoad, so the schema complains about "Gadget" in a
    // box of its own before the reader's list is looked at.
    product.prompter.ExpectBox(QStringLiteral("Element 'Gadget': This element is not expected."));
    product.prompter.ExpectBox(QStringLiteral("Gadget 901K (unknown class)"));
    EXPECT_TRUE(LoadEquipmentXML(xmlPath));
    // Only boxes with the reader's opening words are collected, which leaves the schema's warning
    // out of the count.
    QStringList warnings;
    for (const auto& shown : product.prompter.shown)
        if (shown.text.startsWith(QStringLiteral("Not everything in the project could be loaded:")))
            warnings << shown.text;
    ASSERT_EQ(warnings.size(), 1) << product.prompter.Texts().join('|').toStdString();
    // An underscore in the element name is shown as a blank, so "Time_Machine" is told as "Time
    // Machine". The Position inside it gets no line of its own.
    EXPECT_EQ(warnings[0], QStringLiteral("Not everything in the project could be loaded:\r\n") +
                               QStringLiteral("Line %1: Gadget 901K (unknown class)\r\n")
                                   .arg(lineOf(QStringLiteral("<Gadget"))) +
                               QStringLiteral("Line %1: Time Machine 902K (unknown class)\r\n")
                                   .arg(lineOf(QStringLiteral("<Time_Machine"))) +
                               xmlPath);
    EXPECT_EQ(gNodes().FindByKey(QStringLiteral("903K")), nullptr);

    // A file read without a fault tells nothing.
    ASSERT_TRUE(SaveEquipmentXML(false, false, false));
    // The save just before rewrote the file from the model, which never took in the foreign
    // elements; the earlier boxes are dropped so that an empty list means a silent load.
    product.prompter.shown.clear();
    EXPECT_TRUE(LoadEquipmentXML(xmlPath));
    EXPECT_TRUE(product.prompter.shown.empty()) << product.prompter.Texts().join('|').toStdString();
}

TEST_F(XmlFileTest, AFileThatDoesNotParseLeavesTheInstallation) {
    const int robots = gRobots.Count();
    WriteUtf8(xmlPath,
              QStringLiteral("<?xml version=\"1.0\"?>\n<Root>\n  <FileStatus>\n  </Status>\n</Root>\n"));
    product.prompter.AnswerMessage(MsgResult::OK);
    product.prompter.ExpectBox(QStringLiteral("Could not load document!"));
    EXPECT_FALSE(LoadEquipmentXML(xmlPath));
    ASSERT_EQ(product.prompter.shown.size(), 1u);
    EXPECT_EQ(product.prompter.shown[0].title, QStringLiteral("Could not load document!"));
    EXPECT_EQ(product.prompter.shown[0].icon, MsgIcon::Critical);
    EXPECT_TRUE(product.prompter.shown[0].text.contains(QStringLiteral("Row: 4, Col:")))
        << product.prompter.shown[0].text.toStdString();
    // The offending source line closes the message, without its two leading blanks.
    EXPECT_TRUE(product.prompter.shown[0].text.endsWith(QStringLiteral("\r\n</Status>")));
    EXPECT_EQ(gRobots.Count(), robots);

    // An empty file is told in words of its own rather than as a parse error. The list of boxes
    // goes on from the first part, hence two.
    WriteUtf8(xmlPath, QString());
    product.prompter.AnswerMessage(MsgResult::OK);
    product.prompter.ExpectBox(QStringLiteral("The file was empty!"));
    EXPECT_FALSE(LoadEquipmentXML(xmlPath));
    ASSERT_EQ(product.prompter.shown.size(), 2u);
    EXPECT_TRUE(product.prompter.shown[1].text.startsWith(QStringLiteral("The file was empty!")));
    EXPECT_EQ(gRobots.Count(), robots);

    // A missing file gives false without a message.
    EXPECT_FALSE(LoadEquipmentXML(Install(QStringLiteral("none.qvgx"))));
    EXPECT_EQ(product.prompter.shown.size(), 2u);
    EXPECT_EQ(gRobots.Count(), robots);
}

TEST_F(XmlFileTest, APanelComesBackShownAndFixedWithoutItsType) {
    clsPanel* panel = gInstallation->Panel();
    ASSERT_NE(panel, nullptr);
    // The flag is on while the type is set, so that SetTyp asks no questions, and is off again
    // before the save.
    gLoadingInstallation = kTrue;
    panel->SetTyp(QStringLiteral("Pulpit"));
    gLoadingInstallation = kFalse;
    panel->SetFixed(true);
    panel->SetVisible(false);
    ASSERT_TRUE(SaveEditLoad([](QString&) {}));
    // The panel is fetched again because the load rebuilds the installation, and the pointer from
    // before must not be used.
    panel = gInstallation->Panel();
    EXPECT_TRUE(panel->Fixed());
    // It was hidden before the save, yet a loaded panel is visible; only the fixed state is
    // carried over.
    EXPECT_TRUE(panel->Visible());
    EXPECT_NE(panel->Typ(), QStringLiteral("Pulpit"));
}

} // namespace
} // namespace orbel::test

namespace orbel::test {
namespace {

// The programmer version is chosen once the robots are read: a line of one robot has no
// configured flags, as when its text file is read.
TEST_F(XmlFixture, AOneRobotLineKeepsItsConfiguredFlags) {
    // The answers are the number of robots and then the number of line positions.
    product.prompter.AnswerInput(QStringLiteral("1"));
    product.prompter.AnswerInput(QStringLiteral("3"));
    ASSERT_TRUE(NewInstallation());
    SelectProgrammerVersion(ProgrammerVersionNames().front());
    ASSERT_EQ(gConfigFlags, 0);
    gProjectFile = Install(QStringLiteral("One.qvgx"));
    ASSERT_TRUE(SaveEquipmentXML(false, false, false));
    // Set only in memory and after the save, so the 0 expected below shows that choosing the
    // version during the load replaced it.
    gConfigFlags = 48;
    ASSERT_TRUE(LoadEquipmentXML(gProjectFile));
    EXPECT_EQ(gSelectedProgrammerVersion, ProgrammerVersionNames().front());
    EXPECT_EQ(gConfigFlags, 0);
}

} // namespace
} // namespace orbel::test

namespace orbel::test {
namespace {

// Classes whose elements other parts of the program write keep their identity and place:
// "ID", "Text" and (except a maintenance) "Type".
TEST_F(XmlFixture, ClassesWithoutAnElementOfTheirOwnKeepTheirIdentity) {
    BuildInstallation();
    ModelObject* maintenance = AddOfClass(Position(3), QStringLiteral("Maintenance"));
    ASSERT_NE(maintenance, nullptr);
    maintenance->SetText(QStringLiteral("Filter change"));
    // The key is kept as text, since it outlasts the load while the object pointer does not.
    const QString key = maintenance->Key();
    gProjectFile = Install(QStringLiteral("Plant.qvgx"));
    ASSERT_TRUE(SaveEquipmentXML(false, false, false));
    const QString xml = ReadUtf8(gProjectFile);
    const qsizetype at =
        xml.indexOf(QStringLiteral("<Maintenance ID=\"%1\" Text=\"Filter change\"").arg(KeyNumberOf(key)));
    EXPECT_GE(at, 0) << xml.toStdString();
    ASSERT_TRUE(LoadEquipmentXML(gProjectFile));
    ModelObject* back = gNodes().FindByKey(key);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->ClassName(), QStringLiteral("Maintenance"));
    EXPECT_EQ(back->Text(), QStringLiteral("Filter change"));
    // Position(3) is evaluated after the load, so this compares with the newly read position.
    EXPECT_EQ(back->Parent(), Position(3));
}

} // namespace
} // namespace orbel::test

namespace orbel::test {
namespace {

// The position ID of code 16 (the old ID of code 136) and other control characters, which no
// XML file may hold, never make the file unreadable: the ID is written as the old one and
// comes back; other control characters are left out.
TEST_F(XmlFixture, ControlCharactersNeverMakeTheFileUnreadable) {
    BuildInstallation();
    clsMasterBasket* mb = GetAllMasterBaskets().front();
    gLoadingInstallation = kTrue;
    // The character with code 16 sits in the middle of the sequence, so losing it would shift the
    // IDs after it.
    const QString sequence = QStringLiteral("01") + QChar(16) + QStringLiteral("5");
    mb->SetSequence(sequence);
    gLoadingInstallation = kFalse;
    // Code 1 has no replacement: it is dropped on writing, and the text comes back as "Tank4".
    Position(4)->SetText(QStringLiteral("Tank") + QChar(1) + QStringLiteral("4"));
    const QString key = mb->Key();
    gProjectFile = Install(QStringLiteral("Plant.qvgx"));
    ASSERT_TRUE(SaveEquipmentXML(false, false, false));
    // Exit code 0 means that the file is well-formed and also satisfies the schema with the
    // replaced ID.
    EXPECT_EQ(Xmllint(ProcessSchemaPath(), gProjectFile), 0);
    ASSERT_TRUE(LoadEquipmentXML(gProjectFile));
    auto* back = dynamic_cast<clsMasterBasket*>(gNodes().FindByKey(key));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Sequence(), sequence);
    EXPECT_EQ(Position(4)->Text(), QStringLiteral("Tank4"));
}

} // namespace
} // namespace orbel::test

namespace orbel::test {
namespace {

// A class whose element cannot be read.
class FailingReader : public ModelObject {
public:
    FailingReader() : ModelObject(QStringLiteral("Failing Reader")) {}
    void ReadDataXML(_xmlNode* element) override {
        (void)element;
        throw OrbelError(QStringLiteral("element refused"));
    }
};
// Registering the class lets the reader create an object for "Failing_Reader" and call
// ReadDataXML, which throws. Without it the element would only be listed as an unknown class. The
// registration is made at program start and holds for the other tests in the program too.
const ClassRegistration kFailingReader{QStringLiteral("Failing Reader"),
                                       [] { return std::make_unique<FailingReader>(); }};

// An element that fails is passed over, the rest is read, and the error is told with the
// path: the load counts as failed, and the path is not remembered.
TEST_F(XmlFixture, AnElementThatFailsIsPassedOverAndTheLoadFails) {
    BuildInstallation();
    gProjectFile = Install(QStringLiteral("Plant.qvgx"));
    ASSERT_TRUE(SaveEquipmentXML(false, false, false));
    QString xml = ReadUtf8(gProjectFile);
    xml.replace(QStringLiteral("<Cleaning_Line "),
                QStringLiteral("<Failing_Reader ID=\"950\"/><Cleaning_Line "));
    // Another name than the saved project's, so that the last check can tell whether this path was
    // remembered.
    const QString path = Install(QStringLiteral("Failing.qvgx"));
    WriteUtf8(path, xml);
    product.prompter.AnswerMessage(MsgResult::OK); // the schema's warning
    product.prompter.AnswerMessage(MsgResult::OK); // the error
    product.prompter.ExpectBox(QStringLiteral("Element 'Failing_Reader': This element is not expected."));
    product.prompter.ExpectBox(QStringLiteral("element refused"));
    EXPECT_FALSE(LoadEquipmentXML(path));
    ASSERT_EQ(product.prompter.shown.size(), 2u);
    EXPECT_EQ(product.prompter.shown[1].text, QStringLiteral("element refused\r\n") + path);
    // Both robots are present although the refused element stands before the cleaning line: the
    // failure ends that element, not the reading.
    EXPECT_EQ(gRobots.Count(), 2);
    EXPECT_NE(GetSetting(QStringLiteral("Globals"), QStringLiteral("Path")), path);
}

} // namespace
} // namespace orbel::test
