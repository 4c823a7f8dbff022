#pragma once
// clsBarCodeReader: stored class name "Bar Code Reader".

#include "model/ModelGlobals.h"
#include "model/ModelObject.h"

namespace orbel {

class clsBarCodeReader : public ModelObject {
public:
    static inline const QString kClassName = QStringLiteral("Bar Code Reader");
    clsBarCodeReader();
};

} // namespace orbel
