#pragma once
// Modbus RTU as the instruments bus speaks it: function 03 (read holding registers), every
// frame closed by the Modbus CRC-16, low byte first. Frames are built and checked here only.

#include <QByteArray>
#include <cstdint>
#include <optional>

namespace orbel {

namespace modbus {

constexpr std::uint8_t kReadHoldingRegisters = 0x03;

// CRC-16/Modbus of the bytes: start 0xFFFF, reflected polynomial 0xA001.
std::uint16_t Crc16(const QByteArray& bytes);
// The bytes with their CRC appended, low byte first.
QByteArray WithCrc(QByteArray bytes);
// Whether the last two bytes are the CRC of the bytes before them.
bool CrcOk(const QByteArray& frame);
// A read of count registers from register first of the device at address.
QByteArray ReadRequest(int address, std::uint16_t first, std::uint16_t count);
// The length of the answer to such a read: address, function, count, the registers, CRC.
constexpr int AnswerLength(int registers) {
    return 5 + 2 * registers;
}
// The signed 16-bit register at byte index at (0-based), high byte first.
int WordFromChars(const QByteArray& frame, int at);

// A read of count holding registers from register first of the device at address.
struct Request {
    int address = 0;
    std::uint16_t first = 0;
    std::uint16_t count = 0;
    QByteArray Frame() const { return ReadRequest(address, first, count); }
    int AnswerLength() const { return modbus::AnswerLength(count); }
};

// Why an answer was not applied; each kind is counted. Late: the bytes are the answer of an
// earlier request that ended without it. Held: no request went out, as an earlier read of the
// device that ended without its answer may still be answered and its answer would look like
// this one's (an answer carries no register number: the two channel groups of a unit are told
// apart only by when they answer); a held request is no fault of the line and is not in Total.
// Resting: no poll went out, as the device has not answered the requests before and is asked
// only now and then; not in Total either.
enum class Fault { Length, Address, Function, Crc, Late, Held, Resting };
struct FaultCounts {
    int length = 0, address = 0, function = 0, crc = 0, late = 0;
    int held = 0;
    int resting = 0;
    int taken = 0;  // answers taken as the answer of their request, beside the faults
    int waited = 0; // ticks a poll waited, the line kept for the answer of an earlier request
    int Total() const { return length + address + function + crc + late; }
};
// Whether the bytes are one answer to the request: its length, the request's address and
// function, the byte count of its registers and a good CRC; the first fault otherwise.
std::optional<Fault> Check(const Request& request, const QByteArray& answer);
FaultCounts& gFaults();
void Count(Fault fault);

} // namespace modbus

} // namespace orbel
