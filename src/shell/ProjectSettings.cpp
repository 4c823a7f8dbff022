/*
 * Moves the global project settings between three forms: the variables, the text block of a
 * project file and the rows of the settings window. GetSettingsBlock writes the variables as
 * labelled lines and ParseSettings finds them again by label, so the order of lines does not
 * matter. The window functions also work by label: a row's label gives its shown text, its edit
 * value and the variable to change. Intervals are held in milliseconds, so the paths that deal in
 * seconds convert. The backup switch must be followed by ApplyBackupTimer to reach the timer.
 */
#include "shell/ProjectSettings.h"

#include "platform/LineBreak.h"
#include "platform/NumberText.h"
#include "platform/SettingsStore.h"

#include <QStringList>
#include <cmath>
#include <optional>

namespace orbel {

namespace L = SettingLabel;

namespace {

// Any nonzero value counts as on, so the -1 held in memory is written as 1.
QString OnOff(VBool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); }

// The value of a label's line: the text after "label = " up to the line end, trimmed.
// Labels are matched only at the start of a line, so text elsewhere can never set a value.
std::optional<QString> FindValue(const QString& block, const QString& label) {
    // The separator belongs to the match and the value is cut off by its length, so a value may
    // itself contain " = ".
    const QString head = label + QStringLiteral(" = ");
    // The first matching line wins when a label occurs twice.
    for (const QString& rawLine : block.split(kCrLf)) {
        // Splitting at CR LF can leave a stray line end in front: "a", CR LF, LF, "b" gives a
        // second part that starts with LF. Without stripping it the label would no longer stand at
        // the start.
        QString line = rawLine;
        while (!line.isEmpty() && (line.front() == '\n' || line.front() == '\r')) line.remove(0, 1);
        if (line.startsWith(head)) return line.mid(head.size()).trimmed();
        // A bare label counts as present with an empty value, which the number readers take as 0
        // and the on/off reader as off.
        if (line == label) return QString();
    }
    // Absent differs from empty: the readers below leave their target untouched when they get
    // nullopt.
    return std::nullopt;
}

// Rounds rather than truncates, halves away from zero: "12.5" gives 13. A text without a number
// gives 0.
int WholeNumber(const QString& value) { return static_cast<int>(std::lround(LeadingNumber(value))); }

// Any nonzero number turns the setting on, so both "1" and "-1" are accepted.
void ReadOnOff(const QString& block, const QString& label, VBool& target) {
    if (auto v = FindValue(block, label)) target = ToVBool(LeadingNumber(*v) != 0);
}

// The bound raises a value that is too low instead of rejecting it: 50 with a bound of 300 is
// stored as 300. Without a bound the number is taken as read.
void ReadWhole(const QString& block, const QString& label, int& target, std::optional<int> lowerBound = {}) {
    if (auto v = FindValue(block, label)) {
        int n = WholeNumber(*v);
        if (lowerBound && n < *lowerBound) n = *lowerBound;
        target = n;
    }
}

// A real with a point and no needless decimals: 45 -> "45", 12.5 -> "12.5".
QString RealText(double v) {
    // The 1e15 limit keeps the cast within long long; infinity equals its own floor and is held
    // back by this test alone.
    if (v == std::floor(v) && std::fabs(v) < 1e15) return QString::number(static_cast<long long>(v));
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 prints as 0.3.
    return QString::number(v, 'g', 15);
}

// Null means that the label is no on/off variable, and the window functions then go on to their
// own branches. "Show complete path" also gives null, because its value lives in the settings
// store and not in a variable. A new on/off setting must be added here to work in the window.
VBool* OnOffTarget(const QString& label) {
    if (label == L::kRecalculateCoordinates) return &gRecalculateCoordinatesGraphic;
    if (label == L::kMarkPositionsWithID) return &gMarkPositionsWithID;
    if (label == L::kBackup) return &gBackupEnabled;
    if (label == L::kSaveSimulated) return &gSaveSimulatedBaskets;
    if (label == L::kSaveCode0) return &gSaveBasketsOfCode0;
    if (label == L::kRestartNumbering) return &gRestartNumberingOnEachCart;
    if (label == L::kPhysicalNumber) return &gPhysicalBasketNumber;
    if (label == L::kGenerateMaintenance) return &gGenerateMaintenanceAlarms;
    if (label == L::kShowOnDue) return &gShowMaintenanceWindowOnDue;
    if (label == L::kShowOnPrewarn) return &gShowMaintenanceWindowOnPrewarn;
    if (label == L::kNoAlarmsInSimulation) return &gDoNotTriggerAlarmsInSimulation;
    if (label == L::kCheckCollisions) return &gCheckRobotCollisions;
    return nullptr;
}

// Does nothing while no hook is set; the switch itself keeps its value.
void ApplyBackupTimer() {
    if (gBackupTimerEnabled) gBackupTimerEnabled(gBackupEnabled != 0);
}

} // namespace

