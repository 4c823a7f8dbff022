#pragma once
// clsResponseObject: the simulated answer of the line to an accessory. When the accessory is
// switched (or a lid starts to move, or a liftout stroke ends) the response sets one input on
// the I/O panel of an emulated unit after a delay, as the real sensor would. It acts only
// while a simulation runs; without one no panel is found and it does nothing.

#include "model/objects/ModelObject.h"
#include "platform/Scheduler.h"

#include <QString>
#include <cstdint>

namespace orbel {

class clsAccessory;
class clsRobot;
class InputBase;
class OutputBase;
class IOPanel;

class clsResponseObject : public WeakTarget {
public:
    clsResponseObject() = default;
    ~clsResponseObject() override;

    ObjectRef<clsAccessory> Parent; // the accessory it answers for
    ObjectRef<OutputBase> Output;   // the output the response belongs to
    ObjectRef<clsRobot> Robot;      // the robot of the input when it is a unit input
    ObjectRef<InputBase> InputO;    // the input it sets
    QString Name;                   // the accessory's node text when made by default wiring
    int InputIndex = 0;             // the input's number in the system
    double Timer = 1.0 / 86400.0;   // delay, in days (a date-time value): one second
    bool OL = false;                // respond when the accessory is switched on
    bool OH = false;                // respond when the accessory is switched off
    bool SetOnActivation = false;   // set the input at once to the opposite of its final value
    bool Inverted = false;          // the input takes the opposite of the accessory's value
    // Made by the user in the response-object editor (saved as "UserDefined"); the default
    // procedures keep these.
    bool UserDefined = false;

    // The panel on which the input is set: the one kept, else the panel of the input's unit
    // (of the first robot's unit for a module input); nullptr without simulation.
    IOPanel* User() const;
    void SetUser(IOPanel* panel) { user_ = panel; }

    // Activates the response with the accessory's new value.
    void SetActivateValue(bool v);
    // The value the input takes when the response completes (-1 true, 0 false).
    int ActivateValue() const { return activateValue_; }
    // The moment of the pending activation in seconds of the clock; 0 when none.
    double Activated() const { return activated_; }
    // t other than 0 records a pending activation; 0 completes it (sets the input).
    void SetActivated(double t);

    // The delay in seconds.
    double DelaySeconds() const { return Timer * 86400.0; }
    // Takes itself out of its accessory's list (which destroys it when the accessory owns it)
    // after releasing its references.
    void Remove();
    // The one-line description, such as "Pump 1 -> Input 21 OL INV (5 seconds)".
    QString LongString() const;

    // How many living responses have an activation pending: the refresh after every emulated
    // instruction has nothing to look at while it is 0, as is mostly the case.
    static int PendingCount() { return pending_; }

private:
    // Every change of activated_ goes through here, so that the pending count stays true.
    void StoreActivated(double t);

    IOPanel* user_ = nullptr;
    int activateValue_ = 0;
    double activated_ = 0;
    static inline int pending_ = 0;
};

// The clock in seconds as the responses take it: the millisecond clock as a signed 32-bit
// number, divided by 1000.
double ResponseClockSeconds();

// Completes every pending response of gResponseObjects whose delay, scaled by gSimFactor,
// has run out (elapsed / delay above 0.99). The simulation runs it every 900 ms and after
// each emulated instruction.
void RefreshResponseObjects();

// The 900 ms timer of a running simulation that refreshes the responses.
class ResponseObjectsClock {
public:
    static constexpr int kIntervalMs = 900;
    ResponseObjectsClock();
    void Start() { timer_.SetEnabled(true); }
    void Stop() { timer_.SetEnabled(false); }
    bool Running() const { return timer_.Enabled(); }

private:
    orbel::Timer timer_;
};

} // namespace orbel
