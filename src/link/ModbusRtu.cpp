/*
 * Builds the read requests for the bus and judges the bytes that come back. ReadRequest closes its
 * frame through WithCrc, Check tests an answer against its request with the same CRC, and
 * WordFromChars reads one register out of a frame. Check only reports a fault; the shared counters
 * change when a caller hands that fault to Count.
 */
#include "link/ModbusRtu.h"

namespace orbel::modbus {

std::uint16_t Crc16(const QByteArray& bytes) {
    std::uint16_t crc = 0xFFFF;
    for (const char c : bytes) {
        // Without the cast, a byte such as 0x83 would be sign-extended where char is signed and
        // would flip the high byte of the CRC too.
        crc ^= static_cast<std::uint8_t>(c);
        for (int bit = 0; bit < 8; ++bit) {
            const bool out = (crc & 1) != 0;
            crc = static_cast<std::uint16_t>(crc >> 1);
            if (out) crc ^= 0xA001;
        }
    }
    return crc;
}

QByteArray WithCrc(QByteArray bytes) {
    const std::uint16_t crc = Crc16(bytes);
    bytes.append(static_cast<char>(crc & 0xFF));
    bytes.append(static_cast<char>(crc >> 8));
    return bytes;
}

bool CrcOk(const QByteArray& frame) {
    if (frame.size() < 3) return false;
    const std::uint16_t crc = Crc16(frame.left(frame.size() - 2));
    return static_cast<std::uint8_t>(frame.at(frame.size() - 2)) == (crc & 0xFF) &&
           static_cast<std::uint8_t>(frame.at(frame.size() - 1)) == (crc >> 8);
}

QByteArray ReadRequest(int address, std::uint16_t first, std::uint16_t count) {
    QByteArray frame;
    frame.append(static_cast<char>(address & 0xFF));
    frame.append(static_cast<char>(kReadHoldingRegisters));
    frame.append(static_cast<char>(first >> 8));
    frame.append(static_cast<char>(first & 0xFF));
    frame.append(static_cast<char>(count >> 8));
    frame.append(static_cast<char>(count & 0xFF));
    return WithCrc(frame);
}

int WordFromChars(const QByteArray& frame, int at) {
    // A register not wholly inside the frame reads as 0, which a caller cannot tell from a
    // register that holds 0.
    if (at < 0 || at + 1 >= frame.size()) return 0;
    const int high = static_cast<std::uint8_t>(frame.at(at));
    const int low = static_cast<std::uint8_t>(frame.at(at + 1));
    const int word = high * 256 + low;
    // FF FE gives 255 * 256 + 254 = 65534, less 65536 is -2; 7F FF stays 32767.
    return high > 127 ? word - 65536 : word;
}

std::optional<Fault> Check(const Request& request, const QByteArray& answer) {
    // The length is tested first: it is at least 5, so the indexes below stay inside the answer.
    if (answer.size() != request.AnswerLength()) return Fault::Length;
    if (static_cast<std::uint8_t>(answer.at(0)) != request.address) return Fault::Address;
    // An exception answer (function 0x83) is a refusal of the device, not a value.
    if (static_cast<std::uint8_t>(answer.at(1)) != kReadHoldingRegisters) return Fault::Function;
    if (static_cast<std::uint8_t>(answer.at(2)) != 2 * request.count) return Fault::Length;
    if (!CrcOk(answer)) return Fault::Crc;
    return std::nullopt;
}

FaultCounts& gFaults() {
    static FaultCounts counts;
    return counts;
}

void Count(Fault fault) {
    FaultCounts& c = gFaults();
    switch (fault) {
    case Fault::Length:
        ++c.length;
        break;
    case Fault::Address:
        ++c.address;
        break;
    case Fault::Function:
        ++c.function;
        break;
    case Fault::Crc:
        ++c.crc;
        break;
    case Fault::Late:
        ++c.late;
        break;
    case Fault::Held:
        ++c.held;
        break;
    case Fault::Resting:
        ++c.resting;
        break;
    }
}

} // namespace orbel::modbus
