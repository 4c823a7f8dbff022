/*
 * Keeps a robot's coordinate records in a fixed grid and searches them by position and Offset
 * flag. The constructor fills every cell from index 1 up, and storing refuses a null record, so
 * the searches use the cells without testing them. Cells are shared handles, which lets two tables
 * hold one record.
 */
#include "model/objects/CoordinateTable.h"

#include "model/objects/clsRobot.h"

namespace orbel {

CoordinateTable::CoordinateTable(clsRobot* robot) : robot_(robot) {
    ClearCoordinates();
}

std::shared_ptr<clsCoordinate> CoordinateTable::Shared(int axis, int index) const {
    if (axis < 0 || axis >= kAxes || index < 1 || index > kSize) return nullptr;
    return cells_[static_cast<std::size_t>(axis)][static_cast<std::size_t>(index)];
}

std::vector<clsCoordinate*> CoordinateTable::GetCoordinates() const {
    std::vector<clsCoordinate*> out;
    for (int axis = 0; axis < kAxes; ++axis)
        for (int index = 1; index <= kSize; ++index)
            out.push_back(cells_[static_cast<std::size_t>(axis)][static_cast<std::size_t>(index)].get());
    return out;
}

clsCoordinate* CoordinateTable::OffsetCoordinateFromPositionIndex(int axis, const ModelObject* position) const {
    if (axis < 0 || axis >= kAxes) return nullptr;
    // Records without a position are searched for on the Y axis only.
    if (!position && axis == 0) return nullptr;
    for (int index = 1; index <= kSize; ++index) {
        clsCoordinate* c = cells_[static_cast<std::size_t>(axis)][static_cast<std::size_t>(index)].get();
        if (c->Offset && c->Position.get() == position) return c;
    }
    return nullptr;
}

int CoordinateTable::BaseOffsetCoordinateIndex(int axis, int index) const {
    const auto self = Shared(axis, index);
    if (!self || !self->Position) return 0;
    for (int i = 1; i <= kSize; ++i) {
        const clsCoordinate* c = cells_[static_cast<std::size_t>(axis)][static_cast<std::size_t>(i)].get();
        // With a plain record at 5 and an offset record at 9 for one position, asking for 5 gives
        // 9 and asking for 9 gives 5. Among several partners the lowest index wins.
        if (c->Position.get() == self->Position.get() && c->Offset != self->Offset) return i;
    }
    return 0;
}

void CoordinateTable::SetCoord(int axis, int index, std::shared_ptr<clsCoordinate> coordinate) {
    if (axis < 0 || axis >= kAxes || index < 1 || index > kSize || !coordinate) return;
    // A shared record may sit at different indexes in two tables; its Index is the one written
    // last, which is why Coord writes it again at each access.
    coordinate->Index = index;
    cells_[static_cast<std::size_t>(axis)][static_cast<std::size_t>(index)] = std::move(coordinate);
}

void CoordinateTable::ClearCoordinates() {
    for (int axis = 0; axis < kAxes; ++axis)
        for (int index = 1; index <= kSize; ++index) {
            // Only this table's handle is replaced; a record that another table also holds lives
            // on there.
            auto c = std::make_shared<clsCoordinate>();
            c->Parent = robot_.get();
            c->Index = index;
            c->ax = axis;
            cells_[static_cast<std::size_t>(axis)][static_cast<std::size_t>(index)] = std::move(c);
        }
}

void CoordinateTable::ResetAll() {
    // This loop also meets slot 0, which is never filled, hence the null test.
    for (auto& axis : cells_)
        for (auto& c : axis)
            if (c) {
                c->Reset();
                c->Remove();
            }
}

void CoordinateTable::FreeCoordinatesOf(const ModelObject* object) {
    // A null object frees nothing; otherwise it would match the records that have no position.
    for (auto& axis : cells_)
        for (auto& c : axis)
            if (c && object && c->Position.get() == object) c->Reset();
}

void SetDefaultCoordinateBases() {
    gCoordinateBases = {0, 5, 500, 10, 110, 40, 80, 30};
}

BaseRange CoordinateBaseRange(int base) {
    switch (base) {
    case 1: return {-20, 20};
    case 2: return {50, 10000};
    // Base 3 may not pass the current base 4, cut to whole centimetres: 0 to 110 with the
    // defaults.
    case 3: return {0, static_cast<int>(gCoordinateBases[4])};
    case 4: return {10, 500};
    case 5: return {5, 300};
    case 6: return {0, 200};
    default: return {};
    }
}

} // namespace orbel
