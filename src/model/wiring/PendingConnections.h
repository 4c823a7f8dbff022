#pragma once
// Whether the installation's inputs and outputs may still wait for connections: objects were
// added or removed, or changed their kind, since the connections were last made or since the
// project was last loaded or saved (a save takes the connections as they are). Changes that
// never reach the connections, such as a robot's model or gripping device, a name, a place
// on the drawing or a setting, leave them as they were.

#include <QString>

namespace orbel {

// The objects of the tree as the connections see them: one line per object in tree order
// with its key, class, kind (not a robot's: its model decides its movements, never its
// connections) and its parent's key. IO modules are left out: the default connections
// remove and make them anew.
QString WiredItemsText();
// The objects as they are now count as connected (after a load, a save and the default
// connections).
void TakeConnectionsAsCurrent();
// Objects were added, removed or changed their kind since then.
bool ConnectionsPending();

} // namespace orbel
