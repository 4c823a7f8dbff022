#pragma once
// A robot's coordinate table: 63 X and 63 Y coordinates (index 1 to 63), every cell always
// holding a record, and the installation's seven coordinate bases.

#include "generator/clsCoordinate.h"

#include <array>
#include <memory>

namespace orbel {

class clsRobot;

class CoordinateTable {
public:
    static constexpr int kAxes = 2;
    static constexpr int kSize = 63;

    explicit CoordinateTable(clsRobot* robot = nullptr);

    // The record of a cell (its Index is written), nullptr outside axis 0/1, index 1..63.
    clsCoordinate* Coord(int axis, int index);
    // Stores a record in the cell and writes its Index.
    void SetCoord(int axis, int index, std::unique_ptr<clsCoordinate> coordinate);
    // Every cell gets a fresh record of the robot with its index and axis.
    void ClearCoordinates();
    // Resets every record of both axes (the robot is removed).
    void ResetAll();
    // Frees the coordinates that point at object (the object is removed).
    void FreeCoordinatesOf(const ModelObject* object);

private:
    ObjectRef<clsRobot> robot_;
    std::array<std::array<std::unique_ptr<clsCoordinate>, kSize + 1>, kAxes> cells_;
};

// The seven coordinate bases (index 1 to 7, centimetres); index 0 is not used.
inline std::array<double, 8> gCoordinateBases{0, 5, 500, 10, 110, 40, 80, 30};
// 5, 500, 10, 110, 40, 80, 30.
void SetDefaultCoordinateBases();

} // namespace orbel
