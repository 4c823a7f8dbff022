// The units' record streams of the large line (7 robots) through the receive buffer: each
// robot's generated program sent as its unit sends it while running (STX, instruction, CR;
// message instructions with their texts), with values read back ("|" and the value) and run
// reports (ESC "G...") among them, one record per block as a unit's receive event hands it
// over, one block of every robot per analysis. Measured: appending, cutting into blocks, framing and the
// syntax filter, then the same with the tracker's full effects on the line while the Logger runs (basket
// moves, outputs, code reads, input alarms, messages, counters). Reported: unit bytes and records per second.

#include "BenchMain.h"
#include "support/MadeLargeLine.h"

#include "generator/MakeDriver.h"
#include "generator/ProgramText.h"
#include "generator/ProgrammingToolLink.h"
#include "link/InstructionEffects.h"
#include "link/ReceiveBuffer.h"
#include "link/TrackerEffects.h"
#include "link/UnitTracker.h"
#include "platform/DesktopOpen.h"
#include "platform/Prompter.h"
#include "records/Alarms.h"
#include "records/Baskets.h"
#include "shell/ShellGlobals.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <vector>

using namespace orbel;

namespace {

// Each robot's records, in program order, from the written program file.
std::vector<std::vector<QByteArray>> UnitRecords(const QString& programFile) {
    const QString text = ReadTextFile(programFile);
    std::vector<std::vector<QByteArray>> units;
    static const char* const kValues[] = {"|05", "|Lo", "|Hi", "|L", "|H", "|64"};
    static const char* const kReports[] = {"G0105R", "G0105s", "G0105R", "G0105!", "G0105R"};
    int n = 0;
    for (qsizetype open = text.indexOf(QLatin1Char('{')); open >= 0;
         open = text.indexOf(QLatin1Char('{'), open + 1)) {
        const qsizetype table = text.indexOf(kMessageTableSeparator, open);
        if (table < 0) break;
        // A unit sends a message instruction with its text from the robot's message table.
        std::map<QString, QString> messages;
        const qsizetype tableEnd = text.indexOf(QLatin1Char('{'), table);
        for (const QString& line : text.mid(table + 1, tableEnd < 0 ? -1 : tableEnd - table - 1).split('\r'))
            if (line.startsWith(kLineStart) && line.mid(1, 1) == QLatin1String("*") && line.size() >= 4)
                messages[line.mid(1, 3)] = line.mid(1);
        std::vector<QByteArray> records;
        for (const QString& line : text.mid(open + 1, table - open - 1).split(QLatin1Char('\r'))) {
            // Program lines open with STX; the text lines of a remark do not.
            if (!line.startsWith(kLineStart)) continue;
            QString instruction = StripComment(line.mid(1));
            if (instruction.isEmpty()) continue;
            if (const auto m = messages.find(instruction); m != messages.end()) instruction = m->second;
            records.push_back('\x02' + instruction.toLatin1() + '\r');
            ++n;
            if (n % 4 == 0) records.push_back(QByteArray("\x02") + kValues[(n / 4) % 6] + '\r');
            if (n % 50 == 0) records.push_back(QByteArray("\x1b") + kReports[(n / 50) % 5] + '\r');
        }
        units.push_back(std::move(records));
        open = table;
    }
    return units;
}

struct Fixture {
    Fixture() {
        if (!project.Make()) return;
        test::LargeLineProject::ReadShippedCodes(QStringLiteral(ORBEL_SOURCE_PRODUCT));
        const QString& program = project.program;
        const auto units = UnitRecords(program);
        // One block of every robot per analysis, in robot order, while records last.
        std::size_t longest = 0;
        for (const auto& u : units)
            longest = std::max(longest, u.size());
        for (std::size_t k = 0; k < longest; ++k) {
            std::vector<std::pair<int, QByteArray>> round;
            for (std::size_t r = 0; r < units.size(); ++r)
                if (k < units[r].size()) {
                    round.emplace_back(static_cast<int>(r) + 1, units[r][k]);
                    bytes += units[r][k].size();
                    ++records;
                    if (units[r][k].startsWith('\x02')) {
                        QString instruction = QString::fromLatin1(units[r][k].mid(1).chopped(1));
                        if (PassesInstructionFilter(instruction)) ++passing;
                    }
                }
            rounds.push_back(std::move(round));
        }
        robots = static_cast<int>(units.size());
    }
    test::LargeLineProject project;
    std::vector<std::vector<std::pair<int, QByteArray>>> rounds;
    std::int64_t bytes = 0;
    std::int64_t records = 0;
    std::int64_t passing = 0;
    int robots = 0;
};

Fixture& TheFixture() {
    static Fixture f;
    return f;
}

// Kept out of line, so that a profiler can time it alone.
[[gnu::noinline]] void SendAll(ReceiveBuffer& buffer,
                               const std::vector<std::vector<std::pair<int, QByteArray>>>& rounds) {
    for (const auto& round : rounds) {
        for (const auto& [robot, block] : round)
            buffer.AddToBuffer(block, robot);
        buffer.AnalyzeReceiveBuffer();
    }
}

void BM_ReceiveBuffer(benchmark::State& state) {
    Fixture& f = TheFixture();
    if (f.robots != test::kRobots || f.records == 0) {
        state.SkipWithError("no program file written");
        return;
    }
    ReceiveBuffer& buffer = gReceiveBuffer();
    for (auto _ : state)
        SendAll(buffer, f.rounds);
    state.SetBytesProcessed(state.iterations() * f.bytes);
    state.counters["records/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * f.records), benchmark::Counter::kIsRate);
    state.counters["records"] = static_cast<double>(f.records);
    state.counters["unit bytes"] = static_cast<double>(f.bytes);
    state.counters["instructions passing the filter"] = static_cast<double>(f.passing);
}

BENCHMARK(BM_ReceiveBuffer)->Unit(benchmark::kMillisecond);

// The same streams with every effect of the records on the model, as while logging.
void BM_ReceiveBufferFullTracker(benchmark::State& state) {
    Fixture& f = TheFixture();
    if (f.robots != test::kRobots || f.records == 0) {
        state.SkipWithError("no program file written");
        return;
    }
    static InstructionEffects effects;
    TrackerEffects* before = SetTrackerEffects(&effects);
    gLoggerRunning = kTrue;
    ReceiveBuffer& buffer = gReceiveBuffer();
    int baskets = 0, alarms = 0;
    for (auto _ : state) {
        SendAll(buffer, f.rounds);
        // Each pass starts from an empty line, as a new session does.
        state.PauseTiming();
        baskets = gBaskets().Count();
        alarms = gAlarms().Count();
        gBaskets().Remove();
        gBaskets().ResetCounter();
        SaveAlarms(true);
        for (clsRobot* r : gRobots.Objects())
            r->Counters.RemoveAll();
        state.ResumeTiming();
    }
    gLoggerRunning = kFalse;
    SetTrackerEffects(before);
    state.SetBytesProcessed(state.iterations() * f.bytes);
    state.counters["records/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * f.records), benchmark::Counter::kIsRate);
    state.counters["records"] = static_cast<double>(f.records);
    state.counters["unit bytes"] = static_cast<double>(f.bytes);
    state.counters["baskets after a pass"] = baskets;
    state.counters["alarms after a pass"] = alarms;
}

BENCHMARK(BM_ReceiveBufferFullTracker)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The robots' hook pictures are painted with text: the line needs the GUI services.
    return orbel::bench::RunGuiBenchmarks(argc, argv);
}
