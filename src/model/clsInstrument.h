#pragma once
// clsInstrument: stored class name "Instrument". A measuring instrument with its gauge on
// the main graphic. This class keeps the instrument's settings as the project files hold
// them; reading the device and checking the limits work on these fields.

#include "model/ModelGlobals.h"
#include "model/ModelObject.h"

#include <array>
#include <cstdint>
#include <optional>

namespace orbel {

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
    bool Manual = false;
    QString Unit = QStringLiteral("\u00B0C");
    std::int16_t Decimals = 1;
    // Default thresholds and the set point.
    std::optional<double> Min = 0.0, max = 100.0, SetV = 50.0;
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
    static std::size_t Slot(int code) { return static_cast<std::size_t>(code >= 1 && code <= kCodes ? code : 0); }
    std::array<std::optional<double>, kCodes + 1> amin_{};
    std::array<std::optional<double>, kCodes + 1> amax_{};
};

} // namespace orbel
