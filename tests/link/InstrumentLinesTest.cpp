// Instruments and the basket-code reader on lines of the computer: pseudo-terminal pairs from
// socat stand for the instruments bus, the reader's cable and robot 1's cable; at the far end
// of the bus a Modbus slave answers, one written here or one nobody here wrote (pymodbus).
#include "InstrumentFixture.h"
#include "PtyPair.h"

#include "link/BarcodeReader.h"
#include "link/InstrumentFamilies.h"
#include "link/ModbusMaster.h"
#include "link/PortHost.h"
#include "model/objects/clsBarCodeReader.h"
#include "model/objects/clsCleaningLine.h"
#include "platform/QtSerialPort.h"
#include "platform/Scheduler.h"
#include "platform/TextFile.h"
#include "shell/Folders.h"
#include "shell/GlobalSettings.h"
#include "shell/ProjectSettings.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSerialPort>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orbel::test {
namespace {

// Lets the lines deliver for a while (to see that nothing comes).
void Settle(int ms = 150) {
    WaitFor([] { return false; }, ms);
}

// The Debian package's interpreter, not one of a user's own installation.
QString Python() {
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                             : QStringLiteral("python3");
}

// Whether the interpreter has pymodbus (scripts/setup installs it).
bool HavePymodbus() {
    QProcess probe;
    probe.start(Python(), {QStringLiteral("-c"), QStringLiteral("import pymodbus.server")});
    return probe.waitForFinished(10000) && probe.exitCode() == 0;
}

// Starts the pymodbus slave at the far end of the line, serving the values file (in the mode
// when one is named); true once it serves them.
bool StartModbusSlave(QProcess& slave, const QString& port, const QString& values,
                      const QStringList& mode = {}) {
    slave.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    slave.start(
        Python(),
        QStringList{QString::fromLatin1(ORBEL_FIXTURES) + QStringLiteral("/modbus_slave.py"), port, values} +
            mode);
    return slave.waitForStarted() && WaitFor(
                                         [&] {
                                             return slave.state() == QProcess::Running &&
                                                    QFile::exists(values + QStringLiteral(".ready"));
                                         },
                                         15000);
}

// Real time while it lives: a slave's delays are real.
struct RealTime {
    explicit RealTime(Scheduler* virtualTime) : restore(virtualTime) { SetScheduler(nullptr); }
    ~RealTime() { SetScheduler(restore); }
    Scheduler* restore;
};

class InstrumentLines : public InstrumentFixture {
protected:
    void TearDown() override {
        for (int i = 1; i <= PortHost::kPorts; ++i)
            gPortHost().PCC(i)->Close();
        bus.Close();
        gInstrumentsPort.PortNumber = 0; // the bus port does not outlive the test's line
        InstrumentFixture::TearDown();
    }
    // The bus port on the line named "Serial Port 11", polled on virtual time.
    void AssignBus(const QString& device) {
        ASSERT_TRUE(SaveGlobalSetting(QStringLiteral("Serial Port 11"), device));
        gInstrumentsPort.PortNumber = 11;
        gInstrumentsBus->PortAssigned = true;
        bus.SetEventChar(-1);
        realPolling.hooks = {};
    }
    // TLK43 at 1, THP94 at 2 and the eight channels 3.1 to 3.8 of a TDA08 at 3, each with its
    // own value at the slaves here: 25.1, 12.34 and 10.1 × c.
    void ThreeDevices() {
        tlk = Add(QStringLiteral("TLK43"), 1);
        thp = Add(QStringLiteral("THP94"), 2, 2);
        own = {{tlk, 25.1}, {thp, 12.34}};
        for (int c = 1; c <= 8; ++c) {
            channels.push_back(Add(QStringLiteral("TDA04/08"), 3.0f + 0.1f * static_cast<float>(c), 3));
            own.emplace_back(channels.back(), 101.0 * c / 10.0);
        }
    }
    // Instruments that show a value not their own now.
    int WrongValues() const {
        int wrong = 0;
        for (const auto& [instrument, value] : own)
            if (instrument->Value() && std::abs(*instrument->Value() - value) > 1e-9) ++wrong;
        return wrong;
    }
    // Ticks of the instrument timer, with the lines delivering between them.
    void LineTicks(int n) {
        for (int i = 0; i < n; ++i) {
            Ticks(realPolling.Timer().Interval());
            Settle(60);
        }
    }
    QTemporaryDir dir;
    clsInstrument* tlk = nullptr;
    clsInstrument* thp = nullptr;
    std::vector<clsInstrument*> channels;
    std::vector<std::pair<clsInstrument*, double>> own;
    QtSerialPort bus{SerialDeviceOf};
    SchedulerInstrumentTimer realTimer;
    InstrumentPolling realPolling{&realTimer, &bus};
};

TEST_F(InstrumentLines, AControllerIsReadUntilItsSlaveGoesSilent) {
    PtyPair pair(dir, QStringLiteral("bus"));
    ASSERT_TRUE(pair.ready) << "socat is installed by scripts/setup";
    Line();
    AssignBus(pair.a);
    clsInstrument* tlk = Add(QStringLiteral("TLK43"), 1);
    tlk->TriggerAlarm = true;
    gLoggerRunning = kTrue;
    QSerialPort slaveEnd;
    slaveEnd.setPortName(pair.b);
    ASSERT_TRUE(slaveEnd.open(QIODevice::ReadWrite)) << slaveEnd.errorString().toStdString();

    ASSERT_TRUE(realPolling.StartPollingInstruments(true, false));
    EXPECT_TRUE(realPolling.Timer().Enabled());
    EXPECT_EQ(realPolling.Timer().Interval(), gInstrumentsTimerInterval);
    QByteArray request;
    ASSERT_TRUE(WaitFor([&] {
        request += slaveEnd.readAll();
        return request.size() >= 8;
    }));
    EXPECT_EQ(request, Hex("01 03 02 00 00 02 C5 B3"));
    slaveEnd.write(Hex("01 03 04 00 FB 00 01 4A 02"));
    slaveEnd.flush();
    ASSERT_TRUE(WaitFor([&] { return bus.BytesWaiting() >= 9; }));
    LineTicks(1);
    EXPECT_EQ(tlk->Value(), 25.1);

    // The slave goes silent: the request asked at the last tick keeps the line until its
    // time-out, the first empty reading; the next ones are held while its late answer may
    // still come. The third empty reading raises "No Value", later ones nothing.
    LineTicks(ModbusMaster::kAnswerTimeoutMs / gInstrumentsTimerInterval + 1);
    EXPECT_EQ(tlk->Value(), std::nullopt);
    LineTicks(1);
    EXPECT_EQ(AlarmsOfType(5), 0);
    LineTicks(1);
    EXPECT_EQ(AlarmsOfType(5), 1);
    LineTicks(4);
    EXPECT_EQ(AlarmsOfType(5), 1);
    EXPECT_EQ(slaveEnd.readAll().size(), 8 * 2) << "asked again once that late answer can no longer come";

    realPolling.StartPollingInstruments(false, false);
    EXPECT_FALSE(bus.IsOpen());
    EXPECT_FALSE(realPolling.Timer().Enabled());
}

// A Modbus RTU slave nobody here wrote serves holding registers; a value changed there shows
// at the next poll.
TEST_F(InstrumentLines, TheDriversReadASlaveNobodyHereWrote) {
    if (!HavePymodbus()) GTEST_SKIP() << "python3-pymodbus (scripts/setup)";
    PtyPair pair(dir, QStringLiteral("pymodbus"));
    ASSERT_TRUE(pair.ready);
    Line();
    AssignBus(pair.a);
    clsInstrument* tlk = Add(QStringLiteral("TLK43"), 1);
    clsInstrument* tda = Add(QStringLiteral("TDA04/08"), 3.6f);
    const QString values = dir.filePath(QStringLiteral("values.txt"));
    const auto setValues = [&values](const QByteArray& lines) {
        QFile file(values + QStringLiteral(".new"));
        file.open(QIODevice::WriteOnly);
        file.write(lines);
        file.close();
        QFile::remove(values);
        QFile::rename(values + QStringLiteral(".new"), values);
    };
    // Address, register, value: TLK43 at 1 (value, decimals), the unit at 3 (channels 5 to 8).
    setValues("1 512 251\n1 513 1\n3 516 100\n3 517 222\n");
    QProcess slave;
    ASSERT_TRUE(StartModbusSlave(slave, pair.b, values)) << "the slave did not start";

    ASSERT_TRUE(realPolling.StartPollingInstruments(true, false));
    const auto readBoth = [&] {
        return WaitFor(
            [&] {
                Ticks(realPolling.Timer().Interval());
                Settle(150);
                return tlk->Value() && tda->Value();
            },
            10000);
    };
    ASSERT_TRUE(readBoth());
    EXPECT_EQ(tlk->Value(), 25.1);
    EXPECT_EQ(tda->Value(), 22.2);
    setValues("1 512 263\n1 513 1\n3 516 100\n3 517 240\n");
    ASSERT_TRUE(WaitFor(
        [&] {
            Ticks(realPolling.Timer().Interval());
            Settle(150);
            return tlk->Value() == 26.3 && tda->Value() == 24.0;
        },
        10000))
        << "values changed at the slave show at the next polls";
    realPolling.StartPollingInstruments(false, false);
    slave.terminate();
    slave.waitForFinished(3000);
}

// A slave that answers late, drops requests, answers twice and answers from another address,
// polled on real time at a short interval: no instrument ever shows a value that is not its
// own, an answer late within the master's time-out is its request's, every other misbehaviour
// is counted as a fault, and a THP94 limit read while polling runs returns the limit or nothing.
TEST_F(InstrumentLines, AMisbehavingSlaveGivesNoInstrumentAnotherValue) {
    const QString python = Python();
    PtyPair pair(dir, QStringLiteral("faulty"));
    ASSERT_TRUE(pair.ready) << "socat is installed by scripts/setup";
    Line();
    AssignBus(pair.a);
    ThreeDevices();

    const QString stats = dir.filePath(QStringLiteral("slave stats.txt"));
    QProcess slave;
    slave.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    slave.start(python, {QString::fromLatin1(ORBEL_FIXTURES) + QStringLiteral("/faulty_modbus_slave.py"),
                         pair.b, stats, QStringLiteral("55")});
    ASSERT_TRUE(slave.waitForStarted());
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(stats); }, 15000)) << "the slave did not start";
    const auto slaveCounts = [&stats] {
        std::map<QString, int> counts;
        QFile file(stats);
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray& line : file.readAll().split('\n'))
                if (const QList<QByteArray> f = line.split(' '); f.size() == 2)
                    counts[QString::fromLatin1(f[0])] = f[1].toInt();
        return counts;
    };

    // A request the slave drops keeps the line for the master's time-out: a short run for
    // every build, a long one when ORBEL_SOAK asks.
    const int requests = qEnvironmentVariableIsSet("ORBEL_SOAK") ? 400 : 150;
    const RealTime realTime(&product.scheduler);
    gInstrumentsTimerInterval = 50;
    modbus::gFaults() = {};
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(realPolling.StartPollingInstruments(true, false));
    int wrong = 0;
    std::map<const clsInstrument*, int> seen;
    int limits = 0, noLimits = 0, otherLimits = 0;
    QElapsedTimer sinceRead;
    sinceRead.start();
    bool enough = WaitFor(
        [&] {
            for (const auto& [instrument, value] : own) {
                if (!instrument->Value()) continue;
                ++seen[instrument];
                if (std::abs(*instrument->Value() - value) > 1e-9) ++wrong;
            }
            if (sinceRead.elapsed() >= 500 && thp->Decimals == 2) {
                // Every other read by a family that does not know the poll timer: the polls
                // stand aside all the same.
                auto* family = dynamic_cast<ModbusFamily*>(thp->Family());
                if (family && (limits + noLimits) % 2 == 1) family->PollTimer = nullptr;
                const std::optional<double> limit = family ? family->ReadMinMax(*thp, true) : std::nullopt;
                if (!limit)
                    ++noLimits;
                else if (*limit == 80.0)
                    ++limits;
                else
                    ++otherLimits;
                sinceRead.restart();
            }
            return slaveCounts()[QStringLiteral("requests")] >= requests;
        },
        requests * 300);
    // No poll after the last one, whose answer (or its time-out) and a copy or a late answer
    // behind it are still taken: every request the slave counted has ended at the master
    // before the line closes, however late the machine let this process see it.
    realPolling.Timer().SetEnabled(false);
    ModbusMaster& master = ModbusMaster::Of(bus);
    QElapsedTimer draining;
    draining.start();
    WaitFor([&] { return master.Free() && draining.elapsed() >= master.LateAnswerMs(); }, 30000);
    realPolling.StartPollingInstruments(false, false);
    const qint64 ms = clock.elapsed();
    gInstrumentsTimerInterval = 300;
    slave.terminate();
    slave.waitForFinished(3000);
    ASSERT_TRUE(enough) << "the slave was asked too seldom";

    std::map<QString, int> counts = slaveCounts();
    const modbus::FaultCounts faults = modbus::gFaults();
    // An answer 350 ms late comes within the master's time-out: it is the answer of its request.
    static_assert(ModbusMaster::kAnswerTimeoutMs > 350);
    const int misbehaved = counts[QStringLiteral("dropped")] + counts[QStringLiteral("twice")] +
                           counts[QStringLiteral("foreign-address")];
    std::printf("[ figures  ] %d requests in %lld ms (late %d, dropped %d, twice %d, another address %d); "
                "faults %d (length %d, address %d, function %d, crc %d, late %d); wrong values %d; "
                "limit reads: %d the limit, %d nothing, %d another value\n",
                counts[QStringLiteral("requests")], static_cast<long long>(ms),
                counts[QStringLiteral("late")], counts[QStringLiteral("dropped")],
                counts[QStringLiteral("twice")], counts[QStringLiteral("foreign-address")], faults.Total(),
                faults.length, faults.address, faults.function, faults.crc, faults.late, wrong, limits,
                noLimits, otherLimits);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(otherLimits, 0);
    EXPECT_GT(limits, 0);
    EXPECT_GT(counts[QStringLiteral("late")], 0);
    EXPECT_GT(faults.late + faults.length, 0);
    // Every misbehaviour is a fault: the line was drained before it closed, so none is left
    // unread at the stop. One is let pass: the two copies of an answer sent twice that the
    // line hands over apart, with nothing asked between, leave the second as stray bytes.
    EXPECT_GE(faults.Total(), misbehaved - 1);
    // The answers in time are values.
    EXPECT_GT(seen[tlk], 0);
    EXPECT_GT(seen[thp], 0);
    int channelsSeen = 0;
    for (const clsInstrument* c : channels)
        channelsSeen += seen[c] > 0 ? 1 : 0;
    EXPECT_EQ(channelsSeen, 8);
}

