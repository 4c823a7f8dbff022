// The program as main starts it: every hook and menu command of what is built is set by the
// program's own wiring, and every event has the listeners it expects. A hook or a listener
// that waits for a later part of the program is named below; whoever builds that part
// removes its names, and a name that became set fails here until it is removed.
#include "support/RunningProgram.h"

#include "app/windows/ProgramWiring.h"
#include "app/windows/frmMain.h"
#include "editors/Selection.h"
#include "model/objects/EquipmentGraphics.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/ModelTree.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsCoordinate.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsRobot.h"
#include "platform/TextFile.h"
#include "shell/MainMenuTree.h"
#include "shell/ProjectSettings.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"
#include "shell/TranslatorPX.h"
#include "shell/windows/frmReport.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace orbel::test {
namespace {

// Hooks and commands whose owners are not built yet; "event: subsystem" names a subsystem
// expected to listen to an event that does not listen yet.
const QStringList kWaiting = {
    // Logger, simulation and instrument polling.
    "StartUp.LoadTimerWindow",
    // Events nobody listens to yet, and the subsystems expected to listen.
    "MenuStates.frameInputs: emulator", "MenuStates.frameInputs: link",
    "FileCommands.afterLoad: records",
};

// Every hook and event named here is one the program's listing must know, whatever its state.
const QStringList kListed = {
    "frmMain.onUnload", "frmMain.menusRecomputed", "FileCommands.afterLoad", "MenuStates.frameInputs", "MainGraphic.objectClicked",
    "MainGraphic.labelDropped", "MainGraphic.labelRightPressed",
    "StartUp.LoadTimerWindow", "ObjectRecords.gSaveMaintenancesToDatabase",
    "ObjectRecords.gLoadMaintenancesFromDatabase", "frmReport.MaintenancesReport", "frmReport.MaintenancesEnter",
    "frmReport.ExportTabDelimited", "TreeEditing.openMaintenance", "TreeEditing.openSequence",
    "MakeHost.showSource", "MakeHost.busy", "MakeHost.makeDefaultConnections",
    "MakeHost.confirmCancelled", "MakeHost.reloadCoordinatesWindow", "MakeHost.askMinimumResidenceTime",
    "MakeHost.closeSplash", "MakeHost.menuCaption", "MakeHost.menuChecked", "MakeHost.askSaveChanges",
    "Simulation.started", "Simulation.stackChanged", "Simulation.stopped",
    "Validation.gArmValidationEnd", "Validation.gValidationEnding",
};

class Wiring : public ::testing::Test {
protected:
    ScriptedPrompter answers;
    RunningProgram program{answers};
};

TEST_F(Wiring, EveryHookOfTheBuiltProgramIsSet) {
    ASSERT_TRUE(program.Started()) << answers.Texts().join('|').toStdString();
    const HookList hooks = ProgramHooks(program.Main());
    const QStringList names = hooks.Names();
    QStringList unknown;
    for (const QString& name : kListed)
        if (!names.contains(name)) unknown << name;
    EXPECT_TRUE(unknown.isEmpty()) << "missing from the program's listing: "
                                   << unknown.join(", ").toStdString();
    QStringList once = names;
    EXPECT_EQ(once.removeDuplicates(), 0) << "a name listed twice";

    // Unset hooks and events, and expected listeners that do not listen.
    const QStringList open = hooks.Unset() + hooks.MissingListeners();
    QStringList unset;
    for (const QString& name : open)
        if (!kWaiting.contains(name) && !name.startsWith(QStringLiteral("command "))) unset << name;
    EXPECT_TRUE(unset.isEmpty()) << "set nowhere in the program: " << unset.join(", ").toStdString();
    QStringList stale;
    for (const QString& name : kWaiting)
        if (!names.contains(name.section(QStringLiteral(": "), 0, 0)) || !open.contains(name)) stale << name;
    EXPECT_TRUE(stale.isEmpty()) << "set or unknown, remove from the waiting list: "
                                 << stale.join(", ").toStdString();
}

// A position moved on the main graphic takes its accessories along (the model asks the
// layout through the program's wiring), by exactly the distance it moved.
TEST_F(Wiring, AMovedPositionTakesItsAccessoriesAlong) {
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.OpenSample());
    clsPosition* position = nullptr;
    clsAccessory* accessory = nullptr;
    for (clsPosition* p : gLinePositions.Objects()) {
        const auto accessories = ObjectsOfClass<clsAccessory>(QStringLiteral("Accessory"), p);
        if (!accessories.empty() && p->Control() && !p->Fixed() && accessories.front()->Control()) {
            position = p;
            accessory = accessories.front();
            break;
        }
    }
    ASSERT_NE(accessory, nullptr) << "the sample has a position with an accessory";
    const auto moveBy = [position](float dx) {
        const TwipsRect box = position->Control()->label;
        position->Move(box.Left + dx, box.Top, box.Width, box.Height);
    };
    moveBy(600);
    const float first = accessory->Control()->label.Left;
    moveBy(600);
    EXPECT_FLOAT_EQ(accessory->Control()->label.Left, first + 600);
}

