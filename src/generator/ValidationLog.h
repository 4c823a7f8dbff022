#pragma once
// The validation runs' log and the numbers a run shares with the parts that write to it:
// while gValidationRunning is set the generator, the emulator and the basket collection log
// here instead of asking, and any of them may end the run through the ending hook.

#include <QString>
#include <functional>

namespace orbel {

// The log in use ("Validations/Validation Log.txt" below the installation folder while a run
// list is worked through); empty while none is open: nothing is written.
inline QString gValidationLogPath;

// Appends one entry: CR LF, the present date and time, a tab and the text; an empty or blank
// text gives only CR LF.
void WriteValidationLog(const QString& text);
// While set, an entry it answers true for is not written: a part of the make made again logs
// only what the first making did not.
inline std::function<bool(const QString& text)> gValidationLogRepeats;

// The log's place below an installation folder.
QString ValidationLogPathIn(const QString& installationFolder);

// Baskets per run (the last value entered) and the current run's numbers.
inline int gNumberOfBasketsOnLoadings = 20;
inline int gBasketsToLoad = 0;
inline int gCreatedBaskets = 0;
inline int gUnloadedBaskets = 0;
inline int gMaxValidationBaskets = 0;
inline double gValidationTimeLimit = 0; // simulated seconds
inline double gValidationStartTime = 0; // seconds of the millisecond clock

// Ends the current run (switches the ending timer on); harmless when empty.
inline std::function<void()> gEndValidationRun;
// The basket stacks' end of a run: armed when every stack is used up and the last basket is in
// the line, disarmed when that no longer holds; an end that another part asked for stays.
// Harmless when empty.
inline std::function<void(bool armed)> gArmValidationEnd;
// Whether the run's ending timer runs (the run is ending); false when empty.
inline std::function<bool()> gValidationEnding;
// The user closes the simulation window during a run: told how to stop the whole list when
// more tests wait, and the log notes it. Harmless when empty.
inline std::function<void()> gUserClosedValidationRun;

} // namespace orbel
