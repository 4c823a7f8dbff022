/*
 * Connects the maintenances of the model with the alarms and the "Maintenances" table, and
 * prepares their report. AttachMaintenanceRecords must run first: it fills the hooks through which
 * the model raises, changes and drops alarms and through which the counters are saved and loaded.
 * Counters travel between the objects and one row per key number, and CheckStatus follows a load
 * or a completed maintenance so that the status fits the new counters. MaintenanceReportRows
 * flattens each maintenance into one or more rows of eight cells, with PeriodText wording the
 * weekly criterion.
 */
#include "records/Maintenances.h"

#include "model/objects/BasketsDatabase.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/ObjectRecords.h"
#include "model/objects/clsMaintenance.h"
#include "platform/Database.h"
#include "platform/NumberText.h"
#include "platform/Prompter.h"
#include "records/Alarms.h"
#include "shell/DateTimeText.h"
#include "shell/NameTables.h"
#include "shell/Translate.h"

#include <cmath>

namespace orbel {

namespace {

// Builds a new list of plain pointers that own nothing; objects of another class, or null, are
// left out.
std::vector<clsMaintenance*> AllMaintenances() {
    std::vector<clsMaintenance*> list;
    for (ModelObject* o : GetMaintenances())
        if (auto* m = dynamic_cast<clsMaintenance*>(o)) list.push_back(m);
    return list;
}

// The model knows its alarm only as a WeakTarget, so the hooks cast it back. A null target or
// another class gives nullptr, which callers must test.
clsAlarm* AsAlarm(WeakTarget* target) {
    return dynamic_cast<clsAlarm*>(target);
}

// Expects i of 0 or more. An index past the end of the names gives an empty text instead of a
// failed access.
QString CriterionName(int i) {
    const auto index = static_cast<qsizetype>(i);
    return Translate(index < gMaintenanceKindNames.size() ? gMaintenanceKindNames.at(index) : QString());
}

} // namespace

// A static inside the function is constructed at the first call, so hooks may be set from other
// files regardless of the order in which statics start.
MaintenanceRecordHooks& gMaintenanceRecordHooks() {
    static MaintenanceRecordHooks hooks;
    return hooks;
}

void AttachMaintenanceRecords() {
    MaintenanceHooks& hooks = gMaintenanceHooks();
    hooks.raiseDueAlarm = [](clsMaintenance& m, const QString& description) -> WeakTarget* {
        return RaiseAlarm(&m, 2, description, nullptr);
    };
    hooks.describeAlarm = [](WeakTarget* target, const QString& description) {
        if (clsAlarm* alarm = AsAlarm(target)) alarm->Description = description;
    };
    // With drop false the alarm is only marked as reset and stays. With drop true it is saved
    // after the mark and before its removal, so the stored record shows the reset.
    hooks.resetAlarm = [](WeakTarget* target, bool drop) {
        clsAlarm* alarm = AsAlarm(target);
        if (!alarm) return;
        alarm->SetResetted(true);
        if (!drop) return;
        alarm->Save();
        alarm->Remove();
    };
    // Unlike resetAlarm, this removes the alarm without marking or saving it, and it stops at the
    // first one that belongs to the maintenance.
    hooks.dropAlarm = [](clsMaintenance& m) {
        for (clsAlarm* a : gAlarms().Objects()) {
            if (a->Object.get() == &m) {
                a->Remove();
                return;
            }
        }
    };
    gSaveMaintenancesToDatabase = [] { SaveMaintenancesTable(); };
    gLoadMaintenancesFromDatabase = [] { LoadMaintenancesTable(); };
}

void SaveMaintenancesTable() {
    Database* db = gBasketsDatabase();
    if (!db) return;
    try {
        // All maintenances are written in one transaction, so an error before Commit keeps none of
        // this round rather than a mix of old and new counters.
        Transaction rows(*db);
        for (clsMaintenance* m : AllMaintenances()) {
            const auto ix = static_cast<qint64>(m->KeyNumber());
            const QVariantList values = {static_cast<qint64>(m->Baskets), m->OperationDone,
                                         static_cast<qint64>(m->Reset), m->HourReset};
            // Looks for the row first to choose between UPDATE and INSERT. The rowid then
            // addresses exactly that row, even if several share the same "ix".
            const QVariant rowid = db->Scalar(
                QStringLiteral("SELECT rowid FROM \"Maintenances\" WHERE \"ix\" = ? LIMIT 1"), {ix});
            // Both statements take the four counters in the same order and one key at the end: ix
            // for the insert, rowid for the update.
            if (rowid.isNull())
                db->Exec(
                    QStringLiteral("INSERT INTO \"Maintenances\" (\"Baskets\", \"Operation\", \"Reset\", "
                                   "\"Hour\", \"ix\") VALUES (?, ?, ?, ?, ?)"),
                    values + QVariantList{ix});
            else
                db->Exec(QStringLiteral("UPDATE \"Maintenances\" SET \"Baskets\" = ?, \"Operation\" = ?, "
                                        "\"Reset\" = ?, \"Hour\" = ? WHERE rowid = ?"),
                         values + QVariantList{rowid});
        }
        rows.Commit();
    } catch (const OrbelError&) {
        // The counters are written again at the next save.
    }
}

void LoadMaintenancesTable() {
    Database* db = gBasketsDatabase();
    if (!db) return;
    for (clsMaintenance* m : AllMaintenances()) {
        // The try stands inside the loop, so an unreadable row costs only its own maintenance and
        // the others still load.
        try {
            bool found = false;
            // The join leaves out maintenances whose object is missing from "Objects" or marked as
            // removed there; they count as not found.
            db->Query(QStringLiteral("SELECT m.\"Baskets\", m.\"Operation\", m.\"Reset\", m.\"Hour\" "
                                     "FROM \"Maintenances\" m JOIN \"Objects\" o ON o.\"ix\" = m.\"ix\" "
                                     "WHERE m.\"ix\" = ? AND o.\"Removed\" IS NULL LIMIT 1"),
                      {static_cast<qint64>(m->KeyNumber())}, [&](const Statement& row) {
                          found = true;
                          m->Baskets = static_cast<std::int32_t>(row.Value(0).toLongLong());
                          m->OperationDone = row.Value(1).toDouble();
                          m->Reset = static_cast<std::int32_t>(row.Value(2).toLongLong());
                          // A NULL hour keeps the value the object already has, whereas the other
                          // three columns are taken over as they come.
                          if (!row.Value(3).isNull()) m->HourReset = row.Value(3).toDouble();
                      });
            if (!found) continue;
            QString answer;
            m->CheckStatus(answer);
        } catch (const OrbelError&) {
            // This maintenance keeps the counters it had.
        }
    }
}

void MaintenanceDoneAndCheck(clsMaintenance& m, const QString& comment) {
    // Recorded before MaintenanceDone, so the hook runs while the maintenance still has its state
    // from before. The hook is optional; without it the maintenance is completed unrecorded.
    if (const auto& record = gMaintenanceRecordHooks().recordIntervention)
        record(m.Parent(), m.OwnName(), comment);
    m.MaintenanceDone();
    QString answer;
    m.CheckStatus(answer);
}

void ResetAllMaintenances(const QString& caption) {
    const std::vector<clsMaintenance*> all = AllMaintenances();
    if (all.empty()) {
        MsgBox(Translate(QStringLiteral("No Maintenance Objects defined!")), MsgButtons::OK,
               MsgIcon::Information, caption);
        return;
    }
    if (MsgBox(Translate(QStringLiteral("Are you sure?")), MsgButtons::YesNo, MsgIcon::Question, caption) !=
        MsgResult::Yes)
        return;
    const QString comment = Translate(QStringLiteral("Supervisor clicked on Reset all Maintenances"));
    for (clsMaintenance* m : all) {
        MaintenanceDoneAndCheck(*m, comment);
        if (gMaintenanceRecordHooks().closeWindows) gMaintenanceRecordHooks().closeWindows();
        for (clsAlarm* a : gAlarms().Objects()) {
            if (a->Object.get() != m) continue;
            // The same order as in the resetAlarm hook: mark, save, remove. Here it applies to the
            // alarms of this maintenance, not just to its current one.
            a->SetResetted(true);
            a->Save();
            a->Remove();
        }
        // The alarm it pointed to may just have been removed, so the pointer must not outlive the
        // loop above.
        m->CurrentAlarm = nullptr;
    }
}

// Splits a number of days into weeks, a weekday counted from 0 and an hour. 9.5 gives 1 week,
// leaving 2.5: day 2 and, from 0.5 * 24, hour 12. Zero or less returns the parts as they start
// out.
WeeklyParts SplitWeekly(double criterion) {
    WeeklyParts p;
    if (criterion <= 0) return p;
    const auto whole = static_cast<long long>(std::trunc(criterion));
    p.weeks = static_cast<int>(whole / 7);
    const double rest = criterion - 7.0 * p.weeks;
    p.day = static_cast<int>(std::trunc(rest));
    // Rounded rather than cut, because most hours are no exact binary fraction of a day and could
    // otherwise come out one too low.
    p.hour = static_cast<int>(std::lround((rest - p.day) * 24));
    return p;
}

// 9.5 becomes "Weekly, Wednesday 12:00" and 14.25 "Every two weeks, Monday 06:00". The phrase is
// translated as a whole, so each spelled-out number needs its own entry in the translations.
QString PeriodText(double criterion) {
    // Indexed by the number of weeks; the first two entries are fillers, since the words are used
    // for 2 to 11 only. From 12 on the digits are shown.
    static const char* const numbers[] = {"",    "",      "two",   "three", "four", "five",
                                          "six", "seven", "eight", "nine",  "ten",  "eleven"};
    static const char* const days[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                       "Friday", "Saturday", "Sunday"};
    const WeeklyParts p = SplitWeekly(criterion);
    QString phrase;
    if (p.weeks == 1)
        phrase = QStringLiteral("Weekly");
    else if (p.weeks >= 2 && p.weeks <= 11)
        phrase = QStringLiteral("Every ") + QString::fromLatin1(numbers[p.weeks]) + QStringLiteral(" weeks");
    else
        phrase = QStringLiteral("Every ") + QString::number(p.weeks) + QStringLiteral(" weeks");
    const QString day = Translate(QString::fromLatin1(days[std::clamp(p.day, 0, 6)]));
    return Translate(phrase) + QStringLiteral(", ") + day + QLatin1Char(' ') +
           QStringLiteral("%1:00").arg(p.hour, 2, 10, QLatin1Char('0'));
}

// Uses the same status numbers as the icons of the report: 1 is yellow, 2 is red, and any other
// value is green.
QColor MaintenanceStatusColor(int status) {
    if (status == 1) return QColor(200, 200, 0);
    if (status == 2) return QColor(200, 0, 0);
    return QColor(0, 200, 0);
}

std::vector<MaintenanceReportRow> MaintenanceReportRows() {
    static const char* const icons[] = {"Maintenance", "Maintenance Prewarn", "Maintenance Due"};
    std::vector<MaintenanceReportRow> rows;
    for (clsMaintenance* m : AllMaintenances()) {
        QString answer;
        // Limited to 0 to 2 because it indexes the three icons.
        const int status = std::clamp(m->CheckStatus(answer), 0, 2);
        const QColor color = MaintenanceStatusColor(status);
        const std::vector<double> remains = m->Remains();
        MaintenanceReportRow first;
        first.maintenance = m;
        first.icon = QString::fromLatin1(icons[status]);
        first.color = color;
        first.cells = {m->Text(),
                       m->Parent() ? m->Parent()->Text() : QString(),
                       QString(),
                       QString(),
                       QString(),
                       QString(),
                       DateAndTimeText(m->HourReset),
                       Translate(m->GeneratesAlarm ? QStringLiteral("Yes") : QStringLiteral("No"))};
        // The first criterion fills the blank cells 2 to 5 of the main row; each further one gets
        // a row of its own with the other cells empty. Three criteria thus make three rows.
        bool onFirst = true;
        for (int i = 1; i <= clsMaintenance::kCriteria; ++i) {
            const double v = m->Criteria(i);
            // Zero means that this criterion is not set, so it gets no row.
            if (v == 0) continue;
            QString value = NumberText(v);
            if (i == 4) value = MonthDateText(v);
            if (i == 5) value = PeriodText(v);
            // Criteria are numbered from 1 but the remains from 0, hence i - 1: criterion 4 reads
            // remains[3].
            const QStringList criterion = {CriterionName(i), value, QString::number(m->Prewarn(i)),
                                           NumberText(remains[static_cast<std::size_t>(i - 1)])};
            MaintenanceReportRow* row = &first;
            MaintenanceReportRow extra;
            if (!onFirst) {
                extra.maintenance = m;
                extra.color = color;
                extra.cells = QStringList(8, QString());
                row = &extra;
            }
            for (qsizetype c = 0; c < criterion.size(); ++c)
                row->cells[2 + c] = criterion.at(c);
            if (onFirst) {
                rows.push_back(first);
                onFirst = false;
            } else {
                rows.push_back(extra);
            }
        }
        // A maintenance without any criterion still appears, with cells 2 to 5 blank.
        if (onFirst) rows.push_back(first);
        const auto textRow = [&](const QString& text) {
            MaintenanceReportRow r;
            r.maintenance = m;
            r.color = color;
            r.cells = QStringList(8, QString());
            r.cells[0] = text;
            rows.push_back(r);
        };
        // The message and then each line of the instruction follow as rows with text in the first
        // cell only. They carry the same maintenance and colour, so they still belong to it in the
        // list.
        if (!m->Message.isEmpty()) textRow(m->Message);
        if (!m->Instruction.isEmpty())
            for (const QString& line : m->Instruction.split(QStringLiteral("\r\n")))
                textRow(line);
    }
    return rows;
}

} // namespace orbel
