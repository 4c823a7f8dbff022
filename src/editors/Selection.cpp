/*
 * Stores the selected node with its control and announces the selection to listeners, except while
 * an announcement is already running.
 */
#include "editors/Selection.h"

#include "model/objects/ModelGlobals.h"

#include <map>

namespace orbel {

namespace {
std::map<int, SelectionListener>& Listeners() {
    // Allocated on first use and never freed, so listeners can register or leave during static
    // construction and destruction.
    static auto* listeners = new std::map<int, SelectionListener>;
    return *listeners;
}
int gNextListenerId = 0;
bool gNotifying = false;
} // namespace

void SelectObject(ModelObject* node) {
    gCurrentNode = node;
    gCurrentControl = node ? node->Control() : nullptr;
    if (gNotifying) return;
    // The destructor clears the flag even when a listener throws.
    struct Notifying {
        Notifying() { gNotifying = true; }
        ~Notifying() { gNotifying = false; }
    } notifying;
    // A copy: a listener may remove itself.
    const auto listeners = Listeners();
    for (const auto& [id, listener] : listeners)
        if (listener) listener(node);
}

ModelObject* SelectedNode() {
    return gCurrentNode.get();
}

int AddSelectionListener(SelectionListener listener) {
    const int id = ++gNextListenerId;
    Listeners()[id] = std::move(listener);
    return id;
}

void RemoveSelectionListener(int id) {
    Listeners().erase(id);
}

} // namespace orbel
