#pragma once
// A debugging aid of source runs: shows where two texts differ, one difference at a time.

#include <QString>

namespace orbel {

// Shows "Identical", or each differing position with 90 characters of both texts around
// it until the user answers No. Empty labels become "String1" and "String2" (also in the
// caller's variables). Returns the number of differences shown.
int CompareStrings(const QString& first, const QString& second, QString& firstLabel, QString& secondLabel);

} // namespace orbel
