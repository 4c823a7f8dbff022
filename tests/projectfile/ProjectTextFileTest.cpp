/*
 * Checks how the installation becomes project text and how that text becomes an installation
 * again. Most tests build or load a model, save it, and compare bytes, objects or global option
 * values; others feed in handwritten files that are old, incomplete or invalid.
 * GetInstallationString() makes the text without the trailer, SaveEquipment() writes it to the
 * path in gProjectFile, and LoadEquipment() replaces the open installation with what it reads.
 * Since the model and the options are globals, the fixture clears them before and after each test.
 */
#include "SampleLine.h"
#include "support/TestProduct.h"

#include "generator/ProgrammerVersions.h"
#include "model/files/ProjectTextFile.h"
#include "model/installation/ClearInstallation.h"
#include "model/installation/DisplayOptions.h"
#include "model/installation/GeneratorOptions.h"
#include "model/installation/RegisterInstruments.h"
#include "model/objects/CoordinateTable.h"
#include "model/objects/ImageFiles.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/ModelTree.h"
#include "model/objects/ProgrammerVersionChoice.h"
#include "model/objects/SimulationLink.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsCleaningLine.h"
#include "model/objects/clsIOModule.h"
#include "model/objects/clsInstallation.h"
#include "model/objects/clsOutput.h"
#include "model/objects/clsPanel.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsProgrammer.h"
#include "model/objects/clsResponseObject.h"
#include "model/objects/clsRobot.h"
#include "model/queries/IOLookups.h"
#include "model/queries/InstallationServices.h"
#include "model/wiring/DefaultWiring.h"
#include "platform/TextFile.h"
#include "shell/ProjectSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace orbel;
using orbel::test::BuildSampleLine;
using orbel::test::WithoutTrailer;

namespace {

const QString kFixture = QStringLiteral("Two Robot Line.qvg");

// A file that cannot be opened gives an empty array, the same as an empty file, so a comparison of
// two results needs a separate check that something was read.
QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// No line break follows the trailer, so it is whatever stands after the last CR LF; adding 2 steps
// over that pair. In "a\r\nb" the break is at 1 and the result starts at 3, giving "b". Without a
// break the whole input is the last line.
QByteArray LastLine(const QByteArray& bytes) {
    const qsizetype last = bytes.lastIndexOf("\r\n");
    return last < 0 ? bytes : bytes.mid(last + 2);
}

class ProjectTextFile : public ::testing::Test {
protected:
    void SetUp() override {
        // Clearing comes first because a test of another group may have left an installation open.
        // The values set below are not among those it resets.
        ClearInstallation();
        // Read from a project's blocks and kept when it is closed (the program's settings hold
        // them too): what a new project has, whatever a test before left.
        gAlertsTimerInterval = 10000;
        gRobotsWidth = 0;
        gSelectedProgrammerVersion.clear();
        // The programmer versions the start finds in "Codes".
        gProgrammerVersionFiles = {product.Path(QStringLiteral("Codes/Ver 12.01.qvs"))};
    }
    void TearDown() override {
        ClearInstallation();
        gProgrammerVersionFiles.clear();
    }
    // A copy of a fixture in the test's own folder.
    QString Copy(const QString& name) {
        const QString target = product.Path(name);
        QFile::copy(test::FixturePath(name), target);
        // The copy inherits the fixture's permissions; owner write is added so that it does not
        // open as a read-only file.
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
        return target;
    }
    // Saves the open installation under path and reads the bytes back.
    QByteArray SaveAs(const QString& path, bool saveAsNew = false, bool lock = false) {
        gProjectFile = path;
        // This has to be EXPECT_TRUE: the fatal ASSERT macros return without a value and do not
        // compile in a function that returns bytes.
        EXPECT_TRUE(SaveEquipment(saveAsNew, lock));
        return ReadBytes(path);
    }
    test::TestProduct product;
};

} // namespace

// The sample line built in code gives the fixture's text, byte for byte, up to the
// trailer. With ORBEL_WRITE_FIXTURES set the fixture is written anew instead (after a
// deliberate change of the format, to be reviewed like any code change).
TEST_F(ProjectTextFile, SampleLineBuiltInCodeEqualsTheFixture) {
    BuildSampleLine();
    // The text already ends with a line break, so the added one makes the empty line before the
    // trailer. The comparison is made on encoded bytes because the file is Windows-1252, where a
    // letter such as ä is one byte.
    const QByteArray text = EncodeCp1252(GetInstallationString(false) + QStringLiteral("\r\n"));
    if (qEnvironmentVariableIsSet("ORBEL_WRITE_FIXTURES")) {
        // A fixed date, computer and user make the rewritten fixture the same wherever and
        // whenever it is produced.
        WriteBinaryFile(
            test::FixturePath(kFixture),
            text + EncodeCp1252(MakeTrailer({}, QDateTime(QDate(2026, 12, 14), QTime(9, 30)),
                                            QStringLiteral("WORKSHOP-PC"), QStringLiteral("engineer"))));
        // GTEST_SKIP leaves the test here, so the text is not compared with the file just made
        // from it.
        GTEST_SKIP() << "fixture written";
    }
    const QByteArray fixture = ReadBytes(test::FixturePath(kFixture));
    // Without this check a missing fixture would also match a missing sample project in the last
    // comparison, both being empty.
    ASSERT_FALSE(fixture.isEmpty());
    EXPECT_EQ(text, WithoutTrailer(fixture));
    // The shipped sample project is the same installation.
    EXPECT_EQ(
        WithoutTrailer(ReadBytes(test::StagedProduct() + QStringLiteral("/Installations/Sample Line.qvg"))),
        WithoutTrailer(fixture));
}

