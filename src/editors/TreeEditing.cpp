/*
 * Carries out the edits of the installation tree: options, menu states, adding, removing, moving,
 * renaming, type changes, chains and position IDs. A command changes the node first and then runs
 * the follow-up steps its class needs, such as renumbering robots, ordering the line positions or
 * laying out accessories. Allowed-object rules decide what the menus and drops permit. Code that
 * reads or writes names holds a PositionIdsOff meanwhile, because names carry the ID while IDs are
 * shown. Windows are reached only through the hooks in gTreeEditingHooks, so an unset hook skips
 * that step.
 */
#include "editors/TreeEditing.h"

#include "editors/Layout.h"
#include "editors/PositionProperties.h"
#include "editors/Selection.h"
#include "editors/SequenceEditing.h"
#include "model/installation/GeneratorOptions.h"
#include "model/installation/NewInstallation.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelHooks.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/ModelTree.h"
#include "model/objects/PositionIds.h"
#include "model/objects/clsAllowedObject.h"
#include "model/objects/clsCleaningLine.h"
#include "model/objects/clsIOModule.h"
#include "model/objects/clsInstallation.h"
#include "model/objects/clsMasterBasket.h"
#include "model/objects/clsPanel.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsRobot.h"
#include "model/queries/InstallationServices.h"
#include "platform/LineBreak.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"
#include "shell/NameTables.h"
#include "shell/NumericInput.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"
#include "shell/UserSettings.h"

#include <array>
#include <cmath>

