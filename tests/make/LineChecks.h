#pragma once
// Checks that hold for every line, whatever its positions and treatments: the default
// connections never give one input or output to two objects, and every routine a robot's
// program calls is in that robot's program. Each answers the faults it finds, named; empty
// when there are none.

#include <QString>
#include <QStringList>

namespace orbel::test {

// After the default connections: every input or output that was given to more than one
// object, e.g. "Output 17: Chain Motor (Chain Motor) | Activation (Ultrasound)".
QStringList IOsConnectedTwice();

// Per robot of a program file: every call of a SUB, SBR or procedure whose routine that
// robot's program does not hold, e.g. "A: H00c07 calls SUB 07".
QStringList CallsWithoutRoutine(const QString& programFileText);

} // namespace orbel::test
