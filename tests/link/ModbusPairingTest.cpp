// The Modbus master pairs every answer with the request it answers: late, repeated, foreign and
// damaged answers are faults, never values; a synchronous read is not broken into by the polls.
// All on an in-memory line and virtual time.
#include "InstrumentFixture.h"

#include "link/InstrumentFamilies.h"
#include "link/ModbusMaster.h"
#include "platform/Scheduler.h"
#include "shell/ProjectSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iterator>
#include <list>
#include <map>
#include <optional>
#include <random>
#include <string>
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
const Request kThermostatMax{2, 0x0098, 1};

// A line in memory whose far end the test writes to, and the master of its near end.
struct Wire {
    Wire() {
        pair.a.SetEventChar(-1);
        pair.b.SetEventChar(-1);
        opened = pair.a.SetPortNumber(1) && pair.b.SetPortNumber(1) && pair.a.Open() && pair.b.Open();
    }
    ModbusMaster& Master() { return ModbusMaster::Of(pair.a); }
    MemorySerialPair pair;
    bool opened = false;
};

// What the master gives for a poll request: its answer, a fault or that it is still waited for.
enum class Taken { Answer, Pending, Length, Address, Function, Crc, Held };

Taken KindOf(const ModbusMaster::Reply& reply) {
    if (reply.pending) return Taken::Pending;
    if (!reply.fault) return Taken::Answer;
    switch (*reply.fault) {
    case Fault::Address:
        return Taken::Address;
    case Fault::Function:
        return Taken::Function;
    case Fault::Crc:
        return Taken::Crc;
    case Fault::Held:
        return Taken::Held;
    default:
        return Taken::Length;
    }
}

// The steps below are timed for these.
static_assert(ModbusMaster::kAnswerTimeoutMs == 1000 && ModbusMaster::kLateAnswerMs == 2000);

