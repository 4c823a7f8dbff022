#pragma once
// What the inputs and outputs of programming units (clsInput, clsOutput) and of IO modules
// (clsExtInput, clsExtOutput) share: an input reports one object with an action; an output
// drives its connected accessories (and the inputs wired to it) by its action.

#include "model/objects/ModelObject.h"
#include "shell/Event.h"

#include <QString>
#include <vector>

namespace orbel {

class clsAccessory;
class IOPanel;

// Action texts of inputs and outputs (compared exactly).
namespace io {
// Outputs.
inline const QString Activation = QStringLiteral("Activation");
inline const QString AccessPermission = QStringLiteral("Access Permission");
inline const QString AlarmActivation = QStringLiteral("Alarm Activation");
inline const QString ChainMotor = QStringLiteral("Chain Motor");
inline const QString Opening = QStringLiteral("Opening");
inline const QString Closing = QStringLiteral("Closing");
inline const QString Upstroke = QStringLiteral("Upstroke");
inline const QString Downstroke = QStringLiteral("Downstroke");
inline const QString DisablingDevice = QStringLiteral("Disabling Device");
inline const QString InputConnection = QStringLiteral("Input Connection");
inline const QString InverseActivation = QStringLiteral("Inverse Activation");
// Inputs.
inline const QString OutputConnection = QStringLiteral("Output Connection");
inline const QString DetectedBasket = QStringLiteral("Detected Basket");
inline const QString DetectedBasketMultipleLoadings =
    QStringLiteral("Detected Basket on any Multiple Loadings");
inline const QString DetectedUnloadingFull = QStringLiteral("Detected Unloading Full");
inline const QString DetectedBasketConveyorEnd = QStringLiteral("Detected Basket Conveyor End");
inline const QString DetectedChariot = QStringLiteral("Detected Chariot");
inline const QString Closed = QStringLiteral("Closed");
inline const QString Opened = QStringLiteral("Opened");
inline const QString Feedback = QStringLiteral("Feedback");
inline const QString FeedbackInversed = QStringLiteral("Feedback (inversed)");
inline const QString Activated = QStringLiteral("Activated");
inline const QString StoppedPosition = QStringLiteral("Stopped Position");
inline const QString CycleEnded = QStringLiteral("Cycle Ended");
inline const QString StepNotReached = QStringLiteral("Step Not Reached");
inline const QString OvenNotEmpty = QStringLiteral("Oven is not Empty");
inline const QString AlarmIfActive = QStringLiteral("Alarm if active");
inline const QString AlarmIfNotActive = QStringLiteral("Alarm if not active");
} // namespace io

class OutputBase;

class InputBase : public WeakTarget {
public:
    int Index = 0;  // 1.. within its unit (1 to gMaxIOs) or module (1 to 8)
    QString Action; // what the input reports

    virtual QString ClassName() const = 0;
    // Its number in the system: a unit input its Index, a module input gUnitIOs + its
    // module's place.
    virtual int Number() const = 0;
    virtual bool IsModuleInput() const = 0;

    // The object it reads: an installation object, or the output wired to it.
    WeakTarget* Object() const { return object_.get(); }
    ModelObject* ObjectNode() const { return dynamic_cast<ModelObject*>(object_.get()); }
    OutputBase* ObjectOutput() const;
    // Setting no object also empties the action.
    void SetObject(WeakTarget* object);
    // The object is released and the action emptied.
    void Remove();
    // The object is released; the action stays.
    void ClearObject();

private:
    ObjectRef<WeakTarget> object_;
};

class OutputBase : public WeakTarget {
public:
    int id = 0;          // not used
    int Index = 0;       // 1.. within its unit or module
    double Interval = 0; // seconds of a timed pulse
    QString Action;      // how it drives its accessories
    QString Message;     // given to the baskets' visits when it switches on

    virtual QString ClassName() const = 0;
    virtual int Number() const = 0;
    virtual bool IsModuleOutput() const = 0;

    bool Value() const { return value_; }
    // Switches the output and drives the connected accessories by the action.
    void SetValue(bool v);
    double TimerStarted() const { return timerStarted_; }
    // 0 ends a pulse: the output switches to the opposite of its value, Interval becomes 0.
    void SetTimerStarted(double t);

    // Connects an accessory; false when it was connected already. With warn, outside loading,
    // tells the user when the connected accessories stand at different positions.
    bool ConnectTo(clsAccessory* accessory, bool warn);
    // Takes the object out of the connections; the action empties with the last one.
    void RemoveConnectionTo(const WeakTarget* object);
    // Wires an input to this output.
    void ConnectInput(InputBase* input);
    // Each connected accessory is switched off and taken out of the connections.
    void SwitchOffAndDisconnectAll();
    // Releases the connections.
    void Remove() { connections_.Clear(); }

    // The connections in order: accessories and wired inputs.
    std::vector<WeakTarget*> Connections() const { return connections_.Objects(); }
    std::vector<clsAccessory*> ConnectedAccessories() const;
    bool IsConnectedTo(const WeakTarget* object) const { return connections_.Contains(object); }
    int ConnectionCount() const { return connections_.Count(); }

protected:
    // Module outputs translate the texts of the different-positions message.
    virtual bool TranslatesMessages() const = 0;

private:
    void Drive(clsAccessory* accessory, bool on);
    ObjectRefList<WeakTarget> connections_;
    bool value_ = false;
    double timerStarted_ = 0;
};

// The connected accessories of the output, of exactly the type (of any type with anyType),
// whose nearest position is not position. position nullptr: the nearest position of the first
// connected accessory, handed back. positions (when given) receives the positions met, in
// the order first met.
std::vector<ModelObject*> OutputAccessoriesAtOtherPositions(const OutputBase* output, ModelObject*& position,
                                                            const QString& type,
                                                            std::vector<ModelObject*>* positions = nullptr,
                                                            bool anyType = false);

// An output switched; on with a Message, the message goes to the visits of the baskets at
// the connected accessories (the records listen).
inline Event<OutputBase&> gOutputSwitched;

// The I/O panel on which an input is set in simulation: the panel of the input's own unit,
// or for a module input the panel of the first emulated unit (firstEmulated) or of the first
// robot's unit. nullptr without simulation.
IOPanel* PanelOfInput(const InputBase* input, bool firstEmulated);

} // namespace orbel