// Items of parts not built yet have no command and therefore never look enabled.
TEST_F(Wiring, AnItemWithoutCommandIsNeverEnabled) {
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.OpenSample());
    program.EnterSupervisorMode();
    gTrapErrors = kFalse; // a source run in Supervisor Mode enables the most
    program.Main().EnableControls();
    gTrapErrors = kTrue;
    QStringList offered;
    for (const QString& id : program.Main().CommandItems()) {
        QAction* a = program.Main().Item(id);
        if (a->isEnabled() && !program.Main().HasCommand(id)) offered << id;
    }
    EXPECT_TRUE(offered.isEmpty()) << offered.join(", ").toStdString();
    EXPECT_FALSE(program.Main().Item("mnuOpenDatabse")->isEnabled());
    EXPECT_TRUE(program.Main().Item("mnuPositionIDs")->isEnabled());
    EXPECT_TRUE(program.Main().Item("mnuStructure")->isEnabled());
}

// Every item with a command is offered in the state that offers the most (the sample in
// Supervisor Mode and service mode, a source run) unless a rule of that state turns it off:
// an item is never left off because its command came after the window's first menu states.
TEST_F(Wiring, EveryItemWithACommandIsOfferedUnlessARuleTurnsItOff) {
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.OpenSample());
    gSupervisorMode = kTrue;
    program.EnterServiceMode();
    gTrapErrors = kFalse;
    program.Main().EnableControls();
    gTrapErrors = kTrue;
    const QStringList ruledOff = {
        "mnuLogin",  // Supervisor Mode
        "mnuNewRev", // the project is not locked
        // The sample has no lid on an ordinary position, no spray ramp, no external liftout.
        "mnuCloseLids", "mnuSprayRampTime", "mnuExtLiftoutImmersionTime", "mnuExternalLiftoutResponseTime",
        "mnuChainStepTime", // nor a chain
        "mnuRobotSpeed",    // hidden as designed
        "mnuShowMessages", // neither the Logger nor a Simulation runs
        "mnuBC",           // the sample has no basket-code reader: the Barcode menu is hidden
        // No robot type holds an "R" after its first letter.
        "mnuRotationTime(1)", "mnuRotationTime(2)",
        // Stand-ins hidden while their lists have items; hidden as designed.
        "mnuRecent(0)", "mnuLanguage(0)", "mnuUsedVersion(0)", "mnuSpace(0)",
        // They follow the object selected on the graphic, and none is.
        "mnuRegisterActivation", "mnuMinTime", "mnuRespect", "mnuMinRes", "mnuMaxRes", "mnuDecimal", "mnuGenerate",
        "mnuRegisterVisit"};
    QStringList notOffered, offered;
    for (const QString& id : program.Main().CommandItems()) {
        if (!program.Main().HasCommand(id)) continue;
        const bool on = program.Main().Offered(id);
        if (!on && !ruledOff.contains(id)) notOffered << id;
        if (on && ruledOff.contains(id)) offered << id;
    }
    EXPECT_TRUE(notOffered.isEmpty()) << "not offered: " << notOffered.join(", ").toStdString();
    EXPECT_TRUE(offered.isEmpty()) << "offered against its rule: " << offered.join(", ").toStdString();
}

TEST_F(Wiring, StructureReportListsTheOpenInstallation) {
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.OpenSample());
    program.Main().Click("mnuStructure");
    QApplication::processEvents();
    frmReport* report = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* r = dynamic_cast<frmReport*>(w); r && r->isVisible()) report = r;
    ASSERT_NE(report, nullptr);
    const QString text = report->findChild<QTextEdit*>()->toPlainText();
    EXPECT_TRUE(text.contains(gNodes().Root()->Text())) << text.left(300).toStdString();
    for (ModelObject* robot : gNodes().Nodes())
        if (robot->ClassName() == "Robot") {
            EXPECT_TRUE(text.contains(robot->Text())) << robot->Text().toStdString();
        }
}

TEST_F(Wiring, ProjectCarriesItsLanguageAndAppliesItOnLoad) {
    ASSERT_TRUE(program.Started());
    ASSERT_NE(gTranslator, nullptr);
    ASSERT_TRUE(gCurrentLanguage);
    EXPECT_EQ(gCurrentLanguage(), "English");
    program.EnterSupervisorMode();
    program.Main().SelectLanguage("italiano");
    EXPECT_EQ(gTranslator->CurrentLanguage(), "Italiano");
    EXPECT_EQ(gCurrentLanguage(), "Italiano");
    EXPECT_TRUE(GetSettingsBlock().contains("Saved using language = Italiano"));
    // A project saved in Deutsch switches the program to it, menus included.
    ParseSettings("\r\nSaved using language = Deutsch\r\n");
    EXPECT_EQ(gTranslator->CurrentLanguage(), "Deutsch");
    EXPECT_EQ(program.Main().Menu("mnuFile")->title(), "Datei");
    program.Main().SelectLanguage("English");
}

