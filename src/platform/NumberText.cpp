#include "platform/NumberText.h"

#include <QLocale>
#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <string>

namespace orbel {

std::optional<double> ParseNumber(const QString& text) {
    QString t = text.trimmed();
    t.replace(QChar(','), QChar('.'));
    // Only plain decimal notation: no "inf", "nan" or hexadecimal forms.
    static const QRegularExpression form(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!form.match(t).hasMatch()) return std::nullopt;
    bool ok = false;
    double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

double Val(QStringView text) {
    // The leading number: blanks, a sign, digits with at most one decimal separator (point
    // or comma), an exponent only when digits follow it. Scanned by hand, as project files
    // hold hundreds of thousands of numbers.
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && text[i].isSpace())
        ++i;
    auto digit = [&](qsizetype at) { return at < n && text[at] >= u'0' && text[at] <= u'9'; };
    {
        // Most are whole numbers of a few digits: taken as they are read (exactly, below 10^18).
        qsizetype j = i;
        const bool negative = j < n && text[j] == u'-';
        if (j < n && (text[j] == u'+' || text[j] == u'-')) ++j;
        const qsizetype first = j;
        quint64 whole = 0;
        while (digit(j) && j - first < 18)
            whole = whole * 10 + (text[j++].unicode() - u'0');
        const bool more =
            j < n && (digit(j) || text[j] == u'.' || text[j] == u',' || text[j] == u'e' || text[j] == u'E');
        if (j > first && !more) return negative ? -static_cast<double>(whole) : static_cast<double>(whole);
    }
    std::string number;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) number += static_cast<char>(text[i++].unicode());
    bool digits = false;
    while (digit(i)) {
        number += static_cast<char>(text[i++].unicode());
        digits = true;
    }
    if (i < n && (text[i] == u'.' || text[i] == u',') && (digits || digit(i + 1))) {
        number += '.';
        ++i;
        while (digit(i)) {
            number += static_cast<char>(text[i++].unicode());
            digits = true;
        }
    }
    if (!digits) return 0;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (text[j] == u'+' || text[j] == u'-')) ++j;
        if (digit(j)) {
            number += 'e';
            number.append(text.mid(i + 1, j - i - 1).toString().toStdString());
            while (digit(j))
                number += static_cast<char>(text[j++].unicode());
        }
    }
    const char* first = number.data();
    if (*first == '+') ++first;
    double value = 0;
    const auto [ptr, ec] = std::from_chars(first, number.data() + number.size(), value);
    (void)ptr;
    if (ec != std::errc() || !std::isfinite(value)) return 0;
    return value;
}

double RoundHalfEven(double value) {
    // nearbyint rounds halves to even under the default rounding mode, which the program
    // never changes.
    return std::nearbyint(value);
}

QString NumberText(double value) {
    if (value == 0) return QStringLiteral("0"); // also -0
    // A whole value below 10^15 has at most 15 digits: the general format writes it as a plain
    // integer, which the integer conversion gives at a fraction of the cost (the general
    // format's exact conversion is slow for such values).
    if (std::fabs(value) < 1e15 && value == std::trunc(value))
        return QString::number(static_cast<qint64>(value));
    return QLocale::c().toString(value, 'g', 15);
}

bool TruthOf(const QString& text, bool fallback) {
    QString t = text.trimmed();
    if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) return false;
    auto n = ParseNumber(t);
    if (!n) return fallback;
    return *n != 0;
}

} // namespace orbel
