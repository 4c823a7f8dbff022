#pragma once
// clsBarCodeReader: stored class name "Bar Code Reader".

#include "model/ModelGlobals.h"
#include "model/ModelObject.h"

namespace orbel {

class clsAccessory;

class clsBarCodeReader : public ModelObject {
public:
    static inline const QString kClassName = QStringLiteral("Bar Code Reader");
    clsBarCodeReader();

    bool Manual = false; // the reader is read manually
    // Unless manual: its "Activator" accessory, made as its last child when missing.
    clsAccessory* Activator();
    // Removes the activator accessory when there is one.
    void RemoveActivator();
};

} // namespace orbel
