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

    bool Manual = false; // the reader is read manually
    // Unless manual: its "Activator" accessory, made as its last child when missing.
    clsAccessory* Activator();
    // Removes the activator accessory when there is one.
    void RemoveActivator();
    // An activator's record names its reader again when it is read.
    void SetActivator(clsAccessory* activator) override { activator_ = activator; }

private:
    ObjectRef<clsAccessory> activator_;
};

} // namespace orbel
