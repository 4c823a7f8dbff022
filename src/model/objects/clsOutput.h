#pragma once
// clsOutput: an output of a programming unit, class name "Output".

#include "model/objects/IOConnections.h"

namespace orbel {

class clsProgrammer;

class clsOutput : public OutputBase {
public:
    static inline const QString kClassName = QStringLiteral("Output");
    QString ClassName() const override { return kClassName; }
    int Number() const override { return Index; }
    bool IsModuleOutput() const override { return false; }

    clsProgrammer* Parent() const { return parent_; }
    void SetParent(clsProgrammer* unit) { parent_ = unit; }

protected:
    bool TranslatesMessages() const override { return false; }

private:
    clsProgrammer* parent_ = nullptr; // the owning unit
};

} // namespace orbel
