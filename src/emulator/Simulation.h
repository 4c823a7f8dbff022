#pragma once
// The simulation of the generated program: its start and stop from the simulate menu, the
// loading of a program file into one emulated unit per robot, the closing and unloading that
// clear everything the run put into the model, the basket stacks of the loadings and the
// controls of the simulation window (start or stop all robots, speed, arrangement). No window:
// the simulation window and the main window reach it through its hooks and events.

#include "emulator/EmulatedUnit.h"
#include "emulator/EmulatorGlobals.h"
#include "model/objects/clsResponseObject.h"
#include "platform/Prompter.h"
#include "shell/Event.h"

#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orbel {

class clsBarCodeReader;
class clsPosition;
class ModelObject;
class UnitIOPanel;

// Set while a program file loads: the simulate menu does nothing and a close is cancelled.
inline bool gLoadingControls = false;
// Set while the units of a Logger Debug start are asked for their state.
inline bool gSynchronizing = false;

// Moments of a run that the basket quick report follows.
struct SimulationEventSet {
    Event<const QString&> started; // the program file
    // A basket stack changed: the menu item's new caption and its previous codes.
    Event<const QString&, const QString&> stackChanged;
    Event<> stopped;
};
SimulationEventSet& SimulationEvents();

// What the simulation asks of the windows above it (each harmless when empty).
struct SimulationHooks {
    std::function<void()> show;             // the simulation window shown over the main window
    std::function<void()> unloadWindow;     // the simulation window closed (after the unload)
    std::function<void()> enableControls;   // the main window's menu states
    std::function<void()> updateValueMenus; // the main window's value menus
    std::function<void(bool)> checkMenu;    // the simulate item's check
    std::function<MsgResult(const QString&)> askSaveChanges; // the project's save question, its leading text
    std::function<bool()> simulateInstruments;               // "Simulate Instruments" checked
    std::function<void()> toggleSimulateInstruments;
    std::function<void(const QString&)> status;   // the "Source" status panel
    std::function<void()> stacksChanged;          // the Basket Stacks menu to be rebuilt
    std::function<void()> closeCoordinates;       // the coordinates window closed
    std::function<void()> closeAlarmList;         // the alarm list window closed
    // The Basket Position Properties window, modal: true when the user left it with OK.
    std::function<bool()> showPositionProperties;
    // Every window the run opened closed, before its units go (their panels go with them).
    std::function<void()> closeWindows;
    std::function<void(int)> labelInfoChanged;    // robot i's info label to be shown again
    std::function<void(const QString&)> robotMessages; // a progress text for the robot messages window
    std::function<void(bool)> bufferWindow;            // the receive buffer's window shown or unloaded
};

// The run-time clock starts and stops its timers here.
void StartRunTimeClock();
void StopRunTimeClock();

// The header value of a program file after ESC and the key ("Programmer Version = "), trimmed.
QString ProgramHeaderValue(const QString& text, const QString& key);
// The codes file of a programmer version: "Codes/<version>.qvs" under the installation
// folder's parent, a one-digit major number given a leading "0" ("Ver 9.04" -> "Ver 09.04").
QString CodesFileOfVersion(const QString& installationFolder, const QString& version);

class Simulation {
public:
    // One element of the Basket Stacks menu (element 0: "No Loading Positions found").
    struct StackItem {
        QString caption, tag;
        bool visible = false, enabled = true;
    };

    SimulationHooks hooks;

    // The simulate menu: starts when unchecked, stops when checked.
    void mnuSimulate_Click();
    bool MenuChecked() const { return checked_; }
    // Loads the program file proposed; the number of emulators, 0 when nothing started.
    int LoadControls(const QString& path);
    bool InitializeCodes(const QString& path);
    // The robot's block of the current file into its emulator again.
    void RefreshProgram(const clsProgrammer* unit);
    // A close request (programmatic: not the user's): true when it is cancelled.
    bool QueryUnload(bool programmatic);
    // The window unloads: everything the run created goes.
    void Unload();
    bool Loaded() const { return loaded_; }
    bool CheckVisitRegistration();

