/*
 * Turns typed or chosen input into changes of a clsInstrument, and parses the text that lists
 * quantities and their units. Typed numbers go through TypedNumber, are checked against ranges or
 * against the other instruments of the model, and are stored only after the checks have passed; a
 * refused entry leaves the instrument as it was and gives false. EnterInstrumentNumber runs
 * AskInstrumentNumber and, only when a number was stored, RefreshConnections, which reports equal
 * numbers without undoing them. The instruments are looked up in the model on each call, so no
 * list of them can go stale here.
 */
#include "link/InstrumentCommands.h"

#include "model/objects/ModelQueries.h"
#include "model/objects/clsInstrument.h"
#include "platform/LineBreak.h"
#include "platform/Prompter.h"
#include "platform/Scheduler.h"
#include "shell/Folders.h"
#include "shell/Translate.h"

#include <QSet>
#include <cmath>
#include <map>

namespace orbel {

namespace {
const QString kTda = QStringLiteral("TDA04/08");

std::vector<clsInstrument*> AllInstruments() {
    return ObjectsOfClass<clsInstrument>(clsInstrument::kClassName, nullptr, true);
}

// A number typed by the user: trimmed, a comma read as a point.
std::optional<double> TypedNumber(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}
} // namespace

std::vector<BasicQuantity> ReadBasicUnits(QString text) {
    text.replace(QStringLiteral("\r\n\r\n"), kCrLf);
    // Spaces go in pairs: two or four vanish, three leave one. Single blanks inside a name stay.
    while (text.contains(QStringLiteral("  ")))
        text.replace(QStringLiteral("  "), QString());
    text.remove(QLatin1Char('\t'));
    std::vector<BasicQuantity> out;
    const qsizetype first = text.indexOf(QLatin1Char('['));
    if (first < 0) return out;
    // Whatever stands before the first bracket is dropped, so the loop below starts at a header.
    text = text.mid(first);
    QSet<QString> keys;
    qsizetype pos = 0;
    while (pos < text.size() && text.at(pos) == QLatin1Char('[')) {
        const qsizetype end = text.indexOf(kCrLf, pos);
        // A header must close with ] right before its line end. The first one that does not ends
        // the reading, and the quantities found so far are returned.
        if (end < 0 || text.at(end - 1) != QLatin1Char(']')) break;
        BasicQuantity q;
        // For "[Mass]" at pos 0 the line end is at 6, so the name is the 4 characters from 1 on.
        // "[]" gives an empty name and is dropped below, after its lines have been read past.
        q.quantity = text.mid(pos + 1, end - pos - 2);
        pos = end + 2;
        QSet<QString> symbols;
        while (pos < text.size() && text.at(pos) != QLatin1Char('[')) {
            const qsizetype lineEnd = text.indexOf(kCrLf, pos);
            if (lineEnd < 0) {
                pos = text.size(); // a last line without its line end is no unit
                break;
            }
            const QString line = text.mid(pos, lineEnd - pos);
            pos = lineEnd + 2;
            const qsizetype esc = line.indexOf(QChar(27));
            // A unit line is name, escape character, symbol; lines without the escape, blank ones
            // among them, are passed over.
            if (esc < 0) continue;
            BasicUnit unit{line.left(esc).trimmed(), line.mid(esc + 1).trimmed()};
            // keys covers the quantities accepted earlier, symbols the present one. The present
            // symbols enter keys only once the quantity is accepted, so a dropped quantity blocks
            // no symbol for a later one.
            if (keys.contains(unit.symbol) || symbols.contains(unit.symbol)) continue;
            symbols.insert(unit.symbol);
            q.units.push_back(unit);
        }
        if (q.quantity.isEmpty() || q.units.empty() || keys.contains(q.quantity)) continue;
        keys.insert(q.quantity);
        for (const BasicUnit& u : q.units)
            keys.insert(u.symbol);
        out.push_back(q);
    }
    return out;
}

QString BasicUnitsPath() {
    return InstallationPath() + QStringLiteral("/Basic Units.qvi");
}

void ChooseUnit(clsInstrument& instrument, const QString& quantity, const QString& symbol) {
    instrument.Unit = symbol;
    instrument.SetTyp(quantity);
    instrument.GraphicChanged();
}

bool AskInstrumentNumber(clsInstrument& instrument) {
    const bool channels = instrument.FamilyName == kTda || instrument.FamilyName == QLatin1String("Emerson");
    QString prompt;
    if (channels) {
        prompt = Translate(QStringLiteral("Enter instrument number and channel")) + QStringLiteral(" 1 ") +
                 Translate(QStringLiteral("to")) + QStringLiteral(" 31") + kCrLf +
                 Translate(QStringLiteral(
                     "This instrument also requires a decimal from 1 to 8 for its channel, eg 8.1")) +
                 kCrLf + kCrLf;
    } else {
        prompt = Translate(QStringLiteral("Enter a number from")) + QStringLiteral(" 1 ") +
                 Translate(QStringLiteral("to")) + QStringLiteral(" 254");
    }
    const QString answer = InputBox(prompt, instrument.Text(), QString::number(instrument.InstrumentNumber));
    if (answer.isEmpty()) return false;
    // Text that is no number counts as 0 and is refused together with zero and negative numbers.
    const double number = TypedNumber(answer).value_or(0);
    if (number <= 0) return false;
    if (instrument.FamilyName == kTda || instrument.FamilyName == QLatin1String("Emerson")) {
        // The whole part is the address, the first decimal the channel: 8.1 gives 8 and lround(81
        // - 80) = 1. Rounding is needed because 8.1 has no exact binary form, and cutting off
        // could land one channel too low.
        const int address = static_cast<int>(std::floor(number));
        const int channel = static_cast<int>(std::lround(10 * number - 10 * address));
        std::map<QString, clsInstrument*> used;
        int sameAddress = 0;
        for (clsInstrument* other : AllInstruments()) {
            // The instrument itself is left out, so confirming the number it already has is not
            // refused as a channel in use.
            if (other == &instrument || other->FamilyName != kTda) continue;
            const int otherAddress = static_cast<int>(std::floor(other->InstrumentNumber));
            if (otherAddress != address) continue;
            ++sameAddress;
            const int otherChannel =
                static_cast<int>(std::lround(10.0 * other->InstrumentNumber - 10.0 * otherAddress));
            used.emplace(QString::number(otherAddress) + QLatin1Char('.') + QString::number(otherChannel),
                         other);
        }
        if (sameAddress >= 8) {
            MsgBox(QStringLiteral("The 4 channel group is full"), MsgButtons::OK, MsgIcon::None, kTda);
            return false;
        }
        // A whole number such as 8 has channel 0 and is refused here too.
        if (channel == 0 || channel > 8) {
            MsgBox(Translate(QStringLiteral("To use more channels than 8 you need a new instrument number!")),
                   MsgButtons::OK, MsgIcon::None, kTda);
            return false;
        }
        const QString key = QString::number(address) + QLatin1Char('.') + QString::number(channel);
        if (const auto it = used.find(key); it != used.end()) {
            MsgBox(Translate(QStringLiteral("This channel is already used:")) + QLatin1Char(' ') + key +
                       kCrLf + it->second->Text(),
                   MsgButtons::OK, MsgIcon::None, kTda);
            return false;
        }
    }
    instrument.SetInstrumentNumber(static_cast<float>(number));
    // The type stays the same; the setter is called for its side effect, the renaming of the node,
    // and therefore after the new number is stored.
    instrument.SetTyp(instrument.Typ());
    return true;
}

void EnterInstrumentNumber(clsInstrument& instrument) {
    if (AskInstrumentNumber(instrument)) RefreshConnections();
}

void RefreshConnections() {
    // Keyed by the full number: channels 3.1 and 3.2 of one unit are no duplicates, two
    // instruments at 3.1 are.
    std::map<float, QStringList> byNumber;
    for (clsInstrument* instrument : AllInstruments())
        byNumber[instrument->InstrumentNumber] << instrument->Text();
    QString lines;
    for (const auto& [number, names] : byNumber)
        if (names.size() >= 2)
            lines +=
                kCrLf + QString::number(number) + QStringLiteral(": ") + names.join(QStringLiteral(" - "));
    if (!lines.isEmpty())
        MsgBox(Translate(QStringLiteral("Duplicate Instrument number")) + kCrLf + lines, MsgButtons::OK,
               MsgIcon::Exclamation);
    if (gRefreshInstrumentsSummary) gRefreshInstrumentsSummary();
}

bool ApplyInstrumentBox(clsInstrument& instrument, int box, const QString& text) {
    std::optional<double> value;
    if (!text.trimmed().isEmpty()) {
        value = TypedNumber(text);
        // Neither empty nor a number: refused as a number out of range is.
        if (!value) return false;
        const double v = *value;
        // The two limits bound each other, and equal limits are allowed: with a maximum of 50 a
        // minimum of 50 passes and 50.1 is refused. A limit that is not set bounds nothing.
        const bool refused = box == kMinBox   ? v < -9999 || (instrument.max && v > *instrument.max)
                             : box == kMaxBox ? (instrument.Min && v < *instrument.Min) || v > 9999
                                              : v < -9999 || v > 9999;
        if (refused) return false;
    }
    switch (box) {
    case kMinBox:
        if (value)
            instrument.SetMin(*value);
        else
            instrument.Min.reset();
        break;
    case kMaxBox:
        if (value)
            instrument.SetMax(*value);
        else
            instrument.max.reset();
        break;
    default:
        instrument.SetValue(value);
        // Only a manual instrument gets its time stamped here, since for it the typed value is the
        // reading.
        if (instrument.Manual) instrument.LatestUpdate = CurrentDateTime();
        break;
    }
    return true;
}

QString FormatInstrumentValue(const clsInstrument& instrument, const std::optional<double>& value) {
    if (!value) return {};
    // Negative Decimals count as 0; 12.345 with one decimal gives "12.3".
    return QString::number(*value, 'f', std::max(0, static_cast<int>(instrument.Decimals)));
}

} // namespace orbel
