#pragma once
// The four instrument families on the instruments bus: the Tecnologic controllers TLK43 and
// THP94 (one value each), the four- and eight-channel units TDA04/TDA08 (each channel its own
// instrument, all channels of a unit at one address) and the Emerson density meter (not
// polled). Requests and answers are Modbus RTU function 03 (link/ModbusRtu.h).

#include "link/ModbusRtu.h"
#include "model/objects/InstrumentFamily.h"

#include <QByteArray>
#include <QString>
#include <map>
#include <optional>

namespace orbel {

class InstrumentTimer;

// Device errors as the families report them in the value register.
struct ErrorWord {
    int raw;
    const char* word;
};

// The bus address of an instrument number: its whole part.
int InstrumentAddress(const clsInstrument& instrument);
// The channel of a multi-channel unit's instrument: the number's first decimal (3.5: 5).
int InstrumentChannel(const clsInstrument& instrument);

// The common part of the Modbus families: requests on Control through its master (one request
// in flight, answers paired with it: link/ModbusMaster.h), the synchronous read.
class ModbusFamily : public InstrumentFamily {
public:
    // The timer every synchronous read holds still while it waits.
    InstrumentTimer* PollTimer = nullptr;
    // Bytes the last request's answer has; each request keeps its own, so a read that waits
    // never takes its length from a request made since.
    int ExpectedLength = 0;
    // The last synchronous answer, used once by the read that asked for it.
    QByteArray AnswerBuffer;

    // The value request of the instrument.
    virtual modbus::Request ValueRequest(const clsInstrument& instrument) const = 0;
    int RefreshInstrument(clsInstrument& instrument) override;
    // Checks the answer against the instrument's value request, then applies it.
    void InstrumentValue(clsInstrument& instrument, const QByteArray& answer) override;
    // Applies an answer already paired with the instrument's value request, or the fault that
    // stood in its place (the answer is empty then).
    virtual void ApplyAnswer(clsInstrument& instrument, const QByteArray& answer,
                             std::optional<modbus::Fault> fault) = 0;

protected:
    // The request and wait of a synchronous read into AnswerBuffer (empty without an answer
    // of its own); the poll timer is held meanwhile.
    void Transaction(const modbus::Request& request);
    // A limit or the set point read synchronously, scaled by the instrument's decimals.
    std::optional<double> ReadRegister(clsInstrument& instrument, std::uint16_t reg, int registers);
    // The controllers' value answer.
    void DecodeSingle(clsInstrument& instrument, const QByteArray& answer, std::optional<modbus::Fault> fault,
                      int decimalsAt, int valueAt, int setPointAt, const ErrorWord* errors,
                      std::size_t errorCount);
};

class TLK43 : public ModbusFamily {
public:
    TLK43();
    QString ClassName() const override { return QStringLiteral("TLK43"); }
    modbus::Request ValueRequest(const clsInstrument& instrument) const override;
    void InstrumentValue(clsInstrument& instrument, const QByteArray& answer) override;
    void ApplyAnswer(clsInstrument& instrument, const QByteArray& answer,
                     std::optional<modbus::Fault> fault) override;
    std::optional<double> ReadMinMax(clsInstrument& instrument, bool max) override;
    std::optional<double> ReadSetPoint(clsInstrument& instrument) override;
};

class THP94 : public ModbusFamily {
public:
    THP94();
    QString ClassName() const override { return QStringLiteral("THP94"); }
    modbus::Request ValueRequest(const clsInstrument& instrument) const override;
    void InstrumentValue(clsInstrument& instrument, const QByteArray& answer) override;
    void ApplyAnswer(clsInstrument& instrument, const QByteArray& answer,
                     std::optional<modbus::Fault> fault) override;
    std::optional<double> ReadMinMax(clsInstrument& instrument, bool max) override;
};

class TDA08 : public ModbusFamily {
public:
    TDA08();
    QString ClassName() const override { return QStringLiteral("TDA04/08"); }
    // The group of four channels the instrument's channel is in.
    modbus::Request ValueRequest(const clsInstrument& instrument) const override;
    void ApplyAnswer(clsInstrument& instrument, const QByteArray& answer,
                     std::optional<modbus::Fault> fault) override;
    std::optional<double> ReadMinMax(clsInstrument& instrument, bool max) override;
    // The instruments of the same unit keyed address "." channel ("3.2"); the first of a key
    // wins; exclude leaves the instrument itself out.
    static std::map<QString, clsInstrument*> GetSiblings(const clsInstrument& instrument, bool exclude);
};

class Emerson : public InstrumentFamily {
public:
    Emerson();
    QString ClassName() const override { return QStringLiteral("Emerson"); }
    int RefreshInstrument(clsInstrument&) override { return 0; }
    void InstrumentValue(clsInstrument&, const QByteArray&) override {}
};

// Fills gFamilies with the four drivers in their fixed order.
void MakeFamilies();

} // namespace orbel