TEST_F(Wiring, RenameAllObjectsRenamesInTheNewLanguage) {
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.OpenSample());
    program.EnterSupervisorMode();
    ModelObject* line = nullptr;
    for (ModelObject* n : gNodes().Nodes())
        if (n->ClassName() == "Cleaning Line") line = n;
    ASSERT_NE(line, nullptr);
    int deutsch = 0;
    for (int i = 1; QAction* a = program.Main().Item(MenuArrayId("mnuLanguage", i)); ++i)
        if (program.Main().Tag(a->objectName()) == "Deutsch") deutsch = i;
    ASSERT_GT(deutsch, 0);
    // The sample's typed coordinates: their descriptions follow the renaming when asked.
    clsCoordinate* typed = nullptr;
    for (clsRobot* r : gRobots.Objects())
        for (clsCoordinate* c : r->Coordinates.GetCoordinates())
            if (!typed && c->Typ() != 0 && c->Typ() != clsCoordinate::kUser) typed = c;
    ASSERT_NE(typed, nullptr) << "the sample has created coordinates";
    const QString before = typed->Tag();
    answers.AnswerMessage(MsgResult::Yes); // "Rename all Objects?"
    answers.AnswerMessage(MsgResult::OK);  // the renaming's own caution
    answers.AnswerMessage(MsgResult::Yes); // "Retranslate Coordinates as well?"
    program.Main().Click(MenuArrayId("mnuLanguage", deutsch));
    EXPECT_EQ(line->Text(), Translate("Cleaning Line"));
    EXPECT_NE(line->Text(), "Cleaning Line");
    EXPECT_TRUE(answers.Texts().contains(Translate("Retranslate Coordinates as well?")))
        << answers.Texts().join('|').toStdString();
    EXPECT_NE(typed->Tag(), before) << "the description is written in the new language";
    program.Main().SelectLanguage("English");
}

TEST_F(Wiring, PositionIdsWritesBothAlphabets) {
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.OpenSample());
    answers.AnswerMessage(MsgResult::No); // "Open now?"
    program.Main().Click("mnuPositionIDs");
    const QStringList lines =
        ReadTextFile(program.Product().InstallFolder() + "/PositionIDs.txt").split("\r\n");
    ASSERT_GE(lines.size(), 18);
    EXPECT_EQ(lines[12].size(), QString("Internal: ").size() + 65);
    EXPECT_EQ(lines[16].size(), QString("Internal: ").size() + 120);
    EXPECT_EQ(lines[13].size(), lines[12].size());
    EXPECT_EQ(lines[17].size(), lines[16].size());
}

// Disabled for an operator, "Maximum Baskets" comes back in Supervisor Mode.
TEST_F(Wiring, MaximumBasketsFollowsTheModeEveryTime) {
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.OpenSample());
    frmMain& w = program.Main();
    ModelObject* tank = nullptr;
    for (ModelObject* n : gNodes().Nodes())
        if (n->ClassName() == "Position" && n->Typ() == "Tank") tank = n;
    ASSERT_NE(tank, nullptr);
    SelectObject(tank);
    w.Item("mnuAcceptMoreThanOneBasket")->setChecked(true);
    w.EnableControls();
    EXPECT_TRUE(w.Item("mnuMaxBaskets")->isVisible());
    EXPECT_FALSE(w.Item("mnuMaxBaskets")->isEnabled());
    program.EnterSupervisorMode();
    EXPECT_EQ(w.Item("mnuMaxBaskets")->isEnabled(), w.HasCommand("mnuMaxBaskets"))
        << "enabled as soon as its command exists";
    gSupervisorMode = kFalse;
    w.EnableControls();
    EXPECT_FALSE(w.Item("mnuMaxBaskets")->isEnabled());
    SelectObject(nullptr);
}

TEST_F(Wiring, SimulationInASourceRunIsKnownToTheWindow) {
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.OpenSample());
    gSimulation = kTrue;
    gTrapErrors = kFalse;
    program.Main().EnableControls();
    EXPECT_TRUE(program.Main().mSimulationInSourceRun);
    gSimulation = kFalse;
    gTrapErrors = kTrue;
    program.Main().EnableControls();
    EXPECT_FALSE(program.Main().mSimulationInSourceRun);
}

} // namespace
} // namespace orbel::test
