#pragma once
// A serial line of the computer through Qt SerialPort: 8 data bits, no parity, one stop
// bit, no flow control, at the port's baud rate. The device of a port number comes from the
// resolver the owner gives (the program reads it from the product-wide settings).
//
// The line is read by a thread of its own, as bytes come, also while the program is busy (a
// box waits, a long operation runs): each piece it reads is handed to the program's thread in
// the order it came, so that what several lines receive keeps its order across them. Qt
// SerialPort sets the line up and writes to it.

#include "platform/SerialPort.h"

#include <atomic>
#include <functional>
#include <memory>

class QSerialPort;

namespace orbel {

class QtSerialPort : public SerialPort {
public:
    using DeviceResolver = std::function<QString(int portNumber)>;
    explicit QtSerialPort(DeviceResolver device);
    ~QtSerialPort() override;

    bool IsOpen() const override;
    bool Write(QByteArrayView bytes) override;
    // The device the present number names.
    QString Device() const;
    // Bytes the reading thread has taken off the line so far (readable from any thread).
    qint64 LineBytes() const { return lineBytes_.load(); }

protected:
    bool OpenLine() override;
    void CloseLine() override;

private:
    class Reader;
    // The reader's piece, on the program's thread; a piece of an earlier opening is dropped.
    void Take(const QByteArray& bytes, unsigned opening);
    void LineGone(unsigned opening, const QString& why);

    DeviceResolver device_;
    QSerialPort* line_ = nullptr;
    std::unique_ptr<Reader> reader_;
    unsigned opening_ = 0;
    std::atomic<qint64> lineBytes_{0};
};

} // namespace orbel