namespace orbel {

namespace {

const QString kPosition = QStringLiteral("Position");
const QString kRobot = QStringLiteral("Robot");
const QString kAccessory = QStringLiteral("Accessory");
const QString kMasterBasket = QStringLiteral("Master Basket");
const QString kModule = QStringLiteral("Module");
const QString kSpacer = QStringLiteral("Spacer");
const QString kChain = QStringLiteral("Chain");
const QString kOven = QStringLiteral("Oven");
const QString kRobotLetters = QStringLiteral("ABCDEFGHIJKLMNOP");

// The row number is the option's identity. The code below tests 1 (ask for name), 2 (confirm
// deletions), 4 (position IDs) and 6 (rename accessories), and the same number goes into the key
// of the saved setting. Inserting or reordering rows would therefore change both the behaviour and
// the meaning of stored settings.
const std::array<TreeOptionInfo, kTreeOptions> kOptions{{
    {"Options", true, false},
    {"Ask for name when adding nodes", false, true},
    {"Ask for confirmation before deletions", true, true},
    {"Show Tooltips", true, true},
    {"Show Position IDs", true, false},
    {"Show Descriptions of objects", false, false},
    {"Rename accessories after add/remove/changes", true, false},
}};

// The running states, filled from checkedAtStart on first use. ReadTreeOptions later puts the
// saved values over them.
std::array<bool, kTreeOptions>& OptionStates() {
    static std::array<bool, kTreeOptions> states = [] {
        std::array<bool, kTreeOptions> s{};
        for (int i = 0; i < kTreeOptions; ++i)
            s[static_cast<std::size_t>(i)] = kOptions[static_cast<std::size_t>(i)].checkedAtStart;
        return s;
    }();
    return states;
}

bool Defined() {
    return gInstallation && gInstallation->Defined;
}

bool Is(const ModelObject* o, const QString& className) {
    return o && o->ClassName() == className;
}

// The accessories of the position an object lies in placed again, or of the robot's band
// when it hangs on a robot.
void LayOutAccessoriesAround(ModelObject* position, bool onRobot) {
    if (position)
        MoveAllAccessories(position);
    else if (onRobot)
        MoveRobotsAndAccessories(false);
}

// Counts the whole time of day, hours included, and drops milliseconds: 00:02:30 gives 150.
// Without a valid time the result is 0.
std::int32_t DefaultResidenceSeconds() {
    return gDefaultResidenceTime.isValid() ? gDefaultResidenceTime.msecsSinceStartOfDay() / 1000 : 0;
}

// Halves to the even neighbour (the default rounding mode).
std::int32_t RoundEven(double value) {
    return static_cast<std::int32_t>(std::nearbyint(value));
}

// A hook supplies its text ready for display; only the fallback is translated here.
QString HookCaption(const std::function<QString()>& hook, const QString& fallback) {
    return hook ? hook() : Translate(fallback);
}

// The rule of the parent's class for the object, in the order of the rule keys.
const clsAllowedObject* RuleFor(const ModelObject* object, const ModelObject* parent) {
    auto rules = AllowedObjectsOf(parent->ClassName());
    if (!rules) return nullptr;
    const QString c = object->ClassName(), t = object->Typ(), pt = parent->Typ();
    const QString sep = QStringLiteral(", ");
    // Tries the most specific key first, and the first hit wins. For an Ultrasound accessory in a
    // Tank the order is "Accessory, Ultrasound, Tank", "Accessory, Ultrasound, ", "Accessory, ,
    // Tank" and "Accessory, , ". The separators stay even when a part is empty, as the keys depend
    // on them.
    for (const QString& key : {c + sep + t + sep + pt, c + sep + t + sep, c + sep + sep + pt, c + sep + sep})
        if (const clsAllowedObject* rule = rules->Item(key)) return rule;
    return nullptr;
}

// Tells whether one more position may go. With 2 robots at least 4 positions must stay, so a
// removal is possible from 5 on.
bool LinePositionsAboveMinimum() {
    return gLinePositions.Count() > gRobots.Count() + 2;
}

} // namespace

// -- options ---------------------------------------------------------------------------------------

const TreeOptionInfo& TreeOption(int index) {
    // An index out of range throws here, whereas TreeOptionChecked answers false for it.
    return kOptions.at(static_cast<std::size_t>(index));
}

bool TreeOptionChecked(int index) {
    return index >= 0 && index < kTreeOptions && OptionStates()[static_cast<std::size_t>(index)];
}

// Changes the state for this run and tells the hook, even when the value is the same. Saving is
// left to ToggleTreeOption, so reading the settings does not write them back.
void SetTreeOptionChecked(int index, bool checked) {
    if (index < 0 || index >= kTreeOptions) return;
    OptionStates()[static_cast<std::size_t>(index)] = checked;
    if (gTreeEditingHooks().optionChanged) gTreeEditingHooks().optionChanged(index);
}

bool ToggleTreeOption(int index) {
    if (index < 0 || index >= kTreeOptions) return false;
    const bool checked = !TreeOptionChecked(index);
    SetTreeOptionChecked(index, checked);
    // Stored as "-1" or "0"; ReadTreeOptions takes any nonzero number as checked.
    SaveSetting(kMenusSection, MenuSettingKey(QStringLiteral("mnuOpt"), index),
                checked ? QStringLiteral("-1") : QStringLiteral("0"));
    // Runs after the state has changed and rewrites the names of all line positions with or
    // without their ID.
    if (index == 4) ShowPositionIdsInTree(checked);
    return checked;
}

void ReadTreeOptions() {
    for (int i = 0; i < kTreeOptions; ++i) {
        // The names are read from files without IDs: "Show Position IDs" starts off, whatever
        // a window loaded before left.
        const QString stored =
            i == 4 ? QString() : GetSetting(kMenusSection, MenuSettingKey(QStringLiteral("mnuOpt"), i));
        // An option that was never saved takes its starting value. Stored text that is not a
        // number converts to 0 and so reads as unchecked.
        SetTreeOptionChecked(i, stored.isEmpty() ? TreeOption(i).checkedAtStart : stored.toDouble() != 0);
    }
}

void SetShowPositionIds(bool on) {
    // Toggles only on a real difference, since a toggle flips the state, saves it and rewrites the
    // position names.
    if (TreeOptionChecked(4) != on) ToggleTreeOption(4);
}

// -- menu state ------------------------------------------------------------------------------------

TreeEditMode TreeEditMode::Current(bool dragging) {
    TreeEditMode m;
    m.supervisor = gSupervisorMode != kFalse;
    m.logger = gLoggerRunning != kFalse;
    m.simulation = gSimulation != kFalse;
    m.sourceRun = IsSourceRun();
    m.dragging = dragging;
    return m;
}

// Works out what may be added beside the object or removed. The parent can be given separately,
// because a drag asks about the place where the object would land. With counting false the object
// itself is left out of the count, which suits a move inside the same parent: with a maximum of 4
// and 4 present, 4 < 4 forbids an addition but 3 < 4 allows the move.
TreeAddMenus BuildAddMenus(ModelObject* object, ModelObject* parent, bool counting, bool loggerRunning) {
    TreeAddMenus m;
    if (!object) return m;
    if (!parent) parent = object->Parent();
    m.remove.enabled = true;
    m.addAfter.enabled = m.insert.enabled = false;
    m.insertSpacer.visible = false;
    const QString c = object->ClassName();
    if (!loggerRunning && parent) {
        if (const clsAllowedObject* rule = RuleFor(object, parent)) {
            const int n = static_cast<int>(GetObjectsOfClass(rule->Name, parent, false, rule->ObjTyp).size());
            const bool loadingOrUnloading = c == kPosition && (object->Typ() == QLatin1String("Loading") ||
                                                              object->Typ() == QLatin1String("Unloading"));
            // Removal needs more objects than the rule's minimum. Loading and unloading positions
            // are exempt from that minimum, but the line minimum below still applies to them.
            m.remove.enabled = loadingOrUnloading || n > rule->Min;
            if (auto* mb = dynamic_cast<clsMasterBasket*>(object)) m.remove.enabled = !mb->Template;
            const int counted = counting ? n : n - 1;
            // A maximum of 0 means there is no limit.
            m.addAfter.enabled = rule->max == 0 || counted < rule->max;
            if (c == kAccessory && object->Typ() == QLatin1String("Ultrasound") &&
                parent->Typ() != QLatin1String("Tank"))
                m.addAfter.enabled = false;
            if (c == kPosition) {
                m.remove.enabled = m.remove.enabled && LinePositionsAboveMinimum();
                const ModelObject* previous = object->PreviousSibling();
                // A spacer can be inserted only where a position or another spacer comes directly
                // before the object.
                m.insertSpacer.visible = Is(previous, kPosition) || Is(previous, kSpacer);
            }
            m.insert.enabled = m.addAfter.enabled;
        }
    }
    m.remove.caption = Translate(QStringLiteral("Remove")) + ' ' + object->Text();
    m.addAfter.caption = Translate(c) + ' ' + Translate(QStringLiteral("Add After"));
    m.insert.caption = Translate(QStringLiteral("Insert")) + ' ' + Translate(c);
    m.addAfter.visible = true;
    // Master baskets have no place to be added after; a new one is offered through the insert item
    // under the caption "Add". The removal state is set again because the block above is skipped
    // while the logger runs or when no rule matches.
    if (auto* mb = dynamic_cast<clsMasterBasket*>(object)) {
        m.addAfter.visible = false;
        m.insert.enabled = true;
        m.insert.caption = Translate(QStringLiteral("Add")) + ' ' + Translate(kMasterBasket);
        m.remove.enabled = !mb->Template;
    } else if (c == QLatin1String("Instruments Bus")) {
        // A bus without any instruments can be removed even where the rule's minimum would keep
        // it.
        if (CollectNodes(QStringLiteral("Instrument"), nullptr, true).empty()) m.remove.enabled = true;
    } else if (c == QLatin1String("IO Module")) {
        // AddTreeObject always hangs an IO module as a child, so adding one beside another is not
        // offered.
        m.insert.enabled = m.addAfter.enabled = false;
    }
    // Comes last so that no earlier case can make these two classes removable.
    if (c == QLatin1String("Installation") || c == QLatin1String("Cleaning Line")) m.remove.enabled = false;
    return m;
}

// Computes the state of all edit menus for one node. When editing is not allowed, during a drag or
// without a node, only the top-level flags are filled and computed stays false.
TreeEditMenus EnableEditMenus(ModelObject* node, const TreeEditMode& mode) {
    TreeEditMenus s;
    s.menusEnabled = mode.supervisor;
    s.edit = s.tools = s.options = mode.EditAllowed();
    if (!s.edit || mode.dragging || !node) return s;
    s.computed = true;
    const QString c = node->ClassName();
    ModelObject* parent = node->Parent();
    // While the logger or a simulation runs outside a source run, types cannot be changed and no
    // children can be added.
    const bool running = (mode.logger || mode.simulation) && !mode.sourceRun;

    s.renameChildren.visible = c == kModule || (c == kPosition && node->ChildCount() > 0);
    auto* position = dynamic_cast<clsPosition*>(node);
    s.posId.visible = position && Defined();
    if (position) s.posId.caption = PositionIdCaption(position);

    s.move.enabled = c != kRobot;
    s.first.enabled = s.up.enabled = parent && node->PreviousSibling();
    s.down.enabled = s.last.enabled = parent && node->NextSibling();

    auto* mb = dynamic_cast<clsMasterBasket*>(node);
    s.codes.visible = mb != nullptr;
    s.special.visible = mb && !mb->Template;
    s.special.checked = mb && mb->Unique;
    if (mb) {
        s.codes.caption = Translate(QStringLiteral("Codes")) + QStringLiteral(" = ") + mb->Codes();
        s.codes.enabled = !mb->Template;
    }

    auto* robot = dynamic_cast<clsRobot*>(node);
    s.grip.visible = robot != nullptr;
    if (robot) {
        s.grip.caption = Translate(QStringLiteral("Grip")) + QStringLiteral(": ") + Translate(robot->Grip());
        const QStringList grips = robot->Grips();
        // The first entry is a placeholder that shows only when there are no grips. It is always
        // present, so the real grips start at index 1; the type list below is built the same way.
        TreeMenuItem placeholder;
        placeholder.caption = Translate(QStringLiteral("Define Robto Type first"));
        placeholder.visible = grips.isEmpty();
        placeholder.enabled = false;
        s.grip.items.push_back(placeholder);
        for (const QString& g : grips) {
            TreeMenuItem item;
            item.caption = Translate(g);
            item.tag = g;
            item.checked = g == robot->Grip();
            s.grip.items.push_back(item);
        }
    }

    const QStringList types = node->Types();
    s.type.enabled = !types.isEmpty() && !running;
    s.type.caption = Translate(QStringLiteral("Type")) + QStringLiteral(": ") + Translate(node->Typ());
    TreeMenuItem noTypes;
    noTypes.caption = Translate(QStringLiteral("Type"));
    noTypes.visible = types.isEmpty();
    noTypes.enabled = false;
    s.type.items.push_back(noTypes);
    if (s.type.enabled) {
        for (const QString& t : types) {
            TreeMenuItem item;
            item.tag = t;
            item.caption = Translate(t);
            if (robot) item.caption += QStringLiteral(" - ") + gRobotMaxWeights.value(t) + QStringLiteral(" kg");
            item.checked = t == node->Typ();
            // The present type is checked and disabled. Another type can be chosen only if the
            // parent's rules allow an object of that type.
            item.enabled = !item.checked && parent && FindAllowedObject(parent, c, t, false) != 0;
            s.type.items.push_back(item);
        }
    }

    // No parent is passed, so the node's own is used. Counting is on because the question here is
    // about one more object.
    s.add = BuildAddMenus(node, nullptr, true, mode.logger);

    s.adder.caption = Translate(QStringLiteral("Add  (F4)"));
    if (!running) {
        if (auto rules = AllowedObjectsOf(c)) {
            for (const clsAllowedObject& rule : rules->Rules()) {
                // Spacers are left out of this list, as are rules written for a type of this class
                // other than the node's own.
                if (rule.Name == kSpacer || (!rule.Typ.isEmpty() && rule.Typ != node->Typ())) continue;
                TreeMenuItem item;
                item.caption = Translate(rule.Name);
                item.tag = rule.Name;
                if (!rule.ObjTyp.isEmpty()) {
                    item.caption += QStringLiteral(" (") + Translate(rule.ObjTyp) + ')';
                    // The object type follows an opening bracket that is never closed, as in
                    // "Name[Type". SplitAddTag takes the two apart again.
                    item.tag += '[' + rule.ObjTyp;
                }
                const auto n = GetObjectsOfClass(rule.Name, node, false, rule.ObjTyp).size();
                item.enabled = rule.max == 0 || static_cast<double>(n) < rule.max;
                s.adder.items.push_back(item);
            }
        }
    }
    s.adder.enabled = !s.adder.items.empty();
    s.id.caption = node->Text();
    return s;
}

TreeEditingHooks& gTreeEditingHooks() {
    static TreeEditingHooks hooks;
    return hooks;
}

// -- structure ---------------------------------------------------------------------------------------

void RefreshTreeStructure(bool defined) {
    // Brings numbering, order, chains and layout up to date after a structural change, with
    // positioning last so that it sees the new order. The argument decides only whether the root
    // gets a new denomination; the cell associations depend on the installation's own Defined
    // flag.
    RenumberRobots();
    OrderLinePositions();
    IdentifyChainsAndConveyors();
    DefaultPositioning(true);
    if (!defined)
        if (ModelObject* root = gNodes().Root()) root->SetText(GetDenominationString());
    if (Defined()) gDefaultCellAssociations = DefaultCellAssociationsText();
}

void SetConfigFlagsFromRobots() {
    // One robot gives 0 and any other count gives 48. The value menus are refreshed afterwards so
    // that they show the new flags.
    gConfigFlags = gRobots.Count() == 1 ? 0 : 48;
    HookUpdateValueMenus();
}

void RenameRobots() {
    for (clsRobot* r : gRobots.Objects()) {
        const int n = static_cast<int>(r->id);
        // Numbers 1 to 16 map to the letters A to P. A robot numbered outside that range keeps its
        // name.
        if (n < 1 || n > kRobotLetters.size()) continue;
        const QString type = r->Typ().isEmpty() ? Translate(kRobot) : Translate(r->Typ());
        r->SetText(type + ' ' + kRobotLetters.at(n - 1));
    }
}

// -- add -----------------------------------------------------------------------------------------------

std::pair<QString, QString> SplitAddTag(const QString& tag) {
    // "Name[Type" gives Name and Type. Without a bracket the whole tag is the class name and the
    // type is empty.
    const qsizetype bracket = tag.indexOf('[');
    if (bracket < 0) return {tag, {}};
    return {tag.left(bracket), tag.mid(bracket + 1)};
}

namespace {

ModelObject* AddMasterBasketFromTree() {
    clsMasterBasket* model = gInstallation ? gInstallation->GetDefaultMasterBasket() : nullptr;
    // New baskets need a template sequence to start from. Without one the user is told which menu
    // defines it, and nothing is added.
    if (model && !model->Sequence().isEmpty()) return AddMasterBasket(false);
    const QString title = HookCaption(gTreeEditingHooks().insertCaption, QStringLiteral("Insert"));
    MsgBox(Translate(QStringLiteral("The template sequence has not been defined!")) + kCrLf +
               Translate(QStringLiteral("In the Tree Window, select menu")) + QStringLiteral(" '") +
               HookCaption(gTreeEditingHooks().toolsCaption, QStringLiteral("Tools")) + QStringLiteral(" \\ ") +
               HookCaption(gTreeEditingHooks().sequenceCaption, QStringLiteral("Calculate defualt sequence")) +
               '\'',
           MsgButtons::OK, MsgIcon::Exclamation, title);
    return nullptr;
}

void AddFollowUps(ModelObject* added, const QString& className) {
    // The steps below rearrange the tree and may open a window, so the object is looked up again
    // through this reference before the final renaming.
    ObjectRef<ModelObject> ref(added);
    if (className == kRobot) {
        RenumberRobots();
        RefreshTreeStructure(Defined());
        SetConfigFlagsFromRobots();
        RenameRobots();
    } else if (className == kPosition) {
        auto* p = static_cast<clsPosition*>(added);
        MoveBasketPositions(true);
        const ModelObject* previous = p->PreviousSibling();
        const ModelObject* next = p->NextSibling();
        // A position added between two chain positions joins the chain. This must happen before
        // RefreshTreeStructure, which identifies the chains.
        if (previous && next && Is(previous, kPosition) && Is(next, kPosition) && previous->Typ() == kChain &&
            next->Typ() == kChain)
            p->SetTyp(kChain);
        RefreshTreeStructure(Defined());
        // Positions are renamed only while the installation is not yet defined.
        if (!Defined() && gCleaningLine) gCleaningLine->RenameAllPositions(p, true, true);
    } else if (className == kSpacer) {
        MoveBasketPositions(true);
    } else if (className == kAccessory) {
        if (Is(added->Parent(), kRobot))
            MoveRobotsAndAccessories(false);
        else
            HookRedrawMain();
    } else if (className == QLatin1String("Instrument")) {
        PlaceInstrumentControls();
    } else if (className == QLatin1String("Instruments Bus")) {
        HookRedrawMain();
    } else if (className == QLatin1String("IO Module")) {
        CountIOModules();
    } else if (className == QLatin1String("Bar Code Reader")) {
        CheckCode64Reserved();
        LayOutAccessoriesAround(FindParentOfClass(added, kPosition), false);
    } else if (className == QLatin1String("Maintenance")) {
        if (gTreeEditingHooks().openMaintenance) gTreeEditingHooks().openMaintenance(added);
    }
    ModelObject* now = ref.get();
    // With option 6 on, an object that lies in a position triggers the renaming of everything
    // named after positions.
    if (now && TreeOptionChecked(6) && FindParentOfClass(now, kPosition)) RenameDescendantsToPositions();
}

} // namespace

// Creates an object, hangs it beside or below the node, gives it a type and a name, selects it and
// runs the follow-ups of its class. An empty class name means the node's own class, and without a
// node the selected one is used. Returns nullptr when nothing was added, which includes a master
// basket without a template sequence.
ModelObject* AddTreeObject(ModelObject* node, int relationship, const QString& className, const QString& type) {
    if (!node) node = SelectedNode();
    if (!node) return nullptr;
    // The new object is named after its position, and the positions are numbered again.
    const PositionIdsOff idsOff;
    const QString c = className.isEmpty() ? node->ClassName() : className;
    if (c == kMasterBasket) return AddMasterBasketFromTree();
    std::unique_ptr<ModelObject> obj = CreateObjectOfClass(c);
    if (!obj) return nullptr;
    // Set before the object enters the tree, so that AddObjectNode already receives it with its
    // type.
    if (!type.isEmpty()) obj->SetTyp(type);
    // Overrides the caller's relationship: a module goes below the given node.
    if (c == QLatin1String("IO Module")) relationship = tvwChild;
    ModelObject* added = AddObjectNode(node, relationship, obj, {});
    if (!added) return nullptr;
    // The type: the given one, else the first of the class that the node's rules allow.
    QString t = type;
    if (t.isEmpty())
        for (const QString& candidate : added->Types())
            if (FindAllowedObject(node, c, candidate, false) != 0) {
                t = candidate;
                break;
            }
    // When "Carello" is merely the first type the rules allow, it serves for the name but is not
    // stored as the type. Given explicitly, it was already set above.
    if (!t.isEmpty() && t != QLatin1String("Carello")) added->SetTyp(t);
    QString name = t.isEmpty() ? Translate(c) : Translate(t);
    // The search begins at the parent, so only an enclosing position lends its name. An Ultrasound
    // accessory in "Tank 3" becomes "Tank 3, Ultrasound", with the type translated.
    if (ModelObject* p = added->Parent() ? FindParentOfClass(added->Parent(), kPosition) : nullptr)
        name = p->Text() + QStringLiteral(", ") + name;
    // User accessories and user objects keep the text they were created with.
    if (!name.isEmpty() && t != QLatin1String("User Accessory") && t != QLatin1String("User Object"))
        added->SetText(name);
    if (auto* module = dynamic_cast<clsIOModule*>(added); module && gInstallation && gInstallation->Panel())
        gInstallation->Panel()->AddIOModule(module);
    added->SetExpanded(true);
    SelectObject(added);
    ObjectRef<ModelObject> ref(added);
    AddFollowUps(added, c);
    // Read through the reference and not from added, because the follow-ups run in between.
    return ref.get();
}

// -- remove ------------------------------------------------------------------------------------------

bool ConfirmRemove(ModelObject* node) {
    if (!node) return false;
    const QString c = node->ClassName();
    // The installation and the cleaning line can never go. A robot or control panel must leave at
    // least one of its kind behind, and positions must stay above the line minimum. These checks
    // come before the question, so the user is not asked about something that will be refused.
    bool allowed = true;
    if (c == QLatin1String("Cleaning Line") || c == QLatin1String("Installation"))
        allowed = false;
    else if (c == kPosition)
        allowed = LinePositionsAboveMinimum();
    else if (c == QLatin1String("Control Panel"))
        allowed = CollectNodes(c, nullptr, true).size() > 1;
    else if (c == kRobot)
        allowed = gRobots.Count() > 1;
    const QString title = node->Text();
    if (!allowed) {
        MsgBox(Translate(QStringLiteral("Cannot Remove!")), MsgButtons::OK, MsgIcon::Exclamation, title);
        return false;
    }
    if (TreeOptionChecked(2) &&
        MsgBox(Translate(QStringLiteral("Delete?")), MsgButtons::YesNo, MsgIcon::Question, title) != MsgResult::Yes)
        return false;
    // The selection is cleared before the removal when it is the node or lies below it; otherwise
    // the current node and its control would still refer to objects that are leaving the tree, and
    // listeners would not hear of it.
    if (SelectedNode() && (SelectedNode() == node || SelectedNode()->IsDescendantOf(node))) SelectObject(nullptr);
    node->Remove(); // gone from here on
    if (c == kRobot) RenumberRobots();
    if (c == kPosition) OrderLinePositions();
    HookRedrawMain();
    return true;
}

bool RemoveTreeObject(ModelObject* node) {
    if (!node) return false;
    const PositionIdsOff idsOff;
    // The class and the neighbours are noted now, because node must not be used after
    // ConfirmRemove has removed it.
    const QString c = node->ClassName();
    ObjectRef<ModelObject> neighbour;
    if (c == kPosition) {
        ModelObject* n = node->NextSibling() ? node->NextSibling() : node->PreviousSibling();
        // A module beside the position is replaced by its first child, since the renaming below
        // needs a position to start from. If that child is not a position, the cast below gives
        // null and no renaming takes place.
        if (Is(n, kModule)) n = n->FirstChild();
        neighbour = n;
    } else if (c == kMasterBasket) {
        if (static_cast<clsMasterBasket*>(node)->Template) {
            MsgBox(Translate(QStringLiteral("The template cannot be removed!")), MsgButtons::OK,
                   MsgIcon::Exclamation, node->Text());
            return false;
        }
    }
    // The position or robot that an accessory leaves places its accessories again.
    ObjectRef<ModelObject> around(c == kAccessory ? FindParentOfClass(node, kPosition) : nullptr);
    // Has to be found before the removal, while the accessory still has its parents.
    const bool onRobot = c == kAccessory && FindParentOfClass(node, kRobot);
    const bool removed = ConfirmRemove(node);
    if (removed) {
        if (c == kPosition) {
            RefreshTreeStructure(Defined());
        } else if (c == kRobot) {
            MoveRobotsAndAccessories(false);
            SetConfigFlagsFromRobots();
        } else if (c == kMasterBasket) {
            RenumberAllSequencs();
            MarkTransferPositions();
        } else if (c == QLatin1String("IO Module")) {
            CountIOModules();
        } else if (c == kAccessory) {
            LayOutAccessoriesAround(around.get(), onRobot);
        } else if (c == kSpacer) {
            MoveBasketPositions(true);
        } else if (c == QLatin1String("Instrument")) {
            PlaceInstrumentControls();
        }
    }
    // This block runs whether or not the removal took place. The renaming starts from the noted
    // neighbour and is limited to an installation that is not yet defined.
    if (c == kPosition) {
        auto* p = dynamic_cast<clsPosition*>(neighbour.get());
        if (!Defined() && p && gCleaningLine) gCleaningLine->RenameAllPositions(p, true, true);
        OrderLinePositions();
    } else if (c == kRobot) {
        RenumberRobots();
        // The robots keep their letters in numbering order after a removal as after an add.
        RenameRobots();
    }
    return removed;
}

// -- moves -------------------------------------------------------------------------------------------

namespace {

void AfterMove(ModelObject* moved) {
    SelectObject(moved);
    if (Is(moved, kMasterBasket)) RenumberAllSequencs();
    // A moved module or other branch can contain positions, so the line order is rebuilt for those
    // as well as for a position itself.
    if (Is(moved, kPosition) || FindNodeOfClass(moved, kPosition)) {
        OrderLinePositions();
        DefaultPositioning(true);
    }
}

} // namespace

bool MoveTreeNode(ModelObject* node, int index) {
    if (!node || !node->Parent()) return false;
    const PositionIdsOff idsOff;
    ModelObject* parent = node->Parent();
    bool moved = false;
    // The index means first, up, down and last. The sibling tests also keep a node from being
    // moved relative to itself: without a previous sibling it already is the first child, and
    // without a next one the last.
    switch (index) {
    case 0:
        moved = node->PreviousSibling() && gNodes().MoveNode(node, parent->FirstChild(), tvwPrevious);
        break;
    case 1:
        moved = node->PreviousSibling() && gNodes().MoveNode(node, node->PreviousSibling(), tvwPrevious);
        break;
    case 2:
        moved = node->NextSibling() && gNodes().MoveNode(node, node->NextSibling(), tvwNext);
        break;
    case 3:
        moved = node->NextSibling() && gNodes().MoveNode(node, parent->LastChild(), tvwNext);
        break;
    default:
        break;
    }
    if (moved) AfterMove(node);
    return moved;
}

bool CanDrag(const ModelObject* node) {
    if (!node) return false;
    static const QStringList draggable = {kAccessory,   QStringLiteral("Bar Code Reader"),
                                          QStringLiteral("Instrument"), QStringLiteral("User Object"),
                                          kPosition,    kModule,
                                          kSpacer};
    return draggable.contains(node->ClassName());
}

bool DropAllowed(ModelObject* dragged, ModelObject* target, bool shift, bool ctrl) {
    if (!dragged || !target || !target->Parent() || !CanDrag(dragged)) return false;
    // A node cannot be dropped on itself or inside its own branch, which would cut the branch off
    // from the tree.
    if (target == dragged || target->IsDescendantOf(dragged)) return false;
    // With Shift the target becomes the parent; otherwise the object lands beside it.
    ModelObject* parent = shift ? target : target->Parent();
    // A copy or a change of parent adds an object there and is counted against the maximum. A move
    // within the same parent adds none.
    const bool counting = ctrl || parent != dragged->Parent();
    TreeAddMenus rule = BuildAddMenus(dragged, parent, counting, gLoggerRunning != kFalse);
    // Chain positions can be dropped whatever the counting rule says.
    if (Is(dragged, kPosition) && dragged->Typ() == kChain) rule.insert.enabled = true;
    return rule.insert.enabled;
}

ModelObject* DropTreeNode(ModelObject* dragged, ModelObject* target, bool alt, bool shift, bool ctrl) {
    if (!DropAllowed(dragged, target, shift, ctrl)) return nullptr;
    // A copy takes the dragged names: without the IDs of the place it came from.
    const PositionIdsOff idsOff;
    // Shift wins over Alt. With neither, the object goes directly before the target.
    const int relationship = shift ? tvwChild : alt ? tvwNext : tvwPrevious;
    // A move hangs the same objects, with their keys, at the new place.
    ModelObject* result = CopyNodeTo(dragged, relationship, target, ctrl);
    if (!result) return nullptr;
    AfterMove(result);
    return result;
}

// -- rename, description, type, grip, codes ----------------------------------------------------------

bool RefuseControlCharacters(const QString& text, const QString& title) {
    // Returns true when the text was refused, after showing the reason, so callers can stop at
    // once. A tab matters in particular because mnuDesc_Click cuts a name at its first tab.
    if (!text.contains('\t') && !text.contains('\r') && !text.contains('\n')) return false;
    MsgBox(Translate(QStringLiteral("Names and IDs cannot contain tabs or line breaks.")), MsgButtons::OK,
           MsgIcon::Exclamation, title);
    return true;
}

bool mnuID_Click(ModelObject* node) {
    if (!node) node = SelectedNode();
    if (!node) return false;
    // Master baskets are not renamed by hand: their sequence window opens instead, and false
    // reports that no name changed.
    if (auto* mb = dynamic_cast<clsMasterBasket*>(node)) {
        if (gTreeEditingHooks().openSequence) gTreeEditingHooks().openSequence(mb);
        return false;
    }
    // The name offered and the name stored are the name itself, without the shown ID.
    const PositionIdsOff idsOff;
    const std::optional<QString> answer = InputBoxEx(Translate(QStringLiteral("Rename")), node->Text(), node->Text());
    if (!answer) return false;
    QString name = answer->trimmed();
    // A name typed and refused is told why; Cancel says nothing.
    if (name.isEmpty()) {
        MsgBox(Translate(QStringLiteral("A name cannot be empty.")), MsgButtons::OK, MsgIcon::Exclamation,
               node->Text());
        return false;
    }
    if (RefuseControlCharacters(name, node->Text())) return false;
    // Backslashes and braces are replaced without asking, so "Tank\{1}" is stored as "Tank/(1)".
    name.replace('\\', '/').replace('{', '(').replace('}', ')');
    // Measured after trimming: two characters are refused, three are accepted.
    if (name.size() <= 2) {
        MsgBox(Translate(QStringLiteral("A name needs more than two characters.")) + QStringLiteral("\r\n") +
                   name,
               MsgButtons::OK, MsgIcon::Exclamation, node->Text());
        return false;
    }
    node->SetText(name);
    // A name given by hand keeps its words when the positions are numbered again.
    if (auto* p = dynamic_cast<clsPosition*>(node)) p->Renamed = true;
    return true;
}

bool mnuDesc_Click(ModelObject* node) {
    if (!node) node = SelectedNode();
    if (!node || !gTreeEditingHooks().editDescription) return false;
    const PositionIdsOff idsOff;
    const std::optional<QString> text = gTreeEditingHooks().editDescription(
        Translate(QStringLiteral("Description for")) + ' ' + node->Text(), node->Description());
    // No value means the edit was cancelled. An empty text is a valid answer and clears the
    // description.
    if (!text) return false;
    node->SetDescription(text->trimmed());
    const qsizetype tab = node->Text().indexOf('\t');
    // Keeps only the part of the name before the first tab.
    if (tab >= 0) node->SetText(node->Text().left(tab).trimmed());
    return true;
}

void ChangeObjectType(ModelObject* node, const QString& type) {
    if (!node || type.isEmpty()) return;
    // Chains, ovens and accessories are named after their positions.
    const PositionIdsOff idsOff;
    if (auto* p = dynamic_cast<clsPosition*>(node)) {
        // Positions take a separate path because a change to or from a chain or an oven also
        // affects times, capacity and neighbouring positions.
        ChangePositionType(p, type);
        return;
    }
    node->SetTyp(type);
    if (Is(node, kAccessory)) {
        // The new type is already stored. Without option 1 the accessory simply keeps its old
        // name.
        if (!TreeOptionChecked(1)) return;
        QString proposed = node->Text();
        if (Is(node->Parent(), kPosition)) proposed = node->Parent()->Text() + QStringLiteral(", ") + Translate(type);
        const std::optional<QString> answer = InputBoxEx(QStringLiteral("Name"), node->Text(), proposed);
        if (!answer) return;
        const QString name = answer->trimmed();
        // A name that is too short or holds control characters leaves the old one in place; the
        // type change stands.
        if (name.size() > 2 && !RefuseControlCharacters(name, node->Text())) node->SetText(name);
    } else if (Is(node, kRobot)) {
        MoveRobotsAndAccessories(false);
        RenameRobots();
    }
}

void ChangeGrip(ModelObject* node, const QString& grip) {
    if (auto* r = dynamic_cast<clsRobot*>(node)) r->SetGrip(grip);
}

void ChangeCodes(ModelObject* node) {
    // Codes are locked while a simulation or the logger runs.
    if (gSimulation || gLoggerRunning) return;
    if (auto* mb = dynamic_cast<clsMasterBasket*>(node)) mb->ChangeCode();
}

void ToggleSpecial(ModelObject* node) {
    if (auto* mb = dynamic_cast<clsMasterBasket*>(node))
        if (!mb->Template) mb->Unique = !mb->Unique;
}

void RenameDescendantsToPositions() {
    const PositionIdsOff idsOff;
    // Each line position renames its own accessories, and the installation then renames the
    // instruments, liquids and maintenances that belong to it.
    for (clsPosition* p : gLinePositions.Objects()) {
        p->RenameAllAccessories();
        if (gInstallation) {
            gInstallation->RenameAllInstruments(p);
            gInstallation->RenameAllLiquids(p);
            gInstallation->RenameAllMaintenances(p);
        }
    }
}

void RenameAllChildrenOf(ModelObject* node) {
    if (!node) return;
    if (FindParentOfClass(node, kPosition) || FindParentOfClass(node, kModule)) RenameDescendantsToPositions();
}

void RenameAllObjects() {
    if (!gInstallation) return;
    gInstallation->RenameAllChildren(nullptr, true);
}

// -- chains, ovens and position IDs -------------------------------------------------------------------

QString ShownIdOf(const clsPosition* position) {
    return position ? position->ShownId() : QString();
}

std::vector<clsPosition*> CreateChain(clsPosition* position) {
    if (!position) return {};
    // Each position takes one ID, so the unused ones limit the chain length. With 60 allowed IDs
    // and 55 positions, up to 5 can be entered, a figure that includes the current position.
    const int freeIds = static_cast<int>(gAllowedPositionIds.size()) - gLinePositions.Count();
    // With fewer than two free IDs no chain can be made: no question that cannot be answered.
    if (freeIds < 2) return {};
    const QString title = Translate(QStringLiteral("Current Position")) + ' ' + position->Text() +
                          QStringLiteral(" (ID = ") + position->ID + ')';
    const QString prompt = Translate(QStringLiteral("A chain will be created starting from the current position.")) +
                           QStringLiteral("  ") + Translate(QStringLiteral("Enter how many positions"));
    const int n = InputNumericValue(title, 2, freeIds, 2, prompt, 1);
    if (n < 2) return {};
    std::vector<ObjectRef<clsPosition>> chain{position};
    position->SetTyp(kChain);
    clsPosition* previous = position;
    for (int i = 1; i < n && previous; ++i) {
        auto next = std::make_unique<clsPosition>();
        next->SetTyp(kChain);
        // Each new position goes directly after the last one, which keeps the chain in line order.
        // If an insertion fails, the loop ends and the chain stays shorter.
        previous = AddObjectNode(previous, tvwNext, std::move(next));
        if (previous) chain.emplace_back(previous);
    }
    // The last position carries the chain motor, but only if at least one position was added.
    if (previous && previous != position) {
        if (std::unique_ptr<ModelObject> motor = CreateObjectOfClass(kAccessory)) {
            motor->SetTyp(QStringLiteral("Chain Motor"));
            AddObjectNode(previous, tvwChild, motor);
        }
    }
    std::vector<clsPosition*> out;
    // Returns the members whose references still hold an object, starting with the given position.
    for (const auto& ref : chain)
        if (clsPosition* p = ref.get()) out.push_back(p);
    return out;
}

bool RemoveChain(clsPosition* first, bool all) {
    if (!first) return false;
    int number = 0;
    // The chain is found through the first position's ID and is a string with one ID per
    // character. A position outside any chain gives an empty string and nothing happens.
    const QString chain = FindChainOfPosition(first->ID, &number);
    if (chain.isEmpty()) return false;
    if (MsgBox(Translate(QStringLiteral("This action will remove the chain")) + ' ' + chain, MsgButtons::OKCancel,
               MsgIcon::Information) == MsgResult::Cancel)
        return false;
    gChains.removeAll(chain);
    // Works from the end towards the start. For a chain "ABCD" with all false, D, C and B are
    // removed and A stays; with all true A goes too.
    for (qsizetype k = chain.size() - 1; k >= (all ? 0 : 1); --k)
        if (clsPosition* p = gLinePositions.Item(QString(chain.at(k)))) {
            // As in ConfirmRemove, the selection is released before its object disappears.
            if (SelectedNode() && (SelectedNode() == p || SelectedNode()->IsDescendantOf(p))) SelectObject(nullptr);
            p->Remove();
        }
    OrderLinePositions();
    return true;
}

void ApplyOvenDefaults(clsPosition* p) {
    if (!p) return;
    p->SetMaxBaskets(10);
    // The factor is read back after setting the capacity, so the times match what was actually
    // stored. With 10 baskets a maximum alarm of 60 becomes 600, while an alarm of 0 stays off.
    // The minimum time is replaced by the default time multiplied by the factor.
    const std::int32_t factor = p->MaxBaskets();
    if (p->MaxProcess() != 0) p->SetMaxProcess(p->MaxProcess() * factor);
    if (p->MinProcess() != 0) p->SetMinProcess(static_cast<double>(p->MinProcess()) * factor);
    p->SetMinTime(DefaultResidenceSeconds() * factor);
}

void OvenBackConversion(clsPosition* p) {
    if (!p) return;
    // At least 1, so the divisions below cannot divide by zero. With 10 baskets an alarm of 605
    // gives 60.5 and is rounded to 60. The capacity is reset last because it is the divisor.
    const double baskets = p->MaxBaskets() > 0 ? p->MaxBaskets() : 1;
    if (p->MaxProcess() != 0) p->SetMaxProcess(RoundEven(p->MaxProcess() / baskets));
    if (p->MinProcess() != 0) p->SetMinProcess(RoundEven(p->MinProcess() / baskets));
    p->SetMinTime(DefaultResidenceSeconds());
    p->SetMaxBaskets(1);
}

// Handles three cases: a change to a chain, a change away from a chain, and a plain change in
// which oven times are scaled up or back. The position is renamed at the end only while the
// installation is not yet defined.
void ChangePositionType(clsPosition* p, const QString& type) {
    if (!p || type.isEmpty()) return;
    ObjectRef<clsPosition> ref(p);
    if (type == kChain) {
        const std::vector<clsPosition*> chain = CreateChain(p);
        // No free IDs or a cancelled question leaves the position with its old type.
        if (chain.empty()) return;
        RefreshTreeStructure(Defined());
        if (!Defined() && gCleaningLine && ref) gCleaningLine->RenameAllPositions(p, true, true);
        const std::int32_t seconds = DefaultResidenceSeconds();
        // Every member starts without a maximum alarm, with the default time as minimum alarm and
        // minimum time, and with room for one basket.
        for (clsPosition* q : chain) {
            q->SetMaxProcess(0);
            q->SetMinProcess(seconds);
            q->SetMinTime(seconds);
            q->SetMaxBaskets(1);
        }
        return;
    }
    if (p->Typ() == kChain) {
        int number = 0;
        const QString chain = FindChainOfPosition(p->ID, &number);
        clsPosition* first = chain.isEmpty() ? nullptr : gLinePositions.Item(QString(chain.at(0)));
        // Leaving a chain dissolves it: the first position survives and takes the new type, the
        // rest are removed. The given position may be among those removed, so only first is used
        // from here on. Without a registered chain the plain change below applies.
        if (first) {
            if (!RemoveChain(first, false)) return;
            // Clears the mark of a name given by hand, so the renaming below can name the position
            // after its new type.
            first->Renamed = false;
            if (type == kOven) ApplyOvenDefaults(first);
            first->SetTyp(type);
            RefreshTreeStructure(Defined());
            if (!Defined() && gCleaningLine) gCleaningLine->RenameAllPositions(first, true, true);
            SelectObject(first);
            return;
        }
    }
    // Must run before SetTyp, as the old type decides whether oven times have to be converted
    // back.
    if (type == kOven)
        ApplyOvenDefaults(p);
    else if (p->Typ() == kOven)
        OvenBackConversion(p);
    p->SetTyp(type);
    RefreshTreeStructure(Defined());
    p->Renamed = false;
    if (!Defined() && gCleaningLine) gCleaningLine->RenameAllPositions(p, true, true);
}

QString PositionIdCaption(const clsPosition* position) {
    return Translate(QStringLiteral("Position ID")) + QStringLiteral(" = ") + ShownIdOf(position) + ' ' +
           Translate(QStringLiteral("Cell")) + QStringLiteral(" = ") + QString::number(position ? position->Cell : 0);
}

bool ChangePositionId(clsPosition* p) {
    if (!p) return false;
    QString freeStored;
    // Collects the allowed IDs not used in the line sequence and keeps the first ten. Only these
    // are accepted below, not every free ID.
    for (const QChar c : gAllowedPositionIds)
        if (!gASSP.contains(c)) freeStored += c;
    freeStored = freeStored.left(10);
    QString freeShown;
    // The user sees and types shown IDs, while the model stores another form. An ID without a
    // shown form is listed as it is.
    for (const QChar c : freeStored) {
        const QChar shown = gPositionIdDictionaries.Shown(c);
        freeShown += shown.isNull() ? c : shown;
    }
    QString prompt = Translate(QStringLiteral("Attention!")) + kCrLf +
                     QStringLiteral("Modifying a position ID has consequences for Logger / Simulation.") + kCrLf +
                     QStringLiteral("Be sure to modify any cell associations in paralell to the modified position ID.") +
                     kCrLf;
    if (p->Transfer != 0)
        prompt += QStringLiteral("This is a transfer position and you will need to modify the program accordingly!") +
                  kCrLf;
    prompt += kCrLf + QStringLiteral("Next 10 available position IDs:") + kCrLf + freeShown;
    const QString title = PositionIdCaption(p) + QStringLiteral(" (") + p->Text() + ')';
    // Remembered before the change, because the closing message shows the old and the new ID.
    const QString oldShown = ShownIdOf(p);
    const std::optional<QString> answer = InputBoxEx(prompt, title, oldShown);
    if (!answer || answer->isEmpty()) return false;
    if (RefuseControlCharacters(*answer, p->Text())) return false;
    const QString id = answer->trimmed();
    // Accepts exactly one character from the list offered. The present ID is normally in the line
    // sequence and so not on the list, which makes an unchanged answer count as no change.
    if (id.size() != 1 || !freeShown.contains(id)) return false;
    // The names carry the old ID while the IDs are shown: take them off and put the new ones on.
    {
        const PositionIdsOff idsOff;
        const QChar stored = gPositionIdDictionaries.Stored(id.at(0));
        p->ID = stored.isNull() ? id : QString(stored);
        OrderLinePositions();
    }
    MsgBox(Translate(QStringLiteral("Position ID has been changed")) + QStringLiteral(": ") + oldShown +
               QStringLiteral(" = > ") + ShownIdOf(p) + kCrLf +
               Translate(QStringLiteral("Do not forget to change the sequences and cell associations accordingly!")),
           MsgButtons::OK, MsgIcon::Information, p->Text());
    return true;
}

void ShowPositionIdsInTree(bool show) {
    for (clsPosition* p : gLinePositions.Objects()) {
        // Any existing "ID: " prefix is taken off before a new one is put on, so repeated calls
        // with show do not stack prefixes. It must match the position's present shown ID, which is
        // why ChangePositionId turns the IDs off while it changes one.
        const QString prefix = ShownIdOf(p) + QStringLiteral(": ");
        QString text = p->Text();
        if (text.startsWith(prefix)) text = text.mid(prefix.size());
        if (show) text = prefix + text;
        p->SetText(text);
    }
}

// -- clicks ------------------------------------------------------------------------------------------

bool InsertClickedPosition(ModelObject* node) {
    auto* p = dynamic_cast<clsPosition*>(node);
    // False tells the caller to treat the click as an ordinary one.
    if (!gSequenceEditing || !p) return false;
    InsertPosition(ShownIdOf(p));
    return true;
}

// Selects the node and returns a word for what the double click means. Inserting, renaming, and
// opening a maintenance or sequence are started here through the hooks or dialogs; for "instrument
// menu", "instruments" and "edit menu" only the word is returned, so the rest is up to the caller.
QString TreeDoubleClick(ModelObject* node) {
    if (!node) return {};
    SelectObject(node);
    const QString c = node->ClassName();
    // Has to come before the list below, which contains positions and would end the click without
    // inserting.
    if (c == kPosition && InsertClickedPosition(node)) return QStringLiteral("insert");
    static const QStringList nothing = {kPosition, kAccessory, QStringLiteral("Control Panel"),
                                        QStringLiteral("Liquid"), QStringLiteral("User Object")};
    if (nothing.contains(c)) return {};
    if (c == QLatin1String("Instrument")) return QStringLiteral("instrument menu");
    if (c == QLatin1String("Maintenance")) {
        if (gTreeEditingHooks().openMaintenance) gTreeEditingHooks().openMaintenance(node);
        return QStringLiteral("maintenance");
    }
    if (c == QLatin1String("Instruments Bus")) return QStringLiteral("instruments");
    if (c == QLatin1String("Cleaning Line") || c == QLatin1String("Installation") || c == QLatin1String("IO Module")) {
        mnuID_Click(node);
        return QStringLiteral("rename");
    }
    if (auto* mb = dynamic_cast<clsMasterBasket*>(node)) {
        if (gTreeEditingHooks().openSequence) gTreeEditingHooks().openSequence(mb);
        return QStringLiteral("sequence");
    }
    return QStringLiteral("edit menu");
}

QString DenominationsText() {
    QString text = Translate(QStringLiteral("Basket position denominations")).toUpper() + kCrLf;
    const std::vector<clsPosition*> positions = gLinePositions.Objects();
    // The help text comes from the first position in the line. With no positions only the heading
    // is returned.
    if (!positions.empty()) text += positions.front()->DenominationHelp();
    return text;
}

} // namespace orbel
