#pragma once
// The editing commands of the installation tree window as plain logic: which items of its
// Edit menu are shown, enabled and captioned for a node, and what each command does to the
// model (add, insert, remove, move, drag and drop, rename, description, type, grip, codes,
// chains, ovens, position IDs and the renaming commands). The window only shows the state
// computed here and calls the commands; every question goes through the prompt interface.

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace orbel {

class ModelObject;
class clsPosition;
class clsMasterBasket;

// -- options of the tree window --------------------------------------------------------------
// 0 "Options", 1 "Ask for name when adding nodes", 2 "Ask for confirmation before deletions",
// 3 "Show Tooltips", 4 "Show Position IDs", 5 "Show Descriptions of objects",
// 6 "Rename accessories after add/remove/changes".
constexpr int kTreeOptions = 7;
struct TreeOptionInfo {
    const char* caption;
    bool visible;
    bool checkedAtStart;
};
const TreeOptionInfo& TreeOption(int index);
bool TreeOptionChecked(int index);
// Sets the check state without side effects (start, window sync).
void SetTreeOptionChecked(int index, bool checked);
// The click of an option: toggles, stores it under "Menus" / "mnuOpt<index>" and, for option 4,
// rewrites the position node texts. Returns the new state.
bool ToggleTreeOption(int index);
// Sets every option to its stored state, else to its state at start (4 always starts off).
void ReadTreeOptions();
// Switches option 4 to on (true) or off, through its click, only when it differs.
void SetShowPositionIds(bool on);

// -- mode and menu state -------------------------------------------------------------------------
struct TreeEditMode {
    bool supervisor = false;
    bool logger = false;
    bool simulation = false;
    bool sourceRun = false;
    bool dragging = false;
    // From the running state (gSupervisorMode, gLoggerRunning, gSimulation, gTrapErrors).
    static TreeEditMode Current(bool dragging = false);
    // Edit, Tools and Options are usable: Supervisor Mode, and no Logger or Simulation unless
    // in a source run.
    bool EditAllowed() const { return supervisor && (!(logger || simulation) || sourceRun); }
};

struct TreeMenuItem {
    bool visible = true;
    bool enabled = true;
    bool checked = false;
    QString caption;
    QString tag;
    std::vector<TreeMenuItem> items; // submenu entries
};

// Remove, Add After, Insert and Insert Spacer; also the drop rule of drag and drop.
struct TreeAddMenus {
    TreeMenuItem remove, addAfter, insert, insertSpacer;
};
// parent nullptr: the parent of the object's node. counting: the object counts as a new child.
TreeAddMenus BuildAddMenus(ModelObject* object, ModelObject* parent, bool counting, bool loggerRunning);

struct TreeEditMenus {
    bool menusEnabled = false; // every menu of the window
    bool edit = false, tools = false, options = false;
    bool computed = false; // the node's items below were computed
    TreeMenuItem renameChildren, posId, move, first, up, down, last, codes, special, grip, type, adder;
    TreeAddMenus add;
    TreeMenuItem id;
};
// The state of every menu of the window for the selected node in a mode.
TreeEditMenus EnableEditMenus(ModelObject* node, const TreeEditMode& mode);

// -- what the commands ask of the windows --------------------------------------------------------
struct TreeEditingHooks {
    // The description window: the edited text, nullopt when cancelled.
    std::function<std::optional<QString>(const QString& caption, const QString& text)> editDescription;
    // The sequence editor for a master basket.
    std::function<void(clsMasterBasket*)> openSequence;
    // Captions of the window's items used as titles.
    std::function<QString()> insertCaption, toolsCaption, sequenceCaption;
    // Double-click on a maintenance object.
    std::function<void(ModelObject*)> openMaintenance;
    // An option's check state changed (the window's check marks follow).
    std::function<void(int index)> optionChanged;
};
TreeEditingHooks& gTreeEditingHooks();

// -- commands --------------------------------------------------------------------------------------
// Relationships as the tree's: tvwFirst, tvwLast, tvwNext, tvwPrevious, tvwChild. node nullptr:
// the selected node; className empty: the node's class. Returns the new object or nullptr.
ModelObject* AddTreeObject(ModelObject* node, int relationship, const QString& className = {},
                           const QString& type = {});
// An Add submenu tag "Class[Type" split into class and type.
std::pair<QString, QString> SplitAddTag(const QString& tag);
// Asks (when allowed) and removes. False when refused or not confirmed.
bool ConfirmRemove(ModelObject* node);
// The removal with its follow-ups by class.
bool RemoveTreeObject(ModelObject* node);
// 0 "First", 1 "Up", 2 "Down", 3 "Last": moves the same object (same key) among its siblings.
bool MoveTreeNode(ModelObject* node, int index);
// Whether the dragged node may be dropped at target (child with shift, copy with ctrl).
bool DropAllowed(ModelObject* dragged, ModelObject* target, bool shift, bool ctrl);
// Drops: before target, after with alt, child with shift; ctrl copies. The new node or nullptr.
ModelObject* DropTreeNode(ModelObject* dragged, ModelObject* target, bool alt, bool shift, bool ctrl);
// Whether the node may be dragged at all.
bool CanDrag(const ModelObject* node);

// "ID": asks the new name. True when renamed.
bool mnuID_Click(ModelObject* node = nullptr);
// "Description".
bool mnuDesc_Click(ModelObject* node = nullptr);
// A name typed by the user that holds a tab or a line break: refused with a message.
bool RefuseControlCharacters(const QString& text, const QString& title);
// "Type" for any class (positions: chains and ovens).
void ChangeObjectType(ModelObject* node, const QString& type);
void ChangeGrip(ModelObject* node, const QString& grip);
void ChangeCodes(ModelObject* node);
void ToggleSpecial(ModelObject* node);
// "Rename all descendants to positions", "Rename all Children", "Rename all Objects".
void RenameDescendantsToPositions();
void RenameAllChildrenOf(ModelObject* node);
void RenameAllObjects();

// Robots renumbered, line ordered, chains rebuilt, layout; the root named after the
// denomination while not defined; default cell associations while defined.
void RefreshTreeStructure(bool defined);
void SetConfigFlagsFromRobots();
// Every robot's node text: its translated type, a blank and its letter.
void RenameRobots();

// -- chains, ovens and position IDs -----------------------------------------------------------
std::vector<clsPosition*> CreateChain(clsPosition* position);
bool RemoveChain(clsPosition* first, bool all);
void ApplyOvenDefaults(clsPosition* position);
void OvenBackConversion(clsPosition* position);
void ChangePositionType(clsPosition* position, const QString& type);
// The "Position ID" caption for the position.
QString PositionIdCaption(const clsPosition* position);
// The Position ID command. True when changed.
bool ChangePositionId(clsPosition* position);
void ShowPositionIdsInTree(bool show);
// The shown form of a position's ID ("" without one).
QString ShownIdOf(const clsPosition* position);

// Double-click on a node; answers what it did ("rename", "sequence", "insert", "maintenance",
// "instruments", "edit menu" or "" for nothing).
QString TreeDoubleClick(ModelObject* node);
// A click on a position while a sequence is being edited inserts its shown ID.
bool InsertClickedPosition(ModelObject* node);
// The Denominations report text.
QString DenominationsText();

} // namespace orbel
