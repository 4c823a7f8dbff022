#pragma once
// The baskets analyzer's logic: the search over the project's logging database (finished
// baskets with their session and alarms), the session repair, the listing of the result
// rows, the alarms of a search or of one basket, productivity and the user's saved queries.
//
// Every query is a text with "?" placeholders and its list of values, run bound; the text a
// user sees and saves renders each value through SQLite's own quoting. Wildcard patterns
// ("*" any sequence, "?" one character, "#" one digit, "[...]" a character list; case
// ignored) go through the one SQL function JETLIKE registered on the connection. A query a
// user typed runs only when every one of its statements is read-only.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <optional>
#include <vector>

namespace orbel {

class Database;
class clsAlarm;

// What the search panel holds.
struct AnalyzerCriteria {
    bool useSessionId = true;
    int sessionId = 0;
    QDateTime from, to;
    QList<int> codes;
    bool excludeCode0 = false;
    QStringList operators;
    QList<int> alarmTypes;
    bool remarkOnly = false;
    QString barcode;
    bool barcodeCase = true;
    QString description;
    bool descriptionCase = true;
    int maxRows = 1000;
};

struct BoundQuery {
    QString sql;
    QVariantList values;
};

// The query of the criteria: baskets with their session's operator and, one row per alarm,
// their alarms; the result columns the analyzer reads are aliased by dotted names.
BoundQuery BuildAnalyzerQuery(const AnalyzerCriteria& criteria);
// The last search's WHERE text for titles.
QString SearchWhereText(const AnalyzerCriteria& criteria);
// The query as text with every value written as an SQL literal by SQLite (quote()).
QString RenderQuery(Database& db, const BoundQuery& query);

// Whether text matches a wildcard pattern (whole text).
bool JetPatternMatches(const QString& text, const QString& pattern, bool matchCase);
// Registers JETLIKE(text, pattern) (case ignored) on the connection; again is harmless.
void RegisterJetLike(Database& db);
// Whether every statement of the text is read-only (false for a text that does not prepare).
bool IsReadOnlySql(Database& db, const QString& sql);

// A result set held in memory: column names as the query gives them, rows in order.
class AnalyzerResult {
public:
    QStringList fields;
    std::vector<QVariantList> rows;
    bool truncated = false; // the query found more rows than were read
    int Count() const { return static_cast<int>(rows.size()); }
    // Value by field name, case ignored; a dotted name ("Baskets.Code") falls back to its last
    // part and a plain name to a dotted one ending in it, so an own query reads as well.
    QVariant Value(int row, const QString& field) const;
    int FieldIndex(const QString& field) const;
};

// The most rows a search reads: a typed query may find millions, and the program's one thread
// must not stop while they are read into memory.
inline constexpr int kAnalyzerResultRows = 20000;

// Runs a query (bound values) into a result set of at most maxRows rows (truncated tells
// that there were more); throws DatabaseError when the database refuses it. Own queries (no
// values) must pass IsReadOnlySql first: refused with DatabaseError otherwise.
AnalyzerResult RunAnalyzerQuery(Database& db, const BoundQuery& query, int maxRows = kAnalyzerResultRows);

// One listed row of the result list.
struct AnalyzerRow {
    int resultRow = 0; // position in the result set
    QString number;    // "Baskets.Name" as a number of at least two digits
    QString icon;      // "Basket", "Basket Simulated", "Basket with Remark", "Basket without Code"
    int code = 0;
    QString entered, exited, timeInLine, barcode, description, operatorName, barCodes, difference, simFactor;
    qint64 counter = 0;
};
struct AnalyzerListing {
    std::vector<AnalyzerRow> rows;
    bool stopped = false; // more rows than the maximum matched
};
// The basket's number in its stored name ("12", CR LF, "P 03" gives 12).
int BasketNumberOfName(const QString& name);
// The rows listed from a result: rows failing a case-matched pattern are skipped uncounted;
// listing stops after maxRows.
AnalyzerListing ListAnalyzerRows(const AnalyzerResult& result, const AnalyzerCriteria& criteria);

// Session repair: a session without End gets its last basket's Entered + TimeInLine, or Start
// plus one minute without baskets; Baskets always gets the count.
void CheckSessions(Database& db);

// The alarms of rows of a result set (every row from the first; rows without an alarm give
// none), or of one basket by its Counter.
std::vector<std::unique_ptr<clsAlarm>> GetBasketAlarms(const AnalyzerResult& result);
// As above, the objects checked against table Objects of db.
std::vector<std::unique_ptr<clsAlarm>> GetBasketAlarms(Database* db, const AnalyzerResult& result);
std::vector<std::unique_ptr<clsAlarm>> GetBasketAlarms(Database& db, qint64 basketCounter);

// The productivity message over the "Difference" texts of the listed rows; none when no value
// is above 0.
std::optional<QString> ProductivityText(const QStringList& differences);

// Saved queries in a folder ("Reports" of the installation).
QString NextSavedQueryPath(const QString& folder);  // MyQuery.sql.txt, MyQuery001.sql.txt, ...
QStringList SavedQueryFiles(const QString& folder); // file names ending in ".sql.txt", any case
// The editor's text: summary, empty line, "SQL:" and the query.
QString SavedQueryEditorText(const QString& summary, const QString& query);
// The query after the marker line, trimmed; none without the marker.
std::optional<QString> QueryAfterMarker(const QString& editedText);

} // namespace orbel
