#pragma once
// What the sequence and master baskets windows open in other parts of the program: the
// basket position properties window and the description entry of the installation tree.
// Defaults: nothing opens, and done runs at once.

#include <QWidget>
#include <functional>

namespace orbel {

class ModelObject;

struct SequenceWindowOpenings {
    // The basket position properties window, modal over owner; done runs when it closes.
    std::function<void(QWidget* owner, std::function<void()> done)> openPositionProperties;
    // The description of the node selected in the installation tree (the node is selected
    // first); done runs when the entry is over.
    std::function<void(ModelObject* node, std::function<void()> done)> editTreeDescription;
};
SequenceWindowOpenings& gSequenceWindowOpenings();

// The openings with their defaults when none is installed.
void OpenPositionProperties(QWidget* owner, std::function<void()> done);
void EditTreeDescription(ModelObject* node, std::function<void()> done);

} // namespace orbel
