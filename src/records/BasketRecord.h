#pragma once
// A basket's record in the project's logging database, and the ways a basket leaves the
// line. A record (the basket's row, its visits with their values and exposures, its alarms
// and the links to them) is written in one transaction: a failed commit leaves nothing
// half-written, the basket stays in memory and is written again at the next save point.

#include "shell/Event.h"

#include <QString>
#include <functional>

namespace orbel {

struct WalObstacle;

class ModelObject;
class clsBasket;
class clsPosition;
class clsRobot;

enum class BasketSaved {
    Written,
    NotWritten, // nothing to write: no database, or the settings keep such baskets out
    Failed      // the transaction was rolled back; the basket is kept for the next try
};

// Writes one basket; it stays in the line. A basket written unfinished (it never left the
// line) gets its last visit closed and an "Unfinished basket" alarm.
BasketSaved SaveBasket(clsBasket& basket);
// Every basket in the line (a session's end).
void SaveAllBaskets();
// Every basket in the line written and taken out of it; one whose record could not be written
// stays, on no holder, until it is.
void SaveAndRemoveAllBaskets();
// Baskets whose record could not be written earlier, tried again (every save point does).
void RetryUnsavedBaskets();
int UnsavedBasketCount();
// Before the project's database closes (a project closed, the program's end): baskets whose
// record is still unwritten are tried once more, then kept in a side file (beside the
// database, else in the user's folder) and the user is told how many and where. The number
// kept.
int KeepUnwrittenBaskets();
// After the project's database opened: the records kept in its side file are written into
// it (one transaction) and the side file removed; the user is told. The number written.
int WriteInKeptBaskets();
// Says that this user may not create files in the database's folder (where the database must
// make its log and index), names the folder and what to do.
QString FolderRefusesText(const QString& folder);
// Says what keeps the database from its log and index (a folder that refuses them, or a
// directory, FIFO or link where SQLite keeps them), naming the folder or the name and what to
// do; empty when nothing does.
QString WalObstacleText(const WalObstacle& obstacle);

// Takes every basket off the position, else off the robot, else off the transfer carrier:
// each is written; remove: it leaves the line, else it stays as an empty carrier (code 0, no
// visits).
void ClearBasketsAt(clsPosition* position, bool remove, clsRobot* robot);
// A basket is unloaded by ClearBasketsAt, before its record is written: what a window shows of
// it is over, even when the basket stays in the line as an empty carrier.
inline Event<clsBasket&> gBasketUnloading;
// Writes the basket and takes it out of the line (none: nothing).
void SaveAndRemoveBasket(clsBasket* basket);
// While a simulation or the Logger runs: above 100 baskets the ones on no holder are written
// and dropped (but keep); above 100 alarms those that no basket holds.
void CheckNumberOfBasketsAndAlarms(const clsBasket* keep = nullptr);

// The basket window for a basket (one that shows it already is reused); empty until the
// basket window is part of the program: nothing opens.
inline std::function<void(clsBasket*)> gShowBasket;
void ShowBasket(clsBasket* basket);

// A basket's label dropped on an installation tree node, in Supervisor Mode only: on a
// position or a robot the label goes there; on an unloading position the basket is then
// written and leaves the line. True when the label moved.
bool MoveDroppedObject(clsBasket* basket, ModelObject* node);

} // namespace orbel
