/*
 * Builds the rows of an instrument alarm grid and changes the limit behind one clicked cell. Each
 * row has a caption cell followed by a minimum and a maximum cell, first for an instrument's
 * defaults and then for each defined basket code. The two halves share only the cell tag, which
 * carries the instrument's index in a freshly built list, so a tag holds good only while the set
 * and order of instruments stay the same.
 */
#include "link/InstrumentAlarms.h"

#include "model/objects/ModelQueries.h"
#include "model/objects/clsInstrument.h"
#include "model/objects/clsMasterBasket.h"
#include "platform/Prompter.h"
#include "shell/Translate.h"

namespace orbel {

namespace {

// Instruments with a Position among their parents come first, the rest after, each group in the
// order found. Building and editing must both use this list, since tags store indexes into it.
std::vector<clsInstrument*> OrderedInstruments() {
    std::vector<clsInstrument*> below, others;
    for (clsInstrument* i : ObjectsOfClass<clsInstrument>(clsInstrument::kClassName, nullptr, true))
        (FindParentOfClass(i, QStringLiteral("Position")) ? below : others).push_back(i);
    below.insert(below.end(), others.begin(), others.end());
    return below;
}

// An unset limit gives empty text, so its grid cell shows only the unit and the input box opens
// blank.
QString Shown(const std::optional<double>& v) {
    return v ? QString::number(*v) : QString();
}

} // namespace

std::vector<AlarmGridRow> BuildInstrumentAlarmGrid() {
    std::vector<AlarmGridRow> rows;
    QList<int> codes;
    GetDefinedCodesString(&codes);
    const std::vector<clsInstrument*> instruments = OrderedInstruments();
    for (std::size_t n = 0; n < instruments.size(); ++n) {
        clsInstrument& i = *instruments[n];
        const QString id = QString::number(n);
        const QString unit = QLatin1Char(' ') + i.Unit;
        AlarmGridRow head;
        head[0] = {id, i.Text(), false, false, true};
        head[1] = {QLatin1Char('N') + id, QStringLiteral("Min default = ") + Shown(i.Min) + unit, true, false,
                   false};
        head[2] = {QLatin1Char('M') + id, QStringLiteral("Max default = ") + Shown(i.max) + unit, true, false,
                   false};
        rows.push_back(head);
        const bool below = FindParentOfClass(&i, QStringLiteral("Position")) != nullptr;
        for (int code : codes) {
            // Instrument 2 with code 7 gets the tags K2-7, N2-7 and M2-7; the caption pads the
            // code to 07, the tag does not.
            const QString c = id + QLatin1Char('-') + QString::number(code);
            AlarmGridRow row;
            row[0] = {QLatin1Char('K') + c,
                      Translate(QStringLiteral("Code")) + QStringLiteral(" = ") +
                          QStringLiteral("%1").arg(code, 2, 10, QLatin1Char('0')),
                      false, false, false};
            // The fourth value is true when the code's limit differs from the instrument's
            // default.
            row[1] = {QLatin1Char('N') + c, Shown(i.Amin(code)) + unit, below, i.Amin(code) != i.Min, false};
            row[2] = {QLatin1Char('M') + c, Shown(i.Amax(code)) + unit, below, i.Amax(code) != i.max, false};
            rows.push_back(row);
        }
    }
    return rows;
}

bool EditInstrumentAlarmCell(const QString& tag) {
    // Caption cells, tagged with a bare index or K, are refused here.
    if (tag.size() < 2 || (tag[0] != QLatin1Char('N') && tag[0] != QLatin1Char('M'))) return false;
    const bool isMax = tag[0] == QLatin1Char('M');
    // M2-7 splits into instrument 2 and code 7; M2 has one part and means the default maximum.
    const QStringList parts = tag.mid(1).split(QLatin1Char('-'));
    const std::vector<clsInstrument*> instruments = OrderedInstruments();
    const std::size_t n = parts[0].toULong();
    if (n >= instruments.size()) return false;
    clsInstrument& i = *instruments[n];
    QString prompt;
    std::optional<double> present;
    int code = 0;
    if (parts.size() == 1) {
        prompt = Translate(isMax ? QStringLiteral("Default Max Instrument alarm")
                                 : QStringLiteral("Default Min Instrument alarm"));
        present = isMax ? i.max : i.Min;
    } else {
        code = parts[1].toInt();
        prompt = Translate(isMax ? QStringLiteral("Max Instrument alarm")
                                 : QStringLiteral("Min Instrument alarm")) +
                 QStringLiteral(", ") + Translate(QStringLiteral("Basket Code")) + QLatin1Char(' ') +
                 QString::number(code);
        present = isMax ? i.Amax(code) : i.Amin(code);
    }
    const QString answer = InputBox(prompt, i.Text(), Shown(present)).trimmed();
    bool ok = false;
    // A decimal comma is accepted: 2,5 is read as 2.5.
    const double value = QString(answer).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    // Blank or non-numeric input leaves the limit as it was, so a limit cannot be cleared this
    // way.
    if (answer.isEmpty() || !ok) return false;
    if (code == 0) {
        if (isMax)
            i.SetMax(value);
        else
            i.SetMin(value);
    } else if (isMax) {
        i.Amax(code) = value;
    } else {
        i.Amin(code) = value;
    }
    return true;
}

} // namespace orbel
