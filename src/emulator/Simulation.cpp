/*
 * Runs the simulation of a line of robots, and the debug view a running Logger opens through the
 * same window. A start goes from the simulate menu through StartOrStop to LoadControls, which
 * reads a program file, makes one emulated unit per robot and ends in Closing; a stop goes through
 * Unload, which takes everything down in order. While it runs, basket codes wait in the stack
 * items and are passed to the loadings' detectors, readers and the common loading input through
 * the first unit's IO panel. checked_, loaded_, gSimulation and gLoadingControls hold the state,
 * and the order in which they change keeps the start and stop paths from entering each other
 * twice. emulators_ runs parallel to the robots, with nullptr where a robot has no programmer, so
 * each use tests the pointer.
 */
#include "emulator/Simulation.h"
#include "emulator/CycleChart.h"

#include "editors/Connections.h"
#include "editors/Layout.h"
#include "emulator/AccessorySimulation.h"
#include "emulator/EmulatorGlobals.h"
#include "emulator/ProgramDecoder.h"
#include "emulator/RunTimeClock.h"
#include "generator/CoordinateScale.h"
#include "generator/Destinations.h"
#include "generator/ProgrammerVersions.h"
#include "generator/ProgrammingToolLink.h"
#include "generator/ResourceNaming.h"
#include "generator/SequenceAnalysis.h"
#include "generator/ValidationLog.h"
#include "link/ReceiveBuffer.h"
#include "link/UnitTracker.h"
#include "model/files/Revisions.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/ModelTree.h"
#include "model/objects/SimulationLink.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsBarCodeReader.h"
#include "model/objects/clsBasketCodeReader.h"
#include "model/objects/clsInstallation.h"
#include "model/objects/clsInstrument.h"
#include "model/objects/clsMaintenance.h"
#include "model/objects/clsMasterBasket.h"
#include "model/objects/clsModule.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsProgrammer.h"
#include "model/objects/clsResponseObject.h"
#include "model/objects/clsRobot.h"
#include "model/queries/IOLookups.h"
#include "model/queries/MakeQueries.h"
#include "model/queries/RobotSpeeds.h"
#include "model/wiring/DefaultWiring.h"
#include "platform/ErrorGuard.h"
#include "platform/LineBreak.h"
#include "platform/NumberText.h"
#include "platform/SettingsStore.h"
#include "platform/TextFile.h"
#include "records/Alarms.h"
#include "records/Baskets.h"
#include "records/RegisteredInstruments.h"
#include "records/Sessions.h"
#include "shell/Folders.h"
#include "shell/MessageHelpers.h"
#include "shell/NumericInput.h"
#include "shell/ProjectSettings.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace orbel {

namespace {
// Stands between name and codes in a stack item's caption, as in "Load 1: : 3,5". The stack
// methods cut captions apart at it again, so a name that held this text itself would be cut short.
const QString kSep = QStringLiteral(": : ");

// A hook nobody has set is passed over. Hooks whose answer is needed are tested where they are
// used, since this helper drops the result.
template <class F> void Call(const F& f) {
    if (f) f();
}
// A failing statement of the load is passed over; the load tells it once at its end.
template <class F> void Try(bool& problems, const char* where, F&& f) {
    // The flag is only ever raised here, so one failure among many steps is still known when
    // Closing reads it.
    if (!Guard(where, std::forward<F>(f))) problems = true;
}
} // namespace

// Made at the first call and kept until the program ends, so listeners stay connected from one run
// to the next.
SimulationEventSet& SimulationEvents() {
    static SimulationEventSet events;
    return events;
}

Simulation& gSimulationWindow() {
    static Simulation window;
    return window;
}

// A start from the menu comes here twice, first in LoadControls and again in StartOrStop once the
// load has succeeded.
void StartRunTimeClock() {
    gRunTimeClock().Start(gLoggerRunning != 0);
}
void StopRunTimeClock() {
    gRunTimeClock().Stop();
}

// Finds the escape character followed by the key and takes what stands up to the line's end, or up
// to the text's end on the last line. The key must include its " = ". A missing key gives an empty
// string, which the load's number reader turns into 0.
QString ProgramHeaderValue(const QString& text, const QString& key) {
    const QString marker = QChar(27) + key;
    const qsizetype at = text.indexOf(marker);
    if (at < 0) return {};
    const qsizetype start = at + marker.size();
    const qsizetype end = text.indexOf(kCrLf, start);
    return (end < 0 ? text.mid(start) : text.mid(start, end - start)).trimmed();
}

// The Codes folder lies beside the installation folder, not in it. With version "Ver 9.04" the
// last 13 characters are "/Ver 9.04.qvs" and start with the slash, so a 0 goes in before the last
// 8, giving "Ver 09.04.qvs". With "Ver 10.04" the 13 characters start at the V and the path stays
// as it is.
QString CodesFileOfVersion(const QString& installationFolder, const QString& version) {
    const QString parent = QFileInfo(installationFolder).absolutePath();
    QString path = parent + QStringLiteral("/Codes/") + version + QStringLiteral(".qvs");
    // "/Ver 9.04.qvs": a one-digit major number is written with two digits in the file name.
    const QString tail = path.right(13).toLower();
    if (tail.startsWith(QLatin1Char('/'))) path.insert(path.size() - 8, QLatin1Char('0'));
    return path;
}

// Counts from 1, like the robots' blocks in the program file. The answer is nullptr for an index
// out of range and also for a robot without programmer, so callers must test it even for a valid
// number.
EmulatedUnit* Simulation::Emulator(int i) const {
    if (i < 1 || i > EmulatorCount()) return nullptr;
    return emulators_[static_cast<std::size_t>(i) - 1].get();
}

// The stacks drive their inputs through this one panel, so without a unit on the first robot no
// stack reaches a detector.
UnitIOPanel* Simulation::FirstPanel() const {
    return emulators_.empty() || !emulators_.front() ? nullptr : &emulators_.front()->IOs();
}

void Simulation::Changed() const {
    Call(hooks.stacksChanged);
}

// True means the start may go on. The question comes only if a loading or unloading position
// registers its visit, and answering No goes on with the positions as they are. Answering Yes
// leaves the decision to the properties grid; with no grid hooked in, the start ends here.
bool Simulation::CheckVisitRegistration() {
    bool marked = false;
    for (clsPosition* p : gLinePositions.Objects())
        if (p->RegisterVisit && (IsLoadingPosition(p) || IsUnloadingPosition(p))) marked = true;
    if (!marked || gValidationRunning) return true;
    const MsgResult answer = MsgBox(
        Translate(QStringLiteral("Some Loading / Unloading positions are marked to register visit.")) +
            kCrLf +
            Translate(QStringLiteral("Do you want to open the Basket Position Properties to change this?")),
        MsgButtons::YesNo, MsgIcon::Question);
    if (answer != MsgResult::Yes) return true;
    // The grid left with OK goes on with the start; closed otherwise, nothing starts.
    return hooks.showPositionProperties && hooks.showPositionProperties();
}

// --- the simulate menu ---------------------------------------------------------------------

void Simulation::mnuSimulate_Click() {
    // With a Logger running, the menu works only in gOrbelMode; otherwise the click does nothing
    // and the check mark stays as it was.
    if (gLoggerRunning && !gOrbelMode) return;
    if (IsSourceRun() && gOperator == Translate(QStringLiteral("Unknown Operator")))
        MsgBox(QStringLiteral("Debug Unknown Operator"));
    // Asked only on the way in: checked_ still holds the state before the click, so a stop never
    // brings up the question.
    if (!checked_ && !CheckVisitRegistration()) return;
    StartOrStop();
}