TEST(ModbusMasterPairing, AnAnswerCountsOnlyForTheRequestItAnswers) {
    struct Case {
        const char* name;
        std::optional<Request> earlier; // asked first and left without its answer
        int gapMs;                      // from the end of that request to the next
        QByteArray waiting;             // bytes on the line before the request
        Request request;
        QByteArray answer;
        int afterMs; // from the request to the take
        Taken taken;
        int late; // late answers counted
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
    constexpr int kTimeout = ModbusMaster::kAnswerTimeoutMs;
    constexpr int kLate = ModbusMaster::kLateAnswerMs;
    const Case cases[] = {
        {"the answer in time", {}, 0, {}, kGroupHigh, Registers(kGroupHigh), 0, Taken::Answer, 0},
        {"an answer later than the tick, within the time-out",
         {},
         0,
         {},
         kGroupHigh,
         Registers(kGroupHigh),
         kTimeout - 1,
         Taken::Answer,
         0},
        {"bytes that waited before the request are dropped",
         {},
         0,
         Registers(kGroupLow),
         kGroupHigh,
         Registers(kGroupHigh),
         0,
         Taken::Answer,
         0},
        {"a late answer in another device's exchange is taken off; the request's own answer counts",
         kGroupLow,
         0,
         {},
         kController,
         Registers(kGroupLow) + Registers(kController),
         0,
         Taken::Answer,
         1},
        {"a late answer alone: the request's own is still waited for",
         kGroupLow,
         0,
         {},
         kController,
         Registers(kGroupLow),
         0,
         Taken::Pending,
         1},
        {"held: the other group, which the late answer would fit",
         kGroupLow,
         0,
         {},
         kGroupHigh,
         {},
         0,
         Taken::Held,
         0},
        {"held: the same read asked again, which the late answer would fit as well",
         kGroupLow,
         300,
         {},
         kGroupLow,
         {},
         0,
         Taken::Held,
         0},
        {"an unanswered request of another device holds nothing",
         kController,
         0,
         {},
         kGroupHigh,
         Registers(kGroupHigh),
         0,
         Taken::Answer,
         0},
        {"an unanswered request past the late window holds nothing",
         kGroupLow,
         kLate - kTimeout,
         {},
         kGroupHigh,
         Registers(kGroupHigh),
         0,
         Taken::Answer,
         0},
        {"the start of the answer: the rest is waited for",
         {},
         0,
         {},
         kGroupHigh,
         Registers(kGroupHigh).left(6),
         0,
         Taken::Pending,
         0},
        {"the start of the answer at the time-out",
         {},
         0,
         {},
         kGroupHigh,
         Registers(kGroupHigh).left(6),
         kTimeout,
         Taken::Length,
         0},
        {"a duplicate: the answer twice", {}, 0, {}, kGroupHigh, twice, 0, Taken::Length, 0},
        {"another address", {}, 0, {}, kGroupHigh, foreign, 0, Taken::Address, 0},
        {"an exception of the value's length: another function",
         {},
         0,
         {},
         kGroupHigh,
         exceptionOfValueLength,
         0,
         Taken::Function,
         0},
        {"a five-byte exception", {}, 0, {}, kGroupHigh, exception, 0, Taken::Length, 0},
        {"the length of another request", {}, 0, {}, kGroupHigh, Registers(kController), 0, Taken::Length, 0},
        {"a byte count that is not the request's", {}, 0, {}, kGroupHigh, badCount, 0, Taken::Length, 0},
        {"a bad CRC", {}, 0, {}, kGroupHigh, badCrc, 0, Taken::Crc, 0},
        {"nothing yet", {}, 0, {}, kGroupHigh, {}, 0, Taken::Pending, 0},
        {"nothing within the time-out", {}, 0, {}, kGroupHigh, {}, kTimeout, Taken::Length, 0},
    };
    TestProduct product;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Wire wire;
        ASSERT_TRUE(wire.opened);
        ModbusMaster& master = wire.Master();
        EXPECT_EQ(&wire.Master(), &master) << "one master per port";
        if (c.earlier) {
            ASSERT_TRUE(master.Send(*c.earlier));
            EXPECT_TRUE(master.Take().pending);
            EXPECT_FALSE(master.Free()) << "the request keeps the line";
            product.scheduler.Advance(kTimeout);
            EXPECT_EQ(master.Take().fault, Fault::Length);
            product.scheduler.Advance(c.gapMs);
        }
        wire.pair.a.Inject(c.waiting);
        modbus::gFaults() = {};
        wire.pair.b.ReadAll();
        const bool held = c.taken == Taken::Held;
        EXPECT_EQ(master.Send(c.request), !held);
        EXPECT_EQ(wire.pair.b.ReadAll(), held ? QByteArray() : c.request.Frame());
        wire.pair.b.Write(c.answer);
        product.scheduler.Advance(c.afterMs);
        const ModbusMaster::Reply reply = master.Take();
        EXPECT_EQ(KindOf(reply), c.taken);
        EXPECT_EQ(reply.answer,
                  c.taken == Taken::Answer ? c.answer.right(c.request.AnswerLength()) : QByteArray());
        const bool fault = c.taken != Taken::Answer && c.taken != Taken::Pending && !held;
        EXPECT_EQ(modbus::gFaults().Total(), (fault ? 1 : 0) + c.late);
        EXPECT_EQ(modbus::gFaults().late, c.late);
        EXPECT_EQ(modbus::gFaults().held, held ? 1 : 0);
        EXPECT_EQ(modbus::gFaults().taken, c.taken == Taken::Answer ? 1 : 0);
        EXPECT_EQ(master.InFlight(), c.taken == Taken::Pending);
        if (c.taken != Taken::Pending) {
            EXPECT_EQ(master.Take().fault, Fault::Length) << "nothing asked: nothing is an answer";
        }
    }
}

