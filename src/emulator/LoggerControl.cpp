/*
 * Switches the Logger on and off, and its debug mode. StartPanel_Click picks the direction from
 * gLoggerRunning; for a start it opens the units' lines early and starts polling, then
 * StartStopLogger works on the ports and clears the last run's leftovers, and the clock, the
 * receive buffer and the windows are brought in line with the result. cmdDebug_Click goes through
 * LoggerDebug, which loads the simulation and asks the units to synchronize. The state is shared
 * through globals, and the windows are told of changes through optional hooks.
 */
#include "emulator/LoggerControl.h"

#include "editors/Connections.h"
#include "editors/Layout.h"
#include "emulator/EmulatorGlobals.h"
#include "emulator/Simulation.h"
#include "generator/CoordinateScale.h"
#include "generator/ProgrammerVersions.h"
#include "link/BarcodeReader.h"
#include "link/InstrumentPolling.h"
#include "link/PortHost.h"
#include "link/ReceiveBuffer.h"
#include "model/objects/BasketsDatabase.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/ObjectRecords.h"
#include "model/objects/SimulationLink.h"
#include "model/objects/clsBarCodeReader.h"
#include "model/objects/clsCleaningLine.h"
#include "model/objects/clsMaintenance.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsProgrammer.h"
#include "model/objects/clsRobot.h"
#include "platform/Database.h"
#include "platform/ErrorGuard.h"
#include "platform/LineBreak.h"
#include "platform/Prompter.h"
#include "platform/Scheduler.h"
#include "platform/SettingsStore.h"
#include "records/Alarms.h"
#include "records/Baskets.h"
#include "records/Operators.h"
#include "records/Sessions.h"
#include "shell/ProjectSettings.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

#include <QFileInfo>
#include <optional>
#include <vector>

