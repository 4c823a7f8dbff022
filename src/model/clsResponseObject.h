#pragma once
// clsResponseObject: the simulated answer of an accessory, which sets an input after a delay.

#include "model/ModelObject.h"

namespace orbel {

class clsAccessory;

class clsResponseObject : public WeakTarget {
public:
    ObjectRef<clsAccessory> Parent; // the accessory that owns it
    const void* Output = nullptr;   // the output it answers (identity only)
    int InputIndex = 0;             // the input it sets
};

} // namespace orbel
