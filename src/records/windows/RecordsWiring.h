#pragma once
// The production records' hooks, attached once by the composition root: clearing the
// installation removes the baskets and the alarms, saving the project writes and empties the
// alarms, the alarm sounds play from the main window's "Audible Alarms" and the open visits
// follow the accessories.

#include <QString>
#include <functional>

namespace orbel {

class HookList;
class MainWindowHost;

struct RecordsSeams {
    MainWindowHost* mainWindow = nullptr;
    // The sound files of the installation's "Sounds" folder, as start-up found them.
    const QString* triggerSound = nullptr;
    const QString* resetSound = nullptr;
    // The project opening's steps that the logging database takes (the file commands' hooks).
    std::function<void()>* fillPostIndex = nullptr;
    std::function<void()>* checkDatabaseSize = nullptr;
    // "Change Supervisor Password" works on closed databases: the project is left (after the
    // question to save it; false: cancelled) and the most recent one opened again afterwards.
    std::function<bool()> leaveProject;
    std::function<void()> reopenProject;
};

void AttachRecords(const RecordsSeams& seams);
void ListRecordsHooks(HookList& list);

} // namespace orbel