TEST_F(ProjectTextFile, OpenAndSaveKeepsEveryByteButTheTrailer) {
    const QString path = Copy(kFixture);
    const QByteArray before = ReadBytes(path);
    ASSERT_TRUE(LoadEquipment(path));
    EXPECT_EQ(gProjectFile, path);
    EXPECT_FALSE(gProjectLocked);
    const QByteArray after = SaveAs(path);
    // The trailer holds the time of the save and the user, so it differs between two saves of the
    // same model and is left out.
    EXPECT_EQ(WithoutTrailer(after), WithoutTrailer(before));
    // A plain save writes no lock marker, so the date comes first on the line.
    EXPECT_TRUE(LastLine(after).startsWith("[DateAndUser = ")) << LastLine(after).constData();
    EXPECT_TRUE(LastLine(after).endsWith("]"));
    // An empty line stands before the trailer.
    EXPECT_TRUE(WithoutTrailer(after).endsWith("\r\n\r\n"));
}

TEST_F(ProjectTextFile, LoadedModelMatchesTheSavedOne) {
    const QString path = Copy(kFixture);
    ASSERT_TRUE(LoadEquipment(path));
    // Fatal, because the next lines take robots 0 and 1 without a further check.
    ASSERT_EQ(gRobots.Count(), 2);
    EXPECT_EQ(gLinePositions.Count(), 10);
    clsRobot* a = gRobots.Objects()[0];
    clsRobot* b = gRobots.Objects()[1];
    auto* io = ObjectsOfClass<clsIOModule>(clsIOModule::kClassName, nullptr, true).front();
    // Wiring, responses, coordinates, DPU inputs and registrations come back. The lid of the
    // transfer position inside the module is driven by the IO module (the default wiring).
    ASSERT_EQ(io->Output(2)->ConnectedAccessories().size(), 1u);
    clsAccessory* lid = io->Output(2)->ConnectedAccessories()[0];
    EXPECT_EQ(lid->Typ(), QStringLiteral("Lid"));
    // The lid's parent is its position, and the parent of that is the module, which shows that the
    // lid came back inside the module and not directly on the line.
    EXPECT_EQ(lid->Parent()->Parent()->ClassName(), QStringLiteral("Module"));
    EXPECT_EQ(io->Output(2)->Action, QStringLiteral("Opening"));
    // Outputs 2 and 3 drive the same lid object, compared by pointer. Had loading made a second
    // lid for the second wire, this would fail.
    EXPECT_EQ(io->Output(3)->ConnectedAccessories(), std::vector<clsAccessory*>{lid});
    ASSERT_EQ(lid->ResponseObjects().size(), 2u);
    EXPECT_EQ(lid->ResponseObjects()[0]->InputO.get(), io->Input(2));
    EXPECT_EQ(lid->ResponseObjects()[0]->Robot.get(), nullptr);
    EXPECT_DOUBLE_EQ(lid->ResponseObjects()[0]->DelaySeconds(), 1);
    EXPECT_EQ(io->Input(2)->Action, QStringLiteral("Opened"));
    // A robot's lid answers on its own unit.
    clsAccessory* hotAirLid = b->Programmer()->Output(2)->ConnectedAccessories().at(0);
    ASSERT_EQ(hotAirLid->ResponseObjects().size(), 2u); // opened and closed
    EXPECT_EQ(hotAirLid->ResponseObjects()[0]->InputO.get(), b->Programmer()->Input(2));
    EXPECT_EQ(hotAirLid->ResponseObjects()[0]->Robot.get(), b);
    // An output wired to an accessory and to an input: the input's line keeps the report flag.
    clsOutput* both = a->Programmer()->Output(16);
    // The input and the accessory below share output 16, so reading the input's wire must not
    // replace the accessory's, nor the other way round.
    EXPECT_EQ(a->Programmer()->Input(16)->ObjectOutput(), both);
    ASSERT_EQ(both->ConnectedAccessories().size(), 1u);
    EXPECT_TRUE(both->ConnectedAccessories()[0]->ReportValues);
    EXPECT_EQ(both->Action, QStringLiteral("Activation"));
    EXPECT_EQ(io->Input(8)->ObjectOutput(), io->Output(8));
    // A response on an IO module input has no robot.
    ModelObject* pump = io->Input(7)->ObjectNode();
    ASSERT_NE(pump, nullptr);
    auto responses = dynamic_cast<clsAccessory*>(pump)->ResponseObjects();
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(responses[0]->InputO.get(), io->Input(7));
    EXPECT_EQ(responses[0]->Robot.get(), nullptr);
    EXPECT_DOUBLE_EQ(responses[0]->DelaySeconds(), 2);
    // Loc is read through a dereference, and the half shows that the decimals survive the text
    // form.
    EXPECT_DOUBLE_EQ(*a->Coord(0, 2)->Loc, 1250.5);
    EXPECT_EQ(a->Coord(1, 2)->Typ(), 28);
    EXPECT_EQ(gDPUInputs.Count(), 1);
    ASSERT_EQ(gRegisterInstruments.size(), 1u);
    EXPECT_EQ(gRegisterInstruments[0].intervalMs, 10000);
    EXPECT_EQ(gSelectedProgrammerVersion, QStringLiteral("Ver 12.01.qvs"));
    EXPECT_EQ(gCheckUSandIR, 1);
    // Keys go on after the highest key read.
    long highest = 0;
    // Were the counter lower than a key in use, a node added later could get a key that is already
    // taken.
    for (ModelObject* n : gNodes().Nodes())
        highest = std::max(highest, n->KeyNumber());
    EXPECT_EQ(gNodeKeyCounter, highest);
}

