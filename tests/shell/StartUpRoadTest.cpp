/*
 * Runs the program's start against a product folder staged for each test and checks what the user,
 * the windows and the global state get to see. Answers are queued in the product's prompter first,
 * because StartUp asks its questions while it runs; afterwards the tests compare the boxes shown,
 * the calls noted by the hooks and the global variables. Those globals outlive a test, so the
 * fixture resets them on both sides. Some tests call a single step of StartUp directly, which lets
 * its FatalStop exception reach the test, where Run answers with a nonzero result. Further
 * fixtures build on the same base for the Project.ini take-over and for a changed master database
 * password.
 */
#include "platform/Database.h"
#include "platform/SettingsStore.h"
#include "platform/TextFile.h"
#include "records/MasterDatabase.h"
#include "records/Operators.h"
#include "shell/ProjectOpener.h"
#include "shell/ProjectSettings.h"
#include "shell/ShellGlobals.h"
#include "app/StartUp.h"
#include "shell/Translate.h"
#include "support/TestProduct.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace orbel;

namespace {

// Records what the start asked of the windows and of later subsystems.
class RecordingHooks : public StartUpHooks {
public:
    // Kept in order of arrival, so that a test can compare the whole sequence and not just whether
    // a call came.
    QStringList calls;
    bool mainShown = false;
    // Held apart from calls: ending the tool adds no entry there, and tests that compare the exact
    // list must check this flag as well.
    bool toolEnded = false;
    void ShowStartWindow() override { calls << "start window"; }
    void CloseStartWindow() override { calls << "close start window"; }
    void ShowMainWindow() override {
        calls << "main window";
        mainShown = true;
    }
    void EnableControls() override { calls << "EnableControls"; }
    void ShowHelpTopic(const QString& page) override { calls << "help " + page; }
    void EndProgrammingTool() override { toolEnded = true; }
};

// Stands in for the real opening of a project. It only notes the path, so a project file in these
// tests needs no valid content.
class Opener : public ProjectOpener {
public:
    QStringList opened;
    void OpenFile(const QString& path) override { opened << path; }
};

// Gives each test the globals of a program that has just begun. They belong to the process, so an
// operator or project left by one test would otherwise be found by the next.
void ResetRunningState() {
    gOperator.clear();
    gOperatorPassword.clear();
    // The chain sets all five flags to kFalse; gTrapErrors below is the one flag that starts as
    // kTrue.
    gOrbelMode = gSupervisorMode = gLoggerRunning = gSimulation = gProjectLocked = kFalse;
    gProjectFile.clear();
    gTrapErrors = kTrue;
    gTranslator = nullptr;
}

// googletest builds a new fixture object for each test, so files removed from the staged product
// in one test are present again in the next.
class StartUpRoad : public ::testing::Test {
protected:
    test::TestProduct product;
    RecordingHooks hooks;
    Opener opener;

