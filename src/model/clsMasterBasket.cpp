/*
 * Registers the factory for master baskets and cuts one robot's part out of the sequence text.
 */
#include "model/clsMasterBasket.h"

#include "model/ObjectKinds.h"
#include "model/clsAllowedObject.h"

namespace orbel {

static const ClassRegistration regMasterBasket{QStringLiteral("Master Basket"),
                                               [] { return std::make_unique<clsMasterBasket>(); }};

clsMasterBasket::clsMasterBasket() : ModelObject(kClassName) {
    RegisterAllowedObjects(ClassName(), {});
}

QString clsMasterBasket::RobotSequence(int r) const {
    int start = 0;
    // For 12-34 and robot 2, start moves to 3 and the result is 34. With too few dashes, start
    // stays at the last part found.
    for (int i = 1; i < r; ++i) {
        int dash = Sequence.indexOf('-', start);
        if (dash < 0) break;
        start = dash + 1;
    }
    int end = Sequence.indexOf('-', start);
    return end < 0 ? Sequence.mid(start) : Sequence.mid(start, end - start);
}

} // namespace orbel
