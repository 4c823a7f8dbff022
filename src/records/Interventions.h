#pragma once
// Interventions: what an operator did to an object of the installation (a repair, a change
// of liquid or filters, ...), one row of table "Interventions" of the project's logging
// database each, and the search of the interventions analyzer over them. The search binds
// every value (dates, types, operator names), so any operator name works.

#include "model/objects/ModelObject.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace orbel {

class clsIntervention {
public:
    static inline const QString kClassName = QStringLiteral("Intervention");
    clsIntervention(); // When: now

    QString Name;
    ObjectRef<ModelObject> Object;
    QString Comment;
    QDateTime When;
    std::int32_t Typ = 0;
    std::int32_t id = 0;

    // The object's name as the texts show it.
    QString ObjectName() const;
    // A type chosen: Typ and Name ("<translated type>: <object>").
    void ChooseType(int typ);
    // The comment box left: trimmed; under 3 characters "Comment on <object>".
    void CommentLeft();
    void Remove() { Object = ObjectRef<ModelObject>(); }
    // Writes the row (nothing without an open logging database); the operator becomes
    // "Unknown" when none is logged in, for the rest of the run. False when nothing was written.
    bool Save();
};

// The type list entries of the dialog: "00: User Defined Intervention", ...
QStringList InterventionTypeEntries();

struct InterventionCriteria {
    double from = 0, to = 0; // OLE dates
    QList<int> types;
    QStringList operators;
};

// The query with its bound values.
struct InterventionQuery {
    QString sql;
    QVariantList params;
};
InterventionQuery MakeInterventionQuery(const InterventionCriteria& criteria);

struct InterventionEntry {
    qint64 counter = 0;
    QStringList cells; // N, Operator, Type, Object, Registered, Name, Comment
    QString comment;   // as stored
    QString created;
    QString typeName;
    int tag = 0; // the row's place in the result, from 1
};

struct InterventionSearchResult {
    std::optional<QString> error; // the database's error text
    int matched = 0;              // rows of the result
    std::vector<InterventionEntry> entries;
    bool stopped = false; // the limit was passed
};
// Runs the query and makes the entries, at most limit of them.
InterventionSearchResult SearchInterventions(const InterventionCriteria& criteria, int limit);
// The distinct operators of all rows in order of first appearance.
QStringList InterventionOperators();
int InterventionCount();

} // namespace orbel
