// The instruments bus master's exchanges on an in-memory line whose far end answers at once:
// one poll request after the other to a TDA unit's two channel groups, a controller and a
// thermostat (the request written, the answer received, paired and taken). A second run has
// the answer come in two pieces, as a serial port may deliver it. Reported: polls per second.

#include "BenchMain.h"

#include "link/ModbusMaster.h"
#include "link/ModbusRtu.h"
#include "platform/MemorySerialPort.h"

#include <QByteArray>
#include <array>
#include <benchmark/benchmark.h>
#include <cstddef>
#include <cstdint>

using namespace orbel;

namespace {

QByteArray AnswerTo(const modbus::Request& request) {
    QByteArray answer;
    answer.append(static_cast<char>(request.address)).append('\x03').append(static_cast<char>(2 * request.count));
    for (int r = 0; r < request.count; ++r)
        answer.append('\x01').append(static_cast<char>(r));
    return modbus::WithCrc(answer);
}

void Polls(benchmark::State& state, bool inPieces) {
    MemorySerialPair wire;
    wire.a.SetEventChar(-1);
    wire.b.SetEventChar(-1);
    if (!wire.a.SetPortNumber(1) || !wire.b.SetPortNumber(1) || !wire.a.Open() || !wire.b.Open()) {
        state.SkipWithError("the line does not open");
        return;
    }
    ModbusMaster& master = ModbusMaster::Of(wire.a);
    const std::array<modbus::Request, 4> requests{
        {{3, 0x0200, 4}, {3, 0x0204, 4}, {1, 0x0200, 2}, {2, 0x0200, 4}}};
    std::array<QByteArray, 4> answers;
    for (std::size_t i = 0; i < requests.size(); ++i)
        answers[i] = AnswerTo(requests[i]);
    std::size_t n = 0;
    int taken = 0;
    for (auto _ : state) {
        const std::size_t i = n % requests.size();
        ++n;
        master.Send(requests[i]);
        wire.b.ReadAll();
        if (inPieces) {
            wire.b.Write(answers[i].left(4));
            benchmark::DoNotOptimize(master.Take());
            wire.b.Write(answers[i].mid(4));
        } else {
            wire.b.Write(answers[i]);
        }
        const ModbusMaster::Reply reply = master.Take();
        taken += reply.fault ? 0 : 1;
        benchmark::DoNotOptimize(reply);
    }
    if (taken != static_cast<int>(n) && !inPieces) state.SkipWithError("an answer was not taken");
    state.SetItemsProcessed(static_cast<std::int64_t>(n));
}

void BM_ModbusPolls(benchmark::State& state) {
    Polls(state, false);
}
BENCHMARK(BM_ModbusPolls);

void BM_ModbusPollsInPieces(benchmark::State& state) {
    Polls(state, true);
}
BENCHMARK(BM_ModbusPollsInPieces);

} // namespace

int main(int argc, char** argv) {
    return orbel::bench::RunCoreBenchmarks(argc, argv);
}
