// The date and time of the program come from the scheduler (platform/Scheduler.h), so a virtual
// run stamps its files, records and reports with the same dates every time. The real-time
// scheduler is the one place that reads the wall clock.

#include "SourceLines.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace orbel::test {
namespace {

const QString kTheClock = QStringLiteral("platform/Scheduler.cpp");

// Every line of a src/ file but the real-time scheduler that reads the wall clock, as
// "file:line: text". Comments are left out.
QStringList WallClockReads(const QString& root) {
    static const QRegularExpression read(QStringLiteral(
        R"re(\b(QDateTime::current\w*|QDate::currentDate|QTime::currentTime|system_clock|std::time\s*\(|time\s*\(\s*(nullptr|NULL|0)\s*\)|localtime\w*\s*\(|gettimeofday|clock_gettime))re"));
    QStringList found = ForEachSourceLine(root, [&](const QString& relative, int line, const QString& text) {
        if (relative == kTheClock) return;
        const QString code = text.section(QStringLiteral("//"), 0, 0);
        if (read.match(code).hasMatch())
            found << QStringLiteral("%1:%2: %3").arg(relative).arg(line).arg(text.trimmed());
    });
    found.sort();
    return found;
}

TEST(WallClock, OnlyTheRealTimeSchedulerReadsIt) {
    const QStringList reads = WallClockReads(QStringLiteral(ORBEL_SOURCES));
    EXPECT_TRUE(reads.isEmpty())
        << reads.size()
        << " reads of the wall clock (use CurrentDateTime, CurrentDate or CurrentTime of "
           "platform/Scheduler.h):\n"
        << reads.join('\n').toStdString();
}

} // namespace
} // namespace orbel::test