// A TAB and line breaks in a description, and markers typed into texts, survive a save and
// a load and change nothing else.
TEST_F(ProjectTextFile, TypedTextsSurviveAndNeverActAsMarkers) {
    BuildSampleLine();
    ModelObject* pos = gLinePositions.Objects()[2];
    // Each piece would change the project if the reader took it for structure: the TAB, the line
    // breaks, the lock marker, an option line, and a line shaped like the record of a second root.
    const QString description = QStringLiteral("first\tcolumn\r\nsecond line\r\n[Locked = 111]\r\n"
                                               "[Limit to one basket] = 0\r\n0000\x1bInstallation");
    pos->SetDescription(description);
    pos->SetText(QStringLiteral("\t[Particular Positions] = XYZ"));
    // The key is kept because it is the same after loading, while the node behind the pointer is
    // gone once the installation is cleared.
    const QString key = pos->Key();
    const QString path = product.Path(QStringLiteral("Typed.qvg"));
    SaveAs(path);
    ClearInstallation();
    ASSERT_TRUE(LoadEquipment(path));
    ModelObject* back = gNodes().FindByKey(key);
    ASSERT_NE(back, nullptr);
    // ESC cannot stand in a field; everything else comes back as typed.
    QString expected = description;
    expected.remove(QChar(27));
    EXPECT_EQ(back->Description(), expected);
    EXPECT_EQ(back->Text(), QStringLiteral("\t[Particular Positions] = XYZ"));
    EXPECT_FALSE(gProjectLocked);
    // This option is stored the other way round, so the typed "[Limit to one basket] = 0" would
    // have turned it on if it had been read as a marker.
    EXPECT_FALSE(gAcceptMoreThanOneBasket);
    EXPECT_TRUE(gParticularPositions.isEmpty());
    // Locking takes away the owner's write permission, so a writable file is a second sign that
    // the typed lock marker had no effect.
    EXPECT_TRUE(QFile::permissions(path) & QFileDevice::WriteOwner);
    // One top-level node means that the typed "0000" line did not become another root.
    EXPECT_EQ(gNodes().TopLevel().size(), 1u);
}

TEST_F(ProjectTextFile, TrailersOfSaveAsLockAndSave) {
    BuildSampleLine();
    const QString path = product.Path(QStringLiteral("Trailer.qvg"));
    // The three kinds of save differ at the start of the trailer: Save As writes a 0 marker,
    // locking writes 111, and a plain save writes none. Locking has to come last here, since no
    // save succeeds after it.
    EXPECT_TRUE(LastLine(SaveAs(path, true, false)).startsWith("[Locked = 0][DateAndUser = "));
    EXPECT_TRUE(LastLine(SaveAs(path, false, true)).startsWith("[Locked = 111][DateAndUser = "));
    EXPECT_TRUE(gProjectLocked);
    EXPECT_FALSE(QFile::permissions(path) & QFileDevice::WriteOwner);
    // A locked project writes nothing.
    const QByteArray locked = ReadBytes(path);
    EXPECT_FALSE(SaveEquipment(false, false));
    EXPECT_EQ(ReadBytes(path), locked);
    // Reading it back: locked.
    ASSERT_TRUE(LoadEquipment(path));
    EXPECT_TRUE(gProjectLocked);
    // The date is written in the one fixed form.
    const QString trailer = MakeTrailer(kLockedMarker, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)),
                                        QStringLiteral("PC"), QStringLiteral("me"));
    EXPECT_EQ(trailer, QStringLiteral("[Locked = 111][DateAndUser = 2026-01-02 03:04:05 \u00A7 PC\\me]"));
}

