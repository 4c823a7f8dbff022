#pragma once
// What the instrument menu, the gauge and the instrument windows do to an instrument, kept
// apart from the windows: the basic units file, the unit and number choices, the check of
// duplicate instrument numbers and the validation of the instrument dialog's boxes.

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace orbel {

class clsInstrument;

// "Basic Units.qvi": quantities in file order, each with its units (name, symbol).
struct BasicUnit {
    QString name, symbol;
};
struct BasicQuantity {
    QString quantity;
    std::vector<BasicUnit> units;
};
// The quantities of a basic units text. Quantities and symbols share one set of keys: a
// second one with a key already taken is left out, as is a quantity without units.
std::vector<BasicQuantity> ReadBasicUnits(QString text);
QString BasicUnitsPath();

// The chosen unit: the instrument's unit and its quantity (which renames its node).
void ChooseUnit(clsInstrument& instrument, const QString& quantity, const QString& symbol);

// "Instrument Number": asks for the number (with the channel for the multi-channel
// families) and stores it; then the duplicate check.
void EnterInstrumentNumber(clsInstrument& instrument);
// The same without the duplicate check; true when a number was stored.
bool AskInstrumentNumber(clsInstrument& instrument);

// The duplicate-number check over every instrument, then the refresh of the instruments
// summary (refreshSummary, when set).
void RefreshConnections();
inline std::function<void()> gRefreshInstrumentsSummary;

// The instrument dialog's boxes: 0 default minimum, 1 value, 2 default maximum. A number
// read with a comma or a point; empty stores an empty value. False (nothing stored) when the
// number is out of its range or the text is not a number.
enum InstrumentBox { kMinBox = 0, kValueBox = 1, kMaxBox = 2 };
bool ApplyInstrumentBox(clsInstrument& instrument, int box, const QString& text);
// The dialog's number format: no decimals, or a point and one zero per decimal.
QString FormatInstrumentValue(const clsInstrument& instrument, const std::optional<double>& value);

} // namespace orbel
