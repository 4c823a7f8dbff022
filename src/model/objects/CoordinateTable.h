#pragma once
// A robot's coordinate table: 63 X and 63 Y coordinates (index 1 to 63), every cell always
// holding a record, and the installation's seven coordinate bases.

#include "model/objects/clsCoordinate.h"

#include <array>
#include <memory>
#include <vector>

namespace orbel {

class clsRobot;

class CoordinateTable {
public:
    static constexpr int kAxes = 2;
    static constexpr int kSize = 63;

    explicit CoordinateTable(clsRobot* robot = nullptr);

    // The record of a cell (its Index is written), nullptr outside axis 0/1, index 1..63.
    // Inline: every move record of every unit asks for one.
    clsCoordinate* Coord(int axis, int index) {
        if (axis < 0 || axis >= kAxes || index < 1 || index > kSize) return nullptr;
        clsCoordinate* c = cells_[static_cast<std::size_t>(axis)][static_cast<std::size_t>(index)].get();
        c->Index = index;
        return c;
    }
    // The cell's record as a shared handle: two robots meeting at a hand-over position hold
    // the very same record in their tables.
    std::shared_ptr<clsCoordinate> Shared(int axis, int index) const;
    // Stores a record in the cell and writes its Index.
    void SetCoord(int axis, int index, std::shared_ptr<clsCoordinate> coordinate);
    // Every record of the table, axis X then Y, index 1 to 63 (for iteration).
    std::vector<clsCoordinate*> GetCoordinates() const;
    // The first offset record (index 1 upwards) of the axis whose position is position; with
    // no position the first offset record without one, on the Y axis only.
    clsCoordinate* OffsetCoordinateFromPositionIndex(int axis, const ModelObject* position) const;
    // The index of the partner of the record at index (same position, opposite Offset flag);
    // 0 when the record has no position or no partner exists.
    int BaseOffsetCoordinateIndex(int axis, int index) const;
    // Every cell gets a fresh record of the robot with its index and axis.
    void ClearCoordinates();
    // Resets every record of both axes (the robot is removed).
    void ResetAll();
    // Frees the coordinates that point at object (the object is removed).
    void FreeCoordinatesOf(const ModelObject* object);

private:
    ObjectRef<clsRobot> robot_;
    std::array<std::array<std::shared_ptr<clsCoordinate>, kSize + 1>, kAxes> cells_;
};

// The seven coordinate bases (index 1 to 7, centimetres); index 0 is not used.
inline std::array<double, 8> gCoordinateBases{0, 5, 500, 10, 110, 40, 80, 30};
// 5, 500, 10, 110, 40, 80, 30.
void SetDefaultCoordinateBases();

// The range a base may be given in the coordinates window (base 3 up to base 4); base 7 and
// indexes outside 1 to 6 have none (min > max).
struct BaseRange {
    int min = 1;
    int max = 0;
};
BaseRange CoordinateBaseRange(int base);

} // namespace orbel
