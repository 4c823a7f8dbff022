// The timer profiler: a row every N non-empty reads of the receive buffer with each chosen
// counter as a share of the time since the clear, from the window the buffer reports to.
#include "link/TimerProfiler.h"
#include "link/ReceiveBuffer.h"
#include "link/windows/frmI2C_USB.h"
#include "link/windows/frmTimers.h"
#include "platform/Scheduler.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace orbel::test {
namespace {

class TimerProfilerTest : public ::testing::Test {
protected:
    // The profiler's stopwatch follows the virtual clock here, so that the shares are exact.
    void SetUp() override {
        SetScheduler(&clock);
        SetCpuStopwatch([this] { return clock.NowMs() * 1000; });
    }
    void TearDown() override {
        SetScheduler(nullptr);
        SetCpuStopwatch(nullptr);
        ClearCpuTimes();
    }
    // n reads, each 1 ms apart and costing the given counter 1 ms.
    std::vector<QStringList> Reads(TimerProfiler& p, int n, std::int64_t length, CpuCounter counter) {
        std::vector<QStringList> rows;
        for (int i = 0; i < n; ++i) {
            clock.Advance(1);
            AddCpuTime(counter, 1);
            if (auto row = p.SendData(length)) rows.push_back(*row);
        }
        return rows;
    }
    // The buffer window's "Analyze Timers": the profiler window it shows (the visible one, so
    // that a window an earlier case closed and Qt has not yet deleted is never taken).
    static frmTimers* OpenProfiler(frmI2C_USB& host) {
        host.cmdTimers->click();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* t = dynamic_cast<frmTimers*>(w); t && t->isVisible()) return t;
        return nullptr;
    }
    VirtualScheduler clock;
};

// An emulated instruction takes a fraction of a microsecond: such handlers add up to their
// true time, and a row shows the part of a millisecond they have not yet made whole.
TEST_F(TimerProfilerTest, HandlersBelowAMicrosecondAddUpAndShowTheirShare) {
    TimerProfiler p;
    p.Clear();
    p.frequency = 1;
    for (int i = 0; i < 5000; ++i)
        AddCpuNanos(CpuCounter::Instruction, 400); // 2 ms in all
    AddCpuNanos(CpuCounter::Flags, 500'000);       // half a millisecond
    clock.Advance(10);
    const std::optional<QStringList> row = p.SendData(7);
    ASSERT_TRUE(row.has_value());
    const QStringList columns = p.Columns();
    EXPECT_EQ(gTimerCpuTimes[static_cast<std::size_t>(CpuCounter::Instruction)], 2);
    EXPECT_EQ(row->at(columns.indexOf("*Instruction")), "20.00");
    EXPECT_EQ(row->at(columns.indexOf("*Flags")), "5.00");
}

TEST_F(TimerProfilerTest, RowsComeEveryNNonEmptyReadsWithTheSharesOfTheElapsedTime) {
    TimerProfiler p;
    p.Clear();
    // Empty reads count as reads but never towards a row.
    EXPECT_TRUE(Reads(p, 150, 0, CpuCounter::Lids).empty());
    EXPECT_EQ(p.Reads(), 150);
    EXPECT_EQ(p.EmptyReads(), 150);
    const std::vector<QStringList> rows = Reads(p, 200, 7, CpuCounter::Robots);
    ASSERT_EQ(rows.size(), 2u);
    const QStringList columns = p.Columns();
    ASSERT_EQ(columns.size(), 3 + 18);
    EXPECT_EQ(columns.mid(0, 4), (QStringList{"Elapsed ms", "Count", "Timers", "Reads"}));
    const auto cell = [&](const QStringList& row, const char* name) { return row.at(columns.indexOf(name)); };
    // At the 100th non-empty read: 250 ms since the clear, 150 ms of lids, 100 of robots.
    EXPECT_EQ(cell(rows[0], "Elapsed ms"), "250");
    EXPECT_EQ(cell(rows[0], "Count"), "100");
    EXPECT_EQ(cell(rows[0], "Lids"), "60.00");
    EXPECT_EQ(cell(rows[0], "Robots"), "40.00");
    EXPECT_EQ(cell(rows[0], "Timers"), "100.00");
    EXPECT_EQ(cell(rows[1], "Count"), "200");
    // Chains and Save have no handler: always 0.
    for (const QStringList& row : rows) {
        EXPECT_EQ(cell(row, "Chains"), "0.00");
        EXPECT_EQ(cell(row, "Save"), "0.00");
    }

    // The details are not summed: IntXY time leaves "Timers" alone.
    p.decimals = 0;
    p.Clear();
    EXPECT_EQ(Reads(p, 100, 3, CpuCounter::IntXY).at(0).at(2), "0");
}

TEST_F(TimerProfilerTest, NoCountersChosenLeavesTimersAtZeroAndClearingEachLineSharesSinceThePrevious) {
    TimerProfiler p;
    p.included.fill(false);
    p.frequency = 50;
    p.Clear();
    EXPECT_EQ(p.Columns(), (QStringList{"Elapsed ms", "Count", "Timers"}));
    const std::vector<QStringList> rows = Reads(p, 50, 1, CpuCounter::Reads);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (QStringList{"50", "50", "0.00"}));

    TimerProfiler each;
    each.clearEachLine = true;
    each.frequency = 50;
    each.Clear();
    Reads(each, 50, 0, CpuCounter::Alerts); // 50 ms of alerts before the first row only
    const std::vector<QStringList> shares = Reads(each, 100, 1, CpuCounter::Reads);
    ASSERT_EQ(shares.size(), 2u);
    const int alerts = static_cast<int>(each.Columns().indexOf("Alerts"));
    EXPECT_EQ(shares[0].at(alerts), "50.00");
    EXPECT_EQ(shares[1].at(alerts), "0.00");
    EXPECT_EQ(shares[1].at(1), "50") << "the counts start again with the counters";
}

