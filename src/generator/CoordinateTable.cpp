/*
 * Holds a robot's coordinate records and keeps the cells from index 1 up filled, which lets Coord
 * use a cell without testing it for null. The constructor fills them through ClearCoordinates,
 * SetCoord ignores a null record, and the resetting methods work on the records in place.
 */
#include "generator/CoordinateTable.h"

#include "model/clsRobot.h"

namespace orbel {

CoordinateTable::CoordinateTable(clsRobot* robot) : robot_(robot) {
    ClearCoordinates();
}

clsCoordinate* CoordinateTable::Coord(int axis, int index) {
    if (axis < 0 || axis >= kAxes || index < 1 || index > kSize) return nullptr;
    clsCoordinate* c = cells_[static_cast<std::size_t>(axis)][static_cast<std::size_t>(index)].get();
    c->Index = index;
    return c;
}

void CoordinateTable::SetCoord(int axis, int index, std::unique_ptr<clsCoordinate> coordinate) {
    if (axis < 0 || axis >= kAxes || index < 1 || index > kSize || !coordinate) return;
    coordinate->Index = index;
    cells_[static_cast<std::size_t>(axis)][static_cast<std::size_t>(index)] = std::move(coordinate);
}

// Replaces the records, so pointers obtained from Coord before this call are no longer valid.
void CoordinateTable::ClearCoordinates() {
    for (int axis = 0; axis < kAxes; ++axis)
        for (int index = 1; index <= kSize; ++index) {
            auto c = std::make_unique<clsCoordinate>();
            c->Parent = robot_.get();
            c->Index = index;
            c->ax = axis;
            cells_[static_cast<std::size_t>(axis)][static_cast<std::size_t>(index)] = std::move(c);
        }
}

void CoordinateTable::ResetAll() {
    // Index 0 of both axes is never filled, so the null test is needed here.
    for (auto& axis : cells_)
        for (auto& c : axis)
            if (c) {
                c->Reset();
                c->Remove();
            }
}

// Matches by object identity; a null object frees nothing, not even coordinates without a
// position.
void CoordinateTable::FreeCoordinatesOf(const ModelObject* object) {
    for (auto& axis : cells_)
        for (auto& c : axis)
            if (c && object && c->Position.get() == object) c->Reset();
}

void SetDefaultCoordinateBases() {
    gCoordinateBases = {0, 5, 500, 10, 110, 40, 80, 30};
}

} // namespace orbel
