/*
 * Checks the menu and panel state that EnableControls works out from a FrameInputs value, along
 * with the menu tree, value captions and language menu beside it. Tests fill a FrameInputs,
 * usually through Installation and Selected, change a few fields and read the returned FrameState
 * by item id. A state is a snapshot, so a changed input shows up only after another EnableControls
 * call. The last fixture starts one step earlier: it builds objects in the global model and lets
 * FrameInputsFromRunningState derive the inputs, so it has to clear those globals around each
 * test.
 */
#include "app/MenuStates.h"
#include "shell/MainMenuTree.h"
#include "support/TestProduct.h"

#include <QKeySequence>
#include <gtest/gtest.h>
#include <set>

using namespace orbel;

namespace {

// Sets no mode flag, so the result counts as Operator mode until a test raises one. Robots are
// numbered from 1, and zero gives an installation with an empty robot list for tests that supply
// their own.
FrameInputs Installation(int robots) {
    FrameInputs in;
    in.nodes = in.installationExists = in.cleaningLineExists = true;
    for (int i = 0; i < robots; ++i)
        in.robots.push_back({QString("Robot %1").arg(i + 1), "GR2", "00:00:05"});
    in.operatorName = "Op";
    return in;
}

// The fixed node text matters to callers: the caption checks for mnuID and mnuName expect "Object
// 1" back.
SelectedObject Selected(const char* cls, const char* type) {
    SelectedObject o;
    o.className = cls;
    o.type = type;
    o.nodeText = "Object 1";
    return o;
}

// One running mode and the items whose enabled state it decides.
struct ModeCase {
    // Becomes the last part of the generated test name, so it must be unique among the cases and
    // hold only characters that GoogleTest accepts there, such as letters and digits.
    const char* name;
    FrameInputs in;
    // Only the ids listed here are compared, so a case can name just the few items that set it
    // apart.
    std::vector<std::pair<const char*, bool>> enabled;
};

// Each push_back copies its FrameInputs into the case. Later cases can therefore start from an
// earlier local and change one field without touching what is already stored.
std::vector<ModeCase> ModeCases() {
    std::vector<ModeCase> cases;
    FrameInputs op = Installation(2);
    cases.push_back({"OperatorWithInstallation",
                     op,
                     {{"mnuChangePass", false}, {"mnuEnter", true},      {"mnuLogin", true},
                      {"mnuOperators", false},  {"mnuNew", false},       {"mnuOpen", false},
                      {"mnuSave", false},       {"mnuLock", false},      {"mnuNewRev", false},
                      {"mnuSaveAs", false},     {"mnuPX7001", true},     {"mnuClose", false},
                      {"mnuExit", true},        {"mnuRecent(0)", false}, {"mnuRecent(1)", false},
                      {"mnuLanguages", false},  {"mnuQuick", false},     {"mnuSimulation", false},
                      {"mnuDefaults", false},   {"mnuTools", true},      {"mnuInstrument", true},
                      {"mnuName", false},       {"mnuSettings", true},   {"mnuShowMessages", false}}});
    // Starts from plain FrameInputs rather than Installation, so there are no nodes and no
    // installation. Items that act on a project go off, while mnuNew, mnuOpen and mnuRecent(0)
    // stay on.
    FrameInputs supEmpty;
    supEmpty.supervisor = true;
    cases.push_back({"SupervisorWithoutInstallation",
                     supEmpty,
                     {{"mnuNew", true},
                      {"mnuOpen", true},
                      {"mnuSave", false},
                      {"mnuSaveAs", false},
                      {"mnuClose", false},
                      {"mnuInstalationImage", false},
                      {"mnuQuick", false},
                      {"mnuSimulation", false},
                      {"mnuLogin", false},
                      {"mnuRecent(0)", true},
                      {"mnuLanguages", true},
                      {"mnuReports", false},
                      {"mnuTools", false},
                      {"mnuPorts", false}}});
    FrameInputs sup = Installation(2);
    sup.supervisor = true;
    cases.push_back({"SupervisorWithInstallation",
                     sup,
                     {{"mnuChangePass", true},
                      {"mnuSave", true},
                      {"mnuLock", true},
                      {"mnuSaveAs", true},
                      {"mnuClose", true},
                      {"mnuNewRev", false},
                      {"mnuQuick", true},
                      {"mnuSimulation", true},
                      {"mnuDefaults", true},
                      {"mnuDefinePorts", true},
                      {"mnuName", true},
                      {"mnuMasterBaskets", true},
                      {"mnuSetMaxResidence", true},
                      {"mnuResetMaintenances", true},
                      {"mnuOpenDatabse", false}}});
    // Compared with the operator case, logging turns mnuExit, mnuSettings and mnuPX7001 off and
    // mnuShowMessages on.
    FrameInputs logger = Installation(2);
    logger.logger = true;
    cases.push_back({"Logger",
                     logger,
                     {{"mnuExit", false},
                      {"mnuSettings", false},
                      {"mnuPX7001", false},
                      {"mnuShowMessages", true},
                      {"mnuInstrumentation", false},
                      {"mnuPollInstruments", false},
                      {"mnuInstrument", true},
                      {"mnuLogin", true}}});
    // The logger flag is raised too, but simulation ranks above it in ModeOf. mnuExit is still
    // expected off here, as in the Logger case.
    FrameInputs simSource = Installation(2);
    simSource.simulation = simSource.logger = simSource.source = true;
    cases.push_back({"SimulationInSourceRun",
                     simSource,
                     {{"mnuSave", true},
                      {"mnuLanguages", true},
                      {"mnuQuick", true},
                      {"mnuFront", true},
                      {"mnuIndDisplay", true},
                      {"mnuExit", false},
                      {"mnuClearORS", false},
                      {"mnuBaskets", true},
                      {"mnuDefaults", true}}});
    // Without the source flag, mnuSave, mnuLanguages and mnuBaskets turn off, while mnuQuick and
    // mnuDefaults stay on as in the source run.
    FrameInputs sim = Installation(2);
    sim.simulation = true;
    cases.push_back({"SimulationDelivered",
                     sim,
                     {{"mnuSave", false},
                      {"mnuLanguages", false},
                      {"mnuQuick", true},
                      {"mnuBaskets", false},
                      {"mnuDefaults", true},
                      {"mnuName", true}}});
    // Against the unlocked supervisor case, mnuSave and mnuLock flip to off and mnuNewRev flips to
    // on. mnuSaveAs stays on.
    FrameInputs locked = Installation(2);
    locked.supervisor = locked.locked = locked.latestRevision = true;
    cases.push_back({"LockedLatestRevision",
                     locked,
                     {{"mnuSave", false}, {"mnuLock", false}, {"mnuNewRev", true}, {"mnuSaveAs", true}}});
    // Differs from the previous case in latestRevision alone, so the change of mnuNewRev can come
    // from nothing else.
    FrameInputs lockedOld = locked;
    lockedOld.latestRevision = false;
    cases.push_back({"LockedOlderRevision", lockedOld, {{"mnuNewRev", false}}});
    // The limit lies between one and two robots: mnuCo and mnuCF need the second robot, while
    // mnuCI is already on with one.
    FrameInputs one = Installation(1);
    one.supervisor = true;
    cases.push_back({"OneRobot", one, {{"mnuCo", false}, {"mnuCF", false}, {"mnuCI", true}}});
    FrameInputs two = Installation(2);
    two.supervisor = true;
    cases.push_back({"TwoRobots", two, {{"mnuCo", true}, {"mnuCF", true}}});
    // "Maximum Baskets" of a position that takes more than one basket: the supervisor's.
    FrameInputs moreOp = Installation(2);
    moreOp.acceptMoreThanOneBasket = true;
    moreOp.selection = Selected("Position", "Tank");
    cases.push_back({"OperatorPositionOfSeveralBaskets", moreOp, {{"mnuMaxBaskets", false}}});
    FrameInputs moreSup = moreOp;
    moreSup.supervisor = true;
    cases.push_back({"SupervisorPositionOfSeveralBaskets", moreSup, {{"mnuMaxBaskets", true}}});
    // The several-baskets flag is cleared here, yet mnuMaxBaskets stays on because the selected
    // type is Oven.
    FrameInputs oven = moreSup;
    oven.acceptMoreThanOneBasket = false;
    oven.selection = Selected("Position", "Oven");
    cases.push_back({"SupervisorOven", oven, {{"mnuMaxBaskets", true}}});
    // Keeps the Tank selection inherited from moreOp through moreSup. With the flag off and no
    // Oven selected, being supervisor is not enough, which completes the rule: supervisor, and
    // either several baskets or an Oven.
    FrameInputs single = moreSup;
    single.acceptMoreThanOneBasket = false;
    cases.push_back({"SupervisorPositionOfOneBasket", single, {{"mnuMaxBaskets", false}}});
    return cases;
}

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// ModeCase. Without it, a failing case would be printed as raw bytes instead of its name.
void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << c.name;
}

class MenuStateModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(MenuStateModes, EnableTheirItems) {
    const ModeCase& c = GetParam();
    const FrameState st = EnableControls(c.in, {1, 0});
    for (const auto& [id, want] : c.enabled) {
        // Presence is checked first because an id absent from items is one the state logic did not
        // decide, which differs from a disabled one. The assertion also stops the case at a
        // mistyped id.
        ASSERT_TRUE(st.items.count(id)) << id;
        EXPECT_EQ(st.Enabled(id), want) << id;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, MenuStateModes, ::testing::ValuesIn(ModeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Flags are added and never cleared, so each step shows that the new flag outranks all those
// already set. At the end all three are true and Simulation still wins.
TEST(MenuStates, ModeOrderIsSimulationLoggerSupervisorOperator) {
    FrameInputs in;
    EXPECT_EQ(ModeOf(in), FrameMode::Operator);
    in.supervisor = true;
    EXPECT_EQ(ModeOf(in), FrameMode::Supervisor);
    in.logger = true;
    EXPECT_EQ(ModeOf(in), FrameMode::Logger);
    in.simulation = true;
    EXPECT_EQ(ModeOf(in), FrameMode::Simulation);
}

// Checks both sides of the limit: one robot asks for the config flags to be reset and hides the
// transfer mark, two robots do the opposite.
TEST(MenuStates, RobotCountDecidesConfigFlagsAndTransferMarks) {
    const FrameState one = EnableControls(Installation(1));
    EXPECT_TRUE(one.resetConfigFlags);
    EXPECT_FALSE(one.Visible("mnuMarkTransfer"));
    const FrameState two = EnableControls(Installation(2));
    EXPECT_FALSE(two.resetConfigFlags);
    EXPECT_TRUE(two.Visible("mnuMarkTransfer"));
}

TEST(MenuStates, RotationItemFollowsAnRAfterTheFirstCharacter) {
    FrameInputs in = Installation(0);
    // The types cover three cases. "GR2" has an R at index 1 and enables its item, "RT1" has its
    // only R at index 0 and does not, and "tr" shows that a lower-case r counts too.
    in.robots = {{"A", "GR2", "00:00:05"}, {"B", "RT1", "00:00:07"}, {"C", "tr", "00:00:09"}};
    FrameState st = EnableControls(in);
    ASSERT_EQ(st.rotationItems.size(), 3u);
    EXPECT_EQ(st.rotationItems[0].first, "A Rotation time = 00:00:05");
    EXPECT_TRUE(st.rotationItems[0].second);
    EXPECT_FALSE(st.rotationItems[1].second);
    EXPECT_TRUE(st.rotationItems[2].second);
    // Simulation overrides the type rule, so even the item of "GR2" is disabled.
    in.simulation = true;
    st = EnableControls(in);
    EXPECT_FALSE(st.rotationItems[0].second);
}

TEST(MenuStates, OperatorPanelAndStartPanel) {
    FrameInputs in = Installation(2);
    in.supervisor = true;
    FrameState st = EnableControls(in);
    // "Op" comes from Installation, and the trailing space belongs to the expected text.
    EXPECT_EQ(*st.panels["Operator"].text, "Op (Supervisor Mode) ");
    EXPECT_FALSE(*st.panels["Start"].enabled); // Supervisor Mode outside service mode and source run
    // This one flag turns the Start panel on, with supervisor unchanged. The two checks after it
    // run on states computed with the flag set.
    in.orbelMode = true;
    EXPECT_TRUE(*EnableControls(in).panels["Start"].enabled);
    EXPECT_TRUE(EnableControls(in).Checked("mnuEnter"));
    EXPECT_TRUE(EnableControls(in).Visible("mnuTreatmentInfo"));
}

// The display fields are optionals with three answers: true, false, or empty when the current
// display is to stay as it is. With all ports open the status bar shows and the debug label does
// not; a closed port hides the bar and supplies the label text.
TEST(MenuStates, DebugDisplayWhileLoggingWithAClosedPort) {
    FrameInputs in = Installation(2);
    in.logger = in.debugMode = true;
    FrameState st = EnableControls(in);
    EXPECT_TRUE(*st.statusBarVisible);
    EXPECT_FALSE(*st.debugLabelVisible);
    in.anyPortClosed = true;
    st = EnableControls(in);
    EXPECT_FALSE(*st.statusBarVisible);
    EXPECT_EQ(st.debugLabelText, "DEBUG MODE: One or more serial port/s was/were closed by the user.");
    in.logger = false; // outside the Logger the display is left alone
    EXPECT_FALSE(EnableControls(in).statusBarVisible.has_value());
}

TEST(MenuStates, BarcodeMenuFollowsTheReadersOfTheLine) {
    FrameInputs in = Installation(2);
    EXPECT_FALSE(EnableControls(in).Visible("mnuBarcodes"));
    EXPECT_FALSE(*EnableControls(in).barcodeReaderVisibility);
    in.barCodeReaderInLine = true;
    EXPECT_TRUE(EnableControls(in).Visible("mnuBarcodes"));
    // Without a cleaning line the visibility is left empty, not false, so "no readers" and
    // "nothing to decide" stay apart.
    in.cleaningLineExists = false;
    EXPECT_FALSE(EnableControls(in).barcodeReaderVisibility.has_value());
}

TEST(MenuStates, TimeMenusFollowTheAccessoriesOnlyWithAnInstallation) {
    FrameInputs in = Installation(2);
    // Only the lid accessory is present, so the chain and spray items are decided too, but as
    // disabled.
    in.internalLid = true;
    FrameState st = EnableControls(in);
    EXPECT_TRUE(st.Enabled("mnuLidsResponseTime"));
    EXPECT_FALSE(st.Enabled("mnuChainStepTime"));
    EXPECT_FALSE(st.Enabled("mnuSprayRampTime"));
    // With no installation the id is missing from items altogether, so the test counts entries
    // instead of calling Enabled, which could not show the difference.
    in.installationExists = false;
    EXPECT_EQ(EnableControls(in).items.count("mnuLidsResponseTime"), 0u);
}


// Supervisor rights alone do not unlock the display items: with a Lamp selected, four of them stay
// off while mnuColor is on.
TEST(MenuStates, SelectingALampInSupervisorMode) {
    FrameInputs in = Installation(2);
    in.supervisor = true;
    in.selection = Selected("Accessory", "Lamp");
    const FrameState st = EnableControls(in);
    for (const char* id : {"mnuVisible", "mnuFront", "mnuBack", "mnuImage"})
        EXPECT_FALSE(st.Enabled(id)) << id;
    EXPECT_TRUE(st.Enabled("mnuColor"));
    EXPECT_TRUE(st.Visible("mnuActivated"));
    EXPECT_TRUE(st.Visible("mnuRegisterActivation"));
    EXPECT_FALSE(st.Enabled("mnuInstrument"));
    EXPECT_EQ(st.Caption("mnuID"), "Object 1");
}

TEST(MenuStates, ResidenceItemsOnlyForProcessPositions) {
    FrameInputs in = Installation(2);
    // Both flags stay set for the two halves of the test, so the difference between them comes
    // from the selection.
    in.supervisor = in.ver1104 = true;
    in.selection = Selected("Position", "Loading");
    FrameState st = EnableControls(in);
    for (const char* id : {"mnuMinTime", "mnuMinRes", "mnuMaxRes", "mnuRespect"})
        EXPECT_FALSE(st.Visible(id)) << id;
    // The caption is filled in even though the item is hidden. With no maximum set it stops at the
    // label, with no " = " part.
    EXPECT_EQ(st.Caption("mnuMaxRes"), "Default Max Residence alarm");

    // Assigning a new selection replaces the whole object, so nothing of the Loading position
    // carries over and the values must be set afterwards.
    in.selection = Selected("Position", "Tank");
    in.selection->maxProcess = 120;
    in.selection->respectMax = 1;
    st = EnableControls(in);
    for (const char* id : {"mnuMinTime", "mnuMinRes", "mnuMaxRes", "mnuRespect"})
        EXPECT_TRUE(st.Visible(id)) << id;
    // The maxProcess of 120 is appended to the label as " = 120 Seconds".
    EXPECT_EQ(st.Caption("mnuMaxRes"), "Default Max Residence alarm = 120 Seconds");
    EXPECT_TRUE(st.Checked("mnuRespect"));
    EXPECT_TRUE(*st.positionNodeLightRed);
}

TEST(MenuStates, SelectingAnInstrumentShowsItsValues) {
    FrameInputs in = Installation(2);
    in.supervisor = true;
    SelectedObject o = Selected("Instrument", "Temperature");
    o.familyClass = "TDA04/08";
    o.instrumentNumber = 12.5;
    o.decimals = true;
    o.manual = false;
    // The selection holds a copy, so every field of o has to be set before this assignment.
    in.selection = o;
    const FrameState st = EnableControls(in);
    EXPECT_TRUE(st.Enabled("mnuInstrument"));
    EXPECT_EQ(st.Caption("mnuFamily"), "Instrument Family = TDA04/08");
    // The number is printed with its fraction, 12.5, and the decimals flag turns into the words
    // "One decimal" in its own caption below.
    EXPECT_EQ(st.Caption("mnuNumber"), "Instrument Number = 12.5");
    EXPECT_FALSE(st.Visible("mnuSet"));
    EXPECT_TRUE(st.Visible("mnuDecimal"));
    EXPECT_EQ(st.Caption("mnuDecimal"), "Decimals = One decimal");
    EXPECT_FALSE(st.Enabled("mnuVal"));
    EXPECT_EQ(st.Caption("mnuName"), "Object 1");
}

TEST(MenuTree, IdsAreUniqueAndShortcutsAreValid) {
    std::set<QString> ids;
    for (const MenuDef& d : MainMenuTree()) {
        // Entries without an id cannot be looked up, so they are exempt from the uniqueness,
        // parent and shortcut checks.
        if (d.id.isEmpty()) continue;
        EXPECT_TRUE(ids.insert(d.id).second) << d.id.toStdString();
        // An empty parent marks a top-level entry. Any other parent must name an entry of the
        // tree, or FindMenuDef returns null.
        if (!d.parent.isEmpty()) {
            EXPECT_NE(FindMenuDef(d.parent), nullptr) << d.id.toStdString();
        }
        if (!d.shortcut.isEmpty()) {
            // PortableText makes the parsing independent of the platform and its language, so
            // "Ctrl+Ins" reads the same everywhere.
            EXPECT_FALSE(QKeySequence(d.shortcut, QKeySequence::PortableText).isEmpty())
                << d.shortcut.toStdString();
        }
    }
    EXPECT_EQ(FindMenuDef("mnuSaveAs")->shortcut, "Ctrl+A");
    EXPECT_EQ(FindMenuDef("mnuSimulate")->shortcut, "Ctrl+Ins");
    EXPECT_TRUE(FindMenuDef("mnuSpace(0)")->hidden);
    // The vectors are compared in order, so this fixes the sequence of the children as well as
    // their ids.
    EXPECT_EQ(MenuChildren("mnuCheckUS_IR"), (std::vector<QString>{"mnuCheckUS(0)", "mnuCheckUS(1)"}));
    // Every item that the state logic sets is in the tree.
    FrameInputs in = Installation(2);
    in.supervisor = true;
    in.selection = Selected("Position", "Oven");
    for (const auto& [id, s] : EnableControls(in, {0, 0}).items)
        EXPECT_NE(FindMenuDef(id), nullptr) << id.toStdString();
}

// GoogleTest creates a new fixture object for each test, so each one runs with its own
// TestProduct.
class ValueMenus : public ::testing::Test {
protected:
    test::TestProduct product{false};
};

TEST_F(ValueMenus, SetControlsGivesDefaultsAndTheVersionList) {
    SetControlsResult r = SetControls({"/p/Codes/Ver 11.04.qvs", "/p/Codes/Ver 12.01.qvs"}, true);
    EXPECT_EQ(r.captions["mnuLidsResponseTime"], "Lids Response Time = 00:00:03");
    EXPECT_EQ(r.captions["mnuRobotTop"], "Robots Top Margin = 5 %");
    // The list keeps only the file names: "/p/Codes/Ver 11.04.qvs" becomes "Ver 11.04.qvs", in the
    // order given.
    EXPECT_EQ(r.versionItems, (QStringList{"Ver 11.04.qvs", "Ver 12.01.qvs"}));
    EXPECT_EQ(r.chosenVersion, 1);
    EXPECT_FALSE(r.showNoVersionItem);
    // An empty list puts chosenVersion at 0 and brings up the item that says no version was found.
    r = SetControls({}, false);
    EXPECT_EQ(r.chosenVersion, 0);
    EXPECT_TRUE(r.showNoVersionItem);
}

TEST_F(ValueMenus, CaptionsCarryTheirValues) {
    ValueMenuInputs in;
    in.graphicsLayout = {10, 20, 30, 40, 45, 60};
    in.twipsPerPixelX = 15;
    in.currentCaptions["mnuChainStepTime"] = "Chain Step Time = 00:00:06";
    in.checkedPosWidths = "More than one Position Width";
    in.margin = 2;
    in.logger = true;
    // The result is const, so captions are read with at(), which throws and fails the test if an
    // id is absent instead of adding an empty entry.
    const ValueMenuResult r = UpdateValueMenus(in);
    EXPECT_EQ(r.captions.at("mnuCI"), "Config Inputs = 16");
    EXPECT_EQ(r.captions.at("mnuSpace(0)"), "Control Panels Vertical Space = 10%");
    // Worked from the fifth layout value: 45 twips divided by 15 twips per pixel gives 3 pixels.
    // Entry 0 is shown as a percentage instead, 10 giving "10%".
    EXPECT_EQ(r.captions.at("mnuSpace(4)"), "Spacing between Positions = 3 pixel");
    // The current caption passed in comes back unchanged, so the time it carries is not lost.
    EXPECT_EQ(r.captions.at("mnuChainStepTime"), "Chain Step Time = 00:00:06");
    EXPECT_EQ(r.captions.at("mnuInterferenceWidth"), "Robot Trolley Width = More than one Position Width");
    EXPECT_EQ(r.captions.count("mnuCheckUS_IR"), 0u); // none checked: unchanged
    EXPECT_EQ(r.captions.at("mnuCycle"), "Minimum Residence Time = 00:03:00");
    EXPECT_EQ(*r.checkMargin, 2);
    EXPECT_EQ(r.startPanelText, "Stop Logger");
}

// Three names give two items, because "Original" is skipped. Item 0 keeps its "No Languages
// found!" tag in either case but is shown only when the list is empty.
TEST(LanguageMenu, ListsTheLanguagesButOriginal) {
    LanguageMenu m = LoadLanguageMenu({"Original", "English", "Italiano"}, "Italiano");
    EXPECT_EQ(m.item0Tag, "No Languages found!");
    ASSERT_EQ(m.items.size(), 2u);
    EXPECT_EQ(m.items[0].tag, "English");
    EXPECT_FALSE(m.items[0].checked);
    EXPECT_TRUE(m.items[1].checked);
    EXPECT_FALSE(m.showItem0);
    EXPECT_TRUE(LoadLanguageMenu({}, "English").showItem0);
}

// The arguments are the item id, its translated text and its present caption. An empty result
// means the present caption stays, as for recent files, spacing values and version file names.
TEST(LanguageMenu, ValueAndFileMenusKeepTheirCaptionsOnAChange) {
    EXPECT_FALSE(RetranslatedCaption("mnuRecent(2)", "", "2.  /x/a.qvg"));
    EXPECT_FALSE(
        RetranslatedCaption("mnuSpace(3)", "Positions Vertical Space", "Positions Vertical Space = 5%"));
    EXPECT_FALSE(RetranslatedCaption("mnuUsedVersion(1)", "", "Ver 12.01.qvs"));
    EXPECT_EQ(*RetranslatedCaption("mnuUsedVersion(0)", "No qvs files found", ""), "No qvs files found");
    // The label is replaced by its translation and the value is carried over: the part from " = "
    // on survives the change.
    EXPECT_EQ(*RetranslatedCaption("mnuUseVersion", "Use Programmer Version",
                                   "Use Programmer Version = Ver 12.01.qvs"),
              "Use Programmer Version = Ver 12.01.qvs");
    EXPECT_EQ(*RetranslatedCaption("mnuSave", "Save", "Save"), "Save");
    // Square brackets in a tag become a space and round brackets; a tag without brackets passes
    // through unchanged.
    EXPECT_EQ(TranslateTreeMenuTag("Position[Tank]"), "Position (Tank)");
    EXPECT_EQ(TranslateTreeMenuTag("Robot"), "Robot");
}

} // namespace

#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelTree.h"

namespace {

class MenuStatesFromModel : public ::testing::Test {
protected:
    // Declared in the fixture, so it exists before the constructor body calls Clear and is
    // destroyed only after the destructor body has called it again.
    test::TestProduct product{false};
    MenuStatesFromModel() { Clear(); }
    ~MenuStatesFromModel() override { Clear(); }
    static void Clear() {
        gNodes().Clear();
        ResetModelGlobals();
    }
    // A null parent makes a root node, anything else adds a child. An empty type leaves the one
    // the object was created with. The returned pointer serves as the parent for later calls.
    static ModelObject* Add(ModelObject* parent, const char* cls, const char* typ = "") {
        auto o = CreateObjectOfClass(QString::fromLatin1(cls));
        if (*typ) o->SetTyp(QString::fromLatin1(typ));
        return AddObjectNode(parent, parent ? tvwChild : tvwLast, o);
    }
};

TEST_F(MenuStatesFromModel, TheLoadedInstallationDecidesTheStates) {
    EXPECT_FALSE(FrameInputsFromRunningState().nodes);
    // The objects sit at different depths: the robot under the root, the reader under the line and
    // the lid under the tank. All of them must reach the inputs, so the derivation cannot stop at
    // the first level.
    ModelObject* root = Add(nullptr, "Installation");
    ModelObject* line = Add(root, "Cleaning Line");
    ModelObject* tank = Add(line, "Position", "Tank");
    Add(tank, "Accessory", "Internal Lid");
    Add(root, "Robot");
    Add(line, "Bar Code Reader");
    const FrameInputs in = FrameInputsFromRunningState();
    EXPECT_TRUE(in.nodes);
    EXPECT_TRUE(in.installationExists);
    EXPECT_EQ(in.robots.size(), 1u);
    EXPECT_TRUE(in.barCodeReaderInLine);
    EXPECT_TRUE(in.internalLid);
    EXPECT_FALSE(in.chain);
    const FrameState st = EnableControls(in);
    EXPECT_TRUE(st.Visible("mnuBarcodes"));
    EXPECT_TRUE(st.Enabled("mnuLidsResponseTime"));
    EXPECT_FALSE(st.Enabled("mnuCo")); // one robot
    EXPECT_TRUE(st.Enabled("mnuReports"));
    ASSERT_EQ(st.rotationItems.size(), 1u);
    // Only the end is compared, because the text starts with the robot's name, which this test
    // does not set.
    EXPECT_TRUE(st.rotationItems[0].first.endsWith("Rotation time = 00:00:03"));

    // The selected object of the graphic: a lamp.
    ModelObject* lamp = Add(tank, "Accessory", "Lamp");
    ASSERT_NE(lamp->Control(), nullptr);
    // The selection is read from this global, so inputs must be taken again after setting it; the
    // earlier ones were built before the lamp existed.
    gCurrentControl = lamp->Control();
    FrameInputs selected = FrameInputsFromRunningState();
    ASSERT_TRUE(selected.selection);
    EXPECT_EQ(selected.selection->type, "Lamp");
    selected.supervisor = true;
    const FrameState lampState = EnableControls(selected);
    EXPECT_FALSE(lampState.Enabled("mnuVisible"));
    EXPECT_TRUE(lampState.Enabled("mnuColor"));
    // Reset before the fixture clears the model, so the global does not go on pointing at a
    // control of this test's lamp.
    gCurrentControl = nullptr;
}

} // namespace
