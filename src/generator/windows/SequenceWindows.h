#pragma once
// The master baskets' windows in the program: the line check of every changed sequence,
// the sequence window for a new or chosen master basket, Reports > "Master baskets" and
// Help > "Available basket codes".

namespace orbel {

class MainWindowHost;
class HookList;

// Once per main window; the hooks go with the main window.
void AttachSequenceWindows(MainWindowHost& main);
// The hooks it sets, for the list of the program's hooks.
void ListSequenceHooks(HookList& list);

} // namespace orbel
