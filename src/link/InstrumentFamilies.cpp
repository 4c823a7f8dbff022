/*
 * Talks to the instruments on the bus and turns their register words into values, set points,
 * limits and error words. Polling runs in two halves: RefreshInstrument sends the family's
 * ValueRequest and returns at once, and the answer comes back later through InstrumentValue, which
 * checks it and hands it to ApplyAnswer. Limits and set points are read synchronously instead:
 * ReadRegister waits in Transaction and takes the result out of AnswerBuffer. The two ways share
 * the instrument's Decimals, which DecodeSingle stores from a value answer and ReadRegister later
 * scales with, so a value should have been decoded before a limit is read.
 */
#include "link/InstrumentFamilies.h"

#include "link/InstrumentTimer.h"
#include "link/ModbusMaster.h"
#include "link/ModbusRtu.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/clsInstrument.h"
#include "platform/Prompter.h"
#include "platform/SerialPort.h"
#include "shell/Translate.h"

#include <cmath>
#include <utility>

namespace orbel {

namespace {

// The codes are compared with the raw register word, before any decimals are applied, and must
// match exactly: 10000 is an error, 9999 still a reading.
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
    // Null tells the caller that the word is a reading.
    return nullptr;
}

double Scaled(int raw, int decimals) {
    // A raw 235 with one decimal is 23.5.
    return raw / std::pow(10.0, decimals);
}

QString OrSimilar(const char* model) {
    // The translated words follow directly, so the model text has to bring its own blank at the
    // end.
    return QString::fromLatin1(model) + Translate(QStringLiteral("or similar"));
}

} // namespace

int InstrumentAddress(const clsInstrument& instrument) {
    return static_cast<int>(instrument.InstrumentNumber);
}

int InstrumentChannel(const clsInstrument& instrument) {
    // The number is a float, and 3.3 is held as slightly less than 3.3. Times ten and rounded it
    // is 33, less 30 is channel 3; cutting off would give 32 and channel 2.
    const long tenths = std::lround(static_cast<double>(instrument.InstrumentNumber) * 10.0);
    const long whole = static_cast<long>(InstrumentAddress(instrument)) * 10;
    return static_cast<int>(tenths - whole);
}

// -- the common part ---------------------------------------------------------------------------

int ModbusFamily::RefreshInstrument(clsInstrument& instrument) {
    const modbus::Request request = ValueRequest(instrument);
    ExpectedLength = request.AnswerLength();
    // With no port, or a closed one, nothing is sent and the result is still 0, so the return
    // value does not tell whether a request went out.
    if (Control && Control->IsOpen()) ModbusMaster::Of(*Control).Send(request);
    return 0;
}

void ModbusFamily::InstrumentValue(clsInstrument& instrument, const QByteArray& answer) {
    // The request is built anew from the instrument's present number, not remembered from the
    // sending. A faulty answer is counted and passed on as empty bytes, so no decoder reads from
    // it.
    const std::optional<modbus::Fault> fault = modbus::Check(ValueRequest(instrument), answer);
    if (fault) modbus::Count(*fault);
    ApplyAnswer(instrument, fault ? QByteArray() : answer, fault);
}

void ModbusFamily::Transaction(const modbus::Request& request) {
    // Emptied before the port is tested: with a closed line the caller finds no answer rather than
    // an older one.
    AnswerBuffer.clear();
    if (!Control || !Control->IsOpen()) return;
    // No poll may go out on the line while this read waits for its answer. A stop of polling
    // during the wait (the Logger's stop, the status panel, the exit) holds afterwards.
    const InstrumentTimerHold hold(PollTimer);
    AnswerBuffer = ModbusMaster::Of(*Control).Transact(request).value_or(QByteArray());
}

std::optional<double> ModbusFamily::ReadRegister(clsInstrument& instrument, std::uint16_t reg,
                                                 int registers) {
    const modbus::Request request{InstrumentAddress(instrument), reg, static_cast<std::uint16_t>(registers)};
    ExpectedLength = request.AnswerLength();
    Transaction(request);
    // The answer is taken out of the buffer, so a later InstrumentValue call with empty bytes
    // cannot mistake it for a value answer.
    const QByteArray answer = std::exchange(AnswerBuffer, QByteArray());
    if (answer.isEmpty()) return std::nullopt;
    // Address, function and byte count fill bytes 0 to 2, so the first register starts at 3. Only
    // that register is used, even when more were asked for. A raw 1500 with one decimal gives 150.
    return Scaled(modbus::WordFromChars(answer, 3), instrument.Decimals);
}

