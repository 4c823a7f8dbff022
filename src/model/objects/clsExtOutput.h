#pragma once
// clsExtOutput: an output of an IO module (its class name is empty).

#include "model/objects/IOConnections.h"

namespace orbel {

class clsIOModule;

class clsExtOutput : public OutputBase {
public:
    QString ClassName() const override { return {}; }
    // Its place among all module outputs: 8 x (module id - 1) + Index.
    int ConsecutiveIndex() const;
    // gUnitIOs + ConsecutiveIndex.
    int Number() const override;
    bool IsModuleOutput() const override { return true; }

    clsIOModule* Parent() const { return parent_; }
    void SetParent(clsIOModule* module) { parent_ = module; }

protected:
    bool TranslatesMessages() const override { return true; }

private:
    clsIOModule* parent_ = nullptr; // the owning module
};

} // namespace orbel
