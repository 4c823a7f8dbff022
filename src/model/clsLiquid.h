#pragma once
// clsLiquid: stored class name "Liquid".

#include "model/ModelGlobals.h"
#include "model/ModelObject.h"

namespace orbel {

class clsLiquid : public ModelObject {
public:
    static inline const QString kClassName = QStringLiteral("Liquid");
    clsLiquid();
};

} // namespace orbel
