#pragma once
// clsBarCodeReader: stored class name "Bar Code Reader".

#include "model/ModelGlobals.h"
#include "model/ModelObject.h"
#include "model/clsAccessory.h"

namespace orbel {

class clsBarCodeReader : public ModelObject, public ActivatorOwner {
public:
    static inline const QString kClassName = QStringLiteral("Bar Code Reader");
    clsBarCodeReader();

    // The reader's accessory of type "Activator"; an activator's record sets it again when it
    // is read.
    clsAccessory* Activator() const { return activator_.get(); }
    void SetActivator(clsAccessory* activator) override { activator_ = activator; }
    bool Manual = false; // the reader is read manually
    // Removes the activator accessory when there is one (a manual reader needs none).
    void RemoveActivator();

private:
    ObjectRef<clsAccessory> activator_;
};

} // namespace orbel
