#pragma once
// clsBasketCodeReader: stored class name "Optical Basket Code Reader".

#include "model/ModelGlobals.h"
#include "model/ModelObject.h"

namespace orbel {

class clsBasketCodeReader : public ModelObject {
public:
    static inline const QString kClassName = QStringLiteral("Optical Basket Code Reader");
    clsBasketCodeReader();
};

} // namespace orbel
