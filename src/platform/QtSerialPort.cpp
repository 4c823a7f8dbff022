#include "platform/QtSerialPort.h"

#include <QSerialPort>

namespace orbel {

QtSerialPort::QtSerialPort(DeviceResolver device) : device_(std::move(device)) {
    line_ = new QSerialPort(this);
    QObject::connect(line_, &QSerialPort::readyRead, this, [this] { Arrived(line_->readAll()); });
    // A line that goes away (an unplugged adapter) is closed; the owner's open state shows it.
    QObject::connect(line_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        if (e == QSerialPort::ResourceError && line_->isOpen()) {
            SetErrorText(line_->errorString());
            Close();
        }
    });
}

QtSerialPort::~QtSerialPort() {
    if (line_->isOpen()) line_->close();
}

QString QtSerialPort::Device() const {
    return device_ ? device_(PortNumber()) : QString();
}

bool QtSerialPort::OpenLine() {
    const QString device = Device();
    if (device.isEmpty()) {
        SetErrorText(QStringLiteral("No device for port %1").arg(PortNumber()));
        return false;
    }
    line_->setPortName(device);
    if (!line_->open(QIODevice::ReadWrite)) {
        SetErrorText(line_->errorString());
        return false;
    }
    line_->setBaudRate(BaudRate());
    line_->setDataBits(QSerialPort::Data8);
    line_->setParity(QSerialPort::NoParity);
    line_->setStopBits(QSerialPort::OneStop);
    line_->setFlowControl(QSerialPort::NoFlowControl);
    return true;
}

void QtSerialPort::CloseLine() {
    line_->close();
}

bool QtSerialPort::IsOpen() const {
    return line_->isOpen();
}

bool QtSerialPort::Write(QByteArrayView bytes) {
    if (!line_->isOpen()) return false;
    if (line_->write(bytes.data(), bytes.size()) != bytes.size()) return false;
    // The few bytes of a command go out now, without waiting for the event loop.
    line_->flush();
    return true;
}

} // namespace orbel