namespace orbel {

namespace {
// ASCII XON (DC1), the flow-control byte that lets a paused sender go on.
constexpr char kXon = 17;

// For hooks without arguments; one that was not set is skipped.
template <class F> void Call(const F& f) {
    if (f) f();
}
} // namespace

// True lets the start go on, also when there is no cleaning line or no reader uses associations.
// The first missing file is reported and ends the check, so with both missing only the .exe is
// named.
bool AssociationFilesPresent() {
    if (!gCleaningLine) return true;
    bool used = false;
    for (ModelObject* o : GetObjectsOfClass(QStringLiteral("Bar Code Reader"), gCleaningLine, true))
        if (auto* reader = dynamic_cast<clsBarCodeReader*>(o); reader && reader->UseAssociations) used = true;
    if (!used) return true;
    // The outside program writes the associations the readings are looked up in.
    const QString folder = QFileInfo(gProjectFile).absolutePath();
    for (const char* name : {"/BarcodeLabelAssociationsWriter.exe", "/BarcodeLabelAssociations.ini"}) {
        const QString path = folder + QString::fromLatin1(name);
        if (QFileInfo::exists(path)) continue;
        MsgBox(Translate(QStringLiteral("A barcode reader is set to use associations.")) + kCrLf +
                   Translate(QStringLiteral("File not Found")) + kCrLf + path,
               MsgButtons::OK, MsgIcon::Critical, Translate(QStringLiteral("Logger will not start")));
        return false;
    }
    return true;
}

// Gives back only the ports opened here, so that a caller whose start fails can close exactly
// these. Ports that were open already and units without an assigned port are left out. The unit's
// port number is set before opening, so that the line opens with the unit's present setting.
std::vector<SerialPort*> OpenUnitLines() {
    std::vector<SerialPort*> opened;
    for (clsRobot* robot : gRobots.Objects()) {
        clsProgrammer* unit = robot->Programmer();
        SerialPort* port = unit && unit->PortAssigned ? gPortHost().PortOfUnit(*unit) : nullptr;
        if (!port || port->IsOpen()) continue;
        port->SetPortNumber(unit->PortNumber);
        // A line that does not open is reported where the start opens the units' lines.
        if (port->Open()) opened.push_back(port);
    }
    return opened;
}

// One set of hooks, made at the first call, so it can be filled from elsewhere without depending
// on the order in which globals are initialized.
LoggerHooks& gLoggerHooks() {
    static LoggerHooks hooks;
    return hooks;
}

// The answer is the running state for the caller to store: true comes only from a start that got
// to the end. With a baskets database neither open nor awaited, it returns before touching a port,
// a robot or a position.
bool StartStopLogger(bool start) {
    if (!gBasketsDatabase() && AwaitedBasketsDatabase().isEmpty()) return false;
    if (!start && gLoggerRunning) {
        if (gBaskets().Count() > 0 &&
            MsgBox(Translate(QStringLiteral("There are still baskets in the line!")) + kCrLf +
                       Translate(QStringLiteral("These baskets will be saved as they are.")) + kCrLf +
                       Translate(QStringLiteral("Are you sure to stop?")),
                   MsgButtons::YesNo, MsgIcon::Question, {}, 2) != MsgResult::Yes)
            return false;
        gLoggerRunning = kFalse;
    }
    // The barcode reader's port.
    if (clsBarCodeReader* reader = FirstBarcodeReader()) {
        // A start can do without the reader: a port that will not open may be accepted with Yes,
        // and an unassigned one only brings a notice. A robot's port is stricter and ends the
        // start in the loop further down.
        SerialPort* port = gPortHost().PCC(PortHost::kBarcode);
        if (reader->PortAssigned && start) {
            port->Open();
            if (!port->IsOpen() &&
                MsgBox(Translate(QStringLiteral("Could not open port")) + QLatin1Char(' ') +
                           QString::number(port->PortNumber()) + kCrLf +
                           Translate(QStringLiteral("Continue anyway?")) + kCrLf + kCrLf +
                           Translate(QStringLiteral("Enter in Supervisor Mode and check port settings!")),
                       MsgButtons::YesNo, MsgIcon::Question, reader->Text()) != MsgResult::Yes)
                return false;
        } else if (reader->PortAssigned) {
            port->Close();
            MsgBox(QStringLiteral("Closed Port ") + QString::number(port->PortNumber()));
        } else if (start) {
            MsgBox(Translate(QStringLiteral("Unassigned Port")) + QLatin1Char(' ') + reader->Text() + kCrLf +
                       Translate(
                           QStringLiteral("The machine will operate as if no barcode reader was present.")),
                   MsgButtons::OK, MsgIcon::Exclamation, reader->Text());
        }
    }
    Guard("codes", [] { ReadCodesTable(); });
    // The robots' ports: every port this start opened is closed again when a later robot
    // stops the start, so that a failed start leaves no port open.
    std::vector<SerialPort*> opened;
    const auto fail = [&opened] {
        for (SerialPort* p : opened)
            p->Close();
        return false;
    };
    for (clsRobot* robot : gRobots.Objects()) {
        clsProgrammer* unit = robot->Programmer();
        SerialPort* port = unit ? gPortHost().PortOfUnit(*unit) : nullptr;
        const bool assigned = unit && unit->PortAssigned && port;
        if (start) {
            if (!assigned) {
                MsgBox(Translate(QStringLiteral("Port")) + QLatin1Char(' ') +
                           Translate(QStringLiteral("Unassigned")),
                       MsgButtons::OK, MsgIcon::Exclamation, robot->Text());
                return fail();
            }
            // A port opened early by OpenUnitLines is already open here, so it stays out of this
            // list and is closed by StartPanel_Click instead. With three robots whose first two
            // ports opened early and whose third will not open, the list is still empty at the
            // third robot: fail closes nothing, and the caller closes the first two.
            const bool wasOpen = port->IsOpen();
            port->SetPortNumber(unit->PortNumber);
            port->Open();
            if (!port->IsOpen()) {
                MsgBox(Translate(QStringLiteral("Could not open port")) + QLatin1Char(' ') +
                           QString::number(unit->PortNumber),
                       MsgButtons::OK, MsgIcon::Exclamation, robot->Text());
                return fail();
            }
            if (!wasOpen) opened.push_back(port);
            port->Write(QByteArray(1, kXon));
        } else if (port && port->IsOpen()) {
            port->Write(QByteArray(1, kXon));
            // The unit takes the XON before the line goes.
            gScheduler().Sleep(500);
            port->Close();
            if (IsSourceRun()) MsgBox(QStringLiteral("Closed Port ") + QString::number(port->PortNumber()));
        }
        // Emptied on a start as on a stop. A start that ends at a later robot has already emptied
        // the counters of the robots before it.
        robot->Counters.RemoveAll();
    }
    // Reached only once the loop has passed every robot, so a start that fails at a port leaves
    // the positions and their baskets as they were.
    for (clsPosition* p : gLinePositions.Objects()) {
        if (p->Control()) p->Control()->Caption.clear();
        p->Baskets.Clear();
        p->GiveBackOvenTrimmer();
    }
    // An alarm of the previous run no longer belongs to a maintenance: the next due raises its own.
    for (ModelObject* o : GetMaintenances())
        if (auto* m = dynamic_cast<clsMaintenance*>(o)) m->CurrentAlarm.reset();
    return start;
}

// One button for both directions. During a simulation it only refreshes the controls and leaves
// the Logger's state and the ports alone.
void StartPanel_Click() {
    LoggerHooks& hooks = gLoggerHooks();
    if (gSimulation) {
        Call(hooks.enableControls);
        return;
    }
    gSimFactor = 1;
    // Supervisor mode blocks the switch unless gOrbelMode is set or this is a source run. When
    // blocked, the click does no more than refresh the controls at the end.
    const bool mayswitch = !gSupervisorMode || gOrbelMode || IsSourceRun();
    if (mayswitch) {
        if (gLoggerRunning) {
            if (hooks.debugButtonOn && hooks.debugButtonOn()) Call(hooks.clickDebugButton);
            // The password is asked only with an operator logged in and outside a source run. A
            // wrong one ends the click here, with the Logger still running and the units' ports
            // still open.
            if (!gOperator.isEmpty() && !IsSourceRun()) {
                const QString title = Translate(QStringLiteral("Stop Logger")) + QStringLiteral(" - ") +
                                      Translate(QStringLiteral("You need to supply the password for")) +
                                      QLatin1Char(' ') + gOperator + kCrLf +
                                      Translate(QStringLiteral("Login as new operator if necessary!"));
                const bool ok = AskPassword(
                    [](const QString& typed) { return CheckPasswordVerifier(typed, gOperatorPassword); },
                    QStringLiteral("Check Password"), title);
                if (!ok) {
                    MsgBox(title, MsgButtons::OK, MsgIcon::Exclamation,
                           Translate(QStringLiteral("Stop Logger")));
                    Call(hooks.enableControls);
                    return;
                }
            }
            gLoggerRunning = ToVBool(StartStopLogger(false));
            if (!gLoggerRunning) {
                Guard("polling", [] { gInstrumentPolling().StartPollingInstruments(false, false); });
                Guard("session", [] { WriteSessionRecord(false, true); });
                if (gSaveMaintenancesToDatabase) Guard("maintenances", [] { gSaveMaintenancesToDatabase(); });
                Guard("alarms", [] { SaveAlarms(false); });
            }
        } else if (!AssociationFilesPresent()) {
            gLoggerRunning = kFalse;
        } else {
            // The units' lines are open and read behind the start's boxes: what the units send
            // meanwhile comes in as it arrives, in its order across the lines, instead of
            // waiting in each line to be read one line's backlog after the other.
            const std::vector<SerialPort*> early = OpenUnitLines();
            // Holds ReadingForStart up for its own lifetime, so that the flag falls again even
            // when the start is left by an exception. Copying is ruled out because the end of a
            // copy would lower the flag while the first object still stands.
            struct Reading {
                Reading() { gPortHost().ReadingForStart = true; }
                ~Reading() { gPortHost().ReadingForStart = false; }
                Reading(const Reading&) = delete;
                Reading& operator=(const Reading&) = delete;
            };
            // Kept in an optional so that reset can end it as soon as the start is decided, before
            // the lines are closed and the buffer is cleared, and not at the end of the block.
            std::optional<Reading> reading(std::in_place);
            bool polling = false;
            Guard("polling",
                  [&polling] { polling = gInstrumentPolling().StartPollingInstruments(true, true); });
            // Polling that did not start stops the Logger only while gUseInstrumentsFile is off;
            // with it on, the start goes ahead without polling.
            if (!polling && !gUseInstrumentsFile)
                gLoggerRunning = kFalse;
            else
                gLoggerRunning = ToVBool(StartStopLogger(true));
            reading.reset();
            // A start that failed stops the polling it started, closes the lines it opened and
            // forgets what they brought.
            if (!gLoggerRunning && polling)
                Guard("polling", [] { gInstrumentPolling().StartPollingInstruments(false, false); });
            if (!gLoggerRunning) {
                for (SerialPort* port : early)
                    port->Close();
                gReceiveBuffer().ClearBuffer();
            }
        }
        // A start, a stop and a failed start all come through here, so the branch goes by the
        // state reached and not by what was asked. A failed start therefore resets the robots'
        // colours and captions and stops the run-time clock just as a stop does.
        if (gLoggerRunning) {
            Guard("session", [] { WriteSessionRecord(true, false); });
            // The counters as they stand when logging begins.
            if (gSaveMaintenancesToDatabase) Guard("maintenances", [] { gSaveMaintenancesToDatabase(); });
            Call(hooks.closeWindows);
            Call(hooks.closeAlarmList);
            StartRunTimeClock();
            // The line's objects stay where they are while the Logger follows it.
            Guard("fixation", [] { Fixation(true); });
            if (gRecalculateCoordinatesGraphic)
                Guard("coordinates", [] { RecalculateCoordinates(true, true, true); });
        } else {
            Call(hooks.closeAlarmList);
            for (clsRobot* robot : gRobots.Objects()) {
                robot->SetBackcolor(4);
                robot->SetCaption(QString());
            }
            // The tree shows each object's own symbol again instead of what the Logger saw.
            if (gWiringHooks().resetTreeIcons) gWiringHooks().resetTreeIcons();
            StopRunTimeClock();
        }
        SaveSetting(QStringLiteral("Options"), QStringLiteral("Mode"), QString());
        // Hooks that take an argument cannot go through Call, so each is tested where it is used.
        if (hooks.showStartPanel) hooks.showStartPanel(gLoggerRunning != 0);
        if (hooks.showDebugButton) hooks.showDebugButton(gDebugMode && gLoggerRunning);
        if (gDebugMode) Call(hooks.portMenus);
        if (hooks.robotMessages) hooks.robotMessages(gLoggerRunning != 0);
        // On a start the buffer's timer comes on only now, after the positions were cleared and
        // the run-time clock started; after a stop or a failed start it is switched off.
        gReceiveBuffer().tmrRead.SetEnabled(gLoggerRunning != 0);
        // The maker's service follows the buffer in its window while the Logger runs.
        if (hooks.bufferWindow) {
            // While the Logger runs, the window is opened only if all three conditions hold;
            // otherwise it is left as it is and not closed.
            if (!gLoggerRunning)
                hooks.bufferWindow(false);
            else if (gOrbelMode && gBufferMode && !gValidationRunning)
                hooks.bufferWindow(true);
        }
    }
    Call(hooks.enableControls);
}

// True means the change was made and the caller may flip its flag. Leaving debug unloads the
// simulation and puts back the emulator mode that was kept on entering. Outside gDebugMode neither
// direction does anything.
bool LoggerDebug(bool start) {
    static bool remembered = false;
    static VBool emulatorMode = kFalse;
    if (!gDebugMode) return false;
    Simulation& simulation = gSimulationWindow();
    if (!start) {
        simulation.Unload();
        if (remembered) gEmulatorMode = emulatorMode;
        return true;
    }
    // Kept once only, because the mode is forced off just below. If the first attempt fails at
    // LoadControls and a second follows, keeping it again would record that forced kFalse, and the
    // user's mode would be lost when debug is left.
    if (!remembered) {
        emulatorMode = gEmulatorMode;
        remembered = true;
    }
    gEmulatorMode = kFalse;
    QString proposed = gProjectFile;
    // The simulation's file differs from the project's only in its last character: a name ending
    // in ".abc" becomes one ending in ".abe". An empty name has no last character and is passed on
    // empty.
    if (!proposed.isEmpty()) proposed.replace(proposed.size() - 1, 1, QLatin1Char('e'));
    const std::vector<clsRobot*> robots = gRobots.Objects();
    // Sends to the units from the last robot to the first, passing over those without an open
    // port.
    const auto write = [&robots](const QByteArray& bytes) {
        for (auto it = robots.rbegin(); it != robots.rend(); ++it) {
            clsProgrammer* unit = (*it)->Programmer();
            SerialPort* port = unit ? gPortHost().PortOfUnit(*unit) : nullptr;
            if (port && port->IsOpen()) port->Write(bytes);
        }
    };
    // Sent before the simulation is loaded, so it has gone out to the units even when the load
    // fails and the answer is false.
    write(QByteArray("\x01I\r"));
    if (simulation.LoadControls(proposed) <= 0) return false;
    Call(gLoggerHooks().showSimulation);
    Call(gLoggerHooks().enableControls);
    const QString detected = Translate(QStringLiteral("Debug Mode detected"));
    MsgBox(
        detected + kCrLf +
            Translate(QStringLiteral("Logger will attempt to synchronize with the programming unit/s.")) +
            kCrLf +
            Translate(QStringLiteral("For this synchronization to work, the robots have been stopped.")) +
            kCrLf +
            Translate(QStringLiteral(
                "You will need to restart the robots manually after the synchronization has completed.")) +
            kCrLf +
            Translate(QStringLiteral("If you do not receive a message within short that synchronization is "
                                     "complete, please restart logger to try again.")),
        MsgButtons::OK, MsgIcon::Information,
        Translate(QStringLiteral("Logger Started")) + QStringLiteral(" - ") + detected);
    // The flags are set before the next command goes out, so that a unit's answer to it cannot be
    // wiped out by a reset that comes later.
    gSynchronizing = true;
    for (clsRobot* robot : robots)
        if (robot->Programmer()) robot->Programmer()->Synchronized = false;
    write(QByteArray("\x1b"
                     "B\r"));
    return true;
}

void ToggleDebug() {
    gDebugActive = !gDebugActive;
}

// Asks for the opposite of the present state and flips gDebugActive only after LoggerDebug reports
// success, so a simulation that does not load leaves the flag off and the next click tries to
// start again.
void cmdDebug_Click() {
    if (LoggerDebug(!gDebugActive)) ToggleDebug();
}

} // namespace orbel