// The state is turned over first and everything below reads the new one. Ways that fail to start
// must therefore set checked_ back and tell the menu, or the next click would be taken for a stop.
void Simulation::StartOrStop() {
    checked_ = !checked_;
    if (hooks.checkMenu) hooks.checkMenu(checked_);
    if (checked_) {
        Call(hooks.closeAlarmList);
        if (gLoadingControls) return;
        if (!gValidationRunning && hooks.askSaveChanges &&
            hooks.askSaveChanges(Translate(QStringLiteral("Before Starting Simulation"))) ==
                MsgResult::Cancel) {
            checked_ = false;
            if (hooks.checkMenu) hooks.checkMenu(false);
            return;
        }
        // Changes the last letter of the project's name to propose its program file: "Line.qvg"
        // becomes "Line.qve". LoadControls prefers a newer file of the same base name if it finds
        // one.
        QString proposed = gProjectFile;
        if (!proposed.isEmpty()) proposed.replace(proposed.size() - 1, 1, QLatin1Char('e'));
        const int count = LoadControls(proposed);
        if (count > 0) {
            Call(hooks.show);
            if (hooks.simulateInstruments && !hooks.simulateInstruments())
                Call(hooks.toggleSimulateInstruments);
        } else {
            // A count of 0 stands for a cancelled dialog, a file that could not be used, or a line
            // without robots. In the last case the load did run and left loaded_ set, so the stop
            // branch below unloads it again.
            checked_ = false;
            if (hooks.checkMenu) hooks.checkMenu(false);
        }
    }
    Call(hooks.enableControls);
    if (checked_) {
        // Guarded, so that a session record that cannot be written does not keep the run from
        // starting. Unload writes the matching record of the end.
        Guard("session", [] { WriteSessionRecord(true, false); });
        StartRunTimeClock();
        // The run raises its own alarms: none is held over from an earlier one.
        for (ModelObject* o : GetMaintenances())
            if (auto* m = dynamic_cast<clsMaintenance*>(o)) m->CurrentAlarm.reset();
        for (ModelObject* o : GetInstruments())
            if (auto* instrument = dynamic_cast<clsInstrument*>(o)) instrument->SetCurrentAlarm(nullptr);
        // Cleared before the maintenances are checked, so that whatever this check raises belongs
        // to the new run and is not wiped.
        gAlarms().Clear();
        if (gInstallation) Guard("maintenances", [] { gInstallation->CheckAllMaintenances(); });
    } else if (loaded_) {
        // checked_ is already false here, so Unload does not call StartOrStop back. The alarms are
        // saved only after the units are gone and can raise no more.
        Unload();
        StopRunTimeClock();
        Call(hooks.closeAlarmList);
        Guard("alarms", [] { SaveAlarms(true); });
    }
    // Comes after Unload, which still finds gSimulation set on a stop from the menu and so leaves
    // the receive buffer's timer alone. The block below switches it off instead, unless the Logger
    // or the debug view still needs it.
    gSimulation = ToVBool(checked_);
    if (!checked_ && !gLoggerRunning && !gDebugActive) {
        gReceiveBuffer().tmrRead.SetEnabled(false);
        if (hooks.bufferWindow) hooks.bufferWindow(false);
    }
    // The cycle chart's windows come and go with a run that charts its cycles.
    if (CycleChartActive()) {
        const CycleChartHooks& cycle = gCycleChartHooks();
        if (checked_ && cycle.showCycleTime) cycle.showCycleTime();
        if (!checked_ && cycle.closeWindows) cycle.closeWindows();
    }
    // Done a second time because gSimulation may have changed since the first call, and the
    // controls have to match the final state.
    Call(hooks.enableControls);
}

// --- loading -------------------------------------------------------------------------------

