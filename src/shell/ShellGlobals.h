#pragma once
// Running state held once for the run and consulted by every subsystem. Truth values are
// 16-bit numbers: -1 true, 0 false; any other non-zero value read back counts as true.
// Everything starts as 0 or empty except what start-up and CheckModeFiles set.

#include "platform/ErrorGuard.h"

#include <QString>
#include <cstdint>

namespace orbel {

using VBool = std::int16_t;
constexpr VBool kTrue = -1;
constexpr VBool kFalse = 0;
inline VBool ToVBool(bool b) {
    return b ? kTrue : kFalse;
}

// Error mode: -1 in a delivered run (errors are passed over), 0 in a source run (errors
// are shown). A validation run sets -1 while it runs and restores the earlier value. The
// guard's own switch (platform/ErrorGuard.h) under its running-state name.
inline VBool& gTrapErrors = gGuardTrapErrors;
inline bool IsSourceRun() {
    return gTrapErrors == kFalse;
}

// Who is logged in and in which mode.
inline QString gOperator;         // empty until someone logs in
inline QString gOperatorPassword; // the operator's password verifier, never the password
inline VBool gSupervisorMode = kFalse;
inline VBool gLoggerRunning = kFalse;
inline VBool gSimulation = kFalse;        // a Simulation of the generated program is chosen
inline VBool gValidationRunning = kFalse; // messages go to the validation log, not to boxes

// The open project.
inline QString gProjectFile;       // full path of the open project file; empty when none
inline QString gSavedProjectText;  // project text as last loaded or saved (change test)
inline QString gBackupProjectText; // project text as last written to a backup
inline VBool gProjectLocked = kFalse;
inline VBool gLatestRevisionOpen = kFalse;
inline VBool gXmlEnabled = kFalse; // "Process.xsd" loaded at start
// Set while a project is read or copied: setters skip their reactions (default children,
// renaming, default pictures, questions) and MsgBoxOnce stays silent.
inline VBool gLoadingInstallation = kFalse;

// Switches of the marker files of the installation folder (CheckModeFiles).
inline VBool gOrbelMode = kFalse; // the maker's service mode
inline VBool gBufferMode = kFalse;
inline VBool gCycleMode = kFalse;
inline VBool gEmulatorMode = kFalse; // also switched by the Logger debug window
inline VBool gDebugMode = kFalse;
inline VBool gUseInstrumentsFile = kFalse; // instrument values come from an XML file
inline QString gInstrumentsFilePath;       // root attribute "FilePath" of "InstrumentsFile.xml"
// The main window's debug switch: the tracker mirrors a real unit into its emulator.
inline bool gDebugActive = false;

// Program version.
constexpr int kVersionMajor = 4;
constexpr int kVersionMinor = 1;
constexpr int kVersionRevision = 14;

} // namespace orbel