TEST_F(ProjectTextFile, XmlAndBackupNamesSaveToTheTextFile) {
    BuildSampleLine();
    const QString base = product.Path(QStringLiteral("Named"));
    for (const QString& ext : {QStringLiteral(".qvgx"), QStringLiteral(".qvgk")}) {
        // The text file of the round before is removed, otherwise the second extension would pass
        // on the file that the first one left.
        QFile::remove(base + QStringLiteral(".qvg"));
        gProjectFile = base + ext;
        EXPECT_TRUE(SaveEquipment(false, false));
        EXPECT_TRUE(QFileInfo::exists(base + QStringLiteral(".qvg"))) << ext.toStdString();
        EXPECT_FALSE(QFileInfo::exists(base + ext));
    }
}

TEST_F(ProjectTextFile, FailedWriteKeepsTheOldFileAndReportsFailure) {
    BuildSampleLine();
    QDir(product.ProductFolder()).mkdir(QStringLiteral("ro"));
    const QString folder = product.Path(QStringLiteral("ro"));
    const QString path = folder + QStringLiteral("/Project.qvg");
    WriteTextFile(path, QStringLiteral("old content"));
    // The folder loses its write permission while the old file keeps its own. The save therefore
    // has to fail because it cannot create an entry in the folder, and must not have started to
    // overwrite the file in place.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    gProjectFile = path;
    // The expected box is announced before the call that raises it, so the prompter knows of it
    // when it appears.
    product.prompter.ExpectBox(QStringLiteral("Cannot write file ") + path);
    EXPECT_FALSE(SaveEquipment(false, false));
    // Permission is given back at once, because files cannot be deleted from a folder that is not
    // writable.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(ReadBytes(path), QByteArray("old content"));
    EXPECT_TRUE(product.prompter.Saw(path));
}

TEST_F(ProjectTextFile, EmptyTreeGivesEmptyTextAndSavesNothing) {
    EXPECT_TRUE(GetInstallationString(false).isEmpty());
    // A usable path is set so that the refusal comes from the empty tree and not from a missing
    // file name.
    gProjectFile = product.Path(QStringLiteral("Empty.qvg"));
    EXPECT_FALSE(SaveEquipment(false, false));
    EXPECT_FALSE(QFileInfo::exists(gProjectFile));
}

TEST_F(ProjectTextFile, RootOnlyHasEveryBlockInOrder) {
    // Set before the text is made, so that the record "Positions Visible = 0" in the list below is
    // a known value.
    SetPositionsVisible(false);
    std::unique_ptr<ModelObject> root = CreateObjectOfClass(QStringLiteral("Installation"));
    AddObjectNode(nullptr, tvwLast, root);
    const QString t = GetInstallationString(false);
    // Blocks without content still have their headings. Entries that end in "= " stop before a
    // value that varies, such as a version. Strings are split after \x1b where a digit follows,
    // because a hex escape takes in all hex digits after it: \x1b0 would be one character.
    const QStringList order = {
        QStringLiteral("[Settings]"),
        QStringLiteral("\r\n[Settings]END\r\n[DPUinputs]\r\n[DPUinputs]END"),
        QStringLiteral("\r\n[Register Instruments]\r\n[End Instruments]"),
        QStringLiteral("\r\n[Graph and Typ]\r\n[Graph and Typ]END"),
        QStringLiteral("\r\nRight to Left = 0\x1bPositions Visible = 0"),
        QStringLiteral("\r\n0000\x1bInstallation\x1b"),
        QStringLiteral("\r\n[Programmer Version] = "),
        QStringLiteral("\r\n[Robot Top Margin] = 5%"),
        QStringLiteral("\r\n[Robots Width]\r\n0"),
        QStringLiteral("\r\n[All Responses]\r\n[Inputs]\r\n[External Inputs]\r\n[Outputs]"
                       "\r\n16\x1b"
                       "0\x1b"
                       "16\x1b"
                       "16\x1b"
                       "64\x1b"
                       "0\x1b"
                       "\r\n[External Outputs]\r\n[Instruments]\r\n[Coordinates Location]"
                       "\r\n5\x1b\r\n500\x1b\r\n10\x1b\r\n110\x1b\r\n40\x1b\r\n80\x1b\r\n30\x1b"),
        QStringLiteral("\r\n[Orbel Project Version] = "),
        QStringLiteral("\r\n[File Produced With] = "),
        QStringLiteral("\r\n[Limit to one basket] = 1\r\n[Particular Positions] = "
                       "\r\n[Include Basket Authorization] = 0\r\n[Check US and IR] = 0"
                       "\r\n[Leave lids open] = 0\r\n[Uses Long Sequence] = 0"
                       "\r\n[DefaultCellAssociations] = \r\n")};
    qsizetype at = 0;
    for (const QString& block : order) {
        // Each search starts where the previous block ended, so the blocks must come in this order
        // and cannot overlap, though other text may stand between them. "[Settings]" found at 0
        // moves the start to 10. A missing block gives -1, which is less than the start and fails.
        const qsizetype found = t.indexOf(block, at);
        ASSERT_GE(found, at) << block.toStdString();
        at = found + block.size();
    }
    // The last block ends exactly at the end of the text, so nothing follows the option lines.
    EXPECT_EQ(at, t.size());
    EXPECT_TRUE(t.startsWith(QStringLiteral("[Settings]\r\nSaved using language = ")));
}

