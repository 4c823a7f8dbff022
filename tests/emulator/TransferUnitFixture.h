#pragma once
// The emulated unit of robot A of the stored two-robot transfer line (TwoRobotsTransfer.qve)
// on a fresh two-robot, eight-position line: the common start of the emulator windows' and the
// tracker's tests.

#include "emulator/EmulatedUnit.h"
#include "emulator/ProgramDecoder.h"
#include "link/LinkFixture.h"
#include "link/ReceiveBuffer.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/SimulationLink.h"
#include "platform/TextFile.h"

#include <gtest/gtest.h>
#include <memory>

namespace orbel::test {

class TransferUnitFixture : public LinkFixture {
protected:
    void SetUp() override {
        LinkFixture::SetUp();
        BuildLine(2, 8);
        gConfigInputs = gConfigOutputs = 24;
        gConfigFlags = 48;
        QString file;
        ASSERT_TRUE(TryReadTextFile(QStringLiteral(ORBEL_FIXTURES "/make/TwoRobotsTransfer.qve"), &file));
        unit = std::make_unique<EmulatedUnit>(&Unit(1));
        gEmulators.Add(&Unit(1));
        unit->SetProgram(RobotBlock(file, 1));
        gReceiveBuffer().ClearBuffer();
    }
    void TearDown() override {
        gEmulators.Clear();
        unit.reset();
        gReceiveBuffer().ClearBuffer();
        LinkFixture::TearDown();
    }
    std::unique_ptr<EmulatedUnit> unit;
};

} // namespace orbel::test
