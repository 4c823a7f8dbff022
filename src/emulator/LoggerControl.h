#pragma once
// The Logger's start and stop from the main window's "Start" panel: the robots' and the
// barcode reader's ports, XON to every unit, instrument polling, the session record; and the
// Logger Debug Mode, which follows the real units in the simulation window's emulators.

#include <functional>
#include <vector>

namespace orbel {

class SerialPort;

// What the Logger asks of the main window (each harmless when empty).
struct LoggerHooks {
    std::function<void()> enableControls;
    std::function<void(bool running)> showStartPanel; // text, bevel and picture of the "Start" panel
    std::function<void(bool visible)> showDebugButton;
    std::function<bool()> debugButtonOn;    // the debug button is green
    std::function<void()> clickDebugButton; // the debug button clicked as a user does
    std::function<void()> showSimulation;   // the simulation window shown over the main window
    std::function<void()> closeWindows;     // the coordinates window closed
    std::function<void()> closeAlarmList;   // the alarm list window closed
    std::function<void()> portMenus;        // the Ports menu rebuilt
    std::function<void(bool running)> robotMessages; // the robot messages window opened or closed
    std::function<void(bool shown)> bufferWindow;    // the receive buffer's window shown or unloaded
};
LoggerHooks& gLoggerHooks();

// A barcode reader of the line set to use label associations needs the program that writes
// them and its settings in the project's folder: false, with the missing file said, without.
bool AssociationFilesPresent();
// Opens the assigned lines of the robots' units that are closed (failures pass over); the
// lines it opened.
std::vector<SerialPort*> OpenUnitLines();
// The "Start" panel clicked.
void StartPanel_Click();
// Opens (start) or closes the robots' ports; true when the Logger now runs, or when a stop
// was refused.
bool StartStopLogger(bool start);
// Logger Debug Mode started or ended; false without the debug marker or when nothing loaded.
bool LoggerDebug(bool start);
// The debug button clicked: the mode switched and the button turned when it worked.
void cmdDebug_Click();
// The debug button's state: red "START DEBUG" (off) or green "STOP DEBUG" (on).
void ToggleDebug();

} // namespace orbel
