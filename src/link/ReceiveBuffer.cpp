#include "link/ReceiveBuffer.h"

#include "link/PortHost.h"
#include "link/PreparedReading.h"
#include "link/UnitTracker.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/clsProgrammer.h"
#include "model/objects/clsRobot.h"
#include "platform/ErrorGuard.h"
#include "platform/ProfilingCounters.h"
#include "platform/Scheduler.h"
#include "platform/SerialPort.h"
#include "platform/TextFile.h"
#include "shell/Folders.h"
#include "shell/ProjectSettings.h"
#include "shell/ShellGlobals.h"

#include <cmath>
#include <cstring>

namespace orbel {

namespace {

constexpr char kBlockStart = ReceiveBuffer::kBlockStart;
constexpr char kNumberEnd = ReceiveBuffer::kNumberEnd;
constexpr char kBlockEnd = ReceiveBuffer::kBlockEnd;
constexpr char kCrMark = '\xA4'; // "¤"
constexpr int kWatchdogPauseMs = 500;

// The robot number before Chr(7): its leading digits (0 when there are none).
int BlockNumber(QByteArrayView digits) {
    int n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9' || n > 99999) break;
        n = n * 10 + (c - '0');
    }
    return n;
}

// The number the analysis reads back from a block written for robot: its first six digits
// at most (BlockNumber stops there), 0 for a negative one.
int NumberReadBack(int robot) {
    unsigned n = robot < 0 ? 0u : static_cast<unsigned>(robot);
    while (n > 999999)
        n /= 10;
    return static_cast<int>(n);
}

// Whether one of eight bytes is a block start or a block end.
bool HasBlockMark(std::uint64_t chunk) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
    const std::uint64_t starts = chunk ^ (kOnes * static_cast<unsigned char>(kBlockStart));
    const std::uint64_t ends = chunk ^ (kOnes * static_cast<unsigned char>(kBlockEnd));
    return (((starts - kOnes) & ~starts) | ((ends - kOnes) & ~ends)) & kHighs;
}

// Milliseconds from then to now; a clock that went back counts as no time.
std::int64_t Since(std::uint32_t then, std::uint32_t now) {
    const auto d = static_cast<std::int32_t>(now - then);
    return d < 0 ? 0 : d;
}

} // namespace

QByteArray BufferLogLine(std::uint32_t elapsedMs, QByteArrayView copy, int thresholdMs) {
    QByteArray line;
    line.reserve(copy.size() + 12);
    if (static_cast<std::int64_t>(elapsedMs) > thresholdMs) line += '\t';
    if (elapsedMs == 0)
        line += QByteArray(8, ' ');
    else
        line += QByteArray::number(elapsedMs).rightJustified(3, '0') + " ms  ";
    for (char c : copy) {
        if (c == '\r')
            line += kCrMark;
        else if (c != kBlockStart && c != kNumberEnd && c != kBlockEnd)
            line += c;
    }
    line += "\r\n";
    return line;
}

ReceiveBuffer::ReceiveBuffer(PortHost* ports) : ports_(ports) {
    tmrRead.SetInterval(kDefaultInterval);
    tmrRead.SetHandler([this] { Guard("tmrRead", [this] { Tick(); }); });
}

ReceiveBuffer::~ReceiveBuffer() {
    CloseLog();
}

PortHost& ReceiveBuffer::Ports() {
    return ports_ ? *ports_ : gPortHost();
}

void ReceiveBuffer::SizeReceiveTimes() {
    lastReceive_.assign(static_cast<std::size_t>(gRobots.Count()) + 1, 0);
}

void ReceiveBuffer::Load() {
    loaded_ = true;
    Initialize();
}

void ReceiveBuffer::Unload() {
    tmrRead.SetEnabled(false);
    CloseLog();
    loaded_ = false;
}

void ReceiveBuffer::ClearBuffer() {
    bytes_.Clear();
    spans_.Clear();
}

void ReceiveBuffer::Bytes::Grow(qsizetype n) {
    const qsizetype capacity = std::max<qsizetype>(2 * capacity_, size_ + n + kSlack + 4096);
    char* grown = new char[static_cast<std::size_t>(capacity)];
    if (size_ > 0) std::memcpy(grown, data_, static_cast<std::size_t>(size_));
    delete[] data_;
    data_ = grown;
    capacity_ = capacity;
}

void ReceiveBuffer::SpanList::Grow() {
    const std::size_t capacity = std::max<std::size_t>(2 * capacity_, 256);
    std::allocator<Span> allocator;
    Span* grown = allocator.allocate(capacity);
    // The notes let go are read no more: they keep their places, empty.
    for (std::size_t k = 0; k < released_; ++k)
        new (grown + k) Span{0, 0, 0, PreparedRecordRef()};
    for (std::size_t k = released_; k < size_; ++k) {
        new (grown + k) Span(std::move(data_[k]));
        data_[k].~Span();
    }
    // Nothing to give back before the first growth.
    if (data_) allocator.deallocate(data_, capacity_);
    data_ = grown;
    capacity_ = capacity;
}

