#pragma once
// The first half of a movement procedure's body: everything the robot does from the start
// of the procedure until the basket hangs on the hook above the source and the robot is
// ready to carry it away (conveyors, waits for the source's minimum time, lids, travel,
// grip down, accessories, rotation and spraying, the lift, the chain hand-over).

#include <QString>

namespace orbel {

class clsRobot;
struct MovementContext;

// Appends the take's lines to context.body.
void MakeTakeSteps(MovementContext& context);

// The robot's hook rotation time, in whole seconds, as written into a wait (10 when none
// is stored).
int RotationSeconds(const clsRobot* robot);

} // namespace orbel
