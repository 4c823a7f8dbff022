/*
 * Works out, as plain data, how the main window's menu items, panels and status labels should
 * stand: enabled, visible, checked and with which caption. FrameInputsFromRunningState copies the
 * program's flags and the model into a FrameInputs, and EnableControls turns that snapshot into a
 * new FrameState. The rules of the current mode come first there and those of the selected object
 * last, because a later write to the same item replaces the earlier one. SetControls and
 * UpdateValueMenus build captions that carry a value, and the language functions decide which
 * captions are translated again. The results are returned for the caller to apply; no window is
 * touched here.
 */
#include "app/MenuStates.h"

#include "generator/ProgrammerVersions.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsCleaningLine.h"
#include "model/objects/clsInstallation.h"
#include "model/objects/clsInstrument.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsRobot.h"
#include "platform/SettingsStore.h"
#include "shell/DateTimeText.h"
#include "shell/Folders.h"
#include "shell/MainMenuTree.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

#include <QFileInfo>
#include <cmath>

namespace orbel {

namespace {

// Falls back to the id without its array index when the menu tree has no such item, so "mnuX(3)"
// gives "mnuX".
QString Tag(const QString& id) {
    const MenuDef* d = FindMenuDef(id);
    if (d) return d->caption;
    int paren = id.indexOf('(');
    return paren > 0 ? id.left(paren) : id;
}

// Writes single properties into the frame state. The first write to an id creates its entry, and
// properties not written stay unset, which the readers of FrameState tell apart from false. It
// holds only a reference, so the state must outlive it.
class Setter {
public:
    explicit Setter(FrameState& s) : s_(s) {}
    void En(const QString& id, bool v) { s_.items[id].enabled = v; }
    void Vis(const QString& id, bool v) { s_.items[id].visible = v; }
    void Chk(const QString& id, bool v) { s_.items[id].checked = v; }
    void Cap(const QString& id, const QString& v) { s_.items[id].caption = v; }
    void EnAll(std::initializer_list<const char*> ids, bool v) {
        for (const char* id : ids)
            En(QString::fromLatin1(id), v);
    }
    // Reads back what an earlier rule decided, so that a later rule can narrow it instead of
    // replacing it.
    bool IsEnabled(const QString& id) const { return s_.Enabled(id); }
    bool IsChecked(const QString& id) const { return s_.Checked(id); }

private:
    FrameState& s_;
};

// Skips the first character, so a leading R does not count: "RXZ" gives false, "XZR" gives true.
// Upper and lower case are treated alike.
bool RobotRotates(const QString& type) {
    return type.mid(1).contains('R', Qt::CaseInsensitive);
}

// Refines the general rules for the selected object. It must run after them, because it overwrites
// several and reads one back, and st.mode must already be set. The selection is dereferenced
// unchecked, so the caller has to make sure there is one.
void FollowSelection(const FrameInputs& in, FrameState& st, Setter& set) {
    const SelectedObject& o = *in.selection;
    const bool SV = in.supervisor;
    const bool VS = in.simulation && in.source;
    // E means the object may be edited. It follows the mode, whereas SV is the bare supervisor
    // flag, which can also be set while the logger or a simulation runs.
    const bool E = st.mode == FrameMode::Supervisor || st.mode == FrameMode::Simulation;

    // Replaces the mode's rule from EnableControls: once something is selected, its class alone
    // decides.
    set.En("mnuInstrument", o.className == "Instrument");
    if (o.className == "Instrument") {
        // QString::number always writes a decimal point, never the locale's comma.
        const QString number = QString::number(o.instrumentNumber, 'g', 7);
        set.Cap("mnuFamily", ValueCaption("mnuFamily", o.familyClass));
        set.Cap("mnuNumber", ValueCaption("mnuNumber", number));
        set.Cap("mnuVal", ValueCaption("mnuVal", o.displayValue));
        set.Cap("mnuUnit", ValueCaption("mnuUnit", o.unit));
        set.Cap("mnuMin", ValueCaption("mnuMin", o.minValue));
        set.Cap("mnuSet", ValueCaption("mnuSet", o.setValue));
        set.Cap("mnuMax", ValueCaption("mnuMax", o.maxValue));
        set.Cap("mnuName", o.nodeText);
        set.Chk("mnuGenerate", o.triggerAlarm);
        set.En("mnuGenerate", SV);
        set.Chk("mnuRegisterVisit", o.reportValues);
        set.En("mnuRegisterVisit", SV);
        set.Chk("mnuManual", o.manual);
        set.En("mnuManual", true);
        set.Chk("mnuFixedI", o.fixed);
        // The value can be entered only while the instrument is on manual. The set value is shown
        // in its caption but is disabled here, whatever the general rule allowed.
        set.En("mnuVal", o.manual);
        set.En("mnuSet", false);
        // The prefix test hides the set value for every family starting with "TDA", while the
        // decimals item needs the exact family "TDA04/08".
        set.Vis("mnuSet", !o.familyClass.startsWith(QStringLiteral("TDA")));
        const bool tda = o.familyClass == "TDA04/08";
        set.Vis("mnuDecimal", tda);
        if (tda)
            set.Cap("mnuDecimal",
                    ValueCaption("mnuDecimal", Translate(o.decimals ? QStringLiteral("One decimal")
                                                                    : QStringLiteral("No decimal"))));
    } else {
        const bool lamp = o.type == "Lamp";
        const bool maintenance = o.className == "Maintenance";
        // Narrows the general rule, which enables this item in every mode.
        set.En("mnuID", E);
        set.Chk("mnuVisible", o.visible);
        set.En("mnuVisible", !lamp && !maintenance && o.className != "Robot" && E);
        set.Chk("mnuDescription", !o.description.isEmpty());
        // Outside Supervisor and Simulation mode the item is enabled only when there is a
        // description to show.
        set.En("mnuDescription", E || !o.description.isEmpty());
        const bool maxShown = (o.className == "Position" && in.acceptMoreThanOneBasket) || o.type == "Oven";
        set.Vis("mnuMaxBaskets", maxShown);
        // Combines with the value EnableControls gave this item (an open project in Supervisor
        // Mode, or a simulation). If that rule ran later, it would enable the item for objects
        // that take no basket count.
        set.En("mnuMaxBaskets", maxShown && set.IsEnabled("mnuMaxBaskets"));
        if (maxShown) set.Cap("mnuMaxBaskets", ValueCaption("mnuMaxBaskets", QString::number(o.maxBaskets)));
        set.Vis("mnuConveyorBaskets", o.type == "Oven");
        set.En("mnuMaintenance", maintenance && E);
        set.Vis("mnuIntervention", !maintenance);
        set.Chk("mnuBorder", o.border);
        set.Chk("mnuTransp", o.transparent && E);
        const bool visibleChecked = o.visible;
        // Hidden objects cannot be moved to the front or back, and lamps never can.
        set.En("mnuFront", visibleChecked && E && !lamp);
        set.En("mnuBack", visibleChecked && E && !lamp);
        const bool styleOk = !maintenance && E && visibleChecked;
        set.En("mnuBorder", styleOk);
        set.En("mnuTransp", styleOk);
        // A lamp's colour stays enabled even where border and transparency are not.
        set.En("mnuColor", styleOk || lamp);
        const bool fixable = o.className == "Accessory" || o.className == "Position" ||
                             o.className == "Control Panel" || o.className == "Module";
        // The check mark is written only when the item is shown; otherwise it stays undecided.
        set.Vis("mnuFixed", E && fixable);
        if (E && fixable) set.Chk("mnuFixed", o.fixed);
        set.Vis("mnuActivated", o.className == "Accessory");
        const bool imageOk = o.className != "Robot" && !maintenance && o.className != "Module" && !lamp && E;
        set.En("mnuImage", imageOk);
        if (imageOk) set.Chk("mnuImage", o.hasImage);
        // Stretching makes sense only with an image, so the item shows only when the image item is
        // enabled and an image is set.
        const bool stretchShown = imageOk && o.hasImage;
        set.Vis("mnuStretch", stretchShown);
        if (stretchShown) {
            set.En("mnuStretch", true);
            // The mark is the inverse of the flag: it stands when the image does not stretch.
            set.Chk("mnuStretch", !o.imageStretches);
        }
        if (o.className == "Position") st.positionNodeLightRed = in.ver1104 && o.respectMax != 0;
        // Loading and unloading positions have no process times, so the time items are hidden for
        // them as for everything that is not a position.
        const bool process = o.className == "Position" && o.type != "Loading" && o.type != "Unloading";
        set.Vis("mnuRespect", in.ver1104 && process);
        if (in.ver1104 && process) set.Chk("mnuRespect", o.respectMax != 0);
        for (const char* id : {"mnuMinTime", "mnuMinRes", "mnuMaxRes"})
            set.Vis(QString::fromLatin1(id), process);
        set.En("mnuMinTime", SV);
        set.En("mnuRespect", SV);
        // Stricter than the SV test above: with the logger running and the supervisor flag set,
        // the mode is Logger, so mnuMinTime is enabled but the two residence limits are not.
        const bool resOk = st.mode == FrameMode::Supervisor || VS;
        set.En("mnuMinRes", resOk);
        set.En("mnuMaxRes", resOk);
        if (process) {
            // The unit follows the finished value caption, so 90 shows as 90 and then the
            // translated word for seconds.
            auto secs = [](const QString& id, long v) {
                return ValueCaption(id, QString::number(v)) + ' ' + Translate(QStringLiteral("Seconds"));
            };
            set.Cap("mnuMaxRes", secs("mnuMaxRes", o.maxProcess));
            set.Cap("mnuMinRes", secs("mnuMinRes", o.minProcess));
            set.Cap("mnuMinTime", secs("mnuMinTime", o.minTime));
            set.Cap("mnuRespect", secs("mnuRespect", o.respectMax));
        } else {
            // Writes the captions without a number, so that no seconds of a position selected
            // earlier remain in them.
            set.Cap("mnuMaxRes", Translate(Tag("mnuMaxRes")));
            set.Cap("mnuMinRes", Translate(Tag("mnuMinRes")));
        }
    }
    set.Cap("mnuID", o.nodeText);
}

} // namespace

// Returns the fallback both when the item has no entry and when its entry never had this property
// set. The lookup uses find, so asking never creates an entry.
bool FrameState::Enabled(const QString& id, bool fallback) const {
    auto it = items.find(id);
    return it != items.end() && it->second.enabled ? *it->second.enabled : fallback;
}
bool FrameState::Visible(const QString& id, bool fallback) const {
    auto it = items.find(id);
    return it != items.end() && it->second.visible ? *it->second.visible : fallback;
}
bool FrameState::Checked(const QString& id, bool fallback) const {
    auto it = items.find(id);
    return it != items.end() && it->second.checked ? *it->second.checked : fallback;
}
// An undecided caption and one set to empty text both read as empty.
QString FrameState::Caption(const QString& id) const {
    auto it = items.find(id);
    return it != items.end() && it->second.caption ? *it->second.caption : QString();
}

// The order is the rule: a simulation outranks the logger, and the logger outranks the supervisor
// flag. With logger and supervisor both set the result is Logger, so testing the mode and testing
// in.supervisor give different answers.
FrameMode ModeOf(const FrameInputs& in) {
    if (in.simulation) return FrameMode::Simulation;
    if (in.logger) return FrameMode::Logger;
    if (in.supervisor) return FrameMode::Supervisor;
    return FrameMode::Operator;
}

// Builds the whole state from nothing on each call, so nothing carries over from the last one. An
// item no rule mentions has no entry and reads as its fallback.
FrameState EnableControls(const FrameInputs& in, const MenuArrays& arrays) {
    FrameState st;
    Setter set(st);
    st.mode = ModeOf(in);
    const bool N = in.nodes, L = in.logger, S = in.simulation, SV = in.supervisor, OM = in.orbelMode,
               SRC = in.source, V = in.validation, LK = in.locked, LR = in.latestRevision;
    const bool VS = S && SRC;
    const int R = static_cast<int>(in.robots.size());
    const bool sup = st.mode == FrameMode::Supervisor;
    // Supervisor Mode with a project open, the condition for most commands that change the
    // installation.
    const bool supPlus = sup && N;
    st.simulationInSourceRun = VS;

    st.restoreIcon = !L && !S;
    // Enabled for everyone without the supervisor flag; a supervisor needs in.orbelMode or a
    // source run.
    st.panels["Start"].enabled = !SV || OM || SRC;
    PanelState& op = st.panels["Operator"];
    op.visible = true;
    op.text = in.operatorName +
              (SV ? QStringLiteral(" (") + Translate(QStringLiteral("Supervisor Mode")) + QStringLiteral(") ")
                  : QString());
    set.Chk("mnuEnter", SV);
    // In a logger run with debug mode, the warning label and the status bar take turns: a closed
    // port hides the bar and shows the label. In other runs both keep their defaults.
    if (st.mode == FrameMode::Logger && in.debugMode) {
        st.statusBarVisible = !in.anyPortClosed;
        st.debugLabelVisible = in.anyPortClosed;
        if (in.anyPortClosed)
            st.debugLabelText =
                QStringLiteral("DEBUG MODE: One or more serial port/s was/were closed by the user.");
    }
    set.En("mnuFile", true);
    set.En("mnuChangePass", SV && !L && !S);
    set.En("mnuChangeServicePass", SV && !L && !S);
    set.En("mnuEnter", true);
    set.En("mnuLogin", !SV);
    set.EnAll({"mnuOperators", "mnuNew", "mnuOpen"}, sup);
    set.En("mnuInstalationImage", supPlus);
    // A locked project can be neither saved nor locked again. Saving is also open to a simulation
    // in a source run, while Save As needs Supervisor Mode.
    const bool save = N && !LK && (sup || VS);
    set.En("mnuSave", save);
    set.En("mnuSaveAs", supPlus);
    set.En("mnuClose", supPlus);
    set.En("mnuLock", save);
    // Needs a locked project that is the latest revision, so it is never enabled together with
    // Save and Lock, which need an unlocked one.
    set.En("mnuNewRev", LR && LK && supPlus);
    // Exit is disabled while the logger or a simulation runs.
    set.En("mnuExit", st.mode == FrameMode::Supervisor || st.mode == FrameMode::Operator);
    // The count is the highest index, not the number of items: 4 covers the indexes 0 to 4. The
    // port loop below works the same way.
    for (int i = 0; i <= arrays.recentCount; ++i)
        set.En(MenuArrayId("mnuRecent", i), sup);
    set.En("mnuLanguages", sup || VS || V);
    set.En("mnuInstrumentation", !L || SV);
    set.EnAll({"mnuConnectInstruments", "mnuSimulateInstruments"}, true);
    set.En("mnuPollInstruments", !L);
    set.Chk("mnuPollInstruments", in.instrumentsPanelInset);
    set.En("mnuPorts", N);
    set.En("mnuCheckAvailable", true);
    set.En("mnuDefinePorts", supPlus);
    for (int i = 0; i <= arrays.portCount; ++i)
        set.En(MenuArrayId("mnuPort", i), supPlus);
    set.En("mnuShowPorts", SV || SRC || OM);
    // Without a cleaning line only the menu's visibility is written, and
    // st.barcodeReaderVisibility keeps its default.
    if (!in.cleaningLineExists) {
        set.Vis("mnuBarcodes", false);
    } else {
        set.Vis("mnuBarcodes", in.barCodeReaderInLine);
        set.En("mnuBarcodes", true);
        // The reader's window shows its settings to everyone; it edits them in Supervisor Mode.
        set.En("mnuBC", in.barCodeReaderInLine);
        st.barcodeReaderVisibility = in.barCodeReaderInLine;
    }
    set.En("mnuQuick", supPlus || S || V);
    set.EnAll({"mnuIOSConnections", "mnuConnectOutputs", "mnuConnectInputs", "mnuTestOutputs", "mnuCycle",
               "mnuCheckUS(0)", "mnuCheckUS(1)", "mnuInterferenceWidth", "mnuCI"},
              true);
    set.Vis("mnuCreateBasketAuthorization", in.ver1201);
    // Both items need at least two robots. The reset flag below is raised for exactly one robot,
    // so with none the items are disabled and nothing is reset.
    set.En("mnuCo", R > 1);
    set.En("mnuCF", R > 1);
    st.resetConfigFlags = R == 1;
    set.En("mnuAutomaticProgram", true);
    set.En("mnuPX7001", !L);
    // Each of these times depends on equipment the installation must contain. Without an
    // installation the items stay undecided and read as their fallback.
    if (in.installationExists) {
        set.En("mnuCloseLids", in.ordinaryPositionLid);
        set.En("mnuSprayRampTime", in.sprayRamp);
        set.En("mnuExtLiftoutImmersionTime", in.externalLiftout);
        set.En("mnuExternalLiftoutResponseTime", in.externalLiftout);
        set.En("mnuLidsResponseTime", in.lid || in.internalLid);
        set.En("mnuChainStepTime", in.chain);
    }
    set.En("mnuSimulation", supPlus || S);
    set.En("mnuMakeResponse", true);
    set.En("mnuClearORS", !S);
    // Gives one entry per robot in the order of in.robots. Robots that cannot rotate are listed
    // too, but disabled.
    for (const RobotInfo& r : in.robots) {
        QString caption =
            r.nodeText + ' ' + Translate(QStringLiteral("Rotation time")) + " = " + r.rotationTime;
        st.rotationItems.push_back({caption, !S && RobotRotates(r.type)});
    }
    set.En("mnuSimulate", true);
    set.Vis("mnuRobotSpeed", false);
    // During a simulation this is offered only in a source run.
    set.En("mnuBaskets", !S || VS);
    set.Vis("mnuTreatmentInfo", OM);
    set.EnAll({"mnuView", "mnuID", "mnuDescription"}, true);
    set.Vis("mnuRegisterActivation", in.selection && in.selection->className == "Accessory");
    if (in.selection && in.selection->className == "Accessory")
        set.Chk("mnuRegisterActivation", in.selection->reportValues);
    // FollowSelection reads this value back, so it has to be set before that call.
    set.En("mnuMaxBaskets", supPlus || S);
    set.EnAll({"mnuMaintenance", "mnuIntervention"}, true);
    // Offered whenever their menus are: the menus above them carry the mode's rule.
    set.EnAll({"mnuInstrIntervention", "mnuResidenceAlarms"}, true);
    // The starting values for the object items. With an object selected that is not an instrument,
    // FollowSelection replaces many of them by rules for its class.
    const bool display = supPlus || S;
    set.EnAll({"mnuIndDisplay", "mnuFront", "mnuBack", "mnuVisible", "mnuTransp", "mnuBorder", "mnuFixed",
               "mnuColor", "mnuActivated", "mnuImage", "mnuStretch"},
              display);
    set.En("mnuInstrument", st.mode == FrameMode::Operator || supPlus || st.mode == FrameMode::Logger || VS);
    const bool instrEdit = sup || st.mode == FrameMode::Simulation || VS;
    set.EnAll({"mnuName", "mnuFixedI", "mnuFontIns", "mnuSmallerIns", "mnuLargerIns", "mnuMin", "mnuSet",
               "mnuMax", "mnuUnit", "mnuNumber", "mnuFamily"},
              instrEdit);
    set.EnAll({"mnuVal", "mnuManual", "mnuResetNeedles"}, true);
    set.En("mnuReports", N);
    set.EnAll({"mnuTree", "mnuStructure", "mnuMaintenances", "mnuAnalyzer", "mnuInterventions", "mnuAlerts",
               "mnuSessions", "mnuMaster"},
              true);
    set.En("mnuAlarmsMain", N);
    set.En("mnuProcessAlarms", true); // the limits are shown to all, edited by value
    set.EnAll({"mnuAudible", "mnuShowAlerts"}, true);
    // Tests the supervisor flag and not the mode, so a supervisor keeps both limits while the
    // logger runs.
    set.En("mnuSetMaxResidence", N && (SV || VS));
    set.En("mnuSetMinResidence", N && (SV || VS));
    set.En("mnuShowMessages", L || S);
    set.Vis("mnuMarkTransfer", R > 1);
    // A simulation outside a source run counts only while the logger is off: with both running,
    // neither supPlus nor the last term holds, and only a validation run enables the item.
    set.En("mnuDefaults", supPlus || VS || V || (S && !L));
    set.EnAll({"mnuInvert", "mnuMargin(1)", "mnuMargin(2)", "mnuFixAll", "mnuRemoveFixed", "mnuAllObjects",
               "mnuSpaces", "mnuPopupSpacings", "mnuRobotTop", "mnuDivisor", "mnuColors", "mnuImages",
               "mnuActiveColors", "mnuTransparent"},
              true);
    set.En("mnuTools", N);
    set.En("mnuResetMaintenances", SV || SRC);
    set.En("mnuRemoveAccessories", SV || SRC);
    set.En("mnuOpenDatabse", (SRC || OM) && SV && in.basketsDatabaseOpen);
    set.En("mnuSettings", !L);
    set.En("mnuHelp", true);
    // The validation runs are the maker's: offered in a source run or with their marker file.
    set.Vis("mnuValidation", SRC || in.validationMarker);
    set.En("mnuValidation", SRC || in.validationMarker);
    set.En("mnuPositionIDs", in.installationExists);
    set.En("mnuMasterBaskets", sup);
    set.EnAll({"mnuTips", "mnuOperatorsQuick", "mnuHelpContents", "mnuSymbols", "mnuShortcuts",
               "mnuAllShortcuts", "mnuAbout"},
              true);
    // The items no rule above turns off keep the state they were designed with: enabled. The
    // menu holding each (Program, Graphics, Reports, Tools, the Edit popup) decides whether it
    // can be reached. Naming them keeps them enabled whenever their commands were attached.
    set.EnAll({"mnuSummary", "mnuAcceptMoreThanOneBasket", "mnuCreateBasketAuthorization", "mnuCells"}, true);
    set.EnAll({"mnuPosWidths(0)", "mnuPosWidths(1)", "mnuPosWidths(2)"}, true);
    set.EnAll({"mnuVersionInfo", "mnuMakeSpecial", "mnuCoordinatesLoc"}, true);
    // Enabling does not show an item: mnuTreatmentInfo and mnuRegisterActivation may still be
    // hidden by the visibility rules above.
    set.EnAll({"mnuPositionPropeties", "mnuTreatmentInfo", "mnuRegisterActivation"}, true);
    set.EnAll({"mnuMarkTransfer", "mnuPaintCoordinates"}, true);
    set.EnAll({"mnuSpace(0)", "mnuSpace(1)", "mnuSpace(2)", "mnuSpace(3)", "mnuSpace(4)", "mnuSpace(5)"},
              true);
    set.EnAll({"mnuShowMaintenances", "mnuShowToolTips", "mnuWhole", "mnuCapture", "mnuDisappeared"}, true);

    // Has to stay the last step, since its rules replace those above. A selection without any
    // nodes in the project is ignored.
    if (N && in.selection) FollowSelection(in, st, set);
    return st;
}

// --- SetControls -------------------------------------------------------------------------

SetControlsResult SetControls(const QStringList& programmerVersionFiles, bool codesFolderExists) {
    SetControlsResult r;
    // The times as the model holds them (3, 10, 20, 5 and 6 seconds at start).
    const std::pair<const char*, QString> defaults[] = {
        {"mnuLidsResponseTime", SecondsToTimeOfDay(gLidsResponseTime)},
        {"mnuSprayRampTime", SecondsToTimeOfDay(gSprayRampTime)},
        {"mnuExternalLiftoutResponseTime", SecondsToTimeOfDay(gExtLiftoutUpstrokeTime)},
        {"mnuExtLiftoutImmersionTime", SecondsToTimeOfDay(gExtLiftoutImmersionTime)},
        {"mnuChainStepTime", SecondsToTimeOfDay(gChainStepTime)},
        {"mnuRobotTop", QStringLiteral("5 %")},
    };
    for (const auto& [id, value] : defaults)
        r.captions[QString::fromLatin1(id)] = ValueCaption(QString::fromLatin1(id), value);
    // Without the codes folder the list of files is ignored, even when it is not empty.
    if (codesFolderExists)
        for (const QString& path : programmerVersionFiles)
            r.versionItems << QFileInfo(path).fileName();
    // 1 when at least one version is listed, 0 when there is none; in that case the item saying so
    // is shown instead.
    r.chosenVersion = r.versionItems.isEmpty() ? 0 : 1;
    r.showNoVersionItem = r.versionItems.isEmpty();
    // The one lasting effect of this function: every call stores the option as "1" again, while
    // everything else is only returned.
    SaveSetting(QStringLiteral("Options"), QStringLiteral("RemindSQLLater"), QStringLiteral("1"));
    return r;
}

// --- value menus -------------------------------------------------------------------------

ValueMenuResult UpdateValueMenus(const ValueMenuInputs& in) {
    ValueMenuResult r;
    auto cap = [&](const QString& id, const QString& value) { r.captions[id] = ValueCaption(id, value); };
    cap("mnuCo", QString::number(in.configOutputs));
    cap("mnuCI", QString::number(in.configInputs));
    cap("mnuCF", QString::number(in.configFlags));
    // Entries 0 to 3 are percentages; 4 and 5 are twips and are shown in whole pixels. With 15
    // twips per pixel, 120 gives 8 pixels and 100 (6.67) rounds to 7. A scale of zero or less is
    // replaced by 15, which also prevents a division by zero. A layout with fewer than six entries
    // yields captions only for those it has.
    for (int i = 0; i < 6 && i < static_cast<int>(in.graphicsLayout.size()); ++i) {
        const double v = in.graphicsLayout[static_cast<size_t>(i)];
        if (i < 4)
            cap(MenuArrayId("mnuSpace", i), QString::number(v) + "%");
        else
            cap(MenuArrayId("mnuSpace", i),
                QString::number(std::lround(v / (in.twipsPerPixelX > 0 ? in.twipsPerPixelX : 15))) +
                    " pixel");
    }
    // Empty text means no choice is checked; then no caption is returned for the item.
    if (!in.checkedCheckUS.isEmpty()) cap("mnuCheckUS_IR", in.checkedCheckUS);
    if (!in.checkedPosWidths.isEmpty()) cap("mnuInterferenceWidth", in.checkedPosWidths);
    cap("mnuCycle", in.defaultResidenceTime);
    for (const char* id : {"mnuLidsResponseTime", "mnuExternalLiftoutResponseTime",
                           "mnuExtLiftoutImmersionTime", "mnuChainStepTime", "mnuSprayRampTime"}) {
        auto it = in.currentCaptions.find(QString::fromLatin1(id));
        // Recovers the time from the caption now shown by taking its last eight characters, the
        // length of "00:00:03". A time text of another length would be cut or would pull in part
        // of the label. Items without a current caption are skipped.
        if (it != in.currentCaptions.end()) cap(QString::fromLatin1(id), it->second.right(8));
    }
    cap("mnuDivisor", QString::number(in.lineDivisor));
    // 0 means no margin is chosen and leaves the result's default.
    if (in.margin != 0) r.checkMargin = in.margin;
    r.startPanelText = Translate(in.logger ? QStringLiteral("Stop Logger") : QStringLiteral("Start Logger"));
    return r;
}

// --- language menu -----------------------------------------------------------------------

LanguageMenu LoadLanguageMenu(const QStringList& languages, const QString& currentLanguage) {
    LanguageMenu m;
    for (const QString& name : languages) {
        // This name never becomes a menu entry of its own; it only sets a tag. With "Original" as
        // the only name the list stays empty, and item 0 is shown with that tag.
        if (name == QStringLiteral("Original")) {
            // "Original" names the entry that stands when nothing else is listed.
            if (m.items.empty())
                m.item0Tag = QStringLiteral("No Languages found!");
            else
                m.items.back().tag = QStringLiteral("No Languages found!");
            continue;
        }
        // The entry equal to the current language is marked. When the current language is not in
        // the list, none is.
        m.items.push_back({name, name == currentLanguage});
    }
    m.showItem0 = m.items.empty();
    return m;
}

std::optional<QString> RetranslatedCaption(const QString& id, const QString& tag,
                                           const QString& currentCaption) {
    // These captions are left alone, and the empty result tells the caller so. Translating the
    // bare tag would wipe out the value they carry; UpdateValueMenus builds those of mnuSpace,
    // mnuDivisor, mnuCycle and the five times.
    static const QStringList kept = {"mnuSpace",
                                     "mnuRecent",
                                     "mnuDivisor",
                                     "mnuCycle",
                                     "mnuLidsResponseTime",
                                     "mnuExternalLiftoutResponseTime",
                                     "mnuExtLiftoutImmersionTime",
                                     "mnuSprayRampTime",
                                     "mnuChainStepTime",
                                     "mnuValidation"};
    // Removes the array index, so that "mnuSpace(2)" is found under "mnuSpace" and one entry in
    // the list covers the whole array.
    const int paren = id.indexOf('(');
    const QString name = paren > 0 ? id.left(paren) : id;
    if (kept.contains(name)) return std::nullopt;
    // Of this array only element 0 has a text to translate; the others keep the caption they have.
    if (name == "mnuUsedVersion" && id != "mnuUsedVersion(0)") return std::nullopt;
    if (name == "mnuUseVersion") {
        // The chosen version follows " = "; the classic "last 14 characters" cut the "=" away.
        const qsizetype eq = currentCaption.lastIndexOf(QStringLiteral(" = "));
        // Keeps the separator along with the value: from "Label = 2.1" the part " = 2.1" is put
        // behind the translated tag. The last separator counts, so one inside the label does no
        // harm. Without any, the last 14 characters are kept.
        return Translate(tag) + (eq >= 0 ? currentCaption.mid(eq) : currentCaption.right(14));
    }
    return Translate(tag);
}

// Translates name and type separately: "Name[Type]" becomes "Name (Type)" with both parts
// translated. A tag without a bracket is translated whole, and a missing closing bracket is
// tolerated.
QString TranslateTreeMenuTag(const QString& tag) {
    const int bracket = tag.indexOf('[');
    if (bracket < 0) return Translate(tag);
    QString type = tag.mid(bracket + 1);
    if (type.endsWith(']')) type.chop(1);
    return Translate(tag.left(bracket)) + " (" + Translate(type) + ")";
}

// --- inputs from the running state --------------------------------------------------------

static QString LimitText(const std::optional<double>& value) {
    // A limit that is not set gives empty text, which keeps it apart from a limit of 0.
    return value ? QString::number(*value) : QString();
}

// The instrument's fields the Instrument menu shows.
static void FillInstrument(SelectedObject& o, const clsInstrument& instrument) {
    o.familyClass = instrument.FamilyName;
    o.instrumentNumber = static_cast<double>(instrument.InstrumentNumber);
    const std::optional<double> value = instrument.Value();
    // The number of decimals is held between 0 and 15 before it is used as precision; 21.456 with
    // 2 decimals gives "21.46". An instrument without a value gives empty text.
    o.displayValue =
        value ? QString::number(*value, 'f', std::clamp<int>(instrument.Decimals, 0, 15)) : QString();
    o.unit = instrument.Unit;
    o.minValue = LimitText(instrument.ThresholdMin());
    o.setValue = LimitText(instrument.SetV);
    o.maxValue = LimitText(instrument.ThresholdMax());
    o.triggerAlarm = instrument.TriggerAlarm;
    o.reportValues = instrument.ReportValues;
    o.manual = instrument.Manual;
    o.decimals = instrument.Decimals != 0;
}

// What the installation model tells of itself.
void FillFromModel(FrameInputs& in) {
    in.nodes = gNodes().Count() > 0;
    in.installationExists = gInstallation != nullptr;
    in.cleaningLineExists = gCleaningLine != nullptr;
    // Robots are collected before the check for an installation below, so their number counts even
    // when there is none.
    for (clsRobot* robot : gRobots.Objects())
        in.robots.push_back({robot->Text(), robot->Typ(), SecondsToTimeOfDay(robot->RotationTime)});
    // Everything below needs an installation. Without one the equipment flags keep their defaults
    // and no selection is reported.
    if (!gInstallation) return;
    in.barCodeReaderInLine =
        gCleaningLine && !GetObjectsOfClass(QStringLiteral("Bar Code Reader"), gCleaningLine, true).empty();
    in.ordinaryPositionLid = !GetOrdinaryPositionLids().empty();
    auto any = [](const char* cls, const char* type) {
        return !GetObjectsOfClass(QString::fromLatin1(cls), nullptr, true, QString::fromLatin1(type)).empty();
    };
    in.sprayRamp = any("Accessory", "Spray Ramp");
    in.externalLiftout = any("Accessory", "External Liftout");
    in.lid = any("Accessory", "Lid");
    in.internalLid = any("Accessory", "Internal Lid");
    in.chain = any("Position", "Chain");
    // Either step can come up empty: there may be no current control, or the control may belong to
    // no node. In both cases the selection stays unset and EnableControls skips the object rules.
    if (ModelObject* node = gCurrentControl ? NodeOfControl(gCurrentControl) : nullptr) {
        SelectedObject o;
        o.className = node->ClassName();
        o.type = node->Typ();
        o.nodeText = node->Text();
        o.description = node->Description();
        o.visible = node->Visible();
        o.fixed = node->Fixed();
        o.hasImage = !node->Image().isEmpty();
        // A node without a control keeps the defaults for border, transparency and stretching. A
        // back style of 0 means transparent.
        if (const GraphicControl* c = node->Control()) {
            o.border = c->BorderStyle != 0;
            o.transparent = c->BackStyle == 0;
            o.imageStretches = c->Stretch;
        }
        // Only positions have basket counts and process times; for other objects these fields keep
        // their defaults.
        if (auto* position = dynamic_cast<clsPosition*>(node)) {
            o.maxBaskets = position->MaxBaskets();
            o.minTime = position->MinTime();
            o.respectMax = position->RespectMax();
            o.minProcess = position->MinProcess();
            o.maxProcess = position->MaxProcess();
        }
        if (auto* accessory = dynamic_cast<clsAccessory*>(node)) o.reportValues = accessory->ReportValues;
        if (auto* instrument = dynamic_cast<clsInstrument*>(node)) FillInstrument(o, *instrument);
        // The selection is a copy of the values, so later changes in the model show only after the
        // inputs are gathered again.
        in.selection = o;
    }
}

// Takes a fresh snapshot of the global flags and the model. EnableControls works from this copy,
// so the inputs have to be gathered anew after every change the menus should follow.
FrameInputs FrameInputsFromRunningState() {
    FrameInputs in;
    in.logger = gLoggerRunning != 0;
    in.simulation = gSimulation != 0;
    in.supervisor = gSupervisorMode != 0;
    in.orbelMode = gOrbelMode != 0;
    // The sense is reversed: a source run is one in which errors are not trapped.
    in.source = gTrapErrors == 0;
    in.validation = gValidationRunning != 0;
    // Looks for the marker file on disk at every call, so adding or removing it takes effect with
    // the next snapshot.
    in.validationMarker = QFileInfo::exists(InstallationPath() + QStringLiteral("/OrbelValidate.txt"));
    in.locked = gProjectLocked != 0;
    in.latestRevision = gLatestRevisionOpen != 0;
    in.debugMode = gDebugMode != 0;
    in.operatorName = gOperator;
    in.ver1104 = gVer1104;
    in.ver1201 = gVer1201;
    FillFromModel(in);
    // Raised last, so that listeners find the flags and the model's values already filled in. The
    // steps before it do not set instrumentsPanelInset, anyPortClosed, acceptMoreThanOneBasket or
    // basketsDatabaseOpen.
    gFrameInputsEvent()(in);
    return in;
}

} // namespace orbel
