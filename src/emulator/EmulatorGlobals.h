#pragma once
// Running state of the emulated units that the tracker and the panels share.

#include "model/objects/IOConnections.h"
#include "model/objects/ModelObject.h"
#include "model/objects/OrderedDictionary.h"

namespace orbel {

// The outputs switched with a time, keyed by the robot's number in two digits ("00" for an
// IO-module output) and the output number in two digits; the run-time timers end them.
inline OrderedDictionary<ObjectRef<OutputBase>> gTimedOutputs;
// The input whose action is "Detected Basket on any Multiple Loadings", 0 when there is none;
// set when a simulation loads.
inline int LLinput = 0;
// Set while the basket stacks place their first baskets in an empty line: the loadings'
// detectors stay as they are.
inline bool gDoingBasketStacks = false;

} // namespace orbel
