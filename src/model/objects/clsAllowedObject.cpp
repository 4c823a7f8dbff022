/*
 * Keeps one rule list per parent class in a process-wide map and works out how many more children
 * of a class and type fit below a parent. Rows pass from RegisterAllowedObjects through
 * AddAllowedObject and Read into the list, which FindAllowedObject later looks up by the parent's
 * class name. A class must register before it is asked about: without a list the answer is 0, the
 * same as without a matching rule.
 */
#include "model/objects/clsAllowedObject.h"

#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelObject.h"
#include "platform/NumberText.h"

#include <algorithm>

namespace orbel {

void clsAllowedObject::Read(const QString& row, AllowedObjectList* list) {
    QString rest = row;
    int semi = rest.indexOf(';');
    if (semi >= 0) {
        QString name = rest.left(semi).trimmed();
        rest = rest.mid(semi + 1);
        int comma = name.indexOf(',');
        if (comma >= 0) {
            Typ = name.mid(comma + 1).trimmed();
            name = name.left(comma).trimmed();
        }
        int bracket = name.indexOf('[');
        if (bracket >= 0) {
            QString t = name.mid(bracket + 1).trimmed();
            ObjTyp = t.left(t.size() - 1).trimmed(); // blanks before the "]" are ignored too
            name = name.left(bracket).trimmed();
        }
        Name = name;
    }
    // A count is taken only when a semicolon closes it; a missing one keeps its value. Text after
    // the third is ignored, so "Maintenance; 10; 0; 0;" with "; 1; 1; 1;" appended still gives 10,
    // 0, 0.
    for (double* count : {&max, &Min, &Def}) {
        int s = rest.indexOf(';');
        if (s < 0) continue;
        *count = Val(rest.left(s).trimmed());
        rest = rest.mid(s + 1);
    }
    if (list) {
        Key = Name + QStringLiteral(", ") + ObjTyp + QStringLiteral(", ") + Typ;
        list->Add(*this);
    }
}

bool AllowedObjectList::Add(const clsAllowedObject& rule) {
    if (Item(rule.Key)) return false;
    rules_.push_back(rule);
    return true;
}

// The pointer leads into the vector, so it holds only until the next Add.
const clsAllowedObject* AllowedObjectList::Item(const QString& key) const {
    for (const auto& r : rules_)
        if (r.Key == key) return &r;
    return nullptr;
}

void AddAllowedObject(const QString& row, AllowedObjectList* list) {
    clsAllowedObject rule;
    rule.Read(row + QStringLiteral("; 1; 1; 1;"), list);
}

std::map<QString, std::shared_ptr<AllowedObjectList>>& AllowedObjectsMap() {
    static auto* m = new std::map<QString, std::shared_ptr<AllowedObjectList>>;
    return *m;
}

std::shared_ptr<AllowedObjectList> RegisterAllowedObjects(const QString& className, const QStringList& rows) {
    auto& map = AllowedObjectsMap();
    auto it = map.find(className);
    if (it != map.end()) return it->second;
    auto list = std::make_shared<AllowedObjectList>();
    for (const QString& row : rows)
        AddAllowedObject(row, list.get());
    map[className] = list;
    return list;
}

std::shared_ptr<AllowedObjectList> AllowedObjectsOf(const QString& className) {
    auto& map = AllowedObjectsMap();
    auto it = map.find(className);
    return it == map.end() ? nullptr : it->second;
}

int FindAllowedObject(const ModelObject* parent, const QString& childClass, const QString& childTyp,
                      bool bounded) {
    if (!parent) return 0;
    auto list = AllowedObjectsOf(parent->ClassName());
    if (!list) return 0;
    const QString p = parent->Typ();
    const QString sep = QStringLiteral(", ");
    const clsAllowedObject* rule = nullptr;
    // Most specific key first: both types, child type alone, parent type alone, neither. The first
    // hit decides, even if a later one would allow more.
    for (const QString& key : {childClass + sep + childTyp + sep + p, childClass + sep + childTyp + sep,
                               childClass + sep + sep + p, childClass + sep + sep}) {
        if ((rule = list->Item(key))) break;
    }
    if (!rule) return 0;
    int n = 0;
    // Even under a rule for any child type, a given childTyp counts only children of that type.
    for (const ModelObject* c : parent->Children())
        if (c->ClassName() == rule->Name && (childTyp.isEmpty() || c->Typ() == childTyp)) ++n;
    if (n >= rule->max) return 0;
    double d = std::max(rule->Def, rule->Min);
    double room = rule->max - n;
    // With max 10, Min and Def 0 and three children present, room is 7: bounded gives 0, unbounded
    // 7.
    return static_cast<int>(bounded ? std::min(d, room) : std::max(d, room));
}

} // namespace orbel
