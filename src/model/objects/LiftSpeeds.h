#pragma once
// The lift-speed table of a robot model: 254 speed steps on a geometric scale. The
// values are built step by step in single precision and rounded to three decimals,
// exactly as the programming units expect them (a closed-form power differs in the
// last decimal for some steps).

#include <QString>
#include <array>

namespace orbel {

constexpr int kLiftSpeedSteps = 254;

// Index 1 to 254 hold the steps; index 0 is unused.
using LiftSpeedTable = std::array<float, kLiftSpeedSteps + 1>;

// Builds the table of the given robot model ("TQ52", "LM30CJ": 0.2 to 20; "TQ52S": 1 to
// 500; any other model: 0.2 to 50).
LiftSpeedTable MakeLiftSpeeds(const QString& model);

} // namespace orbel