int Simulation::LoadControls(const QString& path) {
    // 1-3. The file: the newest program file of the project, else the one proposed.
    QString title = Translate(QStringLiteral("Open")) + QStringLiteral(" - ") +
                    Translate(QStringLiteral("Simulate Program from PX 7001"));
    // Returns the number of emulators, or 0 if nothing was started. Until the text has been read
    // and found not to be empty, the run's own state is untouched and a plain return is enough;
    // later returns also have to lower gLoadingControls.
    QString proposed = path;
    const QFileInfo project(gProjectFile);
    const QString latest = gProjectFile.isEmpty() ? QString()
                                                  : LatestToolFile(project.absolutePath(),
                                                                   BaseNameWithoutRevision(gProjectFile));
    // A file found under the project's base name, revision left aside, wins over the proposed
    // path. The dialog's title then says why another name is offered.
    if (!latest.isEmpty()) {
        proposed = latest;
        title = Translate(QStringLiteral("Open")) + QLatin1Char(' ') +
                Translate(QStringLiteral("Latest modified qve-file with name contained in qvg-name")) +
                QLatin1Char(':');
    }
    QString file = proposed;
    // A validation run must not wait for a user, so it takes the proposed file without asking.
    // Otherwise an empty answer means the dialog was cancelled, and the load ends with nothing
    // changed.
    if (!gValidationRunning) {
        FileDialogRequest request;
        request.mode = FileDialogMode::Open;
        request.title = gLoggerRunning ? QStringLiteral("Logger Debug Mode - ") +
                                             Translate(QStringLiteral("Use qve-file"))
                                       : title;
        request.filter =
            Translate(QStringLiteral("Orbel PX 7000 project file")) + QStringLiteral(", *.qve|*.qve");
        request.initialDir = QFileInfo(proposed).absolutePath();
        request.fileName = QFileInfo(proposed).fileName();
        file = gPrompter().FileDialog(request);
        if (file.isEmpty()) return 0;
    }
    // 4-6. What the file needs.
    Call(hooks.closeCoordinates);
    // The call with true serves as the test whether there is anything to offer. The one with false
    // follows only when the user agreed or a validation runs, which is never asked.
    if (!gLoggerRunning && gResponseObjects.Count() == 0 && MakeDefaultResponses(true)) {
        const QString t = Translate(QStringLiteral("No response objects for Simulation found"));
        if (gValidationRunning ||
            MsgBox(t + kCrLf +
                       Translate(QStringLiteral("Add response objects (automatic input responses) now?")),
                   MsgButtons::YesNo, MsgIcon::Question, t) == MsgResult::Yes)
            MakeDefaultResponses(false);
    }
    if (!gLoggerRunning && QFileInfo::exists(file)) {
        QString messages;
        // Zero means the versions agree and nothing is asked. Any other value asks whether to go
        // on, and a positive one adds that the program file's version is the older. A validation
        // run goes on in spite of a difference.
        const int older = CompareProgrammerVersions(file, messages);
        if (older > 0)
            messages += kCrLf + kCrLf +
                        Translate(QStringLiteral(
                            "The programmer version is older in PX 7000-file than in Project-file!"));
        if (older != 0) {
            messages += kCrLf + Translate(QStringLiteral("Continue anyway?"));
            if (!gValidationRunning &&
                MsgBox(messages, MsgButtons::YesNo, MsgIcon::Exclamation,
                       Translate(QStringLiteral("Different Programmer Versions")), 2) != MsgResult::Yes)
                return 0;
        }
    }
    // 7-8. The text.
    if (!QFileInfo::exists(file)) return 0;
    if (QFileInfo(file).size() == 0) {
        MsgFileEmpty(file);
        return 0;
    }
    QString text;
    if (!TryReadTextFile(file, &text)) return 0;
    // The size test above finds a file of no bytes; after trimming, a file holding nothing but
    // blanks and line breaks is treated as empty too.
    text = text.trimmed();
    if (text.isEmpty()) {
        MsgFileEmpty(file, caption_);
        return 0;
    }
    // 9-12. The run begins.
    bool problems = false;
    // Kept for the whole run, because RefreshProgram reads a unit's program again from this same
    // file.
    path_ = file;
    gEmulators.Clear();
    emulators_.clear();
    // No stack is placing a basket yet: a flag left by an earlier run would keep this run's
    // stack items disabled.
    gDoingBasketStacks = false;
    // The window's load sizes the basket picture from the positions as they stand: every
    // basket, lid and liftout stroke of the run takes its height.
    SizeBasketPicture();
    // Holds until Closing lowers it. Meanwhile QueryUnload refuses to close the window and
    // StartOrStop does not begin a second load. A return added between here and Closing must lower
    // it by hand, or the window could no longer be closed.
    gLoadingControls = true;
    // The window's load asks the residence limit at once.
    if (!gLoggerRunning && !gValidationRunning) Guard("residence limit", [this] { mnuMaxResidTime_Click(); });
    const QString version = ProgramHeaderValue(text, QStringLiteral("Programmer Version = "));
    if (!version.isEmpty()) {
        const QString codes = CodesFileOfVersion(InstallationPath(), version);
        // A header without version, or a version without a codes file, does not stop the load.
        // Only a codes file that exists but cannot be read ends it, and the flag is lowered before
        // leaving.
        if (QFileInfo::exists(codes) && !InitializeCodes(codes)) {
            gLoadingControls = false;
            return 0;
        }
    }
    gMaxCells = ProgrammingToolMaxCells();
    if (hooks.robotMessages)
        hooks.robotMessages(Translate(QStringLiteral("Reading robot programs")) + QStringLiteral("..."));
    SaveSetting(QStringLiteral("Paths"), QStringLiteral("Simulate"), file);
    // Set before the units are made, as Closing tests it to load the saved inputs and to start the
    // buffer's timer. StartOrStop sets it once more from checked_ when the load returns.
    if (!gLoggerRunning) gSimulation = kTrue;
    checked_ = true;
    if (hooks.checkMenu) hooks.checkMenu(true);
    if (gEmulatorMode)
        suffix_ = QStringLiteral(" - ") + Translate(QStringLiteral("Emulation Mode"));
    else if (gDebugMode)
        suffix_ = QStringLiteral(" - Debug Control Center");
    else
        suffix_ = QStringLiteral(" - ") + Translate(QStringLiteral("Simulation Mode"));
    // Shown as file name and mode, for instance "Line.qve - Simulation Mode". The later questions
    // of the run use it as their title.
    caption_ = QFileInfo(file).fileName() + suffix_;
    Try(problems, "codes", [] { ReadCodesTable(); });
    // 13. One emulator per robot.
    for (clsRobot* robot : gRobots.Objects()) {
        if (hooks.status)
            hooks.status(Translate(QStringLiteral("Loading PU-emulators")) + QStringLiteral(", ") +
                         robot->Text() + QStringLiteral("..."));
        clsProgrammer* unit = robot->Programmer();
        if (!unit) {
            // The empty place keeps the numbering: the emulator at k has to belong to the robot at
            // k, since the programs, the labels and RefreshProgram all go by that index. The
            // missing programmer is reported with the other problems at the end.
            emulators_.push_back(nullptr);
            problems = true;
            continue;
        }
        emulators_.push_back(std::make_unique<EmulatedUnit>(unit));
        gEmulators.Add(unit);
        // Left out under a Logger, whose buffer holds the records of the real units.
        if (!gLoggerRunning) Try(problems, "buffer", [] { gReceiveBuffer().ClearBuffer(); });
        // The robot starts at rest in the corner of the line, at its type's speeds.
        Try(problems, "movements", [robot] { InitializeMovements(*robot, robot->Typ(), 0, 0, 4); });
    }
    // One text per robot, including those without a unit, so that robot numbers and label numbers
    // agree.
    labelInfos_.assign(emulators_.size(), QString());
    // 14-15. Timers (timed outputs, the accessories' and robots' arrays, the responses) and
    // the header's configuration.
    StartRunTimeClock();
    if (!gLoggerRunning) tmrResponses.Start();
    // Rounds to the nearest whole number. A missing key or a text that is no number gives 0 and
    // raises no problem, so a short header passes silently.
    const auto number = [&text](const char* key) {
        return static_cast<int>(std::lround(ProgramHeaderValue(text, QString::fromLatin1(key)).toDouble()));
    };
    // Must be read before the loading inputs are mapped and the doors closed. Both go through the
    // module inputs from gUnitIOs + 1 up to gConfigInputs, and with a gConfigInputs of 0 they have
    // none to look at.
    gModuleIOs = number("ExternalIOs = ");
    gConfigFlags = number("ConfigFlags = ");
    gConfigInputs = number("ConfigInputs = ");
    gConfigOutputs = number("ConfigOutputs = ");
    Call(hooks.updateValueMenus);
    Try(problems, "external liftouts", [] { ExternalLiftoutsGraphics(true); });
    // 16. The robots' blocks, in robot order; a file with fewer blocks leaves the rest empty.
    const std::vector<clsRobot*> robots = gRobots.Objects();
    for (std::size_t k = 0; k < robots.size(); ++k) {
        EmulatedUnit* e = emulators_[k].get();
        if (hooks.status)
            hooks.status(Translate(QStringLiteral("Reading robot programs")) + QLatin1Char(' ') +
                         robots[k]->Text());
        // Blocks are numbered from 1 while the vector counts from 0. A robot without a unit still
        // uses up its number, so the blocks after it reach the right robots.
        const QString block = RobotBlock(text, static_cast<int>(k) + 1);
        if (e && !block.isEmpty()) Try(problems, "program", [&] { e->SetProgram(block); });
        robots[k]->PreviousExit = 0;
    }
    // 17. The registrations of the saved project time this run's instrument values.
    if (!gLoggerRunning)
        Try(problems, "registered instruments", [] {
            ReadRegisterInstruments(gProjectFile);
            gRegistrationTimers().Reload(false);
        });
    // 18-19. Loadings, the quick report, robots stopped.
    Try(problems, "barcode readers", [this] { SetUpBarcodeReaders(); });
    Try(problems, "loading inputs", [this] { MapLoadingInputs(); });
    // From here on Unload has something to undo; before this it returns at once. The listeners are
    // told only now, when units, programs and loading inputs are in place.
    loaded_ = true;
    SimulationEvents().started(path_);
    Try(problems, "stop", [this] { Command1_Click(0); });
    if (!gLoggerRunning) gBaskets().ResetCounter();
    Try(problems, "fixation", [] { Fixation(true); });
    if (gRecalculateCoordinatesGraphic)
        Try(problems, "coordinates", [] { RecalculateCoordinates(true, true, true); });
    // 20. The destinations table, for the maker's service.
    if (gOrbelMode && !gLoggerRunning)
        for (const QString& line : ReadDestinationsTable(text))
            qInfo("%s", qPrintable(line));
    // 21. Programs to run, the doors of the end robots closed. The units start on program 1,
    // or, where no treatment has code 1 (its program only says "Undefined Basket Code" and
    // stops the unit), on the line's first code: the stacks' baskets then find them running.
    if (!gLoggerRunning) {
        // Ends up as the smallest code from 1 upwards, whatever the order in the list: "|7|3|"
        // gives 3. It stays 0 if no master basket has such a code, and the units then start on
        // program 1.
        int first = 0;
        for (const QString& code : GetCodes().split(QLatin1Char('|'), Qt::SkipEmptyParts))
            if (const int c = code.toInt(); c >= 1 && (first == 0 || c < first)) first = c;
        for (const auto& e : emulators_) {
            if (!e || !e->Restart) continue;
            // The next program is set first because the line below reads it back as the current
            // one. A robot marked RunPrg65 begins on 65 instead and still has the chosen code
            // waiting as its next program.
            e->LetNextProgram(first == 0 ? 1 : first);
            clsRobot* robot = e->Robot();
            e->LetCurrentProgram(robot && robot->RunPrg65 ? 65 : e->NextProgram());
        }
        for (std::size_t k = 0; k < emulators_.size(); ++k) {
            // Lets through only the first and the last unit. With a single robot both are the same
            // one, and its doors are closed once.
            if (k != 0 && k + 1 != emulators_.size()) continue;
            EmulatedUnit* e = emulators_[k].get();
            if (!e) continue;
            for (clsInput* input : e->Client()->Inputs()) {
                auto* accessory = dynamic_cast<clsAccessory*>(input->ObjectNode());
                if (accessory && accessory->Typ() == QStringLiteral("Door") &&
                    input->Action == QStringLiteral("Closed"))
                    e->IOs().SetInputs(input->Index, true);
            }
        }
        // A door whose feedback the default wiring put on an IO module, once the unit's own
        // inputs were used up, starts closed too, or the robot waits for it for good before it
        // enters the area. The module's inputs are common to every unit.
        if (!emulators_.empty() && emulators_.front())
            for (int n = gUnitIOs + 1; n <= gConfigInputs; ++n) {
                const InputBase* input = InputByNumber(n, nullptr);
                auto* accessory = input ? dynamic_cast<clsAccessory*>(input->ObjectNode()) : nullptr;
                if (accessory && accessory->Typ() == QStringLiteral("Door") &&
                    input->Action == QStringLiteral("Closed"))
                    emulators_.front()->IOs().SetInputs(n, true);
            }
    }
    // Comes after the outputs have their starting values, because each device's state is derived
    // from its output.
    Try(problems, "disabling devices", [this] { ApplyDisablingDevices(); });
    // Reached with or without problems: a step that failed does not undo the load, it only brings
    // up the message at the end.
    Closing(problems);
    return EmulatorCount();
}

