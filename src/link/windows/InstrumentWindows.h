#pragma once
// The instruments' windows and menus, attached once by the composition root: the gauges
// drawn on the main graphic, the instrument menu's commands, the Ports menu and its dialog.

namespace orbel {

class HookList;
class MainWindowHost;

void AttachInstrumentWindows(MainWindowHost& main);
// The Ports menu made again from the port users (nothing without an installation).
void SetPortMenus(MainWindowHost& main);
// The hooks these windows fill, by name with whether each is set.
void ListInstrumentWindowsHooks(HookList& list);

} // namespace orbel
