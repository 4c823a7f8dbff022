#pragma once
// clsMaintenance: stored class name "Maintenance".

#include "model/ModelGlobals.h"
#include "model/ModelObject.h"

namespace orbel {

class clsMaintenance : public ModelObject {
public:
    static inline const QString kClassName = QStringLiteral("Maintenance");
    clsMaintenance();
};

} // namespace orbel