void Simulation::Closing(bool problems) {
    // From here the window can be closed again and the menu acts, even while the problem message
    // below is still open.
    gLoadingControls = false;
    const QString text =
        Translate(QStringLiteral("Click on menu Basket Stacks to load baskets!")) + QLatin1Char(' ') + kCrLf +
        Translate(QStringLiteral("or")) + QLatin1Char(' ') + kCrLf +
        Translate(QStringLiteral("Start a program and then activate basket detector input on loading")) +
        QLatin1Char('.');
    if (hooks.status) hooks.status(text);
    if (gSimulation && hooks.robotMessages) hooks.robotMessages(text);
    if (problems)
        MsgBox(Translate(gLoggerRunning ? QStringLiteral("Problems loading Logger Debug interface!")
                                        : QStringLiteral("Problems loading simulation interface!")),
               MsgButtons::OK, MsgIcon::Exclamation);
    // The saved inputs come after the doors were set closed, so where both concern the same input
    // the saved state has the last word.
    if (gSimulation)
        for (const auto& e : emulators_)
            if (e) e->IOs().LoadSavedInputs();
    // The units' records are analysed while a simulation runs, the debug switch is on or the
    // Logger runs (the debug view loads before its switch is set: the Logger's analysis must
    // go on meanwhile).
    gReceiveBuffer().tmrRead.SetEnabled(gSimulation || gDebugActive || gLoggerRunning);
    // The maker's service follows the buffer in its window.
    if (gSimulation && gOrbelMode && gBufferMode && !gValidationRunning && hooks.bufferWindow)
        hooks.bufferWindow(true);
}

bool Simulation::InitializeCodes(const QString& path) {
    // The programming tool is absent: the codes of the version's file are read directly.
    QString text;
    if (!TryReadTextFile(path, &text)) return false;
    ReadCodesTableText(text);
    return true;
}

// Reads the file again from disk and hands over only the block of this unit's robot, leaving the
// other units as they run. If the unit is null or the file has gone or cannot be read, the old
// program stays.
void Simulation::RefreshProgram(const clsProgrammer* unit) {
    if (!unit || !QFileInfo::exists(path_)) return;
    const std::vector<clsRobot*> robots = gRobots.Objects();
    for (std::size_t k = 0; k < robots.size(); ++k) {
        if (robots[k]->Programmer() != unit) continue;
        QString text;
        if (!TryReadTextFile(path_, &text)) return;
        if (EmulatedUnit* e = Emulator(static_cast<int>(k) + 1))
            e->SetProgram(RobotBlock(text.trimmed(), static_cast<int>(k) + 1));
        return;
    }
}

// --- closing -------------------------------------------------------------------------------

bool Simulation::QueryUnload(bool programmatic) {
    // True keeps the window open. That holds during a load, and under a Logger, where the debug
    // view has its own stop button. A closing asked for by the program itself passes without a
    // question.
    if (gLoadingControls) return true;
    if (programmatic) return false;
    if (gValidationRunning && gUserClosedValidationRun) gUserClosedValidationRun();
    if (gLoggerRunning) {
        MsgBox(Translate(QStringLiteral("Use button STOP DEBUG instead!")), MsgButtons::OK,
               MsgIcon::Information);
        return true;
    }
    // Timers and status are stopped before the question, so no unit carries out further
    // instructions while the message waits for an answer.
    for (const auto& e : emulators_)
        if (e) {
            e->tmrInstruction.SetEnabled(false);
            e->SetStatus(EmulatedUnit::STOP);
        }
    // With no basket in the line there is nothing to lose, and the window closes unasked.
    if (gBaskets().Count() == 0) return false;
    QString text = Translate(QStringLiteral("Leaving simulation mode"));
    if (gEmulatorMode)
        text += kCrLf + QLatin1Char('(') + Translate(QStringLiteral("Emulation Mode")) + QLatin1Char(')');
    text += kCrLf + Translate(QStringLiteral("Are you sure?"));
    return MsgBox(text, MsgButtons::YesNo, MsgIcon::Question, caption_) != MsgResult::Yes;
}

void Simulation::Unload() {
    // Lowering the flag first makes a second call harmless. One can come through StartOrStop
    // further down, which unloads only while loaded_ is set.
    if (!loaded_) return;
    loaded_ = false;
    // The debug view of the real units goes with the window.
    if (gLoggerRunning)
        for (clsRobot* robot : gRobots.Objects())
            if (clsProgrammer* unit = robot->Programmer())
                Guard("debug view", [unit] { ClearDebugVariables(*unit); });
    Synchronized = 0;
    // Outputs off, their accessories' tags cleared, the counters gone.
    if (!gLoggerRunning) {
        // Each output has its own guard, so one that fails does not leave the others on. Under a
        // Logger the block is skipped, since the outputs there belong to real units.
        for (clsRobot* robot : gRobots.Objects()) {
            if (clsProgrammer* unit = robot->Programmer())
                for (clsOutput* output : unit->Outputs()) {
                    output->Message.clear();
                    Guard("output", [output] { output->SetValue(false); });
                }
            robot->Counters.RemoveAll();
        }
        // Module outputs hang on no single unit, so the loop over the robots does not clear them
        // all; they are picked out of the common list here.
        for (OutputBase* output : OutputsInSearchOrder())
            if (output->IsModuleOutput()) Guard("output", [output] { output->SetValue(false); });
    }
    // Called while the emulators still exist, so a window that shows a unit can let go of it
    // before the unit is destroyed.
    Call(hooks.closeWindows);
    for (auto& e : emulators_)
        if (e) {
            // The timer goes off first, or an instruction could run in the middle of the teardown.
            // The port is closed next, then the unit is unloaded and removed. The objects
            // themselves live until the vector is cleared after the loop.
            e->tmrInstruction.SetEnabled(false);
            if (gEmulatorMode) e->CloseEmulationPort();
            Guard("emulator unload", [&e] { e->Unload(); });
            e->Remove();
        }
    // Units, stacks, loading inputs and labels go together. With labelInfos_ empty, a label text
    // that still arrives is ignored, and with stacks_ empty the stack methods do nothing.
    emulators_.clear();
    gEmulators.Clear();
    stacks_.clear();
    BarcodeReaders.clear();
    LoadingInputs.clear();
    labelInfos_.clear();
    StopRunTimeClock();
    tmrResponses.Stop();
    // The run's registration timers go with it. A running Logger keeps those its instrument
    // polling loaded: the debug view closing must not end the Logger's registration.
    if (!gLoggerRunning) Guard("registered instruments", [] { gRegistrationTimers().Reload(true); });
    if (!gLoggerRunning) {
        for (clsPosition* p : gLinePositions.Objects())
            p->GiveBackOvenTrimmer();
        // The next run's instrument alarms are its own.
        for (ModelObject* o : GetInstruments())
            if (auto* instrument = dynamic_cast<clsInstrument*>(o)) instrument->SetCurrentAlarm(nullptr);
    }
    for (clsResponseObject* r : gResponseObjects.Objects()) {
        r->SetUser(nullptr);
        r->SetActivated(0);
    }
    if (!gLoggerRunning) {
        for (clsPosition* p : gLinePositions.Objects())
            if (p->Control()) p->Control()->Caption.clear();
        for (clsRobot* robot : gRobots.Objects()) {
            robot->SetBackcolor(4);
            robot->SetCaption(QString());
        }
        for (clsAccessory* liftout : gExternalLiftouts.Objects())
            Guard("liftout", [liftout] { LiftoutIncrement(*liftout, true, 0, false); });
        Guard("external liftouts", [] { ExternalLiftoutsGraphics(false); });
        // Listeners and the session record come before the factor is set back and the baskets are
        // removed, so both still see the run as it ended. A validation keeps its factor for the
        // runs that follow.
        SimulationEvents().stopped();
        Guard("session", [] { WriteSessionRecord(false, true); });
        if (!gValidationRunning) gSimFactor = 1;
        gBaskets().Remove();
        // The lists at positions and robots are emptied along with the common one, so no place
        // still shows a basket of the finished run.
        for (clsPosition* p : gLinePositions.Objects())
            p->Baskets.Clear();
        for (clsRobot* robot : gRobots.Objects())
            robot->Baskets.Clear();
        // Only true if the window was closed without the menu. StartOrStop then turns the state
        // off, and since loaded_ is already false it does not unload a second time. After a stop
        // from the menu checked_ is false and this is skipped.
        if (checked_) StartOrStop();
        if (hooks.simulateInstruments && hooks.simulateInstruments()) Call(hooks.toggleSimulateInstruments);
    } else {
        checked_ = false;
        if (hooks.checkMenu) hooks.checkMenu(false);
    }
    // After a stop from the menu gSimulation is still set at this point, so the condition fails
    // and StartOrStop does the same work once it has cleared it.
    if (!gLoggerRunning && !gSimulation && !gDebugActive) {
        gReceiveBuffer().tmrRead.SetEnabled(false);
        if (hooks.bufferWindow) hooks.bufferWindow(false);
    }
    // The run is over whichever way the window went (the simulate menu clears gSimulation only
    // after this): the tree shows each object's own symbol again instead of its run state.
    if (!gLoggerRunning && !gDebugActive && gWiringHooks().resetTreeIcons) gWiringHooks().resetTreeIcons();
    Call(hooks.unloadWindow);
}

