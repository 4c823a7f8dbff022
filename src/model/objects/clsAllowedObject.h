#pragma once
// Allowed-children rules: which children (class, optional type) may hang below a parent of a
// class (optional parent type), with maximum, minimum and default counts. Each class registers
// its rows, as text, when its first object is made after start or after the installation was
// cleared.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace orbel {

class ModelObject;
class AllowedObjectList;

class clsAllowedObject {
public:
    QString Name;   // child class name
    QString ObjTyp; // child type; empty = any
    QString Typ;    // parent type; empty = any
    double max = 0;
    double Min = 0;
    double Def = 0;
    QString Key; // Name + ", " + ObjTyp + ", " + Typ

    // Parses row «Name[ObjTyp], Typ; max; min; def;» into this rule; with a list, adds the rule
    // to it under its key.
    void Read(const QString& row, AllowedObjectList* list = nullptr);
};

// The ordered rules of one parent class, keyed by rule key (first registration of a key wins).
class AllowedObjectList {
public:
    bool Add(const clsAllowedObject& rule);
    const clsAllowedObject* Item(const QString& key) const;
    const std::vector<clsAllowedObject>& Rules() const { return rules_; }
    int Count() const { return static_cast<int>(rules_.size()); }

private:
    std::vector<clsAllowedObject> rules_;
};

// A new rule from row with "; 1; 1; 1;" appended (rows without counts allow exactly one).
void AddAllowedObject(const QString& row, AllowedObjectList* list);

// Registers the rows of a class unless the class already has its list; returns the list.
std::shared_ptr<AllowedObjectList> RegisterAllowedObjects(const QString& className, const QStringList& rows);
// The rule list of a class, or nullptr.
std::shared_ptr<AllowedObjectList> AllowedObjectsOf(const QString& className);

// How many children of class childClass and type childTyp may (bounded false) or should by
// default (bounded true) be added below parent; 0 when no rule allows one.
int FindAllowedObject(const ModelObject* parent, const QString& childClass, const QString& childTyp,
                      bool bounded);

} // namespace orbel