// The offsets count from 0 within the whole answer; a negative setPointAt means that the answer
// carries no set point. For offsets 3, 5 and 9 and the words 1, 235 and 250 there, the value is
// 23.5 and the set point 25.
void ModbusFamily::DecodeSingle(clsInstrument& instrument, const QByteArray& answer,
                                std::optional<modbus::Fault> fault, int decimalsAt, int valueAt,
                                int setPointAt, const ErrorWord* errors, std::size_t errorCount) {
    // An exception answer of the value's length changes nothing; any other fault empties
    // the value and keeps the last error word.
    if (fault == modbus::Fault::Function) return;
    if (fault) {
        instrument.SetValue(std::nullopt);
        return;
    }
    // The decimals come first because both value and set point are scaled by them. Outside 0 to 3
    // the value is emptied, while Decimals and the error word keep what they had.
    const int decimals = modbus::WordFromChars(answer, decimalsAt);
    if (decimals < 0 || decimals > 3) {
        instrument.SetValue(std::nullopt);
        return;
    }
    instrument.Decimals = static_cast<std::int16_t>(decimals);
    const int raw = modbus::WordFromChars(answer, valueAt);
    // An error word empties the value and leaves the set point untouched.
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

modbus::Request TLK43::ValueRequest(const clsInstrument& instrument) const {
    // Two registers, value then decimals; they land at bytes 3 and 5 of the answer, which
    // ApplyAnswer relies on.
    return {InstrumentAddress(instrument), 0x0200, 2};
}

void TLK43::InstrumentValue(clsInstrument& instrument, const QByteArray& answer) {
    // Empty bytes mean that the answer waits in AnswerBuffer. It is taken out there, so it is
    // applied once at most.
    const QByteArray text = answer.isEmpty() ? std::exchange(AnswerBuffer, QByteArray()) : answer;
    ModbusFamily::InstrumentValue(instrument, text);
}

void TLK43::ApplyAnswer(clsInstrument& instrument, const QByteArray& answer,
                        std::optional<modbus::Fault> fault) {
    // Bytes 4-5 the value, 6-7 the decimals.
    DecodeSingle(instrument, answer, fault, 5, 3, -1, kTlkErrors, std::size(kTlkErrors));
}

std::optional<double> TLK43::ReadMinMax(clsInstrument& instrument, bool max) {
    const std::optional<double> limit = ReadRegister(instrument, max ? 0x0098 : 0x0094, 1);
    // A limit read as 0 is returned but not stored, so the instrument keeps its earlier one. No
    // value at all means that no answer came.
    if (limit && *limit != 0) {
        if (max)
            instrument.SetMax(*limit);
        else
            instrument.SetMin(*limit);
    }
    return limit;
}

std::optional<double> TLK43::ReadSetPoint(clsInstrument& instrument) {
    // The set point is not in this controller's value answer and needs its own read. A 0 is
    // returned without being stored, as with the limits.
    const std::optional<double> setPoint = ReadRegister(instrument, 0x2802, 2);
    if (setPoint && *setPoint != 0) instrument.SetV = setPoint;
    return setPoint;
}

// -- THP94 -------------------------------------------------------------------------------------

THP94::THP94() {
    Description = OrSimilar("Tecnologic THP94 ");
}

modbus::Request THP94::ValueRequest(const clsInstrument& instrument) const {
    // Four registers: register n, counted from 0, starts at byte 3 + 2n. The third one is not
    // used.
    return {InstrumentAddress(instrument), 0x0200, 4};
}

void THP94::InstrumentValue(clsInstrument& instrument, const QByteArray& answer) {
    const QByteArray text = answer.isEmpty() ? std::exchange(AnswerBuffer, QByteArray()) : answer;
    ModbusFamily::InstrumentValue(instrument, text);
}

void THP94::ApplyAnswer(clsInstrument& instrument, const QByteArray& answer,
                        std::optional<modbus::Fault> fault) {
    // Bytes 4-5 the decimals, 6-7 the value, 10-11 the set point.
    DecodeSingle(instrument, answer, fault, 3, 5, 9, kThpErrors, std::size(kThpErrors));
}

std::optional<double> THP94::ReadMinMax(clsInstrument& instrument, bool max) {
    // Scaled with the decimals of the last decoded value answer; a 0 is returned but leaves the
    // stored limit alone.
    const std::optional<double> limit = ReadRegister(instrument, max ? 0x0098 : 0x0094, 1);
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

modbus::Request TDA08::ValueRequest(const clsInstrument& instrument) const {
    // Instrument 3.2 asks for channels 1 to 4, instrument 3.6 for 5 to 8.
    const std::uint16_t first = InstrumentChannel(instrument) <= 4 ? 0x0200 : 0x0204;
    return {InstrumentAddress(instrument), first, 4};
}

void TDA08::ApplyAnswer(clsInstrument& instrument, const QByteArray& answer,
                        std::optional<modbus::Fault> fault) {
    // One answer serves the whole group, the asking instrument included, hence no exclusion. For
    // 3.6 the keys run from "3.5" to "3.8", and 3.6 itself is n = 1 with its word at byte 5.
    const std::map<QString, clsInstrument*> siblings = GetSiblings(instrument, false);
    const int address = InstrumentAddress(instrument);
    const int firstChannel = InstrumentChannel(instrument) <= 4 ? 1 : 5;
    const bool valid = !fault;
    for (int n = 0; n < 4; ++n) {
        const auto it =
            siblings.find(QString::number(address) + QLatin1Char('.') + QString::number(firstChannel + n));
        if (it == siblings.end()) continue;
        clsInstrument& channel = *it->second;
        channel.ErrorState.clear();
        // A manual channel loses its error word above but keeps its typed value.
        if (channel.Manual) continue;
        // One assignment per channel and answer: the counting of empty readings sees each
        // answer once.
        std::optional<double> value;
        // Any fault, an exception answer included, leaves value empty for the group's channels
        // that are not manual; DecodeSingle differs in that.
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
        // For 3.2 this is 32 % 30 = 2. Address 0 would divide by zero, and there the tenths
        // already are the channel.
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
    // Cleared first, so a second call does not list the families twice. The new Modbus drivers
    // start with PollTimer null; their constructors set only Description.
    gFamilies().Clear();
    gFamilies().Add(std::make_unique<TLK43>());
    gFamilies().Add(std::make_unique<THP94>());
    gFamilies().Add(std::make_unique<TDA08>());
    gFamilies().Add(std::make_unique<Emerson>());
}

} // namespace orbel