// Steps on one line, each at its time: bytes arrive from the far end, then the master gives
// what came for the poll request (nothing asked at the first step) and, unless it is still
// waited for, the next request is sent, held, or waits as the line is kept.
TEST(ModbusMasterPairing, ALateAnswerIsNeverTakenForAnotherRequestsAnswer) {
    enum class Next { None, Sent, Held, Waits };
    struct Step {
        int atMs;
        QByteArray arriving;
        Taken taken;
        std::optional<Request> next;
        Next sent;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int late; // late answers counted in all
    };
    const QByteArray low = Registers(kGroupLow);
    const Case cases[] = {
        {"an answer later than the tick is taken while the request keeps the line",
         {
             {0, {}, Taken::Pending, kGroupLow, Next::Sent},
             {300, {}, Taken::Pending, {}, Next::None},
             {600, low, Taken::Answer, kGroupHigh, Next::Sent},
             {900, Registers(kGroupHigh), Taken::Answer, {}, Next::None},
         },
         0},
        {"the start of an answer is waited for",
         {
             {0, {}, Taken::Pending, kGroupHigh, Next::Sent},
             {300, Registers(kGroupHigh).left(5), Taken::Pending, {}, Next::None},
             {600, Registers(kGroupHigh).mid(5), Taken::Answer, kGroupLow, Next::Sent},
             {900, low, Taken::Answer, {}, Next::None},
         },
         0},
        {"past the time-out: both groups wait for the late answer, other devices are asked",
         {
             {0, {}, Taken::Pending, kGroupLow, Next::Sent},
             {900, {}, Taken::Pending, {}, Next::None},
             {1200, {}, Taken::Length, kGroupHigh, Next::Held},
             {1500, {}, Taken::Held, kGroupLow, Next::Held},
             {1800, {}, Taken::Held, kController, Next::Sent},
             // The late answer and the controller's own, one after the other.
             {2100, low + Registers(kController), Taken::Answer, kGroupHigh, Next::Sent},
             {2400, Registers(kGroupHigh), Taken::Answer, {}, Next::None},
         },
         1},
        {"a late answer makes the time-out grow: the answer behind it in the slave's queue is taken",
         {
             {0, {}, Taken::Pending, kGroupLow, Next::Sent},
             {1200, {}, Taken::Length, kController, Next::Sent},
             // The unit's answer, 2.4 s late: the controller's request keeps the line for 3.6 s.
             {2400, low, Taken::Pending, {}, Next::None},
             {3000, Registers(kController), Taken::Answer, kGroupHigh, Next::Sent},
             {3300, Registers(kGroupHigh), Taken::Answer, {}, Next::None},
         },
         1},
        {"bytes that answer nothing asked: a read is held until the line has been quiet",
         {
             {0, {}, Taken::Pending, kGroupLow, Next::Sent},
             {1200, {}, Taken::Length, kGroupHigh, Next::Held},
             {1500, {}, Taken::Held, kController, Next::Sent},
             {1800, QByteArray::fromHex("0903020001"), Taken::Length, kGroupHigh, Next::Held},
             // 2.1 s since the unit was asked, but the line was busy 0.3 s ago.
             {2100, {}, Taken::Held, kGroupHigh, Next::Held},
             {3600, {}, Taken::Held, kGroupHigh, Next::Held},
             {3900, {}, Taken::Held, kGroupHigh, Next::Sent},
             {4200, Registers(kGroupHigh), Taken::Answer, {}, Next::None},
         },
         0},
    };
    TestProduct product;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Wire wire;
        ASSERT_TRUE(wire.opened);
        ModbusMaster& master = wire.Master();
        modbus::gFaults() = {};
        const std::uint32_t start = timeGetTime();
        std::optional<Request> asked;
        for (std::size_t n = 0; n < c.steps.size(); ++n) {
            const Step& step = c.steps[n];
            SCOPED_TRACE(step.atMs);
            product.scheduler.Advance(
                static_cast<int>(start + static_cast<std::uint32_t>(step.atMs) - timeGetTime()));
            wire.pair.b.Write(step.arriving);
            if (n > 0) {
                const ModbusMaster::Reply reply = master.Take();
                EXPECT_EQ(KindOf(reply), step.taken);
                ASSERT_TRUE(asked);
                EXPECT_EQ(reply.answer, step.taken == Taken::Answer ? Registers(*asked) : QByteArray());
            }
            if (!step.next) continue;
            wire.pair.b.ReadAll();
            EXPECT_EQ(master.Free(), step.sent != Next::Waits);
            EXPECT_EQ(master.Send(*step.next), step.sent == Next::Sent);
            EXPECT_EQ(wire.pair.b.ReadAll(), step.sent == Next::Sent ? step.next->Frame() : QByteArray());
            if (step.sent == Next::Sent) asked = step.next;
        }
        EXPECT_EQ(modbus::gFaults().late, c.late);
    }
}

