// The instruments' commands in the running program: "Simulate Instruments" gives every bus
// instrument of the sample a value near the middle of its limits and takes them away again;
// the status panel "Instruments" asks for the bus port first.
#include "support/RunningProgram.h"

#include "app/windows/frmMain.h"
#include "link/InstrumentPolling.h"
#include "link/ModbusRtu.h"
#include "link/PortHost.h"
#include "link/PtyPair.h"
#include "model/objects/InstrumentFamily.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/clsInstrument.h"
#include "model/objects/clsInstrumentsBus.h"
#include "records/Alarms.h"
#include "shell/GlobalSettings.h"
#include "shell/ProjectSettings.h"
#include "shell/ShellGlobals.h"

#include <QAction>
#include <QLabel>
#include <QSerialPort>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orbel::test {
namespace {

class InstrumentCommands : public ::testing::Test {
protected:
    void TearDown() override {
        gSimulateInstruments = false;
        gLoggerRunning = kFalse;
        gInstrumentsPort.PortNumber = 0; // the port of a line made here does not outlive it
    }
    // The instruments a cycle serves: the first of each poll key (instruments of one number
    // share a key).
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

// A controller on the instruments bus whose probe is broken, polled from the Instruments menu:
// its third error reading raises the device error, whose text shows the value as the gauge
// does ("----").
TEST_F(InstrumentCommands, APolledProbeDeficiencyRaisesItsAlarmWithTheGaugesMark) {
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.OpenSample());
    QTemporaryDir dir;
    PtyPair pair(dir, QStringLiteral("bus"));
    ASSERT_TRUE(pair.ready) << "socat is installed by scripts/setup";
    ASSERT_TRUE(SaveGlobalSetting(QStringLiteral("Serial Port 11"), pair.a));
    gInstrumentsPort.PortNumber = 11;
    ASSERT_TRUE(gInstrumentsBus);
    gInstrumentsBus->PortAssigned = true;
    // One controller read from the bus; every other instrument is typed in by hand.
    clsInstrument* probe = nullptr;
    for (ModelObject* o : GetBusInstruments()) {
        auto* i = dynamic_cast<clsInstrument*>(o);
        if (!i) continue;
        if (!probe)
            probe = i;
        else
            i->Manual = true;
    }
    ASSERT_NE(probe, nullptr);
    for (InstrumentFamily* f : gFamilies().Objects())
        if (f->ClassName() == QStringLiteral("TLK43")) probe->SetFamily(f);
    ASSERT_EQ(probe->FamilyName, QStringLiteral("TLK43"));
    probe->Manual = false;
    probe->InstrumentNumber = 1;
    probe->TriggerAlarm = true;
    QSerialPort slave;
    slave.setPortName(pair.b);
    ASSERT_TRUE(slave.open(QIODevice::ReadWrite));

    program.Main().Click(QStringLiteral("mnuPollInstruments"));
    // Alarms are raised while the line is logged.
    gLoggerRunning = kTrue;
    ASSERT_TRUE(program.Main().Item(QStringLiteral("mnuPollInstruments"))->isChecked())
        << answers.Texts().join('|').toStdString();
    // The slave answers every request with the probe's error code, 10001.
    const QByteArray answer = modbus::WithCrc(QByteArray::fromHex("0103042711 0001"));
    const auto alarms = [] {
        int n = 0;
        for (clsAlarm* a : gAlarms().Objects())
            if (a->Typ == 5) ++n;
        return n;
    };
    // The clock moves on only once the answer to the last request has reached the program's
    // port: on a busy machine the pseudo-terminal's relay is slow, and a tick before the answer
    // arrives reads no answer at all.
    SerialPort* bus = gPortHost().PCC(PortHost::kInstruments);
    ASSERT_NE(bus, nullptr);
    // Nor does it move on before the request of the last tick has reached the slave: a request
    // still in the relay when the next tick comes reads as no answer. A tick that asks nothing
    // lets the clock go on after a while.
    QByteArray asked;
    int quiet = 0;
    bool relayed = true;    // the last answer written has arrived
    bool requested = false; // the slave has read a request since the last tick
    EXPECT_TRUE(WaitFor([&] {
        asked += slave.readAll();
        while (asked.size() >= 8) {
            asked.remove(0, 8);
            slave.write(answer);
            slave.flush();
            quiet = 0;
            relayed = false;
            requested = true;
        }
        if (!relayed && bus->BytesWaiting() >= answer.size()) relayed = true;
        if (relayed) ++quiet;
        if (relayed && quiet > (requested ? 4 : 200)) {
            program.Product().scheduler.Advance(gInstrumentsTimerInterval);
            requested = false;
            quiet = 0;
        }
        return alarms() > 0;
    }, 30000));
    EXPECT_EQ(probe->ErrorState, QStringLiteral("probe deficiency"));
    gLoggerRunning = kFalse;
    program.Main().Click(QStringLiteral("mnuPollInstruments"));
    ASSERT_EQ(alarms(), 1);
    const clsAlarm* alarm = nullptr;
    for (clsAlarm* a : gAlarms().Objects())
        if (a->Typ == 5) alarm = a;
    EXPECT_EQ(alarm->Description, probe->Text() + QStringLiteral(" (") + probe->Parent()->Text() +
                                      QStringLiteral(") = ---- \u00B0C (probe deficiency)"));
}

} // namespace
} // namespace orbel::test
