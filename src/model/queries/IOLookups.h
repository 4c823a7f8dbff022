#pragma once
// Wiring questions over the inputs and outputs of all robots' programming units and of the
// control panel's IO modules: which input or output has a number, what number one has,
// which output drives an accessory with an action, which inputs report an object with an
// action. Lookups never change the model. Actions compare as exact texts, objects by
// identity.
//
// Numbering: a unit's own inputs and outputs are 1 to gUnitIOs; input or output i (1..8) of
// the m-th IO module of the control panel is gUnitIOs + 8 x (m - 1) + i.
//
// Search order: for each robot (only the given one, else every robot of gRobots in numbering
// order) its unit's inputs or outputs 1 to gUnitIOs; then each IO module of the control panel
// in tree order. Modules are searched also when a robot is given.

#include "model/objects/IOConnections.h"
#include "model/objects/ModelGlobals.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace orbel {

class clsRobot;
class clsAccessory;
class clsIOModule;

// The IO modules of the installation's control panel in tree order, their id renumbered
// 1, 2, ...; empty without a control panel.
std::vector<clsIOModule*> PanelIOModules();

// Search order lists.
std::vector<InputBase*> InputsInSearchOrder(clsRobot* robot = nullptr);
std::vector<OutputBase*> OutputsInSearchOrder(clsRobot* robot = nullptr);

// n above gUnitIOs: the IO-module input n; else input n of the robot's unit; nullptr when
// there is none (also without robot for a unit number).
InputBase* InputByNumber(int n, clsRobot* robot);
OutputBase* OutputByNumber(int n, clsRobot* robot);
// The number of an input or output; 0 for anything else.
int InputNumberOf(const WeakTarget* input);
int OutputNumberOf(const WeakTarget* output);

InputBase* FindInputOfAction(const WeakTarget* object, const QString& action, clsRobot* robot = nullptr);
int InputNumberOfAction(const WeakTarget* object, const QString& action, clsRobot* robot = nullptr);
std::vector<InputBase*> GetInputsOfAction(const WeakTarget* object, const QString& action);
// Every input that reads the object, whatever its action, in search order (none for null): a
// caller asking for several actions of the object at a time looks it up once. Valid until the
// wiring, the robots or the installation change.
const std::vector<InputBase*>& InputsReading(const WeakTarget* object);

OutputBase* FindOutputOfAction(const clsAccessory* accessory, const QString& action,
                               clsRobot* robot = nullptr);
int OutputNumberOfAction(const clsAccessory* accessory, const QString& action, clsRobot* robot = nullptr);
// The first output with the action connected to an accessory whose parent node is object.
OutputBase* FindOutputOfChildAccessory(const ModelObject* object, const QString& action,
                                       clsRobot* robot = nullptr);
// Every output with the action connected to at least one accessory of the type (any type
// when type is empty), each once.
std::vector<OutputBase*> GetOutputsOfAccessoryType(const QString& action, const QString& type);

} // namespace orbel
