#pragma once
// clsRobot: stored class name "Robot".

#include "model/ModelGlobals.h"
#include "model/ModelObject.h"

namespace orbel {

class clsRobot : public ModelObject {
public:
    static inline const QString kClassName = QStringLiteral("Robot");
    clsRobot();

    int id = 0; // number in gRobots, from 1
    // Places the grip picture again.
    virtual void MoveGrip() {}
};

} // namespace orbel
