#include "model/clsInstrument.h"

#include "model/ObjectKinds.h"
#include "model/clsAllowedObject.h"

namespace orbel {

static const ClassRegistration regInstrument{QStringLiteral("Instrument"),
                                             [] { return std::make_unique<clsInstrument>(); }};

clsInstrument::clsInstrument() : ModelObject(kClassName) {
    CreateControl();
    SetTypes(ObjectKindTypes(ClassName()));
    if (!types_.isEmpty()) StoreTyp(types_.first());
    RegisterAllowedObjects(ClassName(), {
                                            QStringLiteral("Accessory; 10; 0; 0;"),
                                        });
}

} // namespace orbel
