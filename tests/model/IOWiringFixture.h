#pragma once
// A wizard-built line with helpers to hang accessories and IO modules in, a stand-in for
// an emulated unit's I/O panel, and the wiring options reset after each test.

#include "LineOrderFixture.h"

#include "model/objects/SimulationLink.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsIOModule.h"
#include "model/objects/clsInstallation.h"
#include "model/objects/clsPanel.h"
#include "model/objects/clsProgrammer.h"
#include "model/objects/clsResponseObject.h"
#include "model/queries/IOLookups.h"
#include "model/wiring/DefaultWiring.h"
#include "shell/ProjectSettings.h"
#include "shell/ShellGlobals.h"

#include <map>
#include <utility>
#include <vector>

namespace orbel::test {

// Records what the simulation sets on a unit's inputs.
class RecordingPanel : public IOPanel {
public:
    void SetInput(int n, bool on) override {
        inputs[n] = on;
        log.emplace_back(n, on);
    }
    bool Input(int n) const override {
        auto it = inputs.find(n);
        return it != inputs.end() && it->second;
    }
    std::map<int, bool> inputs;
    std::vector<std::pair<int, bool>> log;
};

class IOWiringFixture : public LineOrderFixture {
protected:
    void TearDown() override {
        gSimulation = kFalse;
        gLoggerRunning = kFalse;
        gValidationRunning = kFalse;
        gEmulators.Clear();
        gSimFactor = 1.0;
        gCheckUSandIR = 0;
        gInfraredPWM = 0;
        gLidsResponseTime = 1;
        gExtLiftoutUpstrokeTime = 10;
        gChainStepTime = 10;
        LineOrderFixture::TearDown();
    }

    static clsRobot* Robot(int n) {
        const auto robots = gRobots.Objects();
        return n >= 1 && n <= static_cast<int>(robots.size()) ? robots[static_cast<std::size_t>(n - 1)]
                                                              : nullptr;
    }
    static clsProgrammer* Unit(int n) { return Robot(n) ? Robot(n)->Programmer() : nullptr; }
    static clsPanel* Panel() { return gInstallation ? gInstallation->Panel() : nullptr; }

    static clsAccessory* AddAccessory(ModelObject* parent, const QString& type) {
        auto a = CreateObject<clsAccessory>(clsAccessory::kClassName);
        a->SetTyp(type);
        clsAccessory* added = AddObjectNode(parent, tvwChild, std::move(a));
        if (added && added->Typ() != type) added->SetTyp(type);
        return added;
    }
    static clsIOModule* AddIOModule() {
        return Panel()->AddIOModule(CreateObject<clsIOModule>(clsIOModule::kClassName));
    }
    // Removes the default children of every line position.
    static void EmptyPositions() {
        for (clsPosition* p : gLinePositions.Objects())
            while (ModelObject* c = p->FirstChild())
                c->Remove();
    }
    // Puts the unit of robot n into simulation on the panel.
    static void Emulate(int n, RecordingPanel& panel) {
        Unit(n)->IOs = &panel;
        gEmulators.Add(Unit(n));
        gSimulation = kTrue;
    }
};

} // namespace orbel::test
