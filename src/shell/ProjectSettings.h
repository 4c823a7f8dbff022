#pragma once
// The project settings: about twenty values that tune the logger, the simulation and the
// instrument polling for one project. They travel in the project file as the
// "[Settings]" block (text form) or as attributes (XML form). The English labels are the
// block's keys and are never translated in the file.

#include "shell/ShellGlobals.h"

#include <QString>
#include <functional>
#include <vector>

namespace orbel {

// Settings held for the run (on/off values are -1 or 0).
inline int gMaxDatabaseSize = 100; // MB
inline VBool gRecalculateCoordinatesGraphic = kTrue;
inline VBool gMarkPositionsWithID = kFalse;
inline VBool gBackupEnabled = kTrue;       // also the enabled state of the backup timer
inline int gInstrumentsTimerInterval = 300; // ms, the instrument timer
inline int gIgnoreConsecutiveEmptyValues = 2;
inline int gSimulationErrorPercent = 3;
inline VBool gSaveSimulatedBaskets = kTrue;
inline VBool gSaveBasketsOfCode0 = kTrue;
inline VBool gRestartNumberingOnEachCart = kFalse;
inline VBool gPhysicalBasketNumber = kFalse;
inline int gAlertsTimerInterval = 10000; // ms, the alert-check timer
inline VBool gGenerateMaintenanceAlarms = kTrue;
inline VBool gShowMaintenanceWindowOnDue = kTrue;
inline VBool gShowMaintenanceWindowOnPrewarn = kTrue;
inline VBool gDoNotTriggerAlarmsInSimulation = kFalse;
inline VBool gCheckRobotCollisions = kTrue;
inline int gInfraredPWM = 0;
inline int gUseTimeOutForSerialPorts = 0; // seconds
inline QString gPortProvider = QStringLiteral("Greenleaf");

// Labels of the block, exactly as they stand in project files.
namespace SettingLabel {
inline const QString kShowCompletePath = QStringLiteral("Show complete path in Title (0 or 1)");
inline const QString kMaxDatabaseSize = QStringLiteral("Max Database Size (100 to 1000 MB)");
inline const QString kRecalculateCoordinates =
    QStringLiteral("Recalculate Coordinates Graphic on Logger/Simulation (0 or 1)");
inline const QString kMarkPositionsWithID = QStringLiteral("Mark Positions with ID (0 or 1)");
inline const QString kBackup = QStringLiteral("Save backup file every five minutes (0 or 1)");
inline const QString kInstrumentPollrate = QStringLiteral("Instrument Pollrate");
inline const QString kInstrumentPoll = QStringLiteral("Instrument Poll (300 to 2000 ms)");
inline const QString kInstrumentFileReadrate = QStringLiteral("Instrument File Readrate (1 to 60 seconds)");
inline const QString kInstrumentsReadrate = QStringLiteral("Instruments Readrate (1 to 60 seconds)");
inline const QString kIgnoreEmpty = QStringLiteral("Ignore consecutive empty values (2 to 10)");
inline const QString kSimulationError = QStringLiteral("Simulation Error Percent (0 to 30%)");
inline const QString kSaveSimulated = QStringLiteral("Save Simulated Baskets in Database as well (0 or 1)");
inline const QString kSaveCode0 = QStringLiteral("Save Baskets of Code 0 (0 or 1)");
inline const QString kRestartNumbering =
    QStringLiteral("Restart consecutive numbering on each loading cart (0 or 1)");
inline const QString kPhysicalNumber =
    QStringLiteral("Physical basket number (first part of barcode label) (0 or 1)");
inline const QString kAlarmsRefresh = QStringLiteral("Alarms Refresh rate (10 to 60 seconds)");
inline const QString kGenerateMaintenance = QStringLiteral("Generate Maintenance Alarms (0 or 1)");
inline const QString kShowOnDue = QStringLiteral("Show Maintenance Window on Due (0 or 1)");
inline const QString kShowOnPrewarn = QStringLiteral("Show Maintenance Window on Prewarn (0 or 1)");
inline const QString kNoAlarmsInSimulation = QStringLiteral("Do not trigger any alarms in simulation (0 or 1)");
inline const QString kCheckCollisions =
    QStringLiteral("Check for Robot Collissions during Simulation (0 or 1)");
inline const QString kInfraredPWM =
    QStringLiteral("Use PWM for Inrared Activation (0 to 100%, step 10%, 0% for no PWM)");
inline const QString kSerialTimeOut = QStringLiteral("Serial Port time-out in seconds (0 for no time-out)");
inline const QString kPortProvider = QStringLiteral("Port Provider (Greenleaf or Sax or MSComm)");
inline const QString kSavedUsingLanguage = QStringLiteral("Saved using language = ");
} // namespace SettingLabel

// Defaults of every setting except the per-user path option, the two cart/label options,
// the alarm refresh rate, the simulation alarm switch and the serial time-out.
void SetDefaultSettings();

// Language hooks: the block carries the language it was saved in. The translator and
// the main window's language menu plug in here.
inline std::function<QString()> gCurrentLanguage;
inline std::function<void(const QString&)> gChangeLanguage;
// Called whenever the backup switch was applied (the main window's backup timer).
inline std::function<void(bool)> gBackupTimerEnabled;
// The main window's caption, after "Show complete path in Title" was edited.
inline std::function<void()> gSettingsRefreshCaption;
// The main graphic's position-ID marks, after "Mark Positions with ID" was shown.
inline std::function<void()> gMarkIDsOnPositions;

// The block text between "[Settings]" and "[Settings]END": every line introduced by CR LF.
QString GetSettingsBlock();
// Sets the settings found in a block; lines that match no label are ignored.
void ParseSettings(const QString& block);

// The leading decimal number of a text (point as separator, leading blanks skipped,
// no number gives 0).
double LeadingNumber(const QString& text);

// One row of the settings window.
struct SettingRow {
    QString group;
    QString label; // node key and shown label
    double minimum;
    double maximum;
    double step;
    bool onOff;
};

// Rows of the settings window in their order; the conditional rows are included when
// their condition holds.
std::vector<SettingRow> SettingsWindowRows(bool listRestartNumbering, bool listPhysicalNumber);
// Value as the window shows it ("100 MB", "300 ms", "1 seconds", "3 %", "1" ...).
QString SettingValueText(const QString& label);
// Value proposed to the numeric input (on/off as 1 or 0, rows edited in seconds in seconds).
double SettingEditValue(const QString& label);
// Applies an accepted number from the window.
void ApplySettingValue(const QString& label, double value);

} // namespace orbel
