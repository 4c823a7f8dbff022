#pragma once
// The instruments' alarm limits per basket code as one grid: per instrument a row with its
// name and default limits, then a row per defined code with that code's limits. A value
// cell asks for a new value when clicked.

#include <QString>
#include <array>
#include <vector>

namespace orbel {

struct AlarmGridCell {
    QString tag; // "N" i / "M" i default minimum / maximum, "N" i "-" code, "M" i "-" code
    QString text;
    bool editable = false; // a value cell that may be clicked
    bool differs = false;  // a code's limit other than the default (shown yellow)
    bool name = false;     // the instrument's name (bold, underlined)
};
using AlarmGridRow = std::array<AlarmGridCell, 3>;

// The grid: the instruments below a position first, then the others, each in installation
// order; empty without instruments.
std::vector<AlarmGridRow> BuildInstrumentAlarmGrid();
// Asks for the value of the cell tagged so; true when a limit changed.
bool EditInstrumentAlarmCell(const QString& tag);

} // namespace orbel
