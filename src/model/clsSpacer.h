#pragma once
// clsSpacer: stored class name "Spacer".

#include "model/ModelGlobals.h"
#include "model/ModelObject.h"

namespace orbel {

class clsSpacer : public ModelObject {
public:
    static inline const QString kClassName = QStringLiteral("Spacer");
    clsSpacer();
};

} // namespace orbel
