#pragma once
// The second half of a movement procedure's body, written directly after the take: the
// travel to the destination, lowering and releasing the basket (or letting it hang in the
// treatment for grips that keep it), handing the basket code on, starting the destination's
// accessories and timers, closing lids, leaving the area of other robots, and the flags and
// counters that tell the rest of the program the new state of the line.

#include <QString>

namespace orbel {

struct MovementContext;

// Appends the put's lines to context.body.
void MakePutSteps(MovementContext& context);

} // namespace orbel
