/*
 * Runs a question loop that turns typed text into a checked int. Each pass shows the limits, then
 * tests the answer in a fixed order: number, fraction, range, step, taken values. A failed test
 * shows a message and starts the loop again with the same proposed value. The result is a valid
 * number or minimum - 1, so a caller must compare it with its minimum before use.
 */
#include "shell/NumericInput.h"

#include "platform/LineBreak.h"
#include "platform/NumberText.h"
#include "platform/Prompter.h"
#include "shell/ShellGlobals.h"
#include "shell/TextHelpers.h"
#include "shell/Translate.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orbel {

namespace {

QString Line(const QString& phrase, long long value) {
    return Translate(phrase) + QStringLiteral(" = ") + QString::number(value) + kCrLf;
}
} // namespace

int InputNumericValue(const QString& title, int minimum, int maximum, int proposed, const QString& prompt,
                      int step, const std::vector<int>* takenValues, bool refuseTaken, bool refuseFraction) {
    // minimum - 1 is the answer for "given up", so the lowest int cannot be a minimum.
    minimum = std::max(minimum, std::numeric_limits<int>::min() + 1);
    // With a minimum of 1 the answer for giving up is 0, which the range test below cannot let
    // through.
    const int givenUp = minimum - 1;
    // A step of 0 or below would divide by zero: it allows every whole number.
    if (step < 1) step = 1;

    QString limits =
        Line(QStringLiteral("Minimum value"), minimum) + Line(QStringLiteral("Maximum value"), maximum);
    if (step != 1) limits += Line(QStringLiteral("Step value"), step);
    QString question = (prompt.isEmpty() ? QString() : prompt + kCrLf) + limits;

    for (;;) {
        if (gValidationRunning) return givenUp;
        QString answer = InputBox(question, title, QString::number(proposed)).trimmed();
        if (answer.isEmpty()) return givenUp;
        ReplaceAll(answer, QStringLiteral(","), QStringLiteral("."), true);

        std::optional<double> number = ParseNumber(answer);
        if (!number) {
            MsgBox(limits + kCrLf + kCrLf + Translate(QStringLiteral("Non-numeric value")) +
                       QStringLiteral(" = ") + answer,
                   MsgButtons::OK, MsgIcon::Exclamation, title);
            continue;
        }
        // Halves round away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
        double rounded = std::round(*number);
        if (refuseFraction && rounded != *number) {
            MsgBox(answer + QStringLiteral(": ") +
                       Translate(QStringLiteral("Value has to be a whole number")),
                   MsgButtons::OK, MsgIcon::Exclamation, title);
            continue;
        }
        // The range is tested on the double, before the cast: converting a number beyond the int
        // range, such as 1e12, would be undefined.
        if (rounded < minimum || rounded > maximum) {
            MsgBox(limits + kCrLf + kCrLf + Translate(QStringLiteral("Value out of range")) +
                       QStringLiteral(" = ") + answer,
                   MsgButtons::OK, MsgIcon::Exclamation, title);
            continue;
        }
        // Multiples are counted from 0, not from the minimum: with minimum 1 and step 5, 5 and 10
        // pass while 1 and 6 are refused.
        int value = static_cast<int>(rounded);
        // Negative values too must be whole multiples of the step.
        if (value % step != 0) {
            MsgBox(answer + QStringLiteral(": ") +
                       Translate(QStringLiteral("Value has to be a multiple of")) + ' ' +
                       QString::number(step),
                   MsgButtons::OK, MsgIcon::Exclamation, title);
            continue;
        }
        if (takenValues && std::find(takenValues->begin(), takenValues->end(), value) != takenValues->end()) {
            QString taken = Translate(QStringLiteral("This value is already taken")) + QStringLiteral(": ") +
                            QString::number(value);
            // The question is put only when taken values may be accepted; a No falls through to
            // the plain message and a new pass.
            if (!refuseTaken && MsgBox(Translate(QStringLiteral("Continue anyway?")) + kCrLf + taken,
                                       MsgButtons::YesNo, MsgIcon::Question, title) == MsgResult::Yes)
                return value;
            MsgBox(taken, MsgButtons::OK, MsgIcon::Exclamation, title);
            continue;
        }
        return value;
    }
}

} // namespace orbel
