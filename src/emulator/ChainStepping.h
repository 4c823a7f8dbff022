#pragma once
// A chain conveyor's step: when the unit that drives a chain steps it, every basket on the
// chain moves one position forward, animated in five parts on the main graphic (at once
// while the Logger runs), and is then handed on to its next position.

#include "model/objects/OrderedDictionary.h"

namespace orbel {

// The chains now stepping: "K" and the chain number give the fifth reached so far (0 when
// the step was just asked). No entry: the chain stands still.
inline OrderedDictionary<int> gChainStepIndex;

// One fifth of the step of chain n (1-based in gChains); stepReached jumps to the last.
void StepChain(int n, bool stepReached);

} // namespace orbel