void ReceiveBuffer::Initialize() {
    ClearBuffer();
    ClearTextBox();
    debugLinesOffered_ = IsSourceRun();
    if (!debugLinesOffered_) ShowDebugLines = false;
    SetCreateLogfile(createLog_);
    SizeReceiveTimes();
}

void ReceiveBuffer::AddToBuffer(const QString& text, int robot) {
    AddToBuffer(QByteArrayView(EncodeCp1252(text)), robot);
}

void ReceiveBuffer::AddToBuffer(QByteArrayView text, int robot) {
    Append(text, robot, nullptr);
}

void ReceiveBuffer::AddPrepared(QByteArrayView framed, int robot, const PreparedRecordRef& prepared) {
    Append(framed, robot, &prepared);
}

void ReceiveBuffer::Append(QByteArrayView text, int robot, const PreparedRecordRef* prepared) {
    if (text.isEmpty()) return;
    if (!loaded_) Load();
    if (robot >= 1) {
        if (static_cast<std::size_t>(robot) >= lastReceive_.size()) lastReceive_.resize(robot + 1, 0);
        lastReceive_[static_cast<std::size_t>(robot)] = timeGetTime();
    }
    // Chr(6), the number, Chr(7) and the data written in place: this runs for every record of
    // every unit.
    unsigned n = robot < 0 ? 0u : static_cast<unsigned>(robot);
    qsizetype digits = 1;
    for (unsigned rest = n; rest >= 10; rest /= 10)
        ++digits;
    const qsizetype headLength = digits + 2;
    const qsizetype size = bytes_.size();
    char* out = bytes_.Extend(headLength + text.size() + 1);
    out[0] = kBlockStart;
    for (qsizetype i = digits; i >= 1; --i) {
        out[i] = static_cast<char>('0' + n % 10);
        n /= 10;
    }
    out[digits + 1] = kNumberEnd;
    // The data is copied eight bytes at a time, then byte by byte, up to a block mark in it if
    // any (the library's copy read a unit's record, just written a byte at a time, in 16 bytes
    // and waited for those writes to land). Data without a block mark is a block of its own,
    // noted for the analysis.
    char* const data = out + headLength;
    const char* const from = text.data();
    const qsizetype length = text.size();
    qsizetype copied = 0;
    // A prepared record's texts hold no control character, so its bytes no block mark.
    if (prepared && *prepared) {
        std::memcpy(data, from, static_cast<std::size_t>(length));
        copied = length;
    }
    for (; copied + 8 <= length; copied += 8) {
        std::uint64_t chunk;
        std::memcpy(&chunk, from + copied, 8);
        if (HasBlockMark(chunk)) break;
        std::memcpy(data + copied, &chunk, 8);
    }
    for (; copied < length; ++copied) {
        const char c = from[copied];
        if (c == kBlockStart || c == kBlockEnd) break;
        data[copied] = c;
    }
    if (copied < length) std::memcpy(data + copied, from + copied, static_cast<std::size_t>(length - copied));
    data[length] = kBlockEnd;
    if (copied == length && spans_.spannedEnd == size) {
        spans_.blocks.Push(size + headLength, length, NumberReadBack(robot),
                           prepared ? *prepared : PreparedRecordRef());
        spans_.spannedEnd = bytes_.size();
    }
}

std::uint32_t ReceiveBuffer::LastReceiveTime(int robot) const {
    return robot >= 1 && static_cast<std::size_t>(robot) < lastReceive_.size()
               ? lastReceive_[static_cast<std::size_t>(robot)]
               : 0;
}

void ReceiveBuffer::Tick() {
    // The watchdog's pause lets the clock run on: a tick that falls into it is passed over.
    if (inTick_) return;
    inTick_ = true;
    struct Leave {
        bool& flag;
        ~Leave() { flag = false; }
    } leave{inTick_};
    if (!gLoggerRunning && !gSimulation) {
        tmrRead.SetEnabled(false);
        return;
    }
    Analyze(!TrapErrors());
}

bool ReceiveBuffer::RobotsCurrent() const {
    return robotsRevision_ == gRobots.Revision() && robotsDestroyed_ == gWeakTargetsDestroyed;
}

void ReceiveBuffer::RefreshRobots() {
    robots_.clear();
    for (const ObjectRef<clsRobot>& ref : gRobots.Refs())
        if (clsRobot* robot = ref.get()) robots_.push_back(TrackedRobot{robot, robot->Programmer()});
    robotsRevision_ = gRobots.Revision();
    robotsDestroyed_ = gWeakTargetsDestroyed;
}

