/*
 * Checks how the text block of project settings is parsed into global variables, written back from
 * them, and shown and edited as rows of a window. The fixture brings the globals to a known state
 * before each test. SetDefaultSettings leaves some of them as they are, so SetUp assigns those by
 * hand first. Language and backup timer go through callbacks, which tests install to see the
 * values handed over.
 */
#include "shell/ProjectSettings.h"
#include "support/TestProduct.h"

#include <gtest/gtest.h>

using namespace orbel;
namespace L = SettingLabel;

namespace {
struct SettingsFixture : ::testing::Test {
    test::TestProduct product{false};
    void SetUp() override {
        gUseInstrumentsFile = kFalse;
        gAlertsTimerInterval = 10000;
        gDoNotTriggerAlarmsInSimulation = kFalse;
        gUseTimeOutForSerialPorts = 0;
        // Tests install lambdas that capture their own locals by reference. They are cleared
        // before SetDefaultSettings, which calls the backup timer one, so that nothing reaches
        // into a test that has ended.
        gChangeLanguage = nullptr;
        gCurrentLanguage = nullptr;
        gBackupTimerEnabled = nullptr;
        SetDefaultSettings();
    }
    void TearDown() override { gUseInstrumentsFile = kFalse; }
    // Puts a line end before each row and one after the last, so one row "A = 1" becomes "\r\nA =
    // 1\r\n". Labels match only at the start of a line, so the first row needs its leading line
    // end too.
    static QString Block(std::initializer_list<QString> lines) {
        QString b;
        for (const auto& l : lines) b += "\r\n" + l;
        return b + "\r\n";
    }
};
} // namespace

TEST_F(SettingsFixture, ParserAppliesLowerBoundsAndSpecialRows) {
    // Both flags start opposite to what SetUp leaves or the parser sets, so that a switched value
    // and a kept one can be told apart.
    gCheckRobotCollisions = kFalse;
    gDoNotTriggerAlarmsInSimulation = kTrue;
    ParseSettings(Block({"Alarms Refresh rate (10 to 60 seconds) = 45",
                         "Port Provider (Greenleaf or Sax or MSComm) = Sax",
                         "Instrument Poll (300 to 2000 ms) = 100", "Max Database Size (100 to 1000 MB) = 2500",
                         "Ignore consecutive empty values (2 to 10) = abc"}));
    // The row is in seconds and the variable in milliseconds: 45 * 1000 = 45000.
    EXPECT_EQ(gAlertsTimerInterval, 45000);
    EXPECT_EQ(gPortProvider, "Greenleaf");
    EXPECT_EQ(gCheckRobotCollisions, kTrue) << "a missing collision line switches the check on";
    EXPECT_EQ(gDoNotTriggerAlarmsInSimulation, kTrue) << "a missing line keeps the previous value";
    EXPECT_EQ(gInstrumentsTimerInterval, 300) << "poll below 300 takes the lower bound";
    EXPECT_EQ(gMaxDatabaseSize, 2500) << "values above a range are taken as they are";
    EXPECT_EQ(gIgnoreConsecutiveEmptyValues, 2) << "a non-number reads as 0, then the lower bound";
}

TEST_F(SettingsFixture, InstrumentsFileReadrateIsMilliseconds) {
    // With this flag on, the read rate row feeds the interval, and its number is taken as
    // milliseconds although the label speaks of seconds. 60000 is stored unchanged, and 0 is
    // raised to the lower bound of 1.
    gUseInstrumentsFile = kTrue;
    ParseSettings(Block({"Instruments Readrate (1 to 60 seconds) = 60000"}));
    EXPECT_EQ(gInstrumentsTimerInterval, 60000);
    ParseSettings(Block({"Instruments Readrate (1 to 60 seconds) = 0"}));
    EXPECT_EQ(gInstrumentsTimerInterval, 1);
    ParseSettings(Block({"Instrument Poll (300 to 2000 ms) = 900"}));
    EXPECT_EQ(gInstrumentsTimerInterval, 1) << "the polling label does not apply with the instruments file";
}

TEST_F(SettingsFixture, LabelsMatchOnlyAtLineStart) {
    ParseSettings(Block({"Note: Max Database Size (100 to 1000 MB) = 900"}));
    // The label stands in the middle of a line, so the row counts as missing and the size is 100,
    // not 900.
    EXPECT_EQ(gMaxDatabaseSize, 100);
}

