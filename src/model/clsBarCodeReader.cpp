#include "model/clsBarCodeReader.h"

#include "model/ObjectKinds.h"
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

} // namespace orbel
