/*
 * Reads, changes and lays out the residence times of the line positions. A letter of
 * kResidenceLetters and a basket code pick one value, code 0 standing for the position's default;
 * ResidenceValue and SetResidenceValue share this addressing, and BuildResidenceGrid puts it into
 * the cell tags. ReadResidenceAnswer turns typed text into seconds in the range SetResidenceValue
 * can store. The values themselves live in the clsPosition objects, so nothing is cached here.
 */
#include "records/ResidenceValues.h"

#include "model/objects/ModelGlobals.h"
#include "model/objects/clsMasterBasket.h"
#include "model/objects/clsPosition.h"
#include "shell/DateTimeText.h"
#include "shell/Translate.h"

#include <QRegularExpression>
#include <algorithm>

namespace orbel {

// BadFormat is kept for text with a colon in the wrong shape, such as "1:30". Empty text, "abc" or
// a negative number gives NoChange.
ResidenceAnswer ReadResidenceAnswer(const QString& answer) {
    ResidenceAnswer out;
    QString text = answer.trimmed();
    if (text.isEmpty()) return out;
    // Commas become points first, so one cut serves both: "12,7" gives 12, without rounding, and
    // "01:30:00.5" gives "01:30:00". From ".5" nothing is left, which ends as NoChange.
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    const int point = text.indexOf(QLatin1Char('.'));
    if (point >= 0) text = text.left(point);
    if (text.contains(QLatin1Char(':'))) {
        static const QRegularExpression hms(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"));
        if (!hms.match(text).hasMatch()) {
            out.kind = ResidenceAnswer::BadFormat;
            return out;
        }
        out.kind = ResidenceAnswer::Seconds;
        out.seconds = DateToSeconds(text);
        return out;
    }
    bool ok = false;
    // The upper limit also lets SetResidenceValue narrow the number to std::int32_t without
    // changing it.
    const long long seconds = text.toLongLong(&ok);
    // Beyond the stored range (whole seconds, 32 bits) nothing is changed.
    if (!ok || seconds < 0 || seconds > 2147483647LL) return out;
    out.kind = ResidenceAnswer::Seconds;
    out.seconds = seconds;
    return out;
}

// Letters other than I, X and N fall to the maximum alarm. SetResidenceValue must keep the same
// cases, or a value would be written to one place and read from another.
long long ResidenceValue(const clsPosition& p, QChar letter, int code) {
    switch (letter.unicode()) {
    case 'I':
        return code ? p.CodeMinTime(code) : p.MinTime();
    case 'X':
        return code ? p.CodeRespectMax(code) : p.RespectMax();
    case 'N':
        return code ? p.CodeMin(code) : p.MinProcess();
    default:
        return code ? p.CodeMax(code) : p.MaxProcess();
    }
}

// The caller keeps seconds within 32 bits, as ReadResidenceAnswer does for plain numbers.
void SetResidenceValue(clsPosition& p, QChar letter, int code, long long seconds) {
    const auto v = static_cast<std::int32_t>(seconds);
    switch (letter.unicode()) {
    case 'I':
        if (code)
            p.SetCodeMinTime(code, v);
        else
            p.SetMinTime(v);
        break;
    case 'X':
        if (code)
            p.SetCodeRespectMax(code, v);
        else
            p.SetRespectMax(v);
        break;
    case 'N':
        if (code)
            p.SetCodeMin(code, v);
        else
            p.SetMinProcess(static_cast<double>(seconds));
        break;
    default:
        // The limit binds the default alone: 40000 leaves the old default standing, while for a
        // basket code it is handed to SetCodeMax.
        if (code)
            p.SetCodeMax(code, v);
        else if (seconds <= 32767)
            p.SetMaxProcess(v); // a 16-bit value: a larger one is refused
        break;
    }
}

QString ResidencePrompt(QChar letter, int code) {
    // The order follows kResidenceLetters, whose index picks the name below. The letter must be
    // one of the four, since any other gives index -1.
    static const QStringList names = {
        QStringLiteral("Min Residence time"), QStringLiteral("Max Residence time to respect"),
        QStringLiteral("Min Residence alarm"), QStringLiteral("Max Residence alarm")};
    const QString name = names.at(static_cast<int>(kResidenceLetters.indexOf(letter)));
    // The default's question is translated as one phrase, prefix and name together; the per-code
    // question is joined from parts translated singly.
    if (code == 0) return Translate(QStringLiteral("Default ") + name);
    return Translate(name) + QStringLiteral(", ") + Translate(QStringLiteral("Basket Code")) + ' ' +
           QString::number(code) + QStringLiteral("\r\n") + Translate(QStringLiteral("Seconds")) +
           QStringLiteral("\r\n") + Translate(QStringLiteral("or")) + QStringLiteral("\r\nhh:mm:ss");
}

// Besides building cells this changes the model: the minimum times of loading and unloading
// positions are cleared before any cell is read, so the grid already shows the zeros.
std::vector<ResidenceCell> BuildResidenceGrid() {
    QList<int> codes;
    GetDefinedCodesString(&codes);
    // std::unique drops equal neighbours only, hence the sort: 3, 1, 3 becomes 1, 3, 3 and then 1,
    // 3. The sorted order is also the order of the rows.
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    for (clsPosition* p : gLinePositions.Objects())
        if (p->Loading || p->Unloading || p->Typ() == QLatin1String("Loading") ||
            p->Typ() == QLatin1String("Unloading"))
            for (int c : codes)
                p->SetCodeMinTime(c, 0);
    static const QStringList labels = {QStringLiteral("Min"), QStringLiteral("Max"),
                                       QStringLiteral("Min Alarm"), QStringLiteral("Max Alarm")};
    std::vector<ResidenceCell> cells;
    // A position fills one row for its defaults and one per code, so 10 positions with 3 codes
    // give 10 * 4 * 5 = 200 cells.
    for (clsPosition* p : gLinePositions.Objects()) {
        const QString n = QString::number(p->KeyNumber());
        cells.push_back({n, p->Text(), true, false});
        for (int i = 0; i < 4; ++i) {
            const QChar letter = kResidenceLetters.at(i);
            cells.push_back(
                {letter + n,
                 labels.at(i) + QStringLiteral(" default = ") + SecondsToHMS(ResidenceValue(*p, letter, 0)),
                 false, false});
        }
        for (int c : codes) {
            // Position 12 with code 3 gives the suffix "12-3"; the row's first cell is tagged
            // "K12-3" and reads "= 03" after the translated word.
            const QString suffix = n + '-' + QString::number(c);
            cells.push_back({QStringLiteral("K") + suffix,
                             Translate(QStringLiteral("Code")) + QStringLiteral(" = ") +
                                 QStringLiteral("%1").arg(c, 2, 10, QLatin1Char('0')),
                             false, false});
            for (int i = 0; i < 4; ++i) {
                const QChar letter = kResidenceLetters.at(i);
                const long long value = ResidenceValue(*p, letter, c);
                cells.push_back(
                    {letter + suffix, SecondsToHMS(value), false, value != ResidenceValue(*p, letter, 0)});
            }
        }
    }
    return cells;
}

} // namespace orbel
