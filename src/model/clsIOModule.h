#pragma once
// clsIOModule: stored class name "IO Module".

#include "model/ModelGlobals.h"
#include "model/ModelObject.h"
namespace orbel {
class clsExtInput;
class clsExtOutput;
} // namespace orbel

namespace orbel {

class clsIOModule : public ModelObject {
public:
    static inline const QString kClassName = QStringLiteral("IO Module");
    clsIOModule();

    int id = 0; // number among the panel's IO modules, from 1
    // External input / output b (1..8), or nullptr.
    virtual clsExtInput* Input(int b) const {
        (void)b;
        return nullptr;
    }
    virtual clsExtOutput* Output(int b) const {
        (void)b;
        return nullptr;
    }
};

} // namespace orbel
