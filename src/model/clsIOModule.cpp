/*
 * Registers the IO module class and gives each new module a control and an empty list of allowed
 * children.
 */
#include "model/clsIOModule.h"

#include "model/ObjectKinds.h"
#include "model/clsAllowedObject.h"

namespace orbel {

static const ClassRegistration regIOModule{QStringLiteral("IO Module"),
                                           [] { return std::make_unique<clsIOModule>(); }};

clsIOModule::clsIOModule() : ModelObject(kClassName) {
    CreateControl();
    RegisterAllowedObjects(ClassName(), {});
}

} // namespace orbel
