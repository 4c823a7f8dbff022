#pragma once
// Small text routines that every subsystem uses.

#include <QString>

namespace orbel {

// Replaces every occurrence of searched by replacement. When the replacement does not
// contain the searched text, the replacement is repeated while the searched text still
// occurs, so occurrences formed by a replacement go too ("  " by " " shrinks every run of
// blanks to one). When it does contain it, one pass only, so the replacement is never
// replaced again ("a" by "aa" in "banana" gives "baanaanaa"). An empty searched text
// leaves the text unchanged.
QString ReplaceAll(const QString& text, const QString& searched, const QString& replacement);
// The same; with inPlace the caller's text receives the result as well.
QString ReplaceAll(QString& text, const QString& searched, const QString& replacement, bool inPlace);

// Removes every occurrence of part, repeating until none is left.
void RemoveAllOccurrences(QString& text, const QString& part);

// The trimmed text between the first start marker and the first end marker after it;
// empty when either is missing.
QString ValueBetween(const QString& text, const QString& startMarker, const QString& endMarker);

// The number with at least two digits ("05", "-05", "123").
QString FormatTwoDigits(long long value);

// The Windows-1252 character codes of a text separated by one blank: two upper-case
// hexadecimal digits each, or three decimal digits each.
QString CharCodesText(const QString& text, bool hexadecimal);

// 2^0 + ... + 2^n, that is 2^(n+1) - 1; 0 for n below 0.
double AllBitsMask(int n);

} // namespace orbel
