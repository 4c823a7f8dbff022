#pragma once
// Default wiring: a complete assignment of the robots' and IO modules' inputs and outputs
// built from the model, and the default response objects by which a simulation lets each
// input answer its output. Also the procedures that clear connections and responses or
// count them.

#include "model/IOConnections.h"

#include <QString>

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

// The last input and output number handed out.
struct IOCounters {
    int inputs = 0;
    int outputs = 0;
};

// Raises the counter by one and gives the output (output true) or input of that number: a
// unit's own for numbers up to gUnitIOs, else an IO module's, adding IO modules to the
// control panel as needed. nullptr beyond gMaxIOs ("Run out of IOS" for the first few).
WeakTarget* AllocateIO(int& counter, bool output, clsRobot* robot);
OutputBase* AllocateOutput(IOCounters& counters, clsRobot* robot);
InputBase* AllocateInput(IOCounters& counters, clsRobot* robot);

// Builds the default connections of the whole installation. True.
bool MakeDefaultConnections();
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
