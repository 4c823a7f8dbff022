/*
 * Independent routines for replacing, cutting out and formatting text, without shared state. The
 * in-place ReplaceAll and RemoveAllOccurrences both rest on the first ReplaceAll, so a change to
 * its repetition rule reaches them too.
 */
#include "shell/TextHelpers.h"

#include "platform/TextFile.h"

#include <QStringList>
#include <cmath>

namespace orbel {

namespace {
// Repeated replacement ends for every ordinary pattern; the cap only keeps a
// pathological pattern from looping for ever.
constexpr int kMaxReplacePasses = 10000;
} // namespace

QString ReplaceAll(const QString& text, const QString& searched, const QString& replacement) {
    QString out = text;
    if (searched.isEmpty()) return out;
    // QString::replace does not look again at what it has inserted, so this single pass ends even
    // though the result still contains the searched text.
    if (replacement.contains(searched)) return out.replace(searched, replacement);
    // Four blanks with "  " replaced by " " become two in the first pass and one in the second.
    for (int pass = 0; pass < kMaxReplacePasses && out.contains(searched); ++pass)
        out.replace(searched, replacement);
    return out;
}

QString ReplaceAll(QString& text, const QString& searched, const QString& replacement, bool inPlace) {
    QString out = ReplaceAll(static_cast<const QString&>(text), searched, replacement);
    if (inPlace) text = out;
    return out;
}

void RemoveAllOccurrences(QString& text, const QString& part) {
    text = ReplaceAll(text, part, QString());
}

QString ValueBetween(const QString& text, const QString& startMarker, const QString& endMarker) {
    qsizetype start = text.indexOf(startMarker);
    if (start < 0) return {};
    start += startMarker.size();
    // The search begins behind the start marker, so both markers may be the same text.
    qsizetype end = text.indexOf(endMarker, start);
    if (end < 0) return {};
    return text.mid(start, end - start).trimmed();
}

QString FormatTwoDigits(long long value) {
    auto magnitude = static_cast<unsigned long long>(value);
    // Negated as unsigned because the smallest long long has no positive counterpart; -5 gives 5,
    // then "05" and finally "-05".
    if (value < 0) magnitude = 0ULL - magnitude;
    QString digits;
    if (magnitude < 100) {
        // Times and dates are written many times a second on a running line.
        const QChar two[2] = {QChar(static_cast<char16_t>(u'0' + magnitude / 10)),
                              QChar(static_cast<char16_t>(u'0' + magnitude % 10))};
        digits = QString(two, 2);
    } else {
        digits = QString::number(magnitude);
    }
    return value < 0 ? QChar('-') + digits : digits;
}

QString CharCodesText(const QString& text, bool hexadecimal) {
    QStringList codes;
    for (char c : EncodeCp1252(text)) {
        // Where char is signed, codes from 128 up would otherwise come out negative.
        auto b = static_cast<unsigned char>(c);
        codes << (hexadecimal ? QStringLiteral("%1").arg(b, 2, 16, QChar('0')).toUpper()
                              : QStringLiteral("%1").arg(b, 3, 10, QChar('0')));
    }
    return codes.join(QChar(' '));
}

// n = 3 gives 15. A double holds the result exactly up to n = 52; beyond that the 1 is lost in
// rounding.
double AllBitsMask(int n) {
    if (n < 0) return 0;
    return std::pow(2.0, n + 1) - 1;
}

} // namespace orbel