// --- the window's controls -----------------------------------------------------------------

void Simulation::SetLabelInfo(int robotIndex, const QString& text) {
    // Robot numbers count from 1. A number outside the list is ignored without a message, which
    // covers texts that arrive after Unload has emptied it.
    if (robotIndex < 1 || robotIndex > static_cast<int>(labelInfos_.size())) return;
    labelInfos_[static_cast<std::size_t>(robotIndex) - 1] = text;
    if (hooks.labelInfoChanged) hooks.labelInfoChanged(robotIndex);
}

QString Simulation::LabelInfo(int robotIndex) const {
    if (robotIndex < 1 || robotIndex > static_cast<int>(labelInfos_.size())) return {};
    return labelInfos_[static_cast<std::size_t>(robotIndex) - 1];
}

// Index 0 stops all units, any other index starts them. LoadControls uses the stop to leave every
// robot at rest once the programs are in.
void Simulation::Command1_Click(int index) {
    if (index == 0) {
        for (const auto& e : emulators_)
            if (e) e->SetStatus(EmulatedUnit::STOP);
        return;
    }
    // In Logger Debug Mode the real units are started one by one, never all at once.
    if (gLoggerRunning && gRobots.Count() >= 2) {
        MsgBox(Translate(QStringLiteral("Start the robots individually by using the START button on the "
                                        "PU-emulator or the Microterminal.")),
               MsgButtons::OK, MsgIcon::Exclamation,
               Translate(QStringLiteral("Disabled for security reasons!")));
        return;
    }
    // A simulation in cycle mode charts its run from here on.
    if (gSimulation && gCycleChartHooks().start) gCycleChartHooks().start();
    for (const auto& e : emulators_) {
        if (!e) continue;
        e->SetStatus(EmulatedUnit::START);
        // A unit without a next program ends the round: it has been started itself, but the units
        // after it are not.
        if (e->NextProgram() == 0) return;
    }
}

// Works together with TileRows: up to 4 windows get 2 columns, up to 9 get 3, more get 4. The
// places always suffice up to 16 windows: 5 get 3 by 2, 7 get 3 by 3, 10 get 4 by 3 and 13 get 4
// by 4.
int Simulation::TileColumns(int n) {
    if (n <= 0) return 0;
    return n < 5 ? 2 : n < 10 ? 3 : 4;
}

// Changes at 7 and 13 windows, so a change of columns and a change of rows never fall on the same
// number. A single window still gets a quarter of the area, not all of it.
int Simulation::TileRows(int n) {
    if (n <= 0) return 0;
    return n < 7 ? 2 : n < 13 ? 3 : 4;
}

// Divides what the margins leave, dropping the remainder. Five windows on 1920 by 1040 with a
// margin of 10 get 1900 / 3 = 633 by 1020 / 2 = 510. No windows give an empty size, which also
// avoids dividing by zero.
QSize Simulation::TileSize(int n, const QRect& screen, int margin) {
    if (n <= 0) return {};
    return {(screen.width() - 2 * margin) / TileColumns(n), (screen.height() - 2 * margin) / TileRows(n)};
}

std::vector<QRect> Simulation::TileGeometry(int n, const QRect& screen, int margin, const QSize& size) {
    // A window may pass the right edge by a hair (50 twips) before it starts a new row.
    constexpr int kSlack = 3;
    // Offsets are counted within the screen, and its own origin is added only when a place is
    // stored, so a second monitor works too. With a width of 633 and a margin of 10 the windows
    // begin at 10, 643 and 1276; a fourth would reach past 1920 and starts the next row. The lower
    // edge is not tested.
    std::vector<QRect> out;
    int left = margin, top = margin;
    for (int i = 0; i < n; ++i) {
        if (left + size.width() - kSlack > screen.width()) {
            top += size.height();
            left = margin;
        }
        out.emplace_back(QPoint(screen.left() + left, screen.top() + top), size);
        left += size.width();
    }
    return out;
}

// Works in percent: a gSimFactor of 0.25 is offered as 25, and 100 runs the timers at full length.
// A factor of zero or less counts as 1, and one below the mode's minimum is raised to it, so 1 %
// in Emulation Mode is offered as 3.
void Simulation::mnuMaxResidTime_Click() {
    if (gSimFactor <= 0) gSimFactor = 1;
    // Emulation Mode keeps at least 3 %, also when the question is cancelled.
    const int minimum = gEmulatorMode ? 3 : 1;
    const int current = std::clamp(static_cast<int>(std::lround(gSimFactor * 100)), minimum, 100);
    const int answer = InputNumericValue(
        Translate(gEmulatorMode ? QStringLiteral("Emulator Mode") : QStringLiteral("Simulation Mode")),
        minimum, 100, current,
        Translate(QStringLiteral("Percentage of Timers")) + kCrLf +
            Translate(QStringLiteral("This will also affect pauses and Output timers.")));
    // Cancel keeps the factor (within the mode's minimum).
    const int percent = answer >= minimum ? answer : current;
    // The session's simulated time so far keeps the factor it ran at.
    SessionFactorChanging();
    gSimFactor = percent / 100.0;
    ResidenceCaption = Translate(QStringLiteral("Limit Residence Time to")) + QStringLiteral(" = ") +
                       QString::number(percent) + QStringLiteral(" % ");
}

// Zero and negative values become 1 millisecond. The interval is kept in the global as well as set
// on the units running now, so the menu offers it again next time.
void Simulation::SetInstructionSpeed(int ms) {
    gInstructionInterval = std::max(1, ms);
    for (const auto& e : emulators_)
        if (e) e->tmrInstruction.SetInterval(gInstructionInterval);
}

