/*
 * Holds the state that the kinds of serial line share and leaves the device work to OpenLine and
 * CloseLine. Arrived queues incoming bytes at the end of waiting_ and Read takes them from the
 * front. Unread bytes outlive Close and are dropped at the next Open.
 */
#include "platform/SerialPort.h"

#include <utility>

namespace orbel {

SerialPort::~SerialPort() = default;

bool SerialPort::SetPortNumber(int number, QString* error) {
    QString why;
    if (IsOpen())
        why = QStringLiteral("Operation not valid while port is open!");
    else if (number < 0 || number > kNoPort)
        why = QStringLiteral("Invalid port number");
    // A refused number leaves number_ as it was; 0 and 999 are accepted here, though Open refuses
    // both.
    if (!why.isEmpty()) {
        if (error) *error = why;
        return false;
    }
    number_ = number;
    return true;
}

bool SerialPort::Open() {
    if (IsOpen()) return true;
    error_.clear();
    if (!Assigned(number_)) {
        error_ = QStringLiteral("No port assigned");
        return false;
    }
    // What waited from an earlier opening belongs to that one.
    waiting_.clear();
    if (!OpenLine()) return false;
    ++opens_;
    return true;
}

void SerialPort::Close() {
    if (!IsOpen()) return;
    CloseLine();
    ++closes_;
}

QByteArray SerialPort::Read(qint64 count) {
    if (count <= 0) return {};
    if (count >= waiting_.size()) return std::exchange(waiting_, QByteArray());
    QByteArray out = waiting_.left(count);
    waiting_.remove(0, count);
    return out;
}

void SerialPort::Arrived(QByteArrayView bytes) {
    if (bytes.isEmpty()) return;
    arrivedBytes_ += bytes.size();
    waiting_.append(bytes);
    if (waiting_.size() > kMaxWaiting) waiting_.remove(0, waiting_.size() - kMaxWaiting);
    // Raised after the bytes are queued, so a handler can read them, and once per call however
    // many event characters came.
    if (eventChar_ >= 0 && eventChar_ <= 255 && bytes.contains(static_cast<char>(eventChar_)))
        emit Received();
}

} // namespace orbel
