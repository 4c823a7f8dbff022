/*
 * Checks the state a run keeps in globals: the error mode, the version text, the installation
 * paths and the modes switched on by files in the install folder. The fixture puts the globals
 * back around each test, because they belong to the process and outlive a fixture. A test sets the
 * error mode or writes files into the product folder, calls the function under test, and then
 * reads the globals and the message boxes that the test product's prompter recorded. The files
 * must be in place before CheckModeFiles or DetectSourceRun is called, since those calls look at
 * the disk.
 */
#include "app/ModeFiles.h"
#include "model/files/XmlDocumentServices.h"
#include "platform/ErrorGuard.h"
#include "platform/SettingsStore.h"
#include "shell/Folders.h"
#include "shell/ShellGlobals.h"
#include "shell/VersionText.h"
#include "support/TestProduct.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace orbel;

namespace {

// A product folder of its own, the running state as at start, and helpers for files.
class RunningState : public ::testing::Test {
protected:
    // As a member it is built before SetUp and destroyed after TearDown, so the product folder and
    // the prompter exist for the whole test.
    test::TestProduct product{false};

    void SetUp() override { ResetGlobals(); }
    void TearDown() override { ResetGlobals(); }
    // Sets a delivered run with no mode on. A mode global added to the program has to be added
    // here too, or its value leaks into the next test. Counts kept in the settings store are not
    // touched.
    static void ResetGlobals() {
        gTrapErrors = kTrue;
        gOrbelMode = gBufferMode = gCycleMode = gEmulatorMode = gDebugMode = gUseInstrumentsFile = kFalse;
        gInstrumentsFilePath.clear();
    }

    QString Installed(const QString& name) const { return product.InstallFolder() + '/' + name; }

    // Creates the file or empties an existing one. With the default age of 0 the file keeps its
    // fresh time. A failed ASSERT leaves only this helper, so the calling test goes on.
    void Make(const QString& path, const QByteArray& bytes = {}, double ageHours = 0) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        if (ageHours > 0) {
            // The time can only be set while the file is open. The minus sign moves it into the
            // past: 25 hours become -90000 seconds.
            ASSERT_TRUE(f.setFileTime(CurrentDateTime().addSecs(static_cast<qint64>(-ageHours * 3600)),
                                      QFileDevice::FileModificationTime));
        }
    }
};

// The guard follows the running state's error mode, whichever of its two names sets it: a
// delivered run (any non-zero value) passes errors over, a source run shows them.
TEST_F(RunningState, TheGuardFollowsTheErrorMode) {
    struct Case {
        VBool mode;
        bool viaPlatform; // set through the guard's own name
        bool trapped;
    };
    // The value 1 checks that any non-zero mode traps, not just kTrue. The fourth row needs both
    // names to be one variable: the third left the mode on, and kFalse now arrives through the
    // other name.
    for (const Case& c : {Case{kTrue, false, true}, Case{kFalse, false, false}, Case{1, false, true},
                          Case{kFalse, true, false}, Case{kTrue, true, true}}) {
        if (c.viaPlatform)
            gGuardTrapErrors = c.mode;
        else
            gTrapErrors = c.mode;
        // The prompter keeps its boxes across rows, so a box from an earlier row would otherwise
        // satisfy Saw.
        product.prompter.shown.clear();
        EXPECT_EQ(TrapErrors(), c.trapped) << c.mode;
        EXPECT_EQ(IsSourceRun(), !c.trapped) << c.mode;
        if (!c.trapped) product.prompter.ExpectBox(QStringLiteral("Test: broken"));
        // Guard returns false in both modes and lets no exception out; the mode decides only
        // whether the box appears.
        EXPECT_FALSE(Guard("Test", [] { throw OrbelError(QStringLiteral("broken")); }));
        EXPECT_EQ(product.prompter.Saw(QStringLiteral("broken")), !c.trapped) << c.mode;
    }
}

