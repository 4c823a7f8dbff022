// The Modbus master pairs every answer with the request it answers: late, repeated, foreign and
// damaged answers are faults, never values; a synchronous read is not broken into by the polls.
// All on an in-memory line and virtual time.
#include "InstrumentFixture.h"

#include "link/InstrumentFamilies.h"
#include "link/ModbusMaster.h"
#include "platform/Scheduler.h"
#include "shell/ProjectSettings.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <vector>

namespace orbel::test {
namespace {

using modbus::Fault;
using modbus::Request;

// The answer of a device to a read: address, function 03, the byte count, the registers and
// the CRC.
QByteArray AnswerTo(const Request& request, const std::function<int(int reg)>& value) {
    QByteArray answer;
    answer.append(static_cast<char>(request.address))
        .append('\x03')
        .append(static_cast<char>(2 * request.count));
    for (int r = 0; r < request.count; ++r) {
        const int word = value(request.first + r) & 0xFFFF;
        answer.append(static_cast<char>(word >> 8)).append(static_cast<char>(word & 0xFF));
    }
    return modbus::WithCrc(answer);
}

QByteArray Registers(const Request& request) {
    return AnswerTo(request, [](int reg) { return reg; });
}

const Request kGroupLow{3, 0x0200, 4};   // TDA04/08 unit 3, channels 1 to 4
const Request kGroupHigh{3, 0x0204, 4};  // channels 5 to 8
const Request kController{1, 0x0200, 2}; // TLK43 at 1
const Request kThermostat{2, 0x0200, 4}; // THP94 at 2

std::optional<Fault> None() {
    return std::nullopt;
}

TEST(ModbusMasterPairing, AnAnswerCountsOnlyForTheRequestItAnswers) {
    struct Case {
        const char* name;
        std::optional<Request> earlier; // asked first and left without its answer
        int gapMs;                      // from the end of that request to the next
        QByteArray waiting;             // bytes on the line before the request
        Request request;
        QByteArray answer;
        std::optional<Fault> fault;
    };
    QByteArray twice = Registers(kGroupHigh);
    twice += Registers(kGroupHigh);
    QByteArray foreign = Registers(kGroupHigh);
    foreign[0] = 4;
    foreign = modbus::WithCrc(foreign.left(foreign.size() - 2));
    QByteArray badCrc = Registers(kGroupHigh);
    badCrc[badCrc.size() - 1] = static_cast<char>(badCrc.at(badCrc.size() - 1) ^ 0x01);
    QByteArray badCount = Registers(kGroupHigh);
    badCount[2] = 6;
    badCount = modbus::WithCrc(badCount.left(badCount.size() - 2));
    const QByteArray exception = modbus::WithCrc(QByteArray::fromHex("038302"));
    QByteArray exceptionOfValueLength = Registers(kGroupHigh);
    exceptionOfValueLength[1] = '\x83';
    exceptionOfValueLength = modbus::WithCrc(exceptionOfValueLength.left(exceptionOfValueLength.size() - 2));
    const Case cases[] = {
        {"the answer in time", {}, 0, {}, kGroupHigh, Registers(kGroupHigh), None()},
        {"bytes that waited before the request are dropped",
         {},
         0,
         Registers(kGroupLow),
         kGroupHigh,
         Registers(kGroupHigh),
         None()},
        {"late: an unanswered request's answer in another device's exchange",
         kGroupLow,
         0,
         {},
         kController,
         Registers(kGroupLow),
         Fault::Late},
        {"held: the other group, which the late answer would fit",
         kGroupLow,
         0,
         {},
         kGroupHigh,
         {},
         Fault::Held},
        {"the same read asked again is not held: a late answer carries its registers",
         kGroupHigh,
         300,
         {},
         kGroupHigh,
         Registers(kGroupHigh),
         None()},
        {"an unanswered request of another device holds nothing",
         kController,
         0,
         {},
         kGroupHigh,
         Registers(kGroupHigh),
         None()},
        {"an unanswered request past the late window holds nothing",
         kGroupLow,
         ModbusMaster::kLateAnswerMs,
         {},
         kGroupHigh,
         Registers(kGroupHigh),
         None()},
        {"a duplicate: the answer twice", {}, 0, {}, kGroupHigh, twice, Fault::Length},
        {"another address", {}, 0, {}, kGroupHigh, foreign, Fault::Address},
        {"an exception of the value's length: another function",
         {},
         0,
         {},
         kGroupHigh,
         exceptionOfValueLength,
         Fault::Function},
        {"a five-byte exception", {}, 0, {}, kGroupHigh, exception, Fault::Length},
        {"the length of another request", {}, 0, {}, kGroupHigh, Registers(kController), Fault::Length},
        {"a byte count that is not the request's", {}, 0, {}, kGroupHigh, badCount, Fault::Length},
        {"a bad CRC", {}, 0, {}, kGroupHigh, badCrc, Fault::Crc},
        {"nothing", {}, 0, {}, kGroupHigh, {}, Fault::Length},
    };
    TestProduct product;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        modbus::gFaults() = {};
        MemorySerialPair wire;
        wire.a.SetEventChar(-1);
        wire.b.SetEventChar(-1);
        ASSERT_TRUE(wire.a.SetPortNumber(1) && wire.b.SetPortNumber(1));
        ASSERT_TRUE(wire.a.Open() && wire.b.Open());
        ModbusMaster& master = ModbusMaster::Of(wire.a);
        EXPECT_EQ(&ModbusMaster::Of(wire.a), &master) << "one master per port";
        if (c.earlier) {
            ASSERT_TRUE(master.Send(*c.earlier));
            EXPECT_EQ(master.Take().fault, Fault::Length);
            product.scheduler.Advance(c.gapMs);
        }
        wire.a.Inject(c.waiting);
        modbus::gFaults() = {};
        wire.b.ReadAll();
        const bool held = c.fault == Fault::Held;
        EXPECT_EQ(master.Send(c.request), !held);
        EXPECT_EQ(wire.b.ReadAll(), held ? QByteArray() : c.request.Frame());
        wire.b.Write(c.answer);
        const ModbusMaster::Reply reply = master.Take();
        EXPECT_EQ(reply.fault, c.fault);
        EXPECT_EQ(reply.answer, c.fault ? QByteArray() : c.answer);
        EXPECT_EQ(modbus::gFaults().Total(), c.fault && !held ? 1 : 0);
        EXPECT_EQ(modbus::gFaults().late, c.fault == Fault::Late ? 1 : 0);
        EXPECT_EQ(modbus::gFaults().held, held ? 1 : 0);
        EXPECT_FALSE(master.InFlight());
        EXPECT_EQ(master.Take().fault, Fault::Length) << "nothing asked: nothing is an answer";
    }
}

// A device (or a serial gateway) that queues the requests answers each one late, after the
// late answers before it: an answer may come later than any fixed time after its request.
// Steps on one line, each at its time: bytes arrive from the far end, then the master takes
// what came for the request in flight and sends the next (or is held).
TEST(ModbusMasterPairing, ALateAnswerIsNeverTakenBeforeTheLineIsQuiet) {
    struct Step {
        int atMs;
        QByteArray arriving;         // from the far end, before the master looks
        std::optional<Fault> taken;  // what Take gives (nothing asked at the first step)
        std::optional<Request> next; // sent after the take
        bool sent;                   // or held
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"an answer behind a queue comes after the late window: the other group waits for quiet",
         {
             {0, {}, Fault::Length, kGroupLow, true},
             {300, {}, Fault::Length, kController, true},
             // The answer to an earlier request of another device: the queue is not empty.
             {600, Registers(kThermostat), Fault::Length, kGroupHigh, false},
             {900, Registers(kGroupLow), Fault::Held, kGroupHigh, false},
             {1200, {}, Fault::Held, kGroupHigh, false},
             // Quiet since 900: every late answer has come; the next request's own answer counts.
             {1500, {}, Fault::Held, kGroupHigh, true},
             {1800, Registers(kGroupHigh), None(), {}, true},
         }},
        {"the same read again takes its twin's late answer: its own is still to come",
         {
             {0, {}, Fault::Length, kGroupLow, true},
             {300, {}, Fault::Length, kGroupLow, true},
             {600, Registers(kGroupLow), None(), kGroupHigh, false},
             {900, Registers(kGroupLow), Fault::Held, kGroupHigh, false},
             {1200, {}, Fault::Held, kGroupHigh, false},
             {1500, {}, Fault::Held, kGroupHigh, true},
             {1800, Registers(kGroupHigh), None(), {}, true},
         }},
        {"a prompt slave after one silence: the other group waits only the late window",
         {
             {0, {}, Fault::Length, kGroupLow, true},
             {300, {}, Fault::Length, kGroupHigh, false},
             {600, {}, Fault::Held, kGroupHigh, true},
             {900, Registers(kGroupHigh), None(), kGroupLow, true},
             {1200, Registers(kGroupLow), None(), {}, true},
         }},
    };
    TestProduct product;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemorySerialPair wire;
        wire.a.SetEventChar(-1);
        wire.b.SetEventChar(-1);
        ASSERT_TRUE(wire.a.SetPortNumber(1) && wire.b.SetPortNumber(1));
        ASSERT_TRUE(wire.a.Open() && wire.b.Open());
        ModbusMaster& master = ModbusMaster::Of(wire.a);
        const std::uint32_t start = timeGetTime();
        for (std::size_t n = 0; n < c.steps.size(); ++n) {
            const Step& step = c.steps[n];
            SCOPED_TRACE(step.atMs);
            product.scheduler.Advance(
                static_cast<int>(start + static_cast<std::uint32_t>(step.atMs) - timeGetTime()));
            wire.b.Write(step.arriving);
            if (n > 0) {
                const ModbusMaster::Reply reply = master.Take();
                EXPECT_EQ(reply.fault, step.taken);
                EXPECT_EQ(reply.answer, step.taken ? QByteArray() : step.arriving);
            }
            if (!step.next) continue;
            wire.b.ReadAll();
            EXPECT_EQ(master.Send(*step.next), step.sent);
            EXPECT_EQ(wire.b.ReadAll(), step.sent ? step.next->Frame() : QByteArray());
        }
    }
}

