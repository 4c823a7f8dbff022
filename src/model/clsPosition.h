#pragma once
// clsPosition: stored class name "Position".

#include "model/ModelGlobals.h"
#include "model/ModelObject.h"

namespace orbel {

class clsPosition : public ModelObject {
public:
    static inline const QString kClassName = QStringLiteral("Position");
    clsPosition();

    // Line order and numbering (set by OrderLinePositions / RenameAllPositions).
    QString ID;            // position ID (stored form)
    int LineIndex = 0;     // place in the line, from 1
    bool Carrello = false; // the parent module is a carriage
    QString Enumerator;    // number shown in the node text («03», «07.2»)
    int ChainIndex = 0;    // chain the position belongs to (0: none)
    bool Loading = false;  // marked from the master baskets
    bool Unloading = false;
    bool Renamed = false; // the user named it
    bool RespectMax = false;
    bool RegisterVisit = false;
    int Transfer = 0; // transfer position mark (> 0)

    // Renames the accessories below the position.
    virtual void RenameAllAccessories() {}
};

} // namespace orbel
