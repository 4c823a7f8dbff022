/*
 * Registers the bar code reader class, sets up a new reader with its control and allowed children,
 * and removes its activator on request.
 */
#include "model/clsBarCodeReader.h"

#include "model/ModelQueries.h"
#include "model/ModelTree.h"
#include "model/ObjectKinds.h"
#include "model/clsAccessory.h"
#include "model/clsAllowedObject.h"

namespace orbel {

static const ClassRegistration regBarCodeReader{QStringLiteral("Bar Code Reader"),
                                                [] { return std::make_unique<clsBarCodeReader>(); }};

clsBarCodeReader::clsBarCodeReader() : ModelObject(kClassName) {
    CreateControl();
    RegisterAllowedObjects(ClassName(), {
                                            QStringLiteral("Maintenance; 10; 0; 0;"),
                                        });
}

void clsBarCodeReader::RemoveActivator() {
    // The accessory is removed while the reference still leads to it; the reset then makes
    // Activator() return null.
    if (clsAccessory* a = activator_.get()) a->Remove();
    activator_.reset();
}

} // namespace orbel
