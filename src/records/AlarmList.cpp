/*
 * Turns alarms into plain rows and a caption, with no window code of its own. AlarmListRows takes
 * the alarms handed to it, drops those the hiding options exclude, and fills each row from the
 * alarm, its object and the session's baskets. The rows are copies made at that moment, so a later
 * change to an alarm shows after the rows are built again, which a window is asked for through
 * ReloadAlarmWindow.
 */
#include "records/AlarmList.h"

#include "model/objects/ModelObject.h"
#include "records/Alarms.h"
#include "records/Baskets.h"
#include "shell/DateTimeText.h"
#include "shell/NameTables.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

namespace orbel {

bool AlarmHidingApplies() {
    return gSimulation || gLoggerRunning;
}

int AlarmTypeColor(int type) {
    // Red sits in the lowest byte: 200 + 256 * 200 = 51400 is red 200 with green 200, and a bare
    // 255 is full red.
    if (type == 1 || type == 4) return 200 + 256 * 200;
    if (type == 5) return 65536 * 255;
    return 255;
}

namespace {

QString TimeOfDay(const QDateTime& d) {
    return d.isValid() ? TimeText(d) : QString();
}

QString ObjectCell(const clsAlarm& alarm) {
    const WeakTarget* object = alarm.Object.get();
    // An object that is gone gives null here; both casts then fail and the cell reads "Unknown".
    if (dynamic_cast<const clsBasket*>(object)) return Translate(QStringLiteral("Basket"));
    auto* node = dynamic_cast<const ModelObject*>(object);
    if (!node || !node->HasNode()) return Translate(QStringLiteral("Unknown"));
    return node->Text();
}

} // namespace

std::vector<AlarmListRow> AlarmListRows(const std::vector<clsAlarm*>& alarms, bool hideResetted,
                                        bool hideAcknowledged) {
    const bool hiding = AlarmHidingApplies();
    std::vector<AlarmListRow> rows;
    for (clsAlarm* a : alarms) {
        if (!a) continue;
        if (hiding && hideResetted && a->Resetted()) continue;
        if (hiding && hideAcknowledged && a->Acknowledged()) continue;
        AlarmListRow row;
        // The row borrows the alarm, so it must not be used after the alarm is dropped from the
        // collection.
        row.alarm = a;
        row.rgb = AlarmTypeColor(a->Typ);
        row.icon = a->Resetted() ? QStringLiteral("Resetted Alarm") : QStringLiteral("Alarm");
        // The order of the cells must stay that of kAlarmColumns.
        row.cells << a->Description << Translate(NameAt(gAlarmTypeNames, a->Typ)) << ObjectCell(*a)
                  << TimeOfDay(a->Triggered) << (a->Resetted() ? TimeOfDay(a->ResettedDate) : QString())
                  << (a->Acknowledged() ? TimeOfDay(a->AckknowledgedDate) : QString());
        row.checked = a->Acknowledged();
        // An alarm held by baskets 3 and 7 is shown bold with the tip "Affecting Baskets 3, 7".
        QStringList numbers;
        for (clsBasket* b : gBaskets().Objects())
            if (b->Alarms.Contains(a)) numbers << QString::number(b->Index());
        row.bold = !numbers.isEmpty();
        row.toolTip = numbers.isEmpty() ? Translate(QStringLiteral("Not Affecting any Baskets"))
                                        : Translate(QStringLiteral("Affecting Baskets")) + ' ' +
                                              numbers.join(QStringLiteral(", "));
        rows.push_back(row);
    }
    return rows;
}

QString AlarmListCaption(const QString& title, bool hideResetted, bool hideAcknowledged) {
    QString caption = Translate(QStringLiteral("Alarms"));
    // A title takes the place of the hiding note, so the two are not shown together.
    if (!title.isEmpty()) return caption + QStringLiteral(" - ") + title;
    QStringList hidden;
    if (hideAcknowledged) hidden << Translate(QStringLiteral("Hiding Acknowledged"));
    if (hideResetted) hidden << Translate(QStringLiteral("Hiding Resetted"));
    if (!hidden.isEmpty()) caption += QStringLiteral(" (") + hidden.join(QStringLiteral(", ")) + ')';
    return caption;
}

bool AnyActiveAlarm() {
    for (clsAlarm* a : gAlarms().Objects())
        if (!a->Resetted()) return true;
    return false;
}

void ReloadAlarmWindow() {
    if (gAlarmHooks().reloadAlarmWindow) gAlarmHooks().reloadAlarmWindow();
}

} // namespace orbel
