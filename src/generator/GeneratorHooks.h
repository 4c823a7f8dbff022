#pragma once
// Where the generator's ground calls work that later parts of the generator or other
// subsystems provide. Each hook has a harmless default (nothing happens); the composition
// root installs what exists.

#include <functional>

namespace orbel {

struct GeneratorHooks {
    // Assembling a robot's program meets a procedure number still "Reserved": the movement
    // that owns that number (if any) gets its procedure generated now, into the PRC section.
    std::function<void(int procedureNumber)> generateReservedProcedure;
    // "Remake automatic connections now?" answered Yes: the default connections of outputs
    // and inputs are made again.
    std::function<void()> remakeDefaultConnections;
    // After "Minimum Residence Time" changed: the basket position properties grid, modal,
    // unless it is open already.
    std::function<void()> showPositionPropertiesGrid;
};

GeneratorHooks& gGeneratorHooks();

} // namespace orbel
