#pragma once
// The two-robot sample line of the project-file tests, built in code the way a user builds
// it: ten positions (three of them in a module, the transfer position with a lid), liquids,
// accessories, an IO module, the template and one real master basket, wiring, response
// objects, a DPU input, coordinates and an instrument registration.

#include <QString>

namespace orbel::test {

// Builds the line as the open installation (the tree is cleared first).
void BuildSampleLine();

// The bytes of a text up to (not including) the trailer line, which carries the date, the
// computer and the user.
QByteArray WithoutTrailer(const QByteArray& bytes);

} // namespace orbel::test
