#pragma once
// clsInstrument: stored class name "Instrument".

#include "model/ModelGlobals.h"
#include "model/ModelObject.h"

namespace orbel {

class clsInstrument : public ModelObject {
public:
    static inline const QString kClassName = QStringLiteral("Instrument");
    clsInstrument();

    // An alarm is raised when its value leaves its limits (kept with its bus connection).
    bool TriggerAlarm = false;
};

} // namespace orbel