// Bytes that never stop (another talker on the line) keep the line from being quiet: a read
// held for a late answer waits no longer than the longest queue a slave may answer.
TEST(ModbusMasterPairing, BytesThatNeverStopHoldAReadNoLongerThanTheLongestQueue) {
    TestProduct product;
    Wire wire;
    ASSERT_TRUE(wire.opened);
    ModbusMaster& master = wire.Master();
    const std::uint32_t start = timeGetTime();
    ASSERT_TRUE(master.Send(kGroupLow));
    product.scheduler.Advance(ModbusMaster::kAnswerTimeoutMs);
    EXPECT_EQ(master.Take().fault, Fault::Length);
    int sinceRequest = 0;
    for (;;) {
        // Something no request asked for, every half second.
        wire.pair.b.Write(QByteArray::fromHex("0903020001"));
        product.scheduler.Advance(500);
        sinceRequest = static_cast<int>(timeGetTime() - start);
        ASSERT_TRUE(master.Free());
        if (master.Send(kGroupHigh) || sinceRequest > 2 * ModbusMaster::kLongestQueueMs) break;
        EXPECT_EQ(master.Take().fault, Fault::Held);
    }
    EXPECT_GE(sinceRequest, ModbusMaster::kLongestQueueMs);
    EXPECT_LT(sinceRequest, ModbusMaster::kLongestQueueMs + 500);
}

// A device silent for three requests in a row rests: its polls go out once every 10 s, with
// the least time-out, and the others' go out meanwhile; once it answers it is asked at every
// turn again. A synchronous read asks it whenever.
TEST(ModbusMasterPairing, ASilentDeviceIsAskedLessOftenUntilItAnswers) {
    TestProduct product;
    Wire wire;
    ASSERT_TRUE(wire.opened);
    ModbusMaster& master = wire.Master();
    modbus::gFaults() = {};
    const auto sent = [&wire] { return !wire.pair.b.ReadAll().isEmpty(); };
    // The thermostat and the controller in turn, each at a free line; the thermostat is silent.
    int thermostatAsked = 0;
    for (int turn = 0; turn < 12; ++turn) {
        sent();
        if (master.Send(kThermostat)) {
            ++thermostatAsked;
            ASSERT_TRUE(sent());
            product.scheduler.Advance(ModbusMaster::kAnswerTimeoutMs);
            EXPECT_EQ(master.Take().fault, Fault::Length);
        } else {
            EXPECT_EQ(master.Take().fault, turn < ModbusMaster::kMissesBeforeRest ? Fault::Held : Fault::Resting);
        }
        ASSERT_TRUE(master.Send(kController)) << turn;
        wire.pair.b.Write(Registers(kController));
        product.scheduler.Advance(300);
        EXPECT_TRUE(master.Take().Ok());
        // Past the late window: the thermostat's request no longer held.
        product.scheduler.Advance(ModbusMaster::kLateAnswerMs);
    }
    // 12 turns of 3.3 s: asked three times, then once in 10 s.
    EXPECT_EQ(thermostatAsked, ModbusMaster::kMissesBeforeRest + 2);
    EXPECT_GT(modbus::gFaults().resting, 0);
    EXPECT_EQ(modbus::gFaults().held, 0);
    // A synchronous read asks the resting device; its answer ends the rest.
    gScheduler().Arm(100, false, [&wire] { wire.pair.b.Write(Registers(kThermostatMax)); });
    EXPECT_EQ(master.Transact(kThermostatMax), Registers(kThermostatMax));
    for (int turn = 0; turn < 3; ++turn) {
        ASSERT_TRUE(master.Send(kThermostat)) << "asked at every turn again";
        wire.pair.b.Write(Registers(kThermostat));
        product.scheduler.Advance(300);
        EXPECT_TRUE(master.Take().Ok());
    }
}

