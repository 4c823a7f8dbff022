/*
 * Builds a new project from two numbers the user enters, and copies or moves nodes within the
 * object tree. NewInstallation clears the old project, asks for the counts, lets
 * BuildNewInstallation create the tree and then calls the hooks for layout and menus. CopyNodeTo
 * checks the target and then either duplicates the subtree through CopySubtree or takes the node
 * out and inserts it elsewhere. Both ways run with gLoadingInstallation set.
 */
#include "model/installation/NewInstallation.h"

#include "model/installation/ClearInstallation.h"
#include "model/installation/GeneratorOptions.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelHooks.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/ModelTree.h"
#include "model/objects/PositionIds.h"
#include "model/objects/clsInstallation.h"
#include "model/objects/clsMasterBasket.h"
#include "model/queries/InstallationServices.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"
#include "shell/VersionText.h"

#include <algorithm>

namespace orbel {

NewInstallationHooks& gNewInstallationHooks() {
    static NewInstallationHooks hooks;
    return hooks;
}

namespace {

void Call(const std::function<void()>& f) {
    if (f) f();
}

// Creates an object of the class, sets its type while it has no node (the setter only
// stores it then) and hangs it in as the last child of parent.
ModelObject* AddNew(const QString& className, ModelObject* parent, const QString& typ = {}) {
    std::unique_ptr<ModelObject> o = CreateObjectOfClass(className);
    if (!o) return nullptr;
    if (!typ.isEmpty()) o->SetTyp(typ);
    return AddObjectNode(parent, tvwChild, o);
}

// The tree grows from the top down, because each object needs its parent's node: the root, then
// master basket, control panel, robots and cleaning line below it, and the positions below the
// line. Returns false when the root or the line could not be created.
bool BuildNewInstallation(int robots, int positions) {
    std::unique_ptr<ModelObject> rootObj = CreateObjectOfClass(clsInstallation::kClassName);
    ModelObject* root = AddObjectNode(nullptr, tvwLast, rootObj);
    if (!root) return false;
    root->SetExpanded(true);

    auto mbObj = CreateObject<clsMasterBasket>(clsMasterBasket::kClassName);
    mbObj->Template = true;
    mbObj->SetCodes(Translate(QStringLiteral("Template")));
    AddObjectNode(root, tvwChild, std::move(mbObj));

    AddNew(QStringLiteral("Control Panel"), root);
    for (int k = 0; k < robots; ++k)
        AddNew(QStringLiteral("Robot"), root);
    ModelObject* line = AddNew(QStringLiteral("Cleaning Line"), root);
    if (!line) return false;
    line->SetExpanded(true);

    // There is at least one position more than there are robots. With 4 robots and 3 positions
    // entered, m is 5: Loading, three tanks, Unloading. With 1 robot and 3 positions it stays 3,
    // with one tank between the ends.
    const int m = std::max(positions, robots + 1);
    AddNew(QStringLiteral("Position"), line, QStringLiteral("Loading"));
    for (int k = 0; k < m - 2; ++k)
        AddNew(QStringLiteral("Position"), line, QStringLiteral("Tank"));
    AddNew(QStringLiteral("Position"), line, QStringLiteral("Unloading"));
    return true;
}

} // namespace

bool NewInstallation() {
    auto& hooks = gNewInstallationHooks();
    gRobotsWidth = 0; // "Less than one Position Width"
    // Runs before the questions, so cancelling either of them leaves the program without an
    // installation. It also resets gLatestRevisionOpen and gUsesLongSequence, which is why both
    // are set only afterwards.
    ClearInstallation();
    gLatestRevisionOpen = kTrue;
    Call(hooks.selectFirstProgrammerVersion);
    Call(hooks.enableControls);
    gUsesLongSequence = true;

    bool built = false;
    // Counts: "1.5" robots is refused, never made 2.
    const auto robots =
        HookInputNumericValue(Translate(QStringLiteral("Number of Robots")), QString(), 1, 16, 1, 1, true);
    // The second question is asked only when the first was answered; otherwise positions stays
    // empty and nothing is built.
    const auto positions =
        robots ? HookInputNumericValue(Translate(QStringLiteral("Number of Basket Positions")),
                                       Translate(QStringLiteral("Loading and Unloading included!")), 3, 100,
                                       3, 1, true)
               : std::nullopt;
    if (robots && positions) {
        HookSetBusy(true);
        built = BuildNewInstallation(static_cast<int>(*robots), static_cast<int>(*positions));
        if (built) {
            // These steps work on the finished tree, so they wait until the build has succeeded.
            Call(hooks.layoutNewInstallation);
            if (clsMasterBasket* t = GetDefaultMasterBasket()) t->SetSequence(gASSP);
            Call(hooks.setPortMenus);
            Call(hooks.populateRotationTimes);
            if (gInstallation) gInstallation->RenameAllChildren(gInstallation, false);
            gFileProducedWith = VersionText(true, false, true);
        }
    }
    // Runs on every outcome, after a cancelled question too, so that the controls match the tree
    // as it now is.
    Call(hooks.enableControls);
    HookSetBusy(false);
    // Comes after the busy state has ended, as the user is expected to work with the settings.
    if (built) Call(hooks.showProjectSettings);
    return built;
}

namespace {

// Sets a flag for the life of the scope and leaves it false afterwards.
struct LoadingScope {
    LoadingScope() { gLoadingInstallation = kTrue; }
    ~LoadingScope() { gLoadingInstallation = kFalse; }
};

// Copies one node, then calls itself for the children with the new node as parent, so the copy has
// the shape of the source. Returns the top of the copy, or nullptr when its object or node could
// not be created. The result for a child is not checked: a child that fails is left out with its
// branch, and its siblings are still copied.
ModelObject* CopySubtree(ModelObject* source, int relationship, ModelObject* relative) {
    const QString text = source->Text();
    std::unique_ptr<ModelObject> obj = CreateObjectOfClass(source->ClassName());
    if (!obj) return nullptr;
    obj->SetTyp(source->Typ());
    ModelObject* copy = AddObjectNode(relative, relationship, obj, Translate(source->Typ()), true);
    if (!copy) return nullptr;
    source->CopyObject(copy);

    copy->SetImage(source->Image());
    GraphicControl* from = source->Control();
    GraphicControl* to = copy->Control();
    // Needs a control on both sides. The styles are set before GraphicChanged announces them, and
    // Move then gives the copy the source's place and size.
    if (from && to) {
        to->Stretch = from->Stretch;
        to->BackStyle = from->BackStyle;
        to->BackColor = from->BackColor;
        to->BorderStyle = from->BorderStyle;
        copy->GraphicChanged();
        copy->Move(from->label.Left, from->label.Top, from->label.Width, from->label.Height);
    }
    copy->SetExpanded(source->Expanded());
    // Set after CopyObject and Move, so that the copy ends with the text the source had at the
    // start.
    copy->SetText(text);
    for (ModelObject* child : source->Children())
        CopySubtree(child, tvwChild, copy);
    return copy;
}

} // namespace

// Puts source beside or under relative, as a copy or by moving it. Returns the copy or the moved
// node, and nullptr when the source has no node or the target is not allowed. The node itself as
// relative passes the subtree test and is judged by the relationship: as its own child it is
// refused, beside itself it can be copied, and a move there changes nothing.
ModelObject* CopyNodeTo(ModelObject* source, int relationship, ModelObject* relative, bool copy) {
    if (!source || !source->HasNode()) return nullptr;
    // A node cannot go into its own subtree (a copy would copy itself without end).
    if (relative && relative != source && relative->IsDescendantOf(source)) return nullptr;
    if (relative == source && relationship == tvwChild) return nullptr;
    LoadingScope loading;
    if (copy) return CopySubtree(source, relationship, relative);
    if (relative == source) return source; // beside itself: already there

    // The relative must be in the tree before the source is taken out of it.
    if (relative && !relative->HasNode()) return nullptr;
    const bool expanded = source->Expanded();
    // From here until Insert the object is held by taken and not by the tree. The expanded state
    // is read before this and set again once the node has its new place.
    std::unique_ptr<ModelObject> taken = gNodes().Take(source);
    ModelObject* moved = gNodes().Insert(relative, relationship, taken);
    if (!moved) return nullptr;
    moved->SetExpanded(expanded);
    return moved;
}

} // namespace orbel
