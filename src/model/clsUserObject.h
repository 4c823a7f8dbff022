#pragma once
// clsUserObject: stored class name "User Object".

#include "model/ModelGlobals.h"
#include "model/ModelObject.h"

namespace orbel {

class clsUserObject : public ModelObject {
public:
    static inline const QString kClassName = QStringLiteral("User Object");
    clsUserObject();
};

} // namespace orbel
