#pragma once
// The windows a simulation opened (I/O panels, emulator windows, charts, the buffer window):
// each window that belongs to the run is kept here when it is made, and a stop closes them
// all at once, before the emulated units they show go.

#include <QPointer>
#include <QWidget>

namespace orbel {

// Keeps window among those the running simulation opened; a window already kept, or gone
// meanwhile, is harmless.
void OpenedBySimulation(QWidget* window);
// Closes and deletes every window kept (they are made anew at the next start).
void CloseSimulationWindows();
// The windows kept that still exist.
QList<QWidget*> SimulationWindows();

} // namespace orbel
