#include "link/InstrumentFamilies.h"

#include "link/InstrumentTimer.h"
#include "link/ModbusRtu.h"
#include "model/ModelQueries.h"
#include "model/clsInstrument.h"
#include "platform/Prompter.h"
#include "platform/Scheduler.h"
#include "platform/SerialPort.h"
#include "shell/Translate.h"

#include <QCoreApplication>
#include <cmath>

namespace orbel {

namespace {

constexpr int kSyncWaitMs = 400;

const ErrorWord kTlkErrors[] = {
    {-10000, "underflow"}, {10000, "overflow"}, {10001, "probe deficiency"}, {10002, "loop break alaram"}};
const ErrorWord kThpErrors[] = {
    {-1000, "underflow"}, {10000, "overflow"}, {10001, "probe deficiency"}, {10002, "loop break alaram"}};
const ErrorWord kTdaErrors[] = {{-10000, "underrange or shortcircuit"},
                                {10000, "overflow or disconnected"},
                                {10003, "channel is not enabled"}};

const char* ErrorOf(int raw, const ErrorWord* errors, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        if (errors[i].raw == raw) return errors[i].word;
    return nullptr;
}

double Scaled(int raw, int decimals) {
    return raw / std::pow(10.0, decimals);
}

QString OrSimilar(const char* model) {
    return QString::fromLatin1(model) + Translate(QStringLiteral("or similar"));
}

// Whether an answer of the expected length comes from the address with function 03 and a good
// CRC; each refusal is counted.
bool Acceptable(const QByteArray& answer, int length, int address) {
    if (answer.size() != length) {
        modbus::Count(modbus::Fault::Length);
        return false;
    }
    if (static_cast<std::uint8_t>(answer.at(0)) != address) {
        modbus::Count(modbus::Fault::Address);
        return false;
    }
    if (static_cast<std::uint8_t>(answer.at(1)) != modbus::kReadHoldingRegisters) {
        modbus::Count(modbus::Fault::Function);
        return false;
    }
    if (!modbus::CrcOk(answer)) {
        modbus::Count(modbus::Fault::Crc);
        return false;
    }
    return true;
}

} // namespace

int InstrumentAddress(const clsInstrument& instrument) {
    return static_cast<int>(instrument.InstrumentNumber);
}

int InstrumentChannel(const clsInstrument& instrument) {
    const long tenths = std::lround(static_cast<double>(instrument.InstrumentNumber) * 10.0);
    const long whole = static_cast<long>(InstrumentAddress(instrument)) * 10;
    return static_cast<int>(tenths - whole);
}

// -- the common part ---------------------------------------------------------------------------

bool ModbusFamily::Send(const QByteArray& frame) {
    if (!Control || !Control->IsOpen()) return false;
    return Control->Write(frame);
}

void ModbusFamily::Transaction(const QByteArray& frame, bool holdTimer) {
    if (!Control || !Control->IsOpen()) return;
    const bool wasEnabled = holdTimer && PollTimer && PollTimer->Enabled();
    if (holdTimer && PollTimer) PollTimer->SetEnabled(false);
    Control->ReadAll();
    Control->Write(frame);
    const std::uint32_t start = timeGetTime();
    while (Control->BytesWaiting() < ExpectedLength && timeGetTime() - start < kSyncWaitMs) {
        // The line's bytes arrive through the event loop; the wait is the read's own time-out.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        gScheduler().Sleep(5);
    }
    AnswerBuffer = Control->Read(ExpectedLength);
    if (holdTimer && PollTimer) PollTimer->SetEnabled(wasEnabled);
}

std::optional<double> ModbusFamily::ReadRegister(clsInstrument& instrument, std::uint16_t reg, int registers,
                                                 bool holdTimer) {
    ExpectedLength = modbus::AnswerLength(registers);
    AnswerBuffer.clear();
    Transaction(
        modbus::ReadRequest(InstrumentAddress(instrument), reg, static_cast<std::uint16_t>(registers)),
        holdTimer);
    const QByteArray answer = AnswerBuffer;
    AnswerBuffer.clear();
    if (answer.size() != ExpectedLength || !modbus::CrcOk(answer)) return std::nullopt;
    return Scaled(modbus::WordFromChars(answer, 3), instrument.Decimals);
}

void ModbusFamily::DecodeSingle(clsInstrument& instrument, const QByteArray& answer, int length,
                                int decimalsAt, int valueAt, int setPointAt, const ErrorWord* errors,
                                std::size_t errorCount) {
    if (answer.size() != length) {
        modbus::Count(modbus::Fault::Length);
        instrument.SetValue(std::nullopt);
        return;
    }
    if (static_cast<std::uint8_t>(answer.at(0)) != InstrumentAddress(instrument)) {
        modbus::Count(modbus::Fault::Address);
        instrument.SetValue(std::nullopt);
        return;
    }
    // An exception answer of the value's length changes nothing.
    if (static_cast<std::uint8_t>(answer.at(1)) != modbus::kReadHoldingRegisters) {
        modbus::Count(modbus::Fault::Function);
        return;
    }
    if (!modbus::CrcOk(answer)) {
        modbus::Count(modbus::Fault::Crc);
        instrument.SetValue(std::nullopt);
        return;
    }
    const int decimals = modbus::WordFromChars(answer, decimalsAt);
    if (decimals < 0 || decimals > 3) {
        instrument.SetValue(std::nullopt);
        return;
    }
    instrument.Decimals = static_cast<std::int16_t>(decimals);
    const int raw = modbus::WordFromChars(answer, valueAt);
    if (const char* word = ErrorOf(raw, errors, errorCount)) {
        instrument.ErrorState = QString::fromLatin1(word);
        instrument.SetValue(std::nullopt);
        return;
    }
    instrument.ErrorState.clear();
    if (setPointAt >= 0) instrument.SetV = Scaled(modbus::WordFromChars(answer, setPointAt), decimals);
    instrument.SetValue(Scaled(raw, decimals));
}

// -- TLK43 -------------------------------------------------------------------------------------

TLK43::TLK43() {
    Description = OrSimilar("Tecnologic TLK43 ");
}

int TLK43::RefreshInstrument(clsInstrument& instrument) {
    ExpectedLength = modbus::AnswerLength(2);
    Send(modbus::ReadRequest(InstrumentAddress(instrument), 0x0200, 2));
    return 0;
}

void TLK43::InstrumentValue(clsInstrument& instrument, const QByteArray& answer) {
    const QByteArray text = answer.isEmpty() ? AnswerBuffer : answer;
    AnswerBuffer.clear();
    // Bytes 4-5 the value, 6-7 the decimals.
    DecodeSingle(instrument, text, modbus::AnswerLength(2), 5, 3, -1, kTlkErrors, std::size(kTlkErrors));
}

std::optional<double> TLK43::ReadMinMax(clsInstrument& instrument, bool max) {
    const std::optional<double> limit = ReadRegister(instrument, max ? 0x0098 : 0x0094, 1, true);
    if (limit && *limit != 0) {
        if (max)
            instrument.SetMax(*limit);
        else
            instrument.SetMin(*limit);
    }
    return limit;
}

std::optional<double> TLK43::ReadSetPoint(clsInstrument& instrument) {
    const std::optional<double> setPoint = ReadRegister(instrument, 0x2802, 2, true);
    if (setPoint && *setPoint != 0) instrument.SetV = setPoint;
    return setPoint;
}

// -- THP94 -------------------------------------------------------------------------------------

THP94::THP94() {
    Description = OrSimilar("Tecnologic THP94 ");
}

int THP94::RefreshInstrument(clsInstrument& instrument) {
    ExpectedLength = modbus::AnswerLength(4);
    Send(modbus::ReadRequest(InstrumentAddress(instrument), 0x0200, 4));
    return 0;
}

void THP94::InstrumentValue(clsInstrument& instrument, const QByteArray& answer) {
    const QByteArray text = answer.isEmpty() ? AnswerBuffer : answer;
    AnswerBuffer.clear();
    // Bytes 4-5 the decimals, 6-7 the value, 10-11 the set point.
    DecodeSingle(instrument, text, modbus::AnswerLength(4), 3, 5, 9, kThpErrors, std::size(kThpErrors));
}

std::optional<double> THP94::ReadMinMax(clsInstrument& instrument, bool max) {
    const std::optional<double> limit = ReadRegister(instrument, max ? 0x0098 : 0x0094, 1, false);
    if (limit && *limit != 0) {
        if (max)
            instrument.SetMax(*limit);
        else
            instrument.SetMin(*limit);
    }
    return limit;
}

// -- TDA04/08 ----------------------------------------------------------------------------------

TDA08::TDA08() {
    Description = OrSimilar("Tecnologic TDA04, TDA08 ");
}

int TDA08::RefreshInstrument(clsInstrument& instrument) {
    ExpectedLength = modbus::AnswerLength(4);
    const std::uint16_t first = InstrumentChannel(instrument) <= 4 ? 0x0200 : 0x0204;
    Send(modbus::ReadRequest(InstrumentAddress(instrument), first, 4));
    return 0;
}

void TDA08::InstrumentValue(clsInstrument& instrument, const QByteArray& answer) {
    const std::map<QString, clsInstrument*> siblings = GetSiblings(instrument, false);
    const int address = InstrumentAddress(instrument);
    const int firstChannel = InstrumentChannel(instrument) <= 4 ? 1 : 5;
    const bool valid = Acceptable(answer, modbus::AnswerLength(4), address);
    for (int n = 0; n < 4; ++n) {
        const auto it =
            siblings.find(QString::number(address) + QLatin1Char('.') + QString::number(firstChannel + n));
        if (it == siblings.end()) continue;
        clsInstrument& channel = *it->second;
        channel.ErrorState.clear();
        if (channel.Manual) continue;
        // One assignment per channel and answer: the counting of empty readings sees each
        // answer once.
        std::optional<double> value;
        if (valid) {
            const int raw = modbus::WordFromChars(answer, 3 + 2 * n);
            if (const char* word = ErrorOf(raw, kTdaErrors, std::size(kTdaErrors)))
                channel.ErrorState = QString::fromLatin1(word);
            else
                value = Scaled(raw, channel.Decimals);
        }
        channel.SetValue(value);
    }
}

std::optional<double> TDA08::ReadMinMax(clsInstrument& instrument, bool max) {
    (void)instrument, (void)max;
    MsgBox(QStringLiteral("This functionality is not applicable to ") + ClassName() + QLatin1Char('!'),
           MsgButtons::OK, MsgIcon::Exclamation);
    return std::nullopt;
}

std::map<QString, clsInstrument*> TDA08::GetSiblings(const clsInstrument& instrument, bool exclude) {
    std::map<QString, clsInstrument*> out;
    const int address = InstrumentAddress(instrument);
    for (auto* other : ObjectsOfClass<clsInstrument>(clsInstrument::kClassName, nullptr, true)) {
        if (other->FamilyName != QLatin1String("TDA04/08") || InstrumentAddress(*other) != address) continue;
        if (exclude && other == &instrument) continue;
        const long tenths = std::lround(static_cast<double>(other->InstrumentNumber) * 10.0);
        const long base = std::lround(static_cast<double>(address) * 10.0);
        const long channel = base != 0 ? tenths % base : tenths;
        out.emplace(QString::number(address) + QLatin1Char('.') + QString::number(channel), other);
    }
    return out;
}

// -- Emerson -----------------------------------------------------------------------------------

Emerson::Emerson() {
    Description = OrSimilar("Emerson density meter ");
}

void MakeFamilies() {
    gFamilies().Clear();
    gFamilies().Add(std::make_unique<TLK43>());
    gFamilies().Add(std::make_unique<THP94>());
    gFamilies().Add(std::make_unique<TDA08>());
    gFamilies().Add(std::make_unique<Emerson>());
}

} // namespace orbel
