#include "platform/NumberText.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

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

double Val(const QString& text) {
    static const QRegularExpression lead(
        QStringLiteral("^\\s*([+-]?(\\d+[.,]?\\d*|[.,]\\d+)([eE][+-]?\\d+)?)"));
    auto m = lead.match(text);
    if (!m.hasMatch()) return 0;
    return ParseNumber(m.captured(1)).value_or(0);
}

double RoundHalfEven(double value) {
    // nearbyint rounds halves to even under the default rounding mode, which the program
    // never changes.
    return std::nearbyint(value);
}

QString NumberText(double value) {
    if (value == 0) return QStringLiteral("0"); // also -0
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
