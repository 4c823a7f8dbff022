/*
 * Builds a robot's unit with its port index and its numbered outputs and inputs, and keeps the
 * resource sections that program generation fills. The constructor decides once, from the robot
 * count, whether the unit gets a port and I/O at all. InitializeDescriptions starts the sections
 * afresh and can be called again, while the I/O lists stay as built until Remove empties them.
 * RemoveConnections and RemoveInputConnections only detach what is wired and keep the lists.
 */
#include "model/objects/clsProgrammer.h"

#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/ModelTree.h"
#include "model/objects/OwnedList.h"
#include "model/objects/ProgrammerVersionChoice.h"
#include "model/objects/clsPrgItem.h"
#include "model/objects/clsRobot.h"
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
        RenumberRobots();
        n += gRobots.Count();
    }
    // The first robot has n = 1 and gets PortIndex 3, the sixteenth gets 18. Beyond kMaxUnits the
    // unit keeps PortIndex 0 (none) and empty lists, so the loops over them do nothing.
    if (n > kMaxUnits) return;
    PortIndex = 2 + n;
    id = 0;
    for (int k = 1; k <= gMaxIOs; ++k) {
        auto out = std::make_unique<clsOutput>();
        out->SetParent(this);
        // Indexes count from 1 although the lists start at 0: Index 1 is the first element.
        out->Index = k;
        outputs_.push_back(std::move(out));
        auto in = std::make_unique<clsInput>();
        in->SetParent(this);
        in->Index = k;
        inputs_.push_back(std::move(in));
    }
}

clsProgrammer::~clsProgrammer() = default;

clsRobot* clsProgrammer::Parent() const { return parent_.get(); }

void clsProgrammer::SetParent(clsRobot* robot) { parent_ = robot; }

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

std::shared_ptr<clsPrgItem> clsProgrammer::PrgItem(const QString& code) const {
    return prgItems_.Value(code);
}

std::shared_ptr<clsPrgItem> clsProgrammer::AddPrgItem(int lower, int upper, const QString& name) {
    auto item = std::make_shared<clsPrgItem>();
    item->SetArray(lower, upper);
    item->Name = name;
    item->SetParent(this);
    prgItems_.Set(name, item);
    // The collection and the caller share the section, so it outlives a later Clear while the
    // caller holds it.
    return item;
}

void clsProgrammer::InitializeDescriptions() {
    // Sections and names are emptied together so that no entry of an earlier make remains.
    prgItems_.Clear();
    itemNames_.Clear();
    struct Section {
        const char* code;
        const char* name;
        int lower, upper;
    };
    const Section catalogue[] = {
        {"PRG", "Programs", 1, 66},
        {"SUB", "Subroutines", 1, 64},
        {"PRC", "Procedures", 1, 64},
        {"SBX", "Indirect Subroutines", 1, 64},
        {"SBR", "Reserved Subroutines", 1, 64},
        {"MMM", "Messages", 1, 99},
        {"PRN", "Procedure Names", 1, 64},
        {"TMR", "Timers", 1, 64},
        {"OOO", "Outputs", 1, 64},
        {"FFF", "Flags", 1, 64},
        {"III", "Inputs", 1, 64},
        {"XXX", "X Coordinates", 1, 63},
        {"YYY", "Y Coordinates", 1, 63},
        {"HCR", "Historic Cells", 0, gMaxCells + 1},
        {"NNN", "Numbers", 0, 64},
        {"CCC", "Cases", 1, 64},
    };
    for (const Section& s : catalogue) {
        const QString code = QString::fromLatin1(s.code);
        // Skipped before both steps below, so CCC gets neither a display name nor a section.
        if (code == QStringLiteral("CCC") && !gVer1104) continue;
        itemNames_.Set(code, QString::fromLatin1(s.name));
        AddPrgItem(s.lower, s.upper, code);
    }
    // Groups without a section of their own.
    const std::pair<const char*, const char*> groups[] = {
        {"OPL", "Local Physical Outputs"}, {"IPL", "Local Physical Inputs"}, {"OPC", "Common Physical Outputs"},
        {"IPC", "Common Physical Inputs"}, {"OFC", "Common Flags"},          {"OFL", "Local Flags"}};
    // Only names are entered here; PrgItem finds no section for these codes.
    for (const auto& [code, name] : groups)
        itemNames_.Set(QString::fromLatin1(code), QString::fromLatin1(name));
}

void clsProgrammer::Remove() {
    // Each output and input runs its own Remove before clearing the lists destroys it.
    for (auto& o : outputs_)
        o->Remove();
    for (auto& i : inputs_)
        i->Remove();
    outputs_.clear();
    inputs_.clear();
    PortIndex = 0;
    // The panel is only let go here, not deleted.
    IOs = nullptr;
    parent_.reset();
}

void clsProgrammer::RemoveConnections() {
    for (auto& o : outputs_)
        o->SwitchOffAndDisconnectAll();
}

void clsProgrammer::RemoveInputConnections() {
    // The inputs themselves stay and can be given an object again.
    for (auto& i : inputs_)
        i->SetObject(nullptr);
}

} // namespace orbel
