#pragma once
// clsRobot: stored class name "Robot".

#include "model/ModelGlobals.h"
#include "model/ModelObject.h"
#include "model/clsProgrammer.h"

#include <memory>

namespace orbel {

class clsRobot : public ModelObject {
public:
    static inline const QString kClassName = QStringLiteral("Robot");
    clsRobot();

    int id = 0; // number in gRobots, from 1
    // Its programming unit, made with the robot.
    clsProgrammer* Programmer() const { return programmer_.get(); }
    // Places the grip picture again.
    virtual void MoveGrip() {}

private:
    std::unique_ptr<clsProgrammer> programmer_;
};

} // namespace orbel
