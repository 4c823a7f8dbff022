#pragma once
// The instrument families: one driver object per family, which knows how to ask a device of
// that family for its value and how to decode the answer. The model holds them by family
// name; the line link makes the drivers (they speak on the instruments bus) and hands them to
// the model through MakeFamilies.

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orbel {

class clsInstrument;
class SerialPort;

class InstrumentFamily {
public:
    virtual ~InstrumentFamily() = default;
    // The family name: "TLK43", "THP94", "TDA04/08", "Emerson".
    virtual QString ClassName() const = 0;
    QString Description;
    // The instruments-bus port the requests go out on; none until a project is opened.
    SerialPort* Control = nullptr;

    // Sends the value request of the instrument without waiting; 0.
    virtual int RefreshInstrument(clsInstrument& instrument) = 0;
    // Decodes what the port received into the instrument's value, decimals and error word.
    virtual void InstrumentValue(clsInstrument& instrument, const QByteArray& answer) = 0;
    // Synchronous reads of the device's limit (max true: the maximum) and set point; empty
    // when the family has none or the answer was not valid.
    virtual std::optional<double> ReadMinMax(clsInstrument& instrument, bool max) {
        (void)instrument, (void)max;
        return std::nullopt;
    }
    virtual std::optional<double> ReadSetPoint(clsInstrument& instrument) {
        (void)instrument;
        return std::nullopt;
    }
    virtual void Remove() {}
};

// The drivers in their fixed order, keyed by family name.
class InstrumentFamilies {
public:
    void Clear() { items_.clear(); }
    void Add(std::unique_ptr<InstrumentFamily> family) { items_.push_back(std::move(family)); }
    InstrumentFamily* Find(const QString& name) const {
        for (const auto& f : items_)
            if (f->ClassName() == name) return f.get();
        return nullptr;
    }
    InstrumentFamily* First() const { return items_.empty() ? nullptr : items_.front().get(); }
    int Count() const { return static_cast<int>(items_.size()); }
    std::vector<InstrumentFamily*> Objects() const {
        std::vector<InstrumentFamily*> out;
        for (const auto& f : items_)
            out.push_back(f.get());
        return out;
    }

private:
    std::vector<std::unique_ptr<InstrumentFamily>> items_;
};
InstrumentFamilies& gFamilies();
// The family of new instruments; the first family's name once the drivers are made.
inline QString gDefaultFamily;

// Makes the drivers into gFamilies; set by the line link, nothing until then.
inline std::function<void()> gMakeFamilies;

} // namespace orbel
