/*
 * Searches the stored baskets with their alarms and turns the rows into list entries, alarm
 * objects and text. Criteria become SQL with positional values, which runs on a separate
 * connection that can only read; the rows are then looked up by field name, so typed queries can
 * use the same path as built ones. JETLIKE, the wildcard match in the built SQL, has to be
 * registered on a connection before such a query is prepared there. It ignores case, so
 * case-sensitive criteria are applied later, while listing. CheckSessions is the one function here
 * that changes stored rows.
 */
#include "records/AnalyzerSearch.h"

#include "model/objects/ModelObject.h"
#include "model/objects/ModelTree.h"
#include "platform/Database.h"
#include "platform/NumberText.h"
#include "platform/OleDate.h"
#include "platform/TextFile.h"
#include "records/Alarms.h"
#include "shell/DateTimeText.h"
#include "shell/Translate.h"

#include <QDir>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <sqlite3.h>

namespace orbel {

namespace {

// The columns every search reads, under the names the result list and the alarms use.
const char* const kSelect =
    "SELECT Baskets.Counter AS \"Baskets.Counter\", Baskets.SessionID AS SessionID, Baskets.Name AS "
    "\"Baskets.Name\","
    " Baskets.Description AS \"Baskets.Description\", Baskets.Simulation AS Simulation, Baskets.Result AS "
    "Result,"
    " Baskets.Created AS Created, Baskets.Code AS Code, Baskets.BarCodes AS BarCodes, Baskets.Barcode AS "
    "Barcode,"
    " Baskets.Entered AS Entered, Baskets.Exited AS Exited, Baskets.SimFactor AS SimFactor,"
    " Baskets.Difference AS Difference, Baskets.TimeInLine AS TimeInLine, Baskets.Remark AS Remark,"
    " Alarms.Counter AS \"Alarms.Counter\", Alarms.SessionID AS \"Alarms.SessionID\", Alarms.Time AS Time,"
    " Alarms.Resetted AS Resetted, Alarms.ResTime AS ResTime, Alarms.Acknowledged AS Acknowledged,"
    " Alarms.AckTime AS AckTime, Alarms.ObjectID AS ObjectID, Alarms.Name AS \"Alarms.Name\","
    " Alarms.Description AS \"Alarms.Description\", Alarms.Type AS Type, Session.Operator AS Operator"
    " FROM Session INNER JOIN Baskets ON Session.Counter = Baskets.SessionID"
    " LEFT JOIN BasketAlarms ON Baskets.Counter = BasketAlarms.BasketID"
    " LEFT JOIN Alarms ON Alarms.Counter = BasketAlarms.AlarmID";

// Joins "prefix = ?" for each value with " OR ", binding them in order.
QString OrList(const QString& prefix, int count) {
    // Builds the text only: the caller must append exactly count values at the matching place,
    // since placeholders are filled by position. A count of 0 gives an empty string, which would
    // leave "()" in the SQL, so callers test for an empty list first.
    QStringList parts;
    for (int i = 0; i < count; ++i)
        parts << prefix + QStringLiteral(" = ?");
    return parts.join(QStringLiteral(" OR "));
}

// Translates a wildcard pattern into a regular expression one character at a time: "A#*" becomes
// "A[0-9].*". Characters without a wildcard meaning are escaped, so a dot in a barcode matches
// only a dot.
QString PatternRegex(const QString& pattern) {
    QString rx;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == '*') {
            rx += QStringLiteral(".*");
        } else if (c == '?') {
            rx += '.';
        } else if (c == '#') {
            rx += QStringLiteral("[0-9]");
        } else if (c == '[') {
            const int end = pattern.indexOf(']', i + 1);
            // A bracket that is never closed stands for itself, and the scan goes on with the next
            // character.
            if (end < 0) {
                rx += QStringLiteral("\\[");
                continue;
            }
            QString inner = pattern.mid(i + 1, end - i - 1);
            QString set;
            // A leading exclamation mark negates the set: "[!0-9]" becomes "[^0-9]". It is removed
            // from inner so that it does not also become a member of the set.
            if (inner.startsWith('!')) {
                set += '^';
                inner.remove(0, 1);
            }
            // The hyphen stays unescaped so that ranges such as "A-F" work; other characters are
            // escaped, so a caret or backslash typed in a set is an ordinary member.
            for (const QChar ch : inner)
                set += (ch == '-') ? QString(ch) : QRegularExpression::escape(QString(ch));
            // "[]" becomes an expression that never matches. Passed on as it is, the regular
            // expression would take the closing bracket as a member and read on into the rest of
            // the pattern.
            rx += inner.isEmpty() && set.isEmpty() ? QStringLiteral("(?!)") : '[' + set + ']';
            // Continues behind the closing bracket, as the loop adds one itself.
            i = end;
        } else {
            rx += QRegularExpression::escape(QString(c));
        }
    }
    // The pattern has to cover the whole text: "AB" does not match "XABY", while "*AB*" does.
    return QRegularExpression::anchoredPattern(rx);
}

