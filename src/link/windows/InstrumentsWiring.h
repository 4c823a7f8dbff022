#pragma once
// The instruments' commands and hooks, attached once by the composition root: "Simulate
// Instruments", "Poll Instruments" and the status panel "Instruments", the instrument timer
// stopped when the installation is cleared and polling switched off when the main window
// unloads, the basket-code reader's port and its settings window ("Barcode Reader").

namespace orbel {

class HookList;
class MainWindowHost;

void AttachInstruments(MainWindowHost& main);
// The instruments' hooks by name with whether each is set.
void ListInstrumentsHooks(HookList& list);

} // namespace orbel
