#pragma once
// The objects' rows in the project's logging database, so that production records can
// name objects after the project has changed. Table "Objects": one row per tree node,
// keyed by the number of its node key ("ix"), with its parent's number ("pix"), its node
// text, its basket count and operating hours (counted classes only) and, once removed,
// its removal date. Every routine does nothing while no logging database is open; database
// errors are passed over and leave the object and the row as they were. Only bound
// parameters reach the database.

#include <QString>
#include <functional>

namespace orbel {

class ModelObject;

// Set while ClearInstallation removes the objects: removals stamp no dates then.
inline bool gClearingInstallation = false;

// The classes whose "BasketCount" and "Operation" are written and read.
bool IsCountedClass(const QString& className);

// Writes (adds or updates) the row of a node. A node without text is first named
// "Node without text".
void WriteObjectRecord(ModelObject* node);
// Writes the rows of every node of the tree, depth first as a save writes them, in one
// transaction: what a project whose database holds no object rows needs, without saving it.
void WriteObjectRecords();
// Stamps the node's row with today's date unless it carries one already.
void MarkObjectRemoved(ModelObject* node);
// After a project's database was opened: counters of the counted objects from their rows;
// rows of nodes the project no longer holds are deleted (removed ones stay) unless
// keepMissing (a file older than its project's latest revision, whose newer revisions share
// the database and still need those rows); an object's hours never exceed the
// installation's (the row is corrected).
void LoadObjectCounters(bool keepMissing = false);

// The maintenance counters are the maintenance objects' own (table "Maintenances"); their
// owner installs these. Empty: nothing is saved or loaded.
inline std::function<void()> gSaveMaintenancesToDatabase;
inline std::function<void()> gLoadMaintenancesFromDatabase;
void SaveMaintenancesToDatabase();
void LoadMaintenancesFromDatabase();

} // namespace orbel
