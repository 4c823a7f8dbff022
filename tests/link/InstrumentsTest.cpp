// Instruments: the family drivers' frames against a slave in memory, the polling cycle, the
// alarm check and simulated values.
#include "InstrumentFixture.h"

#include "link/BasketCommands.h"
#include "link/InstrumentFamilies.h"
#include "link/ModbusMaster.h"
#include "platform/Scheduler.h"
#include "records/Baskets.h"
#include "shell/ProjectSettings.h"

namespace orbel::test {
namespace {

using Instruments = InstrumentFixture;

TEST_F(Instruments, EachFamilyAsksWithItsOwnFrame) {
    Line();
    clsInstrument* tlk = Add(QStringLiteral("TLK43"), 1);
    clsInstrument* tda = Add(QStringLiteral("TDA04/08"), 3.6f);
    clsInstrument* thp = Add(QStringLiteral("THP94"), 1);
    clsInstrument* low = Add(QStringLiteral("TDA04/08"), 3.2f);
    clsInstrument* emerson = Add(QStringLiteral("Emerson"), 2.1f);
    const struct {
        clsInstrument* instrument;
        const char* frame;
    } cases[] = {{tlk, "01 03 02 00 00 02 C5 B3"},
                 {tda, "03 03 02 04 00 04 05 92"},
                 {thp, "01 03 02 00 00 04 45 B1"},
                 {low, "03 03 02 00 00 04 44 53"},
                 {emerson, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.instrument->FamilyName.toStdString());
        InstrumentFamily* family = c.instrument->Family();
        ASSERT_TRUE(family);
        family->Control = &wire.a;
        // Each asked on a quiet line: a request left unanswered a moment ago holds back another
        // read of its device, as its late answer would fit that one.
        product.scheduler.Advance(ModbusMaster::kLateAnswerMs);
        family->RefreshInstrument(*c.instrument);
        EXPECT_EQ(wire.b.ReadAll().toHex(' ').toUpper(), QByteArray(c.frame));
    }
}

TEST_F(Instruments, AnswersAreDecodedOrDroppedAndCounted) {
    Line();
    gLoggerRunning = kTrue;
    struct Case {
        const char* name;
        const char* family;
        const char* answer;
        std::optional<double> before; // the value the instrument had
        std::optional<double> value;
        const char* error;
        int decimals;
        int faults;
    };
    const Case cases[] = {
        {"TLK43 value, one decimal", "TLK43", "01 03 04 00 FB 00 01 4A 02", {}, 25.1, "", 1, 0},
        {"THP94 -10000 is a value", "THP94", "01 03 08 00 02 D8 F0 00 00 13 88 E9 8C", {}, -100.0, "", 2, 0},
        {"THP94 -1000 is underflow",
         "THP94",
         "01 03 08 00 02 FC 18 00 00 13 88 8F 7F",
         7.0,
         {},
         "underflow",
         2,
         0},
        {"TLK43 -1000 is a value", "TLK43", "01 03 04 FC 18 00 00 4A 64", {}, -1000.0, "", 0, 0},
        {"TLK43 -10000 is underflow", "TLK43", "01 03 04 D8 F0 00 01 01 60", 7.0, {}, "underflow", 1, 0},
        {"exception of the value's length", "TLK43", "01 83 04 00 FB 00 01 55 C2", 7.0, 7.0, "", 1, 1},
        {"five-byte exception", "TLK43", "01 83 02 C0 F1", 7.0, {}, "", 1, 1},
        {"bad CRC", "TLK43", "01 03 04 00 FB 00 01 4A 03", 7.0, {}, "", 1, 1},
        {"another address", "TLK43", "02 03 04 00 FB 00 01 79 02", 7.0, {}, "", 1, 1},
        {"decimals 4", "TLK43", "01 03 04 00 FB 00 04 8A 01", 7.0, {}, "", 1, 0},
        {"nothing received", "TLK43", "", 7.0, {}, "", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsInstrument* instrument = Add(QString::fromLatin1(c.family), 1);
        instrument->SetValue(c.before);
        modbus::gFaults() = {};
        instrument->Family()->InstrumentValue(*instrument, Hex(c.answer));
        EXPECT_EQ(instrument->Value(), c.value);
        EXPECT_EQ(instrument->ErrorState, QString::fromLatin1(c.error));
        EXPECT_EQ(instrument->Decimals, c.decimals);
        EXPECT_EQ(modbus::gFaults().Total(), c.faults);
        instrument->Remove();
    }
    // An answer made empty without a new word keeps the last one.
    clsInstrument* tlk = Add(QStringLiteral("TLK43"), 1);
    tlk->Family()->InstrumentValue(*tlk, Hex("01 03 04 D8 F0 00 01 01 60"));
    tlk->Family()->InstrumentValue(*tlk, Hex("01 03 04 00 FB 00 04 8A 01"));
    EXPECT_EQ(tlk->ErrorState, QStringLiteral("underflow"));
}

TEST_F(Instruments, TheChannelsOfAGroupShareOneAnswer) {
    Line();
    gLoggerRunning = kTrue;
    clsInstrument* ch[4];
    for (int i = 0; i < 4; ++i)
        ch[i] = Add(QStringLiteral("TDA04/08"), 3.5f + 0.1f * static_cast<float>(i));
    // The fourth channel's instrument is typed in by hand: it keeps its value.
    ch[3]->Manual = true;
    ch[3]->SetValue(42.0);
    // The polled instrument is 3.6; the answer carries channels 5 to 8.
    ch[1]->Family()->InstrumentValue(*ch[1], Hex("03 03 08 00 64 00 FB 27 10 27 13 0F 31"));
    EXPECT_EQ(ch[0]->Value(), 10.0);
    EXPECT_EQ(ch[1]->Value(), 25.1);
    EXPECT_EQ(ch[2]->Value(), std::nullopt);
    EXPECT_EQ(ch[2]->ErrorState, QStringLiteral("overflow or disconnected"));
    EXPECT_EQ(ch[3]->Value(), 42.0);
    EXPECT_EQ(ch[3]->ErrorState, QString());
    const auto siblings = TDA08::GetSiblings(*ch[1], true);
    EXPECT_EQ(siblings.size(), 3u);
    EXPECT_FALSE(siblings.contains(QStringLiteral("3.6")));
    EXPECT_TRUE(siblings.contains(QStringLiteral("3.5")));
}

// Every channel group of a multi-channel unit is asked, and a controller whose address is the
// next whole number is asked on its own.
TEST_F(Instruments, OneCycleAsksEachUnitAndChannelGroupOnce) {
    Line();
    std::vector<clsInstrument*> channels;
    for (int c = 1; c <= 8; ++c)
        channels.push_back(Add(QStringLiteral("TDA04/08"), 3.0f + 0.1f * static_cast<float>(c)));
    clsInstrument* tlk = Add(QStringLiteral("TLK43"), 4);
    slave.registers[{3, 0x200}] = 201;
    slave.registers[{3, 0x205}] = 206;
    slave.registers[{3, 0x207}] = 208;
    slave.registers[{4, 0x200}] = 400;
    slave.registers[{4, 0x201}] = 1;
    for (int tick = 0; tick < 3; ++tick)
        Tick();
    ASSERT_EQ(slave.requests.size(), 3);
    EXPECT_EQ(slave.requests[0].toHex(' ').toUpper(), QByteArray("03 03 02 00 00 04 44 53"));
    EXPECT_EQ(slave.requests[1].toHex(' ').toUpper(), QByteArray("03 03 02 04 00 04 05 92"));
    EXPECT_EQ(slave.requests[2].toHex(' ').toUpper(), QByteArray("04 03 02 00 00 02 C5 E6"));
    // The third tick's answer is read at the next tick, which starts the next cycle.
    Tick();
    EXPECT_EQ(slave.requests.size(), 4);
    EXPECT_EQ(channels[0]->Value(), 20.1);
    EXPECT_EQ(channels[5]->Value(), 20.6);
    EXPECT_EQ(channels[7]->Value(), 20.8);
    EXPECT_EQ(tlk->Value(), 40.0);
}

TEST_F(Instruments, ASilentSlaveRaisesNoValueOnceAtTheThirdEmptyReading) {
    Line();
    gLoggerRunning = kTrue;
    clsInstrument* tlk = Add(QStringLiteral("TLK43"), 1);
    tlk->TriggerAlarm = true;
    slave.registers[{1, 0x200}] = 251;
    slave.registers[{1, 0x201}] = 1;
    Tick(); // asks
    Tick(); // reads 25.1, asks again
    ASSERT_EQ(tlk->Value(), 25.1);
    slave.silent = true;
    Tick(); // reads the answer to the request before the slave went silent, asks again
    ASSERT_EQ(tlk->Value(), 25.1);
    // That request keeps the line until its time-out: the first empty reading. The next ones
    // are held, each an empty reading, while its late answer may still come.
    for (int tick = 0; tick < ModbusMaster::kAnswerTimeoutMs / kTickMs + 1; ++tick)
        Tick();
    EXPECT_EQ(tlk->Value(), std::nullopt);
    Tick();
    EXPECT_EQ(AlarmsOfType(5), 0) << "two empty readings are ignored";
    Tick();
    ASSERT_EQ(AlarmsOfType(5), 1);
    EXPECT_TRUE(gAlarms().Objects().front()->Description.contains(QStringLiteral("No Value")));
    for (int i = 0; i < 6; ++i)
        Tick();
    EXPECT_EQ(AlarmsOfType(5), 1) << "nothing more while the alarm stands";
    EXPECT_EQ(tlk->CurrentAlarm(), gAlarms().Objects().front());
}

// A controller whose probe is broken answers with its error code: the third such reading
// raises the device error, and the alarm's text shows the value as the gauge does.
TEST_F(Instruments, ADeviceErrorsAlarmShowsTheGaugesMarkForTheValue) {
    Line();
    gLoggerRunning = kTrue;
    clsInstrument* tlk = Add(QStringLiteral("TLK43"), 1);
    tlk->TriggerAlarm = true;
    slave.registers[{1, 0x200}] = 10001; // probe deficiency
    slave.registers[{1, 0x201}] = 1;
    Tick(); // asks
    Tick(); // first error reading
    Tick();
    EXPECT_EQ(tlk->ErrorState, QStringLiteral("probe deficiency"));
    EXPECT_EQ(tlk->DisplayValue(), QStringLiteral("----"));
    EXPECT_EQ(AlarmsOfType(5), 0) << "two error readings are ignored";
    Tick();
    ASSERT_EQ(AlarmsOfType(5), 1);
    EXPECT_EQ(gAlarms().Objects().front()->Description,
              tlk->Text() + QStringLiteral(" (") + tlk->Parent()->Text() +
                  QStringLiteral(") = ---- \u00B0C (probe deficiency)"));
}

TEST_F(Instruments, AValueOnAThresholdResetsTheStandingAlarm) {
    Line();
    gLoggerRunning = kTrue;
    clsInstrument* i = Add(QStringLiteral("TLK43"), 1);
    i->TriggerAlarm = true;
    i->SetMin(20);
    i->SetMax(80);
    for (const double edge : {80.0, 20.0}) {
        i->SetValue(edge > 50 ? 81.0 : 19.0);
        auto* alarm = dynamic_cast<clsAlarm*>(i->CurrentAlarm());
        ASSERT_TRUE(alarm);
        EXPECT_EQ(alarm->Typ, edge > 50 ? 3 : 4);
        i->SetValue(edge);
        QString message = QStringLiteral("unchanged");
        EXPECT_TRUE(i->CheckMe(message));
        EXPECT_TRUE(message.isEmpty());
        EXPECT_TRUE(alarm->Resetted());
        EXPECT_EQ(i->CurrentAlarm(), nullptr);
    }
}

TEST_F(Instruments, NumberZeroMakesManualButANewUnitChannelStartsAtZero) {
    Line();
    clsInstrument* tda = Add(QStringLiteral("TDA04/08"), 0);
    EXPECT_EQ(tda->FamilyName, QStringLiteral("TDA04/08"));
    EXPECT_EQ(FamilyInstrumentNumbers(*tda), 0.0f);
    EXPECT_FALSE(tda->Manual);
    clsInstrument* tlk = Add(QStringLiteral("TLK43"), 1);
    gDefaultFamily = QStringLiteral("TLK43");
    auto next = CreateObject<clsInstrument>(clsInstrument::kClassName);
    EXPECT_EQ(next->InstrumentNumber, 2.0f) << "the lowest free address";
    tlk->SetInstrumentNumber(0);
    EXPECT_TRUE(tlk->Manual);
}

TEST_F(Instruments, SimulatedValuesStayNearTheMiddleAndRepeatWithTheSeed) {
    Line();
    clsInstrument* i = Add(QStringLiteral("TLK43"), 1);
    i->SetMin(20);
    i->SetMax(80);
    gSimulateInstruments = true;
    const auto draw = [&] {
        std::vector<double> values;
        for (int n = 0; n < 200; ++n) {
            polling.SimulateInstrument(*i);
            values.push_back(*i->Value());
        }
        return values;
    };
    gRandom().Seed(11);
    const std::vector<double> first = draw();
    for (double v : first) {
        EXPECT_GE(v, 49.1);
        EXPECT_LE(v, 50.9);
    }
    EXPECT_LT(*std::min_element(first.begin(), first.end()), 49.5);
    EXPECT_GT(*std::max_element(first.begin(), first.end()), 50.5);
    gRandom().Seed(11);
    EXPECT_EQ(draw(), first);
}

TEST_F(Instruments, ARecordNamesTheDriverAndAnUnknownNameKeepsTheCreatedOne) {
    Line();
    clsInstrument* source = Add(QStringLiteral("TLK43"), 5);
    const QString record = source->MakeData();
    const QString head = clsInstrument::kClassName + QChar(27);
    const QString rest = record.mid(record.indexOf(head) + head.size());
    const QString tlk = QChar(27) + QStringLiteral("TLK43") + QChar(27);
    for (const auto& [stored, expected] :
         std::vector<std::pair<QString, QString>>{{QStringLiteral("THP94"), QStringLiteral("THP94")},
                                                  {QStringLiteral("TDA08"), QStringLiteral("TDA04/08")},
                                                  {QStringLiteral("Nonsense"), QStringLiteral("Emerson")}}) {
        SCOPED_TRACE(stored.toStdString());
        clsInstrument* read = Add(QStringLiteral("Emerson"), 0);
        QString changed = rest;
        changed.replace(tlk, QChar(27) + stored + QChar(27));
        read->ReadData(changed);
        EXPECT_EQ(read->FamilyName, expected);
        ASSERT_TRUE(read->Family());
        EXPECT_EQ(read->Family()->ClassName(), expected);
        EXPECT_EQ(read->InstrumentNumber, 5.0f);
    }
}

} // namespace
} // namespace orbel::test

namespace orbel::test {
namespace {

// Limits and the set point are read while the caller waits; the instrument timer is held
// still meanwhile and gets its state back.
TEST_F(Instruments, LimitsAndSetPointAreReadWhileTheCallerWaits) {
    Line();
    clsInstrument* tlk = Add(QStringLiteral("TLK43"), 1);
    clsInstrument* tda = Add(QStringLiteral("TDA04/08"), 3.1f);
    auto* family = dynamic_cast<ModbusFamily*>(tlk->Family());
    ASSERT_TRUE(family);
    family->Control = &wire.a;
    family->PollTimer = &timer;
    timer.SetInterval(300);
    timer.SetEnabled(true);
    // The slave answers as the virtual clock runs during the wait.
    Timer answering([this] { slave.Serve(); });
    answering.SetInterval(1);
    answering.SetEnabled(true);
    slave.registers[{1, 0x98}] = 800;
    slave.registers[{1, 0x2802}] = 455;
    EXPECT_EQ(family->ReadMinMax(*tlk, true), 80.0);
    EXPECT_EQ(tlk->max, 80.0);
    EXPECT_EQ(tlk->CurrentMax, 80.0);
    EXPECT_EQ(slave.requests.back().toHex(' ').toUpper(), QByteArray("01 03 00 98 00 01 05 E5"));
    // A limit of 0 is returned and changes nothing.
    EXPECT_EQ(family->ReadMinMax(*tlk, false), 0.0);
    EXPECT_EQ(tlk->Min, 0.0);
    EXPECT_EQ(family->ReadSetPoint(*tlk), 45.5);
    EXPECT_EQ(tlk->SetV, 45.5);
    EXPECT_TRUE(timer.Enabled());
    // A silent device: nothing after the wait.
    slave.silent = true;
    EXPECT_EQ(family->ReadMinMax(*tlk, true), std::nullopt);
    EXPECT_EQ(tlk->max, 80.0);
    product.prompter.shown.clear();
    product.prompter.ExpectBox(QStringLiteral("This functionality is not applicable to TDA04/08!"));
    EXPECT_EQ(tda->Family()->ReadMinMax(*tda, true), std::nullopt);
    ASSERT_EQ(product.prompter.shown.size(), 1u);
    EXPECT_EQ(product.prompter.shown[0].text,
              QStringLiteral("This functionality is not applicable to TDA04/08!"));
}

} // namespace
} // namespace orbel::test

namespace orbel::test {
namespace {

// Every value reaches the open visit at the instrument's position; a project being read
// reports nothing.
TEST_F(Instruments, ValuesReachTheOpenVisitAtTheInstrumentsPosition) {
    Line();
    gLoggerRunning = kTrue;
    clsInstrument* i = Add(QStringLiteral("TLK43"), 1, 2);
    Position(2)->RegisterVisit = true;
    ASSERT_TRUE(PlaceNewBasket(*Robot(1), Position(2)));
    const std::vector<clsVisit*> visits = BasketsAtPositionOf(i);
    ASSERT_EQ(visits.size(), 1u);
    for (const double v : {30.0, 40.0, 35.0})
        i->SetValue(v);
    gLoadingInstallation = kTrue;
    i->SetValue(99.0);
    gLoadingInstallation = kFalse;
    i->ReportValues = false;
    i->SetValue(1.0);
    ASSERT_EQ(visits[0]->Variables().size(), 1u);
    const clsVisit::ValueStats& stats = visits[0]->Variables().front();
    EXPECT_EQ(stats.instrument.get(), i);
    EXPECT_EQ(stats.count, 3);
    EXPECT_EQ(stats.min, 30.0);
    EXPECT_EQ(stats.max, 40.0);
    EXPECT_EQ(stats.sum, 105.0);
}

} // namespace
} // namespace orbel::test