    // Robot i's info label (Logger Debug Mode): the text shown, hidden when empty.
    void SetLabelInfo(int robotIndex, const QString& text);
    QString LabelInfo(int robotIndex) const;
    // Fires the response objects every 900 ms while a simulation runs.
    ResponseObjectsClock tmrResponses;

    const QString& Path() const { return path_; }
    QString Caption() const { return caption_; }
    // " - Simulation Mode" (or the mode of the run) after the window captions of the run.
    QString Suffix() const { return suffix_; }
    int Synchronized = 0;
    EmulatedUnit* Emulator(int i) const; // 1-based, nullptr beyond
    int EmulatorCount() const { return static_cast<int>(emulators_.size()); }

    // Controls of the window.
    // 0: every robot stopped; 1: every robot started, up to the first without next program.
    void Command1_Click(int index);
    // "Limit Residence Time to": the percentage asked, the factor set; cancel keeps it.
    void mnuMaxResidTime_Click();
    void SetInstructionSpeed(int ms);
    // "Instruction Speed": the emulators' instruction interval asked in milliseconds.
    void mnuInstructionSpeed_Click();
    void ClearAllWatches();
    // Emulator windows per row and rows of the screen when n are tiled.
    static int TileColumns(int n);
    static int TileRows(int n);
    // The size of each window when n emulator windows are tiled: the screen less a margin on
    // each side, divided by TileColumns and TileRows.
    static QSize TileSize(int n, const QRect& screen, int margin);
    // Where n windows of that size go: from the screen's top left inside the margin, left to
    // right, a new row when a window would pass the screen's right edge.
    static std::vector<QRect> TileGeometry(int n, const QRect& screen, int margin, const QSize& size);
    QString ResidenceCaption; // "Limit Residence Time to = NN % "
    void ApplyDisablingDevices();
    void MapLoadingInputs();
    void SetUpBarcodeReaders();
    std::vector<clsBarCodeReader*> BarcodeReaders;
    std::vector<int> LoadingInputs; // the first robot's input of each loading, in input order

    // Basket stacks.
    QString LoadingsString() const;
    static QString GetCodes();
    // An optical reader's sensors, in a unit's panel, showing a basket's code in binary.
    static void ShowCodeOnReader(UnitIOPanel& panel, const ModelObject& reader, int code);
    const std::vector<StackItem>& Stacks() const { return stacks_; }
    void mnuBasketStack_Click(int index);
    bool UpdateBasketStack(QString codes, int index);
    bool CheckBasketStackCodes(QString& codes);
    // Places the next codes; took = line index of the position a basket was just taken from, 0 none.
    // Answers the next code presented at the first loading that has one, 0 when none has.
    int DoBasketStacks(int took);
    // During a validation run: the run's end is armed when every stack is used up and exactly
    // one basket is in the line, disarmed otherwise. Answers 0.
    int CheckBasketStacks();
    // The code the stack of that loading presents now (its first code still to place), or
    // nothing when the position is no loading of the stacks or its stack is used up.
    std::optional<int> PendingStackCode(const clsPosition* loading) const;
    // The any-loading detector of the first robot goes on when a loading has a basket waiting.
    void ActivateDetectedBasket();
    bool StackMenuEnabled() const { return stackMenuEnabled_; }

private:
    void StartOrStop();
    void Closing(bool problems);
    void DealStackCodes();
    clsPosition* LoadingOf(int k) const;
    int LoadingCount() const { return static_cast<int>(LoadingsString().size()); }
    UnitIOPanel* FirstPanel() const;
    void Changed() const;

    bool checked_ = false;
    bool loaded_ = false;
    QString path_, caption_, suffix_;
    std::vector<std::unique_ptr<EmulatedUnit>> emulators_;
    std::vector<StackItem> stacks_;
    bool stackMenuEnabled_ = true;
    std::vector<QString> labelInfos_; // robot i's info text at i - 1
};

Simulation& gSimulationWindow();

} // namespace orbel