// Returns the compiled pattern from one of two caches, one for each case mode, because the options
// are part of the compiled expression. The reference points into the hash and holds only until a
// later call inserts or clears, so use it at once.
const QRegularExpression& PatternFor(const QString& pattern, bool matchCase) {
    // Patterns repeat for every row of a search: each is compiled once.
    static QHash<QString, QRegularExpression> cache[2];
    QHash<QString, QRegularExpression>& map = cache[matchCase ? 1 : 0];
    auto it = map.find(pattern);
    if (it == map.end()) {
        // Bounds the memory that typed patterns can take. The clearing comes before the insertion,
        // so the iterator returned below is always a fresh one.
        if (map.size() > 200) map.clear();
        // Lets "*" and "?" match line breaks too, so texts of several lines can be found.
        QRegularExpression::PatternOptions options = QRegularExpression::DotMatchesEverythingOption;
        if (!matchCase) options |= QRegularExpression::CaseInsensitiveOption;
        it = map.insert(pattern, QRegularExpression(PatternRegex(pattern), options));
    }
    return *it;
}

// The SQL side of the pattern match, called by SQLite as JETLIKE(text, pattern). A NULL argument
// gives NULL, which a WHERE clause does not accept, so baskets without a barcode drop out even for
// the pattern "*".
void JetLikeFunction(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (argc != 2 || sqlite3_value_type(argv[0]) == SQLITE_NULL ||
        sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const auto* pattern = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    // SQLite may hand back a null pointer when memory runs out; it is read as an empty text. The
    // match ignores case here, and ListAnalyzerRows narrows the rows when case matters.
    const bool match = JetPatternMatches(QString::fromUtf8(text ? text : ""),
                                         QString::fromUtf8(pattern ? pattern : ""), false);
    sqlite3_result_int(context, match ? 1 : 0);
}

// Treats NULL and an empty text alike. A stored 0 is not empty, since its text is "0".
bool Empty(const QVariant& v) {
    return v.isNull() || v.toString().isEmpty();
}

// Stored durations and times are fractions of a day: 0.25 becomes 21600 seconds. NULL counts as 0,
// so callers that want a blank instead test with Empty first.
QString TimeOfDays(const QVariant& v) {
    return SecondsToTimeOfDay(v.toDouble() * 86400.0);
}

// The object of an alarm row: the tree node of ObjectID, only when its Objects row exists
// and carries no removal date.
WeakTarget* AlarmObject(Database* db, const QVariant& objectId) {
    if (!db || objectId.isNull()) return nullptr;
    bool live = false;
    bool found = false;
    try {
        db->Query(QStringLiteral("SELECT Removed FROM Objects WHERE ix = ?"), {objectId},
                  [&](const Statement& st) {
                      // Only the first row decides, should the query deliver more than one.
                      if (found) return;
                      found = true;
                      const QVariant removed = st.Value(0);
                      live = removed.isNull() || removed.toDouble() == 0;
                  });
    } catch (const DatabaseError&) {
        // A failed lookup costs the alarm its object but not the whole listing.
        return nullptr;
    }
    if (!live) return nullptr;
    // Tree keys are the object number followed by K: object 17 is looked up as "17K".
    return gNodes().FindByKey(objectId.toString() + 'K');
}

// Builds an alarm from any row source that get can read by field name. The alarm belongs to the
// caller and is not entered in gAlarms, so looking at old records does not change the running
// session's alarms. Dates that are NULL stay unset, and the flags go through SetStoredState
// because the normal setters are meant for live alarms.
template <class Get> std::unique_ptr<clsAlarm> AlarmFromRow(Database* db, const Get& get) {
    auto alarm = std::make_unique<clsAlarm>();
    alarm->id = get(QStringLiteral("Alarms.Counter")).toInt();
    const QVariant time = get(QStringLiteral("Time"));
    if (!time.isNull()) alarm->Triggered = FromOleDate(time.toDouble());
    const QVariant resTime = get(QStringLiteral("ResTime"));
    if (!resTime.isNull()) alarm->ResettedDate = FromOleDate(resTime.toDouble());
    alarm->SetStoredState(get(QStringLiteral("Resetted")).toInt() != 0,
                          get(QStringLiteral("Acknowledged")).toInt() != 0);
    const QVariant ackTime = get(QStringLiteral("AckTime"));
    if (!ackTime.isNull()) alarm->AckknowledgedDate = FromOleDate(ackTime.toDouble());
    alarm->Name = get(QStringLiteral("Alarms.Name")).toString();
    const QVariant description = get(QStringLiteral("Alarms.Description"));
    if (!Empty(description)) alarm->Description = description.toString();
    alarm->Typ = get(QStringLiteral("Type")).toInt();
    alarm->Object = AlarmObject(db, get(QStringLiteral("ObjectID")));
    return alarm;
}

} // namespace

