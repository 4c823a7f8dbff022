#pragma once
// The instruments joined to the rest of the line link: the family drivers the model makes
// with each installation, and the road of a value into the open basket visits and the alarm
// service. Attached once by the program's wiring (AttachInstruments).

#include <QString>

namespace orbel {

void AttachInstrumentRecords();
// Whether the records' road is attached.
bool InstrumentRecordsAttached();

// The alarm check of every bus instrument; the texts of the failed checks, one per line.
QString CheckAllInstruments();

} // namespace orbel
