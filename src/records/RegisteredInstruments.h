#pragma once
// The registration timers of the instruments chosen in the project's "[Register
// Instruments]" section: one timer of the run-time clock's tmrRegInstr per registered bus
// instrument, each writing the instrument's present value into table Values of the project
// database at its period while the Logger or a simulation runs inside a session.

#include "model/installation/RegisterInstruments.h"

#include <QString>
#include <vector>

namespace orbel {

class clsInstrument;

// The bus instrument whose number, written with a point, is number; none when no
// instrument of the buses has it.
clsInstrument* FindRegisteredInstrument(const QString& number);
// The number of an instrument as the section writes it ("4.1", "7").
QString RegisteredNumberText(const clsInstrument& instrument);
// Writes one row of table Values for the instrument that number names (nothing outside a
// running session, or without such an instrument).
void WriteRegisteredValue(const QString& number);

// The registration elements of gRunTimeClock().tmrRegInstr, seen as the list they load.
class RegistrationTimers {
public:
    // Every timer unloaded; then, unless stopOnly, one timer per registration of the project
    // that names a bus instrument, in the section's order.
    void Reload(bool stopOnly);
    // The loaded timers: the instrument number and the interval in milliseconds.
    std::vector<InstrumentRegistration> Loaded() const;
    // The help text of the setting "Register Instruments" (with the loaded registrations).
    QString HelpText() const;
};
RegistrationTimers& gRegistrationTimers();

} // namespace orbel
