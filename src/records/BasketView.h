#pragma once
// What the basket window shows of one basket (its details, alarms, visits and icon) and its
// removal commands, without the window.

#include <QString>
#include <QStringList>

namespace orbel {

class clsBasket;

// "P<code>" (with the remark), created, current position (and conveyor steps in an oven),
// time in line; lines joined by CR LF.
QString BasketDetailsText(const clsBasket& basket);
QStringList BasketAlarmLines(const clsBasket& basket);
QStringList BasketVisitLines(clsBasket& basket);
// "Normal", "Blue" (simulated), "Red" (remark), "Yellow" (code 0): the last that applies.
QString BasketIconName(const clsBasket& basket);
// An entry of an oven's Edit > Baskets: "P", the code in two digits, the name, "Step" and the
// basket's place on the oven's conveyor.
QString ConveyorBasketCaption(const clsBasket& basket);
// Both remove buttons: in a simulation always, else only for a basket on no position and no robot.
bool BasketRemovable(const clsBasket& basket);
// Takes the basket out of the line (written first when save): off its position, its robot's
// carried list and the transfer carrier's list emptied. A basket whose record could not be
// written stays in memory, on no holder, until it is.
void RemoveBasketFromLine(clsBasket* basket, bool save);
// Every basket on no position, robot or transfer carrier leaves the line without a record.
int RemoveAllOrphanBaskets();

} // namespace orbel
