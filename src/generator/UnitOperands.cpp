/*
 * Finds which characters of an instruction name a numbered table and words the complaint when a
 * number lies outside it. OperandPlaces decides by the first character alone; OperandOutOfRange
 * then reads each place with UnitOperand, tests it with InUnitRange and stops at the first
 * failure. Nothing is stored between calls.
 */
#include "generator/UnitOperands.h"

namespace orbel {

QString OutOfRangeText(UnitTable table, int n) {
    const char* name = "";
    switch (table) {
    case UnitTable::Input:
        name = "Input";
        break;
    case UnitTable::Output:
        name = "Output";
        break;
    case UnitTable::Flag:
        name = "Flag";
        break;
    case UnitTable::Timer:
        name = "Timer";
        break;
    case UnitTable::Cell:
        name = "Cell";
        break;
    case UnitTable::Message:
        name = "Message";
        break;
    case UnitTable::Coordinate:
        name = "Coordinate";
        break;
    case UnitTable::Unit:
        name = "Unit";
        break;
    }
    return QString::fromLatin1(name) + QStringLiteral(" number out of range: ") + QString::number(n);
}

std::vector<UnitOperandPlace> OperandPlaces(QStringView t) {
    if (t.isEmpty()) return {};
    using T = UnitTable;
    // Case matters: "M" names two cells but "m" an output, and "V" a flag but "v" a coordinate. A
    // character outside Latin-1 becomes 0 and names no table.
    switch (t.front().toLatin1()) {
    case 'O':
    case 'o':
    case 'T':
    case 't':
    case 'g':
    case 'm':
        return {{T::Output, 2}};
    case 'B':
    case 'b':
    case 'Q':
    case 'q':
    case 'U':
    case 'u':
    case 'V':
        return {{T::Flag, 2}};
    case 'I':
    case 'i':
        return {{T::Input, 2}};
    case 'l':
    case 'L':
    case '@':
        // Two operands with one character between them: "L05x12" names inputs 5 and 12.
        return {{T::Input, 2}, {T::Input, 5}};
    case 'c':
    case 'e':
    case 'W':
    case 'w':
        return {{T::Timer, 2}};
    case 'E':
    case 'H':
    case 'K':
    case ':':
    case '-':
        return {{T::Cell, 2}};
    case 'M':
    case '~':
        return {{T::Cell, 2}, {T::Cell, 5}};
    case 'a':
    case 'z':
        // Only the operand at character 5 names a cell; what stands before it is not checked.
        return {{T::Cell, 5}};
    case 'D':
        return {{T::Cell, 2}, {T::Unit, 5}};
    case '*':
        return {{T::Message, 2}};
    case 'X':
    case 'Y':
        // "Y##" alone; the speed selections "S##" and "S###..." name no coordinate.
        return {{T::Coordinate, 2}};
    case 'v':
        return {{T::Coordinate, 6}};
    default:
        // An unlisted first character has no places, so OperandOutOfRange accepts the instruction.
        return {};
    }
}

QString OperandOutOfRange(QStringView instruction, int maxCells, int units) {
    for (const UnitOperandPlace& place : OperandPlaces(instruction)) {
        // Missing digits read as 0, which is in range for inputs or cells but not for timers: "W"
        // alone gives "Timer number out of range: 0".
        const int n = UnitOperand(instruction, place.from);
        if (!InUnitRange(place.table, n, maxCells, units)) return OutOfRangeText(place.table, n);
    }
    return {};
}

} // namespace orbel
