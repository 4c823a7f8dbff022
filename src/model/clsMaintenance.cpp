#include "model/clsMaintenance.h"

#include "model/ObjectKinds.h"
#include "model/clsAllowedObject.h"

namespace orbel {

static const ClassRegistration regMaintenance{QStringLiteral("Maintenance"),
                                              [] { return std::make_unique<clsMaintenance>(); }};

clsMaintenance::clsMaintenance() : ModelObject(kClassName) {
    CreateControl();
    RegisterAllowedObjects(ClassName(), {});
}

} // namespace orbel