TEST_F(SettingsFixture, BlockWrittenInFixedOrderAndReadBack) {
    gCurrentLanguage = [] { return QStringLiteral("English"); };
    QString language;
    gChangeLanguage = [&](const QString& l) { language = l; };
    gAlertsTimerInterval = 12500;
    gMaxDatabaseSize = 250;
    gSaveBasketsOfCode0 = kFalse;
    gInfraredPWM = 40;
    gRestartNumberingOnEachCart = kTrue;
    QString block = GetSettingsBlock();
    // Compared letter by letter, so a change to the wording, order or spacing of a row fails here.
    // 12500 ms is written as 12.5 seconds.
    const QString expected =
        "\r\nSaved using language = English"
        "\r\nSave Simulated Baskets in Database as well (0 or 1) = 1"
        "\r\nRecalculate Coordinates Graphic on Logger/Simulation (0 or 1) = 1"
        "\r\nSave Baskets of Code 0 (0 or 1) = 0"
        "\r\nRestart consecutive numbering on each loading cart (0 or 1) = 1"
        "\r\nPhysical basket number (first part of barcode label) (0 or 1) = 0"
        "\r\nInstrument Poll (300 to 2000 ms) = 300"
        "\r\nSimulation Error Percent (0 to 30%) = 3"
        "\r\nIgnore consecutive empty values (2 to 10) = 2"
        "\r\nShow Maintenance Window on Due (0 or 1) = 1"
        "\r\nShow Maintenance Window on Prewarn (0 or 1) = 1"
        "\r\nAlarms Refresh rate (10 to 60 seconds) = 12.5"
        "\r\nGenerate Maintenance Alarms (0 or 1) = 1"
        "\r\nPort Provider (Greenleaf or Sax or MSComm) = Greenleaf"
        "\r\nMax Database Size (100 to 1000 MB) = 250"
        "\r\nMark Positions with ID (0 or 1) = 0"
        "\r\nDo not trigger any alarms in simulation (0 or 1) = 0"
        "\r\nCheck for Robot Collissions during Simulation (0 or 1) = 1"
        "\r\nUse PWM for Inrared Activation (0 to 100%, step 10%, 0% for no PWM) = 40"
        "\r\nSerial Port time-out in seconds (0 for no time-out) = 0";
    EXPECT_EQ(block, expected);

    // Puts the size back to 100 and the numbering flag to false, so the 250 and true checked below
    // can only come from the block.
    SetDefaultSettings();
    gRestartNumberingOnEachCart = kFalse;
    // The written block ends without a line end, so one is added as Block does.
    ParseSettings(block + "\r\n");
    EXPECT_EQ(language, "English");
    EXPECT_EQ(gMaxDatabaseSize, 250);
    EXPECT_EQ(gSaveBasketsOfCode0, kFalse);
    EXPECT_EQ(gInfraredPWM, 40);
    EXPECT_EQ(gRestartNumberingOnEachCart, kTrue);
    EXPECT_EQ(gAlertsTimerInterval, 13000) << "refresh rate is read back as whole seconds";
    // Writing again shows what the round trip changes: 12.5 was rounded up to 13, and the other
    // rows come back as they were.
    EXPECT_EQ(GetSettingsBlock(), QString(expected).replace("= 12.5", "= 13"));
}

TEST_F(SettingsFixture, DefaultsLeaveCarriedOverRowsAlone) {
    gAlertsTimerInterval = 30000;
    gDoNotTriggerAlarmsInSimulation = kTrue;
    gUseTimeOutForSerialPorts = 5;
    // The counterpart to the three values above: this one does go back to its default of 100.
    gMaxDatabaseSize = 700;
    bool backupTimer = false;
    // Starts as false, so the true checked below proves that SetDefaultSettings called the
    // callback.
    gBackupTimerEnabled = [&](bool on) { backupTimer = on; };
    SetDefaultSettings();
    EXPECT_EQ(gAlertsTimerInterval, 30000);
    EXPECT_EQ(gDoNotTriggerAlarmsInSimulation, kTrue);
    EXPECT_EQ(gUseTimeOutForSerialPorts, 5);
    EXPECT_EQ(gMaxDatabaseSize, 100);
    EXPECT_TRUE(backupTimer);
    ParseSettings(Block({"Save backup file every five minutes (0 or 1) = 0"}));
    EXPECT_FALSE(backupTimer);
}

TEST_F(SettingsFixture, WindowValuesAndEdits) {
    EXPECT_EQ(SettingValueText(L::kMaxDatabaseSize), "100 MB");
    EXPECT_EQ(SettingValueText(L::kInstrumentPollrate), "300 ms");
    EXPECT_EQ(SettingValueText(L::kSimulationError), "3 %");
    // Edits are made in the unit shown, seconds here, and stored as 20 * 1000 = 20000 ms.
    ApplySettingValue(L::kAlarmsRefresh, 20);
    EXPECT_EQ(gAlertsTimerInterval, 20000);
    EXPECT_EQ(SettingValueText(L::kAlarmsRefresh), "20");
    gUseInstrumentsFile = kTrue;
    ApplySettingValue(L::kInstrumentFileReadrate, 5);
    EXPECT_EQ(SettingValueText(L::kInstrumentFileReadrate), "5 seconds");
    auto rows = SettingsWindowRows(false, true);
    // A fatal check, because the rows are read by index below.
    ASSERT_EQ(rows.size(), 19u);
    EXPECT_EQ(rows[5].label, L::kInstrumentFileReadrate);
    EXPECT_EQ(rows[10].label, L::kPhysicalNumber);
}
