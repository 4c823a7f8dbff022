/*
 * Registers one class under three names and sets up a new user object with a control, a single
 * type and its allowed children.
 */
#include "model/clsUserObject.h"

#include "model/ObjectKinds.h"
#include "model/clsAllowedObject.h"

namespace orbel {

static const ClassRegistration regUserObject{QStringLiteral("User Object"),
                                             [] { return std::make_unique<clsUserObject>(); }};
// This name and the next build the same class, so such an object carries the class name User
// Object from its creation.
static const ClassRegistration regFreeGraphic{QStringLiteral("Free Graphic"),
                                              [] { return std::make_unique<clsUserObject>(); }};
static const ClassRegistration regNotConnectable{QStringLiteral("Not Connectable"),
                                                 [] { return std::make_unique<clsUserObject>(); }};

clsUserObject::clsUserObject() : ModelObject(kClassName) {
    CreateControl();
    SetTypes(QStringList{ClassName()});
    if (!types_.isEmpty()) StoreTyp(types_.first());
    // User Object is in its own list, so these objects can be nested.
    RegisterAllowedObjects(ClassName(), {
                                            QStringLiteral("Instrument; 10; 0; 1;"),
                                            QStringLiteral("Accessory; 10; 0; 0;"),
                                            QStringLiteral("Maintenance; 10; 0; 0;"),
                                            QStringLiteral("User Object; 20; 0; 0;"),
                                        });
}

} // namespace orbel
