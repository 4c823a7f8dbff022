#pragma once
// A unit's line played back from a recorded buffer log (the receive buffer's log file): at
// each tick of its timer the port delivers the next log line's data of one robot, as that
// unit sent it, and raises Received like a real line. What is written to it is kept.
//
// A log line is the analysis time ("007 ms  ", eight blanks, or a TAB before either) and the
// analysed blocks, each the robot's number and its data with every CR shown as "¤"
// (0xA4). A block's data runs to the "¤" that the next block's number follows (a unit's
// records open with a control character, never a digit), or to the line's end. Lines without
// the time field (the log's header) are skipped.

#include "platform/Scheduler.h"
#include "platform/SerialPort.h"

#include <QList>

namespace orbel {

class ReplaySerialPort : public SerialPort {
public:
    ReplaySerialPort(const QByteArray& log, int robot, int intervalMs = 10);
    ~ReplaySerialPort() override;

    // The data of one robot in one log line, CR restored; empty when the line holds none.
    static QByteArray RobotData(QByteArrayView line, int robot);

    bool IsOpen() const override { return open_; }
    bool Write(QByteArrayView bytes) override;
    const QByteArray& Written() const { return written_; }
    // Whether every line has been played.
    bool Finished() const { return next_ >= lines_.size(); }

protected:
    bool OpenLine() override;
    void CloseLine() override;

private:
    void Tick();
    QList<QByteArray> lines_;
    qsizetype next_ = 0;
    Timer timer_;
    QByteArray written_;
    bool open_ = false;
};

} // namespace orbel
