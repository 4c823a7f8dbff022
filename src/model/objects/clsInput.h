#pragma once
// clsInput: an input of a programming unit, class name "Input".

#include "model/objects/IOConnections.h"

namespace orbel {

class clsProgrammer;

// Final: asking whether an input is a unit's own (at every take and put, for the detectors)
// is then one comparison of its class, not a walk of the class tree.
class clsInput final : public InputBase {
public:
    static inline const QString kClassName = QStringLiteral("Input");
    QString ClassName() const override { return kClassName; }
    int Number() const override { return Index; }
    bool IsModuleInput() const override { return false; }

    clsProgrammer* Parent() const { return parent_; }
    void SetParent(clsProgrammer* unit) { parent_ = unit; }

private:
    clsProgrammer* parent_ = nullptr; // the owning unit
};

} // namespace orbel