// The project's pymodbus slave in its queued mode: a slow device or serial gateway that queues
// the requests and answers each one late, one after the other. Polled at the default interval
// with a limit or the set point read about every second, no instrument shows another's value
// and no read returns another's; the polls are answered. Each delay is a short run; ORBEL_SOAK
// asks for minute-long runs and for delays past the least time-out (1 s) and past the least
// late window (2 s), which the first late answers make grow.
class QueuedSlave : public InstrumentLines, public ::testing::WithParamInterface<int> {
protected:
    static bool Soak() { return qEnvironmentVariableIsSet("ORBEL_SOAK"); }
    void Poll();
};

void QueuedSlave::Poll() {
    if (!HavePymodbus()) GTEST_SKIP() << "python3-pymodbus (scripts/setup)";
    const int lateMs = GetParam();
    PtyPair pair(dir, QStringLiteral("queued"));
    ASSERT_TRUE(pair.ready) << "socat is installed by scripts/setup";
    Line();
    AssignBus(pair.a);
    ThreeDevices();
    // Address, register, value: TLK43 at 1 (value, decimals, maximum, set point), THP94 at 2
    // (decimals, value, maximum), the unit at 3 (channel c: 101 × c).
    QByteArray lines = "1 512 251\n1 513 1\n1 152 900\n1 10242 555\n2 512 2\n2 513 1234\n2 152 8000\n";
    for (int c = 1; c <= 8; ++c)
        lines += QByteArray::number(3) + ' ' + QByteArray::number(511 + c) + ' ' +
                 QByteArray::number(101 * c) + '\n';
    const QString values = dir.filePath(QStringLiteral("queued values.txt"));
    {
        QFile file(values);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(lines);
    }
    QProcess slave;
    ASSERT_TRUE(StartModbusSlave(slave, pair.b, values, {QStringLiteral("queued"), QString::number(lateMs)}))
        << "the slave did not start";

    const int seconds = Soak() ? 60 : 15;
    const RealTime realTime(&product.scheduler);
    modbus::gFaults() = {};
    ASSERT_TRUE(realPolling.StartPollingInstruments(true, false));
    ReadsInTurn reads{{{tlk, false, 900}, {thp, false, 8000}, {tlk, true, 555}}};
    int wrong = 0;
    // At least the run's seconds, and then until the reads and the polls asked for are done:
    // a busy machine makes the run longer, never the counts smaller. Only the bound, far
    // beyond, ends a run whose line answers nothing.
    const bool inTime = lateMs < ModbusMaster::kAnswerTimeoutMs;
    const int readsWanted = seconds / 2 + 1;
    const int pollsWanted = inTime ? seconds / 3 : 1;
    QElapsedTimer run, sinceRead;
    run.start();
    sinceRead.start();
    WaitFor(
        [&] {
            wrong += WrongValues();
            if (sinceRead.elapsed() >= reads.NextAfterMs()) {
                reads.ReadNext();
                sinceRead.restart();
            }
            return run.elapsed() >= seconds * 1000 && reads.done >= readsWanted &&
                   modbus::gFaults().taken - reads.answered >= pollsWanted;
        },
        seconds * 1000 * 8);
    realPolling.StartPollingInstruments(false, false);
    slave.terminate();
    slave.waitForFinished(3000);
    const modbus::FaultCounts faults = modbus::gFaults();
    const int answeredPolls = faults.taken - reads.answered;
    std::printf("[ figures  ] queued %d ms, %d s: polls answered %d, held %d, ticks waiting %d; faults %d "
                "(length %d, address %d, late %d); reads %d, answered %d; wrong values %d, wrong reads %d\n",
                lateMs, seconds, answeredPolls, faults.held, faults.waited, faults.Total(), faults.length,
                faults.address, faults.late, reads.done, reads.answered, wrong, reads.wrong);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(reads.wrong, 0);
    EXPECT_GE(reads.done, readsWanted);
    if (inTime) {
        // One request on the line at a time, each answered late: the polls are answered.
        EXPECT_GE(answeredPolls, pollsWanted);
        // A read is held only while the late answer of one that timed out may still come; an
        // answer may miss its time-out here only when the machine held back the slave or this
        // process (the virtual-time pairing tests hold the master to its time-outs exactly).
        if (faults.length + faults.late == 0) {
            EXPECT_EQ(faults.held, 0);
        }
    } else {
        EXPECT_GT(faults.late, 0) << "the first answers come after the time-out";
        EXPECT_GT(answeredPolls, 0) << "then it has grown";
    }
}

