#pragma once
// The timer profiler's table: every N non-empty reads of the receive buffer one row with each
// chosen profiling counter as a share of the time since the counters were cleared, so that
// one sees which kind of timer work keeps the user-interface thread busy. No window.

#include "platform/ProfilingCounters.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

namespace orbel {

class TimerProfiler {
public:
    static constexpr int kCounters = static_cast<int>(CpuCounter::Count);
    // The counters that add up to "Timers": the details (IntXY, IntOther, Debug) are parts of
    // Reads or the profiler's own work.
    static constexpr int kSummed = static_cast<int>(CpuCounter::IntXY);

    TimerProfiler();

    std::array<bool, kCounters> included{};
    int frequency = 100; // rows every this many non-empty reads; 0 adds none
    int decimals = 2;
    bool clearEachLine = false;

    // The counters and the counts from now.
    void Clear();
    // The column titles: "Elapsed ms", "Count", "Timers", then each included counter's name.
    QStringList Columns() const;
    // One read of the receive buffer (length 0: empty). The row's cells when one is due.
    std::optional<QStringList> SendData(std::int64_t length);

    std::int64_t Reads() const { return reads_; }
    std::int64_t EmptyReads() const { return empty_; }

    // The explanation below the table (rich text).
    static QString Explanation();
    // How many run-time timers a machine has (the formula of the explanation).
    static int TimerCount(int robots, int lids, int agitations, int liftouts, int chains, bool simulation,
                          bool loggerDebug);

private:
    QString Percent(double ms, std::int64_t elapsed) const;

    std::int64_t lastClear_ = 0; // the profiling stopwatch, microseconds
    std::int64_t reads_ = 0, empty_ = 0, lastRow_ = 0;
};

} // namespace orbel
