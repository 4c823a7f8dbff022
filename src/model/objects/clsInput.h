#pragma once
// clsInput: an input of a programming unit, class name "Input".

#include "model/objects/IOConnections.h"

namespace orbel {

class clsProgrammer;

class clsInput : public InputBase {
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