// A slave on the far end of the in-memory line that answers each request after a delay, drops
// it, answers it twice or answers from another address, as its behaviour for that request says.
// Queued: the requests wait in a queue and each is answered lateMs after the answer before it
// (or after it came, when the queue was empty), as a slow gateway does.
enum class Manner { InTime, Late, Dropped, Twice, ForeignAddress, Queued };

struct MisbehavingSlave {
    MisbehavingSlave(MemorySerialPort& end, std::function<Manner(int n)> choose)
        : port(end), manner(std::move(choose)) {
        serving.SetInterval(5);
        serving.SetEnabled(true);
    }
    ~MisbehavingSlave() {
        for (TimerId id : pending)
            gScheduler().Disarm(id);
    }
    // Device values: TLK43 at 1 (25.1, maximum 90.0, set point 55.5), THP94 at 2 (12.34,
    // limits 80.00 and 5.00), TDA04/08 at 3 (channel c: 101 × c).
    static int Register(int address, int reg) {
        if (address == 1) {
            switch (reg) {
            case 0x200:
                return 251;
            case 0x201:
                return 1;
            case 0x098:
                return 900;
            case 0x2802:
                return 555;
            default:
                return 0;
            }
        }
        if (address == 2) {
            switch (reg) {
            case 0x200:
                return 2;
            case 0x201:
                return 1234;
            case 0x098:
                return 8000;
            case 0x094:
                return 500;
            default:
                return 0;
            }
        }
        if (address == 3 && reg >= 0x200 && reg < 0x208) return 101 * (reg - 0x200 + 1);
        return 0;
    }
    void Serve() {
        QByteArray in = port.ReadAll();
        while (in.size() >= 8) {
            const QByteArray frame = in.left(8);
            in.remove(0, 8);
            const Request request{static_cast<std::uint8_t>(frame.at(0)),
                                  static_cast<std::uint16_t>(modbus::WordFromChars(frame, 2) & 0xFFFF),
                                  static_cast<std::uint16_t>(modbus::WordFromChars(frame, 4))};
            QByteArray answer =
                AnswerTo(request, [&request](int reg) { return Register(request.address, reg); });
            const Manner m = manner(requests++);
            ++counts[m];
            switch (m) {
            case Manner::InTime:
                port.Write(answer);
                break;
            case Manner::Dropped:
                break;
            case Manner::Twice:
                port.Write(answer);
                port.Write(answer);
                break;
            case Manner::ForeignAddress:
                answer[0] = static_cast<char>(request.address + 1);
                port.Write(modbus::WithCrc(answer.left(answer.size() - 2)));
                break;
            case Manner::Late:
                pending.push_back(gScheduler().Arm(lateMs, false, [this, answer] { port.Write(answer); }));
                break;
            case Manner::Queued: {
                const std::uint32_t now = timeGetTime();
                const bool busy = queueFreeAt && static_cast<std::int32_t>(*queueFreeAt - now) > 0;
                queueFreeAt = (busy ? *queueFreeAt : now) + static_cast<std::uint32_t>(lateMs);
                const int in = static_cast<int>(*queueFreeAt - now);
                pending.push_back(gScheduler().Arm(in, false, [this, answer] { port.Write(answer); }));
                break;
            }
            }
        }
    }
    MemorySerialPort& port;
    std::function<Manner(int n)> manner;
    int lateMs = 350;
    std::optional<std::uint32_t> queueFreeAt; // when the last queued answer goes out
    int requests = 0;
    std::map<Manner, int> counts;
    std::vector<TimerId> pending;
    Timer serving{[this] { Serve(); }};
};

