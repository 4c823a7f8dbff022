// The instruments' commands in the running program: "Simulate Instruments" gives every bus
// instrument of the sample a value near the middle of its limits and takes them away again;
// the status panel "Instruments" asks for the bus port first.
#include "support/RunningProgram.h"

#include "app/windows/frmMain.h"
#include "link/InstrumentPolling.h"
#include "model/ModelQueries.h"
#include "model/clsInstrument.h"
#include "model/clsInstrumentsBus.h"
#include "shell/ShellGlobals.h"

#include <QAction>
#include <QLabel>
#include <gtest/gtest.h>

namespace orbel::test {
namespace {

class InstrumentCommands : public ::testing::Test {
protected:
    void TearDown() override { gSimulateInstruments = false; }
    // The instruments a cycle serves: the first of each poll key (the sample numbers several
    // instruments 0, which share one key).
    static std::vector<clsInstrument*> BusInstruments() {
        std::vector<clsInstrument*> out;
        QStringList keys;
        for (ModelObject* o : GetBusInstruments()) {
            auto* i = dynamic_cast<clsInstrument*>(o);
            if (!i || i->Manual || keys.contains(InstrumentPolling::PollKey(*i, false))) continue;
            keys << InstrumentPolling::PollKey(*i, false);
            out.push_back(i);
        }
        return out;
    }
    ScriptedPrompter answers;
    RunningProgram program{answers};
};

TEST_F(InstrumentCommands, SimulateInstrumentsFillsAndEmptiesTheValues) {
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.OpenSample());
    const std::vector<clsInstrument*> instruments = BusInstruments();
    ASSERT_FALSE(instruments.empty()) << "the sample has instruments on its bus";
    program.Main().Click(QStringLiteral("mnuSimulateInstruments"));
    EXPECT_TRUE(gSimulateInstruments);
    EXPECT_TRUE(program.Main().Item(QStringLiteral("mnuSimulateInstruments"))->isChecked());
    // One instrument a tick.
    program.Product().scheduler.Advance(1000 * static_cast<std::int64_t>(instruments.size() + 1));
    for (clsInstrument* i : instruments) {
        ASSERT_TRUE(i->Value()) << i->Text().toStdString();
        EXPECT_GE(*i->Value(), i->ThresholdMin().value_or(0));
        EXPECT_LE(*i->Value(), i->ThresholdMax().value_or(0));
    }
    program.Main().Click(QStringLiteral("mnuSimulateInstruments"));
    EXPECT_FALSE(gSimulateInstruments);
    EXPECT_FALSE(program.Main().Item(QStringLiteral("mnuSimulateInstruments"))->isChecked());
    for (ModelObject* o : GetBusInstruments()) {
        if (auto* i = dynamic_cast<clsInstrument*>(o); i && !i->Manual) {
            EXPECT_EQ(i->Value(), std::nullopt);
        }
    }
}

TEST_F(InstrumentCommands, PollingWithoutABusPortSaysSo) {
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.OpenSample());
    ASSERT_TRUE(gInstrumentsBus);
    gInstrumentsBus->PortAssigned = false;
    answers.shown.clear();
    answers.ExpectBox(QStringLiteral("Port Unassigned"));
    program.Main().Click(QStringLiteral("mnuPollInstruments"));
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_EQ(answers.shown[0].text, QStringLiteral("Port Unassigned"));
    EXPECT_EQ(answers.shown[0].icon, MsgIcon::Exclamation);
    EXPECT_FALSE(program.Main().Item(QStringLiteral("mnuPollInstruments"))->isChecked());
}

} // namespace
} // namespace orbel::test
