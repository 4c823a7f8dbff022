/*
 * Turns the shared profiling counters into table rows that show which part of the elapsed time
 * each kind of timer work took, and builds the rich text that explains them. SendData counts one
 * buffer read per call and, when the non-empty reads reach a multiple of the chosen frequency,
 * hands back a row whose cells stand in the order of Columns. Clear restarts the counters, the
 * read counts and the start time together, because a share is right only when counter and elapsed
 * time begin at the same moment.
 */
#include "link/TimerProfiler.h"

#include <algorithm>

namespace orbel {

namespace {
// What each counter measures, in counter order.
constexpr std::array<const char*, TimerProfiler::kCounters> kExplanations = {
    "Time spent on reading and interpreting instructions in the unique buffer.",
    "Time spent on polling (or simulating) instruments.",
    "Time spent on updating all baskets residence time and green scale.",
    "Time spent on graphics moving baskets on chains.",
    "Time spent on graphics moving trolleys, grip and any basket/s belonging to a robot.",
    "Time spent on graphics moving liftout and basket/s in a position with external liftout.",
    "Time spent on graphics opening and closing lids.",
    "Time spent on graphics agitating baskets in positions with agitation.",
    "Time spent on analyzing state-change for timed outputs.",
    "Time spent on checking for alarms.",
    "Time spent on saving basket into database.",
    "(em/simulation) Time spent on sending instructions to unique buffer.",
    "(em/simulation) Time spent on analyzing response objects.",
    "(em/simulation) Time spent on updating menus in frmIOs.",
    "(em/simulation) Time spent on updating flags in frmIOs.",
    "Time spent on interpreting X/Y instructions.",
    "Time spent on interpreting instructions other than X/Y. ",
    "Time spent on this debug. "};

QString Escaped(const QString& text) {
    return text.toHtmlEscaped();
}

// Both parts are escaped on their own, so the line break and the tab entity between them stay
// markup.
QString Line(const QString& name, const QString& text) {
    return QStringLiteral("<br>") + Escaped(name) + QStringLiteral("&#9;") + Escaped(text);
}

QString Red(const QString& text) {
    return QStringLiteral("<span style=\"color:#ff0000\">") + Escaped(text) + QStringLiteral("</span>");
}
} // namespace

TimerProfiler::TimerProfiler() {
    // Only the flags are set here: lastClear_ stays 0, so Clear has to run before the first row
    // for the elapsed time to begin at a chosen moment.
    included.fill(true);
}

void TimerProfiler::Clear() {
    lastClear_ = CpuMicros();
    reads_ = 0;
    empty_ = 0;
    lastRow_ = 0;
    ClearCpuTimes();
}

QStringList TimerProfiler::Columns() const {
    QStringList out = {QStringLiteral("Elapsed ms"), QStringLiteral("Count"), QStringLiteral("Timers")};
    // SendData walks the same flags in the same order; flags changed after the titles were taken
    // leave titles and cells out of step.
    for (int i = 0; i < kCounters; ++i)
        if (included[static_cast<std::size_t>(i)])
            out << QString::fromLatin1(kCpuCounterNames[static_cast<std::size_t>(i)]);
    return out;
}

// Both arguments are in milliseconds: 25 of 1000 gives "2.50" with two decimals.
QString TimerProfiler::Percent(double ms, std::int64_t elapsed) const {
    // A row in the very millisecond of the clear has no time to share out.
    const double share = elapsed > 0 ? ms * 100.0 / static_cast<double>(elapsed) : 0.0;
    return QString::number(share, 'f', decimals);
}

std::optional<QStringList> TimerProfiler::SendData(std::int64_t length) {
    // Leaves before anything is counted, so Reads() stands still while rows are off, and a zero
    // never reaches the modulo below.
    if (frequency <= 0) return std::nullopt;
    // The elapsed time is taken on the stopwatch the counters are measured with.
    const std::int64_t entered = CpuMicros();
    ++reads_;
    if (length == 0) ++empty_;
    const std::int64_t nonEmpty = reads_ - empty_;
    std::optional<QStringList> row;
    // An empty read leaves nonEmpty where it was: without lastRow_, empty reads after the 100th
    // non-empty one would repeat its row at a frequency of 100.
    if (nonEmpty > 0 && nonEmpty != lastRow_ && nonEmpty % frequency == 0) {
        lastRow_ = nonEmpty;
        // Microseconds become whole milliseconds, so 2500999 gives 2500.
        const std::int64_t elapsed = std::max<std::int64_t>(entered - lastClear_, 0) / 1000;
        double summed = 0;
        QStringList cells;
        for (int i = 0; i < kCounters; ++i) {
            if (!included[static_cast<std::size_t>(i)]) continue;
            // The part of a millisecond carried counts too: between two rows the emulated
            // instructions, each far below a microsecond, may not add up to a whole one.
            const auto k = static_cast<std::size_t>(i);
            // 3 whole milliseconds with 500000 nanoseconds carried give 3.5.
            const double ms = static_cast<double>(gTimerCpuTimes[k]) + static_cast<double>(gTimerCpuNanos[k]) / 1e6;
            // A counter switched off is skipped above, so it is missing from the "Timers" sum as
            // well as from the cells.
            if (i < kSummed) summed += ms;
            cells << Percent(ms, elapsed);
        }
        row = QStringList{QString::number(elapsed), QString::number(nonEmpty), Percent(summed, elapsed)} +
              cells;
        // Must follow the building of the cells, which read the counters that this resets.
        if (clearEachLine) Clear();
    }
    // Booked last, so the cost of this call shows up in a later row; after a clear it belongs to
    // the new period.
    AddCpuMicros(CpuCounter::Debug, CpuMicros() - entered);
    return row;
}

QString TimerProfiler::Explanation() {
    QString t = QStringLiteral("<b>") + Escaped(QStringLiteral("Timers used in Logger and Simulation")) +
                QStringLiteral("</b><br>");
    t += Escaped(QStringLiteral("The table above shows time spent on different timer events "));
    t += Red(QStringLiteral("as percentage of total elapsed time."));
    t += Line(QStringLiteral("Elapsed ms: "),
              QStringLiteral("Absolute time elapsed since last clear of counters."));
    t += Line(QStringLiteral("Count: "), QStringLiteral("Number of non-empty buffer reads executed."));
    t += Line(QStringLiteral("Timers: "),
              QStringLiteral(
                  "Sum of all selected timers.  This corresponds fairly well with CPU% if all timers are "
                  "selected."));
    for (int i = 0; i < kSummed; ++i)
        t += Line(QString::fromLatin1(kCpuCounterNames[static_cast<std::size_t>(i)]) + QStringLiteral(": "),
                  QString::fromLatin1(kExplanations[static_cast<std::size_t>(i)]));
    t += QStringLiteral("<br><br><b>") + Escaped(QStringLiteral("Details")) + QStringLiteral("</b>");
    t += Red(QStringLiteral(" (Not added to Timers above)"));
    const QString share =
        QStringLiteral("The sums of IntXY and IntOther account for around 95% of Reads above.");
    // These counters are parts of ones already summed or the profiler's own work, so they are
    // listed apart from the first kSummed.
    for (int i = kSummed; i < kCounters; ++i) {
        QString text = QString::fromLatin1(kExplanations[static_cast<std::size_t>(i)]);
        if (i != static_cast<int>(CpuCounter::Debug)) text += share;
        t += Line(QString::fromLatin1(kCpuCounterNames[static_cast<std::size_t>(i)]) + QStringLiteral(": "),
                  text);
    }
    t += QStringLiteral("<br><br>") +
         Escaped(QStringLiteral("The number of timers can be calculated as follows:"));
    t += QStringLiteral("<br>") +
         Escaped(
             QStringLiteral("Liftouts + Robots + Lids + Agitations + Chains + 15 + 4 * Simulation * Robots + "
                            "LoggerDebug * Robots"));
    t += QStringLiteral("<br>") +
         Escaped(QStringLiteral(
             "Example: machine with 7 robots + 4 lids + 4 agitations + 3 liftouts + 2 chains = "
             "70 timers in LoggerDebug"));
    return t;
}

// The example in the explanation, traced: 3 + 7 + 4 + 4 + 2 are 20, plus 15 gives 35; logger debug
// adds 4 * 7 and 1 * 7, which makes 70. With simulation alone it is 63.
int TimerProfiler::TimerCount(int robots, int lids, int agitations, int liftouts, int chains, bool simulation,
                              bool loggerDebug) {
    // Logger Debug Mode runs on the simulation window, so it counts as a simulation too.
    const int simulated = simulation || loggerDebug ? 1 : 0;
    return liftouts + robots + lids + agitations + chains + 15 + 4 * simulated * robots +
           (loggerDebug ? 1 : 0) * robots;
}

} // namespace orbel
