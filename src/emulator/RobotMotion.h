#pragma once
// The robot's move on the main graphic for as long as the real robot takes: a move to a
// coordinate starts the animation, the robot timers step it 45 twips at a time and end it at
// its target; a trolley that overlaps its neighbour raises collision alarms; positions'
// basket detectors follow the baskets put and taken in simulation.

#include <vector>

namespace orbel {

class clsCoordinate;
class clsPosition;
class clsRobot;

// Starts the move to the coordinate; liftSpeed is the lift-speed index of a lifting move, 0
// for none.
void MovementInstruction(clsRobot& robot, clsCoordinate* coordinate, int liftSpeed);
// One animation step; forceFinish ends the move at its target now.
void MovementIncrement(clsRobot& robot, bool forceFinish);
// Ends the move at its target (the whole move time has passed, or the unit stopped).
void FinishCurrentMovement(clsRobot& robot);
// The living robots of gRobots in order, found again only when the list or the set of living
// objects has changed: every step of every move tests the robot against its neighbours. The
// list handed out is the one kept, found anew in place: read it by index, its size at each step.
const std::vector<clsRobot*>& LivingRobots();
// The robots a robot at place k of n is tested against, in order: the one before, then the
// one after.
std::vector<int> CollisionNeighbours(int k, int n);
// Tests the robot's trolley against its neighbours' and raises the collision alarms (only
// outside the Logger, with the collision check on and alarms allowed in simulation); the
// result is always false.
bool CheckCollision(clsRobot& robot);
// After a basket was put on or taken from the position in simulation: its "Detected
// Basket" and "Detected Basket Conveyor End" inputs follow the number of baskets there.
void SimulatedActivationOfBasketDetectors(clsPosition* position, bool take);

} // namespace orbel