void Simulation::mnuInstructionSpeed_Click() {
    const int ms = InputNumericValue(Translate(QStringLiteral("Timer Clock for Instructions Rate")), 1, 2000,
                                     gInstructionInterval,
                                     Translate(QStringLiteral("Frequency")) + QStringLiteral(" = ") +
                                         QString::number(gInstructionInterval) + QLatin1Char(' ') +
                                         Translate(QStringLiteral("milliseconds")));
    // Zero or less means the question was cancelled, and the present speed stays.
    if (ms > 0) SetInstructionSpeed(ms);
}

void Simulation::ClearAllWatches() {
    for (const auto& e : emulators_)
        if (e) {
            e->WatchFlags.clear();
            e->WatchCells.clear();
        }
}

// The sense is reversed: an output that is on sets its accessories to false, one that is off sets
// them to true. Run at the end of the load, it enables the devices whose disabling output is still
// off.
void Simulation::ApplyDisablingDevices() {
    for (OutputBase* output : OutputsInSearchOrder())
        if (output->Action == QStringLiteral("Disabling Device"))
            for (clsAccessory* a : output->ConnectedAccessories())
                a->SetValue(!output->Value());
}

// LoadingInputs takes the first unit's input numbers that belong to a loading position. LLinput
// takes the number of the input shared by several loadings, and stays 0 if there is none, which
// ActivateDetectedBasket reads as nothing to do.
void Simulation::MapLoadingInputs() {
    LoadingInputs.clear();
    LLinput = 0;
    const std::vector<clsRobot*> robots = gRobots.Objects();
    if (robots.empty() || !robots.front()->Programmer()) return;
    Guard("make items", [&] { MakeItemsOf(robots.front()).InitializeMakeItems(gLinePositions.Count()); });
    const std::vector<ModelObject*> loadings =
        GetObjectsOfClass(QStringLiteral("Position"), nullptr, true, {}, selLoadingType);
    for (clsInput* input : robots.front()->Programmer()->Inputs()) {
        // Relies on the inputs being listed by rising index: the first one above the unit's own
        // range ends the loop. Numbers beyond it lie on IO modules and are looked through further
        // down.
        if (input->Index > gUnitIOs) break;
        ModelObject* object = input->ObjectNode();
        if (object && std::find(loadings.begin(), loadings.end(), object) != loadings.end())
            LoadingInputs.push_back(input->Index);
        if (input->Action == QStringLiteral("Detected Basket on any Multiple Loadings"))
            LLinput = input->Index;
    }
    // The default wiring gives this input the first robot's next number after all its
    // positions, on an IO module once the unit's own inputs are used up: the stacks must
    // drive it there too, or the robot waits for a basket the stack holds.
    for (int n = gUnitIOs + 1; LLinput == 0 && n <= gConfigInputs; ++n) {
        const InputBase* input = InputByNumber(n, robots.front());
        if (input && input->Action == QStringLiteral("Detected Basket on any Multiple Loadings")) LLinput = n;
    }
}

void Simulation::SetUpBarcodeReaders() {
    // Item 0 is only the notice shown when there is no loading, item 1 the stack the user edits.
    // With several loadings one hidden item per loading follows. For loadings "AB" that makes four
    // items, and loading k has its own at k + 1.
    stacks_.assign(1, StackItem{Translate(QStringLiteral("No Loading Positions found")), {}, true, false});
    BarcodeReaders.clear();
    const QString loadings = LoadingsString();
    const int l = static_cast<int>(loadings.size());
    if (l > 0) {
        stacks_[0].visible = false;
        QString name = Translate(QStringLiteral("Multiple Loadings"));
        if (l == 1)
            if (clsPosition* p = LoadingOf(1)) name = p->Text();
        stacks_.push_back(StackItem{name + kSep, {}, true, true});
        // The hidden items use their fields differently: the tag holds the loading's ID for good,
        // the caption the one code dealt to that loading.
        if (l > 1)
            for (QChar id : loadings)
                stacks_.push_back(StackItem{{}, QString(id), false, true});
    }
    for (int k = 1; k <= l; ++k) {
        clsBarCodeReader* reader = nullptr;
        if (clsPosition* p = LoadingOf(k))
            reader = dynamic_cast<clsBarCodeReader*>(FindNodeOfClass(p, QStringLiteral("Bar Code Reader")));
        if (reader && !reader->PortAssigned && !gValidationRunning && !gDebugActive) {
            const QString text = reader->Text() + QLatin1Char(' ') + Translate(QStringLiteral("Unassigned")) +
                                 QLatin1Char(' ') + Translate(QStringLiteral("Port")) + kCrLf +
                                 Translate(QStringLiteral("Simulate barcode reader anyway?"));
            if (MsgBox(text, MsgButtons::YesNo, MsgIcon::Question, caption_) != MsgResult::Yes)
                reader = nullptr;
        }
        // Stored even if null, so that the reader at k - 1 always belongs to loading k. It is null
        // if the loading has no reader or the user declined to simulate one without a port.
        BarcodeReaders.push_back(reader);
    }
    stackMenuEnabled_ = true;
    Changed();
}

// --- basket stacks -------------------------------------------------------------------------

namespace {
// The master baskets in tree order, found again only when the tree changed: a loading's
// detector asks for its stack's code at every read of the input.
const std::vector<clsMasterBasket*>& MasterBaskets() {
    // The made flag is needed because revision 0 with no installation would look like a match
    // before the first search. An empty result is kept as well. Callers get a reference to the
    // shared list and must not hold it across a change of the tree.
    struct Found {
        bool made = false;
        std::uint64_t revision = 0;
        const clsInstallation* installation = nullptr;
        std::vector<clsMasterBasket*> masters;
    };
    static Found found;
    if (!found.made || found.revision != gModelRevision || found.installation != gInstallation) {
        found.masters = ObjectsOfClass<clsMasterBasket>(QStringLiteral("Master Basket"), nullptr, true);
        found.revision = gModelRevision;
        found.installation = gInstallation;
        found.made = true;
    }
    return found.masters;
}

// The loading k (1..) of the loadings' IDs.
clsPosition* LoadingIn(const QString& loadings, int k) {
    // Outside the range there is no loading. With a single loading its letter is not looked up at
    // all: it is taken to stand at the line's first position.
    if (k < 1 || k > loadings.size()) return nullptr;
    // Asked at every read of a loading's detector: the first position is found without
    // listing every position of the line.
    if (loadings.size() == 1) return gLinePositions.First();
    return gLinePositions.Item(QString(loadings[k - 1]));
}
} // namespace

QString Simulation::LoadingsString() const {
    // The loadings are the letters in brackets at the start of a sequence: "(AB)CDE" gives "AB",
    // and an unclosed "(AB" gives the same. The first master basket written so decides. If none
    // is, the first letter of the last master basket's sequence is the only loading, and an empty
    // sequence means none.
    const std::vector<clsMasterBasket*>& masters = MasterBaskets();
    for (clsMasterBasket* m : masters) {
        const QString s = m->Sequence();
        if (!s.startsWith(QLatin1Char('('))) continue;
        const qsizetype close = s.indexOf(QLatin1Char(')'));
        return close < 0 ? s.mid(1) : s.mid(1, close - 1);
    }
    if (masters.empty() || masters.back()->Sequence().isEmpty()) return {};
    return masters.back()->Sequence().left(1);
}

// Gives each code once with a bar on both sides, as in "|1|15|". A search for "|5|" then cannot
// match inside 15. Without any code the result is a single bar.
QString Simulation::GetCodes() {
    QString out = QStringLiteral("|");
    QSet<int> seen;
    for (clsMasterBasket* m : ObjectsOfClass<clsMasterBasket>(QStringLiteral("Master Basket"), nullptr, true))
        for (int c : m->GetCodesCollection()) {
            if (seen.contains(c)) continue;
            seen.insert(c);
            out += QString::number(c) + QLatin1Char('|');
        }
    return out;
}

