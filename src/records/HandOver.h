#pragma once
// Basket hand-over between robots and positions: a robot (or the cleaning line's transfer
// carrier) takes a basket from a position or puts it there; the basket's visit closes or
// opens, its holder changes, a full position is reported, and the installation tree shows the
// move through the node images of the robot and the position.

#include <QString>
#include <functional>

namespace orbel {

class clsBasket;
class clsPosition;
class clsRobot;

// What the hand-over asks of the main window (harmless when empty).
struct HandOverHooks {
    // The status-bar panel "Source": in a simulation the time between two unloadings.
    std::function<void(const QString& text)> sourceStatus;
};
HandOverHooks& gHandOverHooks();

// take: the robot takes the basket from the position; else it puts it there. chain: a chain
// conveyor's step moves the basket, not the robot's hook (a take does not load the robot).
void AssignBasket(clsRobot& robot, clsBasket* basket, clsPosition* position, bool take, bool chain);
// Every basket at once: on a take every basket of the position, on a put every carried one.
void AssignBaskets(clsRobot& robot, clsPosition* position, bool take, bool chain);
// The same for the transfer carrier of the cleaning line, driven by robot's program.
void CarrierAssignBasket(clsRobot* robot, clsBasket* basket, clsPosition* position, bool take, bool chain);
void CarrierAssignBaskets(clsRobot* robot, clsPosition* position, bool take, bool chain);
// The description of the full-position alarm.
QString FullPositionText(const clsPosition& position);

} // namespace orbel
