#pragma once
// Particular positions treat baskets differently by basket code: the lines a procedure
// would write when it puts a basket there are distributed over the basket-code programs
// (one SBX per code, a select-case block per position), and the procedure calls the SBX of
// the basket's code with the position's case value.

#include <QString>

namespace orbel {

class clsAccessory;
class clsPosition;

// The case value of a particular position (its place in the robot's position list minus 1).
int ParticularCaseValue(const clsPosition* position);

// Merges the lines for position into the SBX programs of the codes of the call and returns
// the call line. text: the lines to distribute; on return, when a time was given, the
// activation text of the last code. source: the movement's source (its cell holds the code).
// timeText: the default minimum time, empty when no time applies. lidExists: ultrasounds
// are left to the lid handling.
QString MakeParticularSettings(QString& text, clsPosition* source, clsPosition* position, const QString& timeText,
                               clsAccessory* externalLiftout, bool lidExists);

} // namespace orbel
