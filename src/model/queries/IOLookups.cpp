#include "model/queries/IOLookups.h"

#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/ModelTree.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsIOModule.h"
#include "model/objects/clsInstallation.h"
#include "model/objects/clsPanel.h"
#include "model/objects/clsProgrammer.h"
#include "model/objects/clsRobot.h"

#include <algorithm>
#include <cstdint>

namespace orbel {

namespace {

std::vector<clsRobot*> RobotsToSearch(clsRobot* robot) {
    if (robot) return {robot};
    return gRobots.Objects();
}

template <class Visit> void ForEachInput(clsRobot* robot, Visit visit) {
    for (clsRobot* r : RobotsToSearch(robot))
        if (clsProgrammer* unit = r->Programmer())
            for (int k = 1; k <= gUnitIOs; ++k)
                if (clsInput* i = unit->Input(k)) visit(i);
    for (clsIOModule* m : PanelIOModules())
        for (clsExtInput* i : m->Inputs())
            visit(i);
}

template <class Visit> void ForEachOutput(clsRobot* robot, Visit visit) {
    for (clsRobot* r : RobotsToSearch(robot))
        if (clsProgrammer* unit = r->Programmer())
            for (int k = 1; k <= gUnitIOs; ++k)
                if (clsOutput* o = unit->Output(k)) visit(o);
    for (clsIOModule* m : PanelIOModules())
        for (clsExtOutput* o : m->Outputs())
            visit(o);
}

} // namespace

std::vector<clsIOModule*> PanelIOModules() {
    clsPanel* panel = gInstallation ? gInstallation->Panel() : nullptr;
    return panel ? panel->IOmodules() : std::vector<clsIOModule*>{};
}

std::vector<InputBase*> InputsInSearchOrder(clsRobot* robot) {
    std::vector<InputBase*> out;
    ForEachInput(robot, [&](InputBase* i) { out.push_back(i); });
    return out;
}

std::vector<OutputBase*> OutputsInSearchOrder(clsRobot* robot) {
    std::vector<OutputBase*> out;
    ForEachOutput(robot, [&](OutputBase* o) { out.push_back(o); });
    return out;
}

namespace {
clsPanel* Panel() {
    return gInstallation ? gInstallation->Panel() : nullptr;
}
} // namespace

InputBase* InputByNumber(int n, clsRobot* robot) {
    if (n > gUnitIOs) {
        clsPanel* panel = Panel();
        return panel ? panel->GetInput(n) : nullptr;
    }
    if (!robot || !robot->Programmer()) return nullptr;
    return robot->Programmer()->Input(n);
}

OutputBase* OutputByNumber(int n, clsRobot* robot) {
    if (n > gUnitIOs) {
        clsPanel* panel = Panel();
        return panel ? panel->GetOutput(n) : nullptr;
    }
    if (!robot || !robot->Programmer()) return nullptr;
    return robot->Programmer()->Output(n);
}

int InputNumberOf(const WeakTarget* input) {
    auto* i = dynamic_cast<const InputBase*>(input);
    return i ? i->Number() : 0;
}

int OutputNumberOf(const WeakTarget* output) {
    auto* o = dynamic_cast<const OutputBase*>(output);
    return o ? o->Number() : 0;
}

InputBase* FindInputOfAction(const WeakTarget* object, const QString& action, clsRobot* robot) {
    InputBase* found = nullptr;
    ForEachInput(robot, [&](InputBase* i) {
        if (!found && object && i->Action == action && i->Object() == object) found = i;
    });
    return found;
}

int InputNumberOfAction(const WeakTarget* object, const QString& action, clsRobot* robot) {
    return InputNumberOf(FindInputOfAction(object, action, robot));
}

namespace {
// The inputs of every unit and IO module grouped by the object they read, each group in
// search order: a simulation asks for the inputs of a position at every take, put and
// detector refresh, and walking the robots and the panel's modules each time cost more than
// the instruction itself. Made again when the wiring revision, the robots or the units' input
// count changed. Actions are compared at each question (they are plain fields that an editor
// changes in place); an input whose object went since is passed over.
class InputsByObject {
public:
    const std::vector<InputBase*>* Find(const WeakTarget* object) {
        if (!Holds()) Make();
        if (groups_.empty()) return nullptr;
        for (std::size_t i = Slot(object);; i = (i + 1) & mask_) {
            const Group& g = groups_[i];
            if (g.object == object) return &g.inputs;
            if (!g.object) return nullptr;
        }
    }

private:
    bool Holds() const {
        // The robots' list changes its revision with every change: asked for at every take and
        // put, it is not compared entry by entry.
        return made_ && revision_ == gModelRevision && unitIOs_ == gUnitIOs && installation_ == gInstallation &&
               robots_ == gRobots.Revision();
    }
    void Make() {
        std::vector<std::pair<const WeakTarget*, InputBase*>> read;
        ForEachInput(nullptr, [&read](InputBase* i) {
            if (const WeakTarget* object = i->Object()) read.emplace_back(object, i);
        });
        // At most half the slots taken: a search ends after a step or two.
        std::size_t size = 8;
        while (size < 2 * read.size())
            size *= 2;
        groups_.assign(size, Group{});
        mask_ = size - 1;
        for (const auto& [object, input] : read) {
            std::size_t i = Slot(object);
            while (groups_[i].object && groups_[i].object != object)
                i = (i + 1) & mask_;
            groups_[i].object = object;
            groups_[i].inputs.push_back(input);
        }
        revision_ = gModelRevision;
        unitIOs_ = gUnitIOs;
        installation_ = gInstallation;
        robots_ = gRobots.Revision();
        made_ = true;
    }
    bool made_ = false;
    std::uint64_t revision_ = 0;
    int unitIOs_ = 0;
    const clsInstallation* installation_ = nullptr;
    std::uint64_t robots_ = 0;
    // The groups in a table of their own, by the object's address (linear probing, no object:
    // an empty slot): one look in the table finds the group, where the hashed map went from
    // its bucket through a node, each a read far from the last.
    struct Group {
        const WeakTarget* object = nullptr;
        std::vector<InputBase*> inputs;
    };
    std::size_t Slot(const WeakTarget* object) const {
        const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(object) >> 4);
        return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 32) & mask_;
    }
    std::vector<Group> groups_;
    std::size_t mask_ = 0;
};

