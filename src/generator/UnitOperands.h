#pragma once
// The numbered tables of a programming unit and how an instruction's operands name them.
// One definition for the two sides that must agree: the make checks every line it writes
// against it, and the emulated unit reads its operands and stops on a number out of range
// with it. A number the unit does not have stops the unit at that line.

#include <QString>
#include <QStringView>
#include <vector>

namespace orbel {

// Memory timers 1 to 64.
constexpr int kUnitTimers = 64;
// Inputs, outputs and flags 1 to 64; 00 names none (the instruction does nothing).
constexpr int kUnitIOs = 64;
// Messages 00 to 99 (00 clears the display).
constexpr int kUnitMessages = 99;
// X and Y coordinates 1 to 63.
constexpr int kUnitCoordinates = 63;
// The historic cells 0 to maxCells + 1: cell 0 takes the results of tests and readings, and
// the one after the last historic cell is the unit's own too.
constexpr int LastUnitCell(int maxCells) {
    return maxCells + 1;
}

enum class UnitTable { Input, Output, Flag, Timer, Cell, Message, Coordinate, Unit };

// The number in characters from..from+count-1 (1-based) of an instruction; 0 when missing.
// Plain digits, the usual case, are read in place: the unit reads several per instruction.
inline int UnitOperand(QStringView text, int from, int count = 2) {
    const QStringView part = text.mid(from - 1, count);
    int value = 0;
    bool digits = !part.isEmpty() && part.size() <= 9;
    for (QChar c : part) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            digits = false;
            break;
        }
        value = value * 10 + (c.unicode() - u'0');
    }
    if (digits) return value;
    return part.trimmed().toInt();
}

inline bool InUnitRange(UnitTable table, int n, int maxCells, int units) {
    switch (table) {
    case UnitTable::Input:
    case UnitTable::Output:
    case UnitTable::Flag:
        return n >= 0 && n <= kUnitIOs;
    case UnitTable::Timer:
        return n >= 1 && n <= kUnitTimers;
    case UnitTable::Cell:
        return n >= 0 && n <= LastUnitCell(maxCells);
    case UnitTable::Message:
        return n >= 0 && n <= kUnitMessages;
    case UnitTable::Coordinate:
        return n >= 1 && n <= kUnitCoordinates;
    case UnitTable::Unit:
        return n >= 0 && n <= units;
    }
    return false;
}

// What the unit says of a number its table does not have: "Timer number out of range: 0".
QString OutOfRangeText(UnitTable table, int n);

// One operand of an instruction: its table and where its digits stand (1-based).
struct UnitOperandPlace {
    UnitTable table;
    int from;
};
// The operands of an instruction that name a table of the unit, as the unit reads them.
std::vector<UnitOperandPlace> OperandPlaces(QStringView instruction);

// The first operand of the instruction that names a number its table does not have, as the
// unit tells it; empty when every number is there. units: the emulated units a code may be
// sent to.
QString OperandOutOfRange(QStringView instruction, int maxCells, int units);

} // namespace orbel
