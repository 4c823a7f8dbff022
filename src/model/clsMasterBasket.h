#pragma once
// clsMasterBasket: stored class name "Master Basket".

#include "model/ModelGlobals.h"
#include "model/ModelObject.h"

namespace orbel {

class clsMasterBasket : public ModelObject {
public:
    static inline const QString kClassName = QStringLiteral("Master Basket");
    clsMasterBasket();

    QString Sequence; // the robots' sequences of position IDs, separated by "-"
    bool Template = false;
    QString Codes;
    // The part of Sequence for robot r (1..): after the (r-1)-th "-" up to the next one.
    QString RobotSequence(int r) const;
};

} // namespace orbel
