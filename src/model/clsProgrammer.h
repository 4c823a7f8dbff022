#pragma once
// clsProgrammer: the programming unit of a robot, class name "Programming Unit". Owned by its
// robot; it has no node and is not made by the factory.

#include "model/ModelObject.h"

namespace orbel {

class clsProgrammer : public WeakTarget {
public:
    static inline const QString kClassName = QStringLiteral("Programming Unit");
    QString ClassName() const { return kClassName; }
};

} // namespace orbel