// The settings block: an alarm rate of 45 s, a port provider other than Greenleaf and no
// collision line read as the settings say, and are written back in the block's order.
TEST_F(ProjectTextFile, SettingsBlockReadAndWrittenBack) {
    // The option is turned off first, so the value of true expected after loading can come from
    // nothing but the treatment of the missing line.
    gCheckRobotCollisions = kFalse;
    const QString block = QStringLiteral("\r\nAlarms Refresh rate (10 to 60 seconds) = 45"
                                         "\r\nPort Provider (Greenleaf or Sax or MSComm) = Sax\r\n");
    const QString project =
        QStringLiteral("[Settings]") + block +
        QStringLiteral("[Settings]END\r\n0000\x1bInstallation\x1b"
                       "1K\x1b\x1bInstallation\x1b\x1b\r\n[Orbel Project Version] = x\r\n"
                       "[DefaultCellAssociations] = \r\n"); // the last option line: not cut short
    const QString path = product.Path(QStringLiteral("Settings.qvg"));
    WriteTextFile(path, project);
    ASSERT_TRUE(LoadEquipment(path));
    // The file holds seconds and the global milliseconds: 45 becomes 45000.
    EXPECT_EQ(gAlertsTimerInterval, 45000);
    // "Sax" is not taken over; the provider becomes Greenleaf, and that is also what the next save
    // writes.
    EXPECT_EQ(gPortProvider, QStringLiteral("Greenleaf"));
    EXPECT_EQ(gCheckRobotCollisions, kTrue);
    const QString written = GetInstallationString(false);
    const qsizetype end = written.indexOf(QStringLiteral("\r\n[Settings]END"));
    // The part before the end marker splits into 21 pieces. Piece 0 is the heading, so piece 12 is
    // the twelfth setting. Inserting or dropping a setting shifts the indexes checked below.
    const QStringList lines = written.left(end).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 21);
    EXPECT_EQ(lines[12], QStringLiteral("Alarms Refresh rate (10 to 60 seconds) = 45"));
    EXPECT_EQ(lines[14], QStringLiteral("Port Provider (Greenleaf or Sax or MSComm) = Greenleaf"));
    EXPECT_EQ(lines[18], QStringLiteral("Check for Robot Collissions during Simulation (0 or 1) = 1"));
}

TEST_F(ProjectTextFile, MissingEmptyAndInvalidFiles) {
    BuildSampleLine();
    // The count serves as the sign that a failed load left the open installation alone.
    const int nodes = gNodes().Count();
    product.prompter.ExpectBox(QStringLiteral("Could not find path!"));
    EXPECT_FALSE(LoadEquipment(product.Path(QStringLiteral("none.qvg"))));
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("Could not find path!")));
    const QString empty = product.Path(QStringLiteral("empty.qvg"));
    WriteTextFile(empty, QString());
    product.prompter.ExpectBox(QStringLiteral("The file was empty!"));
    EXPECT_FALSE(LoadEquipment(empty));
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("The file was empty!")));
    // The installation stays on these two returns.
    EXPECT_EQ(gNodes().Count(), nodes);
    // This case comes last because it empties the tree: the file has content but no root record,
    // and by the time that is noticed the old installation has been cleared.
    const QString invalid = product.Path(QStringLiteral("invalid.qvg"));
    WriteTextFile(invalid, QStringLiteral("[Settings]\r\n[Settings]END\r\nno records"));
    product.prompter.ExpectBox(QStringLiteral("Not a valid qvg file"));
    EXPECT_FALSE(LoadEquipment(invalid));
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("Not a valid qvg file")));
    EXPECT_EQ(gNodes().Count(), 0);
    // The failing return has to reset the flag too, or the program would go on as if a load were
    // still running.
    EXPECT_FALSE(gLoadingInstallation);
}

