#pragma once
// clsAccessory: stored class name "Accessory".

#include "model/ModelGlobals.h"
#include "model/ModelObject.h"
#include "model/clsResponseObject.h"

#include <memory>
#include <vector>

namespace orbel {

class OutputBase;

class clsAccessory : public ModelObject {
public:
    static inline const QString kClassName = QStringLiteral("Accessory");
    clsAccessory();

    // The accessory's response objects, in order (owned by the accessory).
    std::vector<clsResponseObject*> ResponseObjects() const;
    void AddResponseObject(std::unique_ptr<clsResponseObject> ro);
    void ClearResponseObjects();

    // -- wiring (AccessoryWiring.cpp) ------------------------------------------------------
    int LidStatus = 0;         // 0 closed, 1 opening, 2 opened, 3 closing
    bool ReportValues = false; // its activations are recorded in the baskets' visits
    // On or off. In simulation or while logging it is the OR of the outputs connected to it
    // (each inverted for "Disabling Device"); in simulation a change activates its response
    // objects, except for lids, doors and liftouts, which answer to their movement.
    bool Value() const { return value_; }
    void SetValue(bool on);
    // One step of an external liftout's stroke (direction 1 down, -1 up); the run-time clock
    // of the simulation moves the liftout, so nothing moves here without it.
    void LiftoutIncrement(bool abort, int direction, bool removeBasket);
    // Takes one response object out of the list and hands it over; nullptr when not listed.
    std::unique_ptr<clsResponseObject> TakeResponseObject(const clsResponseObject* ro);
    // The outputs connected to the accessory, in search order.
    std::vector<OutputBase*> Outputs() const;

private:
    bool value_ = false;
    std::vector<std::unique_ptr<clsResponseObject>> ors_;

public:
};

} // namespace orbel
