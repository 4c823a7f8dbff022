#pragma once
// The maintenance objects' side in the production records: their counters in table
// "Maintenances" of the project database, the "Maintenance Due" alarm through the alarm
// service, "Reset all Maintenances" and the rows of the maintenances report.

#include <QColor>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace orbel {

class ModelObject;
class clsMaintenance;

struct MaintenanceRecordHooks {
    // Records an intervention of type "Maintenance" on the object (the interventions' part).
    std::function<void(ModelObject* object, const QString& name, const QString& comment)> recordIntervention;
    // Closes every open maintenance window.
    std::function<void()> closeWindows;
};
MaintenanceRecordHooks& gMaintenanceRecordHooks();

// Connects the maintenance objects to the alarm service and to the project database.
void AttachMaintenanceRecords();

// Writes the counters of every maintenance (row ix = its node number, edited or added).
void SaveMaintenancesTable();
// Reads them back for the maintenances whose object row exists and is not removed, and
// checks each one.
void LoadMaintenancesTable();

// "Maintenance Done": the intervention, the counters and the check.
void MaintenanceDoneAndCheck(clsMaintenance& m, const QString& comment = {});
// Tools > "Reset all Maintenances" (caption: the title of its questions).
void ResetAllMaintenances(const QString& caption);

// The text of a weekly criterion: "Weekly" or "Every <n> weeks", the weekday and the hour
// ("Every two weeks, Tuesday 08:00").
QString PeriodText(double criterion);
// Weeks, weekday (0 Monday) and hour (0 to 24) of a weekly criterion.
struct WeeklyParts {
    int weeks = 0;
    int day = 0;
    int hour = 0;
};
WeeklyParts SplitWeekly(double criterion);

// One row of the maintenances report's list.
struct MaintenanceReportRow {
    clsMaintenance* maintenance = nullptr;
    QString icon; // on the first row only
    QColor color;
    QStringList cells; // Name, Object, Criteria, Value, Prewarn, Remains, Latest Done, Alarm
};
// Checks every maintenance and lists them in tree order.
std::vector<MaintenanceReportRow> MaintenanceReportRows();
// The colour of a status in the report: green, yellow, red.
QColor MaintenanceStatusColor(int status);

} // namespace orbel