class ModbusFaults : public InstrumentFixture {
protected:
    // TLK43 at 1, THP94 at 2 and the eight channels 3.1 to 3.8 of a TDA08 at 3, polled.
    void LineOfThreeDevices() {
        Line();
        gLoggerRunning = kTrue;
        tlk = Add(QStringLiteral("TLK43"), 1);
        thp = Add(QStringLiteral("THP94"), 2, 2);
        for (int c = 1; c <= 8; ++c)
            channels.push_back(Add(QStringLiteral("TDA04/08"), 3.0f + 0.1f * static_cast<float>(c), 3));
        gInstrumentsBus->PortAssigned = true;
        gInstrumentsPort.PortNumber = 1;
    }
    // The value every instrument shows when it shows one.
    std::optional<double> Expected(const clsInstrument* i) const {
        if (i == tlk) return 25.1;
        if (i == thp) return 12.34;
        for (std::size_t c = 0; c < channels.size(); ++c)
            if (i == channels[c]) return 101.0 * static_cast<double>(c + 1) / 10.0;
        return std::nullopt;
    }
    // Instruments that show a value not their own now.
    int WrongValues() const {
        int wrong = 0;
        std::vector<clsInstrument*> all = channels;
        all.push_back(tlk);
        all.push_back(thp);
        for (clsInstrument* i : all)
            if (i->Value() && std::abs(*i->Value() - *Expected(i)) > 1e-9) ++wrong;
        return wrong;
    }
    int Shown() const {
        int shown = 0;
        for (const clsInstrument* i : channels)
            shown += i->Value() ? 1 : 0;
        return shown + (tlk->Value() ? 1 : 0) + (thp->Value() ? 1 : 0);
    }
    // Runs the polls on virtual time, looking at every instrument every 5 ms (a value stays
    // for a whole poll cycle).
    struct Tally {
        int wrong = 0;
        int shown = 0; // instruments seen with a value, summed over the looks
    };
    Tally Run(int ms) {
        Tally t;
        for (int elapsed = 0; elapsed < ms; elapsed += 5) {
            Ticks(5);
            t.wrong += WrongValues();
            t.shown += Shown();
        }
        return t;
    }
    void TearDown() override {
        gInstrumentsTimerInterval = 300;
        InstrumentFixture::TearDown();
    }
    clsInstrument* tlk = nullptr;
    clsInstrument* thp = nullptr;
    std::vector<clsInstrument*> channels;
};

