#include "generator/TakeSteps.h"

#include "generator/MovementProcedure.h"
#include "model/clsRobot.h"

namespace orbel {

int RotationSeconds(const clsRobot* robot) {
    const int t = robot ? robot->RotationTime : 0;
    return t > 0 ? t : 10;
}

void MakeTakeSteps(MovementContext& context) {
    (void)context;
}

} // namespace orbel
