#pragma once
// The simulation's and the Logger's commands and hooks, attached once by the composition
// root: the simulate menu, the simulation window, the "Start" panel and the debug button.

namespace orbel {

class HookList;
class MainWindowHost;
class frmSimulation;

void AttachSimulation(MainWindowHost& main);
void ListSimulationHooks(HookList& list);
// The simulation window while a simulation runs, or nullptr.
frmSimulation* SimulationWindow();

} // namespace orbel
