#pragma once
// The speed data of a robot type and the move time of one axis: the trolley and the hoist
// accelerate exponentially towards their top speed and brake linearly over the type's braking
// distance; a move ends when less than the round-off distance is left.

#include <QString>
#include <QStringView>

namespace orbel {

class clsRobot;

// Sets the nominal speed and both axes' locations and reads the type's speed data.
void InitializeMovements(clsRobot& robot, const QString& type, double x, double y, int nominalSpeed);
void SetCurrentPosition(clsRobot& robot, double x, double y);
// Reads the speed data of the type from the robot data database (the installation's
// database, else the product's); false with a message when the database, the type or usable
// values are missing (the robot keeps the data it had).
bool ReadRobotSpeedData(clsRobot& robot, const QString& type);
bool ReadRobotSpeedData(clsRobot& robot, const QString& type, const QString& databasePath);
// Seconds the axis takes to the target location (mm), multiplied by the simulation factor;
// the axis' location and end speed follow the move.
double CalculateMoveTime(clsRobot& robot, double target, int axis);
// The nominal speed an "S" instruction sets: the number after the letter, in quarters of the
// top speed (1 to 4); 0, no number or a number above 4 read as 4, full speed.
int NominalSpeedOf(QStringView instruction);

} // namespace orbel
