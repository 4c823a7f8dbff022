/*
 * Registers the factory for spacers and gives each new one a control but an empty list of allowed
 * children.
 */
#include "model/clsSpacer.h"

#include "model/ObjectKinds.h"
#include "model/clsAllowedObject.h"

namespace orbel {

static const ClassRegistration regSpacer{QStringLiteral("Spacer"),
                                         [] { return std::make_unique<clsSpacer>(); }};

clsSpacer::clsSpacer() : ModelObject(kClassName) {
    CreateControl();
    RegisterAllowedObjects(ClassName(), {});
}

} // namespace orbel
