#pragma once
// clsExtInput: an input of an IO module, class name "External Input".

#include "model/objects/IOConnections.h"

namespace orbel {

class clsIOModule;

class clsExtInput : public InputBase {
public:
    static inline const QString kClassName = QStringLiteral("External Input");
    QString ClassName() const override { return kClassName; }
    // gUnitIOs + 8 x (module id - 1) + Index.
    int Number() const override;
    bool IsModuleInput() const override { return true; }

    clsIOModule* Parent() const { return parent_; }
    void SetParent(clsIOModule* module) { parent_ = module; }

private:
    clsIOModule* parent_ = nullptr; // the owning module
};

} // namespace orbel
