#pragma once
// Stand-in for the validation log until the automatic validation run exists: the one
// function the checks call while gValidationRunning is set, appending to the file that the
// validation run keeps open (gValidationLogPath). With no log open nothing is written.

#include <QString>

namespace orbel {

// The validation log in use; empty while no validation run has opened one.
inline QString gValidationLogPath;

// Appends one entry: CR LF, the present date and time, a tab and the text (an empty text
// gives an empty entry).
void WriteValidationLog(const QString& text);

} // namespace orbel
