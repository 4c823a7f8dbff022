#pragma once
// The state record of a programming unit: its outputs, flags, code cell and historic cells in
// one text, ESC, 195 characters, CR. The Logger applies a unit's record to the unit's emulator
// (outputs and flags the program uses, cells, the baskets its cells stand for); a simulation
// builds the same record from an emulated unit when the unit is asked for it.

#include <QString>

namespace orbel {

class EmulatedUnit;

constexpr int kStateTextLength = 195;

// ESC, "O", 64 outputs "O"/"o", 64 flags "F"/"f", the code cell and cells 0 to 64
// (each Chr(32 + value)), CR.
QString MakeStateRecord(EmulatedUnit& unit);
// Applies a state text (without ESC and CR) to the unit's emulator; only with the debug
// switch on and for a text of exactly 195 characters. True when it was applied.
bool SynchronizeWithUnit(EmulatedUnit& unit, const QString& state);

} // namespace orbel
