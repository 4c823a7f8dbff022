/*
 * Registers the factory for robots and sets up a new one with a control, a default type and its
 * allowed children.
 */
#include "model/clsRobot.h"

#include "model/ObjectKinds.h"
#include "model/clsAllowedObject.h"

namespace orbel {

static const ClassRegistration regRobot{QStringLiteral("Robot"), [] { return std::make_unique<clsRobot>(); }};

clsRobot::clsRobot() : ModelObject(kClassName) {
    CreateControl();
    SetTypes(ObjectKindTypes(ClassName()));
    // The first listed type is the default; an empty list leaves the type unset. The robot's id is
    // not assigned here and stays 0.
    if (!types_.isEmpty()) StoreTyp(types_.first());
    RegisterAllowedObjects(ClassName(), {
                                            QStringLiteral("Accessory[User Accessory]; 10; 0; 0;"),
                                            QStringLiteral("Accessory[Lamp]; 10; 0; 0;"),
                                            QStringLiteral("Instrument; 10; 0; 0;"),
                                            QStringLiteral("Maintenance; 5; 0; 0;"),
                                        });
}

} // namespace orbel
