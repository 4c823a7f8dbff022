#pragma once
// The instruments' windows and menus, attached once by the composition root: the gauges
// drawn on the main graphic, the port menus of the main window.

namespace orbel {

class HookList;
class MainWindowHost;

void AttachInstrumentWindows(MainWindowHost& main);
// The hooks these windows fill, by name with whether each is set.
void ListInstrumentWindowsHooks(HookList& list);

} // namespace orbel
