#pragma once
// The lines that switch a position's accessories (ultrasounds, infrareds, pumps,
// electrovalves, user accessories) on and off in a robot's generated program, the
// subroutines around them (a shared output kept on while another position still needs it,
// activation depending on whether the position holds a basket, ultrasounds left pending
// while a lid was open), the checks of accessory feedback inputs, the alarm block, and the
// fault subroutines of inputs with alarm actions.

#include <QString>

namespace orbel {

class clsAccessory;
class clsPosition;
class ModelObject;
class OutputBase;

// Activation lines (timeText not empty) or deactivation lines (timeText empty) of the
// accessories below position, of kind (every kind when empty). skipUltrasounds: ultrasounds
// get no line (their tank lid is handled elsewhere).
QString MakeAccessoryActivation(clsPosition* position, const QString& timeText, const QString& kind,
                                bool skipUltrasounds);

// The call line of the SUB that switches output off unless another position it drives
// accessories of kind at still holds a basket.
QString MakeSharedOutputStop(clsPosition* position, int output, const QString& kind);

// Records the accessory's feedback or alarm input among the activated accessories of the
// procedure being generated.
void RegisterFeedbackInput(clsAccessory* accessory);

// The conditional call of the SBR that activates (timeText not empty: when the position
// holds a basket) or inactivates (when it holds none) the accessories of kind at the
// position whose place in the robot's position list is place. An empty description takes
// the standard one.
QString MakeAccessorySubroutine(int place, const QString& kind, const QString& timeText,
                                const QString& description = {});

// The activation calls of the ultrasounds waiting for a lid to close: those of output, or
// of every pending output when output is 0.
QString MakePendingUltrasounds(int output = 0);

// The checks of the accessory's feedback inputs; with a condition prefix, one conditional
// call of an SBR holding them.
QString MakeFeedbackChecks(clsAccessory* accessory, const QString& conditionPrefix = {});

// The output with the action "Alarm Activation" nearest above object (with none: of the
// cleaning line, else of the installation); nullptr when there is none.
OutputBase* FindAlarmOutput(ModelObject* object);

// The alarm block: message, stop, extraLines, repeatInstruction, message cleared, framed by
// the alarm output (or placeholder title blocks without one).
QString MakeAlarmLines(const QString& message, const QString& repeatInstruction, const QString& extraLines,
                       const QString& key, ModelObject* object);

// The fault subroutines of every input of the robot's unit and of the panel's IO modules
// that reports an object.
void MakeIOModuleProgram();

// One fault subroutine for an input with an alarm action connected to object.
void MakeInputFaultRoutine(ModelObject* object, const QString& action);

} // namespace orbel
