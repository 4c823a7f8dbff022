#include "records/Interventions.h"

#include "model/objects/BasketsDatabase.h"
#include "model/objects/ModelTree.h"
#include "platform/Database.h"
#include "platform/ErrorGuard.h"
#include "platform/OleDate.h"
#include "platform/Scheduler.h"
#include "records/Alarms.h"
#include "shell/NameTables.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

namespace orbel {

clsIntervention::clsIntervention() : When(CurrentDateTime()) {}

QString clsIntervention::ObjectName() const {
    const ModelObject* o = Object.get();
    return o ? o->OwnName() : QString();
}

void clsIntervention::ChooseType(int typ) {
    Typ = typ;
    Name = Translate(NameAt(gInterventionTypeNames, typ)) + QStringLiteral(": ") + ObjectName();
}

void clsIntervention::CommentLeft() {
    Comment = Comment.trimmed();
    if (Comment.size() < 3) Comment = Translate(QStringLiteral("Comment on")) + ' ' + ObjectName();
}

bool clsIntervention::Save() {
    Database* db = gBasketsDatabase();
    if (!db) return false;
    if (gOperator.isEmpty()) gOperator = Translate(QStringLiteral("Unknown"));
    const ModelObject* o = Object.get();
    try {
        db->Exec(QStringLiteral(
                     "INSERT INTO \"Interventions\" (\"SessionID\", \"Operator\", \"Comment\", \"Created\", "
                     "\"Name\", \"Typ\", \"ix\") VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {static_cast<qint64>(gSessionID), gOperator, Comment, ToOleDate(When), Name,
                  static_cast<qint64>(Typ), static_cast<qint64>(o ? o->KeyNumber() : 0)});
        id = static_cast<std::int32_t>(db->LastInsertId());
    } catch (const OrbelError&) {
        return false;
    }
    return true;
}

QStringList InterventionTypeEntries() {
    QStringList entries;
    for (int i = 0; i < gInterventionTypeNames.size(); ++i) {
        const QString name = gInterventionTypeNames.at(i);
        if (name.isEmpty()) continue;
        entries << QStringLiteral("%1: ").arg(i, 2, 10, QLatin1Char('0')) + Translate(name);
    }
    return entries;
}

InterventionQuery MakeInterventionQuery(const InterventionCriteria& criteria) {
    InterventionQuery q;
    q.sql = QStringLiteral("SELECT * FROM \"Interventions\" WHERE (\"Created\" >= ? AND \"Created\" <= ?)");
    q.params << criteria.from << criteria.to;
    if (!criteria.types.isEmpty()) {
        QStringList terms;
        for (int t : criteria.types) {
            terms << QStringLiteral("\"Typ\" = ?");
            q.params << static_cast<qint64>(t);
        }
        q.sql += QStringLiteral(" AND (") + terms.join(QStringLiteral(" OR ")) + ')';
    }
    if (!criteria.operators.isEmpty()) {
        QStringList terms;
        for (const QString& name : criteria.operators) {
            terms << QStringLiteral("\"Operator\" = ?");
            q.params << name;
        }
        q.sql += QStringLiteral(" AND (") + terms.join(QStringLiteral(" OR ")) + ')';
    }
    q.sql += QStringLiteral(" ORDER BY \"Counter\"");
    return q;
}

namespace {

// The present node text of a stored object not removed since, else the stored name.
QString ObjectColumn(Database& db, qint64 ix, const QString& storedName) {
    ModelObject* node = ix > 0 ? gNodes().FindByKey(QString::number(ix) + 'K') : nullptr;
    if (!node) return storedName;
    const QVariant removed = db.Scalar(
        QStringLiteral("SELECT \"Removed\" FROM \"Objects\" WHERE \"ix\" = ? AND \"Removed\" > 0"), {ix});
    return removed.isNull() ? node->Text() : storedName;
}

} // namespace

InterventionSearchResult SearchInterventions(const InterventionCriteria& criteria, int limit) {
    InterventionSearchResult result;
    Database* db = gBasketsDatabase();
    if (!db) {
        result.error = Translate(QStringLiteral("No database"));
        return result;
    }
    struct Stored {
        qint64 counter, ix, typ;
        QString op, name, comment;
        double created;
    };
    std::vector<Stored> rows;
    try {
        const InterventionQuery q = MakeInterventionQuery(criteria);
        db->Query(q.sql, q.params, [&rows](const Statement& s) {
            rows.push_back(
                {s.Value(QStringLiteral("Counter")).toLongLong(), s.Value(QStringLiteral("ix")).toLongLong(),
                 s.Value(QStringLiteral("Typ")).toLongLong(), s.Value(QStringLiteral("Operator")).toString(),
                 s.Value(QStringLiteral("Name")).toString(), s.Value(QStringLiteral("Comment")).toString(),
                 s.Value(QStringLiteral("Created")).toDouble()});
        });
        result.matched = static_cast<int>(rows.size());
        int count = 0;
        for (const Stored& r : rows) {
            ++count;
            if (count > limit) {
                result.stopped = true;
                break;
            }
            InterventionEntry e;
            e.counter = r.counter;
            e.tag = count;
            e.comment = r.comment;
            e.typeName = Translate(NameAt(gInterventionTypeNames, static_cast<int>(r.typ)));
            e.created = FromOleDate(r.created).toString(QStringLiteral("yyyy MMM dd hh:mm:ss"));
            QString flat = r.comment;
            flat.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
            flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
            flat.replace(QLatin1Char('\r'), QLatin1Char(' '));
            const QString object = ObjectColumn(*db, r.ix, r.name);
            e.cells << QStringLiteral(" %1").arg(r.counter, 4, 10, QLatin1Char('0')) << r.op << e.typeName
                    << object << e.created << r.name << flat;
            result.entries.push_back(e);
        }
    } catch (const OrbelError& error) {
        result.error = QString::fromStdString(error.what());
        result.entries.clear();
    }
    return result;
}

QStringList InterventionOperators() {
    QStringList names;
    Database* db = gBasketsDatabase();
    if (!db) return names;
    try {
        db->Query(QStringLiteral("SELECT \"Operator\" FROM \"Interventions\" ORDER BY \"Counter\""), {},
                  [&names](const Statement& s) {
                      const QString name = s.Value(0).toString();
                      if (!names.contains(name)) names << name;
                  });
    } catch (const OrbelError&) {
    }
    return names;
}

int InterventionCount() {
    Database* db = gBasketsDatabase();
    if (!db) return 0;
    try {
        return db->Scalar(QStringLiteral("SELECT COUNT(*) FROM \"Interventions\"")).toInt();
    } catch (const OrbelError&) {
        return 0;
    }
}

} // namespace orbel
