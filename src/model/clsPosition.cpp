/*
 * Registers the factory for positions and sets up a new one with a control, a default type and the
 * list of child objects it may carry. The constructor does all the work: the types have to be in
 * place before the first can be chosen, and the list of children is registered under the class
 * name.
 */
#include "model/clsPosition.h"

#include "model/ObjectKinds.h"
#include "model/clsAllowedObject.h"

namespace orbel {

// The name here must stay equal to kClassName, which the constructor hands to the base class;
// otherwise the factory would be known under another name than the object it makes.
static const ClassRegistration regPosition{QStringLiteral("Position"),
                                           [] { return std::make_unique<clsPosition>(); }};

clsPosition::clsPosition() : ModelObject(kClassName) {
    CreateControl();
    SetTypes(ObjectKindTypes(ClassName()));
    // The first listed type becomes the default, so the order of the type list matters. With an
    // empty list no type is stored, and first() is not called on an empty list.
    if (!types_.isEmpty()) StoreTyp(types_.first());
    // Each entry is one text: a class name, a type in brackets where one is meant, a further name
    // after a comma where one is given, then three numbers, each closed by a semicolon. The same
    // class and type may appear more than once with different names and numbers: Accessory[Chain
    // Motor] has separate entries for Conveyor, Chain and Oven. Keep the punctuation when adding
    // an entry.
    RegisterAllowedObjects(ClassName(), {
                                            QStringLiteral("Liquid, Tank; 1; 0; 1;"),
                                            QStringLiteral("User Object; 25; 0; 0;"),
                                            QStringLiteral("Accessory; 9; 0; 0;"),
                                            QStringLiteral("Accessory[Ultrasound], Tank; 10; 0; 1;"),
                                            QStringLiteral("Accessory[Pump], Tank; 3; 0; 0;"),
                                            QStringLiteral("Accessory[Skim Ramp], Tank; 1; 0; 0;"),
                                            QStringLiteral("Accessory[Spray Ramp], Tank; 3; 0; 0;"),
                                            QStringLiteral("Accessory[Electrovalve], Tank; 10; 0; 0;"),
                                            QStringLiteral("Accessory[Agitation], Tank; 1; 0; 0;"),
                                            QStringLiteral("Accessory[External Liftout], Tank; 1; 0; 0;"),
                                            QStringLiteral("Bar Code Reader; 10; 0; 0;"),
                                            QStringLiteral("Optical Basket Code Reader; 10; 0; 0;"),
                                            QStringLiteral("Accessory[Infrared], IR Dryer; 10; 0; 1;"),
                                            QStringLiteral("Accessory[Conveyor Motor], Loading; 1; 0; 0;"),
                                            QStringLiteral("Accessory[Conveyor Motor], Unloading; 1; 0; 0;"),
                                            QStringLiteral("Accessory[Chain Motor], Conveyor; 1; 1; 0;"),
                                            QStringLiteral("Accessory[Lid], Hot Air; 1; 0; 1;"),
                                            QStringLiteral("Accessory[Lid], Chain; 1; 0; 0;"),
                                            QStringLiteral("Accessory[Lid], Tank; 1; 0; 0;"),
                                            QStringLiteral("Accessory[Internal Lid], Tank; 1; 0; 0;"),
                                            QStringLiteral("Accessory[Infrared], Chain; 10; 0; 1;"),
                                            QStringLiteral("Accessory[Vertical Door after]; 1; 0; 0;"),
                                            QStringLiteral("Accessory[Vertical Door before]; 1; 0; 0;"),
                                            QStringLiteral("Accessory[Door]; 1; 0; 0;"),
                                            QStringLiteral("Accessory[Chain Motor], Chain; 1; 0; 0;"),
                                            QStringLiteral("Accessory[Chain Motor], Oven; 1; 1; 1;"),
                                            QStringLiteral("Accessory[Lamp]; 10; 0; 0;"),
                                            QStringLiteral("Instrument[Temperature], Tank; 5; 0; 1;"),
                                            QStringLiteral("Instrument[Temperature], Hot Air; 5; 0; 1;"),
                                            QStringLiteral("Instrument; 10; 0; 0;"),
                                            QStringLiteral("Maintenance; 5; 0; 0;"),
                                        });
}

} // namespace orbel
