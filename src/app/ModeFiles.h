#pragma once
// The error mode and the marker files. A source run ("gSource.txt" in the product folder,
// or a program folder whose path names a source tree) shows errors; a delivered run
// passes them over. Marker files in the installation folder switch modes on; in a
// delivered run each lasts one day from its last modification, then the next start
// deletes it.

#include <QString>

namespace orbel {

inline const QString kSourceMarkerFileName = QStringLiteral("gSource.txt");

struct SourceRunCheck {
    bool sourceRun = false;
    bool showDebugMessage = false; // "Starting in Debug mode": only for "gSource.txt"
};
// Whether this run is a source run, from "gSource.txt" and the program folder.
SourceRunCheck DetectSourceRun();

enum class ModeFilesResult {
    Continue,   // the start goes on
    EndProgram, // "InstrumentsFile.xml" did not load: the message was shown, the program must end
};

// Reads the marker files of the installation folder and sets gOrbelMode,
// gUseInstrumentsFile (and gInstrumentsFilePath), gBufferMode, gCycleMode, gEmulatorMode
// and gDebugMode. Called once at start, after the error mode is fixed.
ModeFilesResult CheckModeFiles();

} // namespace orbel
