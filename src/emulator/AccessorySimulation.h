#pragma once
// The accessories' behaviour in time while a simulation or the Logger runs: a lid opens and
// closes over its response time, an external liftout strokes down and up carrying the
// baskets of its position, an agitation moves the baskets of its tank up and down. The
// accessory timers of the run-time clock pace the steps.

namespace orbel {

class clsAccessory;

// One 100 ms step of a lid's movement in its present state.
void LidIncrement(clsAccessory& lid);
// Starts a stroke (direction 1 down, -1 up), goes one step (direction 0), aborts it (back
// at the upper end) or lets go of the lifted baskets (removeBasket).
void LiftoutIncrement(clsAccessory& liftout, bool abort, int direction, bool removeBasket);
// One agitation step, or its stop: the baskets back at their resting top.
void Agitate(clsAccessory& agitation, bool stopped);
// The external liftouts under positions at a simulation's start (simu: state 1, yellow) or
// at rest (back at the upper end of the stroke, state 0).
void ExternalLiftoutsGraphics(bool simu);
// Number of steps of a liftout stroke at a simulation factor.
int LiftoutSteps(double factor);
// Gives the accessories these movements (once).
void AttachAccessorySimulation();

} // namespace orbel
