/*
 * Runs the exit decisions, the recent files list, the window caption and the operator login
 * against global state, with a scripted prompter in place of real message boxes. A test sets the
 * globals, queues answers on the prompter, makes one call and then reads the result together with
 * the boxes shown. Answers have to be queued before the call that uses them. The globals outlive a
 * single test, so the fixtures clear them again in TearDown.
 */
#include "platform/Database.h"
#include "platform/SettingsStore.h"
#include "platform/TextFile.h"
#include "records/Operators.h"
#include "shell/ExitRoad.h"
#include "shell/ProjectOpener.h"
#include "shell/RecentFiles.h"
#include "shell/ShellGlobals.h"
#include "support/TestProduct.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace orbel;

namespace {

// Plays the main window's part in the exit decisions. Settable fields supply the answers and
// counters record the calls, so a test can check that something was not asked as well as that it
// was.
class Hooks : public ExitHooks {
public:
    bool simulateInstruments = false;
    bool installation = false;
    MsgResult saveAnswer = MsgResult::No;
    int startClicks = 0, simulationFronts = 0, saveAsked = 0;
    bool SimulateInstrumentsChecked() override { return simulateInstruments; }
    void ToggleSimulateInstruments() override { simulateInstruments = !simulateInstruments; }
    void BringSimulationToFront() override { ++simulationFronts; }
    void ClickStartPanel() override { ++startClicks; }
    bool InstallationLoaded() override { return installation; }
    // The default answer is No, so the result alone cannot tell "asked and answered No" from
    // "never asked"; the counter does.
    MsgResult AskSaveChanges() override {
        ++saveAsked;
        return saveAnswer;
    }
};

class ExitRoadTest : public ::testing::Test {
protected:
    test::TestProduct product{false};
    Hooks hooks;
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    // Runs before and after each test: before, so that flags left by another suite do not steer
    // the exit; after, so that none leak onward.
    static void Reset() { gLoggerRunning = gSimulation = gProjectLocked = kFalse; }
};

// Esc and File > "Exit" in each running state: does the window go, and what was asked?
struct ExitCase {
    // Becomes the suffix of the test name, so it has to be unique and made of letters, digits and
    // underscores only.
    const char* name;
    bool logger, simulation, locked, installation;
    // Replies for the prompter's boxes in the order they appear. An empty list does not mean that
    // no box comes: the simulation case shows one with nothing queued.
    std::vector<MsgResult> answers;
    MsgResult save;
    bool goes;
    // Counts the prompter's boxes only. The save question goes through the hooks, so
    // "ConfirmYesSaveNoGoes" has 1 here and 1 in saveAsked.
    int messages;
    int saveAsked;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const ExitCase& c, std::ostream* os) {
    *os << c.name;
}

class ExitCases : public ExitRoadTest, public ::testing::WithParamInterface<ExitCase> {};

// Takes a case through ExitCommand, where true means that the window goes. The message and save
// counts pin down how far the questions went before the decision fell.
TEST_P(ExitCases, FollowTheExitRoad) {
    const ExitCase c = GetParam();
    gLoggerRunning = ToVBool(c.logger);
    gSimulation = ToVBool(c.simulation);
    gProjectLocked = ToVBool(c.locked);
    hooks.installation = c.installation;
    hooks.saveAnswer = c.save;
    for (MsgResult a : c.answers)
        product.prompter.AnswerMessage(a);
    EXPECT_EQ(ExitCommand(hooks), c.goes);
    EXPECT_EQ(static_cast<int>(product.prompter.shown.size()), c.messages);
    EXPECT_EQ(hooks.saveAsked, c.saveAsked);
}

// Neighbouring rows show which state wins. Locked alone goes unasked, but locked with a running
// Logger stays, also without a box. A No to the confirmation ends the matter before the save
// question (saveAsked 0); a Yes leads on to it, and Cancel there still keeps the window.
INSTANTIATE_TEST_SUITE_P(
    Exit, ExitCases,
    ::testing::Values(
        ExitCase{
            "NoInstallationGoesWithoutQuestion", false, false, false, false, {}, MsgResult::No, true, 0, 0},
        ExitCase{"LockedGoesWithoutQuestion", false, false, true, true, {}, MsgResult::No, true, 0, 0},
        // The mend: a locked project never lets the Logger's baskets be dropped.
        ExitCase{"LockedWhileLoggingStays", true, false, true, true, {}, MsgResult::No, false, 0, 0},
        ExitCase{"LoggerStaysSilently", true, false, false, true, {}, MsgResult::No, false, 0, 0},
        ExitCase{"SimulationStaysWithMessage", false, true, false, true, {}, MsgResult::No, false, 1, 0},
        ExitCase{"ConfirmNoStays", false, false, false, true, {MsgResult::No}, MsgResult::No, false, 1, 0},
        ExitCase{
            "ConfirmYesSaveNoGoes", false, false, false, true, {MsgResult::Yes}, MsgResult::No, true, 1, 1},
        ExitCase{"ConfirmYesSaveCancelStays",
                 false,
                 false,
                 false,
                 true,
                 {MsgResult::Yes},
                 MsgResult::Cancel,
                 false,
                 1,
                 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The result has the opposite sense to ExitCommand: true here comes with a refused exit.
TEST_F(ExitRoadTest, SimulationMessageAndWindowToFront) {
    gSimulation = kTrue;
    hooks.simulateInstruments = true;
    EXPECT_TRUE(ConfirmExit(hooks));
    EXPECT_FALSE(hooks.simulateInstruments); // switched off first
    // An ASSERT, because the next checks index the first box.
    ASSERT_EQ(product.prompter.shown.size(), 1u);
    EXPECT_EQ(product.prompter.shown[0].text, "You need to leave Logger or Simulation to enable Exit");
    EXPECT_EQ(product.prompter.shown[0].title, "Cannot Exit now");
    EXPECT_EQ(hooks.simulationFronts, 1);
}

// True holds the window open. The hook only counts the click, so gLoggerRunning is still set at
// the second call and the cause alone makes the difference.
TEST_F(ExitRoadTest, CloseBoxWhileLoggingStopsTheLoggerInstead) {
    gLoggerRunning = kTrue;
    EXPECT_TRUE(QueryUnload(UnloadCause::CloseBox, hooks));
    EXPECT_EQ(hooks.startClicks, 1);
    EXPECT_FALSE(QueryUnload(UnloadCause::Other, hooks)); // other causes pass unasked
    EXPECT_EQ(hooks.startClicks, 1);
}

class RecentFilesTest : public ::testing::Test {
protected:
    test::TestProduct product{false};
    void TearDown() override {
        gProjectFile.clear();
        gProjectLocked = kFalse;
    }
    // Writes a small file so that the path exists; the recent list drops paths whose file is
    // missing.
    QString Make(const QString& name) {
        const QString path = product.Path(name);
        WriteTextFile(path, "x");
        return path;
    }
};

// Stored are a, a missing file, c and b, with b open. The open project moves to the front, its
// stored repeat is skipped and the missing file falls out, which gives b, a, c. The result is
// written back to keys 1 to 3, so key 2 changes to a while key 4 is left alone.
TEST_F(RecentFilesTest, OpenProjectFirstThenTheOthersWithoutRepeatsOrMissingFiles) {
    const QString a = Make("a b.qvg"), b = Make("b.qvg"), c = Make("c.qvg");
    SaveSetting("Recent", "1", a);
    SaveSetting("Recent", "2", product.Path("gone.qvg"));
    SaveSetting("Recent", "3", c);
    SaveSetting("Recent", "4", b);
    gProjectFile = b;
    EXPECT_EQ(UpdateRecentFiles(), (QStringList{b, a, c}));
    EXPECT_EQ(GetSetting("Recent", "2"), a);
    EXPECT_EQ(GetSetting("Recent", "4"), b); // keys above the count keep their values
    // The index counts from 0 and the number shown from 1, so index 1 reads "2.".
    EXPECT_EQ(RecentCaption(1, a), "2.  " + a);
    EXPECT_EQ(RecentPathFromCaption(RecentCaption(1, a)), a); // blanks in the path survive
    gProjectFile.clear();
    DeleteSetting("Recent");
    EXPECT_TRUE(UpdateRecentFiles().isEmpty());
}

// OpenRecentFile returns true when it had to explain a refusal, and false for an opened file or
// for the notice that the list was cleared.
TEST_F(RecentFilesTest, ChosenItemOpensOrExplains) {
    struct Opener : ProjectOpener {
        QStringList opened;
        void OpenFile(const QString& path) override { opened << path; }
    } opener;
    SetProjectOpener(&opener);
    const QString a = Make("a.qvgx"), txt = Make("notes.txt");
    // Menu item n belongs to stored key n and caption index n - 1, because item 0 is not a list
    // entry. The suffix qvgx passes the type check too.
    EXPECT_FALSE(OpenRecentFile(1, RecentCaption(0, a)));
    EXPECT_EQ(opener.opened, QStringList{a});
    SaveSetting("Recent", "2", txt);
    product.prompter.ExpectBox(QStringLiteral("Can only open files of type qvg!"));
    EXPECT_TRUE(OpenRecentFile(2, RecentCaption(1, txt)));
    EXPECT_EQ(product.prompter.shown.back().text, "Can only open files of type qvg!\r\n" + txt);
    // A refused entry is also emptied in the settings, so it is not offered again.
    EXPECT_EQ(GetSetting("Recent", "2"), "");
    product.prompter.ExpectBox(QStringLiteral("Could not find path!"));
    EXPECT_TRUE(OpenRecentFile(3, RecentCaption(2, product.Path("gone.qvg"))));
    EXPECT_TRUE(product.prompter.Saw("Could not find path!"));
    EXPECT_FALSE(OpenRecentFile(0, "Recent Files have been cleared"));
    // The opener is a local object, so the global pointer to it has to go before the test returns.
    // The checks above are EXPECTs, which do not leave the function early.
    SetProjectOpener(nullptr);
}

// The caption is built from the text alone; the project path named here need not exist. Without a
// stored "Complete Path" the full path shows, and "0" cuts it to the file name.
TEST_F(RecentFilesTest, CaptionShowsPathAndLock) {
    EXPECT_EQ(MainWindowCaption("Orbel Project Version 4.1.14"), "Orbel Project Version 4.1.14");
    gProjectFile = "/plants/Plant.qvg";
    EXPECT_EQ(MainWindowCaption("V"), "V - /plants/Plant.qvg");
    gProjectLocked = kTrue;
    SaveSetting("Options", "Complete Path", "0");
    EXPECT_EQ(MainWindowCaption("V"), "V - Plant.qvg [Locked]");
}

// Logs in against a table held in memory with one operator, whose password is stored as a
// verifier.
class OperatorLogin : public ::testing::Test {
protected:
    test::TestProduct product{false};
    MemoryOperatorTable table;
    void SetUp() override {
        table.Add({"Operator1", MakePasswordVerifier("Secret")});
        Reset();
    }
    // A first login offers the quick tour, which the default answer accepts; the bare product
    // folder holds no help pages, so the desktop says the page is missing.
    void ExpectMissingQuickTour() { product.prompter.ExpectBox(QStringLiteral("Operator Tour.htm")); }
    void TearDown() override { Reset(); }
    static void Reset() {
        gOperator.clear();
        gOperatorPassword.clear();
        gOrbelMode = gSupervisorMode = kFalse;
    }
};

// Two rounds of name and password are queued, and the first fails on the password's letter case.
// The name matches in any case, and gOperator takes the table's spelling, not the typed one.
// gOperatorPassword holds the stored verifier, not the typed text.
TEST_F(OperatorLogin, WrongPasswordAsksAgainThenTheStoredNameLogsIn) {
    product.prompter.AnswerInput("OPERATOR1");
    product.prompter.AnswerInput("secret"); // case counts
    product.prompter.AnswerInput("OPERATOR1");
    product.prompter.AnswerInput("Secret");
    ExpectMissingQuickTour();
    EXPECT_TRUE(LoginOperator(table));
    EXPECT_EQ(gOperator, "Operator1");
    EXPECT_EQ(gOperatorPassword, table.rows[0].verifier);
    EXPECT_TRUE(product.prompter.Saw("Sorry, incorrect password or Operator name.\r\n"
                                     "Remember that a password is case sensitive!"));
    // The password was asked twice, and each of these prompts has to carry the flag; other boxes
    // are passed over.
    for (const auto& s : product.prompter.shown)
        if (s.text == "Password") {
            EXPECT_TRUE(s.password);
        }
    EXPECT_EQ(gOrbelMode, kFalse);
}

// Two renewals leave two rows: the operator added in SetUp and one service row. Logging in under
// the service name turns on gOrbelMode, which an ordinary login leaves off.
TEST_F(OperatorLogin, ServiceAccountIsASettingAndSwitchesServiceMode) {
    RenewServiceOperator(table);
    RenewServiceOperator(table); // made anew, never twice
    EXPECT_EQ(table.rows.size(), 2u);
    EXPECT_EQ(table.rows[1].name, "Cgqn Iflxvwfv");
    product.prompter.AnswerInput("cgqn iflxvwfv");
    product.prompter.AnswerInput("wimbrox");
    ExpectMissingQuickTour();
    EXPECT_TRUE(LoginOperator(table));
    EXPECT_EQ(gOrbelMode, kTrue);

    // Another service account configured: the row follows the setting.
    SaveSetting("Service", "Operator", "Service");
    SaveSetting("Service", "Password Verifier", MakePasswordVerifier("other"));
    RenewServiceOperator(table);
    ASSERT_TRUE(table.Find("Service"));
    EXPECT_TRUE(CheckPasswordVerifier("other", table.Find("Service")->verifier));
}

// Switching on needs a password and switching off does not, so no answer is queued for the second
// toggle. A non-empty verifier passed in replaces the default one: the input that worked before is
// refused in the last step.
TEST_F(OperatorLogin, SupervisorModeAsksThePasswordAndSaysSo) {
    product.prompter.ExpectBox(QStringLiteral("You cannot enter as Supervisor"));
    ToggleSupervisorMode({}); // nothing answered: cancelled
    EXPECT_EQ(gSupervisorMode, kFalse);
    EXPECT_EQ(product.prompter.shown.back().text, "You cannot enter as Supervisor");
    product.prompter.AnswerInput("wimbrox");
    ToggleSupervisorMode({});
    EXPECT_EQ(gSupervisorMode, kTrue);
    EXPECT_EQ(product.prompter.shown.back().text, "You are now entering Supervisor Mode");
    // Set here because the leaving message names the current operator.
    gOperator = "Operator1";
    ToggleSupervisorMode({});
    EXPECT_EQ(gSupervisorMode, kFalse);
    EXPECT_EQ(product.prompter.shown.back().text,
              "You are now leaving Supervisor Mode\r\nCurrent Operator is Operator1");
    product.prompter.AnswerInput("wimbrox"); // a changed password: the kept verifier decides
    ToggleSupervisorMode(MakePasswordVerifier("changed"));
    EXPECT_EQ(gSupervisorMode, kFalse);
}

} // namespace
