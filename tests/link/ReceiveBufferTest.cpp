// The receive buffer's log, its watchdog and the replay of a recorded log.
#include "LinkFixture.h"

#include "platform/ReplaySerialPort.h"
#include "platform/TextFile.h"

#include <QFile>

namespace orbel::test {
namespace {

using ReceiveBufferTest = LinkFixture;

QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(BufferLog, LinesFromTheTimeAndTheBufferCopy) {
    const QByteArray copy("\x06"
                          "1\x07\x02J\r\x08\x06"
                          "12\x07\x1bGR\r\x08");
    struct Row {
        std::uint32_t elapsed;
        int threshold;
        const char* line;
    } rows[] = {
        {0, 100,
         "        1\x02J\xA4"
         "12\x1bGR\xA4\r\n"},
        {7, 100,
         "007 ms  1\x02J\xA4"
         "12\x1bGR\xA4\r\n"},
        {101, 100,
         "\t101 ms  1\x02J\xA4"
         "12\x1bGR\xA4\r\n"},
        {100, 100,
         "100 ms  1\x02J\xA4"
         "12\x1bGR\xA4\r\n"},
        {1234, 2000,
         "1234 ms  1\x02J\xA4"
         "12\x1bGR\xA4\r\n"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(BufferLogLine(r.elapsed, copy, r.threshold), QByteArray(r.line)) << r.elapsed;
}

// Ticking the box starts a new log headed by the project; each analysis adds its line (0 ms
// on virtual time); unticking closes the log and keeps it.
TEST_F(ReceiveBufferTest, TheBufferLogKeepsEveryAnalysis) {
    BuildLine(1);
    gProjectFile = product.Path(QStringLiteral("Installations/Line.qvg"));
    const QString path = ReceiveBuffer::LogPath();
    WriteTextFile(path, QStringLiteral("an older log"));
    StartReading();
    buffer.SetCreateLogfile(true);
    buffer.ShowBufferBeforeAnalyzing = true;
    buffer.AddToBuffer(QByteArray("\x02J\r"), 1);
    Ticks(10);
    Ticks(10); // an empty buffer adds nothing
    buffer.SetCreateLogfile(false);
    EXPECT_EQ(FileBytes(path), EncodeCp1252(gProjectFile) + "\r\n\r\n" + "        1\x02J\xA4\r\n");
    EXPECT_EQ(buffer.TextBox(), QString::fromLatin1("        1\x02J\xA4\r\n"));
    gProjectFile.clear();
}

// The watchdog restarts the port of a running unit that stayed silent longer than the
// setting, once, and logs it; other states and the setting 0 never restart.
TEST_F(ReceiveBufferTest, TheWatchdogRestartsASilentRunningUnitOnce) {
    struct Row {
        int seconds;
        int state;
        bool restart;
    } rows[] = {{2, 3, true}, {0, 3, false}, {2, 2, false}, {2, 1, false}, {2, 4, false}};
    for (const Row& r : rows) {
        BuildLine(1);
        QFile::remove(ReceiveBuffer::TimeOutLogPath());
        MemorySerialPort& port = HostPort(PortHost::kFirstRobot);
        const int opens = port.OpenCount();
        const int closes = port.CloseCount();
        ASSERT_TRUE(port.SetPortNumber(4));
        ASSERT_TRUE(port.Open());
        units[PortHost::kFirstRobot].Open();
        units[PortHost::kFirstRobot].Write("\x02J"); // waits: no record end came
        gUseTimeOutForSerialPorts = r.seconds;
        Robot(1)->SetBackcolor(r.state);
        StartReading();
        Ticks(2500);
        const QByteArray log = FileBytes(ReceiveBuffer::TimeOutLogPath());
        if (r.restart) {
            EXPECT_EQ(log.count(EncodeCp1252(Robot(1)->Text())), 1) << log.toStdString();
            EXPECT_TRUE(log.contains("\r\n\x02J\r\n"));
            EXPECT_EQ(port.CloseCount() - closes, 1);
            EXPECT_EQ(port.OpenCount() - opens, 2);
            EXPECT_TRUE(port.IsOpen());
            EXPECT_EQ(port.EventChar(), SerialPort::kRecordEnd);
            EXPECT_EQ(Unit(1).PendingText, QByteArray("\x02J")) << "what waited went to the buffer";
        } else {
            EXPECT_TRUE(log.isEmpty()) << r.seconds << " " << r.state;
            EXPECT_EQ(port.CloseCount(), closes);
        }
        buffer.tmrRead.SetEnabled(false);
        port.Close();
        units[PortHost::kFirstRobot].Close();
    }
}

// A recorded buffer log played back on a unit's port gives the records the live run gave.
TEST_F(ReceiveBufferTest, AReplayedLogGivesTheSameRecords) {
    BuildLine(2);
    StartReading();
    buffer.SetCreateLogfile(true);
    const QByteArray one("\x02#01\r\x02"
                         "C01\r\x1bGR\r\x02J\r");
    const QByteArray two("\x02#02\r\x02O05\r");
    for (int i = 0; i < 3; ++i) {
        buffer.AddToBuffer(one, 1);
        buffer.AddToBuffer(two, 2);
        Ticks(10);
    }
    buffer.SetCreateLogfile(false);
    const QStringList live = Interpreted(1);
    ASSERT_EQ(live.size(), 9);
    const QByteArray log = FileBytes(ReceiveBuffer::LogPath());

    effects.interpreted.clear();
    Unit(1).PendingText.clear();
    ReplaySerialPort replay(log, 1);
    EXPECT_EQ(ReplaySerialPort::RobotData("007 ms  1\x02J\xA4"
                                          "2\x02K\xA4",
                                          2),
              QByteArray("\x02K\r"));
    QObject::connect(&replay, &SerialPort::Received,
                     [this, &replay] { buffer.AddToBuffer(replay.ReadAll(), 1); });
    ASSERT_TRUE(replay.SetPortNumber(5));
    ASSERT_TRUE(replay.Open());
    Ticks(100);
    EXPECT_TRUE(replay.Finished());
    EXPECT_EQ(Interpreted(1), live);
    EXPECT_TRUE(Interpreted(2).isEmpty());
}

// Blocks go to the robots of the line as it is when they are analysed: once a robot is
// removed, the numbers follow the robots that remain, and a number no robot has any more
// is passed over.
TEST_F(ReceiveBufferTest, BlocksFollowTheRobotsThatRemain) {
    BuildLine(2);
    StartReading();
    buffer.AddToBuffer(QByteArray("\x02O01\r"), 2);
    Ticks(10);
    ASSERT_EQ(Interpreted(2), QStringList{QStringLiteral("O01")});
    Robot(1)->Remove();
    ASSERT_EQ(gRobots.Count(), 1);
    buffer.AddToBuffer(QByteArray("\x02O02\r"), 1);
    buffer.AddToBuffer(QByteArray("\x02O03\r"), 2);
    Ticks(10);
    EXPECT_EQ(Interpreted(1), QStringList{QStringLiteral("O02")}) << "the robot that was second";
    EXPECT_EQ(Interpreted(2), QStringList{QStringLiteral("O01")}) << "no robot has number 2 now";
    EXPECT_EQ(Unit(1).PreviousInstruction.Text(), "O02");
}

// Without the Logger or a simulation the timer switches itself off.
TEST_F(ReceiveBufferTest, TheTimerStopsWhenNothingRuns) {
    BuildLine(1);
    StartReading();
    buffer.AddToBuffer(QByteArray("\x02J\r"), 1);
    gLoggerRunning = kFalse;
    Ticks(10);
    EXPECT_FALSE(buffer.tmrRead.Enabled());
    EXPECT_FALSE(buffer.Buffer().isEmpty()) << "nothing was analysed";
}

} // namespace
} // namespace orbel::test
