#pragma once
// The settings a generated program depends on, as the lines of the confirmation window:
// each line is a Program menu caption with its value, some with an explanation.

#include <QString>
#include <vector>

namespace orbel {

class ProgramMenuItems;

struct ConfirmNode {
    QString text;
    QString explanation; // empty: the window's default explanation
    bool expanded = false;
    std::vector<ConfirmNode> children;
};

// The robot models whose hook turns (they have a rotation time).
bool IsTurningModel(const QString& model);

std::vector<ConfirmNode> LoadConfirmTree(const ProgramMenuItems& items);

} // namespace orbel
