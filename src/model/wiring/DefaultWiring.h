#pragma once
// Default wiring: a complete assignment of the robots' and IO modules' inputs and outputs
// built from the model, and the default response objects by which a simulation lets each
// input answer its output. Also the procedures that clear connections and responses or
// count them.

#include "model/objects/IOConnections.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <set>
#include <vector>

namespace orbel {

class clsRobot;
class clsAccessory;
class clsResponseObject;

// Main-window options the default wiring reads; the main window keeps them in step with its
// menus. "Include checking of Ultrasounds and Infrareds": 0 none checked, 1 "Not Inversed",
// 2 "Inversed" (as the project file's "[Check US and IR]").
inline int gCheckUSandIR = 0;
// The response times come from gLidsResponseTime, gExtLiftoutUpstrokeTime and
// gChainStepTime (ModelGlobals.h).

// What one run of the default connections has handed out. Every counter of the run draws
// through it: a robot's counter that runs past its unit reaches the IO modules, whose
// numbers the line's counter hands out too, so a number already given is passed over.
struct IOAllocation {
    std::set<std::uint64_t> given; // WeakId of every input and output handed out
};

// The last input and output number handed out, and the run's allocation (none: nothing is
// passed over).
struct IOCounters {
    int inputs = 0;
    int outputs = 0;
    IOAllocation* allocation = nullptr;
};

// Raises the counter by one and gives the output (output true) or input of that number: a
// unit's own for numbers up to gUnitIOs, else an IO module's, adding IO modules to the
// control panel as needed. With an allocation, a number it has given already is passed over
// (the counter goes on to the next). nullptr beyond gMaxIOs ("Run out of IOS" for the first
// few).
WeakTarget* AllocateIO(int& counter, bool output, clsRobot* robot, IOAllocation* allocation = nullptr);
OutputBase* AllocateOutput(IOCounters& counters, clsRobot* robot);
InputBase* AllocateInput(IOCounters& counters, clsRobot* robot);

// Builds the default connections of the whole installation. True.
bool MakeDefaultConnections();

// One input or output the last default connections gave, in the order given: the objects
// (an output of a group of agitations drives several) and the action.
struct DefaultConnection {
    ObjectRef<WeakTarget> io;
    bool output = false;
    int number = 0;      // as numbered then (a unit's own up to gUnitIOs, else an IO module's)
    QString unit;        // the robot's name for a unit's own, empty for an IO module's
    QStringList objects; // the tree texts of what it was given to
    QString action;
};
// What the last run of MakeDefaultConnections handed out; the connection reports and checks
// read it (an input or output named twice would have been given to two objects).
const std::vector<DefaultConnection>& DefaultConnectionsMade();
// Connects the accessories of one position (without a position: the infrared accessories of
// all line positions) from the given counters.
void MakeDefaultConnectionsOf(IOCounters& counters, ModelObject* position, clsRobot* robot);

// Builds the default response objects. With checkOnly nothing is made: the result tells
// whether at least one input would get one. (The non-user responses are removed either way.)
bool MakeDefaultResponses(bool checkOnly);
// One response object on the accessory for the input; nullptr without accessory or position.
clsResponseObject* CreateResponseObject(OutputBase* output, clsAccessory* accessory, ModelObject* position,
                                        InputBase* input, const QString& time, bool oh, bool ol,
                                        bool inverted, bool setOnActivation);
// Removes the response objects: all, or all but the user's.
void RemoveResponseObjects(bool all);
// Disconnects every output (and empties the action of those that had connections); removes
// all response objects first.
void RemoveOutputConnections();
// Every input loses its object; its action stays.
void ClearAllInputConnections();
// Outputs with at least one connection plus inputs with an object, over all units and IO
// modules; 0 without an installation.
int ListIOConnections();

// A time text hh:mm:ss as a time value (days).
double TimeTextToDays(const QString& text);
// Seconds as a time text hh:mm:ss.
QString SecondsToTimeText(int seconds);
// Half of a time in whole seconds (a half rounds to even), as "00:00:ss".
QString HalfTimeText(int seconds);

} // namespace orbel