    void SetUp() override {
        ResetRunningState();
        // Only a pointer to the fixture's member is handed over, so it must be withdrawn before
        // the fixture is destroyed.
        SetProjectOpener(&opener);
        // The staged product has no help pages; keep that warning out of the answers.
        QDir().mkpath(Installed("Help"));
    }
    void TearDown() override {
        // Without this the global would keep pointing at an opener that dies with the fixture.
        SetProjectOpener(nullptr);
        ResetRunningState();
    }
    QString Installed(const QString& name) const { return product.InstallFolder() + '/' + name; }
    // The message boxes shown, in order.
    std::vector<ScriptedPrompter::Shown> Messages() const {
        // Input prompts are left out, so sizes and positions in the result count message boxes
        // only. The result is a new vector at each call, taken from what has been shown so far.
        std::vector<ScriptedPrompter::Shown> m;
        for (const auto& s : product.prompter.shown)
            if (s.kind == ScriptedPrompter::Shown::Message) m.push_back(s);
        return m;
    }
    // A first login on this computer: the greeting, then no quick tour.
    void AnswerLogin(const QString& name, const QString& password) {
        // The answers are used up in the order of the questions, so this order must follow the
        // login itself. Call it before Run, and queue answers to later questions after it.
        product.prompter.AnswerInput(name);
        product.prompter.AnswerInput(password);
        product.prompter.AnswerMessage(MsgResult::OK);
        product.prompter.AnswerMessage(MsgResult::No);
    }
};

TEST_F(StartUpRoad, MissingBasicUnitsEndsBeforeTheMainWindow) {
    const QString units = Installed("Basic Units.qvi");
    ASSERT_TRUE(QFile::remove(units));
    product.prompter.ExpectBox("Could not find file\r\n" + units);
    // The empty list means that no project was named on the command line.
    StartUp start(hooks, {});
    EXPECT_NE(start.Run(), 0);
    const auto messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Could not find file\r\n" + units);
    EXPECT_EQ(messages[0].title, "Could not find file");
    EXPECT_EQ(messages[0].icon, MsgIcon::Critical);
    EXPECT_FALSE(hooks.mainShown);
    // This stop does not ask the programming tool to end, unlike the one for a missing master
    // database source.
    EXPECT_FALSE(hooks.toolEnded);
    // A single entry shows that the start window had appeared, and that the start went no further
    // through the hooks, not even to close that window.
    EXPECT_EQ(hooks.calls, QStringList{"start window"});
}

// The fatal conditions before the main window, each with its exact message and title.
struct FatalCase {
    // Becomes the last part of the test's name, so it must be unique among the cases and hold only
    // letters and digits.
    const char* name;
    const char* remove; // relative to the product folder
    // The full message is this text, a line break and the path that was removed.
    const char* text;   // start of the message
    const char* title;
};

// googletest finds this overload by the argument's type and uses it in its output; without it a
// case would be printed as raw bytes.
void PrintTo(const FatalCase& c, std::ostream* os) {
    *os << c.name;
}

// Combines the staged product with a parameter, so each case runs on its own fresh folder with
// just one thing missing.
class FatalStops : public StartUpRoad, public ::testing::WithParamInterface<FatalCase> {};

TEST_P(FatalStops, ShowTheirMessageAndEnd) {
    const FatalCase c = GetParam();
    const QString removed = product.Path(QString::fromUtf8(c.remove));
    // A case may name a folder, such as Codes, or a single file, such as the translations
    // database, and the two need different calls to remove them. The assertions make sure that the
    // item is really gone before the start is tried.
    if (QFileInfo(removed).isDir()) {
        ASSERT_TRUE(QDir(removed).removeRecursively());
    } else {
        ASSERT_TRUE(QFile::remove(removed));
    }
    // Only the beginning of the message is announced here; the complete text with its path is
    // compared after the run.
    product.prompter.ExpectBox(QString::fromUtf8(c.text));
    StartUp start(hooks, {});
    EXPECT_NE(start.Run(), 0);
    // Calling back() on an empty vector is undefined, so the test has to stop here if nothing was
    // shown.
    ASSERT_FALSE(Messages().empty());
    // Taken as a copy, because the vector returned by Messages is gone at the end of this
    // statement.
    const auto last = Messages().back();
    EXPECT_EQ(last.text, QString::fromUtf8(c.text) + "\r\n" + removed);
    EXPECT_EQ(last.title, QString::fromUtf8(c.title));
    EXPECT_EQ(last.icon, MsgIcon::Critical);
    EXPECT_FALSE(hooks.mainShown);
}

// The lambda replaces the running numbers in the test names, giving for example
// Start/FatalStops.ShowTheirMessageAndEnd/Codes.
INSTANTIATE_TEST_SUITE_P(
    Start, FatalStops,
    ::testing::Values(FatalCase{"Translations", "Translation Files/Orbel Software Translations.mdb",
                                "No Translations database found!", "Orbel Project"},
                      FatalCase{"Codes", "Codes", "Could not find any Codes files", "Application will end!"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartUpRoad, RobotDataMissingNamesThePathInCodes) {
    // The file is removed from the installation folder, yet the message is expected to name the
    // place in Codes.
    ASSERT_TRUE(QFile::remove(Installed("Robot Data.qvb")));
    product.prompter.ExpectBox("Could not find file\r\n" + product.Path("Codes/Robot Data.qvb"));
    StartUp start(hooks, {});
    EXPECT_NE(start.Run(), 0);
    EXPECT_EQ(Messages().back().text, "Could not find file\r\n" + product.Path("Codes/Robot Data.qvb"));
}

TEST_F(StartUpRoad, MasterDatabaseIsCopiedFromItsSourceElseTheStartEnds) {
    ASSERT_TRUE(QFile::remove(Installed("Logger Master.qvb")));
    // Copying a file normally carries its permissions along. A source that can only be read
    // therefore shows that the copy is made writable as a step of its own.
    QFile::setPermissions(Installed("QVtemp.dat"), QFile::ReadOwner);
    StartUp start(hooks, {});
    start.EnsureMasterDatabase();
    EXPECT_TRUE(QFileInfo::exists(Installed("Logger Master.qvb")));
    EXPECT_TRUE(QFileInfo(Installed("Logger Master.qvb")).isWritable());

    // Second round: with the master database and its source both gone, nothing is left to copy
    // from.
    ASSERT_TRUE(QFile::remove(Installed("Logger Master.qvb")));
    ASSERT_TRUE(QFile::remove(Installed("QVtemp.dat")));
    product.prompter.ExpectBox(QStringLiteral("No Baskets database found!"));
    // The exception arrives here because the step is called directly and not through Run.
    EXPECT_THROW(start.EnsureMasterDatabase(), StartUp::FatalStop);
    EXPECT_EQ(Messages().back().text, "No Baskets database found!\r\n" + Installed("QVtemp.dat"));
    EXPECT_EQ(Messages().back().title, "Application will end!");
    EXPECT_TRUE(hooks.toolEnded);
}

TEST_F(StartUpRoad, FirstStartLogsInAsksForTheProjectAndComputesTheMenus) {
    // The name is typed with a small first letter to show that the operator is found regardless of
    // case and that the table's spelling is the one kept.
    AnswerLogin("operator1", "Demo-2026");
    product.prompter.AnswerMessage(MsgResult::No); // no help on Supervisor Mode
    StartUp start(hooks, {});
    ASSERT_EQ(start.Run(), 0);
    EXPECT_EQ(gOperator, "Operator1"); // the stored name
    // The global holds a verifier and not the password, so it can only be checked and never
    // compared as text.
    EXPECT_TRUE(CheckPasswordVerifier("Demo-2026", gOperatorPassword));
    EXPECT_EQ(GetSetting("Options", "Last Operator"), "Operator1");
    const auto question = Messages().back();
    // The remembered path (none) stands where the path goes; no password is shown.
    EXPECT_EQ(question.text, "Path for the installation is missing (file *.qvg)\r\n\r\n\r\n"
                             "Do you want to see the Help Topic on Supervisor Mode?");
    EXPECT_EQ(question.buttons, MsgButtons::YesNo);
    EXPECT_FALSE(product.prompter.Saw("wimbrox"));
    EXPECT_TRUE(opener.opened.isEmpty());
    // The main window appears before the start window closes, and the controls are enabled last.
    EXPECT_EQ(hooks.calls,
              (QStringList{"start window", "main window", "close start window", "EnableControls"}));
    // The service account's row is there again, its password only as a verifier.
    auto db = Database::Open(Installed("Logger Master.qvb"), DefaultDatabasePassword());
    // The table takes over the connection, so db must not be used after this line.
    MasterOperatorTable table(std::move(db));
    auto service = table.Find(ServiceOperatorName());
    ASSERT_TRUE(service);
    EXPECT_TRUE(LooksLikePasswordVerifier(service->verifier));
    EXPECT_TRUE(CheckPasswordVerifier("wimbrox", service->verifier));
}

TEST_F(StartUpRoad, NobodyLoggedInEndsWithoutMessageAfterTheToolIsAskedToEnd) {
    // An empty optional stands for a cancelled box, which differs from confirming an empty text.
    product.prompter.AnswerInput(std::nullopt); // login cancelled
    StartUp start(hooks, {});
    EXPECT_NE(start.Run(), 0);
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(hooks.toolEnded);
    EXPECT_FALSE(hooks.calls.contains("EnableControls"));
}

TEST_F(StartUpRoad, CommandLineProjectOpensAndKeepsItsCase) {
    const QString project = product.Path("Installations/Plant A.qvg");
    WriteTextFile(project, "x");
    // A different remembered project is stored to show that the one on the command line goes
    // first.
    SaveSetting("Globals", "Path", product.Path("Installations/Other.qvg"));
    AnswerLogin("Operator1", "Demo-2026");
    // A quoted path with a blank may reach the program as two arguments.
    const qsizetype blank = project.lastIndexOf(' ');
    StartUp start(hooks, {'"' + project.left(blank), project.mid(blank + 1) + '"'});
    ASSERT_EQ(start.Run(), 0);
    EXPECT_EQ(opener.opened, QStringList{project});
    EXPECT_FALSE(product.prompter.Saw("Path for the installation is missing"));
}

TEST_F(StartUpRoad, MissingCommandLineFileShowsTheRememberedPathAndOpensNothing) {
    const QString remembered = product.Path("Installations/Remembered.qvg");
    WriteTextFile(remembered, "x");
    SaveSetting("Globals", "Path", remembered);
    AnswerLogin("Operator1", "Demo-2026");
    // Yes to the question about the missing path is what leads to the help page checked at the
    // end.
    product.prompter.AnswerMessage(MsgResult::Yes);
    // This file is never created. The remembered project does exist, so the test shows that it is
    // offered in the message but not opened in place of the missing one.
    StartUp start(hooks, {product.Path("Installations/Gone.qvg")});
    ASSERT_EQ(start.Run(), 0);
    EXPECT_TRUE(opener.opened.isEmpty());
    EXPECT_TRUE(Messages().back().text.contains("\r\n" + remembered + "\r\n"));
    EXPECT_TRUE(hooks.calls.contains("help Supervisor Mode.htm"));
}

TEST_F(StartUpRoad, ServiceModeTakesTheLastOperatorWithoutAskingAndEntersSupervisorMode) {
    // The file is empty: its presence alone turns the service mode on.
    WriteTextFile(Installed("OrbelMode.txt"), "");
    // No operator has this name, so the start has to fall back to the first row of the table.
    SaveSetting("Options", "Last Operator", "Nobody");
    SaveSetting("Globals", "Path", QString());
    StartUp start(hooks, {});
    ASSERT_EQ(start.Run(), 0);
    EXPECT_EQ(gOperator, "Operator1"); // the table's first row
    EXPECT_EQ(gSupervisorMode, kTrue); // accepted at once in the service mode
    // Message boxes may appear, but none of the prompts may ask for a name or password.
    for (const auto& s : product.prompter.shown)
        EXPECT_NE(s.kind, ScriptedPrompter::Shown::Input);
}

TEST_F(StartUpRoad, AServiceMarkerOlderThanADayIsRemovedAndTheLoginAsks) {
    const QString marker = Installed("OrbelMode.txt");
    WriteTextFile(marker, "");
    QFile f(marker);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // The age is taken from the modification time, set here to 25 hours ago, one hour past the
    // limit of a day. Qt can change a file's time only while the file is open.
    ASSERT_TRUE(f.setFileTime(CurrentDateTime().addSecs(-25 * 3600), QFileDevice::FileModificationTime));
    f.close();
    AnswerLogin("Operator1", "Demo-2026");
    StartUp start(hooks, {});
    ASSERT_EQ(start.Run(), 0);
    EXPECT_FALSE(QFileInfo::exists(marker));
    EXPECT_EQ(gOrbelMode, kFalse);
    EXPECT_EQ(gSupervisorMode, kFalse);
    EXPECT_TRUE(product.prompter.Saw("Operator Name"));
}

TEST(ReadSettingValueTest, TakesTheValueAfterTheMarkerOnTheKeysLine) {
    const QString text = "[x]\r\ninstrument poll (300 to 2000 ms) = 500\r\nNext = 1\r\n";
    // The key is found although its letter case differs, and the blank before 500 is trimmed.
    EXPECT_EQ(ReadSettingValue(text, "Instrument Poll (300 to 2000 ms)", "="), "500");
    EXPECT_EQ(ReadSettingValue(text, "Absent", "="), "");
    // The next line does have a marker; taking it would give this key the value 3 of another one.
    EXPECT_EQ(ReadSettingValue("Key 12\r\nOther = 3", "Key", "="), ""); // no marker on its line
}

// Adds nothing to the base fixture and only groups the tests under their own name.
class ProjectIni : public StartUpRoad {};

TEST_F(ProjectIni, IsTakenOverOnceWithItsSettingsAndABackup) {
    // The defaults must be in place first, since a setting that the file does not mention keeps
    // the value it has.
    SetDefaultSettings();
    const QString ini = Installed("Project.ini");
    // Two values lie outside the range given in their key: 5000 is lowered to 2000 and 1 is raised
    // to 2. The 30 seconds are within range and become 30000 milliseconds.
    WriteTextFile(ini, "Instrument Poll (300 to 2000 ms) = 5000\r\n"
                       "Alarms Refresh rate (10 to 60 seconds) = 30\r\n"
                       "Ignore consecutive empty values (2 to 10) = 1\r\n"
                       "Save Baskets of Code 0 (0 or 1) = 0\r\n"
                       "Port Provider (Greenleaf or Sax or MSComm) = Sax\r\n");
    // Reads the settings, writes the backup and removes the file, but leaves the globals alone;
    // ApplyProjectIniSettings sets those from the result.
    const ProjectIniTakeOver t = TakeOverProjectIni(product.InstallFolder());
    ASSERT_TRUE(t.found);
    ApplyProjectIniSettings(t.settings);
    EXPECT_EQ(gInstrumentsTimerInterval, 2000);
    EXPECT_EQ(gAlertsTimerInterval, 30000);
    EXPECT_EQ(gIgnoreConsecutiveEmptyValues, 2);
    EXPECT_EQ(gSaveBasketsOfCode0, kFalse);
    EXPECT_EQ(gPortProvider, "Sax");
    EXPECT_EQ(gSaveSimulatedBaskets, kTrue); // absent: the default stays
    EXPECT_FALSE(QFileInfo::exists(ini));
    const QString backup = ReadTextFile(Installed("Backup of Project.ini"));
    EXPECT_TRUE(
        backup.startsWith("As from Version 3.0 the settings in Project.ini are saved in the qvg-file.\r\n"));
    // The old content follows the notice in the backup, so no setting of the user is lost with the
    // file.
    EXPECT_TRUE(backup.contains(
        "The Project.ini file has been removed.\r\n\r\nInstrument Poll (300 to 2000 ms) = 5000"));
    EXPECT_TRUE(t.message.contains("removed.\r\nYour settings in Project.ini have been conserved.\r\n"
                                   "A backup copy has been created which you can remove:\r\n" +
                                   Installed("Backup of Project.ini")));
    EXPECT_FALSE(TakeOverProjectIni(product.InstallFolder()).found); // once only

    // The lower end of the range: 100 is raised to 300.
    EXPECT_EQ(ParseProjectIni("Instrument Poll (300 to 2000 ms) = 100").instrumentPollMs, 300);
}

TEST_F(ProjectIni, EmptyFileIsRemovedWithoutTheConservedSentence) {
    WriteTextFile(Installed("Project.ini"), "");
    const ProjectIniTakeOver t = TakeOverProjectIni(product.InstallFolder());
    // Tells that the file existed, not that it held any settings.
    EXPECT_TRUE(t.found);
    EXPECT_FALSE(t.message.contains("conserved"));
    EXPECT_FALSE(QFileInfo::exists(Installed("Project.ini")));
    EXPECT_TRUE(QFileInfo::exists(Installed("Backup of Project.ini")));
}

TEST_F(ProjectIni, StartShowsTheNoticeTitledRemoval) {
    WriteTextFile(Installed("Project.ini"), "Save Simulated Baskets in Database as well (0 or 1) = 0\r\n");
    StartUp start(hooks, {});
    // This step takes over the file by itself, including applying the settings and showing the
    // notice.
    start.InitGlobals();
    EXPECT_EQ(gSaveSimulatedBaskets, kFalse);
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().front().title, "Removal of Project.ini");
    EXPECT_EQ(Messages().front().icon, MsgIcon::Information);
}

} // namespace

namespace {

class MasterDatabaseTest : public StartUpRoad {
protected:
    // Works only while the default password is still in force, because it opens the database with
    // that one. The access is exclusive, as a change of password requires, and no other connection
    // may be open at the time.
    void ChangeMasterPassword(const QString& password) {
        OpenOptions exclusive;
        exclusive.exclusive = true;
        auto db = Database::Open(MasterDatabasePath(), DefaultDatabasePassword(), exclusive);
        db->ChangePassword(password);
    }
};

TEST_F(MasterDatabaseTest, KeepsATokenAndAsksWhenThePasswordChanged) {
    // The opened database is released at the end of this statement, which the exclusive access
    // below depends on.
    ASSERT_TRUE(OpenMasterDatabase().db);
    const QString token = GetSetting("Files", MasterDatabasePath());
    EXPECT_TRUE(LooksLikePasswordVerifier(token));
    EXPECT_TRUE(CheckPasswordVerifier(DefaultDatabasePassword(), token)); // also the supervisor check

    ChangeMasterPassword("Changed-1");
    // The first box offers 4 tries; the wrong answer brings up a second box with 3, and the right
    // answer ends the asking.
    product.prompter.AnswerInput("wrong");
    product.prompter.AnswerInput("Changed-1");
    MasterDatabaseOpen opened = OpenMasterDatabase();
    ASSERT_TRUE(opened.db);
    EXPECT_TRUE(product.prompter.Saw("Password for Master database has changed\r\nRemember that a password is "
                                     "case sensitive!\r\n\r\nNumber of tries left: 4"));
    EXPECT_TRUE(product.prompter.Saw("Number of tries left: 3"));
    for (const auto& s : product.prompter.shown)
        EXPECT_TRUE(s.password);
    // Closes this connection so that the next opening starts from the stored token alone.
    opened.db.reset();
    // The new token opens it without asking; the password itself is kept nowhere.
    const size_t asked = product.prompter.shown.size();
    // An unchanged number of prompts proves that the token was enough.
    EXPECT_TRUE(OpenMasterDatabase().db);
    EXPECT_EQ(product.prompter.shown.size(), asked);
    EXPECT_FALSE(GetSetting("Files", MasterDatabasePath()).contains("Changed-1"));
}

TEST_F(MasterDatabaseTest, NoPasswordGivenEndsTheStart) {
    // No input is queued afterwards, so the new password is never supplied.
    ChangeMasterPassword("Changed-2");
    product.prompter.ExpectBox(QStringLiteral("Cannot continue without password for database"));
    StartUp start(hooks, {});
    // Renewing the operator needs the master database, so the failure to open it comes out of this
    // step.
    EXPECT_THROW(start.RenewDefaultOperator(), StartUp::FatalStop);
    EXPECT_EQ(Messages().back().text,
              "Cannot continue without password for database\r\n" + MasterDatabasePath());
    EXPECT_EQ(Messages().back().title, "Application will end!");
}

} // namespace

// A project named relative to the folder the program starts in is kept by its full path.
TEST(StartUpCommandLine, ARelativeProjectPathBecomesAbsolute) {
    // The base class serves as it is, because reading the command line needs no record of the
    // windows.
    StartUpHooks hooks;
    // The current folder belongs to the whole process. It is put back before the checks, and
    // before the temporary folder is deleted.
    const QString here = QDir::currentPath();
    QTemporaryDir folder;
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    const QString relative = StartUp(hooks, {"Installations/Sample", "Line.qvg"}).ProjectPathFromCommandLine();
    // The quotes go and the ".." is resolved, so the result lies beside the temporary folder and
    // not inside it.
    const QString quoted = StartUp(hooks, {"\"../x/Line.qvg\""}).ProjectPathFromCommandLine();
    const QString absolute = StartUp(hooks, {"/p/Line.qvg"}).ProjectPathFromCommandLine();
    QDir::setCurrent(here);
    EXPECT_EQ(relative, QDir(folder.path()).absoluteFilePath("Installations/Sample Line.qvg"));
    EXPECT_EQ(quoted, QDir::cleanPath(folder.path() + "/../x/Line.qvg"));
    EXPECT_EQ(absolute, "/p/Line.qvg");
}
