#pragma once
// The wiring editor's logic, without a window: the rows of the connections list in its three
// modes, connecting and removing, moving a connection to another output or input, the IO
// actions, the response objects made by the user, the text tables, the DPU input list, the
// default wiring command and the output test. The connections window shows and drives it.

#include <QColor>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace orbel {

class WeakTarget;
class ModelObject;
class OutputBase;
class InputBase;
class clsAccessory;
class clsInstrument;
class clsInstrumentsBus;
class clsResponseObject;
class clsRobot;

enum class ConnectMode { Outputs, Inputs, Instruments };
QString ModeText(ConnectMode mode);
ConnectMode ModeFromText(const QString& text);

// Colours of the list and the trees.
inline const QColor kCommonColor = QColor(255, 0, 0);     // IO-module I/O, duplicates, DPU IDs
inline const QColor kResponseColor = QColor(0, 120, 0);   // has response objects
inline const QColor kUserActionColor = QColor(0, 0, 255); // user actions of the IO action list

// Editing the wiring needs Supervisor Mode and neither the Logger nor a Simulation running
// (a source run keeps editing during both). Every wiring command checks it itself: a
// connections window stays open across a change of mode.
bool CanEditWiring();

// -- the list -----------------------------------------------------------------------------
struct ConnectionListRow {
    WeakTarget* from = nullptr; // output, input or instruments bus
    WeakTarget* to = nullptr;   // accessory, wired input, read object or instrument
    QString fromText, toText, actionText;
    bool hasCheck = false; // Outputs and Instruments
    bool checked = false;
    QColor color;          // invalid: the default colour
    bool bold = false;
};
// The rows of a mode in list order, with the duplicate instrument numbers marked. The
// actions met that the IO action list does not know are learnt as user actions.
std::vector<ConnectionListRow> ConnectionRows(ConnectMode mode);
// "TLK43 N°05    Min=0 Set=55 Max=80 °C - No Alarms".
QString InstrumentDataText(const clsInstrument& instrument);
// Whether a source takes part in a connection (bold in the left tree).
bool SourceIsConnected(ConnectMode mode, const WeakTarget* source);
// The objects connected to a source (bold in the right tree).
std::vector<WeakTarget*> ConnectedObjects(ConnectMode mode, const WeakTarget* source);
// The I/O number of an output or input: its index for a unit's own, gUnitIOs + 8 x (module
// id - 1) + index for an IO module's; 0 for anything else.
int IONumberOf(const WeakTarget* item);
// The robot whose unit holds the output or input; nullptr for IO-module I/O.
clsRobot* RobotOf(const WeakTarget* item);
// The response objects whose input object is the input.
std::vector<clsResponseObject*> ResponseObjectsOfInput(const InputBase* input);

// Connects right to left in the mode (an output drives the accessory, an input reads the
// object, an instrument moves to the bus). False when nothing changed or editing is not
// allowed now.
bool ConnectPair(ConnectMode mode, WeakTarget* left, ModelObject* right);
// Removes the connection behind the row. False when nothing changed or editing is not
// allowed now.
bool RemoveConnection(ConnectMode mode, const ConnectionListRow& row);
// A row's check box: an accessory's ReportValues or an instrument's TriggerAlarm, only in
// Supervisor Mode. Answers the state the box must show.
bool SetRowChecked(const ConnectionListRow& row, bool checked);
// Sets the action of an output or input (the IO action dialog's answer).
bool SetSourceAction(WeakTarget* source, const QString& action);

// Moves the connection of the row to another output or input, asking through the prompter
// for the number, the robot and what to do with an output or input that is connected
// already. title: the item's caption ("Change Output 5"). False when nothing changed.
bool ChangeConnection(ConnectMode mode, const ConnectionListRow& row, const std::vector<ConnectionListRow>& rows,
                      const QString& title);
// "Change Output" / "Change Input" + " " + the number of the row's source.
QString ChangeCaption(ConnectMode mode, const ConnectionListRow& row);

