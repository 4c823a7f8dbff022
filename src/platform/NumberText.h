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

// The whole number a text stands for, read as QString::toInt reads it in base 10 (blanks
// around it and a sign allowed); 0, and *ok false, when it is none. Plain digits, nearly every
// number in a unit's record, are read directly: the general reading costs a conversion of the
// text first, and records are read many times a second.
inline int ToInt(QStringView text, bool* ok = nullptr) {
    const qsizetype n = text.size();
    if (n > 0 && n <= 9) {
        int value = 0;
        qsizetype i = 0;
        for (; i < n; ++i) {
            const char16_t c = text[i].unicode();
            if (c < u'0' || c > u'9') break;
            value = value * 10 + (c - u'0');
        }
        if (i == n) {
            if (ok) *ok = true;
            return value;
        }
    }
    return text.toInt(ok);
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