double LeadingNumber(const QString& text) { return Val(text); }

void SetDefaultSettings() {
    // The default depends on gUseInstrumentsFile, so that flag has to be settled before this
    // function is called.
    gInstrumentsTimerInterval = gUseInstrumentsFile ? 1000 : 300;
    gBackupEnabled = kTrue;
    // Has to follow the assignment, since it passes on the value the switch has now.
    ApplyBackupTimer();
    gMarkPositionsWithID = kFalse;
    gMaxDatabaseSize = 100;
    gShowMaintenanceWindowOnDue = kTrue;
    gShowMaintenanceWindowOnPrewarn = kTrue;
    gCheckRobotCollisions = kTrue;
    gIgnoreConsecutiveEmptyValues = 2;
    gGenerateMaintenanceAlarms = kTrue;
    gPortProvider = QStringLiteral("Greenleaf");
    gSaveBasketsOfCode0 = kTrue;
    gSaveSimulatedBaskets = kTrue;
    gSimulationErrorPercent = 3;
    gRecalculateCoordinatesGraphic = kTrue;
    gInfraredPWM = 0;
}

QString GetSettingsBlock() {
    QString b;
    // The line end goes in front of each line, so the block starts with CR LF and has none after
    // the last value. FindValue gets an empty first part from it, which matches no label.
    auto line = [&b](const QString& label, const QString& value) { b += kCrLf + label + " = " + value; };
    // This label already ends in " = ", so it bypasses the helper, which would add a second one.
    b += kCrLf + L::kSavedUsingLanguage + (gCurrentLanguage ? gCurrentLanguage() : QStringLiteral("English"));
    line(L::kSaveSimulated, OnOff(gSaveSimulatedBaskets));
    line(L::kRecalculateCoordinates, OnOff(gRecalculateCoordinatesGraphic));
    line(L::kSaveCode0, OnOff(gSaveBasketsOfCode0));
    line(L::kRestartNumbering, OnOff(gRestartNumberingOnEachCart));
    line(L::kPhysicalNumber, OnOff(gPhysicalBasketNumber));
    // One variable is stored under one of two labels. ParseSettings chooses by the same flag, so a
    // block written in the other mode leaves the interval as it was.
    line(gUseInstrumentsFile ? L::kInstrumentsReadrate : L::kInstrumentPoll,
         QString::number(gInstrumentsTimerInterval));
    line(L::kSimulationError, QString::number(gSimulationErrorPercent));
    line(L::kIgnoreEmpty, QString::number(gIgnoreConsecutiveEmptyValues));
    line(L::kShowOnDue, OnOff(gShowMaintenanceWindowOnDue));
    line(L::kShowOnPrewarn, OnOff(gShowMaintenanceWindowOnPrewarn));
    // Milliseconds become seconds: 10000 is written as "10". Dividing by 1000.0 rather than 1000
    // keeps a fraction, so 12500 gives "12.5".
    line(L::kAlarmsRefresh, RealText(gAlertsTimerInterval / 1000.0));
    line(L::kGenerateMaintenance, OnOff(gGenerateMaintenanceAlarms));
    line(L::kPortProvider, gPortProvider);
    line(L::kMaxDatabaseSize, QString::number(gMaxDatabaseSize));
    line(L::kMarkPositionsWithID, OnOff(gMarkPositionsWithID));
    line(L::kNoAlarmsInSimulation, OnOff(gDoNotTriggerAlarmsInSimulation));
    line(L::kCheckCollisions, OnOff(gCheckRobotCollisions));
    line(L::kInfraredPWM, QString::number(gInfraredPWM));
    line(L::kSerialTimeOut, QString::number(gUseTimeOutForSerialPorts));
    return b;
}

