#pragma once
// A serial line of the computer through Qt SerialPort: 8 data bits, no parity, one stop
// bit, no flow control, at the port's baud rate. The device of a port number comes from the
// resolver the owner gives (the program reads it from the product-wide settings).

#include "platform/SerialPort.h"

#include <functional>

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

protected:
    bool OpenLine() override;
    void CloseLine() override;

private:
    DeviceResolver device_;
    QSerialPort* line_ = nullptr;
};

} // namespace orbel