// The first argument adds the third number (.14), the second the date, and the third the project
// name in front.
TEST_F(RunningState, VersionTextDeliveredRunUsesTheProgramFilesDate) {
    Make(ProgramFilePath());
    QFile f(ProgramFilePath());
    // ReadWrite leaves the content alone and gives the open file that setting a time needs.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        f.setFileTime(QDateTime(QDate(2010, 3, 15), QTime(12, 0)), QFileDevice::FileModificationTime));
    f.close();
    EXPECT_EQ(VersionText(true, true, true), "Orbel Project Version 4.1.14 - Mar 2010");
    EXPECT_EQ(VersionText(true, true, false), "Version 4.1.14 - Mar 2010");
    EXPECT_EQ(VersionText(false, false, false), "Version 4.1");
    QFile::remove(ProgramFilePath());
    EXPECT_EQ(VersionText(true, true, true), "Orbel Project Version 4.1.14")
        << "no readable date, no date part";
}

TEST_F(RunningState, VersionTextSourceRunUsesTodayAndSaysDevelop) {
    gTrapErrors = kFalse;
    EXPECT_EQ(VersionText(true, false, true), "Orbel Project Version 4.1.14 (develop)");
    EXPECT_EQ(VersionText(false, false, false), "Version 4.1 (develop)");
    QDate today = CurrentDate(); // the run's date, from its scheduler
    // The month comes from the C locale, so the expected text does not depend on the machine's
    // language. The develop mark follows the date.
    EXPECT_EQ(VersionText(false, true, false),
              QString("Version 4.1 - %1 %2 (develop)")
                  .arg(QLocale::c().monthName(today.month(), QLocale::ShortFormat))
                  .arg(today.year()));
}

// A path without "source" comes back as it is. One that contains it loses its last folder, here
// "bin".
TEST_F(RunningState, InstallationPathOfASourceTreeIsItsParentAndKeepsCase) {
    EXPECT_EQ(InstallationPathFor("/opt/Orbel/Orbel Project"), "/opt/Orbel/Orbel Project");
    EXPECT_EQ(InstallationPathFor("/home/U/MySource/Build/bin"), "/home/U/MySource/Build")
        << "\"source\" in any letter case; the case of the path is kept";
    EXPECT_EQ(InstallationsFolder(), product.ProductFolder() + "/Installations");
}

TEST_F(RunningState, SourceMarkerInTheProductFolderMakesASourceRun) {
    EXPECT_FALSE(DetectSourceRun().sourceRun);
    // The marker is empty: its presence alone makes the source run.
    Make(product.Path("gSource.txt"));
    SourceRunCheck check = DetectSourceRun();
    EXPECT_TRUE(check.sourceRun);
    EXPECT_TRUE(check.showDebugMessage);
}

TEST_F(RunningState, MarkerFilesLastOneDayInADeliveredRun) {
    // The ages lie on both sides of the 24 hour limit: 25 hours is deleted and leaves its mode
    // off, 23 hours still counts.
    Make(Installed("DebugMode.txt"), {}, 25);
    Make(Installed("CycleMode.txt"), {}, 23);
    Make(Installed("OrbelMode.txt"), {}, 0);
    ASSERT_EQ(CheckModeFiles(), ModeFilesResult::Continue);
    EXPECT_EQ(gDebugMode, kFalse);
    EXPECT_FALSE(QFileInfo::exists(Installed("DebugMode.txt"))) << "older than a day: deleted";
    EXPECT_EQ(gCycleMode, kTrue);
    EXPECT_EQ(gOrbelMode, kTrue);
    EXPECT_EQ(gBufferMode, kFalse);
    EXPECT_EQ(gEmulatorMode, kFalse);
    EXPECT_TRUE(product.prompter.shown.empty());
}

TEST_F(RunningState, MarkerFilesStayInASourceRun) {
    gTrapErrors = kFalse;
    Make(Installed("DebugMode.txt"), {}, 25);
    // Age plays no part in a source run, so even 100 hours leaves the mode on.
    Make(Installed("EmulatorMode.txt"), {}, 100);
    ASSERT_EQ(CheckModeFiles(), ModeFilesResult::Continue);
    EXPECT_EQ(gDebugMode, kTrue);
    EXPECT_EQ(gEmulatorMode, kTrue);
    EXPECT_TRUE(QFileInfo::exists(Installed("DebugMode.txt")));
}