clsPosition* Simulation::LoadingOf(int k) const {
    return LoadingIn(LoadingsString(), k);
}

// Rewrites the codes in place and always returns true; the user decides in the message whether to
// correct them. A dot counts as a comma, so "1, 2.70,x" is read as 1, 2, 70 and x: 70 becomes 0, x
// is dropped, and "1,2,0" remains. An empty piece is read as 0, which skips a basket.
bool Simulation::CheckBasketStackCodes(QString& codes) {
    QString text = codes;
    for (;;) {
        QString t = text.trimmed();
        t.replace(QLatin1Char('.'), QLatin1Char(','));
        if (!t.endsWith(QLatin1Char(','))) t += QLatin1Char(',');
        QStringList pieces = t.split(QLatin1Char(','));
        pieces.removeLast(); // after the closing comma
        const QString known = GetCodes();
        QStringList kept, reported;
        for (const QString& raw : pieces) {
            const QString piece = raw.trimmed();
            bool ok = true;
            const double v = piece.isEmpty() ? 0 : piece.toDouble(&ok);
            // What is no number is said as typed and left out of the stack.
            if (!ok || !std::isfinite(v)) {
                reported << piece;
                continue;
            }
            // Compared before rounding: a number of any size is out of range, never a code.
            if (v < -0.5 || v >= 64.5) {
                reported << piece;
                // A zero takes the place of the number, so the baskets after it keep their turn.
                kept << QStringLiteral("0");
                continue;
            }
            const int c = static_cast<int>(std::lround(v));
            // Still needed after the range test: -0.5 passes it and is rounded away from zero to
            // -1.
            if (c < 0) {
                reported << piece;
                kept << QStringLiteral("0");
                continue;
            }
            // A code that no master basket defines is reported but kept, so answering No leaves
            // the stack as entered.
            if (c != 0 && !known.contains(QLatin1Char('|') + QString::number(c) + QLatin1Char('|')))
                reported << QString::number(c);
            kept << QString::number(c);
        }
        const QString cleaned = kept.join(QLatin1Char(','));
        if (!reported.isEmpty()) {
            const QString title = QStringLiteral("Incorrect Basket Stack");
            QString message = Translate(QStringLiteral("Undefined Basket Code")) + QLatin1Char(':');
            for (const QString& r : reported)
                message += QLatin1Char(' ') + r;
            message += kCrLf + cleaned + kCrLf + kCrLf + Translate(QStringLiteral("Retry?")) + kCrLf +
                       Translate(QStringLiteral("Select 'No' to keep your stack!"));
            if (MsgBox(message, MsgButtons::YesNo, MsgIcon::Question, Translate(title)) == MsgResult::Yes) {
                // The user gets back the text as typed, not the cleaned one, and the loop checks
                // the new answer from the start.
                text = InputBox(Translate(title), Translate(title), text);
                continue;
            }
        }
        codes = cleaned;
        return true;
    }
}

// Index 0 is the notice and cannot be filled. The codes may be changed by the check before they
// are stored, so the caption, the tag and the remembered stack all hold the cleaned list.
bool Simulation::UpdateBasketStack(QString codes, int index) {
    if (index < 1 || index >= static_cast<int>(stacks_.size())) return false;
    StackItem& item = stacks_[static_cast<std::size_t>(index)];
    const QString name = item.caption.section(kSep, 0, 0).trimmed();
    CheckBasketStackCodes(codes);
    item.caption = name + kSep + codes;
    const QString previous = item.tag;
    item.tag = codes;
    // Told only if the list is really different, with the old codes passed along. They had to be
    // copied before the tag was overwritten.
    if (previous != codes) SimulationEvents().stackChanged(item.caption, previous);
    // The codes are also remembered at a line position, so that the menu can propose them again
    // once the stack has been used up.
    const auto positions = gLinePositions.Objects();
    if (index <= static_cast<int>(positions.size()))
        positions[static_cast<std::size_t>(index) - 1]->LatestBasketStack = codes;
    Changed();
    return true;
}

void Simulation::mnuBasketStack_Click(int index) {
    if (index < 1 || index >= static_cast<int>(stacks_.size())) return;
    StackItem& item = stacks_[static_cast<std::size_t>(index)];
    const QString name = item.caption.section(kSep, 0, 0).trimmed();
    // What the box offers comes from the first source that has something: the codes after the
    // separator, then the position's latest stack, then a list made up below.
    QString stack = item.caption.section(kSep, 1).trimmed();
    const int l = LoadingCount();
    QString prompt;
    if (!item.tag.isEmpty()) {
        prompt = Translate(QStringLiteral("Remaining Baskets")) + kCrLf + item.tag + QStringLiteral("\r\r") +
                 Translate(QStringLiteral("Spacebar character to clear the stack!"));
    } else {
        prompt = Translate(QStringLiteral("No baskets in queue")) + QStringLiteral("\r\r") +
                 Translate(QStringLiteral("Renew the basket stack for")) + QLatin1Char(' ') + name +
                 QLatin1Char('\r') + Translate(QStringLiteral("Separate Basket Codes with comma.")) +
                 QLatin1Char('\r') + Translate(QStringLiteral("Zero to skip a basket."));
        if (l > 1) prompt += kCrLf + kCrLf + Translate(QStringLiteral("Multiple Loadings"));
        if (stack.isEmpty()) {
            const auto positions = gLinePositions.Objects();
            if (index <= static_cast<int>(positions.size()))
                stack = positions[static_cast<std::size_t>(index) - 1]->LatestBasketStack;
        }
        if (stack.isEmpty()) {
            int np = Emulator(1) ? Emulator(1)->NextProgram() : 0;
            if (np <= 0) np = 1;
            // Rounds up to a multiple of the number of loadings, so each gets equally many
            // baskets: 1 loading gives 11 codes, 3 loadings give (3 + 1) * 3 = 12. Each code is
            // the first unit's next program, or 1 if it has none.
            const int times = (10 / std::max(l, 1) + 1) * std::max(l, 1);
            QStringList codes;
            for (int i = 0; i < times; ++i)
                codes << QString::number(np);
            stack = codes.join(QLatin1Char(','));
        }
    }
    const QString answer = InputBox(prompt, Translate(QStringLiteral("Basket Stacks")), stack);
    // An empty answer is a cancelled box and changes nothing, while one of blanks clears the
    // stack. The test for empty must therefore come before the trimming.
    if (answer.isEmpty()) return;
    if (answer.trimmed().isEmpty()) {
        item.tag.clear();
        item.caption = name;
        Changed();
        return;
    }
    if (UpdateBasketStack(answer.trimmed(), index)) DoBasketStacks(0);
}