// The poll of a TDA unit whose answer for channels 1-4 comes late must not give channels 5-8
// its values: every misbehaviour of the slave is a fault and never a value.
TEST_F(ModbusFaults, NoSlaveMisbehaviourGivesAnInstrumentAnotherValue) {
    struct Case {
        const char* name;
        std::function<Manner(int n)> manner;
        bool valuesArrive; // some answers come right
    };
    std::mt19937 random(11);
    const Case cases[] = {
        {"every answer 350 ms late", [](int) { return Manner::Late; }, false},
        {"every third request dropped", [](int n) { return n % 3 == 2 ? Manner::Dropped : Manner::InTime; },
         true},
        {"every answer twice", [](int) { return Manner::Twice; }, false},
        {"every fourth answer from another address",
         [](int n) { return n % 4 == 1 ? Manner::ForeignAddress : Manner::InTime; }, true},
        {"all of them at random",
         [&random](int) {
             const int r = static_cast<int>(random() % 10);
             return r < 6 ? Manner::InTime : static_cast<Manner>(r - 5);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineOfThreeDevices();
        MisbehavingSlave slave(wire.b, c.manner);
        modbus::gFaults() = {};
        ASSERT_TRUE(polling.StartPollingInstruments(true, false));
        const Tally tally = Run(300 * 200);
        polling.StartPollingInstruments(false, false);
        EXPECT_EQ(tally.wrong, 0);
        EXPECT_GE(slave.requests + modbus::gFaults().held, 190) << "one request a tick, unless held";
        const int misbehaved = slave.requests - slave.counts[Manner::InTime];
        // The answer to the last request is not read: polling stops first.
        EXPECT_GE(modbus::gFaults().Total(), misbehaved - 1) << "each misbehaviour is a fault";
        if (slave.counts[Manner::Late] > 0) {
            EXPECT_GT(modbus::gFaults().late, 0);
        }
        // Values come whenever the slave answers right; none come when it never does.
        EXPECT_EQ(tally.shown > 0, c.valuesArrive);
        channels.clear();
    }
}

// A slave (or a serial gateway) that queues the requests and answers each one 350 ms after the
// answer before it, polled while a limit or the set point is read every second: no instrument
// shows another's value and no read returns another's. At the default interval no answer comes
// before the next tick and every poll is recorded without a value; a longer interval has its
// polls answered. A prompt slave keeps every poll answered but the one a read sets aside.
TEST_F(ModbusFaults, ASlaveThatQueuesItsAnswersGivesNoOtherValue) {
    struct Case {
        const char* name;
        Manner manner;
        int intervalMs;
        bool reads;          // a read every second
        int answeredPercent; // of the polls that went out, at least
    };
    const Case cases[] = {
        {"queued, the default interval", Manner::Queued, 300, true, 0},
        {"queued, an interval above the slave's delay", Manner::Queued, 400, false, 95},
        {"prompt, the default interval", Manner::InTime, 300, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineOfThreeDevices();
        gInstrumentsTimerInterval = c.intervalMs;
        MisbehavingSlave slave(wire.b, [&c](int) { return c.manner; });
        modbus::gFaults() = {};
        ASSERT_TRUE(polling.StartPollingInstruments(true, false));
        ReadsInTurn reads{{{tlk, false, 900}, {thp, false, 8000}, {tlk, true, 555}}};
        int wrong = 0;
        const std::uint32_t start = timeGetTime();
        std::uint32_t nextRead = start + 1000;
        while (timeGetTime() - start < 60000) {
            Ticks(5);
            wrong += WrongValues();
            if (!c.reads || static_cast<std::int32_t>(timeGetTime() - nextRead) < 0) continue;
            nextRead += static_cast<std::uint32_t>(reads.NextAfterMs());
            reads.ReadNext();
        }
        polling.StartPollingInstruments(false, false);
        const modbus::FaultCounts faults = modbus::gFaults();
        // The polls that went out (fewer when a read was held and did not go out).
        const int polls = slave.requests - reads.done;
        const int answeredPolls = faults.taken - reads.answered;
        std::printf("[ figures  ] %s: %d requests; polls answered %d of %d, held %d; reads %d, answered %d; "
                    "wrong values %d, wrong reads %d\n",
                    c.name, slave.requests, answeredPolls, polls, faults.held, reads.done, reads.answered,
                    wrong, reads.wrong);
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(reads.wrong, 0);
        EXPECT_GE(answeredPolls * 100, c.answeredPercent * polls);
        if (c.manner == Manner::InTime) {
            EXPECT_EQ(faults.held, 0);
            EXPECT_EQ(reads.answered, reads.done);
            // Only the poll in flight when a read comes goes without its value (and the last
            // one: polling stops before its answer is read).
            EXPECT_GE(answeredPolls, polls - reads.done - 1);
        }
        channels.clear();
    }
}

// A limit read synchronously while polling runs returns the device's limit or nothing, and no
// poll goes out on the line while it waits, whether the poll timer is held or not.
TEST_F(ModbusFaults, ALimitReadWhilePollingRunsReturnsTheLimitOrNothing) {
    struct Case {
        const char* name;
        Manner manner;  // of the slave towards the limit read
        bool holdTimer; // the family knows the poll timer
        std::optional<double> limit;
    };
    const Case cases[] = {
        {"answered", Manner::InTime, true, 80.0},
        {"answered, the timer unknown to the family", Manner::InTime, false, 80.0},
        {"late", Manner::Late, true, std::nullopt},
        {"dropped", Manner::Dropped, false, std::nullopt},
        {"twice", Manner::Twice, true, std::nullopt},
        {"from another address", Manner::ForeignAddress, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineOfThreeDevices();
        gInstrumentsTimerInterval = 20;
        Manner limitManner = Manner::InTime;
        MisbehavingSlave slave(wire.b, [&limitManner](int) { return limitManner; });
        ASSERT_TRUE(polling.StartPollingInstruments(true, false));
        Run(400);
        ASSERT_EQ(thp->Value(), 12.34);
        ASSERT_EQ(thp->Decimals, 2);
        auto* family = dynamic_cast<ModbusFamily*>(thp->Family());
        ASSERT_TRUE(family);
        family->PollTimer = c.holdTimer ? &timer : nullptr;
        limitManner = c.manner;
        // Later than the read waits.
        slave.lateMs = ModbusMaster::kSyncWaitMs + 50;
        const std::optional<double> maxBefore = thp->max;
        const int asked = slave.requests;
        // A poll request is in flight now: the read sets it aside.
        EXPECT_EQ(family->ReadMinMax(*thp, true), c.limit);
        EXPECT_EQ(slave.requests, asked + 1) << "no poll went out during the read";
        EXPECT_EQ(thp->max, c.limit ? c.limit : maxBefore);
        EXPECT_TRUE(timer.Enabled());
        limitManner = Manner::InTime;
        const Tally after = Run(600);
        EXPECT_EQ(after.wrong, 0);
        EXPECT_EQ(thp->Value(), 12.34) << "polling goes on";
        polling.StartPollingInstruments(false, false);
        channels.clear();
    }
}

} // namespace
} // namespace orbel::test
