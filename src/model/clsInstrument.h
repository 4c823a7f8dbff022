#pragma once
// clsInstrument: stored class name "Instrument".

#include "model/ModelGlobals.h"
#include "model/ModelObject.h"

#include <cstdint>
#include <optional>

namespace orbel {

class clsInstrument : public ModelObject {
public:
    static inline const QString kClassName = QStringLiteral("Instrument");
    clsInstrument();

    // An alarm is raised when its value leaves its limits (kept with its bus connection).
    bool TriggerAlarm = false;
    // Device address on the bus (address and channel as one number for some families); 0:
    // no device.
    float InstrumentNumber = 0;
    // The family driver's class name ("TLK43", "THP94", "TDA04/08", ...).
    QString FamilyName;
    bool Manual = false;
    QString Unit = QStringLiteral("\u00B0C");
    std::int16_t Decimals = 1;
    // Default thresholds and the set point.
    std::optional<double> Min = 0.0, max = 100.0, SetV = 50.0;
};

} // namespace orbel
