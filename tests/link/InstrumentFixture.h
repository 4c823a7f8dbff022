#pragma once
// A line with its instruments bus, polled through an in-memory line whose far end is a small
// Modbus slave that answers reads of its holding registers (or stays silent).

#include "LinkFixture.h"

#include "link/InstrumentFamilies.h"
#include "link/InstrumentLink.h"
#include "link/InstrumentPolling.h"
#include "link/ModbusRtu.h"
#include "model/objects/InstrumentFamily.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/clsInstrument.h"
#include "model/objects/clsInstrumentsBus.h"
#include "model/objects/clsPosition.h"
#include "platform/Random.h"
#include "records/Alarms.h"

#include <cmath>
#include <map>
#include <optional>
#include <vector>

namespace orbel::test {

inline QByteArray Hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Holding registers by (address, register); every read of 8 bytes is answered at once.
struct FakeSlave {
    explicit FakeSlave(MemorySerialPort& end) : port(end) {}
    MemorySerialPort& port;
    std::map<std::pair<int, int>, int> registers;
    bool silent = false;
    QList<QByteArray> requests;
    void Serve() {
        QByteArray in = port.ReadAll();
        while (in.size() >= 8) {
            const QByteArray request = in.left(8);
            in.remove(0, 8);
            requests << request;
            if (silent) continue;
            const int address = static_cast<std::uint8_t>(request.at(0));
            const int first = modbus::WordFromChars(request, 2) & 0xFFFF;
            const int count = modbus::WordFromChars(request, 4);
            QByteArray answer;
            answer.append(static_cast<char>(address)).append('\x03').append(static_cast<char>(2 * count));
            for (int r = 0; r < count; ++r) {
                const int word = registers[{address, first + r}] & 0xFFFF;
                answer.append(static_cast<char>(word >> 8)).append(static_cast<char>(word & 0xFF));
            }
            port.Write(modbus::WithCrc(answer));
        }
    }
};

// Limit and set-point reads in turn while polling runs, each of its own register scaled by
// the decimals the instrument knows: each returns it or nothing, never another's value.
struct ReadsInTurn {
    struct Read {
        clsInstrument* instrument;
        bool setPoint; // or the maximum
        int raw;
    };
    std::vector<Read> reads;
    int done = 0, answered = 0, wrong = 0;
    // About a second after the one before, as a user's reads come: never in step with the polls.
    int NextAfterMs() const { return 1000 + done % 7 * 23; }
    void ReadNext() {
        const Read& read = reads[static_cast<std::size_t>(done) % reads.size()];
        ++done;
        auto* family = dynamic_cast<ModbusFamily*>(read.instrument->Family());
        const double expected = read.raw / std::pow(10.0, read.instrument->Decimals);
        std::optional<double> got;
        if (family && read.setPoint)
            got = family->ReadSetPoint(*read.instrument);
        else if (family)
            got = family->ReadMinMax(*read.instrument, true);
        if (got) ++answered;
        if (got && std::abs(*got - expected) > 1e-9) ++wrong;
    }
};

class InstrumentFixture : public LinkFixture {
protected:
    void SetUp() override {
        // As the program's wiring: the drivers are made with each installation and the values
        // reach the visits and the alarm service.
        AttachInstrumentRecords();
        LinkFixture::SetUp();
        modbus::gFaults() = {};
        gRandom().Seed(7);
        wire.a.SetEventChar(-1);
        wire.b.SetEventChar(-1);
        wire.a.SetPortNumber(1);
        wire.b.SetPortNumber(1);
        ASSERT_TRUE(wire.a.Open());
        ASSERT_TRUE(wire.b.Open());
    }
    void TearDown() override {
        gSimulateInstruments = false;
        gIgnoreConsecutiveEmptyValues = 2;
        gSimulationErrorPercent = 3;
        gDefaultFamily.clear();
        gInstrumentsPort = {};
        for (clsAlarm* a : gAlarms().Objects())
            a->Remove();
        LinkFixture::TearDown();
    }
    // One robot, four positions; the instruments the wizard made are removed.
    void Line() {
        BuildLine(1, 4);
        ASSERT_EQ(gFamilies().Count(), 4);
        clsInstrumentsBus* bus = gInstrumentsBus.get();
        ASSERT_TRUE(bus);
        for (ModelObject* own : bus->Connections.Objects()) {
            bus->RemoveConnectionTo(own);
            own->Remove();
        }
        product.prompter.shown.clear();
    }
    static clsPosition* Position(int n) {
        return gLinePositions.Objects().at(static_cast<std::size_t>(n) - 1);
    }
    // A new instrument of the family below the position, connected to the bus.
    clsInstrument* Add(const QString& family, float number, int position = 1) {
        gDefaultFamily = family;
        auto made = CreateObject<clsInstrument>(clsInstrument::kClassName);
        clsInstrument* added = AddObjectNode(Position(position), tvwChild, std::move(made));
        added->InstrumentNumber = number;
        return added;
    }
    // One tick of the instrument timer at the default poll rate; the slave answers what the
    // tick asked.
    void Tick() {
        product.scheduler.Advance(kTickMs);
        polling.tmrInstruments_Timer();
        slave.Serve();
    }
    static int AlarmsOfType(int type) {
        int n = 0;
        for (clsAlarm* a : gAlarms().Objects())
            if (a->Typ == type) ++n;
        return n;
    }

    static constexpr int kTickMs = 300;
    MemorySerialPair wire;
    FakeSlave slave{wire.b};
    SchedulerInstrumentTimer timer;
    InstrumentPolling polling{&timer, &wire.a};
};

} // namespace orbel::test
