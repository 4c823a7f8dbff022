#pragma once
// One serial line as the program uses it: a port number (999: none), the baud rate, open and
// close, the bytes waiting, read, write and one receive signal. The real line (QtSerialPort),
// the in-memory pair of the tests and the replay of a recorded buffer log all derive from it
// and all raise Received the same way, so that nothing above can tell them apart.
//
// The bytes that arrive wait in the port until they are read. Received is raised when the
// event character arrives among them (every port but the instruments bus waits for CR, one
// signal per record end); a port without an event character is polled and never raises it.

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QString>

namespace orbel {

class SerialPort : public QObject {
    Q_OBJECT
public:
    static constexpr int kNoPort = 999;
    static constexpr int kDefaultBaud = 9600;
    static constexpr int kRecordEnd = 13;
    // Bytes kept waiting at most: a line that never sends its event character (a wrong
    // device, noise) cannot fill the memory; the oldest bytes go first.
    static constexpr qsizetype kMaxWaiting = 1 << 20;

    ~SerialPort() override;

    int PortNumber() const { return number_; }
    // Refused (false, error set) while the port is open and for numbers outside 0..999.
    bool SetPortNumber(int number, QString* error = nullptr);
    // Whether the number names a line (1 to 998).
    static bool Assigned(int number) { return number >= 1 && number <= 998; }
    int BaudRate() const { return baud_; }
    void SetBaudRate(int baud) { baud_ = baud; }
    // The character that raises Received; -1 for none.
    int EventChar() const { return eventChar_; }
    void SetEventChar(int c) { eventChar_ = c; }

    // False when the line cannot be opened; ErrorText says why.
    bool Open();
    void Close();
    virtual bool IsOpen() const = 0;
    QString ErrorText() const { return error_; }

    qint64 BytesWaiting() const { return waiting_.size(); }
    // At most count of the waiting bytes, oldest first.
    QByteArray Read(qint64 count);
    QByteArray ReadAll() { return Read(BytesWaiting()); }
    // False when the port is not open or the line refused the bytes.
    virtual bool Write(QByteArrayView bytes) = 0;

    // Bytes that came in on the line since the program began, read or not.
    qint64 ArrivedBytes() const { return arrivedBytes_; }
    // How often the port was opened and closed (the watchdog's restarts show in them).
    int OpenCount() const { return opens_; }
    int CloseCount() const { return closes_; }

signals:
    void Received();

protected:
    SerialPort() = default;
    virtual bool OpenLine() = 0;
    virtual void CloseLine() = 0;
    void SetErrorText(const QString& text) { error_ = text; }
    // What came in on the line: kept waiting; Received when the event character is among it.
    void Arrived(QByteArrayView bytes);

private:
    int number_ = kNoPort;
    int baud_ = kDefaultBaud;
    int eventChar_ = kRecordEnd;
    QByteArray waiting_;
    QString error_;
    qint64 arrivedBytes_ = 0;
    int opens_ = 0;
    int closes_ = 0;
};

} // namespace orbel
