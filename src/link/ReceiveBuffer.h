#pragma once
// The one receive buffer of all programming units (the buffer window frmI2C_USB shows it).
// The ports' receive events, the emulated units and the tracker only append blocks to it,
// each marked with the robot's number; the analysis timer tmrRead cuts it into blocks and
// hands each to the tracker of its unit. At the start of every analysis a watchdog restarts
// the port of a running unit that has gone silent.
//
// A block is Chr(6), the robot's number in decimal, Chr(7), the data as received, Chr(8).

#include "link/PreparedRecord.h"
#include "platform/Scheduler.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace orbel {

class PortHost;
class clsProgrammer;
class clsRobot;

// One line of the buffer log for an analysis that took elapsedMs over the buffer copy: the
// time ("007 ms  ", eight blanks for 0 ms), the buffer without its block marks and with
// every CR shown as "¤", CR LF; a TAB in front when the time exceeds thresholdMs.
QByteArray BufferLogLine(std::uint32_t elapsedMs, QByteArrayView copy, int thresholdMs);

class ReceiveBuffer {
public:
    static constexpr int kDefaultInterval = 10;
    // The marks of a block.
    static constexpr char kBlockStart = 6;
    static constexpr char kNumberEnd = 7;
    static constexpr char kBlockEnd = 8;
    explicit ReceiveBuffer(PortHost* ports = nullptr);
    ~ReceiveBuffer();
    ReceiveBuffer(const ReceiveBuffer&) = delete;
    ReceiveBuffer& operator=(const ReceiveBuffer&) = delete;

    // Appends one block for robot (1-based place in gRobots) and notes its receive time.
    // Empty text is ignored. The first append of a run loads the buffer first.
    void AddToBuffer(QByteArrayView text, int robot);
    void AddToBuffer(const QByteArray& text, int robot) { AddToBuffer(QByteArrayView(text), robot); }
    // A record as text goes in as the unit sends it, in Windows-1252.
    void AddToBuffer(const QString& text, int robot);
    // An emulated unit's record (STX, the prepared record's text, CR), appended as any
    // block; the tracker then reads it as prepared instead of from its bytes. Inline: every
    // record of every emulated unit comes this way.
    void AddToBuffer(QByteArrayView framed, int robot, const PreparedRecordRef& prepared);
    // The buffer's text: a copy, and the bytes themselves (valid until the buffer changes).
    QByteArray Buffer() const { return bytes_.View().toByteArray(); }
    QByteArrayView BufferView() const { return bytes_.View(); }
    void ClearBuffer();

    // Loading (the window's first use): Initialize and the caption. Unloading stops the
    // timer and closes the log.
    void Load();
    void Unload();
    bool Loaded() const { return loaded_; }
    // Empties the buffer and the text box, offers the debug lines only in a source run,
    // applies the log box and sizes the receive times to the robots (all zero).
    void Initialize();

    // The analysis clock, off at start; the Logger and the simulation switch it on.
    Timer tmrRead;
    // One tick: off when neither the Logger nor a simulation runs; else the analysis, traced
    // in a source run. Guarded; a tick that comes while one runs is passed over.
    void Tick();
    void AnalyzeReceiveBuffer() { Analyze(false); }
    void AnalyzeReceiveBufferTraced() { Analyze(true); }
    // The serial time-out watchdog.
    void CheckSerialTimeOut();

    // The millisecond clock at robot's last append (0 before any).
    std::uint32_t LastReceiveTime(int robot) const;

    // Options of the window.
    bool ShowBufferBeforeAnalyzing = false;
    bool BeepOverThreshold = false;
    bool ShowDebugLines = false;
    bool DebugLinesOffered() const { return debugLinesOffered_; }
    int BeepThresholdMs = 100; // lblMS
    // "Create Logfile for Buffer": on starts a new log, off closes it (the file stays).
    void SetCreateLogfile(bool on);
    bool CreateLogfile() const { return createLog_; }
    bool LogOpen() const { return log_.isOpen(); }
    // The log of the present mode: "BufferLog.txt", "BufferLogEmulator.txt" in a simulation.
    static QString LogPath();
    static QString TimeOutLogPath(); // "LogSerialPortTimeOut.txt"
    // The simulated program file, written at the head of a simulation's log.
    QString SimulatedProgramFile;

