#pragma once

namespace orbel {

class HookList;
class MainWindowHost;

// "Automatic Program", "Special Program", "Start PX 7001" and "Treatment Movements Info",
// with the make's window services.
void AttachMakeCommands(MainWindowHost& main);
// The make's window services by name, with whether each is set (the composition root's listing).
void ListMakeHooks(HookList& list);

} // namespace orbel
