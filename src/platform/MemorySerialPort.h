#pragma once
// Two ends of a line in memory, for tests: what one end writes arrives at the other when
// that one is open. An end can be told to refuse opening, as a missing device does.

#include "platform/SerialPort.h"

namespace orbel {

class MemorySerialPort : public SerialPort {
public:
    MemorySerialPort() = default;
    ~MemorySerialPort() override;

    // Joins two ends; each forgets an earlier peer.
    static void Connect(MemorySerialPort& a, MemorySerialPort& b);
    MemorySerialPort* Peer() const { return peer_; }

    bool IsOpen() const override { return open_; }
    bool Write(QByteArrayView bytes) override;
    // Bytes that reach this end from outside (a unit talking), as the line would bring them.
    void Inject(QByteArrayView bytes) { Arrived(bytes); }
    // Everything written at this end, in order.
    const QByteArray& Written() const { return written_; }
    void ClearWritten() { written_.clear(); }
    void SetOpenFails(bool fails) { openFails_ = fails; }

protected:
    bool OpenLine() override;
    void CloseLine() override { open_ = false; }

private:
    MemorySerialPort* peer_ = nullptr;
    QByteArray written_;
    bool open_ = false;
    bool openFails_ = false;
};

// A pair of joined ends.
struct MemorySerialPair {
    MemorySerialPair() { MemorySerialPort::Connect(a, b); }
    MemorySerialPort a;
    MemorySerialPort b;
};

} // namespace orbel