// -- IO actions ---------------------------------------------------------------------------
QStringList FixedInputActions();
QStringList FixedOutputActions();
// The user actions of a mode ("Inputs", or any other text for outputs); they live as long
// as the program runs and are emptied when the installation is cleared.
QStringList& UserActions(const QString& mode);
// All actions of a mode: fixed first, then the user's.
QStringList KnownActions(const QString& mode);
// Appends a trimmed, non-empty action to the user actions of the mode.
void AddUserAction(const QString& mode, const QString& action);
void ClearUserDefinedActions();

// -- response objects made by the user ----------------------------------------------------
// A new user response object for the accessory on the output, with the time and flags its
// action calls for. It is not yet added to the accessory.
std::unique_ptr<clsResponseObject> NewUserResponseObject(OutputBase* output, clsAccessory* accessory);
// The response time list in seconds: 0..30, 35..60 by 5, 70..300 by 10, 400..3600 by 100.
std::vector<int> ResponseTimeSeconds();
struct ResponseInputItem {
    QString text; // visible text, three blanks, robot id "00" and input number "00"
    int robot = 0; // robot number, 0 for a common input
    int number = 0;
};
std::vector<ResponseInputItem> ResponseInputItems();
// "Tank 3 Lid [Outputs 5, 17]".
QString ResponseOutputsLabel(const clsAccessory& accessory);
// The submenu texts: first the header, then one per response object with an input
// (response index 1-based, text).
QString ResponseMenuHeader();
std::vector<std::pair<int, QString>> ResponseMenuItems(const clsAccessory& accessory);
// Applies an editor's values to a response object.
struct ResponseEdit {
    int robot = 0; // 0: common
    int number = 0;
    int seconds = 1;
    bool inverted = false, immediate = false, ol = false, oh = false;
    QString name;
};
void ApplyResponseEdit(clsResponseObject& ro, const ResponseEdit& edit);
// Takes the response object out of the installation's collection and off its accessory.
void RemoveUserResponseObject(clsResponseObject* ro);

// -- tables -------------------------------------------------------------------------------
enum class TableKind { Connections, ResponseObjects, Instruments };
QString TablePath(TableKind kind);
QString ConnectionsTable(const QString& path);
QString ResponseObjectsTable(const QString& path);
QString InstrumentsTable(const QString& path);
// Builds the table and writes it, reporting the outcome under the item's caption.
bool ExportTable(TableKind kind, const QString& caption);

// -- DPU inputs ---------------------------------------------------------------------------
// Objects of these classes take DPU input IDs.
bool TakesDPUInputs(const ModelObject* object);
QString DPUListPath();
QString DPUListText();
// The node text with its IDs: "Tank 1 (DPUs: 12, 13)"; empty IDs: the plain text.
QString NodeTextWithDPUs(const ModelObject* object);
// Asks for a new ID for the node and adds it. False when nothing was added.
bool AskDPUInput(ModelObject* node, const QString& caption);
bool RemoveDPUInput(const QString& id);
void ExportDPUList(const QString& caption);
// Replaces every association from the file. Answers the number of IDs imported, -1 when
// nothing changed.
int ImportDPUList(const QString& caption);

// -- default wiring and output test --------------------------------------------------------
struct WiringHooks {
    std::function<void(int ms)> waitWithoutYielding;  // the output test's pause
    std::function<void()> repaint;                    // the main graphic shows the test
    std::function<void()> resetTreeIcons;             // after the full test
};
WiringHooks& gWiringHooks();
// -1 when the default wiring was made, 1 when only asked and answered OK, 0 otherwise. Outside a
// validation run it ends with a word of what it connected (DefaultConnectionsSummary).
int IOSConnections(bool ask, bool onlyAsk, const QString& caption);
// What the connections now give, translated: for each robot's unit the outputs that drive
// something and the inputs that report something, then the IO modules with theirs.
QString DefaultConnectionsSummary();
void TestAllOutputs(bool on);
void TestOutputs(bool quick);
// The menu's test: refused while the Logger or a Simulation runs.
void mnuTestOutputs_Click();

} // namespace orbel
