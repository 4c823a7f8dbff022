#include "platform/QtSerialPort.h"

#include <QFile>
#include <QMetaObject>
#include <QSerialPort>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace orbel {

// The thread that reads the line: it waits on the line's descriptor and on a pipe that tells
// it to end, reads what came and posts it to the program's thread.
class QtSerialPort::Reader {
public:
    Reader(QtSerialPort& port, int line, unsigned opening) : line_(line) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) {
            ::close(line_);
            line_ = -1;
            return;
        }
        wakeRead_ = ends[0];
        wakeWrite_ = ends[1];
        // The port outlives its reader: it ends the reader before it goes.
        QtSerialPort* target = &port;
        thread_ = std::thread([this, target, opening] { Run(target, opening); });
    }
    ~Reader() {
        if (thread_.joinable()) {
            const char end = 0;
            while (::write(wakeWrite_, &end, 1) < 0 && errno == EINTR) {
            }
            thread_.join();
        }
        for (int fd : {line_, wakeRead_, wakeWrite_})
            if (fd >= 0) ::close(fd);
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    bool Running() const { return thread_.joinable(); }

private:
    void Run(QtSerialPort* port, unsigned opening) {
        // The port object lives on the program's thread: the pieces go there queued, in order.
        pollfd fds[2] = {{line_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        for (;;) {
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                break;
            }
            if (fds[1].revents != 0) return;
            if (fds[0].revents == 0) continue;
            char bytes[4096];
            const ssize_t n = ::read(line_, bytes, sizeof bytes);
            if (n > 0) {
                port->lineBytes_.fetch_add(n);
                QByteArray piece(bytes, static_cast<qsizetype>(n));
                QMetaObject::invokeMethod(
                    port, [port, piece, opening] { port->Take(piece, opening); }, Qt::QueuedConnection);
                continue;
            }
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            // The line went away (an unplugged adapter, the far end of a pseudo-terminal gone).
            const QString why = n == 0 ? QStringLiteral("The line was hung up")
                                       : QString::fromLocal8Bit(std::strerror(errno));
            QMetaObject::invokeMethod(
                port, [port, why, opening] { port->LineGone(opening, why); }, Qt::QueuedConnection);
            return;
        }
    }

    int line_ = -1;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    std::thread thread_;
};

QtSerialPort::QtSerialPort(DeviceResolver device) : device_(std::move(device)) {
    line_ = new QSerialPort(this);
    // A line that goes away (an unplugged adapter) is closed; the owner's open state shows it.
    QObject::connect(line_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        if (e == QSerialPort::ResourceError && line_->isOpen()) {
            SetErrorText(line_->errorString());
            Close();
        }
    });
}

QtSerialPort::~QtSerialPort() {
    reader_.reset();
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
    // The reader's descriptor is opened first: Qt SerialPort makes the line exclusive once it
    // has opened it, and then no other opening is let through (but the superuser's).
    const QString path = device.startsWith(QLatin1Char('/')) ? device : QStringLiteral("/dev/") + device;
    const int read = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (read < 0) {
        SetErrorText(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    line_->setPortName(device);
    // Qt SerialPort sets the line up and writes; the reader reads through its own descriptor.
    if (!line_->open(QIODevice::WriteOnly)) {
        SetErrorText(line_->errorString());
        ::close(read);
        return false;
    }
    line_->setBaudRate(BaudRate());
    line_->setDataBits(QSerialPort::Data8);
    line_->setParity(QSerialPort::NoParity);
    line_->setStopBits(QSerialPort::OneStop);
    line_->setFlowControl(QSerialPort::NoFlowControl);
    // A line opened for writing alone has its receiver off: the reader's line receives.
    termios settings{};
    bool receiving = ::tcgetattr(read, &settings) == 0;
    if (receiving) {
        settings.c_cflag |= CREAD;
        receiving = ::tcsetattr(read, TCSANOW, &settings) == 0;
    }
    if (!receiving) {
        SetErrorText(QString::fromLocal8Bit(std::strerror(errno)));
        ::close(read);
        line_->close();
        return false;
    }
    reader_ = std::make_unique<Reader>(*this, read, ++opening_);
    if (!reader_->Running()) {
        reader_.reset();
        line_->close();
        SetErrorText(QStringLiteral("The line cannot be read"));
        return false;
    }
    return true;
}

void QtSerialPort::CloseLine() {
    reader_.reset();
    // A piece the reader posted before it ended belongs to this opening, not the next.
    ++opening_;
    line_->close();
}

void QtSerialPort::Take(const QByteArray& bytes, unsigned opening) {
    if (opening == opening_ && IsOpen()) Arrived(bytes);
}

void QtSerialPort::LineGone(unsigned opening, const QString& why) {
    if (opening != opening_ || !IsOpen()) return;
    SetErrorText(why);
    Close();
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
