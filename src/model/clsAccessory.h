#pragma once
// clsAccessory: stored class name "Accessory".

#include "model/ModelGlobals.h"
#include "model/ModelObject.h"
#include "model/clsResponseObject.h"

#include <memory>
#include <vector>

namespace orbel {

class clsAccessory : public ModelObject {
public:
    static inline const QString kClassName = QStringLiteral("Accessory");
    clsAccessory();

    // The accessory's response objects, in order (owned by the accessory).
    std::vector<clsResponseObject*> ResponseObjects() const;
    void AddResponseObject(std::unique_ptr<clsResponseObject> ro);
    void ClearResponseObjects();

private:
    std::vector<std::unique_ptr<clsResponseObject>> ors_;

public:
};

} // namespace orbel