TEST_P(QueuedSlave, NoInstrumentShowsAnotherValueAndNoReadReturnsAnother) {
    Poll();
}

// Past the least time-out (1 s) and past the least late window (2 s): long runs, made only
// when ORBEL_SOAK asks (a case that would only skip is not made at all).
using QueuedSlaveBeyond = QueuedSlave;
TEST_P(QueuedSlaveBeyond, NoInstrumentShowsAnotherValueAndNoReadReturnsAnother) {
    Poll();
}
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(QueuedSlaveBeyond);

std::string Delay(const ::testing::TestParamInfo<int>& info) {
    return std::to_string(info.param) + "ms";
}

INSTANTIATE_TEST_SUITE_P(Delays, QueuedSlave, ::testing::Values(350, 450, 700, 900), Delay);
INSTANTIATE_TEST_SUITE_P(Delays, QueuedSlaveBeyond,
                         ::testing::ValuesIn(qEnvironmentVariableIsSet("ORBEL_SOAK") ? std::vector<int>{1500, 2500}
                                                                                    : std::vector<int>{}),
                         Delay);

// A limit read waits for a slow device with the event loop running; a stop of polling that
// comes meanwhile (the Logger's stop, the status panel, the exit) holds after the read: the
// timer stays off and the bus closed. Without a stop polling goes on after the read.
TEST_F(InstrumentLines, AStopDuringALimitReadHoldsAfterIt) {
    const QString python = Python();
    struct Case {
        const char* name;
        bool stop;    // polling stopped during the wait
        bool restart; // and started again, still during the wait
        bool on;      // polling on after the read
    };
    const Case cases[] = {
        {"no stop", false, false, true},
        {"stopped", true, false, false},
        {"stopped and started again", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtyPair pair(dir, QStringLiteral("slow"));
        ASSERT_TRUE(pair.ready) << "socat is installed by scripts/setup";
        Line();
        AssignBus(pair.a);
        clsInstrument* tlk = Add(QStringLiteral("TLK43"), 1);
        auto* family = dynamic_cast<ModbusFamily*>(tlk->Family());
        ASSERT_TRUE(family);
        // Every answer comes 1.5 s late: the read waits its whole time.
        const QString stats = dir.filePath(QStringLiteral("slow stats.txt"));
        QFile::remove(stats);
        QProcess slave;
        slave.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        slave.start(python, {QString::fromLatin1(ORBEL_FIXTURES) + QStringLiteral("/faulty_modbus_slave.py"),
                             pair.b, stats, QStringLiteral("1"), QStringLiteral("late"),
                             QStringLiteral("1500")});
        ASSERT_TRUE(slave.waitForStarted());
        ASSERT_TRUE(WaitFor([&] { return QFile::exists(stats); }, 15000)) << "the slave did not start";

        const RealTime realTime(&product.scheduler);
        ASSERT_TRUE(realPolling.StartPollingInstruments(true, false));
        ASSERT_TRUE(bus.IsOpen());
        ASSERT_TRUE(realPolling.Timer().Enabled());
        bool heldDuringTheWait = false;
        QTimer::singleShot(50, [&] { heldDuringTheWait = !realPolling.Timer().Enabled(); });
        QTimer::singleShot(150, [&] {
            if (c.stop) realPolling.StartPollingInstruments(false, false);
            if (c.restart) realPolling.StartPollingInstruments(true, false);
        });
        EXPECT_EQ(family->ReadMinMax(*tlk, true), std::nullopt) << "no answer within the wait";
        EXPECT_TRUE(heldDuringTheWait) << "no poll ticks while the read waits";
        Settle(300);
        EXPECT_EQ(realPolling.Timer().Enabled(), c.on);
        EXPECT_EQ(bus.IsOpen(), c.on);
        EXPECT_EQ(realPolling.PanelOn(), c.on);
        realPolling.StartPollingInstruments(false, false);
        slave.terminate();
        slave.waitForFinished(3000);
    }
}

TEST_F(InstrumentLines, TheReaderSendsTheBasketCodeOfItsLabelToRobotOne) {
    PtyPair readerPair(dir, QStringLiteral("reader"));
    PtyPair robotPair(dir, QStringLiteral("robot"));
    ASSERT_TRUE(readerPair.ready && robotPair.ready) << "socat is installed by scripts/setup";
    Line();
    auto made = CreateObject<clsBarCodeReader>(clsBarCodeReader::kClassName);
    clsBarCodeReader* reader = AddObjectNode(gCleaningLine, tvwChild, std::move(made));
    ASSERT_TRUE(reader);
    ASSERT_EQ(FirstBarcodeReader(), reader);
    ASSERT_TRUE(SaveGlobalSetting(QStringLiteral("Serial Port 12"), readerPair.a));
    ASSERT_TRUE(SaveGlobalSetting(QStringLiteral("Serial Port 13"), robotPair.a));
    SerialPort* readerPort = gPortHost().PCC(PortHost::kBarcode);
    SerialPort* robotPort = gPortHost().PortOfUnit(Unit(1));
    ASSERT_TRUE(readerPort && robotPort);
    ASSERT_TRUE(readerPort->SetPortNumber(12));
    ASSERT_TRUE(robotPort->SetPortNumber(13));
    ASSERT_TRUE(readerPort->Open()) << readerPort->ErrorText().toStdString();
    ASSERT_TRUE(robotPort->Open()) << robotPort->ErrorText().toStdString();
    QSerialPort scanner, unit;
    scanner.setPortName(readerPair.b);
    unit.setPortName(robotPair.b);
    ASSERT_TRUE(scanner.open(QIODevice::ReadWrite) && unit.open(QIODevice::ReadWrite));
    gLoggerRunning = kTrue;
    WriteTextFile(AssociationsPath(), QStringLiteral("Q1XX09\r\nK9XX21rest\r\nK9XX33\r\n"));

    struct Case {
        const char* name;
        int position;
        bool associations;
        QByteArray scanned;
        const char* label;
        QByteArray sent;
    };
    const Case cases[] = {
        {"code 07 at place 5", 5, false,
         "\x02"
         "ABCD07XYZ\r",
         "ABCD07XYZ", Hex("02 6E 30 37 0D")},
        {"the last of two readings", 5, false,
         "\x02"
         "ABCD12XYZ\r\x02"
         "ABCD08XYZ\r",
         "ABCD08XYZ", "\x02n08\r"},
        {"position 0: the label only", 0, false,
         "\x02"
         "ABCD07XYZ\r",
         "ABCD07XYZ", ""},
        {"too short for place 9", 9, false,
         "\x02"
         "ABCDEFG12\r",
         "ABCDEFG12", ""},
        {"00 is no code", 5, false,
         "\x02"
         "ABCD00XYZ\r",
         "ABCD00XYZ", ""},
        {"65 is no code", 5, false,
         "\x02"
         "ABCD65XYZ\r",
         "ABCD65XYZ", ""},
        {"an association line replaces the reading", 5, true, "\x02K9\r", "K9XX21rest", "\x02n21\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gCleaningLine->SetBasketCodePosition(c.position);
        reader->UseAssociations = c.associations;
        scanner.write(c.scanned);
        scanner.flush();
        ASSERT_TRUE(WaitFor([&] { return readerPort->BytesWaiting() >= c.scanned.size(); }));
        ReadPort(*reader, readerPort);
        EXPECT_EQ(reader->Label, QString::fromLatin1(c.label));
        EXPECT_EQ(reader->LabelCount, 0);
        QByteArray got;
        if (c.sent.isEmpty()) {
            Settle();
            got = unit.readAll();
        } else {
            WaitFor([&] {
                got += unit.readAll();
                return got.size() >= c.sent.size();
            });
        }
        EXPECT_EQ(got.toHex(' '), c.sent.toHex(' '));
    }
}

} // namespace
} // namespace orbel::test
