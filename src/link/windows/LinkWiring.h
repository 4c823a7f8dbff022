#pragma once
// The line link's commands and hooks, attached once by the composition root: the main
// window's unloading switches the analysis timer off, a project load refreshes the port
// host, "Show Ports" shows the port host's window.

#include <QString>
#include <functional>

class QWidget;

namespace orbel {

class HookList;

// What the link needs of the main window.
struct LinkSeams {
    QWidget* mainWindow = nullptr;
    // Seams several subsystems use: the link composes its part with what is set there.
    std::function<void()>* onUnload = nullptr;
    std::function<void()>* afterLoad = nullptr;
    std::function<void(const QString& id, std::function<void()> command)> setCommand;
};

void AttachLink(const LinkSeams& seams);
// The link's hooks by name with whether each is set.
void ListLinkHooks(HookList& list);

} // namespace orbel
