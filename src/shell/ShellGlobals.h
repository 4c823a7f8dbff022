#pragma once
// Running state held once for the run. Truth values are 16-bit numbers: -1 true, 0 false.

#include <QString>
#include <cstdint>

namespace orbel {

using VBool = std::int16_t;
constexpr VBool kTrue = -1;
constexpr VBool kFalse = 0;
inline VBool ToVBool(bool b) { return b ? kTrue : kFalse; }

inline VBool gTrapErrors = kTrue; // delivered run: pass errors over
inline QString gOperator;
inline QString gOperatorPassword; // the operator's password verifier, never the password
inline VBool gSupervisorMode = kFalse;
inline VBool gLoggerRunning = kFalse;
inline VBool gSimulation = kFalse;
inline VBool gValidationRunning = kFalse;
inline QString gProjectFile;
inline QString gSavedProjectText;
inline QString gBackupProjectText;
inline VBool gProjectLocked = kFalse;
inline VBool gLatestRevisionOpen = kFalse;
inline VBool gXmlEnabled = kFalse;
inline VBool gOrbelMode = kFalse;
inline VBool gBufferMode = kFalse;
inline VBool gCycleMode = kFalse;
inline VBool gEmulatorMode = kFalse;
inline VBool gDebugMode = kFalse;
inline VBool gUseInstrumentsFile = kFalse;
inline QString gInstrumentsFilePath;

// Program version.
constexpr int kVersionMajor = 4;
constexpr int kVersionMinor = 1;
constexpr int kVersionRevision = 14;

} // namespace orbel