// Assembles the search with its values. Each clause appends its own values right after its text;
// moving one without the other would bind values to the wrong placeholders. Because of the joins,
// a basket with three alarms gives three rows, and a basket without alarms gives one row with NULL
// alarm columns.
BoundQuery BuildAnalyzerQuery(const AnalyzerCriteria& c) {
    BoundQuery q;
    q.sql = QString::fromUtf8(kSelect);
    if (c.useSessionId) {
        q.sql += QStringLiteral(" WHERE Baskets.SessionID = ?");
        q.values << c.sessionId;
    } else {
        // Both limits are exclusive, and a basket whose Entered is NULL never falls inside a
        // period.
        q.sql += QStringLiteral(" WHERE (Baskets.Entered > ?) AND (Baskets.Entered < ?)");
        q.values << ToOleDate(c.from) << ToOleDate(c.to);
    }
    if (!c.codes.isEmpty()) {
        // Baskets without a code stay in, unless code 0 is excluded below.
        q.sql += QStringLiteral(" AND (") + OrList(QStringLiteral("Baskets.Code"), int(c.codes.size())) +
                 QStringLiteral(" OR Baskets.Code = 0)");
        for (int code : c.codes)
            q.values << code;
    }
    // Also works without a code list. With codes 3 and 7 chosen, the clause above admits 3, 7 and
    // 0, and this one takes 0 out again.
    if (c.excludeCode0) q.sql += QStringLiteral(" AND Baskets.Code <> 0");
    if (!c.operators.isEmpty()) {
        q.sql += QStringLiteral(" AND (") +
                 OrList(QStringLiteral("Session.Operator"), int(c.operators.size())) + ')';
        for (const QString& name : c.operators)
            q.values << name;
    }
    // Tests the joined alarm, not the basket: baskets without alarms drop out, and of a basket
    // with several alarms only the rows of the chosen types remain.
    if (!c.alarmTypes.isEmpty()) {
        q.sql +=
            QStringLiteral(" AND (") + OrList(QStringLiteral("Alarms.Type"), int(c.alarmTypes.size())) + ')';
        for (int type : c.alarmTypes)
            q.values << type;
    }
    if (c.remarkOnly) q.sql += QStringLiteral(" AND (Baskets.Remark <> 0)");
    if (!c.barcode.isEmpty()) {
        q.sql += QStringLiteral(" AND JETLIKE(Baskets.Barcode, ?)");
        q.values << c.barcode;
    }
    if (!c.description.isEmpty()) {
        q.sql += QStringLiteral(" AND JETLIKE(Baskets.Description, ?)");
        q.values << c.description;
    }
    // Keeps the rows of one basket together, with its alarms in the order of their Counter.
    q.sql += QStringLiteral(" ORDER BY Baskets.Counter, Alarms.Counter");
    return q;
}

