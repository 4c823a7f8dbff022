/*
 * Builds the programming unit of a robot with its numbered outputs and inputs, and takes it apart
 * again. The constructor derives the port from the count of robots and creates the outputs and
 * inputs in pairs. Remove ends the unit, while the two connection methods leave its outputs and
 * inputs in place.
 */
#include "model/clsProgrammer.h"

#include "model/ModelGlobals.h"
#include "model/ModelQueries.h"
#include "model/ModelTree.h"
#include "model/OwnedList.h"
#include "model/clsRobot.h"
#include "shell/Translate.h"

namespace orbel {

clsProgrammer::clsProgrammer(clsRobot* robot) : Name(Translate(kClassName)), parent_(robot) {
    // The new robot is not in the tree yet: it counts as one more. A project being read
    // numbers its robots once at the end, so only the count is taken then.
    int n = 1;
    if (gLoadingInstallation) {
        if (ModelObject* root = gNodes().Root())
            n += static_cast<int>(GetObjectsOfClass(clsRobot::kClassName, root).size());
    } else {
        // Renumbering comes first so that the count is taken from the current list. With three
        // robots present n is 4 and the port index 6.
        RenumberRobots();
        n += gRobots.Count();
    }
    // Beyond the limit the unit gets no port and its lists of outputs and inputs stay empty.
    if (n > kMaxUnits) return;
    PortIndex = 2 + n;
    id = 0;
    for (int k = 1; k <= gMaxIOs; ++k) {
        auto out = std::make_unique<clsOutput>();
        out->SetParent(this);
        out->Index = k;
        outputs_.push_back(std::move(out));
        auto in = std::make_unique<clsInput>();
        in->SetParent(this);
        in->Index = k;
        inputs_.push_back(std::move(in));
    }
}

clsProgrammer::~clsProgrammer() = default;

clsOutput* clsProgrammer::Output(int k) const {
    return OwnedAt(outputs_, k);
}

clsInput* clsProgrammer::Input(int k) const {
    return OwnedAt(inputs_, k);
}

std::vector<clsOutput*> clsProgrammer::Outputs() const {
    return OwnedPointers(outputs_);
}

std::vector<clsInput*> clsProgrammer::Inputs() const {
    return OwnedPointers(inputs_);
}

void clsProgrammer::Remove() {
    // Each output and input is told to remove itself before the lists are cleared, since clearing
    // destroys them.
    for (auto& o : outputs_)
        o->Remove();
    for (auto& i : inputs_)
        i->Remove();
    outputs_.clear();
    inputs_.clear();
    PortIndex = 0;
    IOs = nullptr;
    parent_.reset();
}

void clsProgrammer::RemoveConnections() {
    for (auto& o : outputs_)
        o->SwitchOffAndDisconnectAll();
}

void clsProgrammer::RemoveInputConnections() {
    for (auto& i : inputs_)
        i->SetObject(nullptr);
}

} // namespace orbel
