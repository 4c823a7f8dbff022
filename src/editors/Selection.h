#pragma once
// The selected object, shared by the installation tree window and the main graphic: the
// node (gCurrentNode) and its graphic control (gCurrentControl). Whichever view selects an
// object goes through SelectObject; the views and the main window's menu states follow
// through the listeners.

#include <functional>

namespace orbel {

class ModelObject;

// Makes node the selected object (nullptr clears the selection): gCurrentNode becomes the
// node and gCurrentControl its graphic control (nullptr for an object that is not drawn).
// The listeners run afterwards, also when the selection did not change, so that a repeated
// click recomputes the menus. A selection made by a listener while they run is not passed on
// again.
void SelectObject(ModelObject* node);
// The selected node, or nullptr.
ModelObject* SelectedNode();

using SelectionListener = std::function<void(ModelObject* node)>;
// Returns an id for RemoveSelectionListener.
int AddSelectionListener(SelectionListener listener);
void RemoveSelectionListener(int id);

} // namespace orbel
