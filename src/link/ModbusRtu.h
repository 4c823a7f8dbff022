#pragma once
// Modbus RTU as the instruments bus speaks it: function 03 (read holding registers), every
// frame closed by the Modbus CRC-16, low byte first. Frames are built and checked here only.

#include <QByteArray>
#include <cstdint>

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

// Why an answer was not applied; each kind is counted.
enum class Fault { Length, Address, Function, Crc };
struct FaultCounts {
    int length = 0, address = 0, function = 0, crc = 0;
    int Total() const { return length + address + function + crc; }
};
FaultCounts& gFaults();
void Count(Fault fault);

} // namespace modbus

} // namespace orbel
