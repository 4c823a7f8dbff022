#pragma once
// The simulation's and the Logger's commands and hooks, attached once by the composition
// root: the simulate menu, the simulation window, the "Start" panel and the debug button.

#include "platform/Prompter.h"

#include <QString>
#include <functional>

namespace orbel {

class HookList;
class MainWindowHost;
class frmSimulation;

// askSaveChanges: the project's save question with a leading text (Yes, No or Cancel).
void AttachSimulation(MainWindowHost& main, std::function<MsgResult(const QString&)> askSaveChanges);
void ListSimulationHooks(HookList& list);
// The simulation window while a simulation runs, or nullptr.
frmSimulation* SimulationWindow();

} // namespace orbel
