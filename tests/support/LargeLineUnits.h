#pragma once
// The emulated units of the large line on virtual time, with or without the tracker following
// their records: each unit runs its made program in a loop (instruction rate 10 ms, factor 1).
// The robots' moves are answered at once (no motion model runs), every unit's inputs start on
// and each wait for an input or a flag is answered at once, so the programs keep finding
// baskets to move. The emulator's benchmark times this run; the tests run a slice of it.
// With digest, what the units sent (every byte of the receive buffer before each analysis),
// the records of each unit and where the tracker left the baskets are summed up.

#include "emulator/EmulatedUnit.h"
#include "emulator/ProgramDecoder.h"
#include "link/InstructionEffects.h"
#include "link/ReceiveBuffer.h"
#include "link/TrackerEffects.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsProgrammer.h"
#include "model/objects/clsRobot.h"
#include "platform/NumberText.h"
#include "platform/Scheduler.h"
#include "records/Alarms.h"
#include "records/Baskets.h"
#include "shell/ShellGlobals.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orbel::test {

struct UnitsRun {
    std::int64_t ticks = 0;
    std::int64_t records = 0; // CRs the units sent
    int problems = 0;         // lines the units could not decode when they loaded
    int restarts = 0;         // units stopped by their program and started again
    // With digest only:
    std::uint64_t recordsDigest = 1469598103934665603ULL; // every byte sent, in its order
    std::array<std::int64_t, 10> unitRecords{};           // CRs sent per robot number (0: another)
    std::uint64_t basketsDigest = 1469598103934665603ULL; // each basket's code and where it is
    int baskets = 0;
    int furthestPosition = 0; // the highest line index of a position a basket stands on
    int alarms = 0;
};

namespace largeline {
inline void AddToDigest(std::uint64_t& digest, QByteArrayView bytes) {
    for (const char c : bytes) {
        digest ^= static_cast<unsigned char>(c);
        digest *= 1099511628211ULL;
    }
}

// The CRs among the bytes. The run counts the buffer at every analysis: this is the bench's
// own work, which must cost next to nothing beside the units and the tracker. Sixteen bytes
// are compared at a time, each lane counting into a byte that is summed up before it can
// overflow; the last sixteen bytes are read again, those counted already masked off, rather
// than counted one by one. (Without SSE2: counted in pieces of at most 255 bytes, each into a
// byte-sized count, which the compiler makes a loop over many bytes at a time.)
inline std::int64_t CountRecordEnds(QByteArrayView bytes) {
    const char* const data = bytes.data();
    const qsizetype size = bytes.size();
    std::int64_t count = 0;
#if defined(__SSE2__)
    if (size >= 16) {
        const __m128i cr = _mm_set1_epi8('\r');
        const __m128i zero = _mm_setzero_si128();
        const qsizetype whole = size & ~qsizetype{15};
        qsizetype at = 0;
        while (at < whole) {
            const qsizetype end = std::min<qsizetype>(whole, at + 255 * 16);
            __m128i inPiece = zero;
            for (; at < end; at += 16) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
                inPiece = _mm_sub_epi8(inPiece, _mm_cmpeq_epi8(v, cr));
            }
            const __m128i sums = _mm_sad_epu8(inPiece, zero);
            count += _mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums));
        }
        if (const qsizetype rest = size - whole; rest > 0) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + size - 16));
            const auto found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr)));
            count += std::popcount(found >> (16 - rest));
        }
        return count;
    }
#endif
    for (qsizetype at = 0; at < size; at += 255) {
        const qsizetype end = std::min<qsizetype>(size, at + 255);
        std::uint8_t inPiece = 0;
        for (qsizetype i = at; i < end; ++i)
            inPiece += data[i] == '\r' ? 1 : 0;
        count += inPiece;
    }
    return count;
}

// The CRs of each block of the buffer (Chr(6), the robot's number, Chr(7), the data, Chr(8)),
// counted for its robot.
inline void CountUnitRecords(std::array<std::int64_t, 10>& counts, QByteArrayView buffer) {
    int robot = 0;
    bool inNumber = false;
    for (const char c : buffer) {
        if (c == '\x06') {
            robot = 0;
            inNumber = true;
        } else if (c == '\x07') {
            inNumber = false;
        } else if (inNumber) {
            robot = c >= '0' && c <= '9' && robot < 100 ? robot * 10 + (c - '0') : 100;
        } else if (c == '\r') {
            ++counts[robot >= 1 && robot < 10 ? static_cast<std::size_t>(robot) : 0];
        }
    }
}
} // namespace largeline