// Describes the session or the period only, with dates as readable text. The other criteria do not
// appear, and the text is not meant to be run.
QString SearchWhereText(const AnalyzerCriteria& c) {
    if (c.useSessionId) return QStringLiteral("WHERE Baskets.SessionID = ") + QString::number(c.sessionId);
    return QStringLiteral("WHERE (Entered > ") + DateAndTimeText(c.from) +
           QStringLiteral(") AND (Entered < ") + DateAndTimeText(c.to) + ')';
}

// Writes the values into the SQL in place of the placeholders, for a query that can be read or
// edited. Question marks inside quotes are copied unchanged, and so are those left over once the
// values are used up.
QString RenderQuery(Database& db, const BoundQuery& query) {
    QString out;
    int next = 0;
    QChar quote;
    for (const QChar c : query.sql) {
        if (!quote.isNull()) {
            out += c;
            // A doubled quote inside a literal closes it here and opens it again at the next
            // character, so the state is right afterwards.
            if (c == quote) quote = QChar();
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            out += c;
        } else if (c == '?' && next < query.values.size()) {
            // SQLite's own quote() writes the literal: text gets its quotes, inner quotes are
            // doubled as in 'O''Neil', and NULL becomes the word NULL.
            out += db.Scalar(QStringLiteral("SELECT quote(?)"), {query.values.at(next)}).toString();
            ++next;
        } else {
            out += c;
        }
    }
    return out;
}

bool JetPatternMatches(const QString& text, const QString& pattern, bool matchCase) {
    return PatternFor(pattern, matchCase).match(text).hasMatch();
}

// SQLite keeps functions per connection, so this is needed for each connection that is to run a
// query with JETLIKE. The deterministic flag holds because the result depends on the two arguments
// alone.
void RegisterJetLike(Database& db) {
    if (!db.Handle()) return;
    sqlite3_create_function(db.Handle(), "JETLIKE", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                            &JetLikeFunction, nullptr, nullptr);
}

// Checks the SQL without running it through RunAnalyzerQuery. Blank text, a closed database and a
// database error all count as not read-only.
bool IsReadOnlySql(Database& db, const QString& sql) {
    if (!db.Handle()) return false;
    try {
        return !sql.trimmed().isEmpty() && db.OpenReader()->NotPlainReads(sql).isEmpty();
    } catch (const DatabaseError&) {
        return false;
    }
}

// Finds a column by name in three steps, ignoring case: the exact name, then for a qualified name
// its last part, and for a bare name the first column ending in it. So "Alarms.Time" finds "Time",
// and "Counter" finds "Baskets.Counter" in a built search. The first hit wins, so ask for the
// qualified name where two tables share one.
int AnalyzerResult::FieldIndex(const QString& field) const {
    for (int i = 0; i < fields.size(); ++i)
        if (fields.at(i).compare(field, Qt::CaseInsensitive) == 0) return i;
    if (field.contains('.')) {
        const QString last = field.section('.', -1);
        for (int i = 0; i < fields.size(); ++i)
            if (fields.at(i).compare(last, Qt::CaseInsensitive) == 0) return i;
    } else {
        for (int i = 0; i < fields.size(); ++i)
            if (fields.at(i).endsWith('.' + field, Qt::CaseInsensitive)) return i;
    }
    return -1;
}

// A missing column or a row out of range gives an invalid value, which converts to 0 or an empty
// text. This lets typed queries leave columns out.
QVariant AnalyzerResult::Value(int row, const QString& field) const {
    const int index = FieldIndex(field);
    if (index < 0 || row < 0 || row >= Count()) return {};
    return rows[std::size_t(row)].value(index);
}