// A synchronous read (a limit, read while the user waits) waits for the line kept by a poll,
// then asks; it takes only its own answer, and its answer when it comes too late is taken by
// nobody: the other limit of the device is held while it may still come.
TEST(ModbusMasterPairing, ASynchronousReadTakesOnlyItsOwnAnswer) {
    const Request max{2, 0x0098, 1};
    const Request min{2, 0x0094, 1};
    TestProduct product;
    Wire wire;
    ASSERT_TRUE(wire.opened);
    ModbusMaster& master = wire.Master();
    std::vector<TimerId> armed;
    // The far end writes the bytes ms from now.
    const auto at = [&](int ms, const QByteArray& bytes) {
        armed.push_back(gScheduler().Arm(ms, false, [&wire, bytes] { wire.pair.b.Write(bytes); }));
    };
    // The requests that reached the far end since the last look.
    const auto asked = [&wire] { return wire.pair.b.ReadAll().size() / 8; };
    {
        SCOPED_TRACE("the line free, the answer in time");
        modbus::gFaults() = {};
        at(100, Registers(max));
        EXPECT_EQ(master.Transact(max), Registers(max));
        EXPECT_TRUE(master.Free());
    }
    {
        SCOPED_TRACE("a poll keeps the line: the read asks once its answer has come");
        asked();
        ASSERT_TRUE(master.Send(kThermostat));
        at(200, Registers(kThermostat));
        at(320, Registers(max));
        EXPECT_EQ(master.Transact(max), Registers(max));
        EXPECT_EQ(asked(), 2);
        const ModbusMaster::Reply poll = master.Take();
        EXPECT_TRUE(poll.Ok());
        EXPECT_EQ(poll.answer, Registers(kThermostat));
    }
    {
        SCOPED_TRACE("a poll unanswered for the whole wait: the read does not ask");
        ASSERT_TRUE(master.Send(kThermostat));
        asked();
        EXPECT_EQ(master.Transact(max), std::nullopt);
        EXPECT_EQ(asked(), 0);
        EXPECT_TRUE(master.Take().pending);
        at(100, Registers(kThermostat));
        product.scheduler.Advance(150);
        EXPECT_TRUE(master.Take().Ok());
    }
    {
        SCOPED_TRACE("the answer after the wait: late, the line kept until it comes");
        modbus::gFaults() = {};
        at(ModbusMaster::kSyncWaitMs + 50, Registers(max));
        EXPECT_EQ(master.Transact(max), std::nullopt);
        EXPECT_FALSE(master.Free());
        product.scheduler.Advance(60);
        EXPECT_TRUE(master.Free());
        EXPECT_EQ(modbus::gFaults().late, 1);
        EXPECT_EQ(modbus::gFaults().taken, 0);
    }
    {
        SCOPED_TRACE("no answer in the time-out: the other limit waits for the late answer");
        modbus::gFaults() = {};
        EXPECT_EQ(master.Transact(max), std::nullopt);
        product.scheduler.Advance(ModbusMaster::kAnswerTimeoutMs);
        EXPECT_TRUE(master.Free());
        asked();
        EXPECT_EQ(master.Transact(min), std::nullopt);
        EXPECT_EQ(asked(), 0) << "held";
        EXPECT_EQ(modbus::gFaults().held, 1);
        // The maximum comes 1.5 s late: it is never taken for the minimum.
        at(100, Registers(max));
        product.scheduler.Advance(200);
        EXPECT_EQ(master.Transact(min), std::nullopt) << "asked once the late answer came; not answered";
        EXPECT_EQ(asked(), 1);
        EXPECT_EQ(modbus::gFaults().late, 1);
        product.scheduler.Advance(ModbusMaster::kLateAnswerMs);
        EXPECT_TRUE(master.Free());
        at(100, Registers(min));
        EXPECT_EQ(master.Transact(min), Registers(min))
            << "asked again once its late answer can no longer come";
    }
    for (TimerId id : armed)
        gScheduler().Disarm(id);
}

