// The state record of an emulated unit: built from the unit, applied to a unit under the
// debug switch (outputs and flags the program uses, cells, the baskets the code cells stand
// for), and refused in any other length.

#include "TransferUnitFixture.h"
#include "emulator/EmulatedUnit.h"
#include "emulator/EmulatorGlobals.h"
#include "emulator/ProgramDecoder.h"
#include "emulator/Simulation.h"
#include "emulator/StateRecord.h"
#include "link/InstructionEffects.h"
#include "link/LinkFixture.h"
#include "link/ReceiveBuffer.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/ProgrammerVersionChoice.h"
#include "model/objects/clsMasterBasket.h"
#include "model/objects/clsPosition.h"
#include "platform/TextFile.h"
#include "records/Baskets.h"
#include "shell/ShellGlobals.h"

#include <memory>

namespace orbel::test {
namespace {

class StateRecord : public TransferUnitFixture {
protected:
    void SetUp() override {
        TransferUnitFixture::SetUp();
        gDebugActive = true;
        gSynchronizing = false;
        product.prompter.shown.clear();
    }
    void TearDown() override {
        gDebugActive = false;
        gBaskets().Remove();
        TransferUnitFixture::TearDown();
    }
    // The state text of the unit as it stands (without ESC and CR).
    QString State() {
        const QString record = MakeStateRecord(*unit);
        return record.mid(1, record.size() - 2);
    }
    // An output number the program describes, and one it does not.
    int UsedOutput() const { return unit->Menus().items[DescriptionMenus::Outputs].value(0).left(2).toInt(); }
    int UnusedOutput() const {
        QSet<int> used;
        for (const QString& c : unit->Menus().items[DescriptionMenus::Outputs])
            used.insert(c.left(2).toInt());
        for (int n = 1; n <= 64; ++n)
            if (!used.contains(n)) return n;
        return 0;
    }
};

TEST_F(StateRecord, BuiltAndReadBackItRoundTrips) {
    const int used = UsedOutput();
    ASSERT_GT(used, 0);
    unit->IOs().SetOutputs(used, true);
    unit->LetCode(5);
    unit->UpdateHistoricCell(3, 17);
    unit->UpdateHistoricCell(64, 200);
    const QString record = MakeStateRecord(*unit);
    ASSERT_EQ(record.size(), 197);
    EXPECT_EQ(record.front(), QChar(27));
    EXPECT_EQ(record.back(), QChar(13));
    const QString state = record.mid(1, 195);
    EXPECT_EQ(state[0], QLatin1Char('O'));
    EXPECT_EQ(state[used], QLatin1Char('O'));
    EXPECT_EQ(state[129], QChar(32 + 5));
    EXPECT_EQ(state[130 + 3], QChar(32 + 17));
    // Applied to a cleared unit, the same record comes back.
    unit->IOs().SetOutputs(used, false);
    unit->LetCode(0);
    unit->UpdateHistoricCell(3, 0);
    unit->UpdateHistoricCell(64, 0);
    ASSERT_TRUE(SynchronizeWithUnit(*unit, state));
    EXPECT_EQ(State(), state);
    EXPECT_TRUE(Unit(1).Synchronized);
    ASSERT_EQ(product.prompter.shown.size(), 1u);
    EXPECT_EQ(product.prompter.shown[0].title, QStringLiteral("Synchronization"));
}

TEST_F(StateRecord, UnusedOutputsOtherLengthsAndTheSwitchChangeNothing) {
    const int unused = UnusedOutput();
    ASSERT_GT(unused, 0);
    QString state = State();
    state[unused] = QLatin1Char('O');
    ASSERT_TRUE(SynchronizeWithUnit(*unit, state));
    EXPECT_FALSE(unit->IOs().Outputs(unused));
    const QString before = State();
    QString changed = before;
    changed[UsedOutput()] = QLatin1Char('O');
    EXPECT_FALSE(SynchronizeWithUnit(*unit, changed.left(194)));
    EXPECT_FALSE(SynchronizeWithUnit(*unit, changed + QLatin1Char('x')));
    gDebugActive = false;
    EXPECT_FALSE(SynchronizeWithUnit(*unit, changed));
    EXPECT_EQ(State(), before);
}

TEST_F(StateRecord, ACodeCellGivesTheUncodedBasketItsCode) {
    // One treatment over the first five positions, all robot A's.
    clsMasterBasket* mb = AddMasterBasket(true);
    ASSERT_NE(mb, nullptr);
    gLoadingInstallation = kTrue;
    mb->SetCodes(QStringLiteral("01-02"));
    gLoadingInstallation = kFalse;
    mb->SetSequence(gASSP.left(5));
    mb->CalculatePseudos();
    RenumberAllSequencs();
    const QString ids = PositionsOfRobot(1);
    ASSERT_GE(ids.size(), 3);
    clsPosition* position = gLinePositions.Item(ids.mid(1, 1));
    clsPosition* coded = gLinePositions.Item(ids.mid(2, 1));
    ASSERT_TRUE(position && coded);
    position->Cell = 20;
    coded->Cell = 21;
    const auto place = [](clsPosition* p, int code) {
        clsBasket* b = gBaskets().Add();
        b->SetCode(code);
        p->Baskets.Add(b);
        b->SetPosition(p);
        return b;
    };
    place(position, 0);
    clsBasket* kept = place(coded, 4);
    QString state = State();
    state[130 + 20] = QChar(32 + 12);
    state[130 + 21] = QChar(32 + 9);
    ASSERT_TRUE(SynchronizeWithUnit(*unit, state));
    const std::vector<clsBasket*> there = BasketsOn(position);
    ASSERT_EQ(there.size(), 1u);
    EXPECT_EQ(there[0]->Code(), 12);
    EXPECT_TRUE(there[0]->Simulation());
    const std::vector<clsBasket*> other = BasketsOn(coded);
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(other[0], kept);
    EXPECT_EQ(kept->Code(), 4);
}

// A unit's "B" in a simulation of a 12.00 programmer: the tracker answers with the state
// record of the unit's emulator and applies it like the unit's own answer.
TEST_F(StateRecord, AStateRequestOfAnEmulatedUnitIsAnswered) {
    InstructionEffects full;
    SetTrackerEffects(&full);
    gSimulation = kTrue;
    gVer1200 = true;
    unit->LetCode(7);
    Unit(1).Synchronized = false;
    gReceiveBuffer().ClearBuffer();
    gReceiveBuffer().AddToBuffer(QByteArray("\x1b"
                                            "B\r"),
                                 1);
    gReceiveBuffer().AnalyzeReceiveBuffer();
    gReceiveBuffer().AnalyzeReceiveBuffer();
    SetTrackerEffects(&effects);
    gVer1200 = false;
    gSimulation = kFalse;
    EXPECT_TRUE(Unit(1).Synchronized);
    EXPECT_EQ(unit->Code(), 7);
    EXPECT_TRUE(
        product.prompter.Saw(QStringLiteral("Logger has been synchronized with programming unit for")));
}

} // namespace
} // namespace orbel::test
