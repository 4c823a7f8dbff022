#pragma once
// The main routine of a robot: the subroutine every basket-code program calls over and over.
// It visits the robot's positions from the end of the treatment backwards, so that a basket
// further down the line moves before a new one is taken, and for each position writes the
// take choice; around that it keeps the FIFO counters, starts chains, waits for ovens,
// checks transfer positions and loading, and at the end leaves while a served position
// still holds a basket, else sends the robot to its waiting position to wait for one.

#include <QChar>
#include <QString>
#include <QStringList>

namespace orbel {

class clsMasterBasket;
class clsPosition;

// The FIFO groups (member IDs, line order inside each group) of the robot being generated,
// each once, in the order met. The movement procedure reads them too.
inline QStringList gRobotFifos;
// "Reduced number of movements: a => b" when merging shortened the robot's movements, else
// empty; kept for the treatment information.
inline QString gReducedMovementsText;

// Generates the main routines of gMakeRobot (one per priority group), the FIFO counters'
// decrement, the oven subroutines, "Basket on Loading?", the serviced-positions check, and
// puts the calls of the main routines into the basket-code programs.
void MakeMainRoutine();

// In each basket-code program of one of the representative's codes, the message of an
// undefined code and the programmed stop give way to the call of the main routine.
void InsertMainRoutineCalls(clsMasterBasket* representative, int subNumber, const QString& title);

// With a grip that keeps the basket on the hook, gMakeRobot's main routine leaves at this
// position while one of the robot's positions still holds a basket: at the places its new
// baskets come from (robot 1's loadings, a later robot's hand-overs), so that it takes no
// new basket while it keeps one.
bool LeavesWhileABasketIsKeptAt(const clsPosition* p);

// The SUB "Check if serviced positions are empty" (made once per robot) and its call line.
QString MakeServicedPositionsCheck();

// When gMakeRobot has an input of the given action wired to the position: the alarm
// subroutine of that position and phrase (made once) and the two lines that call it.
// Empty when there is no such input.
QString MakeInputAlarmCall(QChar positionId, const QString& messagePhrase, const QString& inputAction);

} // namespace orbel
