#pragma once
// The reading of a block, written both in the tracker and where the receive buffer cuts its
// blocks: nearly every block of an emulated unit holds one prepared record, read here without
// a call of its own (the call cost as much as most of what the reading does). Blocks of any
// other kind go on to the framing, out of line.

#include "link/UnitTracker.h"
#include "model/objects/clsProgrammer.h"
#include "model/objects/clsRobot.h"
#include "platform/ErrorGuard.h"
#include "platform/ProfilingCounters.h"
#include "shell/ShellGlobals.h"

#include <cstdint>
#include <exception>

namespace orbel::detail {

// "X##" or "Y##": the coordinate moves, profiled apart.
inline bool IsCoordinateMove(const QString& s) {
    const auto digit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    return s.size() == 3 && (s[0] == QLatin1Char('X') || s[0] == QLatin1Char('Y')) && digit(s[1]) &&
           digit(s[2]);
}

// The effects of an interpreted instruction (a prepared record's with the route it keeps),
// then its profiling time: written into each reader of a record, as this runs for every record
// of every unit.
[[gnu::always_inline]] inline void ApplyInstruction(TrackedUnit& u, const QString& instruction,
                                                    std::int64_t started, const InstructionRoute* route) {
    // A failing effect ends the record's effects; the record still counts as interpreted.
    // (The guard is written out: this runs for every record of every unit.)
    try {
        if (route)
            gTrackerEffects().ExecutedRouted(u, instruction, *route);
        else
            gTrackerEffects().Executed(u, instruction);
    } catch (const std::exception& error) {
        ReportError("InterpretInstruction", QString::fromUtf8(error.what()));
    } catch (...) {
        ReportError("InterpretInstruction", QStringLiteral("unknown error"));
    }
    if (started != kCpuNotMeasured) [[unlikely]]
        AddCpuTimeSince(IsCoordinateMove(instruction) ? CpuCounter::IntXY : CpuCounter::IntOther, started);
}

// InterpretPrepared, written into the reading of a block.
[[gnu::always_inline]] inline void InterpretPreparedHere(TrackedUnit& u, const PreparedRecord& record) {
    const std::int64_t started = CpuTimeStart();
    if (!record.Passes()) return;
    // The effects read the record's own text (it lives while its block is analysed).
    const QString& text = record.AfterFilter();
    const InstructionRoute route = record.Route();
    ApplyInstruction(u, text, started, &route);
    record.LendText(u.unit.PreviousInstruction);
}

// The parts of a block's reading that few blocks take, out of line: a prepared status, the
// value read back after a prepared instruction, and the framing of a block's bytes.
void ApplyPreparedStatus(TrackedUnit& u, const PreparedRecord& record);
void InterpretFollowing(TrackedUnit& u, QByteArrayView data, const PreparedRecord& next);
void AnalyzeFramed(TrackedUnit& u, QByteArrayView data);

// AnalyzeBufferBlock, written where it is called.
[[gnu::always_inline]] inline void AnalyzeBlockHere(TrackedUnit& u, QByteArrayView data,
                                                    const PreparedRecord* prepared) {
    // A prepared record alone in its block, with no text waiting before it and its robot not
    // moving: one instruction (and the value it read, if any) or a status, the whole block, as
    // the framing would find it.
    if (prepared && u.unit.PendingText.isEmpty() && !(gSimulation && u.robot.PerformingMovement)) {
        if (prepared->IsStatus()) [[unlikely]] {
            ApplyPreparedStatus(u, *prepared);
            return;
        }
        InterpretPreparedHere(u, *prepared);
        if (prepared->HasNext()) [[unlikely]]
            InterpretFollowing(u, data, *prepared->Next());
        return;
    }
    AnalyzeFramed(u, data);
}

} // namespace orbel::detail
