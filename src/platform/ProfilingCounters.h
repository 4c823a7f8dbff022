#pragma once
// The run-time handlers' profiling counters: each handler reads the millisecond clock on
// entry and adds its run time to its counter on leaving; the timer profiler shows them.

#include <array>
#include <chrono>
#include <cstdint>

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

// What each counter measured below a whole millisecond, carried to the next run: a handler
// that takes a tenth of a millisecond counts one millisecond every ten runs.
inline std::array<std::int64_t, static_cast<std::size_t>(CpuCounter::Count)> gTimerCpuMicros{};

inline void ClearCpuTimes() {
    gTimerCpuTimes.fill(0);
    gTimerCpuMicros.fill(0);
}

// Measures a handler's run time into its profiling counter. The work a handler does takes
// real time whatever clock the run's timers follow (a test's virtual time stands still
// inside a handler), so the stopwatch is the monotonic clock, read in microseconds.
class CpuTimeScope {
public:
    explicit CpuTimeScope(CpuCounter counter) : counter_(counter), started_(Clock::now()) {}
    ~CpuTimeScope() {
        const auto us =
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started_).count();
        const auto i = static_cast<std::size_t>(counter_);
        const std::int64_t total = gTimerCpuMicros[i] + (us > 0 ? us : 0);
        gTimerCpuTimes[i] += total / 1000;
        gTimerCpuMicros[i] = total % 1000;
    }
    CpuTimeScope(const CpuTimeScope&) = delete;
    CpuTimeScope& operator=(const CpuTimeScope&) = delete;

private:
    using Clock = std::chrono::steady_clock;
    CpuCounter counter_;
    Clock::time_point started_;
};

// The counters' names as the profiler shows them, in index order.
inline constexpr std::array<const char*, static_cast<std::size_t>(CpuCounter::Count)> kCpuCounterNames = {
    "Reads",      "Instruments", "Baskets", "Chains", "Robots",   "Liftouts",
    "Lids",       "Agitations",  "Outputs", "Alerts", "Save",     "*Instruction",
    "*Responses", "*Menus",      "*Flags",  "IntXY",  "IntOther", "Debug"};

} // namespace orbel
