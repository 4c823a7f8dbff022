/*
 * Registers the factory for liquids and sets up a new one with a control, a type and its allowed
 * children.
 */
#include "model/clsLiquid.h"

#include "model/ObjectKinds.h"
#include "model/clsAllowedObject.h"

namespace orbel {

static const ClassRegistration regLiquid{QStringLiteral("Liquid"),
                                         [] { return std::make_unique<clsLiquid>(); }};

clsLiquid::clsLiquid() : ModelObject(kClassName) {
    CreateControl();
    SetTypes(ObjectKindTypes(ClassName()));
    // The first listed type is the default; with an empty list no type is stored.
    if (!types_.isEmpty()) StoreTyp(types_.first());
    RegisterAllowedObjects(ClassName(), {
                                            QStringLiteral("Maintenance; 5; 0; 0;"),
                                        });
}

} // namespace orbel