// `ms` of the first `count` units of the made program file's text, each started on its
// program 01. The scheduler, the tracker's effects and the simulation's state are the run's
// own and are given back at its end, the baskets and alarms the tracker made removed.
inline UnitsRun RunLargeLineUnits(const QString& programText, int count, bool tracker, std::int64_t ms,
                                  bool digest) {
    Scheduler* const scheduledBefore = detail::presentScheduler;
    VirtualScheduler scheduler;
    SetScheduler(&scheduler);
    InstructionEffects effects;
    TrackerEffects* before = tracker ? SetTrackerEffects(&effects) : nullptr;
    gSimulation = kTrue;
    gSimFactor = 1.0;
    gInstructionInterval = 10;
    ReceiveBuffer& buffer = gReceiveBuffer();
    buffer.ClearBuffer();
    std::vector<std::unique_ptr<EmulatedUnit>> units;
    std::vector<int> mainProgram;
    UnitsRun run;
    for (int r = 1; r <= count; ++r) {
        clsProgrammer* unit = gRobots.Objects().at(static_cast<std::size_t>(r) - 1)->Programmer();
        units.push_back(std::make_unique<EmulatedUnit>(unit));
        gEmulators.Add(unit);
    }
    for (int r = 1; r <= count; ++r) {
        EmulatedUnit& u = *units[static_cast<std::size_t>(r) - 1];
        u.SetProgram(RobotBlock(programText, r));
        run.problems += static_cast<int>(u.Problems().size());
        for (int n = 1; n <= 16; ++n)
            u.IOs().SetInputs(n, true);
        u.tmrInstruction.SetHandler([&u, &run] {
            ++run.ticks;
            u.InstructionTick();
        });
        // A basket coded 01 on the loading: every unit runs program 01 next.
        u.LetNextProgram(1);
        mainProgram.push_back(u.NextProgram());
        u.cmdBox_Click(EmulatedUnit::START);
    }
    // The units as the handler below reads them at every analysis: a plain array of their own.
    std::vector<EmulatedUnit*> running;
    for (const auto& u : units)
        running.push_back(u.get());
    // Without the tracker the records are only counted and dropped, as the analysis would.
    Timer drop([&] {
        // Read into locals: the loops below then read no vector again after a call.
        EmulatedUnit* const* const all = running.data();
        const std::size_t unitCount = running.size();
        // One pass over the units: answering a wait sets inputs or flags, which starting a unit
        // neither reads nor changes, and a start moves no other unit's line.
        for (std::size_t k = 0; k < unitCount; ++k) {
            EmulatedUnit& unit = *all[k];
            // Every wait for an input or flag is answered at once.
            // A line whose work the unit decoded when it loaded is no wait: its text is not read.
            const ProgramNode* node = unit.CurrentNode();
            if (node && node->work == LineWork::Other && !node->tag.isEmpty()) {
                const QStringView tag(node->tag);
                const QChar letter = tag[0];
                const bool input = letter == QLatin1Char('I') || letter == QLatin1Char('i');
                const bool flag = letter == QLatin1Char('U') || letter == QLatin1Char('u');
                if (input || flag) {
                    const int n = ToInt(tag.mid(1, 2));
                    if (n > 0 && input) unit.IOs().SetInputs(n, letter == QLatin1Char('I'));
                    if (n > 0 && flag) unit.IOs().SetFlags(n, letter == QLatin1Char('U'));
                }
            }
            // A unit stopped by its program (an undefined basket code) is given its main program
            // and started again, as the operator would, so that every unit keeps running.
            if (unit.Status() == EmulatedUnit::STOP) {
                ++run.restarts;
                unit.LetNextProgram(mainProgram[k]);
                unit.cmdBox_Click(EmulatedUnit::START);
            }
        }
        const QByteArrayView sent = buffer.BufferView();
        run.records += largeline::CountRecordEnds(sent);
        if (digest) {
            largeline::AddToDigest(run.recordsDigest, sent);
            largeline::CountUnitRecords(run.unitRecords, sent);
        }
        if (tracker)
            buffer.AnalyzeReceiveBuffer();
        else
            buffer.ClearBuffer();
    });
    drop.SetInterval(10);
    drop.SetEnabled(true);
    scheduler.Advance(ms);
    drop.SetEnabled(false);
    if (digest) {
        // Where the tracker left the baskets: code, robot or position of each.
        QByteArray where;
        for (const clsBasket* b : gBaskets().Objects()) {
            where += QByteArray::number(b->Code());
            where += ' ';
            const clsRobot* robot = b->Robot();
            const clsPosition* position = b->Position();
            where += robot ? robot->Text().toUtf8() : QByteArray("-");
            where += ' ';
            where += position ? QByteArray::number(position->LineIndex) : QByteArray("-");
            where += ';';
            if (position) run.furthestPosition = std::max(run.furthestPosition, position->LineIndex);
        }
        largeline::AddToDigest(run.basketsDigest, where);
        run.baskets = gBaskets().Count();
        run.alarms = gAlarms().Count();
    }
    for (auto& u : units)
        u->cmdBox_Click(EmulatedUnit::STOP);
    gEmulators.Clear();
    units.clear();
    buffer.ClearBuffer();
    if (tracker) {
        SetTrackerEffects(before);
        gBaskets().Remove();
        gBaskets().ResetCounter();
        SaveAlarms(true);
    }
    gSimulation = kFalse;
    SetScheduler(scheduledBefore);
    return run;
}

} // namespace orbel::test
