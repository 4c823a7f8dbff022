/*
 * Registers the factory for the instruments bus and gives each new bus an empty list of allowed
 * child objects.
 */
#include "model/clsInstrumentsBus.h"

#include "model/ObjectKinds.h"
#include "model/clsAllowedObject.h"

namespace orbel {

static const ClassRegistration regInstrumentsBus{QStringLiteral("Instruments Bus"),
                                                 [] { return std::make_unique<clsInstrumentsBus>(); }};

clsInstrumentsBus::clsInstrumentsBus() : ModelObject(kClassName) {
    RegisterAllowedObjects(ClassName(), {});
}

} // namespace orbel
