#pragma once
// The run-time handlers' profiling counters: each handler reads the millisecond clock on
// entry and adds its run time to its counter on leaving; the timer profiler shows them.

#include <array>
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

// The counters' names as the profiler shows them, in index order.
inline constexpr std::array<const char*, static_cast<std::size_t>(CpuCounter::Count)> kCpuCounterNames = {
    "Reads",      "Instruments", "Baskets", "Chains", "Robots",   "Liftouts",
    "Lids",       "Agitations",  "Outputs", "Alerts", "Save",     "*Instruction",
    "*Responses", "*Menus",      "*Flags",  "IntXY",  "IntOther", "Debug"};

} // namespace orbel
