/*
 * Builds the menu table once, by a run of calls on a builder that remembers the menu being filled,
 * and answers lookups from the finished list. BuildTree appends entries in display order; nesting
 * exists only as parent ids, so the builder's current parent decides where an item lands.
 * MainMenuTree keeps the result for the rest of the run, and FindMenuDef and MenuChildren scan it
 * from the start. ValueCaption goes through FindMenuDef to get the caption it translates. The
 * status panels are a separate fixed table that shares nothing with the menus.
 */
#include "shell/MainMenuTree.h"

#include "shell/Translate.h"

#include <algorithm>

namespace orbel {

namespace {

// The parent field works as a cursor: Item, Sep, Hidden and Check file their entry under it, while
// Top and Sub move it to the menu they just added. Nothing moves it back when a submenu ends, so
// BuildTree sets it by hand.
struct Builder {
    std::vector<MenuDef> items;
    QString parent;

    void Top(const QString& id, const QString& caption) {
        items.push_back({id, {}, caption, {}});
        parent = id;
    }
    // The containing menu is passed in rather than taken from parent, because parent may still
    // name the previous submenu: mnuInterferenceWidth goes under mnuSpecial while parent is
    // mnuCheckUS_IR.
    void Sub(const QString& id, const QString& caption, const QString& under) {
        items.push_back({id, under, caption, {}});
        parent = id;
    }
    // The reference points into items, so adding another entry may reallocate the vector and leave
    // it dangling. Set flags through it before adding anything else, as Hidden and Check do.
    MenuDef& Item(const QString& id, const QString& caption, const QString& shortcut = {}) {
        items.push_back({id, parent, caption, shortcut});
        return items.back();
    }
    // The empty id marks a separator. It cannot be looked up, but it keeps its place in the order
    // under the current parent.
    void Sep() { items.push_back({{}, parent, QStringLiteral("-"), {}}); }
    void Hidden(const QString& id, const QString& caption, const QString& shortcut = {}) {
        Item(id, caption, shortcut).hidden = true;
    }
    // An item added with false is still checkable; checked is only its starting state.
    void Check(const QString& id, const QString& caption, bool checked, const QString& shortcut = {}) {
        MenuDef& d = Item(id, caption, shortcut);
        d.checkable = true;
        d.checked = checked;
    }
};

// Ids must stay unique, since FindMenuDef returns the first match. Shortcuts are unique too: Qt
// treats one key sequence on two active actions as ambiguous and triggers neither.
std::vector<MenuDef> BuildTree() {
    Builder b;
    b.Top("mnuFile", "File");
    b.Item("mnuChangePass", "Change Supervisor Password");
    b.Item("mnuChangeServicePass", "Change Service Password");
    b.Check("mnuEnter", "Supervisor Mode", false);
    b.Item("mnuLogin", "Login Operator");
    b.Item("mnuOperators", "Operators");
    b.Sep();
    b.Item("mnuNew", "New Installation", "Ctrl+N");
    b.Item("mnuOpen", "Open", "Ctrl+Shift+F3");
    b.Sep();
    b.Item("mnuSave", "Save", "Ctrl+S");
    b.Item("mnuLock", "Lock");
    b.Item("mnuNewRev", "New Revision");
    b.Item("mnuSaveAs", "Save As", "Ctrl+A");
    b.Sep();
    b.Item("mnuPX7001", "Start PX 7001", "Ctrl+E");
    b.Sep();
    b.Item("mnuClose", "Close");
    b.Item("mnuExit", "Exit");
    b.Sep();
    // Only element 0 of this menu array is in the table, so FindMenuDef gives nullptr for
    // mnuRecent(1) and above. The same goes for mnuLanguage, mnuPort and mnuBasket.
    b.Item("mnuRecent(0)", "Recent Files have been cleared");

    b.Top("mnuLanguages", "Language");
    b.Check("mnuLanguage(0)", "Language", false);

    b.Top("mnuInstrumentation", "Instrumentation");
    b.Item("mnuConnectInstruments", "Instruments Summary", "Ctrl+W");
    b.Sep();
    b.Check("mnuSimulateInstruments", "Simulate Instruments", false, "Ctrl+J");
    b.Check("mnuPollInstruments", "Poll Instruments", false);

    b.Top("mnuPorts", "Ports");
    b.Item("mnuCheckAvailable", "Check Defined Ports");
    b.Item("mnuDefinePorts", "Define Ports");
    b.Item("mnuShowPorts", "Show Ports");
    b.Sep();
    b.Item("mnuPort(0)", "Port");
    {
        // This entry needs both hidden and checkable, which neither Hidden nor Check sets
        // together, so the flags are set through the reference before the next item is added. Its
        // caption is a dash, but its id is not empty, so MenuChildren lists it, unlike a
        // separator.
        MenuDef& d = b.Item("mnuClosePort(0)", "-");
        d.hidden = true;
        d.checkable = true;
    }

    b.Top("mnuBarcodes", "Barcode");
    b.Item("mnuBC", "Barcode Reader", "Ctrl+B");

    // Ids and captions do not always match: mnuQuick shows as Program, mnuView as Edit and
    // mnuDefaults as Graphics. Lookups and parent links go by id.
    b.Top("mnuQuick", "Program");
    b.Item("mnuIOSConnections", "Default Connections of Outputs and Inputs + Response Objects", "Ctrl+Y");
    b.Item("mnuConnectOutputs", "Physical Output Connections", "Ctrl+O");
    b.Item("mnuConnectInputs", "Physical Input Connections", "Ctrl+I");
    b.Item("mnuTestOutputs", "Test all Connected Outputs", "Ctrl+U");
    b.Sep();
    b.Item("mnuCycle", "Minimum Residence Time");
    b.Sep();
    b.Sub("mnuSpecial", "Special", "mnuQuick");
    b.Item("mnuSummary", "Summary");
    b.Sep();
    b.Sub("mnuCheckUS_IR", "Include checking of Ultrasounds and Infrareds", "mnuSpecial");
    b.Check("mnuCheckUS(0)", "Not Inversed", false);
    b.Check("mnuCheckUS(1)", "Inversed", false);
    b.Sub("mnuInterferenceWidth", "Robot Trolley Width", "mnuSpecial");
    b.Check("mnuPosWidths(0)", "Less than one Position Width", false);
    b.Check("mnuPosWidths(1)", "More than one Position Width", false);
    b.Check("mnuPosWidths(2)", "More than two Position Widths", false);
    // Back from mnuInterferenceWidth to its containing menu; without this the entries below would
    // land among the trolley widths.
    b.parent = "mnuSpecial";
    b.Item("mnuResidenceAlarms", "Define Residence Times and Alarms for Basket Codes");
    b.Check("mnuCloseLids", "Close Lids depending on next movement", true);
    b.Item("mnuSprayRampTime", "Spray Ramp Time");
    b.Item("mnuExtLiftoutImmersionTime", "External Liftout Immersion Time");
    b.Item("mnuRotationTime(1)", "Rotation Time");
    b.Check("mnuAcceptMoreThanOneBasket", "Accept More than one Basket", false);
    b.Check("mnuCreateBasketAuthorization", "Include Basket Authorization", false);
    b.Item("mnuCells", "Historic Register Cells ");
    // Leaves mnuSpecial, so that the separator and the config items belong to the Program menu
    // itself.
    b.parent = "mnuQuick";
    b.Sep();
    b.Item("mnuCI", "Config Inputs");
    b.Item("mnuCo", "Config Outputs");
    b.Item("mnuCF", "Config Flags");
    b.Sep();
    b.Sub("mnuUseVersion", "Use Programmer Version", "mnuQuick");
    b.Check("mnuUsedVersion(0)", "No qvs files found", false);
    // Only the version list belongs in mnuUseVersion; the rest of the menu continues one level up.
    b.parent = "mnuQuick";
    b.Item("mnuVersionInfo", "Version Information");
    b.Item("mnuAutomaticProgram", "Automatic Program", "Ctrl+M");
    b.Item("mnuMakeSpecial", "Special Program");
    b.Sep();
    b.Item("mnuCoordinatesLoc", "Coordinates Location", "Ctrl+L");

    b.Top("mnuSimulation", "Simulation");
    b.Item("mnuMakeResponse", "Create Response Objects", "Ctrl+K");
    b.Item("mnuClearORS", "Clear All Response Objects");
    b.Item("mnuLidsResponseTime", "Lids Response Time");
    b.Item("mnuExternalLiftoutResponseTime", "External Liftout Upstroke Time");
    b.Item("mnuChainStepTime", "Chain Step Time");
    b.Hidden("mnuRobotSpeed", "Calculate Cycle Time");
    b.Sep();
    b.Check("mnuSimulate", "Simulate Program from PX 7001", false, "Ctrl+Ins");

    b.Top("mnuView", "Edit");
    b.Item("mnuID", "Name");
    b.Check("mnuDescription", "Description", false);
    b.Item("mnuMaxBaskets", "Maximum Baskets");
    b.Check("mnuRegisterActivation", "Register Activation", false);
    b.Sub("mnuConveyorBaskets", "Baskets", "mnuView");
    b.Item("mnuBasket(0)", "No Baskets");
    b.parent = "mnuView";
    b.Sep();
    b.Item("mnuMaintenance", "Maintenance");
    b.Item("mnuIntervention", "Intervention");
    b.Sep();
    b.Item("mnuMinTime", "Default Min Residence time");
    b.Check("mnuRespect", "Default Max Residence time to respect", false);
    b.Sep();
    b.Item("mnuMinRes", "Default Min Residence alarm");
    b.Item("mnuMaxRes", "Default Max Residence alarm");
    b.Sep();
    // This submenu closes the Edit menu, so parent needs no reset: the next Top call moves it. The
    // separators inside it belong to the submenu.
    b.Sub("mnuIndDisplay", "Display", "mnuView");
    b.Item("mnuFront", "Bring to Front");
    b.Item("mnuBack", "Send to Back");
    b.Check("mnuVisible", "Visible", false);
    b.Check("mnuTransp", "Transparent", false);
    b.Check("mnuBorder", "Border", false);
    b.Check("mnuFixed", "Fixed Position", false);
    b.Sep();
    b.Item("mnuColor", "Color");
    b.Item("mnuActivated", "Activated Color");
    b.Sep();
    b.Check("mnuImage", "Image", false);
    b.Check("mnuStretch", "Adjust Object size to Image", false);

    b.Top("mnuInstrument", "Instrument");
    b.Item("mnuName", "Name");
    b.Sep();
    b.Item("mnuInstrIntervention", "Intervention");
    b.Sep();
    b.Item("mnuFamily", "Instrument Family");
    b.Item("mnuNumber", "Instrument Number");
    b.Check("mnuGenerate", "Generates Alarm", false);
    b.Check("mnuRegisterVisit", "Register Values with Basket Visit", false);
    b.Check("mnuManual", "Manual", false);
    b.Sep();
    b.Item("mnuUnit", "Unit");
    b.Item("mnuVal", "Val");
    b.Item("mnuDecimal", "Decimals");
    b.Sep();
    b.Item("mnuMin", "Min Process value");
    b.Item("mnuSet", "Set");
    b.Item("mnuMax", "Max Process value");
    b.Item("mnuResetNeedles", "Reset Variation Needles");
    b.Sep();
    b.Sub("mnuInstrDisplay", "Display", "mnuInstrument");
    b.Check("mnuFixedI", "Fixed Position", false);
    b.Item("mnuFontIns", "Font");
    b.Item("mnuSmallerIns", "Smaller", "Ctrl+Shift+F11");
    b.Item("mnuLargerIns", "Larger", "Ctrl+Shift+F12");

    b.Top("mnuReports", "Reports");
    b.Item("mnuStructure", "Structure Report", "Shift+F1");
    b.Item("mnuMaintenances", "Maintenances Report", "Shift+F2");
    b.Item("mnuBaskets", "Quick Report Baskets", "Shift+F3");
    b.Item("mnuAnalyzer", "Baskets Analyzer", "Shift+F4");
    b.Item("mnuInterventions", "Interventions Report", "Shift+F5");
    b.Item("mnuAlerts", "Alarms Report", "Shift+F6");
    b.Item("mnuSessions", "Sessions", "Shift+F7");
    b.Item("mnuMaster", "Master baskets", "Shift+F8");
    b.Item("mnuPositionPropeties", "Basket Position Properties", "Shift+F9");
    b.Item("mnuTreatmentInfo", "Treatment Movements Info", "Shift+F11");

    b.Top("mnuAlarmsMain", "Alarms");
    b.Item("mnuSetMinResidence", "Set default Min residence time for alarms");
    b.Item("mnuSetMaxResidence", "Set default Max residence time for alarms");
    b.Sep();
    b.Item("mnuProcessAlarms", "Define Instrument Alarms for Basket Codes");
    b.Sep();
    b.Check("mnuAudible", "Audible Alarms", true);
    b.Item("mnuShowAlerts", "Show Alarms");

    b.Top("mnuDefaults", "Graphics");
    b.Check("mnuInvert", "Right to Left", false, "Ctrl+R");
    // The array starts at 1, so there is no definition for mnuMargin(0).
    b.Check("mnuMargin(1)", "Margin one Position", false);
    b.Check("mnuMargin(2)", "Margin two Positions", false);
    b.Check("mnuMarkTransfer", "Mark Transfer Positions", true);
    b.Item("mnuInstalationImage", "Installation Image");
    b.Sep();
    b.Item("mnuFixAll", "Fix all Positions");
    b.Item("mnuRemoveFixed", "Unfix all Positions");
    b.Item("mnuAllObjects", "Default Positioning of All Objects", "Ctrl+D");
    b.Sep();
    b.Sub("mnuSpaces", "Space Settings", "mnuDefaults");
    b.Item("mnuPopupSpacings", "Popup Spacing Menus", "Ctrl+F12");
    b.Sep();
    b.Item("mnuRobotTop", "Robots Top Margin", "Ctrl+F1");
    // Hidden rather than left out, so mnuSpace(0) can still be found and its caption read.
    b.Hidden("mnuSpace(0)", "Control Panels Vertical Space", "Ctrl+F2");
    b.Item("mnuSpace(1)", "Robots Vertical Space", "Ctrl+F3");
    b.Item("mnuSpace(2)", "Vertical Space between robots and Positions", "Ctrl+F4");
    b.Item("mnuSpace(3)", "Positions Vertical Space", "Ctrl+F5");
    b.Item("mnuSpace(4)", "Spacing between Positions", "Ctrl+F6");
    b.Item("mnuSpace(5)", "Spacing between Objects", "Ctrl+F7");
    b.parent = "mnuDefaults";
    b.Sep();
    b.Item("mnuDivisor", "Divide Line at Position");
    b.Check("mnuPaintCoordinates", "Draw Coordinates", false, "Ctrl+P");
    b.Sep();
    b.Item("mnuColors", "Objects Default Colors", "Ctrl+F8");
    b.Item("mnuImages", "Objects Default Images", "Ctrl+F9");
    b.Item("mnuActiveColors", "Accessories Default Activated Color", "Ctrl+F11");
    b.Sep();
    // Not to be confused with mnuTransp in the Edit menu's Display submenu; ids are compared
    // whole, so one never matches the other.
    b.Check("mnuTransparent", "Basket Positions Visible", true);

    b.Top("mnuTools", "Tools");
    b.Item("mnuTree", "Show Installation Tree", "Ctrl+T");
    b.Check("mnuShowMaintenances", "Show all Maintenances", true);
    b.Check("mnuShowToolTips", "Show Tooltips", true);
    b.Check("mnuShowMessages", "Show Robot Messages", true);
    b.Sep();
    b.Item("mnuWhole", "Print/Save Whole Screen", "Ctrl+Shift+F9");
    b.Item("mnuCapture", "Print/Save Active Screen", "F9");
    b.Sep();
    b.Item("mnuResetMaintenances", "Reset all Maintenances");
    b.Sep();
    b.Item("mnuOpenDatabse", "Open Database", "Ctrl+Shift+F2");
    b.Item("mnuRemoveAccessories", "Remove all Accessories and Instruments");
    b.Sep();
    b.Item("mnuSettings", "Settings", "Alt+Backspace");

    b.Top("mnuHelp", "Help");
    b.Item("mnuPositionIDs", "Position IDs");
    b.Item("mnuMasterBaskets", "Available basket codes");
    b.Item("mnuOperatorsQuick", "Operator's Quick Help");
    b.Item("mnuHelpContents", "Help Contents");
    b.Item("mnuTips", "Tips");
    b.Item("mnuDisappeared", "Did one or several windows disappear?");
    b.Sep();
    b.Item("mnuSymbols", "Symbols");
    b.Item("mnuShortcuts", "Show Shortcuts");
    b.Item("mnuAllShortcuts", "Show all Shortcuts");
    b.Sep();
    b.Item("mnuAbout", "About");

    // A top-level menu with no items: MenuChildren returns an empty list for it.
    b.Top("mnuValidation", "Validation");
    // Returning a member of a local object copies the vector instead of moving it, which happens
    // once because MainMenuTree caches the result.
    return b.items;
}

} // namespace

const std::vector<MenuDef>& MainMenuTree() {
    // Built on the first call and constant afterwards, so references and pointers into it, such as
    // those FindMenuDef returns, stay valid while the program runs.
    static const std::vector<MenuDef> tree = BuildTree();
    return tree;
}

// The match is exact and case-sensitive, index included. The empty-id test is needed because
// separators have empty ids: without it an empty id would return the first separator instead of
// nullptr.
const MenuDef* FindMenuDef(const QString& id) {
    const auto& tree = MainMenuTree();
    auto it =
        std::find_if(tree.begin(), tree.end(), [&](const MenuDef& d) { return !id.isEmpty() && d.id == id; });
    return it == tree.end() ? nullptr : &*it;
}

// An empty parent gives the top-level menus, starting with mnuFile; an unknown one gives an empty
// list. Hidden items are included and deeper levels are not: mnuSpecial yields mnuCheckUS_IR but
// not mnuCheckUS(0).
std::vector<QString> MenuChildren(const QString& parent) {
    std::vector<QString> ids;
    for (const MenuDef& d : MainMenuTree())
        if (d.parent == parent && !d.id.isEmpty()) ids.push_back(d.id);
    return ids;
}

// The result must match the table's spelling exactly, with no space or padding, for FindMenuDef to
// find it. The index is not checked against the table.
QString MenuArrayId(const QString& name, int index) {
    return QStringLiteral("%1(%2)").arg(name).arg(index);
}

QString ValueCaption(const QString& id, const QString& value) {
    // An id the tree lacks shows its name without index.
    const MenuDef* d = FindMenuDef(id);
    const qsizetype paren = id.indexOf('(');
    // For example, mnuSpace(1) is in the tree and gives "Robots Vertical Space", while mnuSpace(9)
    // is not and gives "mnuSpace". Testing for above 0 keeps the whole id when there is no
    // parenthesis (-1) or when it comes first (0), which would otherwise leave an empty tag.
    const QString tag = d ? d->caption : paren > 0 ? id.left(paren) : id;
    // Only the tag is translated; the value is appended as given, and an empty one leaves the text
    // ending in " = ".
    return Translate(tag) + " = " + value;
}

// Like the menu tree, the list is created once and stays constant, so callers may keep the
// reference. Its order is the order of the panels.
const std::vector<PanelDef>& MainStatusPanels() {
    static const std::vector<PanelDef> panels = {
        {"X", {}},
        {"Y", {}},
        {"Date", {}},
        {"Clock", {}},
        {"Start", "Start Logging"},
        {"Instruments", "Poll Instruments"},
        {"Operator", "Operator"},
        {"Source", {}},
    };
    return panels;
}

} // namespace orbel
