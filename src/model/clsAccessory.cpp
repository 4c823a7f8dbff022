/*
 * Makes the accessory class available under its stored name, gives a new accessory its control,
 * types and allowed children, and keeps the response objects it owns. Callers receive bare
 * pointers, which stay valid until the list is cleared or the accessory is destroyed.
 */
#include "model/clsAccessory.h"

#include "model/ObjectKinds.h"
#include "model/clsAllowedObject.h"

namespace orbel {

static const ClassRegistration regAccessory{QStringLiteral("Accessory"),
                                            [] { return std::make_unique<clsAccessory>(); }};

clsAccessory::clsAccessory() : ModelObject(kClassName) {
    CreateControl();
    SetTypes(ObjectKindTypes(ClassName()));
    // The first listed type serves as the default.
    if (!types_.isEmpty()) StoreTyp(types_.first());
    RegisterAllowedObjects(ClassName(), {
                                            QStringLiteral("Instrument; 10; 0; 1;"),
                                            QStringLiteral("Accessory; 10; 0; 0;"),
                                            QStringLiteral("Maintenance; 10; 0; 0;"),
                                            QStringLiteral("User Object; 10; 0; 0;"),
                                        });
}

std::vector<clsResponseObject*> clsAccessory::ResponseObjects() const {
    std::vector<clsResponseObject*> out;
    for (const auto& r : ors_)
        out.push_back(r.get());
    return out;
}

void clsAccessory::AddResponseObject(std::unique_ptr<clsResponseObject> ro) {
    // The back pointer must be set before the move, which leaves ro null.
    if (ro) ro->Parent = this;
    ors_.push_back(std::move(ro));
}

void clsAccessory::ClearResponseObjects() {
    ors_.clear();
}

} // namespace orbel