AnalyzerResult RunAnalyzerQuery(Database& db, const BoundQuery& query, int maxRows) {
    // Every search runs on a connection of its own that can only read: whatever a typed
    // query holds, the logger's connection keeps its journal, its synchronisation and no
    // open transaction.
    std::unique_ptr<Database> reader = db.OpenReader();
    // Has to come before the statement is checked and prepared, because the new connection does
    // not know JETLIKE yet.
    RegisterJetLike(*reader);
    const QStringList refused = reader->NotPlainReads(query.sql);
    if (!refused.isEmpty())
        throw DatabaseError(DbErrorKind::ReadOnly,
                            Translate(QStringLiteral("Only queries that read are run.")) + QStringLiteral("\r\n") +
                                Translate(QStringLiteral("Not run:")) + ' ' + refused.join(QStringLiteral(", ")));
    if (query.sql.trimmed().isEmpty())
        throw DatabaseError(DbErrorKind::Other, Translate(QStringLiteral("Only queries that read are run.")));
    AnalyzerResult result;
    // Declared after reader, so the statement is destroyed before its connection closes.
    Statement st = reader->Prepare(query.sql);
    st.BindAll(query.values);
    result.fields = st.FieldNames();
    while (st.Next()) {
        // The limit is tested with a further row already read. With maxRows 100, exactly 100 rows
        // are not marked as truncated; the 101st sets the mark and is dropped.
        if (result.Count() >= maxRows) {
            result.truncated = true;
            break;
        }
        QVariantList row;
        row.reserve(result.fields.size());
        for (int i = 0; i < result.fields.size(); ++i)
            row << st.Value(i);
        result.rows.push_back(std::move(row));
    }
    return result;
}

int BasketNumberOfName(const QString& name) {
    // The stored name is the label's caption: the number, CR LF, "P " and the code.
    return static_cast<int>(Val(name));
}

// Turns result rows into list entries and applies the case-sensitive patterns that JETLIKE could
// not. Rejected rows do not count towards maxRows. Since they leave gaps, resultRow keeps the
// index into the result for finding the full record again.
AnalyzerListing ListAnalyzerRows(const AnalyzerResult& r, const AnalyzerCriteria& c) {
    AnalyzerListing listing;
    const QLocale english(QLocale::English);
    for (int i = 0; i < r.Count(); ++i) {
        if (!c.barcode.isEmpty() && c.barcodeCase &&
            !JetPatternMatches(r.Value(i, QStringLiteral("Barcode")).toString(), c.barcode, true))
            continue;
        if (!c.description.isEmpty() && c.descriptionCase &&
            !JetPatternMatches(r.Value(i, QStringLiteral("Baskets.Description")).toString(), c.description,
                               true))
            continue;
        // Reached only by a row that passed the patterns, so stopped means that at least one more
        // entry would have been listed.
        if (static_cast<int>(listing.rows.size()) >= c.maxRows) {
            listing.stopped = true;
            break;
        }
        AnalyzerRow row;
        row.resultRow = i;
        row.counter = r.Value(i, QStringLiteral("Baskets.Counter")).toLongLong();
        // Pads to two digits: 7 becomes "07", while 123 stays as it is.
        row.number = QStringLiteral("%1").arg(
            BasketNumberOfName(r.Value(i, QStringLiteral("Baskets.Name")).toString()), 2, 10,
            QLatin1Char('0'));
        row.code = r.Value(i, QStringLiteral("Code")).toInt();
        row.icon = QStringLiteral("Basket");
        // The order sets the priority, as later tests overwrite earlier ones: a missing code beats
        // a remark, and a remark beats simulation. A query without a Code column reads as code 0
        // and shows the icon for it.
        if (r.Value(i, QStringLiteral("Simulation")).toInt() != 0)
            row.icon = QStringLiteral("Basket Simulated");
        if (r.Value(i, QStringLiteral("Remark")).toInt() != 0)
            row.icon = QStringLiteral("Basket with Remark");
        if (row.code == 0) row.icon = QStringLiteral("Basket without Code");
        const QVariant entered = r.Value(i, QStringLiteral("Entered"));
        // The fixed English locale keeps month names the same on every computer.
        if (!entered.isNull())
            row.entered =
                english.toString(FromOleDate(entered.toDouble()), QStringLiteral("yyyy MMM dd HH:mm:ss"));
        row.exited = TimeOfDays(r.Value(i, QStringLiteral("Exited")));
        row.timeInLine = TimeOfDays(r.Value(i, QStringLiteral("TimeInLine")));
        row.barcode = r.Value(i, QStringLiteral("Barcode")).toString();
        row.description = r.Value(i, QStringLiteral("Baskets.Description")).toString();
        row.operatorName = r.Value(i, QStringLiteral("Operator")).toString();
        row.barCodes = r.Value(i, QStringLiteral("BarCodes")).toString();
        const QVariant difference = r.Value(i, QStringLiteral("Difference"));
        // A missing difference stays blank, so it cannot be taken for a measured time of zero. The
        // factor below is treated likewise and rounded to two decimals: 1.256 shows as "1.26".
        if (!Empty(difference)) row.difference = TimeOfDays(difference);
        const QVariant factor = r.Value(i, QStringLiteral("SimFactor"));
        if (!Empty(factor)) row.simFactor = QString::number(std::round(factor.toDouble() * 100.0) / 100.0);
        listing.rows.push_back(row);
    }
    return listing;
}

