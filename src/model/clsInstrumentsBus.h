#pragma once
// clsInstrumentsBus: stored class name "Instruments Bus".

#include "model/ModelGlobals.h"
#include "model/ModelObject.h"

namespace orbel {

class clsInstrumentsBus : public ModelObject {
public:
    static inline const QString kClassName = QStringLiteral("Instruments Bus");
    clsInstrumentsBus();

    // The instruments polled on the bus, in order.
    ObjectRefList<ModelObject> Connections;
    virtual void ConnectTo(ModelObject* instrument) {
        if (instrument && !Connections.Contains(instrument)) Connections.Add(instrument);
    }
};

} // namespace orbel