    // The text box of the window (its last kMaxTextBox characters) and what the window does
    // with it.
    static constexpr qsizetype kMaxTextBox = 1 << 20;
    const QString& TextBox() const { return textBox_; }
    void AppendText(const QString& text);
    void ClearTextBox();
    std::function<void(const QString& appended)> onTextAppended;
    std::function<void()> onTextCleared;
    std::function<void()> onBeep;
    // The timer analysis window, while open: each analysis reports its time and the buffer's
    // length to it.
    std::function<void(std::uint32_t elapsedMs, qsizetype length)> SendData;

    // Statistics of the traced analysis.
    struct Statistics {
        std::int64_t kk = 0, eb = 0, ll = 0, largest = 0, tt = 0, max = 0, over = 0;
        std::uint32_t cleared = 0;
    };
    const Statistics& Stats() const { return stats_; }
    void ResetStatistics();
    // "kk=...(eb=...): tt/kk=... (max=...) ms  ll/(kk-eb)=...(max=...) chars  freq=... e/sec".
    QString StatisticsLine(std::uint32_t now) const;

private:
    void Analyze(bool traced);
    void SizeReceiveTimes();
    void OpenLog();
    void CloseLog();
    void WriteLog(const QByteArray& line);
    PortHost& Ports();

    // A block as appended: where its data starts, how long it is, the number the analysis
    // reads before its Chr(7) and, for a prepared record, the record its data holds.
    struct Span {
        qsizetype data;
        qsizetype length;
        int number;
        PreparedRecordRef prepared;
    };
    void Append(QByteArrayView text, int robot, const PreparedRecordRef* prepared);
    // A prepared record that AddToBuffer does not append itself.
    void AddPrepared(QByteArrayView framed, int robot, const PreparedRecordRef& prepared);
    // The robots of gRobots that live, in order, as the analysis numbers them, each with its
    // unit; found again only when the list or the set of living objects has changed (a robot
    // makes its unit with itself and loses it only when the unit is destroyed). The unit is
    // kept beside its robot: the robot's own reference to it lies far into the robot, in a
    // cache line that nothing else of a record reads.
    void RefreshRobots();
    bool RobotsCurrent() const;
    void AnalyzeBlock(int number, QByteArrayView data, const PreparedRecord* prepared);
    // The buffer's bytes. Every record of every unit is appended here: growing them is a
    // compare and an add (a byte array's resize is a call into the library), and they keep
    // kSlack bytes of room behind their end, so that a short record is copied in whole
    // fixed-size pieces.
    class Bytes {
    public:
        static constexpr qsizetype kSlack = 64;
        Bytes() = default;
        Bytes(const Bytes&) = delete;
        Bytes& operator=(const Bytes&) = delete;
        ~Bytes() { delete[] data_; }
        qsizetype size() const { return size_; }
        bool empty() const { return size_ == 0; }
        const char* data() const { return data_; }
        QByteArrayView View() const { return QByteArrayView(data_, size_); }
        // n more bytes at the end, to be written (with kSlack bytes of room behind them).
        [[gnu::always_inline]] char* Extend(qsizetype n) {
            if (capacity_ - size_ < n + kSlack) [[unlikely]]
                Grow(n);
            char* at = data_ + size_;
            size_ += n;
            return at;
        }
        void Clear() { size_ = 0; }
        void swap(Bytes& other) noexcept {
            std::swap(data_, other.data_);
            std::swap(size_, other.size_);
            std::swap(capacity_, other.capacity_);
        }

    private:
        void Grow(qsizetype n);
        char* data_ = nullptr;
        qsizetype size_ = 0;
        qsizetype capacity_ = 0;
    };
    // The notes of the blocks. One is appended for every record of every unit: kept with
    // room to spare, the append is a compare and the note written in place (a vector's
    // emplace_back stayed a call of its own).
    class SpanList {
    public:
        SpanList() = default;
        SpanList(const SpanList&) = delete;
        SpanList& operator=(const SpanList&) = delete;
        ~SpanList() {
            clear();
            if (data_) std::allocator<Span>().deallocate(data_, capacity_);
        }
        std::size_t size() const { return size_; }
        const Span& operator[](std::size_t k) const { return data_[k]; }
        [[gnu::always_inline]] void Push(qsizetype data, qsizetype length, int number,
                                         const PreparedRecordRef& prepared) {
            if (size_ == capacity_) [[unlikely]]
                Grow();
            new (data_ + size_) Span{data, length, number, prepared};
            ++size_;
        }
        // The note k, its block analysed, lets its record go at once (the record is still at
        // hand then; the clearing would read it again later). Notes go in order, from the first.
        void Release(std::size_t k) {
            data_[k].~Span();
            released_ = k + 1;
        }
        void clear() {
            for (std::size_t k = released_; k < size_; ++k)
                data_[k].~Span();
            size_ = 0;
            released_ = 0;
        }
        void swap(SpanList& other) noexcept {
            std::swap(data_, other.data_);
            std::swap(size_, other.size_);
            std::swap(capacity_, other.capacity_);
            std::swap(released_, other.released_);
        }