// A slave on the far end of the in-memory line that answers each request after a delay, drops
// it, answers it twice or answers from another address, as its behaviour for that request says.
// Queued: the requests wait in a queue and each is answered lateMs after the answer before it
// (or after it came, when the queue was empty), as a slow gateway does. Echoed: answered at
// once, and again echoMs later.
enum class Manner { InTime, Late, Dropped, Twice, ForeignAddress, Queued, Echoed };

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
            const auto read = byRead.find({request.address, request.first});
            const auto own = byAddress.find(request.address);
            const Manner m = read != byRead.end()  ? read->second
                             : own != byAddress.end() ? own->second
                                                      : manner(requests);
            ++requests;
            ++counts[m];
            if (request.first == 0x200 || request.first == 0x204) {
                ++polls;
                pollsAt[request.address].push_back(timeGetTime());
            }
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
            case Manner::Echoed:
                port.Write(answer);
                pending.push_back(gScheduler().Arm(echoMs, false, [this, answer] { port.Write(answer); }));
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
    // The behaviour of a device for every request, in place of the one chosen by the request's
    // number.
    std::map<int, Manner> byAddress;
    std::map<std::pair<int, int>, Manner> byRead; // by address and first register, before both
    int lateMs = 350;
    int echoMs = 50;
    std::optional<std::uint32_t> queueFreeAt; // when the last queued answer goes out
    int requests = 0;
    int polls = 0; // of the requests, the value reads
    std::map<int, std::vector<std::uint32_t>> pollsAt; // when each device was asked for its value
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
// its values: every misbehaviour of the slave is a fault and never a value. An answer later
// than the tick but within the time-out is the answer of its request.
TEST_F(ModbusFaults, NoSlaveMisbehaviourGivesAnInstrumentAnotherValue) {
    struct Case {
        const char* name;
        std::function<Manner(int n)> manner;
        int lateMs;
        bool valuesArrive; // some answers come right
    };
    std::mt19937 random(11);
    const Case cases[] = {
        {"every answer 350 ms late, taken at a later tick", [](int) { return Manner::Late; }, 350, true},
        {"every answer 1.5 s late: the first past the time-out, which grows",
         [](int) { return Manner::Late; }, 1500, true},
        {"every third request dropped", [](int n) { return n % 3 == 2 ? Manner::Dropped : Manner::InTime; },
         350, true},
        {"every answer twice", [](int) { return Manner::Twice; }, 350, false},
        {"every fourth answer from another address",
         [](int n) { return n % 4 == 1 ? Manner::ForeignAddress : Manner::InTime; }, 350, true},
        {"all of them at random, late past the time-out",
         [&random](int) {
             const int r = static_cast<int>(random() % 10);
             return r < 6 ? Manner::InTime : static_cast<Manner>(r - 5);
         },
         1500, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineOfThreeDevices();
        MisbehavingSlave slave(wire.b, c.manner);
        slave.lateMs = c.lateMs;
        modbus::gFaults() = {};
        ASSERT_TRUE(polling.StartPollingInstruments(true, false));
        const Tally tally = Run(300 * 200);
        polling.StartPollingInstruments(false, false);
        const modbus::FaultCounts faults = modbus::gFaults();
        EXPECT_EQ(tally.wrong, 0);
        EXPECT_GE(slave.requests + faults.held + faults.resting + faults.waited, 190)
            << "every tick asks, holds, lets a silent device rest or waits";
        // A late answer within the time-out is its request's; past it, it is told as late and
        // the time-out grows.
        const int misbehaved = slave.requests - slave.counts[Manner::InTime] - slave.counts[Manner::Late];
        // The answer to the last request is not read: polling stops first.
        EXPECT_GE(faults.Total(), misbehaved - 1) << "each misbehaviour is a fault";
        if (slave.counts[Manner::Late] > 0) {
            EXPECT_EQ(faults.late > 0, c.lateMs >= ModbusMaster::kAnswerTimeoutMs);
        }
        // Values come whenever the slave answers right; none come when it never does.
        EXPECT_EQ(tally.shown > 0, c.valuesArrive);
        channels.clear();
    }
}

// A slave (or a serial gateway) that queues the requests and answers each one late, or one
// that answers each late on its own, polled at the default interval while a limit or the set
// point is read every second: no instrument shows another's value and no read returns
// another's, and the polls are answered: within the time-out at once, past it (and past the
// least late window, 2 s) once the first late answers have made both grow (at 5 s once the
// queue the first requests made has drained).
TEST_F(ModbusFaults, ASlaveThatQueuesItsAnswersGivesNoOtherValue) {
    struct Case {
        Manner manner;
        int lateMs;
        int answeredPercent; // of the polls that went out, at least
    };
    const Case cases[] = {
        {Manner::InTime, 0, 95},    {Manner::Queued, 350, 90},  {Manner::Queued, 450, 90},
        {Manner::Queued, 700, 90},  {Manner::Queued, 900, 90},  {Manner::Queued, 1500, 80},
        {Manner::Late, 1500, 80},   {Manner::Queued, 1900, 80}, {Manner::Late, 1900, 80},
        {Manner::Queued, 2500, 80}, {Manner::Late, 2500, 80},   {Manner::Queued, 5000, 50},
    };
    for (const Case& c : cases) {
        const std::string name = (c.manner == Manner::InTime   ? std::string("prompt")
                                  : c.manner == Manner::Queued ? "queued " + std::to_string(c.lateMs) + " ms"
                                                               : "late " + std::to_string(c.lateMs) + " ms");
        SCOPED_TRACE(name);
        LineOfThreeDevices();
        MisbehavingSlave slave(wire.b, [&c](int) { return c.manner; });
        slave.lateMs = c.lateMs;
        modbus::gFaults() = {};
        ASSERT_TRUE(polling.StartPollingInstruments(true, false));
        ReadsInTurn reads{{{tlk, false, 900}, {thp, false, 8000}, {tlk, true, 555}}};
        int wrong = 0;
        const std::uint32_t start = timeGetTime();
        std::uint32_t nextRead = start + 1000;
        while (timeGetTime() - start < 60000) {
            Ticks(5);
            wrong += WrongValues();
            if (static_cast<std::int32_t>(timeGetTime() - nextRead) < 0) continue;
            nextRead += static_cast<std::uint32_t>(reads.NextAfterMs());
            reads.ReadNext();
        }
        polling.StartPollingInstruments(false, false);
        const modbus::FaultCounts faults = modbus::gFaults();
        const int answeredPolls = faults.taken - reads.answered;
        std::printf("[ figures  ] %s: %d requests; polls answered %d of %d, held %d, waits %d; reads %d, "
                    "answered %d; late %d; wrong values %d, wrong reads %d\n",
                    name.c_str(), slave.requests, answeredPolls, slave.polls, faults.held, faults.waited,
                    reads.done, reads.answered, faults.late, wrong, reads.wrong);
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(reads.wrong, 0);
        EXPECT_GT(slave.polls, 0);
        EXPECT_GE(answeredPolls * 100, c.answeredPercent * slave.polls);
        // Within the time-out no request goes without its answer, but for the reads that stop
        // waiting before it comes.
        if (c.lateMs < ModbusMaster::kAnswerTimeoutMs) {
            EXPECT_EQ(faults.held, 0);
        }
        if (c.manner == Manner::InTime) {
            EXPECT_EQ(reads.answered, reads.done);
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
        // A request of the case before, stopped while it waited for its answer, keeps the line
        // (its answer may still come) up to the time-out.
        Run(ModbusMaster::kAnswerTimeoutMs + 400);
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
        // A poll request may keep the line now: the read asks once it is free.
        EXPECT_EQ(family->ReadMinMax(*thp, true), c.limit);
        EXPECT_EQ(slave.requests, asked + 1) << "no poll went out during the read";
        EXPECT_EQ(thp->max, c.limit ? c.limit : maxBefore);
        EXPECT_TRUE(timer.Enabled());
        limitManner = Manner::InTime;
        thp->SetValue(std::nullopt);
        // An unanswered read keeps the line up to the time-out.
        const Tally after = Run(ModbusMaster::kAnswerTimeoutMs + 600);
        EXPECT_EQ(after.wrong, 0);
        EXPECT_EQ(thp->Value(), 12.34) << "polling goes on";
        polling.StartPollingInstruments(false, false);
        channels.clear();
    }
}

// A device that answers wrongly and a dead one on the line, or a dead one alone, leave the
// healthy controller its rate: asked at least 80 % as often as with all three healthy, never
// more than 3 s between two of its requests, and no instrument shows another's value. The
// wrong device answers every request twice, or sends every answer again a little later:
// answers that answer nothing asked.
TEST_F(ModbusFaults, ABadDeviceAndADeadOneLeaveTheHealthyOneItsRate) {
    struct Case {
        const char* name;
        std::map<int, Manner> manners; // of the devices that are not healthy
    };
    constexpr int kRunMs = 60000;
    constexpr std::uint32_t kLongestGapMs = 3000;
    const Case cases[] = {
        {"all three healthy", {}},
        {"the thermostat answers twice, the unit is dead", {{2, Manner::Twice}, {3, Manner::Dropped}}},
        {"the thermostat sends every answer again 50 ms later, the unit is dead",
         {{2, Manner::Echoed}, {3, Manner::Dropped}}},
        {"the unit answers twice, the thermostat is dead", {{3, Manner::Twice}, {2, Manner::Dropped}}},
        {"the unit is dead", {{3, Manner::Dropped}}},
        {"the thermostat is dead", {{2, Manner::Dropped}}},
    };
    // Each case on a line of its own: the master of a port keeps what it learned of the devices.
    std::list<MemorySerialPair> lines;
    std::optional<std::size_t> healthyRate;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemorySerialPair& line = lines.emplace_back();
        line.a.SetEventChar(-1);
        line.b.SetEventChar(-1);
        ASSERT_TRUE(line.a.SetPortNumber(1) && line.b.SetPortNumber(1) && line.b.Open());
        polling.SetBus(&line.a);
        LineOfThreeDevices();
        MisbehavingSlave slave(line.b, [](int) { return Manner::InTime; });
        slave.byAddress = c.manners;
        modbus::gFaults() = {};
        ASSERT_TRUE(polling.StartPollingInstruments(true, false));
        const std::uint32_t start = timeGetTime();
        int wrong = 0;
        for (int elapsed = 0; elapsed < kRunMs; elapsed += 5) {
            Ticks(5);
            wrong += WrongValues();
        }
        const std::uint32_t end = timeGetTime();
        polling.StartPollingInstruments(false, false);
        const std::vector<std::uint32_t>& asked = slave.pollsAt[1];
        std::uint32_t longestGap = 0;
        std::uint32_t before = start;
        for (std::uint32_t at : asked) {
            longestGap = std::max(longestGap, at - before);
            before = at;
        }
        longestGap = std::max(longestGap, end - before);
        const modbus::FaultCounts faults = modbus::gFaults();
        std::printf("[ figures  ] %s: healthy asked %zu times, longest gap %u ms; thermostat asked %zu, "
                    "unit %zu; held %d, resting %d, waits %d, faults %d\n",
                    c.name, asked.size(), longestGap, slave.pollsAt[2].size(), slave.pollsAt[3].size(),
                    faults.held, faults.resting, faults.waited, faults.Total());
        EXPECT_EQ(wrong, 0);
        EXPECT_LE(longestGap, kLongestGapMs);
        if (!healthyRate) {
            healthyRate = asked.size();
        } else {
            EXPECT_GE(asked.size() * 100, 80 * *healthyRate);
        }
        channels.clear();
    }
    polling.SetBus(&wire.a);
}

// A gateway that answers out of order: it answers the unit's read of channels 1 to 4 only
// later than the time-out (it asks the unit again), after the answers of the requests that
// came meanwhile. The read of channels 5 to 8 looks the same: were it asked while the late
// answer may still come, it would be answered first, and the late answer of channels 1 to 4
// taken as its own. It is held: no channel shows another's value, and the late answers are
// counted as late.
TEST_F(ModbusFaults, AGatewayThatAnswersOutOfOrderGivesNoOtherValue) {
    LineOfThreeDevices();
    MisbehavingSlave slave(wire.b, [](int) { return Manner::InTime; });
    slave.byRead[{3, 0x0200}] = Manner::Late;
    slave.lateMs = ModbusMaster::kAnswerTimeoutMs + 400;
    modbus::gFaults() = {};
    ASSERT_TRUE(polling.StartPollingInstruments(true, false));
    int wrong = 0;
    int secondGroupShown = 0; // looks that saw channel 5 with a value
    for (int elapsed = 0; elapsed < 60000; elapsed += 5) {
        Ticks(5);
        wrong += WrongValues();
        secondGroupShown += channels[4]->Value() ? 1 : 0;
    }
    polling.StartPollingInstruments(false, false);
    const modbus::FaultCounts faults = modbus::gFaults();
    EXPECT_EQ(wrong, 0);
    EXPECT_GE(faults.late, 2) << "the gateway answered out of order more than once";
    EXPECT_GT(faults.held, 0);
    EXPECT_GT(secondGroupShown, 0) << "channels 5 to 8 are answered";
    channels.clear();
}

} // namespace
} // namespace orbel::test