// Written into the analysis: it runs for every block.
[[gnu::always_inline]] inline void ReceiveBuffer::AnalyzeBlock(int number, QByteArrayView data,
                                                               const PreparedRecord* prepared) {
    // The robots are found again when one has gone since (an effect may remove objects).
    if (!RobotsCurrent()) [[unlikely]]
        RefreshRobots();
    // A number that no robot has is passed over.
    if (number < 1 || static_cast<std::size_t>(number) > robots_.size()) return;
    const TrackedRobot& tracked = robots_[static_cast<std::size_t>(number) - 1];
    if (!tracked.unit) return;
    TrackedUnit u{*tracked.robot, *tracked.unit, number};
    detail::AnalyzeBlockHere(u, data, prepared);
}

void ReceiveBuffer::Analyze(bool traced) {
    // The watchdog is nearly always off: its call is left out then (this runs at every tick).
    if (gUseTimeOutForSerialPorts > 0) CheckSerialTimeOut();
    if (bytes_.empty() && !traced) return;
    const bool logging = createLog_ || ShowBufferBeforeAnalyzing;
    const QByteArray copy = logging ? Buffer() : QByteArray();
    const qsizetype length = bytes_.size();
    const int threshold = BeepThresholdMs;
    const std::uint32_t started = timeGetTime();
    const std::int64_t measured = CpuTimeStart();
    if (traced) {
        stats_.largest = std::max<std::int64_t>(stats_.largest, length);
        if (length == 0) ++stats_.eb;
        stats_.ll += length;
    }

    // The blocks are cut from a buffer of their own: what the trackers append meanwhile
    // waits in the receive buffer and is analysed after them, in the same tick.
    while (!bytes_.empty()) {
        work_.swap(bytes_);
        workSpans_.swap(spans_);
        // Analysed blocks never come back, whatever happens on the way.
        struct Done {
            Bytes& work;
            Spans& spans;
            ~Done() {
                work.Clear();
                spans.Clear();
            }
        } done{work_, workSpans_};
        const char* const all = work_.data();
        const char* const allEnd = all + work_.size();
        // The blocks as they were appended, then the rest read for its marks.
        // Read in place: what the effects append goes to the receive buffer's own blocks, and
        // each block holds its prepared record until the blocks are cleared.
        for (std::size_t k = 0; k < workSpans_.blocks.size(); ++k) {
            const Span& block = workSpans_.blocks[k];
            AnalyzeBlock(block.number, QByteArrayView(all + block.data, block.length), block.prepared.get());
            workSpans_.blocks.Release(k);
        }
        // Blocks are short and come one after another: one pass over each finds its end and
        // the last block start before it.
        const char* at = all + workSpans_.spannedEnd;
        while (at < allEnd) {
            // Only what follows the last block start counts (a broken block in front goes).
            const char* start = nullptr;
            const char* end = at;
            while (end < allEnd && *end != kBlockEnd) {
                if (*end == kBlockStart) start = end;
                ++end;
            }
            // Without a block end the rest is discarded.
            if (end == allEnd) break;
            at = end + 1;
            if (!start) continue;
            const char* const afterStart = start + 1;
            const char* numberEnd = afterStart;
            while (numberEnd < end && *numberEnd != kNumberEnd)
                ++numberEnd;
            if (numberEnd == end) continue;
            const int number = BlockNumber(QByteArrayView(afterStart, numberEnd - afterStart));
            AnalyzeBlock(number, QByteArrayView(numberEnd + 1, end - numberEnd - 1), nullptr);
        }
    }

    const std::uint32_t now = timeGetTime();
    const std::uint32_t elapsed = now >= started ? now - started : started - now;
    AddCpuTimeSince(CpuCounter::Reads, measured);
    if (SendData) SendData(elapsed, length);
    if (traced) {
        stats_.tt += elapsed;
        stats_.max = std::max<std::int64_t>(stats_.max, elapsed);
        ++stats_.kk;
        if (static_cast<std::int64_t>(elapsed) > threshold) ++stats_.over;
        if (ShowDebugLines && stats_.kk % 100 == 0 && stats_.kk - stats_.eb > 0)
            AppendText(StatisticsLine(now));
        if (length == 0) return;
    }
    if (logging) {
        const QByteArray line = BufferLogLine(elapsed, copy, threshold);
        if (createLog_) WriteLog(line);
        if (ShowBufferBeforeAnalyzing) AppendText(DecodeCp1252(line));
    }
    if (BeepOverThreshold && static_cast<std::int64_t>(elapsed) > threshold && onBeep) onBeep();
}

