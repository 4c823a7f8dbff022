#pragma once
// Numbers read from and written to texts. Numbers in files and in the settings store use
// a point as decimal separator; readers accept a comma too.

#include <QString>
#include <optional>

namespace orbel {

// The number a whole text stands for (blanks around it allowed, comma or point as decimal
// separator, optional sign and exponent); nullopt when the text is not a finite number.
std::optional<double> ParseNumber(const QString& text);
inline bool IsNumeric(const QString& text) {
    return ParseNumber(text).has_value();
}

// The leading number of a text, 0 when it does not start with one ("12abc" gives 12,
// "abc" gives 0); leading blanks are skipped; a comma counts as decimal point.
double Val(QStringView text);
inline double Val(const QString& text) {
    return Val(QStringView(text));
}

// The nearest whole number, halves to the even neighbour (2.5 gives 2, 3.5 gives 4): the
// rule every fractional result follows when it becomes a whole number.
double RoundHalfEven(double value);

// A number as the program writes it: point as decimal separator, no exponent for
// ordinary sizes, no trailing zeros ("1.5", "-1", "100").
QString NumberText(double value);

// Truth value of a stored text: "True"/"False" by name, otherwise any non-zero leading
// number is true; the fallback when the text is neither.
bool TruthOf(const QString& text, bool fallback);

} // namespace orbel
