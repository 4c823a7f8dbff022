/*
 * Registers the optical basket code reader class and gives each new reader a control and an empty
 * list of allowed children.
 */
#include "model/clsBasketCodeReader.h"

#include "model/ObjectKinds.h"
#include "model/clsAllowedObject.h"

namespace orbel {

static const ClassRegistration regOpticalBasketCodeReader{
    QStringLiteral("Optical Basket Code Reader"), [] { return std::make_unique<clsBasketCodeReader>(); }};

clsBasketCodeReader::clsBasketCodeReader() : ModelObject(kClassName) {
    CreateControl();
    RegisterAllowedObjects(ClassName(), {});
}

} // namespace orbel