    private:
        void Grow();
        Span* data_ = nullptr;
        std::size_t size_ = 0;
        std::size_t capacity_ = 0;
        std::size_t released_ = 0; // the notes before it are let go
    };
    // The blocks of a buffer from its start as they were appended, while no data held a
    // block mark: the analysis takes them from here instead of reading every byte for the
    // marks, and reads the rest (from spannedEnd on) byte by byte.
    struct Spans {
        SpanList blocks;
        qsizetype spannedEnd = 0;
        void Clear() {
            blocks.clear();
            spannedEnd = 0;
        }
        void swap(Spans& other) noexcept {
            blocks.swap(other.blocks);
            std::swap(spannedEnd, other.spannedEnd);
        }
    };

    PortHost* ports_;
    Bytes bytes_;
    Spans spans_;     // of bytes_
    Bytes work_;      // the blocks being analysed
    Spans workSpans_; // of work_
    struct TrackedRobot {
        clsRobot* robot;
        clsProgrammer* unit;
    };
    std::vector<TrackedRobot> robots_;
    std::uint64_t robotsRevision_ = ~std::uint64_t(0);
    std::uint64_t robotsDestroyed_ = ~std::uint64_t(0);
    std::vector<std::uint32_t> lastReceive_; // index = robot number
    bool loaded_ = false;
    bool inTick_ = false;
    bool createLog_ = false;
    bool debugLinesOffered_ = false;
    QFile log_;
    QString textBox_;
    Statistics stats_;
};

[[gnu::always_inline]] inline void ReceiveBuffer::AddToBuffer(QByteArrayView framed, int robot,
                                                           const PreparedRecordRef& prepared) {
    // The usual record: the prepared record's own bytes (no block mark among them), for one of
    // the first nine robots, behind blocks that were all noted as appended.
    const PreparedRecord* record = prepared.get();
    if (record && framed.data() == record->Framed().data() && loaded_ && robot >= 1 && robot <= 9 &&
        static_cast<std::size_t>(robot) < lastReceive_.size() && spans_.spannedEnd == bytes_.size()) [[likely]] {
        lastReceive_[static_cast<std::size_t>(robot)] = timeGetTime();
        const qsizetype length = framed.size();
        const qsizetype at = bytes_.size();
        char* out = bytes_.Extend(length + 4);
        out[0] = kBlockStart;
        out[1] = static_cast<char>('0' + robot);
        out[2] = kNumberEnd;
        // The record's room in one fixed-size copy, only its first part for a short record
        // (the record's next cache line is then not read); the buffer's slack takes what lies
        // beyond the record, and the block end is written over its first byte.
        static_assert(PreparedRecord::kFramedRoom <= Bytes::kSlack);
        if (static_cast<std::size_t>(length) <= PreparedRecord::kShortRoom)
            std::memcpy(out + 3, framed.data(), PreparedRecord::kShortRoom);
        else
            std::memcpy(out + 3, framed.data(), PreparedRecord::kFramedRoom);
        out[3 + length] = kBlockEnd;
        spans_.blocks.Push(at + 3, length, robot, prepared);
        spans_.spannedEnd = bytes_.size();
        return;
    }
    AddPrepared(framed, robot, prepared);
}

namespace detail {
// Read inline: every record of every emulated unit is appended to it.
inline ReceiveBuffer* receiveBuffer = nullptr;
ReceiveBuffer& MakeReceiveBuffer();
} // namespace detail

// The program's receive buffer.
inline ReceiveBuffer& gReceiveBuffer() {
    ReceiveBuffer* buffer = detail::receiveBuffer;
    return buffer ? *buffer : detail::MakeReceiveBuffer();
}

} // namespace orbel
