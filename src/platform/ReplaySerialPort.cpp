/*
 * Plays one robot's share of a recorded log as if it came over a serial line. The constructor cuts
 * the log into lines and keeps the data RobotData finds for that robot. Opening the port starts
 * the timer, and each tick passes one kept line to Arrived until none is left. The pace comes from
 * the timer's interval, not from the times in the log.
 */
#include "platform/ReplaySerialPort.h"

namespace orbel {

namespace {
constexpr char kCrMark = '\xA4';

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Where the blocks of a log line begin, or -1 for a line without the time field.
qsizetype BlocksStart(QByteArrayView line) {
    qsizetype at = 0;
    if (at < line.size() && line[at] == '\t') ++at;
    if (line.sliced(at).startsWith("        ")) return at + 8;
    qsizetype digits = at;
    while (digits < line.size() && IsDigit(line[digits]))
        ++digits;
    // At least three digits are needed: "007 ms  " gives 3 + 5 = 8, and one more after a leading
    // TAB.
    if (digits - at < 3 || !line.sliced(digits).startsWith(" ms  ")) return -1;
    return digits + 5;
}
} // namespace

ReplaySerialPort::ReplaySerialPort(const QByteArray& log, int robot, int intervalMs) {
    for (QByteArray line : log.split('\n')) {
        // With CRLF line ends the CR would otherwise count as data of the last block.
        if (line.endsWith('\r')) line.chop(1);
        if (QByteArray data = RobotData(line, robot); !data.isEmpty()) lines_ << data;
    }
    timer_.SetHandler([this] { Tick(); });
    timer_.SetInterval(intervalMs);
}

ReplaySerialPort::~ReplaySerialPort() = default;

QByteArray ReplaySerialPort::RobotData(QByteArrayView line, int robot) {
    QByteArray out;
    qsizetype at = BlocksStart(line);
    if (at < 0) return out;
    const QByteArray wanted = QByteArray::number(robot);
    while (at < line.size()) {
        qsizetype digits = at;
        while (digits < line.size() && IsDigit(line[digits]))
            ++digits;
        // The block ends at a "¤" that the next block's number follows (a unit's records
        // open with a control character, never a digit), or at the line's end.
        qsizetype end = digits;
        // In "1A¤B¤2C" the first mark is followed by "B", so the search goes on; the second is
        // followed by "2", so block 1 is "A¤B¤" and block 2 is "C".
        for (;;) {
            const qsizetype mark = line.indexOf(kCrMark, end);
            if (mark < 0) {
                end = line.size();
                break;
            }
            end = mark + 1;
            if (end == line.size() || IsDigit(line[end])) break;
        }
        // Compared as text over the whole number: robot 1 matches neither "12" nor "01".
        if (line.sliced(at, digits - at) == wanted) {
            QByteArray data = line.sliced(digits, end - digits).toByteArray();
            data.replace(kCrMark, '\r');
            out += data;
        }
        at = end;
    }
    return out;
}

bool ReplaySerialPort::OpenLine() {
    open_ = true;
    timer_.SetEnabled(true);
    return true;
}

// The position is kept, so a reopened port goes on with the next line.
void ReplaySerialPort::CloseLine() {
    open_ = false;
    timer_.SetEnabled(false);
}

bool ReplaySerialPort::Write(QByteArrayView bytes) {
    if (!open_) return false;
    written_.append(bytes);
    return true;
}

void ReplaySerialPort::Tick() {
    if (Finished()) {
        timer_.SetEnabled(false);
        return;
    }
    // Moved on before the delivery, so that a tick arriving while the receiver still works takes
    // the following line, not this one again.
    const qsizetype at = next_;
    ++next_;
    Arrived(lines_[at]);
}

} // namespace orbel
