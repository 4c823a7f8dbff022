#pragma once
// clsInstrument: stored class name "Instrument". A measuring instrument with its gauge on
// the main graphic. This class keeps the instrument's settings as the project files hold
// them; reading the device and checking the limits work on these fields.

#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelObject.h"

#include <QDateTime>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace orbel {

class InstrumentFamily;
class clsInstrument;

// The parts of an instrument's gauge, in twips within its picture box (the instrument's
// control): the value and unit labels, the line over the bar row, the bar, the minimum,
// set-point and maximum marks, and the two variation needles (lowest and highest value
// shown since the last reset). The main graphic draws them over the picture box.
struct InstrumentGauge {
    TwipsRect lblVal, lblUnit, lblBarG, imgMin, imgSet, imgMax;
    float shpLineY = 0; // the line runs from (0, y) to (width, y)
    // The needles' x; a new gauge has them apart so that the first value moves both.
    float linMin = 5000, linMax = 0;
    float needleTop = 0, needleBottom = 0;
    QString ValText;                     // the value label's text
    std::int32_t BarColor = 0x0000FF00;  // red + 256 green + 65536 blue
    static constexpr float kMarkWidth = 120;
};

// What an instrument's values reach above the model; empty hooks do nothing.
struct InstrumentHooks {
    // The value goes to the open visits at the instrument's position.
    std::function<void(clsInstrument&)> reportValue;
    // Raises an alarm of the type on the instrument; the alarm, or none.
    std::function<WeakTarget*(clsInstrument&, int type, const QString& description)> raiseAlarm;
    // The type of an alarm the instrument holds; -1 for none.
    std::function<int(const WeakTarget* alarm)> alarmType;
    // Marks an alarm reset.
    std::function<void(WeakTarget* alarm)> markReset;
};
InstrumentHooks& gInstrumentHooks();

// The height in twips of the text "Test" in the gauge's font; the windows measure it, the
// default estimates it from the point size.
inline std::function<float(const clsInstrument&)> gGaugeTextHeight;

// "Simulate Instruments" is checked: every cycle gives simulated values and the thresholds in
// force replace the defaults.
inline bool gSimulateInstruments = false;

// For a new instrument of the families "TLK43" and "THP94": the lowest whole number from 1 to
// 254 that is no instrument's address yet; 0 for the other families.
float FamilyInstrumentNumbers(const clsInstrument& instrument);

class clsInstrument : public ModelObject {
public:
    static inline const QString kClassName = QStringLiteral("Instrument");
    static constexpr int kCodes = 64;
    clsInstrument();

    // An alarm is raised when its value leaves its limits (kept with its bus connection).
    bool TriggerAlarm = false;
    bool ReportValues = true; // values go to the open basket visits
    bool Connected = false;   // connected to an instruments bus
    // Device address on the bus (address and channel as one number for some families); 0:
    // no device. The setter makes an instrument without device manual.
    float InstrumentNumber = 0;
    void SetInstrumentNumber(float number);
    // The family driver's class name ("TLK43", "THP94", "TDA04/08", ...).
    QString FamilyName;
    // The driver of gFamilies named by FamilyName; none for a name no driver has.
    InstrumentFamily* Family() const;
    // Takes the driver's name; the four- and eight-channel family shows one decimal.
    void SetFamily(InstrumentFamily* family);
    bool Manual = false;
    // Stores the flag and recolours the gauge.
    void SetManual(bool manual);
    QString Unit = QStringLiteral("\u00B0C");
    std::int16_t Decimals = 1;
    // Default thresholds and the set point.
    std::optional<double> Min = 0.0, max = 100.0, SetV = 50.0;
    // The default thresholds as the checks see them: the thresholds in force while
    // instruments are simulated (an empty one stands for its default).
    std::optional<double> ThresholdMin() const {
        return gSimulateInstruments && CurrentMin ? CurrentMin : Min;
    }
    std::optional<double> ThresholdMax() const {
        return gSimulateInstruments && CurrentMax ? CurrentMax : max;
    }
    // New default thresholds; the per-code thresholds follow (asking when they differ).
    void SetMax(double value) { SetDefaultLimit(true, value); }
    void SetMin(double value) { SetDefaultLimit(false, value); }
    // The thresholds in force; empty: the next check takes the default.
    std::optional<double> CurrentMin, CurrentMax;

    // -- the running value ----------------------------------------------------------------
    std::optional<double> Value() const { return value_; }
    // Every new value passes here: gauge, open visits, alarm check, gauge colour.
    void SetValue(std::optional<double> value);
    QString ErrorState;     // error word of the last device answer
    QDateTime LatestUpdate; // the last manual entry
    // The alarm the instrument raised last and that is not yet reset; setting it (even to
    // none) restarts the counting of empty and error readings.
    WeakTarget* CurrentAlarm() const { return currentAlarm_.get(); }
    void SetCurrentAlarm(WeakTarget* alarm);
    // True when the value is within its limits; message receives the text of a failed
    // check that decided (empty otherwise).
    bool CheckMe(QString& message);
    // The gauge's background from the instrument's state (red + 256 green + 65536 blue).
    void CheckInstrument();
    std::optional<std::int32_t> GaugeColor;
    // The gauge bar's colour an alarm state of the instruments file gives (blue-green-red).
    std::optional<std::int32_t> BarColor;
    ModelObject* CopyObject(ModelObject* target) override;

    // -- the gauge --------------------------------------------------------------------------
    InstrumentGauge Gauge;
    // The value as the gauge shows it (error marks in place of the value); also the value
    // label's text. A comma in the returned text is a point.
    QString DisplayValue();
    // The same text without touching the gauge.
    QString DisplayText() const;
    // Lays the gauge out within its picture box and shows the value again. The box's height
    // becomes three rows of the font's text, or, when it is kept, gives the rows' height.
    void Resize(bool keepHeight = false);
    // Scales the gauge's width (0 keeps it), then lays it out.
    void ResizeInstrumentControl(double factor);
    // Bar and needles for the display text value; reset puts both needles at the bar's end.
    void ResetNeedles(const QString& value, bool reset);

    // Thresholds per basket code 1 to 64 (index 0 unused).
    std::optional<double>& Amin(int code) { return amin_[Slot(code)]; }
    std::optional<double>& Amax(int code) { return amax_[Slot(code)]; }
    // The gauge's font.
    QString FontName = QStringLiteral("MS Sans Serif");
    bool FontBold = false;
    bool FontItalic = false;
    double FontSize = 8.25;

    void SetTyp(const QString& value) override;
    void SetNode() override;
    bool Visible() const override { return ControlVisible(); }
    void SetVisible(bool visible) override;
    bool Fixed() const override { return ControlFixed(); }
    void SetFixed(bool fixed) override { SetControlFixed(fixed); }
    QString MakeData() override;
    void ReadData(const QString& rest) override;
    _xmlNode* MakeDataXML(_xmlNode* parent) override;
    void ReadDataXML(_xmlNode* element) override;

private:
    void SetDefaultLimit(bool isMax, double value);
    // The name read from a record, when a driver has it (or no drivers exist yet).
    void TakeFamilyName(const QString& name);
    std::optional<double> value_;
    ObjectRef<WeakTarget> currentAlarm_;
    std::int16_t emptyReadings_ = 0, errorReadings_ = 0, otherCounters_[2] = {0, 0};
    static std::size_t Slot(int code) {
        return static_cast<std::size_t>(code >= 1 && code <= kCodes ? code : 0);
    }
    std::array<std::optional<double>, kCodes + 1> amin_{};
    std::array<std::optional<double>, kCodes + 1> amax_{};
};

} // namespace orbel