// Brings the loadings in line with the stacks. took is the line index of the position whose basket
// was just taken, or 0 if the call only refreshes. The result is the first code other than 0 that
// is found waiting, or 0.
int Simulation::DoBasketStacks(int took) {
    if (gLoggerRunning || stacks_.size() < 2) return 0;
    UnitIOPanel* panel = FirstPanel();
    clsRobot* robot = Emulator(1) ? Emulator(1)->Robot() : nullptr;
    if (!panel || !robot) return 0;
    int next = 0;
    const int l = LoadingCount();
    // With no basket in the line the stacks are busy until a code is placed. With nothing to
    // place either (a START before any stack was entered) they are not: the menu stays open
    // for the stacks still to come.
    if (gBaskets().Count() == 0) {
        bool pending = !stacks_[1].tag.isEmpty();
        for (std::size_t i = 2; i < stacks_.size(); ++i)
            if (!stacks_[i].caption.isEmpty()) pending = true;
        gDoingBasketStacks = pending;
    }
    // With several loadings the codes must be dealt before the loop reads them, or the loadings
    // would look empty right after a stack was entered.
    DealStackCodes();
    const auto readers = ObjectsOfClass<ModelObject>(clsBasketCodeReader::kClassName, nullptr, true);
    // A reader under a loading reads the basket of that loading only: another loading's next
    // code must not reach its sensors (with several loadings the last one's code would win).
    bool readerAtLoading = false;
    for (int k = 1; k <= l && !readers.empty() && !readerAtLoading; ++k)
        if (clsPosition* position = LoadingOf(k))
            readerAtLoading = FindNodeOfClass(position, clsBasketCodeReader::kClassName) != nullptr;
    for (int k = 1; k <= l; ++k) {
        const std::size_t element = static_cast<std::size_t>(l > 1 ? k + 1 : 1);
        if (element >= stacks_.size()) break;
        StackItem& item = stacks_[element];
        // With one loading this is the whole queue in the tag, otherwise the single code dealt to
        // this loading. As a reference, what is cut off below is cut off in the stack itself.
        QString& pending = l > 1 ? item.caption : item.tag;
        if (!pending.isEmpty()) {
            if (gBaskets().Count() == 0) gDoingBasketStacks = false;
            clsPosition* position = LoadingOf(k);
            // Only the loading whose basket was taken moves on. With one loading "3,0,5" becomes
            // "0,5"; with several, the dealt code is simply used up and its place stays empty
            // until the next deal.
            if (position && took != 0 && took == position->LineIndex) {
                const qsizetype comma = pending.indexOf(QLatin1Char(','));
                pending = l > 1 || comma < 0 ? QString() : pending.mid(comma + 1).trimmed();
                if (l == 1) stacks_[1].caption = stacks_[1].caption.section(kSep, 0, 0) + kSep + pending;
            }
            const int c = pending.section(QLatin1Char(','), 0, 0).trimmed().toInt();
            if (next == 0) next = c;
            ModelObject* reader = readers.empty() ? nullptr : readers.front();
            if (readerAtLoading)
                reader = position ? FindNodeOfClass(position, clsBasketCodeReader::kClassName) : nullptr;
            // A 0 leaves the reader's sensors as they were, since no basket stands there to be
            // read.
            if (c != 0 && reader) ShowCodeOnReader(*panel, *reader, c);
            if (position) {
                const int detector = InputNumberOfAction(position, QStringLiteral("Detected Basket"), robot);
                // A code of 1 or more shows a basket on the detector. A 0, or a queue just used
                // up, switches it off.
                if (detector > 0) panel->SetInputs(detector, c >= 1);
            }
        }
        item.enabled = !gDoingBasketStacks;
    }
    stackMenuEnabled_ = !gDoingBasketStacks;
    // Must follow the loop, because it reads the detectors just set. The deal after it fills the
    // loadings again if this call used up the last code of the round.
    ActivateDetectedBasket();
    DealStackCodes();
    Changed();
    return next;
}

// Acts only in a validation run. The end is armed when no code is left and exactly one basket is
// in the line. The hook is called with false as well, so a stack filled again takes the arming
// back. The result is always 0.
int Simulation::CheckBasketStacks() {
    if (!gValidationRunning) return 0;
    // With several loadings the hidden items keep their loading's ID as tag: what is still to
    // place there is the code dealt to it, their caption.
    bool usedUp = true;
    for (std::size_t i = 1; i < stacks_.size(); ++i) {
        const StackItem& item = stacks_[i];
        if (!(i >= 2 ? item.caption : item.tag).isEmpty()) usedUp = false;
    }
    const bool lastBasket = gBaskets().Count() == 1;
    if (gArmValidationEnd) gArmValidationEnd(usedUp && lastBasket);
    return 0;
}

void Simulation::ShowCodeOnReader(UnitIOPanel& panel, const ModelObject& reader, int code) {
    // Puts the code in binary on inputs 1 upwards, lowest bit first. With 4 sensors, code 5
    // switches on inputs 1 and 3 and switches off 2 and 4. Bits beyond the reader's sensors are
    // lost: code 17 would be seen as 1.
    const int bits = clsBasketCodeReader::SensorsOfType(reader.Typ());
    for (int j = 1; j <= bits; ++j)
        panel.SetInputs(j, (code >> (j - 1)) & 1);
}

std::optional<int> Simulation::PendingStackCode(const clsPosition* loading) const {
    // No value means nothing waits at this loading, while 0 means that a basket is to be skipped
    // there; callers must keep the two apart. The loadings are fetched once and handed to
    // LoadingIn, so they are not worked out again for each position.
    if (!loading) return std::nullopt;
    const QString loadings = LoadingsString();
    const int l = static_cast<int>(loadings.size());
    for (int k = 1; k <= l; ++k) {
        if (LoadingIn(loadings, k) != loading) continue;
        const std::size_t element = static_cast<std::size_t>(l > 1 ? k + 1 : 1);
        if (element >= stacks_.size()) return std::nullopt;
        const QString& pending = l > 1 ? stacks_[element].caption : stacks_[element].tag;
        if (pending.isEmpty()) return std::nullopt;
        return pending.section(QLatin1Char(','), 0, 0).trimmed().toInt();
    }
    return std::nullopt;
}

// Hands out one code per loading, and only when all of them have used up theirs, so the loadings
// stay in step. With two loadings "1,2,3" gives them 1 and 2 and leaves "3"; the next deal gives 3
// to the first and nothing to the second.
void Simulation::DealStackCodes() {
    const int l = LoadingCount();
    if (l < 2 || stacks_.size() < static_cast<std::size_t>(l) + 2) return;
    for (int k = 1; k <= l; ++k)
        if (!stacks_[static_cast<std::size_t>(k) + 1].caption.isEmpty()) return;
    QString shared = stacks_[1].tag;
    // The closing comma lets the last code be cut off like the others. What is left of it is
    // removed again before the rest is stored.
    if (!shared.endsWith(QLatin1Char(','))) shared += QLatin1Char(',');
    for (int k = 1; k <= l; ++k) {
        const qsizetype comma = shared.indexOf(QLatin1Char(','));
        if (comma < 0) break;
        stacks_[static_cast<std::size_t>(k) + 1].caption = shared.left(comma).trimmed();
        shared = shared.mid(comma + 1);
    }
    if (shared.endsWith(QLatin1Char(','))) shared.chop(1);
    stacks_[1].tag = shared;
    stacks_[1].caption = stacks_[1].caption.section(kSep, 0, 0) + kSep + shared;
    // Each deal counts as a new cart here: the basket counter starts again at 0, provided the
    // line's first position stands in a module of that type.
    if (gRestartNumberingOnEachCart) {
        const auto positions = gLinePositions.Objects();
        if (!positions.empty())
            if (auto* module =
                    dynamic_cast<clsModule*>(FindParentOfClass(positions.front(), QStringLiteral("Module"))))
                if (module->Typ() == QStringLiteral("Carello")) module->CarrelloBasketsCounter = 0;
    }
}

void Simulation::ActivateDetectedBasket() {
    UnitIOPanel* panel = FirstPanel();
    clsRobot* robot = Emulator(1) ? Emulator(1)->Robot() : nullptr;
    if (!panel || !robot || LLinput == 0) return;
    // Switched off first and on again only if a loading has something, so the input cannot stay on
    // from a basket already taken.
    panel->SetInputs(LLinput, false);
    const int l = LoadingCount();
    for (int k = 1; k <= l; ++k) {
        clsPosition* position = LoadingOf(k);
        const int detector =
            position ? InputNumberOfAction(position, QStringLiteral("Detected Basket"), robot) : 0;
        if (detector <= 0) return;
        const std::size_t element = static_cast<std::size_t>(l > 1 ? k + 1 : 1);
        const bool pending =
            element < stacks_.size() && !(l > 1 ? stacks_[element].caption : stacks_[element].tag).isEmpty();
        // One loading is enough: a code still waiting counts, and so does a detector that is on by
        // other means, such as an input set by hand.
        if (pending || panel->Inputs(detector)) {
            panel->SetInputs(LLinput, true);
            return;
        }
    }
}

} // namespace orbel
