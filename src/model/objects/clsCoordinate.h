#pragma once
// One robot coordinate: what a coordinate index of a robot's table is for (its type and
// position), where it lies physically (Loc, millimetres) and on the main graphic (Graph,
// twips). Every cell of a robot's table always holds one; a free cell holds type 0.

#include "model/objects/ModelObject.h"

#include <QString>
#include <optional>

namespace orbel {

class clsRobot;

class clsCoordinate : public WeakTarget {
public:
    static constexpr int kUndefined = 0;
    static constexpr int kLow = 28;
    static constexpr int kUser = 40;

    std::optional<double> Loc = 0.0; // empty after Reset
    ObjectRef<ModelObject> Position; // the position or spacer it belongs to, or none
    bool Offset = false;             // true exactly for the offset types 2, 5 and 27
    bool Common = false;             // made without a position
    ObjectRef<clsRobot> Parent;      // the robot that made it
    int Index = 0;                   // 1 to 63
    bool Needed = true;
    bool Liftout = false;
    std::int32_t Graph = 0; // twips on the main graphic, 0: not drawn
    int ax = 0;             // 0 X, 1 Y

    // The index; writing it is accepted and ignored.
    int Named() const { return Index; }

    int Typ() const { return typ_; }
    // An empty or "undefined" description takes the type's untranslated name; outside
    // loading and validation, changing a set type asks whether the description follows.
    void SetTyp(int type);
    QString Tag() const { return tag_; }
    // A text equal (any case) to the name of a type below 40 types an untyped coordinate.
    void SetTag(const QString& text);
    // The description by the rule: position node text, a blank and the translated type
    // name; without a position the translated name alone.
    void SetDescription();
    void SetCoordinate(std::optional<double> location, ModelObject* position, bool offset, bool common,
                       int type, bool needed, bool liftout, std::int32_t graphic);
    // Frees the coordinate (type 0, no position, empty location and description).
    void Reset();
    // Drops the references to its position and robot.
    void Remove();

private:
    int typ_ = kUndefined;
    QString tag_;
};

// The untranslated name of a coordinate type (empty outside 0 to 40 or without name).
QString CoordinateTypeName(int type);

} // namespace orbel
