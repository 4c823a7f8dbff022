#pragma once
// The one numeric input of the program: it states the allowed range and step, accepts a
// comma as decimal point and asks again until the answer is valid or the user gives up.

#include <QString>
#include <vector>

namespace orbel {

// Asks for a whole number from minimum to maximum that is a multiple of step (step 1 or
// below: any whole number). The answer is rounded to a whole number, unless refuseFraction
// is set: then an answer with a fraction is refused with a message (a count such as the
// number of robots is never rounded behind the user's back). A value among takenValues is
// refused when refuseTaken is set, otherwise accepted after "Continue anyway?". Returns
// minimum - 1 when the user gives up (Cancel or an empty answer), and always during a
// validation run, where no box is shown.
int InputNumericValue(const QString& title, int minimum, int maximum, int proposed,
                      const QString& prompt = {}, int step = 1, const std::vector<int>* takenValues = nullptr,
                      bool refuseTaken = false, bool refuseFraction = false);

} // namespace orbel
