#pragma once
// What the wiring objects need of a running simulation: the I/O panel of an emulated
// programming unit, the list of emulated units and the time factor. The emulator fills
// these in; without a simulation they stay empty and the wiring objects do nothing that
// needs them.

#include "model/objects/ModelObject.h"

namespace orbel {

class clsProgrammer;

// The inputs panel of one emulated programming unit.
class IOPanel {
public:
    virtual ~IOPanel() = default;
    // Sets input n (1-based, the system's number) to on; the panel passes a change on to
    // the emulated unit.
    virtual void SetInput(int n, bool on) = 0;
    virtual bool Input(int n) const = 0;
};

// The emulated units, in the order their emulators were opened; empty without simulation.
inline ObjectRefList<clsProgrammer> gEmulators;
// Simulated time runs this many times faster than the clock; elapsed times are divided by it.
inline double gSimFactor = 1.0;
// The emulators' instruction rate in milliseconds (the simulation window changes it).
inline int gInstructionInterval = 10;
// The robot motion model's travel constant.
inline int gRobotTravelConstant = 45;

} // namespace orbel
