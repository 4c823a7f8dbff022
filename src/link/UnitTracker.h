#pragma once
// The front of a programming unit's tracker: joins the blocks the receive buffer hands over
// into records, turns status records into the robot's run state and step/stop time, and
// sends each executed instruction that passes the chosen version's syntax filter on to its
// effects (TrackerEffects).
//
// Records end with CR. An executed instruction opens with STX, a status with ESC, a unit
// command (Emulation Mode only) with SOH; text before a record's opening character goes with
// it. Blocks and records are Latin-1 bytes.

#include "link/PreparedRecord.h"
#include "link/TrackerEffects.h"

#include <QByteArrayView>
#include <QString>
#include <cstdint>

namespace orbel {

class clsProgrammer;

// Unframed text longer than this without a record end is not a record: it is dropped (the
// longest record, the state record, has 195 characters).
inline constexpr qsizetype kMaxUnframedText = 4096;

// Appends one block of the unit's data and applies every complete record in order. In a
// simulation the records wait while the robot performs a movement. The data must stay as it
// is while the block is analysed (the receive buffer hands over blocks of a copy that no
// record's effect can change). A block that holds a prepared record (its framed bytes,
// nothing more) may say so: when no text waits before it, the record is then read from
// what was prepared, with the same effects as from its bytes.
void AnalyzeBufferBlock(TrackedUnit& u, QByteArrayView data, const PreparedRecord* prepared = nullptr);
// The same for a unit found through its robot (nothing without one).
void AnalyzeBufferBlock(clsProgrammer& unit, QByteArrayView data);

// The syntax filter: a single character must be one of A R J N ! &; every text must match
// its key's pattern in gProgrammerCodes. A procedure start ("=" and two digits) is first cut
// to its three characters.
bool PassesInstructionFilter(QString& instruction);
// The filter in two parts, for a text that is not to be changed: the length it leaves of the
// text, and whether the text so cut passes.
qsizetype FilteredLength(QStringView instruction);
bool PassesFilteredInstruction(QStringView instruction);

// Interprets one executed instruction (the text between STX and CR): the filter, then the
// effects, then the profiling counter and PreviousInstruction. A text that fails the filter
// does nothing at all.
void InterpretInstruction(TrackedUnit& u, QString instruction);
// The same, its time counted into IntXY or IntOther while the profiler is open. An
// interpreted instruction is swapped into PreviousInstruction's own text (instruction then
// holds that text's storage, for the next record).
void InterpretTimed(TrackedUnit& u, QString& instruction);
// The same for a prepared record: its text and the filter's verdict as the record keeps
// them (the record lends its text to PreviousInstruction).
void InterpretPrepared(TrackedUnit& u, const PreparedRecord& record);

// A status text (after ESC): run reports "G...", "B" alone, "O..." state records, "e" edit
// mode and "{E" ready for editing; anything else is ignored. False when the debug view could
// not place a run report (its routine is missing): the rest of the block waits.
bool ApplyStatus(TrackedUnit& u, const QString& status);
// A unit command of a remote logger (Emulation Mode): F edit, G step, H start, I stop.
void ApplyUnitCommand(TrackedUnit& u, QChar letter);

// Books step/stop time on the unit's robot (clsRobot::AccumulateStepStopTime, which the
// session's close calls too): stopped closes an open interval (unless the unit was running)
// and opens a new one now; not stopped closes the open interval, adding its whole seconds
// divided by the simulation factor to the robot's StepStop.
void AccumulateStepStopTime(TrackedUnit& u, bool stopped);

// When an emulator is bound to the unit: no pending text or effect values, CodeNumber and
// TookBasket 0, state code 3 and an empty memory map.
void ClearBeforeSimulation(clsProgrammer& unit);
// When the simulation window closes: the debug view, Synchronized and the pending read-back
// values are cleared and the robot carries no basket.
void ClearDebugVariables(clsProgrammer& unit);

} // namespace orbel