TEST_F(TimerProfilerTest, TheFormulaOfTheExplanation) {
    EXPECT_EQ(TimerProfiler::TimerCount(7, 4, 4, 3, 2, true, true), 70);
    EXPECT_EQ(TimerProfiler::TimerCount(7, 4, 4, 3, 2, false, false), 35);
    const QString text = TimerProfiler::Explanation();
    EXPECT_TRUE(text.contains("Timers used in Logger and Simulation"));
    EXPECT_TRUE(text.contains("= 70 timers in LoggerDebug"));
}

// The window, opened from the buffer window's "Analyze Timers": the buffer's analyses feed
// it while it is open; "None" unticks every counter and rebuilds the table.
TEST_F(TimerProfilerTest, TheWindowFollowsTheReceiveBufferWhileOpen) {
    ReceiveBuffer& buffer = gReceiveBuffer();
    frmI2C_USB host(buffer);
    frmTimers* window = OpenProfiler(host);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->windowTitle().startsWith("Analyze Timers - "));
    ASSERT_TRUE(buffer.SendData);
    EXPECT_EQ(window->table->columnCount(), 21);
    window->cmdAll->click();
    EXPECT_EQ(window->cmdAll->text(), "All");
    EXPECT_EQ(window->table->columnCount(), 3);
    for (int i = 0; i < 100; ++i) {
        clock.Advance(2);
        AddCpuTime(CpuCounter::Robots, 1);
        buffer.SendData(0, 5);
    }
    ASSERT_EQ(window->table->rowCount(), 1);
    EXPECT_EQ(window->table->item(0, 1)->text(), "100");
    EXPECT_EQ(window->table->item(0, 2)->text(), "0.00");
    QTest::keyClick(window, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(buffer.SendData) << "a closed window takes no more reports";
}

// A handler's time is measured only while a profiler reads the counters: without one the
// clock is not read at all, with one the handler's whole run counts.
TEST_F(TimerProfilerTest, HandlersAreMeasuredOnlyWhileTheProfilerIsOpen) {
    int reads = 0;
    SetCpuStopwatch([this, &reads] {
        ++reads;
        return clock.NowMs() * 1000;
    });
    const auto handler = [this] {
        CpuTimeScope scope(CpuCounter::Lids);
        clock.Advance(3);
    };
    const auto lids = [] { return gTimerCpuTimes[static_cast<std::size_t>(CpuCounter::Lids)]; };
    handler();
    EXPECT_EQ(reads, 0) << "nobody reads the counters: no clock read";
    EXPECT_EQ(lids(), 0);

    ReceiveBuffer& buffer = gReceiveBuffer();
    frmI2C_USB host(buffer);
    frmTimers* window = OpenProfiler(host);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(CpuTimesMeasured());
    handler();
    handler();
    EXPECT_EQ(lids(), 6) << "two runs of 3 ms each";
    // The table shares them out over the time since the window's clear.
    window->cboFrequency->setCurrentText("50");
    for (int i = 0; i < 50; ++i) {
        clock.Advance(4);
        buffer.SendData(0, 5);
    }
    ASSERT_EQ(window->table->rowCount(), 1);
    const int column = static_cast<int>(window->Profiler().Columns().indexOf("Lids"));
    EXPECT_EQ(window->table->item(0, 0)->text(), "206");
    EXPECT_EQ(window->table->item(0, column)->text(), "2.91");

    window->close();
    QApplication::processEvents();
    EXPECT_FALSE(CpuTimesMeasured());
    reads = 0;
    handler();
    EXPECT_EQ(reads, 0) << "closed: no clock read again";
    EXPECT_EQ(lids(), 6);
}

} // namespace
} // namespace orbel::test
