#pragma once
// clsInstrument: stored class name "Instrument".

#include "model/ModelGlobals.h"
#include "model/ModelObject.h"

namespace orbel {

class clsInstrument : public ModelObject {
public:
    static inline const QString kClassName = QStringLiteral("Instrument");
    clsInstrument();
};

} // namespace orbel