// Older layouts: response lines under "[New Responses]" without their tenth field, a robot
// whose parent key is missing, old two-field coordinates without graph-type lines, an
// outputs count line of five fields and an old programmer version.
TEST_F(ProjectTextFile, OlderLayoutsAreRead) {
    // The project below asks for version 11.02, which is in neither entry. The user is told, and
    // 11.04 is chosen over 15.00.
    gProgrammerVersionFiles = {QStringLiteral("Codes/Ver 11.04.qvs"), QStringLiteral("Codes/Ver 15.00.qvs")};
    // A start value that differs from both 0 and the expected 48 shows that loading really sets
    // the flags.
    gConfigFlags = 7;
    const QString esc(QChar(27));
    // A record starts with the parent's key number in four digits, then TABs for the depth and the
    // class name, then its own key, type and text. The root has parent 0000. The position further
    // down has parent 0004, the cleaning line with key 4K, and two TABs because it is two levels
    // below the root.
    QString t = QStringLiteral("0000") + esc + QStringLiteral("Installation") + esc + QStringLiteral("1K") +
                esc + esc + QStringLiteral("Root") + esc + esc;
    t += QStringLiteral("\r\n0001") + esc + QStringLiteral("\tControl Panel") + esc + QStringLiteral("2K") +
         esc + QStringLiteral("Cabinet") + esc + QStringLiteral("Panel") + esc + esc;
    t += QStringLiteral("\r\n0001") + esc + QStringLiteral("\tRobot") + esc + QStringLiteral("3K") + esc +
         esc + QStringLiteral("Robot") + esc + esc;
    // There is no node 99K, so this robot cannot be placed. It is left out and named in the
    // warning, and the rest of the file still loads.
    t += QStringLiteral("\r\n0099") + esc + QStringLiteral("\tRobot") + esc + QStringLiteral("9K") + esc +
         esc + QStringLiteral("Orphan") + esc + esc;
    t += QStringLiteral("\r\n0001") + esc + QStringLiteral("\tCleaning Line") + esc + QStringLiteral("4K") +
         esc + esc + QStringLiteral("Line") + esc + esc;
    t += QStringLiteral("\r\n0004") + esc + QStringLiteral("\t\tPosition") + esc + QStringLiteral("5K") +
         esc + QStringLiteral("Tank") + esc + QStringLiteral("Tank") + esc + esc;
    t += QStringLiteral("\r\n0005") + esc + QStringLiteral("\t\t\tAccessory") + esc + QStringLiteral("6K") +
         esc + QStringLiteral("Lid") + esc + QStringLiteral("Lid") + esc + esc;
    t += QStringLiteral("\r\n[Programmer Version] = ver 11.02.qvs");
    t += QStringLiteral("\r\n[Robot Top Margin] = 12%");
    t += QStringLiteral("\r\n[Robots Width]\r\n1");
    // The line has nine fields. The last is the delay as a fraction of a day with a decimal comma:
    // 0,0000578703703703704 times 86400 seconds gives the 5 seconds expected below.
    t += QStringLiteral("\r\n[New Responses]\r\n3K") + esc + QStringLiteral("0") + esc +
         QStringLiteral("6K") + esc + QStringLiteral("2") + esc + QStringLiteral("0") + esc +
         QStringLiteral("0") + esc + QStringLiteral("1") + esc + QStringLiteral("0") + esc +
         QStringLiteral("0,0000578703703703704") + esc;
    // Five values stand here, where a save now writes six.
    t += QStringLiteral("\r\n[Inputs]\r\n[External Inputs]\r\n[Outputs]\r\n16") + esc + QStringLiteral("0") +
         esc + QStringLiteral("16") + esc + QStringLiteral("16") + esc + QStringLiteral("64") + esc;
    t += QStringLiteral("\r\n[External Outputs]\r\n[Instruments]\r\n[Coordinates Location]");
    // All seven base values are 7, which is none of the values a new project has, so a 7 found
    // after loading was read from here.
    for (int i = 0; i < 7; ++i)
        t += QStringLiteral("\r\n7") + esc;
    // After the robot's key come pairs of a coordinate and the key of its position. X1 belongs to
    // position 5K; Y1 and Y50 have an empty second field. The comma in "200,5" is a decimal sign,
    // giving 200.5.
    t += QStringLiteral("\r\n3K") + esc + QStringLiteral("X1=100") + esc + QStringLiteral("5K") + esc +
         QStringLiteral("Y1=200,5") + esc + esc + QStringLiteral("Y50=900") + esc + esc;
    t += QStringLiteral("\r\n[Orbel Project Version] = Orbel Project Version 3.9\r\n");
    const QString path = product.Path(QStringLiteral("Old.qvg"));
    WriteTextFile(path, t);
    // An old file ends without the trailer: the same warning also says it may be cut short.
    product.prompter.ExpectBox(QStringLiteral("Robot 9K (parent not found)"));
    ASSERT_TRUE(LoadEquipment(path));

    EXPECT_EQ(gRobots.Count(), 1);
    EXPECT_EQ(gNodes().FindByKey(QStringLiteral("9K")), nullptr);
    EXPECT_EQ(gConfigFlags, 48); // the version choice, not the five-field line
    EXPECT_EQ(gRobotsWidth, 1);
    // Index -1 holds the robot top margin, so "12%" in the file arrives here as 12.
    EXPECT_EQ(GraphicsLayout(-1), 12);
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("is no longer supported")));
    EXPECT_EQ(gSelectedProgrammerVersion, QStringLiteral("Ver 11.04.qvs"));
    auto* lid = dynamic_cast<clsAccessory*>(gNodes().FindByKey(QStringLiteral("6K")));
    ASSERT_NE(lid, nullptr);
    ASSERT_EQ(lid->ResponseObjects().size(), 1u);
    EXPECT_TRUE(lid->ResponseObjects()[0]->UserDefined);
    EXPECT_DOUBLE_EQ(lid->ResponseObjects()[0]->DelaySeconds(), 5);
    clsRobot* r = gRobots.Objects()[0];
    // The first index is the axis, 0 for X and 1 for Y, and the second is the number in the name:
    // "X1" is (0, 1) and "Y50" is (1, 50).
    EXPECT_DOUBLE_EQ(*r->Coord(0, 1)->Loc, 100);
    EXPECT_EQ(r->Coord(0, 1)->Position.get(), gNodes().FindByKey(QStringLiteral("5K")));
    // With no graph-type lines in the file the types are filled in on loading: 40 for X1 and Y50,
    // 28 for Y1, which also gets the tag "Low".
    EXPECT_EQ(r->Coord(0, 1)->Typ(), 40);
    EXPECT_DOUBLE_EQ(*r->Coord(1, 1)->Loc, 200.5);
    EXPECT_EQ(r->Coord(1, 1)->Typ(), 28);
    EXPECT_EQ(r->Coord(1, 1)->Tag(), QStringLiteral("Low"));
    EXPECT_EQ(r->Coord(1, 50)->Typ(), 40);
    EXPECT_DOUBLE_EQ(gCoordinateBases[3], 7);
}