// Changes just the settings whose lines are present, apart from the collision check below. Values
// from an earlier project therefore survive a partial block unless the caller resets them first.
void ParseSettings(const QString& block) {
    // The label is spelled out without " = " because FindValue appends it; the constant used for
    // writing already contains it.
    if (auto lang = FindValue(block, QStringLiteral("Saved using language")); lang && gChangeLanguage)
        gChangeLanguage(*lang);
    ReadOnOff(block, L::kRecalculateCoordinates, gRecalculateCoordinatesGraphic);
    ReadOnOff(block, L::kSaveSimulated, gSaveSimulatedBaskets);
    ReadOnOff(block, L::kSaveCode0, gSaveBasketsOfCode0);
    ReadOnOff(block, L::kRestartNumbering, gRestartNumberingOnEachCart);
    ReadOnOff(block, L::kPhysicalNumber, gPhysicalBasketNumber);
    if (gUseInstrumentsFile) ReadWhole(block, L::kInstrumentsReadrate, gInstrumentsTimerInterval, 1);
    else ReadWhole(block, L::kInstrumentPoll, gInstrumentsTimerInterval, 300);
    ReadOnOff(block, L::kMarkPositionsWithID, gMarkPositionsWithID);
    ReadOnOff(block, L::kBackup, gBackupEnabled);
    // Runs even when the block has no backup line, so the timer agrees with the switch in either
    // case.
    ApplyBackupTimer();
    if (auto v = FindValue(block, L::kAlarmsRefresh)) {
        int seconds = WholeNumber(*v);
        // Intervals under ten seconds are raised: "4" gives 10000 ms, while "12.5" is rounded to
        // 13 and gives 13000 ms.
        gAlertsTimerInterval = std::max(seconds, 10) * 1000;
    }
    ReadWhole(block, L::kSimulationError, gSimulationErrorPercent);
    ReadWhole(block, L::kIgnoreEmpty, gIgnoreConsecutiveEmptyValues, 2);
    ReadOnOff(block, L::kShowOnDue, gShowMaintenanceWindowOnDue);
    ReadOnOff(block, L::kShowOnPrewarn, gShowMaintenanceWindowOnPrewarn);
    ReadOnOff(block, L::kNoAlarmsInSimulation, gDoNotTriggerAlarmsInSimulation);
    // Unlike the other switches, a missing line does not keep the current value but turns the
    // check on.
    if (FindValue(block, L::kCheckCollisions)) ReadOnOff(block, L::kCheckCollisions, gCheckRobotCollisions);
    else gCheckRobotCollisions = kTrue;
    ReadWhole(block, L::kInfraredPWM, gInfraredPWM);
    ReadWhole(block, L::kSerialTimeOut, gUseTimeOutForSerialPorts);
    ReadOnOff(block, L::kGenerateMaintenance, gGenerateMaintenanceAlarms);
    // Only the presence of the line counts; whichever provider it names, the value becomes
    // "Greenleaf".
    if (FindValue(block, L::kPortProvider)) gPortProvider = QStringLiteral("Greenleaf");
    ReadWhole(block, L::kMaxDatabaseSize, gMaxDatabaseSize, 100);
}

// The instrument row depends on gUseInstrumentsFile at the time of the call, so a list made
// earlier does not follow a change of the flag. Its labels are the window's own and differ from
// those in the block; the three functions below know only the window's.
std::vector<SettingRow> SettingsWindowRows(bool listRestartNumbering, bool listPhysicalNumber) {
    const QString various = QStringLiteral("Various"), instruments = QStringLiteral("Instruments"),
                  baskets = QStringLiteral("Baskets"), alarms = QStringLiteral("Alarms"),
                  connections = QStringLiteral("Connections");
    // Each row gives group, label, minimum, maximum, step and the on/off mark. The path option
    // runs from 0 to 1 but is not marked on/off.
    std::vector<SettingRow> rows{
        {various, L::kShowCompletePath, 0, 1, 1, false},
        {various, L::kMaxDatabaseSize, 100, 1000, 10, false},
        {various, L::kRecalculateCoordinates, 0, 1, 1, true},
        {various, L::kMarkPositionsWithID, 0, 1, 1, true},
        {various, L::kBackup, 0, 1, 1, true},
        gUseInstrumentsFile ? SettingRow{instruments, L::kInstrumentFileReadrate, 1, 60, 1, false}
                            : SettingRow{instruments, L::kInstrumentPollrate, 300, 2000, 1, false},
        {instruments, L::kIgnoreEmpty, 2, 10, 1, false},
        {instruments, L::kSimulationError, 0, 30, 1, false},
        {baskets, L::kSaveSimulated, 0, 1, 1, true},
        {baskets, L::kSaveCode0, 0, 1, 1, true},
    };
    // The optional rows are added here, before the alarm rows, so that they stay together with
    // their group.
    if (listRestartNumbering) rows.push_back({baskets, L::kRestartNumbering, 0, 1, 1, true});
    if (listPhysicalNumber) rows.push_back({baskets, L::kPhysicalNumber, 0, 1, 1, true});
    rows.push_back({alarms, L::kAlarmsRefresh, 10, 60, 1, false});
    rows.push_back({alarms, L::kGenerateMaintenance, 0, 1, 1, true});
    rows.push_back({alarms, L::kShowOnDue, 0, 1, 1, true});
    rows.push_back({alarms, L::kShowOnPrewarn, 0, 1, 1, true});
    rows.push_back({alarms, L::kNoAlarmsInSimulation, 0, 1, 1, true});
    rows.push_back({alarms, L::kCheckCollisions, 0, 1, 1, true});
    rows.push_back({connections, L::kInfraredPWM, 0, 100, 10, false});
    rows.push_back({connections, L::kSerialTimeOut, 0, 300, 1, false});
    return rows;
}

