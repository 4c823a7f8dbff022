#pragma once
// The link to the robot-programming tool: made on demand, remade when a call fails. A make
// never depends on it: without the tool the program file is written all the same.

#include "platform/ProgrammingTool.h"

#include <QString>
#include <memory>

namespace orbel {

// The tool's automation object; nothing when not linked.
inline std::unique_ptr<ProgrammingTool> gProgrammingTool;

// Makes sure gProgrammingTool is usable: an existing link is tested by showing and
// minimising the tool's window; otherwise the server is created, registered and created
// again. True when linked. A tool that cannot be linked is no error here (it does not exist
// on this platform): it is said once per run in the validation log, and shown nowhere.
bool LinkProgrammingTool();
// Forgets the link and the report (a new run).
void ResetProgrammingToolLink();
// A fatal stop of the start: the tool is asked to end (a failing call is passed over) and the
// link is dropped.
void EndProgrammingTool();

// The programmer version a program file states: the tool's own when it is linked, else the
// project's chosen version ("Ver 12.01").
QString ProgrammingToolVersion();
// The unit's memory cells: the tool's count when linked, else gMaxCells.
int ProgrammingToolMaxCells();

} // namespace orbel