TEST_F(ProjectTextFile, ClearingResetsTheInstallationWideValues) {
    BuildSampleLine();
    gProjectFile = QStringLiteral("x.qvg");
    gSavedProjectText = QStringLiteral("x");
    // This and the following assignments choose values other than the defaults, so that each check
    // after clearing proves a reset.
    gCoordinateBases[2] = 1;
    gConfigFlags = 48;
    gParticularPositions = QStringLiteral("AB");
    GraphicsLayout(-1) = 12;
    SetRightToLeft(true);
    ClearInstallation();
    EXPECT_EQ(gNodes().Count(), 0);
    EXPECT_EQ(gRobots.Count(), 0);
    EXPECT_EQ(gLinePositions.Count(), 0);
    EXPECT_EQ(gDPUInputs.Count(), 0);
    EXPECT_EQ(gNodeKeyCounter, 0);
    EXPECT_TRUE(gProjectFile.isEmpty());
    EXPECT_TRUE(gSavedProjectText.isEmpty());
    // The same 500 is the second base value in the text of a new project, which shows that the
    // array is counted from 1.
    EXPECT_EQ(gCoordinateBases[2], 500);
    EXPECT_EQ(gConfigFlags, 0);
    EXPECT_EQ(gMaxIOs, 64);
    EXPECT_EQ(GraphicsLayout(-1), 5);
    EXPECT_EQ(GraphicsLayout(5), 15);
    EXPECT_EQ(gRightToLeft, kFalse);
    // The direction belongs to the right-to-left setting and has to return to 1 together with it.
    EXPECT_EQ(gDirection, 1);
    EXPECT_TRUE(gParticularPositions.isEmpty());
    EXPECT_EQ(gInstallation, nullptr);
    // A validation run keeps its simulation factor; clearing an empty tree still resets.
    gSimFactor = 20;
    gValidationRunning = kTrue;
    ClearInstallation();
    // The flag is lowered before the next call, so that the last clearing in this test runs under
    // ordinary conditions.
    gValidationRunning = kFalse;
    EXPECT_EQ(gSimFactor, 20);
    gSimFactor = 1;
    // The tree is already empty by now. Clearing must not return early because of that, or the
    // flags set without any node would stay.
    gConfigFlags = 3;
    ClearInstallation();
    EXPECT_EQ(gConfigFlags, 0);
}

// A module output wired to an input of another module names that input by its own
// panel-wide number, so the wire comes back to the same input.
TEST_F(ProjectTextFile, ModuleOutputToAnotherModulesInput) {
    std::unique_ptr<ModelObject> rootObj = CreateObjectOfClass(QStringLiteral("Installation"));
    ModelObject* root = AddObjectNode(nullptr, tvwLast, rootObj);
    std::unique_ptr<ModelObject> panelObj = CreateObjectOfClass(QStringLiteral("Control Panel"));
    ModelObject* panel = AddObjectNode(root, tvwChild, panelObj);
    std::vector<clsIOModule*> modules;
    for (int i = 0; i < 2; ++i) {
        std::unique_ptr<ModelObject> m = CreateObjectOfClass(QStringLiteral("IO Module"));
        // AddObjectNode() takes the object over from m and returns the node in the tree, so the
        // collected pointers stay valid after m goes out of scope.
        modules.push_back(dynamic_cast<clsIOModule*>(AddObjectNode(panel, tvwChild, m)));
    }
    // Called once both modules hang under the panel and before any wire is made, since the wires
    // are written with panel-wide input numbers.
    PanelIOModules();
    // The two modules are wired crosswise here: an output of the second goes to an input of the
    // first. The next line wires the first module to itself, which has to use the same numbering.
    modules[1]->Output(1)->ConnectInput(modules[0]->Input(3));
    modules[0]->Output(2)->ConnectInput(modules[0]->Input(2));
    const QString text = GetInstallationString(false);
    const QString esc(QChar(27));
    // The first module's inputs start at 17 in the panel-wide count, so its input 3 is written as
    // 16 + 3 = 19 and its input 2 as 18.
    EXPECT_TRUE(
        text.contains(modules[1]->Key() + esc + QStringLiteral("1") + esc + QStringLiteral("19Input")));
    EXPECT_TRUE(
        text.contains(modules[0]->Key() + esc + QStringLiteral("2") + esc + QStringLiteral("18Input")));
    const QString path = product.Path(QStringLiteral("Modules.qvg"));
    SaveAs(path);
    ASSERT_TRUE(LoadEquipment(path));
    auto loaded = ObjectsOfClass<clsIOModule>(clsIOModule::kClassName, nullptr, true);
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0]->Input(3)->ObjectOutput(), loaded[1]->Output(1));
    // Input 3 exists on both modules. If the number were read as local to the module that owns the
    // output, the wire would end here instead.
    EXPECT_EQ(loaded[1]->Input(3)->ObjectOutput(), nullptr);
    EXPECT_EQ(loaded[0]->Input(2)->ObjectOutput(), loaded[0]->Output(2));
}

