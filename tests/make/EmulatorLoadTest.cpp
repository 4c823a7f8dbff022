// A fresh make of the two-robot transfer line loaded into the emulated units: both blocks
// load without a problem line and give the same program trees as the golden program file.

#include "MakeFixture.h"

#include "emulator/EmulatedUnit.h"
#include "emulator/ProgramDecoder.h"
#include "model/objects/SimulationLink.h"

#include <QFile>
#include <memory>

namespace orbel::test {
namespace {

class MadeProgramLoad : public MakeTest {};

TEST_F(MadeProgramLoad, AFreshMakeGivesTheGoldenProgramTrees) {
    BuildLine(2, 8);
    QString sequence;
    for (QChar c : QStringLiteral("01234-4567"))
        sequence += c.isDigit() ? gASSP.at(c.digitValue()) : c;
    ASSERT_NE(AddTreatment(sequence, QStringLiteral("01-02")), nullptr);
    WireAndSave();
    MakeFromMenu();
    const QString text = Written();
    ASSERT_FALSE(text.isEmpty()) << answers.Texts().join('|').toStdString();
    answers.shown.clear();
    for (int r = 1; r <= 2; ++r) {
        clsProgrammer* unit = gRobots.Objects().at(static_cast<std::size_t>(r) - 1)->Programmer();
        auto emulator = std::make_unique<EmulatedUnit>(unit);
        emulator->SetProgram(RobotBlock(text, r));
        EXPECT_TRUE(emulator->Problems().empty()) << r;
        QFile golden(QStringLiteral(ORBEL_FIXTURES "/emulator/TwoRobotsTransfer-%1.tree").arg(r));
        ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
        EXPECT_EQ(emulator->Nodes().Dump(), QString::fromUtf8(golden.readAll())) << r;
        EXPECT_TRUE(gRobots.Objects().at(static_cast<std::size_t>(r) - 1)->RunPrg65);
    }
    EXPECT_TRUE(answers.shown.empty()) << answers.Texts().join('|').toStdString();
}

} // namespace
} // namespace orbel::test
