#pragma once
// Queries over the installation tree and the services that rebuild the derived collections.
// Class names and types compare exactly; tree order is depth first, parent before children.
// A node argument given as nullptr means the root node.

#include "model/objects/ModelObject.h"

#include <QString>
#include <vector>

namespace orbel {

class clsPosition;
class clsRobot;
class clsPanel;
class clsInstrumentsBus;
class clsResponseObject;
class clsAccessory;
class clsMasterBasket;

// Selector of GetObjectsOfClass.
enum ObjectSelector {
    selType = 0,
    selLoadingType = 1,
    selUnloadingType = 2,
    selLoadingMark = 3,
    selUnloadingMark = 4
};

// Objects of class c: without allDepths the direct children of node, with it node itself and
// everything below. node nullptr: the root (none without an installation).
std::vector<ModelObject*> GetObjectsOfClass(const QString& c, ModelObject* node = nullptr,
                                            bool allDepths = false, const QString& t = {},
                                            int selector = selType);
template <class T>
std::vector<T*> ObjectsOfClass(const QString& c, ModelObject* node = nullptr, bool allDepths = false,
                               const QString& t = {}, int selector = selType) {
    std::vector<T*> out;
    for (ModelObject* o : GetObjectsOfClass(c, node, allDepths, t, selector))
        if (auto* p = dynamic_cast<T*>(o)) out.push_back(p);
    return out;
}
// GetObjectsOfClass(c, nullptr, true), kept while the tree's structure stays and no object
// has gone since: a loaded basket asks for the maintenances and the barcode reader of the whole
// installation. Valid until the next change of the tree: a caller that may change it
// walks a copy.
const std::vector<ModelObject*>& InstallationObjectsOfClass(const QString& c);
// The first node of class c below the installation (FirstNodeBelow of gInstallation), from
// the kept list; nullptr without an installation.
ModelObject* FirstInstallationNodeOfClass(const QString& c);
// As GetObjectsOfClass with selector 0; node nullptr: the root of the first node.
std::vector<ModelObject*> CollectNodes(const QString& c, ModelObject* node = nullptr, bool allDepths = false,
                                       const QString& t = {});
// First node below node (not node itself) of class c (and type t when given); a node of class c
// with another type is passed over with its subtree.
ModelObject* FindNodeOfClass(ModelObject* node, const QString& c, const QString& t = {});
// node itself or its nearest ancestor of class c.
ModelObject* FindParentOfClass(ModelObject* node, const QString& c);
// First node in index order (order of adding) of class c.
ModelObject* FirstNodeOfClass(const QString& c);
int NodeLevel(const ModelObject* node);
void ExpandNodeTree(ModelObject* node, bool expanded);
std::vector<clsPanel*> GetControlPanels();
std::vector<ModelObject*> GetMaintenances();
std::vector<ModelObject*> GetInstruments();
QStringList KeysOfNode(const ModelObject* node);
// The node whose object's Control is control (sets gCurrentNode, gCurrentControl).
ModelObject* NodeOfControl(const GraphicControl* control);
std::vector<clsPosition*> GetRespectMaxPositions();

// Orders and numbers the line positions; rebuilds gLinePositions and gASSP. False (nothing
// changed) without a tree or a cleaning line.
bool OrderLinePositions();
// Rebuilds gRobots (numbered 1..) and gExternalLiftouts.
void RenumberRobots();
// gExternalLiftouts anew: the "External Liftout" accessories below the root, in tree order
// (RenumberRobots does it too; an accessory added or retyped since needs it before a make).
void CollectExternalLiftouts();
void CollectResponseObjects();
// First response object of gResponseObjects of accessory, of output (any when nullptr) and
// input index (any when 0).
clsResponseObject* FindResponseObject(const clsAccessory* accessory, const void* output, int inputIndex);
// Counts the IO modules and sets gModuleIOs, gConfigInputs, gConfigOutputs.
void CountIOModules();
std::vector<ModelObject*> GetBusInstruments();
std::vector<ModelObject*> GetUnconnectedInstruments();
// Connects a new instrument to the last instruments bus of the control panel, making a bus
// ("Added Instruments Bus") when there is none. Nothing without a control panel.
void EnsureInstrumentsBus(ModelObject* instrument);
std::vector<clsAccessory*> GetOrdinaryPositionLids();
// The IDs of the positions robot r serves, each once, in line order.
QString PositionsOfRobot(int r);
// Marks the loading and unloading positions from the master baskets; false when the
// master baskets disagree or a group is not closed. The answer and the marks do not depend on
// the order of the master baskets; one whose notation failed (NotationFault) is left out, as
// the make leaves it out, unless it is the edited one.
bool MarkLoadingUnloading(const QString& editedSequence = {}, const clsMasterBasket* edited = nullptr);

} // namespace orbel
