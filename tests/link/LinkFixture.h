#pragma once
// A line built by the new-installation wizard with the newest programmer version chosen, a
// port host whose ports are in-memory lines (each joined to a "unit" end the test talks
// through), a receive buffer of its own on virtual time, and the interpreted records of every
// robot recorded.

#include "generator/ProgrammerVersions.h"
#include "link/PortHost.h"
#include "link/ReceiveBuffer.h"
#include "link/TrackerEffects.h"
#include "link/UnitTracker.h"
#include "model/installation/GeneratorOptions.h"
#include "model/installation/NewInstallation.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelTree.h"
#include "model/objects/SimulationLink.h"
#include "model/objects/clsProgrammer.h"
#include "model/objects/clsRobot.h"
#include "platform/MemorySerialPort.h"
#include "shell/ProjectSettings.h"
#include "shell/ShellGlobals.h"
#include "support/TestProduct.h"

#include <QByteArray>
#include <array>
#include <gtest/gtest.h>
#include <map>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace orbel::test {

// Every record that reached the instruction effects, per robot number.
class RecordingEffects : public TrackerEffects {
public:
    void OtherInstruction(TrackedUnit& u, const QString& instruction) override {
        interpreted[u.number] << instruction;
    }
    std::map<int, QStringList> interpreted;
};

class LinkFixture : public ::testing::Test {
protected:
    void SetUp() override {
        SetTrackerEffects(&effects);
        AttachProgrammerCodes(); // as the program's wiring does: a chosen version reads its table
    }
    void TearDown() override {
        SetTrackerEffects(nullptr);
        gLoggerRunning = gSimulation = gEmulatorMode = gUseInstrumentsFile = kFalse;
        gUseTimeOutForSerialPorts = 0;
        gSimFactor = 1.0;
        gNodes().Clear();
        ResetModelGlobals();
        gSelectedProgrammerVersion.clear();
        gProgrammerCodes.Clear();
    }
    // Robots and positions as the wizard's answers; "Ver 12.01" chosen (its syntax table read).
    void BuildLine(int robots, int positions = 4) {
        gNodes().Clear();
        ResetModelGlobals();
        product.prompter.AnswerInput(QString::number(robots));
        product.prompter.AnswerInput(QString::number(positions));
        ASSERT_TRUE(NewInstallation());
        SelectProgrammerVersion(QStringLiteral("Ver 12.01.qvs"));
        ASSERT_GT(gProgrammerCodes.Count(), 60);
        product.prompter.shown.clear();
    }
    // The Logger runs and the analysis timer ticks on virtual time.
    void StartReading() {
        gLoggerRunning = kTrue;
        buffer.Load();
        buffer.tmrRead.SetEnabled(true);
    }
    void Ticks(int ms) { product.scheduler.Advance(ms); }
    static clsRobot* Robot(int n) { return gRobots.Objects().at(static_cast<std::size_t>(n) - 1); }
    static clsProgrammer& Unit(int n) { return *Robot(n)->Programmer(); }
    QStringList Interpreted(int robot) { return effects.interpreted[robot]; }

    TestProduct product;
    RecordingEffects effects;
    // The far ends of the host's ports, where the units sit.
    std::array<MemorySerialPort, PortHost::kPorts + 1> units;
    PortHost host{[this](int index) {
                      auto port = std::make_unique<MemorySerialPort>();
                      MemorySerialPort& unit = units[static_cast<std::size_t>(index)];
                      MemorySerialPort::Connect(*port, unit);
                      unit.SetPortNumber(1);
                      return port;
                  },
                  &buffer};
    ReceiveBuffer buffer{&host};
    MemorySerialPort& HostPort(int index) { return static_cast<MemorySerialPort&>(*host.PCC(index)); }
};

} // namespace orbel::test
