#pragma once
// The run-time handlers' profiling counters: each handler reads the profiling stopwatch on
// entry and adds its run time to its counter on leaving; the timer profiler shows them.
// Only the profiler reads the counters, so they are measured only while one is open: the
// instruction tick of every emulated unit is a handler, and two clock reads per tick cost
// more than a short instruction itself.

#include <array>
#include <chrono>
#include <limits>
#include <cstdint>
#include <functional>

namespace orbel {

enum class CpuCounter {
    Reads = 0,
    Instruments,
    Baskets,
    Chains,
    Robots,
    Liftouts,
    Lids,
    Agitations,
    Outputs,
    Alerts,
    Save,
    Instruction,
    Responses,
    Menus,
    Flags,
    IntXY,
    IntOther,
    Debug,
    Count
};

// Milliseconds per counter, index 0 ("Reads") to 17 ("Debug").
inline std::array<std::int64_t, static_cast<std::size_t>(CpuCounter::Count)> gTimerCpuTimes{};

inline void AddCpuTime(CpuCounter counter, std::int64_t ms) {
    gTimerCpuTimes[static_cast<std::size_t>(counter)] += ms;
}

// What each counter measured below a whole millisecond, in nanoseconds, carried to the next
// run: a handler that takes a tenth of a millisecond counts one millisecond every ten runs,
// and one that takes a fraction of a microsecond (an emulated instruction) still adds up.
inline std::array<std::int64_t, static_cast<std::size_t>(CpuCounter::Count)> gTimerCpuNanos{};

inline void ClearCpuTimes() {
    gTimerCpuTimes.fill(0);
    gTimerCpuNanos.fill(0);
}

// How many readers (open profilers) the counters have; the handlers measure only while
// there is one.
inline int gCpuTimeReaders = 0;

inline bool CpuTimesMeasured() {
    return gCpuTimeReaders > 0;
}

// Makes the counters measured for as long as it reads them (between Start and Stop, or its
// end). Start and Stop may repeat: a reader counts once.
class CpuTimeReader {
public:
    CpuTimeReader() = default;
    ~CpuTimeReader() { Stop(); }
    CpuTimeReader(const CpuTimeReader&) = delete;
    CpuTimeReader& operator=(const CpuTimeReader&) = delete;
    void Start() {
        if (reading_) return;
        reading_ = true;
        ++gCpuTimeReaders;
    }
    void Stop() {
        if (!reading_) return;
        reading_ = false;
        --gCpuTimeReaders;
    }
    bool Reading() const { return reading_; }

private:
    bool reading_ = false;
};

// The profiling stopwatch in microseconds. The work a handler does takes real time whatever
// clock the run's timers follow (a test's virtual time stands still inside a handler), so
// it is the monotonic clock; the profiler measures its elapsed time on the same stopwatch,
// or a virtual run's hour would dwarf the real milliseconds its handlers took. A test may
// put a stopwatch of its own (nullptr: the monotonic clock again).
namespace detail {
inline std::function<std::int64_t()> cpuStopwatch;
}
inline void SetCpuStopwatch(std::function<std::int64_t()> stopwatch) {
    detail::cpuStopwatch = std::move(stopwatch);
}
inline std::int64_t CpuMicros() {
    if (detail::cpuStopwatch) return detail::cpuStopwatch();
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The stopwatch in nanoseconds: a test's stopwatch counts microseconds.
inline std::int64_t CpuNanos() {
    if (detail::cpuStopwatch) return detail::cpuStopwatch() * 1000;
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Adds nanoseconds to a counter: the whole milliseconds to the counter, the rest carried.
inline void AddCpuNanos(CpuCounter counter, std::int64_t ns) {
    const auto i = static_cast<std::size_t>(counter);
    const std::int64_t total = gTimerCpuNanos[i] + (ns > 0 ? ns : 0);
    gTimerCpuTimes[i] += total / 1'000'000;
    gTimerCpuNanos[i] = total % 1'000'000;
}
inline void AddCpuMicros(CpuCounter counter, std::int64_t us) {
    AddCpuNanos(counter, us * 1000);
}

// The stopwatch at the start of a handler, or kCpuNotMeasured while nobody reads the
// counters; AddCpuTimeSince adds the handler's run time when it was measured.
inline constexpr std::int64_t kCpuNotMeasured = std::numeric_limits<std::int64_t>::min();
inline std::int64_t CpuTimeStart() {
    return CpuTimesMeasured() ? CpuNanos() : kCpuNotMeasured;
}
inline void AddCpuTimeSince(CpuCounter counter, std::int64_t started) {
    if (started != kCpuNotMeasured) AddCpuNanos(counter, CpuNanos() - started);
}

// Measures a handler's run time into its profiling counter while the counters are read.
class CpuTimeScope {
public:
    explicit CpuTimeScope(CpuCounter counter) : counter_(counter), started_(CpuTimeStart()) {}
    ~CpuTimeScope() { AddCpuTimeSince(counter_, started_); }
    CpuTimeScope(const CpuTimeScope&) = delete;
    CpuTimeScope& operator=(const CpuTimeScope&) = delete;

private:
    CpuCounter counter_;
    std::int64_t started_;
};

// The counters' names as the profiler shows them, in index order.
inline constexpr std::array<const char*, static_cast<std::size_t>(CpuCounter::Count)> kCpuCounterNames = {
    "Reads",      "Instruments", "Baskets", "Chains", "Robots",   "Liftouts",
    "Lids",       "Agitations",  "Outputs", "Alerts", "Save",     "*Instruction",
    "*Responses", "*Menus",      "*Flags",  "IntXY",  "IntOther", "Debug"};

} // namespace orbel