TEST_F(RunningState, InstrumentsFileNoticeAtTheFirstFourStarts) {
    Make(Installed("InstrumentsFile.xml"), "<Values FilePath=\"/srv/values.xml\"/>");
    const char* endings[] = {
        "This message will be given again three time/s.", "This message will be given again two time/s.",
        "This message will be given again one time/s.", "This message will not be given again."};
    // Each pass stands for one program start. The count survives between passes in the Options
    // setting, which is why the endings run down from three to none.
    for (const char* ending : endings) {
        product.prompter.shown.clear();
        ASSERT_EQ(CheckModeFiles(), ModeFilesResult::Continue);
        EXPECT_EQ(gUseInstrumentsFile, kTrue);
        ASSERT_EQ(product.prompter.shown.size(), 1u);
        const auto& box = product.prompter.shown[0];
        EXPECT_EQ(box.text,
                  QString("The path defined for the instruments file is:\r\n/srv/values.xml\r\n\r\n") +
                      ending);
        EXPECT_EQ(box.title, "Creation of XML-object was succesful!");
        EXPECT_EQ(box.icon, MsgIcon::Information);
    }
    product.prompter.shown.clear();
    ASSERT_EQ(CheckModeFiles(), ModeFilesResult::Continue);
    EXPECT_TRUE(product.prompter.shown.empty()) << "the fifth start shows nothing";
    // The count stops at 4: the fifth start neither shows the notice nor counts further.
    EXPECT_EQ(GetSetting("Options", "Instrumentsfile"), "4");
    EXPECT_EQ(gInstrumentsFilePath, "/srv/values.xml");
}

TEST_F(RunningState, InstrumentsFileThatDoesNotLoadEndsTheProgram) {
    // Three ways to fail: an empty file, text that is no XML, and tags closed in the wrong order.
    for (const QByteArray& content : {QByteArray(), QByteArray("not xml"), QByteArray("<a><b></a>")}) {
        product.prompter.shown.clear();
        Make(Installed("InstrumentsFile.xml"), content);
        // A fresh marker that would switch debug mode on if the check went past the failed
        // instruments file.
        Make(Installed("DebugMode.txt"));
        gDebugMode = kFalse;
        product.prompter.ExpectBox(QStringLiteral("The file InstrumentsFile.xml was detected."));
        EXPECT_EQ(CheckModeFiles(), ModeFilesResult::EndProgram) << content.constData();
        EXPECT_EQ(gUseInstrumentsFile, kFalse);
        ASSERT_EQ(product.prompter.shown.size(), 1u);
        EXPECT_EQ(product.prompter.shown[0].title, "Creation of XML-object was unsuccesful");
        EXPECT_EQ(product.prompter.shown[0].icon, MsgIcon::Critical);
        // Only the start and the end of the text are fixed here; what stands between them is left
        // open.
        EXPECT_TRUE(
            product.prompter.shown[0].text.startsWith("The file InstrumentsFile.xml was detected.\r\n"));
        EXPECT_TRUE(product.prompter.shown[0].text.endsWith("\r\n\r\nOrbel Project will now close."));
        EXPECT_EQ(gDebugMode, kFalse) << "the start ends before the remaining marker files";
    }
}

TEST_F(RunningState, XmlLoadingNeverReadsEntitiesOrTheNetwork) {
    Make(product.Path("secret.txt"), "SECRET");
    // The attribute refers to an entity declared as the local file, so a parser that resolved it
    // would put SECRET into the path.
    QByteArray doc = "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY x SYSTEM \"file://" +
                     QFile::encodeName(product.Path("secret.txt")) + "\">]>\n<r FilePath=\"&x;\"/>";
    Make(Installed("e.xml"), doc);
    gInstrumentsFilePath = "before";
    // The return value is left open, as refusing the document and loading it without the entity
    // would both do.
    LoadXMLFilePath(Installed("e.xml"));
    EXPECT_FALSE(gInstrumentsFilePath.contains("SECRET"));

    Make(Installed("schema.xsd"), "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"/>");
    gInstrumentsFilePath = "unchanged";
    // Loading succeeds for any well-formed document here, so kTrue does not mean that a path was
    // found.
    EXPECT_EQ(LoadXMLFilePath(Installed("schema.xsd")), kTrue);
    EXPECT_EQ(gInstrumentsFilePath, "unchanged") << "a root without FilePath leaves the path";
    EXPECT_EQ(LoadXMLFilePath(Installed("missing.xml")), kFalse);
}

} // namespace