// Brings the session rows in line with their baskets: fills in a missing end and rewrites the
// basket count. The sessions are read into memory first, so the table is not being read while it
// is updated, and one transaction covers all the updates.
void CheckSessions(Database& db) {
    std::vector<std::pair<qint64, std::pair<double, QVariant>>> sessions;
    db.Query(QStringLiteral("SELECT Counter, Start, \"End\" FROM Session ORDER BY rowid"), {},
             [&](const Statement& st) {
                 sessions.push_back({st.Value(0).toLongLong(), {st.Value(1).toDouble(), st.Value(2)}});
             });
    db.RunInTransaction([&] {
        for (const auto& [counter, times] : sessions) {
            int count = 0;
            // One minute, as a fraction of a day, after the start: the end given to a session
            // without baskets.
            double end = times.first + 1.0 / 1440.0;
            db.Query(
                QStringLiteral("SELECT Entered, TimeInLine FROM Baskets WHERE SessionID = ? ORDER BY rowid"),
                {counter}, [&](const Statement& st) {
                    ++count;
                    // Each row overwrites the value, so the last basket by rowid decides: entered
                    // at 45000.50 with 0.02 days in the line gives 45000.52.
                    end = st.Value(0).toDouble() + st.Value(1).toDouble();
                });
            // An end already stored is kept; the count below is written in either case.
            if (Empty(times.second))
                db.Exec(QStringLiteral("UPDATE Session SET \"End\" = ? WHERE Counter = ?"), {end, counter});
            db.Exec(QStringLiteral("UPDATE Session SET Baskets = ? WHERE Counter = ?"), {count, counter});
        }
    });
}

// Builds one alarm for each row that carries one, skipping baskets whose alarm columns are NULL.
// An alarm shared by two baskets therefore appears twice, as separate objects. Without a database
// the alarms have no Object.
std::vector<std::unique_ptr<clsAlarm>> GetBasketAlarms(Database* db, const AnalyzerResult& result) {
    std::vector<std::unique_ptr<clsAlarm>> alarms;
    for (int i = 0; i < result.Count(); ++i) {
        if (Empty(result.Value(i, QStringLiteral("Alarms.Counter")))) continue;
        alarms.push_back(AlarmFromRow(db, [&](const QString& f) { return result.Value(i, f); }));
    }
    return alarms;
}

std::vector<std::unique_ptr<clsAlarm>> GetBasketAlarms(const AnalyzerResult& result) {
    return GetBasketAlarms(nullptr, result);
}

