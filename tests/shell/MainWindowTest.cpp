/*
 * Drives the real main window without a user. Each test of the fixture builds frmMain, connects it
 * with WireProgram, then clicks items, triggers actions, sends keys or calls EnableControls, and
 * reads back menus, panels and settings. The running mode, operator, project and translator are
 * globals shared with the window, and a test that changes them directly calls EnableControls to
 * bring the menus into line. The last two tests take the splash and start windows on their own.
 */
#include "app/windows/ProgramWiring.h"
#include "app/windows/frmMain.h"
#include "generator/ProgrammerVersions.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelTree.h"
#include "platform/SettingsStore.h"
#include "platform/TextFile.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"
#include "shell/TranslatorPX.h"
#include "shell/windows/frmStart.h"
#include "support/TestProduct.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <gtest/gtest.h>

using namespace orbel;

namespace {

class MainWindow : public ::testing::Test {
protected:
    test::TestProduct product;
    void SetUp() override {
        // Has to come before the next line, because Reset also empties the list of version files.
        Reset();
        gProgrammerVersionFiles = {product.Path("Codes/Ver 12.01.qvs")};
    }
    void TearDown() override { Reset(); }
    // Covers the shell's globals only. Tests that build an object tree clear the nodes and the
    // model globals themselves.
    static void Reset() {
        gSupervisorMode = gSimulation = gLoggerRunning = gProjectLocked = kFalse;
        gProjectFile.clear();
        gOperator.clear();
        gTranslator = nullptr;
        gProgrammerVersionFiles.clear();
    }
    // Delivers the key straight to the widget and returns once it has been handled, so no keyboard
    // focus or running event loop is needed. sendEvent does not take ownership, so the event may
    // live on the stack.
    static void Press(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(w, &press);
    }
};

// Checks the state right after loading, before any command has run or any operator has logged in.
TEST_F(MainWindow, LoadBuildsMenusPanelsAndTheVersionChoice) {
    frmMain w;
    WireProgram(w, nullptr);
    EXPECT_EQ(w.Item("mnuSave")->shortcut(), QKeySequence("Ctrl+S"));
    EXPECT_EQ(w.Item("mnuOpen")->shortcut(), QKeySequence("Ctrl+Shift+F3"));
    EXPECT_EQ(w.Item("mnuSettings")->shortcut(), QKeySequence("Alt+Backspace"));
    EXPECT_FALSE(w.Menu("mnuView")->menuAction()->isVisible()); // pop-up menus of the graphic
    EXPECT_FALSE(w.Menu("mnuInstrument")->menuAction()->isVisible());
    EXPECT_FALSE(w.Item("mnuValidation")->isVisible());
    EXPECT_FALSE(w.Item("mnuRobotSpeed")->isVisible());
    EXPECT_TRUE(w.Item("mnuCloseLids")->isChecked());
    EXPECT_TRUE(w.windowTitle().startsWith("Orbel Project Version 4.1.14"));

    EXPECT_TRUE(w.Panel("X")->isHidden());
    EXPECT_TRUE(w.Panel("Y")->isHidden());
    EXPECT_EQ(w.Panel("Start")->text(), "Start Logger");
    EXPECT_EQ(w.Panel("Start")->frameShadow(), QFrame::Raised);
    EXPECT_EQ(w.Panel("Instruments")->toolTip(), "Poll Instruments");
    EXPECT_EQ(w.Item("mnuLidsResponseTime")->text(), "Lids Response Time = 00:00:03");

    // Menu lists are numbered from the designed item 0, which stays hidden, so the single version
    // file set in SetUp becomes item 1 and is chosen at once.
    ASSERT_NE(w.Item("mnuUsedVersion(1)"), nullptr);
    EXPECT_EQ(w.Item("mnuUsedVersion(1)")->text(), "Ver 12.01.qvs");
    EXPECT_TRUE(w.Item("mnuUsedVersion(1)")->isChecked());
    EXPECT_FALSE(w.Item("mnuUsedVersion(0)")->isVisible());
    EXPECT_EQ(w.Item("mnuUseVersion")->text(), "Use Programmer Version = Ver 12.01.qvs");
    EXPECT_TRUE(gVer1201);
    EXPECT_TRUE(w.Item("mnuCreateBasketAuthorization")->isVisible());
    EXPECT_EQ(GetSetting("Options", "RemindSQLLater"), "1");
}

// Goes from operator to supervisor with no installation loaded. "New" follows the supervisor mode,
// while "Save" stays off in both because there is nothing to save.
TEST_F(MainWindow, StatesFollowTheRunningMode) {
    frmMain w;
    WireProgram(w, nullptr);
    gOperator = "Operator1";
    // Setting the global alone changes nothing on screen; this call carries it into the menus and
    // panels.
    w.EnableControls();
    EXPECT_FALSE(w.Item("mnuNew")->isEnabled());
    EXPECT_FALSE(w.Menu("mnuLanguages")->menuAction()->isEnabled());
    EXPECT_EQ(w.Panel("Operator")->text(), "Operator1");
    gSupervisorMode = kTrue;
    w.EnableControls();
    EXPECT_TRUE(w.Item("mnuNew")->isEnabled());
    EXPECT_FALSE(w.Item("mnuSave")->isEnabled()); // no installation
    EXPECT_TRUE(w.Item("mnuEnter")->isChecked());
    EXPECT_EQ(w.Panel("Operator")->text(), "Operator1 (Supervisor Mode) ");
}

// The login takes two inputs, the name first and then the password. Entering supervisor mode takes
// one and leaving it none, so nothing is queued for the second click on "mnuEnter".
TEST_F(MainWindow, LoginAndSupervisorCommands) {
    frmMain w;
    WireProgram(w, nullptr);
    product.prompter.AnswerInput("Operator1");
    product.prompter.AnswerInput("Demo-2026");
    w.Click("mnuLogin");
    EXPECT_EQ(gOperator, "Operator1");
    EXPECT_EQ(w.Panel("Operator")->text(), "Operator1");
    product.prompter.AnswerInput("wimbrox");
    w.Click("mnuEnter");
    EXPECT_EQ(gSupervisorMode, kTrue);
    EXPECT_TRUE(w.Item("mnuEnter")->isChecked());
    // Logging in is closed while the supervisor mode is on.
    EXPECT_FALSE(w.Item("mnuLogin")->isEnabled());
    EXPECT_TRUE(w.Item("mnuNew")->isEnabled());
    w.Click("mnuEnter");
    EXPECT_EQ(gSupervisorMode, kFalse);
    EXPECT_FALSE(w.Item("mnuEnter")->isChecked());
}

TEST_F(MainWindow, RecentFilesAreListedAfterTheDesignedItem) {
    const QString a = product.Path("Installations/a.qvg");
    // The file has to exist and the setting has to be stored before the window is built; otherwise
    // the entry would be missing from the menu.
    WriteTextFile(a, "x");
    SaveSetting("Recent", "1", a);
    frmMain w;
    WireProgram(w, nullptr);
    ASSERT_NE(w.Item("mnuRecent(1)"), nullptr);
    EXPECT_EQ(w.Item("mnuRecent(1)")->text(), "1.  " + a);
    EXPECT_FALSE(w.Item("mnuRecent(0)")->isVisible());
    const auto actions = w.Menu("mnuFile")->actions();
    // The position matters as well as the presence: the entry has to follow the hidden designed
    // item directly, not land at the end of the menu.
    EXPECT_EQ(actions.indexOf(w.Item("mnuRecent(1)")), actions.indexOf(w.Item("mnuRecent(0)")) + 1);
}

// The second window is built while the first still exists, so the unchecked state can only have
// come through the stored setting.
TEST_F(MainWindow, OptionMenusToggleAndStore) {
    frmMain w;
    WireProgram(w, nullptr);
    EXPECT_TRUE(w.Item("mnuAudible")->isChecked()); // never stored: checked
    w.Item("mnuAudible")->trigger();
    EXPECT_FALSE(w.Item("mnuAudible")->isChecked());
    EXPECT_EQ(GetSetting("Menus", "mnuAudible"), "0");
    frmMain again;
    WireProgram(again, nullptr);
    EXPECT_FALSE(again.Item("mnuAudible")->isChecked());
}

// The same key is sent twice and only the simulation flag changes in between. With no installation
// loaded the second press closes the window without a confirmation.
TEST_F(MainWindow, EscRefusedDuringSimulationAndEndsWithoutInstallation) {
    frmMain w;
    WireProgram(w, nullptr);
    w.show();
    gSimulation = kTrue;
    Press(&w, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(product.prompter.Saw("You need to leave Logger or Simulation to enable Exit"));
    gSimulation = kFalse;
    Press(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(MainWindow, EscWithAnInstallationAsksFirst) {
    auto root = CreateObjectOfClass("Installation");
    // An installation at the root of the object tree is what makes Esc ask before leaving.
    AddObjectNode(nullptr, tvwLast, root);
    frmMain w;
    WireProgram(w, nullptr);
    w.show();
    product.prompter.AnswerMessage(MsgResult::No);
    Press(&w, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(product.prompter.shown.back().text, "Are you sure you want to exit?");
    gProjectLocked = kTrue; // a locked project is left without questions
    // The number of boxes is noted before the second press, so an equal number afterwards proves
    // that nothing was asked.
    const size_t asked = product.prompter.shown.size();
    Press(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(product.prompter.shown.size(), asked);
    // The object tree and the model globals outlive the window, and the fixture does not reset
    // them; left behind, they would make later tests start with an installation loaded.
    gNodes().Clear();
    ResetModelGlobals();
}

// With a single robot, EnableControls sets the flags count from 5 to 0. The inputs count of 24 is
// the control: it has to stay as it was.
TEST_F(MainWindow, OneRobotClearsTheFlagsCount) {
    auto root = CreateObjectOfClass("Installation");
    ModelObject* installation = AddObjectNode(nullptr, tvwLast, root);
    auto robot = CreateObjectOfClass("Robot");
    AddObjectNode(installation, tvwChild, robot);
    frmMain w;
    WireProgram(w, nullptr);
    gConfigFlags = 5;
    gConfigInputs = 24;
    w.EnableControls();
    EXPECT_EQ(gConfigFlags, 0);
    EXPECT_EQ(w.Item("mnuCF")->text(), "Config Flags = 0");
    EXPECT_EQ(w.Item("mnuCI")->text(), "Config Inputs = 24");
    EXPECT_FALSE(w.Item("mnuMarkTransfer")->isVisible());
    gNodes().Clear();
    ResetModelGlobals();
}

TEST_F(MainWindow, KeysReachTheirCommands) {
    frmMain w;
    WireProgram(w, nullptr);
    w.show();
    QStringList ran;
    // Stand-ins for the display and instrument commands, whose windows are not built yet.
    w.SetCommand("mnuSmallerIns", [&] { ran << "smaller"; });
    w.SetCommand("mnuFixed", [&] { ran << "fixed"; });
    // As the menu states have them for a supervisor with a position selected.
    for (const char* id : {"mnuSmallerIns", "mnuFixed"}) {
        // A key runs its command only if the menu item is enabled, so the items are switched on by
        // hand here instead of through a supervisor login and a selection.
        w.Item(id)->setEnabled(true);
        w.Item(id)->setVisible(true);
    }
    Press(&w, Qt::Key_F11, Qt::ControlModifier | Qt::ShiftModifier);
    Press(&w, Qt::Key_F, Qt::ControlModifier);
    Press(&w, Qt::Key_F1, Qt::ControlModifier | Qt::ShiftModifier); // not help
    // Comparing the whole list checks the order too, and shows that Ctrl+Shift+F1 ran neither
    // command.
    EXPECT_EQ(ran, (QStringList{"smaller", "fixed"}));
    // The help window is opened by the program and not handed back, so it is looked for by object
    // name.
    const auto helpShown = [] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == "frmHelp" && top->isVisible()) return true;
        return false;
    };
    EXPECT_FALSE(helpShown());
    Press(&w, Qt::Key_F1, Qt::ShiftModifier); // the program's own help contents
    EXPECT_TRUE(helpShown());
    // Closes the help window, which would otherwise stay open after the test; the main window is
    // local and goes by itself.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != &w) top->close();
}

// The counterpart of the test above: the commands are connected, but the items stay disabled
// because nobody is in supervisor mode.
TEST_F(MainWindow, KeysOfDisabledItemsDoNothing) {
    frmMain w;
    WireProgram(w, nullptr);
    w.show();
    QStringList ran;
    w.SetCommand("mnuSmallerIns", [&] { ran << "smaller"; });
    w.SetCommand("mnuLargerIns", [&] { ran << "larger"; });
    w.SetCommand("mnuFixed", [&] { ran << "fixed"; });
    w.EnableControls(); // an operator: display and instrument items are the supervisor's
    // If these items were enabled, an empty list at the end would prove nothing about disabled
    // ones, so the test stops here.
    ASSERT_FALSE(w.Item("mnuFixed")->isEnabled());
    ASSERT_FALSE(w.Item("mnuSmallerIns")->isEnabled());
    Press(&w, Qt::Key_F11, Qt::ControlModifier | Qt::ShiftModifier);
    Press(&w, Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier);
    Press(&w, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(ran.isEmpty()) << ran.join(',').toStdString();
}

TEST_F(MainWindow, LanguageChangeRetranslatesButKeepsValueMenus) {
    TranslatorPX translator;
    translator.SetPath(product.Path("Translation Files/Orbel Software Translations.mdb"));
    // Set before the window is built, since the language items are made from the translator on
    // loading.
    gTranslator = &translator;
    frmMain w;
    WireProgram(w, nullptr);
    ASSERT_NE(w.Item("mnuLanguage(2)"), nullptr);
    EXPECT_TRUE(w.Item("mnuLanguage(1)")->isChecked()); // English
    EXPECT_FALSE(w.Item("mnuLanguage(0)")->isVisible());
    // The language menu is closed to a plain operator, so the click needs the supervisor mode
    // first.
    gSupervisorMode = kTrue;
    w.EnableControls();
    w.Click("mnuLanguage(2)"); // Italiano, nothing loaded: no question
    EXPECT_EQ(translator.CurrentLanguage(), "Italiano");
    EXPECT_EQ(GetSetting("Menus", "CurrentLanguage"), "Italiano");
    EXPECT_TRUE(w.Item("mnuLanguage(2)")->isChecked());
    EXPECT_FALSE(w.Item("mnuLanguage(1)")->isChecked());
    EXPECT_EQ(w.Item("mnuSave")->text(), "Salva");
    // The caption in front is translated, so only the last 16 characters are compared: the equals
    // sign with its blanks and the file name.
    EXPECT_EQ(w.Item("mnuUseVersion")->text().right(16), " = Ver 12.01.qvs");
    EXPECT_EQ(w.Panel("Start")->text(), "Avvia logger");
    // With nothing loaded the change goes through without any box.
    EXPECT_TRUE(product.prompter.shown.empty());
    w.Click("mnuLanguage(2)"); // the current one: nothing happens
    EXPECT_TRUE(w.Item("mnuLanguage(2)")->isChecked());
}

// Checks the window against its label instead of fixed numbers, since text sizes vary with the
// font. The margins are given in twips: at 96 dpi a pixel is 15 twips, so 200 come to about 13
// pixels.
TEST(StartWindows, SplashNoteGrowsWithItsText) {
    frmSplash splash;
    splash.lblBox()->setText("one");
    splash.Resize();
    // Kept before the text changes, because the second Resize overwrites the height.
    const int oneLine = splash.height();
    splash.lblBox()->setText("one\ntwo");
    splash.Resize();
    EXPECT_GT(splash.height(), oneLine);
    EXPECT_EQ(splash.height(), splash.lblBox()->height() + TwipsToPixelsRounded(200));
    EXPECT_EQ(splash.width(), splash.lblBox()->width() + TwipsToPixelsRounded(500));
}

TEST(StartWindows, StartWindowShowsTheVersionAndClosesOnClick) {
    // Created with new, because the window may delete itself when it closes; on the stack that
    // would be an error.
    auto* start = new frmStart;
    EXPECT_TRUE(start->versionLabel()->text().startsWith("Version 4.1.14"));
    start->show();
    QMouseEvent click(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
    // A QPointer turns null when its object is deleted, so the window can still be asked about
    // after the click.
    QPointer<frmStart> alive(start);
    QApplication::sendEvent(start, &click);
    // No event loop runs here, so a deletion requested with deleteLater has to be delivered by
    // hand. The check then accepts both outcomes, a deleted window and one merely hidden.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull() || !alive->isVisible());
}

} // namespace
