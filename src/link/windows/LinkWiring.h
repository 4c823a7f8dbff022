#pragma once
// The line link's commands and hooks, attached once by the composition root: the main
// window's unloading switches the analysis timer off, a project load refreshes the port
// host, "Show Ports" shows the port host's window.

#include "shell/Event.h"

namespace orbel {

class HookList;
class MainWindowHost;

// What the link needs of the program: the main window and the project-loaded event, which
// the file commands own above this layer.
struct LinkSeams {
    MainWindowHost* mainWindow = nullptr;
    Event<>* afterLoad = nullptr;
};

void AttachLink(const LinkSeams& seams);
// The link's hooks by name with whether each is set.
void ListLinkHooks(HookList& list);

} // namespace orbel
