/*
 * Builds the plain rows of one stored basket by reading its visits and, for each visit, the
 * instrument values and accessory exposures, and then adding the basket's alarms. Names and limits
 * come from the live model first; an object no longer found there is named from table Objects and
 * gets no limits. The helpers share one growing vector: each visit notes where its rows begin, and
 * values and exposures both fill from that row down, side by side. Messages and alarms are
 * appended as titled blocks that reuse the same columns. A failing query costs its own cells or
 * rows, not the whole list.
 */
#include "records/VisitsList.h"

#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelTree.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsInstrument.h"
#include "model/objects/clsPosition.h"
#include "platform/Database.h"
#include "records/Alarms.h"
#include "records/AnalyzerSearch.h"
#include "shell/DateTimeText.h"
#include "shell/NameTables.h"
#include "shell/Translate.h"

#include <cmath>
#include <optional>

namespace orbel {

namespace {

// Residence as "hh:mm:ss" with whole hours, else "mm:ss".
QString ResidenceCell(double seconds) {
    // Rounding comes before the choice of format: 3599.6 becomes 3600 and is shown with hours,
    // where the unrounded value would still fall in the branch for minutes.
    const long long s = std::llround(seconds);
    if (s >= 3600) return SecondsToHMS(double(s));
    return ResidenceText(double(s));
}

// An allowed time or an activation as "hh:mm" with whole hours, else "mm:ss".
QString ShortTimeCell(double seconds) {
    const long long s = std::llround(seconds);
    // From an hour on, the seconds are dropped, not rounded: 5430 gives 5430 / 3600 = 1 and 5430 /
    // 60 % 60 = 30, so "01:30".
    if (s >= 3600)
        return QStringLiteral("%1:%2")
            .arg(s / 3600, 2, 10, QLatin1Char('0'))
            .arg(s / 60 % 60, 2, 10, QLatin1Char('0'));
    return ResidenceText(double(s));
}

// Keeps the name in the first row found. A missing object, an empty name and a failed query all
// give an empty string, so callers test isEmpty() to choose their fallback text.
QString ObjectName(Database& db, const QVariant& ix) {
    QString name;
    bool found = false;
    try {
        db.Query(QStringLiteral("SELECT Name FROM Objects WHERE ix = ?"), {ix}, [&](const Statement& st) {
            if (found) return;
            found = true;
            name = st.Value(0).toString();
        });
    } catch (const DatabaseError&) {
    }
    return found ? name : QString();
}

// A stored 0 is not empty, since its text is "0"; this keeps a true reading of zero apart from a
// reading that was never stored.
bool Empty(const QVariant& v) {
    return v.isNull() || v.toString().isEmpty();
}

QString Number(const QVariant& v, int decimals) {
    if (Empty(v)) return QStringLiteral("(empty)");
    return QString::number(v.toDouble(), 'f', decimals);
}

// An unset limit leaves the cell blank, while a limit set to 0 is printed; compare Number, which
// marks a missing value with words.
QString LimitText(const std::optional<double>& v, int decimals) {
    return v ? QString::number(*v, 'f', decimals) : QString();
}

// Gives the first position with that line index, or null; null entries in the list are skipped.
clsPosition* LinePositionAt(int lineIndex) {
    for (clsPosition* p : gLinePositions.Objects())
        if (p && p->LineIndex == lineIndex) return p;
    return nullptr;
}

// The rows of one query, read whole (failures give none).
AnalyzerResult Rows(Database& db, const QString& sql, const QVariantList& values) {
    try {
        return RunAnalyzerQuery(db, {sql, values});
    } catch (const DatabaseError&) {
        return {};
    }
}

// The row at index within the visit's rows (first the visit's own), made when missing.
VisitsRow& RowOfVisit(std::vector<VisitsRow>& rows, std::size_t first, int index) {
    // Grows the list until the wanted row exists: with first 4, index 1 and 5 rows, one row is
    // added and rows[5] is returned. The reference holds only until the vector grows again, so
    // callers fetch it anew for each index.
    while (rows.size() <= first + std::size_t(index))
        rows.emplace_back();
    return rows[first + std::size_t(index)];
}

} // namespace

const QStringList& VisitsColumnKeys() {
    // The order must match enum VisitsColumn, because a column's number is the index of its key
    // here.
    static const QStringList keys = {
        QStringLiteral("Position"),    QStringLiteral("Residence"),   QStringLiteral("Min Res"),
        QStringLiteral("Max Res"),     QStringLiteral("Instrument"),  QStringLiteral("Unit"),
        QStringLiteral("Average"),     QStringLiteral("Min"),         QStringLiteral("Max"),
        QStringLiteral("Min Process"), QStringLiteral("Max Process"), QStringLiteral("Accessory"),
        QStringLiteral("Activation"),  QStringLiteral("Ext Lift Prg")};
    return keys;
}

std::vector<VisitsRow> LoadVisitRows(Database& db, qint64 counter) {
    std::vector<VisitsRow> rows;
    if (counter == 0) return rows;
    const AnalyzerResult basket =
        Rows(db, QStringLiteral("SELECT Code FROM Baskets WHERE Counter = ?"), {counter});
    // Code 0, also the result when the basket is not found, selects the general limits below
    // instead of those of a code.
    const int code = basket.Count() > 0 ? basket.Value(0, QStringLiteral("Code")).toInt() : 0;
    const AnalyzerResult visits =
        Rows(db, QStringLiteral("SELECT * FROM Visits WHERE BasketsID = ? ORDER BY rowid"), {counter});
    for (int v = 0; v < visits.Count(); ++v) {
        const QVariant postIndex = visits.Value(v, QStringLiteral("PostIndex"));
        const int post = visits.Value(v, QStringLiteral("Post")).toInt();
        clsPosition* position = nullptr;
        QString name;
        // Without a PostIndex the visit is matched by line index through Post. Otherwise the model
        // node with key "<PostIndex>K" is used, and failing that the name in table Objects. In
        // this last case position stays null, so the visit shows no allowed times.
        if (Empty(postIndex) || postIndex.toLongLong() == 0) {
            position = LinePositionAt(post);
            if (position) name = position->Text();
        } else if (ModelObject* node = gNodes().FindByKey(postIndex.toString() + 'K')) {
            position = dynamic_cast<clsPosition*>(node);
            name = node->Text();
        } else {
            name = ObjectName(db, postIndex);
            if (name.isEmpty()) name = Translate(QStringLiteral("Unidentified Position"));
        }
        // The visit's first row index. Values and exposures count from here, so 3 values and 5
        // exposures take 5 rows, the first of them also carrying the visit itself.
        const std::size_t first = rows.size();
        VisitsRow& row = RowOfVisit(rows, first, 0);
        row.bold = true;
        // Only this row gets the tag; the visit's further rows and the message rows keep -1.
        row.tag = post;
        row.cells[vcPosition] = name;
        // Residence is stored in days: 0.0125 * 86400 = 1080 seconds, shown as "18:00".
        const double residence = visits.Value(v, QStringLiteral("Residence")).toDouble() * 86400.0;
        row.cells[vcResidence] = ResidenceCell(residence);
        if (position) {
            const double minimum = code ? position->CodeMin(code) : position->MinProcess();
            const double maximum = code ? position->CodeMax(code) : position->MaxProcess();
            // A limit of 0 means none: its cell stays blank and nothing turns red.
            if (minimum != 0) {
                row.cells[vcMinRes] = ShortTimeCell(minimum);
                // Both sides are compared in rounded seconds, as they are displayed: 59.6 against
                // a minimum of 60 counts as 60 and is not red.
                if (std::llround(residence) < std::llround(minimum)) row.red << vcMinRes << vcResidence;
            }
            if (maximum != 0) {
                row.cells[vcMaxRes] = ShortTimeCell(maximum);
                if (std::llround(residence) > std::llround(maximum)) row.red << vcMaxRes << vcResidence;
            }
        }
        const QVariant visitId = visits.Value(v, QStringLiteral("Counter"));
        const AnalyzerResult values =
            Rows(db,
                 QStringLiteral("SELECT * FROM \"Visit Values\" WHERE (\"Visit Values\".BasketID = ?)"
                                " AND (\"Visit Values\".VisitID = ?) ORDER BY rowid"),
                 {counter, visitId});
        for (int i = 0; i < values.Count(); ++i) {
            VisitsRow& r = RowOfVisit(rows, first, i);
            const QVariant instrumentId = values.Value(i, QStringLiteral("InstrumentID"));
            auto* instrument =
                dynamic_cast<clsInstrument*>(gNodes().FindByKey(instrumentId.toString() + 'K'));
            const QVariant average = values.Value(i, QStringLiteral("Average"));
            int decimals = 0;
            // An instrument gone from the model leaves the unit and limit cells blank, and its
            // readings are shown with no decimals.
            if (instrument) {
                decimals = std::max<int>(0, instrument->Decimals);
                r.cells[vcInstrument] = instrument->Text();
                r.cells[vcUnit] = instrument->Unit + ' ';
                const std::optional<double> low = code ? instrument->Amin(code) : instrument->Min;
                const std::optional<double> high = code ? instrument->Amax(code) : instrument->max;
                r.cells[vcMinProcess] = LimitText(low, decimals);
                r.cells[vcMaxProcess] = LimitText(high, decimals);
            } else {
                const QString objectName = ObjectName(db, instrumentId);
                r.cells[vcInstrument] =
                    objectName.isEmpty() ? Translate(QStringLiteral("Unknown")) : objectName;
            }
            if (values.Value(i, QStringLiteral("Manual")).toInt() != 0)
                r.cells[vcInstrument] += QStringLiteral(" (") + Translate(QStringLiteral("Manual")) + ')';
            r.cells[vcAverage] = Number(average, decimals);
            r.cells[vcMin] = Number(values.Value(i, QStringLiteral("Min")), decimals);
            r.cells[vcMax] = Number(values.Value(i, QStringLiteral("Max")), decimals);
            // A visit value without an average is marked red even when its instrument is no longer
            // in the model.
            if (Empty(average)) {
                r.red << vcAverage;
            } else if (instrument) {
                const double a = average.toDouble();
                if (instrument->Min && *instrument->Min > a)
                    r.red << vcMin << vcAverage;
                else if (instrument->max && *instrument->max < a)
                    r.red << vcMax << vcAverage;
            }
        }
        const AnalyzerResult exposures =
            Rows(db,
                 QStringLiteral("SELECT * FROM \"Visit Exposures\" WHERE (\"Visit Exposures\".BasketsID = ?)"
                                " AND (\"Visit Exposures\".VisitID = ?) ORDER BY rowid"),
                 {counter, visitId});
        // Starts again at the visit's first row, beside the values; rows are added only when there
        // are more exposures than values.
        for (int i = 0; i < exposures.Count(); ++i) {
            VisitsRow& r = RowOfVisit(rows, first, i);
            const QVariant accessoryId = exposures.Value(i, QStringLiteral("AccessoryID"));
            if (auto* accessory =
                    dynamic_cast<clsAccessory*>(gNodes().FindByKey(accessoryId.toString() + 'K'))) {
                r.cells[vcAccessory] = accessory->Text();
            } else {
                const QString objectName = ObjectName(db, accessoryId);
                r.cells[vcAccessory] =
                    objectName.isEmpty() ? Translate(QStringLiteral("Unknown")) : objectName;
            }
            r.cells[vcActivation] =
                ShortTimeCell(exposures.Value(i, QStringLiteral("Total")).toDouble() * 86400.0);
        }
        const QString lift = visits.Value(v, QStringLiteral("ExtLiftPrg")).toString();
        // The program goes on the visit's last row, so this must run before the message rows are
        // appended. RowOfVisit has made at least one row, so back() belongs to this visit.
        if (gExternalLiftouts.Count() > 0 && !lift.isEmpty()) rows.back().cells[vcExtLiftPrg] = lift;
        const QString messages = visits.Value(v, QStringLiteral("Description")).toString();
        if (!messages.isEmpty()) {
            rows.emplace_back();
            rows.emplace_back();
            VisitsRow title;
            title.bold = true;
            title.cells[vcPosition] = Translate(QStringLiteral("Messages"));
            rows.push_back(title);
            QString text = messages;
            // CR LF and a lone CR both end a line: "a\r\nb" gives the rows "a" and "b". A lone LF
            // does not split the text.
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
            for (const QString& line : text.split('\r')) {
                VisitsRow r;
                r.cells[vcPosition] = line.trimmed();
                rows.push_back(r);
            }
            rows.emplace_back();
        }
    }
    std::vector<std::unique_ptr<clsAlarm>> alarms;
    try {
        // When the alarms cannot be read, the visits already gathered are still returned.
        alarms = GetBasketAlarms(db, counter);
    } catch (const DatabaseError&) {
    }
    if (!alarms.empty()) {
        rows.emplace_back();
        rows.emplace_back();
        VisitsRow title;
        title.bold = true;
        title.cells[vcPosition] = Translate(QStringLiteral("Alarms"));
        // The alarm block borrows visit columns: Residence holds the trigger time, Instrument the
        // description and Accessory the alarm type.
        title.cells[vcResidence] = Translate(QStringLiteral("Triggered"));
        title.cells[vcInstrument] = Translate(QStringLiteral("Description"));
        title.red << vcPosition << vcResidence << vcInstrument;
        rows.push_back(title);
        for (const auto& alarm : alarms) {
            VisitsRow r;
            const auto* object = dynamic_cast<const ModelObject*>(alarm->Object.get());
            // The alarm's own name stands in when its object is gone, is no ModelObject or has no
            // text.
            r.cells[vcPosition] = object && !object->Text().isEmpty() ? object->Text() : alarm->Name;
            r.cells[vcResidence] = alarm->Triggered.isValid()
                                       ? alarm->Triggered.toString(QStringLiteral("HH:mm:ss"))
                                       : QString();
            r.cells[vcInstrument] = alarm->Description;
            // A type outside the name table leaves the cell blank; the check keeps at() within its
            // bounds.
            if (alarm->Typ >= 0 && alarm->Typ < gAlarmTypeNames.size())
                r.cells[vcAccessory] = Translate(gAlarmTypeNames.at(alarm->Typ));
            rows.push_back(r);
        }
    }
    return rows;
}

} // namespace orbel