// An unknown label gives an empty text. Units are part of the text, so it is for display;
// SettingEditValue gives the bare number.
QString SettingValueText(const QString& label) {
    if (VBool* b = OnOffTarget(label)) return OnOff(*b);
    if (label == L::kShowCompletePath) return GetSetting("Options", "Complete Path", "1");
    if (label == L::kMaxDatabaseSize) return QString::number(gMaxDatabaseSize) + " MB";
    if (label == L::kInstrumentPollrate) return QString::number(gInstrumentsTimerInterval) + " ms";
    // An interval of 1500 ms is shown as "1.5 seconds".
    if (label == L::kInstrumentFileReadrate) return RealText(gInstrumentsTimerInterval / 1000.0) + " seconds";
    if (label == L::kIgnoreEmpty) return QString::number(gIgnoreConsecutiveEmptyValues);
    if (label == L::kSimulationError) return QString::number(gSimulationErrorPercent) + " %";
    if (label == L::kAlarmsRefresh) return RealText(gAlertsTimerInterval / 1000.0);
    if (label == L::kInfraredPWM) return QString::number(gInfraredPWM);
    if (label == L::kSerialTimeOut) return QString::number(gUseTimeOutForSerialPorts);
    return {};
}

double SettingEditValue(const QString& label) {
    if (VBool* b = OnOffTarget(label)) return *b ? 1 : 0;
    // The store holds text, with "1" standing in when nothing has been saved yet, so it is
    // converted to a number here.
    if (label == L::kShowCompletePath) return LeadingNumber(GetSetting("Options", "Complete Path", "1"));
    if (label == L::kMaxDatabaseSize) return gMaxDatabaseSize;
    if (label == L::kInstrumentPollrate) return gInstrumentsTimerInterval;
    if (label == L::kInstrumentFileReadrate) return gInstrumentsTimerInterval / 1000.0;
    if (label == L::kIgnoreEmpty) return gIgnoreConsecutiveEmptyValues;
    if (label == L::kSimulationError) return gSimulationErrorPercent;
    if (label == L::kAlarmsRefresh) return gAlertsTimerInterval / 1000.0;
    if (label == L::kInfraredPWM) return gInfraredPWM;
    if (label == L::kSerialTimeOut) return gUseTimeOutForSerialPorts;
    return 0;
}

// Expects a number already checked against its row: apart from a cap of 2000 on the poll rate, no
// range is enforced here.
void ApplySettingValue(const QString& label, double value) {
    const int n = static_cast<int>(std::lround(value));
    // On/off settings test the unrounded value, so 0.4 turns one on although n is 0.
    if (VBool* b = OnOffTarget(label)) {
        *b = ToVBool(value != 0);
        // Of the on/off settings here, the backup switch alone has a timer to notify.
        if (label == L::kBackup) ApplyBackupTimer();
        return;
    }
    // The path option is saved to the store at once, while the others change variables. The two
    // rows edited in seconds are multiplied by 1000, so 15 becomes 15000 ms, the reverse of
    // SettingEditValue. An unknown label changes nothing.
    if (label == L::kShowCompletePath) SaveSetting("Options", "Complete Path", QString::number(n));
    else if (label == L::kMaxDatabaseSize) gMaxDatabaseSize = n;
    else if (label == L::kInstrumentPollrate) gInstrumentsTimerInterval = std::min(n, 2000);
    else if (label == L::kInstrumentFileReadrate) gInstrumentsTimerInterval = n * 1000;
    else if (label == L::kIgnoreEmpty) gIgnoreConsecutiveEmptyValues = n;
    else if (label == L::kSimulationError) gSimulationErrorPercent = n;
    else if (label == L::kAlarmsRefresh) gAlertsTimerInterval = n * 1000;
    else if (label == L::kInfraredPWM) gInfraredPWM = n;
    else if (label == L::kSerialTimeOut) gUseTimeOutForSerialPorts = n;
}

} // namespace orbel
