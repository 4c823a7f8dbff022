#pragma once
// What the alarm list window shows of a collection of alarms: one row per alarm with its
// colour by type, its icon, the baskets it concerns and the hiding rules, and the window's
// caption. Hiding applies only while the Logger or a simulation runs, so that after a run
// every alarm is listed again.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace orbel {

class clsAlarm;

struct AlarmListRow {
    clsAlarm* alarm = nullptr;
    QStringList cells; // Description, Type, Object, Triggered, Resetted, Acknowledged
    int rgb = 0;       // red + 256 green + 65536 blue
    QString icon;      // "Alarm" or "Resetted Alarm"
    bool checked = false;
    bool bold = false;
    QString toolTip;
};

// The column keys (also their untranslated captions) and proportional widths (of 72).
inline const QStringList kAlarmColumns = {QStringLiteral("Description"), QStringLiteral("Type"),
                                          QStringLiteral("Object"),      QStringLiteral("Triggered"),
                                          QStringLiteral("Resetted"),    QStringLiteral("Acknowledged")};
inline const int kAlarmColumnWidths[] = {20, 15, 15, 7, 7, 7};

// A simulation or the Logger runs: only then the hiding options apply.
bool AlarmHidingApplies();
// The colour of an alarm type: olive for 1 and 4, blue for 5, red for every other.
int AlarmTypeColor(int type);
std::vector<AlarmListRow> AlarmListRows(const std::vector<clsAlarm*>& alarms, bool hideResetted,
                                        bool hideAcknowledged);
// "Alarms" and the title, else the hiding state in brackets (nothing when neither hides).
QString AlarmListCaption(const QString& title, bool hideResetted, bool hideAcknowledged);
// Any alarm of the session not reset.
bool AnyActiveAlarm();

// The alert timer's work (the run-time clock's tmrAlerts sets it): the alarm window's "Refresh"
// runs it at once; empty: the list is only reloaded.
inline std::function<void()> gAlertTimerWork;

// The alarm list window's reload (the run-time clock's alert timer calls it); nothing while
// no window is attached.
void ReloadAlarmWindow();

} // namespace orbel