void ReceiveBuffer::CheckSerialTimeOut() {
    if (gUseTimeOutForSerialPorts <= 0) return;
    const std::int64_t limit = static_cast<std::int64_t>(gUseTimeOutForSerialPorts) * 1000;
    const std::vector<clsRobot*> robots = gRobots.Objects();
    for (std::size_t i = 1; i <= robots.size(); ++i) {
        clsRobot* robot = robots[i - 1];
        if (robot->State() != 3) continue;
        const int number = static_cast<int>(i);
        if (Since(LastReceiveTime(number), timeGetTime()) <= limit) continue;
        clsProgrammer* unit = robot->Programmer();
        SerialPort* port = unit ? Ports().PCC(unit->PortIndex) : nullptr;
        const QByteArray waiting = port ? port->Read(port->BytesWaiting()) : QByteArray();
        QFile file(TimeOutLogPath());
        if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
            QByteArray entry = "\r\n" + EncodeCp1252(robot->Text()) + ' ' +
                               EncodeCp1252(CurrentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) +
                               "\r\n";
            entry += waiting;
            entry += "\r\n";
            file.write(entry);
        }
        if (!waiting.isEmpty()) AddToBuffer(waiting, number);
        // Noted before the pause too, so that the clock running on in it cannot restart the
        // same port again.
        if (i >= lastReceive_.size()) lastReceive_.resize(i + 1, 0);
        lastReceive_[i] = timeGetTime();
        if (port) {
            port->Close();
            gScheduler().Sleep(kWatchdogPauseMs);
            port->SetEventChar(SerialPort::kRecordEnd);
            port->Open(); // a failure shows at the next time-out
        }
        lastReceive_[i] = timeGetTime();
    }
}

QString ReceiveBuffer::LogPath() {
    return InstallationPath() + QStringLiteral("/BufferLog") +
           (gSimulation ? QStringLiteral("Emulator") : QString()) + QStringLiteral(".txt");
}

QString ReceiveBuffer::TimeOutLogPath() {
    return InstallationPath() + QStringLiteral("/LogSerialPortTimeOut.txt");
}

void ReceiveBuffer::SetCreateLogfile(bool on) {
    createLog_ = on;
    if (on && !log_.isOpen()) OpenLog();
    if (!on) CloseLog();
}

void ReceiveBuffer::OpenLog() {
    const QString path = LogPath();
    QFile::remove(path);
    log_.setFileName(path);
    if (!log_.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    QByteArray head;
    if (gSimulation) head += EncodeCp1252(SimulatedProgramFile) + "\r\n";
    head += EncodeCp1252(gProjectFile) + "\r\n\r\n";
    WriteLog(head);
}

void ReceiveBuffer::CloseLog() {
    if (log_.isOpen()) log_.close();
}

void ReceiveBuffer::WriteLog(const QByteArray& line) {
    if (!log_.isOpen()) return;
    // A failing write is passed over; the line goes out now, so the log is whole up to the
    // last analysis should the program end abruptly.
    log_.write(line);
    log_.flush();
}

void ReceiveBuffer::AppendText(const QString& text) {
    textBox_ += text;
    if (textBox_.size() > kMaxTextBox) textBox_.remove(0, textBox_.size() - kMaxTextBox);
    if (onTextAppended) onTextAppended(text);
}

void ReceiveBuffer::ClearTextBox() {
    textBox_.clear();
    if (onTextCleared) onTextCleared();
}

void ReceiveBuffer::ResetStatistics() {
    stats_ = Statistics{};
    stats_.cleared = timeGetTime();
}

QString ReceiveBuffer::StatisticsLine(std::uint32_t now) const {
    const Statistics& s = stats_;
    const double average =
        s.kk > 0 ? std::round(static_cast<double>(s.tt) / static_cast<double>(s.kk) * 10) / 10 : 0;
    const std::int64_t busy = s.kk - s.eb;
    const std::int64_t span = Since(s.cleared, now);
    QString line = QStringLiteral("kk=%1(eb=%2): tt/kk=%3 (max=%4) ms")
                       .arg(s.kk)
                       .arg(s.eb)
                       .arg(QString::number(average))
                       .arg(s.max);
    line += QStringLiteral("  ll/(kk-eb)=%1(max=%2) chars").arg(busy > 0 ? s.ll / busy : 0).arg(s.largest);
    line += QStringLiteral("  freq=%1 e/sec\r\n").arg(span > 0 ? s.kk * 1000 / span : 0);
    return line;
}

ReceiveBuffer& detail::MakeReceiveBuffer() {
    // Lives for the whole run, as the buffer window does (never destroyed: its timer and
    // log must not outlast the application object at exit).
    static ReceiveBuffer* buffer = new ReceiveBuffer();
    receiveBuffer = buffer;
    return *buffer;
}

} // namespace orbel