// Reads one basket's alarms afresh, ordered by the time they were raised. The column aliases must
// stay the names AlarmFromRow asks for, or the fields would come back empty. Errors of this query
// reach the caller, unlike those of the object lookup.
std::vector<std::unique_ptr<clsAlarm>> GetBasketAlarms(Database& db, qint64 basketCounter) {
    std::vector<std::unique_ptr<clsAlarm>> alarms;
    const QString sql = QStringLiteral(
        "SELECT Alarms.Counter AS \"Alarms.Counter\", Alarms.Time AS Time, Alarms.Resetted AS Resetted,"
        " Alarms.ResTime AS ResTime, Alarms.Acknowledged AS Acknowledged, Alarms.AckTime AS AckTime,"
        " Alarms.ObjectID AS ObjectID, Alarms.Name AS \"Alarms.Name\", Alarms.Description AS "
        "\"Alarms.Description\","
        " Alarms.Type AS Type FROM BasketAlarms INNER JOIN Alarms ON Alarms.Counter = BasketAlarms.AlarmID"
        " WHERE BasketAlarms.BasketID = ? ORDER BY Alarms.Time, Alarms.Counter");
    AnalyzerResult rows = RunAnalyzerQuery(db, {sql, {basketCounter}});
    for (int i = 0; i < rows.Count(); ++i)
        alarms.push_back(AlarmFromRow(&db, [&](const QString& f) { return rows.Value(i, f); }));
    return alarms;
}

// Averages the exit time differences of the given texts. Only positive ones count: 60, 90 and 0
// seconds give 2 baskets and an average of 75.
std::optional<QString> ProductivityText(const QStringList& differences) {
    double sum = 0;
    int count = 0;
    for (const QString& text : differences) {
        const long long s = DateToSeconds(QVariant(text));
        if (s > 0) {
            sum += double(s);
            ++count;
        }
    }
    // Also guards the division below, because count is above zero exactly when the sum is.
    if (sum <= 0) return std::nullopt;
    const double average = std::round(sum) / count;
    return QString::number(count) + ' ' + Translate(QStringLiteral("baskets")) + QStringLiteral("\r\n") +
           Translate(QStringLiteral("Average difference in exit times.")) + QStringLiteral("\r\n") +
           ResidenceText(std::fmod(average, 3600.0));
}

// Tries the plain name first, then MyQuery001, MyQuery002 and so on until one is free. Nothing is
// created, so a second call before the file is written returns the same path.
QString NextSavedQueryPath(const QString& folder) {
    const QDir dir(folder);
    QString name = QStringLiteral("MyQuery.sql.txt");
    for (int n = 1; FileExists(dir.filePath(name)); ++n)
        name = QStringLiteral("MyQuery%1.sql.txt").arg(n, 3, 10, QLatin1Char('0'));
    return dir.filePath(name);
}

// Returns bare file names sorted by name, without the folder; a folder that does not exist gives
// an empty list.
QStringList SavedQueryFiles(const QString& folder) {
    QStringList out;
    const QDir dir(folder);
    if (!dir.exists()) return out;
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
        if (name.endsWith(QStringLiteral(".sql.txt"), Qt::CaseInsensitive)) out << name;
    return out;
}

// The "SQL:" line is the marker by which QueryAfterMarker finds the query again, so both must
// change together.
QString SavedQueryEditorText(const QString& summary, const QString& query) {
    return summary + QStringLiteral("\r\n\r\nSQL:\r\n") + query;
}

// Returns what follows the first line that consists of "SQL:" alone. Line ends are unified first,
// so the marker is found whether the editor left CR LF or LF, and the query comes back with LF. No
// marker gives nullopt, while a marker with nothing behind it gives an empty text.
std::optional<QString> QueryAfterMarker(const QString& editedText) {
    const QString text = QString(editedText).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    static const QString marker = QStringLiteral("\nSQL:\n");
    int at = text.indexOf(marker);
    if (at >= 0) return text.mid(at + marker.size()).trimmed();
    // The marker starts with a line break, so a text that begins directly with "SQL:" needs its
    // own test; 5 is the length of "SQL:" and its line break.
    if (text.startsWith(QStringLiteral("SQL:\n"))) return text.mid(5).trimmed();
    return std::nullopt;
}

} // namespace orbel