// A picture path read from a file is reduced to its name in the images folder; the file
// it names elsewhere is never copied.
TEST_F(ProjectTextFile, LoadingNeverCopiesPictures) {
    BuildSampleLine();
    clsPosition* loading = gLinePositions.Objects()[0];
    const QString key = loading->Key();
    const QString path = product.Path(QStringLiteral("Pictures.qvg"));
    SaveAs(path);
    QDir(product.ProductFolder()).mkdir(QStringLiteral("elsewhere"));
    const QString outside = product.Path(QStringLiteral("elsewhere/outside.png"));
    WriteTextFile(outside, QStringLiteral("not really a picture"));
    QString text = ReadTextFile(path);
    const QString esc(QChar(27));
    // Class name and key together find the record of this one position; the key alone could also
    // stand in a wire or a response.
    const qsizetype record = text.indexOf(QStringLiteral("Position") + esc + key + esc);
    ASSERT_GE(record, 0);
    // The image name is the field after this number, and two separators in a row mean that it is
    // empty. The search starts at the record found above, so earlier records are not touched.
    const QString emptyImage = QStringLiteral("13158600") + esc + esc;
    const qsizetype image = text.indexOf(emptyImage, record);
    ASSERT_GT(image, record);
    // The number is put back unchanged and the outside path goes between the two separators, as if
    // the file had been saved with it.
    text.replace(image, emptyImage.size(), QStringLiteral("13158600") + esc + outside + esc);
    WriteTextFile(path, text);
    ASSERT_TRUE(LoadEquipment(path));
    EXPECT_NE(gNodes().FindByKey(key)->Image(), outside);
    // Loading must not have made a file of that name in the images folder, although the named
    // source exists.
    EXPECT_FALSE(QFileInfo::exists(ImagePath(QStringLiteral("outside.png"))));
}

// The records of the root, the line, the panel and the module keep their own fields.
TEST_F(ProjectTextFile, RootLinePanelAndModuleRecordsRoundTrip) {
    BuildSampleLine();
    gDefaultResidenceTime = QTime(0, 3, 0);
    gLidsResponseTime = 7;
    // The file gets 10 instead of 99, and the global still holds 99 when loading starts, so the 10
    // checked below must come from the file.
    gChainStepTime = 99; // out of range: written as its default
    gSprayRampTime = 12;
    GraphicsLayout(1) = 33;
    GraphicsLayout(5) = 240;
    gMargin = 2;
    gInstallation->Defined = true;
    gCleaningLine->SetBasketCodePosition(7);
    auto* module = ObjectsOfClass<ModelObject>(QStringLiteral("Module"), nullptr, true).front();
    module->SetFixed(true);
    const QString path = product.Path(QStringLiteral("Root.qvg"));
    SaveAs(path);
    // Both are changed after the save so that the 7 and 12 expected below cannot be values left
    // over from before it.
    gLidsResponseTime = gSprayRampTime = 1;
    ASSERT_TRUE(LoadEquipment(path));
    // The time of day stands for a duration, so it is measured from midnight: three minutes are
    // 180 seconds.
    EXPECT_EQ(QTime(0, 0).secsTo(gDefaultResidenceTime), 180);
    EXPECT_EQ(gLidsResponseTime, 7);
    EXPECT_EQ(gChainStepTime, 10);
    EXPECT_EQ(gSprayRampTime, 12);
    EXPECT_EQ(GraphicsLayout(1), 33);
    EXPECT_EQ(GraphicsLayout(5), 240);
    EXPECT_EQ(gMargin, 2);
    EXPECT_TRUE(gInstallation->Defined);
    EXPECT_EQ(gCleaningLine->BasketCodePosition(), 7);
    EXPECT_TRUE(ObjectsOfClass<ModelObject>(QStringLiteral("Module"), nullptr, true).front()->Fixed());
    // The text covers what a field has to carry: line breaks, a TAB, umlauts, and an en dash,
    // which Windows-1252 has but Latin-1 lacks.
    EXPECT_EQ(gInstallation->Description(),
              QStringLiteral(
                  "Sample line\r\nTwo robots, ten positions\tone module\r\nB\u00e4der \u2013 Sp\u00fclung"));
}
