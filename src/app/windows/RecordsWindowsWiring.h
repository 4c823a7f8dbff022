#pragma once
// The maintenance objects' windows, menus and report, the registration timers of the
// instruments and the alarm list's closing at a run's start and end, attached to the main
// window once by the composition root.

namespace orbel {

class HookList;
class frmMain;

void AttachRecordsWindows(frmMain& main);
void ListRecordsWindowsHooks(HookList& list, frmMain& main);

} // namespace orbel