InputsByObject& TheInputsByObject() {
    static InputsByObject index;
    return index;
}
} // namespace

std::vector<InputBase*> GetInputsOfAction(const WeakTarget* object, const QString& action) {
    std::vector<InputBase*> out;
    for (InputBase* i : InputsReading(object))
        if (i->Action == action && i->Object() == object) out.push_back(i);
    return out;
}

const std::vector<InputBase*>& InputsReading(const WeakTarget* object) {
    static const std::vector<InputBase*> none;
    const std::vector<InputBase*>* group = object ? TheInputsByObject().Find(object) : nullptr;
    return group ? *group : none;
}

OutputBase* FindOutputOfAction(const clsAccessory* accessory, const QString& action, clsRobot* robot) {
    OutputBase* found = nullptr;
    ForEachOutput(robot, [&](OutputBase* o) {
        if (!found && o->Action == action && accessory && o->IsConnectedTo(accessory)) found = o;
    });
    return found;
}

int OutputNumberOfAction(const clsAccessory* accessory, const QString& action, clsRobot* robot) {
    return OutputNumberOf(FindOutputOfAction(accessory, action, robot));
}

OutputBase* FindOutputOfChildAccessory(const ModelObject* object, const QString& action, clsRobot* robot) {
    OutputBase* found = nullptr;
    ForEachOutput(robot, [&](OutputBase* o) {
        if (found || o->Action != action) return;
        for (clsAccessory* a : o->ConnectedAccessories())
            if (object && a->Parent() == object) {
                found = o;
                return;
            }
    });
    return found;
}

std::vector<OutputBase*> GetOutputsOfAccessoryType(const QString& action, const QString& type) {
    std::vector<OutputBase*> out;
    ForEachOutput(nullptr, [&](OutputBase* o) {
        if (o->Action != action) return;
        const auto acc = o->ConnectedAccessories();
        if (std::any_of(acc.begin(), acc.end(),
                        [&](clsAccessory* a) { return type.isEmpty() || a->Typ() == type; }))
            out.push_back(o);
    });
    return out;
}

} // namespace orbel
