#pragma once
// The system-information tool the About box starts. Linux has no registered tool: the
// first of the desktops' own system-information programs found on the search path is
// taken.

#include <QString>
#include <QStringList>

namespace orbel {

// The programs looked for, in order.
const QStringList& SystemInfoCandidates();
// The full path of the first candidate found in the colon-separated search path, or empty.
QString FindSystemInfoTool(const QString& searchPath);
// Starts the tool detached; shows "System Information Is Unavailable At This Time" when
// none is found or it cannot be started. True when started.
bool StartSysInfo();

} // namespace orbel
