/*
 * Answers questions about the model tree by class name and type, and rebuilds the global
 * collections derived from it. The collecting queries share one test of class, type and mark, and
 * whole-tree answers can be kept until the tree, its root or the installation changes.
 * OrderLinePositions walks the cleaning line and fills gLinePositions and gASSP. The queries on
 * lids, robot positions and loading marks read those globals rather than the tree, so it has to
 * run after positions change and before they are asked. The robot, liftout, response object and IO
 * counts are refreshed in the same way by their own functions.
 */
#include "model/objects/ModelQueries.h"

#include "model/objects/IOConnections.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelHooks.h"
#include "model/objects/ModelTree.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsCleaningLine.h"
#include "model/objects/clsInstallation.h"
#include "model/objects/clsInstrumentsBus.h"
#include "model/objects/clsMasterBasket.h"
#include "model/objects/clsModule.h"
#include "model/objects/clsPanel.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsResponseObject.h"
#include "model/objects/clsRobot.h"
#include "platform/Prompter.h"
#include "shell/Translate.h"

#include <QStringList>

#include <algorithm>
#include <deque>

namespace orbel {

namespace {
// The type t counts only for selType, where an empty t accepts every type; the other selectors
// ignore it. The two mark selectors need a real clsPosition, so an object of another C++ class is
// refused even if its class name matches.
bool Selected(const ModelObject* o, const QString& c, const QString& t, int s) {
    if (o->ClassName() != c) return false;
    const auto* p = dynamic_cast<const clsPosition*>(o);
    switch (s) {
    case selType:
        return t.isEmpty() || o->Typ() == t;
    case selLoadingType:
        return o->Typ() == QLatin1String("Loading");
    case selUnloadingType:
        return o->Typ() == QLatin1String("Unloading");
    case selLoadingMark:
        return p && p->Loading;
    case selUnloadingMark:
        return p && p->Unloading;
    default:
        return false;
    }
}

// The root above the installation when there is one, otherwise the root of the tree's first node.
ModelObject* RootNode() {
    return gInstallation ? static_cast<ModelObject*>(gInstallation)->Root() : gNodes().Root();
}
} // namespace

std::vector<ModelObject*> GetObjectsOfClass(const QString& c, ModelObject* node, bool allDepths,
                                            const QString& t, int selector) {
    std::vector<ModelObject*> out;
    if (!node) {
        // Without an installation the answer is empty even if the tree holds nodes; CollectNodes
        // is the query that still searches then.
        if (!gInstallation) return out;
        node = RootNode();
    }
    if (allDepths) {
        // Walk visits node itself too, so a node of class c is part of its own result here, unlike
        // in the branch for direct children.
        node->Walk([&](ModelObject* o) {
            if (Selected(o, c, t, selector)) out.push_back(o);
        });
    } else {
        for (ModelObject* o : node->Children())
            if (Selected(o, c, t, selector)) out.push_back(o);
    }
    return out;
}

namespace {
// The lists of InstallationObjectsOfClass, one per class asked, all dropped together when the
// tree or the installation changed.
struct InstallationClassLists {
    bool made = false;
    std::uint64_t revision = 0;
    std::uint64_t destroyed = 0;
    const clsInstallation* installation = nullptr;
    const ModelObject* root = nullptr;
    // A deque: a list handed out stays where it is while others are added.
    std::deque<std::pair<QString, std::vector<ModelObject*>>> lists;
};
} // namespace

// Returns a reference into the static store. The first request for a class walks the tree; later
// ones find the list by name. Only changes that move one of the compared values drop the lists, so
// a class with no objects is kept as an empty list too.
const std::vector<ModelObject*>& InstallationObjectsOfClass(const QString& c) {
    static InstallationClassLists kept;
    const ModelObject* root = gInstallation ? RootNode() : nullptr;
    // A change of structure raises gModelRevision, but an object can also go or the installation
    // be swapped, so all four values are compared. A stale list would hand out pointers to objects
    // that are gone.
    if (!kept.made || kept.revision != gModelRevision || kept.destroyed != gWeakTargetsDestroyed ||
        kept.installation != gInstallation || kept.root != root) {
        kept.lists.clear();
        kept.revision = gModelRevision;
        kept.destroyed = gWeakTargetsDestroyed;
        kept.installation = gInstallation;
        kept.root = root;
        kept.made = true;
    }
    for (const auto& [name, list] : kept.lists)
        if (name == c) return list;
    kept.lists.emplace_back(c, GetObjectsOfClass(c, nullptr, true));
    return kept.lists.back().second;
}

ModelObject* FirstInstallationNodeOfClass(const QString& c) {
    if (!gInstallation) return nullptr;
    const ModelObject* installation = gInstallation;
    // The kept list starts at the root, which can lie above the installation, so nodes outside the
    // installation's own subtree are passed over.
    for (ModelObject* o : InstallationObjectsOfClass(c))
        if (o->IsDescendantOf(installation)) return o;
    return nullptr;
}

std::vector<ModelObject*> CollectNodes(const QString& c, ModelObject* node, bool allDepths,
                                       const QString& t) {
    // Falls back to the tree's own root and needs no installation, which is where this differs
    // from GetObjectsOfClass.
    if (!node) node = gNodes().Root();
    if (!node) return {};
    std::vector<ModelObject*> out;
    if (allDepths) {
        node->Walk([&](ModelObject* o) {
            if (Selected(o, c, t, selType)) out.push_back(o);
        });
    } else {
        for (ModelObject* o : node->Children())
            if (Selected(o, c, t, selType)) out.push_back(o);
    }
    return out;
}

// Goes down into each child before its next sibling, so a deep match under the first child wins
// over a direct child that comes later.
ModelObject* FindNodeOfClass(ModelObject* node, const QString& c, const QString& t) {
    if (!node) return nullptr;
    for (ModelObject* child : node->Children()) {
        if (child->ClassName() == c) {
            if (t.isEmpty() || child->Typ() == t) return child;
            continue;
        }
        if (ModelObject* found = FindNodeOfClass(child, c, t)) return found;
    }
    return nullptr;
}

ModelObject* FindParentOfClass(ModelObject* node, const QString& c) {
    for (ModelObject* n = node; n; n = n->Parent())
        if (n->ClassName() == c) return n;
    return nullptr;
}

ModelObject* FirstNodeOfClass(const QString& c) {
    for (ModelObject* n : gNodes().Nodes())
        if (n->ClassName() == c) return n;
    return nullptr;
}

// Counts the ancestors: a root gives 0, its child 1. A null node gives 0 as well.
int NodeLevel(const ModelObject* node) {
    int level = 0;
    for (const ModelObject* p = node ? node->Parent() : nullptr; p; p = p->Parent())
        ++level;
    return level;
}

void ExpandNodeTree(ModelObject* node, bool expanded) {
    if (node) node->Walk([&](ModelObject* o) { o->SetExpanded(expanded); });
}

// Only direct children of the root are found, because allDepths stays false.
std::vector<clsPanel*> GetControlPanels() {
    return ObjectsOfClass<clsPanel>(clsPanel::kClassName);
}

// Returns a copy of the kept list, so the caller may change the tree while going through it.
std::vector<ModelObject*> GetMaintenances() {
    if (!gInstallation) return {};
    return InstallationObjectsOfClass(QStringLiteral("Maintenance"));
}

std::vector<ModelObject*> GetInstruments() {
    return GetObjectsOfClass(QStringLiteral("Instrument"), nullptr, true);
}

// A node entered under several keys in gDPUInputs gives all of them, in the order of that
// collection; a null node gives none.
QStringList KeysOfNode(const ModelObject* node) {
    QStringList out;
    for (int i = 0; i < gDPUInputs.Count(); ++i)
        if (node && gDPUInputs.At(i) == node) out << gDPUInputs.KeyAt(i);
    return out;
}

ModelObject* NodeOfControl(const GraphicControl* control) {
    // gCurrentControl follows every call, even with null or a control that no node has.
    // gCurrentNode is set only on a match and otherwise keeps its former value.
    gCurrentControl = control;
    if (!control) return nullptr;
    for (ModelObject* n : gNodes().Nodes())
        if (n->Control() == control) {
            gCurrentNode = n;
            return n;
        }
    return nullptr;
}

// Reads gLinePositions, so positions added since the last OrderLinePositions are not seen.
std::vector<clsPosition*> GetRespectMaxPositions() {
    std::vector<clsPosition*> out;
    for (clsPosition* p : gLinePositions.Objects())
        if (p->RespectMax() > 0) out.push_back(p);
    return out;
}

// Positions are numbered from 1 in tree order below the cleaning line. In a defined installation
// the IDs stay and gASSP is those IDs joined; otherwise the IDs are dealt out from
// gAllowedPositionIds. The collection is built locally and replaces gLinePositions only once it is
// complete.
bool OrderLinePositions() {
    if (!gInstallation || gNodes().Count() == 0) return false;
    clsCleaningLine* line = gInstallation->CleaningLine();
    if (!line) return false;
    const bool defined = gInstallation->Defined;
    KeyedRefs<clsPosition> positions;
    QString sequence;
    int k = 0;
    for (clsPosition* p : ObjectsOfClass<clsPosition>(clsPosition::kClassName, line, true)) {
        ++k;
        const ModelObject* parent = p->Parent();
        p->Carrello = parent && parent->Typ() == QLatin1String("Carello");
        p->LineIndex = k;
        if (defined) {
            sequence += p->ID;
        } else if (p->ID.isEmpty() || gAllowedPositionIds.contains(p->ID)) {
            p->ID = gAllowedPositionIds.mid(k - 1, 1);
        }
        // A position whose ID is outside the alphabet (or beyond it) keeps a unique key.
        if (p->ID.isEmpty() || positions.Contains(p->ID)) {
            QString key;
            for (const QChar ch : gAllowedPositionIds)
                if (!positions.Contains(ch)) {
                    key = ch;
                    break;
                }
            if (key.isEmpty()) key = QStringLiteral("#%1").arg(k);
            positions.Add(key, p);
        } else {
            positions.Add(p->ID, p);
        }
    }
    gLinePositions = positions;
    // With three positions and no defined installation this is the first three allowed characters.
    // The default master basket then gets the same sequence, so it visits the positions in line
    // order.
    gASSP = defined ? sequence : gAllowedPositionIds.left(k);
    if (clsMasterBasket* m = gInstallation->GetDefaultMasterBasket()) m->SetSequence(gASSP);
    return true;
}

// Robots are the direct children of the root, numbered in tree order. Starting again from 1 closes
// the gap a removed robot leaves, so an id may change with each call.
void RenumberRobots() {
    gRobots.Clear();
    int id = 0;
    for (clsRobot* r : ObjectsOfClass<clsRobot>(QStringLiteral("Robot"))) {
        gRobots.Add(r);
        if (GraphicControl* c = r->Control()) c->LabelToFront();
        r->id = ++id;
        r->MoveGrip();
    }
    CollectExternalLiftouts();
}

void CollectExternalLiftouts() {
    gExternalLiftouts.Clear();
    // The null node with allDepths searches the whole tree, but only while there is an
    // installation; without one the collection ends up empty.
    for (clsAccessory* a : ObjectsOfClass<clsAccessory>(QStringLiteral("Accessory"), nullptr, true,
                                                        QStringLiteral("External Liftout")))
        gExternalLiftouts.Add(a);
}

// Gathers the response objects accessory by accessory in tree order. FindResponseObject searches
// this collection and returns its first match, so it sees only what was there at the last call.
void CollectResponseObjects() {
    gResponseObjects.Clear();
    for (clsAccessory* a : ObjectsOfClass<clsAccessory>(QStringLiteral("Accessory"), nullptr, true))
        for (clsResponseObject* r : a->ResponseObjects())
            gResponseObjects.Add(r);
}

clsResponseObject* FindResponseObject(const clsAccessory* accessory, const void* output, int inputIndex) {
    // Outputs are compared by address, so the caller has to pass the same object pointer that the
    // response object refers to.
    for (clsResponseObject* r : gResponseObjects.Objects())
        if (r->Parent.get() == accessory && (!output || static_cast<const void*>(r->Output.get()) == output) &&
            (inputIndex == 0 || r->InputIndex == inputIndex))
            return r;
    return nullptr;
}

// Each module adds 8 inputs and 8 outputs to the gUnitIOs: 3 modules give gModuleIOs 24 and
// gUnitIOs + 24 for both totals. The menus are updated last, once the new totals stand.
void CountIOModules() {
    const int n = static_cast<int>(GetObjectsOfClass(QStringLiteral("IO Module"), nullptr, true).size());
    gModuleIOs = 8 * n;
    gConfigInputs = gUnitIOs + 8 * n;
    gConfigOutputs = gConfigInputs;
    HookUpdateValueMenus();
}

namespace {
std::vector<clsInstrumentsBus*> PanelBuses() {
    clsPanel* panel = gInstallation ? gInstallation->Panel() : nullptr;
    // Needed because a null node would make the query below start at the root instead of finding
    // nothing.
    if (!panel) return {};
    return ObjectsOfClass<clsInstrumentsBus>(QStringLiteral("Instruments Bus"), panel);
}
} // namespace

// The instruments connected to the panel's first bus. Without a panel or bus it falls back to
// every instrument of the installation.
std::vector<ModelObject*> GetBusInstruments() {
    clsPanel* panel = gInstallation ? gInstallation->Panel() : nullptr;
    if (panel)
        if (auto* bus =
                dynamic_cast<clsInstrumentsBus*>(FindNodeOfClass(panel, QStringLiteral("Instruments Bus"))))
            return bus->Connections.Objects();
    return GetInstruments();
}

// An instrument counts as connected if any bus directly under the panel holds it. With no bus, all
// instruments are returned.
std::vector<ModelObject*> GetUnconnectedInstruments() {
    auto buses = PanelBuses();
    std::vector<ModelObject*> out;
    for (ModelObject* i : GetInstruments()) {
        bool connected = false;
        for (clsInstrumentsBus* b : buses)
            if (b->Connections.Contains(i)) connected = true;
        if (!connected) out.push_back(i);
    }
    return out;
}

void EnsureInstrumentsBus(ModelObject* instrument) {
    clsPanel* panel = gInstallation ? gInstallation->Panel() : nullptr;
    if (!panel || !instrument) return;
    auto buses = PanelBuses();
    if (buses.empty()) {
        auto bus = CreateObjectOfClass(QStringLiteral("Instruments Bus"));
        if (!AddObjectNode(panel, tvwChild, bus)) return;
        MsgBox(Translate(QStringLiteral("Added Instruments Bus")), MsgButtons::OK, MsgIcon::Information);
        // The list taken before the insertion is still empty, so it is read again to get the new
        // bus from the tree. The check after it protects the back() below.
        buses = PanelBuses();
        if (buses.empty()) return;
    }
    // Connects only an instrument that is already in the tree and on no bus, so calling this twice
    // does not connect it twice.
    auto unconnected = GetUnconnectedInstruments();
    if (std::find(unconnected.begin(), unconnected.end(), instrument) != unconnected.end())
        buses.back()->ConnectTo(instrument);
}

namespace {
// The ID of the first treatment position from the default master basket's sequence.
QString FirstTreatmentId() {
    clsMasterBasket* m = gInstallation ? gInstallation->GetDefaultMasterBasket() : nullptr;
    if (!m) return {};
    const QString s = m->Sequence();
    // The first treatment is the character after the loading: "123" gives "2", and "(10)23" gives
    // "2" because the whole group is one loading. An unclosed group or a missing second character
    // gives an empty string.
    if (s.startsWith('(')) {
        int close = s.indexOf(')');
        return close >= 0 ? s.mid(close + 1, 1) : QString();
    }
    return s.mid(1, 1);
}
} // namespace

// Leaves out hot air positions, the first treatment position and positions with a Transfer above
// 0. For each remaining position the "Lid" accessories come before the "Internal Lid" ones, at any
// depth below it.
std::vector<clsAccessory*> GetOrdinaryPositionLids() {
    std::vector<clsAccessory*> out;
    const QString first = FirstTreatmentId();
    for (clsPosition* p : gLinePositions.Objects()) {
        if (p->Typ() == QLatin1String("Hot Air") || (!first.isEmpty() && p->ID == first) || p->Transfer > 0)
            continue;
        for (const char* t : {"Lid", "Internal Lid"})
            for (clsAccessory* a :
                 ObjectsOfClass<clsAccessory>(QStringLiteral("Accessory"), p, true, QString::fromLatin1(t)))
                out.push_back(a);
    }
    return out;
}

QString PositionsOfRobot(int r) {
    // One blank slot per line position; each ID is written into its own slot, which both sorts and
    // removes repeats. With gASSP "12345" and a robot sequence "4(2)4" the text becomes " 2 4 "
    // and then "24".
    QString text(gASSP.size(), ' ');
    if (gInstallation)
        for (clsMasterBasket* m : gInstallation->GetAllMasterBaskets()) {
            QString s = m->RobotSequence(r);
            for (const char* ch : {"(", ")", "*", "[", "]"})
                s.remove(QString::fromLatin1(ch));
            for (const QChar c : s) {
                int at = gASSP.indexOf(c);
                if (at >= 0) text[at] = c;
            }
        }
    text.remove(' ');
    return text;
}

namespace {
// A group's positions in the line's order: "(10)" and "(01)" are the same loadings.
QString InLineOrder(QString ids) {
    // With gASSP "0123" both "10" and "01" become "01", so groups compare equal whatever order
    // they were written in. IDs that are not in gASSP have index -1 and come first.
    std::sort(ids.begin(), ids.end(), [](QChar a, QChar b) { return gASSP.indexOf(a) < gASSP.indexOf(b); });
    return ids;
}
} // namespace

// Positions are looked up in gLinePositions by ID, so OrderLinePositions must have run before. Old
// marks are cleared first, whatever the answer turns out to be, and without an installation
// clearing them is all that happens.
bool MarkLoadingUnloading(const QString& editedSequence, const clsMasterBasket* edited) {
    for (clsPosition* p : gLinePositions.Objects())
        p->Loading = p->Unloading = false;
    auto mark = [](const QString& ids, bool loading) {
        for (const QChar c : ids)
            if (clsPosition* p = gLinePositions.Item(QString(c)))
                (loading ? p->Loading : p->Unloading) = true;
    };
    if (!gInstallation) return true;
    // Every treatment starts at the same loadings. It ends at the same unloadings, or at some
    // of another's multiple unloading: each basket is put on one of them, and the widest
    // group holds them all. The answer is one for the treatments as a set, whatever their
    // order: every treatment is read, and the widest group is looked for once all are known
    // (a running widest group would refuse "3" then "4" before it met "(34)"). A treatment
    // the make leaves out (its notation fails) neither refuses nor lets a line through, and
    // marks nothing: no program is written for it.
    QString firstLoading;
    bool haveLoading = false, match = true;
    QStringList unloadings;
    for (clsMasterBasket* m : gInstallation->GetAllMasterBaskets()) {
        if (m != edited && !m->NotationFault.isEmpty()) continue;
        const QString s = m == edited ? editedSequence : m->Sequence();
        QString loading, unloading;
        // A leading group is the set of loadings: "(12)34" closes at index 3, so mid(1, 2) gives
        // "12". Groups are marked as they are read and stay marked even if the answer is false; a
        // single loading is marked only at the end.
        if (s.startsWith('(')) {
            const qsizetype close = s.indexOf(')', 1);
            if (close < 0) {
                match = false;
                continue;
            }
            loading = s.mid(1, close - 1);
            mark(loading, true);
        } else {
            loading = s.left(1);
        }
        if (!haveLoading) {
            firstLoading = loading;
            haveLoading = true;
        } else if (InLineOrder(loading) != InLineOrder(firstLoading)) {
            match = false;
        }
        // A trailing group is the set of unloadings: in "12(34)" the bracket opens at index 2 and
        // the size is 6, so mid(3, 2) gives "34".
        if (s.endsWith(')')) {
            const qsizetype open = s.lastIndexOf('(');
            if (open < 0) {
                match = false;
                continue;
            }
            unloading = s.mid(open + 1, s.size() - open - 2);
            mark(unloading, false);
        } else {
            unloading = s.right(1);
        }
        unloadings << unloading;
    }
    if (!match) return false;
    // Collects every unloading once, then looks for one group containing them all. "3", "4" and
    // "34" give "34", which the third contains; "3" and "4" alone have no such group and are
    // refused. If no treatment was read, the list is empty and the answer is false too.
    QString all;
    for (const QString& unloading : unloadings)
        for (const QChar c : unloading)
            if (!all.contains(c)) all += c;
    const auto widest = std::find_if(unloadings.cbegin(), unloadings.cend(), [&all](const QString& unloading) {
        return std::all_of(all.begin(), all.end(), [&unloading](QChar c) { return unloading.contains(c); });
    });
    if (widest == unloadings.cend()) return false;
    mark(firstLoading, true);
    mark(*widest, false);
    return true;
}

} // namespace orbel
