/*
 * Passes bytes straight from one end's Write to its open peer's Arrived, before Write returns.
 */
#include "platform/MemorySerialPort.h"

namespace orbel {

MemorySerialPort::~MemorySerialPort() {
    // The peer holds a plain pointer back, which would dangle.
    if (peer_ && peer_->peer_ == this) peer_->peer_ = nullptr;
}

void MemorySerialPort::Connect(MemorySerialPort& a, MemorySerialPort& b) {
    if (a.peer_ && a.peer_->peer_ == &a) a.peer_->peer_ = nullptr;
    if (b.peer_ && b.peer_->peer_ == &b) b.peer_->peer_ = nullptr;
    a.peer_ = &b;
    b.peer_ = &a;
}

bool MemorySerialPort::OpenLine() {
    if (openFails_) {
        SetErrorText(QStringLiteral("The device does not exist"));
        return false;
    }
    open_ = true;
    return true;
}

bool MemorySerialPort::Write(QByteArrayView bytes) {
    if (!open_) return false;
    written_.append(bytes);
    // With no open peer the bytes are only recorded, and the result is still true.
    if (peer_ && peer_->open_) peer_->Arrived(bytes);
    return true;
}

} // namespace orbel
